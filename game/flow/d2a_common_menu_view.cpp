/*
 * Runs the vertical button menu of a menu page, from key input to the animated layout. The list
 * keeps nine entries and turns input into cursor moves and a pending decision; the view overrides
 * the list's hooks so that each change also reaches the menu, which owns the layout, buttons and
 * panels. A decision spans frames: update marks it pending and starts the press animation, and
 * updateDecision first advances the menu, then passes the entry's id to the page once the press
 * has played. Buttons share their index with the entries, and can be created only after
 * updateLoading has finished.
 */
#include "game/flow/d2a_common_menu_view.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/flow/menu_task_base.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_common_detail.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/menu_text_keys.h"
#include "game/ui/d2a_task_steps.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::int32_t kD2aCommonMenuViewSoundSelectMenu = 4;
constexpr std::int32_t kD2aCommonMenuViewSoundSelect = 6;
constexpr std::int32_t kD2aCommonMenuViewSoundWarn = 8;
// Final value of loadState_. Until it is reached addButtonForIndex refuses to create buttons and
// isBusy stays true.
constexpr std::int32_t kLoaded = 4;
constexpr float kMenuDepth = D2aCommonMenu::kMenuDepth;

constexpr const char* kLayoutFiles[2] = {"com_l_menu_top_00.d2b", "multi_l_top_00.d2b"};
constexpr std::uint32_t kShadow = crc32Constant("com_p_bg_shadow_right_00");
constexpr std::uint32_t kButtonArea = crc32Constant("com_l_btn_menu_00");
constexpr std::uint32_t kButton = crc32Constant("com_g_btn_menu_00");
constexpr std::uint32_t kPicture = crc32Constant("com_g_charapic_menu_00");
constexpr std::uint32_t kDetail = crc32Constant("com_g_detail_svnt_00");
constexpr std::uint32_t kSetting = crc32Constant("multi_g_setting_00");

// The button states the view plays (D2aCommonButton).
enum ButtonState : std::int32_t {
  // The view starts kPressDown itself on a decision but only queries kPressUp: a press counts as
  // finished when the button reports both states done.
  kIn = 1, kToPassive = 3, kLoopPassive = 4, kToActive = 5, kLoopActive = 6, kPressDown = 7, kPressUp = 8,
  kLoopDisable = 10, kOut = 11,
};

ovn::memory::MemoryAllocator* heap() { return ovn::memory::getHeap(0); }

using d2aSteps::displayLabel;
using d2aSteps::hideTask;
using d2aSteps::playOn;
using d2aSteps::stopAtStart;
using d2aSteps::unfinished;

// The page that gets a decided id: the current page of the active menu
// task, when its pending request is still free.
void setPendingIdIfUnset(MenuPageBase* target, std::int32_t id) {
  // -1 marks a free request slot. A request already waiting wins, so a later decision does not
  // overwrite it.
  if (target && target->pendingRequestId() == -1) target->setPendingRequestId(id);
}

}  // namespace

// ================================================================ list

D2aMenuButtonList::D2aMenuButtonList() { entries_.resize(kEntryCount); }

// An index outside the nine entries has no entry and so counts as not selectable, which lets
// callers pass a cursor without checking it first.
bool D2aMenuButtonList::isSelectable(std::int32_t index) const {
  const MenuButtonEntry* e = entry(index);
  return e && e->isSelectable != 0;
}

// Steps at most itemCount_ times, so a list with nothing selectable still ends the loop. With four
// entries, the cursor on 3, step +1 and entry 0 not selectable, index goes to 4, wraps to 0, is
// skipped there and stops at 1.
void D2aMenuButtonList::moveCursor(std::int32_t step) {
  if (itemCount_ <= 0) return;
  std::int32_t index = cursor_;
  for (std::int32_t tries = 0; tries < itemCount_; ++tries) {
    index += step;
    if (index < 0 || index >= itemCount_) {
      // With stopAtVerticalEnds_ set, running off the list reports a direction instead of
      // wrapping, and cursor_ stays. This also happens when the entries left before the end are
      // all unselectable, since the search walks past them.
      if (stopAtVerticalEnds_) {
        exitDirection_ = step < 0 ? kExitUp : kExitDown;
        return;
      }
      index = step < 0 ? itemCount_ - 1 : 0;
    }
    if (isSelectable(index)) break;
  }
  // A full turn can bring the search back to its starting entry; that is no move, so neither the
  // sound nor moved_ is triggered.
  if (!isSelectable(index) || index == cursor_) return;
  prevCursor_ = cursor_;
  cursor_ = index;
  moved_ = true;
  playUiSound(3);
}

// Handles one action a frame, in the order up, down, decide, cancel: a cancel pressed together
// with a decide is dropped.
void D2aMenuButtonList::update() {
  clearFrameFlags();
  // While a decision is pending no input is read, so the cursor cannot be moved by keys during the
  // press animation. updateDecision or resetDecision opens the list again.
  if (itemCount_ <= 0 || decisionPending_) return;
  if (isUpInput()) {
    moveCursor(-1);
  } else if (isDownInput()) {
    moveCursor(1);
  } else {
    if (isDecideTriggered()) {
      onDecide();
      onDecidePressed();
      decided_ = true;
    } else if (isCancelTriggered()) {
      cancelled_ = true;
    }
    return;
  }
  // Buttons and the info message are refreshed only after a real move; a step that found no other
  // entry, or left the list at an end, changes neither.
  if (!moved_) return;
  updateButtons(false, false);
  if (cursor_ >= 0 && cursor_ < itemCount_) showEntryInfo(cursor_);
}

// Only records the decision; the id is handed over later by updateDecision. decidedIndex_ keeps
// the entry whose press animation is waited for.
void D2aMenuButtonList::onDecide() {
  if (!isSelectable(cursor_)) {
    playUiSound(kD2aCommonMenuViewSoundWarn);
    return;
  }
  playUiSound(entries_[cursor_].useMenuSound ? kD2aCommonMenuViewSoundSelectMenu : kD2aCommonMenuViewSoundSelect);
  decisionPending_ = 1;
  decidedIndex_ = cursor_;
}

void D2aMenuButtonList::updateDecision(float) {
  if (!decisionPending_) return;
  // The wait applies only when entry 0 has a button, which stands for the list having buttons at
  // all. A missing button never reports its press as done, so without this test a list with no
  // buttons would stay pending for good.
  if (!isDecisionDone(decidedIndex_) && entries_[0].hasButton) return;
  // The id comes from cursor_, not decidedIndex_. Key input leaves the two equal while the
  // decision is pending, but a setCursor call in between changes which id is sent.
  const MenuButtonEntry* e = entry(cursor_);
  if (e && e->requestsPage) {
    if (MenuTaskBase* task = MenuTaskBase::activeMenuTask()) setPendingIdIfUnset(task->currentPage(), e->id);
  }
  // Cleared even when nothing was handed over, whether because the entry requests no page, no menu
  // task is active or the page already has a request. The decision is not retried.
  decisionPending_ = 0;
}

void D2aMenuButtonList::draw(float) {}

// Fills every listed property and the texts built from menuId, so a text set through setButtonText
// or setButtonTextId belongs after this call.
void D2aMenuButtonList::setButton(std::int32_t index, std::int32_t menuId, std::int32_t id, bool selectable,
                                  std::int32_t iconIndex, bool requestsPage, bool visible, bool menuSound) {
  MenuButtonEntry* e = entry(index);
  if (!e) return;
  e->id = id;
  e->isSelectable = selectable ? 1 : 0;
  e->iconIndex = iconIndex;
  e->requestsPage = requestsPage ? 1 : 0;
  e->isVisible = visible ? 1 : 0;
  e->useMenuSound = menuSound ? 1 : 0;
  buildMenuTextKeys(index, menuId, e->text, e->info);
}

void D2aMenuButtonList::setButtonText(std::int32_t index, const char16_t* text) {
  // A null text is stored as an empty one.
  if (MenuButtonEntry* e = entry(index)) e->text = ovn::SimpleStringWide(text ? text : u"");
}

void D2aMenuButtonList::setButtonTextId(std::int32_t index, std::uint32_t textId) {
  MenuButtonEntry* e = entry(index);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without a text database the entry keeps the text it had.
  if (e && texts) texts->getString(textId, e->text, false);
}

void D2aMenuButtonList::setButtonInfoTextId(std::int32_t index, std::uint32_t textId) {
  MenuButtonEntry* e = entry(index);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (e && texts) texts->getString(textId, e->info, false);
}

void D2aMenuButtonList::getButtonText(std::int32_t index, ovn::SimpleStringWide& out) const {
  if (const MenuButtonEntry* e = entry(index)) out = e->text;
}

void D2aMenuButtonList::getButtonInfoText(std::int32_t index, ovn::SimpleStringWide& out) const {
  if (const MenuButtonEntry* e = entry(index)) out = e->info;
}

void D2aMenuButtonList::setCountAndCursor(std::int32_t count, std::int32_t cursor) {
  setItemCount(count > kEntryCount ? kEntryCount : count);
  cursor_ = cursor;
}

void D2aMenuButtonList::resetDecision() {
  decidedIndex_ = -1;
  decisionPending_ = 0;
}

std::int32_t D2aMenuButtonList::getIdAt(std::int32_t index) const {
  const MenuButtonEntry* e = entry(index);
  return e ? e->id : -1;
}

// Applies the same press test as updateDecision but changes nothing, so it can be asked
// repeatedly. It also requires the cursor to lie within the current item count.
bool D2aMenuButtonList::isDecisionReady() const {
  if (!isDecisionDone(decidedIndex_) && entries_[0].hasButton) return false;
  return cursor_ >= 0 && cursor_ < itemCount_;
}

void D2aMenuButtonList::showEntryInfo(std::int32_t index) {
  D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  // An index past the item count shows nothing even if an old entry is still stored there; the bar
  // then keeps its previous message.
  const MenuButtonEntry* e = index < itemCount_ ? entry(index) : nullptr;
  if (!bar || !e) return;
  bar->setMessageText(e->info);
}

void D2aMenuButtonList::clearEntryInfo() {
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->clearMessage();
}

// ================================================================ menu

D2aCommonMenu::D2aCommonMenu(std::int32_t kind) : kind_(kind) {
  // kind indexes kLayoutFiles, so other values must not reach it. They leave layout_ null; loading
  // still completes, and the display, update and draw calls find nothing to work on.
  if (kind == 0 || kind == 1) {
    layout_ = ovn::memory::createTagged<D2aTask>("D2aCommonMenu", heap(), kLayoutFiles[kind], 1);
  }
}

// The buttons, panels and picture holder were built on tasks inside the layout, so they go first
// and layout_ last. shadow_ and buttonArea_ only point into the layout tree and are not destroyed
// separately.
D2aCommonMenu::~D2aCommonMenu() {
  if (buttons_) {
    for (D2aCommonButton*& button : buttons_->buttons) ovn::memory::destroyTagged(button);
    ovn::memory::destroyTagged(buttons_);
  }
  ovn::memory::destroyTagged(multiSetting_);
  ovn::memory::destroyTagged(detail_);
  ovn::memory::destroyTagged(heroPicture_);
  ovn::memory::destroyTagged(layout_);
}

// Advances at most one step per call. With nothing to wait for, the first three calls return false
// and the fourth returns true; later calls keep returning true.
bool D2aCommonMenu::updateLoading() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      // prepare looks up children by hash, so the layout tree has to be loaded before it runs.
      if (layout_ && !isD2aTreeLoaded(layout_)) return false;
      prepare();
      loadState_ = 2;
      return false;
    case 2:
      // A hero asked for once the holder exists (a page started in the
      // frame its menu prepared) loads only through the holder's update,
      // and a page runs its update only once its menu has loaded: the wait
      // drives the holder itself, or it would never end.
      if (heroPicture_ && !heroPicture_->isReady()) {
        heroPicture_->update(0.0f);
        if (!heroPicture_->isReady()) return false;
      }
      loadState_ = 3;
      return false;
    case 3:
      loadState_ = kLoaded;
      return true;
    default:
      return true;
  }
}

// Runs once, on the way from load state 1 to 2. Parts the layout lacks stay null, and the other
// methods test for that.
void D2aCommonMenu::prepare() {
  if (!layout_) return;
  stopAtStart(layout_);
  heroPicture_ = ovn::memory::createTagged<CommonMenuHeroPicture>("D2aCommonHero", heap(),
                                                                 layout_->findChildByHash(kPicture, 0));
  buttonArea_ = layout_->findChildByHash(kButtonArea, 0);
  buttons_ = ovn::memory::createTagged<CommonMenuButtonSet>("D2aCommonDetail", heap());
  if (buttons_) buttons_->area = buttonArea_;
  // Hides every button the layout brings; addButton shows the ones an entry uses. The walk stops
  // at the first missing index, so it relies on the button children being numbered without gaps
  // from 0.
  for (std::int32_t i = 0; buttonArea_; ++i) {
    D2aTask* button = buttonArea_->findChildByHash(kButton, i);
    if (!button) break;
    button->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  }
  setButtonDepth(kMenuDepth);
  // The network menu ends here, so its detail_ and shadow_ stay null.
  if (kind_ == 1) {
    if (D2aTask* panel = layout_->findChildByHash(kSetting, 0)) {
      multiSetting_ = ovn::memory::createTagged<D2aObjMultiSetting>("D2aObjMultiSetting", heap(), panel);
      // setSettingDepth does nothing until multiSetting_ exists, so it has to follow the creation.
      setSettingDepth(kMenuDepth);
    }
    return;
  }
  if (D2aTask* panel = layout_->findChildByHash(kDetail, 0)) {
    detail_ = ovn::memory::createTagged<D2aCommonDetail>("D2aCommonDetail", heap(), panel, true);
  }
  shadow_ = layout_->findChildByHash(kShadow, 0);
  stopAtStart(shadow_);
  playOn(shadow_, "loop", true);
}

// Can become true again after loading, whenever the picture holder is not ready. updateLoading, by
// contrast, stays true once it has finished.
bool D2aCommonMenu::isBusy() const {
  if (loadState_ != kLoaded) return true;
  if (heroPicture_ && !heroPicture_->isReady()) return true;
  return false;
}

// Asking for the current state again is ignored, so a running animation is not restarted. Any
// value other than 1, 2 or 3 hides the layout.
void D2aCommonMenu::setDisplayState(std::int32_t state) {
  if (state == displayState_ || !layout_) return;
  switch (state) {
    case 1:
      displayState_ = 1;
      playOn(layout_, "in", false);
      playOn(buttonArea_, "in", false);
      break;
    case 2:
      displayState_ = 2;
      playOn(layout_, "loop", true);
      // The button area is animated separately from the layout, and is left alone if it already
      // plays the wanted label so that it does not jump back to its start.
      if (buttonArea_ && !buttonArea_->isPlayingLabel("loop")) playOn(buttonArea_, "loop", true);
      break;
    case 3:
      displayState_ = 3;
      playOn(layout_, "out", false);
      if (buttonArea_ && !buttonArea_->isPlayingLabel("out")) playOn(buttonArea_, "out", false);
      break;
    default:
      displayState_ = 0;
      hideTask(layout_);
      break;
  }
}

bool D2aCommonMenu::isDisplayStateDone(std::int32_t state) const {
  // Only "in" and "out" have an end to wait for. A state that is no longer current counts as done:
  // asking for 1 after update has moved on to 2 gives true.
  if (state != displayState_ || (state != 1 && state != 3)) return true;
  return !unfinished(layout_, displayLabel(state));
}

void D2aCommonMenu::update(float dt) {
  if (layout_) {
    if (displayState_ == 1) {
      // "in" leads to "loop" by itself when its animation ends. If the layout has meanwhile been
      // given another label, only the state number follows and that label keeps playing.
      if (layout_->isPlayingLabel("in") && layout_->isAnimeEnd()) {
        displayState_ = 2;
        playOn(layout_, "loop", true);
      } else if (!layout_->isPlayingLabel("in")) {
        displayState_ = 2;
      }
    } else if (displayState_ == 3 && layout_->isPlayingLabel("out") && layout_->isAnimeEnd()) {
      // Stops playback at the end of "out" but keeps displayState_ at 3; the layout is hidden only
      // by setDisplayState(0).
      layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
    } else if (displayState_ == 0) {
      hideTask(layout_);
    }
    layout_->update(dt);
  }
  if (heroPicture_) heroPicture_->update(dt);
  if (detail_) detail_->update(dt);
  if (buttons_) {
    for (D2aCommonButton* button : buttons_->buttons) button->update(dt);
  }
  if (multiSetting_) multiSetting_->update(dt);
}

void D2aCommonMenu::draw() {
  // A hidden layout hides everything: the picture, detail panel and buttons are not drawn either.
  if (!layout_ || !(layout_->flags_ & D2aTask::kFlagDisplay)) return;
  layout_->draw();
  if (heroPicture_) heroPicture_->draw();
  if (detail_) detail_->draw();
  if (buttons_) {
    for (D2aCommonButton* button : buttons_->buttons) button->draw();
  }
}

D2aCommonButton* D2aCommonMenu::findButton(std::int32_t id) const {
  if (!buttons_) return nullptr;
  for (D2aCommonButton* button : buttons_->buttons) {
    if (button->id() == id) return button;
  }
  return nullptr;
}

void D2aCommonMenu::addButton(D2aTask* layout, std::int32_t id, std::int32_t iconCell, bool mainMenuStyle) {
  // One button per id. A second call with the same id keeps the existing button, along with its
  // first icon.
  if (!buttons_ || findButton(id)) return;
  if (layout) layout->flags_ |= D2aTask::kFlagDisplay;
  // The icons lie in a grid of four by four cells, counted row by row. Cell 6 is column 2, row 1,
  // which gives the rectangle from (0.5, 0.25) to (0.75, 0.5).
  const float column = static_cast<float>(iconCell % 4);
  const float row = static_cast<float>(iconCell / 4);
  const D2aCommonButton::IconUv uv{column / 4.0f, row / 4.0f, (column + 1.0f) / 4.0f, (row + 1.0f) / 4.0f};
  if (D2aCommonButton* button =
          ovn::memory::createTagged<D2aCommonButton>("D2aCommonButton", heap(), layout, id, uv, mainMenuStyle)) {
    buttons_->buttons.push(button);
  }
}

// True does not mean that a button exists: it is also returned when the layout has no child for
// the index. Callers that need the button check findButton as well.
bool D2aCommonMenu::addButtonForIndex(std::int32_t index, std::int32_t iconCell) {
  if (loadState_ != kLoaded) return false;
  if (!buttons_) return true;
  if (!buttons_->area) return false;
  if (D2aTask* layout = index >= 0 ? buttons_->area->findChildByHash(kButton, index) : nullptr) {
    addButton(layout, index, iconCell, false);
  }
  return true;
}

void D2aCommonMenu::setButtonNewCount(std::int32_t id, std::int32_t count) {
  if (D2aCommonButton* button = findButton(id)) button->setNewCount(count);
}
void D2aCommonMenu::setButtonText(std::int32_t id, const char16_t* text) {
  if (D2aCommonButton* button = findButton(id)) button->setText(text);
}
void D2aCommonMenu::setButtonState(std::int32_t id, std::int32_t state, bool force) {
  if (D2aCommonButton* button = findButton(id)) button->setState(state, force);
}
void D2aCommonMenu::setButtonDisplay(std::int32_t id, bool on) {
  if (D2aCommonButton* button = findButton(id)) button->setButtonDisplay(on);
}
bool D2aCommonMenu::isButtonStateDone(std::int32_t id, std::int32_t state) const {
  const D2aCommonButton* button = findButton(id);
  // A missing button is reported as not done, so waiting on an id without a button does not end.
  return button && button->isStateDone(state);
}
bool D2aCommonMenu::isButtonPlayingState(std::int32_t id, std::int32_t state) const {
  const D2aCommonButton* button = findButton(id);
  return button && button->isPlayingStateLabel(state);
}
float D2aCommonMenu::getButtonActiveAlpha(std::int32_t id) const {
  const D2aCommonButton* button = findButton(id);
  return button ? button->getActiveBgAlpha() : 0.0f;
}
void D2aCommonMenu::setLayer(std::int32_t layer) { setD2aTreeLayer(buttonArea_, layer); }

void D2aCommonMenu::setSettingDepth(float depth) {
  if (kind_ == 1 && multiSetting_ && layout_) layout_->setObjectPosByHash(kSetting, depth, 4, 0);
}
void D2aCommonMenu::setButtonDepth(float value) {
  if (layout_) layout_->setObjectPosByHash(kButtonArea, value, 4, 0);
}
void D2aCommonMenu::setShadowDisplay(bool on) {
  if (!shadow_) return;
  if (on) {
    shadow_->flags_ |= D2aTask::kFlagDisplay;
  } else {
    shadow_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  }
}

// ================================================================ view

D2aCommonMenuView::D2aCommonMenuView(std::int32_t kind)
    : menu_(ovn::memory::createTagged<D2aCommonMenu>("D2aCommonMenu", heap(), kind)) {}

D2aCommonMenuView::~D2aCommonMenuView() { ovn::memory::destroyTagged(menu_); }

bool D2aCommonMenuView::updateLoading() { return !menu_ || menu_->updateLoading(); }
bool D2aCommonMenuView::isBusy() const { return menu_ && menu_->isBusy(); }
bool D2aCommonMenuView::isPictureLoading() const {
  return menu_ && menu_->heroPicture() && !menu_->heroPicture()->isReady();
}

void D2aCommonMenuView::setMenuCursor(std::int32_t hero, std::int32_t costume) {
  if (!menu_) return;
  menu_->setCursorHero(hero);
  if (CommonMenuHeroPicture* picture = menu_->heroPicture()) picture->setHero(hero, costume);
}

void D2aCommonMenuView::setMenuDisplay(bool on) {
  if (CommonMenuHeroPicture* picture = menu_ ? menu_->heroPicture() : nullptr) picture->setMenuDisplay(on);
}

// The menu is updated first, so a press animation that ends in this frame can release the decision
// in the same frame.
void D2aCommonMenuView::updateDecision(float dt) {
  if (menu_) menu_->update(dt);
  D2aMenuButtonList::updateDecision(dt);
}

void D2aCommonMenuView::draw(float) {
  if (menu_) menu_->draw();
}

void D2aCommonMenuView::setCursor(std::int32_t index) {
  // Checked against the nine entries, not the item count, so the cursor can be set before the
  // count is known. No sound is played and the buttons are not refreshed.
  if (!isValidIndex(index)) return;
  cursor_ = index;
  exitDirection_ = kExitNone;
}

void D2aCommonMenuView::showCursorButton(bool shown) {
  // Borrows the exit direction as the focus mark: updateButtons and refreshButtons draw the
  // cursor's button as active only while it is kExitNone.
  exitDirection_ = shown ? kExitNone : kExitDown;
  updateButtons(false, false);
}

// Searches all nine entries, including those past the item count. A result of 0 can mean either a
// match at 0 or no match.
std::int32_t D2aCommonMenuView::findIndex(std::int32_t id) const {
  for (std::int32_t i = 0; i < kEntryCount; ++i) {
    if (id == -1 ? entries_[i].isSelectable != 0 : entries_[i].id == id) return i;
  }
  return 0;
}

void D2aCommonMenuView::createButtons() {
  if (!menu_) return;
  for (std::int32_t i = 0; i < kEntryCount; ++i) {
    MenuButtonEntry& e = entries_[i];
    // hasButton is set only when the button really exists, so an entry that failed, for example
    // because the menu was still loading, is tried again on the next call.
    if (!e.hasButton) e.hasButton = menu_->addButtonForIndex(i, e.iconIndex) && menu_->findButton(i) ? 1 : 0;
  }
}

void D2aCommonMenuView::setButton(std::int32_t index, std::int32_t menuId, std::int32_t id, bool selectable,
                                  std::int32_t iconIndex, bool requestsPage, bool visible, bool menuSound) {
  D2aMenuButtonList::setButton(index, menuId, id, selectable, iconIndex, requestsPage, visible, menuSound);
  MenuButtonEntry* e = entry(index);
  // Only selectable entries get their button here; createButtons adds the others. Once a button
  // exists, a new iconIndex changes the entry but not the button's icon.
  if (e && selectable && menu_ && !e->hasButton) {
    e->hasButton = menu_->addButtonForIndex(index, iconIndex) && menu_->findButton(index) ? 1 : 0;
  }
}

void D2aCommonMenuView::refreshButtons() {
  if (!menu_) return;
  for (std::int32_t i = 0; i < itemCount_ && i < kEntryCount; ++i) {
    const MenuButtonEntry& e = entries_[i];
    // The cursor is tested before selectability. With three entries, the cursor on 1 and entry 2
    // not selectable, the states are kLoopPassive, kToActive and kLoopDisable.
    const std::int32_t state = i == cursor_ && exitDirection_ == kExitNone ? kToActive
                               : e.isSelectable                          ? kLoopPassive
                                                                         : kLoopDisable;
    menu_->setButtonState(i, state, true);
    menu_->setButtonText(i, e.text.empty() ? u"" : e.text.c_str());
  }
}

// With settled the buttons go straight to their looping states, otherwise they play the transition
// to them. An unselectable entry away from the cursor gets no new state and keeps the look
// refreshButtons gave it.
void D2aCommonMenuView::updateButtons(bool settled, bool force) {
  if (!menu_) return;
  for (std::int32_t i = 0; i < itemCount_ && i < kEntryCount; ++i) {
    const MenuButtonEntry& e = entries_[i];
    if (i == cursor_ && exitDirection_ == kExitNone) {
      menu_->setButtonState(i, settled ? kLoopActive : kToActive, force);
    } else if (e.isSelectable) {
      menu_->setButtonState(i, settled ? kLoopPassive : kToPassive, force);
    }
    menu_->setButtonText(i, e.text.empty() ? u"" : e.text.c_str());
  }
}

void D2aCommonMenuView::onDecidePressed() {
  if (menu_) menu_->setButtonState(cursor_, kPressDown, true);
}

void D2aCommonMenuView::resetButtons() {
  if (!menu_) return;
  // Forces all nine buttons to kIn before refreshButtons sets the states for the entries in use,
  // so buttons left in kOut by an earlier close are brought back.
  for (std::int32_t i = 0; i < kEntryCount; ++i) menu_->setButtonState(i, kIn, true);
  refreshButtons();
  // The entries past the page's count hold no button of the page: their
  // faces and cursor lines would stand empty under the page's buttons.
  for (std::int32_t i = 0; i < kEntryCount; ++i) {
    const bool onPage = i < itemCount_;
    if (!onPage) menu_->setButtonState(i, kLoopPassive, true);
    menu_->setButtonDisplay(i, entries_[i].isVisible != 0 && onPage);
  }
  decidedIndex_ = -1;
}

void D2aCommonMenuView::setAllButtonsOut() {
  if (!menu_) return;
  for (std::int32_t i = 0; i < kEntryCount; ++i) menu_->setButtonState(i, kOut, true);
}

void D2aCommonMenuView::showPanelsIn() {
  if (!menu_) return;
  if (CommonMenuHeroPicture* picture = menu_->heroPicture()) picture->setDisplayState(1);
  // Without a hero the panel is put in its hidden state 0 instead of playing in.
  if (D2aCommonDetail* panel = menu_->detail()) panel->setState(panelHasHero_ ? 1 : 0);
  if (D2aObjMultiSetting* setting = menu_->multiSetting()) setting->setState(0, false, true);
}

void D2aCommonMenuView::showPanelsOut() {
  if (!menu_) return;
  if (CommonMenuHeroPicture* picture = menu_->heroPicture()) picture->setDisplayState(3);
  // A panel that is hidden stays so; state 3 would start an "out" animation on something that was
  // never shown.
  if (D2aCommonDetail* panel = menu_->detail(); panel && panel->state() != 0) panel->setState(3);
  if (D2aObjMultiSetting* setting = menu_->multiSetting()) setting->setState(2, false, true);
}

void D2aCommonMenuView::showIn() {
  if (!menu_) return;
  menu_->setDisplayState(1);
  resetButtons();
  showPanelsIn();
}

void D2aCommonMenuView::showOut() {
  if (!menu_) return;
  menu_->setDisplayState(3);
  setAllButtonsOut();
  showPanelsOut();
}

// Every part has to finish, so the slowest one decides. The setting panel is put in state 0 by
// showPanelsIn and counts as in once it has left that state.
bool D2aCommonMenuView::isInDone() const {
  if (!menu_) return true;
  if (!menu_->isDisplayStateDone(1)) return false;
  if (menu_->heroPicture() && !menu_->heroPicture()->isStateDone(1)) return false;
  if (menu_->detail() && !menu_->detail()->isStateDone(1)) return false;
  return !(menu_->multiSetting() && menu_->multiSetting()->isState(0));
}

bool D2aCommonMenuView::isOutDone() const {
  if (!menu_) return true;
  if (!menu_->isDisplayStateDone(3)) return false;
  // Only buttons within the item count are waited for, although setAllButtonsOut sends out all
  // nine. An entry without a button does not hold up the close.
  for (std::int32_t i = 0; i < itemCount_ && i < kEntryCount; ++i) {
    const D2aCommonButton* button = menu_->findButton(i);
    if (button && button->mainPart() && unfinished(button->mainPart(), "out")) return false;
  }
  if (menu_->heroPicture() && !menu_->heroPicture()->isStateDone(3)) return false;
  if (menu_->detail() && !menu_->detail()->isStateDone(3)) return false;
  return !(menu_->multiSetting() && menu_->multiSetting()->isState(2));
}

bool D2aCommonMenuView::isDecisionDone(std::int32_t index) const {
  if (!menu_) return true;
  // Both halves of the press must be done; testing kPressDown alone would not cover the release.
  return menu_->isButtonStateDone(index, kPressDown) && menu_->isButtonStateDone(index, kPressUp);
}

void D2aCommonMenuView::setButtonState(std::int32_t index, std::int32_t state) {
  // Unselectable entries are skipped, and the state is not forced, unlike in refreshButtons.
  if (menu_ && isSelectable(index)) menu_->setButtonState(index, state, false);
}

void D2aCommonMenuView::setButtonNewCount(std::int32_t index, std::int32_t count) {
  if (menu_ && isValidIndex(index)) menu_->setButtonNewCount(index, count);
}

void D2aCommonMenuView::setHeroPanel(std::int32_t hero, std::int32_t experience, std::int32_t bondLevel,
                                     std::int32_t sorties) {
  D2aCommonDetail* panel = detail();
  if (!panel) return;
  panel->setAll(hero, experience, bondLevel, sorties);
  // Stays set for the life of the view, so later showIn calls bring the panel in without the hero
  // being given again.
  panelHasHero_ = true;
  const std::int32_t shown = menu_->displayState();
  // Only a hidden panel is started, and only while the menu is in "in" or "loop". During "out" or
  // while hidden, the panel waits for the next showIn.
  if (panel->state() == 0 && (shown == 1 || shown == 2)) panel->setState(1);
}

void D2aCommonMenuView::setShadowDisplay(bool on) {
  if (menu_) menu_->setShadowDisplay(on);
}

bool D2aCommonMenuView::isButtonActive(std::int32_t index) const {
  return menu_ && menu_->isButtonPlayingState(index, kLoopActive);
}

bool D2aCommonMenuView::isButtonPressing(std::int32_t index) const {
  return menu_ && (menu_->isButtonPlayingState(index, kPressDown) || menu_->isButtonPlayingState(index, kPressUp));
}

D2aCommonDetail* D2aCommonMenuView::detail() const { return menu_ ? menu_->detail() : nullptr; }
D2aObjMultiSetting* D2aCommonMenuView::multiSetting() const { return menu_ ? menu_->multiSetting() : nullptr; }

}  // namespace vask

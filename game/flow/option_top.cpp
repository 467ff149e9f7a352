/*
 * Runs the top page of the options menu: a column of buttons, a preview of the page under the
 * cursor, and the child pages those buttons lead to. One settings record, working_, ties them
 * together: loadValues takes it in, switchSubPage stores the page being left into it before
 * loading the next page from it, and writeBack hands it on when the menu goes back. A button press
 * travels from handleInput (decided_) through frameHook (nextPageId_) to close, which picks the
 * route. Child pages are started here, while the save, load and return pages are requested from
 * the parent menu.
 */
#include "game/flow/option_top.h"

#include <cstdio>

#include "engine/text/d2a_task.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/option_audio.h"
#include "game/flow/option_controller.h"
#include "game/flow/option_copyright.h"
#include "game/flow/option_game_pages.h"
#include "game/flow/option_profile.h"
#include "game/flow/option_visual.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

// The index is the button, the value its page id. The online menu takes the first
// kOnlineButtonCount entries, so whatever it must not offer has to stay at the end. Caption and
// help texts are numbered by index + 1 (button 0, page 41, uses text 1), so reordering this table
// also shifts the texts.
constexpr std::int32_t kButtonPages[OptionTop::kButtonCount] = {41, 42, 43, 46, 50, 47, 48,
                                                                OptionTop::kSavePage, OptionTop::kLoadPage};
constexpr std::int32_t kOptionTopSoundCancel = 7;
constexpr std::int32_t kModeMainMenu = 0;
constexpr std::int32_t kOptionTopModeBattlePause = 3;
constexpr std::int32_t kModeOnline = 4;

bool isSaveLoadPage(std::int32_t page) { return page == OptionTop::kSavePage || page == OptionTop::kLoadPage; }

// The pages whose entries the preview lists.
bool hasPreview(std::int32_t page) {
  // Page 48 and the save and load pages are left out, so resting on their buttons opens no
  // preview.
  return page == 41 || page == 42 || page == 43 || page == 46 || page == 47 || page == 50;
}

// Leaves out as it was when there is no text database, so callers pass an empty string.
void optionTopTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

void asciiText(const char* text, ovn::SimpleStringWide& out) {
  char16_t wide[32] = {};
  // Stops at 31 characters so the zeroed last element still ends the string; longer text is cut.
  // Going through unsigned char keeps bytes above 127 from being sign-extended.
  for (std::size_t i = 0; i + 1 < sizeof wide / sizeof wide[0] && text[i] != '\0'; ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  }
  out = ovn::SimpleStringWide(wide);
}

// The format must consume exactly one int. The finished key is hashed, so a key cut at 63
// characters would give the id of a different text.
std::uint32_t formattedId(const char* format, std::int32_t n) {
  char key[64];
  std::snprintf(key, sizeof key, format, static_cast<int>(n));
  return ovn::crc32String(key);
}

}  // namespace

OptionTop::OptionTop(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t startPage, std::int32_t mode)
    : OptionPageBase(parent, "OptionTop", kPageId, -1, mode), returnPage_(returnPage), currentPage_(startPage) {
  pageId_ = kPageId;
  pages_.setGrowth(2.0f);
  // The list view the pages share stays while the top page lives (a pause
  // menu's options have no other holder).
  holdsList_ = D2aOptionMenuList::createInstance() != nullptr;
  const std::int32_t count = mode == kModeOnline ? kOnlineButtonCount : kButtonCount;
  for (std::int32_t i = 0; i < count; ++i) buttonPages_.push(kButtonPages[i]);
  createChildren();
}

OptionTop::~OptionTop() {
  // The preview was built on layout_, so it goes first.
  if (preview_) ovn::memory::destroyTagged(preview_);
  if (layout_) ovn::memory::destroyTagged(layout_);
  // Destroys the shared list only if the constructor obtained it.
  if (holdsList_) D2aOptionMenuList::destroyInstance();
}

// The pages in the order the owner's page ids expect them; each has the
// top page's mode.
void OptionTop::createChildren() {
  addChild(new ("OptionGame") OptionGame(this, mode()));
  addChild(new ("OptionCamera") OptionCamera(this, mode()));
  addChild(new ("OptionController") OptionController(this, mode()));
  addChild(new ("OptionAudio") OptionAudio(this, mode()));
  addChild(new ("OptionVisual") OptionVisual(this, mode()));
  addChild(new ("OptionProfile") OptionProfile(this, mode()));
  addChild(new ("OptionCopyright") OptionCopyright(this, mode()));
  // The profile's name row leads to the name page; a battle's pause has none.
  if (mode() != 3) {
    // In mode 3 this page is absent, so findChild can return null for it and callers have to test
    // the result.
    addChild(menu::NameInputWindow::create(this, OptionProfile::kPageId, OptionProfile::kPageId, mode()));
  }
}

void OptionTop::addChild(OptionPageBase* page) {
  if (page) pages_.push(page);
}

// Gives null when no child has the id; switchSubPage takes that as a return to the top page.
OptionPageBase* OptionTop::findChild(std::int32_t pageId) const {
  for (OptionPageBase* page : pages_) {
    if (page && page->getPageId() == pageId) return page;
  }
  return nullptr;
}

// An index out of range gives -1, the same value nextPageId_ holds while no page is chosen.
std::int32_t OptionTop::buttonPage(std::int32_t index) const {
  return index >= 0 && index < buttonCount() ? buttonPages_[static_cast<std::uint32_t>(index)] : -1;
}

bool OptionTop::isButtonEnabled(std::int32_t index) const {
  if (index < 0 || index >= buttonCount()) return false;
  if (index == kProfileButton) return profileEnabled_;
  // Saving and loading are open in modes 0 to 2; the battle pause (3) and the online menu (4) show
  // these buttons disabled, if they have them at all.
  if (isSaveLoadPage(buttonPage(index))) return mode() >= 0 && mode() <= 2;
  return true;
}

// ---- The owner's side ----

void OptionTop::loadValues(const OptionSettingData& record) {
  working_ = record;
  // Only the low byte of profileSet counts: 0x0001 enables the profile button, 0x0100 does not.
  profileEnabled_ = (working_.currentProfile.profileSet & 0xFF) != 0;
  // The profile button follows the record once the menu is laid out.
  if (loadStep() >= kLoadSteps) fillMenuButtons();
}

// Copies the current profile alone; the other settings in record stay as the caller had them.
void OptionTop::exportProfile(OptionSettingData& record) const { record.currentProfile = working_.currentProfile; }

// Hands the working record to the menu that owns this mode; any mode other than the main menu and
// online goes to the pause menu. A menu that does not exist is skipped.
void OptionTop::writeBack() {
  switch (mode()) {
    case kModeMainMenu:
      if (MenuTask* menu = MenuTask::getInstance()) menu->storeOptionSettings(working_);
      break;
    case kModeOnline:
      if (NetworkMenuTask* menu = NetworkMenuTask::getInstance()) menu->optionSettings() = working_;
      break;
    default:
      if (PauseMenuTask* menu = PauseMenuTask::getInstance()) menu->optionSettings() = working_;
      break;
  }
  // The scene's saves write the record into the save data (the online
  // menu keeps its own).
  if (mode() != kModeOnline) {
    if (GameSequenceBase* scene = GameSequenceBase::userDataScene()) scene->takeOptionRecord(working_);
  }
}

void OptionTop::closeSubPages() {
  MenuTaskBase::resetHelpBar(false);
  if (currentPage_ == kNamePage) {
    if (OptionPageBase* name = findChild(kNamePage)) {
      // The name page's edits are taken into the working record first, because the code below may
      // start closing that page.
      name->storeValues(working_);
      name->setNextPageId(-1);
    }
  }
  OptionPageBase* page = findChild(currentPage_);
  // A page that is not running, or is already closing or beyond, keeps its state and its next
  // page.
  if (!page || !page->isRunning() || page->state() >= kStateClosing) return;
  page->setNextPageId(MenuTaskBase::kLeaveLevel);
  page->setState(kStateClosing);
}

// ---- The pages' side ----

void OptionTop::switchSubPage(std::int32_t pageId) {
  // Must run while currentPage_ still names the page being left; otherwise its edits would miss
  // the record that the next page loads below.
  if (OptionPageBase* shown = findChild(currentPage_)) shown->storeValues(working_);
  OptionPageBase* next = pageId == kPageId || pageId == MenuTaskBase::kLeaveLevel ? nullptr : findChild(pageId);
  if (pageId == MenuTaskBase::kLeaveLevel) {
    nextPageId_ = MenuTaskBase::kLeaveLevel;
    setState(kStateClosed);
    return;
  }
  if (!next) {
    // The top page again (also for a page it does not have).
    previousPageId_ = currentPage_;
    currentPage_ = kPageId;
    start();
    return;
  }
  currentPage_ = pageId;
  // The values go in before the start, so the page opens on the current settings.
  next->loadValues(working_);
  next->start();
  // Each option page that opens is a step of the flow.
  echoStep("options: page %d", static_cast<int>(pageId));
}

// ---- The preview ----

bool OptionTop::buildPreview(std::int32_t pageId, ovn::SimpleVector<ConfirmRow>& rows) {
  rows.clear();
  OptionPageBase* page = findChild(pageId);
  // A page id without a child borrows the first child, but hasPreview still tests the id that was
  // asked for.
  if (!page && pages_.count() > 0) page = pages_[0];
  if (!page || !hasPreview(pageId)) return false;
  // Fills the child from the working record although it is not showing, so its entries reflect
  // edits made on other pages.
  page->loadValues(working_);
  for (const OptionListEntry& entry : page->entries()) {
    ConfirmRow row;
    row.titleId = entry.title;
    char number[32];
    switch (entry.kind) {
      case 0:
        row.text = entry.text;
        break;
      case 5:
        std::snprintf(number, sizeof number, "%d", static_cast<int>(entry.value));
        asciiText(number, row.text);
        break;
      case 6:
        // Two decimals: 0.5 is listed as 0.50.
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(entry.number));
        asciiText(number, row.text);
        break;
      default:
        // For the other kinds the value is an index into the choices. A nonzero id is looked up in
        // the text database; id 0 falls back to the literal text at the same index. With neither,
        // the row keeps its title and an empty text.
        if (entry.value < entry.choiceIds.count()) {
          const std::uint32_t id = entry.choiceIds[entry.value];
          if (id != 0) {
            optionTopTextOf(id, row.text);
          } else if (entry.value < entry.choiceTexts.count()) {
            row.text = entry.choiceTexts[entry.value];
          }
        }
        break;
    }
    rows.push(row);
  }
  return true;
}

void OptionTop::showPreview() {
  ovn::SimpleVector<ConfirmRow> rows;
  // Leaving here keeps previewShown_ false, so hidePreview has nothing to close later.
  if (!buildPreview(buttonPage(cursor_), rows)) return;
  if (preview_) {
    preview_->setRows(rows.count() > 0 ? &rows[0] : nullptr, rows.count());
    preview_->setCaptionPage(formattedId(kButtonTitle, cursor_ + 1));
    preview_->open();
  }
  previewShown_ = true;
}

void OptionTop::hidePreview() {
  if (preview_ && previewShown_) preview_->close(false);
  previewShown_ = false;
}

// A cursor move hides the preview at once; the preview of the new button
// shows once the cursor has rested on it for kPreviewDelay frames.
void OptionTop::updatePreview() {
  // Zero means no preview is due. The countdown runs before the cursor check, so if it ends on the
  // very frame the cursor moves, the old button's preview opens here and is closed again below.
  if (previewDelay_ > 0 && --previewDelay_ == 0) showPreview();
  const std::int32_t now = menuView_.getCursor();
  if (now == cursor_) return;
  cursor_ = now;
  if (previewShown_ && previewDelay_ == 0) hidePreview();
  previewShown_ = false;
  previewDelay_ = kPreviewDelay;
}

// ---- The page's frame ----

bool OptionTop::extraLoadStep(std::int32_t step) {
  // Returns false while a step is still waiting. Step 1 is guarded by layout_, so running it again
  // creates nothing twice.
  switch (step) {
    case 1:
      if (!layout_) {
        layout_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutFile, ovn::memory::getHeap(0), kLayoutFile, 1);
        preview_ = ovn::memory::createTagged<D2aConfirmWindow>("OptionTop::preview_", ovn::memory::getHeap(0),
                                                               layout_, false, ovn::crc32String("n_option_top_anim_a"),
                                                               ovn::crc32String("n_bace_00"));
      }
      return true;
    case 2:
      if (!menuView_.updateLoading()) return false;
      fillMenuButtons();
      menuView_.refreshButtons();
      return true;
    case 3:
      return !menuView_.isBusy();
    case 4:
      // A window without its overlay makes no list and stops loading
      // there: it shows nothing, and the page goes on.
      if (preview_ && !preview_->updateLoading() && !(preview_->loadState() >= 2 && !preview_->dialog())) {
        return false;
      }
      return true;
    case 5:
      if (layout_) setD2aTreeLayer(layout_, kLayer);
      return true;
    default:
      return true;
  }
}

void OptionTop::fillMenuButtons() {
  // Read before the buttons are rebuilt so the selection survives; a cursor outside the current
  // count falls back to 0.
  const std::int32_t cursor = menuView_.getCursor();
  for (std::int32_t i = 0; i < buttonCount(); ++i) {
    menuView_.setButton(i, kPageId, buttonPage(i), isButtonEnabled(i), 0, true, true, false);
  }
  // A menu with fewer buttons may not have this one.
  if (kDisplayButton < buttonCount()) menuView_.setButtonInfoTextId(kDisplayButton, ovn::crc32String(kDisplayInfo));
  menuView_.setCountAndCursor(buttonCount(), cursor < 0 || cursor >= buttonCount() ? 0 : cursor);
}

void OptionTop::open() {
  // After a save or load page currentPage_ still holds that page's id, set in close; the preview
  // delay below relies on it too.
  if (currentPage_ != kPageId) previousPageId_ = currentPage_;
  fillMenuButtons();
  OptionPageBase::open();
  menuView_.showIn();
  menuView_.resetButtons();
  menuView_.setMenuDisplay(false);
  menuView_.setCursor(cursor_);
  decided_ = false;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    ovn::SimpleStringWide text;
    optionTopTextOf(cursor_ == kDisplayButton ? ovn::crc32String(kDisplayInfo) : formattedId(kButtonInfo, cursor_ + 1),
                    text);
    help->setMessageText(text);
    const MenuNumber number = menuIdToNumber(kPageId);
    help->setKeyHelpPath(number.level[0], number.level[1], number.level[2], number.level[3]);
  }
  // Back from the owner's save or load page the preview waits for the
  // cursor to move.
  previewDelay_ = isSaveLoadPage(currentPage_) ? 0 : 1;
  previewShown_ = false;
  // Reads back what the view accepted, so updatePreview does not mistake a corrected cursor for a
  // move.
  cursor_ = menuView_.getCursor();
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->setEffectPosition(1);
}

void OptionTop::handleInput() {
  // Once a button is decided or a next page is set, further keys are ignored, so cancel cannot
  // replace a decision already made.
  if (!isInputEnabled() || decided_ || nextPageId_ != -1) return;
  if (isMenuKeyTriggered(kCancelKey)) {
    playUiSound(kOptionTopSoundCancel);
    nextPageId_ = returnPage_;
    if (mode() == kModeMainMenu) setFadeOnClose(true);
    return;
  }
  menuView_.update();
  // A press on a disabled button is dropped and the page stays open to input.
  if (menuView_.isDecided() && isButtonEnabled(menuView_.getCursor())) decided_ = true;
}

void OptionTop::frameHook(float dt) {
  if (!isRunning()) return;
  if (layout_) layout_->update(dt);
  if (preview_) preview_->update(dt);
  if (nextPageId_ != -1) return;
  // The decided button's page once its press has played.
  if (decided_) {
    if (!menuView_.isDecisionPending()) nextPageId_ = buttonPage(menuView_.decidedIndex());
    return;
  }
  if (state() == kStateActive) updatePreview();
}

void OptionTop::drawHook(float dt) {
  if (!isActive()) return;
  if (layout_) layout_->draw();
  if (preview_) preview_->draw(dt);
}

void OptionTop::startClose() {
  hidePreview();
  previewDelay_ = 0;
  // Fades when the whole level is left or the main menu's options go back; moving to a child page
  // does not fade.
  setFadeOnClose(nextPageId_ == MenuTaskBase::kLeaveLevel || (mode() == kModeMainMenu && nextPageId_ == returnPage_));
  MenuPageBase::startClose();
  menuView_.showOut();
  menuView_.setAllButtonsOut();
}

void OptionTop::stepWaitClose(float dt) {
  // Holds the base class's closing step until the buttons have finished moving out.
  if (!menuView_.isOutDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

void OptionTop::close() {
  // Kept in a local because the calls below can change nextPageId_, and the last test needs the
  // original value.
  const std::int32_t next = nextPageId_;
  decided_ = false;
  step_ = &MenuPageBase::stepClosed;
  // A child page is switched to directly. The return, save and load pages go to the parent.
  // Leaving the level does neither and ends in the base close, unless it is also the return page.
  if (next != returnPage_ && !isSaveLoadPage(next)) {
    if (next != MenuTaskBase::kLeaveLevel) switchSubPage(next);
  } else {
    if (next == returnPage_) {
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
        help->resetPartLayers();
      }
      currentPage_ = kPageId;
      cursor_ = 0;
      menuView_.setCursor(0);
      // Comes before the request to the parent, so the settings are already handed over when the
      // return page is asked for. Going to the save or load page does not write back here.
      writeBack();
    } else {
      currentPage_ = next;
    }
    if (MenuTaskBase* menu = dynamic_cast<MenuTaskBase*>(parent())) menu->requestPage(next);
  }
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->close();
  menuView_.setMenuDisplay(false);
  if (next == MenuTaskBase::kLeaveLevel) MenuPageBase::close();
}

}  // namespace vask

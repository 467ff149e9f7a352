/*
 * Keeps the main menu's visible state in a view that records requests, and drives that view from
 * the page's list. The view's setters store a value first and pass it on only if the button or
 * window exists; binding after the load replays what was stored, so callers need not wait for the
 * layout. The controller reads the keys, moves the list's cursor and turns cursor, selectability
 * and focus into button states. isLoaded must be polled, because it does the binding, and until
 * then execute and draw do nothing.
 */
#include "game/flow/main_menu_controller.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/flow/d2a_common_menu_view.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kEntryEnter = 0;
constexpr std::int32_t kEntryLeave = 2;
constexpr std::int32_t kViewShow = 0;
constexpr std::int32_t kViewHide = 2;
constexpr std::int32_t kMainMenuControllerSoundCursor = 3;

}  // namespace

MainMenu::MainMenu(ovn::TaskBase* parent) : TaskBase(parent, "MainMenu", 0, 0) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("MainMenu::d2anime_", ovn::memory::getHeap(0), kLayout, 1);
}

MainMenu::~MainMenu() {
  // The buttons point into the layout's tasks.
  for (D2aCommonButton*& button : buttons_) ovn::memory::destroyTagged(button);
  // The windows were made from child tasks of the layout, so they are emptied before the layout is
  // destroyed and keep no pointer into it.
  story_ = D2aObjMainMenuEntry();
  extra_ = D2aObjMainMenuExtra();
  multi_ = D2aObjMainMenuMulti();
  option_ = D2aObjMainMenuOption();
  ovn::memory::destroyTagged(layout_);
}

bool MainMenu::isLoaded() {
  if (!isD2aTreeLoaded(layout_)) return false;
  if (!windowsBound_) bindEntryWindows();
  return true;
}

void MainMenu::bindEntryWindows() {
  // Set before the replay below: playEntryState only records while this is false, so setting it
  // later would leave the windows without their states.
  windowsBound_ = true;
  if (layout_) layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  story_ = D2aObjMainMenuEntry(findD2aChild(layout_, D2aObjMainMenuEntry::kLayout, 0));
  extra_ = D2aObjMainMenuExtra(findD2aChild(layout_, D2aObjMainMenuExtra::kLayout, 0));
  multi_ = D2aObjMainMenuMulti(findD2aChild(layout_, D2aObjMainMenuMulti::kLayout, 0));
  option_ = D2aObjMainMenuOption(findD2aChild(layout_, D2aObjMainMenuOption::kLayout, 0));
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    if (entryStates_[i] != kNoState) playEntryState(i, entryStates_[i]);
    if (pictures_[i].bound) makeButton(i);
  }
}

// Does nothing when the button exists or the layout has no i-th button object, so it can be called
// again.
void MainMenu::makeButton(std::int32_t i) {
  if (buttons_[i]) return;
  ovn::D2aTask* task = findD2aChild(layout_, kButtonLayout, i);
  if (!task) return;
  const Picture& cell = pictures_[i];
  buttons_[i] = ovn::memory::createTagged<D2aCommonButton>("MainMenu::button_", ovn::memory::getHeap(0), task, i,
                                                           D2aCommonButton::IconUv{cell.u0, cell.v0, cell.u1, cell.v1},
                                                           true);
  buttons_[i]->setText(texts_[i].c_str());
  // The recorded -1 for no badge becomes a count of 0.
  buttons_[i]->setNewCount(badges_[i] == kNoBadge ? 0 : badges_[i]);
  // With no recorded state the button keeps the one it was made with.
  if (buttonStates_[i] != kNoState) buttons_[i]->setState(buttonStates_[i], false);
}

D2aObjSimpleInLoopOut2* MainMenu::window(std::int32_t i) {
  switch (i) {
    case 0: return &story_;
    case 1: return &extra_;
    case 2: return &multi_;
    case 4: return &option_;
    // Index 3 lands here along with indexes out of range, so callers check for null.
    default: return nullptr;
  }
}

const D2aObjSimpleInLoopOut2* MainMenu::entryWindow(std::int32_t i) const {
  return const_cast<MainMenu*>(this)->window(i);
}

bool MainMenu::hasEntry(std::int32_t i) const {
  const D2aObjSimpleInLoopOut2* entry = entryWindow(i);
  return entry && entry->task();
}

void MainMenu::execute(float dt) {
  if (!windowsBound_) return;
  if (layout_) layout_->update(dt);
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    if (D2aObjSimpleInLoopOut2* entry = window(i)) entry->update(dt);
    if (buttons_[i]) buttons_[i]->update(dt);
  }
}

void MainMenu::draw(float) {
  if (!windowsBound_ || !layout_) return;
  layout_->draw();
  for (D2aCommonButton* button : buttons_) {
    if (button) button->draw();
  }
}

void MainMenu::setButtonState(std::int32_t i, std::int32_t state) {
  if (!valid(i)) return;
  buttonStates_[i] = state;
  if (buttons_[i]) buttons_[i]->setState(state, false);
}

void MainMenu::setButtonText(std::int32_t i, const char16_t* text) {
  if (!valid(i)) return;
  texts_[i] = ovn::SimpleStringWide(text ? text : u"");
  if (buttons_[i]) buttons_[i]->setText(texts_[i].c_str());
}

std::int32_t MainMenu::buttonState(std::int32_t i) const { return valid(i) ? buttonStates_[i] : kNoState; }

void MainMenu::bindButtonPicture(std::int32_t i) {
  if (!valid(i)) return;
  Picture& cell = pictures_[i];
  const float column = static_cast<float>(i % kAtlasColumns);
  const float row = static_cast<float>(i / kAtlasColumns);
  // Cells run left to right, then down: button 3 gets u 0.75 to 1 and v 0 to 0.25, button 4 starts
  // the next row with u 0 to 0.25 and v 0.25 to 0.5.
  cell = Picture{true, column * kAtlasCell, row * kAtlasCell, (column + 1.0f) * kAtlasCell, (row + 1.0f) * kAtlasCell};
  if (buttons_[i]) {
    buttons_[i]->setIconUv(D2aCommonButton::IconUv{cell.u0, cell.v0, cell.u1, cell.v1});
  } else if (windowsBound_) {
    makeButton(i);
  }
}

MainMenu::Picture MainMenu::picture(std::int32_t i) const { return valid(i) ? pictures_[i] : Picture{}; }

void MainMenu::setBadge(std::int32_t i, std::int32_t number) {
  if (!valid(i)) return;
  badges_[i] = number;
  if (buttons_[i]) buttons_[i]->setNewCount(number == kNoBadge ? 0 : number);
}

std::int32_t MainMenu::badge(std::int32_t i) const { return valid(i) ? badges_[i] : kNoBadge; }

void MainMenu::playEntryState(std::int32_t i, std::int32_t state) {
  if (!valid(i)) return;
  // Recorded even for an entry without a window, so entryState reports the last request, not what
  // is on screen.
  entryStates_[i] = state;
  if (!windowsBound_) return;
  if (D2aObjSimpleInLoopOut2* entry = window(i)) entry->setState(state, false, true);
}

std::int32_t MainMenu::entryState(std::int32_t i) const { return valid(i) ? entryStates_[i] : kNoState; }

void MainMenuController::createView(ovn::TaskBase* parent) {
  if (!view_ && parent) view_ = new ("MainMenu") MainMenu(parent);
}

void MainMenuController::update(std::int32_t keptStep) {
  if (list_.itemCount() == 0 || locked_) return;
  // Up wins when both directions arrive in one frame: a kept step of 1 together with the up key
  // moves up.
  const bool up = isMenuUp(kMenuRepeat) || keptStep < 0;
  const bool down = isMenuDown(kMenuRepeat) || keptStep > 0;
  if (up || down) {
    move(up ? -1 : 1);
    return;
  }
  if (!holding_) return;
  const bool released = !isMenuUp(kMenuHeld) && !isMenuDown(kMenuHeld);
  // Decide and cancel also end the hold, so a deferred enter plays even if the direction key stays
  // down.
  if (released || isMenuKeyTriggered(kMenuKeyDecide) || isMenuKeyTriggered(kMenuKeyCancel)) {
    holding_ = false;
    if (enterPending_) enterCursorEntry();
    enterPending_ = false;
  }
}

void MainMenuController::move(std::int32_t step) {
  const std::int32_t count = list_.itemCount();
  const std::int32_t start = list_.getCursor();
  std::int32_t target = start;
  for (std::int32_t i = 1; i <= count; ++i) {
    // Adding count before the second remainder keeps the index from going negative: with 5 items,
    // one step up from 0 gives -1, then 4. The last pass, i equal to count, is back at start, so
    // the search ends even if nothing else is selectable.
    const std::int32_t index = ((start + step * i) % count + count) % count;
    if (list_.isSelectable(index)) {
      target = index;
      break;
    }
  }
  // No other item can be selected: no sound, no state change, and the hold is left as it was.
  if (target == start) return;
  if (view_) view_->playEntryState(start, kEntryLeave);
  playUiSound(kMainMenuControllerSoundCursor);
  // Must come before the button states and the enter below, which both read the cursor from the
  // list.
  list_.setCursor(target);
  echoAnswer("main menu: cursor %d", static_cast<int>(target));
  setButtonStates(false);
  // Holding down from 0 to 3, entry 1 enters at once and leaves on the next move, entry 2 is only
  // told to leave, and entry 3 enters when the key is let go.
  if (holding_) {
    enterPending_ = true;
  } else {
    enterCursorEntry();
    holding_ = true;
  }
}

void MainMenuController::enterCursorEntry() {
  if (view_) view_->playEntryState(list_.getCursor(), kEntryEnter);
}

void MainMenuController::setButtonStates(bool focused) {
  if (!view_) return;
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    std::int32_t state = kStateDisabled;
    // Checked before the cursor, so a disabled item shows 10 even with the cursor on it.
    if (list_.isSelectable(i)) {
      if (i == list_.getCursor()) {
        state = focused ? kStateCursorFocused : kStateCursor;
      } else {
        state = focused ? kStateOtherFocused : kStateOther;
      }
    }
    view_->setButtonState(i, state);
  }
}

void MainMenuController::show() {
  if (!view_) return;
  view_->setViewState(kViewShow);
  // Existing buttons receive 2 and then their resting state within this call; for buttons not made
  // yet only the resting state stays recorded.
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) view_->setButtonState(i, kStateShown);
  setButtonStates(false);
  enterCursorEntry();
  view_->setHeaderText(MainMenu::kHeaderText);
  refreshTexts();
}

void MainMenuController::hide() {
  if (!view_) return;
  view_->setViewState(kViewHide);
  view_->playEntryState(list_.getCursor(), kEntryLeave);
}

void MainMenuController::setBadge(std::int32_t i, std::int32_t number) {
  if (view_) view_->setBadge(i, number);
}

void MainMenuController::bindButtonPictures(bool everyButton) {
  if (!view_) return;
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    // A list longer than the view's five buttons does no harm here, since the view ignores higher
    // indexes.
    if ((everyButton || list_.isSelectable(i)) && !view_->picture(i).bound) view_->bindButtonPicture(i);
  }
  refreshTexts();
}

void MainMenuController::refreshTexts() {
  if (!view_) return;
  ovn::SimpleStringWide text;
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    list_.getButtonText(i, text);
    view_->setButtonText(i, text.c_str());
  }
}

void MainMenuController::decide() {
  list_.setDecided(true);
  // A later setButtonStates call replaces this 7 with a cursor state.
  if (view_) view_->setButtonState(list_.getCursor(), kStateDecided);
}

bool MainMenuController::isDecideFinished() const {
  if (!view_ || !view_->hasEntry(list_.getCursor())) return true;
  // Reads the entry's state, not the button's, so the 7 that decide gives the button does not hold
  // this back.
  const std::int32_t state = view_->entryState(list_.getCursor());
  return state != kStateDecided && state != kStatePressed;
}

}  // namespace vask

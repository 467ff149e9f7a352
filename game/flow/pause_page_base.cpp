/*
 * Runs one pause page through loading, opening, input and closing, with an optional button column
 * and hooks for the derived page. Input only records the next page in nextPageId_; the closing
 * steps read it to tell the pause menu, choose whether the vignet stays and report a return to the
 * field. Normal and paused execution share step and differ only in which view update they call.
 */
#include "game/flow/pause_page_base.h"

#include "engine/app/message/message_send.h"
#include "game/event/runtime/event_manager.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kPausePageBaseSoundCancel = 7;

void showVignet(bool show) {
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startVignet(show, PausePageBase::kVignetDepth, PausePageBase::kVignetLayer);
  }
}

}  // namespace

// The count is clamped to the button array: -1 becomes 0, and anything above kMaxButtons becomes
// kMaxButtons.
PausePageBase::PausePageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId,
                             std::int32_t buttonCount)
    : MenuPageBase(parent, name, 0) {
  pageId_ = pageId;
  buttonCount_ = buttonCount < 0 ? 0 : (buttonCount > kMaxButtons ? kMaxButtons : buttonCount);
}

// The array must hold at least buttonCount_ records. They reach the view in setupButtons during
// loading, so they have to be set before that.
void PausePageBase::setButtonRecords(const ButtonRecord* records) {
  if (!records) return;
  for (std::int32_t i = 0; i < buttonCount_; ++i) buttons_[i] = records[i];
}

const PausePageBase::ButtonRecord* PausePageBase::buttonRecord(std::int32_t index) const {
  return index >= 0 && index < buttonCount_ ? &buttons_[index] : nullptr;
}

// A state machine that moves at most one phase per call and returns false even on the call that
// finishes a phase. From phase 1 a page without buttons goes 1, 4, 5, 6, so the fourth call is the
// first that can return true; with buttons it is the sixth.
bool PausePageBase::isLoaded() {
  switch (loadPhase_) {
    case 1:
      if (MenuPageBase::isLoaded()) loadPhase_ = hasButtons() ? 2 : 4;
      return false;
    case 2:
      // The buttons are filled in only after the view has loaded; phase 3 then waits until the
      // refresh has settled.
      if (!menuView_.updateLoading()) return false;
      setupButtons();
      menuView_.refreshButtons();
      loadPhase_ = 3;
      return false;
    case 3:
      if (!menuView_.isBusy()) loadPhase_ = 4;
      return false;
    case 4:
      if (!isViewLoading(0.0f)) loadPhase_ = 5;
      return false;
    case 5:
      loadPhase_ = 6;
      return false;
    default:
      return true;
  }
}

void PausePageBase::setupButtons() {
  for (std::int32_t i = 0; i < buttonCount_; ++i) {
    menuView_.setButton(i, pageId_, buttons_[i].id, true, buttons_[i].flag, true, true, false);
  }
  menuView_.setCountAndCursor(buttonCount_, 0);
}

void PausePageBase::step(float dt, bool paused) {
  if (!isRunning()) return;
  update(dt);
  // A decided button that leads to a page: that page is the next.
  if (pendingRequestId_ != -1) {
    // A next page already chosen wins over the button's request. The request is cleared either
    // way, so it cannot fire in a later frame.
    if (nextPageId_ == -1 && state_ == kStateActive) nextPageId_ = pendingRequestId_;
    pendingRequestId_ = -1;
  }
  if (paused) {
    updateViewPaused(dt);
  } else {
    updateView(dt);
  }
}

void PausePageBase::execute(float dt) { step(dt, false); }
void PausePageBase::executePaused(float dt) { step(dt, true); }

void PausePageBase::draw(float dt) {
  if (!isActive()) return;
  if (hasButtons()) menuView_.draw(dt);
  drawView(dt);
}

// One step up per cancel: from 58 to 56, from 56 to the top page, and from there out of the menu.
std::int32_t PausePageBase::getParentPage() const {
  switch (pageId_) {
    case kTopPage:
      return kLeaveLevel;
    case 57:
    case 58:
    case 59:
      return 56;
    default:
      return kTopPage;
  }
}

void PausePageBase::onLeavePause() {
  if (PauseMenuTask* menu = PauseMenuTask::getInstance()) menu->leavePause();
}

void PausePageBase::open() {
  MenuPageBase::open();
  showVignet(true);
  if (hasButtons()) {
    menuView_.showIn();
    menuView_.resetButtons();
  }
  // The flags are reset before onOpen, so a derived page can still turn input off there.
  inputEnabled_ = true;
  leftByCancel_ = false;
  onOpen();
}

bool PausePageBase::takeCancel() {
  PauseMenuTask* menu = PauseMenuTask::getInstance();
  // Only the top page asks for the kept cancel; the other pages leave it untaken.
  const bool kept = pageId_ == kTopPage && menu && menu->takeKeptCancel();
  return kept || isMenuKeyTriggered(kCancelKey);
}

void PausePageBase::startClose() {
  echoAnswer("pause page: %d closing", static_cast<int>(pageId_));
  MenuPageBase::startClose();
  if (hasButtons()) {
    menuView_.showOut();
    menuView_.setAllButtonsOut();
  }
  // Leaving the menu and changing pages are reported differently: the first goes to onLeavePause,
  // the second gives the menu both the next page and this one.
  if (nextPageId_ == kLeaveLevel) {
    onLeavePause();
  } else if (PauseMenuTask* menu = PauseMenuTask::getInstance()) {
    menu->onPageClosing(nextPageId_, pageId_);
  }
  onStartClose();
}

// The base's step is held back until the buttons and then the derived view have finished closing.
void PausePageBase::stepWaitClose(float dt) {
  if (hasButtons() && !menuView_.isOutDone()) return;
  if (!isViewClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void PausePageBase::close() {
  // Read before the base's close, so the tests below do not depend on what that does to
  // nextPageId_.
  const std::int32_t next = nextPageId_;
  MenuPageBase::close();
  resetMenuCamera(1);
  // The help bar goes with the page: the next page opens it again with its
  // own texts, and a close back to the field leaves no bar over the battle.
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->close();
  // The vignet stays on between two pause pages, so a change from 56 to 57 does not touch it.
  if (next == kLeaveLevel || next == -1 || next == 0 || next == 2) showVignet(false);
  if (next == kLeaveLevel) message::sendMessageData({1, kCodeClosedToField, 0});
}

void PausePageBase::handleInput() {
  if (const EventManager* events = EventManager::getInstance(); events && events->isBacklogOpen()) return;
  if (!inputEnabled_) return;
  // Cancel is taken before the busy test, so it also works while the page is busy.
  if (takeCancel()) {
    playUiSound(kPausePageBaseSoundCancel);
    nextPageId_ = getParentPage();
    leftByCancel_ = true;
  }
  if (isBusy()) return;
  if (hasButtons()) menuView_.update();
  pageInput();
  const PauseMenuTask* menu = PauseMenuTask::getInstance();
  // inputEnabled_ is tested again because pageInput may have turned it off. The pause key goes to
  // getBackPage, not to the parent page that cancel uses.
  if (inputEnabled_ && menu && menu->isOpen() && isMenuKeyTriggered(kPauseKey)) {
    playUiSound(kPausePageBaseSoundCancel);
    nextPageId_ = getBackPage();
  }
}

}  // namespace vask

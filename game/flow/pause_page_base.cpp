#include "game/flow/pause_page_base.h"

#include "engine/app/message/message_send.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundCancel = 7;

void showVignet(bool show) {
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startVignet(show, PausePageBase::kVignetDepth, PausePageBase::kVignetLayer);
  }
}

}  // namespace

PausePageBase::PausePageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuPageBase(parent, name, 0) {
  pageId_ = pageId;
}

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
  inputEnabled_ = true;
  leftByCancel_ = false;
  onOpen();
}

void PausePageBase::startClose() {
  MenuPageBase::startClose();
  if (nextPageId_ == kLeaveLevel) onLeavePause();
  onStartClose();
}

void PausePageBase::stepWaitClose(float dt) {
  if (!isViewClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void PausePageBase::close() {
  const std::int32_t next = nextPageId_;
  MenuPageBase::close();
  if (next == kLeaveLevel || next == -1 || next == 0 || next == 2) showVignet(false);
  if (next == kLeaveLevel) message::sendMessageData({1, kCodeClosedToField, 0});
}

void PausePageBase::handleInput() {
  if (!inputEnabled_) return;
  if (isMenuKeyTriggered(kCancelKey)) {
    playUiSound(kSoundCancel);
    nextPageId_ = getParentPage();
    leftByCancel_ = true;
  }
  if (isBusy()) return;
  pageInput();
  const PauseMenuTask* menu = PauseMenuTask::getInstance();
  if (inputEnabled_ && menu && menu->isOpen() && isMenuKeyTriggered(kPauseKey)) {
    playUiSound(kSoundCancel);
    nextPageId_ = getBackPage();
  }
}

}  // namespace vask

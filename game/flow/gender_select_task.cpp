/*
 * Runs a two-way choice as a menu page whose steps wait for the board's animations. Opening copies
 * the stored choice into the cursor, and key handling then moves cursor and choice together until
 * decide or cancel turns input off. Cancel names the next page directly, while decide only sets a
 * flag that the frame hook later turns into the page change. Closing is held back until the board
 * reports that it is closed.
 */
#include "game/flow/gender_select_task.h"

#include "game/event/view/d2a_gender_select.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// The figure modes the page gives the board's two groups.
constexpr std::int32_t kModeSelectedAtOpen = 0;
constexpr std::int32_t kModeOtherAtOpen = 1;
constexpr std::int32_t kModeDeselect = 2;
constexpr std::int32_t kModeSelect = 3;
constexpr std::int32_t kModeDecide = 6;
constexpr std::int32_t kModeClose = 8;

constexpr std::int32_t kTopPage = 1;
constexpr std::int32_t kSoundMove = 3;
constexpr std::int32_t kSoundDecide = 6;
constexpr std::int32_t kGenderSelectTaskSoundCancel = 7;
// The 3D background's placement for the story's start.
constexpr std::int32_t kBackgroundPlacement = 2;

}  // namespace

GenderSelectTask* GenderSelectTask::setTask(ovn::TaskBase* parent, std::int32_t cancelPage,
                                            std::int32_t decidePage) {
  return parent ? new ("GenderSelectTask::setTask") GenderSelectTask(parent, cancelPage, decidePage) : nullptr;
}

GenderSelectTask::GenderSelectTask(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t decidePage)
    : OptionPageBase(parent, "GenderSelect", 0, -1), cancelPage_(cancelPage), decidePage_(decidePage) {
  pageId_ = kPageId;
  board_ = D2aGenderSelect::createInstance(this);
}

void GenderSelectTask::loadFromUserData(const MenuUserDataCache& data) { gender_ = data.masterSelection; }

void GenderSelectTask::saveToUserData(MenuUserDataCache& data) const { data.masterSelection = gender_; }

void GenderSelectTask::stepOpening(float dt) {
  if (board_ && !board_->isOpened()) return;
  MenuPageBase::stepOpening(dt);
  choosing_ = 1;
}

void GenderSelectTask::openHook() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->clearMessage();
  // A stored value other than 0 or 1 leaves the cursor where it was, because the cursor also
  // serves as the figure index for setMasterMode.
  if (gender_ == 0 || gender_ == 1) cursor_ = gender_;
  // A flag left over from an earlier decide could make frameHook leave the page without a new
  // choice.
  decided_ = false;
  if (board_) {
    board_->open();
    board_->setMasterMode(0, cursor_ == 0 ? kModeSelectedAtOpen : kModeOtherAtOpen);
    board_->setMasterMode(1, cursor_ == 1 ? kModeSelectedAtOpen : kModeOtherAtOpen);
  }
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) {
    back->setEffectPosition(kBackgroundPlacement);
  }
}

bool GenderSelectTask::inputHook() {
  // The option pages' keep and cancel keys are not this page's.
  if (!choosing_) return false;
  const std::int32_t old = cursor_;
  if (isMenuLeft(kMenuRepeat)) {
    playUiSound(kSoundMove);
    // Both directions wrap: left from 0 gives -1 and lands on 1, right from 1 gives 2 and lands on
    // 0.
    cursor_ = cursor_ - 1 < 0 ? 1 : cursor_ - 1;
  } else if (isMenuRight(kMenuRepeat)) {
    playUiSound(kSoundMove);
    cursor_ = cursor_ + 1 > 1 ? 0 : cursor_ + 1;
  } else if (isMenuKeyTriggered(kMenuKeyDecide) || isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    playUiSound(kSoundDecide);
    echoStep("gender page: gender %d", static_cast<int>(gender_));
    if (board_) board_->setMasterMode(cursor_, kModeDecide);
    choosing_ = 0;
    decided_ = true;
    return false;
  } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
    playUiSound(kGenderSelectTaskSoundCancel);
    choosing_ = 0;
    nextPageId_ = cancelPage_;
    return false;
  } else {
    return false;
  }
  // Only a move gets here, since the other branches have returned; old and cursor_ therefore name
  // different figures.
  gender_ = cursor_;
  if (board_) {
    board_->setMasterMode(old, kModeDeselect);
    board_->setMasterMode(cursor_, kModeSelect);
  }
  return false;
}

// A nextPageId_ of -1 means that no page has been picked yet, so a target already set is not
// replaced. Without a board the page change comes on the first call after the decide.
void GenderSelectTask::frameHook(float) {
  // The page leaves once the chosen figure's decide animation has played.
  if (decided_ && nextPageId_ == -1 && (!board_ || board_->isMasterPlateFinished(cursor_))) {
    nextPageId_ = decidePage_;
  }
}

void GenderSelectTask::startClose() {
  // The target must be known by now, as the fade is chosen from it.
  setFadeOnClose(nextPageId_ == kTopPage);
  OptionPageBase::startClose();
}

void GenderSelectTask::startCloseHook() {
  if (!board_) return;
  board_->close();
  board_->setMasterMode(0, kModeClose);
  board_->setMasterMode(1, kModeClose);
}

void GenderSelectTask::stepWaitClose(float dt) {
  if (board_ && !board_->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void GenderSelectTask::close() {
  // Not the option pages' close: this page posts no system save.
  MenuPageBase::close();
  if (board_) board_->setActive(false);
}

}  // namespace vask

/*
 * Runs the tutorial list page around one list screen that the page creates, steps, draws and
 * destroys itself. Opening gathers the seen tutorials, hands them to the screen and then sets its
 * open state; closing sets the closing state, and the page counts as closed once the screen
 * reports it is done. The pause-menu flag decides which base class's close runs, and the online
 * flag decides the entry order and the extra work on leaving.
 */
#include "game/flow/ingame_pause_tutorial_select.h"

#include "engine/app/color_fade_task.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/name_id.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/flow/network_room_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_network_status.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kVignetLayerOutside = 27;
constexpr const char* kKeyHelp = "SYS_MENU_DIALOG_keyhelp_03";
constexpr const char* kDialogKeyHelp = "SYS_MENU_3-6_KEYHELP_2";
constexpr float kIngamePauseTutorialSelectBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

IngamePauseTutorialSelect::IngamePauseTutorialSelect(ovn::TaskBase* parent, std::int32_t renderLayer,
                                                     std::int32_t inPauseMenu)
    : PausePageBase(parent, "IngamePauseTutorialSelect", kPageId),
      renderLayer_(renderLayer),
      inPauseMenu_(inPauseMenu != 0 ? 1 : 0) {
  view_ = ovn::memory::createTagged<D2aTutorialListScreen>("d2aTutorialListScreen_ ", ovn::memory::getHeap(0), this,
                                                           renderLayer);
}

IngamePauseTutorialSelect::~IngamePauseTutorialSelect() { ovn::memory::destroyTagged(view_); }

// The first source that exists answers alone: while a pause menu instance exists, a tutorial it
// has not recorded is unseen, whatever the basecamp or the room would say. Static, so onOpen can
// pass it as the filter for the entries.
bool IngamePauseTutorialSelect::isSeen(std::int32_t id) {
  if (const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance()) return pause->isTutorialSeen(id);
  if (const TutorialListServices* s = tutorialListServices(); s && s->basecampExists && s->basecampExists()) {
    // A basecamp that exists without a seen callback answers false here; the room is not asked.
    return s->basecampSeen && s->basecampSeen(id);
  }
  if (const NetworkRoomTask* room = NetworkRoomTask::getInstance()) return room->hasSeenTutorial(id);
  return false;
}

std::int32_t IngamePauseTutorialSelect::getParentPage() const {
  return isInPauseMenu() ? kTopPage : previousPageId_;
}

void IngamePauseTutorialSelect::onLeavePause() {
  if (isInPauseMenu()) PausePageBase::onLeavePause();
}

void IngamePauseTutorialSelect::close() {
  if (isInPauseMenu()) {
    PausePageBase::close();
  } else {
    // The qualified call bypasses whatever PausePageBase does on close.
    MenuPageBase::close();
  }
}

bool IngamePauseTutorialSelect::isViewLoading(float) { return view_ && view_->updateLoading(); }

void IngamePauseTutorialSelect::updateView(float dt) {
  // The view steps every frame, but its second argument is true only while the page is active,
  // takes input, is not busy and has no next page chosen (-1).
  if (view_) view_->update(dt, state_ == kStateActive && isInputEnabled() && nextPageId_ == -1 && !isBusy());
}

void IngamePauseTutorialSelect::drawView(float) {
  if (view_) view_->draw();
}

void IngamePauseTutorialSelect::onOpen() {
  if (!isInPauseMenu()) {
    if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
      if (Filter2D* vignet = filters->findFilter(ovn::crc32Constant("ui_vignet"))) vignet->setLayer(kVignetLayerOutside);
    }
  }
  if (!view_) return;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    if (!isAnyDialogOpen()) {
      help->setKeyHelpByName(kKeyHelp);
    } else {
      // With a dialog open the help is not set by name; it goes through saveStateWith under the
      // path built from this page's four menu levels.
      if (help->isKeyHelpEmpty()) help->hide(false, true);
      const MenuNumber number = menuIdToNumber(kPageId);
      const MenuPath path = {number.level[0], number.level[1], number.level[2], number.level[3]};
      help->saveStateWith(path, ovn::crc32String(kDialogKeyHelp), true, true);
    }
  }
  // Without the database or the event task the entries are not replaced, yet the view still opens
  // below.
  if (const Tutorial* db = Tutorial::getInstance(); db && Event2DTutorial::getInstance()) {
    ovn::SimpleVector<TutorialListEntry> entries;
    buildTutorialListEntries(*db, isSeen, isOnlineOrder(), entries);
    view_->setEntries(entries);
  }
  view_->setState(D2aTutorialListScreen::kStateOpen);
}

void IngamePauseTutorialSelect::onStartClose() {
  if (view_) view_->setState(D2aTutorialListScreen::kStateClosing);
  // Any other next page, such as 55, skips both the status view and the fade.
  if (isOnlineOrder() && (nextPageId_ == -1 || nextPageId_ == -2)) {
    // The online pages hide the status view on leaving for this list; it
    // belongs on screen again once the list goes.
    if (D2aNetworkStatus* status = D2aNetworkStatus::getInstance()) status->show();
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
      fades->startFade(kFadeChannel, false, kIngamePauseTutorialSelectBlack, kFadeSeconds, false);
    }
  }
}

bool IngamePauseTutorialSelect::isViewClosed() { return !view_ || view_->isCloseDone(); }

}  // namespace vask

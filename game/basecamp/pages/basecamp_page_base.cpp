/*
 * Gives the home base's pages their shared behaviour: area music, fades, tutorial requests, badges
 * and the partner's data. Three top pages stand for areas, and BasecampMenuTask remembers which
 * area the player is in; startOpen records it and starts music, while startClose compares it with
 * the next page to decide on a fade and on stopping the music. The closing methods depend on
 * nextPageId_, so it must be set before closing starts. prepareLeaveOnline likewise has to run
 * before startClose for its flag to have effect.
 */
#include "game/basecamp/pages/basecamp_page_base.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_list.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/scroll_background.h"
#include "game/sound/bgm.h"
#include "game/ui/d2a_network_status.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kPageBaseCategorySystem = 1;
constexpr std::int32_t kPageBaseCategoryTutorial = 32;
constexpr std::int32_t kPageBaseCategoryStage = 512;
constexpr float kPageBaseBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

constexpr std::int32_t kMyroomTop = 21;
constexpr std::int32_t kBriefingTop = 31;
constexpr std::int32_t kFloorSelect = 35;
constexpr std::int32_t kPrivateRoom = 37;
// The rooms whose talks a room badge counts.
constexpr std::int32_t kRoomKindMyroom = 2;
constexpr std::int32_t kRoomKindPrivate = 3;

void playCue(const char* cue) { playBgm(cue, 1, 1, true, 1.0f, 1.0f, 1.0f, false); }

// The area of the requested page differs from the current one, so the
// music of the current area ends: leaving the menus, a room or dormitory
// page from the briefing, the briefing from a room or the dormitory.
bool musicEndsFor(std::int32_t requested, std::int32_t area) {
  // Leaving the menus ends the music from whatever area, even from a page that is no area's top.
  if (requested == MenuTaskBase::kLeaveLevel) return true;
  // Only the briefing counts as a change here: going between 21 and 35 keeps the music, as both
  // use the same track.
  if (requested == kMyroomTop || requested == kFloorSelect) return area == BasecampMenuTask::kTopBriefing;
  if (requested == kBriefingTop) return area == BasecampMenuTask::kTopMyroom || area == BasecampMenuTask::kTopFloorSelect;
  return false;
}

}  // namespace

BasecampPageBase::BasecampPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuPageBase(parent, name, 0) {
  pageId_ = pageId;
}

std::int32_t BasecampPageBase::areaOfPage(std::int32_t pageId) {
  switch (pageId) {
    case kMyroomTop: return BasecampMenuTask::kTopMyroom;
    case kBriefingTop: return BasecampMenuTask::kTopBriefing;
    case kFloorSelect: return BasecampMenuTask::kTopFloorSelect;
    // Pages inside an area report no area of their own, which startClose reads as no change and so
    // no fade.
    default: return BasecampMenuTask::kTopNone;
  }
}

std::int32_t BasecampPageBase::currentArea() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  return menu ? menu->getReturnTopKind() : BasecampMenuTask::kTopNone;
}

void BasecampPageBase::startOpen() {
  if (BasecampMenuTask* menu = BasecampMenuTask::getInstance(); menu && isAreaTopPage(pageId_)) {
    // Comes before playAreaBgm, which decides by the kind that was current before this one.
    menu->setReturnTopKind(areaOfPage(pageId_));
  }
  MenuPageBase::startOpen();
  playAreaBgm();
}

void BasecampPageBase::playAreaBgm() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // Without the menus there is no earlier area, so a top page starts its music.
  const std::int32_t from = menu ? menu->getPreviousTopKind() : BasecampMenuTask::kTopNone;
  if (pageId_ == kMyroomTop || pageId_ == kFloorSelect) {
    // Coming from the other room page the track is already playing, and a new cue is left out.
    if (from != BasecampMenuTask::kTopMyroom && from != BasecampMenuTask::kTopFloorSelect) playCue(kRoomBgm);
  } else if (pageId_ == kBriefingTop) {
    if (from != BasecampMenuTask::kTopBriefing) playCue(kBriefingBgm);
  }
}

void BasecampPageBase::open() {
  MenuPageBase::open();
  // No previous page means this is the first one shown, and only then is the message sent.
  if (previousPageId_ == MenuTaskBase::kNoPage) {
    message::sendMessageWithBool({kPageBaseCategoryStage, kCodeFirstPage, 0}, 1, false, false);
  }
}

void BasecampPageBase::activate() {
  MenuPageBase::activate();
  requestTutorial();
}

void BasecampPageBase::requestTutorial() {
  // Tutorials are asked for on pages 21 to 37 except the four below: page 28 sends a request, page
  // 27 does not.
  if (pageId_ < kMyroomTop || pageId_ > 37) return;
  if (pageId_ == 25 || pageId_ == 27 || pageId_ == 33 || pageId_ == 36) return;
  const bool fromBase = NetworkMenuTask::getInstance() == nullptr;
  message::postMessageFloatBool({kPageBaseCategoryTutorial, kCodeTutorialRequest, 0}, 1, false,
                                getMenuPageTutorial(pageId_), fromBase ? 1 : 0);
  tutorialWait_ = true;
  addTutorialWait();
}

void BasecampPageBase::startClose() {
  MenuPageBase::startClose();
  // Set by prepareLeaveOnline; this page then starts no fade of its own.
  if (!fadeOnClose_) {
    float seconds = 0.0f;
    if (nextPageId_ == MenuTaskBase::kLeaveLevel && isAreaTopPage(pageId_)) {
      seconds = kLeaveFadeSeconds;
    } else if (BasecampMenuTask::getInstance()) {
      const std::int32_t target = areaOfPage(nextPageId_);
      // From the briefing to page 21 the area changes and the screen fades; from the briefing to
      // page 27 the target has no area and seconds stays 0.
      if (target != BasecampMenuTask::kTopNone && target != currentArea()) seconds = kAreaFadeSeconds;
    }
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance(); fades && seconds > 0.0f) {
      fades->startFadeRange(kFadeChannel, 0.0f, 1.0f, kPageBaseBlack, seconds);
    }
  }
  // Outside the fade check on purpose of order: the music is judged even when fadeOnClose_ skipped
  // the fade.
  stopBgmOnAreaChange();
}

void BasecampPageBase::stopBgmOnAreaChange() {
  if (musicEndsFor(nextPageId_, currentArea())) stopBgm(-1.0f, false);
}

void BasecampPageBase::close() {
  MenuPageBase::close();
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // A requested pause opens only if no next page was chosen; a page change takes precedence.
  if (menu && menu->isPauseRequested() && nextPageId_ == MenuTaskBase::kNoPage) {
    message::sendMessageData({kPageBaseCategorySystem, kCodeOpenPause, 0}, 1, false);
  }
}

void BasecampPageBase::hideBandForNextPage() {
  D2aScrollBackground* scroll = D2aScrollBackground::getInstance();
  // The band is hidden only if the next page has background kind 0; otherwise it stays for that
  // page.
  if (scroll && getMenuPageBackgroundKind(nextPageId_) == 0) scroll->hide(false);
}

void BasecampPageBase::onStateHook(std::int32_t state) {
  const bool leavesFromTop = nextPageId_ == MenuTaskBase::kLeaveLevel && isAreaTopPage(pageId_);
  // Leaving the menus from a top page skips the base hook for closing. For the closed state the
  // base hook is not called on any route, and the band is dealt with only on this leave.
  if (state == kStateClosing && leavesFromTop) return;
  if (state == kStateClosed) {
    if (leavesFromTop) hideBandForNextPage();
    return;
  }
  MenuPageBase::onStateHook(state);
}

void BasecampPageBase::prepareLeaveOnline() {
  if (!NetworkMenuTask::getInstance()) return;
  // Applies when the online menus end or are left; a switch to another page keeps the network
  // status visible.
  if (nextPageId_ != MenuTaskBase::kNoPage && nextPageId_ != MenuTaskBase::kLeaveLevel) return;
  if (D2aNetworkStatus* status = D2aNetworkStatus::getInstance()) status->hide();
  fadeOnClose_ = true;
}

const StageRecord* BasecampPageBase::getCurrentStageRecord() {
  const BasecampTask* camp = BasecampTask::getInstance();
  return camp && StageList::getInstance() ? camp->getStageRecord() : nullptr;
}

void BasecampPageBase::updateNewBadges(bool craftFlag, std::int32_t, bool secondFlag) {
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return;
  const BasecampData& data = camp->getBasecampData();
  for (std::int32_t i = 0; i < getButtonCount(); ++i) {
    const std::int32_t target = menuView_.getIdAt(i);
    // A button with id -1 leads to no page, so its count is not touched.
    if (target == -1) continue;
    menuView_.setButtonNewCount(i, data.countNewEntries(target, craftFlag, secondFlag));
  }
}

void BasecampPageBase::setRoomBadge(std::int32_t buttonIndex, std::int32_t heroId) {
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return;
  const std::int32_t roomKind = pageId_ == kMyroomTop ? kRoomKindMyroom : pageId_ == kPrivateRoom ? kRoomKindPrivate : 0;
  // On pages other than 21 and 37 the room kind is 0 and the count is set to 0, which clears the
  // badge instead of leaving an old number.
  const std::int32_t count = roomKind ? camp->getBasecampData().menuData.findHero(heroId).countUnheardTalks(roomKind) : 0;
  menuView_.setButtonNewCount(buttonIndex, count);
}

void BasecampPageBase::setCommonMenuHero(std::int32_t heroId) {
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return;
  const MenuHeroRecord& hero = camp->getBasecampData().menuData.findHero(heroId);
  menuView_.setHeroPanel(heroId, hero.experience, hero.bondLevel, hero.sortieCount);
}

std::int32_t BasecampPageBase::getBasecampMode() {
  const BasecampTask* camp = BasecampTask::getInstance();
  // Without the basecamp task this gives 0, the same as a stage that has an index; getBasecampFlag
  // falls back to 0 in the same way.
  return camp && camp->stageHasNoIndex() ? 1 : 0;
}

std::int32_t BasecampPageBase::getBasecampFlag() {
  const BasecampTask* camp = BasecampTask::getInstance();
  return camp && camp->isFreeHeroSelection() ? 1 : 0;
}

void BasecampPageBase::loadFromUserData(BasecampData& data) {
  heroId_ = data.menuData.partner;
  const MenuHeroRecord& hero = data.menuData.findHero(heroId_);
  // findHero hands back a record even if the partner is not found, so the id is compared; on a
  // mismatch heroLevel_ keeps its earlier value.
  if (hero.id == heroId_) heroLevel_ = getLevelFromExp(hero.experience);
}

}  // namespace vask

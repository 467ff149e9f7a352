/*
 * Runs the online menu's page changes: a target starts as a request or a direct gotoPage, becomes
 * the pending page, and takes over as current once its task is active. One set-up record held by
 * the room task travels along, written by the page that leaves and read by the page that arrives.
 * Each step serves the request first, then the pending page, then the menu base's own update. The
 * room sequence closes or questions the current page through the remaining methods, which give
 * neutral answers while no matching page is current.
 */
#include "game/flow/network_menu_task.h"

#include "game/flow/flow_services.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_hero_customize.h"
#include "game/flow/network_hero_select.h"
#include "game/flow/network_page_base.h"
#include "game/flow/network_preset_pages.h"
#include "game/flow/network_ranking.h"
#include "game/flow/network_room_pages.h"
#include "game/flow/network_room_select.h"
#include "game/flow/network_room_task.h"
#include "game/flow/network_rule_select.h"
#include "game/flow/network_user_info.h"
#include "game/flow/scroll_background.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/d2a_pad_diagram_option_controller.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/sound/bgm.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/d2a_network_status.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/ui/common_dialog.h"
#include "game/ui/name_input_window.h"

namespace vask {
namespace {

NetworkMenuTask* gInstance = nullptr;

constexpr std::int32_t kTutorialListPage = 62;
// The start in query and the stop in the destructor both go by this name, so they must keep
// sharing it.
constexpr const char* kMenuTheme = "BGM_MAINTHEME";

// The home base's customise pages the hero customise page leads to, and the
// page each returns to: the active and install skill editors to their
// preset pages, the costume and the dress to the hero customise page.
struct CustomizePageRoute {
  std::int32_t pageId;
  std::int32_t backPage;
};
constexpr CustomizePageRoute kCustomizePages[] = {{23, 74}, {24, 75}, {25, 72}, {26, 72}};

// Doubles as the membership test for the table: 24 gives 75, while an id such as 40 gives kNoPage,
// which canBuildPage and createPage both take as "not a customise page". A route may therefore not
// have kNoPage as its back page.
std::int32_t customizeBackPage(std::int32_t pageId) {
  for (const CustomizePageRoute& route : kCustomizePages) {
    if (route.pageId == pageId) return route.backPage;
  }
  return MenuTaskBase::kNoPage;
}

}  // namespace

// With an instance already up, startPage is ignored and that instance comes back, even for a null
// parent.
NetworkMenuTask* NetworkMenuTask::setTask(ovn::TaskBase* parent, std::int32_t startPage) {
  if (!gInstance && parent) gInstance = new ("NetworkMenuTask::setTask") NetworkMenuTask(parent, startPage);
  return gInstance;
}

NetworkMenuTask* NetworkMenuTask::getInstance() { return gInstance; }

// gInstance is assigned only after this constructor returns, so anything made here that asks
// getInstance() still gets null; what needs the menu gets it as the parent passed in.
NetworkMenuTask::NetworkMenuTask(ovn::TaskBase* parent, std::int32_t startPage) : MenuTaskBase(parent, startPage) {
  setMenuRole(kRoleNetwork);
  pages_.reserve(8);
  D2aNetworkHeroCustomize::setTask(this);
  // The picture behind the pages and the scroll background, unless the
  // screen before left its own.
  if (!BackgroundTask::getInstance()) BackgroundTask::create(this);
  if (!D2aScrollBackground::getInstance()) D2aScrollBackground::create(this);
  // The option pages' item table and list view, shared with any other menu
  // that holds them.
  OptionListItemData::createInstance();
  D2aOptionMenuList::createInstance();
  OptionD2aDelayDelete::createInstance(this);
  NameInputWindow::createInstance(this);
  D2aNetworkStatus::setTask(this);
  // The controller screens title the pause action otherwise while it is open.
  setOnlineMenuOpen(true);
}

// The two option objects were created without this task as their parent, so they are released by
// hand here, one destroyInstance for each createInstance in the constructor.
NetworkMenuTask::~NetworkMenuTask() {
  OptionListItemData::destroyInstance();
  D2aOptionMenuList::destroyInstance();
  stopBgmByName(kMenuTheme, -1.0f, false);
  if (gInstance == this) {
    gInstance = nullptr;
    setOnlineMenuOpen(false);
  }
}

bool NetworkMenuTask::query() {
  if (!isReady()) return false;
  // The option list view loads beside the pages.
  if (D2aOptionMenuList* options = D2aOptionMenuList::getInstance(); options && options->updateLoading()) return false;
  // The flag makes the start happen once, however often query runs after the menu is ready.
  if (!bgmStarted_) {
    // A tutorial the online menu asks for shows over it.
    if (Event2DTutorial* tutorial = Event2DTutorial::getInstance()) tutorial->showLayouts();
    playBgm(kMenuTheme, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
    bgmStarted_ = true;
  }
  return true;
}

// Has to list the same ids as createPage: gotoPage and the top page's input ask here before they
// commit to a target, and a yes without a matching case there would send a page off toward
// nothing.
bool NetworkMenuTask::canBuildPage(std::int32_t pageId) {
  switch (pageId) {
    case kTutorialListPage:
    case kTopPage:
    case kRoomSelectPage:
    case kQuickRoomPage:
    case kCustomRoomPage:
    case kHeroCustomizePage:
    case NetworkHeroSerect::kPageId:
    case BattleRuleSelect::kPageId:
    case kUserInfoPage:
    case kRankingPage:
    case ActiveSkillPresetSelect::kPageId:
    case InstallSkillPresetSelect::kPageId:
    case CustomRulePresetSelect::kPageId: return true;
    // A customise page needs both a table entry and the flow service that builds it; 23 without
    // the service is refused like an unknown id.
    default: return customizeBackPage(pageId) != kNoPage && flowServices().createRoomCustomizePage;
  }
}

MenuPageBase* NetworkMenuTask::createPage(std::int32_t pageId) {
  MenuPageBase* page = nullptr;
  switch (pageId) {
    case kTutorialListPage: {
      auto* list = new ("IngamePauseTutorialSelect") IngamePauseTutorialSelect(this, 27, 0);
      list->setOnlineOrder(true);
      page = list;
      break;
    }
    case kTopPage: page = new ("NetworkMenuTop") NetworkMenuTop(this); break;
    case kRoomSelectPage: page = new ("NetworkRoomSelect") NetworkRoomSelect(this); break;
    case kQuickRoomPage: page = new ("NetworkQuickMatchRoom") NetworkQuickMatchRoom(this); break;
    case kCustomRoomPage: page = new ("NetworkCustomMatchRoom") NetworkCustomMatchRoom(this); break;
    case kHeroCustomizePage: page = new ("NetworkHeroCustomize") NetworkHeroCustomize(this); break;
    case NetworkHeroSerect::kPageId: page = new ("NetworkHeroSerect") NetworkHeroSerect(this); break;
    case BattleRuleSelect::kPageId: page = new ("BattleRuleSelect") BattleRuleSelect(this); break;
    case kUserInfoPage: {
      NetworkRoomTask* room = NetworkRoomTask::getInstance();
      // This runs while the old page is still current or has just been taken out, and
      // pageBeingLeft covers both. Leaving 67 for 68 thus passes 67 here, together with the member
      // the set-up currently shows.
      const bool other = room && UserInfoAndRecord::showsOtherMember(pageBeingLeft(), room->setupData().shownMember());
      page = new ("NetworkMenuTop") UserInfoAndRecord(this, other);
      break;
    }
    case kRankingPage: page = new ("NetworkRanking") NetworkRanking(this); break;
    case ActiveSkillPresetSelect::kPageId:
      page = new ("ActiveSkillPresetSelect") ActiveSkillPresetSelect(this);
      break;
    case InstallSkillPresetSelect::kPageId:
      page = new ("InstallSkillPresetSelect") InstallSkillPresetSelect(this);
      break;
    case CustomRulePresetSelect::kPageId:
      page = new ("CustomRulePresetSelect") CustomRulePresetSelect(this);
      break;
    default:
      // The same two conditions as in canBuildPage; when either fails, page stays null and the
      // caller is told that nothing was built.
      if (const std::int32_t back = customizeBackPage(pageId); back != kNoPage && flowServices().createRoomCustomizePage) {
        page = flowServices().createRoomCustomizePage(this, pageId, back);
      }
      break;
  }
  addPage(page);
  return page;
}

std::int32_t NetworkMenuTask::voiceHero() const {
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  return room ? room->setupData().selectedHero() : -1;
}

// Pages derived from NetworkPageBase take the data through their virtual method, and other page
// types go through the flow service if one is set. Both get the room task's own record by
// reference, so what one page writes is what the next page reads.
void NetworkMenuTask::readPageSettings(MenuPageBase* page) {
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  if (!room || !page) return;
  if (auto* online = dynamic_cast<NetworkPageBase*>(page)) {
    online->readRoomSetup(room->setupData());
  } else if (flowServices().readRoomCustomizePage) {
    flowServices().readRoomCustomizePage(page, room->setupData());
  }
}

void NetworkMenuTask::writePageSettings(MenuPageBase* page) {
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  if (!room || !page) return;
  if (auto* online = dynamic_cast<NetworkPageBase*>(page)) {
    online->writeRoomSetup(room->setupData());
  } else if (flowServices().writeRoomCustomizePage) {
    flowServices().writeRoomCustomizePage(page, room->setupData());
  }
}

// Has two outcomes. A current page that is still running is only given its next page, and the
// change comes back later as a request; otherwise the target is made if needed and becomes pending
// for execute.
void NetworkMenuTask::gotoPage(std::int32_t pageId) {
  MenuPageBase* current = currentPage();
  // A closed page no longer counts as running here, or the request made after its close would be
  // handed back to it. Leaving the menu skips this branch too and takes effect at once.
  if (current && current->isRunning() && current->state() != MenuPageBase::kStateClosed && pageId != kLeaveLevel) {
    // The running page leaves for it (a page this menu cannot show is not
    // asked for: the current page stays).
    if (current->getPageId() != pageId && (findPage(pageId) || canBuildPage(pageId))) {
      // A page that is already closing keeps the target it closes toward, since its next page may
      // have been prepared for it.
      if (current->state() < MenuPageBase::kStateClosing) current->setNextPageId(pageId);
    }
    return;
  }
  if (pageId == kLeaveLevel) {
    changePage(kLeaveLevel);
  } else if (!findPage(pageId) && !createPage(pageId)) {
    // Nothing could be built, so an earlier pending page stays as it was.
    return;
  }
  pendingPage_ = pageId;
}

// The write comes first because building the next page may read the record: page 68 is constructed
// from the member shown in it.
void NetworkMenuTask::prepareNextPage(std::int32_t pageId) {
  writePageSettings(currentPage());
  // Negative targets such as kLeaveLevel (-2) have no page to make.
  if (pageId >= 0 && !findPage(pageId)) createPage(pageId);
}

void NetworkMenuTask::applyRequestedPage() {
  if (requestedPageId_ == kNoPage) return;
  const std::int32_t requested = requestedPageId_;
  // Cleared before the request is served, so one request leads to one change.
  requestedPageId_ = kNoPage;
  // Updated only when page 68 is the one left: 68 to 72 sets it and 68 to 64 clears it, while a
  // change from 72 to 74 leaves it alone, so page 72 can still ask on the way back.
  if (currentPageId_ == kUserInfoPage) cameFromUserInfo_ = requested == kHeroCustomizePage;
  // The page that asked has closed (state 7; it stops running in its next
  // step).
  MenuPageBase* leaving = currentPage();
  if (leaving && (leaving->state() == MenuPageBase::kStateClosed || !leaving->isRunning()) &&
      leaving->getPageId() != requested) {
    // Taken out of the list before the kill, so that findPage cannot hand out a page that is going
    // away.
    removePage(leaving->getPageId());
    leaving->kill();
    // With the current id cleared, this is the one record of where the player came from;
    // createPage and execute read it until the next page is current.
    leftPage_ = currentPageId_;
    currentPageId_ = kNoPage;
  }
  gotoPage(requested);
}

// A pending page that is still loading simply stays pending, and the check is repeated each step
// until its task becomes active.
void NetworkMenuTask::execute(float dt) {
  applyRequestedPage();
  if (pendingPage_ != kNoPage) {
    if (pendingPage_ == kLeaveLevel) {
      // gotoPage has already changed the level for this value, so only the marker is left to drop.
      pendingPage_ = kNoPage;
    } else if (MenuPageBase* page = findPage(pendingPage_); !page) {
      pendingPage_ = kNoPage;
    } else if (page->hasFlags(ovn::TaskBase::kFlagActive)) {
      // Settings go in before changePage, so the page has its data by the time it opens.
      readPageSettings(page);
      // Has to be taken before changePage replaces the current id. Going from 67 to 64, the old
      // page is usually gone already, so the current id is kNoPage and leftPage_ supplies 67.
      const std::int32_t before = currentPageId_ == kNoPage ? leftPage_ : currentPageId_;
      changePage(pendingPage_);
      previousPageId_ = before;
      page->setPreviousPageId(before);
      pendingPage_ = kNoPage;
    }
  }
  updateMenu(dt);
}

// ---- For the room sequence ----

void NetworkMenuTask::closeCurrentPage() {
  // Dialogs are closed even when there is no running page to close afterwards.
  if (isAnyDialogOpen()) closeAllDialogs();
  MenuPageBase* page = currentPage();
  if (!page || !page->isRunning()) return;
  if (page->state() < MenuPageBase::kStateClosing) {
    // The target is set before the state, because a network page's startClose looks at it to
    // decide whether to hide the status display and fade out.
    page->setNextPageId(kLeaveLevel);
    page->setState(MenuPageBase::kStateClosing);
  }
}

// The same close as closeCurrentPage, but toward the target the page itself names; dialogs are
// left open.
void NetworkMenuTask::returnCurrentPage() {
  MenuPageBase* page = currentPage();
  if (!page || !page->isRunning() || page->state() >= MenuPageBase::kStateClosing) return;
  page->setNextPageId(page->getNextPage());
  page->setState(MenuPageBase::kStateClosing);
}

void NetworkMenuTask::returnToTop() {
  MenuPageBase* page = currentPage();
  // Without a running page there is no close to wait for, so the top page is made pending
  // directly.
  if (!page || !page->isRunning()) {
    gotoPage(kTopPage);
    return;
  }
  if (page->state() >= MenuPageBase::kStateClosing) return;
  page->setNextPageId(kTopPage);
  page->setState(MenuPageBase::kStateClosing);
}

// The id test makes this null between two pages as well, when the current id is kNoPage. Callers
// then fall back to false, 0 or no action rather than reach a page that has been taken out.
NetworkRoomPageBase* NetworkMenuTask::roomPage() const {
  if (currentPageId_ != kQuickRoomPage && currentPageId_ != kCustomRoomPage) return nullptr;
  return dynamic_cast<NetworkRoomPageBase*>(currentPage());
}

namespace {

// Casting a null pointer gives null, so the result of roomPage can be passed in unchecked.
NetworkCustomMatchRoom* customRoom(NetworkRoomPageBase* page) { return dynamic_cast<NetworkCustomMatchRoom*>(page); }

}  // namespace

void NetworkMenuTask::startSlotSelect(bool cursorOwner, std::int32_t member) {
  if (NetworkCustomMatchRoom* room = customRoom(roomPage())) room->startSlotSelect(cursorOwner, member);
}

void NetworkMenuTask::closeSlotSelect(bool aiChoiceNext, bool playSound) {
  if (NetworkCustomMatchRoom* room = customRoom(roomPage())) room->closeSlotSelect(aiChoiceNext, playSound);
}

void NetworkMenuTask::startAiChoice() {
  if (NetworkCustomMatchRoom* room = customRoom(roomPage())) room->startAiChoice();
}

void NetworkMenuTask::closeRuleCheckWindow() {
  if (NetworkCustomMatchRoom* room = customRoom(roomPage())) room->closeRuleCheckWindow();
}

std::int32_t NetworkMenuTask::getCustomRoomPhase() const {
  NetworkCustomMatchRoom* room = customRoom(roomPage());
  // 0 also stands for "no custom room", so a caller cannot tell the two apart by this value alone.
  return room ? room->customRoomPhase() : 0;
}

void NetworkMenuTask::moveRemoteCursor(std::int32_t member) {
  if (NetworkRoomPageBase* page = roomPage()) page->moveRemoteCursor(member);
}

void NetworkMenuTask::decideRemoteCursor(std::int32_t member) {
  if (NetworkRoomPageBase* page = roomPage()) page->decideRemoteCursor(member);
}

void NetworkMenuTask::cancelRemoteCursor() {
  if (NetworkRoomPageBase* page = roomPage()) page->cancelRemoteCursor();
}

bool NetworkMenuTask::isRemoteCursorDecided() const {
  const NetworkRoomPageBase* page = roomPage();
  return page && page->isRemoteCursorDecided();
}

bool NetworkMenuTask::isRoomPageCancelled() const {
  const NetworkRoomPageBase* page = roomPage();
  return page && page->isLeftByCancel();
}

bool NetworkMenuTask::isRoomPageOpen() const {
  const NetworkRoomPageBase* page = roomPage();
  return page && page->isRoomPageOpen();
}

// Follows the same pattern as roomPage, for page 65.
NetworkRoomSelect* NetworkMenuTask::roomSelect() const {
  if (currentPageId_ != kRoomSelectPage) return nullptr;
  return dynamic_cast<NetworkRoomSelect*>(currentPage());
}

bool NetworkMenuTask::isRoomListOpen() const {
  const NetworkRoomSelect* page = roomSelect();
  return page && page->isListOpen();
}

std::int32_t NetworkMenuTask::getRoomCount() const {
  const NetworkRoomSelect* page = roomSelect();
  return page ? page->roomCount() : 0;
}

std::int32_t NetworkMenuTask::getRoomUnderCursor() const {
  const NetworkRoomSelect* page = roomSelect();
  // -1 and not 0 here, since 0 would read as the first room of the list.
  return page ? page->roomUnderCursor() : -1;
}

void NetworkMenuTask::refreshRoomList() {
  if (NetworkRoomSelect* page = roomSelect()) page->refresh();
}

}  // namespace vask

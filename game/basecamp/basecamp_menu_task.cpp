/*
 * Makes menu pages by id and passes the scene's BasecampData from one to the next, so that edits
 * made on one page show on the page that follows. Both ways of switching, openPage and
 * applyRequestedPage, keep one order: the current page saves, the target is found or made, it
 * loads, and only then does the current id change. Pages made on demand sit in two lists: the base
 * class's, which findPage searches, and createdPages_, where they wait until updateMenu sees them
 * active. Leaving such a page has to clear it from both before its task is killed.
 */
#include "game/basecamp/basecamp_menu_task.h"

#include <cstdio>

#include "engine/app/message/message_send.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/basecamp/pages/basecamp_dormitory_pages.h"
#include "game/basecamp/pages/basecamp_dress_craft.h"
#include "game/basecamp/pages/basecamp_dress_customize.h"
#include "game/basecamp/pages/basecamp_hero_customize_top.h"
#include "game/basecamp/pages/basecamp_hero_select.h"
#include "game/basecamp/pages/basecamp_install_skill_craft.h"
#include "game/basecamp/pages/basecamp_install_skill_customize.h"
#include "game/basecamp/pages/basecamp_item_craft_top.h"
#include "game/basecamp/pages/basecamp_item_disassembly.h"
#include "game/basecamp/pages/basecamp_room_pages.h"
#include "game/basecamp/pages/basecamp_active_skill_customize.h"
#include "game/basecamp/pages/basecamp_side_mission.h"
#include "game/basecamp/pages/basecamp_team_setting.h"
#include "game/basecamp/pages/basecamp_top_pages.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/flow/gallery_effect.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/scroll_background.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"

namespace vask {
namespace {

// Assigned only once the constructor has returned, so while the first pages are being built
// getInstance still gives null and isMenuClosed still gives true.
BasecampMenuTask* instance = nullptr;

constexpr std::int32_t kCategorySystem = 1;
constexpr std::int32_t kPageHeroCustomizeTop = 22;
constexpr std::int32_t kPagePrivateRoom = 37;
// The tutorial list's draw layer outside a pause menu.
constexpr std::int32_t kTutorialListLayer = 27;

BasecampData* sceneData() {
  BasecampTask* camp = BasecampTask::getInstance();
  return camp ? &camp->getBasecampData() : nullptr;
}

// The data a page takes: the hero records for the gallery pages, nothing
// for the tutorial list, the working copy for the basecamp pages.
void handData(MenuPageBase* page, bool load) {
  // Without a page or without the scene nothing is moved and nothing is reported; the page keeps
  // the values it already holds.
  BasecampData* data = sceneData();
  if (!page || !data) return;
  // The page's type, not its id, decides what it is given. Gallery pages see only the menuData
  // part of the record, basecamp pages the whole of it, and a page of neither type falls through
  // untouched.
  if (auto* gallery = dynamic_cast<MenuGalleryHeroPage*>(page)) {
    if (load) {
      gallery->loadFromHeroList(data->menuData);
    } else {
      gallery->saveToHeroList(data->menuData);
    }
    return;
  }
  if (auto* camp = dynamic_cast<BasecampPageBase*>(page)) {
    if (load) {
      camp->loadFromUserData(*data);
    } else {
      camp->saveToUserData(*data);
    }
  }
}

}  // namespace

BasecampMenuTask* BasecampMenuTask::createInstance(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId,
                                                   std::int32_t startPage) {
  // A second call ignores its arguments: the text id and start page of the first call stay in
  // force.
  if (instance) return instance;
  if (!parent) return nullptr;
  instance = new ("BasecampMenuTask::instance__") BasecampMenuTask(parent, briefingReturnTextId, startPage);
  return instance;
}

BasecampMenuTask* BasecampMenuTask::getInstance() { return instance; }

bool BasecampMenuTask::isMenuClosed() { return !instance || !instance->currentPage(); }

bool BasecampMenuTask::isAtTopLevel(std::int32_t pageId) {
  // The private room counts as top level although it is made on demand. For 37 this gives true
  // while isPrebuiltPage gives false, so moving away from that room still destroys it.
  return pageId == kNoPage || pageId == kPagePrivateRoom || isPrebuiltPage(pageId);
}

bool BasecampMenuTask::isPrebuiltPage(std::int32_t pageId) {
  return pageId == BasecampMyroomTop::kPageId || pageId == BasecampBriefingTop::kPageId ||
         pageId == BasecampFloorSelect::kPageId || pageId == BasecampRoomSelect::kPageId;
}

BasecampMenuTask::BasecampMenuTask(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId, std::int32_t startPage)
    : MenuTaskBase(parent, startPage), briefingReturnTextId_(briefingReturnTextId) {
  setMenuRole(kRoleBasecamp);
  createdPages_.setGrowth(2.0f);
  ShopSystem::createInstance();
  addPage(new ("BasecampMyroomTop") BasecampMyroomTop(this));
  addPage(new ("BasecampBriefingTop") BasecampBriefingTop(this, briefingReturnTextId));
  addPage(BasecampFloorSelect::createInstance(this));
  addPage(BasecampRoomSelect::createInstance(this));
  // Each background task is created under this one only if none exists yet; one that is already
  // running is left as it is.
  if (!BackgroundTask::getInstance()) BackgroundTask::create(this);
  if (!D2aGalleryEffect::getInstance()) D2aGalleryEffect::create(this);
  if (!Background2dWeaponTextureManager::getInstance()) Background2dWeaponTextureManager::create(this);
  if (!Menu3dBackGroundManager::getInstance()) Menu3dBackGroundManager::create(this);
  if (!D2aScrollBackground::getInstance()) D2aScrollBackground::create(this);
  CommonFrexibleDialog::createInstance(this, 0);
  // The gallery receives the address of a member, so the destructor has to take it back before
  // this object goes away.
  GalleryCurrentHero::install(&currentHero_);
}

BasecampMenuTask::~BasecampMenuTask() {
  // Uninstalled only while it is still this task's own entry, so a current hero that something
  // else installed meanwhile is left in place.
  if (GalleryCurrentHero::instance() == &currentHero_) GalleryCurrentHero::install(nullptr);
  ShopSystem::destroyInstance();
  if (instance == this) instance = nullptr;
  createdPages_.clear();
}

bool BasecampMenuTask::query() {
  if (!isReady()) return false;
  // Called again after the base is ready, query must not run the start-up a second time;
  // startedUp_ limits startMenu to one run.
  if (!startedUp_) {
    startMenu();
    startedUp_ = 1;
  }
  return true;
}

void BasecampMenuTask::updateMenu(float dt) {
  MenuTaskBase::updateMenu(dt);
  // Compacts the list in place: active pages get their hooks and drop out, the others move down in
  // order. With three pages of which only the second is active, the third moves to slot 1 and the
  // list shrinks to 2. kept never passes i, so no unread entry is overwritten.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < createdPages_.count(); ++i) {
    MenuPageBase* page = createdPages_[i];
    if (page->hasFlags(ovn::TaskBase::kFlagActive)) {
      page->prepare();
      page->prepareLate();
    } else {
      createdPages_[kept++] = page;
    }
  }
  createdPages_.resize(kept);
}

void BasecampMenuTask::rememberBgm(const char* name) {
  // A name too long for the buffer is cut and still ends in a zero; null is stored as an empty
  // name.
  std::snprintf(rememberedBgm_, sizeof rememberedBgm_, "%s", name ? name : "");
}

// The hero pages show the partner when the room or briefing top opened
// them, else the hero the room select chose.
std::int32_t BasecampMenuTask::heroPagesHero() const {
  if (returnTopKind_ == kTopMyroom || returnTopKind_ == kTopBriefing) {
    const BasecampData* data = sceneData();
    return data ? data->menuData.partner : MenuUserData::kDefaultPartner;
  }
  return getRoomSelectHero();
}

MenuPageBase* BasecampMenuTask::makePage(std::int32_t pageId) {
  switch (pageId) {
    case MenuGalleryHeroStatus::kPageId: {
      const bool fromTop = returnTopKind_ == kTopMyroom || returnTopKind_ == kTopBriefing;
      // Set before the page is built because the constructor takes it. The detail and action pages
      // below read the same field without setting it, so they show the hero the status page left
      // there.
      currentHero_.heroKind = heroPagesHero();
      return new ("MenuGalleryHeroStatus")
          MenuGalleryHeroStatus(this, fromTop ? kPageHeroCustomizeTop : kPagePrivateRoom, currentHero_.heroKind);
    }
    case MenuGalleryHeroDetail::kPageId:
      return new ("MenuGalleryHeroDetail") MenuGalleryHeroDetail(this, currentHero_.heroKind);
    case MenuGalleryHeroVoice::kPageId:
      return new ("MenuGalleryHeroVoice") MenuGalleryHeroVoice(this);
    case MenuGalleryHeroAction::kPageId:
      // When openPage makes this page, currentPageId_ is still the page being left, since
      // changePage runs afterwards.
      return new ("MenuGalleryHeroAction") MenuGalleryHeroAction(this, currentPageId_, currentHero_.heroKind);
    case BasecampHeroSelect::kPageId:
      return new ("BasecampHeroSelect") BasecampHeroSelect(this);
    case BasecampTeamSetting::kPageId:
      return new ("BasecampTeamSetting") BasecampTeamSetting(this);
    case BasecampSideMission::kPageId:
      return new ("BasecampSideMission") BasecampSideMission(this);
    case BasecampItemCraftTop::kPageId:
      return new ("BasecampItemCraftTop") BasecampItemCraftTop(this, BasecampMyroomTop::kPageId);
    case BasecampInstallSkillCraft::kPageId:
      return new ("BasecampInstallSkillCraft") BasecampInstallSkillCraft(this);
    case BasecampItemDisassembly::kPageId:
      return new ("BasecampItemDisassembly") BasecampItemDisassembly(this);
    case BasecampHeroCustomizeTop::kPageId:
      return new ("BasecampHeroCustomizeTop") BasecampHeroCustomizeTop(this);
    case BasecampCostumeCustomize::kPageId:
      return new ("BasecampCostumeCustomize") BasecampCostumeCustomize(this, kPageHeroCustomizeTop);
    case BasecampActiveSkillCustomize::kPageId:
      return new ("BasecampActiveSkillCustomize") BasecampActiveSkillCustomize(this, kPageHeroCustomizeTop);
    case BasecampDressCustomize::kPageId:
      return new ("BasecampDressCustomize") BasecampDressCustomize(this);
    case BasecampInstallSkillCustomize::kPageId:
      return new ("BasecampInstallSkillCustomize") BasecampInstallSkillCustomize(this, kPageHeroCustomizeTop);
    case BasecampDressCraft::kPageId:
      return new ("BasecampDressCraft") BasecampDressCraft(this);
    case BasecampPrivateRoom::kPageId:
      return new ("BasecampPrivateRoom") BasecampPrivateRoom(this);
    case IngamePauseTutorialSelect::kPageId:
      return new ("IngamePauseTutorialSelect") IngamePauseTutorialSelect(this, kTutorialListLayer, 0);
    default:
      // The customise, craft, selection and room pages come with their
      // screens; until then their ids make nothing.
      return nullptr;
  }
}

MenuPageBase* BasecampMenuTask::createPage(std::int32_t pageId) {
  // Saving comes before the lookup, so asking for the page that is already current writes its
  // edits to the scene and then reads them back, instead of overwriting them with older data.
  saveCurrentPageData();
  if (MenuPageBase* held = findPage(pageId)) {
    loadPageData(pageId);
    return held;
  }
  if (pageId < kFirstPage || pageId > kLastPage) return nullptr;
  MenuPageBase* page = makePage(pageId);
  if (!page) return nullptr;
  createdPages_.push(page);
  // Has to come before loadPageData, which looks the page up by id with findPage and would hand
  // over nothing for a page not yet listed.
  addPage(page);
  loadPageData(pageId);
  return page;
}

void BasecampMenuTask::openPage(std::int32_t pageId) {
  // Made before the switch, because createPage saves whichever page is current; after changePage
  // that would no longer be the page being left.
  createPage(pageId);
  changePage(pageId);
}

void BasecampMenuTask::requestPause() {
  // Set on both paths below, and cleared only by cancelPause.
  pauseRequested_ = 1;
  if (MenuPageBase* page = currentPage()) {
    // The page opens again from the scene's data once the pause ends: what
    // it holds goes there first.
    saveCurrentPageData();
    page->setState(MenuPageBase::kStateClosing);
    return;
  }
  message::sendMessageData({kCategorySystem, kCodeOpenPause, 0});
}

void BasecampMenuTask::cancelPause() {
  if (MenuPageBase* page = currentPage()) {
    // Loaded before the page is reopened, so it opens with the data requestPause saved.
    loadPageData(currentPageId_);
    // A page the pause had closed has stopped running: it starts again
    // (else it would wait to open for good, and no key would reach it).
    if (page->isRunning()) {
      page->setState(MenuPageBase::kStateWaitOpen);
    } else {
      page->start();
    }
  }
  pauseRequested_ = 0;
}

void BasecampMenuTask::saveCurrentPageData() {
  if (currentPageId_ == kNoPage || currentPageId_ == kLeaveLevel ||
      currentPageId_ == IngamePauseTutorialSelect::kPageId) {
    return;
  }
  handData(currentPage(), false);
}

void BasecampMenuTask::loadPageData(std::int32_t pageId) {
  if (pageId == IngamePauseTutorialSelect::kPageId) return;
  handData(findPage(pageId), true);
}

void BasecampMenuTask::removeCurrentPage() {
  // The pointer is fetched first because the filter and the kill below still need it once
  // removePage has taken the page off the base's list.
  MenuPageBase* page = currentPage();
  if (!page) return;
  removePage(currentPageId_);
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < createdPages_.count(); ++i) {
    // A page can be left before it ever became active. Dropping it here keeps updateMenu from
    // calling hooks on a killed page.
    if (createdPages_[i] != page) createdPages_[kept++] = createdPages_[i];
  }
  createdPages_.resize(kept);
  page->kill();
}

std::int32_t BasecampMenuTask::areaPage() const {
  const BasecampTask* camp = BasecampTask::getInstance();
  return camp ? camp->playerAreaPage() : -1;
}

std::int32_t BasecampMenuTask::getReturnTopPage() const {
  switch (returnTopKind_) {
    case kTopMyroom: return BasecampMyroomTop::kPageId;
    case kTopBriefing: return BasecampBriefingTop::kPageId;
    case kTopFloorSelect: return BasecampFloorSelect::kPageId;
    default: return kNoPage;
  }
}

void BasecampMenuTask::setReturnTopKind(std::int32_t kind) {
  // Only one step is remembered. Going from kind 1 to 3 leaves 1 as the previous kind; setting 3
  // once more makes the previous kind 3 as well.
  previousTopKind_ = returnTopKind_;
  returnTopKind_ = kind;
}

BasecampRoomSelect* BasecampMenuTask::getRoomSelectPage() const {
  return dynamic_cast<BasecampRoomSelect*>(findPage(BasecampRoomSelect::kPageId));
}

std::int32_t BasecampMenuTask::getRoomSelectHero() const {
  const BasecampRoomSelect* rooms = getRoomSelectPage();
  return rooms ? rooms->getSelectedHero() : -1;
}

void BasecampMenuTask::applyRequestedPage() {
  // A prebuilt page is never destroyed here: going from 21 to 35 skips this block and leaves the
  // switch to the base class. Going from 23 to 22 saves and removes 23, then reloads 22 if it is
  // held or makes it if not.
  if (requestedPageId_ != kNoPage && currentPageId_ != kNoPage && !isPrebuiltPage(currentPageId_)) {
    // The page made on demand gives its edits back before it dies, and the
    // page it returns to shows them.
    const std::int32_t next = requestedPageId_;
    saveCurrentPageData();
    removeCurrentPage();
    // A page made on demand that leads back to another made on demand (the
    // customise pages to their hub) makes that one again.
    if (findPage(next)) {
      loadPageData(next);
    } else {
      createPage(next);
    }
  }
  MenuTaskBase::applyRequestedPage();
}

void BasecampMenuTask::preparePage(std::int32_t pageId) {
  // A page already held is left alone, without a fresh load. For a new one, createPage first saves
  // the closing page, so the page it returns to starts with those edits.
  if (pageId < kFirstPage || pageId > kLastPage || findPage(pageId)) return;
  createPage(pageId);
}

void BasecampMenuTask::changePage(std::int32_t pageId) {
  const std::int32_t before = currentPageId_;
  MenuTaskBase::changePage(pageId);
  // The id is compared with the one before the call, so a change that leaves the same page
  // current, or none, is not reported as a step.
  if (currentPageId_ != before && currentPageId_ != kNoPage) echoStep("home base: page %d", static_cast<int>(currentPageId_));
}

void BasecampMenuTask::clearCurrentPage() {
  MenuTaskBase::clearCurrentPage();
  // The kind moves to previousTopKind_ before it is reset. From then on getReturnTopPage gives
  // kNoPage and heroPagesHero asks the room select.
  previousTopKind_ = returnTopKind_;
  returnTopKind_ = kTopNone;
}

}  // namespace vask

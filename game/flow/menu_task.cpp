/*
 * Holds the one task of the main menu, which owns the pages and moves between them. query steps
 * through loading until startMenu asks for the first page. changePage only makes a page and marks
 * it pending; execute finishes the change once that page is active, after loadPageData has given
 * it its values. On the way out savePageData and applyRequestedPage put the old page's values back
 * before it is killed. What pages share lives in the sequence's menu data, so these steps depend
 * on MainMenuSequence and mostly do nothing without it.
 */
#include "game/flow/menu_task.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/frame_loop.h"
#include "game/database/stage_set.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/gallery_effect.h"
#include "game/flow/gallery_hero_select.h"
#include "game/flow/gender_select_task.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_another_battle.h"
#include "game/flow/menu_gallery_charm_skill.h"
#include "game/flow/menu_gallery_encycropedia.h"
#include "game/flow/menu_gallery_event.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/menu_gallery_install_skill.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/flow/menu_gallery_sound.h"
#include "game/flow/menu_gallery_top.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/option_copyright.h"
#include "game/flow/option_save_load.h"
#include "game/flow/option_top.h"
#include "game/flow/scroll_background.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/save/playable_chara.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

MenuTask* instance = nullptr;

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The hero pages are tested as a range from status to action, so their ids must stay together: any
// id placed between them would count as a gallery page.
bool isGalleryPage(std::int32_t pageId) {
  return pageId == MenuGalleryTop::kPageId || pageId == GalleryHeroSelect::kPageId ||
         pageId == MenuGalleryEvent::kPageId || pageId == MenuGallerySound::kPageId ||
         pageId == MenuGalleryEncycropedia::kPageId ||
         pageId == MenuGalleryCharmSkill::kPageId || pageId == MenuGalleryInstallSkill::kPageId ||
         (pageId >= MenuGalleryHeroStatus::kPageId && pageId <= MenuGalleryHeroAction::kPageId);
}

}  // namespace

MenuTask* MenuTask::setTask(ovn::TaskBase* parent, std::int32_t startPage, std::int32_t galleryEventValue) {
  // A second call returns the existing menu and ignores its arguments. instance is set after the
  // constructor has finished, so getInstance() does not yet return this menu while the constructor
  // runs.
  if (!instance && parent) instance = new ("MenuTask::setTask") MenuTask(parent, startPage, galleryEventValue);
  return instance;
}

MenuTask* MenuTask::getInstance() { return instance; }

MenuTask::MenuTask(ovn::TaskBase* parent, std::int32_t startPage, std::int32_t galleryEventValue)
    : MenuTaskBase(parent, startPage),
      galleryEventValue_(galleryEventValue),
      replayReturnPending_(startPage == kEventGalleryPage) {
  // Only a menu that starts on the event gallery, coming back from a story replay, sets this black
  // on the pages' fade channel.
  if (startPage == kEventGalleryPage) {
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
      fades->startFade(MenuPageBase::kFadeChannel, false, kBlack, 0.0f, true);
    }
  }
  // Each manager is made under the menu only when there is none; one that already exists stays
  // where it is.
  if (!BackgroundTask::getInstance()) BackgroundTask::create(this);
  if (!Background2dWeaponTextureManager::getInstance()) Background2dWeaponTextureManager::create(this);
  if (!D2aGalleryEffect::getInstance()) D2aGalleryEffect::create(this);
  if (!Menu3dBackGroundManager::getInstance()) Menu3dBackGroundManager::create(this);
  if (!D2aScrollBackground::getInstance()) D2aScrollBackground::create(this);
  if (!Event2DManager::getInstance()) Event2DManager::createInstance(this);
  PauseTask::createInstance(this);
  OptionD2aDelayDelete::createInstance(this);
  // The option pages build their rows from the item table (held once: the
  // destructor releases it once); the profile's name row asks the text input
  // window for the name page.
  OptionListItemData::createInstance();
  // Neither this list nor the item table is given a parent task, which is why the destructor
  // destroys both by hand.
  D2aOptionMenuList::createInstance();
  NameInputWindow::createInstance(this);
  galleryHero_.heroKind = kFirstGalleryHero;
  // Installs the address of a member, so it must be taken out again before this task goes.
  GalleryCurrentHero::install(&galleryHero_);
}

MenuTask::~MenuTask() {
  // Another owner may have installed its own hero since, and that one is left alone.
  if (GalleryCurrentHero::instance() == &galleryHero_) GalleryCurrentHero::install(nullptr);
  // Only the registered menu may tear down the shared objects; any other would take them from the
  // one still running.
  if (instance != this) return;
  D2aOptionMenuList::destroyInstance();
  OptionListItemData::destroyInstance();
  if (EventManager* events = EventManager::getInstance()) events->resetStage();
  instance = nullptr;
}

// Queues up and down presses made while the top page is still on its way, so that they are not
// lost. Up is kept as -1 and down as 1.
void MenuTask::keepMoves() {
  const std::uint64_t frame = ovn::currentFrame();
  // Both query and execute call this, and a second call in one frame would queue the same press
  // twice.
  if (frame == keptFrame_) return;
  keptFrame_ = frame;
  const MenuPageBase* current = currentPage();
  // The top page is coming in three cases: it is pending, there is neither a pending nor a current
  // page, or it is current but not yet active.
  const bool topComing = pendingPageId_ == kTopPage || (pendingPageId_ == kNoPage && !current) ||
                         (current && current->getPageId() == kTopPage && current->state() < MenuPageBase::kStateActive);
  // Once another page is active the old presses no longer apply, and they must not move the cursor
  // on a later return to the top page.
  if (current && current->getPageId() != kTopPage && current->state() >= MenuPageBase::kStateActive) keptCount_ = 0;
  // With the queue full, further presses are dropped and the earliest ones stay.
  if (!topComing || !NowLoadingTask::isLoadingScreenIdle() || keptCount_ >= kKeptMoves) return;
  if (isMenuUp(kMenuPressed)) {
    keptMoves_[keptCount_++] = -1;
  } else if (isMenuDown(kMenuPressed)) {
    keptMoves_[keptCount_++] = 1;
  }
}

// Gives the oldest move first, and 0 when there is none. Down, down, up is kept as 1, 1, -1: the
// first call returns 1 and leaves 1, -1.
std::int32_t MenuTask::takeKeptMove() {
  if (keptCount_ == 0) return 0;
  const std::int32_t step = keptMoves_[0];
  for (std::int32_t i = 1; i < keptCount_; ++i) keptMoves_[i - 1] = keptMoves_[i];
  --keptCount_;
  return step;
}

// Does one step per call and returns true only from the call after the menu has started. With
// everything ready at once, three calls return false and the fourth returns true.
bool MenuTask::query() {
  keepMoves();
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      // The menu's events (the talks of its screens) run on the stage data
      // of the empty name.
      if (EventManager* events = EventManager::getInstance()) {
        if (const Set* sets = Set::getInstance()) events->prepareStageOfSet(sets->findStageData(""));
      }
      loadState_ = 2;
      return false;
    case 2: {
      // The option pages' list loads beside the menu's own data.
      D2aOptionMenuList* options = D2aOptionMenuList::getInstance();
      // While the list is loading the menu's own readiness is not asked, so the menu cannot start
      // before the option pages can show their rows.
      if (options && options->updateLoading()) return false;
      if (isReady()) {
        startMenu();
        loadState_ = 3;
      }
      return false;
    }
    default:
      return true;
  }
}

void MenuTask::startMenu() {
  MenuTaskBase::startMenu();
  playBgm(startPageId_ == kEventGalleryPage ? "BGM_MENU" : "BGM_MAINTHEME", 7, 0, 1, 1.0f, 1.0f, 1.0f, 0);
  // Only marks the first page as pending; execute enters it when it is active.
  changePage(startPageId_);
}

// Ids that are not playable become -1. The change is seen through GalleryCurrentHero at once,
// since that holds this very object.
void MenuTask::setGalleryHero(std::int32_t hero) { galleryHero_.heroKind = isPlayableCharaId(hero) ? hero : -1; }

// Has to agree with createPage, which makes nothing for an id that none of its tests match. A new
// page needs an entry in both.
bool MenuTask::canCreatePage(std::int32_t pageId) {
  return pageId == kTopPage || pageId == OptionCopyright::kPageId || pageId == OptionTop::kPageId ||
         pageId == OptionSaveLoad::kPageId || pageId == OptionSaveLoad::kSavePage ||
         pageId == OptionSaveLoad::kLoadPage || pageId == kGenderPage || pageId == kNamePage ||
         pageId == MenuAnotherBattle::kPageId || isGalleryPage(pageId);
}

// Makes the page and adds it to the list without showing it. currentPageId_ is still the page
// being left here, which is how the new page learns where the menu came from.
MenuPageBase* MenuTask::createPage(std::int32_t pageId) {
  MenuPageBase* page = nullptr;
  if (pageId == kTopPage) page = MenuMain::setTask(this, currentPageId_ == kNoPage ? 2 : currentPageId_);
  if (pageId == OptionCopyright::kPageId) page = new ("OptionCopyright") OptionCopyright(this);
  if (pageId == OptionTop::kPageId) {
    page = new ("OptionTop") OptionTop(this, kTopPage, currentPageId_, 0);
    // Fetched again for each option page, so the page starts from the sequence's record and not
    // from an older copy.
    loadOptionSettings();
    static_cast<OptionTop*>(page)->loadValues(optionSettings_);
  }
  if (pageId == MenuAnotherBattle::kPageId) page = MenuAnotherBattle::createInstance(this);
  if (pageId == MenuGalleryTop::kPageId) page = MenuGalleryTop::create(this);
  if (pageId == GalleryHeroSelect::kPageId) page = GalleryHeroSelect::create(this);
  if (pageId == MenuGalleryEvent::kPageId) {
    // Made first when the menu comes back from a story replay: it opens on
    // the replayed event.
    const bool returning = replayReturnPending_;
    // Cleared on first use: only the first event page opens on the replayed event, and later ones
    // get false and 0.
    replayReturnPending_ = false;
    page = new ("MenuGalleryEvent") MenuGalleryEvent(this, returning, returning ? galleryEventValue_ : 0);
  }
  if (pageId == MenuGallerySound::kPageId) page = new ("MenuGallerySound") MenuGallerySound(this);
  if (pageId == MenuGalleryEncycropedia::kPageId) {
    page = new ("MenuGalleryEncycropedia") MenuGalleryEncycropedia(this);
  }
  if (pageId == MenuGalleryCharmSkill::kPageId) page = MenuGalleryCharmSkill::create(this);
  if (pageId == MenuGalleryInstallSkill::kPageId) page = MenuGalleryInstallSkill::create(this);
  if (pageId == MenuGalleryHeroStatus::kPageId) {
    page = new ("MenuGalleryHeroStatus") MenuGalleryHeroStatus(this, GalleryHeroSelect::kPageId, -1);
  }
  if (pageId == MenuGalleryHeroDetail::kPageId) page = new ("MenuGalleryHeroDetail") MenuGalleryHeroDetail(this);
  if (pageId == MenuGalleryHeroVoice::kPageId) page = new ("MenuGalleryHeroVoice") MenuGalleryHeroVoice(this);
  if (pageId == MenuGalleryHeroAction::kPageId) {
    page = new ("MenuGalleryHeroAction") MenuGalleryHeroAction(this, currentPageId_);
  }
  if (pageId == GenderSelectTask::kPageId) page = GenderSelectTask::setTask(this, kTopPage, kNamePage);
  if (pageId == menu::NameInputWindow::kPageId) {
    page = menu::NameInputWindow::create(this, kGenderPage, kStoryPage, kOptionKindMainMenu);
  }
  // Three ids lead to one class, and the flag also makes the cast below valid.
  const bool saveLoad =
      pageId == OptionSaveLoad::kPageId || pageId == OptionSaveLoad::kSavePage || pageId == OptionSaveLoad::kLoadPage;
  if (saveLoad) page = new ("OptionSaveLoad") OptionSaveLoad(this, OptionSaveLoad::kHostMenu);
  addPage(page);
  if (saveLoad) feedSaveLoadPage(static_cast<OptionSaveLoad*>(page));
  return page;
}

void MenuTask::changePage(std::int32_t pageId) {
  // These two values are not pages that could be made, so the base class handles them directly.
  if (pageId == kNoPage || pageId == kLeaveLevel) {
    MenuTaskBase::changePage(pageId);
    return;
  }
  if (!hasPage(pageId)) createPage(pageId);
  // A later call before execute has finished the change replaces this one, so the last page asked
  // for wins.
  pendingPageId_ = pageId;
}

void MenuTask::execute(float dt) {
  keepMoves();
  applyRequestedPage();
  if (pendingPageId_ != kNoPage) {
    // Looked up again each frame, as the page can be gone by now; the request is then dropped
    // instead of waiting forever.
    MenuPageBase* page = findPage(pendingPageId_);
    if (!page) {
      pendingPageId_ = kNoPage;
    } else if (page->hasFlags(kFlagActive)) {
      // The data must arrive before the change: the name page, for one, makes its board with the
      // gender loaded here.
      loadPageData(page);
      echoStep("main menu: page %d", static_cast<int>(pendingPageId_));
      // Calls the base version by name, because this class's own changePage would only mark the
      // page as pending again.
      MenuTaskBase::changePage(pendingPageId_);
      pendingPageId_ = kNoPage;
    }
  }
  updateMenu(dt);
}

void MenuTask::preparePage(std::int32_t pageId) {
  // Saving comes first because createPage may read the same menu data: a save page made here then
  // shows the names just entered.
  savePageData();
  if (!hasPage(pageId)) createPage(pageId);
}

void MenuTask::applyRequestedPage() {
  if (requestedPageId_ != kNoPage) {
    if (MenuPageBase* current = currentPage()) {
      // The snapshot is read from the page itself, so it has to be stored before the page is
      // removed and killed. The next visit makes a new page.
      storeGallerySnapshot(current);
      removePage(current->getPageId());
      current->kill();
    }
    if (requestedPageId_ == kGalleryTopPage) galleryEventValue_ = 0;
  }
  MenuTaskBase::applyRequestedPage();
}

// Decides for loading and storing alike, so a page that is given a snapshot also hands one back.
// Ids 12 and 17, for example, give null.
MenuGalleryPageBase* MenuTask::galleryPageTakingSnapshot(MenuPageBase* page) {
  if (!page) return nullptr;
  const std::int32_t id = page->getPageId();
  // The gallery top (5) and the voice page (17) read no progress.
  const bool takes = (id >= 8 && id <= 11) || (id >= 13 && id <= 16) || id == 18;
  return takes ? dynamic_cast<MenuGalleryPageBase*>(page) : nullptr;
}

void MenuTask::storeGallerySnapshot(MenuPageBase* page) {
  MainMenuSequence* sequence = MainMenuSequence::getInstance();
  MenuGalleryPageBase* gallery = galleryPageTakingSnapshot(page);
  if (sequence && gallery) gallery->storeUserSnapshot(sequence->getMenuData());
}

void MenuTask::loadOptionSettings() {
  // Without a sequence the previous settings stay in place.
  if (const GameSequenceBase* scene = MainMenuSequence::getInstance()) optionSettings_ = scene->optionRecord();
}

// Replaces the menu's copy only; the next loadOptionSettings puts the sequence's record over it.
void MenuTask::storeOptionSettings(const OptionSettingData& record) { optionSettings_ = record; }

// The casts rely on createPage having made each id with its own class. Pages that match no test
// here get nothing.
void MenuTask::loadPageData(MenuPageBase* page) {
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  if (!page || !sequence) return;
  if (page->getPageId() == kTopPage) static_cast<MenuMain*>(page)->setMenuData(sequence->getMenuData());
  if (page->getPageId() == MenuAnotherBattle::kPageId) {
    static_cast<MenuAnotherBattle*>(page)->restoreState(sequence->getMenuData());
  }
  if (MenuGalleryPageBase* gallery = galleryPageTakingSnapshot(page)) gallery->loadUserSnapshot(sequence->getMenuData());
  if (page->getPageId() == GenderSelectTask::kPageId) {
    static_cast<GenderSelectTask*>(page)->loadFromUserData(sequence->getMenuData());
  }
  if (page->getPageId() == menu::NameInputWindow::kPageId) {
    static_cast<menu::NameInputWindow*>(page)->loadFromUserData(sequence->getMenuData());
  }
}

// Turns the profile and every slot into the page's format with the same profileOf, then passes
// them in one call, so the page never holds a partly filled list.
void MenuTask::feedSaveLoadPage(OptionSaveLoad* page) {
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  if (!page || !sequence) return;
  const MenuUserDataCache& data = sequence->getMenuData();
  ovn::SimpleArray<SlotProfileData> slots;
  slots.resize(MenuUserDataCache::kSlotCount);
  for (std::int32_t i = 0; i < MenuUserDataCache::kSlotCount; ++i) {
    slots[static_cast<std::uint32_t>(i)] = OptionSaveLoad::profileOf(data.slots[i]);
  }
  page->setSlots(OptionSaveLoad::profileOf(data.profile), slots);
}

void MenuTask::refreshSaveLoadPage() {
  // The id test also guards the cast, as the current page can be of any class.
  if (currentPageId_ == OptionSaveLoad::kPageId) feedSaveLoadPage(static_cast<OptionSaveLoad*>(currentPage()));
}

// The top page keeps no data of its own; the profile pages write theirs
// back as they close.
void MenuTask::savePageData() {
  // The name page decides for itself whether to write, so calling this after a cancel leaves the
  // profile's names as they were.
  MainMenuSequence* sequence = MainMenuSequence::getInstance();
  MenuPageBase* page = currentPage();
  if (!page || !sequence) return;
  if (page->getPageId() == MenuAnotherBattle::kPageId) {
    static_cast<const MenuAnotherBattle*>(page)->saveState(sequence->getMenuData());
  }
  storeGallerySnapshot(page);
  if (page->getPageId() == GenderSelectTask::kPageId) {
    static_cast<const GenderSelectTask*>(page)->saveToUserData(sequence->getMenuData());
  }
  if (page->getPageId() == menu::NameInputWindow::kPageId) {
    static_cast<const menu::NameInputWindow*>(page)->saveToUserData(sequence->getMenuData());
  }
}

}  // namespace vask

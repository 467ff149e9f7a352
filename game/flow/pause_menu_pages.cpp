/*
 * Serves the pause menu's page table through a single page host that makes, shows and kills the
 * pages. The table's functions find the host with PauseMenuPages::of, which makes it on first use.
 * createPages runs the installed maker for the menu's kind, then adds the options and, in the home
 * base, the save page; removePages empties the list so that the next opening builds it again. The
 * options record travels from the scene into the menu and from there into the options page, in
 * that order.
 */
#include "game/flow/pause_menu_pages.h"

#include "engine/core/name_id.h"
#include "game/flow/ingame_pause_side_mission.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/option_save_load.h"
#include "game/flow/option_top.h"
#include "game/flow/save_load_menu_task.h"

namespace vask {
namespace {

// Set by the constructor and cleared by the destructor, so there is at most one registered host at
// a time.
PauseMenuPages* pauseMenuPagesInstance = nullptr;
// Only the pointer is kept, so the makers passed in must outlive their use here.
const PauseMenuPages::Makers* installedMakers = nullptr;

constexpr std::int32_t kBattleTutorialLayer = 27;

// Each entry that takes the menu checks for a null host, because of() refuses a second menu while
// another one's host lives.
const PauseMenuTask::Pages kTable = [] {
  PauseMenuTask::Pages pages;
  pages.create = [](PauseMenuTask& menu) {
    if (PauseMenuPages* host = PauseMenuPages::of(menu)) host->createPages();
  };
  // Acts only on an empty list. The create entry, called later with these pages present, refreshes
  // the options instead of making pages twice.
  pages.prepare = [](PauseMenuTask& menu) {
    if (PauseMenuPages* host = PauseMenuPages::of(menu); host && host->pageCount() == 0) host->createPages();
  };
  pages.remove = [](PauseMenuTask& menu) {
    if (PauseMenuPages* host = PauseMenuPages::of(menu)) host->removePages();
  };
  pages.showTop = [](PauseMenuTask& menu) {
    PauseMenuPages* host = PauseMenuPages::of(menu);
    return host && host->showTop();
  };
  pages.closeCurrent = [](PauseMenuTask& menu) {
    PauseMenuPages* host = PauseMenuPages::of(menu);
    return host && host->closeCurrent();
  };
  pages.saveLoadOpen = [] {
    const SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
    return menu && !menu->isDone();
  };
  return pages;
}();

}  // namespace

void PauseMenuPages::setMakers(const Makers* makers) { installedMakers = makers; }
const PauseMenuTask::Pages* PauseMenuPages::pageTable() { return &kTable; }
PauseMenuPages* PauseMenuPages::getInstance() { return pauseMenuPagesInstance; }

// The host is matched by the menu's address. A new one registers itself in its constructor and
// becomes a child task of the menu.
PauseMenuPages* PauseMenuPages::of(PauseMenuTask& menu) {
  if (pauseMenuPagesInstance && &pauseMenuPagesInstance->menu_ == &menu) return pauseMenuPagesInstance;
  if (pauseMenuPagesInstance) return nullptr;
  return new ("PauseMenuPages") PauseMenuPages(menu);
}

PauseMenuPages::PauseMenuPages(PauseMenuTask& menu)
    : MenuTaskBase(&menu, kNoPage, kSceneKept), menu_(menu) {
  pauseMenuPagesInstance = this;
  setMenuRole(kRolePause);
}

PauseMenuPages::~PauseMenuPages() {
  // Tests for itself, so a host that is not the registered one leaves the pointer alone.
  if (pauseMenuPagesInstance == this) pauseMenuPagesInstance = nullptr;
}

void PauseMenuPages::changePage(std::int32_t pageId) {
  // The two special ids pass through unchanged. A request for 61 when no such page was made
  // becomes 55.
  if (pageId != kNoPage && pageId != kLeaveLevel && !findPage(pageId) && pageId != kTopPage) pageId = kTopPage;
  MenuTaskBase::changePage(pageId);
}

// The text id picks the pair: for the main menu text the help differs between battle and home base
// but the question is the same. Any other id leaves both at 0.
PauseMenuPages::TopTexts PauseMenuPages::topTexts(std::uint32_t returnTextId) const {
  TopTexts texts;
  if (returnTextId == ovn::crc32Constant("SYS_COMMON_return_mainmenu")) {
    texts.info = menu_.kind() == PauseMenuTask::kKindBattle ? ovn::crc32Constant("SYS_MENU_3-1_INFO_6-1")
                                                            : ovn::crc32Constant("SYS_MENU_2-2_INFO_8-1");
    texts.dialog = ovn::crc32Constant("SYS_MENU_3-1_dialog_01-1");
  } else if (returnTextId == ovn::crc32Constant("SYS_MENU_2-2_button_8")) {
    texts.info = ovn::crc32Constant("SYS_MENU_3-1_INFO_6-2");
    texts.dialog = ovn::crc32Constant("SYS_MENU_3-1_dialog_01-2");
  }
  return texts;
}

void PauseMenuPages::createPages() {
  // Pages made ahead take the options as the opening finds them: a page of
  // an earlier opening may have written them back.
  if (pages_.count() > 0) {
    refreshOptionTop();
    return;
  }
  // Without makers, or with a null maker for this kind, the menu still gets its options page.
  if (installedMakers) {
    void (*make)(PauseMenuPages&) =
        menu_.kind() == PauseMenuTask::kKindBasecamp ? installedMakers->basecamp : installedMakers->battle;
    if (make) make(*this);
  }
  addOptionTop();
  if (menu_.kind() == PauseMenuTask::kKindBasecamp) addSaveLoad();
}

// The home base's save and load page (52, 53; back to the top page), fed
// the slots the scene's save menu holds.
void PauseMenuPages::addSaveLoad() {
  // Keeps a second call, or a maker that already added this page, from producing a duplicate.
  if (findPage(OptionSaveLoad::kPageId)) return;
  auto* page = new ("OptionSaveLoad") OptionSaveLoad(this, OptionSaveLoad::kHostMenu);
  // Without a save menu the page is still added; its slots can then be set later through
  // refreshSaveLoad.
  if (const SaveLoadMenuTask* saveMenu = SaveLoadMenuTask::getInstance()) {
    page->setSlots(saveMenu->settings().currentProfile, saveMenu->settings().slotProfiles);
  }
  addPage(page);
}

void PauseMenuPages::refreshSaveLoad(const OptionSettingData& record) {
  // The cast relies on this id being used by an OptionSaveLoad page only.
  if (auto* page = static_cast<OptionSaveLoad*>(findPage(OptionSaveLoad::kPageId))) {
    page->setSlots(record.currentProfile, record.slotProfiles);
  }
}

// The options of the pause menu (return page 55): mode 3 in a battle, in
// the home base 2 for a stage outside the stage list, else 1. The menu's
// record starts from the scene's.
void PauseMenuPages::addOptionTop() {
  if (findPage(OptionTop::kPageId)) return;
  const bool battle = menu_.kind() == PauseMenuTask::kKindBattle;
  const std::int32_t mode = battle ? 3 : (menu_.isOutsideList() ? 2 : 1);
  // The import must come before loadValues below, which copies the menu's record. Without a scene
  // the menu's present record is used.
  if (const GameSequenceBase* scene = GameSequenceBase::userDataScene()) {
    menu_.importOptionSettings(scene->optionRecord());
  }
  auto* top = new ("OptionTop") OptionTop(this, kTopPage, currentPageId_, mode);
  top->loadValues(menu_.optionSettings());
  addPage(top);
}

// Same order as in addOptionTop: scene to menu, then menu to page. Does nothing when the options
// page was not made.
void PauseMenuPages::refreshOptionTop() {
  auto* top = static_cast<OptionTop*>(findPage(OptionTop::kPageId));
  if (!top) return;
  if (const GameSequenceBase* scene = GameSequenceBase::userDataScene()) {
    menu_.importOptionSettings(scene->optionRecord());
  }
  top->loadValues(menu_.optionSettings());
}

// The ids are reset along with the list, so the host does not go on naming a page that has been
// killed.
void PauseMenuPages::removePages() {
  for (MenuPageBase* page : pages_) {
    if (page) page->kill();
  }
  pages_.clear();
  currentPageId_ = kNoPage;
  requestedPageId_ = kNoPage;
}

// Only requests the page; false tells the menu that no top page was made.
bool PauseMenuPages::showTop() {
  if (!findPage(kTopPage)) return false;
  requestPage(kTopPage);
  return true;
}

bool PauseMenuPages::closeCurrent() {
  MenuPageBase* page = currentPage();
  if (!page || !page->isRunning()) return false;
  // The next page is set before the state, so the page already carries its target when it becomes
  // closed. The closed state is set directly, without going through the closing one.
  page->setNextPageId(kLeaveLevel);
  page->setState(MenuPageBase::kStateClosed);
  return true;
}

// The host is both the parent task and the list the pages join, so removePages kills them with the
// rest.
void addBattlePausePages(PauseMenuPages& host) {
  host.addPage(new ("IngamePauseSideMissionTop") IngamePauseSideMission(&host));
  host.addPage(new ("IngamePauseTutorialSelect") IngamePauseTutorialSelect(&host, kBattleTutorialLayer, 1));
}

}  // namespace vask

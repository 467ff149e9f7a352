#pragma once
// MenuTask: the main menu's menu task. It creates the main-menu pages by
// page id, feeds them the main menu's copy of the save data, plays the menu
// music and makes the menu decorations (background picture, weapon
// textures, gallery effect, 3D background, scroll background), the talk
// sequencer (Event2DManager) and the pause task when they are absent.
//
// A page change: the closing page lets the task create the next page so it
// loads during the closing animation; once the closed page has requested
// the next, the menu task's next execute removes and kills the old page;
// once the new page is loaded it gets the data and becomes current.
//
// Its pages: the top page (1), which leads to no page that cannot be made
// (another battle, gallery, options, save/load), the options' licence page
// (48), and the new game's profile pages, made when asked for: the gender
// page (6), to which the story entry leads while the record has no profile,
// and the name page (7) after it, whose yes starts the story. Both read
// and write the main menu's profile. The gallery: its top page (5), the
// hero select (8), the event, sound and encyclopedia pages (9, 10, 11; the
// event page made first after a story replay opens on the replayed event),
// the charm-skill and install-skill pages (13, 14) and the hero pages (15 status, 16 detail, 17 voice, 18
// action), the status page returning to the hero select. It makes the menus' layout deleter
// (OptionD2aDelayDelete) unless one exists, and the option pages' item
// table (OptionListItemData) and list view (D2aOptionMenuList), which its
// loading step loads before the menu starts and its end deletes.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class MenuGalleryPageBase;
class OptionSaveLoad;

class MenuTask final : public MenuTaskBase {
public:
  static constexpr std::int32_t kTopPage = 1;
  static constexpr std::int32_t kGenderPage = 6;
  static constexpr std::int32_t kNamePage = 7;
  // The story entry: the name page's yes leaves for it.
  static constexpr std::int32_t kStoryPage = 2;
  // The option page kind of the main menu's pages.
  static constexpr std::int32_t kOptionKindMainMenu = 0;
  static constexpr std::int32_t kOptionPage = 40;
  static constexpr std::int32_t kGalleryTopPage = 5;
  static constexpr std::int32_t kEventGalleryPage = 9;
  // The gallery hero a new menu task holds.
  static constexpr std::int32_t kFirstGalleryHero = 1;

  // The instance (tag "MenuTask::setTask") under parent when none exists
  // and a parent is given.
  static MenuTask* setTask(ovn::TaskBase* parent, std::int32_t startPage, std::int32_t galleryEventValue);
  static MenuTask* getInstance();
  ~MenuTask() override;

  bool query() override;
  void execute(float dt) override;
  void applyRequestedPage() override;

  void changePage(std::int32_t pageId) override;
  void preparePage(std::int32_t pageId) override;
  void startMenu() override;

  // The page of that id appended to the list; null for an id no page is
  // made for.
  MenuPageBase* createPage(std::int32_t pageId);
  static bool canCreatePage(std::int32_t pageId);
  void loadPageData(MenuPageBase* page);
  void savePageData();
  // The gallery page that exchanges the player's progress with the menu's
  // user data (ids 8-11, 13-16 and 18); null for any other page.
  static MenuGalleryPageBase* galleryPageTakingSnapshot(MenuPageBase* page);
  void storeGallerySnapshot(MenuPageBase* page);
  // The save/load page, when current, gets the main menu's profile and the
  // ten slots' summaries again.
  void refreshSaveLoadPage();
  void feedSaveLoadPage(OptionSaveLoad* page);

  // The option working record: the main menu's copy of the save's options
  // and current profile (loadOptionSettings takes the running main menu's),
  // which the option top page edits. Storing it hands it to the main menu,
  // whose save writes it into the save's options block.
  const OptionSettingData& optionSettings() const { return optionSettings_; }
  void loadOptionSettings();
  void storeOptionSettings(const OptionSettingData& record);

  // The gallery hero: the hero the gallery's hero select chose, which the
  // hero pages and their views show (hero 1 until one is chosen); installed
  // as the gallery's current hero while the menu lives. Anything but a
  // playable character clears it to -1.
  std::int32_t galleryHero() const { return galleryHero_.heroKind; }
  void setGalleryHero(std::int32_t hero);

  // Up and down pressed while the top page is on its way and does not take
  // keys yet (once the loading screen has gone, the menu still loading, the
  // page loading, waiting for a fade or playing itself in) are kept, in
  // order, up to kKeptMoves; the top page takes them one a frame once it
  // takes keys (-1 up, 1 down, 0 none left). Another page taking keys
  // drops them.
  static constexpr std::int32_t kKeptMoves = 4;
  std::int32_t takeKeptMove();

  std::int32_t pendingPageId() const { return pendingPageId_; }
  std::int32_t galleryEventValue() const { return galleryEventValue_; }
  std::int32_t loadState() const { return loadState_; }

private:
  MenuTask(ovn::TaskBase* parent, std::int32_t startPage, std::int32_t galleryEventValue);

  OptionSettingData optionSettings_;
  std::int32_t pendingPageId_ = kNoPage;
  std::int32_t loadState_ = 0;
  std::int32_t galleryEventValue_;
  // Made on the event page after a story replay: the first event page
  // made opens on the replayed event.
  bool replayReturnPending_ = false;
  GalleryCurrentHero galleryHero_;
  // Asked by the query and the execute of each frame: once a frame.
  void keepMoves();
  std::int8_t keptMoves_[kKeptMoves] = {};
  std::int32_t keptCount_ = 0;
  std::uint64_t keptFrame_ = ~std::uint64_t{0};
};

}  // namespace vask

#pragma once
// BasecampMenuTask: the menu task of the home base, a child of the base's
// scene (one at a time). It owns the base's menu pages: the four top pages
// made with it and living as long as it does (21 the player's room, 31 the
// briefing, 35 the dormitory's floors, 36 its rooms), and the pages made on
// demand by id, which die when the menu moves away from them. Every page is
// handed its data when it is made or asked for again: the gallery's hero
// pages (15 to 18) the hero records, the tutorial list (62) nothing, the
// others the scene's working copy of the user record; before another page is
// made, and before a page made on demand is left, the current one gives its
// edits back (the page it returns to then takes the data again).
//
// Page ids and what they make (ids outside 15 to 62, and ids of pages not
// made by this task, make nothing):
//   15 MenuGalleryHeroStatus: returns to 22 with the partner when entered
//      from the player's room or the briefing, else to 37 with the hero
//      chosen on the room select; 16-18 the other gallery hero pages;
//   22 BasecampHeroCustomizeTop (the customise pages' hub);
//   23 BasecampActiveSkillCustomize, 24 BasecampInstallSkillCustomize, 25
//      BasecampCostumeCustomize (all three return to 22);
//   32 BasecampHeroSelect, 33 BasecampTeamSetting, 34 BasecampSideMission;
//   62 IngamePauseTutorialSelect (layer 27, outside a pause menu).
//
// It keeps whether a pause of the menus is being asked for: with no page
// open the request goes straight to the pause menu (message {1, 36}),
// which answers the scene with 37 (refused) or 38 (opened).
//
// Pages of ids 21, 31, 35, 36 and 37 (and no page) are the menus' top
// level, from which the field's doors and the pause key may open another.
//
// For the gallery's hero pages it is their host (GalleryHeroPagesHost): its
// mode is the top kind they were entered from, it keeps the BGM the base
// played while they play "BGM_MENU", and it holds their current hero: set
// to the partner or the room select's hero when the status page is made,
// written by that page's decide, and installed as the gallery's current
// hero (GalleryCurrentHero) while the task lives, so the views and the
// voice list read it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/flow/gallery_hero_pages_host.h"
#include "game/flow/menu_task_base.h"
#include "game/menu/gallery/gallery_current_hero.h"

namespace vask {

class BasecampRoomSelect;

class BasecampMenuTask final : public MenuTaskBase, public GalleryHeroPagesHost {
public:
  static constexpr std::int32_t kCodeOpenPause = 36;
  static constexpr std::int32_t kFirstPage = 15;
  static constexpr std::int32_t kLastPage = 62;
  // The top page a sub-page was entered from.
  enum TopKind : std::int32_t { kTopNone = 0, kTopMyroom = 1, kTopBriefing = 2, kTopFloorSelect = 3 };

  // Allocates the task (tag "BasecampMenuTask::instance__") under parent
  // unless one exists; null without a parent. Returns the instance.
  static BasecampMenuTask* createInstance(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId,
                                          std::int32_t startPage);
  static BasecampMenuTask* getInstance();
  // No menu task, or none of its pages is the current one.
  static bool isMenuClosed();
  static bool isAtTopLevel(std::int32_t pageId);
  // The top pages made with the task.
  static bool isPrebuiltPage(std::int32_t pageId);
  ~BasecampMenuTask() override;

  // The current page's edits given back; then a page of the id already
  // held only gets its data again, otherwise the page of the table is made
  // and gets its data. Returns the page (null when the id makes none).
  MenuPageBase* createPage(std::int32_t pageId);
  // createPage, then the page becomes the current one.
  void openPage(std::int32_t pageId);
  // Closes the current page (state 6) after its edits went into the
  // scene's data, or, with none, asks the pause menu to open.
  void requestPause();
  // The pause was refused or ended: the current page gets its data again
  // and opens again (state 0).
  void cancelPause();
  bool isPauseRequested() const { return pauseRequested_ != 0; }
  std::uint32_t getBriefingReturnTextId() const { return briefingReturnTextId_; }

  // The current page's edits into the scene's data (nothing for no page,
  // -2 or 62).
  void saveCurrentPageData();
  // The page's data from the scene (nothing for 62 or without the scene).
  void loadPageData(std::int32_t pageId);
  // The current page out of the lists; its task is killed.
  void removeCurrentPage();
  // The area page of the area the player is in (21, 31, 35), from the
  // base's scene; -1 elsewhere or without the scene.
  std::int32_t areaPage() const;
  // 21, 31 or 35 for the top kinds 1 to 3; -1 otherwise.
  std::int32_t getReturnTopPage() const;
  void setReturnTopKind(std::int32_t kind);
  std::int32_t getReturnTopKind() const { return returnTopKind_; }
  std::int32_t getPreviousTopKind() const { return previousTopKind_; }
  std::int32_t getPendingPage() const { return requestedPageId_; }
  BasecampRoomSelect* getRoomSelectPage() const;
  // The hero chosen on the room select; -1 without one.
  std::int32_t getRoomSelectHero() const;
  // The hero the hero pages (status, detail, action) show.
  std::int32_t heroPagesHero() const;
  // GalleryHeroPagesHost: the return top kind; the remembered BGM.
  std::int32_t heroPagesMode() const override { return returnTopKind_; }
  void rememberBgm(const char* name) override;
  const char* rememberedBgm() const override { return rememberedBgm_; }
  std::int32_t currentHero() const override { return currentHero_.heroKind; }
  void setCurrentHero(std::int32_t hero) override { currentHero_.heroKind = hero; }
  // Pages made on demand that have not yet become active.
  std::int32_t createdPageCount() const { return static_cast<std::int32_t>(createdPages_.count()); }

  // Ready as the base is; then every page's start-up hooks, once.
  bool query() override;
  // The made pages that became active get their start-up hooks.
  void updateMenu(float dt) override;
  // A page switch leaves a page made on demand: it dies first, and the
  // page switched to is made when no page of its id is held.
  void applyRequestedPage() override;
  // A page closing towards a page made on demand that the task does not
  // hold (a sub-page returning to the private room or the customise top
  // it came from) has that page made, so the switch finds it.
  void preparePage(std::int32_t pageId) override;
  // The top kind is forgotten with the page.
  void clearCurrentPage() override;
  // The base's, then a page that became the current one is a step of the
  // flow ("home base: page N").
  void changePage(std::int32_t pageId) override;

private:
  BasecampMenuTask(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId, std::int32_t startPage);
  MenuPageBase* makePage(std::int32_t pageId);

  std::uint32_t briefingReturnTextId_;
  ovn::SimpleVector<MenuPageBase*> createdPages_;
  std::int32_t returnTopKind_ = kTopNone;
  std::int32_t previousTopKind_ = kTopNone;
  std::uint8_t pauseRequested_ = 0;
  std::uint8_t startedUp_ = 0;
  char rememberedBgm_[kBgmNameCapacity] = {};
  GalleryCurrentHero currentHero_;
};

}  // namespace vask

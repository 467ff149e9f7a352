#pragma once
// The gallery's hero pages, which the home base's menus reuse as its pages
// 15 to 18: the hero status (15), detail (16), voice (17) and action (18).
//
// Their data: the home base hands a page its working copy of the hero
// records (loadFromHeroList) and takes it back (saveToHeroList); the main
// menu hands the pages that take it a copy of its gallery part
// (loadUserSnapshot), which the page keeps as its own.
//
// The hero a page shows: the main menu's gallery hero (the one the hero
// select page chose), else the hero the page was made for, else hero 1.
//
// The status page shows three buttons that lead to the detail (16), voice
// (17) and action (18) pages; in the main menu a decided enabled button
// opens its page. Cancel leaves to the page it returns to (the hero select
// in the main menu). The voice page drives the voice view, which lists the
// hero's voice lines and plays them while the menu music is stopped; it
// leaves once the view has closed. The detail page drives the profile
// view of the shown hero (its record's experience, bond level and sorties
// from the page's copy); while the view shows a backstory the view owns the
// keys, and the page always leaves to the status page (15) once the view
// has closed. The action page shows the hero in its current costume in the
// 3D viewer over the menus' 3D background and leaves to the status page
// that opened it.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/gallery_current_hero.h"

namespace vask {

class D2aGalleryHeroDetail;
class D2aGalleryHeroVoice;
class GalleryViewerController;
class MenuUserData;

class MenuGalleryHeroPage : public MenuGalleryPageBase {
public:
  MenuGalleryHeroPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId);
  ~MenuGalleryHeroPage() override;

  // Keeps the records for the page's screens (not owned).
  virtual void loadFromHeroList(MenuUserData& heroes) { heroList_ = &heroes; }
  virtual void saveToHeroList(MenuUserData&) {}
  // A copy of the main menu's gallery part, kept by the page.
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  MenuUserData* heroList() const { return heroList_; }

  // The main menu's gallery hero when one is chosen, else fallback when it
  // is a hero id (0 or more), else 1.
  static std::int32_t shownHero(std::int32_t fallback);

private:
  MenuUserData* heroList_ = nullptr;
  std::unique_ptr<MenuUserData> ownCopy_;
};

class MenuGalleryHeroStatus final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 15;
  static constexpr std::int32_t kButtonCount = 3;
  // The pages of the three buttons.
  static constexpr std::int32_t kButtonPages[kButtonCount] = {16, 17, 18};
  // returnPage: where the page leaves to; hero: the character it shows.
  MenuGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t hero);
  std::int32_t getParentPage() const override { return returnPage_; }
  std::int32_t getReturnPage() const { return returnPage_; }
  // The page that opened it names itself as the one to return to.
  void setReturnPage(std::int32_t page) { returnPage_ = page; }
  std::int32_t getHero() const { return hero_; }
  // The hero the open showed.
  std::int32_t shownHeroId() const { return shown_; }

  bool isLoaded() override;
  void open() override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;

private:
  std::int32_t returnPage_;
  std::int32_t hero_;
  std::int32_t shown_ = -1;
  std::int32_t loadStep_ = 0;
  std::uint8_t decided_ = 0;
};

class MenuGalleryHeroDetail final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 16;
  static constexpr std::int32_t kStatusPage = 15;
  static constexpr std::int32_t kBackground = 2;
  // hero: the home base's current hero (-1: none).
  explicit MenuGalleryHeroDetail(ovn::TaskBase* parent, std::int32_t hero = -1);
  ~MenuGalleryHeroDetail() override;

  void open() override;
  void startClose() override;
  void close() override;
  void stepWaitClose(float dt) override;
  // The cancel handling only while the view is in its input phase without
  // a backstory shown.
  void handleInput() override;

  D2aGalleryHeroDetail* view() const { return view_; }
  // The hero the open showed.
  std::int32_t shownHeroId() const { return shown_; }

protected:
  // Back to the parent page without the cancel cue: the view plays it.
  void onCancel() override;

private:
  void restoreCurrentHero();

  D2aGalleryHeroDetail* view_ = nullptr;
  std::int32_t hero_;
  std::int32_t shown_ = -1;
  // The view reads the installed current hero: while open the page
  // installs its own when the installed one names another hero.
  GalleryCurrentHero ownHero_;
  GalleryCurrentHero* previousHero_ = nullptr;
};

class MenuGalleryHeroVoice final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 17;
  explicit MenuGalleryHeroVoice(ovn::TaskBase* parent);

  bool isLoaded() override;
  void open() override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;

  D2aGalleryHeroVoice* view() const { return view_; }

private:
  D2aGalleryHeroVoice* view_ = nullptr;
};

class MenuGalleryHeroAction final : public MenuGalleryHeroPage {
public:
  static constexpr std::int32_t kPageId = 18;
  // The view switch the field's camera follows: 0 when the page starts to
  // open and once it has closed, -1 while it is open.
  static constexpr std::int32_t kViewCategory = 512;
  static constexpr std::int32_t kViewSwitch = 180052;
  // openedFrom: the page current when the action page was made; hero: the
  // home base's current hero (-1: none).
  MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom, std::int32_t hero = -1);
  std::int32_t getOpenedFrom() const { return openedFrom_; }

  void startOpen() override;
  void open() override;
  void close() override;

  GalleryViewerController* viewer() const { return viewer_; }
  // The hero and costume the open showed (the costume from the hero's
  // record in the page's copy, else 0).
  std::int32_t shownHeroId() const { return shown_; }
  std::int32_t currentCostume() const { return costume_; }

private:
  std::int32_t openedFrom_;
  std::int32_t hero_;
  std::int32_t shown_ = -1;
  std::int32_t costume_ = 0;
  GalleryViewerController* viewer_ = nullptr;
};

}  // namespace vask

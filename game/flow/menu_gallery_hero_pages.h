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
// that opened it; its list mode takes the page's 3D camera settings, its
// free view drops them for the viewer's own camera.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/gallery_hero_pages_host.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class D2aGalleryHeroDetail;
class D2aGalleryHeroVoice;
class GalleryViewerController;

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
  void startOpen() override;
  void open() override;
  void onInput() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  // The home base's record of the hero is marked seen when it was new.
  void saveToHeroList(MenuUserData& heroes) override;

private:
  std::int32_t returnPage_;
  std::int32_t hero_;
  std::int32_t shown_ = -1;
  std::int32_t loadStep_ = 0;
  std::uint8_t decided_ = 0;
  std::uint8_t restored_ = 0;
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
  // Back to the parent page with the cancel cue. The page reads its keys
  // before its view does: a cancel it takes sends the view out before the
  // view reads the key, so the view plays no cue of its own then.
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
  static constexpr const char* kCostumeListTitle = "SYS_MENU_2-1-1-3_list_title";
  static constexpr const char* kActionListTitle = "SYS_MENU_8-2-4_list_title";
  static constexpr float kChangeFadeSeconds = 0.4f;
  static constexpr float kViewFadeSeconds = 0.3f;
  static constexpr std::int32_t kFadeChannel = 0;
  static constexpr std::int32_t kVoicePriority = 2;
  // The costume change: 0 idle, 1 fading out, 2 loading the model, 3
  // fading in (its end plays the costume's voice).
  enum ChangePhase : std::int32_t { kChangeIdle = 0, kChangeFadeOut = 1, kChangeLoading = 2, kChangeFadeIn = 3 };
  // The help bar's key-help rows: the costume list, the action list, free
  // view.
  enum KeyHelpRow : std::int32_t { kRowCostumes = 0, kRowActions = 1, kRowFreeView = 2 };

  // openedFrom: the page current when the action page was made, where it
  // returns; hero: the home base's current hero (-1: none).
  MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom, std::int32_t hero = -1);
  ~MenuGalleryHeroAction() override;
  std::int32_t getOpenedFrom() const { return openedFrom_; }
  std::int32_t getParentPage() const override { return openedFrom_; }

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  // Nothing while a costume change runs; else the cancel handling, then
  // onInput.
  void handleInput() override;
  void onInput() override;
  // The main menu's copy: the shown hero's costume and costume unlock list
  // in, the unlock list (its seen marks) back.
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  // The home base's records: the same, over the base's working copy.
  void loadFromHeroList(MenuUserData& heroes) override;
  void saveToHeroList(MenuUserData& heroes) override;

  GalleryViewerController* viewer() const { return viewer_; }
  // The hero and costume the page shows (the costume from the hero's
  // record, else 0; a costume change sets it).
  std::int32_t shownHeroId() const { return shown_; }
  std::int32_t currentCostume() const { return costume_; }
  std::int32_t changePhase() const { return changePhase_; }
  bool isCostumeListShown() const { return costumeListShown_ != 0; }
  bool isFreeView() const;
  std::int32_t keyHelpRow() const { return keyHelpRow_; }
  const FlexibleListRecords& costumeRows() const { return costumeRows_; }
  const FlexibleListRecords& actionRows() const { return actionRows_; }
  const ovn::SimpleVector<std::int32_t>& costumeIds() const { return costumeIds_; }
  const ovn::SimpleVector<ovn::SimpleString>& motionNames() const { return motionNames_; }
  const ovn::SimpleVector<MenuUserData::StateEntry>& unlockList() const { return unlockList_; }
  const char* currentAction() const { return currentAction_.c_str() ? currentAction_.c_str() : ""; }
  D2aFlexibleListMenuImpl& costumeList() { return costumeList_; }
  D2aFlexibleListMenuImpl& actionList() { return actionList_; }
  MenuCostumePanel* costumePanel() const { return panel_.get(); }

private:
  void takeRecord(const MenuHeroRecord& record);
  void giveRecord(MenuHeroRecord& record) const;
  void buildCostumeRows();
  void buildActionRows();
  void applySeenMarks();
  void showKeyHelp(std::int32_t row);
  void showCostumeAtCursor();
  void refreshPanel();
  void switchLists();
  void toggleViewMode();
  void decideCostume();
  void playActionAtCursor();
  void stepChange();
  bool isUnlocked(std::int32_t costume) const;
  std::int32_t cursorCostume() const;
  std::int32_t costumeCursor() const;
  D2aFlexibleListMenuImpl& shownList() { return costumeListShown_ ? costumeList_ : actionList_; }

  std::int32_t openedFrom_;
  std::int32_t hero_;
  std::int32_t shown_ = -1;
  std::int32_t costume_ = 0;
  GalleryViewerController* viewer_ = nullptr;
  std::unique_ptr<MenuCostumePanel> panel_;
  D2aFlexibleListMenuImpl costumeList_;
  D2aFlexibleListMenuImpl actionList_;
  FlexibleListRecords costumeRows_;
  FlexibleListRecords actionRows_;
  ovn::SimpleVector<std::int32_t> costumeIds_;
  ovn::SimpleVector<ovn::SimpleString> motionNames_;
  ovn::SimpleVector<MenuUserData::StateEntry> unlockList_;
  ovn::SimpleString currentAction_;
  std::int32_t changePhase_ = kChangeIdle;
  std::int32_t keyHelpRow_ = -1;
  std::int32_t previousCostumeCursor_ = 0;
  std::uint8_t listsReady_ = 0;
  std::uint8_t togglePending_ = 0;
  std::uint8_t costumeListShown_ = 0;
};

}  // namespace vask

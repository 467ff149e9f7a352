#pragma once
// D2aTutorialListScreen: the view of the tutorial list page (page 62): the
// layout "tutorial_l_select_00.d2b" with its in/out states, a list window
// of the entries (14 rows, one column), the tutorial page view that shows
// tutorials during play (D2aTutorialMessage) and, for the command-list
// entry, the hero's command list.
//
// Entries: the first is the command list ("SYS_MENU_3-6-1_tutorial_000_
// preview_title"); then the tutorials of the order table the player has
// seen, by order index; a tutorial without pages ends a pass (later ones
// are not listed). With the online order, the "isMulti" tutorials come
// first and a second pass adds the others.
//
// On a tutorial entry the left and right keys (and menu key 2) turn its
// pages; a page outside the tutorial is ignored. The key help names the
// page: "SYS_MENU_3-6_KEYHELP_6" for a one-page tutorial and on the command
// list, "_4" on the last page, "_5" on the others. A page's picture is
// loaded from its file with the extension ".gxt" (the loader's path hook
// places it) without waiting: the page shows once the picture has loaded
// (or failed), and the picture of the page before goes when the next one
// is asked for.
//
// The command list belongs to the HUD, above the flow: the game's start-up
// installs its maker (TutorialListServices); without it the entry shows no
// list.
//
// Ownership: the screen owns its layout, list window, command list and
// pictures; the page view is a child task of the owner page.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <functional>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
class TaskBase;
class Texture;
}  // namespace ovn

namespace vask {

class D2aFlexibleListScrollMenu;
class D2aTutorialMessage;
class Tutorial;

struct TutorialListEntry {
  std::int32_t orderIndex = 0;
  std::uint32_t titleTextId = 0;
  std::uint8_t commandList = 0;
};

// The hero's command list as the list shows it.
class TutorialCommandListView {
public:
  virtual ~TutorialCommandListView() = default;
  virtual bool isReady() = 0;
  virtual void update(float dt) = 0;
  virtual void draw() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void setLayer(std::int32_t layer) = 0;
  virtual void setHero(std::int32_t chara) = 0;
};

// What the list asks of the layers above the flow; each answer is absent
// (no view, no base: false, -1) while unset.
struct TutorialListServices {
  // A new command list (owned by the caller); null for none.
  TutorialCommandListView* (*createCommandList)() = nullptr;
  bool (*basecampExists)() = nullptr;
  // The home base's seen tutorials.
  bool (*basecampSeen)(std::int32_t id) = nullptr;
  // The hero the home base uses; -1 without one.
  std::int32_t (*basecampHero)() = nullptr;
  // The options' game item 8 (the free hero selection) handed to the home
  // base, which takes it while its unlock flag allows it.
  void (*basecampFreeSelection)(bool on) = nullptr;
};
void setTutorialListServices(const TutorialListServices* services);
const TutorialListServices* tutorialListServices();

inline constexpr const char* kTutorialCommandListTitle = "SYS_MENU_3-6-1_tutorial_000_preview_title";

// The entries (see the file comment) of db, seen answering for a tutorial
// id; out is replaced.
void buildTutorialListEntries(const Tutorial& db, const std::function<bool(std::int32_t)>& seen, bool onlineOrder,
                              ovn::SimpleVector<TutorialListEntry>& out);

class D2aTutorialListScreen {
public:
  static constexpr const char* kLayoutFile = "tutorial_l_select_00.d2b";
  static constexpr std::int32_t kListRows = 14;
  static constexpr float kMessageDepth = -10010.0f;
  static constexpr float kWidthFactor = 0.6804878f;
  enum State : std::int32_t { kStateOpen = 0, kStateClosing = 2 };

  // owner: the page task the page view hangs under; renderLayer 27 or 30.
  D2aTutorialListScreen(ovn::TaskBase* owner, std::int32_t renderLayer);
  ~D2aTutorialListScreen();
  D2aTutorialListScreen(const D2aTutorialListScreen&) = delete;
  D2aTutorialListScreen& operator=(const D2aTutorialListScreen&) = delete;

  // One load step a call (0 to 3); true while the view is still loading.
  bool updateLoading();
  // input: the keys reach the list and the page keys this frame.
  void update(float dt, bool input);
  void draw();
  // 0 opens, 2 closes; others are ignored.
  void setState(std::int32_t state);
  void setEntries(const ovn::SimpleVector<TutorialListEntry>& entries) { entries_ = entries; }
  // The row under the cursor (kept across openings; the list window moves
  // it while its layout runs).
  void setCursor(std::int32_t row) { cursor_ = row; }

  std::int32_t state() const { return state_; }
  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t cursor() const { return cursor_; }
  std::int32_t page() const { return page_; }
  bool isCloseDone() const { return closeDone_; }
  bool isPagePending() const { return pagePending_; }
  const ovn::SimpleVector<TutorialListEntry>& entries() const { return entries_; }
  // The key help the page shows (a text key).
  const char* keyHelp() const { return keyHelp_; }
  D2aTutorialMessage* messageView() const { return message_; }
  TutorialCommandListView* commandList() const { return commandList_; }
  std::int32_t renderLayer() const { return renderLayer_; }
  // The tutorial of the cursor's entry; null on the command list.
  const struct TutorialEntry* selectedTutorial() const;
  // Shows page n of the selected tutorial (its picture requested).
  void showPage(std::int32_t n);

private:
  bool isCommandEntry(std::int32_t row) const;
  void setUp();
  void setUpCommandList();
  void openRows();
  void updateCursor();
  void readPageKeys();
  void applyPage();
  void setKeyHelp(const char* key);

  ovn::TaskBase* owner_;
  std::int32_t cursor_ = 0;
  std::int32_t page_ = 0;
  std::int32_t state_ = kStateOpen;
  std::int32_t loadStep_ = 0;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 layoutState_;
  D2aTutorialMessage* message_ = nullptr;
  TutorialCommandListView* commandList_ = nullptr;
  D2aFlexibleListScrollMenu* list_ = nullptr;
  ovn::SimpleVector<TutorialListEntry> entries_;
  std::int32_t previousRow_ = -1;
  bool closed_ = false;
  bool closeDone_ = false;
  ovn::Texture* picture_ = nullptr;
  ovn::Texture* previousPicture_ = nullptr;
  std::int32_t renderLayer_;
  bool pagePending_ = false;
  // The page whose picture is loading; -1 when none.
  std::int32_t loadingPage_ = -1;
  const char* keyHelp_ = "SYS_MENU_3-6_KEYHELP_6";
};

}  // namespace vask

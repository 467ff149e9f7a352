#pragma once
// MenuTaskBase and MenuPageBase: the frame of every menu screen. A menu task
// owns its pages (child tasks) and shows one at a time; a page is a state
// machine of eight states whose entries and per-frame steps the page
// classes override, with the shared behaviour of the menu decorations (help
// bar, scroll background, gallery effect, background picture, 3D
// background), the screen fade, the confirm dialog, the cancel key and the
// tutorial wait.
//
// A page leaves by naming the next page (nextPageId_); when it has closed
// it requests that page from its menu task, which changes pages at the
// start of its next execute, before any page runs, so that no page changes
// the list while the pages of a frame run. Not in the swap phase: the root
// distributes that phase over the whole tree, so a page killed, created or
// started there is written beside the distribution thread that takes it.
//
// Page ids run from 1 to 77 over all menus; 52 and 53 stand for page 51
// (the save/load page in its two modes); -2 leaves the menu level without a
// new page.
//
// Page states: 0 waiting to open, 1 opening, 2 active, 3 confirm dialog,
// 4 entering the sub state, 5 sub state active, 6 closing, 7 closed.
//
// Every decoration is optional: a call is skipped while its task is absent.
// Not driven: the menu's layout on its layer, the vignette filter and the
// actor containers that stand still while a menu loads.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/flow/d2a_common_menu_view.h"

namespace vask {

class MenuPageBase;

class MenuTaskBase : public ovn::TaskBase {
public:
  static constexpr std::int32_t kNoPage = -1;
  static constexpr std::int32_t kLeaveLevel = -2;
  static constexpr std::int32_t kSaveLoadPage = 51;
  static constexpr std::int32_t kPageIdLimit = 78;

  // The menu tasks that take a decided entry of the common menu, each a
  // singleton under its role.
  enum MenuRole : std::int32_t { kRoleNone, kRoleBasecamp, kRolePause, kRoleIngamePause, kRoleNetwork, kRoleCount };

  MenuTaskBase(ovn::TaskBase* parent, std::int32_t startPageId);
  // Resets the actors' stage state and ends the pause task, unless a stage
  // sequence runs: then both are the sequence's to end. A menu over a
  // running scene (kSceneKept) leaves the scene alone.
  ~MenuTaskBase() override;

  // Ready once every page and every descendant is active (states 0-3).
  bool query() override { return isReady(); }
  // The requested page first (paused or not), then the menu's step.
  void execute(float dt) override {
    applyRequestedPage();
    updateMenu(dt);
  }
  void executePaused(float dt) override {
    applyRequestedPage();
    if (runWhilePaused_) updateMenu(dt);
  }
  void draw(float) override {}
  // The page requested since the last call becomes the next page
  // (changePage); nothing when none is requested.
  virtual void applyRequestedPage();

  bool isReady();
  // The menu task of a role; null when none.
  static MenuTaskBase* instanceOf(MenuRole role);
  // The task whose current page takes a decided entry: the basecamp menu
  // while no pause menu is active over it; else the pause menu, the
  // in-battle pause menu or the network menu, the first that exists.
  static MenuTaskBase* activeMenuTask();
  // The pause menu reads false while it is closed.
  virtual bool isMenuActive() const { return true; }
  // A close request (closeState 1) stops the music once no fade runs, then
  // the menu ends itself.
  virtual void updateMenu(float dt);
  // -1 nothing; -2 clearCurrentPage; 52/53 page 51 in its first/second mode;
  // an id no page has changes nothing.
  virtual void changePage(std::int32_t pageId);
  virtual void clearCurrentPage() { currentPageId_ = kNoPage; }
  virtual bool hasPage(std::int32_t pageId) const { return findPage(pageId) != nullptr; }
  // Creates a page ahead of time [nothing].
  virtual void preparePage(std::int32_t) {}
  // prepare, then prepareLate of every page in list order.
  virtual void startMenu();
  // The first page with that id (52/53: page 51); null when none.
  virtual MenuPageBase* findPage(std::int32_t pageId) const;
  std::int32_t findPageIndex(std::int32_t pageId) const;

  // Below 78 requests the page (applied by the next execute); anything
  // else requests nothing.
  void requestPage(std::int32_t pageId) { requestedPageId_ = pageId < kPageIdLimit ? pageId : kNoPage; }
  void addPage(MenuPageBase* page);
  // Out of the list (order kept); the task itself is not deleted.
  void removePage(std::int32_t pageId);
  void preparePageLate(std::int32_t pageId);
  void requestClose() {
    if (closeState_ == 0) closeState_ = 1;
  }

  // ---- Page queries (the value in brackets without the page) ----
  MenuPageBase* currentPage() const { return findPage(currentPageId_); }
  // [7]
  std::int32_t currentPageState() const;
  // [false]; a page by id also answers false while it carries task flag 1.
  bool isCurrentLeftByCancel() const;
  bool isPageLeftByCancel(std::int32_t pageId) const;
  bool isCurrentDecided() const;
  bool isPageDecided(std::int32_t pageId) const;
  // [-1]
  std::int32_t currentItemId() const;
  std::int32_t pageItemId(std::int32_t pageId) const;
  std::int32_t currentCursor() const;
  std::int32_t currentNextPageId() const;
  void clearPageDecided(std::int32_t pageId);
  // The help bar's start-up values on layers 27 and 30; when hide, hidden
  // with its message, key help and saved texts cleared.
  static void resetHelpBar(bool hide);

  std::int32_t currentPageId() const { return currentPageId_; }
  std::int32_t previousPageId() const { return previousPageId_; }
  std::int32_t requestedPageId() const { return requestedPageId_; }
  std::int32_t startPageId() const { return startPageId_; }
  std::int32_t readyState() const { return readyState_; }
  std::int32_t closeState() const { return closeState_; }
  std::int32_t pageCount() const { return static_cast<std::int32_t>(pages_.count()); }

protected:
  // A menu made and ended over a scene that runs on (the pause menu's
  // pages): its start-up and end neither stop the actor containers nor
  // reset the actors' stage, end the pause task, stop the music, close the
  // loading screen, flip the background or hide the help bar.
  enum SceneKept { kSceneKept };
  MenuTaskBase(ovn::TaskBase* parent, std::int32_t startPageId, SceneKept);

  // Registers this task as its role's instance (until its destruction).
  void setMenuRole(MenuRole role);

  ovn::SimpleVector<MenuPageBase*> pages_;
  MenuRole role_ = kRoleNone;
  std::int32_t previousPageId_ = kNoPage;
  std::int32_t currentPageId_;
  std::int32_t requestedPageId_ = kNoPage;
  std::int32_t startPageId_;
  std::int32_t readyState_ = 0;
  std::int32_t closeState_ = 0;
  bool runWhilePaused_ = true;
  bool keepsScene_ = false;
};

class MenuPageBase : public ovn::TaskBase {
public:
  enum State : std::int32_t {
    kStateWaitOpen = 0,
    kStateOpening = 1,
    kStateActive = 2,
    kStateConfirm = 3,
    kStateEnterSub = 4,
    kStateSubActive = 5,
    kStateClosing = 6,
    kStateClosed = 7
  };
  // The colour-fade channel and time of every page change.
  static constexpr std::int32_t kFadeChannel = 1;
  static constexpr float kFadeSeconds = 0.4f;

  MenuPageBase(ovn::TaskBase* parent, const char* name, std::int32_t layoutKind);
  ~MenuPageBase() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override { update(dt); }
  void executePaused(float) override {}
  // The common menu (drawn while its layout shows).
  void draw(float dt) override { menuView_.draw(dt); }

  // Every descendant is active and the common menu has loaded.
  virtual bool isLoaded() { return areChildrenActive() && menuView_.updateLoading(); }

  // ---- State entries ----
  virtual void startOpen();
  virtual void open();
  virtual void activate();
  virtual void startConfirm();
  virtual void enterSubState();
  virtual void activateSubState();
  virtual void startClose();
  virtual void close();
  // ---- Steps ----
  virtual void stepWaitOpen(float dt);
  virtual void stepOpening(float dt);
  virtual void stepActive(float dt);
  virtual void stepConfirm(float dt);
  virtual void stepSubState(float dt);
  virtual void stepWaitClose(float dt);
  virtual void stepClosed(float dt);

  virtual void prepare() {}
  virtual void prepareLate() {}
  // Runs the page from state 0 with no next page.
  virtual void start();
  virtual void stop() { running_ = false; }
  // 0-7 run the state's entry; other values are only stored.
  virtual void setState(std::int32_t state);
  virtual bool canActivate() { return true; }
  std::int32_t getPageId() const { return pageId_; }
  // Where decide or cancel leaves to [-1: nowhere].
  virtual std::int32_t getNextPage() { return -1; }
  virtual bool canOperate() { return isInputAllowed() && state_ == kStateActive; }
  // The queries the room pages answer their own way.
  virtual std::int32_t getCursor() const { return menuView_.getCursor(); }
  std::int32_t getButtonCount() const { return menuView_.itemCount(); }
  bool isItemEnabled(std::int32_t index) const;
  bool isCursorItemEnabled() const { return isItemEnabled(menuView_.getCursor()); }
  virtual std::int32_t getCurrentId() const { return menuView_.getCurrentId(); }
  virtual bool isDecided() const { return menuView_.isDecided(); }
  // The page a decided common-menu entry asks for; -1 when none.
  std::int32_t pendingRequestId() const { return pendingRequestId_; }
  void setPendingRequestId(std::int32_t id) { pendingRequestId_ = id; }
  virtual bool isLeftByCancel() const { return leftByCancel_; }
  bool isLeftByDecide() const { return leftByDecide_; }
  virtual void clearDecided() { menuView_.setDecided(false); }
  virtual void setupItems() {}
  void update(float dt);
  // The cancel key: onCancel.
  virtual void handleInput();
  bool isUpRepeated() const;
  bool isDownRepeated() const;
  bool isLeftRepeated() const;
  bool isRightRepeated() const;
  bool isDirectionReleased() const;
  bool isDecidePressed() const;
  bool isCancelPressed() const;
  virtual void openConfirmDialog();
  virtual void stepConfirmDialog();
  virtual bool needsConfirmOnCancel() { return false; }
  // No dialog open, the button at the cursor not pressing, no tutorial wait.
  virtual bool isInputAllowed();
  virtual void onCancel();
  virtual void onDecide();
  // The decorations' part of entering states 1, 6 and 7.
  virtual void onStateHook(std::int32_t state);
  // Task flag 0x100 while the 2D tutorial is busy; cleared once it is not.
  void holdForTutorial();
  void releaseForTutorial();
  virtual bool isTutorialDone();
  // The entry with that id (-1: the first selectable one); 0 when none.
  std::int32_t findButtonIndex(std::int32_t id) const;

  void getText(const char* key, ovn::SimpleStringWide& out) const;
  void getTextById(std::uint32_t keyId, ovn::SimpleStringWide& out) const;
  // The help bar's message, its marquee started over (nothing without the
  // help bar).
  void setHelpMessage(const ovn::SimpleStringWide& text);
  // The help bar names the page on opening: the caption, message and key
  // help of the page's menu number (a page without a number opens the bar
  // without a caption). While a common dialog is open the dialog keeps its
  // key help: the page's texts are saved for the dialog's close to bring
  // back, and only the caption shows.
  void showHelpBar();
  bool isActive() const { return running_ && state_ != kStateClosed; }
  bool isBusy() const { return leftByCancel_ || state_ == kStateConfirm; }
  void addTutorialWait();
  // 0 clears channel 1, 1 covers it (black, 0.4 s); others do nothing.
  static void startFadeForState(std::int32_t n);
  // The 3D menu background takes the camera settings of the page's id (a
  // page without settings clears them); open does it for every page.
  void applyMenuCamera() const;
  // The 3D menu background's camera is its own again. Mode 1, a page's
  // close for the page change: nothing when the next page (nextPageId_)
  // keeps the background's camera, having settings of its own, which its
  // open applies; any other mode clears at once.
  void resetMenuCamera(std::int32_t mode = 0) const;
  // Whether the menu that runs has shown the tutorial: true without a 2D
  // tutorial; else the battle's pause menu, the home base, the online room
  // or the main menu answers, the first that exists (false when none does).
  static bool isTutorialDoneInContext(std::int32_t tutorialId);

  std::int32_t state() const { return state_; }
  std::int32_t nextPageId() const { return nextPageId_; }
  void setNextPageId(std::int32_t id) { nextPageId_ = id; }
  std::int32_t previousPageId() const { return previousPageId_; }
  void setPreviousPageId(std::int32_t id) { previousPageId_ = id; }
  void setPreparedByOwner(bool prepared) { preparedByOwner_ = prepared; }
  // The page covers fade channel 1 itself as it starts closing.
  void setFadeOnClose(bool fade) { fadeOnClose_ = fade; }
  bool isFadeOnClose() const { return fadeOnClose_; }
  bool isRunning() const { return running_; }
  bool isConfirmAccepted() const { return confirmAccepted_; }
  bool isTutorialWaiting() const { return tutorialWait_; }
  D2aCommonMenuView& menuView() { return menuView_; }
  const D2aCommonMenuView& menuView() const { return menuView_; }

protected:
  using Step = void (MenuPageBase::*)(float);

  MenuTaskBase* owner() const;
  // The records of this base as a new page has them, for a page kept
  // across uses (OptionSaveLoad::resetToLoaded): waiting to open and not
  // running, no next or previous page, no tutorial wait, decide, cancel,
  // confirm or fade asked for, not prepared by its owner. The page's id,
  // its task flags and its common menu stay as they are: a page that
  // moves its common menu's buttons gives them back itself.
  void resetPageState();

  Step step_ = nullptr;
  std::int32_t state_ = kStateWaitOpen;
  std::int32_t pageId_ = -1;
  std::int32_t nextPageId_ = -1;
  std::int32_t previousPageId_ = -1;
  std::int32_t tutorialWaitCounter_ = 0;
  bool tutorialWait_ = false;
  bool running_ = false;
  bool preparedByOwner_ = false;
  bool activatedFlag_ = false;
  D2aCommonMenuView menuView_;
  std::int32_t pendingRequestId_ = -1;
  bool fadeOnOpen_ = false;
  bool fadeOnClose_ = false;
  bool leftByCancel_ = false;
  bool leftByDecide_ = false;
  bool confirmAccepted_ = false;
};

}  // namespace vask

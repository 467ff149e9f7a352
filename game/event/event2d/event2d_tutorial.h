#pragma once
// Event2DTutorial: the tutorial controller, one instance, an event sub-task
// of kind 18 that the event manager creates at its construction and steps
// itself every frame (also while the game is paused). A tutorial is an
// entry of the tutorial database: pages of a picture, a title, a body and
// up to three captions, shown by its page view (D2aTutorialMessage) over
// the sliding backdrop "tutorial_l_com_00.d2b", leafed with left and right
// (or decide) and closed with cancel; its opening is a step of the flow
// ("tutorial: ID opens"). A key pressed while the page plays in
// is kept and taken once it shows; a turn past the first or last page is
// refused with interface sound 8.
//
// Requests: request (id, pauseWanted, alreadySeen) shows an entry at once
// when idle, else queues it (an id already queued or on screen is not
// queued again); every closed tutorial is reported with {32, 100014} and
// its id as the one value of intsB (0 when none), the list in which the
// request {32, 100013} carries its id too. While shown with pauseWanted the
// game holds pause bit 32; a queued tutorial takes over without releasing
// it. A missing pause task counts as no pause.
//
// Pages: each page keeps one slot of the texture list, null for a page
// without a picture (the view then shows its dummy picture); the page
// index is bounded by the entry's pages and the slots alike. The textures
// are released on the seventh update after a close, and the next tutorial
// starts only after that.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/subtask/event_sub_task.h"

namespace ovn {
class D2aTask;
class TaskBase;
class Texture;
}  // namespace ovn

namespace vask {

struct TutorialEntry;
class D2aTutorialMessage;
class D2aObjTutorialBackdrop;

class Event2DTutorial final : public EventSubTask {
public:
  static constexpr std::int32_t kKind = 18;
  static constexpr std::int32_t kCodeTutorialEnded = 100014;
  static constexpr std::uint32_t kPauseBit = 32;
  static constexpr const char* kBackdropFile = "tutorial_l_com_00.d2b";
  static constexpr const char* kKeyHelpSingle = "SYS_MENU_3-6_KEYHELP_3";
  static constexpr const char* kKeyHelpLast = "SYS_MENU_3-6_KEYHELP_1";
  static constexpr const char* kKeyHelpMiddle = "SYS_MENU_3-6_KEYHELP_2";
  static constexpr std::int32_t kReleaseDelay = 5;
  enum State : std::int32_t { kOpenRequested = 0, kOpening = 1, kShown = 2, kClosing = 3, kIdle = 4 };

  // The instance; created (tag "Event2DTutorial::instance_") when none
  // exists and parent is given. Its view and backdrop are made under parent.
  static Event2DTutorial* createInstance(ovn::TaskBase* parent);
  static Event2DTutorial* getInstance();
  static void destroyInstance();
  ~Event2DTutorial() override;

  std::int32_t kind() const override { return kKind; }
  // The backdrop and the view loaded.
  bool isReady(float dt) override;
  void onUpdate(float dt) override;
  // The update while the pause task reports any active pause bit.
  void executePaused(float dt);
  void showLayouts();
  // Back to idle from any state, the view closed and hidden, the textures
  // released after the usual delay.
  void reset();
  // For an owner that keeps the controller instead of making it again:
  // keepLoadedState records, once isReady has answered true, the loaded
  // state of the backdrop and of the view (D2aTutorialMessage::
  // keepLoadedState); resetToLoaded then gives the controller back as a new
  // one that has just become ready: idle, nothing queued, pending or forced,
  // no entry (the database it pointed into may be gone), its pictures
  // released at once, the view closed with no page and both layouts as
  // recorded, reading and building nothing. As destroying the controller,
  // it leaves the pause, the filter and the help bar alone. False without
  // a record, and then nothing changes.
  bool keepLoadedState();
  bool resetToLoaded();

  // Shows entry once the previous tutorial's textures are released and,
  // with pauseWanted, once the game can be paused with bit 32. It does not
  // check the state: callers use request or wait until isBusy is false.
  void show(const TutorialEntry* entry, bool pauseWanted, std::int32_t displayMode);
  // The id on screen (0 for a database that lacks it, or when it only
  // queued or was already seen).
  std::int32_t request(std::int32_t id, bool pauseWanted, bool alreadySeen);
  void forceClose() { forceClose_ = true; }

  bool isBusy() const { return state_ != kIdle || startPending_; }
  bool isState(std::int32_t state) const { return state_ == state; }
  // Opening, shown or closing, or requests wait (the menus that hold off).
  bool isShowingOrQueued() const { return (state_ >= kOpening && state_ <= kClosing) || queue_.count() > 0; }
  static bool isListUnrestricted() { return false; }
  static bool isSeenTrackingOff() { return false; }

  std::int32_t currentId() const { return currentId_; }
  std::int32_t state() const { return state_; }
  std::int32_t page() const { return page_; }
  std::uint32_t queuedCount() const { return queue_.count(); }
  std::int32_t queuedId(std::uint32_t i) const { return i < queue_.count() ? queue_[i].id : 0; }
  std::uint32_t textureCount() const { return pageTextures_.count(); }
  bool isReleasePending() const { return releasePending_; }
  D2aTutorialMessage* view() const { return view_; }
  // The view's destructor: the controller goes on without it.
  void forgetView(const D2aTutorialMessage* view) {
    if (view_ == view) view_ = nullptr;
  }

private:
  struct Queued {
    std::int32_t id = 0;
    bool pauseWanted = false;
  };
  explicit Event2DTutorial(ovn::TaskBase* parent);
  std::int32_t pageCount() const;
  void startTutorial();
  void applyDisplayMode();
  void addLoadRequest(const char* imageName);
  void releaseTextures();
  void beginOpen();
  void showPage(std::int32_t page, bool noAnimation);
  // The key pressed this frame, or kept from the opening.
  enum Key : std::int32_t { kKeyNone = 0, kKeyCancel = 1, kKeyBack = 2, kKeyForward = 3 };
  static std::int32_t pressedKey();
  void handleInput();
  void finishClosing();
  void setKeyHelp(const char* textKey);
  void postEnded();

  const TutorialEntry* entry_ = nullptr;
  std::int32_t displayMode_ = 0;
  std::int32_t state_ = kIdle;
  std::int32_t page_ = 0;
  std::int32_t loadStep_ = 0;
  bool ready_ = false;
  D2aTutorialMessage* view_ = nullptr;
  ovn::D2aTask* comLayout_ = nullptr;  // owned
  D2aObjTutorialBackdrop* comState_ = nullptr;  // owned
  ovn::SimpleVector<ovn::Texture*> pageTextures_;  // owned; null for a page without a picture
  bool startPending_ = false;
  bool releasePending_ = false;
  std::int32_t releaseCountdown_ = 0;
  bool pauseWanted_ = true;
  std::int32_t currentId_ = 0;
  ovn::SimpleVector<Queued> queue_;
  bool startRequested_ = false;
  bool forceClose_ = false;
  std::int32_t keptKey_ = kKeyNone;
};

}  // namespace vask

#pragma once
// vask::EventSkipManager: the skip of a running event (singleton, tag
// "EventSkipManager2"). A first press of the skip button (menu key 6) shows
// the prompt; a second one while it is up confirms: the other members of
// an online match are told (100020, not delivered here), the skip begins
// here (100021), the screen fades to black (fade channel 2, 0.5 s) under
// the sound's mix state 3 and UI sound 28, the invoker is asked to skip
// every event, and when it reports the skip done (finish) the screen fades
// back in.
//
// A skip confirmed while the talk sequencer plays or holds a talk waits in
// state 4 until the talk is over (the talk ends through its own skip,
// 100021, and restarts the manager).
//
// States: 0 idle, 1 prompt shown (lapses after 2.5 s; any other input or
// the skip becoming disallowed withdraws it), 2 begin, 3 fading out, 4
// requesting, 5 waiting for finish, 6 finishing, 7 fading in, 8 done (back
// to 0). A skip another member confirmed (100020) starts at 2 from state 0
// even while this player cannot skip. Presses during the first 0.5 s after
// arming are ignored.
//
// Messages (category 32; the value as eventMessageValue reads it): 100020
// a remote skip (during the event mode only from a member present in the
// match); 100022 skipping allowed (value); 100026 skipping blocked until
// the next EventInputManager::enable.
//
// Threads: the task tree's thread (the input manager's update, the message
// dispatch).

#include <cstdint>

#include "game/event/runtime/event_allocated.h"

#include "engine/app/message/message_subscription.h"

namespace vask {

class EventSkipManager : public EventAllocated {
public:
  static constexpr float kArmSeconds = 0.5f;
  static constexpr float kPromptSeconds = 2.5f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr std::int32_t kFadeChannel = 2;
  static constexpr std::int32_t kClearChannel = 1;
  static constexpr std::int32_t kMixState = 3;
  static constexpr std::int32_t kUiSoundSkip = 28;
  static constexpr std::int32_t kCategory = 32;
  static constexpr std::int32_t kCodeRemoteSkip = 100020;
  static constexpr std::int32_t kCodeSkipBegins = 100021;
  static constexpr std::int32_t kCodeSkipAllowed = 100022;
  static constexpr std::int32_t kCodeSkipBlocked = 100026;
  enum State : std::int32_t {
    kIdle = 0,
    kPrompt = 1,
    kBegin = 2,
    kFadingOut = 3,
    kRequesting = 4,
    kWaiting = 5,
    kFinishing = 6,
    kFadingIn = 7,
    kDone = 8,
  };

  static EventSkipManager* createInstance();
  static void destroyInstance();
  static EventSkipManager* getInstance();
  ~EventSkipManager();

  // At an event's start (the event mode's entry, a 2D event's start).
  void armForEvent();
  // At its end.
  void disarm();
  void update(float dt);
  // The invoker carried the skip out.
  void finish();
  // After a talk of the talk sequencer: idle and armed again, a skip's
  // black screen fading back in.
  void restart();
  bool isSkipping() const { return state_ > kPrompt; }
  bool canSkip() const;
  void beginSkipFade();
  void endSkipFade();

  std::int32_t state() const { return state_; }
  float promptTime() const { return promptTime_; }
  float armTime() const { return armTime_; }
  // The prompt withdrawn (fast forward took over).
  void cancelPrompt() {
    state_ = kIdle;
    promptTime_ = -1.0f;
  }

  std::uint8_t skipEnabled_ = 1;
  std::uint8_t skipBlocked_ = 0;
  std::uint8_t fadeActive_ = 0;
  std::uint8_t clearFadeAfterSkip_ = 0;
  std::uint8_t remoteSkipRequest_ = 0;

private:
  EventSkipManager();
  void onMessage(const message::messageData& message);

  float promptTime_ = -1.0f;
  float armTime_ = -1.0f;
  std::int32_t state_ = kIdle;
  message::MessageSubscription subscription_;
};

// Whether a message from member may count in the event mode: always
// offline; online, only from a member of the match who is present (a record
// in use, not marked absent).
bool isPresentEventMember(std::int32_t member);

}  // namespace vask

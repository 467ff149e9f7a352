#pragma once
// vask::EventFastForwardManager: the player's fast forward and auto mode of
// the events. Holding the decide button (menu key 1) for one second during
// an event runs the game five times faster until it is let go; the auto
// button (menu key 3) switches the 2D messages' automatic advance. The
// event input manager creates, steps and destroys it (singleton, tag
// "EventFastForwardManager").
//
// Two machines, both inactive (-1) until the per-event reset
// (resetForEvent, on 100046 or a 2D event's start) and again after the
// event (reset, on 100005): the hold machine 0 idle, 1 held (counting), 2
// fast forward; the auto machine 0 off, 1 on.
//
// Fast forward saves the game timer's time scale and sets 5.0, raises
// eventFastForwardFlag, requests the sound manager's mix state 3 (not
// exclusively), releases BGM layer 4 over 1.0 s and keeps the 3D events'
// system music from starting (eventBgmMayPlay 0). Its end restores the
// scale, releases the mix state and plays the remembered cue on layer 4
// again (0.1 s fade, volume 1.0) from eventBgmElapsed.
//
// Messages (category 32; the value is the first integer attached, else the
// first byte, else 0): 100005 reset; 100024 fast forward allowed (value;
// a change is echoed as "event fast forward: allowed" or "... forbidden");
// 100025 the auto toggle allowed outside 2D events (value); 100046 with
// value 0 resetForEvent; 100055 auto mode on.
//
// Threads: the task tree's thread (the input manager's update and the
// message dispatch); the globals below are plain bytes of that thread.

#include <cstdint>

#include "game/event/runtime/event_allocated.h"

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string.h"

namespace vask {

// 1 while fast forward is in force: the 2D message views take their
// fastest speed and skip page sounds.
inline std::uint8_t eventFastForwardFlag = 0;
// 1 while auto mode is on: the 2D message views advance without input.
inline std::uint8_t eventAutoAdvanceFlag = 0;
// The events' music memory: the cue of the last sound a 3D event's sound
// action of system type 0 started, the seconds since (the 3D event manager
// adds each frame's unscaled time of timer channel 1 while a cue is set),
// and whether such a sound may start (not during fast forward).
inline ovn::SimpleString eventBgmCueName;
inline float eventBgmElapsed = 0.0f;
inline std::uint8_t eventBgmMayPlay = 1;

class EventFastForwardManager : public EventAllocated {
public:
  static constexpr float kHoldSeconds = 1.0f;
  static constexpr float kFastTimeScale = 5.0f;
  static constexpr std::int32_t kMixState = 3;
  static constexpr std::int32_t kBgmLayer = 4;
  static constexpr float kBgmReleaseSeconds = 1.0f;
  static constexpr float kBgmResumeFade = 0.1f;
  static constexpr std::int32_t kUiSoundToggle = 6;
  static constexpr std::int32_t kCodeModeEnd = 100005;
  static constexpr std::int32_t kCodeEnable = 100024;
  static constexpr std::int32_t kCodeAutoAllowed = 100025;
  static constexpr std::int32_t kCodeModeActive = 100046;
  static constexpr std::int32_t kCodeAutoOn = 100055;
  static constexpr std::int32_t kCategory = 32;

  static EventFastForwardManager* createInstance();
  static void destroyInstance();
  static EventFastForwardManager* getInstance();

  // The frame's step; true while fast forward is in force.
  bool update(float dt);
  // Ends holding and fast forward at once (the scale restored) and rearms
  // the hold machine.
  void stop();
  // Ends everything; both machines inactive (after an event).
  void reset();
  void resetAndEnable();
  void enable() { fastForwardEnabled_ = 1; }
  // Arms both machines for a new event; auto mode on again (through 100055)
  // when the game task's event auto-advance setting is on. A fast forward
  // in force gives the time scale and the mix state back first.
  void resetForEvent();
  // A choice opens: fast forward and auto mode end.
  void stopForSelection();
  void turnAutoOff();
  void enableAuto() { setAuto(1); }
  void disableAuto() { setAuto(0); }

  bool canFastForward() const;
  bool isAutoToggleAllowed() const;
  static bool isMessageWaiting();

  std::int32_t holdState() const { return holdState_; }
  std::int32_t autoState() const { return autoState_; }
  float holdTime() const { return holdTime_; }
  float savedTimeScale() const { return savedTimeScale_; }
  bool isFastForwarding() const { return fastForwarding_ != 0; }
  bool isEnabled() const { return fastForwardEnabled_ != 0; }
  bool isAutoAllowed() const { return autoAllowed_ != 0; }

private:
  EventFastForwardManager();
  void onMessage(const message::messageData& message);
  bool updateHold(float dt);
  bool updateAutoToggle();
  void beginFastForward();
  void endFastForward();
  // The time scale, the flag, the mix state and the music permission as
  // they were before fast forward; the cue is not played again.
  void restoreFromFastForward();
  void setAuto(std::int32_t state);

  float savedTimeScale_ = -1.0f;
  std::uint8_t fastForwarding_ = 0;
  std::int32_t holdState_ = -1;
  std::int32_t autoState_ = -1;
  float holdTime_ = 0.0f;
  std::uint8_t fastForwardEnabled_ = 1;
  std::uint8_t autoAllowed_ = 0;
  message::MessageSubscription subscription_;
};

// The value of an event message: its first integer, else its first byte,
// else 0.
std::int32_t eventMessageValue(const message::messageData& message);

}  // namespace vask

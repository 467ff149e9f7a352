#pragma once
// EventCommandBase: one timed command of an event. An event's Lua function
// creates commands and pushes them onto the invoker's current task; the
// task then runs them on its event clock (clock 1) by their start and end
// times and behaviour flags (event_task.h). The base owns the life cycle:
// the task calls the non-virtual steps below, which call the command's
// virtual operations and set its state.
//
// Times are seconds on the event clock; an end time of exactly 0 means none.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/runtime/event_allocated.h"
#include "game/event/runtime/event_timer.h"

namespace vask::message {
struct messageData;
}

namespace vask {

class EventCommandBase : public EventAllocated {
public:
  enum State : std::int32_t {
    kStateNew = -1,
    kStateInvalid = 0,
    kStateValidated = 1,
    kStateRunning = 2,
    kStatePaused = 3,
    kStateEnded = 4,
    kStateAborted = 5,
    kStateSkipped = 6,
    kStateFinalized = 7,
  };
  // Bit 1 of the bit set: a branch chose "COMMACRO_EVENT_END".
  static constexpr std::uint32_t kBitEndEvent = 1u << 1;

  // value: the constructor value that, with the command type, tells
  // commands of one kind apart (replacesSameType_).
  explicit EventCommandBase(std::int32_t value = 0);
  virtual ~EventCommandBase() = default;
  EventCommandBase(const EventCommandBase&) = delete;
  EventCommandBase& operator=(const EventCommandBase&) = delete;

  // ---- Steps the task calls ----
  // Validates once (validate) and sets state 1 or 0; the result.
  bool prepare();
  // Asks checkAttachedActors until it answers true, and keeps that answer.
  bool checkReady();
  // State 2; starts the command once as soon as canStart allows, then
  // answers update (finished) and advances the command's timer; false
  // while not started. Inline: the task runs it for every running command
  // each frame.
  bool execute(float dt) {
    state_ = kStateRunning;
    if (!started_ && !begin()) return false;
    const bool finished = update(dt);
    timer_.update(dt);
    return finished;
  }
  // onEnd, state 4.
  void finish();
  // onSkip; false when the command refuses (nothing changes), else state 6.
  bool skip();
  void abort();
  void pause();
  void resume();
  // From states 4 to 6: onFinalize, state 7.
  void finalize();
  // Called before the command is deleted.
  virtual void release() {}
  virtual void notify(EventCommandBase* /*sender*/, std::int32_t /*value*/) {}
  virtual void onMessage(const message::messageData& /*message*/) {}

  // ---- Queries ----
  virtual bool isHold() const { return hold_; }
  virtual std::int32_t commandType() const { return 0; }
  bool isStarted() const { return started_; }
  const EventTimer& timer() const { return timer_; }

  // ---- What the task reads and the creating function sets ----
  std::int32_t state_ = kStateNew;
  std::int32_t commandId_ = 0;
  std::int32_t value_ = 0;
  float startTime_ = 0.0f;
  float endTime_ = 0.0f;
  float startStamp_ = 0.0f;
  float endStamp_ = 0.0f;
  bool attachedActorsValid_ = true;
  ovn::SimpleString eventName_;
  std::uint32_t eventNameId_ = 0;
  std::uint32_t bits_ = 0;
  bool listening_ = false;
  bool hold_ = false;
  bool waitsForPrevious_ = false;
  bool background_ = false;
  bool skippable_ = true;
  bool yieldsAfterStart_ = false;
  bool replacesSameType_ = false;
  bool streamingAllowed_ = true;

protected:
  virtual bool validate() { return true; }
  virtual bool checkAttachedActors() { return true; }
  virtual bool canStart() { return true; }
  virtual void onStart() {}
  // True when the command has finished.
  virtual bool update(float /*dt*/) { return true; }
  virtual void onEnd() {}
  // False refuses the skip for now.
  virtual bool onSkip() { return true; }
  virtual void onAbort() {}
  virtual void onPause() {}
  virtual void onResume() {}
  virtual void onFinalize() {}

private:
  // canStart, then the start: timers restarted, onStart; false while the
  // command may not start.
  bool begin();

  EventTimer timer_;
  bool started_ = false;
  bool actorsReady_ = false;
};

}  // namespace vask

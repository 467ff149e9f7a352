#pragma once
// vask::EventTask: one event, the script that defines it and the commands it
// plays.
//
// Built so far: the identity (script name, event id = the script name without
// its extension, and its name id), the state word that other code reads and
// the coroutine mode.
// Loading the script, building and playing the commands, and the state
// changes they make come with the event task's own stepping; until then the
// state word changes only through setState.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"

namespace vask {

class EventTask {
public:
  // State words read outside the runtime.
  enum State : std::int32_t {
    kStateNone = 0,
    kStateLoaded = 1,
    kStateStarting = 2,
    kStateRunning = 3,
    kStateSkipping = 6,
  };
  // Coroutine modes (the script sets one; -1 until then).
  enum CoroutineMode : std::int32_t { kModeUnset = -1, kModeNormal = 0, kModeSeamless = 1, kModeQuick = 2 };

  explicit EventTask(const char* scriptName);
  virtual ~EventTask() = default;
  EventTask(const EventTask&) = delete;
  EventTask& operator=(const EventTask&) = delete;

  std::int32_t state() const { return state_; }
  void setState(std::int32_t state) { state_ = state; }
  // Starting, running or skipping.
  bool isPlaying() const {
    return state_ == kStateStarting || state_ == kStateRunning || state_ == kStateSkipping;
  }
  std::int32_t coroutineMode() const { return coroutineMode_; }
  void setCoroutineMode(std::int32_t mode) { coroutineMode_ = mode; }
  const ovn::SimpleString& scriptName() const { return scriptName_; }
  const ovn::SimpleString& eventId() const { return eventId_; }
  std::uint32_t eventIdNameId() const { return eventIdNameId_; }

private:
  std::int32_t state_ = kStateNone;
  std::int32_t coroutineMode_ = kModeUnset;
  ovn::SimpleString scriptName_;
  ovn::SimpleString eventId_;
  std::uint32_t eventIdNameId_ = 0;
};

}  // namespace vask

#pragma once
// vask::EventTask: one event, the script that defines it and the commands it
// plays.
//
// Built so far: the identity (script name, event id = the script name without
// its extension, and its name id) and the state word that other code reads.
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
  enum State : std::int32_t { kStateNone = 0, kStateLoaded = 1 };

  explicit EventTask(const char* scriptName);
  virtual ~EventTask() = default;
  EventTask(const EventTask&) = delete;
  EventTask& operator=(const EventTask&) = delete;

  std::int32_t state() const { return state_; }
  void setState(std::int32_t state) { state_ = state; }
  const ovn::SimpleString& scriptName() const { return scriptName_; }
  const ovn::SimpleString& eventId() const { return eventId_; }
  std::uint32_t eventIdNameId() const { return eventIdNameId_; }

private:
  std::int32_t state_ = kStateNone;
  ovn::SimpleString scriptName_;
  ovn::SimpleString eventId_;
  std::uint32_t eventIdNameId_ = 0;
};

}  // namespace vask

#pragma once
// vask::EventInvoker: the singleton that owns every event of the running
// stage, one EventTask per event script.
//
// Built so far: the task registry (addEventTask, findTask, findTaskByHash)
// and the lookup the engine's script manager uses to reload an event's
// script only while the event is loaded (installed while the invoker
// exists), and which coroutine modes play. Script lists, starting and
// stopping events, priorities, the event mode's machine and the message
// handling come with the invoker's own stepping.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class EventTask;

class EventInvoker {
public:
  // Options of addEventTask.
  struct TaskOptions {
    std::int32_t skipType = 0;
    std::int32_t stackOrder = 0;
  };

  // Creates the singleton once (tag "EventInvoker::createInstance", heap 0).
  static void createInstance();
  static EventInvoker* getInstance();
  // Deletes the singleton with its tasks.
  static void destroyInstance();

  // Adds the task of scriptName unless the name is null or a task of its
  // event id exists; returns the task (the existing one, or null for a null
  // name). Priority, interrupt kind, caller, start request and options take
  // effect with the invoker's stepping.
  EventTask* addEventTask(const char* scriptName, std::int32_t priority, std::int32_t interruptKind,
                          const char* callerName, bool startNow, const TaskOptions& options);
  // The task of that event id name id, or null.
  EventTask* findTaskByHash(std::uint32_t nameId) const;
  // The task whose event id is name. Otherwise null when a task "old_<name>"
  // exists; otherwise, for a non-empty name, the task of the name without its
  // extension, with the warning "[warning][EventInvoker] getEventTask() must
  // process with eventId [%s]\n" on the error list.
  EventTask* findTask(const char* name) const;

  std::uint32_t taskCount() const { return tasks_.count(); }

  // The event mode: 0 off, 1 entering, 2 active, 3 leaving. The invoker
  // steps no mode machine, so it stays 0.
  std::int32_t eventMode() const { return eventMode_; }
  // A task of coroutine mode 0 (normal), 1 (seamless) or 2 (quick) plays;
  // false for other modes.
  bool isPlayingMode(std::int32_t mode) const;
  // The coroutine mode of the first playing task (1 seamless); -1 while
  // none plays.
  std::int32_t currentMode() const;

private:
  EventInvoker() = default;
  ~EventInvoker();
  EventInvoker(const EventInvoker&) = delete;
  EventInvoker& operator=(const EventInvoker&) = delete;

  ovn::SimpleVector<EventTask*> tasks_;
  std::int32_t eventMode_ = 0;
};

}  // namespace vask

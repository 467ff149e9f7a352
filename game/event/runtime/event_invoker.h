#pragma once
// vask::EventInvoker: the singleton that owns every event of the running
// stage, one EventTask per event script. It loads the stage's script lists
// (each list script's "loadEventScriptList" declares the stage's events
// through the Lua globals of event_script.h), starts and stops events on
// request (by name, name id, entry alias, with arguments, or queued on the
// event stack), decides by priority which events pause, stop or skip when
// another starts, and answers the game's questions about events.
//
// The EventManager creates it and calls update once per frame. Commands
// and Lua functions act on the current task: the task being stepped, or
// whose script or command runs. The invoker owns its tasks, the event
// stack, the state observers, the actor factory and the shared event
// camera (made ready at once when the invoker makes it).
//
// Priorities: the top priority is the highest among active tasks (-5 when
// none). A rise pauses, stops or skips the lower tasks in the next task
// pass (by their interrupt kind; pause when the new start's trigger kind
// was 0 or 1); a fall resumes the tasks at the new top.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/resource/script_handle.h"

namespace vask {

class CommandArgumentList;
class EventActorCamera;
class EventActorFactory;
class EventStackList;
class EventStateObserver;
class EventTask;

class EventInvoker {
public:
  // Options of addEventTask.
  struct TaskOptions {
    std::int32_t skipType = 0;
    std::int32_t stackOrder = 0;
  };
  static constexpr std::int32_t kNoPriority = -5;
  // The event that plays 3D cut scenes, declared once the lists loaded.
  static constexpr const char* kPlay3dEventName = "sys_play3devt_000000";

  // Creates the singleton once (tag "EventInvoker::createInstance", heap 0)
  // with its camera, stack, factory and observers, and defines the Lua
  // globals when the script system exists.
  static void createInstance();
  static EventInvoker* getInstance();
  // Deletes the singleton with its tasks, camera, stack, factory and
  // observers.
  static void destroyInstance();

  // ---- Lifecycle ----
  void reset();
  // Sets bit 0 of the game task's flag mask, replaces the list script names
  // (without extension), declares each of eventNames as "loadEventScript"
  // does, and starts loading the lists (the list load result becomes 0).
  void setScriptList(const ovn::SimpleVector<ovn::SimpleString>& listNames,
                     const ovn::SimpleVector<ovn::SimpleString>& eventNames);
  void addScriptName(const char* name);
  // Deletes every task, resets the observers and deletes the name
  // observers, empties the stack, resets; the camera is reset.
  void clearAll();
  // False while the actor factory loads.
  bool isReady() const;
  // -1 nothing loaded, 0 loading, 1 every list and event script processed.
  std::int32_t listLoadResult() const { return listLoadResult_; }

  // ---- Per frame ----
  void update(float dt);
  void drawActors(float dt);

  // ---- Task registry ----
  // Adds the task of scriptName unless the name is null (null) or a task of
  // its event id exists (that task, unchanged). Interrupt kinds above 2
  // (unsigned) become 2, skip types above 2 become 0; a stack order of 0
  // leaves the task's; startNow queues a start request.
  EventTask* addEventTask(const char* scriptName, std::int32_t priority, std::int32_t interruptKind,
                          const char* callerName, bool startNow, const TaskOptions& options);
  // addEventTask with no caller, no start and default options; 0.
  std::int32_t requestEventScript(const char* name, std::int32_t priority, std::int32_t interruptKind);
  // The Lua global "loadEventScript": priority 2, interrupt kind 0.
  EventTask* declareEventScript(const char* scriptName);
  // Declares kPlay3dEventName (priority 10) once, while the EventManager
  // exists.
  void addPlay3dEventTask();
  // The task most recently declared through addEventTask (null after
  // reset).
  EventTask* lastDeclaredTask() const { return lastDeclared_; }
  // The Lua global "loadEntryScript": appends {entry id, script id} unless
  // the entry has a row with a non-zero script id.
  void addEntry(const char* entryName, const char* scriptName);
  // The script id of the first row of that entry id; 0 when none.
  std::uint32_t entryScriptId(std::uint32_t entryId) const;

  // ---- Starting (true when started or stacked) ----
  // stackTag: stored with a stacked start only, for cancelStackedEvent; 0
  // none.
  bool startEventByHash(std::uint32_t nameId, std::int32_t triggerKind, bool skipNow, std::uint32_t stackTag);
  bool startEvent(const char* name, std::int32_t triggerKind, bool skipNow, std::uint32_t stackTag);
  bool startEventWithArguments(const char* name, const CommandArgumentList& arguments, std::int32_t triggerKind,
                               bool skipNow, std::uint32_t stackTag);
  bool startEventByAlias(const char* entryName, std::int32_t triggerKind, bool skipNow, std::uint32_t stackTag);
  // Queues the start of task (after the area check), or adds "StartEventFailure
  // %s is already playing" and answers false when the task is not loaded,
  // failed or finished.
  bool startTask(EventTask* task, std::int32_t triggerKind, bool skipNow);

  // ---- Stopping (the event stack is emptied) ----
  void stopAllEvents(bool pausedOnly);
  void stopEvent(const char* name);
  // Withdraws the stacked starts of that tag; 0 withdraws nothing.
  void cancelStackedEvent(std::uint32_t stackTag);

  // ---- Lookup and queries ----
  EventTask* findTaskByHash(std::uint32_t nameId) const;
  // The task whose event id is name. Otherwise null when a task "old_<name>"
  // exists; otherwise, for a non-empty name, the task of the name without its
  // extension, with the warning "[warning][EventInvoker] getEventTask() must
  // process with eventId [%s]\n" on the error list.
  EventTask* findTask(const char* name) const;
  EventTask* getCurrentTask() const { return current_; }
  void setCurrentTask(EventTask* task) { current_ = task; }
  std::uint32_t taskCount() const { return tasks_.count(); }
  EventTask* taskAt(std::uint32_t i) const { return i < tasks_.count() ? tasks_[i] : nullptr; }

  bool isAnyEventPlaying() const;
  // A task of coroutine mode 0 (normal), 1 (seamless) or 2 (quick) plays;
  // false for other modes.
  bool isPlayingMode(std::int32_t mode) const;
  // Trigger kinds 0, 1, 5, 6 and 11; false for others.
  bool isPlayingTrigger(std::int32_t kind) const;
  bool isEventRunning(const char* name) const;
  // A null name asks whether any task starts.
  bool isEventStarting(const char* name) const;
  bool isTriggerKindStarting(std::int32_t kind) const;
  bool isEventDone(const char* name) const;
  bool areTriggerEventsDone(std::int32_t kind) const;
  bool isEventSkippingOrStarted(const char* name) const;
  bool isSkippableEventRunning() const;
  // The event mode is active and no screen fade runs.
  bool isEventModeReady() const { return eventMode_ == 2 && !screenFadeActive_; }
  // The coroutine mode of the first playing task (1 seamless); -1 while
  // none plays.
  std::int32_t currentMode() const;
  // The event mode: 0 off, 1 entering, 2 active, 3 leaving.
  std::int32_t eventMode() const { return eventMode_; }
  // Set when the event mode is left, until message 100006.
  bool isStartGateSet() const { return startGate_; }
  std::int32_t topPriority() const { return topPriority_; }
  bool isStackIdle() const { return stackIdle_; }

  // ---- Observers ----
  std::uint32_t addNameObserver(const char* name);
  void removeNameObserver(std::uint32_t id);
  bool isNameObserverPlaying(std::uint32_t id) const;
  // A task passes from starting to running.
  void notifyTaskBegun(const EventTask& task);

  void setReplaceText(const char* eventName, const char* key, const char* text);

  EventActorFactory* actorFactory() const { return factory_; }
  EventStackList* stack() const { return stack_; }
  EventStateObserver* observer() const { return observer_; }
  EventActorCamera* camera() const;

private:
  struct Entry {
    std::uint32_t entryId = 0;
    std::uint32_t scriptId = 0;
  };

  EventInvoker();
  ~EventInvoker();
  EventInvoker(const EventInvoker&) = delete;
  EventInvoker& operator=(const EventInvoker&) = delete;

  void loaderStep();
  void taskPass();
  void steppingPass(float dt);
  void updatePriorities();
  void notifyPlaying(const EventTask& task, bool wasPlaying);
  void deleteTasks();

  std::int32_t listLoadResult_ = -1;
  ovn::SimpleVector<EventTask*> tasks_;
  std::int32_t loaderStep_ = -1;
  LH_Script listScript_;
  ovn::SimpleVector<ovn::SimpleString> listNames_;
  ovn::SimpleVector<Entry> entries_;
  std::int32_t eventMode_ = 0;
  bool startGate_ = false;
  bool screenFadeActive_ = false;
  EventTask* current_ = nullptr;
  EventTask* lastDeclared_ = nullptr;
  std::int32_t previousTopPriority_ = kNoPriority;
  std::int32_t topPriority_ = kNoPriority;
  bool pauseLower_ = false;
  bool stackIdle_ = true;
  EventStackList* stack_ = nullptr;
  EventActorFactory* factory_ = nullptr;
  EventStateObserver* observer_ = nullptr;
  EventActorCamera* ownCamera_ = nullptr;
};

}  // namespace vask

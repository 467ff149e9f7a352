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
// camera (kind 6), all made through the actors' side table; without the
// table there is no camera and the event mode takes the view at once.
//
// Priorities: the top priority is the highest among active tasks (-5 when
// none). A rise pauses, stops or skips the lower tasks in the next task
// pass (by their interrupt kind; pause when the new start's trigger kind
// was 0 or 1); a fall resumes the tasks at the new top.
//
// The event mode: a blocking event (coroutine mode normal or quick) takes
// the stage over: 0 off, 1 entering (100001 [0, character status] posted;
// waits for the acknowledgements 100002, 100003 and 100004, or 50.0 s,
// then for the defeat camera and the event camera's setup), 2 active
// (100046 and 100017 posted, the enemies' event stop on), 3 leaving (100005
// posted, a pending 100027 answered with 100028, the start gate set until
// 100006, the area loader's added resources each drop one hold; waits for
// the screen fade and the camera's hand-back), then 0.
// Messages (every category): 100002-100004 the acknowledgements, 100006
// opens the start gate, 100018 a special event (100019 when it is not for
// this machine or has no actor), 100023 allows skipping again, 100038 the
// two-phase screen fade (100039 when it ends), 100027 an event request;
// every message then goes to the commands of the playing events.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/resource/script_handle.h"

namespace vask {

class CommandArgumentList;
class EventActor;
class EventActorFactory;
class EventCommandCamera_SetNewEventCamera;
class EventCommandCamera_SetNewEventCamera_Log;
struct EventActorSide;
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
  // The actor kind of the shared event camera.
  static constexpr std::int32_t kCameraActorKind = 6;
  // The event that plays 3D cut scenes, declared once the lists loaded.
  static constexpr const char* kPlay3dEventName = "sys_play3devt_000000";
  // Seconds the entry waits for its acknowledgements, and the start gate for
  // 100006, before going on without them.
  static constexpr float kEntryTimeout = 50.0f;
  static constexpr std::int32_t kCategory = 0x20;
  enum MessageCode : std::int32_t {
    kCodeModeBegin = 100001,
    kCodeActorAckA = 100002,
    kCodeActorAckB = 100003,
    kCodeGadgetAck = 100004,
    kCodeModeEnd = 100005,
    kCodeStartGateOpen = 100006,
    kCodeModeReady = 100017,
    kCodeSpecialEvent = 100018,
    kCodeSpecialDone = 100019,
    kCodeSkipAllowedAgain = 100023,
    kCodeEventRequest = 100027,
    kCodeEventRequestDone = 100028,
    kCodeScreenFade = 100038,
    kCodeScreenFadeDone = 100039,
    kCodeModeActive = 100046,
  };
  // The 3D event a special event of variation 2 plays without its first
  // flag, and the replacement key of the special event's actor.
  static constexpr const char* kSpecialVariation2Script = "sp_ch002b.event";
  static constexpr const char* kSpecialActorKey = "SP_EVENT_ACTOR";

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
  // The task, when active, gets its interrupt request; one still waiting
  // (starting, or paused) gets a stop and ends.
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
  bool isEventModeReady() const { return eventMode_ == 2 && !screenFade_.active; }
  // The coroutine mode of the first playing task (1 seamless); -1 while
  // none plays.
  std::int32_t currentMode() const;
  // The event mode: 0 off, 1 entering, 2 active, 3 leaving.
  std::int32_t eventMode() const { return eventMode_; }
  // Skipping every event: 0 idle; 1 requested (the skip manager), which the
  // next task pass turns into a skip request for every task (the actors
  // suspended) and 2; 2 skipping, until no task skips any more or no
  // blocking task remains: then 0, the skip manager's finish and the actors
  // resumed.
  enum SkipAllState : std::int32_t { kSkipAllIdle = 0, kSkipAllRequested = 1, kSkipAllSkipping = 2 };
  std::int32_t skipAllState() const { return skipAllState_; }
  void setSkipAllState(std::int32_t state) { skipAllState_ = state; }
  // Set when the event mode is left, until message 100006 (or, without it,
  // kEntryTimeout seconds later, with a notice).
  bool isStartGateSet() const { return startGate_; }
  bool isEventCameraStarted() const { return cameraStarted_; }
  bool isScreenFadeActive() const { return screenFade_.active; }

  // ---- Event mode ----
  // From mode 0 or 3 only: posts 100001 [0, characterStatus], mode 1, the
  // camera and acknowledgement flags cleared, the entry timer at
  // kEntryTimeout, the factory's release flag cleared, area loading off.
  void enterEventMode(bool quick, bool characterStatus);
  // From mode 2 only: see the class comment; mode 3.
  void leaveEventMode();

  // ---- Messages ----
  void onMessage(const message::messageData& message);
  // 100027: L0 [event name id or entry alias, replacement key, stage event
  // key, second key, spawn id]. Started: answered when the event mode is
  // left; not started: answered at once.
  void onEventRequest(const message::messageData& message);
  // The special event of the actor nameId (see 100018): true when started.
  bool startSpecialEvent(std::uint32_t nameId, std::int32_t variation, bool flag);
  // The character event of chara for the stage event nameId (100032 of
  // kind 3): the hero record's event of kind 3 for that costume. An event
  // script (".luac") starts as the event of its name, a 3D event (".event")
  // through kPlay3dEventName; either gets the argument (10, 11) {ints 13,
  // nameId; string: the 3D event to play, "" for a script} and trigger kind
  // kCharaEventTrigger. Only an event the stage's lists declared plays: a
  // stage names the character events it has. False (nothing started) when
  // the character has no such event, its name has another extension, no
  // list declared it or its task does not start.
  bool startCharaEvent(std::int32_t chara, std::uint32_t nameId, std::int32_t costume);
  // The event the last startCharaEvent started or declared (its name id; 0
  // before any).
  std::uint32_t charaEventId() const { return charaEventId_; }
  static constexpr std::int32_t kCharaEventKind = 3;
  static constexpr std::int32_t kCharaEventTrigger = 13;
  // colour: ARGB, 8 bits each. A first time of at least 0 covers channel 1
  // of the colour fade over it; when it has run out (a negative one at the
  // next update with a positive dt) the second time uncovers (when at least
  // 0) and 100039 is posted.
  void startScreenFade(float firstTime, float secondTime, std::uint32_t colour);
  void updateScreenFade(float dt);
  std::int32_t topPriority() const { return topPriority_; }
  bool isStackIdle() const { return stackIdle_; }

  // ---- Observers ----
  std::uint32_t addNameObserver(const char* name);
  void removeNameObserver(std::uint32_t id);
  bool isNameObserverPlaying(std::uint32_t id) const;
  // A task passes from starting to running.
  void notifyTaskBegun(const EventTask& task);

  void setReplaceText(const char* eventName, const char* key, const char* text);

  // ---- Actors (through the actors' side table, event_actor_side.h) ----
  // Makes or shares the actor of (kind, name, index); kind 6 is the shared
  // event camera, which is not an actor of the factory (null when there is
  // none). flags:
  // the extra value of the factory (a spawned mob's spawn value).
  EventActor* findActor(std::int32_t kind, const char* name, std::int32_t index, std::int32_t flags);
  // Only finds; null when none.
  EventActor* findActorByHash(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const;
  // Drops one count of the actor; kind 6 is never released.
  void releaseActor(std::int32_t kind, const char* name, std::int32_t index);
  // The factory's answers and group calls; with no factory every actor is
  // ready and valid and the calls do nothing.
  bool areAllActorsReady() const;
  bool areAllActorsValid() const;
  void startActorsOnce();
  void suspendActors();
  void resumeActors();
  std::int32_t notifyTalkStart(std::int32_t charaId, std::uint8_t flag, std::int32_t value, std::uint32_t nameId);
  void notifyTalkEnd();
  // The factory's release-on-zero flag (entering the event mode clears
  // it; leaving finishes the actors and sets it again); true without one.
  bool actorReleaseFlag() const;
  EventActorFactory* actorFactory() const { return factory_; }
  EventStackList* stack() const { return stack_; }
  EventStateObserver* observer() const { return observer_; }
  // The shared event camera, or null.
  EventActor* camera() const { return camera_; }
  // How the camera leaves the event (0 to 2) and over how many seconds.
  void setCameraEnd(std::int32_t mode, float time);
  // ---- Camera shots stored by name (the camera commands'; clearAll and the
  // destructor delete them) ----
  // A copy of shot stored under name (its attached actors registered again
  // with the current task); null, storing nothing, for a null name or when
  // a shot of that name id is stored: the first stays.
  EventCommandCamera_SetNewEventCamera_Log* addNewEventCameraLog(const char* name,
                                                                 const EventCommandCamera_SetNewEventCamera& shot);
  // Null for a null name or when none is stored under it.
  const EventCommandCamera_SetNewEventCamera_Log* findEventCameraLog(const char* name) const;
  void clearEventCameraLogs();

  // The event origin: the frame the events place their actors in (the
  // world actor, kind 4); the identity after a reset and once the event
  // mode is left.
  const ovn::math::Matrix4& eventWorldMatrix() const { return eventWorldMatrix_; }
  void setEventWorldMatrix(const ovn::math::Matrix4& matrix) { eventWorldMatrix_ = matrix; }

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
  void entryStep(float dt);
  void leaveStep();
  // The leave step's effects once the camera has handed the view back.
  void completeLeave();
  void updateStartGate(float dt);
  void answerRequests(bool newestOnly);
  void postSpecialDone();

  std::int32_t listLoadResult_ = -1;
  ovn::SimpleVector<EventTask*> tasks_;
  std::int32_t loaderStep_ = -1;
  LH_Script listScript_;
  ovn::SimpleVector<ovn::SimpleString> listNames_;
  ovn::SimpleVector<Entry> entries_;
  std::int32_t eventMode_ = 0;
  std::int32_t skipAllState_ = kSkipAllIdle;
  bool cameraStarted_ = false;
  bool actorAckA_ = false;
  bool actorAckB_ = false;
  bool gadgetAck_ = false;
  float entryTimer_ = 0.0f;
  bool startGate_ = false;
  float startGateTimer_ = 0.0f;
  struct ScreenFade {
    float timeLeft = 0.0f;
    float firstTime = 0.0f;
    float secondTime = 0.0f;
    std::uint32_t colour = 0;
    bool active = false;
    // The 100038's tag, which its 100039 carries.
    std::int32_t tag = 0;
  };
  ScreenFade screenFade_;
  // Keeps a special event's priority in force while its actor finishes:
  // state 0 none, 1 the event runs, 2 waiting for the actor.
  struct SpecialHold {
    std::uint32_t actorNameId = 0;
    std::int32_t priority = 0;
    std::int32_t state = 0;
    std::int32_t actionId = 0;
    bool active = false;
    bool waitForActor = false;
  };
  SpecialHold specialHold_;
  // The last 100018's tag, which its 100019 carries.
  std::int32_t specialTag_ = 0;
  bool answerNewestOnly_ = false;
  std::uint32_t charaEventId_ = 0;
  ovn::math::Matrix4 eventWorldMatrix_ = ovn::math::matrixIdentity();
  message::MessageSubscription subscription_;
  MessageAnswer requestAnswer_;
  EventTask* current_ = nullptr;
  EventTask* lastDeclared_ = nullptr;
  std::int32_t previousTopPriority_ = kNoPriority;
  std::int32_t topPriority_ = kNoPriority;
  bool pauseLower_ = false;
  bool stackIdle_ = true;
  EventStackList* stack_ = nullptr;
  // Made lazily through the side table that was installed then, and given
  // back through the same table.
  EventActorFactory* factory_ = nullptr;
  const EventActorSide* factorySide_ = nullptr;
  EventActorFactory* ensureFactory();
  EventStateObserver* observer_ = nullptr;
  // Made with the side table installed then, given back through it.
  EventActor* camera_ = nullptr;
  const EventActorSide* cameraSide_ = nullptr;
  ovn::SimpleVector<EventCommandCamera_SetNewEventCamera_Log*> cameraLogs_;
};

}  // namespace vask

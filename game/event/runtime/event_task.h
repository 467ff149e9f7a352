#pragma once
// vask::EventTask: one event: the precompiled script (".luac") that defines
// its functions, and the commands its Lua function pushes. The task loads
// its script, runs "<event id>_SetEventInfo" once loaded, builds its
// command list by running the event's function (named by the event id) to
// its end at once when it starts, then plays the commands on its event
// clock frame after frame until every one has finished. It pauses, skips
// and stops on request and reports its state to the EventInvoker, which
// creates it, steps it each frame and arbitrates between tasks.
//
// States: 0 loading, 1 loaded, 2 starting, 3 running, 4 ending, 5 paused,
// 6 skipping, 7 stopping, 8 failed, 9 finished. Playing: 2, 3, 6 or a skip
// on start pending; active: playing or 5. Coroutine mode: -1 until the
// script sets one, 0 normal, 1 seamless, 2 quick; normal and quick are
// blocking (they take the stage over through the event mode).
//
// Commands are owned (released, then deleted) and played in list order.
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_allocated.h"
#include "game/event/runtime/event_timer.h"
#include "game/resource/script_handle.h"

namespace vask {

class EventActor;
class EventCommandBase;

class EventTask : public EventAllocated {
public:
  enum State : std::int32_t {
    kStateNone = 0,
    kStateLoading = 0,
    kStateLoaded = 1,
    kStateStarting = 2,
    kStateRunning = 3,
    kStateEnding = 4,
    kStatePaused = 5,
    kStateSkipping = 6,
    kStateStopping = 7,
    kStateFailed = 8,
    kStateFinished = 9,
  };
  enum CoroutineMode : std::int32_t { kModeUnset = -1, kModeNormal = 0, kModeSeamless = 1, kModeQuick = 2 };
  // Request codes of the queue.
  enum Request : std::int32_t {
    kRequestStart = 0,
    kRequestPause = 1,
    kRequestSkip = 2,
    kRequestStop = 3,
    kRequestResume = 4,
    kRequestReload = 5,
  };
  // skipCommands' answers.
  enum SkipResult : std::int32_t { kSkipPending = 0, kSkipComplete = 1, kSkipBlocked = 2 };
  // Message codes (category 0x20).
  static constexpr std::int32_t kCodeEventEnded = 100047;
  static constexpr std::int32_t kCodeSpecialEnded = 100019;
  static constexpr std::int32_t kCodeSkipAllowed = 100022;
  static constexpr std::int32_t kEventCategory = 0x20;

  // Starts loading scriptName (with its extension, unchanged).
  explicit EventTask(const char* scriptName);
  virtual ~EventTask();
  EventTask(const EventTask&) = delete;
  EventTask& operator=(const EventTask&) = delete;

  // ---- Per frame (the invoker) ----
  // States 8 and 9 do nothing; state 0 takes a loading step; others one
  // step of the state machine. Then both running clocks grow by dt.
  void update(float dt);
  // Applies the queued requests (the invoker's task pass).
  void processRequests();

  // ---- Requests ----
  void pushRequestStart() { requests_.push(kRequestStart); }
  void pushRequestPause() { requests_.push(kRequestPause); }
  // Without force ignored for a seamless task or one of skip type 2.
  void pushRequestSkip(bool force);
  void pushRequestStop() { requests_.push(kRequestStop); }
  void pushRequestResume() { requests_.push(kRequestResume); }
  void pushRequestReload() { requests_.push(kRequestReload); }
  // Interrupt kind 0 pause, 1 stop, 2 skip (forced); others nothing.
  void pushRequestByKind(std::int32_t kind);

  // ---- Commands ----
  // Inserts at the insertion index while 0 <= index < count (advancing it
  // when above 0), else appends; returns the insertion index. Takes
  // ownership; null is ignored (-1).
  std::int32_t pushCommand(EventCommandBase* command);
  std::int32_t indexOfCommand(const EventCommandBase* command) const;
  // The first command of that command id whose event name id is command's.
  EventCommandBase* findCommand(std::int32_t id, const EventCommandBase* command) const;
  // The command before the insertion index while it is above 1, else the
  // last; null when empty.
  EventCommandBase* getLastCommand() const;
  std::uint32_t commandCount() const { return commands_.count(); }
  EventCommandBase* commandAt(std::uint32_t i) const { return i < commands_.count() ? commands_[i] : nullptr; }
  void notifyCommands(EventCommandBase* sender, std::int32_t value);

  // ---- Scheduling (state 3 and 6) ----
  // One running pass on clock 1; true when the event is done.
  bool runCommands(float dt);
  // One skipping pass: kSkipPending, kSkipComplete or kSkipBlocked.
  std::int32_t skipCommands();
  bool validateCommands();
  bool checkCommandActors();
  void pauseCommands();
  void resumeCommands();
  void abortCommands();
  void abortSameType(const EventCommandBase& command);
  bool allCommandsAllowStreaming() const;
  void clearCommands();

  // ---- Arguments ----
  const CommandValueList* findArgument(std::int32_t kind, std::int32_t index) const;
  // The arguments the event's starter gave, or null while none.
  const CommandArgumentList* arguments() const { return arguments_; }
  void setArgument(std::int32_t kind, std::int32_t index, const CommandValueList& values);
  void setArguments(const CommandArgumentList& list);

  // ---- Replacement texts: a name whose id is a key stands for its text ----
  void setReplaceText(const char* key, const char* text);
  void setReplaceTextById(std::uint32_t keyId, const char* text);
  void copyReplaceTexts(const EventTask& task);
  // The text of key's entry, or null.
  const char* replaceTextOf(std::uint32_t keyId) const;

  // ---- Actors ----
  // Actor names pass through the replacement texts first: a name whose id
  // is a key stands for the key's text.
  // The invoker's actor of (kind, name, index), made when none exists (its
  // count raised); a found actor is logged and released when the event
  // ends. Null without an invoker or for a kind that is not made. flags:
  // the factory's extra value (a spawned mob's spawn value).
  EventActor* registerActor(std::int32_t kind, const char* name, std::int32_t index, std::int32_t flags);
  // Only finds (nothing is made or logged); null when none.
  EventActor* findActorByName(std::int32_t kind, const char* name, std::int32_t index) const;
  EventActor* findActorByHash(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const;
  // Drops one count through the invoker, and the first matching log entry.
  void releaseActor(std::int32_t kind, const char* name, std::int32_t index);
  std::uint32_t actorLogCount() const { return actorLog_.count(); }
  // The event id's name id joins the EventManager's marked ids.
  void markEventStarted() const;

  // ---- Called events ----
  // Appends the pair; true when task was not yet in the list.
  bool addCalledTask(EventTask* task, std::int32_t value);
  // Runs eventName's function inline: its commands go just after
  // callingCommand (or to the end), and take its name.
  void callEventInline(const char* eventName, const EventCommandBase* callingCommand);

  // ---- Settings ----
  // Only while the task is not active.
  void setTriggerKind(std::int32_t kind);
  // 0 to 2, else 0.
  void setSkipType(std::int32_t type) { skipType_ = type >= 0 && type <= 2 ? type : 0; }
  void setStackOrder(std::int32_t order) { stackOrder_ = order; }
  void setPriority(std::int32_t priority) { priority_ = priority; }
  // Values above 2 (unsigned) become 2.
  void setInterruptKind(std::int32_t kind) { interruptKind_ = static_cast<std::uint32_t>(kind) > 2 ? 2 : kind; }
  // The Lua global "setEventPriorityInfo" stores the kind as given.
  void setInterruptKindAsGiven(std::int32_t kind) { interruptKind_ = kind; }
  void setCoroutineMode(std::int32_t mode) { coroutineMode_ = mode; }
  // Not for a seamless task.
  void setEndCameraParam(std::int32_t kind, float time);
  void setCallerName(const char* name) { callerName_.assignCStr(name ? name : ""); }
  void setAreaInfo(const char* area, const char* fallback);
  void requestRestart() { restartRequested_ = true; }
  // Lets outside tests place the task in a state.
  void setState(std::int32_t state) { state_ = state; }

  // ---- Queries ----
  std::int32_t state() const { return state_; }
  std::int32_t previousState() const { return previousState_; }
  bool isPlaying() const {
    return state_ == kStateStarting || state_ == kStateRunning || state_ == kStateSkipping || skipOnStart_;
  }
  bool isActive() const { return isPlaying() || state_ == kStatePaused; }
  bool isBlocking() const { return coroutineMode_ == kModeNormal || coroutineMode_ == kModeQuick; }
  bool isSkippable() const { return coroutineMode_ != kModeSeamless && skipType_ != 2; }
  bool isStartPaused() const { return startPaused_; }
  // A start request is queued or waits for a state it can apply in.
  bool isStartPending() const;
  bool isSkipOnStart() const { return skipOnStart_; }
  std::int32_t coroutineMode() const { return coroutineMode_; }
  std::int32_t priority() const { return priority_; }
  std::int32_t interruptKind() const { return interruptKind_; }
  std::int32_t triggerKind() const { return triggerKind_; }
  std::int32_t skipType() const { return skipType_; }
  std::int32_t stackOrder() const { return stackOrder_; }
  std::int32_t endCameraKind() const { return endCameraKind_; }
  float endCameraTime() const { return endCameraTime_; }
  bool allCommandsValid() const { return allCommandsValid_; }
  bool characterStatus() const { return characterStatus_; }
  const ovn::SimpleString& scriptName() const { return scriptName_; }
  const ovn::SimpleString& eventId() const { return eventId_; }
  std::uint32_t eventIdNameId() const { return eventIdNameId_; }
  const ovn::SimpleString& callerName() const { return callerName_; }
  const ovn::SimpleString& requiredArea() const { return requiredArea_; }
  const ovn::SimpleString& fallbackEvent() const { return fallbackEvent_; }
  const EventTimer& timer() const { return timer_; }
  // The script failed to load.
  bool hasLoadFailed() const { return loadFailed_; }

  bool calledFlag_ = false;
  bool characterStatus_ = false;

private:
  struct ReplaceText {
    std::uint32_t keyId = 0;
    ovn::SimpleString text;
    std::uint32_t textId = 0;
  };
  struct CalledTask {
    EventTask* task = nullptr;
    std::int32_t value = 0;
  };
  // The name is the one the actor was made under (after the replacement
  // texts), so a text changed later still releases the same actor.
  struct LoggedActor {
    std::int32_t kind = -1;
    ovn::SimpleString name;
    std::int32_t index = -1;
  };

  void loadStep();
  void stepMachine(float dt);
  // State 2's checks and set-up; true when the task went on to running.
  bool stepStarting();
  void endTask();
  void handEndCamera() const;
  void runSetEventInfo();
  void runEventFunction();
  // The replacement text of name's id, else name ("" for null).
  const char* translateActorName(const char* name) const;
  void releaseLoggedActors();
  ovn::ScriptObject* scriptObject() const { return script_.script(); }

  std::int32_t state_ = kStateLoading;
  std::int32_t previousState_ = -1;
  ovn::SimpleString scriptName_;
  ovn::SimpleString eventId_;
  std::uint32_t eventIdNameId_ = 0;
  LH_Script script_;
  EventTimer timer_;
  CommandArgumentList* arguments_ = nullptr;
  ovn::SimpleVector<EventCommandBase*> commands_;
  ovn::SimpleVector<std::int32_t> requests_;
  std::int32_t priority_ = -1;
  std::int32_t interruptKind_ = -1;
  std::int32_t triggerKind_ = -1;
  bool startPaused_ = false;
  bool skipOnStart_ = false;
  std::int32_t coroutineMode_ = kModeUnset;
  std::int32_t endCameraKind_ = 0;
  float endCameraTime_ = 0.0f;
  std::int32_t skipType_ = -1;
  bool allCommandsValid_ = false;
  bool restartRequested_ = false;
  std::int32_t insertionIndex_ = -1;
  // runCommands' settled head: the commands before settledCount_ are
  // skipped or finalized (or have invalid attached actors), which never
  // changes while the list stays as it is, and settledBase_ is the base
  // time after them. A change of the list starts it over.
  std::uint32_t settledCount_ = 0;
  float settledBase_ = 0.0f;
  bool startRequested_ = false;
  std::int32_t strongestRequest_ = -1;
  bool resumeRequested_ = false;
  bool reloadRequested_ = false;
  bool loadFailed_ = false;
  ovn::SimpleString requiredArea_;
  ovn::SimpleString fallbackEvent_;
  ovn::SimpleVector<ReplaceText> replaceTexts_;
  // This start saved and overrode the effect distances; its end restores
  // them.
  bool distancesOverridden_ = false;
  std::int32_t stackOrder_ = 0;
  ovn::SimpleString callerName_;
  ovn::SimpleVector<CalledTask> calledTasks_;
  ovn::SimpleVector<LoggedActor> actorLog_;
};

}  // namespace vask

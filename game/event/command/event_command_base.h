#pragma once
// EventCommandBase: one timed command of an event, the base of every
// command class. An event script's function calls command functions (Lua
// globals bound in event_command_registration.h); each call builds one
// command and pushes it onto the invoker's current task, so the script lays
// the event out as a time line before it plays. The task then drives every
// command through the non-virtual life-cycle steps below, which call the
// command's virtual operations and set its state.
//
// The scheduler contract the fields mean (EventTask::runCommands): each
// running pass walks the list in order with done = true and base = 0; a
// command whose actor check failed, or that waits for the previous while
// done is already false, is passed over; with t = T - base (T the task's
// event clock), the command executes while t >= startTime_ and its end is
// not reached (end reached: endTime_ != 0 and t >= endTime_); it is
// finished when update answers true and finalized at once when it has no
// end time, else when its end is reached. A finalized command stamps
// finalizeTime_ = T; an unfinalized one keeps the event alive unless it is
// background; an unfinalized hold stops the pass and a finalized (or
// skipped) hold makes base = its finalizeTime_ for every later command.
// Times -1/-1 (never set) count as end reached in the first pass: the
// command is finished and finalized without start.
//
// States: -1 new, 0 not valid, 1 valid, 2 running, 3 paused, 4 ended,
// 5 aborted, 6 skipped, 7 finalized.
//
// Times are seconds of the event clock; an end time of exactly 0 means none.
// Threads: the thread that updates the event manager's task; nothing locks.

#include <array>
#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/runtime/event_allocated.h"
#include "game/event/runtime/event_timer.h"

namespace vask::message {
struct messageData;
}

namespace vask {

class CommandArgumentList;
class CommandValueList;
class EventActor;
class EventTask;

// One event actor attached to a command (common_attachPosition and its
// siblings). Copies duplicate the strings; the command's list owns them.
struct AttachedActor {
  std::int32_t actorKind = -1;
  std::int32_t actorIndex = -1;
  // "RANDOM" and "CALLDER" are looked up specially by the event actors.
  ovn::SimpleString actorName;
  std::int32_t attachMode = -1;
  ovn::SimpleString nodeName;
  bool useNode = false;
  bool option = false;
  // The actor was not resolved when it was attached.
  bool invalid = true;
};

class EventCommandBase : public EventAllocated {
public:
  enum State : std::int32_t {
    kStateNew = -1,
    kStateInvalid = 0,
    kStateValid = 1,
    kStateRunning = 2,
    kStatePaused = 3,
    kStateEnded = 4,
    kStateAborted = 5,
    kStateSkipped = 6,
    kStateFinalized = 7,
  };
  // The family each command class passes to the constructor (7 and 8 are
  // not used). With getCommandKind it makes the command kind.
  enum Category : std::int32_t {
    kCategoryCamera = 0,
    kCategoryCharacter = 1,
    kCategoryEffect = 2,
    kCategoryDebug = 3,
    kCategoryEnemy = 4,
    kCategoryGadget = 5,
    kCategoryRender = 6,
    kCategorySound = 9,
    kCategorySystem = 10,
    kCategoryTransition = 11,
    kCategory2dEvent = 12,
    kCategoryUi = 13,
  };
  // Bit 1 of commandFlags_: the command ends its event (markEventEnd).
  static constexpr std::uint32_t kFlagEventEnd = 1u << 1;
  // reportError's diagnostic line, with its terminator.
  static constexpr std::size_t kErrorLineSize = 128;

  // Takes the event name and its name id from the invoker's current task
  // (empty and 0 without one).
  explicit EventCommandBase(std::int32_t category);
  // A copy takes the category, the scheduling flags (timersEnabled_ to
  // keepGameFlag_), commandFlags_ and the attached actors, registering each
  // copied actor again with the current task; everything else starts from
  // the defaults, and the event name is the current task's.
  EventCommandBase(const EventCommandBase& source);
  EventCommandBase& operator=(const EventCommandBase&) = delete;

  // Commands are made and deleted by the thousand with every event: they
  // come from free lists of blocks by size, kept per thread (no lock), over
  // chunks of heap 0 that stay for the life of the process; a command too
  // large for the lists comes from heap 0 itself. Null when memory is
  // exhausted (the new-expression then constructs nothing). A block may be
  // deleted on another thread than the one that made it.
  static void* operator new(std::size_t size, const char* tag) noexcept;
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // ---- Virtual operations, in slot order ----
  virtual ~EventCommandBase() = default;
  // False keeps the command in state 0; the event waits and asks again the
  // next frame (the place to wait for services and actors).
  virtual bool validate() { return true; }
  // False when an attached actor is invalid ("Exist Invalid Attached
  // Actor[%s|%d]"): the command never runs and the event ends failed.
  virtual bool checkAttachedActors();
  virtual void start() {}
  virtual bool canStart(float /*dt*/) { return true; }
  // True when the command is done.
  virtual bool update(float /*dt*/) { return true; }
  virtual void onEnd() {}
  virtual void onFinalize() {}
  // Starts a command that never started. An override that must postpone
  // the skip sets skipRefused_; the result is not used.
  virtual bool onSkip();
  virtual void onAbort() { onEnd(); }
  virtual void onPause() {}
  virtual void onResume() {}
  virtual void onRelease() {}
  // sender: the broadcasting command (notifyOthers).
  virtual void onNotify(EventCommandBase* /*sender*/, std::int32_t /*value*/) {}
  // Every message the invoker receives while the task starts, runs or skips.
  virtual void onEventMessage(const message::messageData& /*message*/) {}
  virtual std::int32_t getCommandKind() const = 0;
  virtual bool isHold() const { return hold_; }

  // ---- Life-cycle steps (the task's scheduler only) ----
  // state_ = validate ? 1 : 0.
  void prepare();
  // Asks checkAttachedActors until it answers true, and keeps that answer.
  bool checkReady();
  // State 2; starts the command once canStart allows (start, then timers 0
  // and 1 restarted), and from then answers update (dt) and advances the
  // timers; false while not started. Inline: the task runs it for every
  // running command each frame.
  bool execute(float dt) {
    state_ = kStateRunning;
    if (!updating_ && canStart(dt)) begin();
    if (!updating_) return false;
    const bool done = update(dt);
    if (timersEnabled_) timers_.update(dt);
    return done;
  }
  // onEnd, timers stopped, the name observer the command waits on removed;
  // state 4.
  void finish();
  // onSkip; false when it set skipRefused_ (nothing else changes, the flag
  // is cleared); else timers stopped, state 6, true.
  bool skip();
  // onAbort, timers stopped, state 5.
  void abort();
  // onPause, timer 1 stopped, state 3.
  void pause();
  // onResume, timer 1 resumed without reset, state 2.
  void resume();
  // Only in states 4, 5 and 6: onFinalize, state 7.
  void finalize();
  void release() { onRelease(); }
  void notify(EventCommandBase* sender, std::int32_t value) { onNotify(sender, value); }
  void onMessage(const message::messageData& message) { onEventMessage(message); }

  // ---- For command classes (the task: the invoker's current task, which
  // during any life-cycle step is the command's owner) ----
  // statusText_ = message (empty for null) and the diagnostic line
  // "[error][<event name of the current task>|id<commandId_, 2 digits>]
  // <message or UNKNOWN ERROR>\n", cut to kErrorLineSize - 1 characters.
  void reportError(const char* message);
  // The last diagnostic line reportError made ("" before any).
  static const char* lastErrorLine();
  static EventTask* currentTask();
  // The current task's last command (honouring its insertion index); null
  // without a task or command.
  static EventCommandBase* getLastCommand();
  // The 2D position of the root object of the layout that shows the theater
  // character of a slot, from the 2D adventure's view; (0, 0) without a 2D
  // adventure and for an empty, hidden or portrait-less slot.
  static std::array<float, 2> getTheaterCharaPosition(std::int32_t slot);
  // The argument the event's starter gave this command kind, or null.
  const CommandValueList* findCommandArgument() const;
  // Null outside 0 .. count - 1.
  const AttachedActor* getAttachedEntry(std::int32_t index) const;
  // The entry's event actor on the current task; null outside the list,
  // for an invalid entry, or when the task has no such actor.
  EventActor* getAttachedActor(std::int32_t index) const;
  // With the entry's actor: its node's (useNode) or its own position plus
  // offset turned into its frame; else offset unchanged.
  ovn::math::Vector4 getAttachedPosition(std::int32_t index, const ovn::math::Vector4& offset) const;
  // With the entry's actor: its node's (useNode) or its own rotation plus
  // offset; else offset unchanged.
  ovn::math::Vector4 getAttachedRotation(std::int32_t index, const ovn::math::Vector4& offset) const;
  bool isSameEvent(const EventCommandBase& other) const { return eventNameId_ == other.eventNameId_; }
  // Bit number bit (0 to 31) of commandFlags_.
  bool testCommandFlag(std::int32_t bit) const {
    return bit >= 0 && bit < 32 && ((commandFlags_ >> bit) & 1u) != 0;
  }
  // Sets kFlagEventEnd when name is "COMMACRO_EVENT_END" (by name id): true.
  bool markEventEnd(const char* name);
  // notify (this, value) on every other command of the current task that
  // listens, in list order.
  void notifyOthers(std::int32_t value);
  // The event manager's character table; 0, null, -1 and 0 without one.
  static std::uint32_t getCharaNameId(std::int32_t charaId);
  static const char* getCharaName(std::int32_t charaId);
  static std::int32_t getCharaIdByNameId(std::uint32_t nameId);
  static std::int32_t getCharaEntryValue(std::uint32_t nameId);
  // The event manager's alias of name (by name id); 0 without one.
  static std::uint32_t getEventAliasId(const char* name);
  // EventTask::setReplaceText on the invoker's task of that name, if any.
  static void setEventReplaceText(const char* eventName, const char* key, const char* text);
  const EventTimer& timers() const { return timers_; }
  // Appends one attached actor resolved by the attachment mode (0 to 5)
  // through the current task; an unresolved one is appended invalid, so
  // that the command's actor check fails. Defined with the base command
  // functions (event_command_common.cpp).
  void attachActor(std::int32_t mode, const char* actorName, std::uint32_t keyId, const char* nodeName, bool option);

  // ---- Calling another event (event_command_call.cpp) ----
  // Whether target may be called from current: false with the message
  // "CurrentEvent == NULL" or "NextEvent == NULL" for a missing one, and,
  // when priorities are compared and differ, "Called Difference
  // Priority[<current>:<priority>]->[<target>:<priority>]" (at most 127
  // characters); true with an empty message otherwise.
  static bool checkCallTarget(const EventTask* current, const EventTask* target, bool comparePriority,
                              ovn::SimpleString& message);
  // Calls the event of that name from the current task: 0 called, wait for
  // it (waitObserverId_ observes its name); 1 done; 2 failed (no task or
  // target, another priority, a switch to the running event itself, with
  // "Abort Event Skip [Infinity Loop]" on the error list, or a second
  // switch to one target in one run). A call starts the target with
  // arguments, or else the current task's own, and the current trigger
  // kind; a seamless target is done at once. A switch runs a target of the
  // same coroutine mode inline after this command, and starts one of
  // another mode as an event of its own. The running event calling itself
  // starts over when it ends (1). inheritPriority gives the target the
  // current priority first. A target that starts through the event stack
  // is done at once; every call that reaches a target copies the current
  // replacement texts to it and sets its called flag.
  std::int32_t callEvent(const char* eventName, bool switchEvent, bool inheritPriority,
                         const CommandArgumentList* arguments);
  // True for a result other than 0; for 0, once the observed event has
  // started running. eventName is not read.
  bool isCallStarted(std::int32_t result, const char* eventName) const;

  // ---- Fields, in declaration order ----
  std::int32_t commandId_ = -1;
  std::int32_t category_;
  float startTime_ = -1.0f;
  float endTime_ = -1.0f;
  ovn::SimpleString eventName_;
  std::uint32_t eventNameId_ = 0;
  std::int32_t state_ = kStateNew;
  bool started_ = false;
  bool updating_ = false;
  float finalizeTime_ = -1.0f;
  ovn::SimpleString statusText_;
  bool actorsReady_ = false;
  ovn::SimpleVector<AttachedActor> attachedActors_;
  EventTimer timers_;
  bool timersEnabled_ = true;
  bool hold_ = false;
  bool waitForPrevious_ = false;
  bool background_ = false;
  bool skippable_ = true;
  bool yieldOnFirstRun_ = false;
  // False in any command of a normal or quick event: the task clears bit 0
  // of the game task's flag mask when the event starts running.
  bool keepGameFlag_ = true;
  std::uint32_t commandFlags_ = 0;
  // The invoker's name observer the command waits on (0: none); finish
  // removes it.
  std::int32_t waitObserverId_ = 0;
  bool skipRefused_ = false;
  bool listensToNotify_ = false;
  // When the command first runs, the task aborts every running command of
  // the same kind (category_ and getCommandKind).
  bool replacesSameType_ = false;

private:
  void begin();
  void stopTimers();
};

}  // namespace vask

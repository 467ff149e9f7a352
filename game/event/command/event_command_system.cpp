/*
 * Implements the system commands that event scripts can issue, such as fades, waits, flags,
 * branching and 3D scenes. A script name reaches its handler through the binding table at the end,
 * and most handlers push a command object onto the current event task. validate reads overrides or
 * waits for readiness, checkAttachedActors reports what is missing, start acts, and update returns
 * true once the command is finished. Script-running commands share one small state machine, and
 * the branching ones add a choice of script in front of it. Companion functions change the command
 * pushed last, so a script must call them right after the command they belong to.
 */
#include "game/event/command/event_command_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/script/command_binding.h"
#include "engine/app/timer.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"
#include "game/event/command/event_command_system_flow.h"
#include "game/event/command/event_command_system_master.h"
#include "game/event/command/event_command_system_requests.h"
#include "game/event/command/event_command_system_stage.h"
#include "game/event/command/event_command_system_movie.h"
#include "game/event/command/event_command_system_switches.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_task.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {

void pushOnTask(EventTask* task, EventCommandBase* command) { task->pushCommand(command); }

// Gives the companion functions access to the command just pushed. Null is returned when another
// command was pushed since, so a misplaced companion call changes nothing.
EventCommandSystemBase* lastSystemCommand(std::int32_t kind) {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  // The category is tested as well as the kind because the cast below holds only for system
  // commands; a matching kind number alone does not prove the type.
  if (!last || last->category_ != EventCommandBase::kCategorySystem || last->getCommandKind() != kind) return nullptr;
  return static_cast<EventCommandSystemBase*>(last);
}

// A missing EventSystem counts as valid here, because checkAttachedActors is the step that reports
// it. Returning false for it would hide that error behind what looks like a command that is not
// ready.
bool EventCommandSystemBase::validate() {
  if (!EventCommandBase::validate()) return false;
  const EventSystem* system = EventSystem::getInstance();
  // While the system exists but has not reached its started state, the command is not yet valid.
  return !system || system->state() == EventSubTask::kStateStarted;
}

// The base check runs first, so a failure there is the only one reported. Derived commands call
// this before their own tests and can then count on the system having existed at check time.
bool EventCommandSystemBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  if (EventSystem::getInstance()) return true;
  reportError("EventSystem == NULL");
  return false;
}

void EventCommandSystem_SetEnableControl::CreateCommand(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableControl>("EventCommandSystem_SetEnableControl", enable);
}

void EventCommandSystem_SetEnableControl::start() {
  EventSystem* system = EventSystem::getInstance();
  // The system is looked up at each use and not kept from the check, so if it has gone since then,
  // start quietly does nothing.
  if (!system) return;
  system->setPlayerControl(enable_, 0);
  echoStep("event system: control %s", enable_ ? "on" : "off");
}

void EventCommandSystem_SetEnableEventSkip::CreateCommand(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableEventSkip>("EventCommandSystem_SetEnableEventSkip", enable);
}

void EventCommandSystem_SetEnableEventSkip::start() {
  // The setter is given 1 or 0 and not the bool itself.
  if (EventSystem* system = EventSystem::getInstance()) system->setEnableEventSkip(enable_ ? 1 : 0);
}

EventCommandSystem_StartFade::EventCommandSystem_StartFade(std::int32_t direction, std::int32_t fadeKind,
                                                           const ovn::math::Vector4& colour, float duration)
    : EventCommandSystemBase(kKind), direction_(direction), fadeKind_(fadeKind), colour_(colour),
      duration_(duration) {}

void EventCommandSystem_StartFade::CreateCommand(std::int32_t direction, std::int32_t fadeKind,
                                                 ovn::math::Vector4 colour, float duration) {
  pushSystemCommand<EventCommandSystem_StartFade>("EventCommandSystem_StartFade", direction, fadeKind, colour,
                                                  duration);
}

// Shared by start, onSkip and onAbort, which differ just in the direction and duration they pass.
// Kind and colour come from the command, so all three act on the same sort of fade.
void EventCommandSystem_StartFade::apply(std::int32_t direction, float duration) const {
  EventSystem* system = EventSystem::getInstance();
  if (!system) return;
  // The alpha is fixed at 1, so the w of the colour given by the script has no effect.
  const float colour[4] = {colour_.x, colour_.y, colour_.z, 1.0f};
  // !(d > 0) also takes NaN to 0.
  system->startFade(fadeKind_, direction, colour, duration > 0.0f ? duration : 0.0f);
}

void EventCommandSystem_StartFade::start() {
  apply(direction_, duration_);
  echoStep("event system: fade kind %d, direction %d, %.2f s", static_cast<int>(fadeKind_),
           static_cast<int>(direction_), static_cast<double>(duration_));
}

// Ends with the system's fade, not after duration_ seconds counted here. The question names no
// fade kind, so the answer is not tied to the fade this command began.
bool EventCommandSystem_StartFade::update(float) {
  const EventSystem* system = EventSystem::getInstance();
  return !system || !system->isFadeRunning();
}

// Requests the same end state with no duration, so a skipped event leaves the screen as the full
// fade would have. This also works when start has not run, since apply needs nothing from it.
bool EventCommandSystem_StartFade::onSkip() {
  apply(direction_, 0.0f);
  return true;
}

// Undoes the fade at once by asking for the opposite direction: 1 becomes 0, and 0 becomes 1. A
// direction other than 1 is also answered with 1.
void EventCommandSystem_StartFade::onAbort() { apply(direction_ == 1 ? 0 : 1, 0.0f); }

void EventCommandSystem_SetShowBackGround::CreateCommand(bool show) {
  pushSystemCommand<EventCommandSystem_SetShowBackGround>("EventCommandSystem_SetShowBackGround", show);
}

void EventCommandSystem_SetShowBackGround::start() {
  EventSystem* system = EventSystem::getInstance();
  if (!system) return;
  // An argument set for this command can choose the marked form of the change through its first
  // bool. Without an argument, or with that bool false, the plain form is used.
  const CommandValueList* argument = findCommandArgument();
  if (argument && argument->getBool(0)) {
    system->changeMapHideMarked(show_);
  } else {
    system->changeMapHide(show_, 0);
  }
  // The depth is read after the change, so the log shows the result of this command and not the
  // state before it.
  echoStep("event system: background %s, depth %d", show_ ? "shown" : "hidden",
           static_cast<int>(system->mapHideDepth()));
}

void EventCommandSystem_SetDeltaRate::CreateCommand(float rate) {
  pushSystemCommand<EventCommandSystem_SetDeltaRate>("EventCommandSystem_SetDeltaRate", rate);
}

// Needs the timer that start writes to, and refuses events running in seamless mode. The tests run
// in order and stop at the first failure, so one error is reported at a time.
bool EventCommandSystem_SetDeltaRate::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  if (!ovn::Timer::getInstance()) {
    reportError("Timer::order() == NULL");
    return false;
  }
  const EventTask* task = currentTask();
  // Having no current task is reported with the same text as a seamless one, because the mode
  // cannot be read without a task.
  if (!task || task->coroutineMode() == EventTask::kModeSeamless) {
    reportError("cannot execute in SEAMLESS event");
    return false;
  }
  return true;
}

// Writes the slow-down state straight into the shared timer, with rate_ as the floor. The timer is
// common to the program, so the change is not confined to this event. These fields belong together
// and are set as a group.
void EventCommandSystem_SetDeltaRate::start() {
  ovn::Timer* timer = ovn::Timer::getInstance();
  if (!timer) return;
  timer->slowDownActive_ = true;
  timer->slowDownTimeLeft_ = -1.0f;
  timer->slowDownFloor_ = rate_;
  timer->slowDownWord0_ = 0;
}

// The command carries its whole meaning in skippable_, which is the reverse of the script's
// argument: stop = true gives skippable_ = false, and stop = false gives an ordinary skippable
// command.
void EventCommandSystem_StopSkip::CreateCommand(bool stop) {
  // The flag is set after the push, so the pointer is tested first; with no command there is
  // nothing to mark.
  if (auto* command = pushSystemCommand<EventCommandSystem_StopSkip>("EventCommandSystem_StopSkip")) {
    command->skippable_ = !stop;
  }
}

namespace {

// A waited id must name an earlier command of the event: not 0, and below
// the waiting command's own id.
bool isWaitableId(std::int32_t waitId, std::int32_t ownId) { return waitId != 0 && waitId < ownId; }

void reportInvalidWait(EventCommandBase& command, std::int32_t waitId) {
  char text[64];
  // The text has 27 fixed characters and an int takes at most 11, so with the terminator it needs
  // 39 of the 64 bytes and is not cut.
  std::snprintf(text, sizeof text, "wait Invalid Command[id = %02d]", waitId);
  command.reportError(text);
}

// The command of that id in the current task keeps its waiter waiting
// while it exists, had its actors ready and is not finalized.
bool isStillRunning(std::int32_t waitId, const EventCommandBase& waiter) {
  if (waitId == -1) return false;  // an empty slot
  const EventTask* task = EventCommandBase::currentTask();
  // With no current task there is nothing to search, which counts as not found and so ends the
  // wait.
  const EventCommandBase* waited = task ? task->findCommand(waitId, &waiter) : nullptr;
  // A command that cannot be found no longer holds its waiter, and neither does one whose actors
  // were not ready. Without the second test, a command that failed its check could keep the event
  // waiting.
  return waited && waited->state_ != EventCommandBase::kStateFinalized && waited->actorsReady_;
}

// Wraps the key test in a function without parameters, which is the form poll_ is called in.
bool menuDecidePressed() { return isMenuKeyTriggered(1); }

// Number of button-wait commands in existence, kept by their constructor and destructor and read
// through liveCount.
std::int32_t waitButtonCommands = 0;

}  // namespace

// A null group name is stored as an empty string, so later calls to c_str() have a valid string.
EventCommandSystem_SetEventFlag::EventCommandSystem_SetEventFlag(const char* groupName, std::int32_t flagId, bool set)
    : EventCommandSystemBase(kKind), groupName_(groupName ? groupName : ""), flagId_(flagId), set_(set) {}

void EventCommandSystem_SetEventFlag::CreateCommand(const char* groupName, std::int32_t flagId, bool set) {
  pushSystemCommand<EventCommandSystem_SetEventFlag>("EventCommandSystem_SetEventFlag", groupName, flagId, set);
}

// Values from a command argument replace those given by the script: int 0 is the mode, int 1 the
// flag id and bool 0 the new value. This has to happen before checkAttachedActors, which tests the
// final flag id. The group name is not replaced.
bool EventCommandSystem_SetEventFlag::validate() {
  if (!EventCommandSystemBase::validate()) return false;
  if (const CommandValueList* argument = findCommandArgument()) {
    mode_ = argument->getInt(0);
    flagId_ = argument->getInt(1);
    set_ = argument->getBool(0);
  }
  return true;
}

bool EventCommandSystem_SetEventFlag::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  // The cast turns a negative id into a very large one, for example -1 into 4294967295, so one
  // range test covers both ends.
  if (EventSystem::isValidFlagBit(static_cast<std::uint32_t>(flagId_))) return true;
  char text[64];
  std::snprintf(text, sizeof text, "Flag Id[%d] is invalid number", flagId_);
  reportError(text);
  return false;
}

// mode_ picks the owner of the flag. Mode 0 changes a bit in the named group held by the event
// system, mode 1 changes a flag of the encounter manager and ignores the group name, and other
// modes change nothing.
void EventCommandSystem_SetEventFlag::start() {
  if (mode_ == 0) {
    if (EventSystem* system = EventSystem::getInstance()) {
      system->setNamedFlag(groupName_.c_str(), static_cast<std::uint32_t>(flagId_), set_);
      echoStep("event system: flag %s %d %s", groupName_.c_str(), static_cast<int>(flagId_), set_ ? "set" : "cleared");
    }
  } else if (mode_ == 1) {
    if (EventEncounterManager* encounters = EventEncounterManager::getInstance()) encounters->setFlag(flagId_, set_);
  }
}

EventCommandSystem_WaitCommandEnd::EventCommandSystem_WaitCommandEnd(std::int32_t waitId)
    : EventCommandSystemBase(kKind), waitId_(waitId) {
  hold_ = true;
}

void EventCommandSystem_WaitCommandEnd::CreateCommand(std::int32_t waitId) {
  pushSystemCommand<EventCommandSystem_WaitCommandEnd>("EventCommandSystem_WaitCommandEnd", waitId);
}

// With an own id of 5, waiting for 3 is accepted, while 0, 5 and 7 are reported. A command that
// waited for itself could not finish, because it would be the one still running.
bool EventCommandSystem_WaitCommandEnd::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  if (isWaitableId(waitId_, commandId_)) return true;
  reportInvalidWait(*this, waitId_);
  return false;
}

// Polled afresh on each update by id and not through a stored pointer, so it does not matter if
// the awaited command is removed in the meantime.
bool EventCommandSystem_WaitCommandEnd::update(float) { return !isStillRunning(waitId_, *this); }

EventCommandSystem_WaitMultiCommandEnd::EventCommandSystem_WaitMultiCommandEnd(const std::int32_t (&waitIds)[kSlots])
    : EventCommandSystemBase(kKind) {
  // Ids from kEmptySlotFrom upwards mark unused slots and are stored as -1, the one value
  // isStillRunning treats as empty. Smaller ids are kept as they are, including 0, which the check
  // then refuses.
  for (std::int32_t i = 0; i < kSlots; ++i) waitIds_[i] = waitIds[i] >= kEmptySlotFrom ? -1 : waitIds[i];
  hold_ = true;
}

void EventCommandSystem_WaitMultiCommandEnd::CreateCommand(std::int32_t a, std::int32_t b, std::int32_t c,
                                                           std::int32_t d, std::int32_t e) {
  // The constructor takes a reference to an array of exactly kSlots ids, so a changed slot count
  // must be matched here and in the parameter list.
  const std::int32_t ids[kSlots] = {a, b, c, d, e};
  pushSystemCommand<EventCommandSystem_WaitMultiCommandEnd>("EventCommandSystem_WaitMultiCommandEnd", ids);
}

// A slot emptied to -1 passes the same test as a real id, being neither 0 nor above an own id of 0
// or more. The first bad id is reported and ends the check.
bool EventCommandSystem_WaitMultiCommandEnd::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  for (std::int32_t id : waitIds_) {
    if (isWaitableId(id, commandId_)) continue;
    reportInvalidWait(*this, id);
    return false;
  }
  return true;
}

// Finished when none of the awaited commands is still running, so the slowest one decides. If all
// slots are empty, it is finished at the first update.
bool EventCommandSystem_WaitMultiCommandEnd::update(float) {
  for (std::int32_t id : waitIds_) {
    if (isStillRunning(id, *this)) return false;
  }
  return true;
}

void EventCommandSystem_WaitSetupGame::CreateCommand() {
  pushSystemCommand<EventCommandSystem_WaitSetupGame>("EventCommandSystem_WaitSetupGame");
}

// The key test is stored as a function pointer, so update does not depend on which input is asked.
EventCommandSystem_WaitButtonPushed::EventCommandSystem_WaitButtonPushed(float timeLimit)
    : EventCommandSystemBase(kKind), poll_(&menuDecidePressed), timeLimit_(timeLimit) {
  ++waitButtonCommands;
}

// Must stay paired with the increment in the constructor, or liveCount drifts for the rest of the
// run.
EventCommandSystem_WaitButtonPushed::~EventCommandSystem_WaitButtonPushed() { --waitButtonCommands; }

// Counts commands that exist, including ones that are queued and have not started to wait.
std::int32_t EventCommandSystem_WaitButtonPushed::liveCount() { return waitButtonCommands; }

// The first script argument is accepted to keep the script signature and is not used.
void EventCommandSystem_WaitButtonPushed::CreateCommand(std::int32_t, float timeLimit) {
  pushSystemCommand<EventCommandSystem_WaitButtonPushed>("EventCommandSystem_WaitButtonPushed", timeLimit);
}

bool EventCommandSystem_WaitButtonPushed::update(float) {
  // A negative limit means no time limit. The limit is tested before the button, so with a limit
  // of 5, a timer reading of 5 or more ends the wait without the input being polled.
  if (timeLimit_ >= 0.0f && timers_.time(1) >= timeLimit_) return true;
  return poll_ && poll_();
}

// Turns a placeholder name into the script name of a hero's event. Names other than SP, VI, EN and
// CH are left alone and count as resolved. For a placeholder, the character must have an actor
// with a model; if not, false is returned and the name is unchanged, so the placeholder survives
// for another attempt.
bool resolveEventName(ovn::SimpleString& name, std::int32_t charaId) {
  // The hashes are computed on the first call and reused, as this runs for each script name a
  // command is given.
  static const std::uint32_t kSp = ovn::crc32String("SP");
  static const std::uint32_t kVi = ovn::crc32String("VI");
  static const std::uint32_t kEn = ovn::crc32String("EN");
  static const std::uint32_t kCh = ovn::crc32String("CH");
  const std::uint32_t id = ovn::crc32String(name.c_str());
  // Stays -1 for CH, which is a known placeholder without an entry number.
  std::int32_t entry = -1;
  if (id == kSp) {
    entry = 0;
  } else if (id == kVi) {
    entry = 1;
  } else if (id == kEn) {
    entry = 2;
  } else if (id != kCh) {
    return true;
  }
  EventServices::CharacterActor actor;
  if (!event_services::findCharacterActor(charaId, &actor) || !actor.modelActor) return false;
  // A hero in alternate form uses entry 3 in place of 2. The other entries do not depend on the
  // form.
  if (entry == 2 && actor.alternateForm) entry = 3;
  if (entry < 0) {
    // For CH the name is emptied, so the final test returns false.
    name.assignCStr("");
  } else {
    const char* script = heroEntryName(actor.charaId, static_cast<std::uint32_t>(actor.costume), entry);
    // The table's name is stored without its file extension. A missing entry becomes an empty
    // name, which the final test turns into a failure.
    name = ovn::removeExtension(ovn::SimpleString(script ? script : ""));
  }
  return !name.empty();
}

// Requests the event and moves the state machine on to kSwitched; update does the waiting. The
// name is kept because the later questions to the invoker are asked by name.
void EventCommandSystemScriptBase::runScript(const char* name, bool skipping) {
  scriptName_.assignCStr(name ? name : "");
  // An empty name leaves scriptState_ untouched, so a command that has not run anything stays idle
  // and update reports it finished.
  if (scriptName_.empty()) return;
  switchResult_ = callEvent(scriptName_.c_str(), skipping, true, nullptr);
  scriptState_ = kSwitched;
}

// Goes from kSwitched to kWaitingForEnd or kDone once the call has started, and from
// kWaitingForEnd to kDone once the event has ended. One update makes at most one of these steps,
// so the end is looked for on the update after the start at the earliest.
bool EventCommandSystemScriptBase::update(float) {
  if (scriptState_ == kSwitched && isCallStarted(switchResult_, scriptName_.c_str())) {
    // waitForEnd_ is read here, when the call has started, so a script can still set it after the
    // command was pushed.
    scriptState_ = waitForEnd_ ? kWaitingForEnd : kDone;
  } else if (scriptState_ == kWaitingForEnd) {
    const EventInvoker* invoker = EventInvoker::getInstance();
    // Without an invoker nothing could report the end, so the wait is given up instead of lasting
    // forever.
    if (!invoker || invoker->isEventDone(scriptName_.c_str())) scriptState_ = kDone;
  }
  // kIdle counts as finished too: it means no script was run, for instance because a branch chose
  // none.
  return scriptState_ == kDone || scriptState_ == kIdle;
}

// A skip must still run the script the command stands for, since later parts of the event may
// depend on it. A command that had not started runs it now in skipping mode; one already under way
// looks at the state of the called event.
bool EventCommandSystemScriptBase::onSkip() {
  if (!started_) {
    runHook(true);
    return true;
  }
  // If the command does not wait for the script, or no call is in progress, there is nothing left
  // to hold the skip back.
  if (!waitForEnd_ || (scriptState_ != kSwitched && scriptState_ != kWaitingForEnd)) return true;
  const EventInvoker* invoker = EventInvoker::getInstance();
  const char* name = scriptName_.c_str();
  // The called event is known to the invoker and has not ended, so this is recorded in
  // skipRefused_. The return value stays true, which means a caller that cares must read the flag
  // as well.
  if (invoker && !invoker->isEventDone(name) && invoker->isEventSkippingOrStarted(name)) skipRefused_ = true;
  return true;
}

// Takes up to two script names, where the position is the branch number that selectBranch returns.
// Commands with a single script pass a count of 1 and a null second name.
EventCommandSystemBranchingBase::EventCommandSystemBranchingBase(std::int32_t kindIndex, const char* first,
                                                                 const char* second, std::uint32_t count)
    : EventCommandSystemScriptBase(kindIndex) {
  const char* names[2] = {first, second};
  for (std::uint32_t i = 0; i < count && i < 2; ++i) {
    // A null name is still pushed, as an empty string, so that the names after it keep their
    // index. chooseAndRun treats an empty entry as nothing to run.
    ovn::SimpleString script(names[i] ? names[i] : "");
    // Placeholders are resolved at creation, for character id 0. The result is not looked at, so a
    // name that fails is stored in whatever state resolveEventName left it.
    resolveEventName(script, 0);
    branchScripts_.push(script);
  }
}

// Common path of the branching commands: the derived class picks an index and this runs the script
// stored there. If nothing is run, the script state stays idle and update ends the command.
void EventCommandSystemBranchingBase::chooseAndRun(bool skipping) {
  const std::int32_t index = selectBranch();
  // Stored before the range test, so a choice of no branch is recorded too.
  chosenBranch_ = index;
  echoStep("event system: branch %d of %s", static_cast<int>(index), eventName_.c_str());
  // A negative index is how selectBranch says that no branch applies. The upper test covers
  // commands with one script, where index 1 does not exist.
  if (index < 0 || static_cast<std::uint32_t>(index) >= branchScripts_.count()) return;
  const ovn::SimpleString& script = branchScripts_[static_cast<std::uint32_t>(index)];
  // When markEventEnd returns true, the script is not started.
  if (script.empty() || markEventEnd(script.c_str())) return;
  runScript(script.c_str(), skipping);
}

EventCommandSystem_RunScript::EventCommandSystem_RunScript(const char* scriptName)
    : EventCommandSystemScriptBase(kKind), requestedScript_(scriptName ? scriptName : "") {
  // Resolved once, at creation, for character id 0. The check below looks up its target by the
  // resolved name.
  resolveEventName(requestedScript_, 0);
}

void EventCommandSystem_RunScript::CreateCommand(const char* scriptName) {
  pushSystemCommand<EventCommandSystem_RunScript>("EventCommandSystem_RunScript", scriptName);
}

// Asks whether the running task may call the target before anything is started. The reason for a
// refusal comes back in message and is passed on as the error text.
bool EventCommandSystem_RunScript::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  const EventInvoker* invoker = EventInvoker::getInstance();
  // The target is null when there is no invoker or it has no task of that name; checkCallTarget is
  // left to judge that case.
  const EventTask* target = invoker ? invoker->findTask(requestedScript_.c_str()) : nullptr;
  ovn::SimpleString message;
  if (checkCallTarget(currentTask(), target, false, message)) return true;
  reportError(message.c_str());
  return false;
}

// The order of the two names matters: whenSet becomes index 0 and whenClear index 1, which is what
// selectBranch returns.
EventCommandSystem_RunBranchingScript::EventCommandSystem_RunBranchingScript(const char* groupName,
                                                                             std::int32_t flagId,
                                                                             const char* whenSet,
                                                                             const char* whenClear)
    : EventCommandSystemBranchingBase(kKind, whenSet, whenClear, 2), groupName_(groupName ? groupName : ""),
      flagId_(flagId) {}

void EventCommandSystem_RunBranchingScript::CreateCommand(const char* groupName, std::int32_t flagId,
                                                          const char* whenSet, const char* whenClear) {
  pushSystemCommand<EventCommandSystem_RunBranchingScript>("EventCommandSystem_RunBranchingScript", groupName, flagId,
                                                           whenSet, whenClear);
}

// Chooses between two scripts and so has no negative result. With no event system, the flag reads
// as clear and the second script is taken.
std::int32_t EventCommandSystem_RunBranchingScript::selectBranch() {
  const EventSystem* system = EventSystem::getInstance();
  // An id outside 0 to 31 reads as a clear flag (never a shift past the mask).
  const bool set = system && system->getNamedFlag(groupName_.c_str(), static_cast<std::uint32_t>(flagId_));
  return set ? 0 : 1;
}

EventCommandSystem_GeneralBranchingInt::EventCommandSystem_GeneralBranchingInt(std::int32_t mode, std::int32_t charaId,
                                                                               std::int32_t bondBorder,
                                                                               std::int32_t value, const char* first,
                                                                               const char* second)
    : EventCommandSystemBranchingBase(kKind, first, second, 2), mode_(mode), charaId_(charaId),
      bondBorder_(bondBorder), value_(value) {}

void EventCommandSystem_GeneralBranchingInt::CreateCommand(std::int32_t mode, std::int32_t charaId,
                                                           std::int32_t bondBorder, std::int32_t value,
                                                           const char* first, const char* second) {
  pushSystemCommand<EventCommandSystem_GeneralBranchingInt>("EventCommandSystem_GeneralBranchingInt", mode, charaId,
                                                            bondBorder, value, first, second);
}

// Only mode 0 uses the character id and the border, so they are tested in that mode alone. These
// tests come before the base check, so a bad parameter is reported even if the event system is
// missing.
bool EventCommandSystem_GeneralBranchingInt::checkAttachedActors() {
  if (mode_ == 0) {
    if (!isHeroCharaId(charaId_)) {
      reportError("Invalid Chara ID");
      return false;
    }
    // A border of 0 is accepted; only negative values are refused.
    if (bondBorder_ < 0) {
      reportError("Invalid Kizuna Border");
      return false;
    }
  }
  return EventCommandSystemBase::checkAttachedActors();
}

EventCommandSystem_GeneralBranchingBoolean::EventCommandSystem_GeneralBranchingBoolean(std::int32_t mode,
                                                                                       const char* first,
                                                                                       const char* second)
    : EventCommandSystemBranchingBase(kKind, first, second, 2), mode_(mode) {}

void EventCommandSystem_GeneralBranchingBoolean::CreateCommand(std::int32_t mode, const char* first,
                                                               const char* second) {
  pushSystemCommand<EventCommandSystem_GeneralBranchingBoolean>("EventCommandSystem_GeneralBranchingBoolean", mode,
                                                                first, second);
}

// Mode 3 takes the second script without a question, and mode 1 asks the running game. Other modes
// run nothing.
std::int32_t EventCommandSystem_GeneralBranchingBoolean::selectBranch() {
  if (mode_ == 3) return 1;
  if (mode_ != 1) return -1;
  const GameTask* game = GameTask::getInstance();
  // Without a game the value is -1, the same as no branch.
  const std::int32_t value = game ? game->branchValue() : -1;
  // Just 0 and 1 name a script. A branch value of 2, for example, becomes -1, so the command ends
  // without running one.
  return value == 0 || value == 1 ? value : -1;
}

// Has a single script at index 0, so the choice is between running it and running nothing.
EventCommandSystem_BranchingAreaState::EventCommandSystem_BranchingAreaState(const char* areaName,
                                                                             std::int32_t expected,
                                                                             const char* script)
    : EventCommandSystemBranchingBase(kKind, script, nullptr, 1), areaName_(areaName ? areaName : ""),
      expected_(expected) {}

void EventCommandSystem_BranchingAreaState::CreateCommand(const char* areaName, std::int32_t expected,
                                                          const char* script) {
  pushSystemCommand<EventCommandSystem_BranchingAreaState>("EventCommandSystem_BranchingAreaState", areaName,
                                                           expected, script);
}

bool EventCommandSystem_BranchingAreaState::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  // The service pointer is tested before it is called, as the slot may hold no function. Both a
  // missing function and an answer of false are reported as the missing system.
  if (eventSubTaskService(&EventSubTaskServices::territoryExists) &&
      eventSubTaskService(&EventSubTaskServices::territoryExists)()) {
    return true;
  }
  reportError("[EventCommandSystem_BranchingAreaState] need TerritoryManager System");
  return false;
}

// Runs the script if the area has the expected owner. The services are fetched and tested again,
// because the answers given at check time may no longer hold when the command runs.
std::int32_t EventCommandSystem_BranchingAreaState::selectBranch() {
  auto exists = eventSubTaskService(&EventSubTaskServices::territoryExists);
  auto owner = eventSubTaskService(&EventSubTaskServices::getAreaOwner);
  if (!exists || !exists() || !owner) return -1;
  const std::int32_t value = owner(ovn::crc32String(areaName_.c_str()));
  // The owner value is one higher than the expected value it matches: owner 1 fits expected 0, and
  // owner 2 fits expected 1. Owner 1 with expected 1 gives -1, as does an owner of 0.
  return (value == 1 && expected_ == 0) || (value == 2 && expected_ == 1) ? 0 : -1;
}

EventCommandSystem_BranchingRoot::EventCommandSystem_BranchingRoot(std::int32_t value, const char* script, bool flag)
    : EventCommandSystemBranchingBase(kKind, script, nullptr, 1), value_(value), flag_(flag) {}

void EventCommandSystem_BranchingRoot::CreateCommand(std::int32_t value, const char* script, bool flag) {
  pushSystemCommand<EventCommandSystem_BranchingRoot>("EventCommandSystem_BranchingRoot", value, script, flag);
}

// Converts degrees to radians and brings the result into the range from -pi to pi.
float wrappedRadians(float degrees) {
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  // fmod keeps the sign of its input, so the result lies between -2 pi and 2 pi and one correction
  // by a full turn is enough. 450 degrees is 7.854, which leaves 1.571.
  float radians = std::fmod(degrees * kTwoPi / 360.0f, kTwoPi);
  // 270 degrees is 4.712, above pi, and becomes -1.571. In the same way, -270 degrees becomes
  // 1.571 on the next line.
  if (radians > std::numbers::pi_v<float>) radians -= kTwoPi;
  if (radians < -std::numbers::pi_v<float>) radians += kTwoPi;
  return radians;
}

namespace {

// Stands for whichever character the player controls. It is compared with character ids that were
// made by hashing a name, and replaced by the real id.
const std::uint32_t kEventCommandSystemPlayerNameId = ovn::crc32Constant("PLAYER");

// The player's actor's character id; 0 without one.
std::int32_t playerCharaId() {
  EventServices::CharacterActor player;
  if (!event_services::findCharacterActor(static_cast<std::int32_t>(kEventCommandSystemPlayerNameId), &player))
    return 0;
  return player.charaId;
}

// Returns true when the manager exists, and reports and returns false when it does not, so it can
// be used directly as the result of a check.
bool reportMissingEvent3dManager(EventCommandBase& command) {
  if (Event3dManager::getInstance()) return true;
  command.reportError("Event3dManager == NULL");
  return false;
}

}  // namespace

// Collects the scene's parameters from the script call or, if the task holds an argument for this
// command, from that argument. The script's position and angle are used only when there is no
// argument. The end cut name is not part of the argument.
EventCommandSystem_StartEvent3dTask::EventCommandSystem_StartEvent3dTask(const EventTask* task,
                                                                         const char* eventName,
                                                                         const ovn::math::Vector4& position,
                                                                         float angleRadians)
    : EventCommandSystemBase(kKind) {
  event3dName_.assignCStr(eventName ? eventName : "");
  const CommandValueList* argument = task ? task->findArgument(kArgumentKind, kArgumentIndex) : nullptr;
  if (argument) {
    const char* name = argument->getString(0);
    // An empty name in the argument does not replace the one from the script, so an argument can
    // move a scene without having to name it.
    if (name && name[0] != '\0') event3dName_.assignCStr(name);
    charaId_ = argument->getInt(1);
    startCutName_.assignCStr(argument->getString(1) ? argument->getString(1) : "");
    startMarkerName_.assignCStr(argument->getString(2) ? argument->getString(2) : "");
    gadgetId_ = argument->getInt(2);
    if (argument->vectorCount() > 0) {
      position_ = argument->getVector(0);
      rotation_ = ovn::math::Vector4{0.0f, argument->getVector(1).y, 0.0f, 0.0f};
    }
  } else {
    position_ = position;
    rotation_ = ovn::math::Vector4{0.0f, angleRadians, 0.0f, 0.0f};
  }
  // Must come before the lookup below, so that the id stored and used by validate and start is
  // that of the real character.
  if (static_cast<std::uint32_t>(charaId_) == kEventCommandSystemPlayerNameId) charaId_ = playerCharaId();
  EventServices::CharacterActor actor;
  if (charaId_ != 0 && event_services::findCharacterActor(charaId_, &actor) && actor.name) {
    // Registers the character's actor with the running task by name. No actor is registered when
    // the id is 0 or the character has none.
    if (EventTask* current = currentTask()) current->registerActor(0, actor.name, -1, 0);
  }
}

// Takes the angle in degrees and hands the constructor wrapped radians. It builds the command
// itself instead of using pushSystemCommand because the constructor also needs the task, where it
// looks for the argument.
void EventCommandSystem_StartEvent3dTask::CreateCommand(const char* eventName, const ovn::math::Vector4& position,
                                                        float angleDegrees) {
  EventTask* task = currentTask();
  // Without a current task nothing is created, since there would be no owner for the command.
  if (!task) return;
  auto* command = new ("EventCommandSystem_StartEvent3dTask")
      EventCommandSystem_StartEvent3dTask(task, eventName, position, wrappedRadians(angleDegrees));
  if (command) task->pushCommand(command);
}

// Prepares the scene before the command starts: false is returned until the manager says the scene
// is ready. With no manager the answer is true, so that the check is reached and can report it.
bool EventCommandSystem_StartEvent3dTask::validate() {
  if (!EventCommandSystemBase::validate()) return false;
  // A resolved name is kept, so repeated calls go straight on to preparing and do not look the
  // hero up again.
  if (!resolved_) {
    resolved_ = resolveEventName(event3dName_, charaId_);
    // The check reports the failure.
    if (!resolved_) return true;
  }
  Event3dManager* events = Event3dManager::getInstance();
  return !events || events->prepare(event3dName_.c_str(), charaId_);
}

bool EventCommandSystem_StartEvent3dTask::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  // The result is collected instead of returned at once, so an unresolved name and a missing
  // manager are both reported in one pass.
  bool ready = true;
  if (!resolved_) {
    reportError("Failure Resolve Event Name");
    ready = false;
  }
  // The manager test stands first in this expression; the other way round, an unresolved name
  // would keep it from running.
  return reportMissingEvent3dManager(*this) && ready;
}

// Builds the play request, passes it to the manager and then clears the help bar and the theatre
// frame. The scene plays on its own after that, and update watches it by name.
void EventCommandSystem_StartEvent3dTask::start() {
  Event3dManager* events = Event3dManager::getInstance();
  if (!events) return;
  EventTask* task = currentTask();
  if (EventActor* actor = task ? task->findActorByHash(0, static_cast<std::uint32_t>(charaId_), -1) : nullptr) {
    // Puts the character back to its default motion before the scene is requested.
    actor->resumeDefaultMotion();
  }
  Event3dPlayParam request;
  request.name = event3dName_;
  // A gadget id takes precedence over the command's own position and rotation, so changes made to
  // those by the companion functions have no effect in this case.
  if (gadgetId_ != 0) {
    ovn::math::Vector4 position{};
    ovn::math::Vector4 rotation{};
    if (!event_services::getGadgetPose(static_cast<std::uint32_t>(gadgetId_), &position, &rotation)) {
      // If the gadget has no pose, both values are cleared again so that nothing partly written is
      // used, and the scene is placed at the origin without rotation.
      position = {};
      rotation = {};
    }
    request.position = position;
    request.rotation = rotation;
  } else {
    request.position = getAttachedPosition(0, position_);
    request.rotation = getAttachedRotation(0, rotation_);
  }
  // The scene is told how its event was triggered, with -1 standing for no task.
  request.arg = task ? task->triggerKind() : -1;
  request.startCut = startCutName_;
  request.endCut = endCutName_;
  request.startMarker = startMarkerName_;
  request.markerType = playOption_;
  // Keeps a copy of the name, argument and placement that were requested, as the request itself is
  // local to this function.
  playRequest_.name = request.name;
  playRequest_.arg = request.arg;
  playRequest_.position = request.position;
  playRequest_.rotation = request.rotation;
  // A scene that will not play (no event of that name: a hero without a
  // victory scene) hands the screen back as a played scene's start does;
  // the cover its asker put up would otherwise stay over what comes next.
  if (!events->play(request) && update(0.0f)) {
    // Reached only if play refused and update also finds the scene neither playing, waiting,
    // starting nor loading. A refusal alone is not enough, because the scene may still be on its
    // way and would then lift the cover itself.
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
      // Both fade channels are released, each with the colour it has now, so the cover does not
      // change colour while it goes.
      fades->startFade(1, true, fades->channelColor(1), Event3dTask::kStartFadeSeconds, false);
      fades->startFade(0, true, fades->channelColor(0), Event3dTask::kStartFadeSeconds, false);
    }
  }
  // This and the frame below are closed whether or not the scene was accepted.
  if (event_services::isHelpBarShown()) event_services::closeHelpBar();
  D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance();
  if (frame && frame->isActive()) frame->playOut();
}

// Finished once the scene is in none of its four phases. Asking just whether it plays would end
// the command too early, while the scene is still loading or queued.
bool EventCommandSystem_StartEvent3dTask::update(float) {
  const Event3dManager* events = Event3dManager::getInstance();
  if (!events) return true;
  const char* name = event3dName_.c_str();
  return !events->isPlayingByName(name) && !events->isWaitingById(ovn::crc32String(name)) &&
         !events->isStartingByName(name) && !events->isLoading(name);
}

bool EventCommandSystem_StartEvent3dTask::onSkip() {
  Event3dManager* events = Event3dManager::getInstance();
  // A command that has not started leaves the manager alone, as a scene running at that moment
  // would not be its own. stopAll is given no name, so it is not limited to this command's scene.
  if (started_ && events) events->stopAll(true);
  return true;
}

void EventCommandSystem_ResumeEvent3dTask::CreateCommand() {
  pushSystemCommand<EventCommandSystem_ResumeEvent3dTask>("EventCommandSystem_ResumeEvent3dTask");
}

bool EventCommandSystem_ResumeEvent3dTask::checkAttachedActors() {
  return EventCommandSystemBase::checkAttachedActors() && reportMissingEvent3dManager(*this);
}

// Works through progress_: 1 lets the held scene go on, 2 waits until nothing is playing, and 3 is
// finished. Without a manager there is nothing to wait for.
bool EventCommandSystem_ResumeEvent3dTask::update(float) {
  Event3dManager* events = Event3dManager::getInstance();
  if (!events) return true;
  if (progress_ == 1) {
    events->continueAnyEvent(nullptr);
    // Playing is not tested until the next update, because of the else below; the manager gets at
    // least one update between the request and the question.
    progress_ = 2;
  } else if (progress_ == 2 && !events->isPlaying()) {
    progress_ = 3;
  }
  return progress_ == 3;
}

bool EventCommandSystem_ResumeEvent3dTask::onSkip() {
  // Unlike the start command, this does not look at started_: the scene to be resumed was begun
  // earlier and must be stopped even if this command had not run.
  if (Event3dManager* events = Event3dManager::getInstance()) events->stopAll(true);
  return true;
}

void EventCommandSystem_AbortEvent3dTask::CreateCommand() {
  pushSystemCommand<EventCommandSystem_AbortEvent3dTask>("EventCommandSystem_AbortEvent3dTask");
}

void EventCommandSystem_AbortEvent3dTask::start() {
  if (Event3dManager* events = Event3dManager::getInstance()) events->stopAll(true);
}

// The character is given by name and stored as its hash. An id of 0, or the hash of PLAYER, is
// replaced by the id of the player's character, which is 0 when there is none.
EventCommandSystem_LoadEvent3dTask::EventCommandSystem_LoadEvent3dTask(const char* eventName, const char* charaName)
    : EventCommandSystemBase(kKind), charaId_(static_cast<std::int32_t>(ovn::crc32String(charaName ? charaName : ""))) {
  if (charaId_ == 0 || static_cast<std::uint32_t>(charaId_) == kEventCommandSystemPlayerNameId)
    charaId_ = playerCharaId();
  // The argument is consulted only when the script passes no name at all; an empty name from the
  // script is not null and is kept.
  const CommandValueList* argument = eventName ? nullptr : findCommandArgument();
  const char* name = argument ? argument->getString(0) : eventName;
  event3dName_.assignCStr(name ? name : "");
}

void EventCommandSystem_LoadEvent3dTask::CreateCommand(const char* eventName, const char* charaName) {
  pushSystemCommand<EventCommandSystem_LoadEvent3dTask>("EventCommandSystem_LoadEvent3dTask", eventName, charaName);
}

// Returns true even if the name cannot be resolved, and keeps the result in resolved_ for the
// check. Returning false would leave the failure unreported.
bool EventCommandSystem_LoadEvent3dTask::validate() {
  if (!EventCommandSystemBase::validate()) return false;
  resolved_ = resolveEventName(event3dName_, charaId_);
  return true;
}

bool EventCommandSystem_LoadEvent3dTask::checkAttachedActors() {
  if (!EventCommandSystemBase::checkAttachedActors()) return false;
  if (resolved_) return true;
  reportError("Failure Resolve Event Name");
  return false;
}

// Loads a scene ahead of its use: prepare is called on each update until it returns true. The
// start command does the same in validate, so there the loading delays the start, while here it is
// the command's whole work.
bool EventCommandSystem_LoadEvent3dTask::update(float) {
  Event3dManager* events = Event3dManager::getInstance();
  return !events || events->prepare(event3dName_.c_str(), charaId_);
}

EventCommandSystem_SetActiveSheild_Imple::EventCommandSystem_SetActiveSheild_Imple(const char* gadgetName, bool active)
    : EventCommandSystemBase(kKind), gadgetNameId_(ovn::crc32String(gadgetName ? gadgetName : "")), active_(active) {}

void EventCommandSystem_SetActiveSheild_Imple::CreateCommand(const char* gadgetName, bool active) {
  pushSystemCommand<EventCommandSystem_SetActiveSheild_Imple>("EventCommandSystem_SetActiveSheild_Imple", gadgetName,
                                                              active);
}

// Posts a message on the local route instead of calling the gadget. The gadget's name hash travels
// as a plain int, so the receiver has to turn it back into an id.
void EventCommandSystem_SetActiveSheild_Imple::start() {
  message::postMessageIntBool({kCategoryMask, kCodeSacredWall, 0}, message::ROUTE_LOCAL, false,
                              message::idToInt(gadgetNameId_), active_);
  echoStep("event system: sacred wall %08x %s", static_cast<unsigned>(gadgetNameId_), active_ ? "raised" : "broken");
}

namespace {

// A name whose command this system does not act on: a command of its kind,
// done at its first update; its arguments are not kept.
template <std::int32_t Kind, class... Args>
void pushPlain(Args...) {
  // The kind is a template argument so that each script name gets a function of its own. The
  // parameter types still matter, although the values are dropped: the binding derives from them
  // how to read the script's arguments.
  pushSystemCommand<EventCommandSystemBase>("EventCommandSystemBase", Kind);
}

// A companion that accepts its arguments and does nothing.
template <class... Args>
void ignoreArguments(Args...) {}

// Null unless the very last command was a 3D scene start, which each of the setters below tests
// before use.
EventCommandSystem_StartEvent3dTask* lastStartEvent3dTask() {
  // Kind 11 is the 3D event play's alone.
  EventCommandSystemBase* last = lastSystemCommand(EventCommandSystem_StartEvent3dTask::kKind);
  return static_cast<EventCommandSystem_StartEvent3dTask*>(last);
}

// Takes the position by value, where CreateCommand takes a reference, since the binding deduces
// the script's argument types from this signature.
void startEvent3dTask(const char* eventName, ovn::math::Vector4 position, float angleDegrees) {
  EventCommandSystem_StartEvent3dTask::CreateCommand(eventName, position, angleDegrees);
}
// Can still move the scene after the command is created, because the position is not read until
// start.
void startEvent3dTaskSetParam(ovn::math::Vector4 position) {
  if (auto* command = lastStartEvent3dTask()) command->setPosition(position);
}
void startEvent3dTaskSetParamRot(float degrees) {
  if (auto* command = lastStartEvent3dTask()) command->setRotationDegrees(degrees);
}
void startEvent3dTaskSetEndCutName(const char* name) {
  if (auto* command = lastStartEvent3dTask()) command->setEndCutName(name);
}

// Applies to any command that runs a script, whatever its kind, so it cannot go through
// lastSystemCommand, which looks for one given kind.
void setScriptWaitFlag(bool wait) {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  if (!last || last->category_ != EventCommandBase::kCategorySystem) return;
  auto* runner = static_cast<EventCommandSystemBase*>(last);
  // isScriptRunner must be asked before the cast, as waitForEnd_ exists only in the script-running
  // commands.
  if (runner->isScriptRunner()) static_cast<EventCommandSystemScriptBase*>(runner)->waitForEnd_ = wait;
}

// One row of the script interface. The handler has lost its type, so the trampoline beside it is
// the only place that still knows the parameters; the two must come from the same function.
struct SystemBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

// Fills both halves of a row from one function, so the trampoline's parameter types match the
// handler's. Rows should be made through this and not by hand, since a mismatch would no longer be
// noticed by the compiler.
template <class... Args>
SystemBinding eventCommandSystemBind(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

using I = std::int32_t;
using S = const char*;
using B = bool;
using V = ovn::math::Vector4;
using P = ovn::script::Pair;

// The script interface: these names, in this order, with these parameters.
const SystemBinding kSystemBindings[] = {
    eventCommandSystemBind("system_setEnableControl", &EventCommandSystem_SetEnableControl::CreateCommand),
    eventCommandSystemBind("system_setEnableEventSkip", &EventCommandSystem_SetEnableEventSkip::CreateCommand),
    eventCommandSystemBind("system_startMission", &SystemFlowCommands::startMission),
    eventCommandSystemBind("system_abortMission", &SystemFlowCommands::abortMission),
    eventCommandSystemBind("system_startSubMission", &SystemFlowCommands::startSubMission),
    eventCommandSystemBind("system_endSubMission", &SystemFlowCommands::endSubMission),
    eventCommandSystemBind("system_startFade", &EventCommandSystem_StartFade::CreateCommand),
    eventCommandSystemBind("system_changeStage", &SystemFlowCommands::changeStage),
    eventCommandSystemBind("system_changeSequence", &SystemFlowCommands::changeSequence),
    eventCommandSystemBind("system_setShowBackGround", &EventCommandSystem_SetShowBackGround::CreateCommand),
    eventCommandSystemBind("system_startEventScript", &EventCommandSystem_RunScript::CreateCommand),
    eventCommandSystemBind("system_startEvent3dTask", &startEvent3dTask),
    eventCommandSystemBind("system_startEvent3dTask_setParam", &startEvent3dTaskSetParam),
    eventCommandSystemBind("system_startEvent3dTask_setParamRot", &startEvent3dTaskSetParamRot),
    eventCommandSystemBind("system_startEvent3dTask_setEndCutName", &startEvent3dTaskSetEndCutName),
    eventCommandSystemBind("system_resumeEvent3dTask", &EventCommandSystem_ResumeEvent3dTask::CreateCommand),
    eventCommandSystemBind("system_abortEvent3dTask", &EventCommandSystem_AbortEvent3dTask::CreateCommand),
    eventCommandSystemBind("system_loadEvent3dTask", &EventCommandSystem_LoadEvent3dTask::CreateCommand),
    eventCommandSystemBind("system_setEventFlag", &EventCommandSystem_SetEventFlag::CreateCommand),
    eventCommandSystemBind("system_startBranchingScript", &EventCommandSystem_RunBranchingScript::CreateCommand),
    eventCommandSystemBind("system_waitCommandEnd", &EventCommandSystem_WaitCommandEnd::CreateCommand),
    eventCommandSystemBind("system_waitCommandEnd2", &EventCommandSystem_WaitMultiCommandEnd::CreateCommand),
    eventCommandSystemBind("system_sendMissionKey", &SystemFlowCommands::sendMissionKey),
    eventCommandSystemBind("system_stageClear", &SystemFlowCommands::stageClear),
    eventCommandSystemBind("system_stageInit", &pushPlain<22>),
    eventCommandSystemBind("system_stageGameOver", &SystemFlowCommands::stageGameOver),
    eventCommandSystemBind("system_returnSupportHero", &SystemFlowCommands::returnSupportHero),
    eventCommandSystemBind("system_setPauseMissionTimer", &SystemFlowCommands::setPauseMissionTimer),
    eventCommandSystemBind("system_stopSkip", &EventCommandSystem_StopSkip::CreateCommand),
    eventCommandSystemBind("system_addTerritoryValue", &SystemStageCommands::addTerritoryValue),
    eventCommandSystemBind("system_occurTerritoryRescue", &SystemStageCommands::occurTerritoryRescue),
    eventCommandSystemBind("system_occurTerritoryRescue_setExParam",
                           &SystemStageCommands::occurTerritoryRescueSetExParam),
    eventCommandSystemBind("system_sendRescueSuccessNotification", &SystemStageCommands::sendRescueSuccessNotification),
    eventCommandSystemBind("system_initializeBossBattle", &pushPlain<31>),
    eventCommandSystemBind("system_generalBranchingInt", &EventCommandSystem_GeneralBranchingInt::CreateCommand),
    eventCommandSystemBind("system_branchingAreaState", &EventCommandSystem_BranchingAreaState::CreateCommand),
    eventCommandSystemBind("system_branchingRoot", &EventCommandSystem_BranchingRoot::CreateCommand),
    eventCommandSystemBind("system_setAutoInvasionPattern", &SystemStageCommands::setAutoInvasionPattern),
    eventCommandSystemBind("system_setAutoRebornGenParam", &SystemStageCommands::setAutoRebornGenParam),
    eventCommandSystemBind("system_startAutoRebornGeneretor", &SystemStageCommands::startAutoRebornGeneretor),
    eventCommandSystemBind("system_setDeltaRate", &EventCommandSystem_SetDeltaRate::CreateCommand),
    eventCommandSystemBind("system_changeAttackReturnParam", &SystemStageCommands::changeAttackReturnParam),
    eventCommandSystemBind("system_generalBranchingBoolean",
                           &EventCommandSystem_GeneralBranchingBoolean::CreateCommand),
    eventCommandSystemBind("system_startGateOfAshkarat", &SystemStageCommands::startGateOfAshkarat),
    eventCommandSystemBind("system_startGateOfAshkarat_setExtraParam",
                           &SystemStageCommands::startGateOfAshkaratSetExtraParam),
    eventCommandSystemBind("system_replaceMarchingEvent", &SystemStageCommands::replaceMarchingEvent),
    eventCommandSystemBind("system_setPathEnable", &SystemStageCommands::setPathEnable),
    eventCommandSystemBind("system_waitSetupGame", &EventCommandSystem_WaitSetupGame::CreateCommand),
    eventCommandSystemBind("system_territorySystemCallback1", &SystemStageCommands::territorySystemCallback1),
    eventCommandSystemBind("system_playStageEvent", &SystemStageCommands::playStageEvent),
    eventCommandSystemBind("system_playStageEvent_setParamOffset", &SystemStageCommands::playStageEventSetParamOffset),
    eventCommandSystemBind("system_setAreaBattleDiffenceParam", &SystemStageCommands::setAreaBattleDiffenceParam),
    eventCommandSystemBind("system_setEnableTerritorySpSkill", &SystemStageCommands::setEnableTerritorySpSkill),
    eventCommandSystemBind("system_setActiveLoadGroup", &SystemStageCommands::setActiveLoadGroup),
    eventCommandSystemBind("system_appearAscendancy", &SystemStageCommands::appearAscendancy),
    eventCommandSystemBind("system_appearAscendancyEx", &SystemStageCommands::appearAscendancyEx),
    eventCommandSystemBind("system_playMovie", &EventCommandSystem_PlayMovie::CreateCommand),
    eventCommandSystemBind("system_rejoinAscendancy", &SystemStageCommands::rejoinAscendancy),
    eventCommandSystemBind("system_rejoinAscendancy_setExParam", &SystemStageCommands::rejoinAscendancySetExParam),
    eventCommandSystemBind("system_translateAscendancy", &SystemStageCommands::translateAscendancy),
    eventCommandSystemBind("system_changeKizunaLevel", &EventCommandSystem_ChangeKizunaLevel::CreateCommand),
    eventCommandSystemBind("system_addWithdrawBorder", &SystemStageCommands::addWithdrawBorder),
    eventCommandSystemBind("system_costumeChange", &EventCommandSystem_CostumeChange::CreateCommand),
    eventCommandSystemBind("system_playStaffRoll", &EventCommandSystem_PlayStaffRoll::CreateCommand),
    eventCommandSystemBind("system_waitButtonPushed", &EventCommandSystem_WaitButtonPushed::CreateCommand),
    eventCommandSystemBind("system_setEnableAreaLoad", &SystemStageCommands::setEnableAreaLoad),
    eventCommandSystemBind("system_setPadVibration", &SystemSwitchCommands::setPadVibration),
    eventCommandSystemBind("system_startEncounterEvent", &EventCommandSystem_StartEncounterEvent::CreateCommand),
    eventCommandSystemBind("system_setAutoStartENEventFlag",
                           &EventCommandSystem_SetAutoStartENEventFlag::CreateCommand),
    eventCommandSystemBind("system_setWindow", &SystemStageCommands::setWindow),
    eventCommandSystemBind("system_directGetItem", &SystemSwitchCommands::directGetItem),
    eventCommandSystemBind("system_directDeleteItem", &SystemSwitchCommands::directDeleteItem),
    eventCommandSystemBind("syste_directDeleteAllItem", &pushPlain<63>),
    eventCommandSystemBind("system_waitEvent3dMarker", &EventCommandSystem_WaitEvent3dMarker::CreateCommand),
    eventCommandSystemBind("system_unlockCharmSkill", &pushPlain<14>),
    eventCommandSystemBind("system_stopGame", &SystemSwitchCommands::stopGame),
    eventCommandSystemBind("system_startStageClearEffect", &SystemFlowCommands::startStageClearEffect),
    eventCommandSystemBind("system_playResult", &SystemFlowCommands::playResult),
    eventCommandSystemBind("system_setMapUVScroll", &SystemStageCommands::setMapUVScroll),
    eventCommandSystemBind("system_runScriptBase_setWaitFlag", &setScriptWaitFlag),
    eventCommandSystemBind("system_PlayMasterInOut", &EventCommandSystem_PlayMasterInOut::CreateCommand),
    eventCommandSystemBind("system_RequestPause", &SystemSwitchCommands::requestPause),
    eventCommandSystemBind("system_setMapPartsShow", &SystemStageCommands::setMapPartsShow),
    eventCommandSystemBind("system_setVoiceEffect", &SystemSwitchCommands::setVoiceEffect),
    eventCommandSystemBind("system_registerWarSituationProgress", &pushPlain<71, I, S, B, B, I>),
    eventCommandSystemBind("system_setEnableFastForward", &SystemSwitchCommands::setEnableFastForward),
    eventCommandSystemBind("system_setEnableLiveStream", &SystemSwitchCommands::setEnableLiveStream),
    eventCommandSystemBind("gadget_setShild", &EventCommandSystem_SetActiveSheild_Imple::CreateCommand),
    eventCommandSystemBind("system_AddMissionTargetCharaDefeat",
                           &EventCommandSystem_AddMissionTargetCharaDefeat::CreateCommand),
    eventCommandSystemBind("system_AddMissionTargetGetArea",
                           &EventCommandSystem_AddMissionTargetGetArea::CreateCommand),
    eventCommandSystemBind("system_AddMissionTargetDestructGimmick",
                           &EventCommandSystem_AddMissionTargetDestructGimmick::CreateCommand),
    eventCommandSystemBind("gadget_setActiveHeroPod", &EventCommandSystem_SetActiveHeroPod::CreateCommand),
    eventCommandSystemBind("system_SetSpecialSceneEffect", &SystemStageCommands::setSpecialSceneEffect),
    eventCommandSystemBind("system_ChangeMapLoadGroup", &SystemStageCommands::changeMapLoadGroup),
    eventCommandSystemBind("network_SetTimingSyncPoint", &EventCommandSystem_SetNetworkTimingSyncPoint::CreateCommand),
    eventCommandSystemBind("network_SendRequestNetworkVsResult",
                           &EventCommandSystem_SendRequestNetworkVsResult::CreateCommand),
    eventCommandSystemBind("system_TrophyCheck", &EventCommandSystem_TrophyCheck::CreateCommand),
    eventCommandSystemBind("system_SetNextEventSequence", &EventCommandSystem_SetNextEventSequence::CreateCommand),
    eventCommandSystemBind("network_SendRequestNetworkIntroStage",
                           &EventCommandSystem_SendRequestNetworkStageIntro::CreateCommand),
    eventCommandSystemBind("territory_RequestAppearCharacter", &EventCommandSystem_AppearCharacter::CreateCommand),
    eventCommandSystemBind("system_SetNextStageId", &EventCommandSystem_SetNextStageId::CreateCommand),
};

}  // namespace

// Taken from the table's size, so a new row is counted without a change here.
std::int32_t systemCommandCount() { return static_cast<std::int32_t>(std::size(kSystemBindings)); }

// Positions run from 0 to systemCommandCount() - 1, in table order. Others, negative ones
// included, give null, so a caller can also loop until it gets null.
const char* systemCommandName(std::int32_t position) {
  if (position < 0 || position >= systemCommandCount()) return nullptr;
  return kSystemBindings[position].name;
}

// Makes the whole table known to the script system, in table order. The names handed over are
// string literals and stay valid for the whole run.
void registerSystemCommands() {
  for (const SystemBinding& binding : kSystemBindings) {
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

}  // namespace vask

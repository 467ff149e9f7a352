/*
 * Carries one scripted event from script load to end: the script's event function fills a command
 * list, and the task steps those commands against a timer until they finish, are skipped or are
 * stopped. Requests are only queued when made; processRequests turns them into a state or a
 * latched flag, and update then acts on that state. Edges such as entering or leaving a pause are
 * found by comparing state_ with previousState_, which stepMachine writes last. Every started run
 * closes through endTask, which reports the end, deletes the commands and gives back the logged
 * actors before the task rests or restarts.
 */
#include "game/event/runtime/event_task.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_script.h"
#include "game/event/runtime/event_services.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

constexpr std::uint32_t kTaskPauseMaskEvent = 4;

bool isOneOf(std::int32_t state, std::int32_t a, std::int32_t b, std::int32_t c) {
  return state == a || state == b || state == c;
}

}  // namespace

// The script load begins here and is polled by loadStep; an empty name loads nothing. The event id
// is the script name without its extension, and its hash is the id used in messages and command
// lookups.
EventTask::EventTask(const char* scriptName) : scriptName_(scriptName ? scriptName : "") {
  eventId_ = ovn::removeExtension(scriptName_);
  eventIdNameId_ = ovn::crc32String(eventId_.c_str());
  commands_.setGrowth(2.0f);
  requests_.setGrowth(2.0f);
  if (!scriptName_.empty()) script_.load(scriptName_.c_str(), 1);
}

EventTask::~EventTask() {
  // A task deleted in mid-event has not been through endTask, so the effect distances are put back
  // here.
  if (distancesOverridden_) {
    if (EventManager* manager = EventManager::getInstance()) manager->restoreEffectDistances();
  }
  clearCommands();
  delete arguments_;
}

// ---- Requests ----

bool EventTask::isStartPending() const {
  // A start sits first in the queue and then in startRequested_, where it waits for a state that
  // allows it, so both places count as pending.
  if (startRequested_) return true;
  for (const std::int32_t code : requests_) {
    if (code == kRequestStart) return true;
  }
  return false;
}

void EventTask::pushRequestSkip(bool force) {
  // Skippability is judged when the request is made, not when it is processed; an unforced skip
  // that is refused here leaves no trace.
  if (!force && !isSkippable()) return;
  requests_.push(kRequestSkip);
}

void EventTask::pushRequestByKind(std::int32_t kind) {
  switch (kind) {
    case 0: pushRequestPause(); break;
    case 1: pushRequestStop(); break;
    case 2: pushRequestSkip(true); break;
    default: break;
  }
}

// Folds all requests queued since the last call into one outcome. Pauses and resumes cancel out by
// count: pause, pause, resume gives 1 and pauses, while resume alone gives -1 and resumes. Of skip
// and stop the larger code wins, whatever order they came in. Start and reload are latched in
// flags and may outlive this call.
void EventTask::processRequests() {
  std::int32_t count = 0;
  strongestRequest_ = -1;
  for (const std::int32_t code : requests_) {
    switch (code) {
      case kRequestStart: startRequested_ = true; break;
      case kRequestPause: ++count; break;
      case kRequestResume: --count; break;
      case kRequestReload: reloadRequested_ = true; break;
      case kRequestSkip:
      case kRequestStop:
        if (code > strongestRequest_) strongestRequest_ = code;
        break;
      default: break;
    }
  }
  requests_.clear();
  if (count > 0) {
    if (strongestRequest_ < kRequestPause) strongestRequest_ = kRequestPause;
    resumeRequested_ = false;
  } else if (count < 0) {
    // A net resume also drops a skip or stop from the same batch.
    strongestRequest_ = -1;
    resumeRequested_ = true;
  }

  // A start is taken only at rest, so one made during loading stays latched until a later call. It
  // comes before the switch below so that a pause or skip of the same batch already meets the
  // starting state.
  if (startRequested_ && isOneOf(state_, kStateLoaded, kStateFailed, kStateFinished)) {
    // Leftovers of an earlier run go first; otherwise an old pause or skip mark would act on this
    // start, and the event function would add to the old commands.
    startPaused_ = false;
    skipOnStart_ = false;
    calledTasks_.clear();
    clearCommands();
    runEventFunction();
    state_ = kStateStarting;
    startRequested_ = false;
    // The flag pairs each save of the distances with one restore, made in endTask or the
    // destructor.
    if (!distancesOverridden_) {
      if (EventManager* manager = EventManager::getInstance()) {
        manager->saveEffectDistances();
        manager->overrideEffectDistances();
        distancesOverridden_ = true;
      }
    }
  }
  switch (strongestRequest_) {
    case kRequestPause:
      // A starting task can't pause or skip yet, as its commands may not be prepared. The wish is
      // noted, and stepStarting honours it once its checks have passed.
      if (state_ == kStateStarting) startPaused_ = true;
      else if (state_ == kStateRunning) state_ = kStatePaused;
      break;
    case kRequestSkip:
      if (state_ == kStateStarting) skipOnStart_ = true;
      else if (state_ == kStateRunning) state_ = kStateSkipping;
      break;
    case kRequestStop:
      if (isOneOf(state_, kStateStarting, kStateRunning, kStatePaused)) state_ = kStateStopping;
      break;
    default: break;
  }
  if (resumeRequested_) {
    if (state_ == kStatePaused) state_ = kStateRunning;
    else startPaused_ = false;
    // With no pause in force, a resume only cancels one noted for the start. It is spent either
    // way.
    resumeRequested_ = false;
  }
  // A reload also waits for rest: if a start was taken just above, it stays latched until that run
  // has ended.
  if (reloadRequested_ && isOneOf(state_, kStateLoaded, kStateFailed, kStateFinished)) {
    script_.load(scriptName_.c_str(), 1);
    loadFailed_ = false;
    state_ = kStateLoading;
    reloadRequested_ = false;
  }
}

// ---- Per frame ----

void EventTask::update(float dt) {
  if (state_ == kStateFailed || state_ == kStateFinished) return;
  if (state_ == kStateLoading) {
    loadStep();
  } else {
    stepMachine(dt);
  }
  // The timer advances after the step, so commands see the time as it stood before this frame's
  // dt.
  timer_.update(dt);
}

void EventTask::loadStep() {
  if (script_.isLoading()) return;
  ovn::ScriptObject* object = script_.script() ? script_.script() : script_.getScript(true);
  if (!object) {
    loadFailed_ = true;
    state_ = kStateFailed;
    return;
  }
  loadFailed_ = false;
  // Loading never writes previousState_, so a finished event that was reloaded returns to finished
  // and does not look as if it had yet to play.
  state_ = previousState_ == kStateFinished ? kStateFinished : kStateLoaded;
  runSetEventInfo();
}

// Calls the script function named after the event id, so ev01 runs ev01_SetEventInfo. This happens
// after each successful load and again before a restart.
void EventTask::runSetEventInfo() {
  ovn::SimpleString function = eventId_;
  function.appendCStr("_SetEventInfo");
  runScriptFunctionOnce(scriptObject(), function.c_str());
}

void EventTask::runEventFunction() {
  if (scriptObject()) vask::runEventFunction(scriptObject(), eventId_.c_str());
}

// One frame of the state machine. Starting falls through to running and running to ending, so a
// short event can start and end in a single frame. The loop repeats only for a skip noted before
// the start.
void EventTask::stepMachine(float dt) {
  bool again = true;
  while (again) {
    again = false;
    switch (state_) {
      case kStateStarting:
        if (!stepStarting()) break;
        if (state_ == kStateSkipping) {
          again = true;  // the skip begins in this frame
          break;
        }
        [[fallthrough]];
      case kStateRunning:
        // processRequests only changes the state; the timer and the commands are woken here, on
        // the first running frame after a pause.
        if (previousState_ == kStatePaused) {
          timer_.resume(1);
          resumeCommands();
        }
        // Sent on each entry into running, after a pause as well, but not on every frame.
        if (previousState_ != kStateRunning && skipType_ == 2) {
          message::sendMessageWithBool({kEventCategory, kCodeSkipAllowed}, message::ROUTE_LOCAL, false, false);
        }
        if (!runCommands(dt)) break;
        state_ = kStateEnding;
        [[fallthrough]];
      case kStateEnding:
        endTask();
        break;
      case kStatePaused:
        // Only the first paused frame after running stops timer 1 and the commands. Timer 0 is
        // left running through the pause.
        if (previousState_ == kStateRunning) {
          timer_.stop(1);
          pauseCommands();
        }
        break;
      case kStateSkipping: {
        const std::int32_t result = skipCommands();
        if (result == kSkipComplete) {
          endTask();
        } else if (result == kSkipBlocked) {
          // A command that can't be skipped sends the event back through the start checks, and
          // from there it plays on normally. Commands already skipped keep their state. A pending
          // skip changes nothing here and is tried again next frame.
          startPaused_ = false;
          skipOnStart_ = false;
          state_ = kStateStarting;
        }
        break;
      }
      case kStateStopping:
        // Running commands are aborted while they still exist; endTask deletes them.
        abortCommands();
        endTask();
        break;
      default: break;
    }
  }
  if (state_ == kStateFinished) {
    timer_.stop(0);
    timer_.stop(1);
  }
  // Must stay last: the tests above need the state in which the previous step ended.
  previousState_ = state_;
}

// Passes the gates in order. Returning false in the starting state makes the next frame try again
// from the top, so whatever precedes the last gate may run many times for one start. True means
// the state is now running or skipping.
bool EventTask::stepStarting() {
  event_services::pingWait();
  EventInvoker* invoker = EventInvoker::getInstance();
  // Only a blocking event waits for event mode and for pauses. The end camera is handed over on
  // each try, before the readiness test.
  if (isBlocking()) {
    handEndCamera();
    if (!invoker || !invoker->isEventModeReady() || event_services::isPauseRequested(kTaskPauseMaskEvent) ||
        event_services::isPausedBy(kTaskPauseMaskEvent)) {
      return false;
    }
  }
  if (invoker && invoker->isStartGateSet()) return false;
  if (invoker && !invoker->areAllActorsReady()) return false;
  // The last gate. Commands that are not yet valid are prepared again on the next try.
  if (!validateCommands()) return false;
  if (invoker) invoker->areAllActorsValid();
  // A false result does not hold back the event; it is kept so that endTask closes the run as
  // failed rather than finished.
  allCommandsValid_ = checkCommandActors();
  settledCount_ = 0;  // an actor check may have changed
  if (invoker && isBlocking()) invoker->startActorsOnce();
  markEventStarted();
  if (invoker) invoker->notifyTaskBegun(*this);
  // Parks the event after all checks have passed. A later resume goes straight to running and does
  // not come through here again.
  if (startPaused_) {
    timer_.restart(0);
    state_ = kStatePaused;
    return false;
  }
  if (skipOnStart_) {
    state_ = kStateSkipping;
    skipOnStart_ = false;
    return true;
  }
  // Timers that already run are left alone, so an event sent back here by a blocked skip keeps its
  // elapsed time and the start times of its commands still hold.
  if (!timer_.isRunning(0)) timer_.restart(0);
  if (!timer_.isRunning(1)) timer_.restart(1);
  state_ = kStateRunning;
  // One command without keepGameFlag_ is enough to clear the flag; an empty list leaves it set.
  if (isBlocking() && event_services::gameTaskExists() && !allCommandsAllowStreaming()) {
    event_services::clearGameFlag(0);
  }
  return true;
}

void EventTask::handEndCamera() const {
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return;
  // Kinds above 2 are passed as 2, and during a skip the time is 0 whatever was set.
  invoker->setCameraEnd(endCameraKind_ > 2 ? 2 : endCameraKind_, state_ == kStateSkipping ? 0.0f : endCameraTime_);
}

// Closes a run, whether it played out, was skipped or was stopped. The end messages go out first,
// while commands and actors are still held, and they are sent before a restart too.
void EventTask::endTask() {
  // Read now because clearCommands empties the list before the count is logged.
  const std::uint32_t ran = commands_.count();
  {
    message::appendData data;
    data.pushId(eventIdNameId_);
    data.intsB.push(triggerKind_);
    message::sendMessage({kEventCategory, kCodeEventEnded}, message::ROUTE_LOCAL, false, data);
  }
  if (triggerKind_ == 1) {
    message::sendMessageData({kEventCategory, kCodeSpecialEnded},
                             message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST, false);
  }
  clearCommands();
  releaseLoggedActors();
  if (distancesOverridden_) {
    if (EventManager* manager = EventManager::getInstance()) manager->restoreEffectDistances();
    distancesOverridden_ = false;
  }
  // A restart rebuilds the commands and returns early, so the arguments and replacement texts
  // survive for the next run. The new start is first stepped in the next frame.
  if (restartRequested_) {
    runSetEventInfo();
    clearCommands();
    runEventFunction();
    state_ = kStateStarting;
    restartRequested_ = false;
    return;
  }
  state_ = allCommandsValid_ ? kStateFinished : kStateFailed;
  // An event that ends is a step of the flow, with the commands it ran
  // (those of the events it called inline among them).
  echoStep("event: %s %s, %u commands", scriptName_.c_str(), state_ == kStateFinished ? "finished" : "failed", ran);
  replaceTexts_.clear();
  delete arguments_;
  arguments_ = nullptr;
}

// ---- Commands ----

std::int32_t EventTask::pushCommand(EventCommandBase* command) {
  // Takes ownership: clearCommands deletes the command. Returns the index it was inserted at, or
  // -1 when it was null or simply appended outside an inline call.
  if (!command) return -1;
  // The new command may land inside the settled head, where runCommands would pass over it.
  settledCount_ = 0;
  const std::int32_t count = static_cast<std::int32_t>(commands_.count());
  // Opens a gap by growing the list and shifting the tail from the back. With A, B, C and index 1,
  // C moves to 3, B to 2 and the new command takes 1; the index then becomes 2 for the next one.
  if (insertionIndex_ >= 0 && insertionIndex_ < count) {
    commands_.push(nullptr);
    for (std::int32_t i = count; i > insertionIndex_; --i) {
      commands_[static_cast<std::uint32_t>(i)] = commands_[static_cast<std::uint32_t>(i - 1)];
    }
    commands_[static_cast<std::uint32_t>(insertionIndex_)] = command;
  } else {
    commands_.push(command);
  }
  // Advancing from 0 too keeps an inline call's commands in their order
  // when they go to the head of the list.
  const std::int32_t at = insertionIndex_;
  if (insertionIndex_ >= 0) ++insertionIndex_;
  return at;
}

std::int32_t EventTask::indexOfCommand(const EventCommandBase* command) const {
  for (std::uint32_t i = 0; i < commands_.count(); ++i) {
    if (commands_[i] == command) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Command ids are matched within the event of the given command, since an inline call can bring in
// commands of another event with the same ids.
EventCommandBase* EventTask::findCommand(std::int32_t id, const EventCommandBase* command) const {
  if (!command) return nullptr;
  for (EventCommandBase* c : commands_) {
    if (c->commandId_ == id && c->eventNameId_ == command->eventNameId_) return c;
  }
  return nullptr;
}

EventCommandBase* EventTask::getLastCommand() const {
  if (commands_.count() == 0) return nullptr;
  // While an inline call inserts at 4, the newest command is element 3 and not the tail of the
  // list.
  if (insertionIndex_ > 1 && static_cast<std::uint32_t>(insertionIndex_) <= commands_.count()) {
    return commands_[static_cast<std::uint32_t>(insertionIndex_ - 1)];
  }
  return commands_[commands_.count() - 1];
}

void EventTask::notifyCommands(EventCommandBase* sender, std::int32_t value) {
  for (EventCommandBase* command : commands_) {
    if (command != sender && command->listensToNotify_) command->notify(sender, value);
  }
}

// One pass over the commands; true when the event may end. Start and end times count from base,
// the finalize time of the last hold, or 0 before any. After a hold finalized at 3.0, a command
// with start 0.5 and end 2.0 begins at 3.5 and ends at 5.0.
bool EventTask::runCommands(float dt) {
  const float t = timer_.time(1);
  bool done = true;
  // The settled head changes neither the base time nor the result.
  if (settledCount_ > commands_.count()) settledCount_ = 0;
  float base = settledCount_ > 0 ? settledBase_ : 0.0f;
  // While true, everything up to here is finalized, skipped or without its actors, so
  // settledCount_ may grow and later passes begin behind it. The first live command ends this for
  // the pass.
  bool settling = true;
  // The count is read anew each round: commands that an inline call inserts behind the running one
  // are reached in the same pass.
  for (std::uint32_t i = settledCount_; i < commands_.count(); ++i) {
    EventCommandBase* command = commands_[i];
    if (!command->actorsReady_) {
      if (settling) ++settledCount_;
      continue;
    }
    // done is false here once an earlier command that is not in the background is still open.
    if (command->waitForPrevious_ && !done) continue;
    const std::int32_t state = command->state_;
    if (state == EventCommandBase::kStateSkipped || state == EventCommandBase::kStateFinalized) {
      if (command->isHold()) base = command->finalizeTime_;
      if (settling) {
        ++settledCount_;
        settledBase_ = base;
      }
      continue;
    }
    settling = false;
    const float r = t - base;
    const bool startReached = r >= command->startTime_;
    // An end time of 0 means none: the command then runs until execute reports that it has
    // finished.
    const bool hasEnd = command->endTime_ != 0.0f;
    const bool endReached = hasEnd && r >= command->endTime_;
    const bool ended = state == EventCommandBase::kStateEnded || state == EventCommandBase::kStateAborted;
    if (startReached && !endReached && !ended) {
      const bool firstRun = state != EventCommandBase::kStateRunning;
      if (firstRun && command->replacesSameType_) abortSameType(*command);
      const bool finished = command->execute(dt);
      // This command ends the whole event at once, without regard to the commands behind it or
      // still running.
      if (command->commandFlags_ & EventCommandBase::kFlagEventEnd) return true;
      if (finished) {
        command->finish();
        // With an end time, a command that finishes early is only ended; it is finalized when that
        // time comes, and until then it keeps a foreground event open.
        if (!hasEnd) command->finalize();
      }
      if (firstRun && command->yieldOnFirstRun_) {
        // Stamped before the pass yields: a hold that finished in its first
        // run is the base of the later commands' times.
        if (command->state_ == EventCommandBase::kStateFinalized) command->finalizeTime_ = t;
        return false;
      }
    } else if (endReached) {
      // A long frame can jump over the whole window. With start 1.0 and end 1.2, a step from 0.9
      // to 1.3 finishes and finalizes the command without ever executing it.
      if (!ended) command->finish();
      command->finalize();
    }
    if (command->state_ == EventCommandBase::kStateFinalized) command->finalizeTime_ = t;
    const bool finalized = command->state_ == EventCommandBase::kStateFinalized;
    if (!finalized && !command->background_) done = false;
    if (command->isHold()) {
      // An open hold ends the pass, so nothing behind it is looked at until it is finalized.
      if (!finalized) return false;
      base = command->finalizeTime_;
    }
  }
  // Background commands don't keep the event open, so they are closed once all others are done.
  // The range test relies on the order of the state values, from ended to skipped.
  if (done) {
    for (EventCommandBase* command : commands_) {
      if (!command->background_) continue;
      if (command->state_ == EventCommandBase::kStateRunning) command->finish();
      if (command->state_ >= EventCommandBase::kStateEnded && command->state_ <= EventCommandBase::kStateSkipped) {
        command->finalize();
      }
    }
  }
  return done;
}

// Skips commands strictly in list order. Once one is pending, the rest of the pass only prepares
// those behind it, and skipping goes on in a later frame. A command that can't be skipped returns
// at once, with those before it already skipped.
std::int32_t EventTask::skipCommands() {
  std::int32_t result = kSkipComplete;
  for (EventCommandBase* command : commands_) {
    event_services::pingWait();
    if (command->state_ == EventCommandBase::kStateNew || command->state_ == EventCommandBase::kStateInvalid) {
      command->prepare();
      if (command->state_ != EventCommandBase::kStateValid) {
        result = kSkipPending;
      } else if (result != kSkipPending) {
        command->checkReady();
      }
    }
    if (result == kSkipPending) continue;
    if (command->state_ == EventCommandBase::kStateSkipped || command->state_ == EventCommandBase::kStateFinalized ||
        !command->actorsReady_) {
      continue;
    }
    if (!command->skippable_) return kSkipBlocked;
    if (!command->skip()) {
      result = kSkipPending;
      continue;
    }
    // If a later command blocks the skip, the event plays on, and runCommands needs this time as
    // the base behind a skipped hold.
    command->finalizeTime_ = timer_.time(1);
  }
  return result;
}

bool EventTask::validateCommands() {
  bool valid = true;
  for (EventCommandBase* command : commands_) {
    if (command->state_ == EventCommandBase::kStateNew || command->state_ == EventCommandBase::kStateInvalid) {
      command->prepare();
      // No early return, so every command gets its prepare call in this frame and slow ones don't
      // hold up the others.
      if (command->state_ != EventCommandBase::kStateValid) valid = false;
    }
  }
  return valid;
}

bool EventTask::checkCommandActors() {
  bool all = true;
  for (EventCommandBase* command : commands_) {
    // Every command is checked even after one has failed, as runCommands and skipCommands go by
    // the actorsReady_ of each.
    if (!command->checkReady()) all = false;
  }
  return all;
}

void EventTask::pauseCommands() {
  for (EventCommandBase* command : commands_) {
    if (command->state_ == EventCommandBase::kStateRunning) command->pause();
  }
}

void EventTask::resumeCommands() {
  for (EventCommandBase* command : commands_) {
    if (command->state_ == EventCommandBase::kStatePaused) command->resume();
  }
}

void EventTask::abortCommands() {
  for (EventCommandBase* command : commands_) {
    if (command->state_ == EventCommandBase::kStateRunning) command->abort();
  }
}

// Called just before a command's first execute, so that a running one of the same category and
// kind gives way to it.
void EventTask::abortSameType(const EventCommandBase& command) {
  for (EventCommandBase* other : commands_) {
    if (other != &command && other->state_ == EventCommandBase::kStateRunning &&
        other->category_ == command.category_ && other->getCommandKind() == command.getCommandKind()) {
      other->abort();
    }
  }
}

bool EventTask::allCommandsAllowStreaming() const {
  for (const EventCommandBase* command : commands_) {
    if (!command->keepGameFlag_) return false;
  }
  return true;
}

void EventTask::clearCommands() {
  for (EventCommandBase* command : commands_) {
    // Each command is released before it is deleted. The settled count must fall with the list, or
    // the next run would pass over its first commands.
    command->release();
    delete command;
  }
  commands_.clear();
  settledCount_ = 0;
}

// ---- Arguments ----

const CommandValueList* EventTask::findArgument(std::int32_t kind, std::int32_t index) const {
  return arguments_ ? arguments_->find(kind, index) : nullptr;
}

void EventTask::setArgument(std::int32_t kind, std::int32_t index, const CommandValueList& values) {
  // Made on first use and owned by the task; if the allocation yields null, the value is dropped.
  if (!arguments_) arguments_ = new ("CommandArgumentList") CommandArgumentList();
  if (arguments_) arguments_->add(kind, index, values);
}

void EventTask::setArguments(const CommandArgumentList& list) {
  if (!arguments_) arguments_ = new ("CommandArgumentList") CommandArgumentList();
  if (arguments_) arguments_->copyFrom(list);
}

// ---- Replacement texts ----

void EventTask::setReplaceText(const char* key, const char* text) {
  if (key) setReplaceTextById(ovn::crc32String(key), text);
}

// Keeps one entry per key by overwriting in place. textId must always be the hash of text, because
// findActorByHash works from it alone.
void EventTask::setReplaceTextById(std::uint32_t keyId, const char* text) {
  const char* value = text ? text : "";
  for (ReplaceText& entry : replaceTexts_) {
    if (entry.keyId == keyId) {
      entry.text.assignCStr(value);
      entry.textId = ovn::crc32String(value);
      return;
    }
  }
  ReplaceText entry;
  entry.keyId = keyId;
  entry.text.assignCStr(value);
  entry.textId = ovn::crc32String(value);
  replaceTexts_.push(entry);
}

void EventTask::copyReplaceTexts(const EventTask& task) {
  // Copying from itself would grow the list while it is being walked. Copied entries go to the end
  // without a search for equal keys; lookups take the first match, so the task's own text wins.
  if (&task == this) return;
  for (const ReplaceText& entry : task.replaceTexts_) replaceTexts_.push(entry);
}

const char* EventTask::replaceTextOf(std::uint32_t keyId) const {
  for (const ReplaceText& entry : replaceTexts_) {
    if (entry.keyId == keyId) return entry.text.c_str();
  }
  return nullptr;
}

// ---- Actors ----

const char* EventTask::translateActorName(const char* name) const {
  // A name that is also a replacement key yields its text; any other name is returned unchanged,
  // and null gives an empty string.
  if (!name) return "";
  const char* text = replaceTextOf(ovn::crc32String(name));
  return text ? text : name;
}

EventActor* EventTask::registerActor(std::int32_t kind, const char* name, std::int32_t index, std::int32_t flags) {
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return nullptr;
  const char* used = translateActorName(name);
  EventActor* actor = invoker->findActor(kind, used, index, flags);
  if (!actor) return nullptr;
  // The translated name is logged, so the release at the end still matches if the texts have
  // changed by then. Each successful call adds an entry: an actor registered twice is released
  // twice.
  LoggedActor entry;
  entry.kind = kind;
  entry.name.assignCStr(used);
  entry.index = index;
  actorLog_.push(entry);
  return actor;
}

EventActor* EventTask::findActorByName(std::int32_t kind, const char* name, std::int32_t index) const {
  return findActorByHash(kind, ovn::crc32String(translateActorName(name)), index);
}

EventActor* EventTask::findActorByHash(std::int32_t kind, std::uint32_t nameId, std::int32_t index) const {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker) return nullptr;
  for (const ReplaceText& entry : replaceTexts_) {
    if (entry.keyId == nameId) {
      nameId = entry.textId;
      break;
    }
  }
  return invoker->findActorByHash(kind, nameId, index);
}

// Removes at most one log entry, matching one registration. The invoker is told even if none was
// found.
void EventTask::releaseActor(std::int32_t kind, const char* name, std::int32_t index) {
  const char* used = translateActorName(name);
  for (std::uint32_t i = 0; i < actorLog_.count(); ++i) {
    const LoggedActor& entry = actorLog_[i];
    if (entry.kind == kind && entry.index == index && entry.name.equals(used)) {
      actorLog_.eraseAt(i);
      break;
    }
  }
  if (EventInvoker* invoker = EventInvoker::getInstance()) invoker->releaseActor(kind, used, index);
}

void EventTask::releaseLoggedActors() {
  EventInvoker* invoker = EventInvoker::getInstance();
  if (invoker) {
    for (const LoggedActor& entry : actorLog_) invoker->releaseActor(entry.kind, entry.name.c_str(), entry.index);
  }
  // The log is emptied even without an invoker, so no entry carries over into the next run.
  actorLog_.clear();
}

void EventTask::markEventStarted() const {
  if (EventManager* manager = EventManager::getInstance()) manager->markId(eventIdNameId_);
}

// ---- Called events ----

bool EventTask::addCalledTask(EventTask* task, std::int32_t value) {
  for (const CalledTask& called : calledTasks_) {
    // A task is listed once; a repeated call leaves the first value in place.
    if (called.task == task) return false;
  }
  calledTasks_.push(CalledTask{task, value});
  return true;
}

// Splices the called event's commands into this task behind the calling command instead of running
// the called task. With A, B, C and a call from B that adds X and Y, the list becomes A, B, X, Y,
// C: first is 2, added is 2, and elements 2 and 3 are tagged. Without a calling command they go to
// the end.
void EventTask::callEventInline(const char* eventName, const EventCommandBase* callingCommand) {
  EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* called = invoker ? invoker->findTask(eventName) : nullptr;
  if (!called) return;
  const std::int32_t at = callingCommand ? indexOfCommand(callingCommand) : -1;
  insertionIndex_ = at >= 0 ? at + 1 : static_cast<std::int32_t>(commands_.count());
  const std::int32_t first = insertionIndex_;
  const std::uint32_t before = commands_.count();
  if (called->scriptObject()) vask::runEventFunction(called->scriptObject(), called->eventId_.c_str());
  const std::int32_t added = static_cast<std::int32_t>(commands_.count() - before);
  // Back to -1, so that later pushes append again.
  insertionIndex_ = -1;
  for (std::int32_t i = first; i < first + added && i < static_cast<std::int32_t>(commands_.count()); ++i) {
    EventCommandBase* command = commands_[static_cast<std::uint32_t>(i)];
    // The inserted commands take the called event's name, by which findCommand keeps them apart
    // from this event's own.
    command->eventName_ = called->eventId_;
    command->eventNameId_ = called->eventIdNameId_;
  }
  // Handed over again in case the called function changed the end camera.
  handEndCamera();
}

// ---- Settings ----

void EventTask::setTriggerKind(std::int32_t kind) {
  // The kind is fixed while the task is active, since endTask reports it and picks its messages by
  // it.
  if (!isActive()) triggerKind_ = kind;
}

void EventTask::setEndCameraParam(std::int32_t kind, float time) {
  // A seamless event ignores the setting and keeps the values it has.
  if (coroutineMode_ == kModeSeamless) return;
  endCameraKind_ = kind;
  endCameraTime_ = time;
}

void EventTask::setAreaInfo(const char* area, const char* fallback) {
  requiredArea_.assignCStr(area ? area : "");
  fallbackEvent_.assignCStr(fallback ? fallback : "");
}

}  // namespace vask

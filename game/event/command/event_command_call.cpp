// Calling another event from a command: the target check, the call (start
// the target and wait for it, or switch to it) and the test whether a
// called event has started.
#include <cstdio>

#include "engine/core/error_message.h"
#include "game/event/command/event_command_base.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

constexpr const char* kInfiniteLoopNotice = "Abort Event Skip [Infinity Loop]";

}  // namespace

// Both pointers are tested before either is read, and message is set on every path, so a caller
// may show it whatever the answer is.
bool EventCommandBase::checkCallTarget(const EventTask* current, const EventTask* target, bool comparePriority,
                                       ovn::SimpleString& message) {
  message.assignCStr("");
  if (!current) {
    message.assignCStr("CurrentEvent == NULL");
    return false;
  }
  if (!target) {
    message.assignCStr("NextEvent == NULL");
    return false;
  }
  if (!comparePriority || current->priority() == target->priority()) return true;
  char text[128];
  std::snprintf(text, sizeof text, "Called Difference Priority[%s:%d]->[%s:%d]", current->eventId().c_str(),
                current->priority(), target->eventId().c_str(), target->priority());
  message.assignCStr(text);
  return false;
}

std::int32_t EventCommandBase::callEvent(const char* eventName, bool switchEvent, bool inheritPriority,
                                         const CommandArgumentList* arguments) {
  EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* target = invoker ? invoker->findTask(eventName) : nullptr;
  EventTask* current = currentTask();
  // This must come before the check, which compares priorities: with 3 running and a target of 5
  // the call ends in 2, but after the copy both are 3 and it goes on. The target keeps the copied
  // values even when a later test returns 2.
  if (target && current && inheritPriority) {
    target->setPriority(current->priority());
    target->setInterruptKindAsGiven(current->interruptKind());
  }
  ovn::SimpleString message;
  if (!checkCallTarget(current, target, true, message)) return 2;

  std::int32_t result = 1;
  const char* targetName = target->eventId().c_str();
  if (target == current) {
    if (switchEvent) {
      if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kInfiniteLoopNotice, false, false);
      return 2;
    }
    // The event reloads its script and starts over when it ends.
    current->requestRestart();
  } else {
    // Null arguments fall back to the running event's own, which may be null too; the target then
    // starts without any.
    const CommandArgumentList* startArguments = arguments ? arguments : current->arguments();
    const auto start = [&] {
      if (startArguments) {
        invoker->startEventWithArguments(targetName, *startArguments, current->triggerKind(), false, 0);
      } else {
        invoker->startEvent(targetName, current->triggerKind(), false, 0);
      }
    };
    if (switchEvent) {
      // Only an inline switch is recorded as a called task, with this command's id; a target of
      // another mode is started like a called event, but nothing waits for it.
      if (target->coroutineMode() == current->coroutineMode()) {
        // A target switched to before from this run would loop.
        if (!current->addCalledTask(target, commandId_)) return 2;
        current->callEventInline(targetName, this);
      } else {
        start();
      }
      target->markEventStarted();
    } else {
      start();
      // Result 0 goes with a stored observer id, which isCallStarted polls and finish later
      // removes. A seamless target gets no observer and keeps result 1.
      if (target->coroutineMode() != EventTask::kModeSeamless) {
        waitObserverId_ = static_cast<std::int32_t>(invoker->addNameObserver(targetName));
        result = 0;
      }
    }
  }
  target->copyReplaceTexts(*current);
  // This overrides a 0 from above, so the caller does not wait for a stacked target.
  if (target->stackOrder() > 0) result = 1;
  target->calledFlag_ = true;
  return result;
}

// Without an invoker a result of 0 stays unanswered, and the caller keeps waiting.
bool EventCommandBase::isCallStarted(std::int32_t result, const char* /*eventName*/) const {
  if (result != 0) return true;
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker && invoker->isNameObserverPlaying(static_cast<std::uint32_t>(waitObserverId_));
}

}  // namespace vask

/*
 * Pushes test commands onto the event invoker's current task and counts the callbacks each one
 * receives. A command made from Lua or from C++ takes the same path: the constructor adds a
 * record, the push hands the command to the task, and the overridden callbacks update the record.
 * Commands find their record by its position in a shared list, so that list may be emptied only
 * when no command that could still be called is left.
 */
#include "tests/support/event/test_event_commands.h"

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"

namespace vask::test {
namespace {

std::deque<TestCommandRecord> records;

// Answers -1 when there is no invoker or no current task, the same value a fresh record holds.
float currentClock() {
  EventInvoker* invoker = EventInvoker::getInstance();
  const EventTask* task = invoker ? invoker->getCurrentTask() : nullptr;
  return task ? task->timer().time(1) : -1.0f;
}

void pushFromLua(float startTime, float endTime, std::int32_t flags, float duration, std::int32_t type) {
  pushTestCommand(startTime, endTime, flags, duration, type);
}

}  // namespace

// The index is taken before the record is added: with three records present the new command gets
// 3, which is where emplace_back then puts its entry.
TestEventCommand::TestEventCommand(float startTime, float endTime, std::int32_t flags, float duration,
                                   std::int32_t type)
    : EventCommandBase(kCategoryDebug), record_(records.size()), flags_(flags), duration_(duration), type_(type) {
  records.emplace_back();
  startTime_ = startTime;
  endTime_ = endTime;
  hold_ = (flags & kHold) != 0;
  waitForPrevious_ = (flags & kWaitsForPrevious) != 0;
  background_ = (flags & kBackground) != 0;
  skippable_ = (flags & kNotSkippable) == 0;
  yieldOnFirstRun_ = (flags & kYieldsAfterStart) != 0;
  replacesSameType_ = (flags & kReplacesSameType) != 0;
  // Reversed bit: the flag is kept unless kNoStreaming is set.
  keepGameFlag_ = (flags & kNoStreaming) == 0;
}

std::deque<TestCommandRecord>& testCommandRecords() { return records; }

void TestEventCommand::start() {
  ++records[record_].starts;
  records[record_].startedAt = currentClock();
  if (flags_ & kEndsEvent) markEventEnd("COMMACRO_EVENT_END");
}

bool TestEventCommand::update(float) {
  ++records[record_].updates;
  // Compares with a tolerance of 0.0001 so that rounding in the timer does not cost an extra
  // update; a negative duration never finishes.
  return duration_ >= 0.0f && timers().time(1) >= duration_ - 1e-4f;
}

void TestEventCommand::onEnd() { ++records[record_].ends; }

bool TestEventCommand::onSkip() {
  // Each skip is counted, also the refused one. The refusal goes through skipRefused_, since the
  // return value is true either way.
  const std::int32_t skips = ++records[record_].skips;
  if ((flags_ & kRefusesFirstSkip) && skips == 1) skipRefused_ = true;
  return true;
}

void TestEventCommand::onAbort() { ++records[record_].aborts; }
void TestEventCommand::onPause() { ++records[record_].pauses; }
void TestEventCommand::onResume() { ++records[record_].resumes; }

void TestEventCommand::onFinalize() {
  ++records[record_].finalizes;
  records[record_].finalizedAt = currentClock();
}

void registerTestEventCommands() {
  // Without a main state nothing is defined, so the script system has to be up before this is
  // called.
  if (lua_State* state = ovn::ScriptSystem::mainState()) {
    ovn::script::defineGlobal(state, "test_pushCommand", &pushFromLua);
  }
}

TestEventCommand* pushTestCommand(float startTime, float endTime, std::int32_t flags, float duration,
                                  std::int32_t type) {
  EventInvoker* invoker = EventInvoker::getInstance();
  EventTask* task = invoker ? invoker->getCurrentTask() : nullptr;
  // Tested before the command is built, so a failed push leaves no record behind.
  if (!task) return nullptr;
  auto* command = new ("TestEventCommand") TestEventCommand(startTime, endTime, flags, duration, type);
  if (command) task->pushCommand(command);
  return command;
}

}  // namespace vask::test

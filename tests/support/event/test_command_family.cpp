/*
 * Gives Lua scripts a command whose behaviour is chosen by flag bits, and records how it ends. The
 * Lua function builds the command and pushes it on the current task; the constructor turns some
 * bits into base class settings, and the overridden callbacks test the others when they run.
 * Releases and the count of living commands are kept in file-wide variables, so they carry over
 * from one test to the next unless the caller clears the release list.
 */
#include "tests/support/event/test_command_family.h"

#include "engine/app/script/command_binding.h"
#include "game/event/runtime/event_task.h"

namespace vask::test {
namespace {

std::vector<TestFamilyRelease> releases;
std::int32_t live = 0;

void createFromLua(float start, float end, std::int32_t flags, const char* name, ovn::math::Vector4 at,
                   ovn::script::Pair /*size*/, float duration, bool listens) {
  TestFamilyCommand::CreateCommand(start, end, flags, name, at, duration, listens);
}

void setTime(std::int32_t id, float start, float end) {
  // The last command may belong to another family, so category and kind are both compared before
  // its fields are overwritten; otherwise the call does nothing.
  EventCommandBase* command = EventCommandBase::getLastCommand();
  if (!command || command->category_ != EventCommandBase::kCategoryDebug ||
      command->getCommandKind() != TestFamilyCommand::kKind) {
    return;
  }
  command->commandId_ = id;
  command->startTime_ = start;
  command->endTime_ = end;
}

}  // namespace

TestFamilyCommand::TestFamilyCommand(float start, float end, std::int32_t flags, const char* name, float duration,
                                     bool listens)
    : EventCommandBase(kCategoryDebug), name_(name), flags_(flags), duration_(duration) {
  ++live;
  startTime_ = start;
  endTime_ = end;
  hold_ = (flags & 1) != 0;
  waitForPrevious_ = (flags & 2) != 0;
  background_ = (flags & 4) != 0;
  // Bits 8 and 2048 work in reverse: setting them turns skipping and the timers off. Flags of 0
  // therefore give a skippable command with its timers on.
  skippable_ = (flags & 8) == 0;
  yieldOnFirstRun_ = (flags & 16) != 0;
  timersEnabled_ = (flags & 2048) == 0;
  listensToNotify_ = listens;
  if (flags & 64) attachedActors_.push(AttachedActor{});
}

TestFamilyCommand::~TestFamilyCommand() { --live; }

void TestFamilyCommand::CreateCommand(float start, float end, std::int32_t flags, const char* name,
                                      const ovn::math::Vector4& at, float duration, bool listens) {
  EventTask* task = currentTask();
  if (!task) return;
  auto* command = new ("TestFamilyCommand") TestFamilyCommand(start, end, flags, name, duration, listens);
  if (!command) return;
  // Filled in before the push, so the task receives a complete command.
  command->at_ = at;
  task->pushCommand(command);
}

void TestFamilyCommand::start() {
  if (flags_ & 128) markEventEnd(name_.c_str());
  if (flags_ & 256) reportError(name_.empty() ? nullptr : name_.c_str());
  if (flags_ & 512) notifyOthers(flags_);
}

// Without bit 1024 the tries are not counted. With it the first call counts 1 and refuses, and the
// second counts 2 and allows the start.
bool TestFamilyCommand::canStart(float) { return (flags_ & 1024) == 0 || ++tries_ > 1; }

// The small tolerance absorbs float rounding in the timer: a duration of 1 counts as reached from
// about 0.9999.
bool TestFamilyCommand::update(float) { return duration_ >= 0.0f && timers().time(1) >= duration_ - 1e-4f; }

bool TestFamilyCommand::onSkip() {
  // Only the first skip sets the refusal; the base class still handles each skip and supplies the
  // answer.
  if ((flags_ & 32) && ++skips_ == 1) skipRefused_ = true;
  return EventCommandBase::onSkip();
}

void TestFamilyCommand::onRelease() {
  // Copies the values out, so the entry can be read after the command is gone.
  releases.push_back({state_, actorsReady_, background_, testCommandFlag(1)});
}

void TestFamilyCommand::onNotify(EventCommandBase*, std::int32_t) { ++notices_; }

std::vector<TestFamilyRelease>& testFamilyReleases() { return releases; }
std::int32_t testFamilyLiveCount() { return live; }

void registerTestCommandFamily() {
  ovn::script::registerCommand("testfamily_command", &createFromLua);
  ovn::script::registerCommand("testfamily_setTime", &setTime);
}

std::string eventScriptSource(const std::string& id, const std::string& body, const std::string& info) {
  return "function " + id + "_SetEventInfo() " + info + " end\nfunction " + id + "()\n" + body + "\nend\n";
}

}  // namespace vask::test

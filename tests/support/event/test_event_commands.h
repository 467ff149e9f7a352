#pragma once
// The test family of event commands: a script pushes them onto the event
// invoker's current task through the Lua global
//   "test_pushCommand"(startTime, endTime, flags, duration, type)
// flags: 1 hold, 2 waits for the previous, 4 background, 8 not skippable,
// 16 yields after start, 32 replaces same type, 64 forbids streaming,
// 128 ends the event when it starts, 256 refuses its first skip, 512 never
// validates, 1024 attached actors invalid. duration: the command's own
// seconds until its update reports finished (below 0: never). type: its
// kind index (its category is the debug family's).
// Each command records what the task called on it into its entry of
// testCommandRecords(), which outlives the command.

#include <cstdint>
#include <deque>

#include "game/event/command/event_command_base.h"

namespace vask::test {

class TestEventCommand final : public EventCommandBase {
public:
  enum Flag : std::int32_t {
    kHold = 1,
    kWaitsForPrevious = 2,
    kBackground = 4,
    kNotSkippable = 8,
    kYieldsAfterStart = 16,
    kReplacesSameType = 32,
    kNoStreaming = 64,
    kEndsEvent = 128,
    kRefusesFirstSkip = 256,
    kNeverValid = 512,
    kActorsInvalid = 1024,
  };

  TestEventCommand(float startTime, float endTime, std::int32_t flags, float duration, std::int32_t type);

  std::int32_t getCommandKind() const override { return type_; }

protected:
  bool validate() override { return (flags_ & kNeverValid) == 0; }
  bool checkAttachedActors() override { return (flags_ & kActorsInvalid) == 0; }
  void start() override;
  bool update(float dt) override;
  void onEnd() override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  void onResume() override;
  void onFinalize() override;

private:
  std::size_t record_;
  std::int32_t flags_;
  float duration_;
  std::int32_t type_;
};

struct TestCommandRecord {
  std::int32_t starts = 0;
  std::int32_t updates = 0;
  std::int32_t ends = 0;
  std::int32_t skips = 0;
  std::int32_t aborts = 0;
  std::int32_t pauses = 0;
  std::int32_t resumes = 0;
  std::int32_t finalizes = 0;
  // The event clock of the current task when the command started and when
  // it was finalized (-1 before).
  float startedAt = -1.0f;
  float finalizedAt = -1.0f;
};
// One entry per command made, in order; the tests empty it.
std::deque<TestCommandRecord>& testCommandRecords();

// Defines "test_pushCommand" on the script system's main state.
void registerTestEventCommands();
// The same push from C++ (null without a current task).
TestEventCommand* pushTestCommand(float startTime, float endTime, std::int32_t flags, float duration,
                                  std::int32_t type = 0);

}  // namespace vask::test

#pragma once
// A command family for the binding's tests, fuzz target and benchmark,
// bound like the game's families (registerCommand):
//   "testfamily_command"(number start, number end, integer flags,
//       string name, vector at, pair size, number duration, boolean listens)
// builds a TestFamilyCommand on the current task (nothing without one)
// with that time window and these flags: 1 hold, 2 waits for the previous,
// 4 background, 8 not skippable, 16 yields on its first run, 32 refuses
// its first skip, 64 an invalid attached actor, 128 ends the event when it
// starts if name is "COMMACRO_EVENT_END", 256 reports name as an error when
// it starts, 512 notifies the others when it starts, 1024 may start only
// from its second try, 2048 timers off. duration: its own seconds until
// update answers done (below 0: never).
//   "testfamily_setTime"(integer id, number start, number end) sets the
// last command's id and window when it is of this family.
//
// Each command's release appends (state, actor check, background, end bit)
// to testFamilyReleases(); testFamilyLiveCount() counts the commands that
// exist.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask::test {

class TestFamilyCommand final : public EventCommandBase {
public:
  static constexpr std::int32_t kKind = 7;

  TestFamilyCommand(float start, float end, std::int32_t flags, const char* name, float duration, bool listens);
  ~TestFamilyCommand() override;

  static void CreateCommand(float start, float end, std::int32_t flags, const char* name,
                            const ovn::math::Vector4& at, float duration, bool listens);

  std::int32_t getCommandKind() const override { return kKind; }
  void start() override;
  bool canStart(float dt) override;
  bool update(float dt) override;
  bool onSkip() override;
  void onRelease() override;
  void onNotify(EventCommandBase* sender, std::int32_t value) override;

  ovn::SimpleString name_;
  ovn::math::Vector4 at_;
  std::int32_t flags_;
  float duration_;
  std::int32_t tries_ = 0;
  std::int32_t skips_ = 0;
  std::int32_t notices_ = 0;
};

struct TestFamilyRelease {
  std::int32_t state;
  bool actorsReady;
  bool background;
  bool endsEvent;
};
std::vector<TestFamilyRelease>& testFamilyReleases();
std::int32_t testFamilyLiveCount();

// Binds the family's two functions on the script system's main state.
void registerTestCommandFamily();

// An event script "<id>.luac" source: its info function (setCoroutine...)
// and its event function with body.
std::string eventScriptSource(const std::string& id, const std::string& body,
                              const std::string& info = "setCoroutineSeamlessFlag()");

}  // namespace vask::test

// The posting steps of mission-script controls: their payload, their post
// under the control's phases with the step's scope key, and the delay a
// creator sets.
#include "game/rules/control_command_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace control_command_template_test {

using ControlDoor = ControlCommandTemplate<4, 40081, -1, const char*, bool>;
using SetActiveGimmick = ControlCommandTemplate<4, 40022, -1, const char*, bool>;

class ControlCommandTemplateTest : public RulesTest {
protected:
  void step(ControlCommandBase& command) {
    frame();
    command.update(kFrame);
  }
};

TEST_F(ControlCommandTemplateTest, ArgumentsFillTheirListsInOrder) {
  ControlCommandTemplate<1024, 200013, -1, const char*, unsigned int, int, float, bool, const char*> step(
      5, "a", 7u, -3, 1.5f, true, nullptr);
  const message::appendData& p = step.payload;
  ASSERT_EQ(p.intsA.size(), 3u);
  EXPECT_EQ(message::intToId(p.intsA.at(0)), ovn::crc32String("a"));
  EXPECT_EQ(message::intToId(p.intsA.at(1)), 7u);
  EXPECT_EQ(message::intToId(p.intsA.at(2)), ovn::crc32String(nullptr));
  EXPECT_EQ(p.intsB.size(), 1u);
  EXPECT_EQ(p.intsB.at(0), -3);
  EXPECT_EQ(p.floats.size(), 1u);
  EXPECT_FLOAT_EQ(p.floats.at(0), 1.5f);
  EXPECT_EQ(p.bools.size(), 1u);
  EXPECT_EQ(p.bools.at(0), 1);
  EXPECT_FALSE(step.waitsForAnswer());
}

TEST_F(ControlCommandTemplateTest, APostingStepPostsWithItsScopeKeyAndHoldsNoPhase) {
  ProbeCommand command(4, -1);
  command.addTriggerInNewPhase(new ("ControlCommandSimple") ControlDoor(3, "wall_a", true));
  // A posting step whose delay has not run out when its phase ends never
  // posts: nothing holds the phase for it.
  auto* wake = new ("ControlCommandSimple") SetActiveGimmick(0, "gate_a", false);
  wake->delay = 0.1f;
  command.addTriggerInNewPhase(wake);
  command.start(messageData());
  for (int i = 0; i < 8; ++i) step(command);
  const std::vector<messageData> walls = seen(40081);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(message::intToId(walls[0].data.intsA.at(0)), ovn::crc32String("wall_a"));
  EXPECT_EQ(walls[0].data.bools.at(0), 1);
  EXPECT_EQ(walls[0].data.tag, 3);
  EXPECT_TRUE(seen(40022).empty());
  EXPECT_FALSE(command.isRunning());
}

}  // namespace control_command_template_test
}  // namespace vask::test

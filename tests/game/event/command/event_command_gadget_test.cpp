// The gadget switches and the sacred wall's command as event scripts start
// them: what each posts for the gadgets to read.
#include "game/event/command/event_command_gadget.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/event/command/event_command_system.h"

namespace vask::test {
namespace event_command_gadget_test {

struct Posted {
  std::int32_t code;
  std::vector<std::uint32_t> ids;
  std::vector<std::uint8_t> bytes;
  bool operator==(const Posted&) const = default;
};

class GadgetCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(&root_);
    ASSERT_NE(messages_, nullptr);
    messages_->subscribe(4, [this](const message::messageData& m) {
      Posted p{m.code, {}, {}};
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) p.ids.push_back(message::intToId(m.data.intsA.at(i)));
      for (std::uint32_t i = 0; i < m.data.bools.size(); ++i) p.bytes.push_back(m.data.bools.at(i));
      posted_.push_back(p);
    });
  }
  void TearDown() override { root_.destroyChildren(); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<Posted> posted_;
};

TEST_F(GadgetCommandTest, EachCommandPostsItsGadgetsNameIdAndFlagOnStart) {
  const std::uint32_t gate = ovn::crc32String("gate_a");
  const std::uint32_t wall = ovn::crc32String("wall_a");
  EventCommandGadget_WakeUp wake("gate_a");
  EventCommandGadget_Sleep sleep("gate_a");
  EventCommandSystem_SetActiveSheild_Imple raise("wall_a", true);
  EventCommandSystem_SetActiveSheild_Imple lower(nullptr, false);
  EXPECT_EQ(wake.getCommandKind(), 0);
  EXPECT_EQ(sleep.getCommandKind(), 1);
  wake.start();
  sleep.start();
  raise.start();
  lower.start();
  EXPECT_TRUE(posted_.empty());  // posted for the next dispatch
  messages_->dispatchMain(0.0f);
  const std::vector<Posted> expected{
      {40022, {gate}, {1}}, {40022, {gate}, {0}}, {40081, {wall}, {1}}, {40081, {0}, {0}}};
  EXPECT_EQ(posted_, expected);
}

}  // namespace event_command_gadget_test
}  // namespace vask::test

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

// A copy of the parts of a message that the tests compare. The defaulted equality covers code, ids
// and bytes, so whole lists can be checked at once.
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
    // Copies the values out during the callback, so the tests do not depend on the message living
    // on after the dispatch.
    messages_->subscribe(4, [this](const message::messageData& m) {
      Posted p{m.code, {}, {}};
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) p.ids.push_back(message::intToId(m.data.intsA.at(i)));
      for (std::uint32_t i = 0; i < m.data.bools.size(); ++i) p.bytes.push_back(m.data.bools.at(i));
      posted_.push_back(p);
    });
  }
  // The message system was created under root_ and is destroyed with its children. That happens
  // while posted_, which the subscriber writes to, still exists.
  void TearDown() override { root_.destroyChildren(); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<Posted> posted_;
};

// The commands are started directly, without an event. Each pair shares one code and differs in
// its flag: 1 for wake and raise, 0 for sleep and lower.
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
  // The order is that of the start calls, and the null name given to lower arrives as id 0.
  const std::vector<Posted> expected{
      {40022, {gate}, {1}}, {40022, {gate}, {0}}, {40081, {wall}, {1}}, {40081, {0}, {0}}};
  EXPECT_EQ(posted_, expected);
}


TEST_F(GadgetCommandTest, TheGimmicksGetTheirTurnsAndAnEmptyNameIsIdZero) {
  struct Turn {
    std::int32_t code;
    std::uint32_t id;
    std::vector<float> values;
  };
  std::vector<Turn> turns;
  // A second subscriber beside the fixture's, because Posted does not keep the float values.
  messages_->subscribe(4, [&turns](const message::messageData& m) {
    // The filter keeps other messages of the category out of the list.
    if (m.code != 40068 && m.code != 40069) return;
    // A message without an id is recorded as 1, so it cannot pass for the id 0 expected of the
    // empty name.
    Turn t{m.code, m.data.intsA.size() ? message::intToId(m.data.intsA.at(0)) : 1u, {}};
    for (std::uint32_t i = 0; i < m.data.floats.size(); ++i) t.values.push_back(m.data.floats.at(i));
    turns.push_back(t);
  });
  EventCommandGadget_ControlCurlGimmick curl("curl_a", 0.0f, 90.0f, 2.0f, EventCommandGadget_ControlCurlGimmick::kCodeCurl);
  EventCommandGadget_ControlCurlGimmick pillar("", 10.0f, 30.0f, 0.5f,
                                               EventCommandGadget_ControlCurlGimmick::kCodePillar);
  EXPECT_EQ(curl.getCommandKind(), 15);
  curl.start();
  pillar.start();
  messages_->dispatchMain(0.0f);
  // Stops the test here if a message is missing, since the lines below index both entries.
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].code, 40068);
  EXPECT_EQ(turns[0].id, ovn::crc32String("curl_a"));
  // The curl command converts its angles before posting: 90 degrees become 1.5707964, while the
  // 2.0 passes unchanged.
  EXPECT_EQ(turns[0].values, (std::vector<float>{0.0f, 1.5707964f, 2.0f, 1.0f}));
  // The pillar turns its degrees into radians itself.
  EXPECT_EQ(turns[1].code, 40069);
  EXPECT_EQ(turns[1].id, 0u);
  EXPECT_EQ(turns[1].values, (std::vector<float>{10.0f, 30.0f, 0.5f, 1.0f}));
  ASSERT_EQ(gadgetCommandCount(), 4);
  EXPECT_STREQ(gadgetCommandName(0), "gadget_wakeUp");
  EXPECT_STREQ(gadgetCommandName(3), "gadget_controlPillarGimmick");
}

}  // namespace event_command_gadget_test
}  // namespace vask::test

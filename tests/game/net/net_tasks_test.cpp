// The network tasks: the keep-alive's sends and end, the hero order table.
#include "game/net/net_tasks.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/online/packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

class NetKeepTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    ASSERT_NE(OnetimePacketManager::createInstance(), nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    OnetimePacketManager::destroyInstance();
    ovn::PacketManager::destroyInstance();
  }
  // Runs the task in frames of 0.25 s until it ends (at most 120 s); the
  // elapsed times at which a keep packet went.
  std::vector<float> run(NetKeepTask* task, bool armAfterFirst = false) {
    std::vector<float> sends;
    // 480 frames of 0.25 s make 120 s. The cap keeps a task that does not end from hanging the
    // test; the check after the loop then fails.
    for (int frame = 0; frame < 480 && !task->isDead(); ++frame) {
      task->execute(0.25f);
      const auto queued = ovn::test::queuedPackets();
      // Nothing flushes the queue during the run, so growth means a send in this frame. The queue
      // must therefore be empty when the run starts.
      if (queued.size() > sends.size()) {
        const auto& p = queued.back();
        EXPECT_EQ(p.kind, ovn::KIND_ONETIME);
        EXPECT_EQ(p.type, 0);
        EXPECT_EQ(p.mask, 0x2u);  // every member but this one
        EXPECT_EQ(p.payload, std::vector<std::uint8_t>(4, 0));
        sends.push_back(task->elapsed());
        if (armAfterFirst) task->arm();
      }
    }
    EXPECT_TRUE(task->isDead());
    return sends;
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(NetKeepTaskTest, SendsEveryFiveSecondsUntilItsDurationIsPassed) {
  // A send needs the elapsed time to be past a multiple of 5 s, so with 0.25 s frames it comes at
  // 5.25 and not at 5.0. A duration of 10 still gets the send at 10.25, 9.9 does not, and even 0
  // gets the first one. Steps of 0.25 are exact in binary, so the times can be compared for
  // equality.
  struct Case {
    float duration;
    std::vector<float> sends;
  } cases[] = {
      {12.0f, {5.25f, 10.25f}},
      {10.0f, {5.25f, 10.25f}},
      {9.9f, {5.25f}},
      {0.0f, {5.25f}},
      {21.0f, {5.25f, 10.25f, 15.25f, 20.25f}},
  };
  for (const Case& c : cases) {
    ovn::test::MatchingStub session(0, 0, {0, 1});
    // A new manager starts with an empty queue, which run() counts from.
    ovn::PacketManager::destroyInstance();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    NetKeepTask* task = NetKeepTask::create(&root_, c.duration);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(run(task), c.sends) << c.duration;
    root_.destroyChildren();
    EXPECT_EQ(NetKeepTask::getInstance(), nullptr);
  }
}

TEST_F(NetKeepTaskTest, ArmedEndsAfterItsNextSendAndNoSessionEndsAtOnce) {
  {
    ovn::test::MatchingStub session(0, 0, {0, 1});
    NetKeepTask* task = NetKeepTask::create(&root_, 180.0f);
    // While a task exists, create returns it and ignores the new duration, so 180 stays.
    EXPECT_EQ(NetKeepTask::create(&root_, 5.0f), task);
    EXPECT_EQ(task->seconds(), 180.0f);
    // Armed after its first send, it ends after the second, long before 180 s.
    EXPECT_EQ(run(task, true), (std::vector<float>{5.25f, 10.25f}));
    root_.destroyChildren();
  }
  // The session ended with the block above, and the new queue shows that this task sends nothing.
  ovn::PacketManager::destroyInstance();
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  NetKeepTask* task = NetKeepTask::create(&root_, 180.0f);
  task->execute(0.25f);
  EXPECT_TRUE(task->isDead());
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
}

// In each row the two lookups undo each other. Index and kind are different numbers: index 14 is
// kind 8, index 26 is kind 17. Indices 27 and -1 and the kinds 0 and 18, which have no place in
// the order, give -1.
TEST(NetTaskHeroOrder, MapsIndicesAndKinds) {
  struct Case {
    std::int32_t index;
    std::int32_t kind;
  } cases[] = {{0, 1}, {3, 6}, {14, 8}, {25, 30}, {26, 17}};
  for (const Case& c : cases) {
    EXPECT_EQ(NetTask::heroKindAt(c.index), c.kind) << c.index;
    EXPECT_EQ(NetTask::heroIndexOf(c.kind), c.index) << c.kind;
  }
  EXPECT_EQ(NetTask::heroKindAt(27), -1);
  EXPECT_EQ(NetTask::heroKindAt(-1), -1);
  EXPECT_EQ(NetTask::heroIndexOf(18), -1);
  EXPECT_EQ(NetTask::heroIndexOf(0), -1);
}

}  // namespace
}  // namespace vask

// NetTask::isOnlineActive: either online flag of the network task, else the
// running stage sequence's answer; false with neither.

#include <gtest/gtest.h>

#include "engine/app/task_base.h"
#include "engine/online/np_basic.h"
#include "game/net/net_task.h"

namespace vask::test::net_task_online {
namespace {

bool stageOnline = false;
bool stageQuery() { return stageOnline; }

class NetTaskOnlineTest : public ::testing::Test {
protected:
  void TearDown() override {
    NetTask::setStageOnlineQuery(nullptr);
    stageOnline = false;
    root_.destroyChildren();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(NetTaskOnlineTest, EitherFlagOrTheStageQueryMakesOnlinePlayActive) {
  EXPECT_FALSE(NetTask::isOnlineActive());
  // Without the task only the stage sequence answers.
  NetTask::setStageOnlineQuery(&stageQuery);
  EXPECT_FALSE(NetTask::isOnlineActive());
  stageOnline = true;
  EXPECT_TRUE(NetTask::isOnlineActive());
  stageOnline = false;

  NetTask* net = NetTask::create(&root_);
  ASSERT_NE(net, nullptr);
  EXPECT_FALSE(NetTask::isOnlineActive());
  for (std::uint32_t which : {0u, 1u}) {
    net->setOnlineFlag(which, true);
    EXPECT_TRUE(NetTask::isOnlineActive()) << which;
    net->setOnlineFlag(which, false);
  }
  // A flag index beyond the two changes nothing.
  net->setOnlineFlag(2, true);
  EXPECT_FALSE(NetTask::isOnlineActive());
  stageOnline = true;
  EXPECT_TRUE(NetTask::isOnlineActive());
  NetTask::setStageOnlineQuery(nullptr);
  EXPECT_FALSE(NetTask::isOnlineActive());
}

// The network task holds the basic network-platform object for its life.
TEST_F(NetTaskOnlineTest, TheTaskHoldsNpBasicForItsLife) {
  EXPECT_EQ(ovn::NpBasic::getInstance(), nullptr);
  NetTask::create(&root_);
  ASSERT_NE(ovn::NpBasic::getInstance(), nullptr);
  EXPECT_EQ(ovn::NpBasic::getInstance()->status(), 1);
  root_.destroyChildren();
  EXPECT_EQ(ovn::NpBasic::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test::net_task_online

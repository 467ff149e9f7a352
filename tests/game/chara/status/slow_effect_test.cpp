// The slow-motion requests: the smallest scale of the running requests
// drives the timer's slow-down, requests run out or are ended by message,
// and a suspension stops their clocks and switches the slow-down off.

#include "game/chara/status/slow_effect.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"

namespace vask {
namespace {

class SlowEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::Timer::create(30);
    timer_ = ovn::Timer::getInstance();
    ASSERT_NE(timer_, nullptr);
    messages_ = message::MessageSystem::create(&root_);
    ASSERT_NE(messages_, nullptr);
    slow_ = slowEffect::create(&root_);
    ASSERT_NE(slow_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::Timer::destroy();
  }

  // Posts code with the given id and floats, then delivers it.
  void send(std::int32_t code, std::int32_t id, float scale = 0.0f, float seconds = 0.0f) {
    message::appendData data;
    data.pushInt(id);
    data.pushFloat(scale);
    data.pushFloat(seconds);
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::Timer* timer_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  slowEffect* slow_ = nullptr;
};

TEST_F(SlowEffectTest, TheSmallestRunningScaleHoldsUntilItExpires) {
  send(74, 1, 0.5f, 2.0f);
  send(74, 2, 0.2f, 0.5f);
  slow_->execute(0.1f);
  EXPECT_TRUE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, 0.2f);
  EXPECT_FLOAT_EQ(timer_->slowDownTimeLeft_, -1.0f);

  slow_->execute(0.5f);  // the 0.2 request runs out
  EXPECT_TRUE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, 0.5f);
  ASSERT_EQ(slow_->requests().count(), 1u);

  slow_->execute(2.0f);
  EXPECT_FALSE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, timer_->defaultSlowDownFloor_);
  EXPECT_EQ(slow_->requests().count(), 0u);
}

TEST_F(SlowEffectTest, RequestsAreReplacedByIdAndEndedByMessage) {
  send(74, 3, 0.4f, 0.0f);  // no time limit
  send(74, 3, 0.3f, 0.0f);  // the same id: replaced, not added
  send(74, 4, 0.6f, 0.0f);
  slow_->execute(100.0f);
  ASSERT_EQ(slow_->requests().count(), 2u);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, 0.3f);

  send(75, 3);
  slow_->execute(0.1f);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, 0.6f);

  send(74, 5, 0.2f, 0.0f);
  send(75, 0);  // id 0 ends every request
  EXPECT_EQ(slow_->requests().count(), 0u);
  slow_->execute(0.1f);
  EXPECT_FALSE(timer_->slowDownActive_);
}

TEST_F(SlowEffectTest, SuspensionStopsTheClocksAndTheSlowDown) {
  send(74, 1, 0.25f, 1.0f);
  slow_->execute(0.1f);
  ASSERT_TRUE(timer_->slowDownActive_);

  send(100001, 0);
  EXPECT_TRUE(slow_->suspended());
  EXPECT_FALSE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, timer_->defaultSlowDownFloor_);
  slow_->execute(5.0f);  // neither runs down nor touches the timer
  EXPECT_FALSE(timer_->slowDownActive_);
  ASSERT_EQ(slow_->requests().count(), 1u);

  send(100005, 0);
  slow_->execute(0.1f);
  EXPECT_TRUE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, 0.25f);
}

TEST_F(SlowEffectTest, DestructionEndsTheSlowDown) {
  send(74, 1, 0.25f, 0.0f);
  slow_->execute(0.1f);
  ASSERT_TRUE(timer_->slowDownActive_);
  root_.destroyChildren();
  EXPECT_EQ(slowEffect::getInstance(), nullptr);
  EXPECT_FALSE(timer_->slowDownActive_);
  EXPECT_FLOAT_EQ(timer_->slowDownFloor_, timer_->defaultSlowDownFloor_);
}

}  // namespace
}  // namespace vask

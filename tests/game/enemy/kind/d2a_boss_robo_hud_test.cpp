// The boss part gauges over their layouts: a hit's damage band and its
// delayed trail, healing the other way, ratios outside 0 to 1 ignored, the
// gauges following the window's "in" before they track, and the name plate
// measured again once the gauge's layout has passed frame 10.
#include "game/enemy/kind/d2a_boss_robo_hud.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/boss_gauge_layout_writer.h"

namespace vask {
namespace {

class BossRoboHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    for (const ovn::test::BossGaugeLayoutFile& file : ovn::test::bossGaugeLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    hud_ = D2aBossRoboHud::createInstance(&root_);
    ASSERT_NE(hud_, nullptr);
    bool ready = false;
    for (int i = 0; i < 1000 && !ready; ++i) {
      ovn::Loader::getInstance()->update();
      ready = hud_->query();
    }
    ASSERT_TRUE(ready);
    ASSERT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->getVisible());
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(D2aBossRoboHud::getInstance(), nullptr);
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Shows gauge n as the enemy manager does and runs it into tracking.
  void showGauge(std::int32_t n) {
    hud_->applyVisible(true);
    hud_->setPartVisible(n, true);
    hud_->reset();
    EXPECT_FALSE(hud_->gauge(n).tracking_);
    for (int i = 0; i < 20 && !hud_->gauge(n).tracking_; ++i) hud_->hudParallelUpdate(1.0f / 30.0f);
    ASSERT_TRUE(hud_->gauge(n).tracking_);
  }
  float barOffset(std::int32_t n) const {
    const ovn::D2aVarPos* pos = hud_->gauge(n).barTask_->findObjectVarPos(ovn::crc32String("n_pos_percent_anim_x"));
    return pos ? pos->channels[0].keyAt(0)->value : -1.0f;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  D2aBossRoboHud* hud_ = nullptr;
};

TEST_F(BossRoboHudTest, AHitJumpsTheBarAndTheBandHoldsThenShrinksByTheGap) {
  ASSERT_NE(hud_->gauge(1).gaugeTask_, nullptr);
  ASSERT_NE(hud_->gauge(1).barTask_, nullptr);
  showGauge(1);
  EXPECT_FALSE(hud_->isPartVisible(0));
  hud_->setPartRatio(1, 1.5f);  // outside 0 to 1: ignored
  hud_->setPartRatio(1, -0.1f);
  EXPECT_FLOAT_EQ(hud_->gauge(1).ratio_, 1.0f);
  hud_->setPartRatio(1, 0.6f);
  constexpr float kDt = 0.1f;
  hud_->hudParallelUpdate(kDt);
  const D2aObjBossGauge& g = hud_->gauge(1);
  EXPECT_FLOAT_EQ(g.value_, 0.6f);
  EXPECT_NEAR(barOffset(1), -0.4f * 852.0f, 1e-2f);
  EXPECT_TRUE(g.damageVisible_);
  EXPECT_NEAR(g.damageStart_, 0.599f, 1e-6f);
  // The band holds for 0.8 s.
  for (int i = 0; i < 7; ++i) hud_->hudParallelUpdate(kDt);
  EXPECT_FLOAT_EQ(g.trail_, 1.0f);
  hud_->hudParallelUpdate(kDt);
  EXPECT_NEAR(g.trail_, 1.0f - 0.4f * 1.4f * kDt, 1e-4f);
  // Then it closes in, each step at least 0.001, and hides at the end.
  int steps = 0;
  while (g.trailing_ && steps < 1000) {
    const float before = g.trail_;
    hud_->hudParallelUpdate(kDt);
    // The last step stops at the bar.
    if (g.trail_ > g.value_) {
      EXPECT_GE(before - g.trail_, 0.001f - 1e-6f);
    }
    ++steps;
  }
  EXPECT_FALSE(g.trailing_);
  EXPECT_FALSE(g.damageVisible_);
  EXPECT_NEAR(g.trail_, 0.6f, 1e-4f);
  // Healing runs the same trail upwards.
  hud_->setPartRatio(1, 0.9f);
  for (int i = 0; i < 10; ++i) hud_->hudParallelUpdate(kDt);
  EXPECT_TRUE(g.trailing_);
  EXPECT_GT(g.trail_, 0.6f);
  EXPECT_LT(g.trail_, 0.9f);
}

TEST_F(BossRoboHudTest, TheNameIsMeasuredAgainOnceTheGaugePassedFrameTen) {
  hud_->setPartIcon(0, 1);
  EXPECT_EQ(hud_->gauge(0).icon_, 1);
  hud_->setPartName(0, u"Robot");
  EXPECT_EQ(std::u16string(hud_->getPartName(0)), u"Robot");
  showGauge(0);  // reset asks for the name again
  for (int i = 0; i < 20 && hud_->gauge(0).namePending_; ++i) hud_->hudParallelUpdate(1.0f / 30.0f);
  EXPECT_FALSE(hud_->gauge(0).namePending_);
  EXPECT_GT(hud_->gauge(0).gaugeTask_->frame(), 10.0f);
  EXPECT_FLOAT_EQ(hud_->gauge(0).plateWidth_, hud_->gauge(0).nameWidth_ + 120.0f);
  // Gauge indexes other than 0 and 1 are ignored.
  hud_->setPartName(2, u"X");
  hud_->setPartRatio(-1, 0.5f);
  hud_->setPartVisible(5, true);
  EXPECT_FALSE(hud_->isPartVisible(5));
  EXPECT_EQ(hud_->getPartSource(3), nullptr);
}

}  // namespace
}  // namespace vask

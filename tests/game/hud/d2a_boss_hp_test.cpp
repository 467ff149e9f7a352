// The single boss HP gauge: the frame its hit points select, a maximum of
// 0 or less refused, tiny changes ignored, and its in and out states
// without a layout file.
#include "game/hud/d2a_boss_hp.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(D2ABossHP, TheHitPointsSelectAFrameBetweenThirtyAndOneHundredThirty) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  D2ABossHP* gauge = D2ABossHP::createInstance(&root);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(D2ABossHP::createInstance(&root), gauge);
  EXPECT_TRUE(gauge->query());  // no loader: the failed load counts as loaded
  gauge->setup(u"Boss", 0.0f);   // no frames per hit point: refused
  EXPECT_EQ(gauge->maxHp(), -1.0f);
  gauge->setMaxHp(-5.0f);
  EXPECT_EQ(gauge->maxHp(), -1.0f);
  gauge->setup(u"Boss", 200.0f);
  EXPECT_EQ(gauge->targetFrame(), 30.0f);
  gauge->setHp(100.0f);
  EXPECT_FLOAT_EQ(gauge->targetFrame(), 80.0f);
  gauge->setHp(100.00001f);  // within 0.0001: nothing
  EXPECT_FLOAT_EQ(gauge->targetFrame(), 80.0f);
  gauge->setHp(0.0f);
  EXPECT_FLOAT_EQ(gauge->targetFrame(), 130.0f);
  EXPECT_FALSE(gauge->isShown());
  gauge->open();
  EXPECT_TRUE(gauge->isShown());
  EXPECT_EQ(gauge->state(), 1);
  gauge->close();
  EXPECT_EQ(gauge->state(), 3);
  gauge->execute(0.1f);  // the failed layout plays nothing: hidden
  EXPECT_EQ(gauge->state(), 0);
  gauge->execute(0.1f);
  EXPECT_FALSE(gauge->isShown());
  root.destroyChildren();
  EXPECT_EQ(D2ABossHP::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask

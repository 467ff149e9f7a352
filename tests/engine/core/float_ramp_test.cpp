/*
 * Drives a value that moves in a straight line to a target over a given duration, with time passed
 * in by update(). A call to init() sets the start, setTarget() begins a move, and reaching the end
 * clears both duration and elapsed time.
 */
#include "engine/core/float_ramp.h"

#include <gtest/gtest.h>

namespace ovn {
namespace {

TEST(FloatRamp, ZeroOrNegativeDurationJumps) {
  for (float duration : {0.0f, -1.0f}) {
    FloatRamp ramp;
    ramp.init(2.0f);
    ramp.setTarget(5.0f, duration);
    EXPECT_FALSE(ramp.isActive());
    EXPECT_EQ(ramp.current(), 5.0f);
    EXPECT_EQ(ramp.duration(), 0.0f);
    EXPECT_EQ(ramp.elapsed(), 0.0f);
    ramp.update(1.0f);
    EXPECT_EQ(ramp.current(), 5.0f);
  }
}

TEST(FloatRamp, MovesLinearlyAndStopsPastTheDuration) {
  FloatRamp ramp;
  ramp.init(0.0f);
  ramp.setTarget(5.0f, 1.0f);
  EXPECT_TRUE(ramp.isActive());
  ramp.update(0.25f);
  EXPECT_FLOAT_EQ(ramp.current(), 1.25f);
  EXPECT_TRUE(ramp.isActive());
  // Elapsed time would be 1.25 of 1.0; the value lands exactly on the target instead of
  // overshooting to 6.25.
  ramp.update(1.0f);
  EXPECT_EQ(ramp.current(), 5.0f);
  EXPECT_FALSE(ramp.isActive());
  EXPECT_EQ(ramp.elapsed(), 0.0f);
  EXPECT_EQ(ramp.duration(), 0.0f);
}

TEST(FloatRamp, NewTargetStartsFromTheCurrentValue) {
  FloatRamp ramp;
  ramp.init(0.0f);
  ramp.setTarget(10.0f, 2.0f);
  ramp.update(1.0f);  // at 5
  ramp.setTarget(0.0f, 1.0f);
  ramp.update(0.5f);
  EXPECT_FLOAT_EQ(ramp.current(), 2.5f);
}

TEST(FloatRamp, InactiveRampIgnoresUpdatesAndLatchCopiesCurrent) {
  FloatRamp ramp;
  ramp.init(3.0f);
  ramp.update(10.0f);
  EXPECT_EQ(ramp.current(), 3.0f);
  EXPECT_EQ(ramp.target(), 3.0f);
  ramp.setTarget(7.0f, 4.0f);
  ramp.update(1.0f);
  // A quarter of the way from 3 to 7 is 4; the latched copy keeps that while current() moves on to
  // 5.
  EXPECT_FLOAT_EQ(ramp.latch(), 4.0f);
  ramp.update(1.0f);
  EXPECT_FLOAT_EQ(ramp.latched(), 4.0f);
  EXPECT_FLOAT_EQ(ramp.current(), 5.0f);
}

}  // namespace
}  // namespace ovn

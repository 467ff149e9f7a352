/*
 * Drives the post-processing chain's timed effects by hand and checks the values they leave in the
 * shared render config. Each test writes a request or settings into config_, steps time with
 * chain_->update, and reads back the current weight, power or enable flag. The effects keep their
 * progress between steps, so the expected numbers depend on the order and size of the updates
 * before them. The last test also draws frames, because exposure follows a luminance measured from
 * the picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

class FilterFadesTest : public PostFxTest {
protected:
  // Advances time by dt seconds without queueing or drawing a frame. The steps of 1/8, 1/4 and 1/2
  // s used here are exact in binary, so elapsed time lands exactly on an end time such as 0.5 or
  // 1.0.
  void update(float dt) { chain_->update(dt); }
};

TEST_F(FilterFadesTest, AHazeRequestRisesFromZeroOverItsTimeAndTimeZeroJumps) {
  RenderConfig& c = *config_;
  c.setHazeEffect(true, 0.5f, 1.0f);
  // Weight 0.5 over 1 s gives 0.5 * 0.25 = 0.125 a step; the fifth step, past the end, must stay
  // at 0.5.
  for (const float expected : {0.125f, 0.25f, 0.375f, 0.5f, 0.5f}) {
    update(0.25f);
    EXPECT_TRUE(readSetting(c.hazeActive_));
    EXPECT_FLOAT_EQ(readSetting(c.hazeCurrentWeight), expected);
  }
  c.setHazeEffect(false, 0.0f, 0.0f);
  update(0.25f);
  EXPECT_FALSE(readSetting(c.hazeActive_));
  c.setHazeEffect(true, 0.5f, 0.0f);
  update(0.25f);
  EXPECT_TRUE(readSetting(c.hazeActive_));
  EXPECT_EQ(readSetting(c.hazeCurrentWeight), 0.5f);
}

TEST_F(FilterFadesTest, ADamageRequestDuringAFadeStartsFromTheValuesReached) {
  RenderConfig& c = *config_;
  const float range[2] = {0.2f, 0.8f};
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  c.setDamageEffect(true, 1.0f, range, red, 1.0f);
  update(0.25f);
  update(0.25f);
  EXPECT_TRUE(readSetting(c.damageActive_));
  EXPECT_FLOAT_EQ(c.damageCurrent.strength, 0.5f);
  EXPECT_FLOAT_EQ(c.damageCurrent.param[0], 0.1f);
  // Halfway to 0.8 from a starting value of 0.7, whereas the other values checked here start at 0.
  EXPECT_FLOAT_EQ(c.damageCurrent.param[1], 0.75f);
  EXPECT_FLOAT_EQ(c.damageCurrent.color[0], 0.5f);
  // Toward off: from the half-way values.
  c.setDamageEffect(false, 0.0f, range, red, 1.0f);
  // Checked before any update: the request itself stores the values reached as the new fade's
  // start.
  EXPECT_FLOAT_EQ(c.damageLayer2.strength, 0.5f);
  EXPECT_FLOAT_EQ(c.damageLayer2.param[0], 0.1f);
  update(0.5f);
  EXPECT_TRUE(readSetting(c.damageActive_)) << "active while it fades";
  EXPECT_FLOAT_EQ(c.damageCurrent.strength, 0.25f);
  update(0.5f);
  EXPECT_EQ(c.damageCurrent.strength, 0.0f);
  // Strength is already 0 after the full second; the off state is expected one update later.
  update(0.5f);
  EXPECT_FALSE(readSetting(c.damageActive_)) << "the request once the fade is over";
}

TEST_F(FilterFadesTest, TheRadialBlurRisesHoldsFallsAndSwitchesItselfOff) {
  RenderConfig& c = *config_;
  writeSetting(c.radialBlurEnable, true);
  writeSetting(c.radialBlurMaxPower, 1.0f);
  writeSetting(c.radialBlurStopMagTime, 0.2f);
  writeSetting(c.radialBlurStartMinTime, 0.5f);
  writeSetting(c.radialBlurStopMinTime, 1.0f);
  // Frames of 1/8 s: 0.125 rises, 0.25 and 0.375 hold, 0.5 to 1.0 fall.
  for (const float expected : {0.625f, 0.625f, 0.625f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f}) {
    update(0.125f);
    ASSERT_TRUE(readSetting(c.radialBlurEnable));
    EXPECT_FLOAT_EQ(readSetting(c.radialBlurPower), expected);
  }
  // At exactly 1.0 s the blur is still enabled with power 0; only time past the stop switches it
  // off and resets its elapsed time.
  update(0.125f);
  EXPECT_FALSE(readSetting(c.radialBlurEnable));
  EXPECT_EQ(readSetting(c.radialBlurPower), 0.0f);
  EXPECT_EQ(readSetting(c.radialBlurElapsed), 0.0f);

  // No ramp-up time: full power at once. Equal fall times: no division by
  // zero, 0 at once, off at the end.
  writeSetting(c.radialBlurEnable, true);
  writeSetting(c.radialBlurStopMagTime, 0.0f);
  writeSetting(c.radialBlurStartMinTime, 0.25f);
  writeSetting(c.radialBlurStopMinTime, 0.25f);
  update(0.0f);
  EXPECT_EQ(readSetting(c.radialBlurPower), 1.0f);
  update(0.25f);
  EXPECT_EQ(readSetting(c.radialBlurPower), 0.0f);
  update(0.125f);
  EXPECT_FALSE(readSetting(c.radialBlurEnable));
}

TEST_F(FilterFadesTest, TheOutlineShowsItsNewModeWhenTheFadeEnds) {
  RenderConfig& c = *config_;
  c.setOutlineEffect(1, 1.0f, 0.5f);
  c.startGlowPulse(1.0f, 2.0f, 0.3f, 0.5f);
  update(0.25f);
  EXPECT_EQ(readSetting(c.outlineMode_), 0);
  EXPECT_FLOAT_EQ(readSetting(c.outlineCurrentWeight), 0.5f);
  // The pulse: base + amount, the amount halved each frame, over 0.3 s.
  EXPECT_FLOAT_EQ(readSetting(c.glowness2), 2.5f);
  // Elapsed time now equals the 0.5 s fade time, yet the old mode stays until the next update.
  update(0.25f);
  EXPECT_EQ(readSetting(c.outlineMode_), 0);
  update(0.25f);
  EXPECT_EQ(readSetting(c.outlineMode_), 1);
  EXPECT_EQ(readSetting(c.outlineCurrentWeight), 1.0f);
  EXPECT_FALSE(readSetting(c.glowPulseActive));
  EXPECT_EQ(readSetting(c.glowness2), 2.0f);
  c.stopGlowPulse();
  EXPECT_EQ(readSetting(c.glowness2), 2.5f);
  // Without an outline mode asked for, no pulse starts.
  c.setOutlineEffect(0, 0.0f, 0.0f);
  c.startGlowPulse(1.0f, 2.0f, 0.3f, 0.5f);
  EXPECT_FALSE(readSetting(c.glowPulseActive));
}

TEST_F(FilterFadesTest, TheHitBlurMovesAlphaAndScaleAndEndsAfterItsTime) {
  RenderConfig& c = *config_;
  writeSetting(c.hitBlurEnable, true);
  writeSetting(c.hitBlurEndTime, 1.0f);
  writeSetting(c.hitBlurStartScale, 0.0f);
  writeSetting(c.hitBlurEndScale, 10.0f);
  writeSetting(c.hitBlurStartAlpha, 1.0f);
  writeSetting(c.hitBlurEndAlpha, 0.0f);
  update(0.5f);
  EXPECT_FLOAT_EQ(readSetting(c.hitBlurScale), 5.0f);
  EXPECT_FLOAT_EQ(readSetting(c.hitBlurAlpha), 0.5f);
  update(0.5f);
  EXPECT_TRUE(readSetting(c.hitBlurEnable));
  update(0.5f);
  EXPECT_FALSE(readSetting(c.hitBlurEnable));
  EXPECT_EQ(readSetting(c.hitBlurElapsed), 0.0f);
  // An end time of 0 keeps it on where it is.
  writeSetting(c.hitBlurEnable, true);
  writeSetting(c.hitBlurEndTime, 0.0f);
  update(0.5f);
  EXPECT_TRUE(readSetting(c.hitBlurEnable));
  // 15 is the scale left by the update that ran to 1.5 s: 10 a second from 0, not held at the end
  // scale 10.
  EXPECT_FLOAT_EQ(readSetting(c.hitBlurScale), 15.0f);
}

// The exposure moves toward the luminance measured on a scene cleared to
// grey 0.5, within its limits.
TEST_F(FilterFadesTest, TheExposureSettlesOnTheMeasuredLuminanceWithinItsLimits) {
  d3d::setExecution(device_, true, 2);
  RenderConfig& c = *config_;
  writeSetting(c.enablePostFx, true);
  writeSetting(c.autoExposure, true);
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  for (int i = 0; i < 4; ++i) writeSetting(c.clearColor[i], grey[i]);
  Screen* screen = manager_->getScreen(0);
  struct Case {
    float lo, hi;
    float expected;
  };
  // The first case starts on the measured luminance and must stay there; in the second, the lower
  // limit 1.0 lies above it and wins.
  for (const Case& k : {Case{0.0f, 10.0f, 0.5f}, Case{1.0f, 10.0f, 1.0f}}) {
    SCOPED_TRACE(k.lo);
    writeSetting(c.exposureLimit[0], k.lo);
    writeSetting(c.exposureLimit[1], k.hi);
    screen->exposure_.store(0.5f);
    for (int frame = 0; frame < 12; ++frame) {
      chain_->update(1.0f / 30.0f);
      chain_->queueCommands();
      // The loop counter hides the fixture's frame(), hence this->.
      this->frame();
    }
    EXPECT_FLOAT_EQ(chain_->getCurrentLuminance(), 0.5f);
    EXPECT_FLOAT_EQ(screen->exposure_.load(), k.expected);
  }
  d3d::setExecution(device_, false);
}

}  // namespace
}  // namespace ovn::test

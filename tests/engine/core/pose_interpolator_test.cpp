/*
 * Moves a pose towards targets through PoseInterpolator and checks each step. The fixture owns the
 * position and rotation and hands out pointers to them, so an update writes straight into the
 * fields that the tests compare. A test calls start with a target, then update with time steps;
 * update returns false once the interpolator is idle. Smoothing also depends on a session query
 * shared by the process, so the fixture installs it before each test and clears it afterwards.
 */
#include "engine/core/pose_interpolator.h"

#include <gtest/gtest.h>

#include "tests/engine/core/vector_expect.h"

namespace ovn::math {
namespace {

// An angle brought into [0, 2pi).
float wrapped(float a) {
  while (a < 0.0f) a += kTwoPi;
  while (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// The query is a plain function with no fixture behind it, so its answer has to live at namespace
// scope.
bool sessionRunning = false;
bool querySession() { return sessionRunning; }

// A character's pose vectors and an interpolator that has had its first
// (snapping) update, with the session running.
class PoseInterpolatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    sessionRunning = true;
    PoseInterpolator::setSessionQuery(&querySession);
  }
  void TearDown() override { PoseInterpolator::setSessionQuery(nullptr); }

  // Uses up the snap on a target equal to the current pose with a step of 0 seconds, so that the
  // next start can smooth. An ASSERT that fails here returns from this helper, not from the
  // calling test.
  void enable(float duration) {
    interpolator.reset();
    interpolator.setDuration(duration);
    interpolator.start(pose(), position, rotation, false);
    ASSERT_TRUE(interpolator.update(pose(), 0.0f));
    ASSERT_TRUE(interpolator.enabled());
  }
  PoseRef pose() { return PoseRef{&position, &rotation}; }

  Vector4 position{1, 2, 3, 1};
  Vector4 rotation{0, 0.5f, 0, 0};
  PoseInterpolator interpolator;
};

TEST_F(PoseInterpolatorTest, NullCharacterChangesNothing) {
  interpolator.reset();
  EXPECT_EQ(interpolator.duration(), -1.0f);
  EXPECT_EQ(interpolator.remaining(), -1.0f);
  EXPECT_FALSE(interpolator.update(pose(), 0.1f));  // idle

  interpolator.setDuration(0.5f);
  // Starting on a null pose still stores the targets, but the snap stays pending until an update
  // gets both pointers.
  interpolator.start(PoseRef{}, Vector4{5, 5, 5, 1}, Vector4{0, 1, 0, 0}, false);
  expectVectorNear(interpolator.targetPosition(), Vector4{5, 5, 5, 1}, 0);
  EXPECT_FALSE(interpolator.active());
  EXPECT_FALSE(interpolator.update(PoseRef{}, 0.1f));
  EXPECT_FALSE(interpolator.update(PoseRef{&position, nullptr}, 0.1f));
  EXPECT_FALSE(interpolator.enabled());
  expectVectorNear(position, Vector4{1, 2, 3, 1}, 0);
  // The stored targets still apply to the next real update.
  EXPECT_TRUE(interpolator.update(pose(), 0.1f));
  expectVectorNear(position, Vector4{5, 5, 5, 1}, 0);
  expectVectorNear(rotation, Vector4{0, 1, 0, 0}, 0);
}

TEST_F(PoseInterpolatorTest, FirstUpdateAfterResetSnaps) {
  interpolator.reset();
  interpolator.setDuration(0.5f);
  interpolator.start(pose(), Vector4{9, 0, 0, 1}, Vector4{0, 2, 0, 0}, false);
  EXPECT_FALSE(interpolator.active());
  EXPECT_TRUE(interpolator.update(pose(), 0.1f));
  expectVectorNear(position, Vector4{9, 0, 0, 1}, 0);
  expectVectorNear(rotation, Vector4{0, 2, 0, 0}, 0);
  EXPECT_TRUE(interpolator.enabled());
  // remaining was 0.5625; the updates keep running until it goes negative.
  EXPECT_TRUE(interpolator.update(pose(), 0.4f));
  // The steps now add up to 0.1 + 0.4 + 0.15 = 0.65, past 0.5625, yet this update still returns
  // true; the next one finds the time negative.
  EXPECT_TRUE(interpolator.update(pose(), 0.15f));
  EXPECT_FALSE(interpolator.update(pose(), 0.1f));
}

TEST_F(PoseInterpolatorTest, SnapsWhenSmoothingIsNotWanted) {
  struct Case {
    bool session;
    bool snap;
    float duration;
  } cases[] = {{false, false, 0.5f}, {true, true, 0.5f}, {true, false, -1.0f}};
  for (const Case& c : cases) {
    enable(c.duration);
    sessionRunning = c.session;
    interpolator.start(pose(), Vector4{4, 0, 0, 1}, Vector4{0, 1, 0, 0}, c.snap);
    EXPECT_FALSE(interpolator.active());
    EXPECT_TRUE(interpolator.update(pose(), 0.01f));
    expectVectorNear(position, Vector4{4, 0, 0, 1}, 0);
    sessionRunning = true;
  }
  // A negative duration leaves no time: one update, then idle.
  EXPECT_FALSE(interpolator.update(pose(), 0.01f));
  PoseInterpolator::setSessionQuery(nullptr);
  EXPECT_FALSE(PoseInterpolator::isSmoothingAllowed());
}

TEST_F(PoseInterpolatorTest, MovesOverDurationPlusMargin) {
  enable(0.5f);
  // Duration 0.5 plus a margin of 0.0625. Targets scaled by this time give plain speeds: x moves 2
  // per second, so the first 0.25 s takes it from 1 to 1.5.
  const float time = 0.5625f;
  interpolator.start(pose(), Vector4{1 + 2 * time, 2, 3, 1}, Vector4{0.5f * time, 0.5f, 0, 0}, false);
  EXPECT_TRUE(interpolator.active());
  EXPECT_EQ(interpolator.remaining(), time);

  EXPECT_TRUE(interpolator.update(pose(), 0.25f));
  expectVectorNear(position, Vector4{1.5f, 2, 3, 1}, 1e-6f);
  expectVectorNear(rotation, Vector4{0.125f, 0.5f, 0, 0}, 1e-6f);
  EXPECT_TRUE(interpolator.update(pose(), 0.25f));
  // The last step is cut to the time left, so the pose lands on the target.
  EXPECT_TRUE(interpolator.update(pose(), 0.25f));
  expectVectorNear(position, interpolator.targetPosition(), 1e-6f);
  expectVectorNear(rotation, interpolator.targetRotation(), 1e-6f);
  EXPECT_FALSE(interpolator.update(pose(), 0.25f));
  expectVectorNear(position, interpolator.targetPosition(), 1e-6f);
}

TEST_F(PoseInterpolatorTest, YawTurnsTheShortWay) {
  rotation = Vector4{0, 3.0f, 0, 0};
  enable(0.5f);
  interpolator.start(pose(), position, Vector4{0, -3.0f, 0, 0}, false);
  // From 3.0 to -3.0 the short way runs up through pi (0.283 rad), not down
  // through 0 (6 rad).
  EXPECT_TRUE(interpolator.update(pose(), 0.1f));
  // 0.1 s of 0.5625 s covers 0.178 of the 0.283 rad, about 0.050. Wrapping makes the check
  // independent of the turn in which the yaw is stored.
  const float turned = wrapped(rotation.y) - 3.0f;
  EXPECT_NEAR(turned, (kTwoPi - 6.0f) * 0.1f / 0.5625f, 1e-5f);
  interpolator.update(pose(), 1.0f);
  // The yaw ends on the target as given, not on the equal angle 3.283.
  EXPECT_NEAR(rotation.y, -3.0f, 1e-5f);
}

}  // namespace
}  // namespace ovn::math

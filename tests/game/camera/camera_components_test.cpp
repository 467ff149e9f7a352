// The camera unit components: the move component's tracks (field of view,
// roll, spring, the undoing of a degenerate result), the shake's fades and
// fall-off, and the sway's drift.

#include "game/camera/camera_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "game/camera/camera_params.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

TEST(CameraMove, TheFieldOfViewReachesItsGoalAndReturnsToTheSecond) {
  CameraRecord record;
  CameraMoveComponent moves;
  moves.startFov(1.0f, 60.0f, 0);
  for (int frame = 0; frame < 30; ++frame) moves.apply(record, kFrame);
  EXPECT_NEAR(record.params.fov, 60.0f, 1e-3f);
  moves.apply(record, kFrame);
  EXPECT_FLOAT_EQ(record.params.fov, 60.0f);
  EXPECT_FALSE(moves.isFovChanging());

  // The return starts even though the track is idle; goal 0 means fov2.
  moves.endFov(0.5f, 0);
  EXPECT_TRUE(moves.isFovChanging());
  for (int frame = 0; frame < 16; ++frame) moves.apply(record, kFrame);
  EXPECT_FLOAT_EQ(record.params.fov, 45.0f);
  EXPECT_FALSE(moves.isFovChanging());
}

TEST(CameraMove, ARollReturnsAndEndsOnlyAtZero) {
  CameraRecord record;
  record.params.eye = v(0, 0, 0);
  record.params.target = v(0, 0, 10);
  CameraMoveComponent moves;
  moves.startRoll(record, 0.5f, 90.0f);
  for (int frame = 0; frame < 20; ++frame) moves.apply(record, kFrame);
  EXPECT_TRUE(moves.isRolling());  // held at 90 until told to return
  EXPECT_FLOAT_EQ(moves.roll.value, 90.0f);
  // The remembered up (0, 1, 0) turned a quarter about +z.
  EXPECT_VEC_NEAR(record.params.up, -1.0f, 0.0f, 0.0f, 1e-5f);
  moves.endRoll(0.5f);
  for (int frame = 0; frame < 20; ++frame) moves.apply(record, kFrame);
  EXPECT_FALSE(moves.isRolling());
  EXPECT_EQ(moves.roll.value, 0.0f);
  EXPECT_VEC_NEAR(record.params.up, 0.0f, 1.0f, 0.0f, 1e-6f);
}

TEST(CameraMove, TheEyeSpringStepsAtMost32Milliseconds) {
  CameraRecord record;
  record.params.eye = v(0, 0, 0);
  record.params.target = v(0, 0, 10);
  CameraMoveComponent moves;
  moves.startEyeSpring(record, 100.0f, 0.0f);
  record.params.eye = v(1, 0, 0);  // the kind moved the eye; the spring starts behind
  moves.apply(record, 0.1f);
  // v = 0.032 x 100 x 1 = 3.2; p = 0 + 0.032 x 3.2.
  EXPECT_VEC_NEAR(record.params.eye, 0.032f * 3.2f, 0.0f, 0.0f, 1e-6f);
}

TEST(CameraMove, AMoveOntoTheTargetIsUndoneAndThePositionTracksStop) {
  CameraRecord record;
  record.params.eye = v(0, 0, -5);
  record.params.target = v(0, 0, 5);
  CameraMoveComponent moves;
  moves.moveEye(record, 0.0f, v(0, 0, 5), 0);
  moves.setTargetChase(0.5f);
  moves.startFov(1.0f, 60.0f, 0);
  moves.apply(record, kFrame);
  EXPECT_VEC_NEAR(record.params.eye, 0.0f, 0.0f, -5.0f, 0.0f);
  EXPECT_FALSE(moves.isMoveRunning());
  EXPECT_FALSE(moves.isTargetChasing());
  EXPECT_TRUE(moves.isFovChanging());
}

TEST(CameraMove, AnUnknownCharacterEndsTheChase) {
  CameraRecord record;
  CameraMoveComponent moves;
  moves.setCharacterChase(12345, 2.0f);
  EXPECT_EQ(moves.characterChase.factor, 1.0f);
  moves.apply(record, kFrame);
  EXPECT_FALSE(moves.isCharacterChasing());
  EXPECT_VEC_NEAR(record.params.target, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(CameraShakeFade, WeightsOverTheShakesLife) {
  struct Case {
    float elapsed, duration, fadeIn, fadeOut, weight;
  };
  const Case cases[] = {
      // A negative fade-out becomes the duration at start: the fade-in never
      // applies and the weight is the remaining time.
      {0.5f, 1.0f, 0.2f, 1.0f, 0.5f},
      {0.1f, 1.0f, 0.2f, 0.3f, 0.5f},  // rising over the first 0.2 s
      {0.5f, 1.0f, 0.2f, 0.3f, 1.0f},
      {0.85f, 1.0f, 0.2f, 0.3f, 0.5f},  // falling over the last 0.3 s
      {1.0f, 1.0f, 0.2f, 0.3f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(shakeFadeWeight(c.elapsed, c.duration, c.fadeIn, c.fadeOut), c.weight, 1e-6f) << c.elapsed;
  }
  CameraShake shake;
  const float frequency[2] = {10.0f, 20.0f};
  shake.startShakeFull(100.0f, frequency, 1.0f, 0.2f, -1.0f, CameraShake::kShakeTarget);
  EXPECT_EQ(shake.fadeOut, 1.0f);
}

TEST(CameraShakeFade, APositionalShakeFadesBetweenTheFallOffDistances) {
  struct Case {
    float distance, weight;
  };
  // The default fall-off distances 10 and 50, compared squared.
  const Case cases[] = {{5.0f, 1.0f}, {10.0f, 1.0f}, {std::sqrt(1300.0f), 0.5f}, {50.0f, 0.0f}, {80.0f, 0.0f}};
  for (const Case& c : cases) {
    CameraShake shake;
    // A quarter turn a second: the second update sees sin = 1.
    const float frequency[2] = {ovn::math::kHalfPi, 0.0f};
    shake.startShakeAtFull(v(0, 0, 0), 100.0f, frequency, 100.0f, -1.0f, 0.001f,
                           CameraShake::kShakeTarget | CameraShake::kShakeDistanceFade);
    const Vector4 eye = v(0, 0, -c.distance);
    EXPECT_FALSE(shake.update(1.0f, eye, v(0, 0, 0)));
    shake.update(1.0f, eye, v(0, 0, 0));
    const Vector4& offset = shake.targetShake;
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z), c.weight, 1e-4f)
        << c.distance;
    EXPECT_EQ(shake.eyeShake.x, 0.0f);  // flag 2 not set
  }
}

TEST(CameraShake, EndsAfterItsDurationAndStandsStillWhilePaused) {
  CameraShake shake;
  const float frequency[2] = {1.0f, 1.0f};
  shake.startShake(10.0f, frequency, 0.5f, CameraShake::kShakeEye);
  shake.pauseShake();
  shake.update(0.4f, v(0, 0, 0), v(0, 0, 1));
  EXPECT_EQ(shake.elapsed, 0.0f);
  EXPECT_EQ(shake.phaseA[0], 0.0f);
  shake.resumeShake();
  EXPECT_FALSE(shake.update(0.4f, v(0, 0, 0), v(0, 0, 1)));
  EXPECT_FALSE(shake.update(0.4f, v(0, 0, 0), v(0, 0, 1)));
  EXPECT_TRUE(shake.update(0.4f, v(0, 0, 0), v(0, 0, 1)));
  EXPECT_FALSE(shake.running);
}

class CameraSwayTest : public ::testing::Test {
protected:
  void SetUp() override { savedSeed_ = ovn::randomSeed; }
  void TearDown() override { ovn::setRandomSeed(savedSeed_); }
  std::uint32_t savedSeed_ = 0;
};

TEST_F(CameraSwayTest, DriftsBetweenRandomGoalsAndTheCentre) {
  ovn::setRandomSeed(7);
  CameraSway sway;
  sway.setSwayEnabled(true);
  int goals = 0;
  int centres = 0;
  float maxX = 0.0f, maxY = 0.0f;
  float lastGoal[2] = {0.0f, 0.0f};
  for (int frame = 0; frame < 20 * 30 * 60; ++frame) {
    sway.update(kFrame);
    if (sway.goal[0] != lastGoal[0] || sway.goal[1] != lastGoal[1]) {
      if (sway.goal[0] == 0.0f && sway.goal[1] == 0.0f) {
        ++centres;
      } else {
        ++goals;
        EXPECT_LE(std::fabs(sway.goal[0]), 0.02f);
        EXPECT_LE(std::fabs(sway.goal[1]), 0.004f);
      }
      lastGoal[0] = sway.goal[0];
      lastGoal[1] = sway.goal[1];
    }
    maxX = std::fmax(maxX, std::fabs(sway.offset[0]));
    maxY = std::fmax(maxY, std::fabs(sway.offset[1]));
  }
  EXPECT_GT(goals, 10);
  EXPECT_GE(centres, goals - 1);
  // The drift follows with momentum: it overshoots the goals a little.
  EXPECT_LT(maxX, 0.03f);
  EXPECT_LT(maxY, 0.01f);

  // The offset is per unit of distance at the reference field of view.
  sway.offset[0] = 0.01f;
  sway.offset[1] = 0.0f;
  const Vector4 moved = sway.swayOffset(v(0, 0, 0), v(0, 0, 10), sway.referenceFov * 2.0f);
  EXPECT_NEAR(std::fabs(moved.x), 0.2f, 1e-5f);

  // Switched off it decays by 5 % a frame and snaps to 0 below 0.003.
  sway.enabled = false;
  sway.offset[0] = 0.01f;
  sway.update(kFrame);
  EXPECT_FLOAT_EQ(sway.offset[0], 0.0095f);
  for (int frame = 0; frame < 24; ++frame) sway.update(kFrame);
  EXPECT_EQ(sway.offset[0], 0.0f);
  sway.setSwayEnabled(false);
  EXPECT_EQ(sway.velocity[0], 0.0f);
}

}  // namespace
}  // namespace vask::test

// Move body rules: the mass by owner, the capsule's cylinder and the fall
// integration (a body at rest drops nothing on its first two frames).
#include <gtest/gtest.h>

#include "game/chara/damage/chara_collision.h"

namespace vask::test {
namespace {

TEST(MoveBody, MassTakesTheFirstRuleThatApplies) {
  struct Case {
    MoveBodyOwner owner;
    float mass;
  };
  const Case cases[] = {
      {{0x1, 301, 0x1000000, 0, false}, 1000000.0f},  // giant hero, even when the player's
      {{0x1, 302, 0, 0, false}, 1000000.0f},
      {{0x1, 10, 0x1000000, 0, false}, 3000.0f},  // the player's hero
      {{0x1, 10, 0, 0, false}, 2000.0f},
      {{0x2, 507, 0, 0, false}, 1000000.0f},
      {{0x2, 506, 0, 0, false}, 1.0f},
      {{0x100, 0, 0, 20, true}, 5000.0f},  // the decoy bit wins over the type
      {{0, 0, 0, 20, true}, 500.0f},
      {{0, 0, 0, 20, false}, 10000.0f},
      {{0, 0, 0, 19, false}, 2500.0f},
      {{0, 0, 0, 17, false}, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveBodyMass(c.owner), c.mass) << c.owner.classBits << " " << c.owner.charaId;
  }
}

TEST(MoveBody, CylinderIsTheHeightLessBothCaps) {
  EXPECT_FLOAT_EQ(moveBodyCylinderHeight(0.4f, 2.0f), 1.2f);
  EXPECT_FLOAT_EQ(moveBodyCylinderHeight(0.5f, 1.0f), 0.001f);
  EXPECT_FLOAT_EQ(moveBodyCylinderHeight(0.5f, 0.2f), 0.001f);
}

TEST(MoveBody, FallFromRestMovesNothingUntilTheThirdFrame) {
  MoveBodyFall fall;
  const float dt = 1.0f / 30.0f;
  const float gravity = 9.80665f;
  float y = fall.step(5.0f, dt, gravity);
  EXPECT_EQ(y, 5.0f);
  EXPECT_EQ(fall.velocity, 0.0f);
  EXPECT_FLOAT_EQ(fall.accel, -gravity);
  y = fall.step(y, dt, gravity);
  EXPECT_EQ(y, 5.0f);
  EXPECT_NEAR(fall.velocity, -0.3269f, 0.0001f);
  // The drag pulls against the speed: a falling body's pull is below gravity.
  EXPECT_GT(fall.accel, -gravity);
  y = fall.step(y, dt, gravity);
  EXPECT_NEAR(y, 5.0f - 0.3269f * dt, 0.0001f);

  fall.stop();
  EXPECT_EQ(fall.velocity, 0.0f);
  EXPECT_EQ(fall.accel, 0.0f);
  EXPECT_EQ(fall.step(1.0f, dt, gravity), 1.0f);
}

}  // namespace
}  // namespace vask::test

// Move body rules: the mass by owner, the capsule's cylinder, the fall
// integration (a body at rest drops nothing on its first two frames), the
// landing thresholds, the enemies' wall pre-check and where a wall stops a
// body.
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

TEST(MoveBody, LandingThresholdNarrowsForAnAirborneBody) {
  struct Case {
    float gap;
    float drop;
    bool onGround;
    std::uint32_t flags;
    bool lands;
  };
  const Case cases[] = {
      {0.2f, 0.0f, true, 0x0, true},     // standing 0.2 above the ground
      {0.25f, 0.1f, false, 0x0, true},   // the wide threshold is inclusive
      {0.26f, 0.1f, false, 0x0, false},
      {0.2f, 0.1f, false, 0x1, false},   // falling after a launch: only within 0.01
      {0.01f, 0.1f, false, 0x1, true},
      {0.2f, 0.1f, false, 0x3, true},    // bit 0x2 keeps the wide threshold
      {0.0f, -0.1f, false, 0x1, false},  // rising never lands
      {0.0f, -0.1f, false, 0x0, true},   // ... unless not airborne
      {0.0f, 0.1f, true, 0x1, false},    // airborne while still on the ground
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveBodyLands(c.gap, c.drop, c.onGround, c.flags), c.lands)
        << c.gap << " " << c.drop << " " << c.onGround << " " << c.flags;
  }
}

TEST(MoveBody, WallStopsTheBodyAHairShortOfTheHit) {
  using ovn::math::Vector4;
  Vector4 normal;
  const Vector4 from{0.0f, 1.0f, 0.0f, 0.0f};
  const Vector4 to{2.0f, 1.0f, 0.0f, 0.0f};
  const Vector4 wall{-1.0f, 0.0f, 0.0f, 0.0f};
  Vector4 stop = moveBodyWallStop(from, to, 0.5f, Vector4{1.4f, 1.0f, 0.0f, 0.0f}, wall, 0.4f, normal);
  EXPECT_FLOAT_EQ(stop.x, 1.0f - 0.000001f);
  EXPECT_FLOAT_EQ(stop.y, 1.0f);
  EXPECT_FLOAT_EQ(normal.x, 1.0f);  // the movement direction is kept

  // Touching at the start: pushed out along the wall's normal by the radius.
  stop = moveBodyWallStop(from, to, 0.0f, Vector4{0.3f, 1.0f, 0.0f, 0.0f}, wall, 0.4f, normal);
  EXPECT_FLOAT_EQ(stop.x, 0.3f - (0.4f + 0.000001f));
  EXPECT_FLOAT_EQ(normal.x, -1.0f);

  // Not moving: the body stays where it was.
  stop = moveBodyWallStop(from, from, 0.5f, Vector4{}, wall, 0.4f, normal);
  EXPECT_EQ(stop.x, from.x);
  EXPECT_EQ(stop.y, from.y);
}

TEST(MoveBody, BarelyMovedComparesTheSquaredDistanceWithAQuarterRadius) {
  using ovn::math::Vector4;
  const Vector4 from{0.0f, 0.0f, 0.0f, 0.0f};
  // Radius 0.4: the reach is 0.1 squared, a distance of about 0.316, not 0.1.
  EXPECT_TRUE(moveBodyBarelyMoved(from, Vector4{0.3f, 0.0f, 0.0f, 0.0f}, 0.4f));
  EXPECT_FALSE(moveBodyBarelyMoved(from, Vector4{0.32f, 0.0f, 0.0f, 0.0f}, 0.4f));
  EXPECT_TRUE(moveBodyBarelyMoved(from, Vector4{0.0f, 0.2f, 0.2f, 0.0f}, 0.4f));  // 0.08 <= 0.1
  EXPECT_TRUE(moveBodyBarelyMoved(from, from, 0.0f));
}

}  // namespace
}  // namespace vask::test

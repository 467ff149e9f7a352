// Camera geometry: the eye probes against a collision world, the line and
// angle helpers, and the spherical interpolation of rotations and
// directions.

#include "game/camera/camera_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// A collision world with one unit box (faces half a unit from its centre).
class CameraProbeTest : public ::testing::Test {
protected:
  void SetUp() override { jux::CollisionManager::create(); }
  void TearDown() override {
    jux::CollisionManager::destroy();
    box_.reset();
    shape_.reset();
  }
  void boxAt(const Vector4& centre) {
    shape_ = std::make_unique<jux::CollisionShapeBox>(1.0f, 1.0f, 1.0f);
    box_ = std::make_unique<jux::CollisionObjectStatic>(shape_.get(), jux::CollisionFilter{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0},
                                                        nullptr);
    box_->setPosition(centre);
    jux::CollisionManager::instance_->addObject(box_.get());
  }
  std::unique_ptr<jux::CollisionShapeBox> shape_;
  std::unique_ptr<jux::CollisionObjectStatic> box_;
};

TEST_F(CameraProbeTest, AHitMovesTheEyeAlongTheSweep) {
  // Probe 1 sweeps a sphere of radius 0.5 from 0.15 before the target (at
  // x = 9.85) toward the eye at the origin. A box whose near face is at
  // 4.425 stops it at 4.925: half way, fraction 0.5.
  boxAt(v(3.925f, 0, 0));
  Vector4 eye = v(0, 0, 0);
  EXPECT_TRUE(probeEyeFromTarget(eye, v(10, 0, 0), 0.5f, 0.3f));
  EXPECT_VEC_NEAR(eye, 4.925f, 0.0f, 0.0f, 2e-3f);

  // Probe 2 sweeps from just ahead of the eye: the box behind it is missed.
  Vector4 second = v(6, 0, 0);
  EXPECT_FALSE(probeEyeFromEye(second, v(10, 0, 0), 0.5f, 1.0f));
  EXPECT_VEC_NEAR(second, 6.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CameraProbeTest, ProbesOnOnePointOrWithoutAWorldDoNothing) {
  boxAt(v(0, 0, 0));
  Vector4 eye = v(2, 0, 0);
  EXPECT_FALSE(probeEyeFromTarget(eye, v(2, 0, 0), 0.5f, 0.3f));
  EXPECT_FALSE(probeEyeFromEye(eye, v(2, 0, 0), 0.5f, 1.0f));
  EXPECT_VEC_NEAR(eye, 2.0f, 0.0f, 0.0f, 0.0f);
  jux::CollisionManager::destroy();
  EXPECT_FALSE(probeEyeFromTarget(eye, v(-5, 0, 0), 0.5f, 0.3f));
}

TEST(CameraGeometry, ClosestPointOnALine) {
  struct Case {
    Vector4 p, a, b;
    std::int32_t result;
    Vector4 out;
  };
  const Case cases[] = {
      {v(5, 5, 0), v(0, 0, 0), v(0.03f, 0, 0), -1, v(0.03f, 0, 0)},  // A and B too close: B
      {v(0.01f, 0, 0), v(0, 0, 0), v(10, 0, 0), -1, v(0, 0, 0)},      // P on A: A
      {v(4, 3, 0), v(0, 0, 0), v(10, 0, 0), 0, v(4, 0, 0)},
      {v(-2, 1, 0), v(0, 0, 0), v(10, 0, 0), 1, v(-2, 0, 0)},
      {v(12, 1, 0), v(0, 0, 0), v(10, 0, 0), 2, v(12, 0, 0)},  // beyond B, not clamped
  };
  for (const Case& c : cases) {
    Vector4 out;
    EXPECT_EQ(closestPointOnLine(out, c.p, c.a, c.b), c.result) << c.p.x;
    EXPECT_VEC_NEAR(out, c.out.x, c.out.y, c.out.z, 1e-5f);
  }
  EXPECT_FLOAT_EQ(distanceToLine(v(4, 3, 0), v(0, 0, 0), v(10, 0, 0)), 3.0f);
  EXPECT_VEC_NEAR(projectOntoPlane(v(1, 5, 2), v(0, 1, 0), v(0, 1, 0)), 1.0f, 1.0f, 2.0f, 1e-6f);
  EXPECT_VEC_NEAR(perpendicularComponent(v(3, 4, 0), v(0, 2, 0)), 1.0f, 0.0f, 0.0f, 1e-6f);
}

TEST(CameraGeometry, ViewAnglesAreThoseOfTheTargetToEyeDirection) {
  // Looking along +z from the origin: eye - target points along -z, whose
  // yaw is pi (either sign) with pitch 0.
  const Vector4 angles = viewAngles(v(0, 0, 0), v(0, 0, 5));
  EXPECT_NEAR(angles.x, 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(angles.y), ovn::math::kPi, 1e-5f);
  // The rotation of these angles turns +z onto eye - target.
  const Vector4 back = ovn::math::transform3x3(v(0, 0, 1), ovn::math::makeRotationFromAngles(viewAngles(v(1, 2, 3), v(4, -2, 3))));
  EXPECT_VEC_NEAR(back, -0.6f, 0.8f, 0.0f, 1e-5f);
}

TEST(CameraGeometry, SphericalInterpolation) {
  const Vector4 identity{0, 0, 0, 1};
  const float s = std::sqrt(0.5f);
  const Vector4 quarterY{0, s, 0, s};  // 90 degrees about y
  const Vector4 half = slerpQuaternion(0.5f, identity, quarterY);
  EXPECT_NEAR(half.y, std::sin(ovn::math::kPi / 8.0f), 1e-6f);
  EXPECT_NEAR(half.w, std::cos(ovn::math::kPi / 8.0f), 1e-6f);
  // The shorter arc: -q is the same rotation.
  const Vector4 negated = slerpQuaternion(0.5f, Vector4{0, 0, 0, -1}, quarterY);
  EXPECT_NEAR(std::fabs(negated.y), std::sin(ovn::math::kPi / 8.0f), 1e-6f);
  // Nearly equal: the plain weighted sum.
  const Vector4 close = slerpQuaternion(0.25f, identity, identity);
  EXPECT_FLOAT_EQ(close.w, 1.0f);

  const Vector4 dir = slerpDirection(v(0, 0, 5), v(5, 0, 0), 1.0f, 2.0f);
  EXPECT_VEC_NEAR(dir, s, 0.0f, s, 1e-5f);
  EXPECT_VEC_NEAR(slerpDirection(v(0, 0, 5), v(5, 0, 0), 2.0f, 2.0f), 1.0f, 0.0f, 0.0f, 1e-6f);
  EXPECT_VEC_NEAR(slerpDirection(v(0, 0, 5), v(5, 0, 0), 1.0f, 0.0f), 1.0f, 0.0f, 0.0f, 1e-6f);
  // Within a dot of 0.99: the end direction.
  EXPECT_VEC_NEAR(slerpDirection(v(0, 0, 1), v(0.1f, 0, 1), 0.5f, 1.0f), 0.0995037f, 0.0f, 0.9950372f, 1e-6f);
}

TEST(CameraGeometry, ScreenHelpersNeedARenderManager) {
  Vector4 point = v(0, 0, 5);
  EXPECT_FALSE(isPointOnScreen(point));
  EXPECT_TRUE(hasNaN(v(0, std::nanf(""), 0)));
  EXPECT_FALSE(hasNaN(Vector4{0, 0, 0, std::nanf("")}));
}

}  // namespace
}  // namespace vask::test

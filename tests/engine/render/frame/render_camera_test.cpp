/*
 * Checks a camera's projection, frustum, field-of-view conversion and orbit against values worked
 * out by hand. The projection tests send world points through the view and projection matrices and
 * compare the result after the divide by w, then ask the frustum about points on either side of
 * its planes. Matrices and frustum follow from the eye, target and projection kind, so a test that
 * writes those fields calls update() before it reads any result. The default-built camera is read
 * without that call, so its constructor has to leave them ready.
 */
#include "engine/render/frame/render_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/geometry.h"
#include "engine/core/matrix.h"

namespace ovn {
namespace {

namespace m = math;

// A world point through view and projection, divided by w.
m::Vector4 project(const RenderCamera& camera, const m::Vector4& world) {
  // Vectors are rows here, so the view is applied before the projection. w is set to 1 because the
  // points passed in are mostly written with w = 0, which would drop the translation.
  const m::Vector4 clip =
      m::transform(m::transform(m::Vector4{world.x, world.y, world.z, 1.0f}, camera.viewMatrix_), camera.projMatrix_);
  return m::Vector4{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, 1.0f};
}

bool insideFrustum(const RenderCamera& camera, const m::Vector4& world) {
  // A w of 0 gives the sphere no radius, so the answer is for the point itself.
  return camera.frustum_.testSphere(m::Vector4{world.x, world.y, world.z, 0.0f});
}

TEST(RenderCamera, DefaultPerspectiveMapsNearToDepthZeroAndFarToOne) {
  const RenderCamera camera;
  EXPECT_EQ(camera.eye_.x, 1.0f);
  EXPECT_EQ(camera.near_, 1.0f);
  EXPECT_EQ(camera.far_, 10000.0f);
  EXPECT_NEAR(camera.fov_, 0.5235988f, 1e-7f);
  // Along the viewing direction from the eye (1, 1, 1) to the origin.
  const m::Vector4 eye = camera.eye_;
  const m::Vector4 direction = m::normalize3(m::clearW(m::Vector4{} - eye));
  const m::Vector4 nearPoint = project(camera, eye + direction * camera.near_);
  const m::Vector4 farPoint = project(camera, eye + direction * camera.far_);
  EXPECT_NEAR(nearPoint.z, 0.0f, 1e-5f);
  EXPECT_NEAR(farPoint.z, 1.0f, 1e-4f);
  EXPECT_NEAR(nearPoint.x, 0.0f, 1e-5f);
  EXPECT_NEAR(nearPoint.y, 0.0f, 1e-5f);
  // The view is the look-at one, its inverse brings the eye back.
  const m::Vector4 back = m::transform(m::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, camera.invViewMatrix_);
  EXPECT_NEAR(back.x, 1.0f, 1e-5f);
  EXPECT_NEAR(back.z, 1.0f, 1e-5f);
  EXPECT_TRUE(insideFrustum(camera, m::Vector4{}));
  EXPECT_FALSE(insideFrustum(camera, eye + direction * 0.5f));     // before the near plane
  EXPECT_FALSE(insideFrustum(camera, eye + direction * 20000.0f));  // past the far plane
  // About 29 units ahead of the eye, well between near and far, but some 55 degrees off the
  // viewing axis: only a side plane can reject it.
  EXPECT_FALSE(insideFrustum(camera, m::Vector4{1.0f, 1.0f, -50.0f, 0.0f}));
}

TEST(RenderCamera, LookAtWithTheEyeOnTheTargetMovesTheTargetFirst) {
  RenderCamera camera(true);
  camera.eye_ = m::Vector4{2.0f, 3.0f, 4.0f, 0.0f};
  camera.target_ = camera.eye_;
  camera.update();
  EXPECT_NEAR(camera.target_.z, 4.1f, 1e-6f);
  EXPECT_NEAR(camera.distance_, 0.1f, 1e-6f);
  // With eye and target equal the viewing direction has no length, and normalizing it would put
  // NaN into the rows.
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(camera.viewMatrix_.row[r].x));
}

TEST(RenderCamera, OrthographicKeepsXYAndMapsTheDepthRangeToZeroOne) {
  RenderCamera camera(true, RenderCamera::kLookAt, RenderCamera::kOrthographic);
  camera.eye_ = m::Vector4{};
  camera.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
  camera.update();
  struct Case {
    m::Vector4 world;
    m::Vector4 expected;
  };
  // Depth is (-z - 1) / 9999 for near 1 and far 10000, so z = -5000.5 gives 4999.5 / 9999 = 0.5.
  const Case cases[] = {{{0.5f, -0.25f, -1.0f, 0.0f}, {0.5f, -0.25f, 0.0f, 0.0f}},
                        {{-1.0f, 1.0f, -10000.0f, 0.0f}, {-1.0f, 1.0f, 1.0f, 0.0f}},
                        {{0.0f, 0.0f, -5000.5f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}}};
  for (const Case& c : cases) {
    const m::Vector4 p = project(camera, c.world);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
  // The frustum is the box x, y in -1..1, z in -10000..-1.
  EXPECT_TRUE(insideFrustum(camera, m::Vector4{0.9f, -0.9f, -2.0f, 0.0f}));
  // Each of these four points breaks one bound alone: x, y, near, then far.
  EXPECT_FALSE(insideFrustum(camera, m::Vector4{1.1f, 0.0f, -2.0f, 0.0f}));
  EXPECT_FALSE(insideFrustum(camera, m::Vector4{0.0f, -1.1f, -2.0f, 0.0f}));
  EXPECT_FALSE(insideFrustum(camera, m::Vector4{0.0f, 0.0f, -0.5f, 0.0f}));
  EXPECT_FALSE(insideFrustum(camera, m::Vector4{0.0f, 0.0f, -10001.0f, 0.0f}));
}

TEST(RenderCamera, FieldOfViewConversion) {
  EXPECT_FLOAT_EQ(convertFov(1.0f, 0.7f), 0.7f);
  // A 90-degree horizontal view at 2:1 is 2 x atan(1/2) vertically.
  EXPECT_NEAR(convertFov(2.0f, 1.5707964f), 2.0f * std::atan(0.5f), 1e-6f);
}

// Pitching the orbit keeps the elevation within -80 to 30 degrees, give or
// take the step that crosses the bound.
TEST(RenderCamera, OrbitKeepsTheElevationInItsBand) {
  const m::Vector4 pivot{};
  for (const float pitch : {1.0f, -1.0f}) {
    RenderCamera camera(true);
    camera.eye_ = m::Vector4{0.0f, 0.0f, 10.0f, 0.0f};
    // Both start values lie outside what atan2 can return here, so the first step replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    // At up to 1/20 radian a call, 200 calls could turn 10 radians, far more than the band is
    // wide.
    for (int i = 0; i < 200; ++i) {
      camera.orbit(pivot, 0.1f, pitch, 0.0f, 1.0f);
      // The pivot is the origin, so the eye position is also the offset from it, and its length
      // must stay 10.
      const m::Vector4 offset = camera.eye_;
      const float elevation = std::atan2(offset.y, std::sqrt(offset.x * offset.x + offset.z * offset.z));
      lowest = std::fmin(lowest, elevation);
      highest = std::fmax(highest, elevation);
      EXPECT_NEAR(std::sqrt(m::dot3Scalar(offset, offset)), 10.0f, 1e-3f);
    }
    const float step = 1.0f / 20.0f;
    EXPECT_GE(lowest, -1.3962635f - step - 1e-5f);
    EXPECT_LE(highest, 0.5235988f + step + 1e-5f);
  }
}

}  // namespace
}  // namespace ovn

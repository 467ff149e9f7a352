#include "engine/core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/core/vector_expect.h"

namespace ovn::math {
namespace {

ViewFrustum perspective() {
  ViewFrustum f;
  f.setPerspective(kHalfPi, 1.0f, 1.0f, 100.0f, matrixIdentity());
  return f;
}

// The unit quaternion of a turn about Y.
Vector4 quaternionY(float angle) { return Vector4{0, std::sin(angle / 2), 0, std::cos(angle / 2)}; }

TEST(Geometry, SphereTouchingAPlaneFromOutsidePasses) {
  ViewFrustum f;
  f.setOrthographic(0, -10, -1, 1, -1, 1, matrixIdentity());
  // The right plane is x <= 1: a sphere of radius 0.5 centred at x = 1.5
  // touches it from outside (n.c + d = -radius).
  EXPECT_TRUE(f.testSphere(Vector4{1.5f, 0, -5, 0.5f}));
  EXPECT_FALSE(f.testSphere(Vector4{1.5001f, 0, -5, 0.5f}));
  EXPECT_TRUE(f.testSphere(Vector4{0, 0, -5, 0}));
  // A zero radius sphere exactly on the plane passes; a negative radius
  // shrinks the margin.
  EXPECT_TRUE(f.testSphere(Vector4{1, 0, -5, 0}));
  EXPECT_FALSE(f.testSphere(Vector4{1, 0, -5, -0.1f}));
}

TEST(Geometry, PerspectiveFrustumCullsByNearAndFar) {
  ViewFrustum f = perspective();
  struct Case {
    Vector4 sphere;
    bool visible;
  } cases[] = {
      {{0, 0, 5, 1}, false},      // behind the camera: fails the near plane
      {{0, 0, -50, 1}, true},     // straight ahead
      {{0, 0, -102, 1}, false},   // beyond far
      {{0, 0, -100.5f, 1}, true}, // crossing far
      {{60, 0, -50, 1}, false},   // right of a 90 degree view
      {{0, -49, -50, 1}, true},   // just inside the bottom plane
      {{0, -52, -50, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.testSphere(c.sphere), c.visible) << c.sphere.x << " " << c.sphere.y << " " << c.sphere.z;
  }
  // The plane order is far, near, left, right, bottom, top.
  expectVectorNear(f.planes[ViewFrustum::kFar], Vector4{0, 0, 1, 100}, 0);
  expectVectorNear(f.planes[ViewFrustum::kNear], Vector4{0, 0, -1, -1}, 0);
  const float s = std::sqrt(0.5f);
  expectVectorNear(f.planes[ViewFrustum::kLeft], Vector4{s, 0, -s, 0}, 2e-6f);
  expectVectorNear(f.planes[ViewFrustum::kRight], Vector4{-s, 0, -s, 0}, 2e-6f);
  expectVectorNear(f.planes[ViewFrustum::kBottom], Vector4{0, s, -s, 0}, 2e-6f);
  expectVectorNear(f.planes[ViewFrustum::kTop], Vector4{0, -s, -s, 0}, 2e-6f);
}

TEST(Geometry, WideAspectWidensOnlyTheSidePlanes) {
  ViewFrustum f;
  f.setPerspective(kHalfPi, 2.0f, 1.0f, 100.0f, matrixIdentity());
  // tan(h) = tan(45 degrees) * 2.
  const float h = std::atan(2.0f);
  expectVectorNear(f.planes[ViewFrustum::kLeft], Vector4{std::cos(h), 0, -std::sin(h), 0}, 2e-6f);
  EXPECT_TRUE(f.testSphere(Vector4{90, 0, -50, 1}));
  EXPECT_FALSE(f.testSphere(Vector4{0, 60, -50, 1}));
}

TEST(Geometry, PlanesFromIdentityMatrixAreTheUnitCube) {
  ViewFrustum f;
  f.setFromMatrix(matrixIdentity(), matrixIdentity());
  const Vector4 expected[] = {
      {0, 0, -1, 1},  // z <= 1
      {0, 0, 1, 1},   // z >= -1
      {1, 0, 0, 1},   // x >= -1
      {-1, 0, 0, 1},  // x <= 1
      {0, 1, 0, 1},   // y >= -1
      {0, -1, 0, 1},  // y <= 1
  };
  for (int i = 0; i < ViewFrustum::kPlaneCount; ++i) expectVectorNear(f.planes[i], expected[i], 1e-6f);

  // A scaled projection is normalised by the length of the normal alone.
  Matrix4 p = matrixIdentity();
  p.row[0].x = 3;
  f.setFromMatrix(p, matrixIdentity());
  expectVectorNear(f.planes[ViewFrustum::kLeft], Vector4{1, 0, 0, 1.0f / 3}, 1e-6f);
}

TEST(Geometry, BoxTestTransformsOnlyTwoCorners) {
  // Visible region: z <= -0.5 (and a wide box around it).
  ViewFrustum f;
  f.setOrthographic(-0.5f, -100, -10, 10, -10, 10, matrixIdentity());
  const AlignedBox cube{{-1, -1, -1, 0}, {1, 1, 1, 0}, {}};
  EXPECT_TRUE(f.testBox(cube));

  // Turned 45 degrees about Y, the corners land at z = 0: the tested box is
  // the flat box (-1.414, -1, 0)..(1.414, 1, 0), which lies outside z <= -0.5,
  // although the turned cube itself would reach z = -1.414.
  f.transform = makeRotationY(kQuarterPi);
  EXPECT_FALSE(f.testBox(cube));
  // The flat box reaches x = -1.4142: a slab -1.42 <= x <= -1.41 (and
  // z <= 0.01) sees it, one ending at -1.415 does not.
  f.setOrthographic(0.01f, -100, -1.42f, -1.41f, -10, 10, makeRotationY(kQuarterPi));
  EXPECT_TRUE(f.testBox(cube));
  f.setOrthographic(0.01f, -100, -1.42f, -1.415f, -10, 10, makeRotationY(kQuarterPi));
  EXPECT_FALSE(f.testBox(cube));
}

TEST(Geometry, OrientedBoxMatchesAlignedBoxWithoutRotation) {
  ViewFrustum f = perspective();
  const Vector4 centers[] = {{0, 0, -10, 0}, {0, 0, 3, 0}, {12, 0, -10, 0}, {10.9f, 0, -10, 0}, {0, 0, -101.5f, 0}};
  for (const Vector4& c : centers) {
    const Vector4 he{1, 2, 1, 0};
    AlignedBox aligned{c - he, c + he, {}};
    OrientedBox oriented{{0, 0, 0, 1}, c, he};
    EXPECT_EQ(f.testOrientedBox(oriented), f.testBox(aligned)) << c.x << " " << c.z;
  }
}

TEST(Geometry, OrientedBoxUsesItsRotation) {
  // A long thin box (half length 5 along its x axis) beside the right plane.
  ViewFrustum f;
  f.setOrthographic(0, -100, -10, 10, -10, 10, matrixIdentity());
  OrientedBox box{quaternionY(0), {13, 0, -50, 0}, {5, 0.1f, 0.1f, 0}};
  EXPECT_TRUE(f.testOrientedBox(box));  // reaches x = 8
  box.rotation = quaternionY(kHalfPi);  // now long along z
  EXPECT_FALSE(f.testOrientedBox(box));
  // The frustum transform moves the box: shifting it by -4 in x brings it in.
  f.transform = translationMatrix(Vector4{-4, 0, 0, 0});
  EXPECT_TRUE(f.testOrientedBox(box));
}

TEST(Geometry, PlaneAndBoxHelpers) {
  const Vector4 plane{0, 1, 0, -2};  // y >= 2
  Mask in = pointInFrontOfPlane(Vector4{5, 2, 5, 9}, plane);
  EXPECT_TRUE(allLanesTrue(in));
  EXPECT_FALSE(anyLaneTrue(pointInFrontOfPlane(Vector4{5, 1.9f, 5, 0}, plane)));

  Vector4 v{1, 2, 3, 4};
  Vector4 r = applySigns(v, Vector4{0.5f, 0, -2, 7});
  expectVectorNear(r, Vector4{1, -2, -3, 0}, 0);
  expectVectorNear(v, r, 0);

  AlignedBox box{{3, -1, 2, 0}, {1, 1, 6, 0}, {7, 8, 9, 10}};
  expectVectorNear(boxCenter(box), Vector4{2, 0, 4, 0}, 0);
  expectVectorNear(boxHalfExtent(box), Vector4{1, 1, 2, 0}, 0);
  expectVectorNear(boxThirdVector(box), Vector4{7, 8, 9, 10}, 0);

  OrientedBox ob{quaternionY(kHalfPi), {1, 2, 3, 0}, {4, 5, 6, 0}};
  Matrix4 m = boxTransform(ob);
  expectVectorNear(m.row[0], Vector4{0, 0, -1, 0}, 1e-6f);
  expectVectorNear(m.row[3], Vector4{1, 2, 3, 1}, 0);
  expectVectorNear(boxThirdVector(ob), Vector4{4, 5, 6, 0}, 0);
}

}  // namespace
}  // namespace ovn::math

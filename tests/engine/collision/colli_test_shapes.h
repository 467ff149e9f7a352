#pragma once
// Small shape builders of the collision layer's tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/collision/colli_geometry.h"

namespace ovn::test {

inline math::Vector4 point(float x, float y, float z) { return math::Vector4{x, y, z, 0.0f}; }
inline math::Vector4 sphereAt(float x, float y, float z, float r) { return math::Vector4{x, y, z, r}; }

// A triangle with its unit normal and a bounding sphere about its centroid.
inline ColliTriangle triangleOf(const math::Vector4& a, const math::Vector4& b, const math::Vector4& c) {
  ColliTriangle t;
  t.v0 = math::clearW(a);
  t.v1 = math::clearW(b);
  t.v2 = math::clearW(c);
  t.normal = math::normalize3(math::cross3(t.v1 - t.v0, t.v2 - t.v0));
  t.center = math::clearW((t.v0 + t.v1 + t.v2) * (1.0f / 3.0f));
  t.radius = std::sqrt(std::max({lengthSq3(t.v0 - t.center), lengthSq3(t.v1 - t.center), lengthSq3(t.v2 - t.center)}));
  return t;
}

// The square floor y = 0 from -1 to 1 in x and z as one triangle facing up
// (its corners (-1, 0, -1), (-1, 0, 3), (3, 0, -1) cover the square).
inline ColliTriangle floorTriangle() { return triangleOf(point(-1, 0, -1), point(-1, 0, 3), point(3, 0, -1)); }

inline math::OrientedBox boxOf(const math::Vector4& center, const math::Vector4& half,
                               const math::Vector4& rotation = math::Vector4{0, 0, 0, 1}) {
  math::OrientedBox box;
  box.rotation = rotation;
  box.center = center;
  box.halfExtents = half;
  return box;
}

inline void expectPointNear(const math::Vector4& actual, const math::Vector4& expected, float tolerance,
                            const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace ovn::test

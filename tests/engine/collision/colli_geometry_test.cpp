// Distance, closest-point and intersection routines of the collision layer.
#include "engine/collision/colli_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/collision/colli_test_shapes.h"

namespace ovn {
namespace {

using math::Vector4;
using test::expectPointNear;
using test::point;
using test::triangleOf;

// ---- Degenerate input ----

TEST(ColliGeometry, DegenerateInputGivesTheStatedValues) {
  Vector4 closest;
  // A zero-length segment: the distance to its point.
  EXPECT_FLOAT_EQ(distSqPointSegment(point(3, 4, 0), ColliSegment{point(0, 0, 0), point(0, 0, 0)}, &closest), 25.0f);
  expectPointNear(closest, point(0, 0, 0), 0);

  // Exactly parallel and anti-parallel lines use both origins.
  Vector4 out[2];
  const ColliLine a = makeLine(point(0, 0, 0), point(1, 0, 0));
  EXPECT_FLOAT_EQ(closestPointsLines(a, makeLine(point(5, 2, 0), point(7, 2, 0)), out), 29.0f);
  expectPointNear(out[1], point(5, 2, 0), 0);
  EXPECT_FLOAT_EQ(closestPointsLines(a, makeLine(point(5, 2, 0), point(3, 2, 0)), out), 29.0f);

  // A line parallel to a plane, or lying in it, gives infinite coordinates.
  const ColliPlane floor = makePlane(point(0, 1, 0), point(0, 0, 0));
  EXPECT_TRUE(std::isinf(linePlaneIntersection(floor, makeLine(point(0, 1, 0), point(5, 1, 0))).x));
  EXPECT_TRUE(std::isinf(linePlaneIntersection(floor, makeLine(point(0, 0, 0), point(5, 0, 0))).y));

  expectPointNear(quaternionInverse(Vector4{}), Vector4{}, 0);
  // A zero-length line record has a zero direction.
  expectPointNear(makeLine(point(1, 2, 3), point(1, 2, 3)).direction, Vector4{}, 0);
}

// ---- Stated values ----

TEST(ColliGeometry, PointSegmentDistanceByRegion) {
  struct Case {
    Vector4 p;
    float distance;
    Vector4 closest;
  };
  const ColliSegment s{point(0, 0, 0), point(4, 0, 0)};
  const Case cases[] = {
      {point(-3, 4, 0), 25, point(0, 0, 0)},  // before the start
      {point(7, 0, 4), 25, point(4, 0, 0)},   // past the end
      {point(1, 3, 0), 9, point(1, 0, 0)},    // beside it
      {point(2, 0, 0), 0, point(2, 0, 0)},    // on it
  };
  for (const Case& c : cases) {
    Vector4 closest;
    EXPECT_NEAR(distSqPointSegment(c.p, s, &closest), c.distance, 1e-5f);
    expectPointNear(closest, c.closest, 1e-6f);
  }
}

TEST(ColliGeometry, SegmentClosestPointsByCase) {
  struct Case {
    const char* what;
    ColliSegment b;
    float distance;
    Vector4 onA;
    Vector4 onB;
  };
  const ColliSegment a{point(0, 0, 0), point(4, 0, 0)};
  const Case cases[] = {
      {"crossing above", {point(2, 1, -1), point(2, 1, 1)}, 1, point(2, 0, 0), point(2, 1, 0)},
      // Only B's parameter is clamped: A's point is the foot of B's end.
      {"B clamped", {point(1, 2, 0), point(1, 5, 0)}, 4, point(1, 0, 0), point(1, 2, 0)},
      // Only A's parameter is clamped: the foot on B's line.
      {"A clamped", {point(6, -1, 1), point(6, 1, 1)}, 5, point(4, 0, 0), point(6, 0, 1)},
      // Parallel (c = 1): from the two start points, then the feet decide.
      {"parallel", {point(1, 3, 0), point(3, 3, 0)}, 9, point(1, 0, 0), point(1, 3, 0)},
      // Anti-parallel: from a0 and b1.
      {"anti-parallel", {point(3, 3, 0), point(1, 3, 0)}, 9, point(1, 0, 0), point(1, 3, 0)},
  };
  for (const Case& c : cases) {
    Vector4 out[2];
    EXPECT_NEAR(closestPointsSegments(a, c.b, out, nullptr), c.distance, 1e-5f) << c.what;
    expectPointNear(out[0], c.onA, 1e-5f, c.what);
    expectPointNear(out[1], c.onB, 1e-5f, c.what);
  }
}

TEST(ColliGeometry, ClosestPointOfATriangleMatchesADenseSearch) {
  const ColliTriangle t = triangleOf(point(0, 0, 0), point(3, 0, 1), point(1, 2, 0.5f));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-3.0f, 5.0f);
  for (int i = 0; i < 40; ++i) {
    const Vector4 p = point(coordinate(random), coordinate(random), coordinate(random));
    Vector4 closest;
    closestPointTriangle(closest, p, t);
    float best = 1e30f;
    for (int u = 0; u <= 200; ++u) {
      for (int v = 0; u + v <= 200; ++v) {
        const Vector4 q = t.v0 + (t.v1 - t.v0) * (u / 200.0f) + (t.v2 - t.v0) * (v / 200.0f);
        best = std::min(best, lengthSq3(p - q));
      }
    }
    EXPECT_LE(lengthSq3(p - closest), best + 1e-4f);
    EXPECT_GE(lengthSq3(p - closest), best - 0.05f);
  }
}

TEST(ColliGeometry, LineTriangleAndLineSphereRoutines) {
  const ColliTriangle t = triangleOf(point(0, 0, 0), point(4, 0, 0), point(0, 0, 4));
  Vector4 onLine;
  Vector4 onTriangle;
  // A line 2 above the triangle: an edge line (the first of equals) answers.
  EXPECT_NEAR(closestPointsLineTriangle(makeLine(point(0, 2, 1), point(1, 2, 1)), t, &onLine, &onTriangle), 4.0f,
              1e-5f);
  EXPECT_NEAR(onLine.y - onTriangle.y, 2.0f, 1e-5f);
  // The origin candidate wins when it is nearer than every edge line.
  EXPECT_NEAR(closestPointsLineTriangle(makeLine(point(1, 0.5f, 1), point(1, 9, 1)), t, &onLine, &onTriangle), 0.25f,
              1e-5f);
  expectPointNear(onTriangle, point(1, 0, 1), 1e-6f);

  const ColliLine x = makeLine(point(-10, 3, 0), point(10, 3, 0));
  expectPointNear(lineSphereFarPoint(point(0, 0, 0), x, 5), point(4, 3, 0), 1e-5f);
  expectPointNear(lineSphereFarPoint(point(0, 0, 0), x, 2), point(1e17f, 1e17f, 1e17f), 1);
  expectPointNear(lineSphereFromOrigin(point(-10, 0, 0), x, 5), point(-6, 3, 0), 1e-5f);
  expectPointNear(lineSphereExitPoint(point(0, 0, 0), point(0, 3, 0), point(1, 0, 0), 5), point(4, 3, 0), 1e-5f);
  expectPointNear(lineSphereExitPoint(point(0, 0, 0), point(0, 6, 0), point(1, 0, 0), 5), point(0, 6, 0), 0);

  // t is not limited to the segment.
  const ColliPlane plane = makePlane(point(0, 1, 0), point(0, 2, 0));
  expectPointNear(linePlaneIntersection(plane, makeLine(point(1, 5, 0), point(1, 4, 0))), point(1, 2, 0), 1e-5f);
}

TEST(ColliGeometry, CylinderEntryClassifiesWhereItEnters) {
  const ColliSegment axis{point(0, 0, -5), point(0, 0, 5)};
  const ColliLine axisLine = makeLine(axis.p0, axis.p1);
  Vector4 out[2];
  const auto entry = [&](const Vector4& from, const Vector4& to) {
    const ColliSegment path{from, to};
    return lineCylinderEntry(out, path, makeLine(from, to), axis, axisLine, 1.0f);
  };
  // Across the cylinder: the entry point lies at the radius, before the
  // closest point.
  EXPECT_EQ(entry(point(-5, 0, 0), point(5, 0, 0)), 0);
  expectPointNear(out[0], point(-1, 0, 0), 1e-5f);
  expectPointNear(out[1], point(0, 0, 0), 1e-5f);
  // Starting inside: the entry lies before the path's start.
  EXPECT_EQ(entry(point(-0.5f, 0, 0), point(5, 0, 0)) & 1, 1);
  // Beside the end of the axis the touched point is the axis end.
  EXPECT_EQ(entry(point(-5, 0, 5.5f), point(5, 0, 5.5f)), 0);
  expectPointNear(out[1], point(0, 0, 5), 1e-6f);
  EXPECT_EQ(entry(point(-5, 3, 0), point(5, 3, 0)), -1);         // too far
  EXPECT_EQ(entry(point(1, 0, -9), point(1, 0, 9)), -1);         // parallel
}

TEST(ColliGeometry, HelpersOfTheRecords) {
  const ColliCapsuleRecord c = makeCapsuleRecord(point(1, 0, 0), point(1, 4, 0), 0.5f);
  expectPointNear(capsuleMidpoint(c), point(1, 2, 0), 0);
  expectPointNear(capsuleEnd(c), point(1, 4, 0), 0);
  EXPECT_FLOAT_EQ(c.bound.w, 2.5f);
  EXPECT_FLOAT_EQ(projectClamped(makeLine(point(0, 0, 0), point(2, 0, 0)), point(5, 1, 0)).w, 2.0f);
  EXPECT_FLOAT_EQ(projectClamped(makeLine(point(0, 0, 0), point(2, 0, 0)), point(-5, 1, 0)).x, 0.0f);
  expectPointNear(canonicalSign(point(-1, 2, 3)), point(1, -2, -3), 0);
  expectPointNear(clampVector(point(-5, 0.5f, 5), point(-1, -1, -1), point(1, 1, 1)), point(-1, 0.5f, 1), 0);
  // The inverse of a rotation undoes it.
  const Vector4 q{0, std::sin(0.4f), 0, std::cos(0.4f)};
  const Vector4 v = point(1, 2, 3);
  expectPointNear(rotateByQuaternion(quaternionInverse(q), rotateByQuaternion(q, v)), v, 1e-5f);
}

}  // namespace
}  // namespace ovn

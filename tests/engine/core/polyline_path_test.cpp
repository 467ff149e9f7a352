/*
 * Checks a path built from points, where each entry has a position, a distance from the start, and
 * the direction and length of the segment that leaves it. build must come first; sample then turns
 * a fraction of the total length into a point, and nearest turns a point into a place on the path
 * with its fraction. Most expectations use an L of length 4, so a fraction times 4 is the distance
 * along it.
 */
#include "engine/core/polyline_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/core/vector_expect.h"

namespace ovn::math {
namespace {

// An L: 2 along +x, then 2 along +z.
PolylinePath lPath() {
  const Vector4 points[] = {{0, 0, 0, 1}, {2, 0, 0, 1}, {2, 0, 2, 1}};
  PolylinePath path;
  path.build(points, 3);
  return path;
}

TEST(PolylinePath, TooFewPointsOrOnlyShortSegmentsBuildNothing) {
  const Vector4 points[] = {{0, 0, 0, 0}, {0.0005f, 0, 0, 0}, {0.0009f, 0, 0, 0}};
  // The path starts out filled, so the zero count below shows that a failed build also drops the
  // earlier entries.
  PolylinePath path = lPath();
  EXPECT_EQ(path.build(points, 1), 0);
  EXPECT_EQ(path.count(), 0);
  EXPECT_EQ(path.build(nullptr, 3), 0);
  EXPECT_EQ(path.build(points, -1), 0);
  EXPECT_EQ(path.build(points, 3), 0);  // no segment of 0.001 or more
  EXPECT_EQ(path.count(), 0);
  EXPECT_EQ(path.totalLength(), 0.0f);
  expectVectorNear(path.sample(0.5f), Vector4{}, 0);
  PathPoint p = path.nearest(Vector4{1, 1, 1, 0});
  expectVectorNear(p.point, Vector4{}, 0);
  EXPECT_EQ(p.t, 0.0f);
  EXPECT_EQ(path.distanceBetween(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}), 0.0f);
}

TEST(PolylinePath, ShortSegmentsAreDropped) {
  // The first segment is 0.0005 long and goes together with its start, so the path begins at the
  // second point and has two entries.
  const Vector4 points[] = {{0, 0, 0, 0}, {0, 0, 0.0005f, 0}, {1, 0, 0, 0}};
  PolylinePath path;
  EXPECT_EQ(path.build(points, 3), 2);
  expectVectorNear(path.point(0), Vector4{0, 0, 0.0005f, 0}, 0);
  expectVectorNear(path.point(1), Vector4{1, 0, 0, 0}, 0);
  EXPECT_NEAR(path.totalLength(), 1.0f, 1e-6f);
  EXPECT_NEAR(path.segmentLength(0), 1.0f, 1e-6f);
  // No segment leaves the last entry, so its length is 0 and it repeats the direction before it.
  EXPECT_EQ(path.segmentLength(1), 0.0f);
  expectVectorNear(path.direction(1), path.direction(0), 0);
}

TEST(PolylinePath, EntriesOfAnLShape) {
  PolylinePath path = lPath();
  ASSERT_EQ(path.count(), 3);
  EXPECT_EQ(path.totalLength(), 4.0f);
  struct Case {
    Vector4 point;
    Vector4 direction;
    float distance;
    float length;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}, 0, 2},
      {{2, 0, 0, 0}, {0, 0, 1, 0}, 2, 2},
      {{2, 0, 2, 0}, {0, 0, 1, 0}, 4, 0},
  };
  for (std::int32_t i = 0; i < 3; ++i) {
    expectVectorNear(path.point(i), cases[i].point, 0);
    expectVectorNear(path.direction(i), cases[i].direction, 0);
    EXPECT_EQ(path.distanceAt(i), cases[i].distance);
    EXPECT_EQ(path.segmentLength(i), cases[i].length);
  }
}

TEST(PolylinePath, SampleByLength) {
  // Six segments of length 1 along x, so the walk from the middle entry goes
  // both ways.
  Vector4 points[7];
  for (int i = 0; i < 7; ++i) points[i] = Vector4{static_cast<float>(i), 0, 0, 0};
  PolylinePath path;
  ASSERT_EQ(path.build(points, 7), 7);
  struct Case {
    // Values outside 0 to 1 are clamped to the ends. Inside, 0.55 * 6 = 3.3, which lies 0.3 into
    // the segment from entry 3.
    float t;
    float x;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.1f, 0.6f}, {0.5f, 3}, {0.55f, 3.3f}, {0.99f, 5.94f}, {1, 6}, {7, 6}};
  for (const Case& c : cases) expectVectorNear(path.sample(c.t), Vector4{c.x, 0, 0, 0}, 1e-5f);

  PolylinePath l = lPath();
  // 0.75 * 4 = 3: the first leg uses up 2, and the remaining 1 goes along +z.
  expectVectorNear(l.sample(0.75f), Vector4{2, 0, 1, 0}, 1e-6f);
}

TEST(PolylinePath, NearestWalksToTheRightSegment) {
  PolylinePath path = lPath();
  // Halfway along the first leg the two directions mix to (0.5, 0, 0.5), and dividing by its
  // length, sqrt(0.5), gives sqrt(0.5) again in x and z.
  const float s = std::sqrt(0.5f);
  struct Case {
    Vector4 query;
    Vector4 point;
    // The direction is blended by the position within the segment and normalised. At x = 1.5 the
    // foot is 0.75 along the first leg, so the mix is (0.25, 0, 0.75) with length sqrt(0.625), and
    // t is 1.5 / 4 = 0.375.
    Vector4 direction;
    float t;
  } cases[] = {
      {{-1, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, 0},         // behind the start
      {{2, 3, 5, 0}, {2, 0, 2, 0}, {0, 0, 1, 0}, 1},          // beyond the end
      {{1, 0, -1, 0}, {1, 0, 0, 0}, {s, 0, s, 0}, 0.25f},     // foot halfway: directions blended
      {{1.5f, 2, -0.5f, 0}, {1.5f, 0, 0, 0}, {0.25f / std::sqrt(0.625f), 0, 0.75f / std::sqrt(0.625f), 0}, 0.375f},  // walks back a segment
      {{3, 0, -1, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, 0.5f},      // outside the corner
      {{1, 0, 1.5f, 0}, {2, 0, 1.5f, 0}, {0, 0, 1, 0}, 0.875f},  // on the second leg
  };
  for (const Case& c : cases) {
    PathPoint p = path.nearest(c.query);
    expectVectorNear(p.point, c.point, 1e-6f);
    expectVectorNear(p.direction, c.direction, 1e-5f);
    EXPECT_NEAR(p.t, c.t, 1e-6f);
  }
}

TEST(PolylinePath, DistanceBetweenIsSignedPathLength) {
  PolylinePath path = lPath();
  const Vector4 early{0.5f, 1, 0, 0};
  const Vector4 late{2.5f, 0, 1.5f, 0};
  // Both points are first moved to the path: early lands at distance 0.5 and late at 2 + 1.5 =
  // 3.5. The result is the second minus the first, so swapping the arguments flips the sign.
  EXPECT_NEAR(path.distanceBetween(early, late), 3.0f, 1e-5f);
  EXPECT_NEAR(path.distanceBetween(late, early), -3.0f, 1e-5f);
}

}  // namespace
}  // namespace ovn::math

/*
 * Builds splines from small point sets and checks evaluation, point parameters, directions, length
 * and nearest-point search. The parameter t runs from 0 to 1 over the whole spline, with an equal
 * share for each segment whatever its length. A spline must be built before it yields anything but
 * zeros, and it can be cleared or rebuilt in place. Expected values come from hand-solved cases or
 * from a dense sampling of the same spline. Empty, single-point and coinciding inputs are covered
 * because they leave no segment, or no chord with a direction, to work with.
 */
#include "engine/core/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/core/vector_expect.h"

namespace ovn::math {
namespace {

// Left squared to match what nearest returns, so the two can be compared without a root.
float distanceSquared(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return dot3Scalar(d, d);
}

TEST(CubicSpline, NoPointsGiveAnEmptySpline) {
  const Vector4 points[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  CubicSpline spline;
  spline.build(points, 2);
  // The spline already holds two points, so this shows that a null array discards the old contents
  // even though the count is 2.
  spline.build(nullptr, 2);
  EXPECT_EQ(spline.count(), 0);
  spline.build(points, -3);
  EXPECT_EQ(spline.count(), 0);
  spline.build(points, 0);
  EXPECT_EQ(spline.count(), 0);
  EXPECT_EQ(spline.length(), 0.0f);
  expectVectorNear(spline.evaluate(0.5f), Vector4{}, 0);
  expectVectorNear(spline.pointDirection(0, true), Vector4{}, 0);
  // The point and t start at values the expectations exclude, so outputs that were left unwritten
  // would show.
  Vector4 point{9, 9, 9, 9};
  std::int32_t status = -1;
  float t = -1;
  // With no point to measure, the result is a large fixed distance, and the outputs are still
  // written: a zero point, kOnSpline and t = 0.
  EXPECT_EQ(spline.nearest(Vector4{1, 1, 1, 0}, &point, status, t), 9999999.0f);
  expectVectorNear(point, Vector4{}, 0);
  EXPECT_EQ(status, CubicSpline::kOnSpline);
  EXPECT_EQ(t, 0.0f);
}

TEST(CubicSpline, ClearEmptiesABuiltSpline) {
  const Vector4 points[] = {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 0, 1, 0}};
  CubicSpline spline;
  spline.build(points, 3);
  ASSERT_GT(spline.length(), 0.0f);
  spline.clear();
  EXPECT_EQ(spline.count(), 0);
  EXPECT_EQ(spline.length(), 0.0f);
  expectVectorNear(spline.evaluate(1.0f), Vector4{}, 0);
  // Clearing does not retire the object; a new build makes it usable again.
  spline.build(points, 3);
  expectVectorNear(spline.evaluate(1.0f), points[2], 0);
}

TEST(CubicSpline, OnePointSplineIsThatPointEverywhere) {
  // The w of 7 must not reach the results: evaluation returns w as 0.
  const Vector4 p{1, 2, 3, 7};
  CubicSpline spline;
  spline.build(&p, 1);
  EXPECT_EQ(spline.count(), 1);
  EXPECT_EQ(spline.length(), 0.0f);
  for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) expectVectorNear(spline.evaluate(t), Vector4{1, 2, 3, 0}, 0);
  // With one point there are no segments, so dividing the index by n - 1 would be 0 / 0. Index 0
  // still gives 0, and an index past the end gives 1.
  EXPECT_EQ(spline.pointParameter(0), 0.0f);
  EXPECT_EQ(spline.pointParameter(1), 1.0f);
  expectVectorNear(spline.pointDirection(0, true), Vector4{}, 0);

  // The search step 1 / (8 (n - 1)) would divide by zero here.
  Vector4 point;
  std::int32_t status = -1;
  float t = -1;
  const float d2 = spline.nearest(Vector4{1, 2, 5, 0}, &point, status, t);
  // The query differs only in z, by 5 - 3 = 2, and the result is the squared distance.
  EXPECT_EQ(d2, 4.0f);
  expectVectorNear(point, Vector4{1, 2, 3, 0}, 0);
  EXPECT_EQ(status, CubicSpline::kOnSpline);
  EXPECT_EQ(t, 0.0f);
}

TEST(CubicSpline, NaNParameterEvaluatesTheStart) {
  const Vector4 points[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 0}};
  CubicSpline spline;
  spline.build(points, 3);
  // NaN fails every ordered comparison, so it can slip through a clamp built from them, and
  // converting it to a segment index is undefined. The start point is the defined answer.
  expectVectorNear(spline.evaluate(std::numeric_limits<float>::quiet_NaN()), points[0], 0);
}

TEST(CubicSpline, NaturalSplineCoefficients) {
  // y = 1.5u - 0.5u^3 on the first segment of (0,0), (1,1), (2,0).
  const Vector4 points[] = {{0, 0, 0, 5}, {1, 1, 0, 5}, {2, 0, 0, 5}};
  CubicSpline spline;
  spline.build(points, 3);
  struct Case {
    float t;
    Vector4 expected;
  } cases[] = {
      {0.0f, {0, 0, 0, 0}},        {0.25f, {0.5f, 0.6875f, 0, 0}}, {0.5f, {1, 1, 0, 0}},
      {0.75f, {1.5f, 0.6875f, 0, 0}}, {1.0f, {2, 0, 0, 0}},       {-3.0f, {0, 0, 0, 0}},
      {3.0f, {2, 0, 0, 0}},
  };
  // Two segments share t, so u = 2t on the first. At t = 0.25, u is 0.5 and y = 0.75 - 0.0625 =
  // 0.6875. The cases at -3 and 3 clamp to the end points.
  for (const Case& c : cases) expectVectorNear(spline.evaluate(c.t), c.expected, 1e-6f);
  // The length is the sum of the straight chords between control points, here sqrt(2) twice, and
  // not the longer arc of the curve.
  EXPECT_NEAR(spline.length(), 2 * std::sqrt(2.0f), 1e-6f);
}

TEST(CubicSpline, PassesThroughItsControlPoints) {
  const Vector4 points[] = {{0, 0, 0, 0}, {3, 1, -2, 0}, {4, 5, 1, 0}, {-2, 6, 3, 0}, {0.3f, -7, 2, 0}};
  CubicSpline spline;
  spline.build(points, 5);
  // Five points put the parameters at 0, 0.25, 0.5, 0.75 and 1. The tolerance allows for rounding
  // in the cubic terms.
  for (int i = 0; i < 5; ++i) expectVectorNear(spline.evaluate(spline.pointParameter(i)), points[i], 2e-5f);
  // The last point exactly.
  const Vector4 end = spline.evaluate(1.0f);
  // 0.3 has no exact float form, so exact equality shows that no rounding error is added at the
  // end of the spline.
  EXPECT_EQ(end.x, 0.3f);
  EXPECT_EQ(end.y, -7.0f);
  EXPECT_EQ(end.z, 2.0f);
}

TEST(CubicSpline, EvenlySpacedCollinearPointsGiveAStraightLine) {
  const Vector4 points[] = {{0, 0, 0, 0}, {1, 2, 3, 0}, {2, 4, 6, 0}};
  CubicSpline spline;
  spline.build(points, 3);
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    // Evenly spaced points on a line leave the natural spline with zero second derivatives, so the
    // cubic reduces to a line: t = 0.5 gives the middle point (1, 2, 3).
    expectVectorNear(spline.evaluate(t), Vector4{2 * t, 4 * t, 6 * t, 0}, 1e-5f);
  }
}

TEST(CubicSpline, PointParametersAndDirections) {
  const Vector4 points[] = {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 3, 0}, {2, 0, 3, 0}, {2, 4, 3, 0}};
  CubicSpline spline;
  spline.build(points, 5);
  struct Case {
    std::int32_t i;
    float parameter;
  } parameters[] = {{-1, 0}, {0, 0}, {1, 0.25f}, {3, 0.75f}, {4, 1}, {9, 1}};
  // The parameter depends on the index alone, i / 4 here, although the chords measure 2, 3, 0 and
  // 4. Indices outside the range clamp, so -1 gives 0 and 9 gives 1.
  for (const Case& c : parameters) EXPECT_EQ(spline.pointParameter(c.i), c.parameter) << c.i;

  struct DirectionCase {
    std::int32_t i;
    bool forward;
    Vector4 expected;
  } directions[] = {
      {0, true, {1, 0, 0, 0}},  {1, true, {0, 0, 1, 0}},  {1, false, {-1, 0, 0, 0}},
      {2, true, {0, 0, 0, 0}},  // coinciding points
      {3, true, {0, 1, 0, 0}},  {4, true, {0, 0, 0, 0}},  {4, false, {0, 0, 0, 0}},
      {0, false, {0, 0, 0, 0}}, {-1, true, {0, 0, 0, 0}},
  };
  // A direction is the unit vector towards the next point, or the previous one when forward is
  // false. From point 1, forward is (0, 0, 3) scaled to (0, 0, 1). Zero comes back for coinciding
  // neighbours and for index -1, and the last index gives zero both ways.
  for (const DirectionCase& c : directions) expectVectorNear(spline.pointDirection(c.i, c.forward), c.expected, 1e-6f);
}

TEST(CubicSpline, NearestReportsTheEndsAndTheFoot) {
  const Vector4 points[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}};
  CubicSpline spline;
  spline.build(points, 5);
  struct Case {
    Vector4 query;
    std::int32_t status;
    float t;
    Vector4 point;
    float distanceSquared;
  } cases[] = {
      {{-2, 1, 0, 0}, CubicSpline::kBeforeStart, 0.0f, {0, 0, 0, 0}, 5},
      {{6, 0, 2, 0}, CubicSpline::kAfterEnd, 1.0f, {4, 0, 0, 0}, 8},
      {{1.3f, 5, 0, 0}, CubicSpline::kOnSpline, 0.325f, {1.3f, 0, 0, 0}, 25},
      {{3.9f, 0, -1, 0}, CubicSpline::kOnSpline, 0.975f, {3.9f, 0, 0, 0}, 1},
  };
  // The points lie on the x axis from 0 to 4, so t is x / 4: 1.3 gives 0.325. Past an end the
  // distance is taken to the end point, so (-2, 1) gives 4 + 1 = 5.
  for (const Case& c : cases) {
    Vector4 point;
    std::int32_t status = -1;
    float t = -1;
    const float d2 = spline.nearest(c.query, &point, status, t);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(t, c.t, 1e-5f);
    expectVectorNear(point, c.point, 1e-5f);
    EXPECT_NEAR(d2, c.distanceSquared, 1e-4f);
  }
  // The point output is optional.
  std::int32_t status = -1;
  float t = -1;
  EXPECT_NEAR(spline.nearest(Vector4{2, 1, 0, 0}, nullptr, status, t), 1.0f, 1e-5f);
}

TEST(CubicSpline, NearestOnACurveMatchesADenseSearch) {
  const Vector4 points[] = {{0, 0, 0, 0}, {2, 3, 0, 0}, {5, 3, 1, 0}, {6, 0, 2, 0}, {9, -1, 2, 0}};
  CubicSpline spline;
  spline.build(points, 5);
  const Vector4 queries[] = {{1, 2, 0.5f, 0}, {4, 4, 0, 0}, {6.5f, 1, 3, 0}, {3, 0, 0, 0}};
  for (const Vector4& q : queries) {
    float best = 1e30f;
    // Takes 4001 samples, 1000 steps for each of the four segments, as a reference that shares no
    // search code with nearest.
    for (int i = 0; i <= 4000; ++i) best = std::fmin(best, distanceSquared(q, spline.evaluate(i / 4000.0f)));
    Vector4 point;
    std::int32_t status = -1;
    float t = -1;
    const float d2 = spline.nearest(q, &point, status, t);
    EXPECT_EQ(status, CubicSpline::kOnSpline);
    // Chords of 1/8 segment stay within a few hundredths of the curve.
    EXPECT_NEAR(std::sqrt(d2), std::sqrt(best), 0.05f);
    // The returned point lies on a chord while evaluate(t) lies on the curve, so they may differ
    // slightly; 0.01 squared allows a gap of 0.1.
    EXPECT_NEAR(distanceSquared(spline.evaluate(t), point), 0.0f, 0.01f);
  }
}

TEST(CubicSpline, NearestSurvivesCoincidingControlPoints) {
  // Every chord has zero length: there is no direction to project on, and the
  // answer is the point itself rather than "no candidate".
  const Vector4 points[] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  CubicSpline spline;
  spline.build(points, 3);
  Vector4 point;
  std::int32_t status = -1;
  float t = -1;
  // The distance is 2 along y, squared to 4. A search that skipped zero-length chords without a
  // fallback would return its starting distance instead.
  EXPECT_EQ(spline.nearest(Vector4{1, 2, 0, 0}, &point, status, t), 4.0f);
  expectVectorNear(point, points[0], 0);
  EXPECT_EQ(status, CubicSpline::kOnSpline);
  EXPECT_EQ(t, 0.0f);
}

}  // namespace
}  // namespace ovn::math

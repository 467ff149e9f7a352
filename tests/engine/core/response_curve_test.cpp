/*
 * Checks the response curve evaluator and its small numeric helpers against worked values. Each
 * curve case goes through both forms of evaluateCurve, one taking a parameter struct and one
 * taking four loose floats, so the two must agree. The rest covers inputs that would otherwise
 * give NaN or divide by zero.
 */
#include "engine/core/response_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovn::math {
namespace {

TEST(ResponseCurve, UnknownKindAndNaNPowerGiveSafeValues) {
  EXPECT_EQ(evaluateCurve(2, 0.5f, 1, 2, 0, 0), 0.0f);
  EXPECT_EQ(evaluateCurve(-1, 0.5f, ResponseCurveParams{1, 2, 0, 0}), 0.0f);
  // (0.2 - 0.5)^0.5 is NaN: the power term drops out and p2 remains, clamped.
  EXPECT_EQ(powerCurve(0.2f, 1, 0.5f, 0.3f, 0.5f), 0.3f);
  EXPECT_EQ(powerCurve(0.2f, 1, 0.5f, 1.7f, 0.5f), 1.0f);
  // A negative base with a fractional exponent has no real result; 0 comes back instead of NaN.
  EXPECT_EQ(safePow(-1.0f, 0.5f), 0.0f);
  // The input range 2 to 2 is empty, so the output start 7 is returned rather than dividing by
  // zero.
  EXPECT_EQ(remapLinear(2, 2, 7, 9, 100), 7.0f);
}

TEST(ResponseCurve, StatedValues) {
  struct Case {
    int kind;
    float x;
    ResponseCurveParams p;
    float expected;
  } cases[] = {
      {kPowerCurve, 0.5f, {1, 2, 0, 0}, 0.25f},
      {kPowerCurve, 2.0f, {1, 2, 0, 0}, 1.0f},         // x clamped to 1
      {kPowerCurve, 0.5f, {2, 1, -0.5f, 0}, 0.5f},
      {kLogisticCurve, 0.5f, {10, 1, 0, 0.5f}, 0.5f},  // the midpoint
      {kLogisticCurve, -3.0f, {0, 1, 0, 0}, 0.5f},
      {kLogisticCurve, 1.0f, {10, 1, 0, 0.5f}, 1.0f / (std::exp(5.0f) + 1.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(evaluateCurve(c.kind, c.x, c.p), c.expected) << c.kind << " " << c.x;
    EXPECT_FLOAT_EQ(evaluateCurve(c.kind, c.x, c.p.p0, c.p.p1, c.p.p2, c.p.p3), c.expected);
  }
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  // 2.5 is a quarter of the way through 0 to 10, so 100 + 0.25 * 100 = 125.
  EXPECT_EQ(remapLinear(0, 10, 100, 200, 2.5f), 125.0f);
  EXPECT_EQ(remapLinear(0, 10, 100, 200, 20.0f), 300.0f);  // not clamped
}

}  // namespace
}  // namespace ovn::math

/*
 * Both curves clamp x, apply their formula and clamp the result; evaluateCurve picks one by kind,
 * and its struct form hands the four fields to the other overload.
 */
#include "engine/core/response_curve.h"

#include <cmath>

namespace ovn::math {

float clamp01(float x) {
  if (x > 1.0f) return 1.0f;
  if (x < 0.0f) return 0.0f;
  return x;
}

float safePow(float base, float power) {
  const float r = std::pow(base, power);
  // A negative base with a fractional power gives NaN: x 0.2, p3 0.5 and p1 0.5 make powerCurve
  // ask for pow(-0.3, 0.5), and 0 stands in.
  return std::isnan(r) ? 0.0f : r;
}

float remapLinear(float a, float b, float c, float d, float x) {
  if (b == a) return c;
  // x is not clamped, so values outside a..b extrapolate: 0..10 onto 100..200 takes 5 to 150 and
  // 15 to 250.
  return (x - a) / (b - a) * (d - c) + c;
}

float powerCurve(float x, float p0, float p1, float p2, float p3) {
  return clamp01(p0 * safePow(clamp01(x) - p3, p1) + p2);
}

float logisticCurve(float x, float p0, float p1, float p2, float p3) {
  return clamp01(p1 / (std::exp((clamp01(x) - p3) * p0) + 1.0f) + p2);
}

float evaluateCurve(std::int32_t kind, float x, float p0, float p1, float p2, float p3) {
  switch (kind) {
    case kPowerCurve:
      return powerCurve(x, p0, p1, p2, p3);
    case kLogisticCurve:
      return logisticCurve(x, p0, p1, p2, p3);
    default:
      return 0.0f;
  }
}

float evaluateCurve(std::int32_t kind, float x, const ResponseCurveParams& params) {
  return evaluateCurve(kind, x, params.p0, params.p1, params.p2, params.p3);
}

}  // namespace ovn::math

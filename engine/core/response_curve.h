#pragma once
// Response curves (power and logistic) that shape inputs such as stick
// deflection, and the clamping and remapping helpers they use. Inputs and
// outputs of the curves are in 0..1. Pure functions.

#include <cstdint>

namespace ovn::math {

// Parameters p0..p3, read according to the curve kind.
struct ResponseCurveParams {
  float p0 = 0.0f;
  float p1 = 0.0f;
  float p2 = 0.0f;
  float p3 = 0.0f;
};

enum ResponseCurveKind : std::int32_t { kPowerCurve = 0, kLogisticCurve = 1 };

// 1 above 1, 0 below 0, else x (NaN passes through).
float clamp01(float x);
// powf, with a NaN result replaced by 0.
float safePow(float base, float power);
// c when b = a, else (x - a) / (b - a) * (d - c) + c.
float remapLinear(float a, float b, float c, float d, float x);

// clamp01(p0 * safePow(clamp01(x) - p3, p1) + p2).
float powerCurve(float x, float p0, float p1, float p2, float p3);
// clamp01(p1 / (exp((clamp01(x) - p3) * p0) + 1) + p2).
float logisticCurve(float x, float p0, float p1, float p2, float p3);

// kPowerCurve or kLogisticCurve with the parameters in order; 0 for any other
// kind.
float evaluateCurve(std::int32_t kind, float x, const ResponseCurveParams& params);
float evaluateCurve(std::int32_t kind, float x, float p0, float p1, float p2, float p3);

}  // namespace ovn::math

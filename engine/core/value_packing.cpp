/*
 * Wraps angles into a bounded range and converts floats to small integers and bit fields.
 * Out-of-range input is clamped by the integer conversions but becomes 0 in the fixed-point pair.
 * That pair shares one format check and one bit layout, so a change to either function must be
 * mirrored in the other.
 */
#include "engine/core/value_packing.h"

#include <cmath>
#include <cstdint>

namespace ovn::math {

namespace {

// The limit of 31 leaves room for the sign bit and keeps every shift below 32.
bool validFormat(const FixedPointFormat& format) {
  return format.integerBits >= 0 && format.fractionBits >= 0 && format.integerBits + format.fractionBits <= 31;
}

std::uint32_t lowBits(std::int32_t count) { return static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1); }

}  // namespace

float wrapAngle(float x) { return x - std::trunc(x * kInvTwoPi) * kTwoPi; }

Vector4 wrapAngles(const Vector4& v) { return Vector4{wrapAngle(v.x), wrapAngle(v.y), wrapAngle(v.z), 0.0f}; }

float wrapAngleToPi(float x) {
  float r = std::fmod(x, kTwoPi);
  // fmod leaves |r| below 2pi, so one correction is enough: 4 becomes about -2.283.
  if (r > kPi) r -= kTwoPi;
  if (r < -kPi) r += kTwoPi;
  return r;
}

std::int16_t packCenti(float x) {
  float scaled = x * 100.0f;
  // NaN would pass both clamps below, and casting it is undefined.
  if (std::isnan(scaled)) return 0;
  if (scaled < -32768.0f) scaled = -32768.0f;
  if (scaled > 32767.0f) scaled = 32767.0f;
  return static_cast<std::int16_t>(scaled);
}

std::int32_t truncateSaturated(float x) {
  if (std::isnan(x)) return 0;
  if (x <= -2147483648.0f) return INT32_MIN;
  // INT32_MAX has no exact float, so the bound is 2^31 itself, excluded from the cast.
  if (x >= 2147483648.0f) return INT32_MAX;
  return static_cast<std::int32_t>(x);
}

void packCenti3(const Vector4& v, std::int16_t* out) {
  out[0] = packCenti(v.x);
  out[1] = packCenti(v.y);
  out[2] = packCenti(v.z);
}

void packCenti4(const Vector4& v, std::int16_t* out) {
  packCenti3(v, out);
  out[3] = packCenti(v.w);
}

std::uint32_t packFixedPoint(const FixedPointFormat& format, float x) {
  if (!validFormat(format)) return 0;
  const float magnitude = std::fabs(x);
  // The negated test also turns NaN away.
  if (!(magnitude < std::ldexp(1.0f, format.integerBits))) return 0;
  const float whole = std::trunc(magnitude);
  // Stays below 2^F, so it cannot spill into the sign bit. With I = 3, F = 4, -2.75 gives 2 | 12
  // << 3 | 1 << 7 = 226.
  const float fraction = std::trunc(std::ldexp(magnitude - whole, format.fractionBits));
  std::uint32_t u = static_cast<std::uint32_t>(whole);
  u |= static_cast<std::uint32_t>(fraction) << format.integerBits;
  if (x < 0.0f) u |= std::uint32_t{1} << (format.integerBits + format.fractionBits);
  return u;
}

float unpackFixedPoint(const FixedPointFormat& format, std::uint32_t u) {
  if (!validFormat(format)) return 0.0f;
  const std::uint32_t whole = u & lowBits(format.integerBits);
  const std::uint32_t fraction = (u >> format.integerBits) & lowBits(format.fractionBits);
  float value = static_cast<float>(whole) + std::ldexp(static_cast<float>(fraction), -format.fractionBits);
  // A negative value that truncated to zero comes back as -0.
  if ((u >> (format.integerBits + format.fractionBits)) & 1u) value = -value;
  return value;
}

}  // namespace ovn::math

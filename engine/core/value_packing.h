#pragma once
// Angle wrapping, packing of floats into 16-bit integers and fixed-point bit
// fields (network packets), and small value helpers. Pure functions.

#include <emmintrin.h>

#include <cstdint>

#include "engine/core/vector_math.h"

namespace ovn::math {

// x - trunc(x / 2pi) * 2pi: the remainder keeps the sign of x, so the result
// lies in (-2pi, 2pi), not in [-pi, pi].
float wrapAngle(float x);
// wrapAngle of x, y and z; w 0.
Vector4 wrapAngles(const Vector4& v);
// x into [-pi, pi]: fmod by 2pi, then 2pi subtracted above pi or added below
// -pi.
float wrapAngleToPi(float x);

// trunc(x * 100) after clamping x * 100 to -32768..32767 (centimetres from
// metres, hundredths of a radian). NaN packs as 0.
std::int16_t packCenti(float x);
// packCenti of x, y, z (and w) into three (four) consecutive values.
void packCenti3(const Vector4& v, std::int16_t* out);
void packCenti4(const Vector4& v, std::int16_t* out);

// A sign-and-magnitude fixed-point field: bits 0..I-1 the whole part, bits
// I..I+F-1 the fraction, bit I+F the sign. Valid formats have I >= 0, F >= 0
// and I + F <= 31; others pack to 0 and unpack to 0.
struct FixedPointFormat {
  std::int32_t integerBits = 0;
  std::int32_t fractionBits = 0;
};
// 0 when |x| is at least 2^I (or NaN); the fraction is truncated to F bits;
// the sign bit is set for x < 0.
std::uint32_t packFixedPoint(const FixedPointFormat& format, float x);
// Reads the fields of u (bits above the sign are ignored).
float unpackFixedPoint(const FixedPointFormat& format, std::uint32_t u);

// trunc(x) clamped to the range of a 32-bit integer; NaN gives 0. Every
// float-to-integer conversion of outside values goes through it, so that an
// out-of-range value is never undefined behaviour.
std::int32_t truncateSaturated(float x);

// Packs a colour of four floats red, green, blue, alpha in 0..1 into
// 0xAARRGGBB: each channel x 255 + 0.5, truncated and clamped to 0..255 (NaN
// gives 0). The 2D drawing of layouts, filters and the profiler use it.
// Inline: its callers fill the four floats just before, and a call would
// read them back from memory in one 16-byte load that their four stores
// cannot forward to (a stall longer than the packing).
inline std::uint32_t colorToArgb8(const float color[4]) {
  // The four channels at once and without branches (a layout's colours
  // change from part to part, so branches on them mispredict): maxps gives
  // its second operand, 0, when the first is NaN, so NaN and values at or
  // below 0 give 0, 255 and above give 255, the rest are truncated.
  const __m128 rgba = _mm_setr_ps(color[0], color[1], color[2], color[3]);
  const __m128 scaled = _mm_add_ps(_mm_mul_ps(rgba, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  const __m128 clamped = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  alignas(16) std::int32_t c[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(c), _mm_cvttps_epi32(clamped));
  return static_cast<std::uint32_t>(c[3]) << 24 | static_cast<std::uint32_t>(c[0]) << 16 |
         static_cast<std::uint32_t>(c[1]) << 8 | static_cast<std::uint32_t>(c[2]);
}

// The IEEE half float of x by truncation, as the effect graph textures and
// GPU particle attributes store it: with e the biased exponent of x, e below
// 112 (0, tiny values) gives 0 without a sign; e from 112 to 143 gives the
// sign, e - 112 and the top 10 mantissa bits (no rounding); larger e gives
// the exponent field 31 with the truncated mantissa (infinities and NaNs
// too). Branch-free.
inline std::uint16_t floatToHalf(float x) {
  std::uint32_t bits;
  __builtin_memcpy(&bits, &x, 4);
  const std::uint32_t e = (bits >> 23) & 0xFFu;
  const std::uint32_t exponent = (e < 143u ? e : 143u) - 112u;  // wraps for e < 112, masked below
  const std::uint32_t half = ((bits >> 16) & 0x8000u) | ((exponent & 0x1Fu) << 10) | ((bits >> 13) & 0x3FFu);
  const std::uint32_t inRange = 0u - static_cast<std::uint32_t>(e >= 112u);
  return static_cast<std::uint16_t>(half & inRange);
}

// min(u, 32767).
inline std::uint32_t clampCount(std::uint32_t u) { return u < 32767u ? u : 32767u; }
// 0 for a negative time, else the time plus 0.0625 s.
inline float withMargin(float seconds) { return seconds < 0.0f ? 0.0f : seconds + 0.0625f; }

// Copy three or four floats of v to out; set four floats of out.
inline void copyVec3(const Vector4& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline void copyVec4(const Vector4& v, float* out) {
  copyVec3(v, out);
  out[3] = v.w;
}
inline void setVec4(float* out, float x, float y, float z, float w) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

}  // namespace ovn::math

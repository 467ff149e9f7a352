#pragma once
// Four-lane trigonometry: polynomial arc tangent, sine, cosine and tangent.
//
// These trade the last bits of precision for speed; the largest errors
// against <cmath> are reported by bench_vector_math. Other code compares
// their results with thresholds, so the recipes (coefficients, folding,
// reciprocal refinement) must stay as they are. Angles are radians. Pure
// functions, inline, no allocation.

#include <emmintrin.h>

#include "engine/core/vector_math.h"

namespace ovn::math {

namespace detail {

// Truncation toward zero that stays exact beyond the int32 range (values of
// magnitude 2^23 and above are already whole).
inline __m128 truncate(__m128 v) {
  __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
  __m128 big = _mm_cmpge_ps(_mm_and_ps(v, absBits()), _mm_set1_ps(8388608.0f));
  return select(t, v, big);
}

inline __m128 atan(__m128 x) {
  const __m128 one = _mm_set1_ps(1.0f);
  __m128 ax = _mm_and_ps(x, absBits());
  __m128 xSign = _mm_and_ps(x, signBits());
  __m128 large = _mm_cmpgt_ps(ax, one);
  // c = -1/x, the reciprocal refined twice. The refinement of an infinite x
  // meets inf * 0; such a lane gets the zero of opposite sign directly.
  __m128 inverse = _mm_xor_ps(reciprocal2(x), signBits());
  __m128 isInf = _mm_cmpeq_ps(ax, _mm_castsi128_ps(_mm_set1_epi32(0x7F800000)));
  inverse = select(inverse, _mm_xor_ps(xSign, signBits()), isInf);
  __m128 c = select(x, inverse, large);
  __m128 offset = _mm_and_ps(_mm_or_ps(_mm_set1_ps(kHalfPi), xSign), large);

  __m128 d = _mm_mul_ps(c, c);
  __m128 d2 = _mm_mul_ps(d, d);
  __m128 d4 = _mm_mul_ps(d2, d2);
  __m128 low = _mm_add_ps(_mm_set1_ps(-0.33333147f),
                          _mm_mul_ps(d, _mm_sub_ps(_mm_set1_ps(0.19993551f), _mm_mul_ps(_mm_set1_ps(0.142089f), d))));
  __m128 high = _mm_add_ps(_mm_set1_ps(-0.016165737f), _mm_mul_ps(_mm_set1_ps(0.0028662258f), d));
  high = _mm_add_ps(_mm_set1_ps(0.042909615f), _mm_mul_ps(d, high));
  high = _mm_add_ps(_mm_set1_ps(-0.07528964f), _mm_mul_ps(d, high));
  high = _mm_add_ps(_mm_set1_ps(0.10656264f), _mm_mul_ps(d, high));
  __m128 r = _mm_add_ps(_mm_add_ps(offset, c), _mm_mul_ps(_mm_mul_ps(c, d), low));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(c, d4), high));
  // atan(+-0) is the zero itself.
  return select(r, x, _mm_cmpeq_ps(x, _mm_setzero_ps()));
}

inline __m128 atan2(__m128 y, __m128 x) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 inf = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
  __m128 ax = _mm_and_ps(x, absBits());
  __m128 ay = _mm_and_ps(y, absBits());
  __m128 a = atan(divide(_mm_min_ps(ax, ay), _mm_max_ps(ax, ay)));

  __m128 xNegative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
  __m128 pi = _mm_set1_ps(kPi);
  __m128 halfPi = _mm_set1_ps(kHalfPi);
  __m128 shallow = select(a, _mm_sub_ps(pi, a), xNegative);
  __m128 steep = select(_mm_sub_ps(halfPi, a), _mm_add_ps(halfPi, a), xNegative);
  __m128 r = select(steep, shallow, _mm_cmplt_ps(ay, ax));

  __m128 xInf = _mm_cmpeq_ps(ax, inf);
  __m128 yInf = _mm_cmpeq_ps(ay, inf);
  __m128 bothInf = _mm_and_ps(xInf, yInf);
  r = select(r, select(_mm_set1_ps(kQuarterPi), _mm_set1_ps(3.0f * kQuarterPi), xNegative), bothInf);
  __m128 vertical = _mm_or_ps(_mm_cmpeq_ps(x, zero), _mm_andnot_ps(xInf, yInf));
  r = select(r, halfPi, vertical);
  __m128 horizontal = _mm_or_ps(_mm_cmpeq_ps(y, zero), _mm_andnot_ps(yInf, xInf));
  r = select(r, _mm_and_ps(pi, xNegative), horizontal);

  r = _mm_or_ps(_mm_and_ps(r, absBits()), _mm_and_ps(y, signBits()));
  r = select(r, x, isNaN(x));
  return select(r, y, isNaN(y));
}

// S(u) and C(u), the sine and cosine polynomials on [0, pi/4].
inline __m128 sinPoly(__m128 u) {
  __m128 u2 = _mm_mul_ps(u, u);
  __m128 p = _mm_sub_ps(_mm_set1_ps(0.008332017f), _mm_mul_ps(_mm_set1_ps(0.00019501822f), u2));
  p = _mm_add_ps(_mm_set1_ps(-0.16666651f), _mm_mul_ps(u2, p));
  return _mm_add_ps(u, _mm_mul_ps(_mm_mul_ps(u, u2), p));
}
inline __m128 cosPoly(__m128 u) {
  __m128 u2 = _mm_mul_ps(u, u);
  __m128 p = _mm_sub_ps(_mm_set1_ps(0.041656695f), _mm_mul_ps(_mm_set1_ps(0.0013602249f), u2));
  p = _mm_add_ps(_mm_set1_ps(-0.49999902f), _mm_mul_ps(u2, p));
  return _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(u2, p));
}

// Sine and cosine of c = |b| folded into [0, pi/2]: d = pi - c above pi/2;
// below pi/4 the polynomials run on d, above on pi/2 - d. Signs are the
// caller's.
inline void foldedSinCos(__m128 c, __m128& sine, __m128& cosine) {
  __m128 pi = _mm_set1_ps(kPi);
  __m128 halfPi = _mm_set1_ps(kHalfPi);
  __m128 d = select(c, _mm_sub_ps(pi, c), _mm_cmpgt_ps(c, halfPi));
  __m128 f = _mm_sub_ps(halfPi, d);
  __m128 sd = sinPoly(d);
  __m128 cd = cosPoly(d);
  __m128 sf = sinPoly(f);
  __m128 cf = cosPoly(f);
  __m128 nearZero = _mm_cmplt_ps(d, _mm_set1_ps(kQuarterPi));
  sine = select(cf, sd, nearZero);
  cosine = select(sf, cd, nearZero);
}

inline void sinCos(__m128 a, __m128& sine, __m128& cosine) {
  __m128 pi = _mm_set1_ps(kPi);
  __m128 twoPi = _mm_set1_ps(kTwoPi);
  __m128 b = _mm_sub_ps(a, _mm_mul_ps(truncate(_mm_mul_ps(a, _mm_set1_ps(kInvTwoPi))), twoPi));
  __m128 below = _mm_cmplt_ps(b, _mm_sub_ps(_mm_setzero_ps(), pi));
  __m128 above = _mm_cmpgt_ps(b, pi);
  b = select(b, _mm_add_ps(b, twoPi), below);
  b = select(b, _mm_sub_ps(b, twoPi), above);
  __m128 c = _mm_and_ps(b, absBits());
  foldedSinCos(c, sine, cosine);
  sine = _mm_xor_ps(sine, _mm_and_ps(_mm_cmple_ps(b, _mm_setzero_ps()), signBits()));
  cosine = _mm_xor_ps(cosine, _mm_and_ps(_mm_cmpgt_ps(c, _mm_set1_ps(kHalfPi)), signBits()));
}

inline __m128 tan(__m128 a) {
  __m128 c = _mm_and_ps(a, absBits());
  __m128 sine;
  __m128 cosine;
  foldedSinCos(c, sine, cosine);
  cosine = _mm_xor_ps(cosine, _mm_and_ps(_mm_cmpgt_ps(c, _mm_set1_ps(kHalfPi)), signBits()));
  sine = _mm_xor_ps(sine, _mm_and_ps(_mm_cmple_ps(a, _mm_setzero_ps()), signBits()));
  __m128 t = divide(sine, cosine);
  return select(t, _mm_set1_ps(kLargestFloat), _mm_cmpeq_ps(cosine, _mm_setzero_ps()));
}

}  // namespace detail

// Arc tangent per lane. Beyond |x| > 1 the polynomial runs on -1/x and pi/2
// (with the sign of x) is added; +-0 comes back unchanged.
inline Vector4 atanVector(const Vector4& x) { return detail::toVector(detail::atan(detail::load(x))); }

// Arc tangent of y/x per lane in (-pi, pi], with the quadrant taken from the
// signs and the zero and infinity cases of the C library (atan2(+-0, -0) is
// +-pi). A NaN y comes back as y, else a NaN x as x. Only valid for
// normal-range magnitudes: when the larger of |x|, |y| is denormal or above
// about 8.5e37 the reciprocal estimate underflows or overflows.
inline Vector4 atan2Vector(const Vector4& y, const Vector4& x) {
  return detail::toVector(detail::atan2(detail::load(y), detail::load(x)));
}

// atan2Vector, but +0 in every lane where y and x are both zero.
inline Vector4 atan2Zero(const Vector4& y, const Vector4& x) {
  __m128 yv = detail::load(y);
  __m128 xv = detail::load(x);
  __m128 zero = _mm_setzero_ps();
  __m128 bothZero = _mm_and_ps(_mm_cmpeq_ps(yv, zero), _mm_cmpeq_ps(xv, zero));
  return detail::toVector(_mm_andnot_ps(bothZero, detail::atan2(yv, xv)));
}

// Sine and cosine per lane. The angle is reduced by a multiple of 2*pi into
// [-pi, pi] first; very large angles lose precision in that reduction.
inline void sinCos4(const Vector4& angles, Vector4& sines, Vector4& cosines) {
  __m128 s;
  __m128 c;
  detail::sinCos(detail::load(angles), s, c);
  sines = detail::toVector(s);
  cosines = detail::toVector(c);
}

// The sine, or the cosine, of each lane, as sinCos4 computes them.
inline Vector4 vectorSin(const Vector4& angles) {
  __m128 s;
  __m128 c;
  detail::sinCos(detail::load(angles), s, c);
  return detail::toVector(s);
}
inline Vector4 vectorCos(const Vector4& angles) {
  __m128 s;
  __m128 c;
  detail::sinCos(detail::load(angles), s, c);
  return detail::toVector(c);
}

// Tangent per lane for angles of magnitude at most pi (there is no reduction
// by 2*pi). Where the cosine is exactly 0 (at +-pi/2) the result is the
// largest float, 3.4028235e38.
inline Vector4 tanVector(const Vector4& angles) { return detail::toVector(detail::tan(detail::load(angles))); }

}  // namespace ovn::math

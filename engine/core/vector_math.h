#pragma once
// Four-lane float vectors and the lane operations every 3D subsystem builds on.
//
// Conventions shared with matrix.h and vector_trig.h:
// - A Vector4 holds x, y, z, w in lanes 0 to 3 and is 16-byte aligned. Points
//   and directions use x, y, z; each operation says what it does with w.
// - Three-component dot products and squared lengths come back in all four
//   lanes (broadcast), so they can feed further lane operations directly.
// - A Mask is the result of a lane-wise comparison: each lane is all ones
//   (true) or all zeros (false). select() takes lanes from b where the mask
//   is set and from a elsewhere.
// - Angles are radians.
//
// Accuracy over the last bit: reciprocals and reciprocal square roots start
// from the processor's estimates (about 12 bits) and are refined by
// Newton-Raphson steps. Results other code compares against thresholds depend
// on these recipes, so keep them as they are.
//
// Everything here is inline, allocation-free and thread-agnostic (pure
// functions of the operands). x86-64 SSE2 only.

#include <cstdint>
#include <emmintrin.h>

namespace ovn::math {

// Shared constants, rounded to float.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kQuarterPi = 0.7853982f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kInvTwoPi = 0.15915494f;
inline constexpr float kDegreesToRadians = kTwoPi / 360.0f;
inline constexpr float kRadiansToDegrees = 360.0f / kTwoPi;
// 2^-23: below this a squared length or a component counts as zero.
inline constexpr float kSmallNumber = 1.1920929e-7f;
inline constexpr float kLargestFloat = 3.4028235e38f;

struct alignas(16) Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

struct alignas(16) Mask {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t z = 0;
  std::uint32_t w = 0;
};

namespace detail {
inline __m128 load(const Vector4& v) { return _mm_load_ps(&v.x); }
inline __m128 load(const Mask& m) { return _mm_load_ps(reinterpret_cast<const float*>(&m.x)); }
inline Vector4 toVector(__m128 r) {
  Vector4 v;
  _mm_store_ps(&v.x, r);
  return v;
}
inline Mask toMask(__m128 r) {
  Mask m;
  _mm_store_ps(reinterpret_cast<float*>(&m.x), r);
  return m;
}
inline __m128 signBits() { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u))); }
inline __m128 absBits() { return _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)); }
inline __m128 xyzBits() { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }
inline __m128 select(__m128 a, __m128 b, __m128 mask) {
  return _mm_or_ps(_mm_andnot_ps(mask, a), _mm_and_ps(mask, b));
}
// Exponent all ones: infinity or NaN.
inline __m128 nonFinite(__m128 v) {
  __m128i bits = _mm_and_si128(_mm_castps_si128(v), _mm_set1_epi32(0x7F800000));
  return _mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_set1_epi32(0x7F800000)));
}
inline __m128 isNaN(__m128 v) { return _mm_cmpunord_ps(v, v); }
// r = r + r - a*r*r, one Newton step on a reciprocal estimate.
inline __m128 refineReciprocal(__m128 a, __m128 r) {
  return _mm_sub_ps(_mm_add_ps(r, r), _mm_mul_ps(_mm_mul_ps(a, r), r));
}
inline __m128 reciprocal1(__m128 a) { return refineReciprocal(a, _mm_rcp_ps(a)); }
inline __m128 reciprocal2(__m128 a) { return refineReciprocal(a, reciprocal1(a)); }
// x / a: r*x with one correction q = q + q - a*r*q, r refined once.
inline __m128 divide(__m128 x, __m128 a) {
  __m128 r = reciprocal1(a);
  __m128 q = _mm_mul_ps(r, x);
  return _mm_sub_ps(_mm_add_ps(q, q), _mm_mul_ps(_mm_mul_ps(a, r), q));
}
// Estimate, then two steps of r = 0.5*r*(3 - a*r*r).
inline __m128 reciprocalSqrt(__m128 a) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 three = _mm_set1_ps(3.0f);
  __m128 r = _mm_rsqrt_ps(a);
  r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
  r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
  return r;
}
inline __m128 dot3(__m128 a, __m128 b) {
  __m128 p = _mm_mul_ps(a, b);
  __m128 x = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
  __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
  __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
  return _mm_add_ps(_mm_add_ps(x, y), z);
}
inline __m128 cross3(__m128 a, __m128 b) {
  __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
  __m128 c = _mm_sub_ps(_mm_mul_ps(a, b1), _mm_mul_ps(a1, b));
  return _mm_and_ps(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1)), xyzBits());
}
// normalize3 on registers: zero squared length returns v unchanged;
// non-finite lanes of a normalised result become 0.
inline __m128 normalize3(__m128 v) {
  __m128 s = dot3(v, v);
  __m128 n = _mm_mul_ps(v, reciprocalSqrt(s));
  n = _mm_andnot_ps(nonFinite(n), n);
  n = select(v, n, xyzBits());
  return select(v, n, _mm_cmpgt_ps(s, _mm_setzero_ps()));
}
}  // namespace detail

// Constant vectors.
inline Vector4 vectorZero() { return Vector4{}; }
inline Vector4 vectorHalf() { return Vector4{0.5f, 0.5f, 0.5f, 0.5f}; }
inline Vector4 vectorThree() { return Vector4{3.0f, 3.0f, 3.0f, 3.0f}; }
inline Vector4 vectorOneXyz() { return Vector4{1.0f, 1.0f, 1.0f, 0.0f}; }
inline Vector4 vectorUnitX() { return Vector4{1.0f, 0.0f, 0.0f, 0.0f}; }
inline Vector4 vectorUnitZ() { return Vector4{0.0f, 0.0f, 1.0f, 0.0f}; }
inline Vector4 vectorInfinity() { return detail::toVector(_mm_castsi128_ps(_mm_set1_epi32(0x7F800000))); }
inline Vector4 broadcast(float s) { return Vector4{s, s, s, s}; }

// Arithmetic, lane by lane.
inline Vector4 add(const Vector4& a, const Vector4& b) { return detail::toVector(_mm_add_ps(detail::load(a), detail::load(b))); }
inline Vector4 subtract(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_sub_ps(detail::load(a), detail::load(b)));
}
inline Vector4 multiply(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_mul_ps(detail::load(a), detail::load(b)));
}
// c - a*b.
inline Vector4 multiplySubtract(const Vector4& a, const Vector4& b, const Vector4& c) {
  return detail::toVector(_mm_sub_ps(detail::load(c), _mm_mul_ps(detail::load(a), detail::load(b))));
}
inline Vector4 minimum(const Vector4& a, const Vector4& b) { return detail::toVector(_mm_min_ps(detail::load(a), detail::load(b))); }
inline Vector4 maximum(const Vector4& a, const Vector4& b) { return detail::toVector(_mm_max_ps(detail::load(a), detail::load(b))); }
// Clears the sign bits.
inline Vector4 absolute(const Vector4& v) { return detail::toVector(_mm_and_ps(detail::load(v), detail::absBits())); }
// Magnitude of a with the sign of b.
inline Vector4 copySign(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_or_ps(_mm_and_ps(detail::load(a), detail::absBits()),
                                    _mm_and_ps(detail::load(b), detail::signBits())));
}

inline Vector4 operator+(const Vector4& a, const Vector4& b) { return add(a, b); }
inline Vector4 operator-(const Vector4& a, const Vector4& b) { return subtract(a, b); }
inline Vector4 operator*(const Vector4& a, const Vector4& b) { return multiply(a, b); }
inline Vector4 operator*(const Vector4& a, float s) { return multiply(a, broadcast(s)); }
inline Vector4 operator*(float s, const Vector4& a) { return multiply(broadcast(s), a); }

// Refined reciprocal (one Newton step), the same with two steps, the quotient
// x / a with one correction, and the reciprocal square root (two steps).
// A zero divisor gives non-finite lanes: callers that can meet one select
// around it.
inline Vector4 reciprocal(const Vector4& a) { return detail::toVector(detail::reciprocal1(detail::load(a))); }
inline Vector4 reciprocalPrecise(const Vector4& a) { return detail::toVector(detail::reciprocal2(detail::load(a))); }
inline Vector4 divide(const Vector4& x, const Vector4& a) { return detail::toVector(detail::divide(detail::load(x), detail::load(a))); }
inline Vector4 reciprocalSqrt(const Vector4& a) { return detail::toVector(detail::reciprocalSqrt(detail::load(a))); }
// Scalar forms of the two-step reciprocal and the reciprocal square root.
inline float reciprocalPrecise(float a) { return _mm_cvtss_f32(detail::reciprocal2(_mm_set_ss(a))); }
inline float reciprocalSqrt(float a) { return _mm_cvtss_f32(detail::reciprocalSqrt(_mm_set_ss(a))); }

// The helper forms that write into an output (which may alias an input) and
// return it. Reciprocals and divisions here take two Newton steps from the
// processor's estimate; a zero or infinite divisor lane gives NaN (the first
// step meets 0 * infinity), which callers that can meet one must select
// around. A quotient by a power of two is exact.
inline Vector4& vectorNegate(const Vector4& v, Vector4& out) {
  out = detail::toVector(_mm_xor_ps(detail::load(v), detail::signBits()));
  return out;
}
inline Vector4& vectorAddAssign(Vector4& a, const Vector4& b) {
  a = detail::toVector(_mm_add_ps(detail::load(a), detail::load(b)));
  return a;
}
inline Vector4& vectorSubtract(Vector4& out, const Vector4& a, const Vector4& b) {
  out = detail::toVector(_mm_sub_ps(detail::load(a), detail::load(b)));
  return out;
}
// out = a*b - c.
inline Vector4& vectorMulSub(Vector4& out, const Vector4& a, const Vector4& b, const Vector4& c) {
  out = detail::toVector(_mm_sub_ps(_mm_mul_ps(detail::load(a), detail::load(b)), detail::load(c)));
  return out;
}
// out = (r + r) - r*(a*r): one Newton step on an estimate r of 1/a.
inline Vector4& reciprocalRefine(Vector4& out, const Vector4& a, const Vector4& r) {
  out = detail::toVector(detail::refineReciprocal(detail::load(a), detail::load(r)));
  return out;
}
inline Vector4& vectorReciprocal(Vector4& out, const Vector4& a) {
  out = detail::toVector(detail::reciprocal2(detail::load(a)));
  return out;
}
// q = c*a with c the two-step reciprocal of b, then (c*b - 1)*q + q.
inline Vector4& vectorDivide(Vector4& out, const Vector4& a, const Vector4& b) {
  __m128 vb = detail::load(b);
  __m128 c = detail::reciprocal2(vb);
  __m128 q = _mm_mul_ps(c, detail::load(a));
  __m128 e = _mm_sub_ps(_mm_mul_ps(c, vb), _mm_set1_ps(1.0f));
  out = detail::toVector(_mm_add_ps(_mm_mul_ps(e, q), q));
  return out;
}
inline Vector4& vectorDivideScalar(Vector4& out, const Vector4& v, float s) { return vectorDivide(out, v, broadcast(s)); }
// vectorDivideScalar with w = 0.
inline Vector4& vector3DivideScalar(Vector4& out, const Vector4& v, float s) {
  vectorDivide(out, v, broadcast(s));
  out.w = 0.0f;
  return out;
}

// Bitwise operations on the lanes' bit patterns.
inline Vector4 bitAnd(const Vector4& a, const Vector4& b) { return detail::toVector(_mm_and_ps(detail::load(a), detail::load(b))); }
inline Vector4 bitOr(const Vector4& a, const Vector4& b) { return detail::toVector(_mm_or_ps(detail::load(a), detail::load(b))); }
// a & ~b.
inline Vector4 bitAndNot(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_andnot_ps(detail::load(b), detail::load(a)));
}
inline Vector4 bitAnd(const Vector4& a, const Mask& m) { return detail::toVector(_mm_and_ps(detail::load(a), detail::load(m))); }
inline Mask maskAnd(const Mask& a, const Mask& b) { return detail::toMask(_mm_and_ps(detail::load(a), detail::load(b))); }
inline Mask maskOr(const Mask& a, const Mask& b) { return detail::toMask(_mm_or_ps(detail::load(a), detail::load(b))); }
// a & ~b.
inline Mask maskAndNot(const Mask& a, const Mask& b) { return detail::toMask(_mm_andnot_ps(detail::load(b), detail::load(a))); }

// Lane from b where the mask is set, from a elsewhere.
inline Vector4 select(const Vector4& a, const Vector4& b, const Mask& mask) {
  return detail::toVector(detail::select(detail::load(a), detail::load(b), detail::load(mask)));
}

// Comparisons.
inline Mask equal(const Vector4& a, const Vector4& b) { return detail::toMask(_mm_cmpeq_ps(detail::load(a), detail::load(b))); }
inline Mask equalBits(const Vector4& a, const Vector4& b) {
  return detail::toMask(_mm_castsi128_ps(
      _mm_cmpeq_epi32(_mm_castps_si128(detail::load(a)), _mm_castps_si128(detail::load(b)))));
}
inline Mask lessThan(const Vector4& a, const Vector4& b) { return detail::toMask(_mm_cmplt_ps(detail::load(a), detail::load(b))); }
inline Mask greaterThan(const Vector4& a, const Vector4& b) {
  return detail::toMask(_mm_cmpgt_ps(detail::load(a), detail::load(b)));
}
inline Mask greaterOrEqual(const Vector4& a, const Vector4& b) {
  return detail::toMask(_mm_cmpge_ps(detail::load(a), detail::load(b)));
}
// Exponent all ones and not infinity.
inline Mask nanMask(const Vector4& v) {
  __m128 a = detail::load(v);
  __m128 inf = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
  __m128 nonFinite = detail::nonFinite(a);
  __m128 isInf = _mm_cmpeq_ps(_mm_and_ps(a, detail::absBits()), inf);
  return detail::toMask(_mm_andnot_ps(isInf, nonFinite));
}
// Each lane's sign bit spread over the lane (arithmetic shift by 31).
inline Mask signMask(const Vector4& v) {
  return detail::toMask(_mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(detail::load(v)), 31)));
}
inline Mask maskFromBool(bool b) {
  std::uint32_t bits = b ? 0xFFFFFFFFu : 0u;
  return Mask{bits, bits, bits, bits};
}
inline bool allLanesTrue(const Mask& m) { return _mm_movemask_ps(detail::load(m)) == 0xF; }
inline bool anyLaneTrue(const Mask& m) { return _mm_movemask_ps(detail::load(m)) != 0; }

// Broadcasts and lane merges.
inline Vector4 broadcastX(const Vector4& v) { return Vector4{v.x, v.x, v.x, v.x}; }
inline Vector4 broadcastY(const Vector4& v) { return Vector4{v.y, v.y, v.y, v.y}; }
inline Vector4 broadcastZ(const Vector4& v) { return Vector4{v.z, v.z, v.z, v.z}; }
inline Vector4 broadcastW(const Vector4& v) { return Vector4{v.w, v.w, v.w, v.w}; }
// (a.x, b.x, a.y, b.y) and (a.z, b.z, a.w, b.w).
inline Vector4 interleaveLow(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_unpacklo_ps(detail::load(a), detail::load(b)));
}
inline Vector4 interleaveHigh(const Vector4& a, const Vector4& b) {
  return detail::toVector(_mm_unpackhi_ps(detail::load(a), detail::load(b)));
}
// x, y, z of xyz with w of w.
inline Vector4 mergeXyzW(const Vector4& xyz, const Vector4& w) { return Vector4{xyz.x, xyz.y, xyz.z, w.w}; }
// xyz with w = 0. One mask: built lane by lane, the compiler stored the
// halves and read the whole back, a load that stalls on the two stores.
inline Vector4 clearW(const Vector4& v) { return detail::toVector(_mm_and_ps(detail::load(v), detail::xyzBits())); }
// v with one lane (0 to 3) replaced.
template <int Lane>
inline Vector4 replaceLane(const Vector4& v, float value) {
  static_assert(Lane >= 0 && Lane < 4, "lane 0 to 3");
  Vector4 r = v;
  if constexpr (Lane == 0) r.x = value;
  if constexpr (Lane == 1) r.y = value;
  if constexpr (Lane == 2) r.z = value;
  if constexpr (Lane == 3) r.w = value;
  return r;
}

// Three-component products.
// x*x' + y*y' + z*z' in all lanes.
inline Vector4 dot3(const Vector4& a, const Vector4& b) { return detail::toVector(detail::dot3(detail::load(a), detail::load(b))); }
inline float dot3Scalar(const Vector4& a, const Vector4& b) { return _mm_cvtss_f32(detail::dot3(detail::load(a), detail::load(b))); }
// a x b on x, y, z; w = 0.
inline Vector4 cross3(const Vector4& a, const Vector4& b) {
  return detail::toVector(detail::cross3(detail::load(a), detail::load(b)));
}
// x*x + y*y + z*z in all lanes.
inline Vector4 lengthSquared3(const Vector4& v) { return dot3(v, v); }
// The length of x, y, z (a zero vector gives 0).
inline float vectorLength3(const Vector4& v) { return _mm_cvtss_f32(_mm_sqrt_ss(detail::dot3(detail::load(v), detail::load(v)))); }

// The length of x, y, z in all four lanes, as a * (1/sqrt(a)) with the
// reciprocal square root refined twice; a = 0 (or an infinite a, whose
// estimate is 0) gives a itself, so a zero vector gives exactly 0.
inline Vector4& vectorLength3(const Vector4& v, Vector4& out) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 three = _mm_set1_ps(3.0f);
  __m128 p = detail::load(v);
  __m128 a = detail::dot3(p, p);
  // One estimate serves both the refinement and the degenerate test.
  const __m128 estimate = _mm_rsqrt_ps(a);
  __m128 r = _mm_mul_ps(_mm_mul_ps(half, estimate), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, estimate), estimate)));
  r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
  __m128 len = _mm_mul_ps(r, a);
  const __m128 zero = _mm_setzero_ps();
  __m128 degenerate = _mm_or_ps(_mm_cmpeq_ps(a, zero), _mm_cmpeq_ps(estimate, zero));
  out = detail::toVector(detail::select(len, a, degenerate));
  return out;
}

// v with x, y, z scaled to unit length (reciprocal square root refined twice)
// and w unchanged. A vector whose squared length is not above 0 comes back
// unchanged; a lane that comes out non-finite (a denormal length, or an
// infinite component) is 0.
inline Vector4 normalize3(const Vector4& v) { return detail::toVector(detail::normalize3(detail::load(v))); }
inline void normalize3InPlace(Vector4& v) { v = normalize3(v); }

// Unit direction from a to b (w is b.w - a.w), or (0, 0, 1, 0) when the
// squared distance is at or below kSmallNumber.
inline Vector4 directionBetween(const Vector4& a, const Vector4& b) {
  __m128 d = _mm_sub_ps(detail::load(b), detail::load(a));
  __m128 far = _mm_cmpgt_ps(detail::dot3(d, d), _mm_set1_ps(kSmallNumber));
  return detail::toVector(detail::select(_mm_set_ps(0.0f, 1.0f, 0.0f, 0.0f), detail::normalize3(d), far));
}

}  // namespace ovn::math

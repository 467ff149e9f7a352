#pragma once
// Four-lane helpers shared by the pose kernels, the motion decoders and the
// pose conversions. Internal to engine/animation.
//
// Two layouts meet here: a quaternion or vector in one register (x, y, z, w
// in lanes 0 to 3), and four joints transposed into component registers
// (Quat4, Vec4x3: lane i belongs to joint i of the group). Divisions and
// square roots use the processor's estimates refined by Newton steps, as the
// evaluator's results are defined by those recipes. Inputs come from file
// data and caller buffers, so loads and stores are unaligned.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/animation/joint_transform.h"
#include "engine/core/vector_math.h"

namespace jux::animation::detail {

inline __m128 splat(float f) { return _mm_set1_ps(f); }
inline __m128 loadVector(const ovn::math::Vector4& v) { return _mm_loadu_ps(&v.x); }
inline void storeVector(ovn::math::Vector4& v, __m128 r) { _mm_storeu_ps(&v.x, r); }
inline __m128 select(__m128 a, __m128 b, __m128 mask) { return ovn::math::detail::select(a, b, mask); }
inline __m128 signBits() { return ovn::math::detail::signBits(); }
inline __m128 absolute(__m128 v) { return _mm_and_ps(v, ovn::math::detail::absBits()); }
inline __m128 multiplyAdd(__m128 a, __m128 b, __m128 c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }

// Reciprocal estimate with one Newton step, r' = r(2 - r d).
inline __m128 reciprocal1(__m128 d) { return ovn::math::detail::reciprocal1(d); }
// Reciprocal-square-root estimate with one step, r' = 0.5 r (3 - r^2 n).
inline __m128 reciprocalSqrt1(__m128 n) {
  const __m128 r = _mm_rsqrt_ps(n);
  return _mm_mul_ps(_mm_mul_ps(splat(0.5f), r), _mm_sub_ps(splat(3.0f), _mm_mul_ps(_mm_mul_ps(n, r), r)));
}
// The same with two steps.
inline __m128 reciprocalSqrt2(__m128 n) { return ovn::math::detail::reciprocalSqrt(n); }

// --- One quaternion or vector per register ------------------------------------

// Dot product of all four lanes, in every lane.
inline __m128 dot4(__m128 a, __m128 b) {
  __m128 p = _mm_mul_ps(a, b);
  p = _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 3, 2)));
}
// (-x, -y, -z, w).
inline __m128 conjugate(__m128 q) {
  return _mm_xor_ps(q, _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u),
                                                       static_cast<int>(0x80000000u))));
}
// Hamilton product a (x) b.
inline __m128 quatMultiply(__m128 a, __m128 b) {
  const __m128 aw = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 ax = _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 ay = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 az = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2));
  // x = aw bx + ax bw + ay bz - az by, y = aw by - ax bz + ay bw + az bx,
  // z = aw bz + ax by - ay bx + az bw, w = aw bw - ax bx - ay by - az bz.
  const __m128 sx = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u), 0));
  const __m128 sy = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), 0, 0));
  const __m128 sz = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, static_cast<int>(0x80000000u)));
  __m128 r = _mm_mul_ps(aw, b);
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(ax, _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 1, 2, 3))), sx));
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(ay, _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 0, 3, 2))), sy));
  r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(az, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1))), sz));
  return r;
}
// The vector v (x, y, z) turned by the unit quaternion q: q v conj(q); w 0.
inline __m128 rotateVector(__m128 q, __m128 v) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 p = _mm_and_ps(v, xyz);
  return _mm_and_ps(quatMultiply(quatMultiply(q, p), conjugate(q)), xyz);
}
// q scaled to unit length with the two-step reciprocal square root.
inline __m128 normalize4(__m128 q) { return _mm_mul_ps(q, reciprocalSqrt2(dot4(q, q))); }

// --- Four joints per register ----------------------------------------------------

struct Quat4 {
  __m128 x, y, z, w;
};
struct Vec4x3 {
  __m128 x, y, z;
};

inline __m128 dot4(const Quat4& a, const Quat4& b) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)),
                    _mm_add_ps(_mm_mul_ps(a.z, b.z), _mm_mul_ps(a.w, b.w)));
}
inline Quat4 scale(const Quat4& q, __m128 k) {
  return {_mm_mul_ps(q.x, k), _mm_mul_ps(q.y, k), _mm_mul_ps(q.z, k), _mm_mul_ps(q.w, k)};
}
inline Quat4 add(const Quat4& a, const Quat4& b) {
  return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z), _mm_add_ps(a.w, b.w)};
}
inline Quat4 select(const Quat4& a, const Quat4& b, __m128 m) {
  return {select(a.x, b.x, m), select(a.y, b.y, m), select(a.z, b.z, m), select(a.w, b.w, m)};
}
inline Quat4 negateWhere(const Quat4& q, __m128 signs) {
  return {_mm_xor_ps(q.x, signs), _mm_xor_ps(q.y, signs), _mm_xor_ps(q.z, signs), _mm_xor_ps(q.w, signs)};
}
inline Quat4 conjugate(const Quat4& q) {
  return {_mm_xor_ps(q.x, signBits()), _mm_xor_ps(q.y, signBits()), _mm_xor_ps(q.z, signBits()), q.w};
}
inline Quat4 quatMultiply(const Quat4& a, const Quat4& b) {
  Quat4 r;
  r.x = _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a.w, b.x), _mm_mul_ps(a.x, b.w)), _mm_mul_ps(a.y, b.z)),
                   _mm_mul_ps(a.z, b.y));
  r.y = _mm_add_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(a.w, b.y), _mm_mul_ps(a.x, b.z)), _mm_mul_ps(a.y, b.w)),
                   _mm_mul_ps(a.z, b.x));
  r.z = _mm_add_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(a.w, b.z), _mm_mul_ps(a.x, b.y)), _mm_mul_ps(a.y, b.x)),
                   _mm_mul_ps(a.z, b.w));
  r.w = _mm_sub_ps(_mm_sub_ps(_mm_sub_ps(_mm_mul_ps(a.w, b.w), _mm_mul_ps(a.x, b.x)), _mm_mul_ps(a.y, b.y)),
                   _mm_mul_ps(a.z, b.z));
  return r;
}
// The vectors v turned by the unit quaternions q.
inline Vec4x3 rotateVector(const Quat4& q, const Vec4x3& v) {
  // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t.
  const __m128 two = splat(2.0f);
  const __m128 tx = _mm_mul_ps(two, _mm_sub_ps(_mm_mul_ps(q.y, v.z), _mm_mul_ps(q.z, v.y)));
  const __m128 ty = _mm_mul_ps(two, _mm_sub_ps(_mm_mul_ps(q.z, v.x), _mm_mul_ps(q.x, v.z)));
  const __m128 tz = _mm_mul_ps(two, _mm_sub_ps(_mm_mul_ps(q.x, v.y), _mm_mul_ps(q.y, v.x)));
  return {_mm_add_ps(_mm_add_ps(v.x, _mm_mul_ps(q.w, tx)), _mm_sub_ps(_mm_mul_ps(q.y, tz), _mm_mul_ps(q.z, ty))),
          _mm_add_ps(_mm_add_ps(v.y, _mm_mul_ps(q.w, ty)), _mm_sub_ps(_mm_mul_ps(q.z, tx), _mm_mul_ps(q.x, tz))),
          _mm_add_ps(_mm_add_ps(v.z, _mm_mul_ps(q.w, tz)), _mm_sub_ps(_mm_mul_ps(q.x, ty), _mm_mul_ps(q.y, tx)))};
}

// The approximate spherical interpolation weights of the evaluator: for
// d = P.Q and factor t, kP and kQ such that kP P + kQ Q follows the shorter
// arc. Above |d| = 0.999 the weights are linear; otherwise the arc angle
// and its sines come from polynomials (the angle's last term uses |d|^4),
// the angle's square root from an unrefined estimate, and the division from
// a reciprocal refined once. kP carries the sign of d (also of -0).
inline void slerpWeights(__m128 d, __m128 t, __m128& kP, __m128& kQ) {
  const __m128 one = splat(1.0f);
  const __m128 x = absolute(d);
  const __m128 linear = _mm_cmpgt_ps(x, splat(0.999f));
  const __m128 rest = _mm_sub_ps(one, x);
  const __m128 x2 = _mm_mul_ps(x, x);
  __m128 poly = _mm_sub_ps(splat(1.57079625f), _mm_mul_ps(splat(0.214598805f), x));
  poly = _mm_add_ps(poly, _mm_mul_ps(splat(0.0889789909f), x2));
  poly = _mm_sub_ps(poly, _mm_mul_ps(splat(0.0501743034f), _mm_mul_ps(x2, x2)));
  const __m128 theta = _mm_mul_ps(_mm_mul_ps(rest, _mm_rsqrt_ps(rest)), poly);
  auto sine = [](__m128 y) {
    const __m128 y2 = _mm_mul_ps(y, y);
    __m128 s = multiplyAdd(y2, splat(2.75260004e-06f), splat(-0.000198409005f));
    s = multiplyAdd(y2, s, splat(0.00833333191f));
    s = multiplyAdd(y2, s, splat(-0.166666672f));
    s = multiplyAdd(y2, s, splat(1.0f));
    return _mm_mul_ps(y, s);
  };
  const __m128 oneMinusT = _mm_sub_ps(one, t);
  const __m128 r = reciprocal1(sine(theta));
  kP = select(_mm_mul_ps(sine(_mm_mul_ps(oneMinusT, theta)), r), oneMinusT, linear);
  kQ = select(_mm_mul_ps(sine(_mm_mul_ps(t, theta)), r), t, linear);
  kP = _mm_xor_ps(kP, _mm_and_ps(d, signBits()));
}

// --- Weight bytes --------------------------------------------------------------

// Four weight bytes as floats 0..255; a null array is 255 everywhere.
inline __m128 loadWeights(const std::uint8_t* w) {
  if (!w) return splat(255.0f);
  std::int32_t bits;
  std::memcpy(&bits, w, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
  return _mm_cvtepi32_ps(v);
}
// Weight bytes from four lanes already prepared for rounding: each lane is
// converted with round-to-nearest-even and clamped to 0..255 (NaN gives 0).
// A computed weight x in 0..1 is prepared as x * 255 + 0.5 (byteUnits), one
// already in byte units as x + 0.5; a weight taken over unchanged is passed
// as its byte value.
inline void storeWeightBytes(std::uint8_t* w, __m128 lanes) {
  if (!w) return;
  __m128i v = _mm_cvtps_epi32(lanes);
  v = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
  const std::int32_t bits = _mm_cvtsi128_si32(v);
  std::memcpy(w, &bits, 4);
}
inline __m128 byteUnits(__m128 x) { return _mm_add_ps(_mm_mul_ps(x, splat(255.0f)), splat(0.5f)); }

// Four per-channel flag bytes as 32-bit lanes; a null array is 0. Only the
// first `available` bytes are read (the skeleton holds exactly C of them).
inline __m128i loadChannelFlags(const std::uint8_t* flags, unsigned available) {
  if (!flags) return _mm_setzero_si128();
  std::uint8_t b[4] = {0, 0, 0, 0};
  std::memcpy(b, flags, available < 4 ? available : 4);
  return _mm_set_epi32(b[3], b[2], b[1], b[0]);
}
inline __m128 flagMask(__m128i flags, int bit) {
  const __m128i b = _mm_set1_epi32(bit);
  return _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(flags, b), b));
}
inline __m128 clamp01(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), splat(1.0f)); }

// --- Joint records <-> transposed groups ------------------------------------------

inline Quat4 loadRotations(const JointTransform* j) {
  __m128 a = loadVector(j[0].rotation), b = loadVector(j[1].rotation), c = loadVector(j[2].rotation),
         d = loadVector(j[3].rotation);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return {a, b, c, d};
}
inline Vec4x3 loadTranslations(const JointTransform* j) {
  __m128 a = loadVector(j[0].translation), b = loadVector(j[1].translation), c = loadVector(j[2].translation),
         d = loadVector(j[3].translation);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return {a, b, c};
}
inline Vec4x3 loadScales(const JointTransform* j) {
  __m128 a = loadVector(j[0].scale), b = loadVector(j[1].scale), c = loadVector(j[2].scale), d = loadVector(j[3].scale);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return {a, b, c};
}
inline void storeRotations(JointTransform* j, const Quat4& q) {
  __m128 a = q.x, b = q.y, c = q.z, d = q.w;
  _MM_TRANSPOSE4_PS(a, b, c, d);
  storeVector(j[0].rotation, a);
  storeVector(j[1].rotation, b);
  storeVector(j[2].rotation, c);
  storeVector(j[3].rotation, d);
}
// Stores x, y, z with w = 1 into the member chosen by `member` (translation
// or scale).
inline void storeVectors(JointTransform* j, ovn::math::Vector4 JointTransform::*member, const Vec4x3& v) {
  __m128 a = v.x, b = v.y, c = v.z, d = splat(1.0f);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  storeVector(j[0].*member, a);
  storeVector(j[1].*member, b);
  storeVector(j[2].*member, c);
  storeVector(j[3].*member, d);
}

inline Vec4x3 select(const Vec4x3& a, const Vec4x3& b, __m128 m) {
  return {select(a.x, b.x, m), select(a.y, b.y, m), select(a.z, b.z, m)};
}
inline Vec4x3 add(const Vec4x3& a, const Vec4x3& b) {
  return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)};
}
inline Vec4x3 subtract(const Vec4x3& a, const Vec4x3& b) {
  return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}
inline Vec4x3 scale(const Vec4x3& v, __m128 k) { return {_mm_mul_ps(v.x, k), _mm_mul_ps(v.y, k), _mm_mul_ps(v.z, k)}; }
inline Vec4x3 multiply(const Vec4x3& a, const Vec4x3& b) {
  return {_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y), _mm_mul_ps(a.z, b.z)};
}

}  // namespace jux::animation::detail

// The colour conversions of the scene-look sets (HSV with alpha <-> RGB with
// alpha) and the RGB blend between two HSV colours: one colour at a time,
// and four at a time for the per-frame blend and hand-over, which give the
// same values (the same single-precision operations in the same order, lane
// by lane). A quotient is taken as a product with the divisor's reciprocal
// (within one unit in the last place of the quotient): the blends run every
// frame of a scene-look blend.
#include <xmmintrin.h>
#include <emmintrin.h>

#include <cstdint>

#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

using ovn::math::Vector4;

float larger(float a, float b) { return a > b ? a : b; }
float smaller(float a, float b) { return a < b ? a : b; }

// c clamped to 1 from above and rounded to two decimals, half away from
// zero (as std::round).
float hundredths(float c) {
  const float v = (c > 1.0f ? 1.0f : c) * 100.0f;
  if (!(v > -8388608.0f)) return c;  // integral at this size (or not a number)
  const float t = static_cast<float>(static_cast<std::int32_t>(v));
  const float d = v - t;
  return (d >= 0.5f ? t + 1.0f : d <= -0.5f ? t - 1.0f : t) * 0.01f;
}

// ---- Four lanes ----

inline __m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

inline __m128 hundredths4(__m128 c) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 v = _mm_mul_ps(select(_mm_cmpgt_ps(c, one), one, c), _mm_set1_ps(100.0f));
  const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
  const __m128 d = _mm_sub_ps(v, t);
  const __m128 half = _mm_set1_ps(0.5f);
  __m128 r = select(_mm_cmpge_ps(d, half), _mm_add_ps(t, one),
                    select(_mm_cmple_ps(d, _mm_set1_ps(-0.5f)), _mm_sub_ps(t, one), t));
  r = _mm_mul_ps(r, _mm_set1_ps(0.01f));
  return select(_mm_cmpgt_ps(v, _mm_set1_ps(-8388608.0f)), r, c);
}

struct Lanes {
  __m128 x, y, z, w;
};

// Up to four colours into lanes (x, y, z, w of each in lane i); missing
// colours are zero.
inline Lanes load(const Vector4* const* in, std::uint32_t count) {
  Lanes lanes{_mm_load_ps(&in[0]->x), count > 1 ? _mm_load_ps(&in[1]->x) : _mm_setzero_ps(),
              count > 2 ? _mm_load_ps(&in[2]->x) : _mm_setzero_ps(),
              count > 3 ? _mm_load_ps(&in[3]->x) : _mm_setzero_ps()};
  _MM_TRANSPOSE4_PS(lanes.x, lanes.y, lanes.z, lanes.w);
  return lanes;
}

// Lane i back into colour i, for the first count lanes.
template <class Out>
inline void store(Lanes lanes, std::uint32_t count, Out out) {
  _MM_TRANSPOSE4_PS(lanes.x, lanes.y, lanes.z, lanes.w);
  const __m128 colours[4] = {lanes.x, lanes.y, lanes.z, lanes.w};
  for (std::uint32_t i = 0; i < count; ++i) _mm_store_ps(&out(i).x, colours[i]);
}

inline Lanes hsvToRgb4(const Lanes& hsv) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 h = select(_mm_cmpge_ps(hsv.x, _mm_set1_ps(360.0f)), zero, hsv.x);
  const __m128 s = hsv.y;
  const __m128 v = hsv.z;
  const __m128 grey = _mm_cmpnge_ps(h, zero);  // a negative hue, or none
  const __m128 x = _mm_mul_ps(h, _mm_set1_ps(1.0f / 60.0f));
  const __m128i sector = _mm_cvttps_epi32(x);
  const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(sector));
  const __m128 p = _mm_mul_ps(v, _mm_sub_ps(one, s));
  const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(sector, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128 q = select(odd, _mm_mul_ps(v, _mm_sub_ps(one, _mm_mul_ps(s, f))),
                          _mm_mul_ps(v, _mm_sub_ps(one, _mm_mul_ps(s, _mm_sub_ps(one, f)))));
  auto is = [&sector](int n) { return _mm_castsi128_ps(_mm_cmpeq_epi32(sector, _mm_set1_epi32(n))); };
  const __m128 s0 = is(0), s1 = is(1), s2 = is(2), s3 = is(3), s4 = is(4);
  // Sectors 0 (v, q, p), 1 (q, v, p), 2 (p, v, q), 3 (p, q, v), 4 (q, p, v),
  // the rest (v, p, q).
  const __m128 r = select(_mm_or_ps(s1, s4), q, select(_mm_or_ps(s2, s3), p, v));
  const __m128 g = select(_mm_or_ps(s0, s3), q, select(_mm_or_ps(s1, s2), v, p));
  const __m128 b = select(_mm_or_ps(s0, s1), p, select(_mm_or_ps(s3, s4), v, q));
  return Lanes{select(grey, v, r), select(grey, v, g), select(grey, v, b), hsv.w};
}

inline Lanes rgbToHsv4(const Lanes& rgb) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 v = _mm_max_ps(rgb.x, _mm_max_ps(rgb.y, rgb.z));
  const __m128 r = hundredths4(rgb.x);
  const __m128 g = hundredths4(rgb.y);
  const __m128 b = hundredths4(rgb.z);
  const __m128 max = _mm_max_ps(r, _mm_max_ps(g, b));
  const __m128 min = _mm_min_ps(r, _mm_min_ps(g, b));
  const __m128 d = _mm_sub_ps(max, min);
  const __m128 perD = _mm_div_ps(_mm_set1_ps(1.0f), d);
  __m128 fromR = _mm_mul_ps(_mm_sub_ps(g, b), perD);
  fromR = select(_mm_cmplt_ps(fromR, zero), _mm_add_ps(fromR, _mm_set1_ps(6.0f)), fromR);
  const __m128 fromG = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(b, r), perD), _mm_set1_ps(2.0f));
  const __m128 fromB = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(r, g), perD), _mm_set1_ps(4.0f));
  const __m128 sector = select(_mm_cmpgt_ps(d, zero),
                               select(_mm_cmpeq_ps(max, r), fromR, select(_mm_cmpeq_ps(max, g), fromG, fromB)), zero);
  const __m128 s = select(_mm_cmpneq_ps(max, zero), _mm_div_ps(d, max), d);
  const __m128 h = _mm_mul_ps(sector, _mm_set1_ps(60.0f));
  return Lanes{h, s, v, rgb.w};
}

}  // namespace

Vector4 SceneEffectArea::rgbToHsv(const Vector4& rgb) {
  // The brightness before clamping, so values above 1 survive.
  const float v = larger(rgb.x, larger(rgb.y, rgb.z));
  const float r = hundredths(rgb.x);
  const float g = hundredths(rgb.y);
  const float b = hundredths(rgb.z);
  const float max = larger(r, larger(g, b));
  const float min = smaller(r, smaller(g, b));
  const float d = max - min;
  float sector = 0.0f;
  if (d > 0.0f) {
    const float perD = 1.0f / d;
    if (max == r) {
      sector = (g - b) * perD;
      if (sector < 0.0f) sector += 6.0f;
    } else if (max == g) {
      sector = (b - r) * perD + 2.0f;
    } else {
      sector = (r - g) * perD + 4.0f;
    }
  }
  const float s = max != 0.0f ? d / max : d;
  // The sector (0 to 6) in degrees.
  return Vector4{sector * 60.0f, s, v, rgb.w};
}

Vector4 SceneEffectArea::hsvToRgb(const Vector4& hsv) {
  const float h = hsv.x >= 360.0f ? 0.0f : hsv.x;
  const float s = hsv.y;
  const float v = hsv.z;
  // A negative hue (or none) has no sector: grey.
  if (!(h >= 0.0f)) return Vector4{v, v, v, hsv.w};
  const float x = h * (1.0f / 60.0f);
  const std::int32_t sector = static_cast<std::int32_t>(x);  // 0 to 5
  const float f = x - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = (sector & 1) ? v * (1.0f - s * f) : v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0:
      return Vector4{v, q, p, hsv.w};
    case 1:
      return Vector4{q, v, p, hsv.w};
    case 2:
      return Vector4{p, v, q, hsv.w};
    case 3:
      return Vector4{p, q, v, hsv.w};
    case 4:
      return Vector4{q, p, v, hsv.w};
    default:
      return Vector4{v, p, q, hsv.w};
  }
}

Vector4 SceneEffectArea::blendColor(const Vector4& from, const Vector4& to, float t) {
  const Vector4 a = hsvToRgb(from);
  const Vector4 b = hsvToRgb(to);
  return rgbToHsv(Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

void SceneEffectArea::blendColors(const Vector4* const* from, const Vector4* const* to, Vector4* const* out,
                                  std::uint32_t count, float t) {
  const __m128 weight = _mm_set1_ps(t);
  auto mix = [&weight](__m128 a, __m128 b) { return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), weight)); };
  for (std::uint32_t first = 0; first < count; first += 4) {
    const std::uint32_t n = count - first < 4 ? count - first : 4;
    const Lanes a = hsvToRgb4(load(from + first, n));
    const Lanes b = hsvToRgb4(load(to + first, n));
    const Lanes hsv = rgbToHsv4(Lanes{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w)});
    store(hsv, n, [out, first](std::uint32_t i) -> Vector4& { return *out[first + i]; });
  }
}

void SceneEffectArea::blendRgbColors(const Vector4* fromRgb, const Vector4* toRgb, Vector4* const* out,
                                     std::uint32_t count, float t) {
  const __m128 weight = _mm_set1_ps(t);
  auto mix = [&weight](__m128 a, __m128 b) { return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), weight)); };
  for (std::uint32_t first = 0; first < count; first += 4) {
    const std::uint32_t n = count - first < 4 ? count - first : 4;
    const Vector4* a4[4] = {&fromRgb[first], &fromRgb[first + (n > 1 ? 1 : 0)], &fromRgb[first + (n > 2 ? 2 : 0)],
                            &fromRgb[first + (n > 3 ? 3 : 0)]};
    const Vector4* b4[4] = {&toRgb[first], &toRgb[first + (n > 1 ? 1 : 0)], &toRgb[first + (n > 2 ? 2 : 0)],
                            &toRgb[first + (n > 3 ? 3 : 0)]};
    const Lanes a = load(a4, n);
    const Lanes b = load(b4, n);
    const Lanes hsv = rgbToHsv4(Lanes{mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w)});
    store(hsv, n, [out, first](std::uint32_t i) -> Vector4& { return *out[first + i]; });
  }
}

void SceneEffectArea::hsvToRgbColors(const Vector4* const* in, Vector4* out, std::uint32_t count) {
  for (std::uint32_t first = 0; first < count; first += 4) {
    const std::uint32_t n = count - first < 4 ? count - first : 4;
    store(hsvToRgb4(load(in + first, n)), n, [out, first](std::uint32_t i) -> Vector4& { return out[first + i]; });
  }
}

}  // namespace vask

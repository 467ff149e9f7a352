// The final composite's 512 pixel-shader variants: one declaration per
// feature set (its constants and textures only), one kernel per variant
// over the shared computation.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <xmmintrin.h>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders {

namespace d3d = platform::d3d11;
using namespace detail;

void registerEffectKernels();

namespace {

struct ConstantInfo {
  const char* name;
  std::uint32_t size;
  std::uint32_t feature;  // 0: every variant
};

constexpr ConstantInfo kConstants[kFinalConstantCount] = {
    {"g_FuncFlags", 4, 0},
    {"gColorMatrix", 64, 0},
    {"gColorFilter", 12, 0},
    {"iExposure", 16, 0},
    {"gBloomWeight", 4, kFinalBloom},
    {"gHazeWeight", 4, kFinalHaze},
    {"gDamageParam", 16, kFinalDamage},
    {"gDamageColor", 16, kFinalDamage},
    {"gRBlurParam", 16, kFinalRadialBlur},
    {"gRBlurParam2", 16, kFinalRadialBlur},
    {"gCFilterWeight", 4, kFinalOutline},
    {"gCFilterColor", 16, kFinalOutline},
    {"gGodrayWeight", 4, kFinalGodray},
    {"gHitBlurParam", 16, kFinalHitBlur},
    {"gHitBlurAlpha", 4, kFinalHitBlur},
    {"gNegaposiWeight", 4, kFinalNegative},
    {"gColorShiftOffset", 4, kFinalColorShift},
    {"gColorGradingBlend", 4, 0},
};

struct TextureInfo {
  const char* name;
  std::uint32_t feature;  // 0: every variant
  std::uint32_t dimension;
};

constexpr TextureInfo kTextures[kFinalTextureCount] = {
    {"gTexture", 0, d3d::kSrvDimensionTexture2D},
    {"gBloomTexture", kFinalBloom, d3d::kSrvDimensionTexture2D},
    {"gHazeTexture", kFinalHaze, d3d::kSrvDimensionTexture2D},
    {"gRBlurTexture", kFinalRadialBlur, d3d::kSrvDimensionTexture2D},
    {"gCFilterTexture", kFinalOutline, d3d::kSrvDimensionTexture2D},
    {"gGodrayTexture", kFinalGodray, d3d::kSrvDimensionTexture2D},
    {"gHitBlurTexture", kFinalHitBlur, d3d::kSrvDimensionTexture2D},
    {"gHitMaskTexture", kFinalHitBlur, d3d::kSrvDimensionTexture2D},
    {"gColorGradingTexture", 0, d3d::kSrvDimensionTexture3D},
};

constexpr bool has(std::uint32_t variant, std::uint32_t feature) { return feature == 0 || (variant & feature) != 0; }

constexpr FinalConstantLayout layoutOf(std::uint32_t variant) {
  FinalConstantLayout layout;
  std::uint32_t at = 0;
  for (std::uint32_t i = 0; i < kFinalConstantCount; ++i) {
    if (!has(variant, kConstants[i].feature)) {
      layout.offset[i] = -1;
      continue;
    }
    const std::uint32_t size = kConstants[i].size;
    // A row of 16 bytes holds what fits; four-vectors and matrices start one.
    if (size >= 16 || (at % 16) + size > 16) at = (at + 15) / 16 * 16;
    layout.offset[i] = static_cast<std::int32_t>(at);
    at += size;
  }
  layout.size = (at + 15) / 16 * 16;
  return layout;
}

// ---- The computation ----

F4 sampleAt(const KernelIo& io, std::uint32_t slot, float u, float v) { return sample(io, slot, u, v); }

F4 fxaa(const KernelIo& io, float u, float v, float pu, float pv) {
  constexpr float kRcpX = 1.0f / 1920.0f;
  constexpr float kRcpY = 1.0f / 1080.0f;
  const F4 nwC = sampleAt(io, kFinalSceneTexture, pu, pv);
  const F4 neC = sampleAt(io, kFinalSceneTexture, pu + kRcpX, pv);
  const F4 swC = sampleAt(io, kFinalSceneTexture, pu, pv + kRcpY);
  const F4 seC = sampleAt(io, kFinalSceneTexture, pu + kRcpX, pv + kRcpY);
  const F4 mC = sampleAt(io, kFinalSceneTexture, u, v);
  const float nw = luma(nwC), ne = luma(neC), sw = luma(swC), se = luma(seC), m = luma(mC);
  const float lumaMin = std::min(m, std::min(std::min(nw, ne), std::min(sw, se)));
  const float lumaMax = std::max(m, std::max(std::max(nw, ne), std::max(sw, se)));
  float dx = -((nw + ne) - (sw + se));
  float dy = (nw + sw) - (ne + se);
  const float reduce = std::max((nw + ne + sw + se) * (1.0f / 32.0f), 1.0f / 128.0f);
  const float rcpDirMin = 1.0f / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
  dx = std::min(8.0f, std::max(-8.0f, dx * rcpDirMin)) * kRcpX;
  dy = std::min(8.0f, std::max(-8.0f, dy * rcpDirMin)) * kRcpY;
  const F4 a = scale(add(sampleAt(io, kFinalSceneTexture, u - dx / 6.0f, v - dy / 6.0f),
                         sampleAt(io, kFinalSceneTexture, u + dx / 6.0f, v + dy / 6.0f)),
                     0.5f);
  const F4 b = add(scale(a, 0.5f), scale(add(sampleAt(io, kFinalSceneTexture, u - dx * 0.5f, v - dy * 0.5f),
                                             sampleAt(io, kFinalSceneTexture, u + dx * 0.5f, v + dy * 0.5f)),
                                         0.25f));
  const float lumaB = luma(b);
  F4 out = (lumaB < lumaMin || lumaB >= lumaMax) ? a : b;
  out.w = mC.w;
  return out;
}

float clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

bool finalPixel(KernelIo& io, std::uint32_t f, const FinalConstantLayout& l) {
  const std::span<const std::uint8_t> c = io.constants;
  const auto at = [&l](FinalConstant k) { return static_cast<std::int64_t>(l.offset[k]); };
  const F4 t = input(io, 1);
  float u = t.x, v = t.y, pu = t.z, pv = t.w;

  // 1. Haze.
  if (f & kFinalHaze) {
    const float w = constant(c, at(kHazeWeight));
    const float h = sampleAt(io, kFinalHazeTexture, u, v).x;
    const float hp = sampleAt(io, kFinalHazeTexture, pu, pv).x;
    u += (h - 0.5f) * w;
    v += (h - 0.5f) * w;
    pu += (hp - 0.5f) * w;
    pv += (hp - 0.5f) * w;
  }
  // 2. Base colour.
  F4 color = (constantInt(c, at(kFuncFlags)) & 1) ? fxaa(io, u, v, pu, pv) : sampleAt(io, kFinalSceneTexture, u, v);
  const float alpha = color.w;
  // 3. Colour shift.
  if (f & kFinalColorShift) {
    const float o = constant(c, at(kColorShiftOffset));
    const float red = sampleAt(io, kFinalSceneTexture, clamp01(u + o), clamp01(v - 0.5625f * o)).x;
    const float blue = sampleAt(io, kFinalSceneTexture, clamp01(u - o), clamp01(v + 0.5625f * o)).z;
    const float green = color.y;
    color.x = red * 1.0f + green * 0.0f + blue * 0.1725f;
    color.y = red * 0.2627f + green * 0.5686f + blue * 0.5568f;
    color.z = red * 0.2627f + green * 0.0666f + blue * 0.9176f;
  }
  color.x = std::max(color.x, 0.0f);
  color.y = std::max(color.y, 0.0f);
  color.z = std::max(color.z, 0.0f);
  // 4. God rays.
  if (f & kFinalGodray) {
    const float w = constant(c, at(kGodrayWeight));
    const F4 g = sampleAt(io, kFinalGodrayTexture, u, v);
    color.x += w * g.x;
    color.y += w * g.y;
    color.z += w * g.z;
  }
  // 5. Radial blur.
  if (f & kFinalRadialBlur) {
    const F4 p = constant4(c, at(kRBlurParam));
    const F4 p2 = constant4(c, at(kRBlurParam2));
    const float dx = (p.x - u) * p.z;
    const float dy = (p.y - v) * p.w;
    const int n = std::max(0, std::min(64, static_cast<int>(p2.y)));
    F4 acc{};
    const float total = static_cast<float>(n) * static_cast<float>(n + 1) * 0.5f;
    for (int i = 0; i < n && total > 0.0f; ++i) {
      const F4 s = sampleAt(io, kFinalRBlurTexture, u + static_cast<float>(i) * dx, v + static_cast<float>(i) * dy);
      acc = add(acc, scale(s, static_cast<float>(n - i) / total));
    }
    color.x += p2.x * (acc.x - color.x);
    color.y += p2.x * (acc.y - color.y);
    color.z += p2.x * (acc.z - color.z);
  }
  // 6. Bloom.
  if (f & kFinalBloom) {
    const float w = constant(c, at(kBloomWeight));
    const F4 b = sampleAt(io, kFinalBloomTexture, u, v);
    const float k = w * (b.w + 1.0f);
    color.x += b.x * k;
    color.y += b.y * k;
    color.z += b.z * k;
  }
  // 7. Hit blur.
  if (f & kFinalHitBlur) {
    const F4 p = constant4(c, at(kHitBlurParam));
    const float a = constant(c, at(kHitBlurAlpha));
    const float dx = (p.x - u) * p.z;
    const float dy = (p.y - v) * p.w;
    const float m = sampleAt(io, kFinalHitMaskTexture, u, v).x;
    for (int i = 0; i < 8; ++i) {
      const float fi = static_cast<float>(i);
      const F4 mask = sampleAt(io, kFinalHitMaskTexture, u + fi * dx, v + fi * dy);
      const F4 blur = sampleAt(io, kFinalHitBlurTexture, u + m * fi * dx, v + m * fi * dy);
      const F4 mixed = lerp3(mask, blur, m);
      const float k = a * (8.0f - fi) / 36.0f;
      color.x += k * mixed.x;
      color.y += k * mixed.y;
      color.z += k * mixed.z;
    }
  }
  // 8. Tone mapping.
  {
    const F4 e = constant4(c, at(kExposure));
    const float lum = luma(color);
    const float mapped = lum * e.x * (1.0f + lum * e.y) / (1.0f + lum * e.x);
    const float k = mapped / (lum + 1.0f / 16384.0f);
    color.x = std::max(color.x * k, 0.0f);
    color.y = std::max(color.y * k, 0.0f);
    color.z = std::max(color.z * k, 0.0f);
  }
  // 9. Gamma.
  {
    alignas(16) float g[4];
    _mm_store_ps(g, gammaPow(_mm_setr_ps(color.x, color.y, color.z, 0.0f)));
    color.x = g[0];
    color.y = g[1];
    color.z = g[2];
  }
  // 10. Colour matrix.
  {
    const std::int64_t m = at(kColorMatrix);
    const F4 r0 = constant4(c, m), r1 = constant4(c, m + 16), r2 = constant4(c, m + 32), r3 = constant4(c, m + 48);
    const F4 in = color;
    color.x = in.x * r0.x + in.y * r1.x + in.z * r2.x + r3.x;
    color.y = in.x * r0.y + in.y * r1.y + in.z * r2.y + r3.y;
    color.z = in.x * r0.z + in.y * r1.z + in.z * r2.z + r3.z;
  }
  // 11. Colour filter.
  {
    const std::int64_t m = at(kColorFilter);
    color.x *= constant(c, m);
    color.y *= constant(c, m + 4);
    color.z *= constant(c, m + 8);
  }
  // 12. Damage.
  if (f & kFinalDamage) {
    const F4 p = constant4(c, at(kDamageParam));
    const F4 d = constant4(c, at(kDamageColor));
    const float r = 2.0f * ((0.5f - u) * (0.5f - u) + (0.5f - v) * (0.5f - v));
    const float k = saturate((r - p.x) / (p.y - p.x) * p.z) * d.w;
    color = lerp3(color, d, k);
  }
  // 13. Outline.
  if (f & kFinalOutline) {
    const F4 s = sampleAt(io, kFinalCFilterTexture, u, v);
    if (s.x > 0.0f && s.y == 0.0f) {
      const float w = constant(c, at(kCFilterWeight));
      const F4 cf = constant4(c, at(kCFilterColor));
      color.x += cf.w * (cf.x * w - color.x);
      color.y += cf.w * (cf.y * w - color.y);
      color.z += cf.w * (cf.z * w - color.z);
    }
  }
  // 14. Negative.
  if (f & kFinalNegative) {
    const float w = constant(c, at(kNegaposiWeight));
    color = lerp3(color, F4{1.0f - color.x, 1.0f - color.y, 1.0f - color.z, color.w}, w);
  }
  // 15. Colour grading.
  {
    const float blend = constant(c, at(kColorGradingBlend));
    const F4 graded = sample(io, kFinalGradingTexture, color.x, color.y, color.z);
    color = lerp3(color, graded, blend);
  }
  color.w = alpha;
  output(io, 0, color);
  return true;
}

template <std::uint32_t Variant>
bool finalKernel(KernelIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  return finalPixel(io, Variant, kLayout);
}

// ---- The span kernel: finalPixel's steps over the pixels of a span ----
//
// Each step runs over the span's pixels four at a time, a channel to a
// vector, with finalPixel's operations in its order: minOf and maxOf are
// std::min and std::max (which keep their first argument unless the second
// is less, or greater), pick keeps the unchanged value where a step does not
// apply. Taps are sampled a span at a time. Arrays are padded to whole
// fours; the lanes past the span compute what they compute and are dropped.

constexpr std::uint32_t kLanes = 4;

// One channel of the span's pixels to a vector.
struct Channels {
  alignas(16) float x[kSpan];
  alignas(16) float y[kSpan];
  alignas(16) float z[kSpan];
  alignas(16) float w[kSpan];
};

inline __m128 minOf(__m128 a, __m128 b) { return _mm_min_ps(b, a); }
inline __m128 maxOf(__m128 a, __m128 b) { return _mm_max_ps(b, a); }
inline __m128 pick(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
inline __m128 lumaOf(__m128 x, __m128 y, __m128 z) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(0.299f)), _mm_mul_ps(y, _mm_set1_ps(0.587f))),
                    _mm_mul_ps(z, _mm_set1_ps(0.114f)));
}

// Pixels i .. i + 3 of taps as four channel vectors.
struct Tap4 {
  __m128 x, y, z, w;
};
inline Tap4 tapsAt(const F4* taps, std::uint32_t i) {
  Tap4 t{_mm_loadu_ps(&taps[i].x), _mm_loadu_ps(&taps[i + 1].x), _mm_loadu_ps(&taps[i + 2].x),
         _mm_loadu_ps(&taps[i + 3].x)};
  _MM_TRANSPOSE4_PS(t.x, t.y, t.z, t.w);
  return t;
}

void storeChannels(Channels& c, std::uint32_t i, __m128 x, __m128 y, __m128 z) {
  _mm_store_ps(c.x + i, x);
  _mm_store_ps(c.y + i, y);
  _mm_store_ps(c.z + i, z);
}

// fxaa over the span into color (and its alpha into color.w).
void fxaaSpan(const KernelSpanIo& io, std::uint32_t groups, const float* u, const float* v, const float* pu,
              const float* pv, Channels& color) {
  constexpr float kRcpX = 1.0f / 1920.0f;
  constexpr float kRcpY = 1.0f / 1080.0f;
  alignas(16) float pu1[kSpan];
  alignas(16) float pv1[kSpan];
  for (std::uint32_t i = 0; i < groups * kLanes; i += kLanes) {
    _mm_store_ps(pu1 + i, _mm_add_ps(_mm_load_ps(pu + i), _mm_set1_ps(kRcpX)));
    _mm_store_ps(pv1 + i, _mm_add_ps(_mm_load_ps(pv + i), _mm_set1_ps(kRcpY)));
  }
  F4 nw[kSpan], ne[kSpan], sw[kSpan], se[kSpan], mid[kSpan];
  sampleSpan(io, kFinalSceneTexture, pu, pv, nw);
  sampleSpan(io, kFinalSceneTexture, pu1, pv, ne);
  sampleSpan(io, kFinalSceneTexture, pu, pv1, sw);
  sampleSpan(io, kFinalSceneTexture, pu1, pv1, se);
  sampleSpan(io, kFinalSceneTexture, u, v, mid);
  // The four taps along the edge: u -+ dx / 6 and u -+ dx / 2 (and v).
  alignas(16) float at[8][kSpan];
  alignas(16) float lumaMin[kSpan];
  alignas(16) float lumaMax[kSpan];
  for (std::uint32_t i = 0; i < groups * kLanes; i += kLanes) {
    const Tap4 a = tapsAt(nw, i), b = tapsAt(ne, i), c = tapsAt(sw, i), d = tapsAt(se, i), m = tapsAt(mid, i);
    const __m128 lnw = lumaOf(a.x, a.y, a.z), lne = lumaOf(b.x, b.y, b.z), lsw = lumaOf(c.x, c.y, c.z),
                 lse = lumaOf(d.x, d.y, d.z), lm = lumaOf(m.x, m.y, m.z);
    _mm_store_ps(lumaMin + i, minOf(lm, minOf(minOf(lnw, lne), minOf(lsw, lse))));
    _mm_store_ps(lumaMax + i, maxOf(lm, maxOf(maxOf(lnw, lne), maxOf(lsw, lse))));
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 dx = _mm_xor_ps(sign, _mm_sub_ps(_mm_add_ps(lnw, lne), _mm_add_ps(lsw, lse)));
    __m128 dy = _mm_sub_ps(_mm_add_ps(lnw, lsw), _mm_add_ps(lne, lse));
    const __m128 reduce = maxOf(_mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(lnw, lne), lsw), lse), _mm_set1_ps(1.0f / 32.0f)),
                                _mm_set1_ps(1.0f / 128.0f));
    const __m128 rcpDirMin =
        _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(minOf(_mm_andnot_ps(sign, dx), _mm_andnot_ps(sign, dy)), reduce));
    dx = _mm_mul_ps(minOf(_mm_set1_ps(8.0f), maxOf(_mm_set1_ps(-8.0f), _mm_mul_ps(dx, rcpDirMin))), _mm_set1_ps(kRcpX));
    dy = _mm_mul_ps(minOf(_mm_set1_ps(8.0f), maxOf(_mm_set1_ps(-8.0f), _mm_mul_ps(dy, rcpDirMin))), _mm_set1_ps(kRcpY));
    const __m128 su = _mm_load_ps(u + i), sv = _mm_load_ps(v + i);
    const __m128 dx6 = _mm_div_ps(dx, _mm_set1_ps(6.0f)), dy6 = _mm_div_ps(dy, _mm_set1_ps(6.0f));
    const __m128 dx2 = _mm_mul_ps(dx, _mm_set1_ps(0.5f)), dy2 = _mm_mul_ps(dy, _mm_set1_ps(0.5f));
    _mm_store_ps(at[0] + i, _mm_sub_ps(su, dx6));
    _mm_store_ps(at[1] + i, _mm_sub_ps(sv, dy6));
    _mm_store_ps(at[2] + i, _mm_add_ps(su, dx6));
    _mm_store_ps(at[3] + i, _mm_add_ps(sv, dy6));
    _mm_store_ps(at[4] + i, _mm_sub_ps(su, dx2));
    _mm_store_ps(at[5] + i, _mm_sub_ps(sv, dy2));
    _mm_store_ps(at[6] + i, _mm_add_ps(su, dx2));
    _mm_store_ps(at[7] + i, _mm_add_ps(sv, dy2));
    _mm_store_ps(color.w + i, m.w);
  }
  // The corners' taps are read: their arrays take the edge's.
  F4* const edge[4] = {nw, ne, sw, se};
  for (std::uint32_t k = 0; k < 4; ++k) sampleSpan(io, kFinalSceneTexture, at[2 * k], at[2 * k + 1], edge[k]);
  for (std::uint32_t i = 0; i < groups * kLanes; i += kLanes) {
    const Tap4 a1 = tapsAt(nw, i), a2 = tapsAt(ne, i), b1 = tapsAt(sw, i), b2 = tapsAt(se, i);
    const __m128 half = _mm_set1_ps(0.5f), quarter = _mm_set1_ps(0.25f);
    const __m128 ax = _mm_mul_ps(_mm_add_ps(a1.x, a2.x), half);
    const __m128 ay = _mm_mul_ps(_mm_add_ps(a1.y, a2.y), half);
    const __m128 az = _mm_mul_ps(_mm_add_ps(a1.z, a2.z), half);
    const __m128 bx = _mm_add_ps(_mm_mul_ps(ax, half), _mm_mul_ps(_mm_add_ps(b1.x, b2.x), quarter));
    const __m128 by = _mm_add_ps(_mm_mul_ps(ay, half), _mm_mul_ps(_mm_add_ps(b1.y, b2.y), quarter));
    const __m128 bz = _mm_add_ps(_mm_mul_ps(az, half), _mm_mul_ps(_mm_add_ps(b1.z, b2.z), quarter));
    const __m128 lumaB = lumaOf(bx, by, bz);
    const __m128 outside = _mm_or_ps(_mm_cmplt_ps(lumaB, _mm_load_ps(lumaMin + i)),
                                     _mm_cmpge_ps(lumaB, _mm_load_ps(lumaMax + i)));
    storeChannels(color, i, pick(outside, ax, bx), pick(outside, ay, by), pick(outside, az, bz));
  }
}

void finalSpanPixels(KernelSpanIo& io, std::uint32_t f, const FinalConstantLayout& l) {
  const std::span<const std::uint8_t> c = io.constants;
  const auto at = [&l](FinalConstant k) { return static_cast<std::int64_t>(l.offset[k]); };
  const std::uint32_t n = io.count;
  const std::uint32_t groups = (n + kLanes - 1) / kLanes;
  const std::uint32_t padded = groups * kLanes;
  const F4* uv = spanInput(io, 1);
  alignas(16) float u[kSpan] = {};
  alignas(16) float v[kSpan] = {};
  alignas(16) float pu[kSpan] = {};
  alignas(16) float pv[kSpan] = {};
  for (std::uint32_t i = 0; i < n; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
    pu[i] = uv[i].z;
    pv[i] = uv[i].w;
  }
  F4 taps[kSpan];
  F4 more[kSpan];

  // 1. Haze.
  if (f & kFinalHaze) {
    const float w = constant(c, at(kHazeWeight));
    sampleSpan(io, kFinalHazeTexture, u, v, taps);
    sampleSpan(io, kFinalHazeTexture, pu, pv, more);
    for (std::uint32_t i = 0; i < n; ++i) {
      const float h = taps[i].x;
      const float hp = more[i].x;
      u[i] += (h - 0.5f) * w;
      v[i] += (h - 0.5f) * w;
      pu[i] += (hp - 0.5f) * w;
      pv[i] += (hp - 0.5f) * w;
    }
  }
  // 2. Base colour.
  Channels color;
  if (constantInt(c, at(kFuncFlags)) & 1) {
    fxaaSpan(io, groups, u, v, pu, pv, color);
  } else {
    sampleSpan(io, kFinalSceneTexture, u, v, taps);
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      const Tap4 t = tapsAt(taps, i);
      storeChannels(color, i, t.x, t.y, t.z);
      _mm_store_ps(color.w + i, t.w);
    }
  }
  // 3. Colour shift.
  if (f & kFinalColorShift) {
    const float o = constant(c, at(kColorShiftOffset));
    alignas(16) float su[2][kSpan];
    alignas(16) float sv[2][kSpan];
    for (std::uint32_t i = 0; i < n; ++i) {
      su[0][i] = clamp01(u[i] + o);
      sv[0][i] = clamp01(v[i] - 0.5625f * o);
      su[1][i] = clamp01(u[i] - o);
      sv[1][i] = clamp01(v[i] + 0.5625f * o);
    }
    sampleSpan(io, kFinalSceneTexture, su[0], sv[0], taps);
    sampleSpan(io, kFinalSceneTexture, su[1], sv[1], more);
    for (std::uint32_t i = 0; i < n; ++i) {
      const float red = taps[i].x;
      const float blue = more[i].z;
      const float green = color.y[i];
      color.x[i] = red * 1.0f + green * 0.0f + blue * 0.1725f;
      color.y[i] = red * 0.2627f + green * 0.5686f + blue * 0.5568f;
      color.z[i] = red * 0.2627f + green * 0.0666f + blue * 0.9176f;
    }
  }
  for (std::uint32_t i = 0; i < padded; i += kLanes) {
    const __m128 zero = _mm_setzero_ps();
    storeChannels(color, i, maxOf(_mm_load_ps(color.x + i), zero), maxOf(_mm_load_ps(color.y + i), zero),
                  maxOf(_mm_load_ps(color.z + i), zero));
  }
  // 4. God rays.
  if (f & kFinalGodray) {
    const float w = constant(c, at(kGodrayWeight));
    sampleSpan(io, kFinalGodrayTexture, u, v, taps);
    for (std::uint32_t i = 0; i < n; ++i) {
      color.x[i] += w * taps[i].x;
      color.y[i] += w * taps[i].y;
      color.z[i] += w * taps[i].z;
    }
  }
  // 5. Radial blur.
  if (f & kFinalRadialBlur) {
    const F4 p = constant4(c, at(kRBlurParam));
    const F4 p2 = constant4(c, at(kRBlurParam2));
    const int count = std::max(0, std::min(64, static_cast<int>(p2.y)));
    const float total = static_cast<float>(count) * static_cast<float>(count + 1) * 0.5f;
    alignas(16) float dx[kSpan];
    alignas(16) float dy[kSpan];
    alignas(16) float su[kSpan];
    alignas(16) float sv[kSpan];
    F4 acc[kSpan];
    for (std::uint32_t i = 0; i < n; ++i) {
      dx[i] = (p.x - u[i]) * p.z;
      dy[i] = (p.y - v[i]) * p.w;
    }
    for (int k = 0; k < count && total > 0.0f; ++k) {
      const float fk = static_cast<float>(k);
      for (std::uint32_t i = 0; i < n; ++i) {
        su[i] = u[i] + fk * dx[i];
        sv[i] = v[i] + fk * dy[i];
      }
      sampleSpan(io, kFinalRBlurTexture, su, sv, taps);
      const float weight = static_cast<float>(count - k) / total;
      for (std::uint32_t i = 0; i < n; ++i) acc[i] = add(acc[i], scale(taps[i], weight));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      color.x[i] += p2.x * (acc[i].x - color.x[i]);
      color.y[i] += p2.x * (acc[i].y - color.y[i]);
      color.z[i] += p2.x * (acc[i].z - color.z[i]);
    }
  }
  // 6. Bloom.
  if (f & kFinalBloom) {
    const float w = constant(c, at(kBloomWeight));
    sampleSpan(io, kFinalBloomTexture, u, v, taps);
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      const Tap4 b = tapsAt(taps, i);
      const __m128 k = _mm_mul_ps(_mm_set1_ps(w), _mm_add_ps(b.w, _mm_set1_ps(1.0f)));
      storeChannels(color, i, _mm_add_ps(_mm_load_ps(color.x + i), _mm_mul_ps(b.x, k)),
                    _mm_add_ps(_mm_load_ps(color.y + i), _mm_mul_ps(b.y, k)),
                    _mm_add_ps(_mm_load_ps(color.z + i), _mm_mul_ps(b.z, k)));
    }
  }
  // 7. Hit blur.
  if (f & kFinalHitBlur) {
    const F4 p = constant4(c, at(kHitBlurParam));
    const float a = constant(c, at(kHitBlurAlpha));
    alignas(16) float dx[kSpan];
    alignas(16) float dy[kSpan];
    alignas(16) float m[kSpan];
    alignas(16) float su[2][kSpan];
    alignas(16) float sv[2][kSpan];
    sampleSpan(io, kFinalHitMaskTexture, u, v, taps);
    for (std::uint32_t i = 0; i < n; ++i) {
      dx[i] = (p.x - u[i]) * p.z;
      dy[i] = (p.y - v[i]) * p.w;
      m[i] = taps[i].x;
    }
    for (int k = 0; k < 8; ++k) {
      const float fk = static_cast<float>(k);
      for (std::uint32_t i = 0; i < n; ++i) {
        su[0][i] = u[i] + fk * dx[i];
        sv[0][i] = v[i] + fk * dy[i];
        su[1][i] = u[i] + m[i] * fk * dx[i];
        sv[1][i] = v[i] + m[i] * fk * dy[i];
      }
      sampleSpan(io, kFinalHitMaskTexture, su[0], sv[0], taps);
      sampleSpan(io, kFinalHitBlurTexture, su[1], sv[1], more);
      const float weight = a * (8.0f - fk) / 36.0f;
      for (std::uint32_t i = 0; i < n; ++i) {
        const F4 mixed = lerp3(taps[i], more[i], m[i]);
        color.x[i] += weight * mixed.x;
        color.y[i] += weight * mixed.y;
        color.z[i] += weight * mixed.z;
      }
    }
  }
  // 8 to 11. Tone mapping, gamma, colour matrix and filter.
  {
    const F4 e = constant4(c, at(kExposure));
    const std::int64_t mo = at(kColorMatrix);
    const F4 r0 = constant4(c, mo), r1 = constant4(c, mo + 16), r2 = constant4(c, mo + 32), r3 = constant4(c, mo + 48);
    const std::int64_t fo = at(kColorFilter);
    const __m128 filter[3] = {_mm_set1_ps(constant(c, fo)), _mm_set1_ps(constant(c, fo + 4)),
                              _mm_set1_ps(constant(c, fo + 8))};
    const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const auto row = [](const F4& r, int k) { return _mm_set1_ps(k == 0 ? r.x : (k == 1 ? r.y : r.z)); };
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      __m128 x = _mm_load_ps(color.x + i), y = _mm_load_ps(color.y + i), z = _mm_load_ps(color.z + i);
      const __m128 lum = lumaOf(x, y, z);
      const __m128 mapped = _mm_div_ps(_mm_mul_ps(_mm_mul_ps(lum, ex), _mm_add_ps(one, _mm_mul_ps(lum, ey))),
                                       _mm_add_ps(one, _mm_mul_ps(lum, ex)));
      const __m128 k = _mm_div_ps(mapped, _mm_add_ps(lum, _mm_set1_ps(1.0f / 16384.0f)));
      x = gammaPow(maxOf(_mm_mul_ps(x, k), zero));
      y = gammaPow(maxOf(_mm_mul_ps(y, k), zero));
      z = gammaPow(maxOf(_mm_mul_ps(z, k), zero));
      __m128 out[3];
      for (int j = 0; j < 3; ++j) {
        out[j] = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row(r0, j)), _mm_mul_ps(y, row(r1, j))), _mm_mul_ps(z, row(r2, j))),
            row(r3, j));
        out[j] = _mm_mul_ps(out[j], filter[j]);
      }
      storeChannels(color, i, out[0], out[1], out[2]);
    }
  }
  // 12. Damage.
  if (f & kFinalDamage) {
    const F4 p = constant4(c, at(kDamageParam));
    const F4 d = constant4(c, at(kDamageColor));
    for (std::uint32_t i = 0; i < n; ++i) {
      const float r = 2.0f * ((0.5f - u[i]) * (0.5f - u[i]) + (0.5f - v[i]) * (0.5f - v[i]));
      const float k = saturate((r - p.x) / (p.y - p.x) * p.z) * d.w;
      color.x[i] += (d.x - color.x[i]) * k;
      color.y[i] += (d.y - color.y[i]) * k;
      color.z[i] += (d.z - color.z[i]) * k;
    }
  }
  // 13. Outline.
  if (f & kFinalOutline) {
    sampleSpan(io, kFinalCFilterTexture, u, v, taps);
    const float w = constant(c, at(kCFilterWeight));
    const F4 cf = constant4(c, at(kCFilterColor));
    const __m128 cw = _mm_set1_ps(cf.w);
    const __m128 target[3] = {_mm_set1_ps(cf.x * w), _mm_set1_ps(cf.y * w), _mm_set1_ps(cf.z * w)};
    float* const channels[3] = {color.x, color.y, color.z};
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      const Tap4 s = tapsAt(taps, i);
      const __m128 on = _mm_and_ps(_mm_cmpgt_ps(s.x, _mm_setzero_ps()), _mm_cmpeq_ps(s.y, _mm_setzero_ps()));
      for (int j = 0; j < 3; ++j) {
        const __m128 was = _mm_load_ps(channels[j] + i);
        _mm_store_ps(channels[j] + i, pick(on, _mm_add_ps(was, _mm_mul_ps(cw, _mm_sub_ps(target[j], was))), was));
      }
    }
  }
  // 14. Negative.
  if (f & kFinalNegative) {
    const __m128 w = _mm_set1_ps(constant(c, at(kNegaposiWeight)));
    float* const channels[3] = {color.x, color.y, color.z};
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      for (int j = 0; j < 3; ++j) {
        const __m128 was = _mm_load_ps(channels[j] + i);
        _mm_store_ps(channels[j] + i,
                     _mm_add_ps(was, _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(_mm_set1_ps(1.0f), was), was), w)));
      }
    }
  }
  // 15. Colour grading.
  {
    const __m128 blend = _mm_set1_ps(constant(c, at(kColorGradingBlend)));
    sampleVolumeSpan(io, kFinalGradingTexture, color.x, color.y, color.z, taps);
    F4* const out = spanOutput(io, 0);
    for (std::uint32_t i = 0; i < padded; i += kLanes) {
      const Tap4 g = tapsAt(taps, i);
      __m128 x = _mm_load_ps(color.x + i), y = _mm_load_ps(color.y + i), z = _mm_load_ps(color.z + i);
      x = _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(g.x, x), blend));
      y = _mm_add_ps(y, _mm_mul_ps(_mm_sub_ps(g.y, y), blend));
      z = _mm_add_ps(z, _mm_mul_ps(_mm_sub_ps(g.z, z), blend));
      __m128 w = _mm_load_ps(color.w + i);
      _MM_TRANSPOSE4_PS(x, y, z, w);
      if (out == nullptr) continue;
      const __m128 pixels[4] = {x, y, z, w};
      for (std::uint32_t k = 0; k < kLanes && i + k < n; ++k) _mm_storeu_ps(&out[i + k].x, pixels[k]);
    }
  }
}

template <std::uint32_t Variant>
void finalSpanKernel(d3d::KernelSpanIo& io) {
  static constexpr FinalConstantLayout kLayout = layoutOf(Variant);
  finalSpanPixels(io, Variant, kLayout);
}

template <std::size_t... I>
constexpr std::array<d3d::ShaderKernel, sizeof...(I)> kernelTable(std::index_sequence<I...>) {
  return {&finalKernel<static_cast<std::uint32_t>(I)>...};
}
constexpr auto kFinalKernels = kernelTable(std::make_index_sequence<kFinalVariantCount>{});

template <std::size_t... I>
constexpr std::array<d3d::ShaderSpanKernel, sizeof...(I)> spanKernelTable(std::index_sequence<I...>) {
  return {&finalSpanKernel<static_cast<std::uint32_t>(I)>...};
}
constexpr auto kFinalSpanKernels = spanKernelTable(std::make_index_sequence<kFinalVariantCount>{});

// ---- The blobs ----

constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                          d3d::parameter("TEXCOORD", 0, 1)};
constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};

std::vector<std::uint8_t> writeVariant(std::uint32_t variant) {
  const FinalConstantLayout layout = layoutOf(variant);
  std::vector<d3d::VariableDecl> variables;
  for (std::uint32_t i = 0; i < kFinalConstantCount; ++i) {
    if (layout.offset[i] < 0) continue;
    variables.push_back(d3d::variable(kConstants[i].name, static_cast<std::uint32_t>(layout.offset[i]), kConstants[i].size));
  }
  const d3d::ConstantBufferDecl buffers[] = {d3d::constantBuffer("$Globals", layout.size, 0, variables)};
  std::vector<d3d::BindingDecl> bindings = {d3d::sampler("sampLinear", 0)};
  for (std::uint32_t i = 0; i < kFinalTextureCount; ++i) {
    if (has(variant, kTextures[i].feature)) bindings.push_back(d3d::texture(kTextures[i].name, i, kTextures[i].dimension));
  }
  const d3d::ShaderDecl decl = d3d::graphicsShader(d3d::kStagePixel, kFinalKernelBase + variant, kInputs, kOutputs,
                                                   buffers, bindings);
  return d3d::writeShaderBlob(decl);
}

const std::vector<std::vector<std::uint8_t>>& variantBlobs() {
  static const std::vector<std::vector<std::uint8_t>> blobs = [] {
    std::vector<std::vector<std::uint8_t>> all(kFinalVariantCount);
    for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) all[i] = writeVariant(i);
    return all;
  }();
  return blobs;
}

}  // namespace

const char* finalConstantName(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].name : nullptr;
}

std::uint32_t finalConstantSize(FinalConstant constant) {
  return constant < kFinalConstantCount ? kConstants[constant].size : 0;
}

FinalConstantLayout finalConstantLayout(std::uint32_t variant) { return layoutOf(variant & (kFinalVariantCount - 1)); }

ShaderBytecode finalPixelShader(std::uint32_t variant) {
  if (variant >= kFinalVariantCount) return {};
  const std::vector<std::uint8_t>& blob = variantBlobs()[variant];
  return ShaderBytecode{blob.data(), static_cast<std::uint32_t>(blob.size())};
}

void registerPostFxKernels() {
  postVertexShaderBytecode();  // registers the common vertex shader
  registerEffectKernels();
  for (std::uint32_t i = 0; i < kFinalVariantCount; ++i) {
    if (d3d::findShaderKernel(kFinalKernelBase + i) != kFinalKernels[i]) {
      d3d::registerShaderKernel(kFinalKernelBase + i, kFinalKernels[i]);
      // Every step but the damage vignette reads the coordinates only to
      // sample textures 0 to 7; the grading volume is read at the colour.
      d3d::KernelTraits traits;
      traits.neverDiscards = true;
      traits.uniformOverSources = (i & kFinalDamage) == 0;
      traits.sourceSlots = traits.uniformOverSources ? 0xFFu : 0u;
      d3d::registerShaderKernelTraits(kFinalKernelBase + i, traits);
    }
    if (d3d::findShaderSpanKernel(kFinalKernelBase + i) != kFinalSpanKernels[i]) {
      d3d::registerShaderSpanKernel(kFinalKernelBase + i, kFinalSpanKernels[i]);
    }
  }
}

}  // namespace ovn::postfx_shaders

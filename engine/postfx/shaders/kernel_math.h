#pragma once
// What the post-effect kernels share: reads of their constant bytes,
// texture samples that read (0, 0, 0, 0) without textures, and the small
// vector operations of the shaders. Reads outside the constant bytes yield
// 0, so a short buffer cannot make a kernel read other memory.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "platform/d3d11/raster.h"

namespace ovn::postfx_shaders::detail {

using F4 = platform::d3d11::KernelFloat4;
using platform::d3d11::KernelIo;

inline float constant(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  float value = 0.0f;
  if (offset >= 0 && static_cast<std::uint64_t>(offset) + 4 <= bytes.size()) {
    std::memcpy(&value, bytes.data() + offset, 4);
  }
  return value;
}

inline F4 constant4(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  return F4{constant(bytes, offset), constant(bytes, offset + 4), constant(bytes, offset + 8),
            constant(bytes, offset + 12)};
}

inline std::int32_t constantInt(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  std::int32_t value = 0;
  if (offset >= 0 && static_cast<std::uint64_t>(offset) + 4 <= bytes.size()) {
    std::memcpy(&value, bytes.data() + offset, 4);
  }
  return value;
}

inline F4 sample(const KernelIo& io, std::uint32_t slot, float u, float v, float w = 0.0f) {
  return io.textures ? io.textures->sample(slot, u, v, w) : F4{};
}

inline F4 input(const KernelIo& io, std::size_t index) { return index < io.inputs.size() ? io.inputs[index] : F4{}; }

inline void output(KernelIo& io, std::size_t index, const F4& value) {
  if (index < io.outputs.size()) io.outputs[index] = value;
}

// ---- Span kernels: a row's pixels at once (raster.h) ----

using platform::d3d11::KernelSpanIo;
inline constexpr std::uint32_t kSpan = platform::d3d11::kKernelSpanPixels;

// Room for a span's taps, left unset: F4's members start at 0, which an
// array of F4 would pay for at every call of a span kernel. Its entries are
// read once a sample has written them (or clearTail).
struct TapArray {
  alignas(32) unsigned char bytes[kSpan * sizeof(F4)];
  operator F4*() { return reinterpret_cast<F4*>(bytes); }
};

// Entries n .. padded of taps at 0: the lanes of a last lane group past
// the span compute with zeros, not with what the stack held.
inline void clearTail(F4* taps, std::uint32_t n, std::uint32_t padded) {
  for (std::uint32_t i = n; i < padded; ++i) taps[i] = F4{};
}

// Register index of every pixel; registers past the inputs read 0.
inline const F4* spanInput(const KernelSpanIo& io, std::uint32_t index) {
  static constexpr F4 kZeros[kSpan] = {};
  return index < io.inputRegisters ? io.inputs[index] : kZeros;
}

// Register index of every pixel; null past the outputs.
inline F4* spanOutput(const KernelSpanIo& io, std::uint32_t index) {
  return index < io.outputRegisters ? io.outputs[index] : nullptr;
}

// Adds to the traits kept for kernelId what its span kernel promises the
// span driver (raster.h's KernelTraits): it never reads the position
// register (its taps follow its texture coordinates), and at every pixel it
// keeps it writes all four components of each output its shader declares.
// Only for span kernels of which both hold; the other traits stay.
inline void declareSpanWritesAtCoordinates(std::uint32_t kernelId) {
  platform::d3d11::KernelTraits traits = platform::d3d11::findShaderKernelTraits(kernelId);
  if (traits.spanPositionUnread && traits.spanWritesOutputs) return;
  traits.spanPositionUnread = true;
  traits.spanWritesOutputs = true;
  platform::d3d11::registerShaderKernelTraits(kernelId, traits);
}

// The x and y of taps[0 .. n) as two rows, u and v, four pixels at a time.
inline void tapCoordinates(const F4* taps, std::uint32_t n, float* u, float* v) {
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 xy01 = _mm_movelh_ps(_mm_loadu_ps(&taps[i].x), _mm_loadu_ps(&taps[i + 1].x));
    const __m128 xy23 = _mm_movelh_ps(_mm_loadu_ps(&taps[i + 2].x), _mm_loadu_ps(&taps[i + 3].x));
    _mm_storeu_ps(u + i, _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(v + i, _mm_shuffle_ps(xy01, xy23, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  for (; i < n; ++i) {
    u[i] = taps[i].x;
    v[i] = taps[i].y;
  }
}

inline void sampleSpan(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v, F4* texels) {
  if (io.textures) {
    io.textures->sampleSpan(slot, u, v, io.count, texels);
  } else {
    for (std::uint32_t i = 0; i < io.count; ++i) texels[i] = F4{};
  }
}

// What sample(slot, u[i], v[i]) reads, for i < count (up to the span's
// pixels): taps of some of them, side by side.
inline void sampleSpan(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                       F4* texels) {
  if (io.textures) {
    io.textures->sampleSpan(slot, u, v, count, texels);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) texels[i] = F4{};
  }
}

// The x channel of what sampleSpan(io, slot, u, v, taps) writes, into
// out: read alone where the source reads it so, else from the whole taps.
inline void sampleSpanFirstChannel(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v,
                                   float* out) {
  if (io.textures == nullptr) {
    std::fill(out, out + io.count, 0.0f);
    return;
  }
  if (io.textures->sampleSpanFirstChannel(slot, u, v, io.count, out)) return;
  F4 taps[kSpan];
  io.textures->sampleSpan(slot, u, v, io.count, taps);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = taps[i].x;
}

// Whether every tap sampleSpan reads of slot over the span is one value,
// into *value (without textures, every tap is 0).
inline bool heldSpanValue(const KernelSpanIo& io, std::uint32_t slot, F4* value) {
  if (io.textures == nullptr) {
    *value = F4{};
    return true;
  }
  return io.textures->heldValue(slot, value);
}

// What sampleSpan(io, slots[k], u, v, texels[k]) reads, for k < slotCount:
// the taps of several textures at the span's same coordinates.
inline void sampleSlotsSpan(const KernelSpanIo& io, const std::uint32_t* slots, std::uint32_t slotCount,
                            const float* u, const float* v, F4* const* texels) {
  if (io.textures) {
    io.textures->sampleSpanSlots(slots, slotCount, u, v, io.count, texels);
  } else {
    for (std::uint32_t k = 0; k < slotCount; ++k) {
      for (std::uint32_t i = 0; i < io.count; ++i) texels[k][i] = F4{};
    }
  }
}

// What sample(slot, u[k & 1][i], v[k >> 1][i]) reads into texels[k], for
// the span's pixels: the taps at a cell's four corners.
inline void sampleCornersSpan(const KernelSpanIo& io, std::uint32_t slot, const float* const u[2],
                              const float* const v[2], F4* const texels[4]) {
  if (io.textures) {
    io.textures->sampleSpanCorners(slot, u, v, io.count, texels);
  } else {
    for (std::uint32_t k = 0; k < 4; ++k) {
      for (std::uint32_t i = 0; i < io.count; ++i) texels[k][i] = F4{};
    }
  }
}

// sampleCornersSpan, and where bit i of *alike comes back set, pixel i's
// four taps are one value, held in texels[0][i] alone (texels[1 .. 3][i]
// may be left as they were).
inline void sampleCornersSpan(const KernelSpanIo& io, std::uint32_t slot, const float* const u[2],
                              const float* const v[2], F4* const texels[4], std::uint64_t* alike) {
  if (io.textures) {
    io.textures->sampleSpanCorners(slot, u, v, io.count, texels, alike);
  } else {
    *alike = 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
      for (std::uint32_t i = 0; i < io.count; ++i) texels[k][i] = F4{};
    }
  }
}

// What sample(slot, u[i], v[i], w[i]) reads (a volume's taps), for the
// first count coordinates (up to the span's pixels).
inline void sampleVolumeSpan(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v,
                             const float* w, std::uint32_t count, F4* texels) {
  if (io.textures) {
    io.textures->sampleSpan(slot, u, v, w, count, texels);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) texels[i] = F4{};
  }
}

// The same for the span's pixels.
inline void sampleVolumeSpan(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v,
                             const float* w, F4* texels) {
  sampleVolumeSpan(io, slot, u, v, w, io.count, texels);
}

// The clip position x row0 + y row1 + row3 of the float4x4 at offset.
inline F4 transformQuad(std::span<const std::uint8_t> bytes, std::int64_t offset, float x, float y) {
  const F4 r0 = constant4(bytes, offset);
  const F4 r1 = constant4(bytes, offset + 16);
  const F4 r3 = constant4(bytes, offset + 48);
  return F4{x * r0.x + y * r1.x + r3.x, x * r0.y + y * r1.y + r3.y, x * r0.z + y * r1.z + r3.z,
            x * r0.w + y * r1.w + r3.w};
}

// Clamps to 0..1; NaN gives 0.
inline float saturate(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

inline float luma(const F4& c) { return c.x * 0.299f + c.y * 0.587f + c.z * 0.114f; }

// x = m 2^e, lane by lane, with m in [sqrt(1/2), sqrt(2)) for positive
// finite x (subnormals scaled to normals first, by 2^23 exactly): m, and
// e in exponent. What is not positive and finite gives values the callers
// replace.
inline __m128 splitMantissa(__m128 x, __m128i* exponent) {
  const __m128i one = _mm_set1_epi32(0x3F800000);
  const __m128i raw = _mm_castps_si128(x);
  const __m128i tiny = _mm_cmplt_epi32(raw, _mm_set1_epi32(0x00800000));
  const __m128 scaled = _mm_mul_ps(x, _mm_set1_ps(8388608.0f));
  const __m128i bits = _mm_castps_si128(_mm_or_ps(_mm_and_ps(_mm_castsi128_ps(tiny), scaled),
                                                  _mm_andnot_ps(_mm_castsi128_ps(tiny), x)));
  __m128i e = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
  e = _mm_sub_epi32(e, _mm_and_si128(tiny, _mm_set1_epi32(23)));
  __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007FFFFF)), one));
  const __m128 high = _mm_cmpgt_ps(m, _mm_set1_ps(1.41421356f));
  m = _mm_or_ps(_mm_and_ps(high, _mm_mul_ps(m, _mm_set1_ps(0.5f))), _mm_andnot_ps(high, m));
  *exponent = _mm_sub_epi32(e, _mm_castps_si128(high));  // high is -1 where set
  return m;
}

// The gamma's polynomials (gammaPow): 0.454545 (2 / ln 2) times atanh(t) / t
// in t^2, and (2^f - 1) / f, lowest terms first.
inline constexpr float kGammaLog[3] = {1.31153976f, 0.437085439f, 0.270799545f};
inline constexpr float kGammaExp[6] = {0.693147188f, 0.240226508f, 0.0555035711f,
                                       0.00961808256f, 0.00133908634f, 0.000154531629f};

// x to the power 0.454545 (the gamma step), lane by lane: within 1.5e-7 of
// it (an ulp or so; 1.41e-7 at worst over every positive finite float) for
// positive finite x; 0 gives 0, infinity infinity,
// NaN NaN (x + 0 for what is not positive and finite). The pixel kernel takes it as the
// span kernel does, so both compute the same bits.
inline __m128 gammaPow(__m128 x) {
  __m128i exponent;
  const __m128 m = splitMantissa(x, &exponent);
  // 0.454545 log2 m = 0.454545 (2 / ln 2) atanh(t), t = (m - 1) / (m + 1),
  // |t| < 0.172: t (k0 + k1 t^2 + k2 t^4), atanh(t) / t's near-minimax
  // polynomial over that range (within 1.3e-7 of it) times the constant.
  const __m128 t = _mm_div_ps(_mm_sub_ps(m, _mm_set1_ps(1.0f)), _mm_add_ps(m, _mm_set1_ps(1.0f)));
  const __m128 t2 = _mm_mul_ps(t, t);
  __m128 series = _mm_add_ps(_mm_mul_ps(t2, _mm_set1_ps(kGammaLog[2])), _mm_set1_ps(kGammaLog[1]));
  series = _mm_add_ps(_mm_mul_ps(series, t2), _mm_set1_ps(kGammaLog[0]));
  const __m128 yM = _mm_mul_ps(t, series);
  // y = 0.454545 log2 x, within -68 .. 59, as e k1 + (e k2 + 0.454545
  // log2 m) where k1 + k2 = 0.454545 and e k1 is exact (k1 of 12 bits);
  // 2^y = 2^n 2^f, |f| <= 1/2 with n the nearest whole number.
  constexpr float kHigh = 1861.0f / 4096.0f;
  constexpr float kLow = 0.454545f - kHigh;
  const __m128 e = _mm_cvtepi32_ps(exponent);
  const __m128 yHigh = _mm_mul_ps(e, _mm_set1_ps(kHigh));
  const __m128 yLow = _mm_add_ps(_mm_mul_ps(e, _mm_set1_ps(kLow)), yM);
  const __m128i whole = _mm_cvtps_epi32(_mm_add_ps(yHigh, yLow));
  const __m128 f = _mm_add_ps(_mm_sub_ps(yHigh, _mm_cvtepi32_ps(whole)), yLow);
  // 2^f = 1 + f q(f), q of degree 5 near-minimax over |f| <= 1/2.
  __m128 p = _mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(kGammaExp[5])), _mm_set1_ps(kGammaExp[4]));
  for (int k = 3; k >= 0; --k) p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(kGammaExp[k]));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f));
  const __m128 power = _mm_mul_ps(p, _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(whole, _mm_set1_epi32(127)), 23)));
  const __m128 finite = _mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()),
                                   _mm_cmplt_ps(x, _mm_set1_ps(std::numeric_limits<float>::infinity())));
  return _mm_or_ps(_mm_and_ps(finite, power), _mm_andnot_ps(finite, _mm_add_ps(x, _mm_setzero_ps())));
}

// log2 x, lane by lane, for the luminance's logs: within 1e-6 of it and an
// ulp of the result for positive finite x, subnormals too, and exact where
// x is a power of 2; 0 gives -infinity, infinity infinity, a negative x or NaN
// NaN, as log2f does. The pixel kernel takes it as its span kernel does,
// so both compute the same bits.
inline __m128 log2Lanes(__m128 x) {
  __m128i exponent;
  const __m128 m = splitMantissa(x, &exponent);
  // ln m = f - f^2 / 2 + f^3 P(f), f = m - 1 in [-0.293, 0.415): P of
  // degree 4 fitted on that range (within 6.3e-7 of log2 m, and 0 at f 0).
  const __m128 f = _mm_sub_ps(m, _mm_set1_ps(1.0f));
  const __m128 f2 = _mm_mul_ps(f, f);
  __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.1199551476e-1f), f), _mm_set1_ps(-1.8395984733e-1f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(2.0587408199e-1f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(-2.4946292136e-1f));
  p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(3.3312853041e-1f));
  const __m128 lnM = _mm_add_ps(f, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, f), f2), _mm_mul_ps(f2, _mm_set1_ps(-0.5f))));
  const __m128 value = _mm_add_ps(_mm_cvtepi32_ps(exponent), _mm_mul_ps(lnM, _mm_set1_ps(1.44269504f)));
  const __m128 finite = _mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()),
                                   _mm_cmplt_ps(x, _mm_set1_ps(std::numeric_limits<float>::infinity())));
  // The rest: -infinity for 0, else sqrt x (NaN below 0 and for NaN,
  // infinity for infinity).
  const __m128 zero = _mm_cmpeq_ps(x, _mm_setzero_ps());
  const __m128 special = _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(-std::numeric_limits<float>::infinity())),
                                   _mm_andnot_ps(zero, _mm_sqrt_ps(x)));
  return _mm_or_ps(_mm_and_ps(finite, value), _mm_andnot_ps(finite, special));
}

// luma of four texels at once, lane i of texel i, with luma's operations.
inline __m128 lumaLanes(const F4* texels) {
  __m128 a = _mm_loadu_ps(&texels[0].x);
  __m128 b = _mm_loadu_ps(&texels[1].x);
  __m128 c = _mm_loadu_ps(&texels[2].x);
  __m128 d = _mm_loadu_ps(&texels[3].x);
  _MM_TRANSPOSE4_PS(a, b, c, d);
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(0.299f)), _mm_mul_ps(b, _mm_set1_ps(0.587f))),
                    _mm_mul_ps(c, _mm_set1_ps(0.114f)));
}

inline F4 add(const F4& a, const F4& b) { return F4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline F4 scale(const F4& a, float s) { return F4{a.x * s, a.y * s, a.z * s, a.w * s}; }
inline F4 lerp3(const F4& a, const F4& b, float t) {
  return F4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}

}  // namespace ovn::postfx_shaders::detail

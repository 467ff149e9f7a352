// The pixel stage of the rasteriser: the pixels of a tile each primitive
// covers, in quads of 2 x 2; the early depth test, the interpolated inputs,
// the pixel kernel, the stencil and late depth tests and the blend into the
// targets.
//
// Quads are computed four lanes at a time with SSE2 (every x86-64 has it):
// the lanes of a quad's positions, depth and 1/w, and the four components of
// a register or a colour. Each vector operation is the one a scalar
// computation of the same value would make, in the same order, so the
// pixels are those of a per-pixel computation. 8 x 8 blocks wholly inside a
// triangle skip the per-pixel edge tests; 32-bit float depth, 8-bit RGBA
// and BGRA and 16-bit float targets are read and written without their
// format's codec, and 8-bit targets written whole without blending or with
// a common blend take writers made for that state.

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_draw.h"
#include "platform/d3d11/raster_lanes.h"

namespace platform::d3d11::impl {

namespace {

// Whether the span steps take their AVX2 forms (read once, at start-up).
const bool kAvx2 = processorHasAvx2();

using F4 = KernelFloat4;

// ---- Vectors ----

__m128 load4(const F4& v) { return _mm_loadu_ps(reinterpret_cast<const float*>(&v)); }
void store4(F4& v, __m128 x) { _mm_storeu_ps(reinterpret_cast<float*>(&v), x); }
__m128 splat3(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)); }
__m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// All bits set in the lanes whose bit is set in the index.
alignas(16) constexpr std::uint32_t kLaneMasks[16][4] = {
    {0, 0, 0, 0}, {~0u, 0, 0, 0}, {0, ~0u, 0, 0}, {~0u, ~0u, 0, 0},
    {0, 0, ~0u, 0}, {~0u, 0, ~0u, 0}, {0, ~0u, ~0u, 0}, {~0u, ~0u, ~0u, 0},
    {0, 0, 0, ~0u}, {~0u, 0, 0, ~0u}, {0, ~0u, 0, ~0u}, {~0u, ~0u, 0, ~0u},
    {0, 0, ~0u, ~0u}, {~0u, 0, ~0u, ~0u}, {0, ~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u}};
__m128 laneMask(std::uint32_t bits) { return _mm_load_ps(reinterpret_cast<const float*>(kLaneMasks[bits & 15u])); }

// ---- Depth and stencil ----

// Depth in the target's own terms: unsigned normalised formats as their
// integer codes, float formats as floats.
double depthKey(std::uint32_t format, float z) {
  const float c = std::min(std::max(z, 0.0f), 1.0f);
  if (format == kFormatD24UnormS8Uint) return static_cast<double>(std::lrint(static_cast<double>(c) * 16777215.0));
  if (format == kFormatD16Unorm) return static_cast<double>(std::lrint(static_cast<double>(c) * 65535.0));
  return static_cast<double>(z);
}

// depthKey's D24S8 keys of z[0 .. 3] (the depth clamped to 0 .. 1 as
// std::min and std::max clamp it, times 2^24 - 1, rounded as lrint rounds),
// two at a time. A NaN depth's key has no bits in 0xFFFFFF, as lrint's has
// none once written.
[[gnu::always_inline]] inline __m128i d24Keys(const float* z) {
  const __m128 c = _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), _mm_loadu_ps(z)));
  const __m128d scale = _mm_set1_pd(16777215.0);
  const __m128i low = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(c), scale));
  const __m128i high = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), scale));
  return _mm_unpacklo_epi64(low, high);
}

// d24Keys of z[0 .. count) rounded up to eight, eight at a time with the
// same operations lane by lane.
[[gnu::target("avx2")]] void d24KeysByAvx2(const float* z, std::int32_t* keys, std::uint32_t count) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256d scale = _mm256_set1_pd(16777215.0);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256 c = _mm256_min_ps(one, _mm256_max_ps(_mm256_setzero_ps(), _mm256_loadu_ps(z + i)));
    const __m128i low = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(c)), scale));
    const __m128i high = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(c, 1)), scale));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + i), _mm256_set_m128i(high, low));
  }
}

// The lanes (bits 0-3) where compare(func, key, code) holds.
std::uint32_t depthPasses4(std::uint32_t func, __m128i key, __m128i code) {
  __m128i holds;
  switch (func) {
    case kComparisonNever: return 0;
    case kComparisonLess: holds = _mm_cmpgt_epi32(code, key); break;
    case kComparisonEqual: holds = _mm_cmpeq_epi32(key, code); break;
    case kComparisonLessEqual: holds = _mm_xor_si128(_mm_cmpgt_epi32(key, code), _mm_set1_epi32(-1)); break;
    case kComparisonGreater: holds = _mm_cmpgt_epi32(key, code); break;
    case kComparisonNotEqual: holds = _mm_xor_si128(_mm_cmpeq_epi32(key, code), _mm_set1_epi32(-1)); break;
    case kComparisonGreaterEqual: holds = _mm_xor_si128(_mm_cmpgt_epi32(code, key), _mm_set1_epi32(-1)); break;
    default: return 15u;
  }
  return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(holds)));
}

// The lanes of keys[0 .. n) (n a multiple of 8; bit i: key i) where
// depthPasses4 holds against the codes of the D24S8 texels from texel on,
// eight at a time with its comparisons.
[[gnu::target("avx2")]] std::uint64_t d24PassesByAvx2(std::uint32_t func, const std::int32_t* keys,
                                                      const std::uint8_t* texel, std::uint32_t n) {
  const __m256i low24 = _mm256_set1_epi32(0xFFFFFF);
  const __m256i ones = _mm256_set1_epi32(-1);
  std::uint64_t pass = 0;
  for (std::uint32_t i = 0; i < n; i += 8) {
    const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + i));
    const __m256i code =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel + std::size_t{4} * i)), low24);
    __m256i holds;
    switch (func) {
      case kComparisonNever: return 0;
      case kComparisonLess: holds = _mm256_cmpgt_epi32(code, key); break;
      case kComparisonEqual: holds = _mm256_cmpeq_epi32(key, code); break;
      case kComparisonLessEqual: holds = _mm256_xor_si256(_mm256_cmpgt_epi32(key, code), ones); break;
      case kComparisonGreater: holds = _mm256_cmpgt_epi32(key, code); break;
      case kComparisonNotEqual: holds = _mm256_xor_si256(_mm256_cmpeq_epi32(key, code), ones); break;
      case kComparisonGreaterEqual: holds = _mm256_xor_si256(_mm256_cmpgt_epi32(code, key), ones); break;
      default: holds = ones; break;
    }
    pass |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(holds)))) << i;
  }
  return pass;
}

double storedDepth(const DepthTarget& d, const std::uint8_t* p) {
  if (d.format == kFormatD24UnormS8Uint) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<double>(v & 0xFFFFFFu);
  }
  if (d.format == kFormatD16Unorm) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<double>(v);
  }
  float f;
  std::memcpy(&f, p, 4);
  return static_cast<double>(f);
}

void writeDepthKey(const DepthTarget& d, std::uint8_t* p, double key) {
  if (d.format == kFormatD24UnormS8Uint) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    v = (v & 0xFF000000u) | (static_cast<std::uint32_t>(key) & 0xFFFFFFu);
    std::memcpy(p, &v, 4);
  } else if (d.format == kFormatD16Unorm) {
    const auto v = static_cast<std::uint16_t>(key);
    std::memcpy(p, &v, 2);
  } else {
    const auto f = static_cast<float>(key);
    std::memcpy(p, &f, 4);
  }
}

std::uint8_t* stencilByte(const DepthTarget& d, std::uint8_t* p) {
  return d.format == kFormatD24UnormS8Uint ? p + 3 : p + 4;  // D32_FLOAT_S8X24: the byte after the depth
}

bool compare(std::uint32_t func, double a, double b) {
  switch (func) {
    case kComparisonNever: return false;
    case kComparisonLess: return a < b;
    case kComparisonEqual: return a == b;
    case kComparisonLessEqual: return a <= b;
    case kComparisonGreater: return a > b;
    case kComparisonNotEqual: return a != b;
    case kComparisonGreaterEqual: return a >= b;
    default: return true;
  }
}

std::uint8_t stencilOp(std::uint32_t op, std::uint8_t value, std::uint8_t ref) {
  switch (op) {
    case kStencilOpZero: return 0;
    case kStencilOpReplace: return ref;
    case kStencilOpIncrSat: return value == 255 ? value : static_cast<std::uint8_t>(value + 1);
    case kStencilOpDecrSat: return value == 0 ? value : static_cast<std::uint8_t>(value - 1);
    case kStencilOpInvert: return static_cast<std::uint8_t>(~value);
    case kStencilOpIncr: return static_cast<std::uint8_t>(value + 1);
    case kStencilOpDecr: return static_cast<std::uint8_t>(value - 1);
    default: return value;
  }
}

// ---- Colour texels ----

float linearToSrgb(float v) {
  v = std::isnan(v) ? 0.0f : std::min(std::max(v, 0.0f), 1.0f);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// 8-bit unsigned normalised: v / 255 per channel.
[[gnu::always_inline]] inline __m128 fromUnorm8(const std::uint8_t* p) {
  std::int32_t bits;
  std::memcpy(&bits, p, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
  return _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(1.0f / 255.0f));
}

// Each channel: 0 unless above 0 (NaN too), 255 from 1 up, else
// v * 255 + 0.5 rounded down. In three steps and the packs: v above 1
// (infinity included) is taken as 1, whose code is 255; NaN stays NaN (the
// minimum gives its second operand for a NaN), and NaN and every v not
// above 0 convert to a code not above 0 (0 down to v = -1/510, negative
// codes below, the integer indefinite for NaN and minus infinity), which
// the signed pack and then the unsigned one saturate to 0: the same bytes
// as the comparisons for every float.
[[gnu::always_inline]] inline __m128i unorm8Codes(__m128 v) {
  const __m128 scaled = _mm_mul_ps(_mm_min_ps(_mm_set1_ps(1.0f), v), _mm_set1_ps(255.0f));
  return _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(0.5f)));
}

[[gnu::always_inline]] inline void toUnorm8(std::uint8_t* p, __m128 v) {
  __m128i code = unorm8Codes(v);
  code = _mm_packs_epi32(code, code);
  code = _mm_packus_epi16(code, code);
  const std::int32_t bits = _mm_cvtsi128_si32(code);
  std::memcpy(p, &bits, 4);
}

[[gnu::always_inline]] inline __m128 swapRedBlue(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)); }

// Four floats as halves (codec::halfFromFloat's steps, lane by lane), in the
// low 16 bits of each lane.
[[gnu::always_inline]] inline __m128i halvesFromFloats(__m128 v) {
  const __m128i x = _mm_castps_si128(v);
  const __m128i sign = _mm_and_si128(_mm_srli_epi32(x, 16), _mm_set1_epi32(0x8000));
  const __m128i absolute = _mm_and_si128(x, _mm_set1_epi32(0x7FFFFFFF));
  const __m128i nan = _mm_cmpgt_epi32(absolute, _mm_set1_epi32(0x7F800000));
  const __m128i over = _mm_cmpgt_epi32(absolute, _mm_set1_epi32(0x477FF000 - 1));
  const __m128i small = _mm_cmplt_epi32(absolute, _mm_set1_epi32(0x38800000));
  // Rounded as lrint rounds (the current mode).
  const __m128i tiny = _mm_cvtps_epi32(_mm_mul_ps(_mm_castsi128_ps(absolute), _mm_set1_ps(16777216.0f)));
  const __m128i odd = _mm_and_si128(_mm_srli_epi32(absolute, 13), _mm_set1_epi32(1));
  const __m128i rounded = _mm_add_epi32(_mm_add_epi32(absolute, _mm_set1_epi32(0x0FFF)), odd);
  const __m128i normal = _mm_srli_epi32(_mm_sub_epi32(rounded, _mm_set1_epi32(0x38000000)), 13);
  __m128i h = _mm_or_si128(_mm_and_si128(small, tiny), _mm_andnot_si128(small, normal));
  h = _mm_or_si128(_mm_and_si128(over, _mm_set1_epi32(0x7C00)), _mm_andnot_si128(over, h));
  h = _mm_or_si128(_mm_and_si128(nan, _mm_set1_epi32(0x7E00)), _mm_andnot_si128(nan, h));
  return _mm_or_si128(h, sign);
}

// The codec's value of each 8-bit unorm code (bits / 255, rounded once):
// the one- and two-channel 8-bit targets read their texels through it, as
// decodeColor would, without its per-channel walk.
struct Unorm8Values {
  float value[256] = {};
  constexpr Unorm8Values() {
    for (int b = 0; b < 256; ++b) value[b] = static_cast<float>(static_cast<double>(b) / 255.0);
  }
};
constexpr Unorm8Values kUnorm8Values;

[[gnu::always_inline]] inline __m128 loadColor(const ColorTarget& t, const std::uint8_t* p) {
  switch (t.kind) {
    case TexelKind::Rgba8: return fromUnorm8(p);
    case TexelKind::Bgra8: return swapRedBlue(fromUnorm8(p));
    default: break;
  }
  alignas(16) float out[4];
  switch (t.format) {
    case kFormatR32G32B32A32Float:
      std::memcpy(out, p, 16);
      break;
    case kFormatR16G16B16A16Float:
      return halfTexel(p);
    case kFormatR16Float: {
      std::uint16_t half = 0;
      std::memcpy(&half, p, 2);
      return _mm_setr_ps(codec::floatFromHalf(half), 0.0f, 0.0f, 1.0f);
    }
    case kFormatR8G8Unorm:
      return _mm_setr_ps(kUnorm8Values.value[p[0]], kUnorm8Values.value[p[1]], 0.0f, 1.0f);
    case kFormatR8Unorm:
      return _mm_setr_ps(kUnorm8Values.value[p[0]], 0.0f, 0.0f, 1.0f);
    default:
      codec::decodeColor(t.format, p, out);
      break;
  }
  return _mm_load_ps(out);
}

[[gnu::always_inline]] inline void storeColor(const ColorTarget& t, std::uint8_t* p, __m128 v) {
  switch (t.kind) {
    case TexelKind::Rgba8: toUnorm8(p, v); return;
    case TexelKind::Bgra8: toUnorm8(p, swapRedBlue(v)); return;
    default: break;
  }
  alignas(16) float in[4];
  _mm_store_ps(in, v);
  switch (t.format) {
    case kFormatR8G8B8A8UnormSrgb: {
      const __m128 encoded = _mm_setr_ps(linearToSrgb(in[0]), linearToSrgb(in[1]), linearToSrgb(in[2]), in[3]);
      toUnorm8(p, encoded);
      return;
    }
    case kFormatR32G32B32A32Float:
      std::memcpy(p, in, 16);
      return;
    case kFormatR32Float:
      std::memcpy(p, in, 4);
      return;
    case kFormatR16Float: {
      const auto half = static_cast<std::uint16_t>(codec::halfFromFloat(in[0]));
      std::memcpy(p, &half, 2);
      return;
    }
    case kFormatR8G8Unorm:
    case kFormatR8Unorm: {
      // The four codes as the 8-bit targets make them (the codec's bytes),
      // the target's channels kept.
      std::uint8_t codes[4];
      toUnorm8(codes, v);
      std::memcpy(p, codes, t.format == kFormatR8G8Unorm ? 2 : 1);
      return;
    }
    case kFormatR16G16B16A16Float: {
      // Sign-extended, so that the signed pack keeps the 16 bits.
      const __m128i h = _mm_srai_epi32(_mm_slli_epi32(halvesFromFloats(v), 16), 16);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(h, h));
      return;
    }
    default: {
      codec::TexelPattern pattern;
      if (!codec::encodeColor(t.format, in, nullptr, &pattern)) return;
      std::memcpy(p, pattern.value, std::min<std::uint32_t>(pattern.bytes, t.texelBytes));
      return;
    }
  }
}

// ---- Blending (the four channels at once; the alpha lane takes the alpha
// factors and operation) ----

[[gnu::always_inline]] inline __m128 blendFactor(std::uint32_t f, __m128 s, __m128 s1, __m128 d, __m128 k) {
  const __m128 one = _mm_set1_ps(1.0f);
  switch (f) {
    case kBlendZero: return _mm_setzero_ps();
    case kBlendOne: return one;
    case kBlendSrcColor: return s;
    case kBlendInvSrcColor: return _mm_sub_ps(one, s);
    case kBlendSrcAlpha: return splat3(s);
    case kBlendInvSrcAlpha: return _mm_sub_ps(one, splat3(s));
    case kBlendDestAlpha: return splat3(d);
    case kBlendInvDestAlpha: return _mm_sub_ps(one, splat3(d));
    case kBlendDestColor: return d;
    case kBlendInvDestColor: return _mm_sub_ps(one, d);
    case kBlendSrcAlphaSat:
      // min(source alpha, 1 - destination alpha); 1 for alpha.
      return select(laneMask(8), one, _mm_min_ps(_mm_sub_ps(one, splat3(d)), splat3(s)));
    case kBlendBlendFactor: return k;
    case kBlendInvBlendFactor: return _mm_sub_ps(one, k);
    case kBlendSrc1Color: return s1;
    case kBlendInvSrc1Color: return _mm_sub_ps(one, s1);
    case kBlendSrc1Alpha: return splat3(s1);
    case kBlendInvSrc1Alpha: return _mm_sub_ps(one, splat3(s1));
    default: return _mm_setzero_ps();
  }
}

[[gnu::always_inline]] inline __m128 blendOp(std::uint32_t op, __m128 s, __m128 fs, __m128 d, __m128 fd) {
  switch (op) {
    case kBlendOpSubtract: return _mm_sub_ps(_mm_mul_ps(s, fs), _mm_mul_ps(d, fd));
    case kBlendOpRevSubtract: return _mm_sub_ps(_mm_mul_ps(d, fd), _mm_mul_ps(s, fs));
    case kBlendOpMin: return _mm_min_ps(d, s);  // d < s ? d : s
    case kBlendOpMax: return _mm_max_ps(d, s);  // d > s ? d : s
    default: return _mm_add_ps(_mm_mul_ps(s, fs), _mm_mul_ps(d, fd));
  }
}

// NaN to 0, else clamped to [0, 1].
[[gnu::always_inline]] inline __m128 saturate(__m128 v) {
  const __m128 clamped = _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), v));
  return _mm_andnot_ps(_mm_cmpunord_ps(v, v), clamped);
}

[[gnu::always_inline]] inline void writeColor(const DrawJob& job, const ColorTarget& t, std::uint8_t* p, const F4& src4, const F4& src14) {
  const std::uint32_t mask = t.blend.renderTargetWriteMask & 15u;
  if (mask == 0) return;
  __m128 s = load4(src4);
  if (!t.blend.blendEnable && mask == 15u) {
    storeColor(t, p, s);
    return;
  }
  const __m128 d = loadColor(t, p);
  __m128 result = s;
  if (t.blend.blendEnable) {
    __m128 s1 = load4(src14);
    if (t.normalized) {
      s = saturate(s);
      s1 = saturate(s1);
    }
    const __m128 k = _mm_loadu_ps(job.blendFactor);
    const RenderTargetBlendDesc& b = t.blend;
    const __m128 alpha = laneMask(8);
    const __m128 fs = select(alpha, blendFactor(b.srcBlendAlpha, s, s1, d, k), blendFactor(b.srcBlend, s, s1, d, k));
    const __m128 fd = select(alpha, blendFactor(b.destBlendAlpha, s, s1, d, k), blendFactor(b.destBlend, s, s1, d, k));
    const __m128 colour = blendOp(b.blendOp, s, fs, d, fd);
    result = b.blendOpAlpha == b.blendOp ? colour : select(alpha, blendOp(b.blendOpAlpha, s, fs, d, fd), colour);
  }
  storeColor(t, p, select(laneMask(mask), result, d));
}

// ---- Colour writers: a target's blend chosen once per draw ----

void writeAny(const DrawJob& job, const ColorTarget& t, std::uint8_t* p, const F4& src, const F4& src1) {
  writeColor(job, t, p, src, src1);
}

// 8-bit targets without blending, every channel written.
template <TexelKind K>
void writeReplaced8(const DrawJob&, const ColorTarget&, std::uint8_t* p, const F4& src, const F4&) {
  const __m128 s = load4(src);
  toUnorm8(p, K == TexelKind::Bgra8 ? swapRedBlue(s) : s);
}

// 8-bit targets blending with factors and operations known when compiled,
// every channel written: what writeColor computes for them.
template <TexelKind K, std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::always_inline]] inline void writeBlended8(const DrawJob& job, const ColorTarget&, std::uint8_t* p, const F4& src,
                                                 const F4& src1) {
  const __m128 s = saturate(load4(src));
  const __m128 s1 = saturate(load4(src1));
  const __m128 d = K == TexelKind::Bgra8 ? swapRedBlue(fromUnorm8(p)) : fromUnorm8(p);
  const __m128 k = _mm_loadu_ps(job.blendFactor);
  const __m128 alpha = laneMask(8);
  const __m128 fs = select(alpha, blendFactor(SrcA, s, s1, d, k), blendFactor(Src, s, s1, d, k));
  const __m128 fd = select(alpha, blendFactor(DstA, s, s1, d, k), blendFactor(Dst, s, s1, d, k));
  const __m128 colour = blendOp(Op, s, fs, d, fd);
  const __m128 result = OpA == Op ? colour : select(alpha, blendOp(OpA, s, fs, d, fd), colour);
  toUnorm8(p, K == TexelKind::Bgra8 ? swapRedBlue(result) : result);
}

// 16-bit float targets without blending, every channel written.
[[gnu::always_inline]] inline void storeHalf4(std::uint8_t* p, __m128 v) {
  // Sign-extended, so that the signed pack keeps the 16 bits.
  const __m128i h = _mm_srai_epi32(_mm_slli_epi32(halvesFromFloats(v), 16), 16);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(h, h));
}

[[gnu::always_inline]] inline void storeHalf4(std::uint8_t* p, const F4& src) { storeHalf4(p, load4(src)); }

// 16-bit float RGBA targets blending with factors and operations known
// when compiled, every channel written: what writeColor computes for them
// (sources not saturated: the format is not normalized).
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::always_inline]] inline void writeBlendedHalf4(const DrawJob& job, const ColorTarget&, std::uint8_t* p,
                                                     const F4& src, const F4& src1) {
  const __m128 s = load4(src);
  const __m128 s1 = load4(src1);
  const __m128 d = halfTexel(p);
  const __m128 k = _mm_loadu_ps(job.blendFactor);
  const __m128 alpha = laneMask(8);
  const __m128 fs = select(alpha, blendFactor(SrcA, s, s1, d, k), blendFactor(Src, s, s1, d, k));
  const __m128 fd = select(alpha, blendFactor(DstA, s, s1, d, k), blendFactor(Dst, s, s1, d, k));
  const __m128 colour = blendOp(Op, s, fs, d, fd);
  storeHalf4(p, OpA == Op ? colour : select(alpha, blendOp(OpA, s, fs, d, fd), colour));
}

[[gnu::always_inline]] inline void storeHalf1(std::uint8_t* p, float x) {
  const auto half = static_cast<std::uint16_t>(codec::halfFromFloat(x));
  std::memcpy(p, &half, 2);
}

void writeReplacedHalf4(const DrawJob&, const ColorTarget&, std::uint8_t* p, const F4& src, const F4&) {
  storeHalf4(p, src);
}

void writeReplacedHalf1(const DrawJob&, const ColorTarget&, std::uint8_t* p, const F4& src, const F4&) {
  storeHalf1(p, src.x);
}

// The same over a row: F16C converts as halfFromFloat does (to nearest,
// ties to even, subnormals and overflow included) but for NaNs, whose
// payload it keeps: a group holding one takes the pixel writer.
[[gnu::target("avx,f16c")]] void writeReplacedHalf4SpanByF16c(const DrawJob&, std::uint8_t* p, const F4* src, std::uint32_t count) {
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2, p += 16) {
    const __m256 v = _mm256_loadu_ps(&src[i].x);
    if (_mm256_movemask_ps(_mm256_cmp_ps(v, v, _CMP_UNORD_Q)) != 0) {
      storeHalf4(p, src[i]);
      storeHalf4(p + 8, src[i + 1]);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
  }
  if (i < count) storeHalf4(p, src[i]);
}

// The same over a quad, a row's two texels a store.
[[gnu::target("avx,f16c")]] void writeReplacedHalf4QuadByF16c(const DrawJob&, std::uint8_t* p, std::uint32_t pitch,
                                                              const F4* const* src, std::uint32_t lanes) {
  if (lanes != 15u) {
    for (; lanes != 0; lanes &= lanes - 1) {
      const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
      storeHalf4(p + ((l & 2u) != 0 ? pitch : 0u) + ((l & 1u) != 0 ? 8u : 0u), *src[l]);
    }
    return;
  }
  for (std::uint32_t row = 0; row < 2; ++row, p += pitch) {
    const F4& a = *src[2 * row];
    const F4& b = *src[2 * row + 1];
    const __m256 v = _mm256_insertf128_ps(_mm256_castps128_ps256(load4(a)), load4(b), 1);
    if (_mm256_movemask_ps(_mm256_cmp_ps(v, v, _CMP_UNORD_Q)) != 0) {
      storeHalf4(p, a);
      storeHalf4(p + 8, b);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
  }
}

void writeReplacedHalf4Span(const DrawJob&, std::uint8_t* p, const F4* src, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i, p += 8) storeHalf4(p, src[i]);
}

[[gnu::target("avx,f16c")]] void writeReplacedHalf1SpanByF16c(const DrawJob&, std::uint8_t* p, const F4* src, std::uint32_t count) {
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8, p += 16) {
    const __m256 v = _mm256_setr_ps(src[i].x, src[i + 1].x, src[i + 2].x, src[i + 3].x, src[i + 4].x, src[i + 5].x,
                                    src[i + 6].x, src[i + 7].x);
    if (_mm256_movemask_ps(_mm256_cmp_ps(v, v, _CMP_UNORD_Q)) != 0) {
      for (std::uint32_t k = 0; k < 8; ++k) storeHalf1(p + 2 * k, src[i + k].x);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT));
  }
  for (; i < count; ++i, p += 2) storeHalf1(p, src[i].x);
}

// toUnorm8's codes of a colour in 32-bit lanes, in the texel's channel order.
template <TexelKind K>
[[gnu::always_inline]] inline __m128i unorm8Codes(__m128 v) {
  if (K == TexelKind::Bgra8) v = swapRedBlue(v);
  __m128i code = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  code = _mm_and_si128(code, _mm_castps_si128(_mm_cmpgt_ps(v, _mm_setzero_ps())));
  const __m128i full = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(1.0f)));
  return _mm_or_si128(_mm_andnot_si128(full, code), _mm_and_si128(full, _mm_set1_epi32(255)));
}

// 8-bit targets without blending over a row, four pixels a store: toUnorm8's
// steps on each.
template <TexelKind K>
void writeReplaced8Span(const DrawJob&, std::uint8_t* p, const F4* src, std::uint32_t count) {
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4, p += 16) {
    const __m128i low = _mm_packs_epi32(unorm8Codes<K>(load4(src[i])), unorm8Codes<K>(load4(src[i + 1])));
    const __m128i high = _mm_packs_epi32(unorm8Codes<K>(load4(src[i + 2])), unorm8Codes<K>(load4(src[i + 3])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i, p += 4) toUnorm8(p, K == TexelKind::Bgra8 ? swapRedBlue(load4(src[i])) : load4(src[i]));
}

// 8-bit targets without blending over a quad: toUnorm8's steps on each
// lane, a row's two texels a store (the texels of other lanes as they were).
// The texels are merged whatever the lanes (a full quad keeps none): a
// branch on the lanes of small triangles' quads costs more than the merge.
template <TexelKind K>
[[gnu::always_inline]] inline void writeReplaced8Quad(const DrawJob&, std::uint8_t* p, std::uint32_t pitch,
                                                      const F4* const* src, std::uint32_t lanes) {
  const __m128i top = _mm_packs_epi32(unorm8Codes<K>(load4(*src[0])), unorm8Codes<K>(load4(*src[1])));
  const __m128i bottom = _mm_packs_epi32(unorm8Codes<K>(load4(*src[2])), unorm8Codes<K>(load4(*src[3])));
  const __m128i kept = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + pitch)));
  const __m128i mask = _mm_castps_si128(laneMask(lanes));
  const __m128i bytes = _mm_or_si128(_mm_and_si128(mask, _mm_packus_epi16(top, bottom)), _mm_andnot_si128(mask, kept));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bytes);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + pitch), _mm_unpackhi_epi64(bytes, bytes));
}

// Each pixel's alpha in its four lanes, and red and blue exchanged, on two
// pixels (each 128-bit half one pixel's channels).
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 splat3Pair(__m256 v) {
  return _mm256_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
}
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 swapRedBluePair(__m256 v) {
  return _mm256_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2));
}

// blendFactor on two pixels at once (each 128-bit half one pixel's channels:
// the same operations lane by lane).
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 blendFactor2(std::uint32_t f, __m256 s, __m256 d, __m256 k,
                                                                          __m256 alphaLanes) {
  const __m256 one = _mm256_set1_ps(1.0f);
  switch (f) {
    case kBlendZero: return _mm256_setzero_ps();
    case kBlendOne: return one;
    case kBlendSrcColor: return s;
    case kBlendInvSrcColor: return _mm256_sub_ps(one, s);
    case kBlendSrcAlpha: return splat3Pair(s);
    case kBlendInvSrcAlpha: return _mm256_sub_ps(one, splat3Pair(s));
    case kBlendDestAlpha: return splat3Pair(d);
    case kBlendInvDestAlpha: return _mm256_sub_ps(one, splat3Pair(d));
    case kBlendDestColor: return d;
    case kBlendInvDestColor: return _mm256_sub_ps(one, d);
    case kBlendSrcAlphaSat:
      return _mm256_blendv_ps(_mm256_min_ps(_mm256_sub_ps(one, splat3Pair(d)), splat3Pair(s)), one, alphaLanes);
    case kBlendBlendFactor: return k;
    case kBlendInvBlendFactor: return _mm256_sub_ps(one, k);
    // The second source is the first, as writeBlendedSpan passes it.
    case kBlendSrc1Color: return s;
    case kBlendInvSrc1Color: return _mm256_sub_ps(one, s);
    case kBlendSrc1Alpha: return splat3Pair(s);
    case kBlendInvSrc1Alpha: return _mm256_sub_ps(one, splat3Pair(s));
    default: return _mm256_setzero_ps();
  }
}

[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 blendOp2(std::uint32_t op, __m256 s, __m256 fs, __m256 d,
                                                                      __m256 fd) {
  switch (op) {
    case kBlendOpSubtract: return _mm256_sub_ps(_mm256_mul_ps(s, fs), _mm256_mul_ps(d, fd));
    case kBlendOpRevSubtract: return _mm256_sub_ps(_mm256_mul_ps(d, fd), _mm256_mul_ps(s, fs));
    case kBlendOpMin: return _mm256_min_ps(d, s);
    case kBlendOpMax: return _mm256_max_ps(d, s);
    default: return _mm256_add_ps(_mm256_mul_ps(s, fs), _mm256_mul_ps(d, fd));
  }
}

// saturate on two pixels: NaN to 0, else clamped to [0, 1]; in two steps,
// as the maximum gives its second operand, 0, for a NaN. A source of -0
// comes out +0 (saturate keeps -0): blended and written as an 8-bit code
// (the only use), a zero of either sign gives the same bytes.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 saturatePair(__m256 s) {
  return _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(s, _mm256_setzero_ps()));
}

// toUnorm8 on two pixels' blended results (each 128-bit half one pixel's
// channels in RGBA order): the two texels' bytes, the low eight.
// (unorm8Codes' steps, whose packs give toUnorm8's codes for every value.)
template <TexelKind K>
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m128i unorm8BytesPair(__m256 result) {
  if (K == TexelKind::Bgra8) result = swapRedBluePair(result);
  const __m256 scaled = _mm256_mul_ps(_mm256_min_ps(_mm256_set1_ps(1.0f), result), _mm256_set1_ps(255.0f));
  const __m256i code = _mm256_cvttps_epi32(_mm256_add_ps(scaled, _mm256_set1_ps(0.5f)));
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(code), _mm256_extracti128_si256(code, 1));
  return _mm_packus_epi16(words, words);
}

// writeBlended8 on two pixels side by side at p (each 128-bit half of s
// one pixel's four channels, with writeBlended8's operations lane by lane).
template <TexelKind K, std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
// Returns the two texels' bytes (the low eight), from their bytes before.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m128i blendPair8ByAvx2(__m128i bytes, __m256 s, __m256 k) {
  const __m256 alpha = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
  s = saturatePair(s);
  __m256 d = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), _mm256_set1_ps(1.0f / 255.0f));
  if (K == TexelKind::Bgra8) d = swapRedBluePair(d);
  const __m256 fs = _mm256_blendv_ps(blendFactor2(Src, s, d, k, alpha), blendFactor2(SrcA, s, d, k, alpha), alpha);
  const __m256 fd = _mm256_blendv_ps(blendFactor2(Dst, s, d, k, alpha), blendFactor2(DstA, s, d, k, alpha), alpha);
  const __m256 colour = blendOp2(Op, s, fs, d, fd);
  return unorm8BytesPair<K>(OpA == Op ? colour : _mm256_blendv_ps(colour, blendOp2(OpA, s, fs, d, fd), alpha));
}

// Two pixels' colours, each loaded by itself: a kernel stores each output
// on its own, and one load over two fresh stores would wait for both to
// reach the cache.
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256 pairOf(const F4& a, const F4& b) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(load4(a)), load4(b), 1);
}

// toUnorm8's codes of two colours (each 128-bit half one), in 32-bit lanes
// in the texel's channel order, once packed as unorm8Codes' are: codes not
// above 0 where toUnorm8 gives 0.
template <TexelKind K>
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256i unorm8CodesPair(__m256 v) {
  if (K == TexelKind::Bgra8) v = _mm256_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2));
  const __m256 scaled = _mm256_mul_ps(_mm256_min_ps(_mm256_set1_ps(1.0f), v), _mm256_set1_ps(255.0f));
  return _mm256_cvttps_epi32(_mm256_add_ps(scaled, _mm256_set1_ps(0.5f)));
}

// writeReplaced8Span eight pixels a store (each pixel's colour loaded by
// itself, as pairOf says).
template <TexelKind K>
[[gnu::target("avx2")]] void writeReplaced8SpanByAvx2(const DrawJob& job, std::uint8_t* p, const F4* src,
                                                      std::uint32_t count) {
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32) {
    const __m256i c0 = unorm8CodesPair<K>(pairOf(src[i], src[i + 1]));
    const __m256i c2 = unorm8CodesPair<K>(pairOf(src[i + 2], src[i + 3]));
    const __m256i c4 = unorm8CodesPair<K>(pairOf(src[i + 4], src[i + 5]));
    const __m256i c6 = unorm8CodesPair<K>(pairOf(src[i + 6], src[i + 7]));
    // Pixels 0 2 4 6 in the low half, 1 3 5 7 in the high one, put in order.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(c0, c2), _mm256_packs_epi32(c4, c6));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
  writeReplaced8Span<K>(job, p, src + i, count - i);
}

// Whether a blend leaves an 8-bit texel as it was under a source whose
// alpha saturates to 0: colour weighed by the source's alpha and the
// texel's by one less it, alpha kept or weighed alike, all added. The
// source's share is then 0 (its saturated channels times 0), the texel's
// its value times 1, and their sum that value, whose code is the texel's
// own again (a code read as code / 255 and written back, for each of the
// 256 codes).
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
constexpr bool kKeepsUnderClearSource =
    Src == kBlendSrcAlpha && Dst == kBlendInvSrcAlpha && Op == kBlendOpAdd && OpA == kBlendOpAdd &&
    ((SrcA == kBlendZero && DstA == kBlendOne) || (SrcA == kBlendSrcAlpha && DstA == kBlendInvSrcAlpha) ||
     (SrcA == kBlendOne && DstA == kBlendInvSrcAlpha));

// Whether a blend writes an 8-bit texel under a source whose alpha
// saturates to 1 as that saturated source: colour weighed by the source's
// alpha (1) and the texel's by one less (0), alpha by one or the source's
// alpha (1) and the texel's by zero or one less than the source's alpha
// (0), all added. The source's share is itself (times 1), the texel's its
// value times 0, which is 0 for every code (a code reads as code / 255),
// and their sum the saturated source (a zero's sign apart, which gives code
// 0 either way).
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
constexpr bool kOpaqueSourceReplaces = Src == kBlendSrcAlpha && Dst == kBlendInvSrcAlpha && Op == kBlendOpAdd &&
                                       OpA == kBlendOpAdd && (SrcA == kBlendOne || SrcA == kBlendSrcAlpha) &&
                                       (DstA == kBlendZero || DstA == kBlendInvSrcAlpha);

// writeBlended8 over a row two pixels at a time; under such a blend, pairs
// whose sources' alphas are not above 0 (NaN included) keep their texels,
// and under an opaque source's, pairs whose sources' alphas are 1 or more
// take their sources' codes without reading the texels.
template <TexelKind K, std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2")]] void writeBlended8SpanByAvx2(const DrawJob& job, std::uint8_t* p, const F4* src,
                                                     std::uint32_t count) {
  const __m256 k = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(job.blendFactor));
  std::uint32_t i = 0;
  if constexpr (kOpaqueSourceReplaces<Src, Dst, Op, SrcA, DstA, OpA>) {
    // Eight opaque sources in a row (a movie's frame): their pairs' codes
    // in one store.
    while (i + 8 <= count && src[i].w >= 1.0f && src[i + 1].w >= 1.0f && src[i + 2].w >= 1.0f &&
           src[i + 3].w >= 1.0f && src[i + 4].w >= 1.0f && src[i + 5].w >= 1.0f && src[i + 6].w >= 1.0f &&
           src[i + 7].w >= 1.0f) {
      const __m256i c0 = unorm8CodesPair<K>(saturatePair(_mm256_loadu_ps(&src[i].x)));
      const __m256i c2 = unorm8CodesPair<K>(saturatePair(_mm256_loadu_ps(&src[i + 2].x)));
      const __m256i c4 = unorm8CodesPair<K>(saturatePair(_mm256_loadu_ps(&src[i + 4].x)));
      const __m256i c6 = unorm8CodesPair<K>(saturatePair(_mm256_loadu_ps(&src[i + 6].x)));
      const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(c0, c2), _mm256_packs_epi32(c4, c6));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                          _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
      i += 8;
      p += 32;
    }
  }
  for (; i + 2 <= count; i += 2, p += 8) {
    if constexpr (kKeepsUnderClearSource<Src, Dst, Op, SrcA, DstA, OpA>) {
      if (!(src[i].w > 0.0f) && !(src[i + 1].w > 0.0f)) continue;
    }
    if constexpr (kOpaqueSourceReplaces<Src, Dst, Op, SrcA, DstA, OpA>) {
      if (src[i].w >= 1.0f && src[i + 1].w >= 1.0f) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), unorm8BytesPair<K>(saturatePair(_mm256_loadu_ps(&src[i].x))));
        continue;
      }
    }
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                     blendPair8ByAvx2<K, Src, Dst, Op, SrcA, DstA, OpA>(bytes, _mm256_loadu_ps(&src[i].x), k));
  }
  if (i < count) {
    const ColorTarget unused;
    writeBlended8<K, Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p, src[i], src[i]);
  }
}

// writeBlended8 over a quad, a row at a time (the texels of other lanes as
// they were).
template <TexelKind K, std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2")]] void writeBlended8QuadByAvx2(const DrawJob& job, std::uint8_t* p, std::uint32_t pitch,
                                                     const F4* const* src, std::uint32_t lanes) {
  const __m256 k = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(job.blendFactor));
  for (std::uint32_t row = 0; row < 2; ++row, p += pitch, lanes >>= 2) {
    if ((lanes & 3u) == 0) continue;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    __m128i result = blendPair8ByAvx2<K, Src, Dst, Op, SrcA, DstA, OpA>(bytes, pairOf(*src[2 * row], *src[2 * row + 1]), k);
    if ((lanes & 3u) != 3u) {
      const __m128i mask = _mm_castps_si128(laneMask(lanes & 3u));
      result = _mm_or_si128(_mm_and_si128(mask, result), _mm_andnot_si128(mask, bytes));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), result);
  }
}

// Whether a blend factor is made without the texel's value.
template <std::uint32_t Factor>
constexpr bool kReadsNoTexel = Factor != kBlendDestAlpha && Factor != kBlendInvDestAlpha && Factor != kBlendDestColor &&
                               Factor != kBlendInvDestColor && Factor != kBlendSrcAlphaSat;

// The codes of two texels at p blended as share + texel * factor (each
// 128-bit half one texel's channels), as blendPair8ByAvx2 adds them: in
// 32-bit lanes, once packed as unorm8Codes' are.
template <TexelKind K>
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256i addedCodesPair(const std::uint8_t* p, __m256 share,
                                                                            __m256 factor) {
  __m256 d = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))),
                           _mm256_set1_ps(1.0f / 255.0f));
  if (K == TexelKind::Bgra8) d = swapRedBluePair(d);
  return unorm8CodesPair<K>(_mm256_add_ps(share, _mm256_mul_ps(d, factor)));
}

// writeBlended8SpanByAvx2 of count pixels of one colour: its pairs' work
// with the colour's factors made once (no factor of these blends reads the
// texel), under a clear colour none, under an opaque one its codes alone.
template <TexelKind K, std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2")]] void writeBlended8FillByAvx2(const DrawJob& job, std::uint8_t* p, const F4& src,
                                                     std::uint32_t count) {
  if constexpr (kKeepsUnderClearSource<Src, Dst, Op, SrcA, DstA, OpA>) {
    if (!(src.w > 0.0f)) return;
  }
  const __m256 k = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(job.blendFactor));
  const __m256 s = pairOf(src, src);
  std::uint32_t i = 0;
  if constexpr (kOpaqueSourceReplaces<Src, Dst, Op, SrcA, DstA, OpA>) {
    if (src.w >= 1.0f) {
      const __m128i bytes = unorm8BytesPair<K>(saturatePair(s));
      const __m256i eight = _mm256_broadcastq_epi64(bytes);
      for (; i + 8 <= count; i += 8, p += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), eight);
      for (; i + 2 <= count; i += 2, p += 8) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bytes);
      if (i < count) {
        const ColorTarget unused;
        writeBlended8<K, Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p, src, src);
      }
      return;
    }
  }
  if constexpr (Op == kBlendOpAdd && OpA == kBlendOpAdd && kReadsNoTexel<Src> && kReadsNoTexel<Dst> &&
                kReadsNoTexel<SrcA> && kReadsNoTexel<DstA>) {
    // blendPair8ByAvx2's operations eight texels a store, the source's
    // share and the texels' factors made once.
    const __m256 alpha = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
    const __m256 saturated = saturatePair(s);
    const __m256 none = _mm256_setzero_ps();
    const __m256 fs = _mm256_blendv_ps(blendFactor2(Src, saturated, none, k, alpha),
                                       blendFactor2(SrcA, saturated, none, k, alpha), alpha);
    const __m256 fd = _mm256_blendv_ps(blendFactor2(Dst, saturated, none, k, alpha),
                                       blendFactor2(DstA, saturated, none, k, alpha), alpha);
    const __m256 share = _mm256_mul_ps(saturated, fs);
    for (; i + 8 <= count; i += 8, p += 32) {
      const __m256i c0 = addedCodesPair<K>(p, share, fd);
      const __m256i c2 = addedCodesPair<K>(p + 8, share, fd);
      const __m256i c4 = addedCodesPair<K>(p + 16, share, fd);
      const __m256i c6 = addedCodesPair<K>(p + 24, share, fd);
      const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(c0, c2), _mm256_packs_epi32(c4, c6));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                          _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
  }
  for (; i + 2 <= count; i += 2, p += 8) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), blendPair8ByAvx2<K, Src, Dst, Op, SrcA, DstA, OpA>(bytes, s, k));
  }
  if (i < count) {
    const ColorTarget unused;
    writeBlended8<K, Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p, src, src);
  }
}

// writeReplaced8Span of count pixels of one colour: the one texel's bytes.
template <TexelKind K>
void writeReplaced8Fill(const DrawJob& job, std::uint8_t* p, const F4& src, std::uint32_t count) {
  std::uint8_t texel[4];
  writeReplaced8<K>(job, ColorTarget{}, texel, src, src);
  std::uint32_t bits;
  std::memcpy(&bits, texel, 4);
  const __m128i four = _mm_set1_epi32(static_cast<std::int32_t>(bits));
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4, p += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
  for (; i < count; ++i, p += 4) std::memcpy(p, texel, 4);
}

// writeBlendedHalf4 on two pixels side by side at p, as blendPair8ByAvx2
// blends them; the halves converted by F16C, which converts as
// floatsFromHalves and halvesFromFloats do but for NaNs: a pair whose
// texels or results hold one takes the pixel writer's conversions.
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2,f16c")]] [[gnu::always_inline]] inline void blendPairHalf4ByAvx2(const DrawJob& job, std::uint8_t* p,
                                                                                     const F4& a, const F4& b, __m256 k) {
  const __m256 alpha = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, -1, 0, 0, 0, -1));
  const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i nan = _mm_cmpgt_epi16(_mm_and_si128(h, _mm_set1_epi16(0x7FFF)), _mm_set1_epi16(0x7C00));
  if (_mm_movemask_epi8(nan) != 0) {
    const ColorTarget unused;
    writeBlendedHalf4<Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p, a, a);
    writeBlendedHalf4<Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p + 8, b, b);
    return;
  }
  const __m256 s = pairOf(a, b);
  const __m256 d = _mm256_cvtph_ps(h);
  const __m256 fs = _mm256_blendv_ps(blendFactor2(Src, s, d, k, alpha), blendFactor2(SrcA, s, d, k, alpha), alpha);
  const __m256 fd = _mm256_blendv_ps(blendFactor2(Dst, s, d, k, alpha), blendFactor2(DstA, s, d, k, alpha), alpha);
  const __m256 colour = blendOp2(Op, s, fs, d, fd);
  const __m256 result = OpA == Op ? colour : _mm256_blendv_ps(colour, blendOp2(OpA, s, fs, d, fd), alpha);
  if (_mm256_movemask_ps(_mm256_cmp_ps(result, result, _CMP_UNORD_Q)) != 0) {
    storeHalf4(p, _mm256_castps256_ps128(result));
    storeHalf4(p + 8, _mm256_extractf128_ps(result, 1));
    return;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(result, _MM_FROUND_TO_NEAREST_INT));
}

// writeBlendedHalf4 over a row two pixels at a time.
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2,f16c")]] void writeBlendedHalf4SpanByAvx2(const DrawJob& job, std::uint8_t* p, const F4* src,
                                                              std::uint32_t count) {
  const __m256 k = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(job.blendFactor));
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2, p += 16) {
    blendPairHalf4ByAvx2<Src, Dst, Op, SrcA, DstA, OpA>(job, p, src[i], src[i + 1], k);
  }
  if (i < count) {
    const ColorTarget unused;
    writeBlendedHalf4<Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p, src[i], src[i]);
  }
}

// writeBlendedHalf4 over a quad, a row at a time.
template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA,
          std::uint32_t OpA>
[[gnu::target("avx2,f16c")]] void writeBlendedHalf4QuadByAvx2(const DrawJob& job, std::uint8_t* p, std::uint32_t pitch,
                                                              const F4* const* src, std::uint32_t lanes) {
  if (lanes != 15u) {
    const ColorTarget unused;
    for (; lanes != 0; lanes &= lanes - 1) {
      const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
      writeBlendedHalf4<Src, Dst, Op, SrcA, DstA, OpA>(job, unused, p + ((l & 2u) != 0 ? pitch : 0u) + ((l & 1u) != 0 ? 8u : 0u),
                                                       *src[l], *src[l]);
    }
    return;
  }
  const __m256 k = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(job.blendFactor));
  blendPairHalf4ByAvx2<Src, Dst, Op, SrcA, DstA, OpA>(job, p, *src[0], *src[1], k);
  blendPairHalf4ByAvx2<Src, Dst, Op, SrcA, DstA, OpA>(job, p + pitch, *src[2], *src[3], k);
}

struct BlendWriter {
  std::uint32_t src, dst, op, srcAlpha, dstAlpha, opAlpha;
  ColorWrite rgba;
  ColorWrite bgra;
  ColorWrite half4;
  ColorSpanWrite rgbaSpan;
  ColorSpanWrite bgraSpan;
  ColorSpanWrite half4Span;
  ColorSpanWrite rgbaSpanByAvx2;
  ColorSpanWrite bgraSpanByAvx2;
  ColorSpanWrite half4SpanByAvx2;
  ColorQuadWrite rgbaQuadByAvx2;
  ColorQuadWrite bgraQuadByAvx2;
  ColorQuadWrite half4QuadByAvx2;
  ColorFillWrite rgbaFillByAvx2;
  ColorFillWrite bgraFillByAvx2;
};

// A blend writer over a row, pixel after pixel in one call; the blends of
// the table read no second source (src1 is any value).
template <ColorWrite Write, std::uint32_t TexelBytes>
void writeBlendedSpan(const DrawJob& job, std::uint8_t* p, const F4* src, std::uint32_t count) {
  const ColorTarget unused;
  for (std::uint32_t i = 0; i < count; ++i, p += TexelBytes) Write(job, unused, p, src[i], src[i]);
}

template <std::uint32_t Src, std::uint32_t Dst, std::uint32_t Op, std::uint32_t SrcA, std::uint32_t DstA, std::uint32_t OpA>
constexpr BlendWriter blendWriter() {
  constexpr ColorWrite rgba = &writeBlended8<TexelKind::Rgba8, Src, Dst, Op, SrcA, DstA, OpA>;
  constexpr ColorWrite bgra = &writeBlended8<TexelKind::Bgra8, Src, Dst, Op, SrcA, DstA, OpA>;
  constexpr ColorWrite half4 = &writeBlendedHalf4<Src, Dst, Op, SrcA, DstA, OpA>;
  return BlendWriter{Src,
                     Dst,
                     Op,
                     SrcA,
                     DstA,
                     OpA,
                     rgba,
                     bgra,
                     half4,
                     &writeBlendedSpan<rgba, 4>,
                     &writeBlendedSpan<bgra, 4>,
                     &writeBlendedSpan<half4, 8>,
                     &writeBlended8SpanByAvx2<TexelKind::Rgba8, Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlended8SpanByAvx2<TexelKind::Bgra8, Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlendedHalf4SpanByAvx2<Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlended8QuadByAvx2<TexelKind::Rgba8, Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlended8QuadByAvx2<TexelKind::Bgra8, Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlendedHalf4QuadByAvx2<Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlended8FillByAvx2<TexelKind::Rgba8, Src, Dst, Op, SrcA, DstA, OpA>,
                     &writeBlended8FillByAvx2<TexelKind::Bgra8, Src, Dst, Op, SrcA, DstA, OpA>};
}

// Alpha blending and adding, with the source's alpha taken, the target's
// kept, blended or accumulated.
constexpr BlendWriter kBlendWriters[] = {
    blendWriter<kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendZero, kBlendOne, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendOne, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendOne, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd>(),
    blendWriter<kBlendSrcAlpha, kBlendOne, kBlendOpAdd, kBlendZero, kBlendOne, kBlendOpAdd>(),
};

}  // namespace

bool keepsTexelsUnderClearSource(const ColorTarget& t) {
  const RenderTargetBlendDesc& b = t.blend;
  if (t.spanWrite == nullptr || !b.blendEnable || b.renderTargetWriteMask != kColorWriteAll) return false;
  // (The same blends kKeepsUnderClearSource names, through the writers made for them.)
  const bool made = std::any_of(std::begin(kBlendWriters), std::end(kBlendWriters),
                                [&](const BlendWriter& w) { return t.write == w.rgba || t.write == w.bgra; });
  return made && b.srcBlend == kBlendSrcAlpha && b.destBlend == kBlendInvSrcAlpha && b.blendOp == kBlendOpAdd &&
         b.blendOpAlpha == kBlendOpAdd &&
         ((b.srcBlendAlpha == kBlendZero && b.destBlendAlpha == kBlendOne) ||
          (b.srcBlendAlpha == kBlendSrcAlpha && b.destBlendAlpha == kBlendInvSrcAlpha) ||
          (b.srcBlendAlpha == kBlendOne && b.destBlendAlpha == kBlendInvSrcAlpha));
}

ColorSpanWrite colorSpanWriteFor(const ColorTarget& t) {
  static const bool f16c = processorHasF16c();
  if (t.write == &writeReplacedHalf4) return f16c ? &writeReplacedHalf4SpanByF16c : &writeReplacedHalf4Span;
  if (t.write == &writeReplacedHalf1 && f16c) return &writeReplacedHalf1SpanByF16c;
  if (t.write == &writeReplaced8<TexelKind::Rgba8>) {
    return kAvx2 ? &writeReplaced8SpanByAvx2<TexelKind::Rgba8> : &writeReplaced8Span<TexelKind::Rgba8>;
  }
  if (t.write == &writeReplaced8<TexelKind::Bgra8>) {
    return kAvx2 ? &writeReplaced8SpanByAvx2<TexelKind::Bgra8> : &writeReplaced8Span<TexelKind::Bgra8>;
  }
  for (const BlendWriter& w : kBlendWriters) {
    if (t.write == w.rgba) return kAvx2 ? w.rgbaSpanByAvx2 : w.rgbaSpan;
    if (t.write == w.bgra) return kAvx2 ? w.bgraSpanByAvx2 : w.bgraSpan;
    if (t.write == w.half4) return kAvx2 && f16c ? w.half4SpanByAvx2 : w.half4Span;
  }
  return nullptr;
}

ColorFillWrite colorFillWriteFor(const ColorTarget& t) {
  if (t.write == &writeReplaced8<TexelKind::Rgba8>) return &writeReplaced8Fill<TexelKind::Rgba8>;
  if (t.write == &writeReplaced8<TexelKind::Bgra8>) return &writeReplaced8Fill<TexelKind::Bgra8>;
  if (!kAvx2) return nullptr;
  for (const BlendWriter& w : kBlendWriters) {
    if (t.write == w.rgba) return w.rgbaFillByAvx2;
    if (t.write == w.bgra) return w.bgraFillByAvx2;
  }
  return nullptr;
}

ColorQuadWrite colorQuadWriteFor(const ColorTarget& t) {
  static const bool f16c = processorHasF16c();
  if (t.write == &writeReplacedHalf4) return f16c ? &writeReplacedHalf4QuadByF16c : nullptr;
  if (t.write == &writeReplaced8<TexelKind::Rgba8>) return &writeReplaced8Quad<TexelKind::Rgba8>;
  if (t.write == &writeReplaced8<TexelKind::Bgra8>) return &writeReplaced8Quad<TexelKind::Bgra8>;
  if (!kAvx2) return nullptr;
  for (const BlendWriter& w : kBlendWriters) {
    if (t.write == w.rgba) return w.rgbaQuadByAvx2;
    if (t.write == w.bgra) return w.bgraQuadByAvx2;
    if (t.write == w.half4) return f16c ? w.half4QuadByAvx2 : nullptr;
  }
  return nullptr;
}

ColorWrite colorWriteFor(const ColorTarget& t) {
  const RenderTargetBlendDesc& b = t.blend;
  if (t.kind == TexelKind::Other && !b.blendEnable && (b.renderTargetWriteMask & 15u) == 15u) {
    if (t.format == kFormatR16G16B16A16Float) return &writeReplacedHalf4;
    if (t.format == kFormatR16Float) return &writeReplacedHalf1;
  }
  const bool half4 = t.kind == TexelKind::Other && t.format == kFormatR16G16B16A16Float && b.blendEnable;
  if ((t.kind == TexelKind::Other && !half4) || (b.renderTargetWriteMask & 15u) != 15u) return &writeAny;
  const bool bgra = t.kind == TexelKind::Bgra8;
  if (!b.blendEnable) return bgra ? &writeReplaced8<TexelKind::Bgra8> : &writeReplaced8<TexelKind::Rgba8>;
  for (const BlendWriter& w : kBlendWriters) {
    if (w.src == b.srcBlend && w.dst == b.destBlend && w.op == b.blendOp && w.srcAlpha == b.srcBlendAlpha &&
        w.dstAlpha == b.destBlendAlpha && w.opAlpha == b.blendOpAlpha) {
      return half4 ? w.half4 : bgra ? w.bgra : w.rgba;
    }
  }
  return &writeAny;
}

namespace {

// ---- Quads ----

// A sample a lane of a quad waits at, for its neighbours to come to theirs.
struct LaneSample {
  std::uint32_t slot = 0;
  float coordinates[3] = {};
  KernelFloat4* texel = nullptr;
  bool waiting = false;
};

// The x and y of the coordinates of n pixels apart (u and v), four pixels a
// step, each pair of pixels read in one load: the rasteriser writes an
// input register's pixels two a store, and a load of half a fresh store
// waits for it to reach the cache. Returns how many it took.
[[gnu::target("avx2")]] std::uint32_t coordinatesApartByAvx2(const KernelFloat4* c, std::uint32_t n, float* u,
                                                            float* v) {
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // Per 128-bit half: x0 x2 y0 y2, then x1 x3 y1 y3.
    const __m256 mixed = _mm256_unpacklo_ps(_mm256_loadu_ps(&c[i].x), _mm256_loadu_ps(&c[i + 2].x));
    const __m128 even = _mm256_castps256_ps128(mixed);
    const __m128 odd = _mm256_extractf128_ps(mixed, 1);
    _mm_storeu_ps(u + i, _mm_unpacklo_ps(even, odd));
    _mm_storeu_ps(v + i, _mm_unpackhi_ps(even, odd));
  }
  return i;
}

// The textures of the pixel stage for one pixel kernel call. In step, the
// four lanes of a quad run side by side (QuadLanes): each sample parks its
// lane until every lane still running has come to its own, and the level of
// detail comes from the differences of their coordinates.
class QuadTextures final : public KernelTextures {
public:
  enum Mode { kPlain, kInStep, kQuadSpan };

  void sampleInto(std::uint32_t slot, float u, float v, float w, KernelFloat4* texel) const override {
    if (holds(slot)) {
      *texel = tile->held[slot];
      return;
    }
    if (slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      *texel = KernelFloat4{};
      return;
    }
    if (mode == kPlain) {
      store4(*texel, sampleTextureInline(job->textures[slot], u, v, w, std::numeric_limits<float>::quiet_NaN()));
      return;
    }
    LaneSample& at = waits[lanes->current()];
    at.slot = slot;
    at.coordinates[0] = u;
    at.coordinates[1] = v;
    at.coordinates[2] = w;
    at.texel = texel;
    at.waiting = true;
    lanes->park();
  }

  void sampleSpanInto(std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                      KernelFloat4* texels) const override {
    if (holds(slot)) {
      std::fill(texels, texels + count, tile->held[slot]);
      return;
    }
    if (mode == kQuadSpan) {
      sampleQuads(slot, u, v, nullptr, count, texels);
      return;
    }
    if (mode != kPlain) {
      for (std::uint32_t i = 0; i < count; ++i) sampleInto(slot, u[i], v[i], 0.0f, &texels[i]);
      return;
    }
    if (slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      for (std::uint32_t i = 0; i < count; ++i) texels[i] = KernelFloat4{};
      return;
    }
    // Rows converted for earlier spans of the tile serve; a pixel kernel's
    // call starts afresh.
    if (!inSpan) rows.forget();
    sampleTextureSpan(job->textures[slot], u, v, count, texels, rows);
  }

  // sampleSpanInto at the coordinates' x and y, taken apart four pixels a
  // step (none where the tile holds the source: every tap is its value).
  void sampleSpanAtInto(std::uint32_t slot, const KernelFloat4* coordinates, std::uint32_t count,
                        KernelFloat4* texels) const override {
    if (holds(slot)) {
      std::fill(texels, texels + count, tile->held[slot]);
      return;
    }
    alignas(16) float u[kKernelSpanPixels];
    alignas(16) float v[kKernelSpanPixels];
    for (std::uint32_t from = 0; from < count; from += kKernelSpanPixels) {
      const std::uint32_t n = std::min(count - from, kKernelSpanPixels);
      const KernelFloat4* c = coordinates + from;
      std::uint32_t i = kAvx2 ? coordinatesApartByAvx2(c, n, u, v) : 0;
      for (; i + 4 <= n; i += 4) {
        const __m128 xy01 = _mm_unpacklo_ps(_mm_loadu_ps(&c[i].x), _mm_loadu_ps(&c[i + 1].x));
        const __m128 xy23 = _mm_unpacklo_ps(_mm_loadu_ps(&c[i + 2].x), _mm_loadu_ps(&c[i + 3].x));
        _mm_store_ps(u + i, _mm_movelh_ps(xy01, xy23));
        _mm_store_ps(v + i, _mm_movehl_ps(xy23, xy01));
      }
      for (; i < n; ++i) {
        u[i] = c[i].x;
        v[i] = c[i].y;
      }
      sampleSpanInto(slot, u, v, n, texels + from);
    }
  }

  // The x channel of sampleSpanInto's taps where the source reads it alone.
  bool sampleSpanFirstChannelInto(std::uint32_t slot, const float* u, const float* v, std::uint32_t count,
                                  float* out) const override {
    if (holds(slot)) {
      std::fill(out, out + count, tile->held[slot].x);
      return true;
    }
    if (mode != kPlain || slot >= job->textureCount || job->textures[slot].bytes == nullptr) return false;
    if (!inSpan) rows.forget();
    return sampleTextureSpanFirstChannel(job->textures[slot], u, v, count, out, rows);
  }

  // What sampleSpanInto fills every tap with: a source the tile holds, or
  // (a span's plain taps) a texture of one texel value.
  bool heldValueInto(std::uint32_t slot, KernelFloat4* value) const override {
    if (holds(slot)) {
      *value = tile->held[slot];
      return true;
    }
    if (mode != kPlain || slot >= job->textureCount) return false;
    const TextureSlot& t = job->textures[slot];
    if (t.bytes == nullptr || !t.uniform || t.viewDimension != kSrvDimensionTexture2D) return false;
    *value = KernelFloat4{t.uniformValue[0], t.uniformValue[1], t.uniformValue[2], t.uniformValue[3]};
    return true;
  }

  void sampleSpanSlotsInto(const std::uint32_t* slots, std::uint32_t slotCount, const float* u, const float* v,
                           std::uint32_t count, KernelFloat4* const* texels) const override {
    if (mode != kPlain) {
      for (std::uint32_t k = 0; k < slotCount; ++k) sampleSpanInto(slots[k], u, v, count, texels[k]);
      return;
    }
    // The bound sources that the tile does not hold, sampled together.
    constexpr std::uint32_t kTogether = 8;
    const TextureSlot* sources[kTogether];
    KernelFloat4* outs[kTogether];
    std::uint32_t together = 0;
    for (std::uint32_t k = 0; k < slotCount; ++k) {
      const std::uint32_t slot = slots[k];
      if (holds(slot) || slot >= job->textureCount || job->textures[slot].bytes == nullptr || together == kTogether) {
        sampleSpanInto(slot, u, v, count, texels[k]);
        continue;
      }
      sources[together] = &job->textures[slot];
      outs[together] = texels[k];
      ++together;
    }
    if (together == 0) return;
    if (!inSpan) rows.forget();
    sampleTextureSpans(sources, together, u, v, count, outs, rows);
  }

  bool sampleSpanSlotsSumInto(const std::uint32_t* slots, std::uint32_t evenCount, std::uint32_t oddCount,
                              float oddWeight, float scale, const float* u, const float* v, std::uint32_t count,
                              KernelFloat4* out) const override {
    // Bound sources the tile does not hold, as sampleSpanSlotsInto samples
    // them together.
    constexpr std::uint32_t kTogether = 8;
    const std::uint32_t taps = evenCount + oddCount;
    if (mode != kPlain || taps > kTogether) return false;
    const TextureSlot* sources[kTogether];
    for (std::uint32_t k = 0; k < taps; ++k) {
      const std::uint32_t slot = slots[k];
      if (holds(slot) || slot >= job->textureCount || job->textures[slot].bytes == nullptr) return false;
      sources[k] = &job->textures[slot];
    }
    if (!inSpan) rows.forget();
    return sampleTextureSpansSum(sources, evenCount, oddCount, oddWeight, scale, u, v, count, out, rows);
  }

  bool sampleSpanCornersSumInto(std::uint32_t slot, const float* const u[2], const float* const v[2], float scale,
                                std::uint32_t count, KernelFloat4* out) const override {
    if (holds(slot) || mode != kPlain || slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      return false;
    }
    if (!inSpan) rows.forget();
    return sampleTextureCornersSum(job->textures[slot], u, v, scale, count, out, rows);
  }

  void sampleSpanCornersInto(std::uint32_t slot, const float* const u[2], const float* const v[2], std::uint32_t count,
                             KernelFloat4* const texels[4], std::uint64_t* alike) const override {
    if (holds(slot) || mode != kPlain || slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      for (std::uint32_t k = 0; k < 4; ++k) sampleSpanInto(slot, u[k & 1u], v[k >> 1], count, texels[k]);
      return;
    }
    if (!inSpan) rows.forget();
    sampleTextureCorners(job->textures[slot], u, v, count, texels, rows, alike);
  }

  void sampleSpanInto(std::uint32_t slot, const float* u, const float* v, const float* w, std::uint32_t count,
                      KernelFloat4* texels) const override {
    if (mode == kQuadSpan) {
      sampleQuads(slot, u, v, w, count, texels);
      return;
    }
    if (mode != kPlain) {
      for (std::uint32_t i = 0; i < count; ++i) sampleInto(slot, u[i], v[i], w[i], &texels[i]);
      return;
    }
    if (slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      for (std::uint32_t i = 0; i < count; ++i) texels[i] = KernelFloat4{};
      return;
    }
    // (A volume's decoded texels serve the whole of the draw's tile.)
    sampleTextureSpan(job->textures[slot], u, v, w, count, texels, rows);
  }

  // The taps of a span of quads' lanes (count a multiple of four; w null:
  // 0), each quad's at the level of its differences.
  void sampleQuads(std::uint32_t slot, const float* u, const float* v, const float* w, std::uint32_t count,
                   KernelFloat4* texels) const {
    if (slot >= job->textureCount || job->textures[slot].bytes == nullptr) {
      for (std::uint32_t i = 0; i < count; ++i) texels[i] = KernelFloat4{};
      return;
    }
    const TextureSlot& t = job->textures[slot];
    const bool nearest = takesNearestLevel(t);
    LevelTaps taps;
    bool level = false;
    std::int32_t tapped = -1;  // the level taps holds, -1 for none known
    for (std::uint32_t q = 0; q + 4 <= count; q += 4) {
      const float ddx[3] = {u[q + 1] - u[q], v[q + 1] - v[q], w != nullptr ? w[q + 1] - w[q] : 0.0f};
      const float ddy[3] = {u[q + 2] - u[q], v[q + 2] - v[q], w != nullptr ? w[q + 2] - w[q] : 0.0f};
      // The level of detail itself only where a lane's taps need it.
      const std::int32_t known = nearest ? nearestLevel(t, ddx, ddy) : -1;
      bool measured = known < 0;
      float lod = measured ? textureLod(t, ddx, ddy) : 0.0f;
      if (known < 0) {
        level = levelTaps(t, lod, &taps);
        tapped = -1;
      } else if (known != tapped) {
        level = levelTapsAt(t, static_cast<std::uint32_t>(known), &taps);
        tapped = known;
      }
      for (std::uint32_t i = q; i < q + 4; ++i) {
        __m128 tap;
        // (A tap at the level's edges takes its address modes there.)
        if (!level || !(tapTexels8(taps.texels, taps.width, taps.height, taps.pitch, taps.bgra, u[i], v[i], &tap) ||
                        tapLevelEdges8(t, taps, u[i], v[i], &tap))) {
          if (!measured) {
            lod = textureLod(t, ddx, ddy);
            measured = true;
          }
          tap = sampleTexture(t, u[i], v[i], w != nullptr ? w[i] : 0.0f, lod);
        }
        store4(texels[i], tap);
      }
    }
    for (std::uint32_t i = count & ~3u; i < count; ++i) {
      store4(texels[i], sampleTexture(t, u[i], v[i], w != nullptr ? w[i] : 0.0f, std::numeric_limits<float>::quiet_NaN()));
    }
  }

  // Whether the tile drawn holds slot's value (TileStep::heldSlots).
  bool holds(std::uint32_t slot) const {
    return tile != nullptr && slot < TileStep::kHeldSlots && ((tile->heldSlots >> slot) & 1u) != 0;
  }

  const DrawJob* job = nullptr;
  const TileStep* tile = nullptr;  // the drawn tile's step, where it holds a source
  Mode mode = kPlain;
  bool inSpan = false;
  mutable SpanRows rows;
  QuadLanes* lanes = nullptr;
  mutable LaneSample waits[4];
};

}  // namespace

// (Whole cache lines: each thread writes its own all the time.)
struct alignas(64) TileScratch {
  F4 in[4][kMaxRegisters] = {};
  F4 out[4][kMaxRegisters] = {};
  // A span's registers, pixel after pixel.
  alignas(64) F4 spanIn[kMaxRegisters][kKernelSpanPixels] = {};
  alignas(64) F4 spanOut[kMaxRegisters][kKernelSpanPixels] = {};
  // Their rows, as a span kernel takes them.
  const F4* spanInputs[kMaxRegisters];
  F4* spanOutputs[kMaxRegisters];
  TileScratch() {
    for (std::uint32_t r = 0; r < kMaxRegisters; ++r) {
      spanInputs[r] = spanIn[r];
      spanOutputs[r] = spanOut[r];
    }
  }
  float z[4] = {};
  QuadTextures textures;
  // The lanes of a quad run in step, and what each runs with and returns.
  QuadLanes lanes;
  KernelIo laneIo[4];
  bool laneKept[4] = {};
  // A plainQuads draw's io for each lane in a tile (preparePlainLanes):
  // only the depth changes from quad to quad.
  KernelIo plainIo[4];
  std::uint64_t pixels = 0;
  std::uint64_t passed = 0;
  // The column terms of a triangle without perspective in a tile: for each
  // input register, a + dx (pixel centre - reference x) at each of the
  // tile's columns, which every row of its spans there adds its row term
  // to. Made as spans reach the columns; forgotten when a tile is drawn.
  struct Columns {
    const float* planes = nullptr;  // the triangle's, null for none
    std::int32_t x0 = 0;            // the tile's first column
    std::uint64_t made = 0;         // bit i: column x0 + i
    std::vector<F4> terms;          // [register][column]
    // The terms' x and y, [register][column] (eight more past the last).
    std::vector<float> xs;
    std::vector<float> ys;
    // Bit r: the draw's input register r is flat (its steps zeros, its
    // value finite and not -0): every pixel's is its value, which its
    // columns' terms are not made for.
    std::uint64_t flat = 0;
    // The x of a tap span's taps (DrawJob::tapSpans, tap k of its
    // coordinates) at the columns of the span of count from first, plus a
    // row term x of these bits, as the rows of a full-screen pass's tile
    // share them (count 0: none), and whether the columns' y terms are all
    // one value's bits there.
    struct TapRow {
      std::uint32_t first = 0;
      std::uint32_t count = 0;
      std::uint32_t downX = 0;
      bool alike = false;
      alignas(32) float u[kKernelSpanPixels + 8];
    };
    TapRow tapRows[4];
  };
  Columns columns[2];
  std::uint32_t nextColumns = 0;
  // For the triangle of these planes (null: none), the rows of its flat
  // registers hold their values at the first flatRowsCount pixels: its
  // later spans do not write them again. Any other span's inputs forget it.
  const float* flatRowsOf = nullptr;
  std::uint32_t flatRowsCount = 0;
  // Spans of one colour in a draw's tile (DrawJob::uniformSpans): the
  // triangle whose value inputs were looked at last (its planes; null for
  // none) and whether each is the same at every pixel; then the colour
  // its spans came out as, for the texel bytes their taps read, each
  // target's output (and its second source) a whole span's row of it.
  const float* flatPlanes = nullptr;
  bool flat = false;
  bool uniformKnown = false;
  std::uint32_t uniformTexel = 0;
  alignas(64) F4 uniformColour[kMaxRenderTargets][kKernelSpanPixels] = {};
  F4 uniformSecond[kMaxRenderTargets] = {};
};

void TileScratchDeleter::operator()(TileScratch* s) const { delete s; }
TileScratchPtr makeTileScratch() { return TileScratchPtr(new TileScratch()); }
std::uint64_t takePixels(TileScratch& s) {
  const std::uint64_t n = s.pixels;
  s.pixels = 0;
  return n;
}
std::uint64_t takePassed(TileScratch& s) {
  const std::uint64_t n = s.passed;
  s.passed = 0;
  return n;
}

namespace {

bool depthStencilTest(const DrawJob& job, std::uint8_t* p, float z, bool front, bool late) {
  const DepthTarget& d = job.depth;
  const DepthStencilDesc& ds = job.ds;
  if (!late && d.format == kFormatD32Float) {
    if (!ds.depthEnable) return true;
    float stored;
    std::memcpy(&stored, p, 4);
    return compare(ds.depthFunc, z, stored);
  }
  const bool stencilOn = late && ds.stencilEnable && d.hasStencil;
  const DepthStencilOpDesc& face = front ? ds.frontFace : ds.backFace;
  std::uint8_t* sp = stencilOn ? stencilByte(d, p) : nullptr;
  bool stencilPass = true;
  if (stencilOn) {
    stencilPass = compare(face.stencilFunc, job.stencilRef & ds.stencilReadMask, *sp & ds.stencilReadMask);
  }
  const double key = depthKey(d.format, z);
  const bool depthPass = !ds.depthEnable || compare(ds.depthFunc, key, storedDepth(d, p));
  if (stencilOn && d.writeStencil) {
    const std::uint32_t op = !stencilPass ? face.stencilFailOp : !depthPass ? face.stencilDepthFailOp : face.stencilPassOp;
    const std::uint8_t next = stencilOp(op, *sp, job.stencilRef);
    *sp = static_cast<std::uint8_t>((*sp & ~ds.stencilWriteMask) | (next & ds.stencilWriteMask));
  }
  const bool pass = stencilPass && depthPass;
  if (pass && late && ds.depthEnable && ds.depthWriteMask == kDepthWriteMaskAll && d.writeDepth) {
    writeDepthKey(d, p, key);
  }
  return pass;
}

// The lanes of each 4-bit mask (the processor's population count is not
// taken for granted).
constexpr std::uint8_t kLaneCounts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// The texel of lane (bit l: pixel (x + (l & 1), y + (l >> 1))) of a quad.
std::uint8_t* pixelAt(std::int32_t x, std::int32_t y, std::uint32_t lane, const std::uint8_t* base,
                      std::uint32_t pitch, std::uint32_t bytes) {
  return const_cast<std::uint8_t*>(base) + static_cast<std::uint64_t>(y + static_cast<std::int32_t>(lane >> 1)) * pitch +
         static_cast<std::uint64_t>(x + static_cast<std::int32_t>(lane & 1u)) * bytes;
}

// The lanes of mask that pass the depth test (no stencil, depth from the
// interpolation: nothing is written yet).
std::uint32_t earlyDepth(const DrawJob& job, const TileScratch& s, std::int32_t x, std::int32_t y, std::uint32_t mask) {
  const DepthTarget& d = job.depth;
  if (d.format == kFormatD32Float) {
    if (!job.ds.depthEnable) return mask;
    for (std::uint32_t l = 0; l < 4; ++l) {
      if ((mask & (1u << l)) == 0) continue;
      float stored;
      std::memcpy(&stored, pixelAt(x, y, l, d.base, d.rowPitch, 4), 4);
      if (!compare(job.ds.depthFunc, s.z[l], stored)) mask &= ~(1u << l);
    }
    return mask;
  }
  for (std::uint32_t l = 0; l < 4; ++l) {
    if ((mask & (1u << l)) == 0) continue;
    std::uint8_t* p = pixelAt(x, y, l, d.base, d.rowPitch, d.texelBytes);
    if (!depthStencilTest(job, p, s.z[l], true, false)) mask &= ~(1u << l);
  }
  return mask;
}

// The texel of lane l of a quad (pixel (x + (l & 1), y + (l >> 1))) from
// the quad's first texel.
std::uint8_t* laneTexel(std::uint8_t* first, std::uint32_t lane, std::uint32_t pitch, std::uint32_t bytes) {
  return first + ((lane & 1u) != 0 ? bytes : 0u) + ((lane & 2u) != 0 ? pitch : 0u);
}

// The samples the lanes of a quad wait at, each lane's level of detail
// from the differences of the quad's coordinates there.
void meetLanes(void* arg) {
  auto& s = *static_cast<TileScratch*>(arg);
  const DrawJob& job = *s.textures.job;
  LaneSample* w = s.textures.waits;
  std::uint32_t waiting = 0;
  for (std::uint32_t l = 0; l < 4; ++l) waiting |= w[l].waiting ? 1u << l : 0u;
  const std::uint32_t slot = w[0].slot;
  float lod = std::numeric_limits<float>::quiet_NaN();
  const bool measured = (waiting & 7u) == 7u && w[1].slot == slot && w[2].slot == slot;
  if (measured) {
    float ddx[3];
    float ddy[3];
    for (int k = 0; k < 3; ++k) {
      ddx[k] = w[1].coordinates[k] - w[0].coordinates[k];
      ddy[k] = w[2].coordinates[k] - w[0].coordinates[k];
    }
    lod = textureLod(job.textures[slot], ddx, ddy);
  }
  // The quad's level found once for the lanes that share it.
  LevelTaps taps;
  const bool shared = measured && levelTaps(job.textures[slot], lod, &taps);
  for (std::uint32_t lanes = waiting; lanes != 0; lanes &= lanes - 1) {
    LaneSample& at = w[__builtin_ctz(lanes)];
    at.waiting = false;
    __m128 tap;
    if (shared && at.slot == slot &&
        (tapTexels8(taps.texels, taps.width, taps.height, taps.pitch, taps.bgra, at.coordinates[0], at.coordinates[1], &tap) ||
         tapLevelEdges8(job.textures[slot], taps, at.coordinates[0], at.coordinates[1], &tap))) {
      store4(*at.texel, tap);
      continue;
    }
    const float laneLod = measured && at.slot == slot ? lod : std::numeric_limits<float>::quiet_NaN();
    store4(*at.texel,
           sampleTextureInline(job.textures[at.slot], at.coordinates[0], at.coordinates[1], at.coordinates[2], laneLod));
  }
}

// Runs the pixel kernel on all four lanes of a quad in step, those outside
// mask as helpers whose results go nowhere (a GPU's helper lanes): at each
// sample every lane still running waits at its own, and the level of detail
// is taken from the differences of the coordinates of lanes 0 to 1 (across)
// and 0 to 2 (down), shared by the quad, where those three sample the same
// slot there; elsewhere the most detailed level. Returns the lanes of mask
// the kernel kept; depth takes the depth the kernel wrote where it writes one.
std::uint32_t shadeInStep(const DrawJob& job, TileScratch& s, const KernelIo& io, std::uint32_t mask, float* depth) {
  QuadTextures& tex = s.textures;
  tex.mode = QuadTextures::kInStep;
  tex.lanes = &s.lanes;
  for (std::uint32_t l = 0; l < 4; ++l) {
    for (std::uint32_t r = 0; r < job.psOutputs; ++r) store4(s.out[l][r], _mm_setzero_ps());
    KernelIo& laneIo = s.laneIo[l];
    laneIo = io;
    laneIo.inputs = std::span<const F4>(s.in[l], job.psInputs);
    laneIo.outputs = std::span<F4>(s.out[l], job.psOutputs);
    laneIo.depth = s.z[l];
    tex.waits[l].waiting = false;
  }
  s.lanes.run(
      [](void* arg, std::uint32_t lane) {
        auto& scratch = *static_cast<TileScratch*>(arg);
        scratch.laneKept[lane] = scratch.textures.job->ps(scratch.laneIo[lane]);
      },
      &meetLanes, &s);
  tex.mode = QuadTextures::kPlain;
  s.pixels += kLaneCounts[mask];
  for (std::uint32_t lanes = mask; lanes != 0; lanes &= lanes - 1) {
    const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
    if (!s.laneKept[l]) {
      mask &= ~(1u << l);
      continue;
    }
    if (job.writesDepth) depth[l] = std::min(std::max(s.laneIo[l].depth, 0.0f), 1.0f);
  }
  return mask;
}

// Runs the span kernel over the four lanes of a quad, those outside mask as
// helpers whose results go nowhere, each sampleSpan's level of detail from
// the quad's differences. Returns the lanes of mask it kept.
std::uint32_t shadeQuadSpan(const DrawJob& job, TileScratch& s, std::uint32_t mask) {
  s.flatRowsOf = nullptr;
  for (std::uint32_t r = 0; r < job.psInputs; ++r) {
    for (std::uint32_t l = 0; l < 4; ++l) s.spanIn[r][l] = s.in[l][r];
  }
  for (std::uint32_t r = 0; r < job.psOutputs; ++r) {
    for (std::uint32_t l = 0; l < 4; ++l) store4(s.spanOut[r][l], _mm_setzero_ps());
  }
  KernelSpanIo io;
  io.constants = job.psConstants;
  io.constantSlots = job.psConstantSlots;
  io.count = 4;
  io.inputs = s.spanInputs;
  io.inputRegisters = job.psInputs;
  io.outputs = s.spanOutputs;
  io.outputRegisters = job.psOutputs;
  io.textures = &s.textures;
  s.textures.mode = QuadTextures::kQuadSpan;
  job.psSpan(io);
  s.textures.mode = QuadTextures::kPlain;
  for (std::uint32_t r = 0; r < job.psOutputs; ++r) {
    for (std::uint32_t l = 0; l < 4; ++l) s.out[l][r] = s.spanOut[r][l];
  }
  s.pixels += kLaneCounts[mask];
  return mask & ~static_cast<std::uint32_t>(io.discarded & 15u);
}

// A pixel kernel's io for a quad: the draw's constants and the scratch's
// textures (its inputs, outputs and depth are set lane by lane).
[[gnu::always_inline]] inline KernelIo quadIo(const DrawJob& job, TileScratch& s) {
  KernelIo io;
  io.constants = job.psConstants;
  io.constantSlots = job.psConstantSlots;
  io.textures = &s.textures;
  s.textures.job = &job;
  s.textures.inSpan = false;
  return io;
}

// Zeroes lane l's outputs before its kernel runs. (Most kernels have one or
// two outputs: stored here, not by a call.)
[[gnu::always_inline]] inline void zeroLaneOutputs(TileScratch& s, std::uint32_t l, std::uint32_t outputs) {
  store4(s.out[l][0], _mm_setzero_ps());
  if (outputs > 1) {
    store4(s.out[l][1], _mm_setzero_ps());
    for (std::uint32_t r = 2; r < outputs; ++r) store4(s.out[l][r], _mm_setzero_ps());
  }
}

// Runs the pixel kernel on each lane of live, its outputs zeroed first and
// its inputs and depth the scratch's, and gives the lanes it kept. With
// Depths, where the draw's kernel writes depth, depth[l] takes lane l's
// clamped to 0 .. 1.
template <bool Depths>
[[gnu::always_inline]] inline std::uint32_t runQuadLanes(const DrawJob& job, TileScratch& s, KernelIo& io,
                                                         std::uint32_t live, float* depth) {
  // (Read once: the kernel writes nothing the draw holds.)
  const ShaderKernel ps = job.ps;
  const std::uint32_t inputs = job.psInputs;
  const std::uint32_t outputs = job.psOutputs;
  s.pixels += kLaneCounts[live];
  std::uint32_t kept = live;
  for (std::uint32_t lanes = live; lanes != 0; lanes &= lanes - 1) {
    const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
    zeroLaneOutputs(s, l, outputs);
    io.inputs = std::span<const F4>(s.in[l], inputs);
    io.outputs = std::span<F4>(s.out[l], outputs);
    io.depth = s.z[l];
    if (!ps(io)) {
      kept &= ~(1u << l);
      continue;
    }
    if (Depths && job.writesDepth) depth[l] = std::min(std::max(io.depth, 0.0f), 1.0f);
  }
  return kept;
}

// The depths z of a quad's lanes live, written where the early depth test
// passed them (depthFirst: the quad's first texel).
// whole: all four pixels lie inside the targets.
[[gnu::always_inline]] inline void writeQuadDepths(const DrawJob& job, std::uint8_t* depthFirst, const float* z,
                                                   std::uint32_t live, bool whole) {
  const DepthTarget& d = job.depth;
  if (whole && d.format == kFormatD32Float) {
    // The quad's two rows of depths, the lanes not drawn kept.
    const __m128 top = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(depthFirst)));
    const __m128 bottom = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(depthFirst + d.rowPitch)));
    const __m128 written = select(laneMask(live), _mm_loadu_ps(z), _mm_movelh_ps(top, bottom));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(depthFirst), _mm_castps_si128(written));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(depthFirst + d.rowPitch), _mm_castps_si128(_mm_movehl_ps(written, written)));
    return;
  }
  for (std::uint32_t lanes = live; lanes != 0; lanes &= lanes - 1) {
    const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
    std::uint8_t* p = laneTexel(depthFirst, l, d.rowPitch, d.texelBytes);
    if (d.format == kFormatD32Float) {
      std::memcpy(p, &z[l], 4);
    } else {
      writeDepthKey(d, p, depthKey(d.format, z[l]));
    }
  }
}

// The outputs of a quad's lanes live into each bound target.
[[gnu::always_inline]] inline void writeQuadTargets(const DrawJob& job, TileScratch& s, std::int32_t x, std::int32_t y,
                                                    std::uint32_t live, bool whole) {
  for (std::uint32_t k = 0; k < job.targetCount; ++k) {
    const ColorTarget& t = job.targets[k];
    if (t.base == nullptr || t.outRegister < 0) continue;
    std::uint8_t* const first = pixelAt(x, y, 0, t.base, t.rowPitch, t.texelBytes);
    const F4* const src[4] = {&s.out[0][t.outRegister], &s.out[1][t.outRegister], &s.out[2][t.outRegister],
                              &s.out[3][t.outRegister]};
    // The 8-bit writer of a target drawn without blending, the most common,
    // inline and for any lanes (no branch on their count).
    if (whole && t.quadWrite == &writeReplaced8Quad<TexelKind::Rgba8>) {
      writeReplaced8Quad<TexelKind::Rgba8>(job, first, t.rowPitch, src, live);
      continue;
    }
    // (One lane costs less by itself through the other writers.)
    if (whole && t.quadWrite != nullptr && kLaneCounts[live] >= 2) {
      t.quadWrite(job, first, t.rowPitch, src, live);
      continue;
    }
    for (std::uint32_t lanes = live; lanes != 0; lanes &= lanes - 1) {
      const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
      t.write(job, t, laneTexel(first, l, t.rowPitch, t.texelBytes), s.out[l][t.outRegister], s.out[l][t.secondRegister]);
    }
  }
}

// Runs the pixel stage over the lanes of mask; the scratch holds every
// lane's inputs and depth.
// whole: all four pixels lie inside the targets.
void shadeQuad(const DrawJob& job, TileScratch& s, std::int32_t x, std::int32_t y, std::uint32_t mask, bool front,
               bool quadDerivatives, bool depthTested, bool whole) {
  std::uint32_t live = mask;
  const DepthTarget& d = job.depth;
  std::uint8_t* const depthFirst = d.base != nullptr ? pixelAt(x, y, 0, d.base, d.rowPitch, d.texelBytes) : nullptr;
  if (job.earlyDepthTest && !depthTested) {
    live = earlyDepth(job, s, x, y, live);
    if (live == 0) return;
  }
  float depth[4] = {s.z[0], s.z[1], s.z[2], s.z[3]};
  if (job.ps != nullptr) {
    KernelIo io = quadIo(job, s);
    if (quadDerivatives && job.quadSpans) {
      live = shadeQuadSpan(job, s, live);
    } else if (quadDerivatives && job.needsDerivatives && s.lanes.ready()) {
      live = shadeInStep(job, s, io, live, depth);
    } else {
      s.textures.mode = QuadTextures::kPlain;
      live = runQuadLanes<true>(job, s, io, live, depth);
    }
    if (job.alphaToCoverage && job.targets[0].outRegister >= 0) {
      for (std::uint32_t l = 0; l < 4; ++l) {
        if (!(s.out[l][job.targets[0].outRegister].w >= 0.5f)) live &= ~(1u << l);
      }
    }
  }
  if (live == 0) return;
  if (depthFirst != nullptr) {
    if (!job.earlyDepth) {
      for (std::uint32_t l = 0; l < 4; ++l) {
        if ((live & (1u << l)) == 0) continue;
        if (!depthStencilTest(job, laneTexel(depthFirst, l, d.rowPitch, d.texelBytes), depth[l], front, true)) {
          live &= ~(1u << l);
        }
      }
    } else if (job.earlyDepthWrite) {
      writeQuadDepths(job, depthFirst, depth, live, whole);
    }
  }
  if (live == 0) return;
  s.passed += kLaneCounts[live];
  if (job.ps == nullptr) return;
  writeQuadTargets(job, s, x, y, live, whole);
}

// The io of each lane of a plainQuads draw's quads, made once a tile:
// quadIo's with lane l's inputs and outputs.
void preparePlainLanes(const DrawJob& job, TileScratch& s) {
  for (std::uint32_t l = 0; l < 4; ++l) {
    KernelIo& io = s.plainIo[l];
    io = quadIo(job, s);
    io.inputs = std::span<const F4>(s.in[l], job.psInputs);
    io.outputs = std::span<F4>(s.out[l], job.psOutputs);
  }
}

// shadeQuad for a triangle's quad of a plainQuads draw, its early depth
// test passed by the lanes of mask: the same steps, without those the draw
// cannot take (derivatives, spans, a late depth test, a depth output,
// alpha to coverage). The lanes' io is preparePlainLanes', which nothing
// between it and here changes: a kernel call waits on no io just stored.
void shadePlainQuad(const DrawJob& job, TileScratch& s, std::int32_t x, std::int32_t y, std::uint32_t mask, bool whole) {
  s.textures.job = &job;
  s.textures.inSpan = false;
  s.textures.mode = QuadTextures::kPlain;
  const ShaderKernel ps = job.ps;
  const std::uint32_t outputs = job.psOutputs;
  s.pixels += kLaneCounts[mask];
  std::uint32_t live = mask;
  for (std::uint32_t lanes = mask; lanes != 0; lanes &= lanes - 1) {
    const auto l = static_cast<std::uint32_t>(__builtin_ctz(lanes));
    zeroLaneOutputs(s, l, outputs);
    KernelIo& io = s.plainIo[l];
    io.depth = s.z[l];
    if (!ps(io)) live &= ~(1u << l);
  }
  if (live == 0) return;
  if (job.earlyDepthWrite) {
    const DepthTarget& d = job.depth;
    writeQuadDepths(job, pixelAt(x, y, 0, d.base, d.rowPitch, d.texelBytes), s.z, live, whole);
  }
  s.passed += kLaneCounts[live];
  writeQuadTargets(job, s, x, y, live, whole);
}

// ---- Rasterising one primitive inside one tile ----

struct Clip {
  std::int32_t x0, y0, x1, y1;  // inclusive pixel bounds
};

// What every quad of a triangle uses, as vectors.
struct TriangleConstants {
  __m128 refX, refY;
  __m128 za, zdx, zdy, bias;
  __m128 minDepth, maxDepth;
  __m128 wa, wdx, wdy;  // the plane of 1/w
};

// The lanes of a quad at (x, y) that pass the depth test of a 32-bit float
// target (every lane inside the target).
[[gnu::always_inline]] inline std::uint32_t earlyDepthFloatQuad(const DrawJob& job, __m128 z, std::int32_t x, std::int32_t y,
                                                                 std::uint32_t mask) {
  const DepthTarget& d = job.depth;
  const auto* row = d.base + static_cast<std::uint64_t>(y) * d.rowPitch + static_cast<std::uint64_t>(x) * 4;
  // Pairs of floats are read with movq, which takes any address (the
  // double that _mm_load_sd reads would have to be 8-byte aligned).
  const __m128 top = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)));
  const __m128 bottom = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + d.rowPitch)));
  const __m128 stored = _mm_movelh_ps(top, bottom);
  __m128 pass;
  switch (job.ds.depthFunc) {
    case kComparisonNever: pass = _mm_setzero_ps(); break;
    case kComparisonLess: pass = _mm_cmplt_ps(z, stored); break;
    case kComparisonEqual: pass = _mm_cmpeq_ps(z, stored); break;
    case kComparisonLessEqual: pass = _mm_cmple_ps(z, stored); break;
    case kComparisonGreater: pass = _mm_cmpgt_ps(z, stored); break;
    case kComparisonNotEqual: pass = _mm_cmpneq_ps(z, stored); break;
    case kComparisonGreaterEqual: pass = _mm_cmpge_ps(z, stored); break;
    default: return mask;
  }
  return mask & static_cast<std::uint32_t>(_mm_movemask_ps(pass));
}

// One quad of a triangle at (x, y) with the covered lanes of mask: depth,
// the early depth test, the interpolated inputs, then the pixel stage.
// whole: all four pixels lie inside the target.
// Affine: w is 1 all over the triangle (its 1/w plane is the constant 1,
// as in 2D drawing), so values need no division by it: v x 1 is v.
template <bool Affine>
void triangleQuad(const DrawJob& job, TileScratch& s, const Triangle& t, const TriangleConstants& k,
                  const float* planes, std::int32_t x, std::int32_t y, std::uint32_t mask, bool whole) {
  // Pixel centres relative to the planes' reference point.
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 rx = _mm_sub_ps(
      _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 0, 1))), half), k.refX);
  const __m128 ry = _mm_sub_ps(
      _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 0, 1, 1))), half), k.refY);
  __m128 z = _mm_add_ps(_mm_add_ps(_mm_add_ps(k.za, _mm_mul_ps(k.zdx, rx)), _mm_mul_ps(k.zdy, ry)), k.bias);
  // min(max(z, minDepth), maxDepth), NaN kept.
  z = _mm_min_ps(k.maxDepth, _mm_max_ps(k.minDepth, z));
  _mm_storeu_ps(s.z, z);
  // The depth test before anything is interpolated, when it may run before
  // the pixel kernel.
  if (job.earlyDepthTest) {
    if (whole && job.depth.format == kFormatD32Float) {
      mask = earlyDepthFloatQuad(job, z, x, y, mask);
    } else {
      mask = earlyDepth(job, s, x, y, mask);
    }
    if (mask == 0) return;
  }
  // 1 / (1/w), 0 where 1/w is 0.
  __m128 w = _mm_set1_ps(1.0f);
  if (!Affine) {
    const __m128 invW = _mm_add_ps(_mm_add_ps(k.wa, _mm_mul_ps(k.wdx, rx)), _mm_mul_ps(k.wdy, ry));
    w = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), invW), _mm_cmpneq_ps(invW, _mm_setzero_ps()));
  }
  // Every lane's inputs, those outside the triangle too (they only matter
  // for derivatives, and cost less than telling them apart). Lane l lies in
  // column l & 1 and row l >> 1: a + dx x is made once a column and dy y
  // once a row, then added, as (a + dx x) + dy y at each lane.
  const __m128 lx[2] = {_mm_shuffle_ps(rx, rx, 0x00), _mm_shuffle_ps(rx, rx, 0x55)};
  const __m128 ly[2] = {_mm_shuffle_ps(ry, ry, 0x00), _mm_shuffle_ps(ry, ry, 0xAA)};
  const __m128 lw[4] = {_mm_shuffle_ps(w, w, 0x00), _mm_shuffle_ps(w, w, 0x55), _mm_shuffle_ps(w, w, 0xAA),
                        _mm_shuffle_ps(w, w, 0xFF)};
  const float* p = planes + 4;
  const InputRegister* const end = job.inputRegisters.data() + job.inputRegisters.size();
  for (const InputRegister* r = job.inputRegisters.data(); r != end; ++r, p += 12) {
    const __m128 a = _mm_loadu_ps(p);
    const __m128 dx = _mm_loadu_ps(p + 4);
    const __m128 dy = _mm_loadu_ps(p + 8);
    const __m128 flat = laneMask(r->flatMask);
    const std::uint32_t reg = r->psRegister;
    const __m128 across[2] = {_mm_add_ps(a, _mm_mul_ps(dx, lx[0])), _mm_add_ps(a, _mm_mul_ps(dx, lx[1]))};
    const __m128 down[2] = {_mm_mul_ps(dy, ly[0]), _mm_mul_ps(dy, ly[1])};
    for (std::uint32_t l = 0; l < 4; ++l) {
      const __m128 v = _mm_add_ps(across[l & 1u], down[l >> 1]);
      store4(s.in[l][reg], Affine ? v : select(flat, v, _mm_mul_ps(v, lw[l])));
    }
  }
  if (job.positionRegister >= 0) {
    // (x, y, z, w) of each lane: the pixel centre, depth and w.
    const std::uint32_t reg = static_cast<std::uint32_t>(job.positionRegister);
    __m128 px = _mm_add_ps(rx, k.refX);
    __m128 py = _mm_add_ps(ry, k.refY);
    __m128 pz = z;
    __m128 pw = w;
    _MM_TRANSPOSE4_PS(px, py, pz, pw);
    store4(s.in[0][reg], px);
    store4(s.in[1][reg], py);
    store4(s.in[2][reg], pz);
    store4(s.in[3][reg], pw);
  }
  if (job.plainQuads) {
    shadePlainQuad(job, s, x, y, mask, whole);
    return;
  }
  shadeQuad(job, s, x, y, mask, t.front, true, true, whole);
}

// The span's input registers, pixel after pixel: each the plane's value at
// the pixel (times w where not flat).
template <bool Affine>
void interpolateSpan(const DrawJob& job, TileScratch& s, const float* planes, __m128 ry, const float* rx,
                     const float* w, std::uint32_t count) {
  const float* p = planes + 4;
  const InputRegister* const end = job.inputRegisters.data() + job.inputRegisters.size();
  for (const InputRegister* r = job.inputRegisters.data(); r != end; ++r, p += 12) {
    const __m128 a = _mm_loadu_ps(p);
    const __m128 dx = _mm_loadu_ps(p + 4);
    const __m128 down = _mm_mul_ps(_mm_loadu_ps(p + 8), ry);
    F4* in = s.spanIn[r->psRegister];
    if (Affine) {
      for (std::uint32_t i = 0; i < count; ++i) {
        store4(in[i], _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(dx, _mm_set1_ps(rx[i]))), down));
      }
    } else {
      const __m128 flat = laneMask(r->flatMask);
      for (std::uint32_t i = 0; i < count; ++i) {
        const __m128 v = _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(dx, _mm_set1_ps(rx[i]))), down);
        store4(in[i], select(flat, v, _mm_mul_ps(v, _mm_set1_ps(w[i]))));
      }
    }
  }
}

// interpolateSpan two pixels at a time (each 128-bit half one pixel's four
// components, with interpolateSpan's operations lane by lane).
template <bool Affine>
[[gnu::target("avx2")]] void interpolateSpanByAvx2(const DrawJob& job, TileScratch& s, const float* planes, __m128 ry,
                                                   const float* rx, const float* w, std::uint32_t count) {
  const __m256i pairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const float* p = planes + 4;
  const InputRegister* const end = job.inputRegisters.data() + job.inputRegisters.size();
  for (const InputRegister* r = job.inputRegisters.data(); r != end; ++r, p += 12) {
    const __m128 a4 = _mm_loadu_ps(p);
    const __m128 dx4 = _mm_loadu_ps(p + 4);
    const __m128 down4 = _mm_mul_ps(_mm_loadu_ps(p + 8), ry);
    const __m256 a = _mm256_broadcast_ps(&a4);
    const __m256 dx = _mm256_broadcast_ps(&dx4);
    const __m256 down = _mm256_broadcast_ps(&down4);
    const __m128 flat4 = laneMask(r->flatMask);
    const __m256 flat = _mm256_broadcast_ps(&flat4);
    F4* in = s.spanIn[r->psRegister];
    std::uint32_t i = 0;
    // rx and w are float rows: a pair may start 4 bytes past an 8-byte line.
    for (; i + 2 <= count; i += 2) {
      const __m256 x = _mm256_permutevar8x32_ps(
          _mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rx + i)))), pairs);
      const __m256 v = _mm256_add_ps(_mm256_add_ps(a, _mm256_mul_ps(dx, x)), down);
      if (Affine) {
        _mm256_storeu_ps(&in[i].x, v);
      } else {
        const __m256 wi = _mm256_permutevar8x32_ps(
            _mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i)))), pairs);
        _mm256_storeu_ps(&in[i].x, _mm256_blendv_ps(_mm256_mul_ps(v, wi), v, flat));
      }
    }
    if (i < count) {
      const __m128 v = _mm_add_ps(_mm_add_ps(a4, _mm_mul_ps(dx4, _mm_set1_ps(rx[i]))), down4);
      store4(in[i], Affine ? v : select(flat4, v, _mm_mul_ps(v, _mm_set1_ps(w[i]))));
    }
  }
}

// in[i] = column[i] + down for i < count, two pixels at a time.
[[gnu::target("avx2")]] void addRowTermByAvx2(const F4* column, __m128 down4, F4* in, std::uint32_t count) {
  const __m256 down = _mm256_broadcast_ps(&down4);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) _mm256_storeu_ps(&in[i].x, _mm256_add_ps(_mm256_loadu_ps(&column[i].x), down));
  if (i < count) store4(in[i], _mm_add_ps(_mm_loadu_ps(&column[i].x), down4));
}

// The column terms of the triangle of these planes in the tile of
// column x (TileScratch::Columns), made for the span's count columns from x
// on where they were not yet.
TileScratch::Columns& affineColumns(const DrawJob& job, TileScratch& s, const float* planes, const float* rx,
                                    std::int32_t x, std::uint32_t count) {
  const std::int32_t x0 = x & ~(kTile - 1);
  const auto first = static_cast<std::uint32_t>(x - x0);
  const std::size_t registers = job.inputRegisters.size();
  TileScratch::Columns* c = nullptr;
  for (TileScratch::Columns& candidate : s.columns) {
    if (candidate.planes == planes && candidate.x0 == x0) c = &candidate;
  }
  if (c == nullptr) {
    c = &s.columns[s.nextColumns];
    s.nextColumns = (s.nextColumns + 1) % 2;
    c->planes = planes;
    c->x0 = x0;
    c->made = 0;
    for (TileScratch::Columns::TapRow& row : c->tapRows) row.count = 0;
    if (c->terms.size() < registers * kTile) {
      c->terms.resize(registers * kTile);
      c->xs.resize(registers * kTile + 8);
      c->ys.resize(registers * kTile + 8);
    }
    c->flat = 0;
    for (std::size_t r = 0; r < registers && r < 64; ++r) {
      const float* q = planes + 4 + 12 * r;
      bool flat = true;
      for (std::uint32_t k = 0; k < 4 && flat; ++k) {
        flat = q[4 + k] == 0.0f && q[8 + k] == 0.0f && std::isfinite(q[k]) && !(q[k] == 0.0f && std::signbit(q[k]));
      }
      if (flat) c->flat |= std::uint64_t{1} << r;
    }
  }
  const std::uint64_t span = (count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << first;
  const std::uint64_t missing = span & ~c->made;
  c->made |= span;
  if (missing == 0) return *c;
  const float* p = planes + 4;
  for (std::size_t r = 0; r < registers; ++r, p += 12) {
    if (r < 64 && ((c->flat >> r) & 1u) != 0) continue;
    const __m128 a = _mm_loadu_ps(p);
    const __m128 dx = _mm_loadu_ps(p + 4);
    F4* terms = c->terms.data() + r * kTile;
    float* xs = c->xs.data() + r * kTile;
    float* ys = c->ys.data() + r * kTile;
    for (std::uint64_t m = missing; m != 0; m &= m - 1) {
      const auto i = static_cast<std::uint32_t>(__builtin_ctzll(m));
      const __m128 term = _mm_add_ps(a, _mm_mul_ps(dx, _mm_set1_ps(rx[i - first])));
      store4(terms[i], term);
      xs[i] = _mm_cvtss_f32(term);
      ys[i] = _mm_cvtss_f32(_mm_shuffle_ps(term, term, _MM_SHUFFLE(1, 1, 1, 1)));
    }
  }
  return *c;
}

// interpolateSpan<true> through the column terms of the triangle in its
// tile (TileScratch::Columns): the same operations, a + dx x once per
// column of a tile, then its row's dy y added at each row.
void interpolateAffineSpan(const DrawJob& job, TileScratch& s, const float* planes, __m128 ry, const float* rx,
                           std::int32_t x, std::uint32_t count) {
  TileScratch::Columns& c = affineColumns(job, s, planes, rx, x, count);
  const auto first = static_cast<std::uint32_t>(x - c.x0);
  const std::size_t registers = job.inputRegisters.size();
  const std::uint32_t filled = s.flatRowsOf == planes ? s.flatRowsCount : 0;
  const float* p = planes + 4;
  for (std::size_t r = 0; r < registers; ++r, p += 12) {
    F4* in = s.spanIn[job.inputRegisters[r].psRegister];
    if (r < 64 && ((c.flat >> r) & 1u) != 0) {
      const __m128 a = _mm_loadu_ps(p);
      for (std::uint32_t i = filled; i < count; ++i) store4(in[i], a);
      continue;
    }
    const __m128 down = _mm_mul_ps(_mm_loadu_ps(p + 8), ry);
    const F4* column = c.terms.data() + r * kTile + first;
    if (kAvx2) {
      addRowTermByAvx2(column, down, in, count);
    } else {
      for (std::uint32_t i = 0; i < count; ++i) store4(in[i], _mm_add_ps(_mm_loadu_ps(&column[i].x), down));
    }
  }
  if (c.flat != 0) {
    s.flatRowsOf = planes;
    s.flatRowsCount = std::max(filled, count);
  }
}

// The x of input register r at a span's pixels as interpolateAffineSpan
// makes them (column terms xs from the span's first column on, plus the
// row's term) into row.u with tapCodes8Row's room, and whether the y terms
// ys there are one value's bits.
[[gnu::target("avx2")]] void makeTapRow(const float* xs, const float* ys, float downX, std::uint32_t count,
                                        TileScratch::Columns::TapRow& row) {
  const __m256 dx = _mm256_set1_ps(downX);
  const __m256i first = _mm256_set1_epi32(std::bit_cast<std::int32_t>(ys[0]));
  const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i differ = _mm256_setzero_si256();
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(count - i)), index);
    const __m256i y = _mm256_castps_si256(_mm256_loadu_ps(ys + i));
    differ = _mm256_or_si256(differ, _mm256_andnot_si256(_mm256_cmpeq_epi32(y, first), lanes));
    _mm256_store_ps(row.u + i, _mm256_and_ps(_mm256_add_ps(_mm256_loadu_ps(xs + i), dx), _mm256_castsi256_ps(lanes)));
  }
  _mm256_store_ps(row.u + ((count + 7u) & ~7u), _mm256_setzero_ps());
  row.alike = _mm256_testz_si256(differ, differ) != 0;
}

// Whether the y terms ys of a span's count columns plus the row's term
// downY are one value's bits.
[[gnu::target("avx2")]] bool oneTapY(const float* ys, float downY, std::uint32_t count) {
  const __m256 dy = _mm256_set1_ps(downY);
  const __m256i row = _mm256_set1_epi32(std::bit_cast<std::int32_t>(ys[0] + downY));
  const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(count - i)), index);
    const __m256i y = _mm256_castps_si256(_mm256_add_ps(_mm256_loadu_ps(ys + i), dy));
    const __m256i differ = _mm256_andnot_si256(_mm256_cmpeq_epi32(y, row), lanes);
    if (!_mm256_testz_si256(differ, differ)) return false;
  }
  return true;
}

// A tap span of a triangle without perspective (DrawJob::tapSpans) written
// from the column terms of its coordinates, the inputs' rows left unmade:
// false (nothing written) where the y of a tap differ or the fixed-point
// taps decline.
bool affineTapSpan(const DrawJob& job, TileScratch& s, const float* planes, __m128 ry, const float* rx,
                   std::int32_t x, std::uint32_t count, std::uint8_t* texel, bool bgra) {
  if (!kAvx2) return false;
  const std::uint32_t taps = job.tapSpanCorners ? 4 : 1;
  std::size_t index[4] = {};
  for (std::uint32_t k = 0; k < taps; ++k) {
    const auto found = std::find_if(job.inputRegisters.begin(), job.inputRegisters.end(), [&](const InputRegister& r) {
      return r.psRegister == job.tapSpanCoordinates + k;
    });
    if (found == job.inputRegisters.end()) return false;
    index[k] = static_cast<std::size_t>(found - job.inputRegisters.begin());
    if (index[k] >= 64) return false;
  }
  TileScratch::Columns& c = affineColumns(job, s, planes, rx, x, count);
  const auto first = static_cast<std::uint32_t>(x - c.x0);
  const float* u[4] = {};
  float v[4] = {};
  for (std::uint32_t k = 0; k < taps; ++k) {
    const std::size_t r = index[k];
    TileScratch::Columns::TapRow& row = c.tapRows[k];
    u[k] = row.u;
    if (((c.flat >> r) & 1u) != 0) {
      // Every pixel's value is the plane's own.
      std::fill(row.u, row.u + kKernelSpanPixels + 8, 0.0f);
      std::fill(row.u, row.u + count, planes[4 + 12 * r]);
      row.count = 0;
      v[k] = planes[4 + 12 * r + 1];
      continue;
    }
    alignas(16) float down[4];
    _mm_store_ps(down, _mm_mul_ps(_mm_loadu_ps(planes + 4 + 12 * r + 8), ry));
    const std::size_t at = r * kTile + first;
    const float* ys = c.ys.data() + at;
    const auto downX = std::bit_cast<std::uint32_t>(down[0]);
    if (row.count != count || row.first != first || row.downX != downX) {
      makeTapRow(c.xs.data() + at, ys, down[0], count, row);
      row.first = first;
      row.count = count;
      row.downX = downX;
    }
    // (y terms of one value's bits give one y whatever the row's term.)
    if (!row.alike && !oneTapY(ys, down[1], count)) return false;
    v[k] = ys[0] + down[1];
  }
  const TextureSlot& t = job.textures[job.tapSpanSlot];
  if (job.tapSpanCorners) return cornerCodes8Rows(t, u, v, count, texel, bgra);
  return tapCodes8Row(t, u[0], v[0], count, job.tapSpanWrite, job.tapSpanAlpha, texel, bgra);
}

// The position register of a span's pixels, (rx + refX, py, z, w) each (w:
// 1 where null), as shadeSpan's four-pixel transposes write it, eight pixels
// to four 32-byte stores; the last count % 8 pixels are left to the caller.
[[gnu::target("avx2")]] std::uint32_t spanPositionsByAvx2(F4* in, const float* rx, const float* z, const float* w,
                                                         __m128 refX4, __m128 py4, std::uint32_t count) {
  const __m256 refX = _mm256_broadcast_ps(&refX4);
  const __m256 py = _mm256_broadcast_ps(&py4);
  const __m256 one = _mm256_set1_ps(1.0f);
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 px = _mm256_add_ps(_mm256_loadu_ps(rx + i), refX);
    const __m256 pz = _mm256_loadu_ps(z + i);
    const __m256 pw = w == nullptr ? one : _mm256_loadu_ps(w + i);
    // Per 128-bit half, the transpose of four pixels; then the halves'
    // pixels put in order, two a store.
    const __m256 xy0 = _mm256_unpacklo_ps(px, py);
    const __m256 zw0 = _mm256_unpacklo_ps(pz, pw);
    const __m256 xy1 = _mm256_unpackhi_ps(px, py);
    const __m256 zw1 = _mm256_unpackhi_ps(pz, pw);
    const __m256 p04 = _mm256_shuffle_ps(xy0, zw0, 0x44);
    const __m256 p15 = _mm256_shuffle_ps(xy0, zw0, 0xEE);
    const __m256 p26 = _mm256_shuffle_ps(xy1, zw1, 0x44);
    const __m256 p37 = _mm256_shuffle_ps(xy1, zw1, 0xEE);
    _mm256_storeu_ps(&in[i].x, _mm256_permute2f128_ps(p04, p15, 0x20));
    _mm256_storeu_ps(&in[i + 2].x, _mm256_permute2f128_ps(p26, p37, 0x20));
    _mm256_storeu_ps(&in[i + 4].x, _mm256_permute2f128_ps(p04, p15, 0x31));
    _mm256_storeu_ps(&in[i + 6].x, _mm256_permute2f128_ps(p26, p37, 0x31));
  }
  return i;
}

// shadeSpan's 1 / (1/w) (0 where 1/w is 0) of the pixels' whole groups of
// eight, with its operations lane by lane (pixel i with lane i % 4 of wa,
// wdx and down); returns how many it made.
[[gnu::target("avx2")]] std::uint32_t spanWByAvx2(__m128 wa4, __m128 wdx4, __m128 down4, const float* rx, float* w,
                                                 std::uint32_t count) {
  const __m256 wa = _mm256_broadcast_ps(&wa4);
  const __m256 wdx = _mm256_broadcast_ps(&wdx4);
  const __m256 down = _mm256_broadcast_ps(&down4);
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 invW = _mm256_add_ps(_mm256_add_ps(wa, _mm256_mul_ps(wdx, _mm256_loadu_ps(rx + i))), down);
    _mm256_storeu_ps(w + i, _mm256_and_ps(_mm256_div_ps(_mm256_set1_ps(1.0f), invW),
                                          _mm256_cmp_ps(invW, _mm256_setzero_ps(), _CMP_NEQ_UQ)));
  }
  return i;
}

// Keys into the depth bits of count D24S8 texels from texel on, eight at a
// time, the stencil bytes kept; returns how many it wrote.
[[gnu::target("avx2")]] std::uint32_t writeD24KeysByAvx2(std::uint8_t* texel, const std::int32_t* keys,
                                                        std::uint32_t count) {
  const __m256i low24 = _mm256_set1_epi32(0xFFFFFF);
  const __m256i stencil = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8, texel += 32) {
    const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texel));
    const __m256i codes = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + i)), low24);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(texel), _mm256_or_si256(_mm256_and_si256(stored, stencil), codes));
  }
  return i;
}

// Zeroes count pixels' registers, two a store.
[[gnu::target("avx")]] void zeroSpanByAvx(F4* out, std::uint32_t count) {
  const __m256 zero = _mm256_setzero_ps();
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) _mm256_storeu_ps(&out[i].x, zero);
  if (i < count) _mm_storeu_ps(&out[i].x, _mm_setzero_ps());
}

// Whether every texel a filter of points or linear taps reads at
// coordinates (x, y) within low .. high (lanes 0 and 1; unordered: set in a
// lane where one of them is NaN) holds alpha 0 in the span kernel's texture
// (DrawJob::clearSpanRows). A tap at c over n texels reads texels
// floor(c n - 0.5) and the one after, or floor(c n), clamped: the texels
// looked at here reach a texel further each way, which no rounding of those
// steps passes. False where a coordinate is not finite or lies far outside.
bool coordinatesReadClearTexels(const DrawJob& job, __m128 low, __m128 high, __m128 unordered) {
  if ((_mm_movemask_ps(unordered) & 3) != 0) return false;
  alignas(16) float lows[4];
  alignas(16) float highs[4];
  _mm_store_ps(lows, low);
  _mm_store_ps(highs, high);
  constexpr float kFar = 1.0e6f;
  if (!(lows[0] >= -kFar && lows[1] >= -kFar && highs[0] <= kFar && highs[1] <= kFar)) return false;
  const auto texels = [](float from, float to, std::uint32_t size, std::int32_t* first, std::int32_t* last) {
    const float n = static_cast<float>(size);
    const auto top = static_cast<std::int32_t>(size) - 1;
    *first = std::clamp(static_cast<std::int32_t>(std::floor(from * n - 0.5f)) - 1, 0, top);
    *last = std::clamp(static_cast<std::int32_t>(std::floor(to * n - 0.5f)) + 2, 0, top);
  };
  std::int32_t x0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y0 = 0;
  std::int32_t y1 = 0;
  texels(lows[0], highs[0], job.clearSpanWidth, &x0, &x1);
  texels(lows[1], highs[1], job.clearSpanHeight, &y0, &y1);
  const std::int32_t n = x1 - x0 + 1;
  const std::uint64_t columns = (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1) << x0;
  for (std::int32_t y = y0; y <= y1; ++y) {
    if ((job.clearSpanRows[static_cast<std::size_t>(y)] & columns) != 0) return false;
  }
  return true;
}

// coordinatesReadClearTexels over the coordinates of the span's pixels (uv).
bool spanReadsClearTexels(const DrawJob& job, const F4* uv, std::uint32_t count) {
  const float inf = std::numeric_limits<float>::infinity();
  __m128 low = _mm_set1_ps(inf);
  __m128 high = _mm_set1_ps(-inf);
  __m128 unordered = _mm_setzero_ps();
  for (std::uint32_t i = 0; i < count; ++i) {
    const __m128 c = _mm_loadu_ps(&uv[i].x);
    low = _mm_min_ps(low, c);
    high = _mm_max_ps(high, c);
    unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(c, c));
  }
  return coordinatesReadClearTexels(job, low, high, unordered);
}

// The planes of the pixel-shader input register psRegister of an affine
// triangle (a + dx rx + dy ry, the planes after the depth's four floats, 12
// floats an input in the draw's input order), and its value at a column's
// pixel centre of a row, as interpolateAffineSpan computes it.
struct AffineInput {
  __m128 a;
  __m128 dx;
  __m128 dy;
  __m128 at(const TriangleConstants& k, std::int32_t column, __m128 ry) const {
    const __m128 rx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(column)), _mm_set1_ps(0.5f)), k.refX);
    return _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(dx, rx)), _mm_mul_ps(dy, ry));
  }
};

// False when the draw has no input of that register.
bool findAffineInput(const DrawJob& job, const float* planes, std::int32_t psRegister, AffineInput* out) {
  const auto input = std::find_if(job.inputRegisters.begin(), job.inputRegisters.end(),
                                  [&](const InputRegister& r) { return r.psRegister == psRegister; });
  if (input == job.inputRegisters.end()) return false;
  const float* p = planes + 4 + 12 * (input - job.inputRegisters.begin());
  *out = AffineInput{_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8)};
  return true;
}

// spanReadsClearTexels of the coordinates an affine triangle interpolates
// (interpolateAffineSpan's) at columns x0 .. x1 of the rows ry0 .. ry1 (as
// triangleSpan makes them), from the rectangle's corners alone. Each
// coordinate is (a + dx rx) + dy ry with rx = (x + 0.5) - refX, every
// rounding monotonic in rx and in ry: where the corners are finite, every
// pixel's lies between them, so the corners bound the rectangle as its every
// pixel would; where a corner is NaN or far, the bounds of its pixels hold
// it too and the answer is no either way.
bool affineReadsClearTexels(const DrawJob& job, const TriangleConstants& k, const float* planes, std::int32_t x0,
                            std::int32_t x1, __m128 ry0, __m128 ry1) {
  AffineInput input;
  if (!findAffineInput(job, planes, job.clearSpanInput, &input)) return false;
  const __m128 c[4] = {input.at(k, x0, ry0), input.at(k, x1, ry0), input.at(k, x0, ry1), input.at(k, x1, ry1)};
  __m128 low = c[0];
  __m128 high = c[0];
  __m128 unordered = _mm_cmpunord_ps(c[0], c[0]);
  for (int i = 1; i < 4; ++i) {
    low = _mm_min_ps(low, c[i]);
    high = _mm_max_ps(high, c[i]);
    unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(c[i], c[i]));
  }
  return coordinatesReadClearTexels(job, low, high, unordered);
}

// Pixels x .. x + count - 1 of row y of a triangle (every one inside the
// target, covered and past the depth test) through the span kernel: the
// inputs triangleQuad<Affine> would give each pixel, the kernel, then the
// depth and the targets as shadeQuad writes them. rx: the pixels' centres
// less the planes' reference x, z their depths; keys, where the depth test
// made them, z's D24S8 keys (d24Keys), else null.
template <bool Affine>
void shadeSpan(const DrawJob& job, TileScratch& s, const TriangleConstants& k, const float* planes, std::int32_t x,
               std::int32_t y, __m128 ry, const float* rx, const float* z, const std::int32_t* keys,
               std::uint32_t count) {
  // 1 / (1/w), 0 where 1/w is 0.
  alignas(16) float w[kKernelSpanPixels + 3];
  if (!Affine) {
    const __m128 down = _mm_mul_ps(k.wdy, ry);
    for (std::uint32_t i = kAvx2 ? spanWByAvx2(k.wa, k.wdx, down, rx, w, count) : 0; i < count; i += 4) {
      const __m128 invW = _mm_add_ps(_mm_add_ps(k.wa, _mm_mul_ps(k.wdx, _mm_loadu_ps(rx + i))), down);
      _mm_store_ps(w + i, _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), invW), _mm_cmpneq_ps(invW, _mm_setzero_ps())));
    }
  }
  // The kernel's tap written in fixed point (every pixel kept, no depth).
  std::uint8_t* tapTexel = nullptr;
  bool tapBgra = false;
  if (job.tapSpans) {
    const ColorTarget& target = job.targets[job.tapSpanTarget];
    tapTexel = pixelAt(x, y, 0, target.base, target.rowPitch, target.texelBytes);
    tapBgra = target.kind == TexelKind::Bgra8;
    // The texels two rows down asked for ahead: a tile's spans step a row
    // at a time, and a blend reads its texels before it writes them.
    if (job.tapSpanWrite == TapWrite::kBlendColour && y + 2 < job.rectY1) {
      const std::uint8_t* ahead = tapTexel + std::size_t{2} * target.rowPitch;
      for (std::uint32_t b = 0; b < count * 4; b += 64) _mm_prefetch(reinterpret_cast<const char*>(ahead + b), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(ahead + count * 4 - 1), _MM_HINT_T0);
    }
    // Without perspective the taps' coordinates come from the column terms
    // and the rows of every input stay unmade.
    if (Affine && affineTapSpan(job, s, planes, ry, rx, x, count, tapTexel, tapBgra)) {
      s.pixels += count;
      s.passed += count;
      return;
    }
  }
  // (A perspective span writes its inputs whole, over any kept flat rows.)
  if (!Affine) s.flatRowsOf = nullptr;
  if (Affine) {
    interpolateAffineSpan(job, s, planes, ry, rx, x, count);
  } else if (kAvx2) {
    interpolateSpanByAvx2<Affine>(job, s, planes, ry, rx, w, count);
  } else {
    interpolateSpan<Affine>(job, s, planes, ry, rx, w, count);
  }
  // Where the kernel's every output alpha is not above 0, which every
  // target keeps its texels under (its pixels kept, as it keeps them all).
  // (triangleSpan asked it of the affine spans it tests no depth for.)
  if (job.clearSpanInput >= 0 && !(Affine && !job.earlyDepthTest) &&
      spanReadsClearTexels(job, s.spanIn[job.clearSpanInput], count)) {
    s.pixels += count;
    s.passed += count;
    return;
  }
  if (!Affine && job.tapSpans) {
    const TextureSlot& t = job.textures[job.tapSpanSlot];
    const F4* const* corners = s.spanInputs + job.tapSpanCoordinates;
    if (job.tapSpanCorners ? cornerCodes8Span(t, corners, count, tapTexel, tapBgra)
                           : tapCodes8Span(t, s.spanIn[job.tapSpanCoordinates], count, job.tapSpanWrite,
                                           job.tapSpanAlpha, tapTexel, tapBgra)) {
      s.pixels += count;
      s.passed += count;
      return;
    }
  }
  if (job.positionRegister >= 0 && job.spanPosition) {
    F4* in = s.spanIn[job.positionRegister];
    const __m128 py = _mm_add_ps(ry, k.refY);
    const __m128 one = _mm_set1_ps(1.0f);
    const std::uint32_t done = kAvx2 ? spanPositionsByAvx2(in, rx, z, Affine ? nullptr : w, k.refX, py, count) : 0;
    for (std::uint32_t i = done; i < count; i += 4) {
      __m128 px = _mm_add_ps(_mm_loadu_ps(rx + i), k.refX);
      __m128 pyy = py;
      __m128 pz = _mm_loadu_ps(z + i);
      __m128 pw = Affine ? one : _mm_load_ps(w + i);
      _MM_TRANSPOSE4_PS(px, pyy, pz, pw);
      if (i + 4 <= count) {
        store4(in[i], px);
        store4(in[i + 1], pyy);
        store4(in[i + 2], pz);
        store4(in[i + 3], pw);
        continue;
      }
      const __m128 lanes[4] = {px, pyy, pz, pw};
      for (std::uint32_t l = 0; i + l < count; ++l) store4(in[i + l], lanes[l]);
    }
  }
  for (std::uint32_t r = 0; r < job.psOutputs && job.spanZeroOutputs; ++r) {
    if (kAvx2) {
      zeroSpanByAvx(s.spanOut[r], count);
    } else {
      for (std::uint32_t i = 0; i < count; ++i) store4(s.spanOut[r][i], _mm_setzero_ps());
    }
  }
  // Output register 0 as the kernel would write it: an input's row itself
  // where the kernel only passes that input on.
  const F4* outputZero = s.spanOut[0];
  KernelSpanIo io;
  if (job.spanOutputInput >= 0) {
    outputZero = s.spanIn[job.spanOutputInput];
  } else {
    io.constants = job.psConstants;
    io.constantSlots = job.psConstantSlots;
    io.count = count;
    io.inputs = s.spanInputs;
    io.inputRegisters = job.psInputs;
    io.outputs = s.spanOutputs;
    io.outputRegisters = job.psOutputs;
    io.textures = &s.textures;
    s.textures.job = &job;
    s.textures.mode = QuadTextures::kPlain;
    s.textures.inSpan = true;
    job.psSpan(io);
  }
  const auto outputRow = [&](std::int32_t reg) -> const F4* { return reg == 0 ? outputZero : s.spanOut[reg]; };
  s.pixels += count;
  const std::uint64_t all = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  std::uint64_t kept = all & ~io.discarded;
  s.passed += io.discarded == 0 ? count : static_cast<std::uint64_t>(__builtin_popcountll(kept));
  // The kept pixels, run after run (the whole span unless some were
  // discarded).
  while (kept != 0) {
    const auto first = static_cast<std::uint32_t>(__builtin_ctzll(kept));
    const std::uint64_t rest = kept >> first;
    const auto run = ~rest == 0 ? 64u - first : static_cast<std::uint32_t>(__builtin_ctzll(~rest));
    kept = first + run >= 64 ? 0 : kept & ~((std::uint64_t{1} << (first + run)) - 1);
    const std::int32_t at = x + static_cast<std::int32_t>(first);
    if (job.earlyDepthWrite) {
      const DepthTarget& d = job.depth;
      std::uint8_t* texel = pixelAt(at, y, 0, d.base, d.rowPitch, d.texelBytes);
      std::uint32_t i = first;
      if (d.format == kFormatD24UnormS8Uint) {
        // Eight or four keys at a time into the depth bits, the stencil
        // byte kept.
        if (kAvx2 && keys != nullptr) {
          const std::uint32_t done = writeD24KeysByAvx2(texel, keys + i, run);
          i += done;
          texel += std::size_t{4} * done;
        }
        for (; i + 4 <= first + run; i += 4, texel += 16) {
          const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
          const __m128i made =
              keys != nullptr ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i)) : d24Keys(z + i);
          const __m128i codes = _mm_and_si128(made, _mm_set1_epi32(0xFFFFFF));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(texel),
                           _mm_or_si128(_mm_and_si128(stored, _mm_set1_epi32(static_cast<int>(0xFF000000u))), codes));
        }
      }
      for (; i < first + run; ++i, texel += d.texelBytes) {
        if (d.format == kFormatD32Float) {
          std::memcpy(texel, &z[i], 4);
        } else {
          writeDepthKey(d, texel, depthKey(d.format, z[i]));
        }
      }
    }
    for (std::uint32_t t = 0; t < job.targetCount; ++t) {
      const ColorTarget& target = job.targets[t];
      if (target.base == nullptr || target.outRegister < 0) continue;
      std::uint8_t* texel = pixelAt(at, y, 0, target.base, target.rowPitch, target.texelBytes);
      const F4* colour = outputRow(target.outRegister) + first;
      if (target.spanWrite) {
        target.spanWrite(job, texel, colour, run);
        continue;
      }
      const F4* second = outputRow(target.secondRegister) + first;
      for (std::uint32_t i = 0; i < run; ++i, texel += target.texelBytes) {
        target.write(job, target, texel, colour[i], second[i]);
      }
    }
  }
}

// Whether each of the draw's value inputs (DrawJob::uniformValueInputs)
// is the same at every pixel of an affine triangle of these planes: each
// component's plane flat (both steps zeros) at a finite value other than
// -0, which (a + 0 rx) + 0 ry gives back at every pixel whatever the
// zeros' signs.
bool flatValueInputs(const DrawJob& job, const float* planes) {
  const float* p = planes + 4;
  for (const InputRegister& r : job.inputRegisters) {
    const float* c = p;
    p += 12;
    if ((job.uniformValueInputs & (1u << r.psRegister)) == 0) continue;
    for (std::uint32_t k = 0; k < 4; ++k) {
      const float a = c[k];
      if (c[4 + k] != 0.0f || c[8 + k] != 0.0f || !std::isfinite(a) || (a == 0.0f && std::signbit(a))) return false;
    }
  }
  return true;
}

// The texels, first and count of them (at most size), that a filter of
// points or linear taps reads along an axis of size texels at coordinates
// within low .. high, clamped or wrapped (first then in 0 .. size - 1, the
// texels after it wrapping round). A tap at c reads texel floor(c n), or
// floor(c n - 0.5) and the one after, moved a texel on where the
// coordinate lies within kTexelCentreReach of the next texel's centre (its
// weight then 0): the texels looked at reach a thousandth of a texel
// further each way than that, which no rounding of those steps passes for
// coordinates within kNearCoordinates.
constexpr float kNearCoordinates = 8.0f;
void axisTexels(float low, float high, std::uint32_t size, bool wrap, std::int64_t* first, std::int64_t* count) {
  const auto n = static_cast<double>(size);
  constexpr double kSlack = 1.0e-3;
  std::int64_t from = static_cast<std::int64_t>(std::floor(static_cast<double>(low) * n - 0.5 - kSlack));
  std::int64_t to =
      static_cast<std::int64_t>(std::floor(static_cast<double>(high) * n - 0.5 + kSlack + kTexelCentreReach)) + 1;
  const auto top = static_cast<std::int64_t>(size) - 1;
  if (!wrap) {
    from = std::clamp<std::int64_t>(from, 0, top);
    to = std::clamp<std::int64_t>(to, 0, top);
    *first = from;
    *count = to - from + 1;
    return;
  }
  if (to - from + 1 >= static_cast<std::int64_t>(size)) {
    *first = 0;
    *count = static_cast<std::int64_t>(size);
    return;
  }
  const auto texels = static_cast<std::int64_t>(size);
  *first = from >= 0 && from < texels ? from : ((from % texels) + texels) % texels;
  *count = to - from + 1;
}

// Bits first .. first + count - 1 of a row of size bits, round its end.
std::uint64_t roundBits(std::int64_t first, std::int64_t count, std::uint32_t size) {
  if (count <= 0) return 0;
  const auto n = static_cast<std::int64_t>(size);
  const auto ones = [](std::int64_t bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; };
  if (count >= n) return ones(n);
  // A wrapped row's bit after its last is its first (the callers ask from
  // one past a span's first texel, which can be the row's end).
  first %= n;
  if (first + count <= n) return ones(count) << first;
  return (ones(n - first) << first) | ones(first + count - n);
}

// Whether every texel a filter reads at the coordinates an affine
// triangle interpolates (interpolateAffineSpan's, of the draw's
// uniformSpanCoordinates) at columns x0 .. x1 of the row ry holds the same
// bytes in the draw's texture (DrawJob::uniformLeft and uniformUp), into
// *texel. As affineReadsClearTexels argues, the ends bound every pixel's
// coordinates; where one is NaN or beyond kNearCoordinates, the answer is
// no.
bool affineReadsOneTexel(const DrawJob& job, const TriangleConstants& k, const float* planes, std::int32_t x0,
                         std::int32_t x1, __m128 ry, std::uint32_t* texel) {
  AffineInput input;
  if (!findAffineInput(job, planes, job.uniformSpanCoordinates, &input)) return false;
  const __m128 left = input.at(k, x0, ry);
  const __m128 right = input.at(k, x1, ry);
  if ((_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(left, left), _mm_cmpunord_ps(right, right))) & 3) != 0) return false;
  alignas(16) float lows[4];
  alignas(16) float highs[4];
  _mm_store_ps(lows, _mm_min_ps(left, right));
  _mm_store_ps(highs, _mm_max_ps(left, right));
  if (!(lows[0] >= -kNearCoordinates && lows[1] >= -kNearCoordinates && highs[0] <= kNearCoordinates &&
        highs[1] <= kNearCoordinates)) {
    return false;
  }
  std::int64_t columnFirst = 0;
  std::int64_t columns = 0;
  std::int64_t rowFirst = 0;
  std::int64_t rows = 0;
  axisTexels(lows[0], highs[0], job.uniformWidth, job.uniformWrapU, &columnFirst, &columns);
  axisTexels(lows[1], highs[1], job.uniformHeight, job.uniformWrapV, &rowFirst, &rows);
  // Each row's texels alike along it, and each row after the first alike
  // with the one above it.
  const std::uint64_t along = roundBits(columnFirst + 1, columns - 1, job.uniformWidth);
  const std::uint64_t across = roundBits(columnFirst, columns, job.uniformWidth);
  for (std::int64_t r = 0; r < rows; ++r) {
    const auto y = static_cast<std::size_t>((rowFirst + r) % job.uniformHeight);
    if ((job.uniformLeft[y] & along) != along) return false;
    if (r > 0 && (job.uniformUp[y] & across) != across) return false;
  }
  std::memcpy(texel,
              job.uniformTexels + static_cast<std::uint64_t>(rowFirst) * job.uniformPitch +
                  static_cast<std::uint64_t>(columnFirst) * 4,
              4);
  return true;
}

// A span of an affine triangle of a draw of uniformSpans, where its
// outputs come out one colour (its value inputs flat, and its taps, if
// any, reading texels of one value): its first pixel shaded as usual
// where the colour is not known yet for those texels, the rest written
// with that pixel's outputs. False (nothing done) for another span.
bool uniformSpan(const DrawJob& job, TileScratch& s, const TriangleConstants& k, const float* planes, std::int32_t x,
                 std::int32_t y, __m128 ry, const float* rx, std::uint32_t count) {
  if (s.flatPlanes != planes) {
    s.flatPlanes = planes;
    s.flat = flatValueInputs(job, planes);
    s.uniformKnown = false;
  }
  if (!s.flat) return false;
  std::uint32_t texel = 0;
  if (job.uniformSpanSlot >= 0 &&
      !affineReadsOneTexel(job, k, planes, x, x + static_cast<std::int32_t>(count) - 1, ry, &texel)) {
    return false;
  }
  std::uint32_t done = 0;
  if (!s.uniformKnown || s.uniformTexel != texel) {
    alignas(32) float z[kKernelSpanPixels + 3] = {};
    shadeSpan<true>(job, s, k, planes, x, y, ry, rx, z, nullptr, 1);
    const auto outputRow = [&](std::int32_t reg) -> const F4* {
      return reg == 0 && job.spanOutputInput >= 0 ? s.spanIn[job.spanOutputInput] : s.spanOut[reg];
    };
    for (std::uint32_t t = 0; t < job.targetCount; ++t) {
      const ColorTarget& target = job.targets[t];
      if (target.base == nullptr || target.outRegister < 0) continue;
      const F4 colour = outputRow(target.outRegister)[0];
      for (F4& c : s.uniformColour[t]) c = colour;
      s.uniformSecond[t] = outputRow(target.secondRegister)[0];
    }
    s.uniformKnown = true;
    s.uniformTexel = texel;
    done = 1;
  }
  const std::uint32_t rest = count - done;
  s.pixels += rest;
  s.passed += rest;
  if (rest == 0) return true;
  const std::int32_t at = x + static_cast<std::int32_t>(done);
  for (std::uint32_t t = 0; t < job.targetCount; ++t) {
    const ColorTarget& target = job.targets[t];
    if (target.base == nullptr || target.outRegister < 0) continue;
    std::uint8_t* p = pixelAt(at, y, 0, target.base, target.rowPitch, target.texelBytes);
    if (target.fillWrite) {
      target.fillWrite(job, p, s.uniformColour[t][0], rest);
      continue;
    }
    if (target.spanWrite) {
      target.spanWrite(job, p, s.uniformColour[t], rest);
      continue;
    }
    for (std::uint32_t i = 0; i < rest; ++i, p += target.texelBytes) {
      target.write(job, target, p, s.uniformColour[t][0], s.uniformSecond[t]);
    }
  }
  return true;
}

// Pixels x .. x + count - 1 of row y of a triangle (every one inside the
// target and covered): their depths and the early depth test, then the
// runs of pixels that pass through the span kernel.
// The centres of columns x .. x + count - 1 less the reference x (rx),
// eight at a time, written to a multiple of 8.
[[gnu::target("avx2")]] void spanCentresByAvx2(const TriangleConstants& k, std::int32_t x, float* rx,
                                               std::uint32_t count) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 refX = _mm256_broadcast_ps(&k.refX);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256i column =
        _mm256_add_epi32(_mm256_set1_epi32(x + static_cast<std::int32_t>(i)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_storeu_ps(rx + i, _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(column), half), refX));
  }
}

// spanCentresByAvx2 four at a time, written to a multiple of 4.
void spanCentres(const TriangleConstants& k, std::int32_t x, float* rx, std::uint32_t count) {
  if (kAvx2) {
    spanCentresByAvx2(k, x, rx, count);
    return;
  }
  const __m128 half = _mm_set1_ps(0.5f);
  for (std::uint32_t i = 0; i < count; i += 4) {
    const __m128i column = _mm_add_epi32(_mm_set1_epi32(x + static_cast<std::int32_t>(i)), _mm_setr_epi32(0, 1, 2, 3));
    _mm_storeu_ps(rx + i, _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(column), half), k.refX));
  }
}

// triangleSpan's clamped depths (z) of the pixels whose rx are given (rx
// readable to a multiple of 8), eight at a time with the same operations
// lane by lane: z is written to a multiple of 8 (at most
// kKernelSpanPixels).
[[gnu::target("avx2")]] void spanDepthsByAvx2(const TriangleConstants& k, __m128 ry4, const float* rx, float* z,
                                              std::uint32_t count) {
  const __m128 zy4 = _mm_mul_ps(k.zdy, ry4);
  const __m256 zy = _mm256_broadcast_ps(&zy4);
  const __m256 za = _mm256_broadcast_ps(&k.za);
  const __m256 zdx = _mm256_broadcast_ps(&k.zdx);
  const __m256 bias = _mm256_broadcast_ps(&k.bias);
  const __m256 minDepth = _mm256_broadcast_ps(&k.minDepth);
  const __m256 maxDepth = _mm256_broadcast_ps(&k.maxDepth);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(za, _mm256_mul_ps(zdx, _mm256_loadu_ps(rx + i))), zy), bias);
    _mm256_store_ps(z + i, _mm256_min_ps(maxDepth, _mm256_max_ps(minDepth, v)));
  }
}

// rx: the pixels' centres less the reference x (spanCentres'), readable to
// a multiple of 8 past count.
template <bool Affine>
void triangleSpan(const DrawJob& job, TileScratch& s, const TriangleConstants& k, const float* planes, std::int32_t x,
                  std::int32_t y, const float* rx, std::uint32_t count) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 ry = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(y)), half), k.refY);
  // A span all of whose pixels reach shadeSpan and read only clear texels
  // there is counted as shadeSpan counts it, before any of its work.
  if (Affine && job.clearSpanInput >= 0 && !job.earlyDepthTest &&
      affineReadsClearTexels(job, k, planes, x, x + static_cast<std::int32_t>(count) - 1, ry, ry)) {
    s.pixels += count;
    s.passed += count;
    return;
  }
  if (Affine && job.uniformSpansRead && uniformSpan(job, s, k, planes, x, y, ry, rx, count)) return;
  alignas(32) float z[kKernelSpanPixels + 3];
  const bool depthTest = job.earlyDepthTest;
  const bool depths = depthTest || (job.positionRegister >= 0 && job.spanPosition);
  if (kAvx2 && depths) {
    spanDepthsByAvx2(k, ry, rx, z, count);
  } else if (depths) {
    const __m128 zy = _mm_mul_ps(k.zdy, ry);
    for (std::uint32_t i = 0; i < count; i += 4) {
      // min(max(z, minDepth), maxDepth), NaN kept.
      const __m128 v = _mm_add_ps(_mm_add_ps(_mm_add_ps(k.za, _mm_mul_ps(k.zdx, _mm_loadu_ps(rx + i))), zy), k.bias);
      _mm_store_ps(z + i, _mm_min_ps(k.maxDepth, _mm_max_ps(k.minDepth, v)));
    }
  }
  if (!depthTest) {
    shadeSpan<Affine>(job, s, k, planes, x, y, ry, rx, z, nullptr, count);
    return;
  }
  // The pixels that pass, as earlyDepth tests them.
  const DepthTarget& d = job.depth;
  std::uint64_t pass = 0;
  std::uint8_t* texel = pixelAt(x, y, 0, d.base, d.rowPitch, d.texelBytes);
  // The keys the test made, for the depth writes of the pixels that pass.
  alignas(32) std::int32_t keys[kKernelSpanPixels + 7];
  const std::int32_t* madeKeys = nullptr;
  if (d.format == kFormatD24UnormS8Uint) {
    // depthStencilTest's keys (depthKey: the depth clamped to 0 .. 1 as
    // std::min and std::max clamp it, times 2^24 - 1, rounded as lrint
    // rounds) two at a time, against the stored codes. A NaN depth's key is
    // below every code there as lrint's is.
    madeKeys = keys;
    // (spanColumnsByAvx2 wrote z to a multiple of 8.)
    if (kAvx2) {
      d24KeysByAvx2(z, keys, count);
    } else {
      for (std::uint32_t i = 0; i < count; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(keys + i), d24Keys(z + i));
      }
    }
    std::uint32_t i = 0;
    // Eight or four at a time where the span has them: keys and codes are
    // integers within 32 bits, so comparing them as such decides as the
    // doubles do.
    if (kAvx2) {
      i = count & ~7u;
      pass = d24PassesByAvx2(job.ds.depthFunc, keys, texel, i);
      texel += std::size_t{4} * i;
    }
    for (; i + 4 <= count; i += 4, texel += 16) {
      const __m128i key = _mm_load_si128(reinterpret_cast<const __m128i*>(keys + i));
      const __m128i code =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texel)), _mm_set1_epi32(0xFFFFFF));
      pass |= static_cast<std::uint64_t>(depthPasses4(job.ds.depthFunc, key, code)) << i;
    }
    for (; i < count; ++i, texel += d.texelBytes) {
      std::uint32_t stored;
      std::memcpy(&stored, texel, 4);
      if (compare(job.ds.depthFunc, static_cast<double>(keys[i]), static_cast<double>(stored & 0xFFFFFFu))) {
        pass |= std::uint64_t{1} << i;
      }
    }
  } else {
    for (std::uint32_t i = 0; i < count; ++i, texel += d.texelBytes) {
      bool passed;
      if (d.format == kFormatD32Float) {
        float stored;
        std::memcpy(&stored, texel, 4);
        passed = compare(job.ds.depthFunc, z[i], stored);
      } else {
        passed = depthStencilTest(job, texel, z[i], true, false);
      }
      if (passed) pass |= std::uint64_t{1} << i;
    }
  }
  while (pass != 0) {
    const auto first = static_cast<std::uint32_t>(__builtin_ctzll(pass));
    const std::uint64_t rest = pass >> first;
    const auto run = ~rest == 0 ? 64u - first : static_cast<std::uint32_t>(__builtin_ctzll(~rest));
    shadeSpan<Affine>(job, s, k, planes, x + static_cast<std::int32_t>(first), y, ry, rx + first, z + first,
                      madeKeys != nullptr ? madeKeys + first : nullptr, run);
    pass = first + run >= 64 ? 0 : pass & ~((std::uint64_t{1} << (first + run)) - 1);
  }
}

// floor(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Asks for the lines of row y's texels from x0 to x1 in the draw's
// targets and depth (where its early test reads it) while the row above is
// shaded: a span's writes then meet lines at hand, where otherwise the
// next span's stores wait for the last span's misses. A triangle's next
// row covers about the columns of this one.
void fetchNextRow(const DrawJob& job, std::int32_t x0, std::int32_t x1, std::int32_t y) {
  const auto fetch = [&](const std::uint8_t* base, std::uint32_t pitch, std::uint32_t bytes) {
    const auto* first = reinterpret_cast<const char*>(pixelAt(x0, y, 0, base, pitch, bytes));
    const auto* last = reinterpret_cast<const char*>(pixelAt(x1, y, 0, base, pitch, bytes)) + bytes - 1;
    const auto line = reinterpret_cast<std::uintptr_t>(first) & ~std::uintptr_t{63};
    for (const char* p = first - (reinterpret_cast<std::uintptr_t>(first) - line); p <= last; p += 64) {
      _mm_prefetch(p, _MM_HINT_T0);
    }
  };
  for (std::uint32_t t = 0; t < job.targetCount; ++t) {
    const ColorTarget& target = job.targets[t];
    if (target.base != nullptr && target.outRegister >= 0) fetch(target.base, target.rowPitch, target.texelBytes);
  }
  if (job.earlyDepthTest && job.depth.base != nullptr) fetch(job.depth.base, job.depth.rowPitch, job.depth.texelBytes);
}

// The pixels of a triangle inside the clip, row by row,
// in spans: a pixel is inside when each edge's value reaches its threshold,
// and along a row each value is linear in x. crossing: bit e where edge e
// falls short somewhere in the clip (every pixel there passes the others).
template <bool Affine>
void spanTriangle(const DrawJob& job, TileScratch& s, const TriangleConstants& k, const float* planes, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const std::int64_t* ex,
                  const std::int64_t* ey, const std::int64_t* ax, const std::int64_t* ay, const std::int64_t* stepX,
                  const std::int64_t* threshold, std::uint32_t crossing, bool counted = false) {
  // The columns' centres less the reference x, made once for every row
  // where the clip is no wider than a span (a tile's is not), else span by
  // span; to 7 past the last column, as far as a span's rows may read.
  alignas(32) float centres[kKernelSpanPixels + 8];
  const bool shared = !counted && x1 - x0 < static_cast<std::int32_t>(kKernelSpanPixels);
  if (shared) spanCentres(k, x0, centres, static_cast<std::uint32_t>(x1 - x0 + 1 + 7));
  for (std::int32_t y = y0; y <= y1; ++y) {
    std::int64_t from = x0;
    std::int64_t to = x1;
    // (Only the edges that cross the rectangle can move a row's ends.)
    for (std::uint32_t m = crossing; m != 0 && from <= to; m &= m - 1) {
      const int e = __builtin_ctz(m);
      // The edge's value at (x0, y), then the columns where it reaches the
      // threshold.
      const std::int64_t value = ex[e] * (y * kSub + kSub / 2 - ay[e]) - ey[e] * (x0 * kSub + kSub / 2 - ax[e]);
      const std::int64_t need = threshold[e] - value;
      // (Column x reaches it when (x - x0) stepX >= need: where the end the
      // edge would move does, the row keeps its ends, without a division.)
      if (stepX[e] > 0) {
        if ((from - x0) * stepX[e] < need) from = std::max(from, x0 - floorDiv(-need, stepX[e]));
      } else if (stepX[e] < 0) {
        if ((to - x0) * stepX[e] < need) to = std::min(to, x0 + floorDiv(-need, -stepX[e]));
      } else if (need > 0) {
        to = from - 1;
      }
    }
    // (Spans that would be counted and not run, as triangleSpan counts them.)
    if (counted) {
      if (from <= to) {
        s.pixels += static_cast<std::uint64_t>(to - from + 1);
        s.passed += static_cast<std::uint64_t>(to - from + 1);
      }
      continue;
    }
    if (y < y1 && from <= to) fetchNextRow(job, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), y + 1);
    for (std::int64_t x = from; x <= to; x += kKernelSpanPixels) {
      const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(to - x + 1, kKernelSpanPixels));
      const float* rx = centres + (x - x0);
      if (!shared) {
        spanCentres(k, static_cast<std::int32_t>(x), centres, n);
        rx = centres;
      }
      triangleSpan<Affine>(job, s, k, planes, static_cast<std::int32_t>(x), y, rx, n);
    }
  }
}

// Masks of the 64 pixels of an 8 x 8 block: bit 4 q + l is lane l of quad
// q, quads in rows of four.
constexpr std::uint32_t blockBit(std::uint32_t i, std::uint32_t j) {
  return ((j / 2) * 4 + i / 2) * 4 + (i & 1u) + 2 * (j & 1u);
}
// The pixels of columns from..to (rows when across is false).
constexpr std::uint64_t blockSpan(std::uint32_t from, std::uint32_t to, bool across) {
  std::uint64_t m = 0;
  for (std::uint32_t a = from; a <= to; ++a) {
    for (std::uint32_t b = 0; b < 8; ++b) m |= std::uint64_t{1} << (across ? blockBit(a, b) : blockBit(b, a));
  }
  return m;
}
struct BlockSpans {
  std::uint64_t columns[8][8];  // [from][to]
  std::uint64_t rows[8][8];
};
constexpr BlockSpans makeBlockSpans() {
  BlockSpans s{};
  for (std::uint32_t a = 0; a < 8; ++a) {
    for (std::uint32_t b = a; b < 8; ++b) {
      s.columns[a][b] = blockSpan(a, b, true);
      s.rows[a][b] = blockSpan(a, b, false);
    }
  }
  return s;
}
constexpr BlockSpans kBlockSpans = makeBlockSpans();

// Whether blockEdge's values over a block fit 32 bits.
bool blockFits32(std::int64_t e, std::int64_t sx, std::int64_t sy) {
  const std::int64_t reach = e < 0 ? -e : e;
  return reach + 7 * ((sx < 0 ? -sx : sx) + (sy < 0 ? -sy : sy)) < std::int64_t{0x7FFFFFFF};
}

// The pixels of an 8 x 8 block on the inner side of an edge whose value at
// the block's first pixel centre is e, stepping by sx and sy per pixel.
std::uint64_t blockEdge(std::int64_t e, std::int64_t sx, std::int64_t sy, std::int64_t threshold) {
  std::uint64_t m = 0;
  if (blockFits32(e, sx, sy)) {
    // Every value in the block fits 32 bits: a quad's four lanes at once.
    const auto x = static_cast<std::int32_t>(sx);
    const auto y = static_cast<std::int32_t>(sy);
    const __m128i below = _mm_set1_epi32(static_cast<std::int32_t>(threshold) - 1);
    __m128i row = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(e)), _mm_setr_epi32(0, x, y, x + y));
    const __m128i right = _mm_set1_epi32(2 * x);
    const __m128i down = _mm_set1_epi32(2 * y);
    for (std::uint32_t q = 0; q < 16; q += 4, row = _mm_add_epi32(row, down)) {
      __m128i v = row;
      for (std::uint32_t c = 0; c < 4; ++c, v = _mm_add_epi32(v, right)) {
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v, below))));
        m |= static_cast<std::uint64_t>(bits) << (4 * (q + c));
      }
    }
    return m;
  }
  for (std::uint32_t j = 0; j < 8; ++j) {
    for (std::uint32_t i = 0; i < 8; ++i) {
      if (e + sx * i + sy * j >= threshold) m |= std::uint64_t{1} << blockBit(i, j);
    }
  }
  return m;
}

// What blockEdge gives for each of N edges, and-ed, a quad a compare
// (every edge's values over the block fit 32 bits). Inline in 128-bit
// lanes: a block has few quads, and a call into 256-bit code for each of
// them costs more than two quads a compare give back.
template <std::uint32_t N>
[[gnu::always_inline]] inline std::uint64_t blockEdgesBySse(const std::int64_t* e, const std::int64_t* sx,
                                                            const std::int64_t* sy, const std::int64_t* threshold) {
  __m128i row[N], right[N], down[N], below[N];
  for (std::uint32_t k = 0; k < N; ++k) {
    const auto x = static_cast<std::int32_t>(sx[k]);
    const auto y = static_cast<std::int32_t>(sy[k]);
    row[k] = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(e[k])), _mm_setr_epi32(0, x, y, x + y));
    right[k] = _mm_set1_epi32(2 * x);
    down[k] = _mm_set1_epi32(2 * y);
    below[k] = _mm_set1_epi32(static_cast<std::int32_t>(threshold[k]) - 1);
  }
  std::uint64_t m = 0;
  for (std::uint32_t q = 0; q < 16; q += 4) {
    __m128i v[N];
    for (std::uint32_t k = 0; k < N; ++k) v[k] = row[k];
    for (std::uint32_t c = 0; c < 4; ++c) {
      __m128i inside = _mm_cmpgt_epi32(v[0], below[0]);
      for (std::uint32_t k = 1; k < N; ++k) inside = _mm_and_si128(inside, _mm_cmpgt_epi32(v[k], below[k]));
      const auto bits = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(inside)));
      m |= static_cast<std::uint64_t>(bits) << (4 * (q + c));
      for (std::uint32_t k = 0; k < N; ++k) v[k] = _mm_add_epi32(v[k], right[k]);
    }
    for (std::uint32_t k = 0; k < N; ++k) row[k] = _mm_add_epi32(row[k], down[k]);
  }
  return m;
}

void rasterTriangle(const DrawJob& job, TileScratch& s, const Triangle& t, const float* planes, const Clip& c) {
  const std::int32_t x0 = std::max(c.x0, t.minX);
  const std::int32_t y0 = std::max(c.y0, t.minY);
  const std::int32_t x1 = std::min(c.x1, t.maxX);
  const std::int32_t y1 = std::min(c.y1, t.maxY);
  if (x0 > x1 || y0 > y1) return;
  // Edge k runs from vertex k+1 to k+2; E > 0 inside (the set-up orders the
  // vertices so), E == 0 on the edge counts for top and left edges only.
  // Edge values step by constants: one pixel right adds -ey * kSub, one
  // pixel down ex * kSub; a pixel is inside when each value reaches its
  // threshold (0 on top and left edges, 1 elsewhere).
  // (The per-edge loops here are unrolled: their indices become constants,
  // no remainder is computed and the edges' values stay in registers.)
  std::int64_t ex[3], ey[3], ax[3], ay[3], stepX[3], stepY[3], threshold[3];
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3;
    const int b = (k + 2) % 3;
    ex[k] = t.x[b] - t.x[a];
    ey[k] = t.y[b] - t.y[a];
    ax[k] = t.x[a];
    ay[k] = t.y[a];
    stepX[k] = -ey[k] * kSub;
    stepY[k] = ex[k] * kSub;
    threshold[k] = t.topLeft[k] ? 0 : 1;
  }
  // An edge's value at a pixel centre is a term in x plus a term in y, so
  // over the rectangle it is largest and smallest at corner pixels: where
  // one edge falls short of its threshold at every corner, no pixel here is
  // inside (the triangle's bounds meet the rectangle, the triangle does
  // not); an edge every corner reaches passes every pixel, and its rows
  // need no test of it.
  std::uint32_t crossing = 0;
#pragma GCC unroll 3
  for (int e = 0; e < 3; ++e) {
    const std::int64_t left = -ey[e] * (x0 * kSub + kSub / 2 - ax[e]);
    const std::int64_t right = -ey[e] * (x1 * kSub + kSub / 2 - ax[e]);
    const std::int64_t top = ex[e] * (y0 * kSub + kSub / 2 - ay[e]);
    const std::int64_t bottom = ex[e] * (y1 * kSub + kSub / 2 - ay[e]);
    if (std::max(left, right) + std::max(top, bottom) < threshold[e]) return;
    if (std::min(left, right) + std::min(top, bottom) < threshold[e]) crossing |= 1u << e;
  }
  TriangleConstants k;
  k.refX = _mm_set1_ps(t.refX);
  k.refY = _mm_set1_ps(t.refY);
  k.za = _mm_set1_ps(t.z.a);
  k.zdx = _mm_set1_ps(t.z.dx);
  k.zdy = _mm_set1_ps(t.z.dy);
  k.bias = _mm_set1_ps(t.bias);
  k.minDepth = _mm_set1_ps(job.minDepth);
  k.maxDepth = _mm_set1_ps(job.maxDepth);
  k.wa = _mm_set1_ps(planes[0]);
  k.wdx = _mm_set1_ps(planes[1]);
  k.wdy = _mm_set1_ps(planes[2]);
  const bool affine = planes[0] == 1.0f && planes[1] == 0.0f && planes[2] == 0.0f;
  if (job.spans) {
    if (affine) {
      // Where every pixel of the triangle here would read only clear
      // texels, its spans are counted and none is run.
      const auto rowAt = [&](std::int32_t y) {
        return _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_set1_epi32(y)), _mm_set1_ps(0.5f)), k.refY);
      };
      const bool counted = job.clearSpanInput >= 0 && !job.earlyDepthTest &&
                           affineReadsClearTexels(job, k, planes, x0, x1, rowAt(y0), rowAt(y1));
      spanTriangle<true>(job, s, k, planes, x0, y0, x1, y1, ex, ey, ax, ay, stepX, threshold, crossing, counted);
    } else {
      spanTriangle<false>(job, s, k, planes, x0, y0, x1, y1, ex, ey, ax, ay, stepX, threshold, crossing);
    }
    return;
  }
  // Blocks of 8 x 8 pixels: skipped when wholly outside an edge; an edge
  // the block lies wholly inside needs no test (an edge's value is largest
  // and smallest at corner pixels of the block).
  constexpr std::int32_t kBlock = 8;
  const std::int32_t firstX = x0 & ~(kBlock - 1);
  const std::int32_t firstY = y0 & ~(kBlock - 1);
  // Per edge: its value at the first block's first pixel, the offsets from
  // a block's first pixel to its largest and smallest value, and the steps
  // from block to block.
  std::int64_t rowStart[3], highest[3], lowest[3], blockX[3], blockY[3];
#pragma GCC unroll 3
  for (int e = 0; e < 3; ++e) {
    rowStart[e] = ex[e] * (firstY * kSub + kSub / 2 - ay[e]) - ey[e] * (firstX * kSub + kSub / 2 - ax[e]);
    const std::int64_t across = stepX[e] * (kBlock - 1);
    const std::int64_t down = stepY[e] * (kBlock - 1);
    highest[e] = std::max<std::int64_t>(across, 0) + std::max<std::int64_t>(down, 0);
    lowest[e] = std::min<std::int64_t>(across, 0) + std::min<std::int64_t>(down, 0);
    blockX[e] = stepX[e] * kBlock;
    blockY[e] = stepY[e] * kBlock;
  }
  for (std::int32_t by = firstY; by <= y1; by += kBlock) {
    const std::uint64_t rows = kBlockSpans.rows[std::max(y0 - by, 0)][std::min(y1 - by, kBlock - 1)];
    std::int64_t corner[3] = {rowStart[0], rowStart[1], rowStart[2]};
    for (int e = 0; e < 3; ++e) rowStart[e] += blockY[e];
    for (std::int32_t bx = firstX; bx <= x1; bx += kBlock) {
      std::uint64_t mask = rows & kBlockSpans.columns[std::max(x0 - bx, 0)][std::min(x1 - bx, kBlock - 1)];
      // The edges the block crosses, tested together where they fit 32 bits.
      std::int64_t crossed[3], crossedX[3], crossedY[3], crossedThreshold[3];
      std::uint32_t n = 0;
#pragma GCC unroll 3
      for (int e = 0; e < 3 && mask != 0; ++e) {
        if (corner[e] + highest[e] < threshold[e]) {
          mask = 0;
        } else if (corner[e] + lowest[e] < threshold[e]) {
          if (blockFits32(corner[e], stepX[e], stepY[e])) {
            crossed[n] = corner[e];
            crossedX[n] = stepX[e];
            crossedY[n] = stepY[e];
            crossedThreshold[n] = threshold[e];
            ++n;
          } else {
            mask &= blockEdge(corner[e], stepX[e], stepY[e], threshold[e]);
          }
        }
      }
      if (mask != 0 && n != 0) {
        mask &= n == 1   ? blockEdgesBySse<1>(crossed, crossedX, crossedY, crossedThreshold)
                : n == 2 ? blockEdgesBySse<2>(crossed, crossedX, crossedY, crossedThreshold)
                         : blockEdgesBySse<3>(crossed, crossedX, crossedY, crossedThreshold);
      }
      for (int e = 0; e < 3; ++e) corner[e] += blockX[e];
      // The quads with covered pixels, in rows.
      while (mask != 0) {
        const auto q = static_cast<std::uint32_t>(__builtin_ctzll(mask)) / 4;
        const auto lanes = static_cast<std::uint32_t>(mask >> (4 * q)) & 15u;
        mask &= ~(std::uint64_t{15} << (4 * q));
        const std::int32_t qx = bx + static_cast<std::int32_t>(q % 4) * 2;
        const std::int32_t qy = by + static_cast<std::int32_t>(q / 4) * 2;
        const bool whole = qx + 1 <= c.x1 && qy + 1 <= c.y1;
        if (affine) {
          triangleQuad<true>(job, s, t, k, planes, qx, qy, lanes, whole);
        } else {
          triangleQuad<false>(job, s, t, k, planes, qx, qy, lanes, whole);
        }
      }
    }
  }
}

void setComponent(F4& v, std::uint32_t c, float x) {
  (c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w) = x;
}

void linePixel(const DrawJob& job, TileScratch& s, const Line& ln, const float* v, std::int32_t px, std::int32_t py,
               float t, const Clip& c) {
  if (px < c.x0 || px > c.x1 || py < c.y0 || py > c.y1) return;
  const float invW = v[0] + (v[1] - v[0]) * t;
  const float w = invW != 0.0f ? 1.0f / invW : 0.0f;
  float z = ln.z0 + (ln.z1 - ln.z0) * t;
  z = std::min(std::max(z, job.minDepth), job.maxDepth);
  s.z[0] = z;
  for (std::size_t j = 0; j < job.attributes.size(); ++j) {
    const Attribute& at = job.attributes[j];
    const float a = v[2 + 2 * j];
    const float b = v[3 + 2 * j];
    setComponent(s.in[0][at.psRegister], at.component, at.flat ? a : (a + (b - a) * t) * w);
  }
  if (job.positionRegister >= 0) {
    s.in[0][job.positionRegister] =
        F4{static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f, z, w};
  }
  // A line pixel is a quad of its own: it has no neighbours to take
  // derivatives from, so textures are read at their most detailed level.
  shadeQuad(job, s, px, py, 1u, true, false, false, false);
}

void rasterLine(const DrawJob& job, TileScratch& s, const Line& ln, const float* values, const Clip& c) {
  if (std::max(c.x0, ln.minX) > std::min(c.x1, ln.maxX) || std::max(c.y0, ln.minY) > std::min(c.y1, ln.maxY)) return;
  const float dx = ln.x1 - ln.x0;
  const float dy = ln.y1 - ln.y0;
  // Pixels whose centre the line passes along its major axis, end excluded.
  if (std::fabs(dx) >= std::fabs(dy)) {
    const bool forward = dx > 0.0f;
    const float from = forward ? ln.x0 : ln.x1;
    const float to = forward ? ln.x1 : ln.x0;
    const auto first = static_cast<std::int32_t>(std::max<float>(std::ceil(from - 0.5f), static_cast<float>(c.x0)));
    const auto last = static_cast<std::int32_t>(std::min<float>(std::ceil(to - 0.5f) - 1.0f, static_cast<float>(c.x1)));
    for (std::int32_t px = first; px <= last; ++px) {
      const float t = (static_cast<float>(px) + 0.5f - ln.x0) / dx;
      const float y = ln.y0 + t * dy;
      linePixel(job, s, ln, values, px, static_cast<std::int32_t>(std::floor(y)), t, c);
    }
  } else {
    const bool forward = dy > 0.0f;
    const float from = forward ? ln.y0 : ln.y1;
    const float to = forward ? ln.y1 : ln.y0;
    const auto first = static_cast<std::int32_t>(std::max<float>(std::ceil(from - 0.5f), static_cast<float>(c.y0)));
    const auto last = static_cast<std::int32_t>(std::min<float>(std::ceil(to - 0.5f) - 1.0f, static_cast<float>(c.y1)));
    for (std::int32_t py = first; py <= last; ++py) {
      const float t = (static_cast<float>(py) + 0.5f - ln.y0) / dy;
      const float x = ln.x0 + t * dx;
      linePixel(job, s, ln, values, static_cast<std::int32_t>(std::floor(x)), py, t, c);
    }
  }
}

}  // namespace

void drawTile(const DrawJob& job, TileScratch& s, std::uint32_t tile, const PixelRect* within) {
  const std::int32_t tx = static_cast<std::int32_t>(tile % static_cast<std::uint32_t>(job.tilesX));
  const std::int32_t ty = static_cast<std::int32_t>(tile / static_cast<std::uint32_t>(job.tilesX));
  Clip c;
  c.x0 = std::max(job.rectX0, tx * kTile);
  c.y0 = std::max(job.rectY0, ty * kTile);
  c.x1 = std::min(job.rectX1, (tx + 1) * kTile) - 1;
  c.y1 = std::min(job.rectY1, (ty + 1) * kTile) - 1;
  if (within != nullptr) {
    c.x0 = std::max(c.x0, within->x0);
    c.y0 = std::max(c.y0, within->y0);
    c.x1 = std::min(c.x1, within->x1 - 1);
    c.y1 = std::min(c.y1, within->y1 - 1);
  }
  if (c.x0 > c.x1 || c.y0 > c.y1) return;
  s.textures.tile = job.steps != nullptr && job.steps[tile].heldSlots != 0 ? &job.steps[tile] : nullptr;
  if (job.plainQuads) preparePlainLanes(job, s);
  s.flatPlanes = nullptr;
  s.uniformKnown = false;
  s.flatRowsOf = nullptr;
  // Rows converted for the spans of this draw's tile serve its later spans.
  s.textures.rows.forget();
  for (TileScratch::Columns& c : s.columns) c.planes = nullptr;
  const std::uint32_t stride = planeFloats(job.inputRegisters.size());
  // Primitives lie anywhere in memory: those a few entries ahead are fetched
  // while this one is drawn (a triangle's planes follow those of the
  // triangles before it). The entries ahead run on into the parts after
  // this one: a draw set up in chunks has a part per chunk, each with a few
  // entries a tile.
  constexpr std::size_t kAhead = 6;
  std::size_t aheadPart = 0;
  std::size_t aheadEntry = 0;
  const auto fetchAhead = [&] {
    while (aheadPart < job.parts.size() && aheadEntry >= job.parts[aheadPart].bins[tile].size()) {
      ++aheadPart;
      aheadEntry = 0;
    }
    if (aheadPart == job.parts.size()) return;
    const Primitives& part = job.parts[aheadPart];
    const std::uint32_t next = part.bins[tile][aheadEntry++];
    if ((next & kLineBit) != 0) return;
    const char* t = reinterpret_cast<const char*>(part.triangles.data() + next);
    _mm_prefetch(t, _MM_HINT_T0);
    _mm_prefetch(t + sizeof(Triangle) - 1, _MM_HINT_T0);
    const char* p = reinterpret_cast<const char*>(part.planes.data() + static_cast<std::size_t>(next) * stride);
    for (std::uint32_t b = 0; b < stride * sizeof(float); b += 64) _mm_prefetch(p + b, _MM_HINT_T0);
    _mm_prefetch(p + stride * sizeof(float) - 1, _MM_HINT_T0);
  };
  for (std::size_t k = 0; k < kAhead; ++k) fetchAhead();
  for (const Primitives& part : job.parts) {
    const std::vector<std::uint32_t>& bin = part.bins[tile];
    for (std::size_t i = 0; i < bin.size(); ++i) {
      fetchAhead();
      const std::uint32_t entry = bin[i];
      if ((entry & kLineBit) != 0) {
        const Line& ln = part.lines[entry & ~kLineBit];
        rasterLine(job, s, ln, part.lineValues.data() + ln.values, c);
      } else {
        const Triangle& t = part.triangles[entry];
        rasterTriangle(job, s, t, part.planes.data() + t.planes, c);
      }
    }
  }
}

}  // namespace platform::d3d11::impl

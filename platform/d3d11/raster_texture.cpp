// Texture sampling of the rasteriser: texel reads of every format it can
// read (block-compressed BC1 to BC5 included, BC4 and BC5 signed too),
// address modes, point and linear filters and the mip level from the level
// of detail.

#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_impl.h"

namespace platform::d3d11::impl {
namespace {

float srgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// ---- Block-compressed texels ----

void colorFrom565(std::uint32_t v, float out[3]) {
  out[0] = static_cast<float>((v >> 11) & 31u) / 31.0f;
  out[1] = static_cast<float>((v >> 5) & 63u) / 63.0f;
  out[2] = static_cast<float>(v & 31u) / 31.0f;
}

// The colour part of BC1-BC3 (8 bytes) at texel i of the block; threeColour
// allows BC1's mode with transparent black.
void bcColor(const std::uint8_t* b, std::uint32_t i, bool threeColour, float out[4]) {
  const std::uint32_t c0 = b[0] | (b[1] << 8);
  const std::uint32_t c1 = b[2] | (b[3] << 8);
  const std::uint32_t bits = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::uint32_t>(b[7]) << 24);
  const std::uint32_t index = (bits >> (2 * i)) & 3u;
  float e0[3];
  float e1[3];
  colorFrom565(c0, e0);
  colorFrom565(c1, e1);
  out[3] = 1.0f;
  const bool four = !threeColour || c0 > c1;
  for (int k = 0; k < 3; ++k) {
    switch (index) {
      case 0: out[k] = e0[k]; break;
      case 1: out[k] = e1[k]; break;
      case 2: out[k] = four ? (2.0f * e0[k] + e1[k]) / 3.0f : (e0[k] + e1[k]) / 2.0f; break;
      default: out[k] = four ? (e0[k] + 2.0f * e1[k]) / 3.0f : 0.0f; break;
    }
  }
  if (!four && index == 3) out[3] = 0.0f;
}

// An interpolated single-channel block (BC3 alpha, BC4, BC5) at texel i.
// Signed blocks (BC4 and BC5 SNORM) hold two's complement endpoints over
// 127, -128 reading as -127; their six-step mode ends at -1 and 1.
float bcChannel(const std::uint8_t* b, std::uint32_t i, bool isSigned) {
  const std::int32_t e0 = isSigned ? static_cast<std::int8_t>(b[0]) : b[0];
  const std::int32_t e1 = isSigned ? static_cast<std::int8_t>(b[1]) : b[1];
  const float scale = isSigned ? 127.0f : 255.0f;
  const float a0 = static_cast<float>(std::max(e0, -127)) / scale;
  const float a1 = static_cast<float>(std::max(e1, -127)) / scale;
  std::uint64_t bits = 0;
  for (int k = 0; k < 6; ++k) bits |= static_cast<std::uint64_t>(b[2 + k]) << (8 * k);
  const std::uint32_t index = static_cast<std::uint32_t>(bits >> (3 * i)) & 7u;
  if (index == 0) return a0;
  if (index == 1) return a1;
  if (e0 > e1) return (static_cast<float>(8 - index) * a0 + static_cast<float>(index - 1) * a1) / 7.0f;
  if (index == 6) return isSigned ? -1.0f : 0.0f;
  if (index == 7) return 1.0f;
  return (static_cast<float>(6 - index) * a0 + static_cast<float>(index - 1) * a1) / 5.0f;
}

void blockTexel(std::uint32_t format, const std::uint8_t* block, std::uint32_t i, float out[4]) {
  switch (format) {
    case 71:
    case 72: bcColor(block, i, true, out); break;
    case 74:
    case 75:
      bcColor(block + 8, i, false, out);
      out[3] = static_cast<float>((block[i / 2] >> (4 * (i % 2))) & 15u) / 15.0f;
      break;
    case 77:
    case 78:
      bcColor(block + 8, i, false, out);
      out[3] = bcChannel(block, i, false);
      break;
    case 80:
    case 81:
      out[0] = bcChannel(block, i, format == 81);
      out[1] = out[2] = 0.0f;
      out[3] = 1.0f;
      break;
    default:  // 83, 84
      out[0] = bcChannel(block, i, format == 84);
      out[1] = bcChannel(block + 8, i, format == 84);
      out[2] = 0.0f;
      out[3] = 1.0f;
      break;
  }
  if (format == 72 || format == 75 || format == 78) {
    for (int k = 0; k < 3; ++k) out[k] = srgbToLinear(out[k]);
  }
}

bool blockReadable(std::uint32_t format) {
  return format == 71 || format == 72 || format == 74 || format == 75 || format == 77 || format == 78 ||
         format == 80 || format == 81 || format == 83 || format == 84;
}

// ---- Texel reads ----

// code / 255 as the codec decodes an 8-bit unsigned normalised channel
// (rounded from the double quotient), for each code.
struct Unorm8Table {
  float value[256] = {};
  constexpr Unorm8Table() {
    for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(static_cast<double>(i) / 255.0);
  }
};
constexpr Unorm8Table kUnorm8;

// The texel (x, y, z) of one subresource, already inside it.
__m128 fetch(const TextureSlot& t, const SubresourceLayout& l, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  alignas(16) float out[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const std::uint8_t* base = t.bytes + l.offset + static_cast<std::uint64_t>(z) * l.depthPitch;
  if (t.block) {
    const std::uint8_t* block = base + static_cast<std::uint64_t>(y / 4) * l.rowPitch +
                                static_cast<std::uint64_t>(x / 4) * t.texelBytes;
    blockTexel(t.format, block, (y % 4) * 4 + (x % 4), out);
    return _mm_load_ps(out);
  }
  const std::uint8_t* p = base + static_cast<std::uint64_t>(y) * l.rowPitch + static_cast<std::uint64_t>(x) * t.texelBytes;
  switch (t.format) {
    case kFormatR8G8B8A8Unorm:
      for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(p[k]) * (1.0f / 255.0f);
      break;
    case kFormatB8G8R8A8Unorm:
      out[0] = static_cast<float>(p[2]) * (1.0f / 255.0f);
      out[1] = static_cast<float>(p[1]) * (1.0f / 255.0f);
      out[2] = static_cast<float>(p[0]) * (1.0f / 255.0f);
      out[3] = static_cast<float>(p[3]) * (1.0f / 255.0f);
      break;
    case kFormatR32G32B32A32Float:
      return _mm_loadu_ps(reinterpret_cast<const float*>(p));
    case kFormatR8Unorm:
      out[0] = static_cast<float>(p[0]) * (1.0f / 255.0f);
      break;
    case kFormatR16G16B16A16Float:
      return halfTexel(p);
    case kFormatR16Float: {
      std::uint16_t half = 0;
      std::memcpy(&half, p, 2);
      out[0] = codec::floatFromHalf(half);
      break;
    }
    case kFormatA8Unorm:
      out[3] = static_cast<float>(p[0]) * (1.0f / 255.0f);
      break;
    case kFormatR8G8Unorm:
      out[0] = kUnorm8.value[p[0]];
      out[1] = kUnorm8.value[p[1]];
      break;
    case kFormatR24UnormX8Typeless: {
      // The depth as red (what the codec decodes: the code over 2^24 - 1).
      std::uint32_t code = 0;
      std::memcpy(&code, p, 4);
      out[0] = static_cast<float>(static_cast<double>(code & 0xFFFFFFu) / 16777215.0);
      break;
    }
    case kFormatB8G8R8X8Unorm:
      // What the codec decodes: the three channels, alpha 1.
      out[0] = kUnorm8.value[p[2]];
      out[1] = kUnorm8.value[p[1]];
      out[2] = kUnorm8.value[p[0]];
      break;
    default:
      codec::decodeColor(t.format, p, out);
      break;
  }
  return _mm_load_ps(out);
}

// A texel index along one axis after the address mode; -1 for the border.
[[gnu::always_inline]] inline std::int64_t address(std::int64_t i, std::int64_t size, std::uint32_t mode) {
  if (i >= 0 && i < size) return i;
  switch (mode) {
    case kAddressWrap: {
      const std::int64_t m = i % size;
      return m < 0 ? m + size : m;
    }
    case kAddressMirror: {
      std::int64_t m = i % (2 * size);
      if (m < 0) m += 2 * size;
      return m < size ? m : 2 * size - 1 - m;
    }
    case kAddressMirrorOnce: {
      const std::int64_t m = i < 0 ? -1 - i : i;
      return std::min(m, size - 1);
    }
    case kAddressBorder: return -1;
    default: return std::clamp<std::int64_t>(i, 0, size - 1);
  }
}

// Coordinates far outside the texture only matter modulo its period;
// this keeps the float to integer step in range.
[[gnu::always_inline]] inline double tame(double x) {
  if (!std::isfinite(x)) return 0.0;
  return std::clamp(x, -1.0e9, 1.0e9);
}

struct Level {
  const SubresourceLayout* layout;
  std::uint32_t slice;  // array slice (cube face) whose layout this is
};

__m128 texelAt(const TextureSlot& t, const SubresourceLayout& l, std::int64_t x, std::int64_t y, std::int64_t z) {
  const SamplerDesc& s = t.sampler;
  const std::int64_t ax = address(x, l.width, s.addressU);
  const std::int64_t ay = address(y, l.height, s.addressV);
  const std::int64_t az = address(z, l.depth, s.addressW);
  if (ax < 0 || ay < 0 || az < 0) return _mm_loadu_ps(s.borderColor);
  return fetch(t, l, static_cast<std::uint32_t>(ax), static_cast<std::uint32_t>(ay), static_cast<std::uint32_t>(az));
}

// floor(x) as an integer, for x within +-1e9 (what tame leaves).
[[gnu::always_inline]] inline std::int64_t floorToInt(double x) {
  const auto i = static_cast<std::int64_t>(x);
  return static_cast<double>(i) > x ? i - 1 : i;
}

// Bilinear weights between four texels: a b on top, c d below.
[[gnu::always_inline]] inline __m128 bilinear(__m128 a, __m128 b, __m128 c, __m128 d, __m128 ax, __m128 ay) {
  const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), ax));
  const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), ax));
  return _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), ay));
}

// A step along an axis (floor: x's floor, fraction: x - floor rounded to
// float, x the coordinate in texels less half a texel) taken to the
// texel's centre it lies at (kTexelCentreReach): the fraction 0, and the
// floor the next texel's where the fraction was near 1.
[[gnu::always_inline]] inline void toTexelCentre(std::int64_t* floor, float* fraction) {
  if (*fraction > 1.0f - kTexelCentreReach) {
    ++*floor;
    *fraction = 0.0f;
  } else if (*fraction < kTexelCentreReach) {
    *fraction = 0.0f;
  }
}

// An 8-bit RGBA or BGRA texel as its four codes in RGBA order (a border
// texel as its colour times 255).
[[gnu::always_inline]] inline __m128 codes8(const TextureSlot& t, const SubresourceLayout& l, std::int64_t x, std::int64_t y, std::uint64_t slice) {
  if (x < 0 || y < 0) {
    return _mm_mul_ps(_mm_loadu_ps(t.sampler.borderColor), _mm_set1_ps(255.0f));
  }
  const std::uint8_t* p = t.bytes + l.offset + slice * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch +
                          static_cast<std::uint64_t>(x) * 4;
  std::int32_t bits;
  std::memcpy(&bits, p, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero));
  return t.format == kFormatB8G8R8A8Unorm ? _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)) : v;
}

[[gnu::always_inline]] inline __m128 filterLevel(const TextureSlot& t, const SubresourceLayout& l, float u, float v, float w, bool linear,
                  bool volume) {
  const bool texels8 = t.format == kFormatR8G8B8A8Unorm || t.format == kFormatB8G8R8A8Unorm;
  if (linear && !volume && texels8 && l.width >= 2 && l.height >= 2 && l.depth >= 1) {
    __m128 tap;
    if (tapTexels8(t.bytes + l.offset, l.width, l.height, l.rowPitch, t.format == kFormatB8G8R8A8Unorm, u, v, &tap)) {
      return tap;
    }
  }
  const double fx = tame(static_cast<double>(u) * l.width);
  const double fy = tame(static_cast<double>(v) * l.height);
  const double fz = volume ? tame(static_cast<double>(w) * l.depth) : 0.5;
  if (!linear) return texelAt(t, l, floorToInt(fx), floorToInt(fy), floorToInt(fz));
  const double x = fx - 0.5;
  const double y = fy - 0.5;
  const double z = fz - 0.5;
  std::int64_t x0 = floorToInt(x);
  std::int64_t y0 = floorToInt(y);
  float ax = static_cast<float>(x - static_cast<double>(x0));
  float ay = static_cast<float>(y - static_cast<double>(y0));
  if (!volume) {
    // (A volume's coordinates are taken as they are: its steps take no
    // centres.)
    toTexelCentre(&x0, &ax);
    toTexelCentre(&y0, &ay);
  }
  const __m128 wx = _mm_set1_ps(ax);
  const __m128 wy = _mm_set1_ps(ay);
  if (!volume) {
    // The four texels' places after the address modes (-1: the border).
    const SamplerDesc& s = t.sampler;
    const std::int64_t left = address(x0, l.width, s.addressU);
    const std::int64_t right = address(x0 + 1, l.width, s.addressU);
    std::int64_t top = address(y0, l.height, s.addressV);
    std::int64_t bottom = address(y0 + 1, l.height, s.addressV);
    const std::int64_t slice = address(0, l.depth, s.addressW);
    if (slice < 0) top = bottom = -1;
    if (t.format == kFormatR8G8B8A8Unorm || t.format == kFormatB8G8R8A8Unorm) {
      // 8-bit texels are weighed as their codes, then scaled.
      __m128 mixed;
      if (left >= 0 && top >= 0 && right == left + 1 && bottom == top + 1) {
        // Two texels side by side on two rows: read together.
        const std::uint8_t* p = t.bytes + l.offset + static_cast<std::uint64_t>(slice) * l.depthPitch +
                                static_cast<std::uint64_t>(top) * l.rowPitch + static_cast<std::uint64_t>(left) * 4;
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + l.rowPitch)), zero);
        __m128 a = _mm_cvtepi32_ps(_mm_unpacklo_epi16(upper, zero));
        __m128 b = _mm_cvtepi32_ps(_mm_unpackhi_epi16(upper, zero));
        __m128 c = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lower, zero));
        __m128 d = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lower, zero));
        if (t.format == kFormatB8G8R8A8Unorm) {
          a = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 1, 2));
          b = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 1, 2));
          c = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2));
          d = _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 1, 2));
        }
        mixed = bilinear(a, b, c, d, wx, wy);
      } else {
        const auto at = static_cast<std::uint64_t>(std::max<std::int64_t>(slice, 0));
        mixed = bilinear(codes8(t, l, left, top, at), codes8(t, l, right, top, at), codes8(t, l, left, bottom, at),
                         codes8(t, l, right, bottom, at), wx, wy);
      }
      return _mm_mul_ps(mixed, _mm_set1_ps(1.0f / 255.0f));
    }
    if (t.format == kFormatR16G16B16A16Float && left >= 0 && top >= 0 && right == left + 1 && bottom == top + 1) {
      // Two texels side by side on two rows: read together.
      const std::uint8_t* p = t.bytes + l.offset + static_cast<std::uint64_t>(slice) * l.depthPitch +
                              static_cast<std::uint64_t>(top) * l.rowPitch + static_cast<std::uint64_t>(left) * 8;
      const __m128i zero = _mm_setzero_si128();
      const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + l.rowPitch));
      const __m128 mixed =
          bilinear(floatsFromHalves(_mm_unpacklo_epi16(upper, zero)), floatsFromHalves(_mm_unpackhi_epi16(upper, zero)),
                   floatsFromHalves(_mm_unpacklo_epi16(lower, zero)), floatsFromHalves(_mm_unpackhi_epi16(lower, zero)),
                   wx, wy);
      return _mm_add_ps(_mm_setzero_ps(), mixed);
    }
    const auto texel = [&](std::int64_t tx, std::int64_t ty) {
      if (tx < 0 || ty < 0) return _mm_loadu_ps(s.borderColor);
      return fetch(t, l, static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), static_cast<std::uint32_t>(slice));
    };
    const __m128 mixed = bilinear(texel(left, top), texel(right, top), texel(left, bottom), texel(right, bottom), wx, wy);
    return _mm_add_ps(_mm_setzero_ps(), mixed);
  }
  const std::int64_t z0 = floorToInt(z);
  const float az = static_cast<float>(z - static_cast<double>(z0));
  __m128 sum = _mm_setzero_ps();
  if (t.format == kFormatR8G8B8A8Unorm || t.format == kFormatB8G8R8A8Unorm) {
    // The eight texels' places after the address modes; inside the volume,
    // each decoded as fetch decodes it.
    const SamplerDesc& s = t.sampler;
    const std::int64_t xs[2] = {address(x0, l.width, s.addressU), address(x0 + 1, l.width, s.addressU)};
    const std::int64_t ys[2] = {address(y0, l.height, s.addressV), address(y0 + 1, l.height, s.addressV)};
    const std::int64_t zs[2] = {address(z0, l.depth, s.addressW), address(z0 + 1, l.depth, s.addressW)};
    if (std::min({xs[0], xs[1], ys[0], ys[1], zs[0], zs[1]}) >= 0) {
      const __m128 scale = _mm_set1_ps(1.0f / 255.0f);
      const bool bgra = t.format == kFormatB8G8R8A8Unorm;
      const auto texel = [&](std::int64_t tx, std::int64_t ty, std::int64_t tz) {
        const std::uint8_t* p = t.bytes + l.offset + static_cast<std::uint64_t>(tz) * l.depthPitch +
                                static_cast<std::uint64_t>(ty) * l.rowPitch + static_cast<std::uint64_t>(tx) * 4;
        std::int32_t bits;
        std::memcpy(&bits, p, 4);
        const __m128i zero = _mm_setzero_si128();
        __m128 v = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero)),
                              scale);
        return bgra ? _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)) : v;
      };
      for (int k = 0; k < 2; ++k) {
        const __m128 mixed = bilinear(texel(xs[0], ys[0], zs[k]), texel(xs[1], ys[0], zs[k]), texel(xs[0], ys[1], zs[k]),
                                      texel(xs[1], ys[1], zs[k]), wx, wy);
        sum = _mm_add_ps(sum, _mm_mul_ps(mixed, _mm_set1_ps(k == 0 ? 1.0f - az : az)));
      }
      return sum;
    }
  }
  for (int k = 0; k < 2; ++k) {
    const std::int64_t zz = z0 + k;
    const __m128 mixed = bilinear(texelAt(t, l, x0, y0, zz), texelAt(t, l, x0 + 1, y0, zz), texelAt(t, l, x0, y0 + 1, zz),
                                  texelAt(t, l, x0 + 1, y0 + 1, zz), wx, wy);
    sum = _mm_add_ps(sum, _mm_mul_ps(mixed, _mm_set1_ps(k == 0 ? 1.0f - az : az)));
  }
  return sum;
}

// Cube direction to face and face coordinates.
std::uint32_t cubeFace(float x, float y, float z, float* u, float* v) {
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float az = std::fabs(z);
  std::uint32_t face = 0;
  float sc = 0.0f;
  float tc = 0.0f;
  float ma = 1.0f;
  if (ax >= ay && ax >= az) {
    face = x >= 0.0f ? 0 : 1;
    sc = x >= 0.0f ? -z : z;
    tc = -y;
    ma = ax;
  } else if (ay >= az) {
    face = y >= 0.0f ? 2 : 3;
    sc = x;
    tc = y >= 0.0f ? z : -z;
    ma = ay;
  } else {
    face = z >= 0.0f ? 4 : 5;
    sc = z >= 0.0f ? x : -x;
    tc = -y;
    ma = az;
  }
  if (!(ma > 0.0f)) ma = 1.0f;
  *u = 0.5f * (sc / ma + 1.0f);
  *v = 0.5f * (tc / ma + 1.0f);
  return face;
}

// The filtered value at level (fractional: between two mips) of a slice.
[[gnu::always_inline]] inline __m128 sampleLevels(const TextureSlot& t, std::uint32_t slice, float fu, float fv, float w,
                                                  float level, bool linear) {
  const bool volume = t.viewDimension == kSrvDimensionTexture3D;
  const ResourceCore& c = *t.core;
  const auto layoutOf = [&](std::uint32_t mip) -> const SubresourceLayout& {
    const std::uint32_t index = volume ? t.firstMip + mip : t.firstMip + mip + slice * c.mipLevels;
    return c.layouts[std::min<std::size_t>(index, c.layouts.size() - 1)];
  };
  const auto level0 = static_cast<std::uint32_t>(level);
  const __m128 a = filterLevel(t, layoutOf(level0), fu, fv, w, linear, volume);
  const float frac = level - static_cast<float>(level0);
  if (frac <= 0.0f || level0 + 1 >= t.mipCount) return a;
  const __m128 b = filterLevel(t, layoutOf(level0 + 1), fu, fv, w, linear, volume);
  return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(frac)));
}

}  // namespace

bool readableTextureFormat(std::uint32_t format) {
  if (blockReadable(format)) return true;
  if (isBlockCompressed(format) || isTypeless(format) || format == 0) return false;
  float probe[4];
  const std::uint8_t zeros[16] = {};
  return codec::decodeColor(format, zeros, probe);
}

float textureLod(const TextureSlot& t, const float ddx[3], const float ddy[3]) {
  float sx = t.baseWidth;
  float sy = t.baseHeight;
  if (t.viewDimension == kSrvDimensionTextureCube || t.viewDimension == kSrvDimensionTextureCubeArray) {
    // A direction's change over a face spans half the face per unit.
    sx *= 0.5f;
    sy *= 0.5f;
    const float lx = std::sqrt(ddx[0] * ddx[0] + ddx[1] * ddx[1] + ddx[2] * ddx[2]) * sx;
    const float ly = std::sqrt(ddy[0] * ddy[0] + ddy[1] * ddy[1] + ddy[2] * ddy[2]) * sy;
    return std::log2(std::max(lx, ly));
  }
  const float lx = std::sqrt(ddx[0] * sx * ddx[0] * sx + ddx[1] * sy * ddx[1] * sy);
  const float ly = std::sqrt(ddy[0] * sx * ddy[0] * sx + ddy[1] * sy * ddy[1] * sy);
  return std::log2(std::max(lx, ly));
}

namespace {

// Reductions and comparisons are read as their plain filter.
std::uint32_t plainFilter(const SamplerDesc& s) { return (s.filter & 0x40u) != 0 ? 0x15u : s.filter; }

bool cubeView(const TextureSlot& t) {
  return t.viewDimension == kSrvDimensionTextureCube || t.viewDimension == kSrvDimensionTextureCubeArray;
}

}  // namespace

void prepareTextureSlot(TextureSlot& t) {
  t.top = nullptr;
  t.topTaps = false;
  if (t.core == nullptr || t.core->layouts.empty() || cubeView(t) || t.viewDimension == kSrvDimensionTexture3D) return;
  const std::uint32_t filter = plainFilter(t.sampler);
  const std::size_t index = t.firstMip + static_cast<std::size_t>(t.firstSlice) * t.core->mipLevels;
  t.top = &t.core->layouts[std::min(index, t.core->layouts.size() - 1)];
  t.topLinear = (filter & 0x4u) != 0;
  t.topAtAnyLod = t.mipCount == 1 && ((filter >> 2) & 1u) == ((filter >> 4) & 1u);
  const SubresourceLayout& l = *t.top;
  // filterLevel's taps of two texels on two rows, the slice its address
  // mode makes of 0 (0 inside any slice count).
  if (t.topLinear && !t.block && l.depth >= 1 && l.width >= 2 && l.height >= 2 && (t.format == kFormatR8G8B8A8Unorm || t.format == kFormatB8G8R8A8Unorm)) {
    t.topTaps = true;
    t.topOffset = l.offset;
    t.topColumns = l.width;
    t.topRows = l.height;
    t.topPitch = l.rowPitch;
    t.topBgra = t.format == kFormatB8G8R8A8Unorm;
  }
}

namespace {

// Level selection, then the levels' samples (out of line: the common case
// of sampleTexture keeps a small frame).
// The level sampleTexture takes at lod (fractional: between two mips) and
// whether its taps there are linear.
[[gnu::always_inline]] inline float selectLevel(const TextureSlot& t, float lod, bool* linearTaps) {
  const SamplerDesc& s = t.sampler;
  const std::uint32_t filter = plainFilter(s);
  const bool mipLinear = (filter & 0x1u) != 0;
  const bool magLinear = (filter & 0x4u) != 0;
  const bool minLinear = (filter & 0x10u) != 0;

  bool linear = magLinear;
  float level = 0.0f;
  if (!std::isnan(lod)) {
    float l = lod + s.mipLodBias;
    l = std::min(std::max(l, s.minLod), s.maxLod);
    if (std::isnan(l)) l = 0.0f;
    if (l > 0.0f) {
      linear = minLinear;
      level = mipLinear ? l : std::floor(l + 0.5f);
    } else {
      level = std::max(0.0f, std::floor(std::max(s.minLod, 0.0f) + 0.5f));
      if (mipLinear) level = std::max(0.0f, s.minLod);
    }
  }
  const float top = static_cast<float>(t.mipCount - 1);
  *linearTaps = linear;
  return std::min(std::max(level, 0.0f), top);
}

[[gnu::noinline]] __m128 sampleSelected(const TextureSlot& t, float u, float v, float w, float lod) {
  bool linear = false;
  const float level = selectLevel(t, lod, &linear);
  std::uint32_t slice = t.firstSlice;
  float fu = u;
  float fv = v;
  const bool cube = cubeView(t);
  if (cube) slice += cubeFace(u, v, w, &fu, &fv);
  if (cube) {
    // Faces are filtered on their own, clamped at their edges.
    TextureSlot face = t;
    face.sampler.addressU = face.sampler.addressV = kAddressClamp;
    return sampleLevels(face, slice, fu, fv, w, level, linear);
  }
  return sampleLevels(t, slice, fu, fv, w, level, linear);
}

}  // namespace

void holdUniformValue(TextureSlot& t, const codec::TexelPattern* pattern) {
  t.uniform = false;
  if (pattern == nullptr || t.bytes == nullptr || t.block || pattern->bytes != t.texelBytes || t.texelBytes == 0 ||
      t.texelBytes > sizeof pattern->value) {
    return;
  }
  for (std::uint32_t b = 0; b < pattern->bytes; ++b) {
    if (pattern->mask[b] != 0xFF) return;
  }
  const SamplerDesc& s = t.sampler;
  if (s.addressU == kAddressBorder || s.addressV == kAddressBorder || s.addressW == kAddressBorder) return;
  float rgba[4];
  if (!codec::decodeColor(t.format, pattern->value, rgba)) return;
  for (float c : rgba) {
    if (!std::isfinite(c)) return;
  }
  // The value as the sampler computes it (8-bit codes are weighed, then
  // scaled): any sample's.
  _mm_store_ps(t.uniformValue, sampleTexture(t, 0.5f, 0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()));
  t.uniform = true;
}

namespace {

// The taps of one level's layout; false for a level too small to tap.
bool tapsOfLayout(const TextureSlot& t, const SubresourceLayout& l, LevelTaps* taps) {
  if (l.width < 2 || l.height < 2 || l.depth < 1) return false;
  taps->texels = t.bytes + l.offset;
  taps->width = l.width;
  taps->height = l.height;
  taps->pitch = l.rowPitch;
  taps->bgra = t.topBgra;
  return true;
}

}  // namespace

bool levelTaps(const TextureSlot& t, float lod, LevelTaps* taps) {
  if (t.top == nullptr || !t.topTaps || t.uniform || t.bytes == nullptr) return false;
  bool linear = false;
  const float level = std::isnan(lod) || t.topAtAnyLod ? 0.0f : selectLevel(t, lod, &linear);
  if (std::isnan(lod) || t.topAtAnyLod) linear = t.topLinear;
  const auto level0 = static_cast<std::uint32_t>(level);
  // One level (sampleLevels blends two only past its fraction), linearly.
  if (!linear || (level - static_cast<float>(level0) > 0.0f && level0 + 1 < t.mipCount)) return false;
  return std::isnan(lod) || t.topAtAnyLod ? tapsOfLayout(t, *t.top, taps) : levelTapsAt(t, level0, taps);
}

bool takesNearestLevel(const TextureSlot& t) {
  if (t.top == nullptr || !t.topTaps || t.uniform || t.bytes == nullptr || t.topAtAnyLod) return false;
  const SamplerDesc& s = t.sampler;
  // The nearest level, tapped linearly both magnified and minified, with no
  // bias, and a clamp that leaves every level of the chain: selectLevel
  // comes to that level, floor(lod + 0.5) within the chain, at any lod.
  return (plainFilter(s) & 0x15u) == 0x14u && s.mipLodBias == 0.0f && s.minLod <= 0.0f &&
         s.maxLod >= static_cast<float>(t.mipCount - 1);
}

bool levelTapsAt(const TextureSlot& t, std::uint32_t level, LevelTaps* taps) {
  const ResourceCore& c = *t.core;
  return tapsOfLayout(
      t,
      c.layouts[std::min<std::size_t>(t.firstMip + level + static_cast<std::size_t>(t.firstSlice) * c.mipLevels,
                                      c.layouts.size() - 1)],
      taps);
}

bool tapLevelEdges8(const TextureSlot& t, const LevelTaps& taps, float u, float v, __m128* out) {
  const double fx = static_cast<double>(u) * taps.width;
  const double fy = static_cast<double>(v) * taps.height;
  // Where tame would change a coordinate, the sampler's own steps take it.
  if (!(fx >= -1.0e9 && fx <= 1.0e9 && fy >= -1.0e9 && fy <= 1.0e9)) return false;
  std::int64_t x0 = floorToInt(fx - 0.5);
  std::int64_t y0 = floorToInt(fy - 0.5);
  float ax = static_cast<float>((fx - 0.5) - static_cast<double>(x0));
  float ay = static_cast<float>((fy - 0.5) - static_cast<double>(y0));
  toTexelCentre(&x0, &ax);
  toTexelCentre(&y0, &ay);
  const SamplerDesc& s = t.sampler;
  const std::int64_t columns[2] = {address(x0, taps.width, s.addressU), address(x0 + 1, taps.width, s.addressU)};
  const std::int64_t rows[2] = {address(y0, taps.height, s.addressV), address(y0 + 1, taps.height, s.addressV)};
  // codes8's codes: a border texel's colour times 255.
  const auto codes = [&](std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0) return _mm_mul_ps(_mm_loadu_ps(s.borderColor), _mm_set1_ps(255.0f));
    std::int32_t bits;
    std::memcpy(&bits, taps.texels + static_cast<std::uint64_t>(y) * taps.pitch + static_cast<std::uint64_t>(x) * 4, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128 c = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero));
    return taps.bgra ? _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2)) : c;
  };
  const __m128 mixed = bilinear(codes(columns[0], rows[0]), codes(columns[1], rows[0]), codes(columns[0], rows[1]),
                                codes(columns[1], rows[1]), _mm_set1_ps(ax), _mm_set1_ps(ay));
  *out = _mm_mul_ps(mixed, _mm_set1_ps(1.0f / 255.0f));
  return true;
}

__m128 sampleTexture(const TextureSlot& t, float u, float v, float w, float lod) {
  if (t.uniform) return _mm_load_ps(t.uniformValue);
  if (t.bytes == nullptr) return _mm_setzero_ps();
  if (t.top != nullptr && (t.topAtAnyLod || std::isnan(lod))) {
    // What the level selection comes to: the most detailed level.
    return filterLevel(t, *t.top, u, v, w, t.topLinear, false);
  }
  return sampleSelected(t, u, v, w, lod);
}

namespace {

// Texels first .. last of a 16-bit float RGBA row as floats, two at a time:
// exactly as floatsFromHalves converts them.
[[gnu::always_inline]] inline void halfTexels(const std::uint8_t* row, std::int32_t first, std::int32_t last,
                                              float (*out)[4]) {
  std::int32_t i = first;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 1 <= last; i += 2, out += 2) {
    const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::uint64_t>(i) * 8));
    _mm_store_ps(out[0], floatsFromHalves(_mm_unpacklo_epi16(two, zero)));
    _mm_store_ps(out[1], floatsFromHalves(_mm_unpackhi_epi16(two, zero)));
  }
  if (i <= last) _mm_store_ps(out[0], halfTexel(row + static_cast<std::uint64_t>(i) * 8));
}

// The same with the F16C conversion, which is exact but quiets signalling
// NaNs: pairs of texels holding a NaN take floatsFromHalves.
[[gnu::target("f16c")]] void halfTexelsByF16c(const std::uint8_t* row, std::int32_t first, std::int32_t last,
                                              float (*out)[4]) {
  std::int32_t i = first;
  for (; i + 1 <= last; i += 2, out += 2) {
    const std::uint8_t* p = row + static_cast<std::uint64_t>(i) * 8;
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i nan = _mm_cmpgt_epi16(_mm_and_si128(h, _mm_set1_epi16(0x7FFF)), _mm_set1_epi16(0x7C00));
    if (_mm_movemask_epi8(nan) != 0) {
      halfTexels(p, 0, 1, out);
      continue;
    }
    _mm_store_ps(out[0], _mm_cvtph_ps(h));
    _mm_store_ps(out[1], _mm_cvtph_ps(_mm_unpackhi_epi64(h, h)));
  }
  if (i <= last) _mm_store_ps(out[0], halfTexel(row + static_cast<std::uint64_t>(i) * 8));
}

const bool kF16c = processorHasF16c();

const bool kAvx2 = processorHasAvx2();

// halfTexelsByF16c four texels at a time, a 32-byte load's NaN test once:
// pieces holding a NaN take it as it takes them.
[[gnu::target("avx2,f16c")]] void halfTexelsByAvx2(const std::uint8_t* row, std::int32_t first, std::int32_t last,
                                                    float (*out)[4]) {
  std::int32_t i = first;
  for (; i + 3 <= last; i += 4, out += 4) {
    const std::uint8_t* p = row + static_cast<std::uint64_t>(i) * 8;
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i nan = _mm256_cmpgt_epi16(_mm256_and_si256(h, _mm256_set1_epi16(0x7FFF)), _mm256_set1_epi16(0x7C00));
    if (_mm256_movemask_epi8(nan) != 0) {
      halfTexelsByF16c(p, 0, 3, out);
      continue;
    }
    _mm256_storeu_ps(out[0], _mm256_cvtph_ps(_mm256_castsi256_si128(h)));
    _mm256_storeu_ps(out[2], _mm256_cvtph_ps(_mm256_extracti128_si256(h, 1)));
  }
  if (i <= last) halfTexelsByF16c(row + static_cast<std::uint64_t>(i) * 8, 0, last - i, out);
}

// The four channels of texels first .. last of a row, as fetch reads them.
template <std::uint32_t Format>
void convertRow(const std::uint8_t* row, std::int32_t first, std::int32_t last, float (*out)[4]) {
  if constexpr (Format == kFormatR8G8Unorm) {
    for (std::int32_t i = first; i <= last; ++i, ++out) {
      const std::uint8_t* p = row + static_cast<std::uint64_t>(i) * 2;
      _mm_store_ps(out[0], _mm_setr_ps(kUnorm8.value[p[0]], kUnorm8.value[p[1]], 0.0f, 1.0f));
    }
  } else if constexpr (Format == kFormatR8G8B8A8Unorm || Format == kFormatB8G8R8A8Unorm) {
    // Their codes in RGBA order, as filterLevel weighs them.
    const __m128i zero = _mm_setzero_si128();
    for (std::int32_t i = first; i <= last; ++i, ++out) {
      std::int32_t bits;
      std::memcpy(&bits, row + static_cast<std::uint64_t>(i) * 4, 4);
      const __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero));
      _mm_store_ps(out[0], Format == kFormatB8G8R8A8Unorm ? _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)) : v);
    }
  } else if constexpr (Format == kFormatB8G8R8X8Unorm) {
    for (std::int32_t i = first; i <= last; ++i, ++out) {
      const std::uint8_t* p = row + static_cast<std::uint64_t>(i) * 4;
      _mm_store_ps(out[0], _mm_setr_ps(kUnorm8.value[p[2]], kUnorm8.value[p[1]], kUnorm8.value[p[0]], 1.0f));
    }
  } else if constexpr (Format == kFormatR16G16B16A16Float) {
    if (kF16c && kAvx2) {
      halfTexelsByAvx2(row, first, last, out);
    } else if (kF16c) {
      halfTexelsByF16c(row, first, last, out);
    } else {
      halfTexels(row, first, last, out);
    }
  } else if constexpr (Format == kFormatR24UnormX8Typeless) {
    // Two codes at a time, each texel (depth, 0, 0, 1).
    const __m128 rest = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    std::int32_t i = first;
    for (; i + 1 <= last; i += 2, out += 2) {
      const __m128 depths =
          depthsOfCodes(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<std::uint64_t>(i) * 4)));
      _mm_store_ps(out[0], _mm_move_ss(rest, depths));
      _mm_store_ps(out[1], _mm_move_ss(rest, _mm_shuffle_ps(depths, depths, _MM_SHUFFLE(1, 1, 1, 1))));
    }
    if (i <= last) {
      std::int32_t code = 0;
      std::memcpy(&code, row + static_cast<std::uint64_t>(i) * 4, 4);
      _mm_store_ps(out[0], _mm_move_ss(rest, depthsOfCodes(_mm_cvtsi32_si128(code))));
    }
  } else {
    for (std::int32_t i = first; i <= last; ++i, ++out) {
      std::uint16_t half = 0;
      std::memcpy(&half, row + static_cast<std::uint64_t>(i) * 2, 2);
      _mm_store_ps(out[0], _mm_setr_ps(codec::floatFromHalf(half), 0.0f, 0.0f, 1.0f));
    }
  }
}

// texels, moved back by first texels: indexed by a texel's place in its
// row. (The address is made as a number: the pointer itself lies before the
// array, which the language does not let pointer arithmetic reach.)
inline const float (*fromFirst(const float (*texels)[4], std::int32_t first))[4] {
  return reinterpret_cast<const float(*)[4]>(reinterpret_cast<std::uintptr_t>(texels) -
                                              static_cast<std::uintptr_t>(first) * sizeof(texels[0]));
}

// The converted texels first .. last of the row at bytes, of a row of width
// texels. A row is converted a few texels wider than asked, for the
// neighbouring taps and spans. Places from width on are those of a wrapped
// row: texel i % width. pinned (bit r: rows.rows[r]) holds the rows the
// caller still reads, which a new row does not take the place of (the
// caller asks for at most kRows rows at once); the row returned joins them.
template <std::uint32_t Format>
const float (*rowTexels(SpanRows& rows, const std::uint8_t* bytes, std::int32_t first, std::int32_t last,
                        std::int32_t width, std::uint32_t* pinned))[4] {
  const auto holds = [&](std::uint32_t r) {
    const SpanRows::Row& row = rows.rows[r];
    return row.bytes == bytes && row.first <= first && row.last >= last;
  };
  // The place the row was last made in or found at, looked at first.
  std::uint8_t& place = rows.places[SpanRows::placeKey(bytes)];
  if (place < rows.used && holds(place)) {
    *pinned |= 1u << place;
    return fromFirst(rows.texels[place], rows.rows[place].first);
  }
  for (std::uint32_t r = 0; r < rows.used; ++r) {
    if (holds(r)) {
      *pinned |= 1u << r;
      place = static_cast<std::uint8_t>(r);
      return fromFirst(rows.texels[r], rows.rows[r].first);
    }
  }
  const std::int32_t pad = (static_cast<std::int32_t>(SpanRows::kTexels) - (last - first + 1)) / 2;
  const std::int32_t from = std::max(first - std::min(pad, 16), 0);
  const std::int32_t to = std::max(last, std::min(last + std::min(pad, 16), width - 1));
  // A free place, else the next one round that the caller does not read.
  std::uint32_t r = rows.used;
  if (r < SpanRows::kRows) {
    ++rows.used;
  } else {
    do {
      r = rows.next;
      rows.next = (rows.next + 1) % SpanRows::kRows;
    } while (((*pinned >> r) & 1u) != 0);
  }
  *pinned |= 1u << r;
  place = static_cast<std::uint8_t>(r);
  rows.rows[r] = SpanRows::Row{bytes, from, to};
  for (std::int32_t at = from; at <= to;) {
    const std::int32_t texel = at % width;
    const std::int32_t end = std::min(to, at + (width - 1 - texel));
    convertRow<Format>(bytes, texel, texel + (end - at), rows.texels[r] + (at - from));
    at = end + 1;
  }
  return fromFirst(rows.texels[r], from);
}

// filterLevel's steps along one axis for count coordinates c (read in
// pairs: c has room for count + 1), two at a time: the coordinate in texels
// (tame: 0 unless finite, clamped to +-1e9), less half a texel, its floor
// and what is left of it; of the floor and the texel after it, the texels
// of the axis they clamp to (first, next); at a texel's centre
// (toTexelCentre), from that texel, the fraction 0, unless !Centres (a
// volume's steps, which take none).
template <bool Centres = true>
[[gnu::always_inline]] inline void texelSteps(const float* c, std::uint32_t count, std::uint32_t size,
                                              std::int32_t* first, std::int32_t* next, float* fractions) {
  const __m128d scale = _mm_set1_pd(static_cast<double>(size));
  const __m128i last = _mm_set1_epi32(static_cast<std::int32_t>(size) - 1);
  const __m128i one = _mm_set1_epi32(1);
  for (std::uint32_t i = 0; i < count; i += 2) {
    // Two floats at any address (movq; c + i need not be 8-byte aligned).
    __m128d x = _mm_mul_pd(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + i)))), scale);
    const __m128d finite = _mm_cmpeq_pd(_mm_sub_pd(x, x), _mm_setzero_pd());
    x = _mm_and_pd(finite, _mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-1.0e9)), _mm_set1_pd(1.0e9)));
    x = _mm_sub_pd(x, _mm_set1_pd(0.5));
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
    const __m128d x0 = _mm_sub_pd(truncated, _mm_and_pd(_mm_cmpgt_pd(truncated, x), _mm_set1_pd(1.0)));
    const __m128 fraction = _mm_cvtpd_ps(_mm_sub_pd(x, x0));
    __m128i f = _mm_cvttpd_epi32(x0);
    if constexpr (Centres) {
      const __m128 up = _mm_cmpgt_ps(fraction, _mm_set1_ps(1.0f - kTexelCentreReach));
      const __m128 centre = _mm_or_ps(up, _mm_cmplt_ps(fraction, _mm_set1_ps(kTexelCentreReach)));
      _mm_storel_pi(reinterpret_cast<__m64*>(fractions + i), _mm_andnot_ps(centre, fraction));
      // (up is -1 where the next texel's centre is taken.)
      f = _mm_sub_epi32(f, _mm_castps_si128(up));
    } else {
      _mm_storel_pi(reinterpret_cast<__m64*>(fractions + i), fraction);
    }
    // min(max(f, -1), last): then the texel max(f, 0), the next min(f + 1, last).
    const __m128i high = _mm_cmpgt_epi32(f, last);
    f = _mm_or_si128(_mm_and_si128(high, last), _mm_andnot_si128(high, f));
    const __m128i low = _mm_cmplt_epi32(f, _mm_set1_epi32(-1));
    f = _mm_or_si128(_mm_and_si128(low, _mm_set1_epi32(-1)), _mm_andnot_si128(low, f));
    const __m128i texel = _mm_andnot_si128(_mm_cmplt_epi32(f, _mm_setzero_si128()), f);
    __m128i after = _mm_add_epi32(f, one);
    const __m128i past = _mm_cmpgt_epi32(after, last);
    after = _mm_or_si128(_mm_and_si128(past, last), _mm_andnot_si128(past, after));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first + i), texel);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(next + i), after);
  }
}

// texelSteps for one coordinate, with the same operations.
[[gnu::always_inline]] inline void texelStep(float c, std::uint32_t size, std::int32_t* first, std::int32_t* next,
                                             float* fraction) {
  const double x = tame(static_cast<double>(c) * size) - 0.5;
  std::int64_t x0 = floorToInt(x);
  *fraction = static_cast<float>(x - static_cast<double>(x0));
  toTexelCentre(&x0, fraction);
  const std::int64_t last = static_cast<std::int64_t>(size) - 1;
  const std::int64_t f = std::min<std::int64_t>(std::max<std::int64_t>(x0, -1), last);
  *first = static_cast<std::int32_t>(std::max<std::int64_t>(f, 0));
  *next = static_cast<std::int32_t>(std::min(f + 1, last));
}

template <bool Centres = true>
void texelStepsPlain(const float* c, std::uint32_t count, std::uint32_t size, std::int32_t* first,
                     std::int32_t* next, float* fractions) {
  texelSteps<Centres>(c, count, size, first, next, fractions);
}

// texelSteps for a wrapping axis (the same steps, one at a time), the
// floor and the texel after it as places of a wrapped row (place i: texel
// i % size): moved by a whole number of sizes, the least into the texture,
// so that a span across the texture's seam reads texels side by side; or,
// where that would reach more than limit places, taken modulo size as
// filterLevel addresses them.
void texelStepsWrapped(const float* c, std::uint32_t count, std::uint32_t size, std::int32_t limit,
                       std::int32_t* first, std::int32_t* next, float* fractions) {
  const auto n = static_cast<std::int64_t>(size);
  std::int64_t floors[kKernelSpanPixels];
  std::int64_t low = std::numeric_limits<std::int64_t>::max();
  std::int64_t high = std::numeric_limits<std::int64_t>::min();
  for (std::uint32_t i = 0; i < count; ++i) {
    const double x = tame(static_cast<double>(c[i]) * size) - 0.5;
    std::int64_t x0 = floorToInt(x);
    fractions[i] = static_cast<float>(x - static_cast<double>(x0));
    toTexelCentre(&x0, &fractions[i]);
    floors[i] = x0;
    low = std::min(low, x0);
    high = std::max(high, x0);
  }
  if (count != 0 && high - low + 2 <= limit) {
    const std::int64_t shift = low - address(low, n, kAddressWrap);
    for (std::uint32_t i = 0; i < count; ++i) {
      first[i] = static_cast<std::int32_t>(floors[i] - shift);
      next[i] = first[i] + 1;
    }
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    first[i] = static_cast<std::int32_t>(address(floors[i], n, kAddressWrap));
    next[i] = static_cast<std::int32_t>(address(floors[i] + 1, n, kAddressWrap));
  }
}

// texelSteps four at a time (c from i on has room for count + 3), with the
// same operations lane by lane.
template <bool Centres = true>
[[gnu::target("avx2"), gnu::always_inline]] inline void texelStepsOfFour(const float* c, std::uint32_t i,
                                                                        std::uint32_t size, std::int32_t* first,
                                                                        std::int32_t* next, float* fractions) {
  const __m256d scale = _mm256_set1_pd(static_cast<double>(size));
  const __m128i last = _mm_set1_epi32(static_cast<std::int32_t>(size) - 1);
  __m256d x = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(c + i)), scale);
  const __m256d finite = _mm256_cmp_pd(_mm256_sub_pd(x, x), _mm256_setzero_pd(), _CMP_EQ_OQ);
  x = _mm256_and_pd(finite, _mm256_min_pd(_mm256_max_pd(x, _mm256_set1_pd(-1.0e9)), _mm256_set1_pd(1.0e9)));
  x = _mm256_sub_pd(x, _mm256_set1_pd(0.5));
  // (The floor of a finite x within +-1e9 is the truncation less one
  // where that lies above x, as texelSteps takes it.)
  const __m256d x0 = _mm256_round_pd(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m128 fraction = _mm256_cvtpd_ps(_mm256_sub_pd(x, x0));
  __m128i f = _mm256_cvttpd_epi32(x0);
  if constexpr (Centres) {
    const __m128 up = _mm_cmpgt_ps(fraction, _mm_set1_ps(1.0f - kTexelCentreReach));
    const __m128 centre = _mm_or_ps(up, _mm_cmplt_ps(fraction, _mm_set1_ps(kTexelCentreReach)));
    _mm_storeu_ps(fractions + i, _mm_andnot_ps(centre, fraction));
    // (up is -1 where the next texel's centre is taken.)
    f = _mm_sub_epi32(f, _mm_castps_si128(up));
  } else {
    _mm_storeu_ps(fractions + i, fraction);
  }
  f = _mm_min_epi32(_mm_max_epi32(f, _mm_set1_epi32(-1)), last);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), _mm_max_epi32(f, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(next + i), _mm_min_epi32(_mm_add_epi32(f, _mm_set1_epi32(1)), last));
}

template <bool Centres = true>
[[gnu::target("avx2")]] void texelStepsByAvx2(const float* c, std::uint32_t count, std::uint32_t size,
                                              std::int32_t* first, std::int32_t* next, float* fractions) {
  for (std::uint32_t i = 0; i < count; i += 4) texelStepsOfFour<Centres>(c, i, size, first, next, fractions);
}

const bool kFma = kAvx2 && processorHasFma();

// The steps of texelStepsByFma for eight coordinates u along an axis of
// size texels (last: size - 1): false, and nothing made, where one of them
// lies too far out or is NaN.
template <bool Centres = true>
[[gnu::target("avx2,fma"), gnu::always_inline]] inline bool eightStepsByFma(__m256 u, std::uint32_t size, __m256i last,
                                                                           __m256i* first, __m256i* next,
                                                                           __m256* fractions) {
  const __m256 scale = _mm256_set1_ps(static_cast<float>(size));
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 rounded = _mm256_fmsub_ps(u, scale, half);
  // (NaN compares false: its lanes leave the group to the double steps.)
  const __m256 near =
      _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), rounded), _mm256_set1_ps(2097152.0f), _CMP_LE_OQ);
  if (_mm256_movemask_ps(near) != 0xFF) return false;
  __m256 x0 = _mm256_round_ps(rounded, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  __m256 rest = _mm256_fmsub_ps(u, scale, _mm256_add_ps(x0, half));
  const __m256 over = _mm256_cmp_ps(rest, _mm256_setzero_ps(), _CMP_LT_OQ);
  x0 = _mm256_sub_ps(x0, _mm256_and_ps(over, _mm256_set1_ps(1.0f)));
  const __m256 fraction = _mm256_fmsub_ps(u, scale, _mm256_add_ps(x0, half));
  __m256i f = _mm256_cvttps_epi32(x0);
  if constexpr (Centres) {
    const __m256 up = _mm256_cmp_ps(fraction, _mm256_set1_ps(1.0f - kTexelCentreReach), _CMP_GT_OQ);
    const __m256 centre = _mm256_or_ps(up, _mm256_cmp_ps(fraction, _mm256_set1_ps(kTexelCentreReach), _CMP_LT_OQ));
    *fractions = _mm256_andnot_ps(centre, fraction);
    // (up is -1 where the next texel's centre is taken.)
    f = _mm256_sub_epi32(f, _mm256_castps_si256(up));
  } else {
    *fractions = fraction;
  }
  f = _mm256_min_epi32(_mm256_max_epi32(f, _mm256_set1_epi32(-1)), last);
  *first = _mm256_max_epi32(f, _mm256_setzero_si256());
  *next = _mm256_min_epi32(_mm256_add_epi32(f, _mm256_set1_epi32(1)), last);
  return true;
}

// texelStepsByAvx2 eight at a time in floats, where each coordinate in
// texels lies within +-2^21 (not NaN): there c * size - 0.5 - x0 is exact
// for any whole x0 near it, and one fused multiply-add rounds it once to
// float, as the double steps round x - x0. The floor comes from c * size -
// 0.5 rounded, which lies at most one above the exact one's (only where
// the rounding reaches the next whole number): a negative rest says so.
// Other coordinates (far outside, not finite) take the double steps, four
// at a time; so does a last group under eight.
template <bool Centres = true>
[[gnu::target("avx2,fma")]] void texelStepsByFma(const float* c, std::uint32_t count, std::uint32_t size,
                                                 std::int32_t* first, std::int32_t* next, float* fractions) {
  const __m256i last = _mm256_set1_epi32(static_cast<std::int32_t>(size) - 1);
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i f;
    __m256i after;
    __m256 rest;
    if (!eightStepsByFma<Centres>(_mm256_loadu_ps(c + i), size, last, &f, &after, &rest)) {
      texelStepsOfFour<Centres>(c, i, size, first, next, fractions);
      texelStepsOfFour<Centres>(c, i + 4, size, first, next, fractions);
      continue;
    }
    _mm256_storeu_ps(fractions + i, rest);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + i), f);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(next + i), after);
  }
  for (; i < count; i += 4) texelStepsOfFour<Centres>(c, i, size, first, next, fractions);
}

// The bilinear samples of count pixels, two at a time: bilinear's
// operations on each pixel's four channels (rows of 8-bit codes then
// scaled to 0 .. 1). Pixel i lies between the rows upper(i) and lower(i),
// weighed weight(i) between them.
template <class Upper, class Lower, class Weight>
[[gnu::target("avx2")]] void samplesByAvx2(Upper upper, Lower lower, Weight weight, const std::int32_t* left,
                                           const std::int32_t* right, const float* wx, std::uint32_t count,
                                           KernelFloat4* out, bool codes) {
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const float (*upper0)[4] = upper(i);
    const float (*upper1)[4] = upper(i + 1);
    const float (*lower0)[4] = lower(i);
    const float (*lower1)[4] = lower(i + 1);
    const __m256 a = _mm256_loadu2_m128(upper1[left[i + 1]], upper0[left[i]]);
    const __m256 b = _mm256_loadu2_m128(upper1[right[i + 1]], upper0[right[i]]);
    const __m256 c = _mm256_loadu2_m128(lower1[left[i + 1]], lower0[left[i]]);
    const __m256 d = _mm256_loadu2_m128(lower1[right[i + 1]], lower0[right[i]]);
    const __m256 ax = _mm256_set_m128(_mm_set1_ps(wx[i + 1]), _mm_set1_ps(wx[i]));
    const __m256 ay = _mm256_set_m128(_mm_set1_ps(weight(i + 1)), _mm_set1_ps(weight(i)));
    const __m256 top = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
    const __m256 bottom = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), ax));
    const __m256 mixed = _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), ay));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), codes ? _mm256_mul_ps(mixed, _mm256_set1_ps(1.0f / 255.0f))
                                                              : _mm256_add_ps(_mm256_setzero_ps(), mixed));
  }
  if (i < count) {
    const float (*up)[4] = upper(i);
    const float (*low)[4] = lower(i);
    const __m128 mixed = bilinear(_mm_load_ps(up[left[i]]), _mm_load_ps(up[right[i]]), _mm_load_ps(low[left[i]]),
                                  _mm_load_ps(low[right[i]]), _mm_set1_ps(wx[i]), _mm_set1_ps(weight(i)));
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                  codes ? _mm_mul_ps(mixed, _mm_set1_ps(1.0f / 255.0f)) : _mm_add_ps(_mm_setzero_ps(), mixed));
  }
}

// Formats whose texels are all finite (unsigned normalized ones).
template <std::uint32_t Format>
constexpr bool kUnormTexels = Format == kFormatR8G8Unorm || Format == kFormatR8G8B8A8Unorm ||
                              Format == kFormatB8G8R8A8Unorm || Format == kFormatR24UnormX8Typeless ||
                              Format == kFormatB8G8R8X8Unorm;

// samplesByAvx2's one-row samples where every x and y weight is 0 and the
// texels are finite (kUnormTexels): each blend comes to its first texel, so
// a sample is the texel of row upper at left[i] read alone, scaled as
// samplesByAvx2 scales it (codes: times 1 / 255, else 0 + it), two pixels
// a vector.
[[gnu::target("avx2")]] void centredSamplesByAvx2(const float (*upper)[4], const std::int32_t* left,
                                                  std::uint32_t count, KernelFloat4* out, bool codes) {
  const __m256 scale = _mm256_set1_ps(1.0f / 255.0f);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256 texels = _mm256_loadu2_m128(upper[left[i + 1]], upper[left[i]]);
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]),
                     codes ? _mm256_mul_ps(texels, scale) : _mm256_add_ps(_mm256_setzero_ps(), texels));
  }
  if (i < count) {
    const __m128 texel = _mm_load_ps(upper[left[i]]);
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), codes ? _mm_mul_ps(texel, _mm256_castps256_ps128(scale))
                                                           : _mm_add_ps(_mm_setzero_ps(), texel));
  }
}

// The least and the greatest of a[0 .. count) and b[0 .. count), count
// at least 1: four at a time (the steps of a span are made for every span
// that needs new ones, and a chain of compares one after the other cost
// more than the steps themselves).
void spanRange(const std::int32_t* a, const std::int32_t* b, std::uint32_t count, std::int32_t* low,
               std::int32_t* high) {
  const auto least = [](__m128i x, __m128i y) {
    const __m128i greater = _mm_cmpgt_epi32(x, y);
    return _mm_or_si128(_mm_and_si128(greater, y), _mm_andnot_si128(greater, x));
  };
  const auto greatest = [](__m128i x, __m128i y) {
    const __m128i greater = _mm_cmpgt_epi32(x, y);
    return _mm_or_si128(_mm_and_si128(greater, x), _mm_andnot_si128(greater, y));
  };
  __m128i lo = _mm_set1_epi32(std::min(a[0], b[0]));
  __m128i hi = _mm_set1_epi32(std::max(a[0], b[0]));
  std::uint32_t i = 1;
  for (; i + 4 <= count; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    lo = least(lo, least(x, y));
    hi = greatest(hi, greatest(x, y));
  }
  alignas(16) std::int32_t los[4];
  alignas(16) std::int32_t his[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(los), lo);
  _mm_store_si128(reinterpret_cast<__m128i*>(his), hi);
  std::int32_t l = std::min({los[0], los[1], los[2], los[3]});
  std::int32_t h = std::max({his[0], his[1], his[2], his[3]});
  for (; i < count; ++i) {
    l = std::min({l, a[i], b[i]});
    h = std::max({h, a[i], b[i]});
  }
  *low = l;
  *high = h;
}

// Whether linearSpan reads texels of Format straight from the texture's
// rows (directSamplesByAvx2) where both axes clamp, or where the texels of
// a wrapped axis all lie inside the texture.
template <std::uint32_t Format>
constexpr bool kDirectFormat =
    Format == kFormatR16G16B16A16Float || Format == kFormatR8G8B8A8Unorm || Format == kFormatB8G8R8A8Unorm;

// Texel x of two rows, as four floats each (8-bit ones as their codes, in
// RGBA order): row0's in the low half, row1's in the high. Half floats are
// converted by F16C, which quiets a signalling NaN where floatsFromHalves
// keeps it; a texel is only ever read here to be filtered, and the
// filter's first operation on a NaN quiets it alike.
template <std::uint32_t Format>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 texelPair(const std::uint8_t* row0, std::int32_t x0,
                                                                        const std::uint8_t* row1, std::int32_t x1) {
  if constexpr (Format == kFormatR16G16B16A16Float) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + static_cast<std::int64_t>(x0) * 8));
    const __m128d both =
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(row1 + static_cast<std::int64_t>(x1) * 8));
    return _mm256_cvtph_ps(_mm_castpd_si128(both));
  } else {
    std::int32_t a;
    std::int32_t b;
    std::memcpy(&a, row0 + static_cast<std::int64_t>(x0) * 4, 4);
    std::memcpy(&b, row1 + static_cast<std::int64_t>(x1) * 4, 4);
    const __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_insert_epi32(_mm_cvtsi32_si128(a), b, 1)));
    return Format == kFormatB8G8R8A8Unorm ? _mm256_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)) : v;
  }
}

// Two pixels' texels blended along x, as samplesByAvx2 weighs them: pixel
// k's in row0 (the low half), pixel k1's in row1 (the high).
template <std::uint32_t Format>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 alongRows(const std::uint8_t* row0,
                                                                        const std::uint8_t* row1,
                                                                        const std::int32_t* left,
                                                                        const std::int32_t* right, const float* wx,
                                                                        std::uint32_t k, std::uint32_t k1) {
  const __m256 a = texelPair<Format>(row0, left[k], row1, left[k1]);
  const __m256 b = texelPair<Format>(row0, right[k], row1, right[k1]);
  const __m256 ax = _mm256_set_m128(_mm_set1_ps(wx[k1]), _mm_set1_ps(wx[k]));
  return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
}

// Two pixels' samples from their blends of an upper and a lower row, as
// samplesByAvx2 weighs them (8-bit codes then scaled to 0 .. 1).
template <std::uint32_t Format>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 acrossRows(__m256 upper, __m256 lower, __m256 ay) {
  const __m256 mixed = _mm256_add_ps(upper, _mm256_mul_ps(_mm256_sub_ps(lower, upper), ay));
  if constexpr (Format == kFormatR16G16B16A16Float) return _mm256_add_ps(_mm256_setzero_ps(), mixed);
  return _mm256_mul_ps(mixed, _mm256_set1_ps(1.0f / 255.0f));
}

// Two pixels' bilinear samples from their texels' rows (up0 and down0 of
// pixel k, up1 and down1 of pixel k1), as samplesByAvx2 weighs them.
template <std::uint32_t Format>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 directPair(
    const std::uint8_t* up0, const std::uint8_t* up1, const std::uint8_t* down0, const std::uint8_t* down1,
    const std::int32_t* left, const std::int32_t* right, const float* wx, std::uint32_t k, std::uint32_t k1, __m256 ay) {
  return acrossRows<Format>(alongRows<Format>(up0, up1, left, right, wx, k, k1),
                            alongRows<Format>(down0, down1, left, right, wx, k, k1), ay);
}

// Texels x and x + 1 of a 16-bit float row (16 bytes).
[[gnu::always_inline]] inline __m128i halfTexelPair(const std::uint8_t* row, std::int32_t x) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::int64_t>(x) * 8));
}

// directPair's samples of pixels k (low half) and k1 (high half) of 16-bit
// float texels whose right texel is the one after their left (up and down:
// their rows; ax their x weights): a pixel's two texels of a row come in one
// 16-byte load, or where k1 is k + 1 and its left texel the one after k's
// (Consecutive), the pair's four texels of a row in two. The same
// operations on the same values.
template <bool Consecutive>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 adjacentHalfPair(const std::uint8_t* up,
                                                                               const std::uint8_t* down,
                                                                               const std::int32_t* left,
                                                                               std::uint32_t k, std::uint32_t k1,
                                                                               __m256 ax, __m256 ay) {
  __m256 a;
  __m256 b;
  __m256 c;
  __m256 d;
  if (Consecutive && k1 == k + 1) {
    a = _mm256_cvtph_ps(halfTexelPair(up, left[k]));
    b = _mm256_cvtph_ps(halfTexelPair(up, left[k] + 1));
    c = _mm256_cvtph_ps(halfTexelPair(down, left[k]));
    d = _mm256_cvtph_ps(halfTexelPair(down, left[k] + 1));
  } else {
    const __m128i up0 = halfTexelPair(up, left[k]);
    const __m128i up1 = halfTexelPair(up, left[k1]);
    const __m128i down0 = halfTexelPair(down, left[k]);
    const __m128i down1 = halfTexelPair(down, left[k1]);
    a = _mm256_cvtph_ps(_mm_unpacklo_epi64(up0, up1));
    b = _mm256_cvtph_ps(_mm_unpackhi_epi64(up0, up1));
    c = _mm256_cvtph_ps(_mm_unpacklo_epi64(down0, down1));
    d = _mm256_cvtph_ps(_mm_unpackhi_epi64(down0, down1));
  }
  const __m256 upper = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
  const __m256 lower = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), ax));
  const __m256 mixed = _mm256_add_ps(upper, _mm256_mul_ps(_mm256_sub_ps(lower, upper), ay));
  return _mm256_add_ps(_mm256_setzero_ps(), mixed);
}

// Stores the samples of count pixels that pair(k, k1, ax) makes two at a
// time (pixel k in the low half, k1 in the high; ax: their x weights wx[k]
// and wx[k1], each across its half), four pixels' weights from one load.
// An odd last pixel is made twice and its low half kept.
template <class Pair>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void samplePairs(const float* wx, std::uint32_t count,
                                                                        KernelFloat4* out, const Pair& pair) {
  const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256 weights = _mm256_castps128_ps256(_mm_loadu_ps(wx + i));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), pair(i, i + 1, _mm256_permutevar8x32_ps(weights, firstTwo)));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i + 2]),
                     pair(i + 2, i + 3, _mm256_permutevar8x32_ps(weights, lastTwo)));
  }
  for (; i + 2 <= count; i += 2) {
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]),
                     pair(i, i + 1, _mm256_set_m128(_mm_set1_ps(wx[i + 1]), _mm_set1_ps(wx[i]))));
  }
  if (i < count) {
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm256_castps256_ps128(pair(i, i, _mm256_set1_ps(wx[i]))));
  }
}

// adjacentHalfPair over a span's rows, for samplePairs.
template <bool Consecutive>
struct AdjacentHalfPairs {
  const std::uint8_t* up;
  const std::uint8_t* down;
  const std::int32_t* left;
  __m256 ay;
  [[gnu::target("avx2,f16c"), gnu::always_inline]] __m256 operator()(std::uint32_t k, std::uint32_t k1,
                                                                     __m256 ax) const {
    return adjacentHalfPair<Consecutive>(up, down, left, k, k1, ax, ay);
  }
};

// directSamplesByAvx2's one-row samples (rows up and down, weighed wy
// between them) of 16-bit float texels whose right texel is the one after
// their left, by adjacentHalfPair.
template <bool Consecutive>
[[gnu::target("avx2,f16c")]] void adjacentHalfSamplesByAvx2(const std::uint8_t* up, const std::uint8_t* down, float wy,
                                                             const std::int32_t* left, const float* wx,
                                                             std::uint32_t count, KernelFloat4* out) {
  samplePairs(wx, count, out, AdjacentHalfPairs<Consecutive>{up, down, left, _mm256_set1_ps(wy)});
}

// Whether the 16-bit float texels low .. high of a row (four halves each)
// are all finite: 16 halves a load, the last load ending at high's end.
[[gnu::target("avx2")]] bool finiteHalvesByAvx2(const std::uint8_t* row, std::int32_t low, std::int32_t high) {
  const std::uint8_t* from = row + static_cast<std::int64_t>(low) * 8;
  const std::int64_t bytes = static_cast<std::int64_t>(high - low + 1) * 8;
  const __m256i exponent = _mm256_set1_epi16(0x7C00);
  if (bytes < 32) {
    for (std::int64_t k = 0; k < bytes; k += 2) {
      std::uint16_t half = 0;
      std::memcpy(&half, from + k, 2);
      if ((half & 0x7C00) == 0x7C00) return false;
    }
    return true;
  }
  __m256i spent = _mm256_setzero_si256();
  for (std::int64_t k = 0;; k += 32) {
    const std::int64_t at = std::min(k, bytes - 32);
    const __m256i halves = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
    spent = _mm256_or_si256(spent, _mm256_cmpeq_epi16(_mm256_and_si256(halves, exponent), exponent));
    if (at == bytes - 32) break;
  }
  return _mm256_testz_si256(spent, spent) != 0;
}

// finiteHalvesByAvx2 of a row's texels low .. high, found among the rows
// found finite in this tile or scanned (and, finite, kept there).
bool finiteTexels(SpanRows& rows, const std::uint8_t* row, std::int32_t low, std::int32_t high) {
  for (const SpanRows::FiniteRow& f : rows.finite) {
    if (f.row == row && f.first <= low && high <= f.last) return true;
  }
  if (!finiteHalvesByAvx2(row, low, high)) return false;
  rows.finiteLatest = (rows.finiteLatest + 1) % SpanRows::kFiniteRows;
  rows.finite[rows.finiteLatest] = SpanRows::FiniteRow{row, low, high};
  return true;
}

// directSamplesByAvx2's one-row samples of 16-bit float texels where every
// x and y weight is 0 and the texels the pixels' blends take are finite:
// each blend then comes to its first texel, so the sample is that texel x
// read alone, as x + 0 (the blends' last step: -0 as +0), two pixels a
// vector. Consecutive: pixel i + 1's texel is the one after pixel i's.
template <bool Consecutive>
[[gnu::target("avx2,f16c")]] void centredHalfSamplesByAvx2(const std::uint8_t* row, const std::int32_t* left,
                                                           std::uint32_t count, KernelFloat4* out) {
  const auto texel = [row](std::int32_t x) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<std::int64_t>(x) * 8));
  };
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i texels = Consecutive ? halfTexelPair(row, left[i]) : _mm_unpacklo_epi64(texel(left[i]), texel(left[i + 1]));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm256_add_ps(_mm256_setzero_ps(), _mm256_cvtph_ps(texels)));
  }
  if (i < count) {
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm_add_ps(_mm_setzero_ps(), _mm_cvtph_ps(texel(left[i]))));
  }
}

// The most texels a magnified span reads in a row: at least two pixels a
// texel.
constexpr std::uint32_t kMagnifiedTexels = kKernelSpanPixels / 2 + 1;

// The samples of two pixels of a magnified span (magnifiedHalfSamplesByAvx2)
// from its rows' converted texels (texels, and rises: each one's next less
// it), adjacentHalfPair's operations on the same values, for samplePairs. A pair
// whose two pixels read the same texels (at two pixels a texel and more,
// most pairs) takes them broadcast to both halves, and keeps them for the
// pairs after it that read them too: the same operations on the same
// values, without a pair's eight loads. Where keptUpper is not null, each
// pixel's blends along x of the two rows are kept there and in keptLower.
struct MagnifiedPairs {
  const float (*texels)[kMagnifiedTexels + 1][4];
  const float (*rises)[kMagnifiedTexels][4];
  const std::int32_t* left;
  std::int32_t low;
  __m256 ay;
  float (*keptUpper)[4] = nullptr;
  float (*keptLower)[4] = nullptr;
  // The texels held (a b on top, c d below, as rises), and whose they are
  // (-1: none).
  mutable std::int32_t held = -1;
  mutable __m256 a{};
  mutable __m256 ab{};
  mutable __m256 c{};
  mutable __m256 cd{};
  [[gnu::target("avx2,f16c"), gnu::always_inline]] __m256 operator()(std::uint32_t k, std::uint32_t k1,
                                                                     __m256 ax) const {
    const std::int32_t at0 = left[k] - low;
    const std::int32_t at1 = left[k1] - low;
    __m256 upper;
    __m256 lower;
    if (at0 != at1) {
      upper = _mm256_add_ps(_mm256_loadu2_m128(texels[0][at1], texels[0][at0]),
                            _mm256_mul_ps(_mm256_loadu2_m128(rises[0][at1], rises[0][at0]), ax));
      lower = _mm256_add_ps(_mm256_loadu2_m128(texels[1][at1], texels[1][at0]),
                            _mm256_mul_ps(_mm256_loadu2_m128(rises[1][at1], rises[1][at0]), ax));
    } else {
      if (at0 != held) {
        a = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(texels[0][at0]));
        ab = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(rises[0][at0]));
        c = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(texels[1][at0]));
        cd = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(rises[1][at0]));
        held = at0;
      }
      upper = _mm256_add_ps(a, _mm256_mul_ps(ab, ax));
      lower = _mm256_add_ps(c, _mm256_mul_ps(cd, ax));
    }
    if (keptUpper != nullptr) {
      _mm256_storeu2_m128(keptUpper[k1], keptUpper[k], upper);
      _mm256_storeu2_m128(keptLower[k1], keptLower[k], lower);
    }
    const __m256 mixed = _mm256_add_ps(upper, _mm256_mul_ps(_mm256_sub_ps(lower, upper), ay));
    return _mm256_add_ps(_mm256_setzero_ps(), mixed);
  }
};

// adjacentHalfSamplesByAvx2<false>'s samples of a magnified span: one that
// reads the texels low .. high of its rows (at most kMagnifiedTexels), so
// that several pixels read the same two texels. Each texel of the rows is
// converted once and its rise to the next (next - texel, the blend's first
// operation) taken once; each pixel then blends those, with the same
// operations on the same values. Where keptUpper is not null, each pixel's
// blends along x of the two rows are kept there and in keptLower
// (rowsBlendedByAvx2 takes them again).
// The texels low .. high of a magnified span's two rows (up, down),
// converted, and each one's rise to the next (next - texel).
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void magnifiedRows(const std::uint8_t* up,
                                                                          const std::uint8_t* down, std::int32_t low,
                                                                          std::int32_t high,
                                                                          float (*texels)[kMagnifiedTexels + 1][4],
                                                                          float (*rises)[kMagnifiedTexels][4]) {
  const auto n = static_cast<std::uint32_t>(high - low + 1);
  const std::uint8_t* const rowAt[2] = {up, down};
  for (std::uint32_t r = 0; r < 2; ++r) {
    const std::uint8_t* row = rowAt[r] + static_cast<std::int64_t>(low) * 8;
    std::uint32_t x = 0;
    for (; x + 2 <= n; x += 2) {
      _mm256_store_ps(texels[r][x], _mm256_cvtph_ps(halfTexelPair(row, static_cast<std::int32_t>(x))));
    }
    if (x < n) {
      _mm_store_ps(texels[r][x], _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x * 8))));
    }
    for (x = 0; x + 1 < n; ++x) {
      _mm_store_ps(rises[r][x], _mm_sub_ps(_mm_load_ps(texels[r][x + 1]), _mm_load_ps(texels[r][x])));
    }
  }
}

[[gnu::target("avx2,f16c")]] void magnifiedHalfSamplesByAvx2(const std::uint8_t* up, const std::uint8_t* down,
                                                              float wy, std::int32_t low, std::int32_t high,
                                                              const std::int32_t* left, const float* wx,
                                                              std::uint32_t count, KernelFloat4* out,
                                                              float (*keptUpper)[4] = nullptr,
                                                              float (*keptLower)[4] = nullptr) {
  alignas(32) float texels[2][kMagnifiedTexels + 1][4];
  alignas(32) float rises[2][kMagnifiedTexels][4];
  magnifiedRows(up, down, low, high, texels, rises);
  const MagnifiedPairs pairs{texels, rises, left, low, _mm256_set1_ps(wy), keptUpper, keptLower};
  samplePairs(wx, count, out, pairs);
}

// The blends along x that magnifiedHalfSamplesByAvx2 keeps (upper, lower),
// without its samples: for a caller that blends between the rows itself.
// MagnifiedPairs' operations lane by lane, two pixels at a time.
[[gnu::target("avx2,f16c")]] void magnifiedHalfBlendsByAvx2(const std::uint8_t* up, const std::uint8_t* down,
                                                             std::int32_t low, std::int32_t high,
                                                             const std::int32_t* left, const float* wx,
                                                             std::uint32_t count, float (*upper)[4],
                                                             float (*lower)[4]) {
  alignas(32) float texels[2][kMagnifiedTexels + 1][4];
  alignas(32) float rises[2][kMagnifiedTexels][4];
  magnifiedRows(up, down, low, high, texels, rises);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const std::int32_t at0 = left[i] - low;
    const std::int32_t at1 = left[i + 1] - low;
    const __m256 ax = _mm256_set_m128(_mm_set1_ps(wx[i + 1]), _mm_set1_ps(wx[i]));
    for (std::uint32_t r = 0; r < 2; ++r) {
      const __m256 blend = _mm256_add_ps(_mm256_loadu2_m128(texels[r][at1], texels[r][at0]),
                                         _mm256_mul_ps(_mm256_loadu2_m128(rises[r][at1], rises[r][at0]), ax));
      _mm256_storeu_ps(r == 0 ? upper[i] : lower[i], blend);
    }
  }
  if (i < count) {
    const std::int32_t at = left[i] - low;
    const __m128 ax = _mm_set1_ps(wx[i]);
    _mm_storeu_ps(upper[i], _mm_add_ps(_mm_load_ps(texels[0][at]), _mm_mul_ps(_mm_load_ps(rises[0][at]), ax)));
    _mm_storeu_ps(lower[i], _mm_add_ps(_mm_load_ps(texels[1][at]), _mm_mul_ps(_mm_load_ps(rises[1][at]), ax)));
  }
}

// Whether each next texel is its first's next, and whether the first
// texels are the first one's and those after it (stepsAdjacency, below).
void stepsAdjacency(const std::int32_t* first, const std::int32_t* next, std::uint32_t count, bool* adjacent,
                    bool* consecutive);

// directPair's samples of 16-bit float texels whose right texel is the one
// after their left, for samplePairs, each pixel between rows of its own
// (top[k] and bottom[k] of base, pitch bytes apart, weighed wy[k]): a
// pixel's two texels of a row in one 16-byte load, as adjacentHalfPair
// reads them. The same operations on the same values.
struct AdjacentHalfRowsPairs {
  const std::uint8_t* base;
  std::uint64_t pitch;
  const std::int32_t* top;
  const std::int32_t* bottom;
  const float* wy;
  const std::int32_t* left;
  [[gnu::target("avx2,f16c"), gnu::always_inline]] __m256 operator()(std::uint32_t k, std::uint32_t k1,
                                                                     __m256 ax) const {
    const __m128i up0 = halfTexelPair(base + static_cast<std::uint64_t>(top[k]) * pitch, left[k]);
    const __m128i up1 = halfTexelPair(base + static_cast<std::uint64_t>(top[k1]) * pitch, left[k1]);
    const __m128i down0 = halfTexelPair(base + static_cast<std::uint64_t>(bottom[k]) * pitch, left[k]);
    const __m128i down1 = halfTexelPair(base + static_cast<std::uint64_t>(bottom[k1]) * pitch, left[k1]);
    const __m256 a = _mm256_cvtph_ps(_mm_unpacklo_epi64(up0, up1));
    const __m256 b = _mm256_cvtph_ps(_mm_unpackhi_epi64(up0, up1));
    const __m256 c = _mm256_cvtph_ps(_mm_unpacklo_epi64(down0, down1));
    const __m256 d = _mm256_cvtph_ps(_mm_unpackhi_epi64(down0, down1));
    const __m256 ay = _mm256_set_m128(_mm_set1_ps(wy[k1]), _mm_set1_ps(wy[k]));
    const __m256 upper = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
    const __m256 lower = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), ax));
    return acrossRows<kFormatR16G16B16A16Float>(upper, lower, ay);
  }
};

// The sample of pixels i and i + 1 from their blends along
// x (upper, lower) and the weight between the rows (ay), and of pixel i
// alone (in four lanes).
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 blendedPair(const float (*upper)[4],
                                                                          const float (*lower)[4], __m256 ay,
                                                                          std::uint32_t i) {
  const __m256 top = _mm256_loadu_ps(upper[i]);
  const __m256 bottom = _mm256_loadu_ps(lower[i]);
  return _mm256_add_ps(_mm256_setzero_ps(), _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), ay)));
}
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m128 blendedOne(const float (*upper)[4],
                                                                         const float (*lower)[4], __m128 ay,
                                                                         std::uint32_t i) {
  const __m128 top = _mm_loadu_ps(upper[i]);
  const __m128 bottom = _mm_loadu_ps(lower[i]);
  return _mm_add_ps(_mm_setzero_ps(), _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), ay)));
}

// The samples of a magnified span from its pixels' blends along x of the
// two rows (upper, lower: kept by magnifiedHalfSamplesByAvx2) and its weight
// between the rows: the rest of MagnifiedPairs' operations on the same
// values.
[[gnu::target("avx2,f16c")]] void rowsBlendedByAvx2(const float (*upper)[4], const float (*lower)[4], float wy,
                                                     std::uint32_t count, KernelFloat4* out) {
  const __m256 ay = _mm256_set1_ps(wy);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), blendedPair(upper, lower, ay, i));
  if (i < count) _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), blendedOne(upper, lower, _mm256_castps256_ps128(ay), i));
}

// The blends along x kept in rows for the rows up and down of a texture
// of format, made with the kept steps at place: found (*found), else a
// place for them with its key set (the blends to be made there). Either
// way the latest used, so that a span's other taps, looked for or made
// after it, do not take its place while fewer than kBlends are in hand.
SpanRows::Blends& blendsFor(SpanRows& rows, std::uint32_t place, const std::uint8_t* up, const std::uint8_t* down,
                            std::uint32_t format, bool* found) {
  const std::uint64_t madeAt = rows.stepsMadeAt[place];
  const std::uint64_t now = ++rows.blendsClock;
  const auto same = [&](const SpanRows::Blends& e) {
    return e.up == up && e.down == down && e.format == format && e.steps == place && e.stepsMadeAt == madeAt;
  };
  // Where the blends of these rows were last found or made, first: each
  // tap of a span finds its own there, row after row.
  std::uint8_t& hint = rows.blendsPlaces[SpanRows::placeKey(up)];
  if (hint < rows.blendsUsed && same(rows.blends[hint])) {
    SpanRows::Blends& e = rows.blends[hint];
    e.usedAt = now;
    *found = true;
    return e;
  }
  std::uint32_t oldest = 0;
  for (std::uint32_t b = 0; b < rows.blendsUsed; ++b) {
    SpanRows::Blends& e = rows.blends[b];
    if (same(e)) {
      e.usedAt = now;
      hint = static_cast<std::uint8_t>(b);
      *found = true;
      return e;
    }
    if (e.usedAt < rows.blends[oldest].usedAt) oldest = b;
  }
  const std::uint32_t b = rows.blendsUsed < SpanRows::kBlends ? rows.blendsUsed++ : oldest;
  hint = static_cast<std::uint8_t>(b);
  SpanRows::Blends& e = rows.blends[b];
  e.up = up;
  e.down = down;
  e.format = format;
  e.steps = place;
  e.stepsMadeAt = madeAt;
  e.usedAt = now;
  *found = false;
  return e;
}

// Whether steps lie in rows (kept there, not made into a local).
bool keptSteps(const SpanRows& rows, const SpanRows::Steps& steps) {
  const auto at = reinterpret_cast<std::uintptr_t>(&steps);
  const auto first = reinterpret_cast<std::uintptr_t>(&rows.steps[0]);
  return at >= first && at < first + sizeof rows.steps;
}

// magnifiedHalfSamplesByAvx2's samples of a one-row span whose steps along
// x are kept in rows (across): where a span of this draw's tile blended the
// same two rows along x with the same steps (a row of the pass below, on
// the same texel rows), its blends are taken again; else they are made and
// kept for the spans after it.
void magnifiedSpan(SpanRows& rows, const SpanRows::Steps& across, const std::uint8_t* up, const std::uint8_t* down,
                   float wy, std::uint32_t count, KernelFloat4* out) {
  if (!keptSteps(rows, across)) {
    magnifiedHalfSamplesByAvx2(up, down, wy, across.low, across.high, across.first, across.fractions, count, out);
    return;
  }
  bool found = false;
  SpanRows::Blends& e =
      blendsFor(rows, static_cast<std::uint32_t>(&across - rows.steps), up, down, kFormatR16G16B16A16Float, &found);
  if (found) {
    rowsBlendedByAvx2(e.upper, e.lower, wy, count, out);
    return;
  }
  magnifiedHalfSamplesByAvx2(up, down, wy, across.low, across.high, across.first, across.fractions, count, out,
                             e.upper, e.lower);
}

// The least pixels a texel (along x) of a span that magnifiedCodeSpan
// samples.
constexpr std::uint32_t kCodeMagnification = 8;

// The blends along x of a one-row span's pixels over two rows (up, down)
// of 8-bit texels, as codes in RGBA order: each texel low .. high of the
// rows (at most kMagnifiedTexels) converted once, then each pixel's left
// and right texels blended as alongRows blends them, the same operations
// on the same values.
template <std::uint32_t Format>
[[gnu::target("avx2,f16c")]] void codeBlendsAlongByAvx2(const std::uint8_t* up, const std::uint8_t* down,
                                                         std::int32_t low, std::int32_t high, const std::int32_t* left,
                                                         const std::int32_t* right, const float* wx,
                                                         std::uint32_t count, float (*upper)[4], float (*lower)[4]) {
  alignas(16) float texels[2][kMagnifiedTexels][4];
  const auto n = static_cast<std::uint32_t>(high - low + 1);
  const std::uint8_t* const rowAt[2] = {up, down};
  float (*const blendsAt[2])[4] = {upper, lower};
  for (std::uint32_t r = 0; r < 2; ++r) {
    const std::uint8_t* row = rowAt[r] + static_cast<std::int64_t>(low) * 4;
    for (std::uint32_t x = 0; x < n; ++x) {
      std::int32_t code;
      std::memcpy(&code, row + x * 4, 4);
      const __m128 c = _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(code)));
      _mm_store_ps(texels[r][x], Format == kFormatB8G8R8A8Unorm ? _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 1, 2)) : c);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const __m128 a = _mm_load_ps(texels[r][left[i] - low]);
      const __m128 b = _mm_load_ps(texels[r][right[i] - low]);
      _mm_store_ps(blendsAt[r][i], _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(wx[i]))));
    }
  }
}

// The samples of a one-row span of 8-bit texels from its pixels' blends
// along x of the two rows (codeBlendsAlongByAvx2's) and its weight between
// the rows: acrossRows's operations on the same values.
[[gnu::target("avx2,f16c")]] void codesBlendedByAvx2(const float (*upper)[4], const float (*lower)[4], float wy,
                                                      std::uint32_t count, KernelFloat4* out) {
  const __m256 ay = _mm256_set1_ps(wy);
  const __m256 scale = _mm256_set1_ps(1.0f / 255.0f);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256 top = _mm256_load_ps(upper[i]);
    const __m256 bottom = _mm256_load_ps(lower[i]);
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]),
                     _mm256_mul_ps(_mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), ay)), scale));
  }
  if (i < count) {
    const __m128 top = _mm_load_ps(upper[i]);
    const __m128 bottom = _mm_load_ps(lower[i]);
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                  _mm_mul_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), _mm256_castps256_ps128(ay))),
                             _mm256_castps256_ps128(scale)));
  }
}

// The samples of a magnified one-row span of 8-bit texels (at most
// kMagnifiedTexels a row), from its rows' blends along x: where a span of
// this draw's tile blended the same two rows with the same kept steps (a
// row below on the same texel rows: a HUD's small texture drawn large),
// they are taken again; else made, and kept where the steps are.
template <std::uint32_t Format>
[[gnu::target("avx2,f16c")]] void magnifiedCodeSpan(SpanRows& rows, const SpanRows::Steps& across,
                                                     const std::uint8_t* up, const std::uint8_t* down, float wy,
                                                     std::uint32_t count, KernelFloat4* out) {
  if (!keptSteps(rows, across)) {
    alignas(32) float upper[kKernelSpanPixels + 1][4];
    alignas(32) float lower[kKernelSpanPixels + 1][4];
    codeBlendsAlongByAvx2<Format>(up, down, across.low, across.high, across.first, across.next, across.fractions,
                                  count, upper, lower);
    codesBlendedByAvx2(upper, lower, wy, count, out);
    return;
  }
  bool found = false;
  SpanRows::Blends& e = blendsFor(rows, static_cast<std::uint32_t>(&across - rows.steps), up, down, Format, &found);
  if (!found) {
    codeBlendsAlongByAvx2<Format>(up, down, across.low, across.high, across.first, across.next, across.fractions,
                                  count, e.upper, e.lower);
  }
  codesBlendedByAvx2(e.upper, e.lower, wy, count, out);
}

// The most taps sampleTextureSpansSum sums: fewer than the blends rows
// keeps, so that none of a span's is pushed out by another of its own.
constexpr std::uint32_t kSummedTaps = 8;
static_assert(kSummedTaps < SpanRows::kBlends, "a span's summed taps keep their blends together");

// A span's sums of taps from their blends along x (upper[k], lower[k],
// weighed wy[k] between the rows), two pixels at a time: rowsBlendedByAvx2's
// operations for each tap, then the groups' sums in their order and the
// weights, lane by lane (so the bits of summing the taps' arrays). Even
// and Odd, where not 0, are the groups' counts known in advance (a
// resolve's three and three), which lets each pixel's loop run unrolled.
template <std::uint32_t Even, std::uint32_t Odd>
[[gnu::target("avx2,f16c")]] void blendedSumsByAvx2(const float (*const upper[])[4], const float (*const lower[])[4],
                                                     const float* wy, std::uint32_t evens, std::uint32_t odds,
                                                     float oddWeight, float scale, std::uint32_t count,
                                                     KernelFloat4* out) {
  const std::uint32_t evenCount = Even != 0 ? Even : evens;
  const std::uint32_t oddCount = Even != 0 ? Odd : odds;
  const std::uint32_t taps = evenCount + oddCount;
  __m256 ay[kSummedTaps];
  for (std::uint32_t k = 0; k < taps; ++k) ay[k] = _mm256_set1_ps(wy[k]);
  const __m256 weight = _mm256_set1_ps(oddWeight);
  const __m256 norm = _mm256_set1_ps(scale);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    __m256 even = blendedPair(upper[0], lower[0], ay[0], i);
    for (std::uint32_t k = 1; k < evenCount; ++k) even = _mm256_add_ps(even, blendedPair(upper[k], lower[k], ay[k], i));
    if (oddCount == 0) {
      _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm256_mul_ps(even, norm));
      continue;
    }
    __m256 odd = blendedPair(upper[evenCount], lower[evenCount], ay[evenCount], i);
    for (std::uint32_t k = evenCount + 1; k < taps; ++k) odd = _mm256_add_ps(odd, blendedPair(upper[k], lower[k], ay[k], i));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm256_mul_ps(_mm256_add_ps(even, _mm256_mul_ps(odd, weight)), norm));
  }
  if (i < count) {
    __m128 even = blendedOne(upper[0], lower[0], _mm256_castps256_ps128(ay[0]), i);
    for (std::uint32_t k = 1; k < evenCount; ++k) even = _mm_add_ps(even, blendedOne(upper[k], lower[k], _mm256_castps256_ps128(ay[k]), i));
    __m128 summed = even;
    if (oddCount != 0) {
      __m128 odd = blendedOne(upper[evenCount], lower[evenCount], _mm256_castps256_ps128(ay[evenCount]), i);
      for (std::uint32_t k = evenCount + 1; k < taps; ++k) odd = _mm_add_ps(odd, blendedOne(upper[k], lower[k], _mm256_castps256_ps128(ay[k]), i));
      summed = _mm_add_ps(even, _mm_mul_ps(odd, _mm256_castps256_ps128(weight)));
    }
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm_mul_ps(summed, _mm256_castps256_ps128(norm)));
  }
}

// samplesByAvx2's bilinear samples with each pixel's four texels read
// from the texture itself (base: its first row, pitch bytes apart), two
// pixels at a time: pixel i between the rows top[i] and bottom[i] (top[0]
// and bottom[0] for all where oneRow) and the texels left[i] and right[i],
// each texel converted as convertRow converts it.
template <std::uint32_t Format>
[[gnu::target("avx2,f16c")]] void directSamplesByAvx2(const std::uint8_t* base, std::uint64_t pitch,
                                                      const std::int32_t* top, const std::int32_t* bottom,
                                                      const float* wy, bool oneRow, const std::int32_t* left,
                                                      const std::int32_t* right, const float* wx, std::uint32_t count,
                                                      KernelFloat4* out) {
  std::uint32_t i = 0;
  if (oneRow) {
    const std::uint8_t* up = base + static_cast<std::uint64_t>(top[0]) * pitch;
    const std::uint8_t* down = base + static_cast<std::uint64_t>(bottom[0]) * pitch;
    const __m256 ay = _mm256_set1_ps(wy[0]);
    for (; i + 2 <= count; i += 2) {
      _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]), directPair<Format>(up, up, down, down, left, right, wx, i, i + 1, ay));
    }
    if (i < count) {
      // The last pixel twice; its low half kept.
      _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                    _mm256_castps256_ps128(directPair<Format>(up, up, down, down, left, right, wx, i, i, ay)));
    }
    return;
  }
  if constexpr (Format == kFormatR16G16B16A16Float) {
    // (Taps between rows of their own, an edge filter's along its edge: most
    // pixels' right texels are the ones after their left.)
    bool adjacent = false;
    bool consecutive = false;
    stepsAdjacency(left, right, count, &adjacent, &consecutive);
    if (adjacent) {
      samplePairs(wx, count, out, AdjacentHalfRowsPairs{base, pitch, top, bottom, wy, left});
      return;
    }
  }
  for (; i + 2 <= count; i += 2) {
    const __m256 ay = _mm256_set_m128(_mm_set1_ps(wy[i + 1]), _mm_set1_ps(wy[i]));
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]),
                     directPair<Format>(base + static_cast<std::uint64_t>(top[i]) * pitch,
                                        base + static_cast<std::uint64_t>(top[i + 1]) * pitch,
                                        base + static_cast<std::uint64_t>(bottom[i]) * pitch,
                                        base + static_cast<std::uint64_t>(bottom[i + 1]) * pitch, left, right, wx, i,
                                        i + 1, ay));
  }
  if (i < count) {
    const std::uint8_t* up = base + static_cast<std::uint64_t>(top[i]) * pitch;
    const std::uint8_t* down = base + static_cast<std::uint64_t>(bottom[i]) * pitch;
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                  _mm256_castps256_ps128(directPair<Format>(up, up, down, down, left, right, wx, i, i,
                                                            _mm256_set1_ps(wy[i]))));
  }
}

// Texels low .. high (of texelBytes each) of count rows from row on (pitch
// bytes apart) asked for ahead of the spans that read them (the next rows'
// spans read the rows below), unless the first row's were the last asked:
// the taps of one span ask once. Two rows ahead, a minified pass's next
// span (a row or two further down) finds its rows come, and a pass that
// steps a row a span has them asked a span earlier than its memory takes.
void askAhead(SpanRows& rows, const std::uint8_t* row, std::uint64_t pitch, std::uint32_t count, std::int32_t low,
              std::int32_t high, std::uint32_t texelBytes) {
  const std::uint8_t* from = row + static_cast<std::int64_t>(low) * texelBytes;
  const std::int64_t bytes = static_cast<std::int64_t>(high - low + 1) * texelBytes;
  const auto at = reinterpret_cast<std::uintptr_t>(from);
  if (at >= rows.aheadFrom && at + static_cast<std::uint64_t>(bytes) <= rows.aheadTo) return;
  for (std::uint32_t r = 0; r < count; ++r, from += pitch) {
    for (std::int64_t k = 0; k < bytes; k += 64) _mm_prefetch(reinterpret_cast<const char*>(from + k), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(from + bytes - 1), _MM_HINT_T0);
  }
  rows.aheadFrom = at;
  rows.aheadTo = at + static_cast<std::uint64_t>(bytes);
}

// How many rows below row (of a texture height rows high) askAhead asks
// for: two, or those the texture has (0 below its last row).
std::uint32_t rowsAhead(std::int32_t row, std::uint32_t height) {
  return std::min(height - 1 - static_cast<std::uint32_t>(row), 2u);
}

// sameBits eight at a time.
[[gnu::target("avx2")]] bool sameBitsByAvx2(const float* a, const float* b, std::uint32_t count) {
  __m256i differ = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    differ = _mm256_or_si256(differ, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
  }
  if (!_mm256_testz_si256(differ, differ)) return false;
  for (; i < count; ++i) {
    if (std::memcmp(a + i, b + i, sizeof(float)) != 0) return false;
  }
  return true;
}

// Whether a[0 .. count) and b[0 .. count) hold the same bits, four at a
// time (eight by AVX2).
bool sameBits(const float* a, const float* b, std::uint32_t count) {
  if (kAvx2) return sameBitsByAvx2(a, b, count);
  __m128i differ = _mm_setzero_si128();
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xFFFF) return false;
  for (; i < count; ++i) {
    if (std::memcmp(a + i, b + i, sizeof(float)) != 0) return false;
  }
  return true;
}

// Whether each of count steps' next texel is the one after its first
// (adjacent) and each first texel the one after the step before's
// (consecutive), four steps at a time.
void stepsAdjacency(const std::int32_t* first, const std::int32_t* next, std::uint32_t count, bool* adjacent,
                    bool* consecutive) {
  const __m128i one = _mm_set1_epi32(1);
  const __m128i four = _mm_set1_epi32(4);
  __m128i places = _mm_add_epi32(_mm_set1_epi32(first[0]), _mm_setr_epi32(0, 1, 2, 3));
  __m128i apart = _mm_setzero_si128();   // bits where a next texel is not its first's next
  __m128i astray = _mm_setzero_si128();  // bits where a first texel is not its place
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
    apart = _mm_or_si128(apart, _mm_xor_si128(after, _mm_add_epi32(f, one)));
    astray = _mm_or_si128(astray, _mm_xor_si128(f, places));
    places = _mm_add_epi32(places, four);
  }
  const __m128i zero = _mm_setzero_si128();
  bool isAdjacent = _mm_movemask_epi8(_mm_cmpeq_epi32(apart, zero)) == 0xFFFF;
  bool isConsecutive = _mm_movemask_epi8(_mm_cmpeq_epi32(astray, zero)) == 0xFFFF;
  for (; i < count; ++i) {
    isAdjacent &= next[i] == first[i] + 1;
    isConsecutive &= first[i] == first[0] + static_cast<std::int32_t>(i);
  }
  *adjacent = isAdjacent;
  *consecutive = isConsecutive;
}

// oneValue eight at a time.
[[gnu::target("avx2")]] bool oneValueByAvx2(const float* v, std::uint32_t count) {
  std::int32_t bits = 0;
  std::memcpy(&bits, &v[0], sizeof(float));
  const __m256i first = _mm256_set1_epi32(bits);
  __m256i differ = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i bits8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    differ = _mm256_or_si256(differ, _mm256_xor_si256(bits8, first));
  }
  bool all = _mm256_testz_si256(differ, differ) != 0;
  for (; i < count; ++i) all &= std::memcmp(&v[i], &v[0], sizeof(float)) == 0;
  return all;
}

// Whether v[0 .. count) (count at least 1) all hold the bits of v[0], four
// at a time (eight by AVX2).
bool oneValue(const float* v, std::uint32_t count) {
  // (Spans whose rows differ mostly differ at their ends: those first.)
  if (std::memcmp(&v[count - 1], &v[0], sizeof(float)) != 0) return false;
  if (kAvx2) return oneValueByAvx2(v, count);
  std::int32_t bits = 0;
  std::memcpy(&bits, &v[0], sizeof(float));
  const __m128i first = _mm_set1_epi32(bits);
  __m128i same = _mm_set1_epi32(-1);
  std::uint32_t i = 1;
  for (; i + 4 <= count; i += 4) {
    same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), first));
  }
  bool all = _mm_movemask_epi8(same) == 0xFFFF;
  for (; i < count; ++i) all &= std::memcmp(&v[i], &v[0], sizeof(float)) == 0;
  return all;
}

// Whether fractions[0 .. count) are all +0 (the steps of coordinates at
// texels' centres), eight at a time.
[[gnu::target("avx2")]] bool noFractionsByAvx2(const float* fractions, std::uint32_t count) {
  __m256i bits = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    bits = _mm256_or_si256(bits, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fractions + i)));
  }
  bool none = _mm256_testz_si256(bits, bits) != 0;
  for (; i < count; ++i) none = none && std::bit_cast<std::uint32_t>(fractions[i]) == 0;
  return none;
}

bool noFractions(const float* fractions, std::uint32_t count) {
  if (kAvx2) return noFractionsByAvx2(fractions, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::bit_cast<std::uint32_t>(fractions[i]) != 0) return false;
  }
  return true;
}

// count coordinates into to, then zeros to at least four past count (the
// steps' room), in the widths the steps then read them in: eight a store
// while eight are left, then fours (the last one's lanes past count 0), so
// that each of the steps' loads finds its one store (a load over two stores
// waits for both to reach the cache). Not a call to copy the few bytes of a
// span, which cost more than the copy.
[[gnu::target("avx")]] void copyCoordinatesByAvx(const float* from, std::uint32_t count, float* to) {
  std::uint32_t i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_ps(to + i, _mm256_loadu_ps(from + i));
  for (; i < count; i += 4) {
    const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<std::int32_t>(count - i)), _mm_setr_epi32(0, 1, 2, 3));
    _mm_storeu_ps(to + i, _mm_maskload_ps(from + i, lanes));
  }
  _mm_storeu_ps(to + i, _mm_setzero_ps());
}

void copyCoordinates(const float* from, std::uint32_t count, float* to) {
  if (kAvx2) {
    copyCoordinatesByAvx(from, count, to);
    return;
  }
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_ps(to + i, _mm_loadu_ps(from + i));
  for (; i < count; ++i) to[i] = from[i];
  _mm_storeu_ps(to + count, _mm_setzero_ps());
}

// The steps along x of count coordinates u (count at least 1) over a row
// of width texels, wrapped or clamped. Spans of one row (a full-screen
// pass's, whose columns every row repeats) keep their steps in rows; those
// whose rows differ from pixel to pixel (taps along an edge, rotated or
// leaning geometry) seldom meet theirs again, and made there they would
// push out the steps the others take again: theirs are made into local.
// range: the made steps' least and greatest texels are wanted (steps kept
// for later spans keep theirs, which other formats' spans may need).
SpanRows::Steps& spanSteps(SpanRows& rows, const float* u, std::uint32_t count, std::uint32_t width, bool wrap,
                           bool oneRow, bool range, SpanRows::Steps& local) {
  const std::uint64_t now = ++rows.stepsClock;
  SpanRows::Steps* kept = &local;
  if (oneRow) {
    std::uint32_t u0 = 0;
    std::memcpy(&u0, u, sizeof u0);
    const std::uint32_t shape = count | (wrap ? SpanRows::kWrapBit : 0u);
    const std::uint32_t before = rows.stepsTaken;
    const std::uint32_t start = rows.stepsAfter[before];
    std::uint32_t oldest = start;
    // Steps kept for more coordinates from the same first one (kSteps:
    // none), which this span's may begin.
    std::uint32_t longer = SpanRows::kSteps;
    for (std::uint32_t k = 0; k < SpanRows::kSteps; ++k) {
      const std::uint32_t at = (start + k) & (SpanRows::kSteps - 1);
      const SpanRows::StepsKey& key = rows.stepsKeys[at];
      // (The first coordinate's bits first: most steps differ there.)
      if (key.u0 == u0 && key.size == width) {
        if (key.shape == shape && sameBits(rows.steps[at].u, u, count)) {
          rows.stepsUsedAt[at] = now;
          rows.stepsTaken = at;
          rows.stepsAfter[before] = static_cast<std::uint8_t>(at);
          return rows.steps[at];
        }
        if (((key.shape ^ shape) & SpanRows::kWrapBit) == 0 && (key.shape & ~SpanRows::kWrapBit) > count) longer = at;
      }
      if (rows.stepsUsedAt[at] < rows.stepsUsedAt[oldest]) oldest = at;
    }
    // A row of a triangle that narrows towards its far edge starts where
    // the row before did, over fewer pixels: where its coordinates are the
    // first ones of kept steps, those steps are its own (each coordinate's
    // steps are its own alone), kept again for this count. What depends on
    // the count (the range, adjacency, centring) is made again for it, and
    // the steps count as made now (blends made from them for more pixels
    // are not taken as theirs).
    if (longer != SpanRows::kSteps && sameBits(rows.steps[longer].u, u, count)) {
      SpanRows::Steps& shorter = rows.steps[longer];
      rows.stepsKeys[longer].shape = shape;
      rows.stepsUsedAt[longer] = now;
      rows.stepsMadeAt[longer] = now;
      rows.stepsTaken = longer;
      rows.stepsAfter[before] = static_cast<std::uint8_t>(longer);
      spanRange(shorter.first, shorter.next, count, &shorter.low, &shorter.high);
      stepsAdjacency(shorter.first, shorter.next, count, &shorter.adjacent, &shorter.consecutive);
      shorter.centred = shorter.centred || noFractions(shorter.fractions, count);
      return shorter;
    }
    rows.stepsTaken = oldest;
    rows.stepsAfter[before] = static_cast<std::uint8_t>(oldest);
    rows.stepsUsedAt[oldest] = now;
    rows.stepsMadeAt[oldest] = now;
    rows.stepsKeys[oldest] = SpanRows::StepsKey{width, shape, u0, 0};
    kept = &rows.steps[oldest];
  }
  SpanRows::Steps& made = *kept;
  copyCoordinates(u, count, made.u);
  if (wrap) {
    texelStepsWrapped(made.u, count, width, static_cast<std::int32_t>(SpanRows::kTexels), made.first, made.next,
                      made.fractions);
  } else if (kFma) {
    texelStepsByFma<>(made.u, count, width, made.first, made.next, made.fractions);
  } else if (kAvx2) {
    texelStepsByAvx2<>(made.u, count, width, made.first, made.next, made.fractions);
  } else {
    texelStepsPlain<>(made.u, count, width, made.first, made.next, made.fractions);
  }
  // (A wrapped texel's next one can lie before it.)
  if (range) spanRange(made.first, made.next, count, &made.low, &made.high);
  // (Only a one-row span's reads take its texels side by side: steps made
  // into local say neither.)
  made.adjacent = false;
  made.consecutive = false;
  made.centred = false;
  if (oneRow) {
    stepsAdjacency(made.first, made.next, count, &made.adjacent, &made.consecutive);
    made.centred = noFractions(made.fractions, count);
  }
  return made;
}

// What the taps of several textures at the same coordinates (a span's u
// and v) share: whether v holds one value, and the steps last made along
// each axis of a one-row span, by the size and wrap they were made for.
// Steps along x are kept in rows (spanSteps), known by their place and the
// clock of their making there: a place made again since (for other
// coordinates) is not taken.
struct SharedSteps {
  static constexpr std::uint32_t kKept = 2;
  std::int8_t oneRow = -1;  // -1: not yet known
  struct Across {
    std::uint32_t width = 0;  // 0: none
    bool wrap = false;
    std::uint32_t place = 0;
    std::uint64_t madeAt = 0;
  };
  Across across[kKept];
  struct Down {
    std::uint32_t height = 0;  // 0: none (clamped v alone)
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    float wy = 0.0f;
  };
  Down down[kKept];
  std::uint32_t nextAcross = 0;
  std::uint32_t nextDown = 0;

  bool oneValueOf(const float* v, std::uint32_t count) {
    if (oneRow < 0) oneRow = oneValue(v, count) ? 1 : 0;
    return oneRow != 0;
  }
  // The steps along x of a one-row span over width texels (wrap), from
  // those made for an earlier texture of that size, else spanSteps's.
  const SpanRows::Steps& stepsAcross(SpanRows& rows, const float* u, std::uint32_t count, std::uint32_t width,
                                     bool wrap, SpanRows::Steps& local) {
    for (const Across& a : across) {
      if (a.width == width && a.wrap == wrap && rows.stepsUsedAt[a.place] == a.madeAt) return rows.steps[a.place];
    }
    SpanRows::Steps& made = spanSteps(rows, u, count, width, wrap, true, true, local);
    const auto place = static_cast<std::uint32_t>(&made - rows.steps);
    across[nextAcross] = Across{width, wrap, place, rows.stepsUsedAt[place]};
    nextAcross = (nextAcross + 1) % kKept;
    return made;
  }
  // texelStep of a one-row span's v over height texels (clamped).
  [[gnu::always_inline]] void stepDown(float v, std::uint32_t height, std::int32_t* top, std::int32_t* bottom, float* wy) {
    for (const Down& d : down) {
      if (d.height == height) {
        *top = d.top;
        *bottom = d.bottom;
        *wy = d.wy;
        return;
      }
    }
    texelStep(v, height, top, bottom, wy);
    down[nextDown] = Down{height, *top, *bottom, *wy};
    nextDown = (nextDown + 1) % kKept;
  }
};

// Up to kKernelSpanPixels samples; false when they span more rows or
// texels than rows holds (nothing written then). shared: what the taps
// of other textures at u and v found.
template <std::uint32_t Format>
bool linearSpan(const TextureSlot& t, const float* u, const float* v, std::uint32_t count, KernelFloat4* out,
                SpanRows& rows, SharedSteps& shared) {
  if (count == 0) return true;
  const SubresourceLayout& l = *t.top;
  // Room for the steps' pairs and fours past count.
  alignas(16) float coordinate[kKernelSpanPixels + 4];
  alignas(16) std::int32_t top[kKernelSpanPixels + 4];
  alignas(16) std::int32_t bottom[kKernelSpanPixels + 4];
  alignas(16) float wy[kKernelSpanPixels + 4];
  const auto clamped = kFma ? &texelStepsByFma<> : kAvx2 ? &texelStepsByAvx2<> : &texelStepsPlain<>;
  const bool wrapU = t.sampler.addressU == kAddressWrap;
  const bool wrapV = t.sampler.addressV == kAddressWrap;
  const bool directFormat = kDirectFormat<Format> && kAvx2 && kF16c;
  // (Steps for a read straight from the rows need no range where they
  // clamp: they lie inside the texture.)
  const bool clampedDirect = directFormat && !wrapU && !wrapV;
  // A row of a full-screen pass has one v: its steps once.
  const bool oneRow = shared.oneValueOf(v, count);
  SpanRows::Steps local;
  const SpanRows::Steps* across = oneRow ? &shared.stepsAcross(rows, u, count, l.width, wrapU, local)
                                         : &spanSteps(rows, u, count, l.width, wrapU, false, !clampedDirect, local);
  const std::int32_t* left = across->first;
  const std::int32_t* right = across->next;
  const float* wx = across->fractions;
  const std::uint32_t rowsAsked = oneRow ? 1 : count;
  if (oneRow && !wrapV) {
    shared.stepDown(v[0], l.height, top, bottom, wy);
  } else {
    copyCoordinates(v, rowsAsked, coordinate);
    if (wrapV) {
      texelStepsWrapped(coordinate, rowsAsked, l.height, static_cast<std::int32_t>(SpanRows::kRows), top, bottom, wy);
    } else {
      clamped(coordinate, rowsAsked, l.height, top, bottom, wy);
    }
  }
  bool direct = clampedDirect;
  if (directFormat && !direct) {
    // Wrapped steps whose texels all lie inside the texture (a full-screen
    // pass's over a texture of its size but at its seam) read the rows
    // straight as well: the same texels.
    std::int32_t lowY = 0;
    std::int32_t highY = 0;
    spanRange(top, bottom, rowsAsked, &lowY, &highY);
    direct = (!wrapU || across->high < static_cast<std::int32_t>(l.width)) &&
             (!wrapV || highY < static_cast<std::int32_t>(l.height));
  }
  if constexpr (kDirectFormat<Format>) {
    if (direct) {
      // (A pass over a target of its source's size, its taps at the
      // texels' centres: each tap its texel, where the texels are finite.)
      if (Format == kFormatR16G16B16A16Float && oneRow && across->centred && wy[0] == 0.0f) {
        const std::uint8_t* up = t.bytes + l.offset + static_cast<std::uint64_t>(top[0]) * l.rowPitch;
        const std::uint8_t* down = t.bytes + l.offset + static_cast<std::uint64_t>(bottom[0]) * l.rowPitch;
        if (finiteTexels(rows, up, across->low, across->high) &&
            (down == up || finiteTexels(rows, down, across->low, across->high))) {
          if (const std::uint32_t ahead = rowsAhead(bottom[0], l.height); ahead != 0) {
            askAhead(rows, down + l.rowPitch, l.rowPitch, ahead, across->low, across->high, 8);
          }
          if (across->consecutive) {
            centredHalfSamplesByAvx2<true>(up, left, count, out);
          } else {
            centredHalfSamplesByAvx2<false>(up, left, count, out);
          }
          return true;
        }
      }
      if (Format == kFormatR16G16B16A16Float && oneRow && across->adjacent) {
        const std::uint8_t* up = t.bytes + l.offset + static_cast<std::uint64_t>(top[0]) * l.rowPitch;
        const std::uint8_t* down = t.bytes + l.offset + static_cast<std::uint64_t>(bottom[0]) * l.rowPitch;
        if (const std::uint32_t ahead = rowsAhead(bottom[0], l.height); ahead != 0) {
          askAhead(rows, down + l.rowPitch, l.rowPitch, ahead, across->low, across->high, 8);
        }
        if (across->consecutive) {
          adjacentHalfSamplesByAvx2<true>(up, down, wy[0], left, wx, count, out);
        } else if (static_cast<std::uint32_t>(across->high - across->low) + 1 <=
                   std::min(count / 2, kMagnifiedTexels)) {
          magnifiedSpan(rows, *across, up, down, wy[0], count, out);
        } else {
          adjacentHalfSamplesByAvx2<false>(up, down, wy[0], left, wx, count, out);
        }
        return true;
      }
      if constexpr (Format == kFormatR8G8B8A8Unorm || Format == kFormatB8G8R8A8Unorm) {
        // (At eight pixels a texel and more, a HUD's small texture: less
        // magnified, as a full-screen pass's god rays and outline at three
        // to six, a span's pairs of texels read straight cost less than
        // converting its row's texels and blending them apart.)
        if (oneRow && static_cast<std::uint32_t>(across->high - across->low) + 1 <=
                          std::min(count / kCodeMagnification, kMagnifiedTexels)) {
          magnifiedCodeSpan<Format>(rows, *across, t.bytes + l.offset + static_cast<std::uint64_t>(top[0]) * l.rowPitch,
                                    t.bytes + l.offset + static_cast<std::uint64_t>(bottom[0]) * l.rowPitch, wy[0],
                                    count, out);
          return true;
        }
      }
      directSamplesByAvx2<Format>(t.bytes + l.offset, l.rowPitch, top, bottom, wy, oneRow, left, right, wx, count, out);
      return true;
    }
  }
  const std::int32_t lowX = across->low;
  const std::int32_t highX = across->high;
  std::int32_t lowY = 0;
  std::int32_t highY = 0;
  spanRange(top, bottom, rowsAsked, &lowY, &highY);
  if (highY - lowY + 1 > static_cast<std::int32_t>(SpanRows::kRows) ||
      highX - lowX + 1 > static_cast<std::int32_t>(SpanRows::kTexels)) {
    return false;
  }
  const float (*texels[SpanRows::kRows])[4];
  const std::uint8_t* base = t.bytes + l.offset;
  if (const std::uint32_t ahead = rowsAhead(highY, l.height); oneRow && !wrapU && !wrapV && ahead != 0) {
    askAhead(rows, base + static_cast<std::uint64_t>(highY + 1) * l.rowPitch, l.rowPitch, ahead, lowX, highX,
             t.texelBytes);
  }
  std::uint32_t pinned = 0;
  for (std::int32_t y = lowY; y <= highY; ++y) {
    // (Rows from the height on: those of a wrapped texture.)
    const auto row = y < static_cast<std::int32_t>(l.height) ? static_cast<std::uint64_t>(y)
                                                              : static_cast<std::uint64_t>(y) % l.height;
    texels[y - lowY] = rowTexels<Format>(rows, base + row * l.rowPitch, lowX, highX,
                                         static_cast<std::int32_t>(l.width), &pinned);
  }
  constexpr bool codes = Format == kFormatR8G8B8A8Unorm || Format == kFormatB8G8R8A8Unorm;
  const auto sample = [&](std::uint32_t i, const float (*upper)[4], const float (*lower)[4], __m128 ay) {
    const __m128 mixed = bilinear(_mm_load_ps(upper[left[i]]), _mm_load_ps(upper[right[i]]), _mm_load_ps(lower[left[i]]),
                                  _mm_load_ps(lower[right[i]]), _mm_set1_ps(wx[i]), ay);
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                  codes ? _mm_mul_ps(mixed, _mm_set1_ps(1.0f / 255.0f)) : _mm_add_ps(_mm_setzero_ps(), mixed));
  };
  if (oneRow) {
    const auto* upper = texels[top[0] - lowY];
    const auto* lower = texels[bottom[0] - lowY];
    if (kAvx2) {
      const float ay = wy[0];
      if (kUnormTexels<Format> && across->centred && ay == 0.0f) {
        centredSamplesByAvx2(upper, left, count, out, codes);
        return true;
      }
      // A magnified span (a movie's frame drawn large): its blends along x
      // of the two rows, made once for the spans of this draw's tile between
      // the same rows, then samplesByAvx2's blend between the rows.
      if (!codes && kF16c && keptSteps(rows, *across) &&
          static_cast<std::uint32_t>(highX - lowX) + 1 <= std::min(count / kCodeMagnification, kMagnifiedTexels)) {
        const auto rowBytes = [&](std::int32_t y) {
          return base + static_cast<std::uint64_t>(y) % l.height * l.rowPitch;
        };
        bool found = false;
        SpanRows::Blends& e = blendsFor(rows, static_cast<std::uint32_t>(across - rows.steps), rowBytes(top[0]),
                                        rowBytes(bottom[0]), Format, &found);
        if (!found) {
          for (std::uint32_t i = 0; i < count; ++i) {
            const __m128 ax = _mm_set1_ps(wx[i]);
            const __m128 a = _mm_load_ps(upper[left[i]]);
            const __m128 c = _mm_load_ps(lower[left[i]]);
            _mm_store_ps(e.upper[i], _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(upper[right[i]]), a), ax)));
            _mm_store_ps(e.lower[i], _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(lower[right[i]]), c), ax)));
          }
        }
        rowsBlendedByAvx2(e.upper, e.lower, ay, count, out);
        return true;
      }
      samplesByAvx2([upper](std::uint32_t) { return upper; }, [lower](std::uint32_t) { return lower; },
                    [ay](std::uint32_t) { return ay; }, left, right, wx, count, out, codes);
      return true;
    }
    const __m128 ay = _mm_set1_ps(wy[0]);
    for (std::uint32_t i = 0; i < count; ++i) sample(i, upper, lower, ay);
  } else if (kAvx2) {
    const float (*uppers[kKernelSpanPixels])[4];
    const float (*lowers[kKernelSpanPixels])[4];
    for (std::uint32_t i = 0; i < count; ++i) {
      uppers[i] = texels[top[i] - lowY];
      lowers[i] = texels[bottom[i] - lowY];
    }
    samplesByAvx2([&uppers](std::uint32_t i) { return uppers[i]; }, [&lowers](std::uint32_t i) { return lowers[i]; },
                  [&wy](std::uint32_t i) { return wy[i]; }, left, right, wx, count, out, codes);
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      sample(i, texels[top[i] - lowY], texels[bottom[i] - lowY], _mm_set1_ps(wy[i]));
    }
  }
  return true;
}

// A row's texels blended along x for two pixels (k in the low half, k1
// in the high): alongRows's, each pixel's two texels read in one load where
// they lie side by side (Adjacent, 16-bit float texels), as
// adjacentHalfPair reads them.
template <std::uint32_t Format, bool Adjacent>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 alongRow(const std::uint8_t* row, const std::int32_t* left,
                                                                       const std::int32_t* right, const float* wx,
                                                                       std::uint32_t k, std::uint32_t k1) {
  if constexpr (Adjacent) {
    const __m128i texels0 = halfTexelPair(row, left[k]);
    const __m128i texels1 = halfTexelPair(row, left[k1]);
    const __m256 a = _mm256_cvtph_ps(_mm_unpacklo_epi64(texels0, texels1));
    const __m256 b = _mm256_cvtph_ps(_mm_unpackhi_epi64(texels0, texels1));
    const __m256 ax = _mm256_set_m128(_mm_set1_ps(wx[k1]), _mm_set1_ps(wx[k]));
    return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
  } else {
    return alongRows<Format>(row, row, left, right, wx, k, k1);
  }
}

// The four corner taps of a span (cornersSpan): taps k of pixel i at
// (u[k & 1][i], v[k >> 1]), the two rows of v each one coordinate. Each row
// of texels a tap reads is blended along x once for both sets of
// coordinates: where the second row's taps start on the first's lower
// row (or on its rows), that row's blends serve both. Shape: 0 the rows
// apart (four blended), 1 the second's upper row the first's lower (three),
// 2 the same rows (two). Each tap is then directPair's operations on its
// own texels, so the bytes are linearSpan's.
template <std::uint32_t Format, int Shape, bool Adjacent>
[[gnu::target("avx2,f16c")]] void cornerSamplesByAvx2(const std::uint8_t* const rowAt[4], const float ay[2],
                                                      const std::int32_t* const left[2],
                                                      const std::int32_t* const right[2], const float* const wx[2],
                                                      std::uint32_t count, KernelFloat4* const out[4]) {
  const __m256 ay0 = _mm256_set1_ps(ay[0]);
  const __m256 ay1 = _mm256_set1_ps(ay[1]);
  for (std::uint32_t i = 0; i < count; i += 2) {
    // (The last pixel of an odd count twice; its low half kept.)
    const std::uint32_t k1 = i + 1 < count ? i + 1 : i;
    __m256 taps[4];
    for (std::uint32_t s = 0; s < 2; ++s) {
      const __m256 upper = alongRow<Format, Adjacent>(rowAt[0], left[s], right[s], wx[s], i, k1);
      const __m256 lower = alongRow<Format, Adjacent>(rowAt[1], left[s], right[s], wx[s], i, k1);
      taps[s] = acrossRows<Format>(upper, lower, ay0);
      if constexpr (Shape == 2) {
        taps[2 + s] = acrossRows<Format>(upper, lower, ay1);
      } else if constexpr (Shape == 1) {
        taps[2 + s] = acrossRows<Format>(lower, alongRow<Format, Adjacent>(rowAt[3], left[s], right[s], wx[s], i, k1), ay1);
      } else {
        taps[2 + s] = acrossRows<Format>(alongRow<Format, Adjacent>(rowAt[2], left[s], right[s], wx[s], i, k1),
                                         alongRow<Format, Adjacent>(rowAt[3], left[s], right[s], wx[s], i, k1), ay1);
      }
    }
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (i + 1 < count) {
        _mm256_storeu_ps(reinterpret_cast<float*>(&out[k][i]), taps[k]);
      } else {
        _mm_storeu_ps(reinterpret_cast<float*>(&out[k][i]), _mm256_castps256_ps128(taps[k]));
      }
    }
  }
}

// A row's blends along x for pixels i (low half) and i + 1 (high) of both
// sets of corner taps, where each set's steps are consecutive (pixel i's
// left texel is the span's first left texel + i, its right one the texel
// after) and the second set's left texels are the first's right ones
// (taps a texel apart; first: the first set's left texel of pixel i): the
// texels first .. first + 3 in three 16-byte loads serve both, where
// alongRow reads a set's four in two loads and puts them side by side.
// alongRow's operations on the same values.
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void consecutiveAlongRow(const std::uint8_t* row,
                                                                                std::int32_t first, __m256 ax0,
                                                                                __m256 ax1, __m256 blend[2]) {
  const __m256 a = _mm256_cvtph_ps(halfTexelPair(row, first));
  const __m256 b = _mm256_cvtph_ps(halfTexelPair(row, first + 1));
  const __m256 c = _mm256_cvtph_ps(halfTexelPair(row, first + 2));
  blend[0] = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax0));
  blend[1] = _mm256_add_ps(b, _mm256_mul_ps(_mm256_sub_ps(c, b), ax1));
}

// cornerSamplesByAvx2's taps of pixels i and i + 1 from consecutive steps
// a texel apart (first: the first set's left texel of pixel i; ax0, ax1
// the sets' x weights), stored at out[k] + i.
template <int Shape>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void consecutiveCornerPair(
    const std::uint8_t* const rowAt[4], std::int32_t first, __m256 ax0, __m256 ax1, __m256 ay0, __m256 ay1,
    std::uint32_t i, KernelFloat4* const out[4]) {
  constexpr std::uint32_t kFormat = kFormatR16G16B16A16Float;
  __m256 upper[2];
  __m256 lower[2];
  consecutiveAlongRow(rowAt[0], first, ax0, ax1, upper);
  consecutiveAlongRow(rowAt[1], first, ax0, ax1, lower);
  __m256 taps[4];
  for (std::uint32_t s = 0; s < 2; ++s) taps[s] = acrossRows<kFormat>(upper[s], lower[s], ay0);
  if constexpr (Shape == 2) {
    for (std::uint32_t s = 0; s < 2; ++s) taps[2 + s] = acrossRows<kFormat>(upper[s], lower[s], ay1);
  } else if constexpr (Shape == 1) {
    __m256 below[2];
    consecutiveAlongRow(rowAt[3], first, ax0, ax1, below);
    for (std::uint32_t s = 0; s < 2; ++s) taps[2 + s] = acrossRows<kFormat>(lower[s], below[s], ay1);
  } else {
    __m256 above[2];
    __m256 below[2];
    consecutiveAlongRow(rowAt[2], first, ax0, ax1, above);
    consecutiveAlongRow(rowAt[3], first, ax0, ax1, below);
    for (std::uint32_t s = 0; s < 2; ++s) taps[2 + s] = acrossRows<kFormat>(above[s], below[s], ay1);
  }
  for (std::uint32_t k = 0; k < 4; ++k) _mm256_storeu_ps(reinterpret_cast<float*>(&out[k][i]), taps[k]);
}

// Texels x .. x + 3 of a 16-bit float row (32 bytes).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i halfTexelQuad(const std::uint8_t* row, std::int64_t x) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x * 8));
}

// The pixels (bit i: pixel i) of a consecutiveCornerSamplesByAvx2 span of
// count pixels from the first set's left texel first whose taps read one
// finite texel value only: pixel i reads texels first + i .. first + i + 2
// of each row the taps read (rowAt[0] and [1], with [3] where Shape is 1,
// [2] and [3] where it is 0), which hold it where each of those texel
// columns holds row 1's texel in every row, that texel is finite, and row
// 1's three are alike. (A blend of a finite texel with itself is the
// texel + 0 whatever its weight, and the steps' weights are finite.) The
// bytes compared are the taps' own texels, first .. first + count + 1.
template <int Shape>
[[gnu::target("avx2")]] std::uint64_t alikeCornerPixels(const std::uint8_t* const rowAt[4], std::int32_t first,
                                                        std::uint32_t count) {
  const std::int64_t base = first;
  const auto texel = [base](const std::uint8_t* row, std::uint32_t c) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, row + (base + c) * 8, 8);
    return bits;
  };
  // A channel is inf or NaN where its exponent's bits are all set.
  constexpr std::uint64_t kExponents = 0x7C007C007C007C00u;
  const auto finite = [](std::uint64_t bits) {
    for (int k = 0; k < 4; ++k, bits >>= 16) {
      if ((bits & 0x7C00u) == 0x7C00u) return false;
    }
    return true;
  };
  const std::uint32_t columns = count + 2;
  // Bit c % 64 of word c / 64 (columns count + 2, at most 66): c moves by
  // four, so a column group's four bits lie in one word, set by a shift of
  // 64 bits (not of 128, which takes several instructions and a branch).
  std::uint64_t even[2] = {};    // bit c: texel column first + c holds row 1's finite texel in every row
  std::uint64_t onward[2] = {};  // bit c: row 1's texel first + c is the one after it
  const __m256i exponents = _mm256_set1_epi64x(static_cast<std::int64_t>(kExponents));
  std::uint32_t c = 0;
  for (; c + 5 <= columns; c += 4) {
    const __m256i middle = halfTexelQuad(rowAt[1], base + c);
    __m256i same = _mm256_cmpeq_epi64(halfTexelQuad(rowAt[0], base + c), middle);
    if constexpr (Shape != 2) {
      same = _mm256_and_si256(same, _mm256_cmpeq_epi64(halfTexelQuad(rowAt[3], base + c), middle));
    }
    if constexpr (Shape == 0) {
      same = _mm256_and_si256(same, _mm256_cmpeq_epi64(halfTexelQuad(rowAt[2], base + c), middle));
    }
    const __m256i unbounded = _mm256_cmpeq_epi16(_mm256_and_si256(middle, exponents), exponents);
    same = _mm256_and_si256(same, _mm256_cmpeq_epi64(unbounded, _mm256_setzero_si256()));
    const __m256i onwardHere = _mm256_cmpeq_epi64(halfTexelQuad(rowAt[1], base + c + 1), middle);
    even[c >> 6] |= static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_castsi256_pd(same))) << (c & 63);
    onward[c >> 6] |= static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_castsi256_pd(onwardHere))) << (c & 63);
  }
  for (; c < columns; ++c) {
    const std::uint64_t middle = texel(rowAt[1], c);
    bool same = texel(rowAt[0], c) == middle && finite(middle);
    if constexpr (Shape != 2) same = same && texel(rowAt[3], c) == middle;
    if constexpr (Shape == 0) same = same && texel(rowAt[2], c) == middle;
    if (same) even[c >> 6] |= std::uint64_t{1} << (c & 63);
    if (c + 1 < columns && texel(rowAt[1], c + 1) == middle) onward[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
  // Bits 0 .. 63 of each mask shifted down by one and by two columns.
  const auto down = [](const std::uint64_t (&bits)[2], int by) { return (bits[0] >> by) | (bits[1] << (64 - by)); };
  const std::uint64_t alike = even[0] & down(even, 1) & down(even, 2) & onward[0] & down(onward, 1);
  const std::uint64_t pixels = count < 64 ? (std::uint64_t{1} << count) - 1 : ~std::uint64_t{0};
  return alike & pixels;
}

// The four taps of pixels i and i + 1 whose taps read one finite texel
// value each (alikeCornerPixels): that texel + 0 (the value of its blends
// with itself), row 1's texels first + 1 and first + 2, into out[0] + i.
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void alikeCornerPair(const std::uint8_t* middleRow,
                                                                            std::int32_t first, std::uint32_t i,
                                                                            KernelFloat4* const out[4]) {
  const __m256 texels = _mm256_cvtph_ps(halfTexelPair(middleRow, first + 1));
  _mm256_storeu_ps(reinterpret_cast<float*>(&out[0][i]), _mm256_add_ps(_mm256_setzero_ps(), texels));
}

// An odd last pixel i of a span's corner taps of 16-bit float texels whose
// right texels are the ones after their left, as cornerSamplesByAvx2 takes
// it: tap k into last[k].
template <int Shape>
void oddLastCornerSample(const std::uint8_t* const rowAt[4], const float ay[2], const std::int32_t* const left[2],
                         const std::int32_t* const right[2], const float* const wx[2], std::uint32_t i,
                         KernelFloat4* const last[4]) {
  const std::int32_t* const lastLeft[2] = {left[0] + i, left[1] + i};
  const std::int32_t* const lastRight[2] = {right[0] + i, right[1] + i};
  const float* const lastWx[2] = {wx[0] + i, wx[1] + i};
  cornerSamplesByAvx2<kFormatR16G16B16A16Float, Shape, true>(rowAt, ay, lastLeft, lastRight, lastWx, 1, last);
}

// cornerSamplesByAvx2<16-bit float, Shape, adjacent> where both sets'
// steps are consecutive and a texel apart, by consecutiveCornerPair, four
// pixels' x weights of a set in one load; an odd last pixel as
// cornerSamplesByAvx2 takes it. alike (null: not asked): where both pixels
// of a pair read one texel value each (alikeCornerPixels), only their
// out[0] is written, and their bits are set.
template <int Shape>
[[gnu::target("avx2,f16c")]] void consecutiveCornerSamplesByAvx2(const std::uint8_t* const rowAt[4], const float ay[2],
                                                                 const std::int32_t* const left[2],
                                                                 const std::int32_t* const right[2],
                                                                 const float* const wx[2], std::uint32_t count,
                                                                 KernelFloat4* const out[4], std::uint64_t* alike) {
  const __m256 ay0 = _mm256_set1_ps(ay[0]);
  const __m256 ay1 = _mm256_set1_ps(ay[1]);
  const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  const std::int32_t first = left[0][0];
  std::uint64_t pairs = 0;  // bit i (i even): pixels i and i + 1 taken by alikeCornerPair
  if (alike != nullptr) {
    const std::uint64_t pixels = alikeCornerPixels<Shape>(rowAt, first, count);
    pairs = pixels & (pixels >> 1) & 0x5555555555555555u;
    if (count % 2 != 0) pairs &= ~(std::uint64_t{1} << (count - 1));
    *alike = pairs | (pairs << 1);
  }
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const auto at = static_cast<std::int32_t>(i);
    const std::uint64_t quad = (pairs >> i) & 5u;
    if (quad == 5u) {
      alikeCornerPair(rowAt[1], first + at, i, out);
      alikeCornerPair(rowAt[1], first + at + 2, i + 2, out);
      continue;
    }
    const __m256 weights0 = _mm256_castps128_ps256(_mm_loadu_ps(wx[0] + i));
    const __m256 weights1 = _mm256_castps128_ps256(_mm_loadu_ps(wx[1] + i));
    if (quad & 1u) {
      alikeCornerPair(rowAt[1], first + at, i, out);
    } else {
      consecutiveCornerPair<Shape>(rowAt, first + at, _mm256_permutevar8x32_ps(weights0, firstTwo),
                                   _mm256_permutevar8x32_ps(weights1, firstTwo), ay0, ay1, i, out);
    }
    if (quad & 4u) {
      alikeCornerPair(rowAt[1], first + at + 2, i + 2, out);
    } else {
      consecutiveCornerPair<Shape>(rowAt, first + at + 2, _mm256_permutevar8x32_ps(weights0, lastTwo),
                                   _mm256_permutevar8x32_ps(weights1, lastTwo), ay0, ay1, i + 2, out);
    }
  }
  for (; i + 2 <= count; i += 2) {
    const auto at = static_cast<std::int32_t>(i);
    if ((pairs >> i) & 1u) {
      alikeCornerPair(rowAt[1], first + at, i, out);
      continue;
    }
    consecutiveCornerPair<Shape>(rowAt, first + at,
                                 _mm256_set_m128(_mm_set1_ps(wx[0][i + 1]), _mm_set1_ps(wx[0][i])),
                                 _mm256_set_m128(_mm_set1_ps(wx[1][i + 1]), _mm_set1_ps(wx[1][i])), ay0, ay1, i, out);
  }
  if (i < count) {
    KernelFloat4* const last[4] = {out[0] + i, out[1] + i, out[2] + i, out[3] + i};
    oddLastCornerSample<Shape>(rowAt, ay, left, right, wx, i, last);
  }
}

// A row's blends along x for pixels i (low half) and i + 1 (high) of a
// set of corner taps whose steps are consecutive (first: pixel i's left
// texel; ax: their x weights): the pair's four texels in two 16-byte loads,
// as adjacentHalfPair reads them, and alongRow's operations on them.
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline __m256 consecutiveSetAlongRow(const std::uint8_t* row,
                                                                                     std::int32_t first, __m256 ax) {
  const __m256 a = _mm256_cvtph_ps(halfTexelPair(row, first));
  const __m256 b = _mm256_cvtph_ps(halfTexelPair(row, first + 1));
  return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), ax));
}

// Where the corner taps' sum is asked for in place of the taps: out[i] =
// ((((0 + tap 0) + tap 1) + tap 2) + tap 3) * scale.
struct CornerSum {
  KernelFloat4* out = nullptr;
  float scale = 0.0f;
};

// Pixels i and i + 1's four taps (taps[k]) stored at out[k] + i, or where
// Summed their sums alone at sum.out + i.
template <bool Summed>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void storeCornerPair(const __m256 taps[4], std::uint32_t i,
                                                                            KernelFloat4* const out[4],
                                                                            const CornerSum& sum) {
  if constexpr (Summed) {
    __m256 total = _mm256_add_ps(_mm256_setzero_ps(), taps[0]);
    for (std::uint32_t k = 1; k < 4; ++k) total = _mm256_add_ps(total, taps[k]);
    _mm256_storeu_ps(reinterpret_cast<float*>(&sum.out[i]), _mm256_mul_ps(total, _mm256_set1_ps(sum.scale)));
  } else {
    for (std::uint32_t k = 0; k < 4; ++k) _mm256_storeu_ps(reinterpret_cast<float*>(&out[k][i]), taps[k]);
  }
}

// Pixel i's sum of its four taps (taps[k]) stored at sum.out + i.
inline void storeCornerSum(const KernelFloat4 taps[4], std::uint32_t i, const CornerSum& sum) {
  __m128 total = _mm_add_ps(_mm_setzero_ps(), _mm_loadu_ps(&taps[0].x));
  for (std::uint32_t k = 1; k < 4; ++k) total = _mm_add_ps(total, _mm_loadu_ps(&taps[k].x));
  _mm_storeu_ps(&sum.out[i].x, _mm_mul_ps(total, _mm_set1_ps(sum.scale)));
}

// consecutiveSetsCornerSamplesByAvx2's taps of pixels i and i + 1 (each
// set's x weights in ax[s]), stored at out[k] + i, or their sum at
// sum.out + i where Summed.
template <int Shape, bool Summed>
[[gnu::target("avx2,f16c"), gnu::always_inline]] inline void consecutiveSetsCornerPair(
    const std::uint8_t* const rowAt[4], const std::int32_t* const left[2], __m256 ay0, __m256 ay1, std::uint32_t i,
    const __m256 ax[2], KernelFloat4* const out[4], const CornerSum& sum) {
  constexpr std::uint32_t kFormat = kFormatR16G16B16A16Float;
  const auto at = static_cast<std::int32_t>(i);
  __m256 taps[4];
  for (std::uint32_t s = 0; s < 2; ++s) {
    const std::int32_t first = left[s][0] + at;
    const __m256 upper = consecutiveSetAlongRow(rowAt[0], first, ax[s]);
    const __m256 lower = consecutiveSetAlongRow(rowAt[1], first, ax[s]);
    taps[s] = acrossRows<kFormat>(upper, lower, ay0);
    if constexpr (Shape == 2) {
      taps[2 + s] = acrossRows<kFormat>(upper, lower, ay1);
    } else if constexpr (Shape == 1) {
      taps[2 + s] = acrossRows<kFormat>(lower, consecutiveSetAlongRow(rowAt[3], first, ax[s]), ay1);
    } else {
      taps[2 + s] = acrossRows<kFormat>(consecutiveSetAlongRow(rowAt[2], first, ax[s]),
                                        consecutiveSetAlongRow(rowAt[3], first, ax[s]), ay1);
    }
  }
  storeCornerPair<Summed>(taps, i, out, sum);
}

// cornerSamplesByAvx2<16-bit float, Shape, adjacent> where each set's steps
// are consecutive, the sets any texels apart (a box blur's taps either side
// of the pixel at a texel a pixel): each row of a set by
// consecutiveSetAlongRow, four pixels' x weights of a set in one load; an
// odd last pixel as cornerSamplesByAvx2 takes it. Summed: their sums
// alone, into sum.out (out unread).
template <int Shape, bool Summed>
[[gnu::target("avx2,f16c")]] void consecutiveSetsCornerSamplesByAvx2(const std::uint8_t* const rowAt[4],
                                                                     const float ay[2],
                                                                     const std::int32_t* const left[2],
                                                                     const std::int32_t* const right[2],
                                                                     const float* const wx[2], std::uint32_t count,
                                                                     KernelFloat4* const out[4],
                                                                     const CornerSum& sum) {
  const __m256 ay0 = _mm256_set1_ps(ay[0]);
  const __m256 ay1 = _mm256_set1_ps(ay[1]);
  const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256 weights0 = _mm256_castps128_ps256(_mm_loadu_ps(wx[0] + i));
    const __m256 weights1 = _mm256_castps128_ps256(_mm_loadu_ps(wx[1] + i));
    const __m256 firstPair[2] = {_mm256_permutevar8x32_ps(weights0, firstTwo),
                                 _mm256_permutevar8x32_ps(weights1, firstTwo)};
    consecutiveSetsCornerPair<Shape, Summed>(rowAt, left, ay0, ay1, i, firstPair, out, sum);
    const __m256 lastPair[2] = {_mm256_permutevar8x32_ps(weights0, lastTwo),
                                _mm256_permutevar8x32_ps(weights1, lastTwo)};
    consecutiveSetsCornerPair<Shape, Summed>(rowAt, left, ay0, ay1, i + 2, lastPair, out, sum);
  }
  for (; i + 2 <= count; i += 2) {
    const __m256 ax[2] = {_mm256_set_m128(_mm_set1_ps(wx[0][i + 1]), _mm_set1_ps(wx[0][i])),
                          _mm256_set_m128(_mm_set1_ps(wx[1][i + 1]), _mm_set1_ps(wx[1][i]))};
    consecutiveSetsCornerPair<Shape, Summed>(rowAt, left, ay0, ay1, i, ax, out, sum);
  }
  if (i == count) return;
  if constexpr (Summed) {
    KernelFloat4 taps[4];
    KernelFloat4* const last[4] = {&taps[0], &taps[1], &taps[2], &taps[3]};
    oddLastCornerSample<Shape>(rowAt, ay, left, right, wx, i, last);
    storeCornerSum(taps, i, sum);
  } else {
    KernelFloat4* const last[4] = {out[0] + i, out[1] + i, out[2] + i, out[3] + i};
    oddLastCornerSample<Shape>(rowAt, ay, left, right, wx, i, last);
  }
}

// A row's blends along x for pixels 0 .. count - 1 (an odd last one left
// out) with each set's steps, consecutive (the pairs' blends
// consecutiveSetsCornerSamplesByAvx2 makes of it), into out[s].
[[gnu::target("avx2,f16c")]] void cornerRowBlendsByAvx2(const std::uint8_t* row, const std::int32_t* const left[2],
                                                         const float* const wx[2], std::uint32_t count,
                                                         float (*const out[2])[4]) {
  const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  for (std::uint32_t s = 0; s < 2; ++s) {
    const std::int32_t first = left[s][0];
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const auto at = static_cast<std::int32_t>(i);
      const __m256 weights = _mm256_castps128_ps256(_mm_loadu_ps(wx[s] + i));
      _mm256_store_ps(out[s][i], consecutiveSetAlongRow(row, first + at, _mm256_permutevar8x32_ps(weights, firstTwo)));
      _mm256_store_ps(out[s][i + 2],
                      consecutiveSetAlongRow(row, first + at + 2, _mm256_permutevar8x32_ps(weights, lastTwo)));
    }
    for (; i + 2 <= count; i += 2) {
      const __m256 ax = _mm256_set_m128(_mm_set1_ps(wx[s][i + 1]), _mm_set1_ps(wx[s][i]));
      _mm256_store_ps(out[s][i], consecutiveSetAlongRow(row, first + static_cast<std::int32_t>(i), ax));
    }
  }
}

// Where a corner span's rows (rows index[r] of base, pitch bytes apart,
// each tap's upper and lower rows) can be held together in rows.corners
// (they lie fewer than kCornerRows apart, and each set's steps are kept
// there: across[s]), their blends along x with each set's steps:
// blends[r][s], made for the rows not held yet. False (nothing held or
// made) elsewhere.
bool heldCornerRows(SpanRows& rows, const SpanRows::Steps* const across[2], const std::uint8_t* base,
                    std::uint64_t pitch, const std::int32_t index[4], std::uint32_t count,
                    const float (*blends[4][2])[4]) {
  const std::int32_t low = std::min(std::min(index[0], index[1]), std::min(index[2], index[3]));
  const std::int32_t high = std::max(std::max(index[0], index[1]), std::max(index[2], index[3]));
  if (low < 0 || high - low >= static_cast<std::int32_t>(SpanRows::kCornerRows) || !keptSteps(rows, *across[0]) ||
      !keptSteps(rows, *across[1])) {
    return false;
  }
  SpanRows::CornerRows& c = rows.corners;
  std::uint32_t place[2];
  for (std::uint32_t s = 0; s < 2; ++s) place[s] = static_cast<std::uint32_t>(across[s] - rows.steps);
  if (c.base != base || c.pitch != pitch || c.steps[0] != place[0] || c.steps[1] != place[1] ||
      c.stepsMadeAt[0] != rows.stepsMadeAt[place[0]] || c.stepsMadeAt[1] != rows.stepsMadeAt[place[1]]) {
    c.base = base;
    c.pitch = pitch;
    for (std::uint32_t s = 0; s < 2; ++s) {
      c.steps[s] = place[s];
      c.stepsMadeAt[s] = rows.stepsMadeAt[place[s]];
    }
    std::fill(c.row, c.row + SpanRows::kCornerRows, -1);
  }
  const std::int32_t* const left[2] = {across[0]->first, across[1]->first};
  const float* const wx[2] = {across[0]->fractions, across[1]->fractions};
  for (std::uint32_t r = 0; r < 4; ++r) {
    const std::uint32_t at = static_cast<std::uint32_t>(index[r]) & (SpanRows::kCornerRows - 1);
    float (*const made[2])[4] = {c.blends[at][0], c.blends[at][1]};
    if (c.row[at] != index[r]) {
      cornerRowBlendsByAvx2(base + static_cast<std::uint64_t>(index[r]) * pitch, left, wx, count, made);
      c.row[at] = index[r];
    }
    blends[r][0] = made[0];
    blends[r][1] = made[1];
  }
  return true;
}

// consecutiveSetsCornerSamplesByAvx2's taps (or their sums, where Summed)
// from its rows' blends along x (blends[r][s]: row r of the taps' rows,
// with set s's steps, as heldCornerRows gives them): the same operations
// on the same values, pair by pair of pixels; an odd last pixel as
// cornerSamplesByAvx2 takes it.
template <bool Summed>
[[gnu::target("avx2,f16c")]] void heldSetsCornerSamplesByAvx2(const float (*const blends[4][2])[4],
                                                              const std::uint8_t* const rowAt[4], int shape,
                                                              const float ay[2], const std::int32_t* const left[2],
                                                              const std::int32_t* const right[2],
                                                              const float* const wx[2], std::uint32_t count,
                                                              KernelFloat4* const out[4], const CornerSum& sum) {
  constexpr std::uint32_t kFormat = kFormatR16G16B16A16Float;
  const __m256 ay0 = _mm256_set1_ps(ay[0]);
  const __m256 ay1 = _mm256_set1_ps(ay[1]);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    __m256 taps[4];
    for (std::uint32_t s = 0; s < 2; ++s) {
      taps[s] = acrossRows<kFormat>(_mm256_load_ps(blends[0][s][i]), _mm256_load_ps(blends[1][s][i]), ay0);
      taps[2 + s] = acrossRows<kFormat>(_mm256_load_ps(blends[2][s][i]), _mm256_load_ps(blends[3][s][i]), ay1);
    }
    storeCornerPair<Summed>(taps, i, out, sum);
  }
  if (i == count) return;
  KernelFloat4 taps[4];
  KernelFloat4* const last[4] = {Summed ? &taps[0] : out[0] + i, Summed ? &taps[1] : out[1] + i,
                                 Summed ? &taps[2] : out[2] + i, Summed ? &taps[3] : out[3] + i};
  if (shape == 2) oddLastCornerSample<2>(rowAt, ay, left, right, wx, i, last);
  if (shape == 1) oddLastCornerSample<1>(rowAt, ay, left, right, wx, i, last);
  if (shape == 0) oddLastCornerSample<0>(rowAt, ay, left, right, wx, i, last);
  if constexpr (Summed) storeCornerSum(taps, i, sum);
}

// The corner taps of sampleTextureCorners where linearSpan reads the texels
// straight from the rows (kDirectFormat, both axes clamped, AVX2 and F16C)
// and each row of taps has one v; false (nothing written) elsewhere. With
// sum.out: the taps' sums alone, where each set's steps are consecutive.
template <std::uint32_t Format>
bool cornersSpan(const TextureSlot& t, const float* const u[2], const float* const v[2], std::uint32_t count,
                 KernelFloat4* const out[4], SpanRows& rows, std::uint64_t* alike, const CornerSum& sum = {}) {
  if (!(kAvx2 && kF16c) || (sum.out != nullptr && Format != kFormatR16G16B16A16Float) ||
      t.sampler.addressU != kAddressClamp || t.sampler.addressV != kAddressClamp || !oneValue(v[0], count) ||
      !oneValue(v[1], count)) {
    return false;
  }
  const SubresourceLayout& l = *t.top;
  // The second set's steps cannot take the place of the first's: those
  // were used last.
  SpanRows::Steps local;
  const SpanRows::Steps& across0 = spanSteps(rows, u[0], count, l.width, false, true, true, local);
  const SpanRows::Steps& across1 = spanSteps(rows, u[1], count, l.width, false, true, true, local);
  std::int32_t top[2];
  std::int32_t bottom[2];
  float ay[2];
  for (std::uint32_t r = 0; r < 2; ++r) texelStep(v[r][0], l.height, &top[r], &bottom[r], &ay[r]);
  const std::uint8_t* base = t.bytes + l.offset;
  const auto rowOf = [&](std::int32_t y) { return base + static_cast<std::uint64_t>(y) * l.rowPitch; };
  const std::uint8_t* const rowAt[4] = {rowOf(top[0]), rowOf(bottom[0]), rowOf(top[1]), rowOf(bottom[1])};
  const std::int32_t* const left[2] = {across0.first, across1.first};
  const std::int32_t* const right[2] = {across0.next, across1.next};
  const float* const wx[2] = {across0.fractions, across1.fractions};
  const int shape = top[1] == top[0] && bottom[1] == bottom[0] ? 2 : top[1] == bottom[0] ? 1 : 0;
  if constexpr (Format == kFormatR16G16B16A16Float) {
    const bool consecutiveSets = across0.adjacent && across1.adjacent && across0.consecutive && across1.consecutive;
    // (Sets whose left texels are a texel apart take their own path below.)
    if (consecutiveSets && (sum.out != nullptr || across1.first[0] != across0.first[0] + 1)) {
      const SpanRows::Steps* const across[2] = {&across0, &across1};
      const std::int32_t index[4] = {top[0], bottom[0], top[1], bottom[1]};
      const float (*blends[4][2])[4];
      if (heldCornerRows(rows, across, base, l.rowPitch, index, count, blends)) {
        if (sum.out != nullptr) {
          heldSetsCornerSamplesByAvx2<true>(blends, rowAt, shape, ay, left, right, wx, count, out, sum);
        } else {
          heldSetsCornerSamplesByAvx2<false>(blends, rowAt, shape, ay, left, right, wx, count, out, sum);
        }
        return true;
      }
    }
    if (sum.out != nullptr) {
      if (!consecutiveSets) return false;
      if (shape == 2) consecutiveSetsCornerSamplesByAvx2<2, true>(rowAt, ay, left, right, wx, count, out, sum);
      if (shape == 1) consecutiveSetsCornerSamplesByAvx2<1, true>(rowAt, ay, left, right, wx, count, out, sum);
      if (shape == 0) consecutiveSetsCornerSamplesByAvx2<0, true>(rowAt, ay, left, right, wx, count, out, sum);
      return true;
    }
    // (Consecutive sets whose left texels are a texel apart: an edge
    // filter's corners half a pixel either side at about one texel a pixel.)
    if (across0.adjacent && across1.adjacent && across0.consecutive && across1.consecutive &&
        across1.first[0] == across0.first[0] + 1) {
      if (shape == 2) consecutiveCornerSamplesByAvx2<2>(rowAt, ay, left, right, wx, count, out, alike);
      if (shape == 1) consecutiveCornerSamplesByAvx2<1>(rowAt, ay, left, right, wx, count, out, alike);
      if (shape == 0) consecutiveCornerSamplesByAvx2<0>(rowAt, ay, left, right, wx, count, out, alike);
      return true;
    }
    if (consecutiveSets) {
      if (shape == 2) consecutiveSetsCornerSamplesByAvx2<2, false>(rowAt, ay, left, right, wx, count, out, sum);
      if (shape == 1) consecutiveSetsCornerSamplesByAvx2<1, false>(rowAt, ay, left, right, wx, count, out, sum);
      if (shape == 0) consecutiveSetsCornerSamplesByAvx2<0, false>(rowAt, ay, left, right, wx, count, out, sum);
      return true;
    }
    if (across0.adjacent && across1.adjacent) {
      if (shape == 2) cornerSamplesByAvx2<Format, 2, true>(rowAt, ay, left, right, wx, count, out);
      if (shape == 1) cornerSamplesByAvx2<Format, 1, true>(rowAt, ay, left, right, wx, count, out);
      if (shape == 0) cornerSamplesByAvx2<Format, 0, true>(rowAt, ay, left, right, wx, count, out);
      return true;
    }
  }
  if (shape == 2) cornerSamplesByAvx2<Format, 2, false>(rowAt, ay, left, right, wx, count, out);
  if (shape == 1) cornerSamplesByAvx2<Format, 1, false>(rowAt, ay, left, right, wx, count, out);
  if (shape == 0) cornerSamplesByAvx2<Format, 0, false>(rowAt, ay, left, right, wx, count, out);
  return true;
}

// Whether a volume's linear samples may take volume8Span: 8-bit RGBA or
// BGRA texels, every axis clamped.
bool clampedVolume8(const TextureSlot& t, const SubresourceLayout& l) {
  const SamplerDesc& s = t.sampler;
  return (t.format == kFormatR8G8B8A8Unorm || t.format == kFormatB8G8R8A8Unorm) && s.addressU == kAddressClamp &&
         s.addressV == kAddressClamp && s.addressW == kAddressClamp && l.width > 0 && l.height > 0 && l.depth > 0;
}

// volume8Span's samples from their steps (first, next and fractions of
// each axis), both slices of a sample at once: each texel decoded, the
// bilinear steps in each slice and the sum of the slices weighed, with the
// operations of volume8Span's loop.
// Texels (x0, y, z) and (x1, y, z) of an 8-bit volume, decoded as
// volume8Span decodes them, as the two halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 volumePair(const std::uint8_t* base, const SubresourceLayout& l,
                                                                    bool bgra, std::int32_t x0, std::int32_t x1,
                                                                    std::int32_t y, std::int32_t z) {
  const std::uint8_t* row =
      base + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch;
  std::int32_t a;
  std::int32_t b;
  std::memcpy(&a, row + static_cast<std::uint64_t>(x0) * 4, 4);
  std::memcpy(&b, row + static_cast<std::uint64_t>(x1) * 4, 4);
  const __m128i codes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
  const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(codes)), _mm256_set1_ps(1.0f / 255.0f));
  return bgra ? _mm256_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 1, 2)) : v;
}

// The weights of a sample's slices z0 and z1, [1 - az | az].
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 sliceWeights(float az) {
  return _mm256_set_m128(_mm_set1_ps(az), _mm_set1_ps(1.0f - az));
}

// A volume sample from its corners as [slice z0 | slice z1] pairs (a b on
// top, c d below): each slice's bilinear steps, then the slices weighed by
// slices (sliceWeights) and summed.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128 weighedSlices(__m256 a, __m256 b, __m256 c, __m256 d, float ax,
                                                                       float ay, __m256 slices) {
  const __m256 wx = _mm256_set1_ps(ax);
  const __m256 wy = _mm256_set1_ps(ay);
  const __m256 top = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), wx));
  const __m256 bottom = _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(d, c), wx));
  const __m256 mixed = _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), wy));
  const __m256 weighed = _mm256_mul_ps(mixed, slices);
  return _mm_add_ps(_mm_add_ps(_mm_setzero_ps(), _mm256_castps256_ps128(weighed)), _mm256_extractf128_ps(weighed, 1));
}

// Room for a span's samples and a last group of eight past them.
constexpr std::uint32_t kVolumeRoom = kKernelSpanPixels + 8;

[[gnu::target("avx2")]] void volume8PixelsByAvx2(const std::uint8_t* base, const SubresourceLayout& l, bool bgra,
                                                 const std::int32_t (*first)[kVolumeRoom],
                                                 const std::int32_t (*next)[kVolumeRoom],
                                                 const float (*fractions)[kVolumeRoom], std::uint32_t count,
                                                 KernelFloat4* out) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t x0 = first[0][i], x1 = next[0][i];
    const std::int32_t y0 = first[1][i], y1 = next[1][i];
    const std::int32_t z0 = first[2][i], z1 = next[2][i];
    // [slice z0 | slice z1] of the four corners.
    const __m256 upper0 = volumePair(base, l, bgra, x0, x1, y0, z0), upper1 = volumePair(base, l, bgra, x0, x1, y0, z1);
    const __m256 lower0 = volumePair(base, l, bgra, x0, x1, y1, z0),
                 lower1 = volumePair(base, l, bgra, x0, x1, y1, z1);
    const __m256 a = _mm256_permute2f128_ps(upper0, upper1, 0x20);
    const __m256 b = _mm256_permute2f128_ps(upper0, upper1, 0x31);
    const __m256 c = _mm256_permute2f128_ps(lower0, lower1, 0x20);
    const __m256 d = _mm256_permute2f128_ps(lower0, lower1, 0x31);
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]),
                  weighedSlices(a, b, c, d, fractions[0][i], fractions[1][i], sliceWeights(fractions[2][i])));
  }
}

// A texel of an 8-bit volume decoded as volumePair decodes it.
inline __m128 decodedVolumeTexel(const std::uint8_t* base, const SubresourceLayout& l, bool bgra, std::uint32_t x,
                                 std::uint32_t y, std::uint32_t z) {
  std::int32_t bits;
  std::memcpy(&bits, base + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch +
                         static_cast<std::uint64_t>(x) * 4,
              4);
  const __m128i zero = _mm_setzero_si128();
  const __m128 value = _mm_mul_ps(
      _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero)), _mm_set1_ps(1.0f / 255.0f));
  return bgra ? _mm_shuffle_ps(value, value, _MM_SHUFFLE(3, 0, 1, 2)) : value;
}

// Whether a volume's texels fit rows.volume decoded (decodedVolume).
bool decodableVolume(const SubresourceLayout& l) {
  return static_cast<std::uint64_t>(l.width) * l.height * l.depth <= SpanRows::kVolumeTexels &&
         (static_cast<std::uint64_t>(l.width) + 1) * l.height * (static_cast<std::uint64_t>(l.depth) + 1) <=
             SpanRows::kVolumeEntries;
}

// The texels of a decodableVolume 8-bit volume decoded into rows.volume
// (as volumePair decodes them; layout at SpanRows::volume), unless they
// are there already: decoded from the same bytes (kept in
// rows.volumeCodes) of the same volume.
const float (*decodedVolume(const TextureSlot& t, const SubresourceLayout& l, SpanRows& rows))[16] {
  const std::uint8_t* base = t.bytes + l.offset;
  const std::size_t rowBytes = static_cast<std::size_t>(l.width) * 4;
  const auto sameCodes = [&] {
    const std::uint8_t* codes = rows.volumeCodes;
    for (std::uint32_t z = 0; z < l.depth; ++z) {
      for (std::uint32_t y = 0; y < l.height; ++y, codes += rowBytes) {
        const std::uint8_t* row =
            base + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch;
        if (std::memcmp(row, codes, rowBytes) != 0) return false;
      }
    }
    return true;
  };
  if (rows.volumeBytes == base && rows.volumeFormat == t.format && rows.volumeSize[0] == l.width &&
      rows.volumeSize[1] == l.height && rows.volumeSize[2] == l.depth && (rows.volumeChecked || sameCodes())) {
    rows.volumeChecked = true;
    return rows.volume;
  }
  const bool bgra = t.format == kFormatB8G8R8A8Unorm;
  std::uint8_t* codes = rows.volumeCodes;
  for (std::uint32_t z = 0; z < l.depth; ++z) {
    for (std::uint32_t y = 0; y < l.height; ++y, codes += rowBytes) {
      std::memcpy(codes, base + static_cast<std::uint64_t>(z) * l.depthPitch + static_cast<std::uint64_t>(y) * l.rowPitch,
                  rowBytes);
    }
  }
  // Entry (cz, y, cx) holds texels x0 = max(cx - 1, 0), x1 = min(cx, width
  // - 1) and slices z0, z1 alike from cz: a sample's steps f along x and z
  // (held to -1 .. last) take entry f + 1.
  float (*entry)[16] = rows.volume;
  for (std::uint32_t cz = 0; cz <= l.depth; ++cz) {
    const std::uint32_t z[2] = {cz == 0 ? 0 : cz - 1, std::min(cz, l.depth - 1)};
    for (std::uint32_t y = 0; y < l.height; ++y) {
      for (std::uint32_t cx = 0; cx <= l.width; ++cx, ++entry) {
        const std::uint32_t x0 = cx == 0 ? 0 : cx - 1;
        const std::uint32_t x1 = std::min(cx, l.width - 1);
        for (int k = 0; k < 2; ++k) {
          const __m128 first = decodedVolumeTexel(base, l, bgra, x0, y, z[k]);
          _mm_store_ps(entry[0] + 4 * k, first);
          _mm_store_ps(entry[0] + 8 + 4 * k, _mm_sub_ps(decodedVolumeTexel(base, l, bgra, x1, y, z[k]), first));
        }
      }
    }
  }
  rows.volumeBytes = base;
  rows.volumeFormat = t.format;
  rows.volumeSize[0] = l.width;
  rows.volumeSize[1] = l.height;
  rows.volumeSize[2] = l.depth;
  rows.volumeChecked = true;
  return rows.volume;
}

// The byte offsets into decoded entries (decodedVolume) of eight samples'
// two rows, from their steps along each axis (first f and next after, in
// texels; row and slice: the bytes of a step along y and of a slice of
// entries), and their weights, from i on: offsets[0] the entry of the
// sample's x and z steps in row first y, [1] in row next y; weights[0] and
// [1] its fractions along x and y, [2] and [3] its slices' weights 1 - az
// and az. (Whole numbers and one subtraction: a target with fma leaves
// them as they are.)
[[gnu::target("avx2"), gnu::always_inline]] inline void storeVolumeRows(const __m256i f[3], const __m256i after[3],
                                                                       const __m256 rest[3], std::int32_t row,
                                                                       std::int32_t slice, std::uint32_t i,
                                                                       std::int32_t (*offsets)[kVolumeRoom],
                                                                       float (*weights)[kVolumeRoom]) {
  // The entry of steps f and after along x or z: f + 1, or 0 where both
  // are 0 below the texels (a one-texel axis: either, alike).
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i zero = _mm256_setzero_si256();
  __m256i entry[3];
#pragma GCC unroll 2
  for (int axis = 0; axis < 3; axis += 2) {
    const __m256i below = _mm256_and_si256(_mm256_cmpeq_epi32(f[axis], after[axis]), _mm256_cmpeq_epi32(f[axis], zero));
    entry[axis] = _mm256_add_epi32(_mm256_add_epi32(f[axis], one), below);
  }
  const __m256i upper =
      _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(entry[2], _mm256_set1_epi32(slice)),
                                        _mm256_mullo_epi32(f[1], _mm256_set1_epi32(row))),
                       _mm256_slli_epi32(entry[0], 6));
  const __m256i lower = _mm256_add_epi32(upper, _mm256_mullo_epi32(_mm256_sub_epi32(after[1], f[1]), _mm256_set1_epi32(row)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets[0] + i), upper);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets[1] + i), lower);
  _mm256_storeu_ps(weights[0] + i, rest[0]);
  _mm256_storeu_ps(weights[1] + i, rest[1]);
  _mm256_storeu_ps(weights[2] + i, _mm256_sub_ps(_mm256_set1_ps(1.0f), rest[2]));
  _mm256_storeu_ps(weights[3] + i, rest[2]);
}

// storeVolumeRows of count samples from the steps of each axis (first and
// next in texels, fractions; made for at least count rounded up to eight).
[[gnu::target("avx2")]] void volumeRowsOfStepsByAvx2(const std::int32_t (*first)[kVolumeRoom],
                                                     const std::int32_t (*next)[kVolumeRoom],
                                                     const float (*fractions)[kVolumeRoom], std::int32_t row,
                                                     std::int32_t slice, std::uint32_t count,
                                                     std::int32_t (*offsets)[kVolumeRoom],
                                                     float (*weights)[kVolumeRoom]) {
  for (std::uint32_t i = 0; i < count; i += 8) {
    __m256i f[3];
    __m256i after[3];
    __m256 rest[3];
    for (int axis = 0; axis < 3; ++axis) {
      f[axis] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first[axis] + i));
      after[axis] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next[axis] + i));
      rest[axis] = _mm256_loadu_ps(fractions[axis] + i);
    }
    storeVolumeRows(f, after, rest, row, slice, i, offsets, weights);
  }
}

// storeVolumeRows of count coordinates (in: u, v and w) in a volume of
// sizes texels, their steps made eight at a time as texelStepsByFma makes
// them (a group out of its reach by the double steps; a last group under
// eight with 0 past its coordinates), kept in registers for the offsets.
// (Only steps here: this target lets the compiler fuse a product and a
// sum, which would change a sample's bits.)
[[gnu::target("avx2,fma")]] void volumeRowsByFma(const float* const in[3], std::uint32_t count,
                                                 const std::uint32_t sizes[3], std::int32_t row, std::int32_t slice,
                                                 std::int32_t (*offsets)[kVolumeRoom], float (*weights)[kVolumeRoom]) {
  __m256i last[3];
#pragma GCC unroll 3
  for (int axis = 0; axis < 3; ++axis) last[axis] = _mm256_set1_epi32(static_cast<std::int32_t>(sizes[axis]) - 1);
  for (std::uint32_t i = 0; i < count; i += 8) {
    // (A last group's lanes masked in the load, not copied: a load of a
    // few smaller stores just made waits for them to land.)
    const std::uint32_t lanes = std::min(count - i, 8u);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(lanes)),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i f[3];
    __m256i after[3];
    __m256 rest[3];
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
      const __m256 group = lanes == 8 ? _mm256_loadu_ps(in[axis] + i) : _mm256_maskload_ps(in[axis] + i, mask);
      if (!eightStepsByFma<false>(group, sizes[axis], last[axis], &f[axis], &after[axis], &rest[axis])) {
        alignas(32) float c[8];
        alignas(32) std::int32_t steps[2][8];
        alignas(32) float rests[8];
        _mm256_store_ps(c, group);
        texelStepsOfFour<false>(c, 0, sizes[axis], steps[0], steps[1], rests);
        texelStepsOfFour<false>(c, 4, sizes[axis], steps[0], steps[1], rests);
        f[axis] = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps[0]));
        after[axis] = _mm256_load_si256(reinterpret_cast<const __m256i*>(steps[1]));
        rest[axis] = _mm256_load_ps(rests);
      }
    }
    storeVolumeRows(f, after, rest, row, slice, i, offsets, weights);
  }
}

// Sample k of decodedVolumePixelsByAvx2 before its slices are summed:
// [slice z0 | slice z1] weighed.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 weighedVolumeSlices(const char* base,
                                                                             const std::int32_t (*offsets)[kVolumeRoom],
                                                                             const float (*weights)[kVolumeRoom],
                                                                             std::uint32_t k) {
  const float* upper = reinterpret_cast<const float*>(base + offsets[0][k]);
  const float* lower = reinterpret_cast<const float*>(base + offsets[1][k]);
  const __m256 wx = _mm256_broadcast_ss(&weights[0][k]);
  const __m256 wy = _mm256_broadcast_ss(&weights[1][k]);
  // (The entries' differences are b - a of weighedSlices' corners.)
  const __m256 top = _mm256_add_ps(_mm256_load_ps(upper), _mm256_mul_ps(_mm256_load_ps(upper + 8), wx));
  const __m256 bottom = _mm256_add_ps(_mm256_load_ps(lower), _mm256_mul_ps(_mm256_load_ps(lower + 8), wx));
  const __m256 mixed = _mm256_add_ps(top, _mm256_mul_ps(_mm256_sub_ps(bottom, top), wy));
  return _mm256_mul_ps(mixed, _mm256_set_m128(_mm_broadcast_ss(&weights[3][k]), _mm_broadcast_ss(&weights[2][k])));
}

// volume8PixelsByAvx2's samples from the decoded entries of the volume,
// at the offsets and weights storeVolumeRows made, both slices of a sample
// at once, two samples' sums at once: the same operations on the same
// values. (Its sum starts at 0, which adds nothing here: texels and
// weights are never negative, nor -0, so neither is a slice's part.)
[[gnu::target("avx2")]] void decodedVolumePixelsByAvx2(const float (*entries)[16],
                                                       const std::int32_t (*offsets)[kVolumeRoom],
                                                       const float (*weights)[kVolumeRoom], std::uint32_t count,
                                                       KernelFloat4* out) {
  const char* base = reinterpret_cast<const char*>(entries);
  std::uint32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m256 a = weighedVolumeSlices(base, offsets, weights, i);
    const __m256 b = weighedVolumeSlices(base, offsets, weights, i + 1);
    _mm256_storeu_ps(reinterpret_cast<float*>(&out[i]),
                     _mm256_add_ps(_mm256_permute2f128_ps(a, b, 0x20), _mm256_permute2f128_ps(a, b, 0x31)));
  }
  if (i < count) {
    const __m256 a = weighedVolumeSlices(base, offsets, weights, i);
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1)));
  }
}

// filterLevel's linear volume samples of up to kKernelSpanPixels
// coordinates in a clamped 8-bit volume: the steps of each axis for all of
// them at once (texelSteps, the same operations as filterLevel's), then
// each sample's eight texels weighed as filterLevel weighs them (a small
// volume's texels decoded once for the draw's tile, through rows).
void volume8Span(const TextureSlot& t, const SubresourceLayout& l, const float* u, const float* v, const float* w,
                 std::uint32_t count, KernelFloat4* out, SpanRows& rows) {
  // Room for the steps' pairs and fours past count.
  constexpr std::uint32_t kRoom = kKernelSpanPixels + 4;
  const bool small = decodableVolume(l);
  const float* const in[3] = {u, v, w};
  const std::uint32_t sizes[3] = {l.width, l.height, l.depth};
  // (Steps in the decoded entries, of 64 bytes each.)
  const auto row = static_cast<std::int32_t>((l.width + 1) * 64);
  const std::int32_t slice = row * static_cast<std::int32_t>(l.height);
  if (kFma && small) {
    alignas(32) std::int32_t offsets[2][kVolumeRoom];
    alignas(32) float weights[4][kVolumeRoom];
    volumeRowsByFma(in, count, sizes, row, slice, offsets, weights);
    decodedVolumePixelsByAvx2(decodedVolume(t, l, rows), offsets, weights, count, out);
    return;
  }
  alignas(16) float c[3][kRoom];
  // (The steps of whole groups of eight, for storeVolumeRows.)
  alignas(16) std::int32_t first[3][kVolumeRoom] = {};
  alignas(16) std::int32_t next[3][kVolumeRoom] = {};
  alignas(16) float fractions[3][kVolumeRoom] = {};
  const auto steps = kFma ? &texelStepsByFma<false> : kAvx2 ? &texelStepsByAvx2<false> : &texelStepsPlain<false>;
  for (int axis = 0; axis < 3; ++axis) {
    std::copy(in[axis], in[axis] + count, c[axis]);
    std::fill(c[axis] + count, c[axis] + kRoom, 0.0f);
    steps(c[axis], count, sizes[axis], first[axis], next[axis], fractions[axis]);
  }
  const bool bgra = t.format == kFormatB8G8R8A8Unorm;
  const std::uint8_t* base = t.bytes + l.offset;
  // (Steps are clamped into the volume: never negative.)
  const auto texel = [&](std::int32_t tx, std::int32_t ty, std::int32_t tz) {
    return decodedVolumeTexel(base, l, bgra, static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty),
                              static_cast<std::uint32_t>(tz));
  };
  if (kAvx2 && small) {
    alignas(32) std::int32_t offsets[2][kVolumeRoom];
    alignas(32) float weights[4][kVolumeRoom];
    volumeRowsOfStepsByAvx2(first, next, fractions, row, slice, count, offsets, weights);
    decodedVolumePixelsByAvx2(decodedVolume(t, l, rows), offsets, weights, count, out);
    return;
  }
  if (kAvx2) {
    volume8PixelsByAvx2(base, l, bgra, first, next, fractions, count, out);
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t xs[2] = {first[0][i], next[0][i]};
    const std::int32_t ys[2] = {first[1][i], next[1][i]};
    const std::int32_t zs[2] = {first[2][i], next[2][i]};
    const __m128 wx = _mm_set1_ps(fractions[0][i]);
    const __m128 wy = _mm_set1_ps(fractions[1][i]);
    const float az = fractions[2][i];
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < 2; ++k) {
      const __m128 mixed = bilinear(texel(xs[0], ys[0], zs[k]), texel(xs[1], ys[0], zs[k]), texel(xs[0], ys[1], zs[k]),
                                    texel(xs[1], ys[1], zs[k]), wx, wy);
      sum = _mm_add_ps(sum, _mm_mul_ps(mixed, _mm_set1_ps(k == 0 ? 1.0f - az : az)));
    }
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), sum);
  }
}

}  // namespace

namespace {

// sampleTextureSpan's samples of up to kKernelSpanPixels pixels, with what
// the taps of other textures at the same coordinates found.
void sampleSpanPiece(const TextureSlot& t, const float* u, const float* v, std::uint32_t n, KernelFloat4* out,
                     SpanRows& rows, SharedSteps& shared) {
  if (t.uniform) {
    const __m128 value = _mm_load_ps(t.uniformValue);
    for (std::uint32_t i = 0; i < n; ++i) _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), value);
    return;
  }
  const auto spanAddress = [](std::uint32_t mode) { return mode == kAddressClamp || mode == kAddressWrap; };
  const bool fast = t.bytes != nullptr && t.top != nullptr && t.topLinear && spanAddress(t.sampler.addressU) &&
                    spanAddress(t.sampler.addressV) && t.top->depth == 1;
  bool made = false;
  if (fast) {
    switch (t.format) {
      case kFormatR16G16B16A16Float:
        made = linearSpan<kFormatR16G16B16A16Float>(t, u, v, n, out, rows, shared);
        break;
      case kFormatR16Float: made = linearSpan<kFormatR16Float>(t, u, v, n, out, rows, shared); break;
      case kFormatR8G8Unorm: made = linearSpan<kFormatR8G8Unorm>(t, u, v, n, out, rows, shared); break;
      case kFormatR8G8B8A8Unorm: made = linearSpan<kFormatR8G8B8A8Unorm>(t, u, v, n, out, rows, shared); break;
      case kFormatB8G8R8A8Unorm: made = linearSpan<kFormatB8G8R8A8Unorm>(t, u, v, n, out, rows, shared); break;
      case kFormatR24UnormX8Typeless:
        made = linearSpan<kFormatR24UnormX8Typeless>(t, u, v, n, out, rows, shared);
        break;
      case kFormatB8G8R8X8Unorm: made = linearSpan<kFormatB8G8R8X8Unorm>(t, u, v, n, out, rows, shared); break;
      default: break;
    }
  }
  if (!made) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::uint32_t i = 0; i < n; ++i) {
      _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), sampleTexture(t, u[i], v[i], 0.0f, nan));
    }
  }
}

}  // namespace

void sampleTextureSpan(const TextureSlot& t, const float* u, const float* v, std::uint32_t count, KernelFloat4* out,
                       SpanRows& rows) {
  for (std::uint32_t done = 0; done < count; done += kKernelSpanPixels) {
    SharedSteps shared;
    sampleSpanPiece(t, u + done, v + done, std::min(count - done, kKernelSpanPixels), out + done, rows, shared);
  }
}

bool sampleTextureSpanFirstChannel(const TextureSlot& t, const float* u, const float* v, std::uint32_t count,
                                   float* out, SpanRows& rows) {
  if (count == 0 || count > kKernelSpanPixels || t.bytes == nullptr || t.top == nullptr || t.top->depth != 1) return false;
  if (t.uniform) {
    std::fill(out, out + count, t.uniformValue[0]);
    return true;
  }
  // Where sampleTextureSpan reads rows of 24-bit depths (linearSpan) along
  // one row of taps, each at its texel's centre: a tap is 0 + the texel's
  // depth, as centredSamplesByAvx2 makes it.
  if (!kAvx2 || t.format != kFormatR24UnormX8Typeless || !t.topLinear || t.sampler.addressU != kAddressClamp ||
      t.sampler.addressV != kAddressClamp) {
    return false;
  }
  const SubresourceLayout& l = *t.top;
  SharedSteps shared;
  if (!shared.oneValueOf(v, count)) return false;
  SpanRows::Steps local;
  const SpanRows::Steps& across = shared.stepsAcross(rows, u, count, l.width, false, local);
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  float wy = 0.0f;
  shared.stepDown(v[0], l.height, &top, &bottom, &wy);
  if (!across.centred || wy != 0.0f || across.high - across.low + 1 > static_cast<std::int32_t>(SpanRows::kTexels) ||
      std::max(top, bottom) - std::min(top, bottom) + 1 > static_cast<std::int32_t>(SpanRows::kRows)) {
    return false;
  }
  const std::uint8_t* row = t.bytes + l.offset + static_cast<std::uint64_t>(top) * l.rowPitch;
  const auto code = [&](std::uint32_t i) {
    std::int32_t c = 0;
    std::memcpy(&c, row + static_cast<std::uint64_t>(across.first[i]) * 4, 4);
    return c;
  };
  std::uint32_t i = 0;
  // (depthsOfCodes makes two depths from the low two codes.)
  for (; i + 2 <= count; i += 2) {
    const __m128 depths = depthsOfCodes(_mm_setr_epi32(code(i), code(i + 1), 0, 0));
    _mm_storel_pi(reinterpret_cast<__m64*>(out + i), _mm_add_ps(_mm_setzero_ps(), depths));
  }
  for (; i < count; ++i) {
    _mm_store_ss(out + i, _mm_add_ss(_mm_setzero_ps(), depthsOfCodes(_mm_cvtsi32_si128(code(i)))));
  }
  return true;
}

void sampleTextureSpans(const TextureSlot* const t[], std::uint32_t slots, const float* u, const float* v,
                        std::uint32_t count, KernelFloat4* const out[], SpanRows& rows) {
  for (std::uint32_t done = 0; done < count; done += kKernelSpanPixels) {
    const std::uint32_t n = std::min(count - done, kKernelSpanPixels);
    SharedSteps shared;
    for (std::uint32_t k = 0; k < slots; ++k) sampleSpanPiece(*t[k], u + done, v + done, n, out[k] + done, rows, shared);
  }
}

bool sampleTextureSpansSum(const TextureSlot* const t[], std::uint32_t evenCount, std::uint32_t oddCount,
                           float oddWeight, float scale, const float* u, const float* v, std::uint32_t count,
                           KernelFloat4* out, SpanRows& rows) {
  const std::uint32_t taps = evenCount + oddCount;
  if (!kAvx2 || !kF16c || evenCount == 0 || taps > kSummedTaps || count == 0 || count > kKernelSpanPixels) {
    return false;
  }
  // The taps linearSpan blends from kept rows' blends, and no other.
  for (std::uint32_t k = 0; k < taps; ++k) {
    const TextureSlot& s = *t[k];
    const auto spanAddress = [](std::uint32_t mode) { return mode == kAddressClamp || mode == kAddressWrap; };
    if (s.uniform || s.bytes == nullptr || s.top == nullptr || !s.topLinear || s.top->depth != 1 ||
        s.format != kFormatR16G16B16A16Float || !spanAddress(s.sampler.addressU) || !spanAddress(s.sampler.addressV)) {
      return false;
    }
  }
  SharedSteps shared;
  if (!shared.oneValueOf(v, count)) return false;
  const float (*upper[kSummedTaps])[4];
  const float (*lower[kSummedTaps])[4];
  float wy[kSummedTaps];
  for (std::uint32_t k = 0; k < taps; ++k) {
    const TextureSlot& s = *t[k];
    const SubresourceLayout& l = *s.top;
    const bool wrapU = s.sampler.addressU == kAddressWrap;
    const bool wrapV = s.sampler.addressV == kAddressWrap;
    SpanRows::Steps local;
    const SpanRows::Steps& across = shared.stepsAcross(rows, u, count, l.width, wrapU, local);
    if (!keptSteps(rows, across) || !across.adjacent || across.consecutive ||
        static_cast<std::uint32_t>(across.high - across.low) + 1 > std::min(count / 2, kMagnifiedTexels) ||
        (wrapU && across.high >= static_cast<std::int32_t>(l.width))) {
      return false;
    }
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    if (wrapV) {
      // (Room for the steps' fours, as linearSpan's.)
      alignas(16) float coordinate[4] = {v[0], 0.0f, 0.0f, 0.0f};
      alignas(16) std::int32_t tops[4];
      alignas(16) std::int32_t bottoms[4];
      alignas(16) float weights[4];
      texelStepsWrapped(coordinate, 1, l.height, static_cast<std::int32_t>(SpanRows::kRows), tops, bottoms, weights);
      if (std::max(tops[0], bottoms[0]) >= static_cast<std::int32_t>(l.height)) return false;
      top = tops[0];
      bottom = bottoms[0];
      wy[k] = weights[0];
    } else {
      shared.stepDown(v[0], l.height, &top, &bottom, &wy[k]);
    }
    const std::uint8_t* up = s.bytes + l.offset + static_cast<std::uint64_t>(top) * l.rowPitch;
    const std::uint8_t* down = s.bytes + l.offset + static_cast<std::uint64_t>(bottom) * l.rowPitch;
    bool found = false;
    SpanRows::Blends& e =
        blendsFor(rows, static_cast<std::uint32_t>(&across - rows.steps), up, down, kFormatR16G16B16A16Float, &found);
    if (!found) {
      // The rows below are read when the spans reach them: asked for once,
      // as these rows' blends are made (the spans that take the blends
      // again read no texels).
      if (const std::uint32_t ahead = rowsAhead(bottom, l.height); ahead != 0) {
        askAhead(rows, down + l.rowPitch, l.rowPitch, ahead, across.low, across.high, 8);
      }
      magnifiedHalfBlendsByAvx2(up, down, across.low, across.high, across.first, across.fractions, count, e.upper,
                                e.lower);
    }
    upper[k] = e.upper;
    lower[k] = e.lower;
  }
  if (evenCount == 3 && oddCount == 0) {
    blendedSumsByAvx2<3, 0>(upper, lower, wy, evenCount, oddCount, oddWeight, scale, count, out);
  } else if (evenCount == 3 && oddCount == 3) {
    blendedSumsByAvx2<3, 3>(upper, lower, wy, evenCount, oddCount, oddWeight, scale, count, out);
  } else {
    blendedSumsByAvx2<0, 0>(upper, lower, wy, evenCount, oddCount, oddWeight, scale, count, out);
  }
  return true;
}

void sampleTextureSpan(const TextureSlot& t, const float* u, const float* v, const float* w, std::uint32_t count,
                       KernelFloat4* out, SpanRows& rows) {
  if (t.uniform) {
    const __m128 value = _mm_load_ps(t.uniformValue);
    for (std::uint32_t i = 0; i < count; ++i) _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), value);
    return;
  }
  if (t.bytes != nullptr && t.core != nullptr && !t.core->layouts.empty() && t.viewDimension == kSrvDimensionTexture3D) {
    // sampleSelected without a level of detail: the view's first mip,
    // filtered as magnified.
    const SubresourceLayout& l = t.core->layouts[std::min<std::size_t>(t.firstMip, t.core->layouts.size() - 1)];
    const bool linear = (plainFilter(t.sampler) & 0x4u) != 0;
    if (linear && clampedVolume8(t, l)) {
      for (std::uint32_t done = 0; done < count; done += kKernelSpanPixels) {
        const std::uint32_t n = std::min(count - done, kKernelSpanPixels);
        volume8Span(t, l, u + done, v + done, w + done, n, out + done, rows);
      }
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), filterLevel(t, l, u[i], v[i], w[i], linear, true));
    }
    return;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::uint32_t i = 0; i < count; ++i) {
    _mm_storeu_ps(reinterpret_cast<float*>(&out[i]), sampleTexture(t, u[i], v[i], w[i], nan));
  }
}

void sampleTextureCorners(const TextureSlot& t, const float* const u[2], const float* const v[2], std::uint32_t count,
                          KernelFloat4* const out[4], SpanRows& rows, std::uint64_t* alike) {
  const bool direct = !t.uniform && t.bytes != nullptr && t.top != nullptr && t.topLinear && t.top->depth == 1 &&
                      count >= 1 && count <= kKernelSpanPixels;
  bool made = false;
  if (direct && t.format == kFormatR16G16B16A16Float) {
    made = cornersSpan<kFormatR16G16B16A16Float>(t, u, v, count, out, rows, alike);
  } else if (direct && t.format == kFormatR8G8B8A8Unorm) {
    made = cornersSpan<kFormatR8G8B8A8Unorm>(t, u, v, count, out, rows, alike);
  } else if (direct && t.format == kFormatB8G8R8A8Unorm) {
    made = cornersSpan<kFormatB8G8R8A8Unorm>(t, u, v, count, out, rows, alike);
  }
  if (made) return;
  for (std::uint32_t k = 0; k < 4; ++k) sampleTextureSpan(t, u[k & 1u], v[k >> 1], count, out[k], rows);
}

bool sampleTextureCornersSum(const TextureSlot& t, const float* const u[2], const float* const v[2], float scale,
                             std::uint32_t count, KernelFloat4* out, SpanRows& rows) {
  const bool direct = !t.uniform && t.bytes != nullptr && t.top != nullptr && t.topLinear && t.top->depth == 1 &&
                      count >= 1 && count <= kKernelSpanPixels && t.format == kFormatR16G16B16A16Float;
  KernelFloat4* const none[4] = {};
  return direct && cornersSpan<kFormatR16G16B16A16Float>(t, u, v, count, none, rows, nullptr, CornerSum{out, scale});
}

// F16C takes VEX-encoded instructions: the processor must have it and the
// system must save the AVX registers. Read from cpuid and xgetbv, which
// every compiler knows (clang 14's __builtin_cpu_supports has no "f16c").
bool processorHasF16c() {
  unsigned int a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  if ((c & bit_F16C) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned int low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & 6u) == 6u;
}

bool processorHasFma() {
  unsigned int a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & bit_FMA) != 0 && processorHasAvx2();
}

bool processorHasAvx2() {
  unsigned int a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned int low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6u) != 6u) return false;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
}

namespace {

// The sampler's steps of count coordinates c (room for count rounded up to
// eight, zeros past count) along an axis of size texels, clamped as
// linearSpan steps them or wrapped as filterLevel addresses them.
[[gnu::target("avx2")]] void tapSteps(const float* c, std::uint32_t count, std::uint32_t size, bool wrap,
                                      std::int32_t* first, std::int32_t* next, float* fractions) {
  if (wrap) {
    texelStepsWrapped(c, count, size, 0, first, next, fractions);
  } else if (kFma) {
    texelStepsByFma<>(c, count, size, first, next, fractions);
  } else {
    texelStepsByAvx2<>(c, count, size, first, next, fractions);
  }
}

// a + (b - a) x w in codes x 128 (a and b codes, or codes x 128 where
// Scaled), w in 15 bits, the product rounded: within one unit of the exact
// blend in codes x 128, never outside [a, b].
template <bool Scaled>
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256i blend15(__m256i a, __m256i b, __m256i w) {
  if constexpr (!Scaled) {
    a = _mm256_slli_epi16(a, 7);
    b = _mm256_slli_epi16(b, 7);
  }
  return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w));
}

// How many texels of a row the fixed-point taps blend between its two rows.
constexpr std::uint32_t kTapRowTexels = 1024;
constexpr std::uint32_t kTapRoom = kKernelSpanPixels + 8;

// Weight w of [0, 1] in 15 bits, 1 as 32767.
std::int16_t weight15(float w) {
  return static_cast<std::int16_t>(std::min(32767L, std::lrint(static_cast<double>(w) * 32768.0)));
}

// A span's x of its taps (count rounded up to eight, zeros past count) and
// the one y they share: false where the y differ (bit for bit).
[[gnu::target("avx2")]] bool rowOfTaps(const KernelFloat4* coordinates, std::uint32_t count, float* u, float* v) {
  *v = coordinates[0].y;
  const __m256i rowV = _mm256_set1_epi32(std::bit_cast<std::int32_t>(*v));
  for (std::uint32_t i = 0; i < count; i += 8) {
    // Pixels i to i + 7 two at a time; x and y of pixels 0 2 4 6 in the
    // low lanes, 1 3 5 7 in the high ones, then put in order.
    const auto* c = reinterpret_cast<const float*>(coordinates + i);
    const __m256 xy0 = _mm256_shuffle_ps(_mm256_loadu_ps(c), _mm256_loadu_ps(c + 8), _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 xy1 = _mm256_shuffle_ps(_mm256_loadu_ps(c + 16), _mm256_loadu_ps(c + 24), _MM_SHUFFLE(1, 0, 1, 0));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256 xs = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(xy0, xy1, _MM_SHUFFLE(2, 0, 2, 0)), order);
    const __m256 ys = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(xy0, xy1, _MM_SHUFFLE(3, 1, 3, 1)), order);
    const std::uint32_t n = std::min(count - i, 8u);
    const auto same = static_cast<std::uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_castps_si256(ys), rowV))));
    const std::uint32_t valid = (1u << n) - 1u;
    if ((same & valid) != valid) return false;
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(n)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_store_ps(u + i, _mm256_and_ps(xs, _mm256_castsi256_ps(lanes)));
  }
  _mm256_store_ps(u + ((count + 7u) & ~7u), _mm256_setzero_ps());
  return true;
}

// The steps along a row of a span's taps: each pixel's two texels and the
// second's weight in 15 bits (past count: the first pixel's texel, weight
// 0), and the least and greatest texel they name.
struct TapSteps {
  alignas(32) std::int32_t left[kTapRoom];
  alignas(32) std::int32_t right[kTapRoom];
  alignas(32) std::int32_t weights[kTapRoom];
  std::int32_t low = 0;
  std::int32_t high = 0;
};

[[gnu::target("avx2")]] void stepsOfTaps(const TextureSlot& t, const float* u, std::uint32_t count, TapSteps& s) {
  alignas(32) float wx[kTapRoom];
  tapSteps(u, count, t.topColumns, t.sampler.addressU == kAddressWrap, s.left, s.right, wx);
  for (std::uint32_t i = count; i < ((count + 7u) & ~7u); ++i) {
    s.left[i] = s.left[0];
    s.right[i] = s.left[0];
    wx[i] = 0.0f;
  }
  __m256i lows = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.left));
  __m256i highs = lows;
  for (std::uint32_t i = 0; i < count; i += 8) {
    const __m256i l = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.left + i));
    const __m256i r = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.right + i));
    lows = _mm256_min_epi32(lows, _mm256_min_epi32(l, r));
    highs = _mm256_max_epi32(highs, _mm256_max_epi32(l, r));
    const __m256i q = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_load_ps(wx + i), _mm256_set1_ps(32768.0f)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(s.weights + i), _mm256_min_epi32(q, _mm256_set1_epi32(32767)));
  }
  alignas(32) std::int32_t ends[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(ends), lows);
  _mm256_store_si256(reinterpret_cast<__m256i*>(ends + 8), highs);
  s.low = *std::min_element(ends, ends + 8);
  s.high = *std::max_element(ends + 8, ends + 16);
}

// The steps of the spans tapped last on this thread, by their x: the rows
// of a full-screen pass's tile share them, as do the passes over targets
// of one size (each rasteriser thread its own).
struct TapStepsCache {
  static constexpr std::uint32_t kEntries = 4;
  struct Entry {
    alignas(32) float u[kTapRoom];
    std::uint32_t count = 0;  // 0: empty
    std::uint32_t columns = 0;
    bool wrap = false;
    std::uint64_t usedAt = 0;
    TapSteps steps;
  };
  Entry entries[kEntries];
  std::uint64_t clock = 0;
};
thread_local TapStepsCache tapStepsCache;

// stepsOfTaps of u, from the cache where a span of the same x (bit for
// bit) took them before.
[[gnu::target("avx2")]] const TapSteps& cachedStepsOfTaps(const TextureSlot& t, const float* u, std::uint32_t count) {
  TapStepsCache& cache = tapStepsCache;
  const bool wrap = t.sampler.addressU == kAddressWrap;
  TapStepsCache::Entry* oldest = &cache.entries[0];
  for (TapStepsCache::Entry& e : cache.entries) {
    if (e.count == count && e.columns == t.topColumns && e.wrap == wrap &&
        std::memcmp(e.u, u, std::size_t{4} * count) == 0) {
      e.usedAt = ++cache.clock;
      return e.steps;
    }
    if (e.usedAt < oldest->usedAt) oldest = &e;
  }
  std::memcpy(oldest->u, u, std::size_t{4} * count);
  oldest->count = count;
  oldest->columns = t.topColumns;
  oldest->wrap = wrap;
  oldest->usedAt = ++cache.clock;
  stepsOfTaps(t, u, count, oldest->steps);
  return oldest->steps;
}

// The texture's two rows at y v blended over texels low to high (fewer than
// kTapRowTexels - 3), texel x at texels[x - low]: four codes x 128 in the
// target's channel order (bgraTarget), four texels at a time.
[[gnu::target("avx2")]] void blendedRow(const TextureSlot& t, float v, std::int32_t low, std::int32_t high,
                                        bool bgraTarget, std::uint64_t* texels) {
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  float wy = 0.0f;
  if (t.sampler.addressV == kAddressWrap) {
    alignas(16) float one[4] = {v, 0.0f, 0.0f, 0.0f};
    texelStepsWrapped(one, 1, t.topRows, 0, &top, &bottom, &wy);
  } else {
    texelStep(v, t.topRows, &top, &bottom, &wy);
  }
  const std::uint8_t* up = t.bytes + t.topOffset + static_cast<std::uint64_t>(top) * t.topPitch;
  const std::uint8_t* down = t.bytes + t.topOffset + static_cast<std::uint64_t>(bottom) * t.topPitch;
  const __m256i ay = _mm256_set1_epi16(weight15(wy));
  const auto n = static_cast<std::uint32_t>(high - low + 1);
  // The three rows below asked for ahead: the next spans down a tile read
  // them (a minified pass's a row or two further on each).
  for (std::int32_t r = 1; r <= 3 && bottom + r < static_cast<std::int32_t>(t.topRows); ++r) {
    const std::uint8_t* ahead = down + static_cast<std::uint64_t>(r) * t.topPitch + static_cast<std::size_t>(low) * 4;
    for (std::uint32_t b = 0; b < n * 4; b += 64) _mm_prefetch(reinterpret_cast<const char*>(ahead + b), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + n * 4 - 1), _MM_HINT_T0);
  }
  for (std::uint32_t x = 0; x < n; x += 4) {
    const std::uint32_t k = std::min(n - x, 4u);
    const std::size_t at = static_cast<std::size_t>(low + static_cast<std::int32_t>(x)) * 4;
    __m128i upperBytes;
    __m128i lowerBytes;
    if (k == 4) {
      upperBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + at));
      lowerBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + at));
    } else {
      const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<std::int32_t>(k)), _mm_setr_epi32(0, 1, 2, 3));
      upperBytes = _mm_maskload_epi32(reinterpret_cast<const int*>(up + at), lanes);
      lowerBytes = _mm_maskload_epi32(reinterpret_cast<const int*>(down + at), lanes);
    }
    __m256i blended = blend15<false>(_mm256_cvtepu8_epi16(upperBytes), _mm256_cvtepu8_epi16(lowerBytes), ay);
    if (t.topBgra != bgraTarget) {
      blended = _mm256_shuffle_epi8(blended, _mm256_setr_epi8(4, 5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15, 4,
                                                              5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(texels + x), blended);
  }
}

// Pixels j to j + 3's taps (one a 64-bit lane, codes x 128) from their
// steps and the blended row whose texel low is at row[0].
[[gnu::target("avx2")]] [[gnu::always_inline]] inline __m256i fourTaps(const TapSteps& s, const std::uint64_t* row,
                                                                       std::int32_t low, std::uint32_t j) {
  const __m128i lefts = _mm_load_si128(reinterpret_cast<const __m128i*>(s.left + j));
  const __m128i rights = _mm_load_si128(reinterpret_cast<const __m128i*>(s.right + j));
  const __m128i run = _mm_add_epi32(_mm_set1_epi32(s.left[j]), _mm_setr_epi32(0, 1, 2, 3));
  __m256i from;
  __m256i to;
  if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(lefts, run),
                                      _mm_cmpeq_epi32(rights, _mm_add_epi32(run, _mm_set1_epi32(1))))) == 0xFFFF) {
    // Texels side by side, a texel a pixel (a pass over a texture of its
    // target's size): the four pixels' texels in one load each.
    from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + (s.left[j] - low)));
    to = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + (s.left[j] - low) + 1));
  } else {
    const auto texel = [&](std::int32_t x) { return static_cast<long long>(row[x - low]); };
    from = _mm256_setr_epi64x(texel(s.left[j]), texel(s.left[j + 1]), texel(s.left[j + 2]), texel(s.left[j + 3]));
    to = _mm256_setr_epi64x(texel(s.right[j]), texel(s.right[j + 1]), texel(s.right[j + 2]), texel(s.right[j + 3]));
  }
  const __m256i replicate = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8,
                                             9, 8, 9, 8, 9, 8, 9);
  const __m256i w =
      _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(_mm_load_si128(reinterpret_cast<const __m128i*>(s.weights + j))),
                          replicate);
  return blend15<true>(from, to, w);
}

// Eight pixels' codes from their values in codes x 128 (pixels 0 to 3 in
// low, 4 to 7 in high), rounded half up, stored from p (n of them).
[[gnu::target("avx2")]] [[gnu::always_inline]] inline void storeCodes(std::uint8_t* p, std::uint32_t n, __m256i low,
                                                                      __m256i high, const __m256i* kept) {
  const __m256i half = _mm256_set1_epi16(64);
  low = _mm256_srli_epi16(_mm256_add_epi16(low, half), 7);
  high = _mm256_srli_epi16(_mm256_add_epi16(high, half), 7);
  // (packus works within 128-bit lanes: pixels 0 1 4 5 2 3 6 7 put in order.)
  __m256i out = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), _MM_SHUFFLE(3, 1, 2, 0));
  if (kept != nullptr) out = _mm256_blendv_epi8(out, *kept, _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u)));
  if (n == 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
  } else {
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(n)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, out);
  }
}

// One row of taps (every y the same, as over a full-screen pass): the
// rows' blend once for the texels the span reads, then each pixel's blend
// of its two texels there.
[[gnu::target("avx2")]] bool tapCodes8RowByAvx2(const TextureSlot& t, const float* u, float v, std::uint32_t count,
                                                TapWrite write, float alpha, std::uint8_t* target, bool bgraTarget) {
  const TapSteps& steps = cachedStepsOfTaps(t, u, count);
  if (static_cast<std::uint32_t>(steps.high - steps.low) >= kTapRowTexels - 4) return false;
  // Alpha in 15 bits; 1 and more replaces the colour, 0 and less (NaN
  // included) keeps it, as the float blend's weights of exactly 1 and 0 do.
  const float a = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
  if (write == TapWrite::kBlendColour && a == 0.0f) return true;
  const bool blend = write == TapWrite::kBlendColour && a != 1.0f;
  const __m256i alphaWeight = _mm256_set1_epi16(weight15(a));
  alignas(32) std::uint64_t row[kTapRowTexels];
  blendedRow(t, v, steps.low, steps.high, bgraTarget, row);
  for (std::uint32_t i = 0; i < count; i += 8) {
    const std::uint32_t n = std::min(count - i, 8u);
    std::uint8_t* p = target + std::size_t{4} * i;
    __m256i kept = _mm256_setzero_si256();
    if (write == TapWrite::kBlendColour) {
      kept = n == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                    : _mm256_maskload_epi32(reinterpret_cast<const int*>(p),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(n)),
                                                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    __m256i taps[2] = {fourTaps(steps, row, steps.low, i), fourTaps(steps, row, steps.low, i + 4)};
    if (blend) {
      taps[0] = blend15<true>(_mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(kept)), 7), taps[0],
                              alphaWeight);
      taps[1] = blend15<true>(_mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(kept, 1)), 7), taps[1],
                              alphaWeight);
    }
    storeCodes(p, n, taps[0], taps[1], write == TapWrite::kBlendColour ? &kept : nullptr);
  }
  return true;
}

[[gnu::target("avx2")]] bool tapCodes8SpanByAvx2(const TextureSlot& t, const KernelFloat4* coordinates,
                                                 std::uint32_t count, TapWrite write, float alpha,
                                                 std::uint8_t* target, bool bgraTarget) {
  alignas(32) float u[kTapRoom];
  float v = 0.0f;
  if (!rowOfTaps(coordinates, count, u, &v)) return false;
  return tapCodes8RowByAvx2(t, u, v, count, write, alpha, target, bgraTarget);
}

[[gnu::target("avx2")]] bool cornerCodes8RowsByAvx2(const TextureSlot& t, const float* const u[4], const float v[4],
                                                    std::uint32_t count, std::uint8_t* target, bool bgraTarget) {
  // A cell's corners: taps 0 and 2 share x, 1 and 3 too; 0 and 1 share y,
  // 2 and 3 too.
  const std::size_t bytes = std::size_t{4} * count;
  if (std::memcmp(u[0], u[2], bytes) != 0 || std::memcmp(u[1], u[3], bytes) != 0 ||
      std::bit_cast<std::uint32_t>(v[0]) != std::bit_cast<std::uint32_t>(v[1]) ||
      std::bit_cast<std::uint32_t>(v[2]) != std::bit_cast<std::uint32_t>(v[3])) {
    return false;
  }
  const TapSteps* const steps[2] = {&cachedStepsOfTaps(t, u[0], count), &cachedStepsOfTaps(t, u[1], count)};
  const std::int32_t low = std::min(steps[0]->low, steps[1]->low);
  const std::int32_t high = std::max(steps[0]->high, steps[1]->high);
  if (static_cast<std::uint32_t>(high - low) >= kTapRowTexels - 4) return false;
  alignas(32) std::uint64_t rows[2][kTapRowTexels];
  blendedRow(t, v[0], low, high, bgraTarget, rows[0]);
  blendedRow(t, v[2], low, high, bgraTarget, rows[1]);
  for (std::uint32_t i = 0; i < count; i += 8) {
    __m256i means[2];
    for (std::uint32_t h = 0; h < 2; ++h) {
      const std::uint32_t j = i + 4 * h;
      // The mean of the four taps, each pair's rounded up (well within a
      // code x 128 of the exact mean).
      const __m256i upper =
          _mm256_avg_epu16(fourTaps(*steps[0], rows[0], low, j), fourTaps(*steps[1], rows[0], low, j));
      const __m256i lower =
          _mm256_avg_epu16(fourTaps(*steps[0], rows[1], low, j), fourTaps(*steps[1], rows[1], low, j));
      means[h] = _mm256_avg_epu16(upper, lower);
    }
    storeCodes(target + std::size_t{4} * i, std::min(count - i, 8u), means[0], means[1], nullptr);
  }
  return true;
}

[[gnu::target("avx2")]] bool cornerCodes8SpanByAvx2(const TextureSlot& t, const KernelFloat4* const corners[4],
                                                    std::uint32_t count, std::uint8_t* target, bool bgraTarget) {
  alignas(32) float u[4][kTapRoom];
  float v[4] = {};
  for (std::uint32_t k = 0; k < 4; ++k) {
    if (!rowOfTaps(corners[k], count, u[k], &v[k])) return false;
  }
  const float* const rows[4] = {u[0], u[1], u[2], u[3]};
  return cornerCodes8RowsByAvx2(t, rows, v, count, target, bgraTarget);
}

// The slots and spans the fixed-point taps take.
bool fixedPointTaps(const TextureSlot& t, std::uint32_t count) {
  return kAvx2 && count != 0 && count <= kKernelSpanPixels && t.topTaps && t.bytes != nullptr && t.top != nullptr &&
         (t.sampler.addressU == kAddressClamp || t.sampler.addressU == kAddressWrap) &&
         (t.sampler.addressV == kAddressClamp || t.sampler.addressV == kAddressWrap);
}

}  // namespace

bool tapCodes8Span(const TextureSlot& t, const KernelFloat4* coordinates, std::uint32_t count, TapWrite write,
                   float alpha, std::uint8_t* target, bool bgraTarget) {
  return fixedPointTaps(t, count) && tapCodes8SpanByAvx2(t, coordinates, count, write, alpha, target, bgraTarget);
}

bool tapCodes8Row(const TextureSlot& t, const float* u, float v, std::uint32_t count, TapWrite write, float alpha,
                  std::uint8_t* target, bool bgraTarget) {
  return fixedPointTaps(t, count) && tapCodes8RowByAvx2(t, u, v, count, write, alpha, target, bgraTarget);
}

bool cornerCodes8Span(const TextureSlot& t, const KernelFloat4* const corners[4], std::uint32_t count,
                      std::uint8_t* target, bool bgraTarget) {
  return fixedPointTaps(t, count) && cornerCodes8SpanByAvx2(t, corners, count, target, bgraTarget);
}

bool cornerCodes8Rows(const TextureSlot& t, const float* const u[4], const float v[4], std::uint32_t count,
                      std::uint8_t* target, bool bgraTarget) {
  return fixedPointTaps(t, count) && cornerCodes8RowsByAvx2(t, u, v, count, target, bgraTarget);
}

}  // namespace platform::d3d11::impl

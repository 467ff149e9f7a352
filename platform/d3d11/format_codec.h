#pragma once
// Internal to the device stand-in: the texel patterns its clears write.

#include <bit>
#include <cmath>
#include <cstdint>

namespace platform::d3d11::codec {

// One texel's bytes and the bits of it a clear replaces.
struct TexelPattern {
  std::uint32_t bytes = 0;
  std::uint8_t value[16] = {};
  std::uint8_t mask[16] = {};
};

// A colour in the format's channels: from rgba (floats, converted by the
// channel's kind), or from raw (unsigned bits, each cut to its channel's
// width) when raw is not null. False for depth, block-compressed, packed and
// video formats.
bool encodeColor(std::uint32_t format, const float rgba[4], const std::uint32_t* raw, TexelPattern* out);
// The channels of one texel as floats (r, g, b, a; missing channels 0 and
// alpha 1; unsigned and signed integers as their values, sRGB channels made
// linear; depth in r and stencil in g). False (and (0, 0, 0, 1)) for
// typeless, block-compressed, packed and video formats.
bool decodeColor(std::uint32_t format, const std::uint8_t* texel, float out[4]);
// Depth and stencil of a depth format; only the asked parts are in the mask.
bool encodeDepthStencil(std::uint32_t format, bool writeDepth, float depth, bool writeStencil, std::uint8_t stencil,
                        TexelPattern* out);
// Half-precision floats (the 16-bit float channels); inline, as the
// rasteriser reads and writes them per texel.
inline float floatFromHalf(std::uint32_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1Fu;
  const std::uint32_t mantissa = h & 0x3FFu;
  if (exponent == 0) {
    const float magnitude = static_cast<float>(mantissa) * (1.0f / 16777216.0f);  // 2^-24
    return sign != 0 ? -magnitude : magnitude;
  }
  if (exponent == 0x1F) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}
// Rounded to nearest even; overflow gives infinity, NaN a quiet NaN.
inline std::uint32_t halfFromFloat(float value) {
  const std::uint32_t x = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const std::uint32_t absolute = x & 0x7FFFFFFFu;
  if (absolute > 0x7F800000u) return sign | 0x7E00u;  // NaN
  if (absolute >= 0x477FF000u) return sign | 0x7C00u;  // overflow (and infinity)
  if (absolute < 0x38800000u) {                         // subnormal or zero
    const float magnitude = std::bit_cast<float>(absolute);
    return sign | static_cast<std::uint32_t>(std::lrint(magnitude * 16777216.0f));  // 2^24
  }
  const std::uint32_t rounded = absolute + 0x0FFFu + ((absolute >> 13) & 1u);
  return sign | ((rounded - 0x38000000u) >> 13);
}
// Writes the pattern over count consecutive texels.
void fill(std::uint8_t* texels, std::uint64_t count, const TexelPattern& pattern);

}  // namespace platform::d3d11::codec

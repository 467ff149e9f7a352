#pragma once
// Internal to the device stand-in: the texel patterns its clears write.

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
// Half-precision floats (the 16-bit float channels).
float floatFromHalf(std::uint32_t half);
std::uint32_t halfFromFloat(float value);
// Writes the pattern over count consecutive texels.
void fill(std::uint8_t* texels, std::uint64_t count, const TexelPattern& pattern);

}  // namespace platform::d3d11::codec

#pragma once
// packColorRgba8: a colour of four channels in 0..1 as one 32-bit word, red
// in the low byte; each channel is value x 255 + 0.5, clamped to 0..255.
//
// Threads: any.

#include <cstdint>

namespace vask {

inline std::uint32_t packColorRgba8(float r, float g, float b, float a) {
  const auto channel = [](float value) -> std::uint32_t {
    const float scaled = value * 255.0f + 0.5f;
    // NaN fails both tests and lands on 0.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255u : static_cast<std::uint32_t>(scaled);
  };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16) | (channel(a) << 24);
}

}  // namespace vask

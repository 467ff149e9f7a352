#pragma once
// What the post-effect kernels share: reads of their constant bytes,
// texture samples that read (0, 0, 0, 0) without textures, and the small
// vector operations of the shaders. Reads outside the constant bytes yield
// 0, so a short buffer cannot make a kernel read other memory.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Register index of every pixel; registers past the inputs read 0.
inline const F4* spanInput(const KernelSpanIo& io, std::uint32_t index) {
  static constexpr F4 kZeros[kSpan] = {};
  return index < io.inputRegisters ? io.inputs[index] : kZeros;
}

// Register index of every pixel; null past the outputs.
inline F4* spanOutput(const KernelSpanIo& io, std::uint32_t index) {
  return index < io.outputRegisters ? io.outputs[index] : nullptr;
}

inline void sampleSpan(const KernelSpanIo& io, std::uint32_t slot, const float* u, const float* v, F4* texels) {
  if (io.textures) {
    io.textures->sampleSpan(slot, u, v, io.count, texels);
  } else {
    for (std::uint32_t i = 0; i < io.count; ++i) texels[i] = F4{};
  }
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

inline F4 add(const F4& a, const F4& b) { return F4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline F4 scale(const F4& a, float s) { return F4{a.x * s, a.y * s, a.z * s, a.w * s}; }
inline F4 lerp3(const F4& a, const F4& b, float t) {
  return F4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}

}  // namespace ovn::postfx_shaders::detail

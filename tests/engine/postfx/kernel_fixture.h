#pragma once
// Runs a post-effect kernel on one vertex or pixel directly: constants as
// bytes, inputs as registers, and textures that answer a fixed texel per
// slot (a volume slot answers its coordinates: the neutral grading volume).

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/postfx/shaders/post_fx_shaders.h"
#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::test {

namespace d3d = platform::d3d11;
using F4 = d3d::KernelFloat4;

class FixedTextures final : public d3d::KernelTextures {
public:
  std::array<F4, 16> texel{};
  std::uint32_t identitySlot = 0xFFFFFFFFu;  // answers (u, v, w, 1)
  std::uint32_t heldSlots = 0;               // slots whose texel heldValue gives, as a held tile's
  mutable std::array<std::uint32_t, 16> taps{};  // the taps read of each slot

protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* out) const override {
    if (slot < taps.size()) ++taps[slot];
    *out = slot == identitySlot ? F4{u, v, w, 1.0f} : (slot < texel.size() ? texel[slot] : F4{});
  }
  bool heldValueInto(std::uint32_t slot, F4* value) const override {
    if (slot >= texel.size() || slot == identitySlot || (heldSlots >> slot & 1u) == 0) return false;
    *value = texel[slot];
    return true;
  }
};

// The kernel id a blob carries.
inline std::uint32_t kernelIdOf(const ShaderBytecode& code) {
  d3d::ShaderBlob blob;
  return d3d::parseShaderBlob(code.data, code.size, &blob) == d3d::ShaderBlobError::None ? blob.kernelId : 0;
}

// Constant bytes built by offset.
class Constants {
public:
  explicit Constants(std::size_t size) : bytes_(size, 0) {}
  Constants& set(std::int64_t offset, std::initializer_list<float> values) {
    std::size_t at = static_cast<std::size_t>(offset);
    for (float v : values) {
      if (offset >= 0 && at + 4 <= bytes_.size()) std::memcpy(bytes_.data() + at, &v, 4);
      at += 4;
    }
    return *this;
  }
  Constants& setInt(std::int64_t offset, std::int32_t value) {
    if (offset >= 0 && static_cast<std::size_t>(offset) + 4 <= bytes_.size()) {
      std::memcpy(bytes_.data() + offset, &value, 4);
    }
    return *this;
  }
  std::span<const std::uint8_t> span() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

// Output register 0 of the kernel of code for one pixel or vertex.
inline F4 runKernel(const ShaderBytecode& code, const Constants& constants, std::vector<F4> inputs,
                    const FixedTextures* textures, std::vector<F4>* allOutputs = nullptr) {
  postfx_shaders::registerPostFxKernels();
  const d3d::ShaderKernel kernel = d3d::findShaderKernel(kernelIdOf(code));
  std::vector<F4> outputs(16);
  if (!kernel) return F4{-1, -1, -1, -1};
  d3d::KernelIo io;
  io.constants = constants.span();
  io.inputs = inputs;
  io.outputs = outputs;
  io.textures = textures;
  kernel(io);
  if (allOutputs) *allOutputs = outputs;
  return outputs[0];
}

}  // namespace ovn::test

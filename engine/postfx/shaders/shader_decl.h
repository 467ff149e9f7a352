#pragma once
// What the post effects' blob declarations share (post_fx_shaders.h): the
// kernel id of each Shader, the full-screen signatures and bindings, the
// pixel and vertex declarations and the compiled blobs.

#include <cstdint>
#include <span>

#include "engine/postfx/shaders/post_fx_shaders.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::postfx_shaders::decl {

namespace d3d = platform::d3d11;

// Kernel ids: 0x380 is the common vertex shader (post_shader.h).
inline constexpr std::uint32_t kKernelBase = 0x381;
constexpr std::uint32_t kernelOf(Shader shader) { return kKernelBase + static_cast<std::uint32_t>(shader); }

inline constexpr std::uint8_t kXY = 0x3;
constexpr d3d::SignatureDecl texcoord(std::uint32_t index, std::uint8_t mask = 0xF) {
  return d3d::parameter("TEXCOORD", index, index + 1, d3d::kSystemValueUndefined, mask);
}
inline constexpr d3d::SignatureDecl kSvPosition = d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition);
inline constexpr d3d::SignatureDecl kSvTarget = d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget);

inline constexpr d3d::SignatureDecl kQuadInputs[] = {
    d3d::parameter("POSITION", 0, 0, d3d::kSystemValueUndefined, kXY),
    d3d::parameter("TEXCOORD", 0, 1, d3d::kSystemValueUndefined, kXY)};
inline constexpr d3d::SignatureDecl kFullScreen[] = {kSvPosition, texcoord(0)};
inline constexpr d3d::SignatureDecl kTarget[] = {kSvTarget};

inline constexpr d3d::BindingDecl kColorMap[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0)};
inline constexpr d3d::BindingDecl kColorBuffer[] = {d3d::sampler("samp0", 0), d3d::texture("colorBuffer", 0)};

constexpr d3d::ShaderDecl pixel(Shader shader, std::span<const d3d::SignatureDecl> inputs,
                                std::span<const d3d::ConstantBufferDecl> buffers,
                                std::span<const d3d::BindingDecl> bindings) {
  return d3d::graphicsShader(d3d::kStagePixel, kernelOf(shader), inputs, kTarget, buffers, bindings);
}
constexpr d3d::ShaderDecl vertex(Shader shader, std::span<const d3d::SignatureDecl> inputs,
                                 std::span<const d3d::SignatureDecl> outputs,
                                 std::span<const d3d::ConstantBufferDecl> buffers,
                                 std::span<const d3d::BindingDecl> bindings = {}) {
  return d3d::graphicsShader(d3d::kStageVertex, kernelOf(shader), inputs, outputs, buffers, bindings);
}

// One named declaration per shader: a template argument must name a whole
// object, not an element of an array.
template <const d3d::ShaderDecl& Decl>
struct Compiled {
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
};
template <const d3d::ShaderDecl& Decl>
constexpr ShaderBytecode blob() {
  return ShaderBytecode{Compiled<Decl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<Decl>::kBytes.size())};
}

}  // namespace ovn::postfx_shaders::decl

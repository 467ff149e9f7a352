#pragma once
// Shaders of the rasteriser's tests and benchmark: a vertex shader that
// passes its inputs on (clip position, colour, uv), and pixel shaders that
// output the colour, the colour times texture 0, or a depth of their own,
// with the C++ kernels that compute them.
//
// Header-only: the program that includes it links platform_d3d11.

#include <cstdint>

#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/d3d11/types.h"

namespace ovn::test {

namespace rd = platform::d3d11;

// Vertices as the kernels read them.
struct RasterVertex {
  float x, y, z, w;
  float r, g, b, a;
  float u, v;
};

inline constexpr std::uint32_t kPassVsKernel = 0x9001;
inline constexpr std::uint32_t kColorPsKernel = 0x9101;
inline constexpr std::uint32_t kTexturePsKernel = 0x9102;
inline constexpr std::uint32_t kDepthPsKernel = 0x9103;
inline constexpr std::uint32_t kNoKernel = 0x9FFF;

inline constexpr rd::SignatureDecl kRasterInputs[] = {
    rd::parameter("POSITION", 0, 0), rd::parameter("COLOR", 0, 1),
    rd::parameter("TEXCOORD", 0, 2, rd::kSystemValueUndefined, 0x3)};
inline constexpr rd::SignatureDecl kRasterVaryings[] = {
    rd::parameter("SV_Position", 0, 0, rd::kSystemValuePosition), rd::parameter("COLOR", 0, 1),
    rd::parameter("TEXCOORD", 0, 2, rd::kSystemValueUndefined, 0x3)};
inline constexpr rd::SignatureDecl kRasterTargets[] = {rd::parameter("SV_Target", 0, 0, rd::kSystemValueTarget),
                                                       rd::parameter("SV_Target", 1, 1, rd::kSystemValueTarget)};
inline constexpr rd::SignatureDecl kRasterDepthOut[] = {rd::parameter("SV_Depth", 0, 0, rd::kSystemValueDepth, 0x1)};
inline constexpr rd::BindingDecl kRasterTexture[] = {rd::sampler("samp0", 0), rd::texture("colorMap", 0)};
inline constexpr rd::ShaderDecl kPassVs =
    rd::graphicsShader(rd::kStageVertex, kPassVsKernel, kRasterInputs, kRasterVaryings);
inline constexpr rd::ShaderDecl kColorPsDecl =
    rd::graphicsShader(rd::kStagePixel, kColorPsKernel, kRasterVaryings, kRasterTargets);
inline constexpr rd::ShaderDecl kTexturePs =
    rd::graphicsShader(rd::kStagePixel, kTexturePsKernel, kRasterVaryings, kRasterTargets, {}, kRasterTexture);
inline constexpr rd::ShaderDecl kDepthPs =
    rd::graphicsShader(rd::kStagePixel, kDepthPsKernel, kRasterVaryings, kRasterDepthOut);
inline constexpr rd::ShaderDecl kNoKernelPs =
    rd::graphicsShader(rd::kStagePixel, kNoKernel, kRasterVaryings, kRasterTargets);
inline constexpr auto kPassVsBlob = rd::compileShaderBlob<kPassVs>();
inline constexpr auto kColorPsDeclBlob = rd::compileShaderBlob<kColorPsDecl>();
inline constexpr auto kTexturePsBlob = rd::compileShaderBlob<kTexturePs>();
inline constexpr auto kDepthPsBlob = rd::compileShaderBlob<kDepthPs>();
inline constexpr auto kNoKernelPsBlob = rd::compileShaderBlob<kNoKernelPs>();

inline constexpr rd::InputElementDesc kRasterLayout[] = {
    {"POSITION", 0, rd::kFormatR32G32B32A32Float, 0, 0, rd::kInputPerVertexData, 0},
    {"COLOR", 0, rd::kFormatR32G32B32A32Float, 0, 16, rd::kInputPerVertexData, 0},
    {"TEXCOORD", 0, rd::kFormatR32G32Float, 0, 32, rd::kInputPerVertexData, 0},
};

inline bool passVs(rd::KernelIo& io) {
  for (std::size_t r = 0; r < io.outputs.size() && r < io.inputs.size(); ++r) io.outputs[r] = io.inputs[r];
  return true;
}
// Target 0 gets the colour, target 1 its complement.
inline bool colorPs(rd::KernelIo& io) {
  io.outputs[0] = io.inputs[1];
  if (io.outputs.size() > 1) {
    const rd::KernelFloat4 c = io.inputs[1];
    io.outputs[1] = rd::KernelFloat4{1.0f - c.x, 1.0f - c.y, 1.0f - c.z, c.w};
  }
  return true;
}
inline bool texturePs(rd::KernelIo& io) {
  const rd::KernelFloat4 t = io.textures->sample(0, io.inputs[2].x, io.inputs[2].y, 0.0f);
  const rd::KernelFloat4 c = io.inputs[1];
  io.outputs[0] = rd::KernelFloat4{t.x * c.x, t.y * c.y, t.z * c.z, t.w * c.w};
  return true;
}
// Depth from the colour's red channel; pixels of alpha 0 are discarded.
inline bool depthPs(rd::KernelIo& io) {
  if (io.inputs[1].w == 0.0f) return false;
  io.depth = io.inputs[1].x;
  return true;
}

// texturePs over a span: each pixel as texturePs computes it, the
// texture's taps in one call.
inline void texturePsSpan(rd::KernelSpanIo& io) {
  float u[rd::kKernelSpanPixels];
  float v[rd::kKernelSpanPixels];
  // The taps' room, not zeroed first as an array of KernelFloat4 would be
  // (sampleSpan writes each tap).
  alignas(rd::KernelFloat4) unsigned char taps[sizeof(rd::KernelFloat4) * rd::kKernelSpanPixels];
  rd::KernelFloat4* const t = reinterpret_cast<rd::KernelFloat4*>(taps);
  const std::uint32_t count = io.count;
  const rd::KernelFloat4* uv = io.inputs[2];
  for (std::uint32_t i = 0; i < count; ++i) {
    u[i] = uv[i].x;
    v[i] = uv[i].y;
  }
  io.textures->sampleSpan(0, u, v, count, t);
  const rd::KernelFloat4* colour = io.inputs[1];
  rd::KernelFloat4* out = io.outputs[0];
  for (std::uint32_t i = 0; i < count; ++i) {
    const rd::KernelFloat4 c = colour[i];
    out[i] = rd::KernelFloat4{t[i].x * c.x, t[i].y * c.y, t[i].z * c.z, t[i].w * c.w};
  }
}

// Registers the kernels above (or removes them). The span kernel goes with
// them only where spans asks for it: the tests' draws take the pixel
// kernels' quads unless a test chooses spans.
inline void registerRasterKernels(bool on, bool spans = false) {
  rd::registerShaderKernel(kPassVsKernel, on ? &passVs : nullptr);
  rd::registerShaderKernel(kColorPsKernel, on ? &colorPs : nullptr);
  rd::registerShaderKernel(kTexturePsKernel, on ? &texturePs : nullptr);
  rd::registerShaderKernel(kDepthPsKernel, on ? &depthPs : nullptr);
  rd::registerShaderSpanKernel(kTexturePsKernel, on && spans ? &texturePsSpan : nullptr);
}

}  // namespace ovn::test

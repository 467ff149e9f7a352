// One 1920 x 1080 frame through the device stand-in's rasteriser and through
// Mesa's software OpenGL (llvmpipe, by OSMesa) at the same thread count:
// 50,000 depth-tested shaded triangles, then 2,000 alpha-blended textured
// quads. Both sides get the same vertices (clip space), the same 64 x 64
// texture with linear filtering, and a colour and depth target cleared at
// the start of each frame.
//
// Each iteration draws one frame on each side, one after the other, so both
// see the same machine. The benchmark reports per side the median
// wall-clock time of a frame ("standin_ms", "llvmpipe_ms") and the median
// processor time of a frame over all the process's threads
// ("standin_cpu_ms", "llvmpipe_cpu_ms"), their ratios ("ratio", stand-in
// over llvmpipe by wall clock, and "cpu_ratio"), and the load average while
// it ran ("load"): on a busy machine threads wait for a core, which the
// wall-clock figures show and the processor times do not. Besides the whole
// frame ("frame"), each of its two draws is timed alone ("triangles",
// "quads", the quads over the cleared target). RASTER_THREADS sets the
// thread count (default 4).
//
// "post" is the game's own frame after its scene: the full-screen passes of
// its post chain at its window's 1600 x 900, through the renderer's own
// shaders on our side (the exposure copy of the 16-bit float scene colour,
// then the final composite with its outline filter: tone mapping, gamma,
// colour matrix and filter, outline, colour grading through a 16^3 volume),
// and the same computation in GLSL on llvmpipe, from a 16-bit float texture
// into a 16-bit float target and then into the 8-bit frame.

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/value_packing.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/resource/builtin_shaders.h"
#include "engine/render/resource/shader_kernels.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/support/raster_scene.h"

namespace {

namespace d3d = platform::d3d11;
using ovn::test::RasterVertex;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr int kTriangles = 50000;
constexpr int kQuads = 2000;
constexpr int kTextureSize = 64;

// What a frame draws: the whole scene, or one of its two draws alone, or the
// game's full-screen passes.
enum class Parts { Both, Triangles, Quads, Post };

constexpr std::uint32_t kPostWidth = 1600;
constexpr std::uint32_t kPostHeight = 900;
constexpr std::uint32_t kLutSize = 16;
constexpr std::uint32_t kFinalVariant = ovn::postfx_shaders::kFinalOutline;

// The post passes' values, shared by both sides.
constexpr float kExposure[2] = {1.25f, 0.0f};    // the copy: rgb x 1.25, alpha + 0
constexpr float kToneMap[4] = {1.1f, 0.05f, 0.0f, 0.0f};
constexpr float kColorFilter[3] = {1.0f, 0.95f, 0.9f};
constexpr float kOutlineWeight = 0.8f;
constexpr float kOutlineColor[4] = {0.2f, 0.6f, 1.0f, 0.5f};
constexpr float kGradingBlend = 0.5f;

std::uint32_t threadCount() {
  const char* value = std::getenv("RASTER_THREADS");
  const int n = value != nullptr ? std::atoi(value) : 4;
  return n > 0 && n <= 64 ? static_cast<std::uint32_t>(n) : 4;
}

struct Scene {
  std::vector<RasterVertex> triangles;
  std::vector<RasterVertex> quads;
  std::vector<std::uint8_t> texture;
  // The post passes' inputs: the scene colour (16-bit float RGBA, values
  // from 0 to 2), the outline mask (8-bit RGBA: red without green marks an
  // outline) and the grading volume (8-bit RGBA).
  std::vector<std::uint16_t> postScene;
  std::vector<std::uint8_t> outlineMask;
  std::vector<std::uint8_t> lut;
  // The full-screen quad (two triangles, uv from the top left).
  std::vector<RasterVertex> screenQuad;

  Scene() {
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Triangles up to 24 pixels across (about 12 on average), anywhere on the screen, at random
    // depths.
    for (int i = 0; i < kTriangles; ++i) {
      const float cx = next() * 2.0f - 1.0f;
      const float cy = next() * 2.0f - 1.0f;
      const float z = 0.1f + 0.8f * next();
      const float r = next();
      const float g = next();
      const float b = next();
      for (int k = 0; k < 3; ++k) {
        triangles.push_back(RasterVertex{cx + (next() - 0.5f) * 0.025f, cy + (next() - 0.5f) * 0.045f, z, 1.0f, r, g,
                                         b, 1.0f, 0.0f, 0.0f});
      }
    }
    // Quads of 32 x 32 pixels, translucent.
    const float w = 32.0f / kWidth * 2.0f;
    const float h = 32.0f / kHeight * 2.0f;
    for (int i = 0; i < kQuads; ++i) {
      const float x = next() * 2.0f - 1.0f;
      const float y = next() * 2.0f - 1.0f;
      const float r = 0.5f + 0.5f * next();
      const float a = 0.3f + 0.5f * next();
      const RasterVertex c[4] = {{x, y, 0.5f, 1, r, 1, 1, a, 0, 0},
                                 {x + w, y, 0.5f, 1, r, 1, 1, a, 1, 0},
                                 {x, y - h, 0.5f, 1, r, 1, 1, a, 0, 1},
                                 {x + w, y - h, 0.5f, 1, r, 1, 1, a, 1, 1}};
      for (int k : {0, 1, 2, 1, 3, 2}) quads.push_back(c[k]);
    }
    texture.resize(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
      for (int x = 0; x < kTextureSize; ++x) {
        std::uint8_t* t = &texture[(y * kTextureSize + x) * 4];
        t[0] = static_cast<std::uint8_t>(x * 4);
        t[1] = static_cast<std::uint8_t>(y * 4);
        t[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 255);
        t[3] = 255;
      }
    }
    postScene.resize(static_cast<std::size_t>(kPostWidth) * kPostHeight * 4);
    outlineMask.resize(static_cast<std::size_t>(kPostWidth) * kPostHeight * 4);
    for (std::uint32_t y = 0; y < kPostHeight; ++y) {
      for (std::uint32_t x = 0; x < kPostWidth; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * kPostWidth + x) * 4;
        const float fx = static_cast<float>(x) / kPostWidth;
        const float fy = static_cast<float>(y) / kPostHeight;
        const float c[4] = {2.0f * fx, 2.0f * fy, 1.0f - fx * fy, 1.0f};
        for (int k = 0; k < 4; ++k) postScene[i + k] = static_cast<std::uint16_t>(ovn::math::floatToHalf(c[k]));
        const bool edge = (x / 7 + y / 5) % 9 == 0;
        outlineMask[i] = edge ? 255 : 0;
        outlineMask[i + 3] = 255;
      }
    }
    lut.resize(kLutSize * kLutSize * kLutSize * 4);
    for (std::uint32_t b = 0; b < kLutSize; ++b) {
      for (std::uint32_t g = 0; g < kLutSize; ++g) {
        for (std::uint32_t r = 0; r < kLutSize; ++r) {
          std::uint8_t* t = &lut[((b * kLutSize + g) * kLutSize + r) * 4];
          t[0] = static_cast<std::uint8_t>(255 - r * 17);
          t[1] = static_cast<std::uint8_t>(g * 17);
          t[2] = static_cast<std::uint8_t>((b * 17 + r * 5) & 255);
          t[3] = 255;
        }
      }
    }
    const RasterVertex corners[4] = {{-1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0},
                                     {1, 1, 0.5f, 1, 1, 1, 1, 1, 1, 0},
                                     {-1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 1},
                                     {1, -1, 0.5f, 1, 1, 1, 1, 1, 1, 1}};
    for (int k : {0, 1, 2, 1, 3, 2}) screenQuad.push_back(corners[k]);
  }
};

// The final composite's constants ("$Globals" of the variant).
std::vector<std::uint8_t> finalConstants() {
  namespace shaders = ovn::postfx_shaders;
  const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(kFinalVariant);
  std::vector<std::uint8_t> bytes(layout.size, 0);
  const auto put = [&](shaders::FinalConstant c, const float* values, std::size_t count) {
    if (layout.offset[c] >= 0) std::memcpy(bytes.data() + layout.offset[c], values, count * sizeof(float));
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  put(shaders::kColorMatrix, identity, 16);
  put(shaders::kColorFilter, kColorFilter, 3);
  put(shaders::kExposure, kToneMap, 4);
  put(shaders::kCFilterWeight, &kOutlineWeight, 1);
  put(shaders::kCFilterColor, kOutlineColor, 4);
  put(shaders::kColorGradingBlend, &kGradingBlend, 1);
  return bytes;
}

const Scene& scene() {
  static const Scene s;
  return s;
}

class StandIn {
public:
  explicit StandIn(std::uint32_t threads) {
    ovn::test::registerRasterKernels(true);
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_, nullptr, &context_);
    d3d::setExecution(device_, true, threads);
    const Scene& s = scene();
    device_->createVertexShader(ovn::test::kPassVsBlob.data(), ovn::test::kPassVsBlob.size(), &vs_);
    device_->createPixelShader(ovn::test::kColorPsDeclBlob.data(), ovn::test::kColorPsDeclBlob.size(), &colorPs_);
    device_->createPixelShader(ovn::test::kTexturePsBlob.data(), ovn::test::kTexturePsBlob.size(), &texturePs_);
    device_->createInputLayout(ovn::test::kRasterLayout, 3, ovn::test::kPassVsBlob.data(),
                               ovn::test::kPassVsBlob.size(), &layout_);
    triangles_ = buffer(s.triangles);
    quads_ = buffer(s.quads);
    d3d::Texture2DDesc td;
    td.width = kWidth;
    td.height = kHeight;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindRenderTarget;
    device_->createTexture2D(td, nullptr, &target_);
    device_->createRenderTargetView(target_, nullptr, &rtv_);
    td.format = d3d::kFormatD32Float;
    td.bindFlags = d3d::kBindDepthStencil;
    device_->createTexture2D(td, nullptr, &depth_);
    device_->createDepthStencilView(depth_, nullptr, &dsv_);
    td.width = td.height = kTextureSize;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindShaderResource;
    const d3d::SubresourceData init{s.texture.data(), kTextureSize * 4, 0};
    device_->createTexture2D(td, &init, &texture_);
    device_->createShaderResourceView(texture_, nullptr, &srv_);
    d3d::SamplerDesc sd;
    sd.filter = d3d::kFilterMinMagLinearMipPoint;
    device_->createSamplerState(sd, &sampler_);
    d3d::BlendDesc bd;
    bd.renderTarget[0].blendEnable = true;
    bd.renderTarget[0].srcBlend = d3d::kBlendSrcAlpha;
    bd.renderTarget[0].destBlend = d3d::kBlendInvSrcAlpha;
    bd.renderTarget[0].srcBlendAlpha = d3d::kBlendOne;
    bd.renderTarget[0].destBlendAlpha = d3d::kBlendInvSrcAlpha;
    device_->createBlendState(bd, &blend_);
    d3d::DepthStencilDesc off;
    off.depthEnable = false;
    device_->createDepthStencilState(off, &noDepth_);
    d3d::RasterizerDesc rd;
    rd.cullMode = d3d::kCullNone;
    device_->createRasterizerState(rd, &noCull_);
    makePost();
  }

  ~StandIn() {
    context_->clearState();
    for (d3d::Unknown* o : post_) o->release();
    for (d3d::Unknown* o : std::initializer_list<d3d::Unknown*>{noCull_, noDepth_, blend_, sampler_, srv_, texture_, dsv_,
                                                                 depth_, rtv_, target_, quads_, triangles_, layout_,
                                                                 texturePs_, colorPs_, vs_}) {
      o->release();
    }
    context_->release();
    device_->release();
  }

  void frame(Parts parts) {
    const float clear[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    context_->clearRenderTargetView(rtv_, clear);
    context_->clearDepthStencilView(dsv_, d3d::kClearDepth, 1.0f, 0);
    context_->omSetRenderTargets(1, &rtv_, dsv_);
    d3d::Viewport vp;
    vp.width = kWidth;
    vp.height = kHeight;
    context_->rsSetViewports(1, &vp);
    context_->rsSetState(noCull_);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    context_->vsSetShader(vs_);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &triangles_, &stride, &offset);
    context_->psSetShader(colorPs_);
    context_->omSetDepthStencilState(nullptr, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    if (parts != Parts::Quads) context_->draw(kTriangles * 3, 0);
    context_->iaSetVertexBuffers(0, 1, &quads_, &stride, &offset);
    context_->psSetShader(texturePs_);
    context_->psSetShaderResources(0, 1, &srv_);
    context_->psSetSamplers(0, 1, &sampler_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(blend_, nullptr, 0xFFFFFFFFu);
    if (parts != Parts::Triangles) context_->draw(kQuads * 6, 0);
  }

  // The exposure copy into the 16-bit float target, then the final
  // composite into the 8-bit frame.
  void postFrame() {
    d3d::Viewport vp;
    vp.width = kPostWidth;
    vp.height = kPostHeight;
    context_->rsSetViewports(1, &vp);
    context_->rsSetState(noCull_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &screenQuad_, &stride, &offset);
    context_->vsSetShader(vs_);
    context_->psSetSamplers(0, 1, &sampler_);
    context_->omSetRenderTargets(1, &copyRtv_, nullptr);
    context_->psSetShader(exposurePs_);
    context_->psSetConstantBuffers(0, 1, &exposureCb_);
    context_->psSetShaderResources(0, 1, &sceneSrv_);
    context_->draw(6, 0);
    d3d::ShaderResourceView* none = nullptr;
    context_->psSetShaderResources(0, 1, &none);
    context_->omSetRenderTargets(1, &frameRtv_, nullptr);
    context_->psSetShader(finalPs_);
    context_->psSetConstantBuffers(0, 1, &finalCb_);
    d3d::ShaderResourceView* views[9] = {copySrv_, nullptr, nullptr, nullptr, maskSrv_, nullptr, nullptr, nullptr, lutSrv_};
    context_->psSetShaderResources(0, 9, views);
    context_->draw(6, 0);
    d3d::ShaderResourceView* nones[9] = {};
    context_->psSetShaderResources(0, 9, nones);
  }

private:
  template <class T>
  T* keep(T* object) {
    if (object != nullptr) post_.push_back(object);
    return object;
  }

  void makePost() {
    ovn::shader_kernels::registerKernels();
    ovn::postfx_shaders::registerPostFxKernels();
    const Scene& s = scene();
    const ovn::builtin_shaders::Bytecode exposure = ovn::builtin_shaders::fragmentShader(1);
    device_->createPixelShader(exposure.data, exposure.size, &exposurePs_);
    keep(exposurePs_);
    const ovn::ShaderBytecode composite = ovn::postfx_shaders::finalPixelShader(kFinalVariant);
    device_->createPixelShader(composite.data, composite.size, &finalPs_);
    keep(finalPs_);
    screenQuad_ = keep(buffer(s.screenQuad));
    const auto texture = [&](std::uint32_t format, std::uint32_t bind, const void* data, std::uint32_t pitch) {
      d3d::Texture2DDesc td;
      td.width = kPostWidth;
      td.height = kPostHeight;
      td.format = format;
      td.bindFlags = bind;
      const d3d::SubresourceData init{data, pitch, 0};
      d3d::Texture2D* t = nullptr;
      device_->createTexture2D(td, data != nullptr ? &init : nullptr, &t);
      return keep(t);
    };
    const auto view = [&](d3d::Resource* r) {
      d3d::ShaderResourceView* v = nullptr;
      device_->createShaderResourceView(r, nullptr, &v);
      return keep(v);
    };
    const auto target = [&](d3d::Resource* r) {
      d3d::RenderTargetView* v = nullptr;
      device_->createRenderTargetView(r, nullptr, &v);
      return keep(v);
    };
    sceneSrv_ = view(texture(d3d::kFormatR16G16B16A16Float, d3d::kBindShaderResource, s.postScene.data(), kPostWidth * 8));
    d3d::Texture2D* copy = texture(d3d::kFormatR16G16B16A16Float, d3d::kBindRenderTarget | d3d::kBindShaderResource,
                                   nullptr, 0);
    copyRtv_ = target(copy);
    copySrv_ = view(copy);
    frameRtv_ = target(texture(d3d::kFormatR8G8B8A8Unorm, d3d::kBindRenderTarget, nullptr, 0));
    maskSrv_ = view(texture(d3d::kFormatR8G8B8A8Unorm, d3d::kBindShaderResource, s.outlineMask.data(), kPostWidth * 4));
    d3d::Texture3DDesc ld;
    ld.width = ld.height = ld.depth = kLutSize;
    ld.format = d3d::kFormatR8G8B8A8Unorm;
    ld.bindFlags = d3d::kBindShaderResource;
    const d3d::SubresourceData lutInit{s.lut.data(), kLutSize * 4, kLutSize * kLutSize * 4};
    d3d::Texture3D* lut = nullptr;
    device_->createTexture3D(ld, &lutInit, &lut);
    lutSrv_ = view(keep(lut));
    const auto constants = [&](const void* data, std::uint32_t bytes) {
      d3d::BufferDesc bd;
      bd.byteWidth = bytes;
      bd.bindFlags = d3d::kBindConstantBuffer;
      const d3d::SubresourceData init{data, 0, 0};
      d3d::Buffer* b = nullptr;
      device_->createBuffer(bd, &init, &b);
      return keep(b);
    };
    const float exposureBlock[4] = {kExposure[0], kExposure[1], 0.0f, 0.0f};
    exposureCb_ = constants(exposureBlock, sizeof exposureBlock);
    const std::vector<std::uint8_t> finals = finalConstants();
    finalCb_ = constants(finals.data(), static_cast<std::uint32_t>(finals.size()));
  }

  d3d::Buffer* buffer(const std::vector<RasterVertex>& v) {
    d3d::BufferDesc bd;
    bd.byteWidth = static_cast<std::uint32_t>(v.size() * sizeof(RasterVertex));
    bd.bindFlags = d3d::kBindVertexBuffer;
    const d3d::SubresourceData init{v.data(), 0, 0};
    d3d::Buffer* b = nullptr;
    device_->createBuffer(bd, &init, &b);
    return b;
  }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* context_ = nullptr;
  d3d::VertexShader* vs_ = nullptr;
  d3d::PixelShader* colorPs_ = nullptr;
  d3d::PixelShader* texturePs_ = nullptr;
  d3d::InputLayout* layout_ = nullptr;
  d3d::Buffer* triangles_ = nullptr;
  d3d::Buffer* quads_ = nullptr;
  d3d::Texture2D* target_ = nullptr;
  d3d::RenderTargetView* rtv_ = nullptr;
  d3d::Texture2D* depth_ = nullptr;
  d3d::DepthStencilView* dsv_ = nullptr;
  d3d::Texture2D* texture_ = nullptr;
  d3d::ShaderResourceView* srv_ = nullptr;
  d3d::SamplerState* sampler_ = nullptr;
  d3d::BlendState* blend_ = nullptr;
  d3d::DepthStencilState* noDepth_ = nullptr;
  d3d::RasterizerState* noCull_ = nullptr;
  std::vector<d3d::Unknown*> post_;
  d3d::PixelShader* exposurePs_ = nullptr;
  d3d::PixelShader* finalPs_ = nullptr;
  d3d::Buffer* screenQuad_ = nullptr;
  d3d::ShaderResourceView* sceneSrv_ = nullptr;
  d3d::RenderTargetView* copyRtv_ = nullptr;
  d3d::ShaderResourceView* copySrv_ = nullptr;
  d3d::RenderTargetView* frameRtv_ = nullptr;
  d3d::ShaderResourceView* maskSrv_ = nullptr;
  d3d::ShaderResourceView* lutSrv_ = nullptr;
  d3d::Buffer* exposureCb_ = nullptr;
  d3d::Buffer* finalCb_ = nullptr;
};

// The post passes in GLSL, as the renderer's kernels compute them.
constexpr const char* kPostVertexGlsl = R"(#version 120
varying vec2 uv;
void main() { gl_Position = gl_Vertex; uv = gl_MultiTexCoord0.xy; }
)";
constexpr const char* kExposureGlsl = R"(#version 120
uniform sampler2D colorMap;
uniform vec2 exposure;
varying vec2 uv;
void main() {
  vec4 c = texture2D(colorMap, uv);
  gl_FragColor = vec4(c.rgb * exposure.x, c.a + exposure.y);
}
)";
constexpr const char* kFinalGlsl = R"(#version 120
uniform sampler2D scene;
uniform sampler2D outline;
uniform sampler3D grading;
uniform vec4 toneMap;
uniform mat4 colorMatrix;
uniform vec3 colorFilter;
uniform float outlineWeight;
uniform vec4 outlineColor;
uniform float gradingBlend;
varying vec2 uv;
void main() {
  vec4 c = texture2D(scene, uv);
  vec3 color = max(c.rgb, 0.0);
  float lum = dot(color, vec3(0.299, 0.587, 0.114));
  float mapped = lum * toneMap.x * (1.0 + lum * toneMap.y) / (1.0 + lum * toneMap.x);
  color = max(color * (mapped / (lum + 1.0 / 16384.0)), 0.0);
  color = pow(color, vec3(0.454545));
  color = (colorMatrix * vec4(color, 1.0)).rgb * colorFilter;
  vec4 s = texture2D(outline, uv);
  if (s.x > 0.0 && s.y == 0.0) color += outlineColor.w * (outlineColor.rgb * outlineWeight - color);
  color = mix(color, texture3D(grading, color).rgb, gradingBlend);
  gl_FragColor = vec4(color, c.a);
}
)";

class Llvmpipe {
public:
  explicit Llvmpipe(std::uint32_t threads) : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4) {
    // llvmpipe reads its thread count when its first context is made.
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    ready_ = context_ != nullptr && OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
    if (!ready_) return;
    const Scene& s = scene();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.texture.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, kWidth, kHeight);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    ready_ = makePost();
  }
  ~Llvmpipe() {
    if (context_ != nullptr) OSMesaDestroyContext(context_);
  }
  bool ready() const { return ready_; }

  void frame(Parts parts) {
    const Scene& s = scene();
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    glVertexPointer(4, GL_FLOAT, stride, &s.triangles[0].x);
    glColorPointer(4, GL_FLOAT, stride, &s.triangles[0].r);
    if (parts != Parts::Quads) glDrawArrays(GL_TRIANGLES, 0, kTriangles * 3);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, stride, &s.quads[0].x);
    glColorPointer(4, GL_FLOAT, stride, &s.quads[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &s.quads[0].u);
    if (parts != Parts::Triangles) glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
    glFinish();
  }

  void postFrame() {
    const Scene& s = scene();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    glVertexPointer(4, GL_FLOAT, stride, &s.screenQuad[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &s.screenQuad[0].u);
    glViewport(0, 0, kPostWidth, kPostHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    glUseProgram(exposure_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glUseProgram(final_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_3D, lutTexture_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glFinish();
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glViewport(0, 0, kWidth, kHeight);
  }

private:
  static GLuint program(const char* fragment) {
    const auto compile = [](GLenum kind, const char* text) {
      const GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      GLint ok = 0;
      glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
      return ok ? shader : 0u;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, kPostVertexGlsl);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (vs == 0 || fs == 0) return 0;
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0u;
  }

  static void linearClamp(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  }

  GLuint framebufferOf(GLuint texture) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete ? fb : 0u;
  }

  bool makePost() {
    const Scene& s = scene();
    exposure_ = program(kExposureGlsl);
    final_ = program(kFinalGlsl);
    if (exposure_ == 0 || final_ == 0) return false;
    GLuint textures[5];
    glGenTextures(5, textures);
    sceneTexture_ = textures[0];
    copyTexture_ = textures[1];
    frameTexture_ = textures[2];
    maskTexture_ = textures[3];
    lutTexture_ = textures[4];
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, kPostWidth, kPostHeight, 0, GL_RGBA, GL_HALF_FLOAT, s.postScene.data());
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, kPostWidth, kPostHeight, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPostWidth, kPostHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPostWidth, kPostHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.outlineMask.data());
    glBindTexture(GL_TEXTURE_3D, lutTexture_);
    linearClamp(GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, kLutSize, kLutSize, kLutSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.lut.data());
    glBindTexture(GL_TEXTURE_2D, texture_);
    copyFramebuffer_ = framebufferOf(copyTexture_);
    frameFramebuffer_ = framebufferOf(frameTexture_);
    if (copyFramebuffer_ == 0 || frameFramebuffer_ == 0) return false;
    glUseProgram(exposure_);
    glUniform1i(glGetUniformLocation(exposure_, "colorMap"), 0);
    glUniform2f(glGetUniformLocation(exposure_, "exposure"), kExposure[0], kExposure[1]);
    glUseProgram(final_);
    glUniform1i(glGetUniformLocation(final_, "scene"), 0);
    glUniform1i(glGetUniformLocation(final_, "outline"), 1);
    glUniform1i(glGetUniformLocation(final_, "grading"), 2);
    glUniform4fv(glGetUniformLocation(final_, "toneMap"), 1, kToneMap);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(final_, "colorMatrix"), 1, GL_FALSE, identity);
    glUniform3fv(glGetUniformLocation(final_, "colorFilter"), 1, kColorFilter);
    glUniform1f(glGetUniformLocation(final_, "outlineWeight"), kOutlineWeight);
    glUniform4fv(glGetUniformLocation(final_, "outlineColor"), 1, kOutlineColor);
    glUniform1f(glGetUniformLocation(final_, "gradingBlend"), kGradingBlend);
    glUseProgram(0);
    return glGetError() == GL_NO_ERROR;
  }

  std::vector<std::uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
  GLuint texture_ = 0;
  bool ready_ = false;
  GLuint exposure_ = 0;
  GLuint final_ = 0;
  GLuint sceneTexture_ = 0;
  GLuint copyTexture_ = 0;
  GLuint frameTexture_ = 0;
  GLuint maskTexture_ = 0;
  GLuint lutTexture_ = 0;
  GLuint copyFramebuffer_ = 0;
  GLuint frameFramebuffer_ = 0;
};

struct Times {
  double wall = 0.0;  // ms
  double cpu = 0.0;   // ms, every thread of the process
};

double cpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

template <class F>
Times measure(F&& f) {
  const double cpu = cpuMillis();
  const auto begin = Clock::now();
  f();
  return Times{std::chrono::duration<double, std::milli>(Clock::now() - begin).count(), cpuMillis() - cpu};
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

double loadAverage() {
  double load = 0.0;
  return getloadavg(&load, 1) == 1 ? load : 0.0;
}

void BM_FrameAgainstLlvmpipe(benchmark::State& state, Parts parts) {
  const std::uint32_t threads = threadCount();
  StandIn standIn(threads);
  Llvmpipe llvmpipe(threads);
  if (!llvmpipe.ready()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  const auto ours = [&] { parts == Parts::Post ? standIn.postFrame() : standIn.frame(parts); };
  const auto theirs = [&] { parts == Parts::Post ? llvmpipe.postFrame() : llvmpipe.frame(parts); };
  ours();
  theirs();
  std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
  double load = 0.0;
  for (auto _ : state) {
    const Times a = measure(ours);
    const Times b = measure(theirs);
    oursWall.push_back(a.wall);
    oursCpu.push_back(a.cpu);
    theirsWall.push_back(b.wall);
    theirsCpu.push_back(b.cpu);
    load += loadAverage();
  }
  const double ourMs = median(oursWall);
  const double theirMs = median(theirsWall);
  const double ourCpu = median(oursCpu);
  const double theirCpu = median(theirsCpu);
  state.counters["threads"] = threads;
  state.counters["standin_ms"] = ourMs;
  state.counters["llvmpipe_ms"] = theirMs;
  state.counters["ratio"] = theirMs > 0.0 ? ourMs / theirMs : 0.0;
  state.counters["standin_cpu_ms"] = ourCpu;
  state.counters["llvmpipe_cpu_ms"] = theirCpu;
  state.counters["cpu_ratio"] = theirCpu > 0.0 ? ourCpu / theirCpu : 0.0;
  state.counters["load"] = load / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, frame, Parts::Both)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, triangles, Parts::Triangles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads, Parts::Quads)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, post, Parts::Post)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace

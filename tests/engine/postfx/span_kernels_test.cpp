// The full-screen passes' span kernels draw the bytes of their pixel
// kernels.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdint>
#include <vector>

#include "engine/core/value_packing.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/kernel_math.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/reflection_shaders.h"
#include "engine/postfx/shaders/scene_effect_shaders.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"
#include "tests/support/raster_scene.h"
#include "engine/render/resource/builtin_shaders.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

class SpanKernelsTest : public PostFxTest {};

// A final composite variant's constants: every one a small distinct number,
// the function flags as given, and five radial blur taps where it has them.
std::vector<std::uint8_t> finalConstants(std::uint32_t variant, std::int32_t flags) {
  const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(variant);
  std::vector<std::uint8_t> constants(layout.size, 0);
  for (std::uint32_t c = 0; c < shaders::kFinalConstantCount; ++c) {
    if (layout.offset[c] < 0) continue;
    for (std::uint32_t b = 0; b < shaders::finalConstantSize(static_cast<shaders::FinalConstant>(c)); b += 4) {
      const float value = 0.15f + 0.05f * static_cast<float>((c * 7 + b) % 11);
      std::memcpy(&constants[layout.offset[c] + b], &value, 4);
    }
  }
  std::memcpy(&constants[layout.offset[shaders::kFuncFlags]], &flags, 4);
  if (layout.offset[shaders::kRBlurParam2] >= 0) {
    const float count = 5.0f;
    std::memcpy(&constants[layout.offset[shaders::kRBlurParam2] + 4], &count, 4);
  }
  return constants;
}

// The luminance's log both kernels take: within 1e-6 of log2 and an ulp of
// the result over the whole float range, subnormals included, exact at
// powers of 2, and
// log2f's values where x is not positive and finite.
TEST(Log2LanesTest, FollowsLog2AndKeepsItsSpecialValues) {
  const auto log2Of = [](float x) { return _mm_cvtss_f32(shaders::detail::log2Lanes(_mm_set1_ps(x))); };
  double worst = 0.0;
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += bits < 0x00800000u ? 4099u : 1013u) {
    const float x = std::bit_cast<float>(bits);
    const double want = std::log2(static_cast<double>(x));
    const double bound = 1e-6 + std::fabs(want) * 0x1p-23;
    worst = std::max(worst, std::fabs(static_cast<double>(log2Of(x)) - want) / bound);
  }
  EXPECT_LT(worst, 1.0) << worst;
  for (int e = -149; e <= 127; ++e) {
    const float x = std::ldexp(1.0f, e);
    ASSERT_EQ(log2Of(x), static_cast<float>(e)) << e;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(log2Of(0.0f), -inf);
  EXPECT_EQ(log2Of(-0.0f), -inf);
  EXPECT_EQ(log2Of(inf), inf);
  EXPECT_TRUE(std::isnan(log2Of(-1.0f)));
  EXPECT_TRUE(std::isnan(log2Of(-inf)));
  EXPECT_TRUE(std::isnan(log2Of(nan)));
  // Lanes are independent.
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, shaders::detail::log2Lanes(_mm_setr_ps(0.3f, 0.0f, -2.0f, 1e-8f)));
  EXPECT_EQ(lanes[0], log2Of(0.3f));
  EXPECT_EQ(lanes[1], -inf);
  EXPECT_TRUE(std::isnan(lanes[2]));
  EXPECT_EQ(lanes[3], log2Of(1e-8f));
}

// The gamma step both kernels take: std::pow's value to an ulp or so over
// the whole float range, subnormals included (its polynomials' worst, 1.41e-7
// over every positive finite float, lies within the bound), and the values
// pow gives exactly where it is not positive and finite.
TEST(GammaPowTest, FollowsPowAndKeepsItsSpecialValues) {
  const auto gamma = [](float x) { return _mm_cvtss_f32(shaders::detail::gammaPow(_mm_set1_ps(x))); };
  float worst = 0.0f;
  // Every subnormal's bits from the smallest, in steps; then the normals.
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += bits < 0x00800000u ? 4099u : 1013u) {
    const float x = std::bit_cast<float>(bits);
    const float want = std::pow(x, 0.454545f);
    worst = std::max(worst, std::fabs(gamma(x) - want) / want);
  }
  EXPECT_LT(worst, 1.5e-7f) << worst;
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(gamma(0.0f)), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(gamma(-0.0f)), 0u);
  EXPECT_EQ(gamma(1.0f), 1.0f);
  EXPECT_EQ(gamma(inf), inf);
  EXPECT_TRUE(std::isnan(gamma(std::numeric_limits<float>::quiet_NaN())));
  // Lanes are independent.
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, shaders::detail::gammaPow(_mm_setr_ps(0.25f, 0.0f, 4.0f, inf)));
  EXPECT_EQ(lanes[0], gamma(0.25f));
  EXPECT_EQ(lanes[1], 0.0f);
  EXPECT_EQ(lanes[2], gamma(4.0f));
  EXPECT_EQ(lanes[3], inf);
}

// A scene of every kind of colour (dark, bright, negative, above the bloom's
// threshold) in the scene colour; bloom (Gaussian, then box) and luminance drawn with
// the span kernels, then without: every target's bytes alike.
TEST_F(SpanKernelsTest, BloomAndLuminanceDrawTheBytesOfTheirPixelKernels) {
  d3d::setExecution(device_, true, 2);
  Screen* screen = manager_->getScreen(0);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(writeScene([](std::uint32_t column, std::uint32_t row, std::uint32_t channel) {
    const auto x = static_cast<float>(column);
    const auto y = static_cast<float>(row);
    const float v = (static_cast<int>(x + y) % 7 == 0) ? 9.0f : std::sin(x * 0.37f + y * 0.11f + static_cast<float>(channel));
    return channel == 3 ? 1.0f : v * 3.0f;
  }));

  BloomShader* bloom = chain_->bloom_.shader();
  LuminanceShader* luminance = chain_->calcLuminance_.shader();
  ASSERT_NE(bloom, nullptr);
  ASSERT_NE(luminance, nullptr);
  bloom->bloomParam_[0] = 1.5f;
  bloom->bloomParam_[1] = 2.0f;
  bloom->variance_ = 12.0f;
  RenderContext context(immediate_, screen);
  // Gaussian blurs, then box blurs (whose resolve reads the odd levels too).
  for (const bool gauss : {true, false}) {
    SCOPED_TRACE(gauss ? "gauss" : "box");
    bloom->gaussMode_ = gauss;
    context.reset();
    const auto draw = [&] {
      std::vector<std::vector<std::uint8_t>> bytes;
      bloom->render(context, screen->getSubBufferView(1));
      luminance->render(context, screen->getSubBufferView(1));
      for (std::uint32_t i = 0; i < BloomShader::kTargetCount; ++i) {
        bytes.push_back(d3d::readSubresource(bloom->target(i).resource_, 0));
      }
      for (std::uint32_t i = 0; i < luminance->levelCount(); ++i) {
        bytes.push_back(d3d::readSubresource(luminance->level(i).resource_, 0));
      }
      return bytes;
    };
    const std::uint64_t before = d3d::rasterStats(device_).pixels;
    const std::vector<std::vector<std::uint8_t>> spans = draw();
    EXPECT_GT(d3d::rasterStats(device_).pixels, before);
    const shaders::Shader withSpans[] = {shaders::Shader::BloomMaskPs,    shaders::Shader::BloomBoxPs,
                                         shaders::Shader::BloomGaussVPs,  shaders::Shader::BloomGaussHPs,
                                         shaders::Shader::BloomResolvePs, shaders::Shader::LuminanceLogPs,
                                         shaders::Shader::LuminanceScalePs};
    std::vector<d3d::ShaderSpanKernel> kept;
    for (shaders::Shader s : withSpans) {
      kept.push_back(d3d::registerShaderSpanKernel(kernelIdOf(shaders::shaderBytecode(s)), nullptr));
      EXPECT_NE(kept.back(), nullptr);
    }
    const std::vector<std::vector<std::uint8_t>> pixels = draw();
    for (std::size_t i = 0; i < kept.size(); ++i) {
      d3d::registerShaderSpanKernel(kernelIdOf(shaders::shaderBytecode(withSpans[i])), kept[i]);
    }
    ASSERT_EQ(spans.size(), pixels.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_FALSE(spans[i].empty());
      EXPECT_TRUE(spans[i] == pixels[i]) << "target " << i;
    }
  }
  d3d::setExecution(device_, false);
}

// The full-screen passes of the frame: the renderer's copies and 2D
// kernels, and the final composite's variants (each feature, and the
// anti-aliasing flag), drawn over a 16-bit float scene of every kind of
// colour with their span kernels and again without: the same bytes.
TEST_F(SpanKernelsTest, FullScreenPassesDrawTheBytesOfTheirPixelKernels) {
  constexpr std::uint32_t kW = 150;  // three tiles and a part, spans of 64 and less
  constexpr std::uint32_t kH = 70;
  d3d::setExecution(device_, true, 2);
  registerRasterKernels(true);  // the pass-through vertex shader
  const auto make2d = [&](std::uint32_t format, std::uint32_t bind, const void* data, std::uint32_t pitch) {
    d3d::Texture2DDesc td;
    td.width = kW;
    td.height = kH;
    td.format = format;
    td.bindFlags = bind;
    const d3d::SubresourceData init{data, pitch, 0};
    d3d::Texture2D* t = nullptr;
    EXPECT_EQ(device_->createTexture2D(td, data != nullptr ? &init : nullptr, &t), d3d::kOk);
    return t;
  };
  std::vector<std::uint16_t> halves(static_cast<std::size_t>(kW) * kH * 4);
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(kW) * kH * 4);
  for (std::size_t i = 0; i < halves.size(); ++i) {
    const auto x = static_cast<float>((i / 4) % kW);
    const auto y = static_cast<float>((i / 4) / kW);
    // A flat block across tiles and lane groups, where the edge filter's
    // taps fall on the pixel's own place.
    const bool flat = x >= 27.0f && x < 90.0f && y >= 10.0f && y < 45.0f;
    const float value = flat ? 0.375f : std::sin(x * 0.21f + y * 0.13f + static_cast<float>(i % 4)) * 2.5f;
    halves[i] = math::floatToHalf(i % 4 == 3 ? 0.75f : value);
    mask[i] = static_cast<std::uint8_t>((i % 4 == 1 && (i / 4) % 3 == 0) ? 0 : (i * 29) & 255);
  }
  std::vector<std::uint8_t> lut(16 * 16 * 16 * 4);
  for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<std::uint8_t>(i * 13 + 7);
  std::vector<d3d::Unknown*> owned;
  const auto keep = [&](auto* o) {
    owned.push_back(o);
    return o;
  };
  d3d::Texture2D* sceneTexture = keep(make2d(d3d::kFormatR16G16B16A16Float, d3d::kBindShaderResource, halves.data(), kW * 8));
  d3d::Texture2D* maskTexture = keep(make2d(d3d::kFormatR8G8B8A8Unorm, d3d::kBindShaderResource, mask.data(), kW * 4));
  d3d::Texture3DDesc ld;
  ld.width = ld.height = ld.depth = 16;
  ld.format = d3d::kFormatR8G8B8A8Unorm;
  ld.bindFlags = d3d::kBindShaderResource;
  const d3d::SubresourceData lutInit{lut.data(), 16 * 4, 16 * 16 * 4};
  d3d::Texture3D* lutTexture = nullptr;
  ASSERT_EQ(device_->createTexture3D(ld, &lutInit, &lutTexture), d3d::kOk);
  keep(lutTexture);
  const auto view = [&](d3d::Resource* r) {
    d3d::ShaderResourceView* v = nullptr;
    EXPECT_EQ(device_->createShaderResourceView(r, nullptr, &v), d3d::kOk);
    return keep(v);
  };
  d3d::ShaderResourceView* sceneView = view(sceneTexture);
  d3d::ShaderResourceView* maskView = view(maskTexture);
  d3d::ShaderResourceView* lutView = view(lutTexture);
  d3d::SamplerDesc sd;
  sd.filter = d3d::kFilterMinMagMipLinear;
  d3d::SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->createSamplerState(sd, &sampler), d3d::kOk);
  keep(sampler);
  d3d::VertexShader* vs = nullptr;
  ASSERT_EQ(device_->createVertexShader(kPassVsBlob.data(), kPassVsBlob.size(), &vs), d3d::kOk);
  keep(vs);
  d3d::InputLayout* layout = nullptr;
  ASSERT_EQ(device_->createInputLayout(kRasterLayout, 3, kPassVsBlob.data(), kPassVsBlob.size(), &layout), d3d::kOk);
  keep(layout);
  // A full-screen quad of colours differing at its corners, uv a little past
  // the texture's edges.
  const RasterVertex corners[4] = {{-1, 1, 0.5f, 1, 0.9f, 0.2f, 0.4f, 0.8f, -0.05f, -0.05f},
                                   {1, 1, 0.5f, 1, 0.1f, 0.7f, 0.3f, 0.5f, 1.05f, -0.05f},
                                   {-1, -1, 0.5f, 1, 0.6f, 0.6f, 1.0f, 0.2f, -0.05f, 1.05f},
                                   {1, -1, 0.5f, 1, 0.3f, 0.9f, 0.1f, 1.0f, 1.05f, 1.05f}};
  std::vector<RasterVertex> quad;
  for (int k : {0, 1, 2, 1, 3, 2}) quad.push_back(corners[k]);
  d3d::BufferDesc bd;
  bd.byteWidth = static_cast<std::uint32_t>(quad.size() * sizeof(RasterVertex));
  bd.bindFlags = d3d::kBindVertexBuffer;
  const d3d::SubresourceData quadInit{quad.data(), 0, 0};
  d3d::Buffer* vertices = nullptr;
  ASSERT_EQ(device_->createBuffer(bd, &quadInit, &vertices), d3d::kOk);
  keep(vertices);
  // The final composite's own vertex shader: its TEXCOORD carries the
  // anti-aliasing corner too.
  const ShaderBytecode postVs = postVertexShaderBytecode();
  d3d::VertexShader* finalVs = nullptr;
  ASSERT_EQ(device_->createVertexShader(postVs.data, postVs.size, &finalVs), d3d::kOk);
  keep(finalVs);
  const d3d::InputElementDesc postElements[] = {
      {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0},
      {"TEXCOORD", 0, d3d::kFormatR32G32Float, 0, 8, d3d::kInputPerVertexData, 0}};
  d3d::InputLayout* finalLayout = nullptr;
  ASSERT_EQ(device_->createInputLayout(postElements, 2, postVs.data, postVs.size, &finalLayout), d3d::kOk);
  keep(finalLayout);
  const float unitQuad[6][4] = {{0, 0, -0.05f, -0.05f}, {1, 0, 1.05f, -0.05f}, {0, 1, -0.05f, 1.05f},
                                {1, 0, 1.05f, -0.05f},  {1, 1, 1.05f, 1.05f},  {0, 1, -0.05f, 1.05f}};
  bd.byteWidth = sizeof unitQuad;
  const d3d::SubresourceData unitInit{unitQuad, 0, 0};
  d3d::Buffer* finalVertices = nullptr;
  ASSERT_EQ(device_->createBuffer(bd, &unitInit, &finalVertices), d3d::kOk);
  keep(finalVertices);
  const float wvp[16] = {2, 0, 0, 0, 0, -2, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
  d3d::BufferDesc wd;
  wd.byteWidth = sizeof wvp;
  wd.bindFlags = d3d::kBindConstantBuffer;
  const d3d::SubresourceData wvpInit{wvp, 0, 0};
  d3d::Buffer* wvpBuffer = nullptr;
  ASSERT_EQ(device_->createBuffer(wd, &wvpInit, &wvpBuffer), d3d::kOk);
  keep(wvpBuffer);
  d3d::RasterizerDesc rd;
  rd.cullMode = d3d::kCullNone;
  d3d::RasterizerState* noCull = nullptr;
  ASSERT_EQ(device_->createRasterizerState(rd, &noCull), d3d::kOk);
  keep(noCull);

  // Each case: a pixel shader blob, its constants, the 8-bit target's bytes.
  const auto draw = [&](const std::uint8_t* blob, std::size_t size, const std::vector<std::uint8_t>& constants,
                        bool final) {
    d3d::PixelShader* ps = nullptr;
    EXPECT_EQ(device_->createPixelShader(blob, size, &ps), d3d::kOk);
    // Float texels: every bit of the kernels' results shows.
    d3d::Texture2D* target = make2d(d3d::kFormatR32G32B32A32Float, d3d::kBindRenderTarget, nullptr, 0);
    d3d::RenderTargetView* rtv = nullptr;
    EXPECT_EQ(device_->createRenderTargetView(target, nullptr, &rtv), d3d::kOk);
    d3d::BufferDesc cd;
    cd.byteWidth = static_cast<std::uint32_t>(std::max<std::size_t>(constants.size(), 16));
    cd.bindFlags = d3d::kBindConstantBuffer;
    std::vector<std::uint8_t> block(cd.byteWidth, 0);
    std::copy(constants.begin(), constants.end(), block.begin());
    const d3d::SubresourceData cbInit{block.data(), 0, 0};
    d3d::Buffer* cb = nullptr;
    EXPECT_EQ(device_->createBuffer(cd, &cbInit, &cb), d3d::kOk);
    immediate_->clearState();
    immediate_->omSetRenderTargets(1, &rtv, nullptr);
    d3d::Viewport vp;
    vp.width = kW;
    vp.height = kH;
    immediate_->rsSetViewports(1, &vp);
    immediate_->rsSetState(noCull);
    immediate_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    const std::uint32_t stride = final ? 16 : sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    immediate_->iaSetVertexBuffers(0, 1, final ? &finalVertices : &vertices, &stride, &offset);
    immediate_->iaSetInputLayout(final ? finalLayout : layout);
    immediate_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    immediate_->vsSetShader(final ? finalVs : vs);
    immediate_->vsSetConstantBuffers(0, 1, &wvpBuffer);
    immediate_->psSetShader(ps);
    immediate_->psSetConstantBuffers(0, 1, &cb);
    d3d::ShaderResourceView* views[9] = {sceneView, sceneView, sceneView, sceneView, maskView,
                                         sceneView, sceneView, maskView,  lutView};
    immediate_->psSetShaderResources(0, 9, views);
    d3d::SamplerState* samplers[1] = {sampler};
    immediate_->psSetSamplers(0, 1, samplers);
    immediate_->draw(6, 0);
    std::vector<std::uint8_t> bytes = d3d::readSubresource(target, 0);
    immediate_->clearState();
    for (d3d::Unknown* o : std::initializer_list<d3d::Unknown*>{cb, rtv, target, ps}) o->release();
    return bytes;
  };
  const auto compare = [&](const std::uint8_t* blob, std::size_t size, const std::vector<std::uint8_t>& constants,
                           bool final) {
    const std::uint32_t id = kernelIdOf(ShaderBytecode{blob, static_cast<std::uint32_t>(size)});
    const std::uint64_t before = d3d::rasterStats(device_).pixels;
    const std::vector<std::uint8_t> spans = draw(blob, size, constants, final);
    EXPECT_EQ(d3d::rasterStats(device_).pixels - before, std::uint64_t{kW} * kH);
    const d3d::ShaderSpanKernel kept = d3d::registerShaderSpanKernel(id, nullptr);
    EXPECT_NE(kept, nullptr);
    const std::vector<std::uint8_t> pixels = draw(blob, size, constants, final);
    d3d::registerShaderSpanKernel(id, kept);
    EXPECT_FALSE(spans.empty());
    EXPECT_TRUE(spans == pixels);
  };
  const float exposure[4] = {1.3f, 0.1f, 0.0f, 0.0f};
  std::vector<std::uint8_t> exposureBytes(16);
  std::memcpy(exposureBytes.data(), exposure, 16);
  for (const std::uint32_t index : {1u, 4u, 5u, 9u, 11u, 13u, 18u, 40u}) {
    SCOPED_TRACE(testing::Message() << "built-in pixel shader " << index);
    const builtin_shaders::Bytecode code = builtin_shaders::fragmentShader(index);
    compare(code.data, code.size, exposureBytes, false);
  }
  // The haze map (scaled and scrolled), the 2D blur's copy and its blend,
  // through the post vertex shader as the chain draws them.
  const float hazeScroll[4] = {1.7f, 0.6f, 0.25f, -0.4f};
  std::vector<std::uint8_t> hazeBytes(16);
  std::memcpy(hazeBytes.data(), hazeScroll, 16);
  for (const shaders::Shader s : {shaders::Shader::HazePs, shaders::Shader::BlurCopyPs, shaders::Shader::BlurBlendPs}) {
    SCOPED_TRACE(testing::Message() << "screen shader " << static_cast<std::uint32_t>(s));
    const ShaderBytecode code = shaders::shaderBytecode(s);
    compare(code.data, code.size, s == shaders::Shader::HazePs ? hazeBytes : exposureBytes, true);
  }
  // The final composite's span kernel at each width the processor has.
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const std::uint32_t lanes : {4u, 8u}) {
    if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
    for (const std::uint32_t variant : {0x0u, 0x10u, 0x3u, 0x4u, 0x8u, 0x40u, 0x180u, 0x1FBu, 0x1FFu, 0x31u}) {
      for (const std::int32_t flags : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "final variant " << variant << " flags " << flags << " lanes " << lanes);
        const std::vector<std::uint8_t> constants = finalConstants(variant, flags);
        const ShaderBytecode code = shaders::finalPixelShader(variant);
        compare(code.data, code.size, constants, true);
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
  for (d3d::Unknown* o : owned) o->release();
  registerRasterKernels(false);
  d3d::setExecution(device_, false);
}

// Textures whose every tap differs with its slot and coordinates, values
// above 1 and below 0 among them.
class VaryingTextures final : public d3d::KernelTextures {
protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* out) const override {
    const auto s = static_cast<float>(slot);
    *out = F4{std::sin(u * 17.3f + s) * 1.5f + 0.5f, std::cos(v * 11.1f - s * 0.7f), std::sin((u + v) * 5.3f + w * 3.1f),
              0.5f + 0.5f * std::sin(u * v * 23.0f + s)};
  }
};

bool sameBits(const F4& a, const F4& b) {
  const float x[4] = {a.x, a.y, a.z, a.w};
  const float y[4] = {b.x, b.y, b.z, b.w};
  for (int k = 0; k < 4; ++k) {
    if (std::bit_cast<std::uint32_t>(x[k]) != std::bit_cast<std::uint32_t>(y[k]) &&
        !(std::isnan(x[k]) && std::isnan(y[k]))) {
      return false;
    }
  }
  return true;
}

// What the span driver may leave out for a post span kernel, by its traits:
// with the position register's row holding NaNs (where the kernel says it
// does not read it) and every output holding NaNs before the call (where it
// says it writes them whole), each kept pixel gets the bytes the pixel
// kernel gives it, and each discarded pixel is one the pixel kernel
// discards. Every span kernel of the post chain, each final variant at each
// lane width and with the edge filter on and off, over a whole span and a
// short one.
TEST(PostSpanKernelTraitsTest, SpansLeftWithoutPositionOrZeroedOutputsGiveThePixelKernelsBytes) {
  shaders::registerPostFxKernels();
  shaders::registerSceneEffectKernels();
  shaders::registerReflectionKernels();
  struct Case {
    ShaderBytecode code;
    std::vector<std::uint8_t> constants;
  };
  std::vector<Case> cases;
  std::vector<std::uint8_t> pattern(256);
  for (std::size_t b = 0; b < pattern.size(); b += 4) {
    const float value = 0.15f + 0.05f * static_cast<float>((b * 7 / 4) % 11);
    std::memcpy(&pattern[b], &value, 4);
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(shaders::Shader::Count); ++s) {
    cases.push_back({shaders::shaderBytecode(static_cast<shaders::Shader>(s)), pattern});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(shaders::SceneShader::Count); ++s) {
    cases.push_back({shaders::sceneShaderBytecode(static_cast<shaders::SceneShader>(s)), pattern});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(shaders::ReflectionShader::Count); ++s) {
    cases.push_back({shaders::reflectionShaderBytecode(static_cast<shaders::ReflectionShader>(s)), pattern});
  }
  for (std::uint32_t variant = 0; variant < shaders::kFinalVariantCount; ++variant) {
    for (const std::int32_t flags : {0, 1}) {
      cases.push_back({shaders::finalPixelShader(variant), finalConstants(variant, flags)});
    }
  }
  const VaryingTextures textures;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint32_t declared = 0;
  std::uint32_t spanKernels = 0;
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const Case& c : cases) {
    d3d::ShaderBlob blob;
    ASSERT_EQ(d3d::parseShaderBlob(c.code.data, c.code.size, &blob), d3d::ShaderBlobError::None);
    const d3d::ShaderSpanKernel span = d3d::findShaderSpanKernel(blob.kernelId);
    const d3d::ShaderKernel pixel = d3d::findShaderKernel(blob.kernelId);
    if (span == nullptr || blob.stage != d3d::kStagePixel) continue;
    ++spanKernels;
    SCOPED_TRACE(testing::Message() << "kernel " << blob.kernelId);
    const d3d::KernelTraits traits = d3d::findShaderKernelTraits(blob.kernelId);
    // Every post span kernel promises both.
    EXPECT_TRUE(traits.spanPositionUnread);
    EXPECT_TRUE(traits.spanWritesOutputs);
    declared += traits.spanPositionUnread && traits.spanWritesOutputs;
    std::uint32_t inputCount = 1;
    std::uint32_t outputCount = 1;
    std::int32_t position = -1;
    for (const auto& p : blob.inputs) {
      inputCount = std::max(inputCount, p.registerIndex + 1);
      if (p.systemValue == d3d::kSystemValuePosition) position = static_cast<std::int32_t>(p.registerIndex);
    }
    for (const auto& p : blob.outputs) outputCount = std::max(outputCount, p.registerIndex + 1);
    const std::span<const std::uint8_t> constantSlots[d3d::kKernelConstantSlots] = {c.constants};
    for (const std::uint32_t lanes : {4u, 8u}) {
      if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
      for (const std::uint32_t count : {d3d::kKernelSpanPixels, 37u}) {
        SCOPED_TRACE(testing::Message() << "lanes " << lanes << " pixels " << count);
        // Coordinates a little past 0 to 1, differing in every register.
        std::vector<std::vector<F4>> inputs(inputCount, std::vector<F4>(count));
        for (std::uint32_t r = 0; r < inputCount; ++r) {
          for (std::uint32_t i = 0; i < count; ++i) {
            const auto x = static_cast<float>(i) + 0.5f;
            inputs[r][i] = static_cast<std::int32_t>(r) == position
                               ? F4{x + 300.0f, 211.5f, 0.25f, 1.0f}
                               : F4{-0.05f + 0.017f * x + 0.01f * r, 0.3f + 0.003f * x * r, 0.002f + 0.0001f * x, 0.0017f};
          }
        }
        // The pixel kernel, pixel by pixel, outputs zeroed.
        std::vector<std::vector<F4>> want(count, std::vector<F4>(outputCount));
        std::vector<bool> kept(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          std::vector<F4> in(inputCount);
          for (std::uint32_t r = 0; r < inputCount; ++r) in[r] = inputs[r][i];
          d3d::KernelIo io;
          io.constants = c.constants;
          io.constantSlots = constantSlots;
          io.inputs = in;
          io.outputs = want[i];
          io.textures = &textures;
          kept[i] = pixel(io);
        }
        // The span kernel as the driver calls it under its traits.
        if (position >= 0 && traits.spanPositionUnread) {
          for (F4& p : inputs[position]) p = F4{nan, nan, nan, nan};
        }
        std::vector<std::vector<F4>> outputs(outputCount, std::vector<F4>(count, traits.spanWritesOutputs
                                                                                      ? F4{nan, nan, nan, nan}
                                                                                      : F4{}));
        std::vector<const F4*> inputRows;
        for (const auto& row : inputs) inputRows.push_back(row.data());
        std::vector<F4*> outputRows;
        for (auto& row : outputs) outputRows.push_back(row.data());
        d3d::KernelSpanIo io;
        io.constants = c.constants;
        io.constantSlots = constantSlots;
        io.count = count;
        io.inputs = inputRows.data();
        io.inputRegisters = inputCount;
        io.outputs = outputRows.data();
        io.outputRegisters = outputCount;
        io.textures = &textures;
        span(io);
        for (std::uint32_t i = 0; i < count; ++i) {
          const bool spanKept = !(io.discarded >> i & 1);
          ASSERT_EQ(spanKept, kept[i]) << "pixel " << i;
          if (!spanKept) continue;
          for (std::uint32_t r = 0; r < outputCount; ++r) {
            ASSERT_TRUE(sameBits(outputs[r][i], want[i][r])) << "pixel " << i << " output " << r;
          }
        }
        // A discards kernel for the drawn pixels, as the drawn pass calls
        // it under its trait, discards where its pixel kernel does.
        if (traits.spanDiscards == nullptr) continue;
        EXPECT_TRUE(traits.spanDiscardsAtCoordinates);
        for (auto& row : outputs) std::fill(row.begin(), row.end(), F4{nan, nan, nan, nan});
        io.discarded = 0;
        traits.spanDiscards(io);
        for (std::uint32_t i = 0; i < count; ++i) {
          std::vector<F4> in(inputCount);
          for (std::uint32_t r = 0; r < inputCount; ++r) in[r] = inputs[r][i];
          if (position >= 0) in[position] = F4{static_cast<float>(i) + 300.5f, 211.5f, 0.25f, 1.0f};
          std::vector<F4> out(outputCount);
          d3d::KernelIo pixelIo;
          pixelIo.constants = c.constants;
          pixelIo.constantSlots = constantSlots;
          pixelIo.inputs = in;
          pixelIo.outputs = out;
          pixelIo.textures = &textures;
          ASSERT_EQ(!(io.discarded >> i & 1), traits.discards(pixelIo)) << "drawn pixel " << i;
        }
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
  EXPECT_EQ(declared, spanKernels);
  EXPECT_GT(spanKernels, shaders::kFinalVariantCount);
}

// The span and pixel kernels of a final variant.
void finalKernelsOf(std::uint32_t variant, d3d::ShaderSpanKernel* span, d3d::ShaderKernel* pixel) {
  const ShaderBytecode code = shaders::finalPixelShader(variant);
  d3d::ShaderBlob blob;
  ASSERT_EQ(d3d::parseShaderBlob(code.data, code.size, &blob), d3d::ShaderBlobError::None);
  *span = d3d::findShaderSpanKernel(blob.kernelId);
  *pixel = d3d::findShaderKernel(blob.kernelId);
  ASSERT_NE(*span, nullptr);
  ASSERT_NE(*pixel, nullptr);
}

// A final span kernel over the pixels of register 1 rows uv (one span; its
// position row NaN, as the kernel does not read it) gives the bits its
// pixel kernel gives each pixel, with the textures and constants given.
void expectPixelKernelsBits(d3d::ShaderSpanKernel span, d3d::ShaderKernel pixel, const std::vector<std::uint8_t>& constants,
                            const d3d::KernelTextures& textures, const std::vector<F4>& uv) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto count = static_cast<std::uint32_t>(uv.size());
  const std::span<const std::uint8_t> constantSlots[d3d::kKernelConstantSlots] = {constants};
  std::vector<F4> want(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const F4 in[2] = {F4{static_cast<float>(i) + 0.5f, 0.5f, 0.5f, 1.0f}, uv[i]};
    d3d::KernelIo io;
    io.constants = constants;
    io.constantSlots = constantSlots;
    io.inputs = in;
    io.outputs = std::span<F4>(&want[i], 1);
    io.textures = &textures;
    ASSERT_TRUE(pixel(io));
  }
  std::vector<F4> position(count, F4{nan, nan, nan, nan});
  std::vector<F4> out(count, F4{nan, nan, nan, nan});
  const F4* inputRows[2] = {position.data(), uv.data()};
  F4* outputRows[1] = {out.data()};
  d3d::KernelSpanIo io;
  io.constants = constants;
  io.constantSlots = constantSlots;
  io.count = count;
  io.inputs = inputRows;
  io.inputRegisters = 2;
  io.outputs = outputRows;
  io.outputRegisters = 1;
  io.textures = &textures;
  span(io);
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_TRUE(sameBits(out[i], want[i])) << "pixel " << i << ": " << out[i].x << " " << out[i].y << " " << out[i].z
                                           << " " << out[i].w << " want " << want[i].x << " " << want[i].y << " "
                                           << want[i].z << " " << want[i].w;
  }
}

// Texels of a cell a pixel wide across 64 pixels (u) and one row: every
// tap of a pixel at the edge filter's reach reads its pixel's value, its
// corners one value, except where a pixel's centre (and its edge taps) sit
// on a second value. The corners of most pixels come back as one value,
// held in the first tap alone, the other three poisoned; others' in four.
class CellTextures final : public d3d::KernelTextures {
public:
  static constexpr std::uint32_t kCells = 64;
  std::vector<F4> value = std::vector<F4>(kCells);   // what the cell's corners read
  std::vector<F4> centre = std::vector<F4>(kCells);  // what its centre reads
  std::uint64_t reported = 0;                        // the pixels said alike where their corners are
  mutable std::uint64_t told = 0;                    // the pixels said alike in all
  bool steadyElsewhere = false;                      // the other slots one finite value at every coordinate

protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* out) const override {
    if (slot != shaders::kFinalSceneTexture && steadyElsewhere) {
      *out = F4{0.5f, 0.4f, 0.3f, 0.75f};
      return;
    }
    if (slot != shaders::kFinalSceneTexture) {
      const auto s = static_cast<float>(slot);
      *out = F4{0.5f + 0.25f * std::sin(u * 13.0f + s), 0.4f + 0.2f * std::cos(v * 7.0f - s), 0.3f + w * 0.1f, 0.75f};
      return;
    }
    const float at = u * static_cast<float>(kCells);
    const auto cell = static_cast<std::uint32_t>(std::clamp(std::floor(at), 0.0f, kCells - 1.0f));
    *out = std::fabs(at - static_cast<float>(cell) - 0.5f) < 0.005f ? centre[cell] : value[cell];
  }
  void sampleSpanCornersInto(std::uint32_t slot, const float* const u[2], const float* const v[2], std::uint32_t count,
                             F4* const texels[4], std::uint64_t* alike) const override {
    for (std::uint32_t i = 0; i < count; ++i) {
      for (std::uint32_t k = 0; k < 4; ++k) sampleInto(slot, u[k & 1u][i], v[k >> 1][i], 0.0f, &texels[k][i]);
      // (A variant's haze may move a pixel's corners into the next cell.)
      const bool one = sameBits(texels[1][i], texels[0][i]) && sameBits(texels[2][i], texels[0][i]) &&
                       sameBits(texels[3][i], texels[0][i]);
      if (alike == nullptr || ((reported >> i) & 1u) == 0 || !one) continue;
      for (std::uint32_t k = 1; k < 4; ++k) texels[k][i] = F4{777.0f, -777.0f, 777.0f, 777.0f};
      *alike |= std::uint64_t{1} << i;
      ++told;
    }
  }
};

// The edge filter of each final variant at each lane width, over spans of
// 64 and 37 pixels whose corners its source gives as one value (whole lane
// groups and groups partly so): the pixel kernel's bits wherever the one
// value lies: zeros of both signs, subnormal floats (a centre whose half
// rounds away), halves' extremes, lumas whose sums overflow, infinities
// and NaN; at centres other than the corners, and at coordinates of NaN.
TEST(FinalSpanKernelTest, CornersOfOneValueGiveThePixelKernelsBits) {
  shaders::registerPostFxKernels();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float big = std::numeric_limits<float>::max();
  CellTextures textures;
  const F4 kinds[] = {{0.375f, 0.2f, 0.9f, 1.0f},  {-0.0f, -0.0f, -0.0f, 1.0f},  {0.0f, 0.0f, 0.0f, 0.0f},
                      {tiny, tiny, tiny, 0.5f},    {1e-40f, 3e-39f, 0.0f, 1.0f}, {65504.0f, 6e-8f, 2.0f, 1.0f},
                      {3e37f, 3e37f, 3e37f, 1.0f}, {1e38f, 1e38f, 1e38f, 1.0f},  {big, big, 1.0f, 1.0f},
                      {inf, 1.0f, 1.0f, 1.0f},     {-inf, 0.5f, 0.5f, 1.0f},     {nan, 0.5f, 0.5f, 1.0f},
                      {-2.5f, 0.5f, 3.0f, 0.25f}};
  constexpr std::size_t kKinds = std::size(kinds);
  for (std::uint32_t i = 0; i < CellTextures::kCells; ++i) {
    // The first 16 pixels ordinary values, whole lane groups of them.
    textures.value[i] = i < 16 ? F4{0.1f + 0.05f * static_cast<float>(i), 0.3f, 0.6f, 1.0f} : kinds[i % kKinds];
    textures.centre[i] = textures.value[i];
    if (i % 5 == 3) textures.centre[i] = kinds[(i + 3) % kKinds];
    // (Five of the least subnormals: half of it rounds, so the edge
    // filter's two blends differ.)
    if (i % 7 == 2) textures.centre[i] = F4{5.0f * tiny, 5.0f * tiny, 5.0f * tiny, 1.0f};
    // All pixels but some of every third lane group.
    if (!((i / 8) % 3 == 2 && i % 4 == 1)) textures.reported |= std::uint64_t{1} << i;
  }
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const std::uint32_t variant : {0x0u, 0x10u, 0x31u, 0x1FFu}) {
    d3d::ShaderSpanKernel span = nullptr;
    d3d::ShaderKernel pixel = nullptr;
    ASSERT_NO_FATAL_FAILURE(finalKernelsOf(variant, &span, &pixel));
    const std::vector<std::uint8_t> constants = finalConstants(variant, 1);
    for (const std::uint32_t lanes : {4u, 8u}) {
      if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
      for (const std::uint32_t count : {d3d::kKernelSpanPixels, 37u}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant << " lanes " << lanes << " pixels " << count);
        // Register 1 as the post vertex shader makes it, pixel i at its
        // cell's centre; two pixels' coordinates NaN.
        std::vector<F4> uv(count);
        for (std::uint32_t i = 0; i < count; ++i) {
          const float u = i == 21 ? nan : (static_cast<float>(i) + 0.5f) / CellTextures::kCells;
          const float v = i == 30 ? nan : 0.5f;
          uv[i] = F4{u, v, u - 0.000390625f, v - 0.000694444f};
        }
        expectPixelKernelsBits(span, pixel, constants, textures, uv);
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
  EXPECT_GT(textures.told, 0u);
}

// Whole lane groups whose corners are one value, every edge tap on its
// pixel's centre, the centres darker than the corners (so the edge
// filter's second blend is the one taken) and each group's red at a value
// at or past the bounds where both blends of four centre taps give the
// centre: the least normals and subnormals (halves that round), doubles
// that overflow, infinities, NaN, both zeros. The pixel kernel's bits.
// The later steps keep the red apart: a tone mapping that scales it up
// without overflow, an identity colour matrix and filter, no grading.
TEST(FinalSpanKernelTest, GroupsOnTheirCentresGiveThePixelKernelsBits) {
  shaders::registerPostFxKernels();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float inf = std::numeric_limits<float>::infinity();
  const float reds[] = {5.0f * tiny, 0x1.000002p-126f, 0x1.8p-126f, 0x1p-125f, 0x1.000002p-125f,
                        0x1.fffffep126f, 0x1p127f, 1e38f, std::numeric_limits<float>::max(), inf, -inf,
                        std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, -3.0f, 0.75f};
  constexpr std::uint32_t kReds = std::size(reds);
  CellTextures textures;
  textures.reported = ~std::uint64_t{0};
  textures.steadyElsewhere = true;
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const std::uint32_t variant : {0x0u, 0x31u}) {
    d3d::ShaderSpanKernel span = nullptr;
    d3d::ShaderKernel pixel = nullptr;
    ASSERT_NO_FATAL_FAILURE(finalKernelsOf(variant, &span, &pixel));
    std::vector<std::uint8_t> constants = finalConstants(variant, 1);
    const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(variant);
    const auto set = [&](shaders::FinalConstant k, std::uint32_t at, float value) {
      std::memcpy(&constants[layout.offset[k] + at], &value, 4);
    };
    set(shaders::kExposure, 0, 4.0f);
    set(shaders::kExposure, 4, 0.0f);
    for (std::uint32_t r = 0; r < 4; ++r) {
      for (std::uint32_t j = 0; j < 3; ++j) set(shaders::kColorMatrix, 16 * r + 4 * j, r == j ? 1.0f : 0.0f);
    }
    for (std::uint32_t j = 0; j < 3; ++j) set(shaders::kColorFilter, 4 * j, 1.0f);
    set(shaders::kColorGradingBlend, 0, 0.0f);
    for (std::uint32_t first = 0; first < kReds; first += 8) {
      for (std::uint32_t i = 0; i < CellTextures::kCells; ++i) {
        textures.value[i] = F4{1.0f, 1.0f, 1.0f, 1.0f};
        // One pixel of each group of four (and of eight) at the red of its
        // group of eight, the others ordinary.
        const std::uint32_t red = (first + i / 8) % kReds;
        textures.centre[i] = i % 4 == (i / 8) % 4 ? F4{reds[red], 0.25f, 0.25f, 1.0f} : F4{0.25f, 0.5f, 0.125f, 0.5f};
      }
      for (const std::uint32_t lanes : {4u, 8u}) {
        if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
        SCOPED_TRACE(testing::Message() << "variant " << variant << " lanes " << lanes << " reds from " << first);
        std::vector<F4> uv(d3d::kKernelSpanPixels);
        for (std::uint32_t i = 0; i < d3d::kKernelSpanPixels; ++i) {
          const float u = (static_cast<float>(i) + 0.5f) / CellTextures::kCells;
          uv[i] = F4{u, 0.5f, u - 0.000390625f, 0.5f - 0.000694444f};
        }
        expectPixelKernelsBits(span, pixel, constants, textures, uv);
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
  EXPECT_GT(textures.told, 0u);
}

// Textures of which some slots hold one value over the span (and say so),
// the others varying: zeros of both signs, infinities and NaN among the
// scene's texels.
class HeldTextures final : public d3d::KernelTextures {
public:
  std::uint32_t heldSlots = 0;
  F4 held[shaders::kFinalTextureCount] = {};
  mutable std::uint32_t asked = 0;  // the held values given

protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* out) const override {
    if (((heldSlots >> slot) & 1u) != 0) {
      *out = held[slot];
      return;
    }
    const auto s = static_cast<float>(slot);
    const auto cell = static_cast<std::int32_t>(std::floor(u * 64.0f));
    const float inf = std::numeric_limits<float>::infinity();
    if (slot == shaders::kFinalSceneTexture && cell % 9 == 4) {
      *out = F4{-0.0f, -0.0f, 0.0f, 1.0f};
    } else if (slot == shaders::kFinalSceneTexture && cell % 11 == 5) {
      *out = F4{std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f, 1.0f};
    } else if (slot == shaders::kFinalSceneTexture && cell % 13 == 6) {
      *out = F4{inf, 0.25f, 0.5f, 1.0f};
    } else {
      *out = F4{std::sin(u * 17.3f + s) * 1.5f + 0.5f, std::cos(v * 11.1f - s * 0.7f), std::sin((u + v) * 5.3f + w * 3.1f),
                0.5f + 0.5f * std::sin(u * v * 23.0f + s)};
    }
  }
  bool heldValueInto(std::uint32_t slot, F4* value) const override {
    if (((heldSlots >> slot) & 1u) == 0) return false;
    *value = held[slot];
    ++asked;
    return true;
  }
};

// Final variants whose god-ray, outline and bloom sources hold one value
// over the span: the span kernel takes it once (and an outline that marks
// no pixel not at all) and gives the pixel kernel's bits, for held values
// of both zeros, ordinary ones, infinities and NaN, and outlines that mark
// every pixel and none; at both lane widths, over spans of 64 and 37 pixels.
TEST(FinalSpanKernelTest, TapsHeldOverTheSpanGiveThePixelKernelsBits) {
  shaders::registerPostFxKernels();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const F4 godrays[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {-0.0f, -0.0f, -0.0f, 0.0f}, {0.25f, 0.5f, 2.0f, 1.0f},
                        {inf, 0.0f, 0.0f, 1.0f},  {nan, 1.0f, 1.0f, 1.0f}};
  const F4 outlines[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 1.0f},  {nan, 0.0f, 0.0f, 0.0f},
                         {0.5f, 1e-3f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}, {0.5f, -0.0f, 1.0f, 1.0f}};
  // Blooms held but at every third value (those are tapped).
  const F4 blooms[] = {{0.5f, 2.0f, 0.25f, 0.75f}, {-0.0f, -0.0f, -0.0f, -0.0f}, {0.25f, 0.5f, 0.5f, -1.0f},
                       {inf, 0.0f, 1.0f, 0.5f},    {nan, 0.5f, 0.5f, 1.0f},       {0.0f, 0.0f, 0.0f, 0.0f}};
  HeldTextures textures;
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const std::uint32_t variant : {0x31u, 0x30u, 0x20u, 0x10u, 0x1FFu}) {
    d3d::ShaderSpanKernel span = nullptr;
    d3d::ShaderKernel pixel = nullptr;
    ASSERT_NO_FATAL_FAILURE(finalKernelsOf(variant, &span, &pixel));
    for (const std::int32_t flags : {0, 1}) {
      const std::vector<std::uint8_t> constants = finalConstants(variant, flags);
      for (std::size_t k = 0; k < std::max(std::size(godrays), std::size(outlines)); ++k) {
        textures.heldSlots = (1u << shaders::kFinalGodrayTexture) | (1u << shaders::kFinalCFilterTexture) |
                             (k % 3 != 2 ? 1u << shaders::kFinalBloomTexture : 0u);
        textures.held[shaders::kFinalGodrayTexture] = godrays[k % std::size(godrays)];
        textures.held[shaders::kFinalCFilterTexture] = outlines[k % std::size(outlines)];
        textures.held[shaders::kFinalBloomTexture] = blooms[k % std::size(blooms)];
        for (const std::uint32_t lanes : {4u, 8u}) {
          if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
          for (const std::uint32_t count : {d3d::kKernelSpanPixels, 37u}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " flags " << flags << " held " << k << " lanes "
                                            << lanes << " pixels " << count);
            std::vector<F4> uv(count);
            for (std::uint32_t i = 0; i < count; ++i) {
              const float u = (static_cast<float>(i) + 0.5f) / 64.0f;
              uv[i] = F4{u, 0.5f, u - 0.000390625f, 0.5f - 0.000694444f};
            }
            expectPixelKernelsBits(span, pixel, constants, textures, uv);
          }
        }
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
  EXPECT_GT(textures.asked, 0u);
}

// Textures whose taps at pixel i of a row of 64 (u = (i + 0.5) / 64) all
// read its run's colour: runs of one to sixteen pixels, across lane groups
// and to the row's end, neighbours whose colours differ in one channel by
// an ulp, zeros of both signs, NaNs of two payloads, infinities, subnormal
// and large values. The grading volume reads a function of its coordinates;
// the outline's source marks every third pixel, or holds one value.
class RunTextures final : public d3d::KernelTextures {
public:
  static constexpr std::uint32_t kPixels = 64;
  std::vector<F4> colour = std::vector<F4>(kPixels);
  bool outlineHeld = false;
  F4 outline;

protected:
  void sampleInto(std::uint32_t slot, float u, float v, float w, F4* out) const override {
    if (slot == shaders::kFinalGradingTexture) {
      *out = F4{0.5f + 0.5f * std::sin(u * 3.0f + v), 0.25f + v * w, std::cos(w * 2.0f - u), 1.0f};
      return;
    }
    const float at = u * static_cast<float>(kPixels);
    const auto i = static_cast<std::uint32_t>(std::clamp(std::isnan(at) ? 0.0f : std::floor(at), 0.0f, kPixels - 1.0f));
    const F4 c = colour[i];
    if (slot == shaders::kFinalCFilterTexture) {
      *out = outlineHeld ? outline : F4{1.0f, i % 3 == 0 ? 0.0f : 1.0f, 0.0f, 0.0f};
    } else if (slot == shaders::kFinalSceneTexture) {
      *out = c;
    } else {
      // The other sources a scale of the run's colour: runs stay runs.
      const float k = 0.125f * static_cast<float>(slot);
      *out = F4{c.x * k, c.y * k, c.z * k, 0.5f};
    }
  }
  bool heldValueInto(std::uint32_t slot, F4* value) const override {
    if (slot != shaders::kFinalCFilterTexture || !outlineHeld) return false;
    *value = outline;
    return true;
  }
};

// The final variants' steps after the colour over runs of pixels of one
// colour, whose span kernel takes each run's colour once: every pixel gets
// its pixel kernel's bits, for each variant's steps that read the
// coordinates (damage, outline) before or after the packed ones, with
// outlines that mark some pixels, all or none (held), at both lane widths,
// over whole spans, short ones, spans that begin inside a run and one of a
// single colour.
TEST(FinalSpanKernelTest, RunsOfOneColourGiveThePixelKernelsBits) {
  shaders::registerPostFxKernels();
  const float inf = std::numeric_limits<float>::infinity();
  const float nanA = std::bit_cast<float>(0x7FC00001u);
  const float nanB = std::bit_cast<float>(0xFFC01234u);
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float up = std::nextafter(0.6f, 1.0f);
  const F4 kinds[] = {{0.375f, 0.2f, 0.6f, 1.0f}, {0.375f, 0.2f, up, 1.0f},    {0.375f, up, up, 0.5f},
                      {0.0f, 0.5f, 0.25f, 1.0f},  {-0.0f, 0.5f, 0.25f, 1.0f},  {nanA, 0.5f, 0.25f, 1.0f},
                      {nanB, 0.5f, 0.25f, 1.0f},  {0.9f, inf, 0.1f, 1.0f},     {-inf, 0.3f, 0.3f, 1.0f},
                      {tiny, tiny, 0.0f, 1.0f},   {3e37f, 1.0f, 2.0f, 1.0f},   {65504.0f, 0.5f, 0.5f, 0.0f}};
  const std::uint32_t runs[] = {1, 2, 3, 1, 9, 5, 1, 1, 8, 13, 4, 16};
  RunTextures textures;
  std::uint32_t pixel = 0;
  for (std::size_t r = 0; r < std::size(runs); ++r) {
    for (std::uint32_t k = 0; k < runs[r]; ++k) textures.colour[pixel++] = kinds[r % std::size(kinds)];
  }
  ASSERT_EQ(pixel, RunTextures::kPixels);
  // (Damage, outline and negative on and off, with the others.)
  const std::uint32_t variants[] = {0x0u, 0x1u, 0x4u, 0x10u, 0x14u, 0x31u, 0x80u, 0x81u, 0x84u, 0x90u, 0x23u, 0x1FFu};
  const F4 outlines[] = {F4{0.0f, 0.0f, 0.0f, 0.0f}, F4{0.5f, 0.0f, 0.0f, 1.0f}};  // marking none, all
  const std::uint32_t widest = shaders::setFinalSpanLanes(8);
  for (const std::uint32_t variant : variants) {
    d3d::ShaderSpanKernel span = nullptr;
    d3d::ShaderKernel kernel = nullptr;
    ASSERT_NO_FATAL_FAILURE(finalKernelsOf(variant, &span, &kernel));
    for (const std::int32_t flags : {0, 1}) {
      const std::vector<std::uint8_t> constants = finalConstants(variant, flags);
      for (const std::uint32_t lanes : {4u, 8u}) {
        if (shaders::setFinalSpanLanes(lanes) != lanes) continue;
        // The outline's source per pixel, then held at each value.
        for (std::size_t held = 0; held <= std::size(outlines); ++held) {
          textures.outlineHeld = held > 0;
          if (held > 0) textures.outline = outlines[held - 1];
          // First pixel and count: the row, a short span ending inside a
          // run, spans beginning inside one, a span of one colour.
          for (const auto& [first, count] : {std::pair{0u, 64u}, {0u, 37u}, {5u, 59u}, {17u, 30u}, {48u, 16u}}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " flags " << flags << " lanes " << lanes
                                            << " outline " << held << " pixels " << first << " + " << count);
            std::vector<F4> uv(count);
            for (std::uint32_t i = 0; i < count; ++i) {
              const float u = (static_cast<float>(first + i) + 0.5f) / RunTextures::kPixels;
              uv[i] = F4{u, 0.5f, u - 0.000390625f, 0.5f - 0.000694444f};
            }
            expectPixelKernelsBits(span, kernel, constants, textures, uv);
          }
        }
      }
    }
  }
  shaders::setFinalSpanLanes(widest);
}

}  // namespace
}  // namespace ovn::test

#include "engine/postfx/post_fx_ez_dof.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/scene_effect_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;
using shaders::SceneShader;

// Camera (near 1, far 10000): hardware depth 0 lies at 1, depth 1 at 10000.
constexpr float kCamera[4] = {1.0f, 10000.0f, 10000.0f, 9999.0f};
// Near 1, Focal 100, FocalRange 10, Far 1000.
constexpr float kCoeff[4] = {1.0f / 99.0f, 100.0f, 1.0f / 900.0f, 10.0f};

// A pixel kernel's call at the picture's centre (texture coordinates in
// input 1).
struct CentrePixel {
  CentrePixel(const Constants& constants, const d3d::KernelTextures& textures) {
    io.constants = constants.span();
    io.inputs = inputs;
    io.outputs = outputs;
    io.textures = &textures;
  }
  std::vector<F4> inputs = {F4{}, F4{0.5f, 0.5f, 0, 0}};
  std::vector<F4> outputs = std::vector<F4>(4);
  d3d::KernelIo io;
};

F4 composite(SceneShader shader, float depth, bool nearOff, bool farOff, bool* drawn) {
  shaders::registerSceneEffectKernels();
  FixedTextures textures;
  textures.texel[0] = F4{0.7f, 0.7f, 0.7f, 0.25f};  // level 7, its spread near amount 0.25
  textures.texel[1] = F4{depth, 0, 0, 1};
  textures.texel[2] = F4{0.2f, 0.2f, 0.2f, 1};  // near level
  textures.texel[3] = F4{0.9f, 0.9f, 0.9f, 1};  // far level
  const bool lite = shader == SceneShader::EzDofLiteCompositePs;
  Constants constants(48);
  if (lite) {
    constants.set(0, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  } else {
    constants.set(0, {nearOff ? 1.0f : 0.0f, farOff ? 1.0f : 0.0f})
        .set(16, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]})
        .set(32, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  }
  const ShaderBytecode code = shaders::sceneShaderBytecode(shader);
  const d3d::ShaderKernel kernel = d3d::findShaderKernel(kernelIdOf(code));
  CentrePixel pixel(constants, textures);
  *drawn = kernel && kernel(pixel.io);
  return pixel.outputs[0];
}

// Depth 0 is at distance 1 (in front of the focus), depth 1 at 10000
// (behind it); the focus case at 105, within FocalRange.
TEST(EzDofKernels, TheCompositeTakesEachSidesLevelAndDropsASideSwitchedOff) {
  struct Case {
    const char* what;
    SceneShader shader;
    float depth;
    bool nearOff, farOff, drawn;
    float colour, alpha;
  };
  const float nearAmount = 89.0f / 99.0f;
  const Case cases[] = {
      {"near side", SceneShader::EzDofCompositePs, 0.0f, false, false, true, 0.2f, nearAmount},
      {"far side, opacity held to 1", SceneShader::EzDofCompositePs, 1.0f, false, false, true, 0.9f, 1.0f},
      {"near side off", SceneShader::EzDofCompositePs, 0.0f, true, false, false, 0, 0},
      {"far side off", SceneShader::EzDofCompositePs, 1.0f, false, true, false, 0, 0},
      {"far side kept with the near side off", SceneShader::EzDofCompositePs, 1.0f, true, false, true, 0.9f, 1.0f},
      // At the focus the side's own amount is negative: level 7's spread
      // near amount remains.
      {"at the focus", SceneShader::EzDofCompositePs, (10000.0f - 10000.0f / 105.0f) / 9999.0f, false, false, true, 0.9f,
       0.25f},
      // Opacity 0 is not drawn: the picture keeps its bytes.
      {"lite: in front stays sharp", SceneShader::EzDofLiteCompositePs, 0.0f, false, false, false, 0, 0},
      {"lite: within the focal range", SceneShader::EzDofLiteCompositePs, (10000.0f - 10000.0f / 105.0f) / 9999.0f, false,
       false, false, 0, 0},
      {"lite: behind blurs", SceneShader::EzDofLiteCompositePs, 1.0f, false, false, true, 0.7f, 1.0f},
  };
  for (const Case& c : cases) {
    bool drawn = false;
    const F4 out = composite(c.shader, c.depth, c.nearOff, c.farOff, &drawn);
    EXPECT_EQ(drawn, c.drawn) << c.what;
    if (!c.drawn) continue;
    EXPECT_NEAR(out.x, c.colour, 1e-6f) << c.what;
    EXPECT_NEAR(out.w, c.alpha, 1e-4f) << c.what;
  }
}

// A span kernel's call over one span (texture coordinates in input 1).
struct SpanCall {
  SpanCall(const Constants& constants, const FixedTextures& textures, const std::vector<F4>& coordinates)
      : positions(coordinates.size()), out(coordinates.size()) {
    inRows[0] = positions.data();
    inRows[1] = coordinates.data();
    outRows[0] = out.data();
    io.constants = constants.span();
    io.count = static_cast<std::uint32_t>(coordinates.size());
    io.inputs = inRows;
    io.inputRegisters = 2;
    io.outputs = outRows;
    io.outputRegisters = 1;
    io.textures = &textures;
  }
  std::vector<F4> positions;
  std::vector<F4> out;
  const F4* inRows[2];
  F4* outRows[1];
  d3d::KernelSpanIo io;
};

// The lite composite's span kernel and its discard kernel over one span:
// the composite's pixels and the discards of each.
struct LiteSpan {
  std::vector<F4> out;
  std::uint64_t composite = 0;
  std::uint64_t discards = 0;
};

LiteSpan liteSpan(const Constants& constants, const FixedTextures& textures, const std::vector<F4>& coordinates) {
  const std::uint32_t id = kernelIdOf(shaders::sceneShaderBytecode(SceneShader::EzDofLiteCompositePs));
  SpanCall call(constants, textures, coordinates);
  d3d::findShaderSpanKernel(id)(call.io);
  LiteSpan result;
  result.composite = call.io.discarded;
  call.io.discarded = 0;
  d3d::findShaderKernelTraits(id).spanDiscards(call.io);
  result.discards = call.io.discarded;
  result.out = call.out;
  return result;
}

// The lite composite's discard kernels, which find where it draws before
// level 7 is shaded there, discard exactly where its pixel and span kernels
// do, without reading level 7.
TEST(EzDofKernels, TheLiteCompositesDiscardKernelsDiscardWhereItDoes) {
  shaders::registerSceneEffectKernels();
  const std::uint32_t id = kernelIdOf(shaders::sceneShaderBytecode(SceneShader::EzDofLiteCompositePs));
  const d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
  ASSERT_NE(traits.discards, nullptr);
  ASSERT_NE(traits.spanDiscards, nullptr);
  EXPECT_EQ(traits.drawnSlots, 0xDu);
  const float focus = (10000.0f - 10000.0f / 100.0f) / 9999.0f;
  const float edge = (10000.0f - 10000.0f / 110.0f) / 9999.0f;
  const float depths[] = {0.0f, focus, edge, std::nextafter(edge, 1.0f), 0.9995f, 1.0f, std::nanf("")};
  Constants constants(32);
  constants.set(0, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  for (const float depth : depths) {
    FixedTextures textures;
    textures.texel[0] = F4{std::nanf(""), 0, 0, 0};  // level 7: never decides anything
    textures.texel[1] = F4{depth, 0, 0, 1};
    CentrePixel pixel(constants, textures);
    const bool drawn = d3d::findShaderKernel(id)(pixel.io);
    EXPECT_EQ(traits.discards(pixel.io), drawn) << depth;
    // A span of one pixel through both span kernels.
    const LiteSpan span = liteSpan(constants, textures, {F4{0.5f, 0.5f, 0, 0}});
    EXPECT_EQ(span.discards, span.composite) << depth;
    EXPECT_EQ(span.composite == 0, drawn) << depth;
  }
}

// The lite composite says which depths draw nothing: none at or below
// the focal range's far edge (each depth up to it is discarded), and not
// past it or where the distance is not finite (at and past the pole) or
// the depth not a number; and which draw every pixel: those from the first
// past the edge up to one short of the pole.
TEST(EzDofKernels, TheLiteCompositeDrawsNothingUpToTheDepthItSaysIsLowAndAllFromTheOneItSaysIsHigh) {
  shaders::registerSceneEffectKernels();
  const std::uint32_t id = kernelIdOf(shaders::sceneShaderBytecode(SceneShader::EzDofLiteCompositePs));
  const d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
  ASSERT_NE(traits.noneDrawnUpTo, nullptr);
  ASSERT_NE(traits.allDrawnWithin, nullptr);
  EXPECT_EQ(traits.lowSlot, 1);
  Constants constants(32);
  constants.set(0, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  const float edge = (10000.0f - 10000.0f / 110.0f) / 9999.0f;
  const float pole = 10000.0f / 9999.0f;
  const auto drawnAt = [&](float depth) {
    FixedTextures textures;
    textures.texel[1] = F4{depth, 0, 0, 1};
    CentrePixel pixel(constants, textures);
    return traits.discards(pixel.io);
  };
  // The far edge is the last depth not drawn.
  float last = edge;
  while (!drawnAt(std::nextafter(last, 2.0f))) last = std::nextafter(last, 2.0f);
  while (drawnAt(last)) last = std::nextafter(last, 0.0f);
  EXPECT_TRUE(traits.noneDrawnUpTo(constants.span(), last));
  EXPECT_FALSE(traits.noneDrawnUpTo(constants.span(), std::nextafter(last, 2.0f)));
  for (const float high : {0.0f, 0.5f, last, std::nextafter(last, 2.0f), 0.9995f, 1.0f, std::nextafter(pole, 0.0f), pole,
                           2.0f, INFINITY, std::nanf(""), -1.0f}) {
    if (!traits.noneDrawnUpTo(constants.span(), high)) continue;
    EXPECT_LE(high, last) << high;
    for (const float depth : {0.0f, 1e-30f, high * 0.25f, high * 0.5f, std::nextafter(high, 0.0f), high}) {
      EXPECT_FALSE(drawnAt(depth)) << "depth " << depth << " up to " << high;
    }
  }
  const float first = std::nextafter(last, 2.0f);
  EXPECT_TRUE(traits.allDrawnWithin(constants.span(), first, 1.0f));
  EXPECT_TRUE(traits.allDrawnWithin(constants.span(), first, std::nextafter(pole, 0.0f)));
  EXPECT_FALSE(traits.allDrawnWithin(constants.span(), last, 1.0f));
  EXPECT_FALSE(traits.allDrawnWithin(constants.span(), first, pole));
  EXPECT_FALSE(traits.allDrawnWithin(constants.span(), std::nanf(""), 1.0f));
  EXPECT_FALSE(traits.allDrawnWithin(constants.span(), 0.9995f, 0.5f));
  for (const float from : {first, 0.9995f, 1.0f}) {
    for (const float to : {from, 1.0f, std::nextafter(pole, 0.0f)}) {
      if (!traits.allDrawnWithin(constants.span(), from, to)) continue;
      for (const float depth : {from, std::nextafter(from, 2.0f), (from + to) * 0.5f, std::nextafter(to, 0.0f), to}) {
        if (depth >= from && depth <= to) {
          EXPECT_TRUE(drawnAt(depth)) << "depth " << depth << " in " << from << " to " << to;
        }
      }
    }
  }
}

// Depths side by side for whole spans (four pixels a lane group and a
// tail): the focal range's edge and the ulp past it, depths whose distance
// is infinite (the pole and -+infinity), negative or not a number.
std::vector<float> spanDepths() {
  const float edge = (10000.0f - 10000.0f / 110.0f) / 9999.0f;
  const float pole = 10000.0f / 9999.0f;  // the distance's denominator 0
  return {0.0f,    edge, std::nextafter(edge, 1.0f), 0.9995f, 1.0f,      std::nanf(""), -1.0f, pole, std::nextafter(pole, 2.0f),
          2.0f,    -0.0f, INFINITY,                  1e-30f,  0.99999f, 0.9f,          -INFINITY, std::nextafter(pole, 0.0f)};
}

// Whole spans of the lite composite (depths side by side, four pixels a
// lane group and a tail) give each pixel's opacity and discard of the pixel
// kernel: depths whose distance is infinite, negative or not a number too.
TEST(EzDofKernels, TheLiteCompositesSpansGiveEachPixelsOpacity) {
  shaders::registerSceneEffectKernels();
  const std::uint32_t id = kernelIdOf(shaders::sceneShaderBytecode(SceneShader::EzDofLiteCompositePs));
  const d3d::KernelTraits traits = d3d::findShaderKernelTraits(id);
  ASSERT_NE(traits.spanDiscards, nullptr);
  const std::vector<float> depths = spanDepths();
  const auto kCount = static_cast<std::uint32_t>(depths.size());
  Constants constants(32);
  constants.set(0, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  FixedTextures textures;
  textures.texel[0] = F4{0.7f, 0.6f, 0.5f, 0.25f};  // level 7
  textures.identitySlot = 1;                         // the depth is the pixel's u
  std::vector<F4> coordinates(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) coordinates[i] = F4{depths[i], 0.5f, 0, 0};
  const LiteSpan span = liteSpan(constants, textures, coordinates);
  const std::uint64_t composite = span.composite;
  const std::vector<F4>& out = span.out;
  EXPECT_EQ(span.discards, composite);
  for (std::uint32_t i = 0; i < kCount; ++i) {
    CentrePixel pixel(constants, textures);
    pixel.inputs[1] = coordinates[i];
    pixel.io.inputs = pixel.inputs;
    const bool drawn = d3d::findShaderKernel(id)(pixel.io);
    EXPECT_EQ((composite >> i & 1) == 0, drawn) << depths[i];
    if (!drawn) continue;
    EXPECT_EQ(std::memcmp(&out[i], &pixel.outputs[0], sizeof(F4)), 0) << depths[i] << ": " << out[i].w << " against "
                                                                     << pixel.outputs[0].w;
  }
  EXPECT_NE(composite, 0u);
  EXPECT_NE(composite, (std::uint64_t{1} << kCount) - 1);
}

// A depth the tile holds over the span is not tapped: both span kernels
// give the bits and discards they give the depth tapped at every pixel
// (a lane group and a tail), for depths drawn, not drawn, of distance
// infinite or negative and not a number.
TEST(EzDofKernels, TheLiteCompositesSpansTakeAHeldDepthOnceWithTheBitsOfItsTaps) {
  shaders::registerSceneEffectKernels();
  Constants constants(32);
  constants.set(0, {kCoeff[0], kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
  const std::vector<F4> coordinates(7, F4{0.5f, 0.5f, 0, 0});
  for (const float depth : spanDepths()) {
    FixedTextures tapped;
    tapped.texel[0] = F4{0.7f, 0.6f, 0.5f, 0.25f};  // level 7
    tapped.texel[1] = F4{depth, 0, 0, 1};
    FixedTextures held = tapped;
    held.heldSlots = 1u << 1;
    const LiteSpan want = liteSpan(constants, tapped, coordinates);
    const LiteSpan got = liteSpan(constants, held, coordinates);
    EXPECT_EQ(held.taps[1], 0u) << depth;
    EXPECT_NE(tapped.taps[1], 0u) << depth;
    EXPECT_EQ(got.composite, want.composite) << depth;
    EXPECT_EQ(got.discards, want.discards) << depth;
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
      if (want.composite >> i & 1) continue;
      EXPECT_EQ(std::memcmp(&got.out[i], &want.out[i], sizeof(F4)), 0) << depth << " at " << i;
    }
  }
}

// Whole spans of the first pass and the composite (each side switched off
// too) give each pixel's bits and discard of their pixel kernels: the
// amounts' clamp (slopes of 1e30), NaN slopes and level 7's spread amounts
// out of range or not a number.
TEST(EzDofKernels, TheFullChainsSpansGiveEachPixelsBits) {
  shaders::registerSceneEffectKernels();
  const std::vector<float> depths = spanDepths();
  std::vector<F4> coordinates;
  for (const float depth : depths) coordinates.push_back(F4{depth, 0.5f, 0, 0});
  const float slopes[][2] = {{kCoeff[0], kCoeff[2]}, {1e30f, -1e30f}, {NAN, NAN}};
  for (const SceneShader shader : {SceneShader::EzDofFirstPs, SceneShader::EzDofCompositePs}) {
    const std::uint32_t id = kernelIdOf(shaders::sceneShaderBytecode(shader));
    const bool first = shader == SceneShader::EzDofFirstPs;
    for (const auto& slope : slopes) {
      for (const float spread : {0.25f, 1.5f, NAN}) {
        for (const int off : {0, 1, 2}) {  // the composite's near or far side switched off
          if (first && off != 0) continue;
          Constants constants(48);
          const std::int64_t coeffAt = first ? 0 : 16;
          constants.set(coeffAt, {slope[0], kCoeff[1], slope[1], kCoeff[3]})
              .set(coeffAt + 16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
          if (!first) constants.set(0, {off == 1 ? 1.0f : 0.0f, off == 2 ? 1.0f : 0.0f});
          FixedTextures textures;
          textures.texel[0] = F4{0.7f, 0.6f, 0.5f, spread};  // the scene or level 7
          textures.texel[2] = F4{0.2f, 0.2f, 0.2f, 1};        // near level
          textures.texel[3] = F4{0.9f, 0.9f, 0.9f, 1};        // far level
          textures.identitySlot = 1;                           // the depth is the pixel's u
          SpanCall call(constants, textures, coordinates);
          d3d::findShaderSpanKernel(id)(call.io);
          for (std::size_t i = 0; i < depths.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "shader " << static_cast<int>(shader) << " slope " << slope[0] << " spread "
                                            << spread << " off " << off << " depth " << depths[i]);
            CentrePixel pixel(constants, textures);
            pixel.inputs[1] = coordinates[i];
            pixel.io.inputs = pixel.inputs;
            const bool drawn = d3d::findShaderKernel(id)(pixel.io);
            EXPECT_EQ((call.io.discarded >> i & 1) == 0, drawn);
            if (drawn) {
              EXPECT_EQ(std::memcmp(&call.out[i], &pixel.outputs[0], sizeof(F4)), 0);
            }
          }
        }
      }
    }
  }
}

TEST(EzDofKernels, TheFirstPassMarksOnlyWhatLiesInFrontAndStaysANumber) {
  shaders::registerSceneEffectKernels();
  const ShaderBytecode code = shaders::sceneShaderBytecode(SceneShader::EzDofFirstPs);
  struct Case {
    float depth, coeff0, alpha;
  };
  const float huge = 1e30f;
  const Case cases[] = {{0.0f, kCoeff[0], 89.0f / 99.0f}, {1.0f, kCoeff[0], 0.0f}, {0.0f, huge, 65504.0f},
                        {0.0f, NAN, 0.0f}};
  for (const Case& c : cases) {
    FixedTextures textures;
    textures.texel[0] = F4{0.1f, 0.2f, 0.3f, 1};
    textures.texel[1] = F4{c.depth, 0, 0, 1};
    Constants constants(32);
    constants.set(0, {c.coeff0, kCoeff[1], kCoeff[2], kCoeff[3]}).set(16, {kCamera[0], kCamera[1], kCamera[2], kCamera[3]});
    const F4 out = runKernel(code, constants, {F4{}, F4{0.5f, 0.5f, 0, 0}}, &textures);
    EXPECT_NEAR(out.w, c.alpha, 1e-4f) << c.depth << " " << c.coeff0;
    EXPECT_EQ(out.z, 0.3f);
  }
}

TEST(EzDofLevels, NearAndFarLevelsPickTheirBlurLevel) {
  struct Case {
    std::uint16_t setting;
    std::uint32_t level;
  };
  const Case cases[] = {{0, 7}, {3, 4}, {7, 0}, {8, 0}, {10, 0}};
  for (const Case& c : cases) EXPECT_EQ(EzDofShader::compositeLevel(c.setting), c.level) << c.setting;
}

class EzDofTest : public PostFxTest {
protected:
  static constexpr std::uint32_t kW = 32;
  static constexpr std::uint32_t kH = 18;
  void SetUp() override {
    PostFxTest::SetUp();
    d3d::setExecution(device_, true, 2);
    ASSERT_TRUE(source_.createRenderTarget(kW, kH, EzDofShader::kFormat, 1));
    ASSERT_TRUE(depth_.createRenderTarget(kW, kH, d3d::kFormatR32Float, 1));
    ASSERT_TRUE(target_.createRenderTarget(kW, kH, EzDofShader::kFormat, 1));
  }
  void TearDown() override {
    source_.release();
    depth_.release();
    target_.release();
    d3d::setExecution(device_, false);
    PostFxTest::TearDown();
  }
  void writeHalves(const TextureSurface& s, const std::function<float(std::uint32_t, std::uint32_t, std::uint32_t)>& f) {
    std::vector<std::uint16_t> halves(kW * kH * 4);
    for (std::size_t i = 0; i < halves.size(); ++i) {
      halves[i] = math::floatToHalf(f(static_cast<std::uint32_t>(i / 4 % kW), static_cast<std::uint32_t>(i / 4 / kW),
                                      static_cast<std::uint32_t>(i % 4)));
    }
    immediate_->updateSubresource(s.resource_, 0, nullptr, halves.data(), kW * 8, 0);
  }
  std::vector<std::uint8_t> bytes(const TextureSurface& s) { return d3d::readSubresource(s.resource_, 0); }
  // The left half of the picture lies at depth 0 (in front of the focus),
  // the right half at depth 1 (behind it).
  void render(EzDofShader& shader, const EzDofSettings& settings) {
    std::vector<float> depth(kW * kH);
    for (std::size_t i = 0; i < depth.size(); ++i) depth[i] = i % kW < kW / 2 ? 0.0f : 1.0f;
    immediate_->updateSubresource(depth_.resource_, 0, nullptr, depth.data(), kW * 4, 0);
    // Stripes a texel wide, which every blur mixes.
    writeHalves(source_, [](std::uint32_t x, std::uint32_t, std::uint32_t c) { return c == 3 ? 1.0f : (x % 2 ? 1.0f : 0.0f); });
    writeHalves(target_, [](std::uint32_t, std::uint32_t, std::uint32_t c) { return c == 3 ? 0.5f : 0.25f; });
    shader.applySettings(settings);
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, source_.shaderResourceView_, depth_.shaderResourceView_, nullptr, target_.renderTargetView_,
                  kW, kH);
  }
  // Byte ranges of the left and right halves' rows.
  bool halfEqual(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, bool left) {
    std::uint32_t rowPitch = 0, depthPitch = 0;
    d3d::subresourcePitches(target_.resource_, 0, &rowPitch, &depthPitch);
    for (std::uint32_t y = 0; y < kH; ++y) {
      const std::size_t at = std::size_t{y} * rowPitch + (left ? 0 : kW / 2 * 8);
      if (!std::equal(a.begin() + at, a.begin() + at + kW / 2 * 8, b.begin() + at)) return false;
    }
    return true;
  }
  TextureSurface source_;
  TextureSurface depth_;
  TextureSurface target_;
};

TEST_F(EzDofTest, ValuesThatAreNoNumbersCountAsDefaultsAndLevelsKeepTheirRange) {
  RenderConfig& config = *config_;
  writeSetting(config.ezdofBlurPower, NAN);
  writeSetting(config.ezdofFocal, INFINITY);
  writeSetting(config.ezdofNearTexLv, 65536u);  // 0 once cut to 16 bits
  writeSetting(config.ezdofFarTexLv, 7u);
  const EzDofSettings s = EzDofSettings::from(config);
  EXPECT_EQ(s.blurPower, 1.0f);
  EXPECT_EQ(s.focal, 100.0f);
  EXPECT_EQ(s.nearLevel, 10u);
  EXPECT_EQ(s.farLevel, 7u);
  writeSetting(config.ezdofBlurPower, 9.0f);
  EXPECT_EQ(EzDofSettings::from(config).blurPower, 2.0f);

  EzDofShader shader(16, 9);
  EzDofSettings same;
  same.nearDistance = 100.0f;  // Focal - Near = 0
  shader.applySettings(same);
  EXPECT_EQ(shader.gEzDofCoeff_[0], 0.0f);
  EXPECT_EQ(shader.gEzDofCoeff_[2], 1.0f / 900.0f);
}

TEST_F(EzDofTest, TheChainsEightLevelsAre960By540) {
  const EzDofShader* shader = chain_->ezDof_.shader();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->isReady());
  for (std::uint32_t i = 0; i < EzDofShader::kLevelCount; ++i) {
    EXPECT_EQ(shader->level(i).getWidth(), 960u);
    EXPECT_EQ(shader->level(i).getHeight(), 540u);
    EXPECT_EQ(shader->level(i).getFormat(), EzDofShader::kFormat);
  }
}

TEST_F(EzDofTest, ASideSwitchedOffOrTheLiteModesNearSideLeavesThePictureByteIdentical) {
  struct Case {
    const char* what;
    bool lite;
    std::uint16_t nearLevel, farLevel;
    bool leftKept, rightKept;
  };
  const Case cases[] = {
      {"both sides", false, 0, 0, false, false},
      {"near level 8", false, 8, 0, true, false},
      {"far level 9", false, 0, 9, false, true},
      {"lite", true, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    EzDofShader shader(kW, kH);
    ASSERT_TRUE(shader.setUp());
    EzDofSettings settings;
    settings.liteMode = c.lite;
    settings.nearLevel = c.nearLevel;
    settings.farLevel = c.farLevel;
    writeHalves(target_, [](std::uint32_t, std::uint32_t, std::uint32_t c) { return c == 3 ? 0.5f : 0.25f; });
    const std::vector<std::uint8_t> before = bytes(target_);
    render(shader, settings);
    const std::vector<std::uint8_t> after = bytes(target_);
    EXPECT_EQ(halfEqual(before, after, true), c.leftKept) << c.what;
    EXPECT_EQ(halfEqual(before, after, false), c.rightKept) << c.what;
  }
}

// The first pass, the blur and both composites draw through their span
// kernels the bytes of their pixel kernels, with a side switched off too:
// the near and far halves meet inside every span, so half of it is
// discarded.
TEST_F(EzDofTest, SpanKernelsDrawTheBytesOfTheirPixelKernels) {
  struct Case {
    const char* what;
    bool lite;
    std::uint16_t nearLevel, farLevel;
  };
  const Case cases[] = {{"both sides", false, 3, 5}, {"near level 8", false, 8, 2}, {"far level 8", false, 1, 8},
                        {"lite", true, 0, 4}};
  const SceneShader withSpans[] = {SceneShader::EzDofFirstPs, SceneShader::EzDofBlurPs, SceneShader::EzDofCompositePs,
                                   SceneShader::EzDofLiteCompositePs};
  for (const Case& c : cases) {
    EzDofSettings settings;
    settings.liteMode = c.lite;
    settings.nearLevel = c.nearLevel;
    settings.farLevel = c.farLevel;
    const auto draw = [&] {
      EzDofShader shader(kW, kH);
      EXPECT_TRUE(shader.setUp());
      render(shader, settings);
      std::vector<std::vector<std::uint8_t>> out;
      for (std::uint32_t i = 0; i < EzDofShader::kLevelCount; ++i) out.push_back(bytes(shader.level(i)));
      out.push_back(bytes(target_));
      return out;
    };
    const std::vector<std::vector<std::uint8_t>> spans = draw();
    std::vector<d3d::ShaderSpanKernel> kept;
    for (SceneShader s : withSpans) {
      kept.push_back(d3d::registerShaderSpanKernel(kernelIdOf(shaders::sceneShaderBytecode(s)), nullptr));
      EXPECT_NE(kept.back(), nullptr);
    }
    const std::vector<std::vector<std::uint8_t>> pixels = draw();
    for (std::size_t i = 0; i < kept.size(); ++i) {
      d3d::registerShaderSpanKernel(kernelIdOf(shaders::sceneShaderBytecode(withSpans[i])), kept[i]);
    }
    ASSERT_EQ(spans.size(), pixels.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_FALSE(spans[i].empty());
      EXPECT_TRUE(spans[i] == pixels[i]) << c.what << ", target " << i;
    }
  }
}

// "BlurPower" 0: every pass samples its centre, so level 7 is the copy of
// the scene in level 0; the far side (opacity 1) takes it unblurred.
TEST_F(EzDofTest, BlurPowerZeroBlursNothing) {
  EzDofShader shader(kW, kH);
  ASSERT_TRUE(shader.setUp());
  EzDofSettings settings;
  settings.blurPower = 0.0f;
  render(shader, settings);
  EXPECT_EQ(bytes(shader.level(7)), bytes(shader.level(0)));
  settings.blurPower = 1.0f;
  render(shader, settings);
  EXPECT_NE(bytes(shader.level(7)), bytes(shader.level(0)));
}

TEST_F(EzDofTest, TheChainRunsEightPassesAndTheCompositeOntoSubBufferTwo) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->ezdofEnable, true);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxEzDof");
  ASSERT_EQ(passes.size(), 9u);
  const EzDofShader& shader = *chain_->ezDof_.shader();
  for (std::uint32_t i = 0; i < 8; ++i) {
    ASSERT_EQ(passes[i].renderTargets.size(), 1u);
    EXPECT_EQ(passes[i].renderTargets[0].second.id, d3d::objectId(shader.level(i).renderTargetView_));
  }
  const d3d::DrawRecord& blend = passes.back();
  ASSERT_EQ(blend.renderTargets.size(), 1u);
  EXPECT_EQ(blend.renderTargets[0].second.id, d3d::objectId(manager_->getScreen(0)->getSubBufferTarget(2)));
  EXPECT_TRUE(blend.blend.renderTarget[0].blendEnable);
  EXPECT_EQ(blend.blend.renderTarget[0].destBlend, d3d::kBlendInvSrcAlpha);
  EXPECT_EQ(blend.blend.renderTarget[0].srcBlendAlpha, d3d::kBlendZero);
}

}  // namespace
}  // namespace ovn::test

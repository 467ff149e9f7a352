/*
 * Checks a glow filter that keeps a trail from frame to frame. Two kernel tests pin the formulas
 * of the masked blur and the trail blend; the fixture tests then run the whole filter on a 64x36
 * source, alone or within the chain. Target 5 carries the state between frames: a render blends
 * new glow with what it holds and writes the result back there. The first render after creation
 * only clears, without drawing, so tests that look at the passes or the trail render once before
 * they measure.
 */
#include "engine/postfx/post_fx_cfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

using Texel = std::array<std::uint8_t, 4>;

// Mask alpha 0 and alphas from 0.99 up keep the pixel at a gain of 1.3; anything between is cut to
// zero, down to 1/255, the smallest step an 8-bit alpha can hold. The pair 0.989 and 0.99 pins the
// upper limit. A kept red of 0.5 comes out as 0.65, and alpha is scaled the same way.
TEST(CFilterKernels, TheFirstVerticalBlurCutsPartlyMaskedPixels) {
  struct Case {
    float maskAlpha;
    bool cut;
  };
  const Case cases[] = {{0.0f, false},        {0.99f, false}, {1.0f, false},
                        {1.0f / 255.0f, true}, {0.5f, true},   {0.989f, true}};
  for (const Case& c : cases) {
    FixedTextures textures;
    textures.texel[0] = F4{0.5f, 0.25f, 0.125f, 0.5f};
    textures.texel[1] = F4{0.0f, 0.0f, 0.0f, c.maskAlpha};
    const std::vector<F4> taps(6, F4{0.5f, 0.5f, 0.0f, 0.0f});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::CFilterCutPs), Constants(16), taps, &textures);
    // The five weights sum to 1: the blur of a flat colour is that colour.
    const float gain = c.cut ? 0.0f : 1.3f;
    EXPECT_NEAR(out.x, 0.5f * gain, 1e-4f) << c.maskAlpha;
    EXPECT_NEAR(out.w, 0.5f * gain, 1e-4f) << c.maskAlpha;
  }
}

// GlowBright scales the old trail and TrailDrop the new glow: 0.5 x 0.6 + 0.5 x 0.8 = 0.7. The sum
// is held between 0 and the clamp value, so 1.4 becomes 0.9 and -0.8 becomes 0. Alpha comes out as
// 1 although both inputs have 0.
TEST(CFilterKernels, TheTrailBlendsLastFramesTrailWithTheGlowAndClamps) {
  struct Case {
    float trail, glow, clampValue, expected;
  };
  // GlowBright 0.6, TrailDrop 0.8.
  const Case cases[] = {{1.0f, 0.0f, 1.0f, 0.6f}, {0.5f, 0.5f, 1.0f, 0.7f}, {1.0f, 1.0f, 0.9f, 0.9f},
                        {0.0f, -1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    FixedTextures textures;
    textures.texel[0] = F4{c.glow, c.glow, c.glow, 0.0f};
    textures.texel[1] = F4{c.trail, c.trail, c.trail, 0.0f};
    Constants constants(16);
    constants.set(0, {0.6f, 0.8f, c.clampValue});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::CFilterTrailPs), constants,
                             {F4{}, F4{0.5f, 0.5f, 0.0f, 0.0f}}, &textures);
    EXPECT_NEAR(out.x, c.expected, 1e-5f) << c.trail << " " << c.glow;
    EXPECT_EQ(out.w, 1.0f);
  }
}

class CFilterTest : public PostFxTest {
protected:
  void SetUp() override {
    PostFxTest::SetUp();
    d3d::setExecution(device_, true, 2);
    ASSERT_TRUE(source_.createRenderTarget(64, 36, CFilterShader::kTargetFormat, 1));
  }
  void TearDown() override {
    source_.release();
    d3d::setExecution(device_, false);
    PostFxTest::TearDown();
  }
  CFilterShader& filter() { return *chain_->cFilter_.shader(); }
  void render() {
    RenderContext context(immediate_, nullptr);
    context.reset();
    filter().render(context, source_.shaderResourceView_);
  }
  // Channel k of texel 0 of target i.
  std::uint8_t first(std::uint32_t target, std::size_t k = 2) {
    const std::vector<std::uint8_t> bytes = texels(filter().target(target));
    // 0xEE stands for a failed read; it matches none of the values the tests expect, so an empty
    // read cannot pass as a black texel.
    return bytes.size() > k ? bytes[k] : 0xEE;
  }
  TextureSurface source_;
};

TEST_F(CFilterTest, SixTargetsOf256AndTheFirstRenderClearsTheBlursOnly) {
  CFilterShader& f = filter();
  ASSERT_TRUE(f.isReady());
  for (std::uint32_t i = 0; i < CFilterShader::kTargetCount; ++i) {
    EXPECT_EQ(f.target(i).getWidth(), 256u);
    EXPECT_EQ(f.target(i).getHeight(), 256u);
  }
  // Targets 3 to 5 were cleared when they were made.
  for (std::uint32_t i = 3; i < 6; ++i) {
    for (std::uint8_t b : texels(f.target(i))) ASSERT_EQ(b, 0) << "target " << i;
  }
  EXPECT_TRUE(f.clearPending());
  // The same non-zero value everywhere shows afterwards which targets the render cleared: 0 to 2
  // turn to 0, while 3 to 5, the trail among them, keep their 9.
  for (std::uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(fill(f.target(i), [](std::uint32_t, std::uint32_t) { return Texel{9, 9, 9, 9}; }));
  d3d::clearDrawLog(immediate_);
  render();
  EXPECT_FALSE(f.clearPending());
  EXPECT_EQ(d3d::drawCount(immediate_), 0u);
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(first(i), i < 3 ? 0 : 9) << "target " << i;
  // The render settings' reset asks for another clear.
  config_->resetEffects(false, false);
  EXPECT_TRUE(f.clearPending());
}

TEST_F(CFilterTest, WithoutNewGlowTheTrailFadesByGlowBrightAFrame) {
  CFilterShader& f = filter();
  // Without this render the first one in the loop would only clear, and target 5 would still hold
  // 200 where 120 is expected.
  render();  // the first frame clears
  // Mask alpha 0: the glow pass keeps nothing.
  ASSERT_TRUE(fill(source_, [](std::uint32_t, std::uint32_t) { return Texel{255, 255, 255, 0}; }));
  ASSERT_TRUE(fill(f.target(5), [](std::uint32_t, std::uint32_t) { return Texel{200, 200, 200, 255}; }));
  f.glowBright_ = 0.6f;
  f.trailDrop_ = 0.8f;
  f.clampValue_ = 1.0f;
  float expected = 200.0f;
  for (int n = 1; n <= 4; ++n) {
    render();
    expected *= 0.6f;
    // The values run 120, 72, 43.2, 25.92. The tolerance grows with n because each frame starts
    // from the rounded bytes of the one before.
    EXPECT_NEAR(first(5), expected, 1.5f * n) << "frame " << n;
    EXPECT_EQ(first(5, 3), 255) << "alpha 1";
  }
}

TEST_F(CFilterTest, TheClampValueCapsEveryChannelOfTheTrail) {
  CFilterShader& f = filter();
  render();
  // A fully masked white picture glows at Glowness2 x 1.3 x 1.3.
  ASSERT_TRUE(fill(source_, [](std::uint32_t, std::uint32_t) { return Texel{255, 255, 255, 255}; }));
  f.glowBright_ = 0.6f;
  f.trailDrop_ = 0.8f;
  f.glowness2_ = 2.5f;
  // Low enough to be reached at once: a glow of only 1.0 already adds 1.0 x 0.8, well over 0.5. As
  // a byte the cap is 127.5, hence the bounds 127 and 128 below.
  f.clampValue_ = 0.5f;
  for (int n = 0; n < 3; ++n) render();
  const std::vector<std::uint8_t> trail = texels(f.target(5));
  ASSERT_FALSE(trail.empty());
  for (std::size_t i = 0; i < trail.size(); i += 4) {
    for (std::size_t k = 0; k < 3; ++k) ASSERT_LE(trail[i + k], 128) << "texel " << i / 4;
  }
  // The lower bound proves that the trail reached the cap; a black picture would satisfy the loop
  // above.
  EXPECT_GE(trail[2], 127);
}

TEST_F(CFilterTest, TheChainRunsSixPassesAndTheCompositeReadsTheTrail) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->outlineMode_, 1);
  writeSetting(config_->silhouetteEnable, false);
  // The chain's first frame only clears the filter's targets and leaves no passes. The log is
  // emptied in each round, so the checks below see the second frame alone.
  for (int i = 0; i < 2; ++i) {
    chain_->queueCommands();
    d3d::clearDrawLog(immediate_);
    frame();
  }
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxCFilter");
  ASSERT_EQ(passes.size(), 6u);
  EXPECT_EQ(passes[1].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::CFilterCutPs)));
  EXPECT_EQ(passes[4].count, 3u) << "the trail blend draws the triangle";
  const TextureSurface* trail = chain_->cFilter_.getTrailTarget();
  ASSERT_NE(trail, nullptr);
  ASSERT_EQ(passes[5].renderTargets.size(), 1u);
  EXPECT_EQ(passes[5].renderTargets[0].second.id, d3d::objectId(trail->renderTargetView_));
  const std::vector<d3d::DrawRecord> composite = d3d::drawsInMarker(immediate_, u"PostFxFinal::Render()");
  ASSERT_FALSE(composite.empty());
  bool bound = false;
  for (const auto& [slot, view] : composite.back().ps.resources) {
    bound = bound || (slot == shaders::kFinalCFilterTexture && view.id == d3d::objectId(trail->shaderResourceView_));
  }
  EXPECT_TRUE(bound);
}

TEST_F(CFilterTest, SettingsThatAreNoNumberCountAsTheirDefaults) {
  struct Case {
    float value;
    float expected[4];  // GlowBright, TrailDrop, Glowness2, ClampValue
  };
  const Case cases[] = {{0.3f, {0.3f, 0.3f, 0.3f, 0.3f}}, {NAN, {0.6f, 0.8f, 2.5f, 0.9f}},
                        {-INFINITY, {0.6f, 0.8f, 2.5f, 0.9f}}};
  for (const Case& c : cases) {
    // All four settings get the same value, so the expected columns show each field falling back
    // to its own default. The setting cutoff ends up in clampValue_.
    for (float* v : {&config_->glowBright, &config_->trailDrop, &config_->glowness2, &config_->cutoff}) {
      writeSetting(*v, c.value);
    }
    // prepareFrame takes the settings and Render hands them on to the shader, so the fields are
    // read after both calls.
    chain_->cFilter_.prepareFrame(*config_);
    RenderContext context(immediate_, nullptr);
    chain_->cFilter_.Render(context);
    const CFilterShader& f = filter();
    EXPECT_EQ(f.glowBright_, c.expected[0]) << c.value;
    EXPECT_EQ(f.trailDrop_, c.expected[1]) << c.value;
    EXPECT_EQ(f.glowness2_, c.expected[2]) << c.value;
    EXPECT_EQ(f.clampValue_, c.expected[3]) << c.value;
  }
}

// Without the graphics heap the pairs cannot be made: the filter draws
// nothing and the composite still receives target 5.
TEST_F(CFilterTest, WithoutTheGraphicsHeapTheFilterDrawsNothing) {
  graphics::finalizeAllocator();
  {
    // This filter is built and destroyed while the heap is gone; the inner scope ends before the
    // heap is made again.
    PostFxCFilter filter;
    ASSERT_NE(filter.shader(), nullptr);
    EXPECT_FALSE(filter.shader()->isReady());
    EXPECT_NE(filter.getTrailTarget(), nullptr);
    RenderContext context(immediate_, nullptr);
    d3d::clearDrawLog(immediate_);
    filter.Render(context);
    // A working filter draws nothing in its first render either, since that one only clears. Only
    // the second call tells the two apart.
    filter.Render(context);
    EXPECT_EQ(d3d::drawCount(immediate_), 0u);
  }
  // The heap must be back before TearDown and the tests that follow.
  ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
}

}  // namespace
}  // namespace ovn::test

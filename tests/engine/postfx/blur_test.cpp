#include "engine/postfx/post_fx_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

class BlurTest : public PostFxTest {
protected:
  void SetUp() override {
    PostFxTest::SetUp();
    d3d::setExecution(device_, true, 2);
    ASSERT_TRUE(source_.createRenderTarget(64, 36, BlurShader::kFormat, 1));
    ASSERT_TRUE(target_.createRenderTarget(64, 36, BlurShader::kFormat, 1));
  }
  void TearDown() override {
    source_.release();
    target_.release();
    d3d::setExecution(device_, false);
    PostFxTest::TearDown();
  }
  void blur(float blendAlpha, float blurPower) {
    BlurShader& shader = *chain_->blur_.shader();
    shader.blendAlpha_ = blendAlpha;
    shader.blurPower_ = blurPower;
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, source_.shaderResourceView_, target_.renderTargetView_, 64, 36);
  }
  TextureSurface source_;
  TextureSurface target_;
};

TEST_F(BlurTest, FourSquareLevelsOf512) {
  const BlurShader& shader = *chain_->blur_.shader();
  ASSERT_TRUE(shader.isSetUp());
  for (std::uint32_t i = 0; i < BlurShader::kTargetCount; ++i) {
    EXPECT_EQ(shader.level(i).getWidth(), 512u);
    EXPECT_EQ(shader.level(i).getHeight(), 512u);
  }
}

// A flat source over another picture: the blend mixes the colours by
// "BlendAlpha" and keeps the picture's alpha.
TEST_F(BlurTest, BlendAlphaMixesTheBlurredCopyOverThePictureAndKeepsItsAlpha) {
  struct Case {
    float blendAlpha;
    std::uint8_t expected[4];  // memory order B, G, R, A
  };
  const Case cases[] = {{0.0f, {200, 100, 0, 0x40}}, {1.0f, {0, 50, 250, 0x40}}, {0.5f, {100, 75, 125, 0x40}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(fill(source_, [](std::uint32_t, std::uint32_t) { return std::array<std::uint8_t, 4>{0, 50, 250, 0x80}; }));
    ASSERT_TRUE(fill(target_, [](std::uint32_t, std::uint32_t) { return std::array<std::uint8_t, 4>{200, 100, 0, 0x40}; }));
    const std::vector<std::uint8_t> before = texels(target_);
    blur(c.blendAlpha, 1.0f);
    const std::vector<std::uint8_t> after = texels(target_);
    ASSERT_EQ(after.size(), before.size());
    if (c.blendAlpha == 0.0f) {
      EXPECT_EQ(after, before) << "byte-identical";
      continue;
    }
    for (std::size_t i = 0; i < after.size(); i += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_NEAR(after[i + k], c.expected[k], 1) << c.blendAlpha << " texel " << i / 4 << " channel " << k;
      }
    }
  }
}

TEST_F(BlurTest, BlurPowerZeroOnlyResamples) {
  // Stripes a texel wide: any blur mixes them.
  ASSERT_TRUE(fill(source_, [](std::uint32_t x, std::uint32_t) {
    return x % 2 ? std::array<std::uint8_t, 4>{255, 255, 255, 255} : std::array<std::uint8_t, 4>{0, 0, 0, 255};
  }));
  const BlurShader& shader = *chain_->blur_.shader();
  blur(1.0f, 0.0f);
  const std::vector<std::uint8_t> copy = texels(shader.level(0));
  EXPECT_EQ(texels(shader.level(3)), copy);
  blur(1.0f, 1.0f);
  EXPECT_NE(texels(shader.level(3)), copy);
  EXPECT_EQ(texels(shader.level(0)), copy);
}

TEST_F(BlurTest, TheChainRunsThreePassesAndTheBlendIntoSubBufferFive) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->blur2DEnable, true);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxBlur");
  ASSERT_EQ(passes.size(), 5u);
  const BlurShader& shader = *chain_->blur_.shader();
  for (std::uint32_t i = 0; i < 4; ++i) {
    ASSERT_EQ(passes[i].renderTargets.size(), 1u);
    EXPECT_EQ(passes[i].renderTargets[0].second.id, d3d::objectId(shader.level(i).renderTargetView_));
  }
  const d3d::DrawRecord& blend = passes.back();
  ASSERT_EQ(blend.renderTargets.size(), 1u);
  EXPECT_EQ(blend.renderTargets[0].second.id,
            d3d::objectId(manager_->getScreen(0)->getSubBufferTarget(Screen::kFinalBuffer)));
  EXPECT_EQ(blend.ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::BlurBlendPs)));
  EXPECT_TRUE(blend.blend.renderTarget[0].blendEnable);
  EXPECT_EQ(blend.blend.renderTarget[0].srcBlend, d3d::kBlendSrcAlpha);
  EXPECT_EQ(blend.blend.renderTarget[0].srcBlendAlpha, d3d::kBlendZero);
  EXPECT_EQ(blend.blend.renderTarget[0].destBlendAlpha, d3d::kBlendOne);
}

// The copy, the box passes and the blend take their taps in fixed point
// (their kernels' traits promise the taps), each within one code of the
// float sampler and writers over the same texels: over the five passes
// every level and the blended picture lie within two codes of the float
// passes' (the traits' promise taken away), and few texels differ, over a
// picture of fine stripes and gradients, at blend alphas between and at
// the ends (0 keeps the picture as it was).
TEST_F(BlurTest, FixedPointPassesComeWithinTwoCodesOfTheFloatPasses) {
  const std::uint32_t kernels[] = {kernelIdOf(shaders::shaderBytecode(shaders::Shader::BlurCopyPs)),
                                   kernelIdOf(shaders::shaderBytecode(shaders::Shader::BloomBoxPs)),
                                   kernelIdOf(shaders::shaderBytecode(shaders::Shader::BlurBlendPs))};
  d3d::KernelTraits promised[3];
  for (std::size_t k = 0; k < 3; ++k) {
    promised[k] = d3d::findShaderKernelTraits(kernels[k]);
    ASSERT_EQ(promised[k].spanTapSlot, 0);
  }
  // (A picture of its own for each alpha, and levels filled anew before
  // each run: work seen again over the same contents would take the bytes
  // it made before, or leave a level holding them as it is.)
  std::uint32_t seed = 0;
  const auto picture = [&](std::uint32_t x, std::uint32_t y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x % 3 == 0 ? 255 : x * 4 + seed),
                                       static_cast<std::uint8_t>(y * 7), static_cast<std::uint8_t>((x * y) % 256),
                                       static_cast<std::uint8_t>(x % 2 ? 0 : 255)};
  };
  const auto run = [&](float blendAlpha) {
    for (std::uint32_t i = 0; i < BlurShader::kTargetCount; ++i) {
      EXPECT_TRUE(fill(chain_->blur_.shader()->level(i),
                       [](std::uint32_t, std::uint32_t) { return std::array<std::uint8_t, 4>{1, 2, 3, 4}; }));
    }
    EXPECT_TRUE(fill(source_, picture));
    EXPECT_TRUE(fill(target_, [&](std::uint32_t x, std::uint32_t y) { return picture(63 - x, y); }));
    blur(blendAlpha, 0.713f);
    std::vector<std::vector<std::uint8_t>> out;
    for (std::uint32_t i = 0; i < BlurShader::kTargetCount; ++i) out.push_back(texels(chain_->blur_.shader()->level(i)));
    out.push_back(texels(target_));
    return out;
  };
  for (const float blendAlpha : {0.35f, 1.0f, 0.0f}) {
    SCOPED_TRACE(testing::Message() << "blend alpha " << blendAlpha);
    ++seed;
    const std::vector<std::vector<std::uint8_t>> fixed = run(blendAlpha);
    for (std::size_t k = 0; k < 3; ++k) {
      d3d::KernelTraits floats = promised[k];
      floats.spanTapSlot = -1;
      floats.spanTapCorners = false;
      d3d::registerShaderKernelTraits(kernels[k], floats);
    }
    const std::vector<std::vector<std::uint8_t>> floats = run(blendAlpha);
    for (std::size_t k = 0; k < 3; ++k) d3d::registerShaderKernelTraits(kernels[k], promised[k]);
    ASSERT_EQ(fixed.size(), floats.size());
    for (std::size_t level = 0; level < fixed.size(); ++level) {
      ASSERT_EQ(fixed[level].size(), floats[level].size());
      ASSERT_FALSE(fixed[level].empty());
      int worst = 0;
      std::size_t differing = 0;
      for (std::size_t i = 0; i < fixed[level].size(); ++i) {
        const int d = std::abs(int{fixed[level][i]} - int{floats[level][i]});
        worst = std::max(worst, d);
        differing += d != 0 ? 1 : 0;
      }
      EXPECT_LE(worst, 2) << "level " << level;
      EXPECT_LT(differing, fixed[level].size() / 10) << "level " << level;
      if (blendAlpha == 0.0f && level == BlurShader::kTargetCount) {
        EXPECT_EQ(differing, 0u);
      }
    }
  }
}

// Settings that are no number count as their defaults; others are held to
// their ranges.
TEST_F(BlurTest, TheSwapStepCopiesTheSettingsWithinTheirRanges) {
  struct Case {
    float blendAlpha, blurPower, expectedAlpha, expectedPower;
  };
  const float inf = INFINITY;
  const Case cases[] = {{0.25f, 1.5f, 0.25f, 1.5f}, {NAN, NAN, 1.0f, 0.5f}, {-1.0f, 5.0f, 0.0f, 2.0f},
                        {inf, -inf, 1.0f, 0.5f}};
  for (const Case& c : cases) {
    writeSetting(config_->blur2DBlendAlpha, c.blendAlpha);
    writeSetting(config_->blur2DBlurPower, c.blurPower);
    chain_->blur_.prepareFrame(*config_);
    RenderContext context(immediate_, nullptr);
    chain_->blur_.Render(context);
    EXPECT_EQ(chain_->blur_.shader()->blendAlpha_, c.expectedAlpha) << c.blendAlpha;
    EXPECT_EQ(chain_->blur_.shader()->blurPower_, c.expectedPower) << c.blurPower;
  }
}

}  // namespace
}  // namespace ovn::test

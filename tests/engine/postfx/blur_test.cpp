#include "engine/postfx/post_fx_blur.h"

#include <gtest/gtest.h>

#include <cmath>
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

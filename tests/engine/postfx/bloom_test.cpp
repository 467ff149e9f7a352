/*
 * Checks bloom from its arithmetic up to a whole frame. Plain tests cover the target sizes, the
 * blur weights and the mask kernel; the last test draws one flat bright colour through the chain
 * and reads the result back, so its expected value follows from the mask formula. That test
 * depends on order: settings first, then queueCommands, then a cleared draw log, then the frame.
 */
#include "engine/postfx/post_fx_bloom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;

// Targets 0 and 1 share the quarter size, 2 and 3 may halve it, and 7 has the full size. For 1080
// the height goes 270, 135, 67, dropping the odd half; another halving would give 33, below 64, so
// targets 4 to 6 repeat 120x67.
TEST(BloomTargets, AQuarterThenHalvesWhileBothSidesStayAtLeast64) {
  struct Case {
    std::uint32_t width, height;
    std::uint32_t expected[8][2];
  };
  const Case cases[] = {
      {1920, 1080, {{480, 270}, {480, 270}, {240, 135}, {120, 67}, {120, 67}, {120, 67}, {120, 67}, {1920, 1080}}},
      // A quarter below 128 on one side stops at once.
      {400, 240, {{100, 60}, {100, 60}, {100, 60}, {100, 60}, {100, 60}, {100, 60}, {100, 60}, {400, 240}}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t i = 0; i < 8; ++i) {
      std::uint32_t w = 0, h = 0;
      BloomShader::targetSize(i, c.width, c.height, &w, &h);
      EXPECT_EQ(w, c.expected[i][0]) << c.width << " target " << i;
      EXPECT_EQ(h, c.expected[i][1]) << c.width << " target " << i;
    }
  }
}

TEST(BloomWeights, GaussianOfTheVarianceNormalisedOverFifteenTaps) {
  BloomShader bloom;
  bloom.variance_ = 12.0f;
  bloom.computeWeights();
  float g[8];
  float s = 1.0f;
  for (int k = 0; k < 8; ++k) {
    // The divisor 24 is twice the variance. Offsets 1 to 7 lie on both sides of the centre and
    // count twice, so eight stored weights make 15 taps: weight0_ holds offsets 0 to 3, weight1_
    // offsets 4 to 7.
    g[k] = std::exp(-static_cast<float>(k * k) / 24.0f);
    if (k) s += 2.0f * g[k];
  }
  EXPECT_FLOAT_EQ(g[7], std::exp(-49.0f / 24.0f));
  EXPECT_FLOAT_EQ(bloom.weight0_[0], 1.0f / s);
  EXPECT_FLOAT_EQ(bloom.weight1_[3], std::exp(-49.0f / 24.0f) / s);
  float total = bloom.weight0_[0];
  for (int k = 1; k < 8; ++k) total += 2.0f * (k < 4 ? bloom.weight0_[k] : bloom.weight1_[k - 4]);
  EXPECT_NEAR(total, 1.0f, 1e-6f);
  // A variance of 0 (or none) keeps the centre tap only.
  for (const float variance : {0.0f, -1.0f, NAN}) {
    // NaN fails every ordered comparison, so a plain test for variance <= 0 would let it through
    // to the weights.
    bloom.variance_ = variance;
    bloom.computeWeights();
    EXPECT_EQ(bloom.weight0_[0], 1.0f);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(bloom.weight0_[k], 0.0f);
    for (float w : bloom.weight1_) EXPECT_EQ(w, 0.0f);
  }
}

TEST(BloomKernels, TheMaskPassesOnlyWhatIsBrighterThanTheThreshold) {
  struct Case {
    float luma;
    float expected;  // red of the mask for a grey of that luma
  };
  // Threshold 1.5, scale 2: t = saturate((luma - 1.5) / 2).
  for (const Case& c : {Case{1.5f, 0.0f}, Case{0.5f, 0.0f}, Case{2.5f, 2.5f * 2.0f * 0.5f}, Case{3.5f, 7.0f}}) {
    FixedTextures textures;
    textures.texel[0] = F4{c.luma, c.luma, c.luma, 0.25f};
    Constants constants(16);
    constants.set(0, {1.5f, 2.0f});
    const F4 out = runKernel(shaders::shaderBytecode(shaders::Shader::BloomMaskPs), constants,
                             {F4{}, F4{0.5f, 0.5f, 0.5f, 0.5f}}, &textures);
    EXPECT_NEAR(out.x, c.expected, 1e-5f) << c.luma;
    EXPECT_EQ(out.w, 0.25f);
  }
}

// Half floats as the targets hold them.
float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = (h >> 15) & 1u, exponent = (h >> 10) & 0x1Fu, mantissa = h & 0x3FFu;
  // Exponent 0 has no implied leading bit; the others add it as 0x400. For 0x4C00 the exponent is
  // 19 and the mantissa 0: 1024 x 2^(19 - 25) = 16.
  float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                              : std::ldexp(static_cast<float>(mantissa | 0x400u), static_cast<int>(exponent) - 25);
  return sign ? -value : value;
}

class BloomTest : public PostFxTest {};

TEST_F(BloomTest, ABrightSceneBloomsIntoTheFullSizeTargetThatTheCompositeAdds) {
  d3d::setExecution(device_, true, 2);
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->bloomEnable, true);
  // Well over the threshold, (8 - 2.9) / 2 = 2.55 saturates to t = 1, so the mask writes 8 x 2 x
  // 1.
  const float bright[4] = {8.0f, 8.0f, 8.0f, 1.0f};
  for (int i = 0; i < 4; ++i) writeSetting(config_->clearColor[i], bright[i]);
  chain_->queueCommands();
  EXPECT_EQ(chain_->flags() & 0x1u, 0x1u);
  d3d::clearDrawLog(immediate_);
  frame();
  // Eight passes, the Gaussian ones among them.
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxBloom::Render()");
  ASSERT_EQ(passes.size(), 8u);
  EXPECT_EQ(passes[1].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::BloomGaussHPs)));
  EXPECT_EQ(passes[2].ps.kernelId, kernelIdOf(shaders::shaderBytecode(shaders::Shader::BloomGaussVPs)));
  const TextureSurface* output = chain_->bloom_.getOutput();
  ASSERT_NE(output, nullptr);
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(output->resource_, 0);
  ASSERT_GE(bytes.size(), 8u);
  std::uint16_t red = 0;
  std::memcpy(&red, bytes.data(), 2);
  // Grey 8 over the threshold 2.9 at scale 2: 16 everywhere, blurred and
  // averaged it stays 16.
  EXPECT_NEAR(halfToFloat(red), 16.0f, 0.1f);
  const std::vector<d3d::DrawRecord> composite = d3d::drawsInMarker(immediate_, u"PostFxFinal::Render()");
  ASSERT_FALSE(composite.empty());
  bool bound = false;
  for (const auto& [slot, view] : composite[0].ps.resources) {
    bound = bound || (slot == 1 && view.id == d3d::objectId(output->shaderResourceView_));
  }
  EXPECT_TRUE(bound);
  d3d::setExecution(device_, false);
}

}  // namespace
}  // namespace ovn::test

/*
 * Checks an edge glow made by one copy draw and five compute steps. The mask is copied to target
 * 0, four blur steps alternate between targets 1 and 2, and a last step writes to target 3 how far
 * the blurred colour lies from the mask, where the mask's alpha marks it. The tests recompute
 * these steps on the CPU and compare whole images byte for byte, so their float arithmetic has to
 * round as the shader's does. Most use a shader of their own, 32x16, to keep that small; the
 * chain's has targets of 1024x512.
 */
#include "engine/postfx/post_fx_edge_bloom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

using Texel = std::array<std::uint8_t, 4>;

class EdgeBloomTest : public PostFxTest {
protected:
  // Both sides are multiples of the group size 8, so the image is 4 by 2 whole groups.
  static constexpr std::uint32_t kW = 32;
  static constexpr std::uint32_t kH = 16;
  void SetUp() override {
    PostFxTest::SetUp();
    d3d::setExecution(device_, true, 2);
    ASSERT_TRUE(mask_.createRenderTarget(kW, kH, EdgeBloomShader::kFormat, 1));
  }
  void TearDown() override {
    mask_.release();
    d3d::setExecution(device_, false);
    PostFxTest::TearDown();
  }
  void render(EdgeBloomShader& shader, float scale) {
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, mask_.shaderResourceView_, kW, kH, scale);
  }
  // The largest colour byte of target 3 within columns [x0, x1).
  std::uint8_t brightest(const EdgeBloomShader& shader, std::uint32_t x0, std::uint32_t x1) {
    // The indexing takes target 3 to be kW by kH, so this suits shaders built at that size and not
    // the chain's. Alpha is left out because it holds the blurred alpha, which is not zero in a
    // marked region without glow.
    const std::vector<std::uint8_t> t = texels(shader.target(3));
    std::uint8_t most = 0;
    for (std::uint32_t y = 0; y < kH; ++y) {
      for (std::uint32_t x = x0; x < x1; ++x) {
        for (std::uint32_t c = 0; c < 3; ++c) most = std::max(most, t[(y * kW + x) * 4 + c]);
      }
    }
    return most;
  }
  TextureSurface mask_;
};

TEST_F(EdgeBloomTest, TheChainsTargetsAre1024By512InGroupsOf8By8) {
  const EdgeBloomShader* shader = chain_->edgeBloom_.shader();
  ASSERT_NE(shader, nullptr);
  ASSERT_TRUE(shader->isReady());
  for (std::uint32_t i = 0; i < EdgeBloomShader::kTargetCount; ++i) {
    EXPECT_EQ(shader->target(i).getWidth(), 1024u);
    EXPECT_EQ(shader->target(i).getHeight(), 512u);
    EXPECT_EQ(shader->target(i).getFormat(), EdgeBloomShader::kFormat);
    EXPECT_NE(shader->target(i).shaderResourceView_, nullptr) << i;
    // Target 0 has no unordered view: it is filled by a draw through its render target view, the
    // others by compute steps.
    EXPECT_EQ(shader->unorderedView(i) != nullptr, i > 0) << i;
  }
  EXPECT_EQ(shader->groupsX(), 128u);
  EXPECT_EQ(shader->groupsY(), 64u);
  EXPECT_EQ(chain_->edgeBloom_.getOutput(), &shader->target(3));
}

// Left half white, right half dark grey: only the edge between them glows,
// and only where the mask's alpha marks it.
TEST_F(EdgeBloomTest, OnlyMarkedEdgesGlow) {
  struct Case {
    const char* what;
    std::uint8_t alpha;
    bool edge;
    float scale;
    bool glows;
  };
  const Case cases[] = {
      {"marked edge", 255, true, 1.0f, true},
      {"unmarked edge", 0, true, 1.0f, false},
      {"flat marked region", 255, false, 1.0f, false},
      {"marked edge at scale 0", 255, true, 0.0f, false},
  };
  for (const Case& c : cases) {
    EdgeBloomShader shader(kW, kH);
    ASSERT_TRUE(shader.setUp());
    ASSERT_TRUE(fill(mask_, [&](std::uint32_t x, std::uint32_t) {
      // && binds tighter than ?:, so without an edge the whole mask is 60; with one, columns 0 to
      // 15 are 255.
      const std::uint8_t v = c.edge && x < kW / 2 ? 255 : 60;
      return Texel{v, v, v, c.alpha};
    }));
    render(shader, c.scale);
    // Columns 13 to 18, three on either side of the step between 15 and 16. A blur reaches two
    // texels, four of them eight, so the edge can affect columns 8 to 23 and the outer four on
    // each side stay black.
    EXPECT_EQ(brightest(shader, kW / 2 - 3, kW / 2 + 3) > 0, c.glows) << c.what;
    // Far from the edge the blur agrees with the mask.
    EXPECT_EQ(brightest(shader, 0, 4), 0) << c.what;
    EXPECT_EQ(brightest(shader, kW - 4, kW), 0) << c.what;
  }
}

// The compute steps' bytes, worked out texel by texel here: four blurs of
// the copy (each texel the mean of nine, edges repeated), then the
// difference from the mask where its alpha marks it, over a mask of every
// kind of value (blocks at the image's edges and inside it alike).
TEST_F(EdgeBloomTest, TheComputeStepsGiveTheBytesOfTheirFormulas) {
  // Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. NaN fails x > 0 and
  // gives 0.
  const auto toByte = [](float x) {
    const float s = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(s * 255.0f + 0.5f);
  };
  const auto code = [](std::uint8_t b) { return static_cast<float>(b) * (1.0f / 255.0f); };
  EdgeBloomShader shader(kW, kH);
  ASSERT_TRUE(shader.setUp());
  ASSERT_TRUE(fill(mask_, [](std::uint32_t x, std::uint32_t y) {
    // Unsigned multiplication wraps, and its top byte serves as a repeatable scattered value. Zero
    // alpha on every third diagonal sets unmarked texels right beside marked ones.
    const auto v = [&](std::uint32_t k) { return static_cast<std::uint8_t>((x * 37 + y * 101 + k * 53) * 2654435761u >> 24); };
    return Texel{v(0), v(1), v(2), static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : v(3))};
  }));
  const float scale = 1.7f;
  render(shader, scale);
  // The calculation starts from the copy as the shader made it, so only the compute steps are
  // judged here. Nothing after the copy writes to target 0.
  std::vector<std::uint8_t> level = texels(shader.target(0));
  ASSERT_EQ(level.size(), std::size_t{kW} * kH * 4);
  constexpr int kTaps[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<std::uint8_t> next(level.size());
    for (int y = 0; y < static_cast<int>(kH); ++y) {
      for (int x = 0; x < static_cast<int>(kW); ++x) {
        for (int c = 0; c < 4; ++c) {
          // The nine bytes are summed as integers, which is exact, and rounding happens once per
          // pass. The factor is 0.111111 and not 1/9, yet white stays white: 2295 x 0.111111 =
          // 254.9997, which rounds to 255.
          std::uint32_t sum = 0;
          for (const auto& tap : kTaps) {
            const int tx = std::clamp(x + tap[0], 0, static_cast<int>(kW) - 1);
            const int ty = std::clamp(y + tap[1], 0, static_cast<int>(kH) - 1);
            sum += level[(static_cast<std::size_t>(ty) * kW + tx) * 4 + c];
          }
          next[(static_cast<std::size_t>(y) * kW + x) * 4 + c] = toByte(static_cast<float>(sum) * (0.111111f / 255.0f));
        }
      }
    }
    // The next pass starts from rounded bytes, as it does when the shader reads its 8-bit targets.
    // Keeping floats between passes would give other bytes.
    level = next;
  }
  EXPECT_TRUE(texels(shader.target(2)) == level);
  const std::vector<std::uint8_t> mask = texels(mask_);
  std::vector<std::uint8_t> glow(level.size());
  for (std::size_t i = 0; i < glow.size(); i += 4) {
    const float bw = code(level[i + 3]);
    const float k = code(mask[i + 3]) * scale;
    // With blurred alpha 255, mask alpha 255 and scale 1.7, a blurred 200 over a mask value of 60
    // gives 140 x 1.7 = 238. The mask colour is weighted by the blurred alpha, the result by the
    // mask's own alpha.
    for (int c = 0; c < 3; ++c) glow[i + c] = toByte(k * std::fabs(code(level[i + c]) - code(mask[i + c]) * bw));
    glow[i + 3] = toByte(bw);
  }
  EXPECT_TRUE(texels(shader.target(3)) == glow);
}

// The mask step reads the mask texel under each target texel through
// maskParam.xy, from a mask of another size and any of the screen's 8-bit
// formats (R8G8 reads alpha 1): the bytes of the formula.
TEST_F(EdgeBloomTest, TheMaskStepReadsEachMaskFormatAtItsOwnSize) {
  struct Case {
    std::uint32_t format;
    std::uint32_t bytes;  // a texel's
    std::uint32_t width, height;
  };
  // The first three masks are larger than the 32x16 targets, at ratios 1.5 and 1.25; the last has
  // their size, where every texel maps to itself.
  const Case cases[] = {{49, 2, 48, 24}, {28, 4, 48, 24}, {87, 4, 40, 20}, {49, 2, 32, 16}};
  const auto toByte = [](float x) {
    const float s = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(s * 255.0f + 0.5f);
  };
  const auto code = [](std::uint8_t b) { return static_cast<float>(b) * (1.0f / 255.0f); };
  const float scale = 2.3f;
  for (const Case& c : cases) {
    EdgeBloomShader shader(kW, kH);
    ASSERT_TRUE(shader.setUp());
    TextureSurface mask;
    ASSERT_TRUE(mask.createRenderTarget(c.width, c.height, c.format, 1));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.width) * c.height * c.bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 23);
    immediate_->updateSubresource(mask.resource_, 0, nullptr, bytes.data(), c.width * c.bytes, 0);
    RenderContext context(immediate_, nullptr);
    context.reset();
    shader.render(context, mask.shaderResourceView_, c.width, c.height, scale);
    // The blur is taken from the shader as it stands, because here the copy also has to resample
    // the mask. Only the last step is recomputed.
    const std::vector<std::uint8_t> blur = texels(shader.target(2));
    std::vector<std::uint8_t> glow(blur.size());
    const float px = static_cast<float>(c.width) / static_cast<float>(kW);
    const float py = static_cast<float>(c.height) / static_cast<float>(kH);
    for (std::uint32_t y = 0; y < kH; ++y) {
      for (std::uint32_t x = 0; x < kW; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * kW + x) * 4;
        // The scaled position is cut down to a whole texel, with no filtering: at ratio 1.5
        // columns 0, 1, 2, 3 read mask columns 0, 1, 3, 4. The last column, 31, reads 46 and stays
        // inside the 48.
        const std::uint8_t* t = bytes.data() + (static_cast<std::size_t>(static_cast<std::uint32_t>(y * py)) * c.width +
                                                static_cast<std::uint32_t>(x * px)) * c.bytes;
        // A mask with two bytes a texel has no blue and no alpha; they read as 0 and 1, so every
        // texel counts as marked.
        float m[4] = {code(t[0]), code(t[1]), 0.0f, 1.0f};
        if (c.bytes == 4) {
          for (int k = 0; k < 4; ++k) m[k] = code(t[k]);
          // Format 87 stores its first and third colour bytes the other way round from the
          // targets.
          if (c.format == 87) std::swap(m[0], m[2]);
        }
        const float bw = code(blur[at + 3]);
        for (int k = 0; k < 3; ++k) glow[at + k] = toByte(m[3] * scale * std::fabs(code(blur[at + k]) - m[k] * bw));
        glow[at + 3] = toByte(bw);
      }
    }
    EXPECT_TRUE(texels(shader.target(3)) == glow) << c.format << " " << c.width;
    mask.release();
  }
}

TEST_F(EdgeBloomTest, TheChainCopiesTheMaskThenRunsFiveComputeSteps) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->edgeBloomEnable, true);
  chain_->queueCommands();
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> passes = d3d::drawsInMarker(immediate_, u"PostFxEdgeBloom");
  ASSERT_EQ(passes.size(), 6u);
  const EdgeBloomShader& shader = *chain_->edgeBloom_.shader();
  ASSERT_EQ(passes[0].renderTargets.size(), 1u);
  EXPECT_EQ(passes[0].renderTargets[0].second.id, d3d::objectId(shader.target(0).renderTargetView_));
  // The blurs swap between 1 and 2 because a step cannot read the texture it writes. An even
  // number of them leaves the result in target 2, and the last step writes target 3.
  const std::uint32_t destinations[5] = {1, 2, 1, 2, 3};
  for (std::uint32_t i = 0; i < 5; ++i) {
    const d3d::DrawRecord& step = passes[i + 1];
    EXPECT_EQ(step.kind, d3d::DrawKind::Dispatch) << i;
    ASSERT_FALSE(step.unorderedAccess.empty()) << i;
    EXPECT_EQ(step.unorderedAccess[0].second.id, d3d::objectId(shader.unorderedView(destinations[i]))) << i;
  }
}

TEST_F(EdgeBloomTest, TheSwapStepHoldsScaleToItsRange) {
  struct Case {
    float setting, scale;
  };
  // Finite values are held to 0 to 5, so 9 becomes 5. Infinity gives the default 1 and not the
  // upper limit, so it has to be caught before the clamp.
  const Case cases[] = {{2.0f, 2.0f}, {NAN, 1.0f}, {-1.0f, 0.0f}, {9.0f, 5.0f}, {INFINITY, 1.0f}};
  for (const Case& c : cases) {
    writeSetting(config_->edgeBloomScale, c.setting);
    chain_->edgeBloom_.prepareFrame(*config_);
    EXPECT_EQ(chain_->edgeBloom_.scale(), c.scale) << c.setting;
  }
}

}  // namespace
}  // namespace ovn::test

/*
 * Draws quads through the DrawHelper's level, distortion, glow and channel Gaussian filters and
 * checks what reaches the command lists and the pixel stage. The first two tests queue draws,
 * flush them into the 2D object layer and read the commands back, taking a fresh set of lists for
 * each case. The last one renders a whole frame and reads the constants from the device's draw
 * log, finding each draw by its program's pixel kernel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/resource/builtin_shaders.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

class DrawFiltersTest : public test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Must follow the base SetUp, which saves the setting that TearDown puts back.
    setDepthMode(false);
  }
  // Queues one level filter 20 high, with a blue threshold of 0.2. The defaults are the reference
  // state, so a case passes only what it varies.
  void level(float thresholdW, float w = 40.0f, float key = 1.0f, const float* blurColor = kBlur) {
    helper_->drawLevelFilter(100, 100, key, w, 20, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, thresholdW, 0.2f,
                             blurColor, Draw2DOptions{}, nullptr);
  }
  // The pixel-stage constants a draw of program id saw.
  std::vector<std::uint8_t> constantsOf(std::uint32_t programId) const {
    // The log names kernels, not programs, so the program id is turned into its fragment shader's
    // kernel id.
    const std::uint32_t kernel = builtin_shaders::kPixelKernelBase +
                                 static_cast<std::uint32_t>(builtin_shaders::program(programId)->fragmentShader);
    // The first matching draw wins, so a test should leave one draw per program in the log. With
    // no match the result is empty, which the callers' size assertions catch.
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      if (draw.ps.kernelId == kernel && !draw.ps.constantBuffers.empty()) {
        return d3d::contentsSeen(immediate_, draw.ps.constantBuffers[0].second);
      }
    }
    return {};
  }

  static constexpr float kBlur[4] = {0.1f, 0.2f, 0.3f, 0.4f};
};

// Reads through memcpy because the bytes carry no float alignment. An offset whose four bytes run
// past the end gives 0.
float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  float value = 0.0f;
  if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Equal filters at one key share a command; any parameter apart (a NaN
// never equals itself) starts another.
TEST_F(DrawFiltersTest, EqualFilterQuadsShareACommand) {
  // Differs from kBlur in the fourth component alone, so a comparison of the first three would
  // wrongly merge the pair.
  const float otherBlur[4] = {0.1f, 0.2f, 0.3f, 0.5f};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float firstW, secondW, secondWidth, secondKey;
    const float* secondBlur;
    std::size_t commands;
  };
  const Case cases[] = {
      {"equal", 0.8f, 0.8f, 40.0f, 1.0f, kBlur, 1},           {"threshold", 0.8f, 0.7f, 40.0f, 1.0f, kBlur, 2},
      {"NaN threshold", nan, nan, 40.0f, 1.0f, kBlur, 2},     {"quad size", 0.8f, 0.8f, 41.0f, 1.0f, kBlur, 2},
      {"blur colour", 0.8f, 0.8f, 40.0f, 1.0f, otherBlur, 2}, {"key", 0.8f, 0.8f, 40.0f, 2.0f, kBlur, 2}};
  for (const Case& c : cases) {
    // Empty lists for each case, or the commands of earlier cases would be counted too.
    nextLists();
    level(c.firstW);
    level(c.secondW, c.secondWidth, c.secondKey, c.secondBlur);
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawD2LevelFilter>();
    ASSERT_EQ(drawn.size(), c.commands) << c.what;
    if (c.commands == 1) {
      // Two quads of 4 vertices and 6 indices each.
      EXPECT_EQ(drawn[0]->vertexCount_, 8u);
      EXPECT_EQ(drawn[0]->indexCount_, 12u);
      EXPECT_EQ(drawn[0]->shaderId_, DrawHelper::ComDrawD2LevelFilter::kShader);
      EXPECT_EQ(drawn[0]->blendKind_, 0u);
    }
  }
  // A blur power above 10 is kept at 10.
  nextLists();
  helper_->drawChannelGaussianFilter(0, 0, 1.0f, 8, 8, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 25.0f, nullptr,
                                     Draw2DOptions{}, nullptr);
  helper_->drawGlowFilter(0, 0, 1.0f, 8, 8, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 25.0f, 0.5f, Draw2DOptions{},
                          nullptr);
  helper_->flush(-1);
  const auto list = entries();
  ASSERT_EQ(list.size(), 2u);
  // The two filters are different command types, so the list is read untyped and each item's type
  // decides the cast; the order of the two is not assumed.
  for (const RenderCommand* e : list) {
    if (const auto* glow = dynamic_cast<const DrawHelper::ComDrawD2GlowFilter*>(e->item)) {
      EXPECT_EQ(glow->blurPower_, 10.0f);
    } else {
      EXPECT_EQ(static_cast<const DrawHelper::ComDrawD2ChannelGaussianFilter*>(e->item)->blurPower_, 10.0f);
    }
  }
}

// The quad is placed by its centre; an angle below 2^-23 is not applied and
// a quarter turn about the centre swaps its width and height on screen.
TEST_F(DrawFiltersTest, FilterQuadsTurnAboutTheirPivot) {
  struct Case {
    float angle;
    float spanX, spanY;
  };
  // 1e-8 lies below 2^-23 (about 1.2e-7), so the 40 x 20 quad keeps its spans; 1.5707964 is a
  // quarter turn and gives 20 x 40.
  const Case cases[] = {{1e-8f, 40.0f, 20.0f}, {1.5707964f, 20.0f, 40.0f}};
  for (const Case& c : cases) {
    nextLists();
    helper_->drawDistFilter(100, 100, 1.0f, 40, 20, 0, 0, c.angle, 0.25f, 0.5f, 0.75f, 1.0f, 0xFF0000FFu, nullptr, 0.5f,
                            0.5f, 1.0f, 1.0f, Draw2DOptions{}, nullptr);
    helper_->flush(-1);
    const auto drawn = commands<DrawHelper::ComDrawD2DistFilter>();
    ASSERT_EQ(drawn.size(), 1u);
    const auto* v = static_cast<const ColorTexVertex*>(drawn[0]->vertices_);
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    // The extent is taken over all four corners, since turning changes which vertex is leftmost or
    // topmost.
    for (int i = 1; i < 4; ++i) {
      minX = std::fmin(minX, v[i].x), maxX = std::fmax(maxX, v[i].x);
      minY = std::fmin(minY, v[i].y), maxY = std::fmax(maxY, v[i].y);
    }
    EXPECT_NEAR(maxX - minX, c.spanX, 1e-4f) << c.angle;
    EXPECT_NEAR(maxY - minY, c.spanY, 1e-4f) << c.angle;
    // (u0, v0) at the top-left corner before turning; colours in vertex order.
    EXPECT_EQ(v[3].u, 0.25f);
    EXPECT_EQ(v[3].v, 0.5f);
    // 0xFF0000FF went in: the red and blue bytes change places.
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    // Two triangles sharing the edge between vertices 1 and 2.
    const std::uint16_t expected[6] = {0, 2, 1, 1, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(drawn[0]->indices_[i], expected[i]);
  }
}

// Drawn through a frame, each filter hands its program its own constants
// and the step of its quad size.
TEST_F(DrawFiltersTest, FiltersSetTheirProgramsConstants) {
  level(0.8f);
  helper_->drawDistFilter(0, 0, 2.0f, 10, 4, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 0.5f, 0.25f, 2.0f, 3.0f,
                          Draw2DOptions{}, nullptr);
  helper_->drawGlowFilter(0, 0, 3.0f, 8, 16, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu, nullptr, 2.0f, 0.6f, Draw2DOptions{},
                          nullptr);
  // Cleared before the frame so that constantsOf finds only this frame's draws. No flush is needed
  // here: the frame queues the batches still open.
  d3d::clearDrawLog(immediate_);
  frame();
  // Level: "thresholdW" 0, "thresholdB" 4, "blurOffset" 8, "blurColor" 16.
  const std::vector<std::uint8_t> levelConstants = constantsOf(DrawHelper::ComDrawD2LevelFilter::kShader);
  // 32 bytes reach the end of the four-float blur colour that starts at 16.
  ASSERT_GE(levelConstants.size(), 32u);
  EXPECT_EQ(floatAt(levelConstants, 0), 0.8f);
  EXPECT_EQ(floatAt(levelConstants, 4), 0.2f);
  // The step is one over the quad's size, here 40 x 20.
  EXPECT_EQ(floatAt(levelConstants, 8), 1.0f / 40.0f);
  EXPECT_EQ(floatAt(levelConstants, 12), 1.0f / 20.0f);
  // The fourth blur component: 16 + 3 * 4 = 28.
  EXPECT_EQ(floatAt(levelConstants, 28), 0.4f);
  // Distortion: power 0, phase 4, centre 8, step 16.
  const std::vector<std::uint8_t> dist = constantsOf(DrawHelper::ComDrawD2DistFilter::kShader);
  ASSERT_GE(dist.size(), 24u);
  // The call passes centre x, centre y, phase, power (0.5, 0.25, 2, 3), while the constants start
  // with power, then phase.
  EXPECT_EQ(floatAt(dist, 0), 3.0f);
  EXPECT_EQ(floatAt(dist, 4), 2.0f);
  EXPECT_EQ(floatAt(dist, 12), 0.25f);
  // The quad is 10 x 4, so the step is 1/10 and 1/4.
  EXPECT_EQ(floatAt(dist, 16), 0.1f);
  EXPECT_EQ(floatAt(dist, 20), 0.25f);
  // Glow: step 0, power 8, threshold 12.
  const std::vector<std::uint8_t> glow = constantsOf(DrawHelper::ComDrawD2GlowFilter::kShader);
  ASSERT_GE(glow.size(), 16u);
  // The vertical step, from the height of 16.
  EXPECT_EQ(floatAt(glow, 4), 1.0f / 16.0f);
  EXPECT_EQ(floatAt(glow, 8), 2.0f);
  EXPECT_EQ(floatAt(glow, 12), 0.6f);
}

}  // namespace
}  // namespace ovn

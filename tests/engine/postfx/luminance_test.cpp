/*
 * Tests the measurement of scene luminance, from the sizes of its reduction levels to the value
 * the chain reports. Each measurement is answered by a query that may come back later, so the
 * tests draw several frames before they read a result. Until the first answer the reported
 * luminance is 1.
 */
#include "engine/postfx/post_fx_calc_luminance.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/postfx/post_fx_fixture.h"

namespace ovn::test {
namespace {

TEST(LuminanceLevels, HalveFirstThenQuarterDownToSixteen) {
  struct Case {
    std::uint32_t width, height;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
  };
  // The first level halves the size and later ones quarter it, rounding down, with each side held
  // at 16 or more. For 1600 x 900 that is 800 x 450, then 200 x 112, 50 x 28, and 12 x 7 raised to
  // 16 x 16, where the chain ends. A side of 0 gives no levels.
  const Case cases[] = {
      {1600, 900, {{800, 450}, {200, 112}, {50, 28}, {16, 16}}},
      {64, 36, {{32, 18}, {16, 16}}},
      {32, 32, {{16, 16}}},
      {33, 20, {{16, 16}}},
      {0, 900, {}},
  };
  for (const Case& c : cases) {
    // The last argument is the capacity of both arrays, and only the first count entries are read.
    std::uint32_t w[16], h[16];
    const std::uint32_t count = LuminanceShader::levelSizes(c.width, c.height, w, h, 16);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> levels;
    for (std::uint32_t i = 0; i < count; ++i) levels.push_back({w[i], h[i]});
    EXPECT_EQ(levels, c.levels) << c.width << " x " << c.height;
  }
}

// The measurement of a scene cleared to one grey, drawn by the stand-in.
class LuminanceTest : public PostFxTest {
protected:
  void SetUp() override {
    // The base set-up comes first because the device and config used below are its members;
    // TearDown undoes the steps in reverse.
    PostFxTest::SetUp();
    d3d::setExecution(device_, true, 2);
    writeSetting(config_->enablePostFx, true);
    writeSetting(config_->autoExposure, true);
  }
  void TearDown() override {
    d3d::setExecution(device_, false);
    PostFxTest::TearDown();
  }
  // The grey goes in through the clear colour, and the effects are queued anew for each frame.
  void measure(float grey, int frames) {
    const float clear[4] = {grey, grey, grey, 1.0f};
    for (int i = 0; i < 4; ++i) writeSetting(config_->clearColor[i], clear[i]);
    for (int i = 0; i < frames; ++i) {
      chain_->queueCommands();
      frame();
    }
  }
  LuminanceShader* shader() { return chain_->calcLuminance_.shader(); }
};

TEST_F(LuminanceTest, TheLineCountsTheGeometricMeanAndClipsAtTwo) {
  ASSERT_NE(shader(), nullptr);
  ASSERT_TRUE(shader()->isReady());
  EXPECT_EQ(shader()->levelCount(), 2u);
  EXPECT_EQ(chain_->getCurrentLuminance(), 1.0f) << "before any answer";
  struct Case {
    float grey;
    float luminance;
  };
  // Each grey differs from the one before, so a stale answer would fail. Black must give exactly
  // 0, although a geometric mean works on logarithms, and 3.0 is clipped to 2.0.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{3.0f, 2.0f}, Case{0.25f, 0.25f}}) {
    SCOPED_TRACE(c.grey);
    measure(c.grey, 3);
    EXPECT_FLOAT_EQ(chain_->getCurrentLuminance(), c.luminance);
  }
}

// A scene of 2 x 2 blocks of grey 1 and 0.25 in a checkerboard: each block
// counts once, with its own mean, so the measure is their geometric mean,
// 0.5 (windows across blocks would read 0.625 and raise it).
TEST_F(LuminanceTest, EachBlockOfTheSceneCountsOnceWithItsOwnMean) {
  Screen* screen = manager_->getScreen(0);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(writeScene([](std::uint32_t x, std::uint32_t y, std::uint32_t channel) {
    return channel == 3 ? 1.0f : ((x / 2 + y / 2) % 2 == 0 ? 1.0f : 0.25f);
  }));
  // The shader is rendered directly because the frames of measure() clear the scene to one grey
  // and would wipe out the checkerboard.
  RenderContext context(immediate_, screen);
  context.reset();
  for (int i = 0; i < 3; ++i) shader()->render(context, screen->getSubBufferView(1));
  EXPECT_FLOAT_EQ(shader()->currentLuminance(), 0.5f);
}

TEST_F(LuminanceTest, WithThreeQueriesUnansweredAFrameMeasuresNothing) {
  // Queries stay unanswered for 1000 polls, so three frames leave three in flight. The fourth must
  // neither draw nor issue another, and the luminance keeps its starting value of 1.
  d3d::setQueryPendingPolls(1000);
  measure(0.5f, 3);
  EXPECT_EQ(shader()->queriesInFlight(), 3u);
  d3d::clearDrawLog(immediate_);
  measure(0.5f, 1);
  EXPECT_EQ(d3d::drawCountInMarker(immediate_, u"PostFxCalcLuminance"), 0u);
  EXPECT_EQ(shader()->queriesInFlight(), 3u);
  EXPECT_EQ(chain_->getCurrentLuminance(), 1.0f);
  d3d::resetFaults();
}

}  // namespace
}  // namespace ovn::test

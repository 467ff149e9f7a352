// The invasion icon: its trail cells by length (the cap and the non-finite
// ends), the bar and head along the progress, the head's flash and its
// draws at the kind's depth.

#include "game/hud/minimap/icon_invasion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/hud/minimap/minimap_hud.h"
#include "game/ui/pack_color.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::icon_invasion {
namespace {

constexpr float kDt = 1.0f / 30.0f;

class IconInvasionTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(IconInvasionTest, TrailCellsFollowTheLengthUpToTheCap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float tx, ty;
    std::int32_t cells;
    float length;
  };
  for (const Case& c : {Case{0.0f, 0.0f, 1, 0.0f}, Case{11.9f, 0.0f, 1, 11.9f}, Case{0.0f, 12.0f, 2, 12.0f},
                        Case{1175.9f, 0.0f, 98, 1175.9f}, Case{1176.0f, 0.0f, 99, 1176.0f},
                        Case{0.0f, 1e9f, 99, 1e9f},
                        // Ends that are not finite have no length.
                        Case{nan, 0.0f, 1, 0.0f}, Case{inf, 5.0f, 1, 0.0f}}) {
    const float source[2] = {0.0f, 0.0f};
    const float target[2] = {c.tx, c.ty};
    IconInvasion icon(true, 1, 2, 3, source, target);
    EXPECT_EQ(icon.getCellCount(), c.cells) << c.tx << ", " << c.ty;
    EXPECT_FLOAT_EQ(icon.getLength(), c.length) << c.tx;
    EXPECT_EQ(icon.getTrailVertexCount(), (c.cells + 1) * 6);
    EXPECT_TRUE(std::isfinite(icon.getAngle()));
  }
  // Equal ends: angle 0, the source cell and the target cell on one spot.
  const float at[2] = {30.0f, -20.0f};
  IconInvasion still(false, 1, 2, 3, at, at);
  EXPECT_EQ(still.getAngle(), 0.0f);
  const auto* p = still.getTrailPositions();
  EXPECT_FLOAT_EQ(p[0][0], 30.0f - 16.0f);
  EXPECT_FLOAT_EQ(p[6][0], 30.0f - 16.0f);
  EXPECT_FLOAT_EQ(p[4][1], -20.0f + 16.0f);
}

TEST_F(IconInvasionTest, TheBarAndHeadFollowTheProgressAndTheHeadFlashes) {
  const float source[2] = {0.0f, 0.0f};
  const float target[2] = {0.0f, 120.0f};
  IconInvasion icon(false, 1, 2, 3, source, target);
  EXPECT_TRUE(icon.isFriendly());
  EXPECT_EQ(icon.getCellCount(), 11);
  // Later cells are 0.6 the size of the first; the step is 120 / 11.
  const auto* trail = icon.getTrailPositions();
  EXPECT_FLOAT_EQ(trail[6][0], -9.6f);
  EXPECT_FLOAT_EQ(trail[6][1], 120.0f / 11.0f - 9.6f);
  EXPECT_NEAR(icon.getAngle(), 1.5707964f, 1e-6f);
  // Progress 0: the bar has no length and the head sits on the source.
  icon.update(0.0f);
  const auto* head = icon.getHeadPositions();
  for (int v = 0; v < 6; ++v) EXPECT_NEAR(head[v][1], 0.0f, 1e-4f) << v;
  EXPECT_NEAR(head[6 + 4][0], -16.0f, 1e-4f);
  EXPECT_NEAR(head[6 + 4][1], 16.0f, 1e-4f);
  icon.setProgress(0.5f);
  EXPECT_FLOAT_EQ(icon.getProgress(), 60.0f);
  icon.update(0.0f);
  // The head's centre lies k = 60 / 12 steps along the line.
  float centre = 0.0f;
  for (int v = 6; v < 12; ++v) centre += head[v][1] / 6.0f;
  EXPECT_NEAR(centre, 5.0f * 120.0f / 11.0f, 1e-3f);

  // The head turns from cyan to white over 1/3 s and back over the next.
  const std::uint32_t cyan = packColorRgba8(0.0f, 220.0f / 255.0f, 1.0f, 1.0f);
  const std::uint32_t white = packColorRgba8(1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(icon.getHeadColour(), cyan);
  icon.update(IconInvasion::kFlashPeriod * 0.5f);
  EXPECT_EQ(icon.getHeadColour(), packColorRgba8(0.5f, (1.0f + 220.0f / 255.0f) * 0.5f, 1.0f, 1.0f));
  icon.update(IconInvasion::kFlashPeriod);
  EXPECT_EQ(icon.getHeadColour(), white);
  icon.update(IconInvasion::kFlashPeriod);
  EXPECT_EQ(icon.getHeadColour(), cyan);
}

TEST_F(IconInvasionTest, ItDrawsTrailAndHeadBelowTheKindsDepthWhileShown) {
  loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  MinimapHud::requestRefresh();
  ASSERT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
  hud->setMapPosition(500.0f, 300.0f);
  const float source[2] = {0.0f, 0.0f};
  const float target[2] = {24.0f, 0.0f};
  IconInvasion icon(true, 1, 2, 3, source, target);
  EXPECT_EQ(icon.getDepth(), -5026.0f);
  EXPECT_FALSE(icon.isFiltered());
  EXPECT_FLOAT_EQ(icon.getTrailPositions()[0][0], 500.0f - 16.0f);
  icon.draw(kDt);
  helper_->flush(-1);
  std::vector<float> keys;
  std::uint32_t vertices = 0;
  for (const ovn::RenderCommand* entry : entries()) {
    keys.push_back(entry->key);
    vertices += static_cast<const ovn::DrawHelper::ComDrawTriangles*>(entry->item)->vertexCount_;
  }
  nextLists();
  EXPECT_EQ(keys, (std::vector<float>{-5031.0f, -5032.0f}));
  EXPECT_EQ(vertices, 4u * 6u + 12u);
  icon.setShown(false);
  icon.draw(kDt);
  helper_->flush(-1);
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace vask::test::icon_invasion

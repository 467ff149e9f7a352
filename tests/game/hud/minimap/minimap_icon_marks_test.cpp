// The marks minimap icons draw: the talk balloon (pop-in, dots, pop-out,
// a hidden balloon) and the versus marker (its phases, the second set's
// start, its colour and placement, stop and start).

#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud/minimap/minimap_talk_balloon.h"
#include "game/hud/minimap/minimap_versus_marker.h"
#include "game/hud/minimap/minimap_hud.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
const float kIconAt[2] = {100.0f, 200.0f};

using Triangles = ovn::DrawHelper::ComDrawTriangles;

class MinimapIconMarksTest : public ovn::test::DrawTest {
protected:
  // The vertices of the triangle lists queued since the last call.
  std::vector<std::uint32_t> drawnCounts() {
    helper_->flush(-1);
    std::vector<std::uint32_t> counts;
    for (const Triangles* t : commands<Triangles>()) counts.push_back(t->vertexCount_);
    nextLists();
    return counts;
  }
};

TEST_F(MinimapIconMarksTest, BalloonPopsInCountsItsDotsAndSinksFromTheTop) {
  MinimapTalkBalloon balloon(kIconAt, 0);
  // Hidden: nothing drawn, and a hide of the inactive balloon changes its
  // state only.
  balloon.update(kFrame, kIconAt);
  balloon.hide();
  balloon.update(kFrame, kIconAt);
  EXPECT_EQ(balloon.draw(), 0);
  EXPECT_TRUE(drawnCounts().empty());

  balloon.show();
  for (int frame = 0; frame < 7; ++frame) balloon.update(kFrame, kIconAt);
  balloon.update(0.25f - 7 * kFrame, kIconAt);
  EXPECT_EQ(balloon.getState(), 1);
  EXPECT_FLOAT_EQ(balloon.getOffset()[1], -40.0f);
  EXPECT_FLOAT_EQ(balloon.getAlpha(), 0.5f);
  // The balloon quad's first corner: centre + (-32, -32) + offset.
  EXPECT_FLOAT_EQ(balloon.getPositions()[0][0], 100.0f - 32.0f);
  EXPECT_FLOAT_EQ(balloon.getPositions()[0][1], 200.0f - 32.0f - 40.0f);
  // Dot 1 sits 12 units left of the balloon, dot 3 12 units right.
  EXPECT_FLOAT_EQ(balloon.getPositions()[6][0], 100.0f - 32.0f - 12.0f);
  EXPECT_FLOAT_EQ(balloon.getPositions()[18][0], 100.0f - 32.0f + 12.0f);

  // A hide during the pop-in sinks from the full height.
  balloon.hide();
  balloon.update(0.0f, kIconAt);
  EXPECT_FLOAT_EQ(balloon.getOffset()[1], -48.0f);
  EXPECT_FLOAT_EQ(balloon.getAlpha(), 1.0f);
  for (int frame = 0; frame < 15 && balloon.isActive(); ++frame) balloon.update(kFrame, kIconAt);
  EXPECT_FALSE(balloon.isActive());
  EXPECT_EQ(balloon.getState(), 0);
  EXPECT_EQ(balloon.draw(), 0);
}

TEST_F(MinimapIconMarksTest, BalloonDotsCountEveryEightFrames) {
  MinimapTalkBalloon balloon(kIconAt, 2);
  balloon.show();
  std::vector<std::int32_t> counts;
  std::int32_t shownAt = -1;
  for (int frame = 1; frame <= 40; ++frame) {
    balloon.update(kFrame, kIconAt);
    if (balloon.getState() == 2 && shownAt < 0) shownAt = frame;
    if (frame % 8 == 7 || frame % 8 == 0) counts.push_back(balloon.getDotCount());
    EXPECT_EQ(balloon.draw(), balloon.getVertexCount());
  }
  // After 0.5 s (15 frames) the balloon is shown and stays.
  EXPECT_EQ(shownAt, 15);
  EXPECT_EQ(balloon.getState(), 2);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
  std::vector<std::uint32_t> drawn = drawnCounts();
  ASSERT_EQ(drawn.size(), 40u);
  EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 6u);
  EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 24u);
}

TEST_F(MinimapIconMarksTest, VersusPhasesAndTheSecondSet) {
  const float center[2] = {300.0f, 400.0f};
  const float size[2] = {80.0f, 60.0f};
  MinimapVersusMarker marker(center, size);
  marker.setRect(center, size);
  for (std::int32_t s = 0; s < 2; ++s) {
    const VersusBladeSet& set = marker.getSet(s);
    EXPECT_EQ(set.color[0], 1.0f);
    EXPECT_FLOAT_EQ(set.color[1], 0.39215690f);
    EXPECT_FLOAT_EQ(set.color[2], 0.31372550f);
    EXPECT_EQ(set.color[3], 1.0f);
    EXPECT_EQ(set.angle0, -45.0f);
    EXPECT_EQ(set.angle1, 45.0f);
    // Pivots 9 units either side of a point inside the rectangle.
    const float x = set.pivot0[0] - 9.0f;
    const float y = set.pivot0[1] - 7.2f;
    EXPECT_GE(x, 260.0f);
    EXPECT_LE(x, 340.0f);
    EXPECT_GE(y, 370.0f);
    EXPECT_LE(y, 430.0f);
    EXPECT_FLOAT_EQ(set.pivot1[0], x - 9.0f);
  }
  EXPECT_NE(marker.getSet(0).pivot0[0], marker.getSet(1).pivot0[0]);

  marker.start();
  // Phase by phase: the frame each one ends, and what it leaves.
  std::int32_t secondAt = -1;
  float angle0AfterPhase[11] = {};
  float angle1AfterPhase[11] = {};
  float firstPivot = marker.getSet(0).pivot0[0];
  bool moved = false;
  for (int frame = 1; frame <= 60; ++frame) {
    const std::int32_t before = marker.getSet(0).phase;
    marker.update(kFrame);
    const VersusBladeSet& set = marker.getSet(0);
    if (set.phase != before) {
      angle0AfterPhase[before] = set.angle0;
      angle1AfterPhase[before] = set.angle1;
    }
    if (secondAt < 0 && marker.getSet(1).active) secondAt = frame;
    if (set.pivot0[0] != firstPivot) moved = true;
  }
  // Phase 1 to 4 take 5 + 2 + 2 + 6 frames: 0.5 s.
  EXPECT_EQ(secondAt, 15);
  EXPECT_FLOAT_EQ(angle0AfterPhase[2], 15.0f);
  EXPECT_FLOAT_EQ(angle0AfterPhase[3], -45.0f);
  EXPECT_FLOAT_EQ(angle1AfterPhase[5], 5.0f);
  EXPECT_FLOAT_EQ(angle1AfterPhase[7], -15.0f);
  EXPECT_FLOAT_EQ(angle1AfterPhase[8], 45.0f);
  // A loop (1.2 s, 36 frames) ends at a new point.
  EXPECT_TRUE(moved);
  EXPECT_EQ(marker.draw(), 24);
  EXPECT_EQ(drawnCounts(), (std::vector<std::uint32_t>{12, 12}));

  // After stop and start the second set waits for phase 4 again.
  marker.stop();
  EXPECT_EQ(marker.draw(), 0);
  marker.start();
  for (int frame = 1; frame < 15; ++frame) marker.update(kFrame);
  EXPECT_FALSE(marker.getSet(1).active);
  marker.update(kFrame);
  EXPECT_TRUE(marker.getSet(1).active);
}

TEST_F(MinimapIconMarksTest, VersusFadesAndCollapsesOnAZeroRectangle) {
  const float center[2] = {50.0f, 60.0f};
  const float zero[2] = {0.0f, 0.0f};
  MinimapVersusMarker marker(center, zero);
  marker.setRect(center, zero);
  for (std::int32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(marker.getSet(s).pivot0[0], 59.0f);
    EXPECT_FLOAT_EQ(marker.getSet(s).pivot0[1], 67.2f);
  }
  marker.start();
  marker.update(kFrame);
  EXPECT_NEAR(marker.getSet(0).color[3], 0.2f, 1e-5f);
  // Phase 10 fades out: alpha 1 - r.
  while (marker.getSet(0).phase != 10) marker.update(kFrame);
  marker.update(kFrame);
  EXPECT_NEAR(marker.getSet(0).color[3], 0.8f, 1e-5f);
  EXPECT_EQ(MinimapVersusMarker::phaseDuration(0), 0.0f);
  EXPECT_EQ(MinimapVersusMarker::phaseDuration(11), 0.0f);
}

TEST_F(MinimapIconMarksTest, WithTheMinimapMarksDrawAtTheirKindsDepths) {
  setDepthMode(false);
  MinimapLoaderFixture loader;
  loader.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
  ovn::TaskBase root(nullptr, "root", 0, 0);
  MinimapHud* hud = MinimapHud::createInstance(&root, false);
  MinimapHud::requestRefresh();
  ASSERT_GE(loader.pollUntilLoaded([&] {
    return !hud->query();
  }),
            0);
  MinimapTalkBalloon balloon(kIconAt, 1);
  balloon.show();
  balloon.update(kFrame, kIconAt);
  const float center[2] = {10.0f, 20.0f};
  const float size[2] = {30.0f, 30.0f};
  MinimapVersusMarker marker(center, size);
  EXPECT_EQ(marker.getRect()[0], -5.0f);
  marker.start();
  marker.update(kFrame);
  EXPECT_EQ(balloon.draw(), 6);
  EXPECT_EQ(marker.draw(), 12);
  helper_->flush(-1);
  std::vector<float> keys;
  for (const ovn::RenderCommand* entry : entries()) keys.push_back(entry->key);
  std::sort(keys.begin(), keys.end());
  // Kinds 20 and 21 of the sample rows: drawPri 20 and 21.
  EXPECT_EQ(keys, (std::vector<float>{-5021.0f, -5020.0f}));
  root.destroyChildren();
}

}  // namespace
}  // namespace vask::test

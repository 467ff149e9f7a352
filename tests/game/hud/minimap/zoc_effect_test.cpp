// The zone-of-control wave: its mark count by distance, the start of a mark
// every 1/6 s, the end through the last started mark, colours, blend and
// depth, the growth, and sectors too close for any mark.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/draw/draw_commands.h"
#include "game/hud/minimap/zoc_effect.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask::test::zoc {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
const float kFrom[2] = {10.0f, 20.0f};

ZocEffect makeAlong(float distance, bool side) {
  const float to[2] = {kFrom[0] + distance, kFrom[1]};
  return ZocEffect(3, 4, kFrom, to, side);
}

class ZocEffectTest : public ovn::test::DrawTest {};

TEST_F(ZocEffectTest, MarkCountFollowsTheDistanceUpToSeventy) {
  struct Case {
    float distance;
    std::uint32_t marks;
  } const cases[] = {{800.0f, 70u}, {80.0f, 9u}, {16.0f, 1u}, {23.9f, 1u}, {24.0f, 2u}, {5000.0f, 70u}};
  for (const Case& c : cases) {
    const ZocEffect zoc = makeAlong(c.distance, true);
    EXPECT_EQ(zoc.getMarkCount(), c.marks) << c.distance;
    EXPECT_FALSE(zoc.isFinished()) << c.distance;
    EXPECT_EQ(zoc.getStartedCount(), 1) << c.distance;
    EXPECT_EQ(zoc.getCategory(), MinimapIcon::kCategoryZoc);
  }
}

TEST_F(ZocEffectTest, MarksStartEverySixthOfASecondAndTheLastEndsTheWave) {
  ZocEffect zoc = makeAlong(80.0f, true);
  // Mark 1 starts in the frame mark 0 has run 1/6 s (the fifth), and runs
  // that frame too.
  for (int frame = 0; frame < 4; ++frame) zoc.update(kFrame);
  EXPECT_EQ(zoc.getStartedCount(), 1);
  zoc.update(kFrame);
  EXPECT_EQ(zoc.getStartedCount(), 2);
  EXPECT_FLOAT_EQ(zoc.getMark(1).time, kFrame);
  zoc.update(kFrame);
  // Mark 0 sits two steps beyond the first sector (step 80 / 9), at full
  // size times the growth, and shrinks.
  const float step = 80.0f / 9.0f;
  const float growth = 2.0f * 0.68f / 9.0f + 1.02f;
  EXPECT_FLOAT_EQ(zoc.getGrowth(), growth);
  const float size = 1.0f - zoc.getMark(0).time / ZocEffect::kShrinkSeconds;
  EXPECT_FLOAT_EQ(zoc.getVertexPosition(0)[0], kFrom[0] + 2.0f * step - size * 8.0f * growth);
  EXPECT_FLOAT_EQ(zoc.getVertexPosition(4)[1], kFrom[1] + size * 8.0f * growth);

  // Each later mark starts four frames after the one before (its clock
  // 1/6 s behind); the ninth, started in frame 33, ends after 0.8333 +
  // 0.3333 s; the earlier marks end before and do not finish the wave.
  int frames = 6;
  while (!zoc.isFinished() && frames < 200) {
    zoc.update(kFrame);
    ++frames;
    if (zoc.getMark(0).phase == 1 && zoc.getMark(0).time >= ZocEffect::kFadeSeconds) {
      EXPECT_TRUE(zoc.getStartedCount() == 9 || !zoc.isFinished());
    }
  }
  EXPECT_EQ(zoc.getStartedCount(), 9);
  EXPECT_EQ(frames, 33 + 24 + 10);
  EXPECT_EQ(zoc.getMark(8).phase, 1);
}

TEST_F(ZocEffectTest, SideFlagColoursTheMarksAndTheWaveDrawsBlendedBelowItsDepth) {
  for (const bool side : {true, false}) {
    ZocEffect zoc = makeAlong(800.0f, side);
    zoc.update(kFrame);
    EXPECT_EQ(zoc.getVertexColor(0), side ? 0xFFFFFF00u : 0xFF0000FFu);
    zoc.draw(kFrame);
    helper_->flush(-1);
    const auto drawn = commands<ovn::DrawHelper::ComDrawTriangles>();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0]->vertexCount_, 6u);
    EXPECT_EQ(drawn[0]->blendKind_, 1u);
    // No minimap: depth 0, drawn at 0 - 5 as any blended list there.
    const float key = entries()[0]->key;
    nextLists();
    const float at[1][4] = {};
    const std::uint32_t colour = 0;
    helper_->drawTriangles(at, at, &colour, 1, -5.0f, nullptr, 1, ovn::Draw2DOptions{}, nullptr);
    helper_->flush(-1);
    EXPECT_EQ(key, entries()[0]->key);
    nextLists();
  }
}

TEST_F(ZocEffectTest, GrowthReachesOnePointSevenWithEveryMarkStartedAndFadingMarksLoseAlpha) {
  ZocEffect zoc = makeAlong(800.0f, false);
  while (zoc.getStartedCount() < 70) zoc.update(kFrame);
  EXPECT_NEAR(zoc.getGrowth(), 1.70f, 1e-5f);
  // Mark 0 is fading by now: zero size, alpha f x 255.
  const ZocEffect::Mark& first = zoc.getMark(0);
  ASSERT_EQ(first.phase, 1);
  const float f = 1.0f - first.time / ZocEffect::kFadeSeconds;
  EXPECT_EQ(zoc.getVertexColor(0) >> 24, static_cast<std::uint32_t>(std::round(f * 255.0f)));
  EXPECT_FLOAT_EQ(zoc.getVertexPosition(0)[0], zoc.getVertexPosition(4)[0]);
}

TEST_F(ZocEffectTest, SectorsTooCloseOrNotFiniteEndAtOnceWithoutMarks) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float far[2][2] = {{nan, 0.0f}, {inf, inf}};
  for (const float distance : {0.0f, 7.9f, 8.0f, 15.9f}) {
    ZocEffect zoc = makeAlong(distance, true);
    EXPECT_EQ(zoc.getMarkCount(), 0u) << distance;
    EXPECT_TRUE(zoc.isFinished()) << distance;
    zoc.update(kFrame);
    zoc.draw(kFrame);
  }
  for (const auto& to : far) {
    ZocEffect zoc(1, 2, kFrom, to, true);
    EXPECT_TRUE(zoc.isFinished());
    zoc.update(nan);
    zoc.draw(0.0f);
  }
  helper_->flush(-1);
  EXPECT_TRUE(commands<ovn::DrawHelper::ComDrawTriangles>().empty());
  // A dt that is not finite or negative advances nothing.
  ZocEffect zoc = makeAlong(80.0f, true);
  zoc.update(nan);
  zoc.update(-1.0f);
  EXPECT_EQ(zoc.getMark(0).time, 0.0f);
}

}  // namespace
}  // namespace vask::test::zoc

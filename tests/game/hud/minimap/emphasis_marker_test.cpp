// The minimap's icon base and emphasis markers: screen positions and kind
// depths with and without the minimap, atlas cells, and the markers'
// timing at 30 frames a second (target frames, general rings, escort discs,
// sector frames), their colours and their draw gates.

#include "game/hud/minimap/emphasis_marker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/ui/pack_color.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::emphasis_marker {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kAt[2] = {100.0f, 50.0f};
constexpr float kSize[2] = {40.0f, 40.0f};

// Frames until the marker stops (its update run first), at most limit.
int framesUntilStopped(EmphasisMarker& marker, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    marker.update(kDt);
    if (!marker.isActive()) return frame;
  }
  return -1;
}

class MinimapMarkerTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  // A loaded minimap: kind n draws at -n - 5000.
  MinimapHud* minimap() {
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    MinimapHud::requestRefresh();
    EXPECT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
    return hud;
  }
  // The keys of the commands one draw queued.
  std::vector<float> drawnKeys(EmphasisMarker& marker) {
    marker.draw(kDt);
    helper_->flush(-1);
    std::vector<float> keys;
    for (const ovn::RenderCommand* entry : entries()) keys.push_back(entry->key);
    nextLists();
    return keys;
  }

  // The clips of the textured commands one draw queued.
  std::vector<ovn::ClipRect> drawnClips(EmphasisMarker& marker) {
    marker.draw(kDt);
    helper_->flush(-1);
    std::vector<ovn::ClipRect> clips;
    for (const ovn::RenderCommand* entry : entries()) {
      if (const auto* tex = dynamic_cast<const ovn::DrawHelper::ComDrawTexCommon*>(entry->item)) {
        clips.push_back(tex->clip_);
      }
    }
    nextLists();
    return clips;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// packColor packs as packColorRgba8 does (then in the draw calls' byte
// order), at the rounding and clamping edges and over a sweep.
TEST(EmphasisMarkerColor, PacksAsTheScalarRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, nan, inf, -inf, 0.5f / 255.0f,
                               std::nextafter(0.5f / 255.0f, 0.0f), 254.5f / 255.0f, std::nextafter(1.0f, 2.0f),
                               -0.5f / 255.0f, 1e-30f, 3e38f};
  for (int i = -200; i <= 1400; ++i) values.push_back(static_cast<float>(i) / 1000.0f + 1.0f / 7000.0f);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each value in every channel, beside three others.
    const float rgba[4] = {values[i], values[(i + 1) % values.size()], values[(i + 5) % values.size()],
                           values[(i + 11) % values.size()]};
    for (int turn = 0; turn < 4; ++turn) {
      const float c[4] = {rgba[turn % 4], rgba[(turn + 1) % 4], rgba[(turn + 2) % 4], rgba[(turn + 3) % 4]};
      EXPECT_EQ(EmphasisMarker::packColor(c), ovn::vertexColor(packColorRgba8(c[0], c[1], c[2], c[3])))
          << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    }
  }
}

TEST_F(MinimapMarkerTest, IconsPlaceThemselvesByTheMinimapAndTakeTheirKindsDepth) {
  MinimapIcon icon(MinimapIcon::kCategoryGadget, 11);
  icon.setPosition(30.0f, -20.0f);
  float at[2];
  icon.getScreenPosition(at);
  EXPECT_EQ(at[0], 30.0f);
  EXPECT_EQ(at[1], -20.0f);
  EXPECT_EQ(icon.getDepth(), 0.0f);
  EXPECT_EQ(MinimapIcon::getKindDepth(3, 9), 0.0f);

  MinimapHud* hud = minimap();
  hud->setMapPosition(1000.0f, 400.0f);
  hud->setMapScale(2.0f);
  icon.getScreenPosition(at);
  EXPECT_EQ(at[0], 1060.0f);
  EXPECT_EQ(at[1], 360.0f);
  EXPECT_EQ(icon.getDepth(), -5005.0f);
  // Sub-kind 11 shares the item folder's row; pairs outside the table have
  // no depth.
  EXPECT_EQ(MinimapIcon::getKindDepth(3, 11), -5010.0f);
  EXPECT_EQ(MinimapIcon::getKindDepth(3, 9), -5010.0f);
  EXPECT_EQ(MinimapIcon::getKindDepth(3, 12), 0.0f);
  EXPECT_EQ(MinimapIcon::getKindDepth(13, 0), 0.0f);

  struct Cell {
    std::int32_t cell;
    float uv[4];
    std::int32_t column;
  };
  for (const Cell& c : {Cell{5, {0.25f, 0.125f, 0.5f, 0.25f}, 1}, Cell{19, {0.75f, 0.5f, 1.0f, 0.625f}, 3},
                        Cell{0, {0.0f, 0.0f, 0.25f, 0.125f}, 0}, Cell{31, {0.75f, 0.875f, 1.0f, 1.0f}, 3},
                        Cell{32, {0.0f, 0.0f, 1.0f, 1.0f}, 0}, Cell{-1, {0.0f, 0.0f, 1.0f, 1.0f}, 0}}) {
    float uv[4];
    EXPECT_EQ(minimapIconAtlasRect(c.cell, uv), c.column) << c.cell;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(uv[i], c.uv[i]) << c.cell << " " << i;
  }
}

TEST_F(MinimapMarkerTest, TargetFramesEndWithTheirLifeOrFlashWhileLooping) {
  // A life of 0 ends at the first update.
  EmphasisTargetChara once(kAt, kSize, 0.0f);
  once.start(0.0f, false, false);
  EXPECT_EQ(once.getPhase(), EmphasisTargetBase::kZoom);
  EXPECT_EQ(framesUntilStopped(once, 10), 1);

  // Zoom (1.17 to 1.3) and close (to 0.65) at alpha 0.5, then fade and
  // glow, again and again until the life of 6.33 s ends.
  EmphasisTargetGadget frame(kAt, kSize, 0.0f);
  frame.start(EmphasisMarker::kOwnerLifetime, false, false);
  frame.update(kDt);
  EXPECT_NEAR(frame.getSprite().width, 40.0f * (1.17f + 0.13f * 0.1f), 1e-3f);
  const int stopped = framesUntilStopped(frame, 400);
  EXPECT_NEAR(stopped, 190, 2);

  // Loop and skipIntro: closed at once, then fade and glow until stopped.
  EmphasisTargetChara looping(kAt, kSize, 0.0f);
  looping.start(EmphasisMarker::kOwnerLifetime, true, true);
  EXPECT_EQ(looping.getPhase(), EmphasisTargetBase::kClose);
  EXPECT_FLOAT_EQ(looping.getSprite().width, 40.0f * 0.65f);
  std::vector<std::int32_t> phases;
  for (int i = 0; i < 300; ++i) {
    looping.update(kDt);
    if (phases.empty() || phases.back() != looping.getPhase()) phases.push_back(looping.getPhase());
  }
  EXPECT_TRUE(looping.isActive());
  ASSERT_GE(phases.size(), 4u);
  EXPECT_EQ(phases[0], EmphasisTargetBase::kClose);
  for (std::size_t i = 1; i < phases.size(); ++i) {
    EXPECT_EQ(phases[i], i % 2 == 1 ? EmphasisTargetBase::kFade : EmphasisTargetBase::kGlow) << i;
  }
  looping.stop();
  EXPECT_FALSE(looping.isActive());
}

TEST_F(MinimapMarkerTest, GeneralMarkersStopAfterSevenCyclesWhateverTheirLifetime) {
  struct Case {
    float lifetime;
    bool loop;
  };
  // Seven cycles of 23 frames.
  for (const Case& c : {Case{0.0f, false}, Case{EmphasisMarker::kOwnerLifetime, false}, Case{100.0f, true}}) {
    EmphasisGeneralGadget rings(kAt, kSize, c.lifetime);
    rings.start(c.lifetime, c.loop, false);
    EXPECT_EQ(rings.getRing1Phase(), 1);
    EXPECT_EQ(rings.getRing2Phase(), 0);
    EXPECT_NEAR(framesUntilStopped(rings, 400), 7 * 23, 3) << c.lifetime;
    EXPECT_EQ(rings.getRing1Phase(), 0);
  }
  // The second ring starts 8/30 s into the first; both grow to 2.5 times
  // their unit sizes (28 and 32).
  EmphasisGeneralChara rings(kAt, kSize, 0.0f);
  rings.start(0.0f, false, false);
  for (int i = 0; i < 8; ++i) rings.update(kDt);
  EXPECT_EQ(rings.getRing2Phase(), 1);
  for (int i = 0; i < 7; ++i) rings.update(kDt);
  EXPECT_EQ(rings.getRing1Phase(), 2);
  EXPECT_NEAR(rings.getRing1Size()[0], 28.0f * 2.5f, 0.5f);
  // A play-once marker reports played once it has stopped, until restarted.
  rings.setPlayOnce(true);
  ASSERT_GT(framesUntilStopped(rings, 400), 0);
  EXPECT_TRUE(rings.isPlayed());
  rings.start(0.0f, false, false);
  EXPECT_FALSE(rings.isPlayed());
  EXPECT_FALSE(rings.isPlayOnce());
  EXPECT_EQ(rings.getCycleCount(), 0);
}

TEST_F(MinimapMarkerTest, EscortDiscsDropTwelveTimesThenFlashUntilStopped) {
  EmphasisEscortSector disc(kAt, kSize, 0.0f);
  disc.start(EmphasisMarker::kOwnerLifetime, false, false);
  EXPECT_EQ(disc.getPhase(), EmphasisEscortBase::kIntro);
  int drops = 0;
  int frame = 0;
  std::int32_t last = disc.getPhase();
  // Intro 5 frames, twelve drops of 15 frames.
  for (; frame < 400 && disc.getPhase() != EmphasisEscortBase::kDim; ++frame) {
    disc.update(kDt);
    if (disc.getPhase() == EmphasisEscortBase::kDrop && last != EmphasisEscortBase::kDrop) ++drops;
    last = disc.getPhase();
  }
  EXPECT_EQ(drops, 12);
  EXPECT_NEAR(frame, 5 + 12 * 15, 3);
  EXPECT_FLOAT_EQ(disc.getDiscSize()[0], 72.0f);
  // Flashing: dim and brighten every 5 frames, the disc keeping its size.
  int flips = 0;
  for (int i = 0; i < 100; ++i) {
    const std::int32_t before = disc.getPhase();
    disc.update(kDt);
    if (disc.getPhase() != before) ++flips;
    EXPECT_TRUE(disc.getPhase() == EmphasisEscortBase::kDim || disc.getPhase() == EmphasisEscortBase::kBrighten);
  }
  EXPECT_NEAR(flips, 20, 1);
  EXPECT_TRUE(disc.isActive());
  EXPECT_FLOAT_EQ(disc.getDiscSize()[0], 72.0f);

  // skipIntro flashes at once at the dropped size.
  EmphasisEscortChara chara(kAt, kSize, 0.0f);
  chara.setColorIndex(2);
  EXPECT_FLOAT_EQ(chara.getColor()[0], 1.0f / 3.0f);
  chara.start(EmphasisMarker::kOwnerLifetime, false, true);
  EXPECT_EQ(chara.getPhase(), EmphasisEscortBase::kDim);
  EXPECT_FLOAT_EQ(chara.getDiscSize()[0], 72.0f);
  EXPECT_FLOAT_EQ(chara.getColor()[3], 0.5f);
  chara.stop();
  EXPECT_EQ(chara.getPhase(), EmphasisEscortBase::kOff);
  // Variant 1 takes cell 14, other variants change nothing.
  disc.setVariant(1);
  EXPECT_FLOAT_EQ(disc.getUv()[0], 0.5f);
  EXPECT_FLOAT_EQ(disc.getUv()[1], 0.375f);
  disc.setVariant(5);
  EXPECT_FLOAT_EQ(disc.getUv()[0], 0.5f);
}

TEST_F(MinimapMarkerTest, SectorFramesAnimateFiveSecondsThenRest) {
  EmphasisTargetSector frame(kAt, kSize, 0.0f);
  EXPECT_EQ(frame.getState(), EmphasisTargetSector::kIdle);
  frame.start(EmphasisMarker::kOwnerLifetime, true, false);
  EXPECT_EQ(frame.getState(), EmphasisTargetSector::kAnimating);
  frame.update(kDt);
  // The main frame shrinks from 1.38; the outer frames lie 24, 48, 72 out.
  EXPECT_NEAR(frame.getPiece(0).width, 40.0f * (1.38f - 0.38f / 9.0f), 1e-3f);
  EXPECT_FLOAT_EQ(frame.getPiece(3).width, 40.0f + 72.0f);
  int frames = 1;
  for (; frames < 400 && frame.getState() == EmphasisTargetSector::kAnimating; ++frames) frame.update(kDt);
  // Eight cycles of 19 frames.
  EXPECT_NEAR(frames, 8 * 19, 2);
  EXPECT_TRUE(frame.isActive());
  EXPECT_FLOAT_EQ(frame.getPiece(0).width, 40.0f);

  EmphasisTargetSector steady(kAt, kSize, 0.0f);
  steady.start(EmphasisMarker::kOwnerLifetime, false, true);
  for (int i = 0; i < 100; ++i) {
    steady.update(kDt);
    ASSERT_EQ(steady.getState(), EmphasisTargetSector::kSteady);
  }
  EXPECT_NEAR(framesUntilStopped(steady, 200), 190 - 100, 2);
}

TEST_F(MinimapMarkerTest, ColoursDepthsAndHiddenFrames) {
  EmphasisTargetSector frame(kAt, kSize, 0.0f);
  for (const std::uint32_t row : {2u, 4u, 0xFFFFFFFFu}) {
    frame.setColorIndex(row);
    EXPECT_EQ(frame.getColorIndex(), 2u) << row;
    EXPECT_FLOAT_EQ(frame.getColor()[1], 220.0f / 255.0f) << row;
  }
  frame.start(EmphasisMarker::kOwnerLifetime, true, true);
  frame.update(kDt);
  EXPECT_EQ(drawnKeys(frame), std::vector<float>{-5020.0f});

  minimap();
  EmphasisTargetSector sector(kAt, kSize, 0.0f);
  EmphasisTargetChara chara(kAt, kSize, 0.0f);
  EmphasisGeneralChara rings(kAt, kSize, 0.0f);
  for (EmphasisMarker* marker : std::vector<EmphasisMarker*>{&sector, &chara, &rings}) {
    marker->start(EmphasisMarker::kOwnerLifetime, true, true);
    marker->update(kDt);
    marker->setHidden(true);
    EXPECT_TRUE(drawnKeys(*marker).empty());
    marker->setHighlighted(true);
  }
  // Highlighted, a hidden sector frame lifts to the jamming area's depth;
  // a character frame shows at its own; rings stay hidden.
  EXPECT_EQ(drawnKeys(sector), std::vector<float>{-5015.0f});
  EXPECT_EQ(drawnKeys(chara), std::vector<float>{-5014.0f});
  EXPECT_TRUE(drawnKeys(rings).empty());
}

// A mark near the minimap's edge is cut at its window, not drawn over the
// frame and the screen beside it; with no minimap nothing cuts it.
TEST_F(MinimapMarkerTest, MarkersAreCutAtTheMinimapsWindow) {
  EmphasisTargetChara alone(kAt, kSize, 0.0f);
  alone.start(EmphasisMarker::kOwnerLifetime, true, true);
  alone.update(kDt);
  const std::vector<ovn::ClipRect> unclipped = drawnClips(alone);
  ASSERT_FALSE(unclipped.empty());
  for (const ovn::ClipRect& clip : unclipped) EXPECT_EQ(clip.enable, 0);

  minimap();
  const ovn::ClipRect window = MinimapHud::windowClip();
  ovn::ClipRect expected;
  ovn::DrawHelper::copyClip(expected, &window);
  EmphasisTargetChara frame(kAt, kSize, 0.0f);
  EmphasisGeneralChara rings(kAt, kSize, 0.0f);
  EmphasisEscortChara disc(kAt, kSize, 0.0f);
  for (EmphasisMarker* marker : std::vector<EmphasisMarker*>{&frame, &rings, &disc}) {
    marker->start(EmphasisMarker::kOwnerLifetime, true, true);
    marker->update(kDt);
    const std::vector<ovn::ClipRect> clips = drawnClips(*marker);
    ASSERT_FALSE(clips.empty());
    for (const ovn::ClipRect& clip : clips) EXPECT_EQ(clip, expected);
  }
}

}  // namespace
}  // namespace vask::test::emphasis_marker

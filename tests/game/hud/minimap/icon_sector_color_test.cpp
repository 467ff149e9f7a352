// The sector icon: its bounds and quarter anchors by rotation, the owner and
// level colours, the general marker's colour rule, the bombing-only and
// jammed sectors' frames and the online set's neutral sectors.

#include "game/hud/minimap/icon_sector_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/net/net_task.h"
#include "game/ui/hud_utility.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::icon_sector {
namespace {

// Builds sector icons from one hand-made setup and checks their geometry, colours, markers and
// draws. Geometry and colour tests need no minimap, because the icon works these out from the
// setup alone. Marker and draw tests call minimap() first, since markers are created only when a
// MinimapHud exists, and textured() supplies the images that a sector needs in order to draw. As
// in a game frame, setters and update come before draw, and drawnKeys reports the depths that
// reached the queue.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kDegree = 3.14159265f / 180.0f;

// The shared setup. Image and sector are oblong and of different sizes, so swapped axes or the
// wrong size show up in the results; the angle is given in degrees and stored in radians.
IconSectorColorSetup setup(float degrees, std::int32_t owner = 1, std::uint32_t level = 0) {
  IconSectorColorSetup s;
  s.mapSize[0] = 400.0f, s.mapSize[1] = 480.0f;
  s.mapPosition[0] = 100.0f, s.mapPosition[1] = 300.0f;
  s.screenAnchor[0] = 10.0f, s.screenAnchor[1] = 20.0f;
  s.sectorSize[0] = 100.0f, s.sectorSize[1] = 60.0f;
  s.imageSize[0] = 80.0f, s.imageSize[1] = 40.0f;
  s.rotation = degrees * kDegree;
  s.sectorId = 7;
  s.owner = owner;
  s.level = level;
  return s;
}

// Compares red, green and blue on a 0 to 255 scale, but alpha as the plain fraction it is stored
// as.
void expectRgb(const float* colour, float r, float g, float b, float a, const char* what) {
  EXPECT_NEAR(colour[0] * 255.0f, r, 1e-3f) << what;
  EXPECT_NEAR(colour[1] * 255.0f, g, 1e-3f) << what;
  EXPECT_NEAR(colour[2] * 255.0f, b, 1e-3f) << what;
  EXPECT_FLOAT_EQ(colour[3], a) << what;
}

class IconSectorColorTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    // The query is static, so it is cleared to keep a later test from starting online.
    NetTask::setStageOnlineQuery(nullptr);
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  // A loaded minimap (kind n at depth -n - 5000) whose jamming layer jams
  // sector "s_jammed"; the three sector textures loaded.
  MinimapHud* minimap() {
    // Registers the data before the refresh requests it, and sets up jamming and textures once the
    // HUD has finished loading.
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    MinimapHud::requestRefresh();
    EXPECT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
    stage_.jammingAllMaskTextureName_ = "mask_all";
    stage_.jammingGroupCount_ = 1;
    stage_.jammingGroups[0].jammingGroupName_ = "g";
    stage_.jammingGroups[0].nameId = ovn::crc32String("g");
    stage_.jammingGroups[0].jammingTexture_ = "";
    stage_.jammingGroups[0].sectorIds[0] = ovn::crc32String("s_jammed");
    hud->getJammingLayer().setup(stage_);
    ovn::Texture* textures[3] = {&base_, &mask_, &outline_};
    const char* names[3] = {"sec_base.dds", "sec_mask.dds", "sec_line.dds"};
    for (int i = 0; i < 3; ++i) {
      loader_.addTexture(names[i]);
      hudUtility::loadTexture(names[i], *textures[i]);
    }
    EXPECT_GE(loader_.pollUntilLoaded([&] {
      bool loading = false;
      // The call stands to the left of the || on purpose. With loading first, the operator would
      // skip the call once one texture was pending, and the others would not be polled in that
      // pass.
      for (ovn::Texture* t : textures) loading = t->updateWhenLoaded() || loading;
      return loading;
    }),
              0);
    return hud;
  }
  // The icon is handed plain pointers to the fixture's textures, which outlive it because icons
  // are locals of the test body.
  IconSectorColorSetup textured(float degrees, std::int32_t owner = 1) {
    IconSectorColorSetup s = setup(degrees, owner);
    s.baseTexture = &base_;
    s.maskTexture = &mask_;
    s.outlineTexture = &outline_;
    return s;
  }
  // Returns the depths of one draw in sorted order and then moves to fresh lists, so each call
  // reports its own draw alone.
  std::vector<float> drawnKeys(MinimapIcon& icon) {
    icon.draw(kDt);
    helper_->flush(-1);
    std::vector<float> keys;
    for (const ovn::RenderCommand* entry : entries()) keys.push_back(entry->key);
    nextLists();
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  StageData stage_;
  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  ovn::Texture base_, mask_, outline_;
};

TEST_F(IconSectorColorTest, RotationsSwapTheBoundsAndPickTheQuarterAnchor) {
  struct Case {
    float degrees;
    std::int32_t quarter;
    float extent[2];
    float anchor[2];  // R = sector size - extent
  };
  // At 90 degrees the 80 by 40 image spans 40 by 80, so R = (100 - 40, 60 - 80) = (60, -20).
  // Quarter 1 takes R's x, quarter 3 its y, quarter 2 both and quarter 0 neither. At 45 degrees
  // both spans are (80 + 40) * 0.7071 = 84.85. Negative angles and those past a full turn wrap, so
  // -90 equals 270 and 450 equals 90.
  const Case cases[] = {
      {0.0f, 0, {80.0f, 40.0f}, {0.0f, 0.0f}},     {45.0f, 0, {84.85281f, 84.85281f}, {0.0f, 0.0f}},
      {90.0f, 1, {40.0f, 80.0f}, {60.0f, 0.0f}},   {180.0f, 2, {80.0f, 40.0f}, {20.0f, 20.0f}},
      {270.0f, 3, {40.0f, 80.0f}, {0.0f, -20.0f}}, {-90.0f, 3, {40.0f, 80.0f}, {0.0f, -20.0f}},
      {-270.0f, 1, {40.0f, 80.0f}, {60.0f, 0.0f}}, {-180.0f, 2, {80.0f, 40.0f}, {20.0f, 20.0f}},
      {450.0f, 1, {40.0f, 80.0f}, {60.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    IconSectorColor icon(setup(c.degrees));
    EXPECT_EQ(IconSectorColor::rotationQuarter(c.degrees * kDegree), c.quarter) << c.degrees;
    EXPECT_NEAR(icon.getBoundsExtent()[0], c.extent[0], 1e-3f) << c.degrees;
    EXPECT_NEAR(icon.getBoundsExtent()[1], c.extent[1], 1e-3f) << c.degrees;
    EXPECT_NEAR(icon.getAnchorOffset()[0], c.anchor[0], 1e-3f) << c.degrees;
    EXPECT_NEAR(icon.getAnchorOffset()[1], c.anchor[1], 1e-3f) << c.degrees;
  }
  // A rotation that is no number or too large for whole degrees is quarter 0.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f}) {
    // Converting such a float to an integer is undefined in C++, so these values need an answer of
    // their own before any conversion.
    EXPECT_EQ(IconSectorColor::rotationQuarter(bad), 0) << bad;
    IconSectorColor icon(setup(0.0f));
    IconSectorColorSetup s = setup(0.0f);
    s.rotation = bad;
    IconSectorColor turned(s);
    EXPECT_EQ(turned.getAnchorOffset()[0], 0.0f);
    EXPECT_EQ(turned.getAnchorOffset()[1], 0.0f);
  }
}

TEST_F(IconSectorColorTest, GeometryRunsTheMapXAxisRightToLeftAndFollowsTheScale) {
  IconSectorColorSimple icon(setup(0.0f));
  icon.origin()[0] = 1000.0f;
  icon.origin()[1] = 500.0f;
  icon.setScale(2.0f);
  // The checks below read the geometry after this update, with the new origin and scale in place.
  icon.update(kDt);
  float out[2];
  icon.getMapOffset(out);
  // Half the map's width minus the sector's x, 200 - 100; y is subtracted the other way round, 300
  // - 240. Both are then doubled by the scale.
  EXPECT_FLOAT_EQ(out[0], 2.0f * (200.0f - 100.0f));
  EXPECT_FLOAT_EQ(out[1], 2.0f * (300.0f - 240.0f));
  icon.getScreenCentre(out);
  // Origin, plus offset, plus half the scaled sector: 50 * 2 across and 30 * 2 down. The setup's
  // screen anchor of (10, 20) plays no part in it.
  EXPECT_FLOAT_EQ(out[0], 1000.0f + 200.0f + 100.0f);
  EXPECT_FLOAT_EQ(out[1], 500.0f + 120.0f + 60.0f);
  icon.getMapCentre(out);
  // The same sum without the origin: 200 + 100.
  EXPECT_FLOAT_EQ(out[0], 300.0f);
  icon.getDrawCentre(out);
  // Uses half the image's scaled extent, 160 / 2 = 80, where the screen centre uses half the
  // sector's size.
  EXPECT_FLOAT_EQ(out[0], 1200.0f + 80.0f);
  EXPECT_FLOAT_EQ(out[1], 620.0f + 40.0f);
  EXPECT_FLOAT_EQ(icon.getBoundsExtent()[0], 160.0f);
}

TEST_F(IconSectorColorTest, OwnersAndLevelsPickTheirShades) {
  struct Case {
    std::int32_t owner;
    std::uint32_t level;
    float fill[3], outline[3];
  };
  const Case cases[] = {
      {1, 0, {50, 70, 95}, {30, 185, 255}},   {2, 0, {110, 65, 65}, {255, 30, 30}},
      {2, 1, {200, 0, 0}, {255, 75, 75}},     {2, 2, {250, 0, 0}, {255, 220, 0}},
      {0, 2, {70, 70, 70}, {180, 180, 180}},  {5, 0, {70, 70, 70}, {180, 180, 180}},
      {-1, 0, {70, 70, 70}, {180, 180, 180}},
  };
  IconSectorColor icon(setup(0.0f, 1));
  for (const Case& c : cases) {
    // One icon goes through all the rows, so each call must replace the colours left by the row
    // before. Levels matter for owner 2; owners 0, 5 and -1 all come out grey.
    icon.setOwnerAndLevel(c.owner, c.level);
    expectRgb(icon.getFillColour(), c.fill[0], c.fill[1], c.fill[2], 0.85f, "fill");
    expectRgb(icon.getOutlineColour(), c.outline[0], c.outline[1], c.outline[2], 1.0f, "outline");
  }
  // Level 3 of an enemy keeps the shade it had.
  icon.setOwnerAndLevel(2, 2);
  // Level 2 is set first so that a kept shade can be recognised by its red fill and yellow
  // outline.
  icon.setOwnerAndLevel(2, 3);
  EXPECT_EQ(icon.getLevel(), 3u);
  expectRgb(icon.getFillColour(), 250, 0, 0, 0.85f, "level 3 fill");
  expectRgb(icon.getOutlineColour(), 255, 220, 0, 1.0f, "level 3 outline");
  // At construction: no holder at all outlines white, an unknown level
  // stays white; the menu form outlines every neutral sector grey.
  IconSectorColor none(setup(0.0f, -1));
  expectRgb(none.getOutlineColour(), 255, 255, 255, 1.0f, "owner -1");
  // An unknown level at construction has no earlier shade to keep, so the fill stays opaque white,
  // without the usual 0.85 alpha.
  IconSectorColor unknown(setup(0.0f, 2, 7));
  expectRgb(unknown.getFillColour(), 255, 255, 255, 1.0f, "unknown level");
  IconSectorColorSimple menu(setup(0.0f, -1));
  expectRgb(menu.getOutlineColour(), 180, 180, 180, 1.0f, "menu owner -1");
}

TEST_F(IconSectorColorTest, TheGeneralMarkerIsBlueWhenAllegianceMatchesTheFlag) {
  // Without a minimap there are no markers: every marker call is ignored.
  IconSectorColor bare(setup(0.0f));
  bare.startGeneralMarker(true);
  EXPECT_FALSE(bare.isMarkerActive(0));
  EXPECT_FALSE(bare.isFiltered());

  minimap();
  struct Case {
    std::int32_t owner;
    bool flag;
    std::uint32_t row;
  };
  // Row 3 is blue and is chosen when "owner is 1" equals the flag. Owner 2 with false therefore
  // gives 3, while a neutral owner with true gives 2.
  for (const Case& c : {Case{1, true, 3}, Case{2, true, 2}, Case{0, true, 2}, Case{1, false, 2}, Case{2, false, 3}}) {
    IconSectorColor icon(setup(0.0f, c.owner));
    icon.startGeneralMarker(c.flag);
    ASSERT_TRUE(icon.isMarkerActive(0));
    EXPECT_EQ(icon.marker(0)->getColorIndex(), c.row) << c.owner << " " << c.flag;
    EXPECT_FALSE(icon.marker(0)->isLooping());
  }
  IconSectorColor icon(setup(0.0f));
  // Restarting an idle slot does nothing. Once started, the slot takes the new looping setting
  // from the restart.
  icon.restartMarker(1, true);
  EXPECT_FALSE(icon.isMarkerActive(1));
  icon.startMarker(1, false);
  icon.restartMarker(1, true);
  EXPECT_TRUE(icon.marker(1)->isLooping());
  // Slot 3 holds no marker, so starting it is ignored and reading it gives null.
  icon.startMarker(3, true);
  EXPECT_FALSE(icon.isMarkerActive(3));
  EXPECT_EQ(icon.marker(3), nullptr);
  icon.stopMarker(1);
  EXPECT_FALSE(icon.isMarkerActive(1));
  icon.setSummonMarker(true);
  EXPECT_TRUE(icon.isSummonMarkerActive());
  EXPECT_EQ(icon.summonIcon().marker(IconCharaBase::kMarkerGeneral)->getColorIndex(), 3u);
  icon.setSummonMarker(false);
  EXPECT_FALSE(icon.isSummonMarkerActive());
}

TEST_F(IconSectorColorTest, ABombingOnlySectorWithoutItsAlertNeitherUpdatesNorDraws) {
  minimap();
  IconSectorColor icon(textured(90.0f));
  icon.startMarker(1, true);
  // The image and its outline, the target frames at "ICON_EMPHASIS_TARGET".
  std::vector<float> keys = drawnKeys(icon);
  // Two entries at this depth are the image and its outline. The markers sit at another depth and
  // can be counted apart.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), -5004.0f), 2);
  EXPECT_GT(std::count(keys.begin(), keys.end(), -5014.0f), 0);
  icon.setBombingOnly(true);
  ASSERT_FALSE(icon.isBombingIconVisible());
  EXPECT_TRUE(drawnKeys(icon).empty());
  // The update is skipped too: the general rings, which stop after seven
  // cycles (5.4 s), stand still.
  icon.startGeneralMarker(true);
  // 200 updates are 6.7 s, longer than the rings' 5.4 s, so a marker that is still active proves
  // that update did no work.
  for (int i = 0; i < 200; ++i) icon.update(kDt);
  EXPECT_TRUE(icon.isMarkerActive(0));
  icon.setBombingOnly(false);
  // The same 200 updates with the mode off let the rings run out.
  for (int i = 0; i < 200; ++i) icon.update(kDt);
  EXPECT_FALSE(icon.isMarkerActive(0));
  icon.setVisible(false);
  EXPECT_TRUE(drawnKeys(icon).empty());
  icon.setForcedVisible(true);
  // Forced visibility overrides the hidden flag. The count matches the first draw because the
  // general rings have ended and the looping target frames remain.
  EXPECT_EQ(drawnKeys(icon).size(), keys.size());
}

TEST_F(IconSectorColorTest, AJammedSectorDrawsItsMarkersHiddenButNotItsImage) {
  minimap();
  IconSectorColorSetup s = textured(0.0f);
  s.sectorId = static_cast<std::int32_t>(ovn::crc32String("s_jammed"));
  IconSectorColor icon(s);
  EXPECT_TRUE(icon.isFiltered());
  icon.startMarker(1, true);
  icon.update(kDt);
  const std::vector<float> keys = drawnKeys(icon);
  // Checks the image's depth alone. The markers still go through draw, and the hidden state
  // checked next is what holds them back.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), -5004.0f), 0);
  EXPECT_TRUE(icon.marker(1)->isHidden());
  // A sector without ready textures draws no image either.
  IconSectorColor plain(setup(0.0f));
  EXPECT_EQ(drawnKeys(plain), std::vector<float>{});
}

TEST_F(IconSectorColorTest, OnlineASectorOutsideTheSetsThreeIsNeutral) {
  // Built before the online query is installed. The two icons share one setup, so the difference
  // in colour comes from being online.
  IconSectorColor offline(setup(0.0f, 1));
  expectRgb(offline.getFillColour(), 50, 70, 95, 0.85f, "offline");
  NetTask::setStageOnlineQuery([] { return true; });
  ASSERT_TRUE(NetTask::isOnlineActive());
  // No set is running: its three values read 0, which no sector 7 matches.
  IconSectorColor online(setup(0.0f, 1));
  expectRgb(online.getFillColour(), 70, 70, 70, 0.85f, "online fill");
  expectRgb(online.getOutlineColour(), 180, 180, 180, 1.0f, "online outline");
  // Neutral here affects the colours alone; the stored owner is unchanged.
  EXPECT_EQ(online.getOwner(), 1);
  IconSectorColorSetup zero = setup(0.0f, 2);
  // Id 0 equals the values read when no set is running, so this sector counts as part of the set
  // and keeps the enemy shade.
  zero.sectorId = 0;
  IconSectorColor matched(zero);
  expectRgb(matched.getFillColour(), 110, 65, 65, 0.85f, "matched");
}

}  // namespace
}  // namespace vask::test::icon_sector

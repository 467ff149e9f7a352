// The menu minimaps: their load steps over the running stage (one state a
// call, true while loading; no stage or no picture name hides it), the map
// fitted into its frame, the sector records and icons of the map parts,
// the player icon, the picture drawn on its layer at its place, the
// visible flag, the centre moving the HUD minimap, and the another-battle
// map's delayed stage change.
#include "game/menu/pause/battle/menu_minimap_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/render/draw/draw_helper.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/pause_minimap_drawer.h"
#include "tests/support/minimap_data_writer.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"

namespace vask::test {
namespace {

// These tests run the menu minimaps on a made-up stage and check their load answers, their sizes
// and the draw commands they leave on a layer. The stage sits in two globals, which a plain query
// function hands to the code under test, so a test fills them before it loads a map. Loading is
// stepped by hand, with the file loader settled between calls. Drawing is judged after a flush by
// the keys and vertices of the recorded commands. Tests with icons also create the HUD minimap
// under the fixture's root task before they load the menu map.
StageData gMenuMinimapStage;
bool gMenuMinimapStageRuns = false;

// It is registered as a plain function pointer and can capture nothing, which is why the stage and
// its flag are globals. A false answer leaves the output untouched and means that no stage runs.
bool menuMinimapRunningStage(RunningStage& out) {
  if (!gMenuMinimapStageRuns) return false;
  out.stageId = 1;
  out.set = &gMenuMinimapStage;
  return true;
}

class MenuMinimapBaseTest : public ovn::test::DrawTest {
protected:
  // The globals outlive a test, so both are reset here; otherwise a test that switched the stage
  // off would change the result of the next one. The query and the pause services are set before a
  // map is built.
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    loader_.addTexture("map_meadow.dds");
    gMenuMinimapStage = StageData();
    gMenuMinimapStageRuns = true;
    setRunningStageQuery(&menuMinimapRunningStage);
    IngamePauseMinimapManager::setServices(pauseMinimapServices());
  }
  // The services and the query are process-wide and are cleared so that later tests do not reach
  // this fixture's stage. A HUD minimap made under root_ is destroyed while the drawing fixture
  // still stands.
  void TearDown() override {
    IngamePauseMinimapManager::setServices(nullptr);
    setRunningStageQuery(nullptr);
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  // This changes only the global stage and not the flag, so it must come before load(). The
  // picture name goes without the ".dds" of the loader's file.
  static void runningStage(float w, float h, const char* picture) {
    gMenuMinimapStage.meterWidth_ = w;
    gMenuMinimapStage.meterHeight_ = h;
    gMenuMinimapStage.minimapTextureName_ = picture;
  }
  // The answers of loadStep, the loader working between calls, up to the
  // first false.
  std::vector<bool> load(MenuMinimapBase& map) {
    map.setActive(true);
    std::vector<bool> answers;
    // The limit turns a map that never finishes into a failed comparison of answers instead of an
    // endless loop.
    for (int i = 0; i < 100; ++i) {
      answers.push_back(map.loadStep(1.0f / 30.0f));
      if (!answers.back()) break;
      // Requested files arrive here, between two steps. Without it a map waiting for its picture
      // would keep answering true. After the final false there is nothing left to wait for, so the
      // loop has already ended.
      loader_.settle();
    }
    return answers;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// Three calls answer true and the fourth answers false with the map loaded; a further call stays
// false. The map counts as visible from its construction but is drawable only once it is both
// loaded and visible, so hiding and showing it afterwards needs no new load.
TEST_F(MenuMinimapBaseTest, LoadsTheRunningStagesMapOneStateACall) {
  runningStage(300.0f, 400.0f, "map_meadow");
  StageIntroMinimap map;
  EXPECT_TRUE(map.isVisible());
  EXPECT_FALSE(map.isDrawable());
  EXPECT_EQ(load(map), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(map.loadState(), MenuMinimapBase::kLoaded);
  EXPECT_FALSE(map.loadStep(0.0f));
  EXPECT_TRUE(map.backgroundTexture().isReady());
  EXPECT_STREQ(map.mapTextureName().c_str(), "map_meadow");
  EXPECT_FLOAT_EQ(map.scale(), 1.2f);
  EXPECT_FLOAT_EQ(map.mapWidth(), 360.0f);
  EXPECT_FLOAT_EQ(map.mapHeight(), 480.0f);
  // The picture is a square of 512 units around the 300 x 400 map, and 1.2 x 512 = 614.4.
  EXPECT_FLOAT_EQ(map.squareSide(), 614.4f);
  EXPECT_TRUE(map.isDrawable());
  map.setVisible(false);
  EXPECT_FALSE(map.isDrawable());
  map.setVisible(true);
  EXPECT_TRUE(map.isDrawable());
}

TEST_F(MenuMinimapBaseTest, FitsTheMapIntoItsFrame) {
  struct Case {
    float w, h, scale, side;
  };
  // The expected values follow a frame 400 wide and 480 high: the scale is the smaller of 400 / w
  // and 480 / h. For 300 x 400 that is min(1.333, 1.2) = 1.2, for 600 x 200 it is 400 / 600. A
  // width of 0 puts no limit on the scale, leaving 480 / 480 = 1. The side is the scale times the
  // smallest power of two that holds the longer edge: 480 gives 512, while 513 already gives 1024,
  // so 0.78125 x 1024 = 800.
  for (const Case& c : {Case{300.0f, 400.0f, 1.2f, 614.4f}, Case{600.0f, 200.0f, 2.0f / 3.0f, 1024.0f * 2.0f / 3.0f},
                        Case{0.0f, 480.0f, 1.0f, 512.0f}, Case{512.0f, 513.0f, 400.0f / 512.0f, 800.0f}}) {
    StageIntroMinimap map;
    StageData stage;
    stage.meterWidth_ = c.w;
    stage.meterHeight_ = c.h;
    // The stage is passed in directly, so neither the running stage nor the loader takes part in
    // the fitting.
    ASSERT_TRUE(map.setupFromStage(&stage));
    EXPECT_FLOAT_EQ(map.scale(), c.scale) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(map.mapWidth(), c.scale * c.w);
    EXPECT_FLOAT_EQ(map.mapHeight(), c.scale * c.h);
    EXPECT_FLOAT_EQ(map.squareSide(), c.side);
    EXPECT_TRUE(map.mapTextureName().empty());
  }
  StageIntroMinimap map;
  EXPECT_FALSE(map.setupFromStage(nullptr));
}

// Without a running stage, without a picture name, or with a picture that
// does not load, loading still ends; only a failed picture keeps it visible
// (drawn with side 0, so nothing).
TEST_F(MenuMinimapBaseTest, AMissingStageOrPictureEndsLoadingHidden) {
  struct Case {
    const char* what;
    bool runs;
    const char* picture;
    std::vector<bool> answers;
    bool visible;
    float side;
  };
  // A map that has no picture to wait for ends one call earlier than one whose picture fails. The
  // side tells how far each case came: with no stage nothing is measured and it stays 0, with no
  // picture name the stage has already been fitted to 614.4, and a failed picture sets it back to
  // 0.
  for (const Case& c : {Case{"no stage", false, "map_meadow", {true, true, false}, false, 0.0f},
                        Case{"no picture", true, "", {true, true, false}, false, 614.4f},
                        Case{"missing picture", true, "map_missing", {true, true, true, false}, true, 0.0f}}) {
    gMenuMinimapStageRuns = c.runs;
    runningStage(300.0f, 400.0f, c.picture);
    StageIntroMinimap map;
    EXPECT_EQ(load(map), c.answers) << c.what;
    EXPECT_EQ(map.isVisible(), c.visible) << c.what;
    EXPECT_FLOAT_EQ(map.squareSide(), c.side) << c.what;
    map.draw(0.0f);
    helper_->flush(-1);
    EXPECT_TRUE(entries().empty()) << c.what;
  }
}

TEST_F(MenuMinimapBaseTest, DrawsItsPictureOnItsLayerAtItsCentre) {
  runningStage(300.0f, 400.0f, "map_meadow");
  StageIntroMinimap map;
  load(map);
  const float centre[2] = {100.0f, 200.0f};
  map.setCenter(centre);
  // Drawing switches to the map's own layer and must put back the one it found, or whatever draws
  // next would land on the wrong layer.
  ovn::LayerListElement* before = helper_->getLayer();
  map.update(1.0f / 30.0f);
  map.draw(1.0f / 30.0f);
  EXPECT_EQ(helper_->getLayer(), before);
  helper_->flush(-1);
  const std::vector<const ovn::RenderCommand*> drawn = entries(MenuMinimapBase::kRenderLayer);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->key, MenuMinimapBase::kBackgroundDepth);
  const auto* quad = dynamic_cast<const ovn::DrawHelper::ComDrawTexture*>(drawn[0]->item);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->texture_, &map.backgroundTexture());
  // Centred at (100 + (360 - 614.4) / 2, 200 + (614.4 - 480) / 2), side 614.4.
  const auto* v = static_cast<const ovn::ColorTexVertex*>(quad->vertices_);
  // The bounds are taken over all the vertices, so the check does not depend on their order or on
  // how the quad is split into triangles.
  float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
  for (std::uint32_t i = 1; i < quad->vertexCount_; ++i) {
    left = std::min(left, v[i].x);
    right = std::max(right, v[i].x);
    top = std::min(top, v[i].y);
    bottom = std::max(bottom, v[i].y);
  }
  // The square is larger than the map and is shifted so that the map fills one corner of it. Its
  // centre is at x = -27.2, so its right edge is at -27.2 + 307.2 = 280, which is also the map's
  // right edge, 100 + 180. Its smallest y is 267.2 - 307.2 = -40, the map's own 200 - 240.
  EXPECT_NEAR((left + right) * 0.5f, 100.0f + (360.0f - 614.4f) * 0.5f, 0.01f);
  EXPECT_NEAR((top + bottom) * 0.5f, 200.0f + (614.4f - 480.0f) * 0.5f, 0.01f);
  EXPECT_NEAR(right - left, 614.4f, 0.01f);
  // The lists are moved on so that the commands of the first draw are not counted when the hidden
  // map is checked.
  nextLists();

  map.setVisible(false);
  map.draw(1.0f / 30.0f);
  helper_->flush(-1);
  EXPECT_TRUE(entries(MenuMinimapBase::kRenderLayer).empty());
}

TEST_F(MenuMinimapBaseTest, ItsCentreMovesTheHudMinimap) {
  StageIntroMinimap map;
  const float first[2] = {10.0f, 20.0f};
  map.setCenter(first);  // no HUD minimap: only the centre moves
  EXPECT_FLOAT_EQ(map.center()[0], 10.0f);
  EXPECT_FLOAT_EQ(map.center()[1], 20.0f);

  // The HUD minimap is not passed to the menu map; setCenter has to find it by itself, and moves
  // it at once, with no load, update or draw in between.
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  ASSERT_NE(hud, nullptr);
  const float place[2] = {640.0f, 360.0f};
  map.setCenter(place);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[0], 640.0f);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[1], 360.0f);

}

// A stage of two map parts (the second rotated, textured "large") and two
// area records; map parts past the area records are not read.
StageData twoPartStage() {
  StageData stage;
  stage.meterWidth_ = 300.0f;
  stage.meterHeight_ = 400.0f;
  stage.minimapTextureName_ = "map_meadow";
  const char* names[3] = {"area_a", "area_b", "area_c"};
  const char* textures[3] = {"map_a_00_b", "s_large_00", "s_c_00"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    StageMapData& part = stage.maps[i];
    part.resourceName_ = names[i];
    part.textureName_ = textures[i];
    // Only the second part is turned, by half a turn, which is quarter 2.
    part.rot_ = i == 1 ? 180.0f : 0.0f;
    part.posX_ = 10.0f;
    part.posY_ = 20.0f;
    part.centerX_ = 5.0f;
    part.centerY_ = 5.0f;
    part.width = 40.0f;
    part.height = 30.0f;
    // A neighbour slot of -1 is unused. The two slots filled below for area 0 name area 1 and an
    // index 7 that has no area record.
    for (std::int32_t& n : stage.areas[i].neighbors) n = -1;
    stage.areas[i].areaSide_ = i == 0 ? 1 : 2;
    stage.areas[i].areaRank_ = 1;
  }
  stage.areas[0].neighbors[0] = 1;
  stage.areas[0].neighbors[1] = 7;
  // The part count is deliberately one above the area count, so the third part, "area_c", must not
  // become a sector.
  stage.mapCount_ = 3;
  stage.areaCount_ = 2;
  stage.initPos[0] = 0.0f;
  stage.initPos[2] = 0.0f;
  // This start angle comes back in the player icon's rotation, as pi - 0.5.
  stage.initRot[1] = 0.5f;
  return stage;
}

TEST_F(MenuMinimapBaseTest, RotationsGiveTheirQuartersAndLargeTexturesShrink) {
  struct Case {
    float degrees;
    std::int32_t quarter;
  };
  // Angles are brought into one turn before they are divided by 90: -90 becomes 270 and gives 3,
  // 450 becomes 90 and gives 1. A NaN has no quarter and falls back to 0, so the result stays
  // within 0 to 3.
  for (const Case& c : {Case{-90.0f, 3}, Case{270.0f, 3}, Case{180.0f, 2}, Case{450.0f, 1}, Case{0.0f, 0},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    EXPECT_EQ(MenuMinimapBase::quarterOf(c.degrees), c.quarter) << c.degrees;
  }
  // A name with "large" in it is drawn at a quarter of its size, or at half with the second
  // argument true; the flag makes no difference to another name.
  EXPECT_FLOAT_EQ(MenuMinimapBase::textureFactor("s_large_00.dds", false), 0.25f);
  EXPECT_FLOAT_EQ(MenuMinimapBase::textureFactor("s_large_00.dds", true), 0.5f);
  EXPECT_FLOAT_EQ(MenuMinimapBase::textureFactor("s_a_00.dds", true), 1.0f);
}

TEST_F(MenuMinimapBaseTest, MapPartsBecomeSectorRecordsWithTheirTextureVariants) {
  // The variants are found from the part's name: "map_a_00_b" leads to "map_a_01" and "map_a_02",
  // with the trailing "_b" dropped as well as the number changed.
  for (const char* t : {"map_a_00_b.dds", "map_a_01.dds", "map_a_02.dds", "s_large_00.dds", "s_large_01.dds"}) {
    loader_.addTexture(t);
  }
  StageData stage = twoPartStage();
  StageIntroMinimap map;
  ASSERT_TRUE(map.setupFromStage(&stage));
  // Three map parts but two area records: two sectors.
  ASSERT_EQ(map.sectors().count(), 2u);
  const MinimapSector& a = map.sectors()[0];
  EXPECT_STREQ(a.textureName.c_str(), "map_a_00_b.dds");
  EXPECT_EQ(a.team, 1);
  EXPECT_EQ(a.owner, 1);
  EXPECT_EQ(a.level, 1);
  EXPECT_FLOAT_EQ(a.rate, 1.0f);
  // Both neighbours are kept, even the 7 that has no record here. Code that follows this list has
  // to check an index against the sector count first.
  ASSERT_EQ(a.neighbours.count(), 2u);
  // Positions and sizes are stage values times the scale: 1.2 x 10 = 12 and 1.2 x 40 = 48.
  EXPECT_FLOAT_EQ(a.mapPosition[0], 12.0f);
  EXPECT_FLOAT_EQ(a.size[0], 48.0f);
  // origin: (0 + 360 / 2 - 1.2 x 5, 0 - 480 / 2 + 1.2 x 5)
  EXPECT_FLOAT_EQ(a.screenAnchor[0], 174.0f);
  EXPECT_FLOAT_EQ(a.screenAnchor[1], -234.0f);
  loader_.settle();
  for (const ovn::Texture* t : {&a.texture, &a.texture01, &a.texture02}) {
    // The textures get their update after the loader has settled and before they are asked whether
    // they are ready. The cast is needed because the loop holds const pointers and the update
    // changes the texture.
    const_cast<ovn::Texture*>(t)->updateWhenLoaded();
    EXPECT_TRUE(t->isReady());
  }
  const MinimapSector& b = map.sectors()[1];
  EXPECT_EQ(b.owner, 2);

  // At most 16 map parts are read, however many the data claims.
  StageData many = twoPartStage();
  // The area count is raised above 16 so that it is not what limits the result.
  many.areaCount_ = 20;
  for (AreaData& area : many.areas) area.neighbors[0] = -1;
  many.mapCount_ = StageData::kMaxMaps;
  for (StageMapData& part : many.maps) part.textureName_ = "";
  StageIntroMinimap wide;
  ASSERT_TRUE(wide.setupFromStage(&many));
  EXPECT_EQ(wide.sectors().count(), 16u);
}

TEST_F(MenuMinimapBaseTest, TheBriefingMapMakesItsPlayerAndSectorIcons) {
  loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
  for (const char* t : {"map_a_00_b.dds", "s_large_00.dds", MinimapHud::kSquareName, MinimapHud::kSquareLineName}) {
    loader_.addTexture(t);
  }
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  ASSERT_NE(hud, nullptr);
  // The poll goes on while the HUD minimap has no pool yet. The menu map is loaded only after
  // that, and a pool that never arrives ends the test here.
  ASSERT_GE(loader_.pollUntilLoaded([&] { return hud->getPool() == nullptr; }), 0);
  gMenuMinimapStage = twoPartStage();
  BasecampBriefingMinimap map;
  load(map);
  ASSERT_EQ(map.icons().count(), 3u);  // the player, then two sectors
  // The player comes first and the sectors follow in record order, so index 2 is the second
  // sector, the one with owner 2.
  const auto* player = dynamic_cast<const IconCharaPlayer*>(map.icons()[0]);
  ASSERT_NE(player, nullptr);
  // worldToMap of the origin: (w / 2, -h / 2).
  EXPECT_FLOAT_EQ(player->getPosition()[0], 180.0f);
  EXPECT_FLOAT_EQ(player->getPosition()[1], -240.0f);
  EXPECT_FLOAT_EQ(player->getIconDepth(), MenuMinimapBase::kPlayerDepth);
  EXPECT_NEAR(player->getRotation(), 3.14159265f - 0.5f, 1e-5f);
  const auto* sector = dynamic_cast<const IconSectorColor*>(map.icons()[2]);
  ASSERT_NE(sector, nullptr);
  EXPECT_EQ(sector->getOwner(), 2);
  // The "large" texture (4 x 4 texels) draws at a quarter of its size times the scale.
  EXPECT_FLOAT_EQ(sector->getImageSize()[0], 1.2f * 4.0f * 0.25f);
}

TEST_F(MenuMinimapBaseTest, TheBriefingMapDrawsItsPictureIconsAndPlayerOnItsLayer) {
  loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
  for (const char* t : {"map_a_00_b.dds", "map_a_01.dds", "s_large_00.dds", "s_large_01.dds", MinimapHud::kSquareName,
                        MinimapHud::kSquareLineName}) {
    loader_.addTexture(t);
  }
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  ASSERT_NE(hud, nullptr);
  gMenuMinimapStage = twoPartStage();
  BasecampBriefingMinimap map;
  load(map);
  ASSERT_EQ(map.icons().count(), 3u);
  const float centre[2] = {100.0f, 200.0f};
  map.setCenter(centre);
  map.update(1.0f / 30.0f);
  map.draw(1.0f / 30.0f);
  helper_->flush(-1);
  const std::vector<const ovn::RenderCommand*> drawn = entries(MenuMinimapBase::kRenderLayer);
  // The picture at its depth, the sectors' images and the player in front
  // of it.
  ASSERT_GE(drawn.size(), 3u);
  // The loop asks only whether each depth key occurs, because an icon may leave more than one
  // command and their number is not fixed here.
  bool picture = false;
  bool player = false;
  bool sector = false;
  for (const ovn::RenderCommand* c : drawn) {
    picture = picture || c->key == MenuMinimapBase::kBackgroundDepth;
    player = player || c->key == MenuMinimapBase::kPlayerDepth;
    sector = sector || c->key == IconSectorColor::kImageDepth;
  }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(player);
  EXPECT_TRUE(sector);
  nextLists();
  // Switching the map off is enough to stop its drawing; its visible flag is not touched.
  map.setActive(false);
  map.draw(1.0f / 30.0f);
  helper_->flush(-1);
  EXPECT_TRUE(entries(MenuMinimapBase::kRenderLayer).empty());
}

TEST_F(MenuMinimapBaseTest, AnotherBattleMapChangesStageAfterItsCountdown) {
  loader_.addTexture("map_a_00_b.dds");
  // Both stages are declared before the map and so outlive it. The map is given their addresses,
  // and the second one is asked for several updates before its loading begins.
  StageData first = twoPartStage();
  StageData second = twoPartStage();
  second.minimapTextureName_ = "map_meadow";
  AnotherBattleMinimap map;
  map.setActive(true);
  map.setStage(&first);
  // This map takes its stage from setStage instead of the running stage, and its own update
  // carries the loading on. The time step is 0, so progress depends on the number of updates and
  // not on time.
  for (int i = 0; i < 10 && map.loadState() != MenuMinimapBase::kLoaded; ++i) {
    map.update(0.0f);
    loader_.settle();
  }
  ASSERT_EQ(map.loadState(), MenuMinimapBase::kLoaded);
  // The same stage gives the briefing map three icons.
  EXPECT_EQ(map.icons().count(), 1u);
  map.changeStage(&second);
  std::vector<std::int32_t> states;
  // The loaded map must vanish from the first update after changeStage, not only when the
  // countdown ends, so the layer is checked after every update. The loader is not settled here,
  // and the loop stops at state 1 with the second map still loading.
  for (int i = 0; i < 8; ++i) {
    map.update(0.0f);
    states.push_back(map.loadState());
    map.draw(0.0f);
    helper_->flush(-1);
    EXPECT_TRUE(entries(MenuMinimapBase::kRenderLayer).empty()) << "update " << i + 1;
    nextLists();
  }
  // Five counted updates, the clearing one, the restart, then loading.
  EXPECT_EQ(states, (std::vector<std::int32_t>{4, 4, 4, 4, 5, 6, 0, 1}));
  // The first stage's icon went with the clearing, and the second stage has not made its own yet.
  EXPECT_EQ(map.icons().count(), 0u);
}

}  // namespace
}  // namespace vask::test

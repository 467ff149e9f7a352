// The menu minimap: its load steps over the running stage (one state a
// call, true while loading; no stage or no picture name hides it), the map
// fitted into its frame, the picture drawn on its layer at its place, the
// visible flag, and its centre moving the HUD minimap through the pause
// minimap table.
#include "game/menu/pause/menu_minimap_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/draw/draw_helper.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/pause_minimap_drawer.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"

namespace vask::test {
namespace {

// The tests run a MenuMinimapBase against one stage record kept here, which
// menuMinimapRunningStage hands out through the running stage query. SetUp resets the record,
// installs the query and the pause minimap table, and TearDown takes both out again. Each test
// fills the record first, then lets load() alternate the map's steps with the loader, and reads
// the map's numbers or the commands its draw leaves after a flush.
StageData gMenuMinimapStage;
bool gMenuMinimapStageRuns = false;

// Hands out a pointer to the global record, so a test must fill the record before the map's load
// steps ask for it. With the flag off, out is left untouched.
bool menuMinimapRunningStage(RunningStage& out) {
  if (!gMenuMinimapStageRuns) return false;
  out.stageId = 1;
  out.set = &gMenuMinimapStage;
  return true;
}

class MenuMinimapBaseTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    // The file carries the extension while the stages below name the picture without it, so a load
    // succeeds only if the map completes the name.
    loader_.addTexture("map_meadow.dds");
    // The record is global and outlives each test, so it is put back to its defaults before the
    // next one fills it.
    gMenuMinimapStage = StageData();
    gMenuMinimapStageRuns = true;
    setRunningStageQuery(&menuMinimapRunningStage);
    IngamePauseMinimapManager::setServices(pauseMinimapServices());
  }
  void TearDown() override {
    IngamePauseMinimapManager::setServices(nullptr);
    setRunningStageQuery(nullptr);
    // Destroys a HUD minimap created under root_, so that it does not stay on for a later test
    // that expects none.
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  static void runningStage(float w, float h, const char* picture) {
    gMenuMinimapStage.meterWidth_ = w;
    gMenuMinimapStage.meterHeight_ = h;
    gMenuMinimapStage.minimapTextureName_ = picture;
  }
  // The answers of loadStep, the loader working between calls, up to the
  // first false.
  std::vector<bool> load(MenuMinimapBase& map) {
    // The closing false is part of the answers, and the loader is settled only after a true. A map
    // that never finishes gives 100 trues, so the comparison fails instead of the test hanging.
    std::vector<bool> answers;
    for (int i = 0; i < 100; ++i) {
      answers.push_back(map.loadStep(1.0f / 30.0f));
      if (!answers.back()) break;
      loader_.settle();
    }
    return answers;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(MenuMinimapBaseTest, LoadsTheRunningStagesMapOneStateACall) {
  runningStage(300.0f, 400.0f, "map_meadow");
  MenuMinimapBase map;
  EXPECT_TRUE(map.isVisible());
  EXPECT_FALSE(map.isDrawable());
  // One answer more than without a picture, where loading ends on the third call; see the cases
  // further down.
  EXPECT_EQ(load(map), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(map.loadState(), MenuMinimapBase::kLoaded);
  // Once loaded, a further call keeps answering false and starts nothing again.
  EXPECT_FALSE(map.loadStep(0.0f));
  EXPECT_TRUE(map.backgroundTexture().isReady());
  EXPECT_STREQ(map.mapTextureName().c_str(), "map_meadow");
  // 300 x 400 fits by its height: 480 / 400 = 1.2 is smaller than 400 / 300 = 1.33. The same
  // factor gives 360 x 480 for the map and 1.2 * 512 = 614.4 for the square.
  EXPECT_FLOAT_EQ(map.scale(), 1.2f);
  EXPECT_FLOAT_EQ(map.mapWidth(), 360.0f);
  EXPECT_FLOAT_EQ(map.mapHeight(), 480.0f);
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
  // The expected scale is the smaller of 400 / w and 480 / h. The square is 512 units times the
  // scale, or 1024 once a side is over 512: a height of 513 already gives 1024 * 0.78125 = 800. A
  // width of 0 must not spoil the result; the scale is then 1.
  for (const Case& c : {Case{300.0f, 400.0f, 1.2f, 614.4f}, Case{600.0f, 200.0f, 2.0f / 3.0f, 1024.0f * 2.0f / 3.0f},
                        Case{0.0f, 480.0f, 1.0f, 512.0f}, Case{512.0f, 513.0f, 400.0f / 512.0f, 800.0f}}) {
    MenuMinimapBase map;
    StageData stage;
    stage.meterWidth_ = c.w;
    stage.meterHeight_ = c.h;
    // Called directly, without query or loader. A stage without a picture name is still accepted
    // here; it is the load steps that hide such a map.
    ASSERT_TRUE(map.setupFromStage(&stage));
    EXPECT_FLOAT_EQ(map.scale(), c.scale) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(map.mapWidth(), c.scale * c.w);
    EXPECT_FLOAT_EQ(map.mapHeight(), c.scale * c.h);
    EXPECT_FLOAT_EQ(map.squareSide(), c.side);
    EXPECT_TRUE(map.mapTextureName().empty());
  }
  MenuMinimapBase map;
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
  // Without a stage the side stays 0, because nothing was set up. Without a picture name the setup
  // has already run, so the side is 614.4 although the map is hidden. The missing picture costs
  // the fourth call, and its failure puts the side back to 0.
  for (const Case& c : {Case{"no stage", false, "map_meadow", {true, true, false}, false, 0.0f},
                        Case{"no picture", true, "", {true, true, false}, false, 614.4f},
                        Case{"missing picture", true, "map_missing", {true, true, true, false}, true, 0.0f}}) {
    gMenuMinimapStageRuns = c.runs;
    runningStage(300.0f, 400.0f, c.picture);
    MenuMinimapBase map;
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
  MenuMinimapBase map;
  load(map);
  const float centre[2] = {100.0f, 200.0f};
  map.setCenter(centre);
  // The draw switches to the map's own layer and must put this one back, or whatever is drawn next
  // would land on the wrong layer.
  ovn::LayerListElement* before = helper_->getLayer();
  map.update(1.0f / 30.0f);
  map.draw(1.0f / 30.0f);
  EXPECT_EQ(helper_->getLayer(), before);
  helper_->flush(-1);
  const std::vector<const ovn::RenderCommand*> drawn = entries(MenuMinimapBase::kRenderLayer);
  // Stops the test here on another count, since the first entry is read right below.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->key, MenuMinimapBase::kBackgroundDepth);
  const auto* quad = dynamic_cast<const ovn::DrawHelper::ComDrawTexture*>(drawn[0]->item);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->texture_, &map.backgroundTexture());
  // Centred at (100 + (360 - 614.4) / 2, 200 + (614.4 - 480) / 2), side 614.4.
  const auto* v = static_cast<const ovn::ColorTexVertex*>(quad->vertices_);
  // The quad is measured by the bounds of its vertices, so the check holds for any vertex order.
  float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
  for (std::uint32_t i = 1; i < quad->vertexCount_; ++i) {
    left = std::min(left, v[i].x);
    right = std::max(right, v[i].x);
    top = std::min(top, v[i].y);
    bottom = std::max(bottom, v[i].y);
  }
  // The square's middle is (-27.2, 267.2), so its right edge is at 280 = 100 + 360 / 2 and its top
  // at -40 = 200 - 480 / 2. It is the 360 x 480 map, in the square's top right corner, that is
  // centred on the given point, not the square.
  EXPECT_NEAR((left + right) * 0.5f, 100.0f + (360.0f - 614.4f) * 0.5f, 0.01f);
  EXPECT_NEAR((top + bottom) * 0.5f, 200.0f + (614.4f - 480.0f) * 0.5f, 0.01f);
  EXPECT_NEAR(right - left, 614.4f, 0.01f);
  // Starts new lists, so the quad above does not count in the check for an empty layer.
  nextLists();

  map.setVisible(false);
  map.draw(1.0f / 30.0f);
  helper_->flush(-1);
  EXPECT_TRUE(entries(MenuMinimapBase::kRenderLayer).empty());
}

TEST_F(MenuMinimapBaseTest, ItsCentreMovesTheHudMinimap) {
  MenuMinimapBase map;
  const float first[2] = {10.0f, 20.0f};
  map.setCenter(first);  // no HUD minimap: only the centre moves
  EXPECT_FLOAT_EQ(map.center()[0], 10.0f);
  EXPECT_FLOAT_EQ(map.center()[1], 20.0f);

  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  ASSERT_NE(hud, nullptr);
  const float place[2] = {640.0f, 360.0f};
  // Goes through the table installed in SetUp; neither a stage nor a load step is needed for the
  // centre to reach the HUD minimap.
  map.setCenter(place);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[0], 640.0f);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[1], 360.0f);

  // Without the table the HUD minimap stays where it is.
  IngamePauseMinimapManager::setServices(nullptr);
  const float elsewhere[2] = {1.0f, 2.0f};
  map.setCenter(elsewhere);
  EXPECT_FLOAT_EQ(map.center()[0], 1.0f);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[0], 640.0f);
}

}  // namespace
}  // namespace vask::test

// The pause minimap manager over the HUD's services: borrowing the battle
// minimap and giving it back, and the outer-information list with its
// balancing of crossing connectors, on real minimap panels.

#include "game/hud/pause_minimap_drawer.h"

#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_column.h"
#include "game/hud/minimap/minimap_outer_info_panels.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"

namespace vask {
namespace {

class PauseMinimapTest : public ::testing::Test {
protected:
  void SetUp() override { IngamePauseMinimapManager::setServices(pauseMinimapServices()); }
  void TearDown() override {
    IngamePauseMinimapManager::setServices(nullptr);
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
  }
};

TEST_F(PauseMinimapTest, OutsideBattleTheMinimapIsLeftAlone) {
  IngamePauseMinimapManager manager;
  EXPECT_TRUE(manager.isReady());
  ASSERT_NE(manager.drawer(), nullptr);
  EXPECT_FLOAT_EQ(manager.drawer()->timer().duration, 1.0f / 3.0f);
  manager.attach();
  EXPECT_FALSE(manager.isActive());
  EXPECT_FLOAT_EQ(manager.savedPosition()[0], 0.0f);
  manager.detach();
  const float p[2] = {5.0f, 6.0f};
  manager.setPosition(p);

  // Without the HUD's services no companion is made and nothing is asked.
  IngamePauseMinimapManager::setServices(nullptr);
  IngamePauseMinimapManager bare;
  EXPECT_EQ(bare.drawer(), nullptr);
  bare.attach();
  EXPECT_FALSE(bare.isActive());
  const float place[2] = {0.0f, 0.0f};
  MinimapOuterInfoCharaPanel panel(place, place, 1, 0, 0, true, false, false, 0, false);
  EXPECT_FALSE(bare.appendOuterInfoPanel(&panel));
  // The first manager still frees its companion through the table it was made with.
}

TEST_F(PauseMinimapTest, InBattleThePauseBorrowsTheMinimapAndGivesItBack) {
  ovn::RootTask* root = ovn::RootTask::create();
  D2AIngameHUD::createInstance(root);
  ASSERT_NE(D2APlayerHUD::createInstance(root, PlayerHudSetup{}), nullptr);
  MinimapHud* minimap = MinimapHud::getInstance();
  ASSERT_NE(minimap, nullptr);
  minimap->setMapPosition(100.0f, 200.0f);
  minimap->applyVisible(false);

  IngamePauseMinimapManager manager;
  manager.attach();
  EXPECT_TRUE(manager.isActive());
  EXPECT_TRUE(minimap->getVisible());
  EXPECT_TRUE(minimap->getShown());
  EXPECT_FLOAT_EQ(manager.savedPosition()[0], MinimapHud::kDefaultPosition[0]);
  EXPECT_FLOAT_EQ(manager.savedPosition()[1], MinimapHud::kDefaultPosition[1]);
  const float pausePlace[2] = {300.0f, 400.0f};
  manager.setPosition(pausePlace);
  EXPECT_FLOAT_EQ(minimap->getMapPosition()[0], 300.0f);

  manager.detach();
  EXPECT_FALSE(manager.isActive());
  EXPECT_FLOAT_EQ(minimap->getMapPosition()[0], MinimapHud::kDefaultPosition[0]);
  EXPECT_FLOAT_EQ(minimap->getMapPosition()[1], MinimapHud::kDefaultPosition[1]);
}

TEST_F(PauseMinimapTest, CrossingPanelsExchangeTheirLines) {
  struct Case {
    const char* what;
    float b[4];  // B's place and target
    std::int32_t linesA, linesB;
  } cases[] = {
      // A runs (0, 0) to (100, 100) on line 1; B from (0, 100) to (100, 0) on
      // line 3 crosses it: they swap, and at (B, A) no longer cross.
      {"crossing", {0, 100, 100, 0}, 3, 1},
      // Touching at an end does not count.
      {"touching", {100, 100, 200, 0}, 1, 3},
      {"apart", {0, 300, 100, 300}, 1, 3},
  };
  for (const Case& c : cases) {
    IngamePauseMinimapManager manager;
    const float aPlace[2] = {0, 0};
    const float aTarget[2] = {100, 100};
    auto* a = new MinimapOuterInfoCharaPanel(aPlace, aTarget, 1, 1, 0, true, false, false, 0, false);
    const float bPlace[2] = {c.b[0], c.b[1]};
    const float bTarget[2] = {c.b[2], c.b[3]};
    auto* b = new MinimapOuterInfoCharaPanel(bPlace, bTarget, 2, 3, 0, true, false, false, 0, false);
    ASSERT_TRUE(manager.appendOuterInfoPanel(a));
    ASSERT_TRUE(manager.appendOuterInfoPanel(b));
    EXPECT_EQ(a->getRow(), c.linesA) << c.what;
    EXPECT_EQ(b->getRow(), c.linesB) << c.what;
    // The panel moves with the lines exchanged, at once.
    EXPECT_FLOAT_EQ(a->getAnchor()[1] - aPlace[1], static_cast<float>(c.linesA - 1) * 62.0f) << c.what;
    EXPECT_EQ(a->getSlideRemaining(), 0.0f) << c.what;
  }
}

TEST_F(PauseMinimapTest, TheListKeepsItsSixtyFiveSlots) {
  IngamePauseMinimapManager manager;
  for (std::uint32_t i = 0; i < IngamePauseMinimapManager::kMaxOuterInfoPanels; ++i) {
    const float place[2] = {0.0f, 10.0f * static_cast<float>(i)};
    const float target[2] = {100.0f, 10.0f * static_cast<float>(i)};
    ASSERT_TRUE(manager.appendOuterInfoPanel(
        new MinimapOuterInfoCharaPanel(place, target, 1, 0, 0, true, false, false, 0, false)))
        << i;
  }
  EXPECT_EQ(manager.outerInfoCount(), 65u);
  const float place[2] = {0.0f, 0.0f};
  MinimapOuterInfoCharaPanel extra(place, place, 1, 0, 0, true, false, false, 0, false);
  EXPECT_FALSE(manager.appendOuterInfoPanel(&extra));
  EXPECT_FALSE(manager.appendOuterInfoPanel(nullptr));
  EXPECT_EQ(manager.outerInfoCount(), 65u);
  EXPECT_EQ(manager.outerInfoPanel(65), nullptr);
  manager.clearOuterInfoList();
  EXPECT_EQ(manager.outerInfoCount(), 0u);
}

}  // namespace
}  // namespace vask

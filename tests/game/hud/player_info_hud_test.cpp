// The player panel's active-skill list: its fades in and out, what a show
// or hide does halfway, and the player HUD that makes the panel.
#include <gtest/gtest.h>

#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/hud/battle_huds.h"
#include "game/hud/player_info_hud.h"

namespace vask {
namespace {

TEST(PlayerASkillCooldown, ShowsAndHidesWithASixthOfASecondFade) {
  constexpr float kStep = 0.1f;
  PlayerASkillCooldown panel;
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kHidden);
  panel.hide(false);  // hidden already
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kHidden);
  panel.show(false);
  panel.update(kStep);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShowing);
  panel.show(true);  // showing: left to finish its fade
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShowing);
  panel.update(kStep);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShown);
  panel.hide(false);
  panel.update(kStep);
  panel.show(false);  // halfway out: the fade in starts over
  panel.update(kStep);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShowing);
  panel.hide(true);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kHidden);
  panel.show(true);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShown);
}

// Vertex i's x and y.
struct Corner {
  float x, y;
};
Corner at(const PlayerASkillCooldown& panel, int i) { return {panel.positions()[i][0], panel.positions()[i][1]}; }
std::uint32_t alphaOf(std::uint32_t colour) { return colour >> 24; }

TEST(PlayerASkillCooldown, FirstUpdateAfterShowDrawsAlphaZeroAndFullAlphaOnceTheFadeHasPassed) {
  PlayerASkillCooldown panel;
  panel.setup();
  panel.update(0.1f);  // hidden: nothing built
  EXPECT_EQ(at(panel, 0).x, 0.0f);
  panel.show(false);
  panel.update(0.1f);
  EXPECT_EQ(alphaOf(panel.colours()[0]), 0u);
  EXPECT_EQ(alphaOf(panel.colours()[35]), 0u);
  panel.update(0.1f);  // built at 0.1 s of the fade, which then ends
  EXPECT_EQ(alphaOf(panel.colours()[0]), 153u);
  EXPECT_EQ(panel.state(), PlayerASkillCooldown::kShown);
  panel.update(0.1f);
  EXPECT_EQ(alphaOf(panel.colours()[0]), 255u);
  // Hiding during a fade in starts the fade out from full alpha.
  panel.hide(true);
  panel.show(false);
  panel.update(0.05f);
  panel.hide(false);
  panel.update(0.05f);
  EXPECT_EQ(alphaOf(panel.colours()[12]), 255u);
}

TEST(PlayerASkillCooldown, TheCrossPutsSlotOneLeftAndTwoRightAndMirrorsTheLowerBackground) {
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(0), 0);
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(1), 3);
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(2), 1);
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(3), 2);
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(-1), 0);
  EXPECT_EQ(PlayerASkillCooldown::crossPosition(4), 0);
  PlayerASkillCooldown panel;
  panel.show(true);
  panel.update(0.0f);
  // No player panel: the centre is (140, 14). Upper half from (76, -50) to
  // (204, 14); the lower one starts at its bottom row (78) and ends at 14.
  EXPECT_FLOAT_EQ(at(panel, 0).x, 76.0f);
  EXPECT_FLOAT_EQ(at(panel, 0).y, -50.0f);
  EXPECT_FLOAT_EQ(at(panel, 4).y, 14.0f);
  EXPECT_FLOAT_EQ(at(panel, 6).y, 78.0f);
  EXPECT_FLOAT_EQ(at(panel, 10).y, 14.0f);
  EXPECT_EQ(panel.uvs()[4][0], 0.5f);
  // Frames: top, right, bottom, left, each 64 wide around its centre.
  const Corner centres[4] = {{140, -16}, {170, 14}, {140, 44}, {110, 14}};
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_FLOAT_EQ(at(panel, 12 + 6 * p).x, centres[p].x - 32.0f);
    EXPECT_FLOAT_EQ(at(panel, 12 + 6 * p).y, centres[p].y - 32.0f);
    EXPECT_FLOAT_EQ(at(panel, 16 + 6 * p).x, centres[p].x + 32.0f);
    EXPECT_EQ(panel.uvs()[12 + 6 * p][0], 0.5f);
    EXPECT_EQ(panel.uvs()[16 + 6 * p][0], 0.75f);
    EXPECT_EQ(panel.colours()[12 + 6 * p], 0xFFFFFFFFu);  // no active-skill HUD: white
  }
}

// Each cross position carries the gauge of the slot it shows (slot 1 on the
// left, slot 2 on the right), on the panel's own layout; without a layout
// a gauge still counts as loaded and draws nothing.
TEST(PlayerASkillCooldown, EachFrameCarriesItsSlotsGauge) {
  PlayerASkillCooldown panel;
  const std::int32_t slots[4] = {0, 2, 3, 1};
  for (std::int32_t p = 0; p < 4; ++p) {
    ASSERT_NE(panel.gauge(p), nullptr) << p;
    EXPECT_EQ(panel.gauge(p)->slot(), slots[p]) << p;
  }
  EXPECT_EQ(panel.gauge(4), nullptr);
  EXPECT_EQ(panel.gauge(-1), nullptr);
  for (int pass = 0; pass < 10 && panel.isLoading(); ++pass) {
  }
  EXPECT_FALSE(panel.isLoading());
  EXPECT_EQ(panel.gauge(0)->state(), ovn::D2aTask::kStateFailed);
  panel.update(0.1f);  // no player hero: the flags stay
  EXPECT_FALSE(panel.gauge(0)->isDrawn());
}

TEST(PlayerASkillCooldown, FramesAreGreyWhileTheActiveSkillHudHasNoReadySkill) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ActiveSkillHud* skills = ActiveSkillHud::setTask(&root, ActiveSkillConfig{});
  ASSERT_NE(skills, nullptr);
  for (std::int32_t slot : {-1, 0, 3, 4}) EXPECT_EQ(skills->activeSkillIconColor(slot, 0x80FFFFFFu), 0x80646464u);
  PlayerASkillCooldown panel;
  panel.show(true);
  panel.update(0.0f);
  EXPECT_EQ(panel.colours()[0], 0xFFFFFFFFu);  // the background stays white
  for (int p = 0; p < 4; ++p) EXPECT_EQ(panel.colours()[12 + 6 * p], 0xFF646464u);
  root.destroyChildren();
}

TEST(PlayerInfoHud, ThePlayerHudMakesThePanelWhichFadesItsSkillListInWhenLoaded) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  D2APlayerHUD* hud = D2APlayerHUD::createInstance(&root, PlayerHudSetup{});
  ASSERT_NE(hud, nullptr);
  PlayerInfoHud* info = PlayerInfoHud::getInstance();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(PlayerInfoHud::seTask(&root), info);  // one panel
  // The boss part gauges come with the player HUD, both hidden once ready.
  ASSERT_NE(D2aBossRoboHud::getInstance(), nullptr);
  EXPECT_TRUE(D2aBossRoboHud::getInstance()->isReady());
  EXPECT_FALSE(D2aBossRoboHud::getInstance()->isPartVisible(0));
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kHidden);
  // Without a loader nothing loads: a layout that fails counts as loaded.
  bool ready = false;
  for (int pass = 0; pass < 10 && !ready; ++pass) ready = info->query();
  EXPECT_TRUE(ready);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShowing);
  info->collisionParallelUpdate(0.2f);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShown);
  info->setShown(false, false);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kHiding);
  root.destroyChildren();
  EXPECT_EQ(PlayerInfoHud::getInstance(), nullptr);
  EXPECT_EQ(D2APlayerHUD::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask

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

TEST(PlayerInfoHud, ThePlayerHudMakesThePanelWhichFadesItsSkillListInWhenLoaded) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  D2APlayerHUD* hud = D2APlayerHUD::createInstance(&root, PlayerHudSetup{});
  ASSERT_NE(hud, nullptr);
  PlayerInfoHud* info = PlayerInfoHud::getInstance();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(PlayerInfoHud::seTask(&root), info);  // one panel
  // The boss part gauges come with the player HUD, both hidden.
  ASSERT_NE(D2aBossRoboHud::getInstance(), nullptr);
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

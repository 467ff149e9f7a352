/*
 * Looks up each HUD at the moment a callback runs, so a call made while that HUD does not exist
 * does nothing, and creates a hero's command-spell views under one parent.
 */
#include "game/hud/hero_hud_side.h"

#include "game/actor/battle_hud_side.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_reiju.h"
#include "game/hud/d2a_reiju_menu.h"
#include "game/hud/d2a_reiju_warp.h"
#include "game/hud/player_info_hud.h"

namespace vask {

const BattleHudSide& heroHudSide() {
  // Built at the first call and shared by later ones; the lambdas capture nothing, so the table
  // holds no HUD pointer that could go stale.
  static const BattleHudSide side{
      [](bool shown) {
        ActiveSkillHud* hud = ActiveSkillHud::getInstance();
        if (!hud) return;
        // The lock's end is the hero leaving the active-skill mode.
        if (shown) {
          hud->show();
        } else {
          hud->hide(true);
        }
      },
      [](bool shown, bool immediate) {
        if (PlayerInfoHud* info = PlayerInfoHud::getInstance()) info->setShown(shown, immediate);
      },
      [](bool shown, float time) {
        if (D2APlayerHUD* hud = D2APlayerHUD::getInstance()) hud->setShown(shown, time);
      },
  };
  return side;
}

ReijuViews makeReijuViews(ovn::TaskBase* parent) {
  ReijuViews views;
  views.menu = new (D2aReijuMenu::kTag) D2aReijuMenu(parent, 0);
  views.warp = new (D2aReijuWarp::kTag) D2aReijuWarp(parent, 0);
  views.counter = D2aReiju::createInstance(parent);
  return views;
}

}  // namespace vask

#include "game/hud/hero_hud_side.h"

#include "game/actor/battle_hud_side.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_reiju_menu.h"
#include "game/hud/d2a_reiju_warp.h"
#include "game/hud/player_info_hud.h"

namespace vask {

const BattleHudSide& heroHudSide() {
  static const BattleHudSide side{
      [](bool shown) {
        if (ActiveSkillHud* hud = ActiveSkillHud::getInstance()) hud->showLock(shown);
      },
      [](std::int32_t what, std::int32_t value) {
        if (ActiveSkillHud* hud = ActiveSkillHud::getInstance()) hud->refresh(what, value);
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
  views.menu = new (D2aReijuMenu::kTag) D2aReijuMenu(parent);
  views.warp = new (D2aReijuWarp::kTag) D2aReijuWarp(parent);
  return views;
}

}  // namespace vask

#include "game/hud/hero_hud_side.h"

#include "game/actor/battle_hud_side.h"
#include "game/hud/battle_huds.h"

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

}  // namespace vask

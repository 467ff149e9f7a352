/*
 * Turns a controller kind into a new controller object bound to the given enemy, with each
 * allocation made under the chosen class's own tag and null returned for a kind outside the
 * switch.
 */
#include "game/chara/control/enemy/enemy_controller_maker.h"

#include "game/chara/control/enemy/enemy_controller_boss_feeler.h"
#include "game/chara/control/enemy/enemy_controller_boss_robo.h"
#include "game/chara/control/enemy/enemy_controller_drone.h"
#include "game/chara/control/enemy/enemy_controller_gate_keeper.h"
#include "game/chara/control/enemy/enemy_controller_normal.h"
#include "game/chara/control/enemy/enemy_controller_queen_drone.h"

namespace vask {

ControllerBase* makeEnemyController(Actor_EnemyBase& enemy, std::int32_t kind) {
  switch (kind) {
    case CON_AI_BOSS_ROBO:
      // static_cast checks nothing at run time, so the character id is compared first. An enemy
      // with another id gets null instead of a controller that would use it as an Actor_BossRobo.
      return enemy.getCharaId() == Actor_BossRobo::kKind
                 ? new (EnemyControllerBossRobo::kTag) EnemyControllerBossRobo(static_cast<Actor_BossRobo*>(&enemy))
                 : nullptr;
    case CON_AI_BOSS_FEELER: return new (EnemyControllerBossFeeler::kTag) EnemyControllerBossFeeler(&enemy);
    case CON_AI_NORMAL: return new (EnemyControllerNormal::kTag) EnemyControllerNormal(&enemy);
    case CON_AI_DRONE: return new (EnemyControllerDrone::kTag) EnemyControllerDrone(&enemy);
    case CON_AI_SOULSWORD: return new (EnemyControllerSoulSword::kTag) EnemyControllerSoulSword(&enemy);
    case CON_AI_QUEENDRONE: return new (EnemyControllerQueenDrone::kTag) EnemyControllerQueenDrone(&enemy);
    case CON_AI_GATEKEEPER: return new (EnemyControllerGateKeeper::kTag) EnemyControllerGateKeeper(&enemy);
    default: return nullptr;
  }
}

}  // namespace vask

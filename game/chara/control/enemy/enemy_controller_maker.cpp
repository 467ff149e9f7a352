#include "game/chara/control/enemy/enemy_controller_maker.h"

#include "game/chara/control/enemy/enemy_controller_normal.h"

namespace vask {

ControllerBase* makeEnemyController(Actor_EnemyBase& enemy, std::int32_t kind) {
  switch (kind) {
    case CON_AI_NORMAL: return new (EnemyControllerNormal::kTag) EnemyControllerNormal(&enemy);
    default: return nullptr;
  }
}

}  // namespace vask

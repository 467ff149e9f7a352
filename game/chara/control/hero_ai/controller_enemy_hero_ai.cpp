#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"

#include "engine/core/memory.h"

namespace vask {

ControllerBase* createHeroAiController(ControllerOwner* owner) {
  return new (ControllerEnemyHeroAi::kTag) ControllerEnemyHeroAi(owner);
}

}  // namespace vask

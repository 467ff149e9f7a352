#include "game/enemy/actor_enemy_base.h"

namespace vask {

Actor_EnemyBase::Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath)
    : ActorSimpleModel(parent, name, kCategoryEnemy, kModelPhysics, modelFilePath) {
  classBits_ |= kClassEnemy;
  charaId_ = kBaseKind;
}

ControllerBase* Actor_EnemyBase::activeController() const {
  ControllerBase* controller = getController();
  return controller && controller->isEnemyController() ? controller : nullptr;
}

}  // namespace vask

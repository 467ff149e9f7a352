/*
 * Sets the kind id and level before applyKindFlags runs, then installs the drone controller as the
 * last step.
 */
#include "game/enemy/kind/actor_drone.h"

#include "game/chara/control/controller_base.h"

namespace vask {

Actor_Drone::Actor_Drone(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
  useEnemyController(CON_AI_DRONE);
}

}  // namespace vask

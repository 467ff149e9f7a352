#pragma once
// Actor_Drone: the flying kind 505. The enemy base (which gives kind 505 its
// flying walk state and part guard) driven by the drone controller, which
// the drone installs and makes current as it is built.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_Drone : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 505;

  Actor_Drone(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
};

}  // namespace vask

#pragma once
// Actor_GateKeeper: the big kind 603, the enemy base driven by the gate
// keeper controller, which it installs and makes current as it is built.
//
// Built so far: the kind and its controller. Its hands, death effects, aura
// and lock-on priority come with the kind.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_GateKeeper : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 603;

  Actor_GateKeeper(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
};

}  // namespace vask

#pragma once
// EnemyUnit_Normal: the battle unit of ordinary enemy soldiers. Every member
// is driven by a normal enemy controller (kind 7): the member's own when it
// has one, else a new one; either is made current as the member joins.
//
// Built so far: the default controller and the move type (on the ground). The unit's own behaviour comes with
// the battle units.
//
// Threads: the task tree's thread.

#include "game/chara/control/controller_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

class EnemyUnit_Normal : public EnemyUnitBase {
public:
  explicit EnemyUnit_Normal(std::int32_t level, ovn::TaskBase* parent = nullptr) : EnemyUnitBase(level, parent) {
    setMoveType(0);
  }
  void setDefaultController(Actor_EnemyBase& member) override { member.useEnemyController(CON_AI_NORMAL); }
};

}  // namespace vask

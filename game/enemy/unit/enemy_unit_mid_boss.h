#pragma once
// EnemyUnit_Mid_Boss: the battle unit of the large enemies that fight alone
// or in small numbers (minion types 8, 10, 11 and 12). It gives its members
// no orders: they fight with their own controllers, and its point stays.
//
// Built so far: the kind and its move type (mid-boss). Handing the members
// the unit's target and the way-point groups come with the mid-boss units.
//
// Threads: the task tree's thread.

#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

class EnemyUnit_Mid_Boss : public EnemyUnitBase {
public:
  explicit EnemyUnit_Mid_Boss(std::int32_t level, ovn::TaskBase* parent = nullptr) : EnemyUnitBase(level, parent) {
    setMoveType(2);
  }
};

}  // namespace vask

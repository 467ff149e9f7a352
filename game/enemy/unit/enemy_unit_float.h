#pragma once
// EnemyUnit_Float: the battle unit of flying enemies (minion type 7). Its
// point hovers above the ground and flies along way-point routes; its
// members keep the controllers of their own kind.
//
// Built so far: the kind and its move type (floating). Its modes, flight
// and way points come with the flying units.
//
// Threads: the task tree's thread.

#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

class EnemyUnit_Float : public EnemyUnitBase {
public:
  explicit EnemyUnit_Float(std::int32_t level, ovn::TaskBase* parent = nullptr) : EnemyUnitBase(level, parent) {
    setMoveType(1);
  }
};

}  // namespace vask

#pragma once
// The maker of the enemy controllers that the game installs at start-up
// (Actor_EnemyBase::setControllerMaker): the enemy kinds and battle units
// ask for their controller by kind, and the controllers live above them.

#include <cstdint>

namespace vask {

class Actor_EnemyBase;
class ControllerBase;

// A new controller of kind for enemy, allocated under its kind's tag; null
// for a kind that has no enemy controller here.
ControllerBase* makeEnemyController(Actor_EnemyBase& enemy, std::int32_t kind);

}  // namespace vask

#pragma once
// Small measures the enemy controllers share: distances, the usable-target
// test, the attack distance's height rule, the nearest hostile hero and the
// reach of a chosen attack command.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
class Actor_EnemyBase;

namespace enemy_control {

inline float distanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

inline float horizontalDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The attack distance: the height counts only when the target is 2 or more
// above or below.
inline float attackDistanceSq(const ovn::math::Vector4& from, const ovn::math::Vector4& to) {
  const float dy = to.y - from.y;
  return dy < 2.0f && dy > -2.0f ? horizontalDistanceSq(from, to) : distanceSq(from, to);
}

// Alive, active and not dying.
bool isUsable(const ActorBase* actor);

// The nearest hostile hero in the enemy's area; null when none.
ActorBase* nearestHostileHero(Actor_EnemyBase& enemy);

// The squared reach of the enemy's chosen command against target: drawn in
// its distance range (a draw below floor becomes the maximum when that
// exceeds floor), at least (the two collision radii x 1.2) squared.
float drawAttackReach(const Actor_EnemyBase& enemy, const ActorBase& target, float floor);

}  // namespace enemy_control
}  // namespace vask

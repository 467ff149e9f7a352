/*
 * Answers three questions about an enemy and its opponent: whether an actor can still be targeted,
 * which opponent is nearest, and how far an attack reaches, given as a squared distance.
 */
#include "game/chara/control/enemy/enemy_control_helpers.h"

#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"

namespace vask::enemy_control {

// Both bits are masked and compared with the active one alone, so a defeated actor fails even
// while it is still active.
bool isUsable(const ActorBase* actor) {
  return actor && (actor->getActorFlags() & (ActorBase::kActorActive | ActorBase::kActorDefeated)) ==
                      ActorBase::kActorActive;
}

ActorBase* nearestHostileHero(Actor_EnemyBase& enemy) {
  ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->findNearestOpponent(&enemy, false, enemy.getTeam()) : nullptr;
}

float drawAttackReach(const Actor_EnemyBase& enemy, const ActorBase& target, float floor) {
  const AttackPair& range = enemy.getCurrentAttackRange();
  float r = ovn::randomFloatRange(range.min, range.max);
  // With a range of 2 to 10 and floor 4, a draw of 3 becomes 10.
  if (r < floor && range.max > floor) r = range.max;
  float bodies = enemy.getCollisionRadius();
  // A target of another type adds no radius.
  if (const auto* model = dynamic_cast<const ActorSimpleModel*>(&target)) bodies += model->getCollisionRadius();
  bodies *= 1.2f;
  return r * r > bodies * bodies ? r * r : bodies * bodies;
}

}  // namespace vask::enemy_control

/*
 * Passes calls from lower layers through one installed table of function pointers, so those layers
 * need no link to the enemy code. Each forwarding function tests the table, then the member it
 * needs, and calls last; if a test fails, it gives a neutral answer or does nothing. Most also ask
 * the table whether the enemy or area manager exists, and ask again on every call, so a manager
 * may come and go while the table stays installed.
 */
#include "game/actor/enemy_side.h"

namespace vask {

namespace {

// Borrowed, not copied: the installed object has to stay alive until another one or null replaces
// it.
const EnemySide* enemySideInstalled = nullptr;

}  // namespace

void setEnemySide(const EnemySide* side) { enemySideInstalled = side; }

const EnemySide* getEnemySide() { return enemySideInstalled; }

bool enemyManagerExists() {
  return enemySideInstalled && enemySideInstalled->managerExists && enemySideInstalled->managerExists();
}

std::int32_t enemyActorCount() {
  // Requiring actorAt here as well lets enemyActorAt call it untested once the count is positive.
  if (!enemyManagerExists() || !enemySideInstalled->actorCount || !enemySideInstalled->actorAt) return 0;
  const std::int32_t count = enemySideInstalled->actorCount();
  return count > 0 ? count : 0;
}

ActorBase* enemyActorAt(std::int32_t index) {
  // A negative index stops here; one at or past the count goes to the installed actorAt unchanged.
  return enemyActorCount() > 0 && index >= 0 ? enemySideInstalled->actorAt(index) : nullptr;
}

bool enemyAreaManagerExists() {
  return enemySideInstalled && enemySideInstalled->areaManagerExists && enemySideInstalled->areaManagerExists();
}

bool enemyManagerIsFrozen() {
  return enemyManagerExists() && enemySideInstalled->isFrozen && enemySideInstalled->isFrozen();
}

bool enemyManagerIsEventStop() {
  return enemyManagerExists() && enemySideInstalled->isEventStop && enemySideInstalled->isEventStop();
}

bool enemyManagerRemoveHero(const ActorBase* hero) {
  return enemyManagerExists() && enemySideInstalled->removeHeroActor && enemySideInstalled->removeHeroActor(hero);
}

bool enemyManagerPoolHero(ActorBase* hero) {
  return enemyManagerExists() && enemySideInstalled->poolHero && enemySideInstalled->poolHero(hero);
}

float enemyUnitParamFloat(std::int32_t index, float absent) {
  return enemyManagerExists() && enemySideInstalled->unitParamFloat ? enemySideInstalled->unitParamFloat(index)
                                                                    : absent;
}

void enemyManagerHoldCulling() {
  if (enemyManagerExists() && enemySideInstalled->holdCulling) enemySideInstalled->holdCulling();
}

void enemyManagerReleaseCulling() {
  if (enemyManagerExists() && enemySideInstalled->releaseCulling) enemySideInstalled->releaseCulling();
}

void enemyManagerSetEnemiesHold(bool on) {
  if (enemyManagerExists() && enemySideInstalled->setEnemiesHold) enemySideInstalled->setEnemiesHold(on);
}

void enemyManagerCollectUnitMembers(std::vector<ActorBase*>& out) {
  if (enemyManagerExists() && enemySideInstalled->collectUnitMembers) enemySideInstalled->collectUnitMembers(out);
}

void enemyManagerCollectOpponents(std::vector<ActorBase*>& out, bool includeOwnTeam) {
  if (enemyManagerExists() && enemySideInstalled->collectOpponents)
    enemySideInstalled->collectOpponents(out, includeOwnTeam);
}

bool enemyAreaHeightRange(std::int32_t areaId, float& low, float& high) {
  // On false, low and high keep what the caller put in them, so set them beforehand if they are
  // read regardless.
  if (!enemyAreaManagerExists() || !enemySideInstalled->areaHeightRange) return false;
  enemySideInstalled->areaHeightRange(areaId, low, high);
  return true;
}

const ovn::math::Vector4* enemyAreaNearestAnchor(std::int32_t areaId, const ovn::math::Vector4& position) {
  return enemyAreaManagerExists() && enemySideInstalled->nearestAnchor
             ? enemySideInstalled->nearestAnchor(areaId, position)
             : nullptr;
}

bool enemyHidesRuntimeEffects(const ActorBase* actor) {
  // No manager check here or in enemyVariant: the installed function answers from the actor alone,
  // even while managerExists says no.
  return enemySideInstalled && enemySideInstalled->hidesRuntimeEffects &&
         enemySideInstalled->hidesRuntimeEffects(actor);
}

bool enemyVariant(const ActorBase* actor, std::int32_t& variant) {
  return enemySideInstalled && enemySideInstalled->enemyVariant && enemySideInstalled->enemyVariant(actor, variant);
}

}  // namespace vask

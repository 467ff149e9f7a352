#include "game/actor/enemy_side.h"

namespace vask {

namespace {

const EnemySide* installed = nullptr;

}  // namespace

void setEnemySide(const EnemySide* side) { installed = side; }

const EnemySide* getEnemySide() { return installed; }

bool enemyManagerExists() { return installed && installed->managerExists && installed->managerExists(); }

std::int32_t enemyActorCount() {
  if (!enemyManagerExists() || !installed->actorCount || !installed->actorAt) return 0;
  const std::int32_t count = installed->actorCount();
  return count > 0 ? count : 0;
}

ActorBase* enemyActorAt(std::int32_t index) {
  return enemyActorCount() > 0 && index >= 0 ? installed->actorAt(index) : nullptr;
}

bool enemyAreaManagerExists() {
  return installed && installed->areaManagerExists && installed->areaManagerExists();
}

bool enemyManagerIsFrozen() { return enemyManagerExists() && installed->isFrozen && installed->isFrozen(); }

bool enemyManagerIsEventStop() {
  return enemyManagerExists() && installed->isEventStop && installed->isEventStop();
}

bool enemyManagerRemoveHero(const ActorBase* hero) {
  return enemyManagerExists() && installed->removeHeroActor && installed->removeHeroActor(hero);
}

bool enemyManagerPoolHero(ActorBase* hero) {
  return enemyManagerExists() && installed->poolHero && installed->poolHero(hero);
}

float enemyUnitParamFloat(std::int32_t index, float absent) {
  return enemyManagerExists() && installed->unitParamFloat ? installed->unitParamFloat(index) : absent;
}

void enemyManagerHoldCulling() {
  if (enemyManagerExists() && installed->holdCulling) installed->holdCulling();
}

void enemyManagerReleaseCulling() {
  if (enemyManagerExists() && installed->releaseCulling) installed->releaseCulling();
}

void enemyManagerSetEnemiesHold(bool on) {
  if (enemyManagerExists() && installed->setEnemiesHold) installed->setEnemiesHold(on);
}

void enemyManagerCollectUnitMembers(std::vector<ActorBase*>& out) {
  if (enemyManagerExists() && installed->collectUnitMembers) installed->collectUnitMembers(out);
}

void enemyManagerCollectOpponents(std::vector<ActorBase*>& out, bool includeOwnTeam) {
  if (enemyManagerExists() && installed->collectOpponents) installed->collectOpponents(out, includeOwnTeam);
}

bool enemyAreaHeightRange(std::int32_t areaId, float& low, float& high) {
  if (!enemyAreaManagerExists() || !installed->areaHeightRange) return false;
  installed->areaHeightRange(areaId, low, high);
  return true;
}

const ovn::math::Vector4* enemyAreaNearestAnchor(std::int32_t areaId, const ovn::math::Vector4& position) {
  return enemyAreaManagerExists() && installed->nearestAnchor ? installed->nearestAnchor(areaId, position) : nullptr;
}

bool enemyHidesRuntimeEffects(const ActorBase* actor) {
  return installed && installed->hidesRuntimeEffects && installed->hidesRuntimeEffects(actor);
}

bool enemyVariant(const ActorBase* actor, std::int32_t& variant) {
  return installed && installed->enemyVariant && installed->enemyVariant(actor, variant);
}

}  // namespace vask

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

}  // namespace vask

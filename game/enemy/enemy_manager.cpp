/*
 * Keeps a single enemy manager task, lends its pulse settings to ActorAddEffect while the manager
 * stands, and tells from the territory state whether an area is ready.
 */
#include "game/enemy/enemy_manager.h"

#include "game/rules/territory_manager.h"

namespace vask {
namespace {

EnemyManager* instance = nullptr;

}  // namespace

EnemyManager* EnemyManager::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("EnemyManager") EnemyManager(parent);
  return instance;
}

void EnemyManager::destroy() {
  if (!instance) return;
  ActorAddEffect::setPulseSettings(nullptr);
  instance->kill();
  instance = nullptr;
}

EnemyManager* EnemyManager::getInstance() { return instance; }

EnemyManager::EnemyManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "EnemyManager", kOptionTimeChannel, 0) {
  ActorAddEffect::setPulseSettings(&pulse_);
}

EnemyManager::~EnemyManager() {
  // A manager that destroy() has already let go returns here, so a late deletion cannot clear the
  // pulse settings of a newer manager.
  if (instance != this) return;
  ActorAddEffect::setPulseSettings(nullptr);
  instance = nullptr;
}

void EnemyManager::updatePendingAreas(bool) {}

// The enemy lists come with enemy management; until then there is no enemy
// to mark.
void EnemyManager::cullPlayerGroup() {}
void EnemyManager::uncullPlayerGroup() {}

bool EnemyManager::isAreaReady(std::uint32_t) const {
  // The area number plays no part; without a territory manager every area counts as ready.
  const TerritoryManager* territory = TerritoryManager::instance();
  return !territory || territory->state() == TerritoryManager::kStateReady;
}

}  // namespace vask

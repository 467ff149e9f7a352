/*
 * Keeps one process-wide link pointer in an atomic, stored with release and loaded with acquire,
 * and takes no ownership of it.
 */
#include "game/rules/territory_enemy_link.h"

#include <atomic>

namespace vask {

namespace {

std::atomic<TerritoryEnemyLink*> installed_{nullptr};

}  // namespace

TerritoryEnemyLink* TerritoryEnemyLink::installed() { return installed_.load(std::memory_order_acquire); }

void TerritoryEnemyLink::install(TerritoryEnemyLink* link) { installed_.store(link, std::memory_order_release); }

}  // namespace vask

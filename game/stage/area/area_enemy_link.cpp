/*
 * Keeps one unowned pointer; install's release store pairs with installed's acquire load, so
 * readers see a finished link.
 */
#include "game/stage/area/area_enemy_link.h"

#include <atomic>

namespace vask {

namespace {

std::atomic<AreaEnemyLink*> installed_{nullptr};

}  // namespace

AreaEnemyLink* AreaEnemyLink::installed() { return installed_.load(std::memory_order_acquire); }

void AreaEnemyLink::install(AreaEnemyLink* link) { installed_.store(link, std::memory_order_release); }

}  // namespace vask

/*
 * Supplies the do-nothing hooks of the controller base, so a cache controller overrides just the
 * events that concern it while the manager can send every event to all of them.
 */
#include "game/resource/cache/cache_controller.h"

#include "game/net/net_task.h"
#include "game/net/network_room.h"

namespace vask {

CacheController::CacheController(ovn::TaskBase* parent) : ovn::TaskBase(parent, "CacheController", 0, 0) {}

void CacheController::update(float) {}
void CacheController::postUpdate(float) {}
void CacheController::onStageChanged(std::int32_t) {}
void CacheController::request() {}
void CacheController::clear() {}
void CacheController::setHero(std::int32_t, std::int32_t) {}
void CacheController::setHeroes(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void CacheController::updateFromUserData(const UserOptions&, const UserSlotData&) {}

// Either condition alone is enough to hold the caches.
bool CacheController::isCachingHeld() {
  return NetTask::isOnlineActive() || NetworkRoom::isOpen();
}

}  // namespace vask

// The wipe-out, respawn count and re-arm wait that every battle-unit kind
// registers for its wiped-out and re-arm modes.
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

void EnemyUnitBase::enterWipedOut() {
  // Once enough units of this name are wiped out, the units named to
  // follow them wake.
  EnemyManager* enemies = EnemyManager::getInstance();
  if (hasOptionBit(19) && enemies &&
      enemies->countUnitsByName(getAreaId(), getSubAreaMask(), MODE_WIPED_OUT, getNameId()) >= getWipeNotifyCount()) {
    for (const std::int32_t id : getWipeNotifyIds()) enemies->activateUnitsByNameId(static_cast<std::uint32_t>(id), true);
  }
  const bool sectorUnit = hasOptionBit(15) || hasOptionBit(17);
  EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (sectorUnit && !hasOptionBit(7) && (getStatusBits() & kStatusTargetCounted)) {
    clearStatusBits(kStatusTargetCounted);
    if (areas) areas->addTargetCount(getAreaId(), getSubAreaMask(), -1);
  }
  if (hasOptionBit(7) && areas) areas->updateLiveUnitCount(getAreaId(), getSubAreaMask());
  if (!(getStatusBits() & kStatusSingleRespawn)) clearOptionBit(6);
}

void EnemyUnitBase::updateRespawnCount(float /*dt*/) {
  if (!isReadyToRespawn()) return;
  if (getRespawnsLeft() == 0) {
    setActive(false);
    return;
  }
  if (getRespawnsLeft() > 0) setRespawnsLeft(getRespawnsLeft() - 1);
  movePosition(getHomePosition());
  setSpawnDelay(getRespawnDelay());
  clearOptionBit(5);
  if (!hasOptionBit(19)) {
    fireEvent(EVENT_RESPAWN);
  } else {
    clearStatusBits(kStatusArmed);
    fireEvent(EVENT_REARM_WAIT);
  }
}

void EnemyUnitBase::updateRearmWait(float /*dt*/) {
  if (getStatusBits() & kStatusArmed) fireEvent(EVENT_RESPAWN);
}

}  // namespace vask

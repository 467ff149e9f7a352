/*
 * Counts a record's living entries, decides whether a sector is open and restores a sector's
 * durability.
 */
#include "game/rules/territory_sector.h"

#include "game/rules/territory_manager.h"

namespace vask {

std::int32_t TerritoryRecord::countAlive(std::int32_t value, bool withGauge) const {
  std::int32_t count = 0;
  for (const Entry& entry : entries) {
    if (entry.alive && entry.value == value && (!withGauge || entry.gauge > 0.0f)) ++count;
  }
  return count;
}

bool TerritorySector::isOpen() const {
  if (!record) return false;
  if (overrides[0] || overrides[1]) return true;
  const TerritoryManager* manager = TerritoryManager::instance();
  // Without a manager the flag counts as clear, so state 1 then opens the sector whatever the
  // record's open value.
  if (!(manager && manager->isSectorFlagSet()) && record->state == 1) return true;
  return record->open;
}

bool TerritorySector::refill(bool resetScales) {
  // A locked sector can be refilled only while unmarked; that refill marks it, so the next one
  // fails.
  if (locked && marked) return false;
  marked = 1;
  value = maxValue;
  if (resetScales) {
    scales[0] = 1.0f;
    scales[1] = 1.0f;
  }
  return true;
}

}  // namespace vask

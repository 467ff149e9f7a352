/*
 * Keeps ids and timed entries in fixed arrays and searches them from the front, so a lookup is a
 * pass over at most eight entries. setTimedWarning and tick share timedCount; slots at or past it
 * hold stale data. isWarned asks the timed entries first and the bombed sectors last.
 */
#include "game/hud/minimap/minimap_sector_warnings.h"

namespace vask {

bool MinimapSectorWarnings::IdList::contains(std::uint32_t id) const {
  for (std::uint64_t i = 0; i < count; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

bool MinimapSectorWarnings::IdList::add(std::uint32_t id) {
  if (contains(id)) return true;
  if (count >= kCapacity) return false;
  ids[count++] = id;
  return true;
}

void MinimapSectorWarnings::IdList::remove(std::uint32_t id) {
  for (std::uint64_t i = 0; i < count; ++i) {
    if (ids[i] != id) continue;
    for (std::uint64_t j = i + 1; j < count; ++j) ids[j - 1] = ids[j];
    --count;
    return;
  }
}

bool MinimapSectorWarnings::setTimedWarning(std::uint32_t id, float seconds) {
  for (std::uint64_t i = 0; i < timedCount; ++i) {
    if (timedWarnings[i].sectorId == id) {
      timedWarnings[i].secondsLeft = seconds;
      return true;
    }
  }
  if (timedCount >= kCapacity) return false;
  timedWarnings[timedCount++] = {id, seconds};
  return true;
}

// Compacts in place: kept never passes i, so an entry is written only to a slot already read. An
// entry that lands on exactly 0 stays: 0.5 s less a dt of 0.5 is kept until the next positive dt.
void MinimapSectorWarnings::tick(float dt) {
  std::uint64_t kept = 0;
  for (std::uint64_t i = 0; i < timedCount; ++i) {
    TimedWarning entry = timedWarnings[i];
    entry.secondsLeft -= dt;
    // A NaN count (from a NaN dt or seconds) would never fall below 0.
    if (!(entry.secondsLeft >= 0.0f)) continue;
    timedWarnings[kept++] = entry;
  }
  timedCount = kept;
}

bool MinimapSectorWarnings::isWarned(std::uint32_t id) const {
  for (std::uint64_t i = 0; i < timedCount; ++i) {
    if (timedWarnings[i].sectorId == id) return true;
  }
  if (warnedSectors.count == 0 && warnedUnits.count == 0) return false;
  return bombedSectors.contains(id);
}

}  // namespace vask

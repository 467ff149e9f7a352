/*
 * Steps the capped counters and scans an entry table; no state is kept here.
 */
#include "game/ui/game_counters.h"

#include "game/save/achievements.h"

namespace vask {

void incrementCappedCounter(std::int32_t (&counters)[3], std::int32_t index) {
  if (index < 0 || index >= 3) return;
  std::int32_t& value = counters[index];
  // Compared before adding, so even the largest int32 cannot overflow and drops to the cap.
  value = value >= kCappedCounterMax - 1 ? kCappedCounterMax : value + 1;
  static constexpr std::int32_t kAbove[3] = {3, 1, 7};
  static constexpr std::int32_t kAchievement[3] = {23, 24, 27};
  // Asked on each call above the limit, not just on the crossing.
  if (value > kAbove[index]) unlockAchievement(kAchievement[index]);
}

std::int32_t countOccupiedEntries(const EntryTable& table) {
  std::int32_t count = 0;
  for (const EntryTable::Record& record : table.records) {
    for (const auto& entry : record.entries) count += entry[0] != 0 ? 1 : 0;
  }
  return count;
}

bool hasRoomForEntries(const EntryTable& table) { return countOccupiedEntries(table) <= EntryTable::kRoomLimit; }

}  // namespace vask

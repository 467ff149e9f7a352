#pragma once
// Small counters of the game that have no class of their own: the capped
// usage counters that unlock achievements, and the occupancy count of a
// save-data table of entries.
//
// Threads: the main thread (achievements are unlocked through the store's
// service, whose records are its).

#include <cstdint>

namespace vask {

// The highest value a capped counter holds.
inline constexpr std::int32_t kCappedCounterMax = 99999999;

// counters[index] + 1 (from 99,999,998 up it becomes 99,999,999, so it never
// passes the cap); then achievement 23 is unlocked when counter 0 is above
// 3, 24 when counter 1 is above 1, 27 when counter 2 is above 7. An index
// outside 0 to 2 does nothing.
void incrementCappedCounter(std::int32_t (&counters)[3], std::int32_t index);

// A save-data table of 100 records, each a head word and five entries of
// four words; an entry is occupied when its first word is not 0.
struct EntryTable {
  static constexpr std::int32_t kRecords = 100;
  static constexpr std::int32_t kEntries = 5;
  // The occupied entries that still leave room.
  static constexpr std::int32_t kRoomLimit = 300;
  struct Record {
    std::int32_t head = 0;
    std::int32_t entries[kEntries][4] = {};
  };
  Record records[kRecords];
};

std::int32_t countOccupiedEntries(const EntryTable& table);
// At most 300 entries are occupied.
bool hasRoomForEntries(const EntryTable& table);

}  // namespace vask

#pragma once
// MinimapSectorWarnings: the minimap's record of warned sectors, filled by
// its message handler: sectors and units under warning, bombed sectors and
// timed sector warnings that count down with the minimap's update.
//
// Each list holds at most kCapacity entries; an id that would be a ninth
// is refused (the call answers false), never written past the list.
//
// Threads: the minimap's (its handler and update).

#include <cstdint>

namespace vask {

class MinimapSectorWarnings {
public:
  static constexpr std::uint32_t kCapacity = 8;

  struct IdList {
    std::uint64_t count = 0;
    std::uint32_t ids[kCapacity] = {};
    bool contains(std::uint32_t id) const;
    // Appends id unless held; false when it is not held and the list is full.
    bool add(std::uint32_t id);
    // Removes the first entry equal to id; later entries move down.
    void remove(std::uint32_t id);
  };
  struct TimedWarning {
    std::uint32_t sectorId = 0;
    float secondsLeft = 0.0f;
  };

  bool addWarnedSector(std::uint32_t id) { return warnedSectors.add(id); }
  bool addWarnedUnit(std::uint32_t id) { return warnedUnits.add(id); }
  bool addBombedSector(std::uint32_t id) { return bombedSectors.add(id); }
  void removeWarnedSector(std::uint32_t id) { warnedSectors.remove(id); }
  void removeWarnedUnit(std::uint32_t id) { warnedUnits.remove(id); }
  // An entry for id takes the seconds; else {id, seconds} is appended
  // (false when the list is full).
  bool setTimedWarning(std::uint32_t id, float seconds);
  // Counts every timed entry down by dt seconds; entries below 0 (or not a
  // number) are dropped, the rest keep their order.
  void tick(float dt);
  // A timed entry has id; else, with warned sectors or units, id is bombed.
  bool isWarned(std::uint32_t id) const;

  IdList warnedSectors;
  IdList warnedUnits;
  IdList bombedSectors;
  std::uint64_t timedCount = 0;
  TimedWarning timedWarnings[kCapacity] = {};
};

}  // namespace vask

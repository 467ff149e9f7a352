#pragma once
// TerritorySector: a stand of the territory that a sector battle unit (one
// bound to a territory sector by its name) belongs to: its kind, the side
// that owns it, its durability (the gauge its unit's single member keeps
// up, with its maximum), the two scales it hands that member, its lock and
// mark bytes, the two flags that open it whatever its record says, and the
// spawn flag the unit clears once it has spawned. It answers to an owner
// record (TerritoryRecord), whose open value decides when no flag does.
//
// The territory manager owns the sectors and the records (addSector) and
// finds a sector by its name id (findSectorByName); a battle unit keeps the
// pointer while the manager exists. Each unit character of the stage's
// unit table stands for its sector (SpCharaInfo::sector, of the
// character's name): the manager gives the sector the character's kind,
// camp, hold and health, its presence as the member target, and its area's
// record (TerritoryManager::syncSector).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/rules/tagged_new.h"

namespace vask {

// The owner record of sectors: whether it opens them, its state, and its
// entries (a value, whether the entry lives, its gauge).
struct TerritoryRecord : TaggedNew {
  struct Entry {
    std::int32_t value = 0;
    bool alive = false;
    float gauge = 0.0f;
  };

  // The living entries of value; with withGauge only those whose gauge is
  // above 0.
  std::int32_t countAlive(std::int32_t value, bool withGauge) const;

  ovn::SimpleVector<Entry> entries;
  bool open = false;
  std::int32_t state = 0;
};

struct TerritorySector : TaggedNew {
  // Its kind holds standing members: above 2, not 4, and not locked.
  bool isStandingKind() const { return kind > 2 && kind != 4 && locked == 0; }
  // False without an owner record; true when either override is set;
  // otherwise the record's open value, and true outright for a record in
  // state 1 while the territory manager's sector flag is clear.
  bool isOpen() const;
  bool hasDurability() const { return value > 0.0f; }
  // False, changing nothing, when locked and marked; otherwise marks it,
  // restores the value to its maximum and, with resetScales, sets both
  // scales to 1.
  bool refill(bool resetScales);
  void clearSpawnFlag() { spawnFlag = 0; }
  std::int32_t owner() const { return ownerValue; }

  std::uint32_t nameId = 0;
  std::int32_t kind = 0;
  std::int32_t ownerValue = 0;
  float value = 0.0f;
  float maxValue = 0.0f;
  float scales[2] = {1.0f, 1.0f};
  std::uint8_t locked = 0;
  std::uint8_t marked = 0;
  std::uint8_t overrides[2] = {};
  std::uint8_t spawnFlag = 0;
  // The members the sector's unit is brought back to when the stage rules
  // refill the sector (EnemyManager::refillBattleUnits).
  std::int32_t memberTarget = 0;
  const TerritoryRecord* record = nullptr;
  // The character's presence and health the sector last took: the sector
  // follows a change of its character, and keeps what the battle did to
  // it (a defeat's gauge) until its character changes.
  std::int32_t syncedAlive = -1;
  float syncedRatio = -1.0f;
};

}  // namespace vask

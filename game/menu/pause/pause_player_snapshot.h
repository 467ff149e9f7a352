#pragma once
// PausePlayerSnapshot: what the battle pause pages show of the player's
// save record, copied once when the battle applies the record: the
// selected hero, its bond level and bond points, its install-skill loadout
// (open-slot value and eight {item index, value} pairs), the four skills of
// its active-skill preset, the item table, the selected dress (its 112
// bytes as 28 values) and the side-mission flag (extra flag 9).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/save/user_values.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class UserSlotData;

struct PausePlayerSnapshot {
  static constexpr std::int32_t kSkillCount = 4;
  static constexpr std::int32_t kDressValues = 28;
  static constexpr std::int32_t kSideMissionFlag = 9;

  std::int32_t heroId = -1;
  std::int32_t bondLevel = 1;
  std::int32_t bondValue = 1;
  SkillLoadout equipment;
  std::int32_t activeSkills[kSkillCount] = {};
  ItemSlotTable items;
  std::int32_t dress[kDressValues] = {};
  std::uint8_t sideMissionFlag = 0;

  // The snapshot of record's selected hero (a record without one gives the
  // defaults above but the item table and the flag).
  static PausePlayerSnapshot fromRecord(const UserSlotData& record);
};

}  // namespace vask

/*
 * Copies the parts of a save record that the pause pages show into a plain value, so later changes
 * to the record do not reach it. Items and the mission flag are read first because they do not
 * depend on a selected hero.
 */
#include "game/menu/pause/pause_player_snapshot.h"

#include <cstring>

#include "game/save/user_slot_data.h"

namespace vask {

PausePlayerSnapshot PausePlayerSnapshot::fromRecord(const UserSlotData& record) {
  PausePlayerSnapshot s;
  const UserSlotData::ItemTable& table = record.itemSlotTable(0);
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const UserSlotData::ItemSlot& item = table.entries[i];
    s.items.entries[i] = ItemSlotTable::Entry{item.id, item.level, item.serial, item.flags};
  }
  s.items.setSerialCounter(table.serialCounter);
  s.sideMissionFlag = record.flagAt(kSideMissionFlag);
  const std::int32_t hero = record.selectedHeroId();
  if (hero < 0) return s;
  s.heroId = hero;
  s.bondLevel = record.bondLevel(hero);
  s.bondValue = record.bondPoints(hero);
  s.equipment = record.heroLoadout(hero);
  // The skills are stored per preset, so the hero's active preset number has to be known first.
  const std::int32_t preset = record.activeSkillPresetNumber(hero);
  for (std::int32_t i = 0; i < kSkillCount; ++i) s.activeSkills[i] = record.activeSkillPresetSkill(hero, preset, i);
  const std::int32_t selected = record.selectedDress(0);
  if (selected >= 0) {
    const UserSlotData::DressBytes dress = record.fetchDress(0, selected);
    // Both sides must be the same size, or the copy would run past one of them.
    static_assert(sizeof dress.bytes == sizeof s.dress);
    std::memcpy(s.dress, dress.bytes, sizeof s.dress);
  }
  return s;
}

}  // namespace vask

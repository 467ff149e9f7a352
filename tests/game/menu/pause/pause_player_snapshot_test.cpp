/*
 * Writes one save record through its setters, reads it back through fromRecord and compares the
 * two. Values planted in another preset and another item table make the comparison fail if the
 * snapshot reads the wrong one.
 */
#include "game/menu/pause/pause_player_snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/save/user_slot_data.h"

namespace vask::test {
namespace {

TEST(PausePlayerSnapshot, CopiesTheSelectedHerosLoadoutSkillsItemsAndDress) {
  auto record = std::make_unique<UserSlotData>();
  EXPECT_EQ(PausePlayerSnapshot::fromRecord(*record).heroId, -1);  // none selected: the defaults

  record->selectHero(7);
  record->setBondPoints(7, 450);
  SkillLoadout loadout;
  loadout.openSlots = 3;
  // Only pairs 0 and 7 are filled, so the id of -1 expected in pair 1 shows that gaps stay in
  // place.
  loadout.pairs[0] = {12, 5};
  loadout.pairs[7] = {40, 2};
  record->setHeroLoadout(7, loadout);
  record->setActiveSkillPresetNumber(7, 2);
  // The 0 in the middle must stay at index 1, with 103 still at index 2, not moved up.
  const std::int32_t skills[4] = {101, 0, 103, 104};
  for (std::int32_t i = 0; i < 4; ++i) record->setActiveSkillPresetSkill(7, 2, i, skills[i]);
  record->setActiveSkillPresetSkill(7, 0, 0, 999);  // another preset: not shown
  record->itemSlotTable(0).entries[3] = {55, 4, 9, 0};
  record->itemSlotTable(1).entries[3] = {66, 1, 1, 0};  // the online table is not the battle's
  UserSlotData::DressBytes dress;
  const std::int32_t values[2] = {31, 32};
  // Fills the first 8 bytes only; the later check of dress[27] relies on the rest being zero.
  std::memcpy(dress.bytes, values, sizeof values);
  record->storeDress(0, 4, dress);
  record->selectDress(0, 4);
  record->setFlagAt(PausePlayerSnapshot::kSideMissionFlag, 1);

  const PausePlayerSnapshot s = PausePlayerSnapshot::fromRecord(*record);
  EXPECT_EQ(s.heroId, 7);
  EXPECT_EQ(s.bondValue, 450);
  // Compared with the record's own answer, so the test holds whatever level 450 points give.
  EXPECT_EQ(s.bondLevel, record->bondLevel(7));
  EXPECT_EQ(s.equipment.openSlots, 3);
  EXPECT_EQ(s.equipment.pairs[0].id, 12);
  EXPECT_EQ(s.equipment.pairs[0].value, 5);
  EXPECT_EQ(s.equipment.pairs[1].id, -1);
  EXPECT_EQ(s.equipment.pairs[7].id, 40);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(s.activeSkills[i], skills[i]) << i;
  EXPECT_EQ(s.items.entries[3].id, 55);
  EXPECT_EQ(s.items.entries[3].level, 4);
  EXPECT_EQ(s.dress[0], 31);
  EXPECT_EQ(s.dress[1], 32);
  EXPECT_EQ(s.dress[27], 0);
  EXPECT_EQ(s.sideMissionFlag, 1);

  record->selectDress(0, -1);  // no dress selected: a zero record
  EXPECT_EQ(PausePlayerSnapshot::fromRecord(*record).dress[0], 0);
}

}  // namespace
}  // namespace vask::test

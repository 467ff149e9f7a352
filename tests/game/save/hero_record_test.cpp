// The hero records of a slot: levels held to 30, talk values raising their
// flags, abilities from the hero table, what a reset keeps, the dummy of an
// id without a record, and the hero summary.
#include "game/save/hero_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/save/hero_summary.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

// Each test gets a fresh record. The hooks are registered globally, so TearDown puts empty ones
// back; otherwise one test's tables would answer the next test's lookups.
class HeroRecordTest : public ::testing::Test {
protected:
  void TearDown() override { registerUserDataHooks(UserDataHooks{}, nullptr); }

  std::unique_ptr<UserSlotData> record_ = std::make_unique<UserSlotData>();
};

TEST_F(HeroRecordTest, LevelsAndTalks) {
  UserSlotData& r = *record_;
  EXPECT_EQ(r.heroLevel(5, 0), 1);
  r.setHeroLevel(5, 0, 45);
  EXPECT_EQ(r.heroLevel(5, 0), 30);
  r.setHeroLevel(5, 2, 7);
  // Level indices run from 0 to 2: the write to index 3 is dropped and its read gives 0, not the
  // starting level 1.
  r.setHeroLevel(5, 3, 7);  // no fourth level
  EXPECT_EQ(r.heroLevel(5, 2), 7);
  EXPECT_EQ(r.heroLevel(5, 3), 0);
  // What a file may hold: a level past 30 reads 30, a rank byte below 0
  // reads as none.
  r.hero(5).levels[1] = 99;
  // Writing the field directly bypasses the setter's limit, so this 30 comes from the limit
  // applied on reading.
  EXPECT_EQ(r.heroLevel(5, 1), 30);
  r.hero(5).ranks[3] = -7;
  EXPECT_EQ(r.hero(5).rankAt(0, 3), -1);

  // A flag's value is 0 while locked, 1 once unlocked and 2 once seen. Storing a talk value of 0
  // leaves the flag locked, while 3 raises it to 1.
  r.setTalkValue(5, 4, 0);
  EXPECT_FALSE(r.talkFlag(5, 4).isUnlocked());
  r.setTalkValue(5, 4, 3);
  EXPECT_EQ(r.talkFlag(5, 4).value, 1);
  EXPECT_EQ(r.talkValue(5, 4), 3);
  r.talkFlag(5, 4).markSeen();
  r.setTalkValue(5, 4, 0);  // zero leaves the flag
  EXPECT_EQ(r.talkFlag(5, 4).value, 2);
  r.setTalkLineValue(5, 4, 1, 9);
  EXPECT_EQ(r.talkLineValue(5, 4, 1), 9);
  EXPECT_EQ(r.talkLineValue(5, 4, 2), 0);
  EXPECT_EQ(r.talkValue(5, 5), 0);
  EXPECT_TRUE(r.heroFlag(5, 4));

  // Out of range: the dummy, never the record.
  auto before = std::make_unique<UserSlotData>(r);
  r.setTalkValue(5, 5, 1);
  r.setTalkLineValue(5, 0, 2, 1);
  r.talkFlag(5, -1).unlock();
  r.talkLineFlag(5, 5, 0).unlock();
  r.abilityFlag(5, 7).unlock();
  r.setAbilityId(5, 4, 1);
  r.setInstallSkillPresetNumber(5, 28);
  EXPECT_EQ(std::memcmp(&r, before.get(), UserSlotData::kRecordSize), 0);
  // The unlock above landed in the dummy, yet a new lookup reads locked: what one caller writes
  // there must not reach the next.
  EXPECT_FALSE(r.abilityFlag(5, 7).isUnlocked());
  EXPECT_EQ(r.abilityId(5, 4), 0);
}

TEST_F(HeroRecordTest, AnIdWithoutARecordReadsConstructedValues) {
  UserSlotData& r = *record_;
  auto before = std::make_unique<UserSlotData>(r);
  // These ids lie below, between and above the ones with records. Each pass writes first and then
  // reads, so a value surviving in the dummy would show up here, such as experience 50 instead of
  // 0.
  for (std::int32_t id : {18, 19, 20, 0, 31}) {
    r.setHeroLevel(id, 0, 9);
    r.setTalkValue(id, 0, 1);
    r.setAbilityId(id, 0, 5);
    r.hero(id).experience = 50;
    EXPECT_EQ(r.heroLevel(id, 0), 1) << id;
    EXPECT_FALSE(r.talkFlag(id, 0).isUnlocked()) << id;
    EXPECT_EQ(r.abilityId(id, 0), 0) << id;
    EXPECT_EQ(r.experience(id), 0) << id;
    EXPECT_EQ(r.heroLoadout(id).openSlots, 1) << id;
    EXPECT_EQ(r.stageResultRank(1, id, 0), -1) << id;
  }
  EXPECT_EQ(std::memcmp(&r, before.get(), UserSlotData::kRecordSize), 0);
}

TEST_F(HeroRecordTest, ResetKeepsTheOnlineCounterAndTalkFlags) {
  HeroRecord hero;
  hero.onlineCounter = 8;
  hero.offlineCounter = 3;
  hero.talkFlags[1].unlock();
  hero.talkLineFlags[9].unlock();
  hero.talkValues[1] = 4;
  hero.levels[0] = 20;
  hero.owned[0].costumeId = 5;
  hero.recordRank(2, 1, 3);
  hero.reset();
  // The talk flags outlive the reset but the talk values do not: talk 1 stays unlocked while its
  // value drops from 4 to 0. Ranks and the loadout's ids go back to -1, their empty value.
  EXPECT_EQ(hero.onlineCounter, 8);
  EXPECT_TRUE(hero.talkFlags[1].isUnlocked());
  EXPECT_TRUE(hero.talkLineFlags[9].isUnlocked());
  EXPECT_EQ(hero.offlineCounter, 0);
  EXPECT_EQ(hero.talkValues[1], 0);
  EXPECT_EQ(hero.levels[0], 1);
  EXPECT_EQ(hero.owned[0].costumeId, 0);
  EXPECT_EQ(hero.rankAt(2, 1), -1);
  EXPECT_EQ(hero.loadout.openSlots, 1);
  EXPECT_EQ(hero.loadout.idAt(7), -1);
  EXPECT_EQ(hero.playerWide.at(1), -1);
}

// The first four rows with a record among the first seven give the ids;
// their flags become seen.
TEST_F(HeroRecordTest, AbilitiesComeFromTheHeroTable) {
  UserDataHooks hooks;
  // Fills at most the capacity asked for and returns the number of rows written; any hero but 5
  // gets none, which leaves the abilities of hero 6 at 0.
  hooks.abilityRows = [](std::int32_t chara, AbilityRow* rows, std::int32_t capacity) {
    const AbilityRow table[9] = {{true, 11}, {false, 0}, {true, 12}, {true, 13},
                                 {false, 0}, {true, 14}, {true, 15}, {true, 16}, {true, 17}};
    std::int32_t n = 0;
    for (; chara == 5 && n < capacity && n < 9; ++n) rows[n] = table[n];
    return n;
  };
  registerUserDataHooks(hooks, nullptr);
  HeroRecord hero;
  hero.abilityFlags[0].value = 1;
  hero.abilityFlags[1].value = 1;
  hero.initAbilities(5);
  EXPECT_EQ(hero.abilities[0], 11);
  EXPECT_EQ(hero.abilities[1], 12);
  EXPECT_EQ(hero.abilities[2], 13);
  EXPECT_EQ(hero.abilities[3], 14);
  // Rows 0, 2, 3 and 5 supply ids 11 to 14 and turn to 2. Row 1 has no record and keeps its 1; row
  // 6 has one, but the four places are already taken, so it stays 0.
  const std::uint8_t flags[7] = {2, 1, 2, 2, 0, 2, 0};
  for (std::int32_t row = 0; row < 7; ++row) EXPECT_EQ(hero.abilityFlags[row].value, flags[row]) << row;
  HeroRecord other;
  other.initAbilities(6);
  EXPECT_EQ(other.abilities[0], 0);
}

TEST_F(HeroRecordTest, SummaryListsEveryPlayableHeroWithItsOfflineCostume) {
  UserDataHooks hooks;
  hooks.bondLevel = [](std::int32_t points) { return points / 100; };
  registerUserDataHooks(hooks, nullptr);
  UserSlotData& r = *record_;
  r.setHeroCostume(21, 4);
  r.setHeroOnlineCostume(21, 9);
  r.setHeroCostume(17, 6);
  r.setBondPoints(21, 350);
  ovn::SimpleVector<HeroSummaryEntry> list;
  // A leftover entry that building the summary must clear: if it stayed, the count would be 28 and
  // the lookup of 99 would find a costume.
  list.push(HeroSummaryEntry{99, 0, 99});
  buildHeroSummary(list, r);
  ASSERT_EQ(list.count(), 27u);
  // The order is not by id: 21 stands at index 16 and 17 comes last. The bond level is 350 / 100 =
  // 3 through the hook, and the costume is the offline 4, not the online 9.
  EXPECT_EQ(list[16].charaId, 21);
  EXPECT_EQ(list[16].bondLevel, 3);
  EXPECT_EQ(list[16].costume, 4);
  EXPECT_EQ(list[26].charaId, 17);
  EXPECT_EQ(summaryCostume(list, 17), 6);
  EXPECT_EQ(summaryCostume(list, 99), 0);
  ovn::SimpleVector<HeroSummaryEntry> empty;
  EXPECT_EQ(summaryCostume(empty, 21), 0);
}

}  // namespace
}  // namespace vask

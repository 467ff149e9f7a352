// The user slot's selected hero (with the additional character's own
// field), the heroes' costumes, and what a battle writes back: the
// playable characters' values, money, stock, item flags and stage results.
#include "game/save/user_slot_data.h"

#include <gtest/gtest.h>

#include "game/save/user_data_hooks.h"

#include "game/save/playable_chara.h"

namespace vask {
namespace {

TEST(UserSlotData, SelectedHeroKeepsTheAdditionalCharacterApart) {
  UserSlotData user;
  EXPECT_EQ(user.selectedHeroId(), -1);
  user.selectHero(kAdditionalCharaId);
  EXPECT_EQ(user.selectedHeroId(), kAdditionalCharaId);
  user.selectHero(5);
  EXPECT_EQ(user.selectedHeroId(), 5);
}

TEST(UserSlotData, CostumesPerHeroDefaultToZero) {
  UserSlotData user;
  EXPECT_EQ(user.heroCostume(3), 0);
  EXPECT_EQ(user.heroCostume(-1), 0);
  user.setHeroCostume(3, 2);
  user.setHeroCostume(4, 1);
  user.setHeroCostume(3, 5);
  user.setHeroCostume(-1, 7);  // no hero
  EXPECT_EQ(user.heroCostume(3), 5);
  EXPECT_EQ(user.heroCostume(4), 1);
  EXPECT_EQ(user.heroCostume(-1), 0);
  // Records run out after 29 heroes.
  for (std::int32_t id = 100; id < 140; ++id) user.setHeroCostume(id, 1);
  EXPECT_EQ(user.heroCostume(126), 1);
  EXPECT_EQ(user.heroCostume(127), 0);
}

TEST(UserSlotData, ActiveSkillPresetsKeepFourSkillsOfFourteenPresets) {
  UserSlotData user;
  EXPECT_EQ(user.activeSkillPresetSkill(3, 0, 0), 0);  // no record yet
  EXPECT_EQ(user.activeSkillPresetNumber(3), 0);
  user.setActiveSkillPresetSkill(3, 13, 3, 42);
  user.setActiveSkillPresetSkill(3, 14, 0, 7);   // ignored
  user.setActiveSkillPresetSkill(3, -1, 0, 7);   // ignored
  user.setActiveSkillPresetSkill(3, 0, 4, 7);    // ignored
  user.setActiveSkillPresetNumber(3, 13);
  EXPECT_EQ(user.activeSkillPresetSkill(3, 13, 3), 42);
  EXPECT_EQ(user.activeSkillPresetNumber(3), 13);
  for (std::int32_t preset : {-1, 14}) EXPECT_EQ(user.activeSkillPresetSkill(3, preset, 0), 0);
  for (std::int32_t position : {-1, 4}) EXPECT_EQ(user.activeSkillPresetSkill(3, 13, position), 0);
  EXPECT_EQ(user.activeSkillPresetSkill(4, 13, 3), 0);  // another hero
}

TEST(UserSlotData, PlayableIndexesCoverTheTwentySevenIds) {
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    EXPECT_TRUE(isPlayableCharaId(id)) << i;
    EXPECT_EQ(playableCharaIndex(id), i);
  }
  for (std::int32_t id : {0, 18, 20, 31, 301, -1}) EXPECT_EQ(playableCharaIndex(id), -1) << id;
  EXPECT_EQ(playableCharaIdAt(-1), -1);
  EXPECT_EQ(playableCharaIdAt(kPlayableCharaCount), -1);
}

TEST(UserSlotData, BattleValuesAreClampedAndKeptPerCharacter) {
  UserSlotData user;
  user.setBondPoints(21, 500);
  user.setBondPoints(19, 500);  // not playable: nothing
  user.setExperience(5, -10);
  user.setSortieCount(5, 123456789012LL);
  EXPECT_EQ(user.bondPoints(21), 500);
  EXPECT_EQ(user.bondPoints(19), 0);
  EXPECT_EQ(user.experience(5), 0);
  EXPECT_EQ(user.sortieCount(5), UserSlotData::kCountCap);
  user.setMoney(std::int64_t{UserSlotData::kCountCap} + 1);
  EXPECT_EQ(user.money(), UserSlotData::kCountCap);
  user.setMoney(-1);
  EXPECT_EQ(user.money(), 0);
  user.setStockCounter(2, 1000);
  user.setStockCounter(3, 5);  // no fourth counter
  EXPECT_EQ(user.stockCounter(2), 999);
  EXPECT_EQ(user.stockCounter(3), 0);
  user.setItemFlag(511, 1);
  user.setItemFlag(512, 0);  // outside: nothing
  EXPECT_TRUE(user.itemFlag(511, 1));
  EXPECT_FALSE(user.itemFlag(511, 0));
  EXPECT_FALSE(user.itemFlag(512, 0));
  EXPECT_FALSE(user.itemFlag(0, 2));
  // The best rank of a stage, character and difficulty stays; ranks are
  // kept per stage slot of the stage list.
  const char16_t* const names[4] = {};
  UserDataHooks hooks;
  hooks.stageIndex = [](std::uint32_t stageId) { return stageId == 77 ? 0 : stageId == 78 ? 149 : -1; };
  registerUserDataHooks(hooks, names);
  user.recordStageResult(77, 3, 1, 2);
  user.recordStageResult(77, 3, 1, 3);
  user.recordStageResult(77, 3, 1, 0);
  EXPECT_EQ(user.stageResultRank(77, 3, 1), 0);
  EXPECT_EQ(user.stageResultRank(77, 3, 2), -1);
  EXPECT_TRUE(user.hasStageRecord(77));
  EXPECT_FALSE(user.hasStageRecord(78));
  // Copies carry them; a new game clears them.
  UserSlotData copy;
  copy = user;
  EXPECT_EQ(copy.stageResultRank(77, 3, 1), 0);
  copy.setProfileRegistered(true);
  copy.setSupportHeroId(0, 5);
  copy.resetForNewGame();
  EXPECT_FALSE(copy.hasStageRecord(77));
  EXPECT_EQ(copy.bondPoints(21), 0);
  // The old game's profile and support heroes do not carry into the new one.
  EXPECT_FALSE(copy.isProfileRegistered());
  EXPECT_EQ(copy.supportHeroId(0), -1);
  // Nothing is kept for a rank of -1, another difficulty, a character that
  // is not playable or a stage without a slot.
  user.recordStageResult(78, 3, 1, -1);
  user.recordStageResult(78, 3, 4, 1);
  user.recordStageResult(78, 18, 1, 1);
  user.recordStageResult(79, 3, 1, 1);
  EXPECT_FALSE(user.hasStageRecord(78));
  EXPECT_EQ(user.stageResultRank(79, 3, 1), -1);
  user.recordStageResult(78, 17, 3, 4);  // the additional character counts too
  EXPECT_EQ(user.stageResult(78, 3), 4);
  registerUserDataHooks(UserDataHooks{}, names);
}

// A character owns at most 20 costumes: a 21st is not kept.
TEST(UserSlotData, OwnedCostumesStopAtTwenty) {
  UserSlotData user;
  for (std::uint32_t costume = 1; costume <= 21; ++costume) user.setHeroItemFlag(5, costume);
  EXPECT_TRUE(user.heroItemFlag(5, 20));
  EXPECT_FALSE(user.heroItemFlag(5, 21));
  EXPECT_FALSE(user.heroItemFlag(6, 1));
  user.setHeroItemFlag(18, 1);  // not playable: nothing
  EXPECT_FALSE(user.heroItemFlag(18, 1));
}

}  // namespace
}  // namespace vask

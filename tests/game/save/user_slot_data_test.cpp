// The user slot record as bytes: where each accessor family writes in the
// 180,408-byte layout, the selections with the additional character's own
// fields, the new-game reset and the revision step, the clamps, the names'
// language fallback, the stage results over the hero records, and the
// dummies that take every access out of range.
#include "game/save/user_slot_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/localisation.h"
#include "game/save/playable_chara.h"
#include "game/save/user_data_hooks.h"

namespace vask {
namespace {

// Every offset in these tests counts from the record's first byte, so moving a member shows up as
// a failure here.
const std::uint8_t* bytesOf(const UserSlotData& record) { return reinterpret_cast<const std::uint8_t*>(&record); }

// Copied out with memcpy, so the read needs neither an aligned offset nor a member of that type
// there.
std::int32_t wordAt(const UserSlotData& record, std::uint32_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, bytesOf(record) + at, 4);
  return value;
}

std::uint16_t halfAt(const UserSlotData& record, std::uint32_t at) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytesOf(record) + at, 2);
  return value;
}

// Stage 1000 + i has index i; event, event-set, music and encyclopedia ids
// likewise; 999 has none.
std::int32_t indexOf(std::int32_t id) { return id >= 1000 && id < 1600 ? id - 1000 : -1; }

// The hooks are shared state outside the record, so each test registers its own set and leaves
// none behind. Names and language are members because both must outlast the test body.
class UserSlotDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    UserDataHooks hooks;
    hooks.stageIndex = [](std::uint32_t id) { return indexOf(static_cast<std::int32_t>(id)); };
    hooks.eventIndex = [](std::uint32_t id) { return indexOf(static_cast<std::int32_t>(id)); };
    hooks.eventSetIndex = [](std::uint32_t id) { return indexOf(static_cast<std::int32_t>(id)); };
    hooks.musicIndex = [](std::uint32_t id) { return indexOf(static_cast<std::int32_t>(id)); };
    hooks.encyclopediaIndex = indexOf;
    // A default that depends on the character makes a mix-up visible: character 5 gets 500 and the
    // additional character 17 gets 1700.
    hooks.defaultCostume = [](std::int32_t chara) { return static_cast<std::uint32_t>(chara * 100); };
    registerUserDataHooks(hooks, names_);
  }
  // Clears the hooks before names_ goes away with the fixture, and puts back the language that
  // some tests change.
  void TearDown() override {
    registerUserDataHooks(UserDataHooks{}, nullptr);
    ovn::setLanguageIndex(language_);
  }

  // The first two are the ordinary defaults, the last two the names a new game writes.
  const char16_t* names_[4] = {u"First", u"Second", u"NewFirst", u"NewSecond"};
  // Read when the fixture is constructed, before a test body can switch the language.
  std::int32_t language_ = ovn::getLanguageIndex();
  std::unique_ptr<UserSlotData> record_ = std::make_unique<UserSlotData>();
};

// Each family's write lands on its byte of the layout.
TEST_F(UserSlotDataTest, AccessorsWriteAtTheirOffsets) {
  struct Case {
    const char* name;
    std::function<void(UserSlotData&)> write;
    std::uint32_t at;
  };
  // Stage entries take 8 bytes, flag first and state 4 bytes on: stage 7 has its flag at 53560 +
  // 56 = 53616. Hero records take 2060 bytes, and characters 21 to 30 follow 1 to 16 without a
  // gap, so 21 sits at index 16 and 30 at index 25. The 26 records end at 53560, where the stages
  // begin. Inside a record the ranks come first, four per stage: stage 2 at difficulty 3 is byte
  // 11.
  const std::vector<Case> cases = {
      {"stage flag 7", [](UserSlotData& r) { r.unlockStage(1007); }, 53560 + 8 * 7},
      {"stage state 149", [](UserSlotData& r) { r.setStageValue(1149, 2); }, 53560 + 8 * 149 + 4},
      {"event set 199", [](UserSlotData& r) { r.eventSetFlag(1199).unlock(); }, 54760 + 199},
      {"event 511", [](UserSlotData& r) { r.unlockEvent(1511); }, 54960 + 511},
      {"music 3", [](UserSlotData& r) { r.musicFlag(1003).unlock(); }, 55472 + 3},
      {"encyclopedia 255", [](UserSlotData& r) { r.unlockEncyclopedia(1255); }, 55728 + 255},
      {"dress 5 variant 1", [](UserSlotData& r) { r.setItemFlag(5, 1); }, 55984 + 128 + 5},
      {"install skill 9", [](UserSlotData& r) { r.installSkillFlag(9).unlock(); }, 56240 + 9},
      {"money", [](UserSlotData& r) { r.setMoney(1); }, 61928},
      {"counter 2", [](UserSlotData& r) { r.setStockCounter(2, 1); }, 61928 + 12},
      {"dress B selection", [](UserSlotData& r) { r.selectDress(1, 1); }, 61928 + 20},
      {"item table 0", [](UserSlotData& r) { r.itemTable()[1].id = 1; }, 61928 + 44 + 16},
      {"item table 1", [](UserSlotData& r) { r.itemSlotTable(1).entries[0].id = 1; }, 61928 + 8048},
      {"install recipe 255", [](UserSlotData& r) { r.installSkillRecipe(255).flag = 1; }, 61928 + 64436 + 14 * 255},
      {"current stage", [](UserSlotData& r) { r.setLastStageIds(1); }, 130236},
      {"last stage", [](UserSlotData& r) { r.setLastStageIds(1); }, 130268},
      {"difficulty", [](UserSlotData& r) { r.setDifficulty(1); }, 130248},
      {"extra flag 9 (flagAt)", [](UserSlotData& r) { r.setFlagAt(9, 1); }, 130253 + 9},
      {"recipe category 2", [](UserSlotData& r) { r.recipeCategoryFlag(2).unlock(); }, 130263 + 2},
      {"pending stage", [](UserSlotData& r) { r.setFocusStageId(1); }, 130272},
      {"cursor stage", [](UserSlotData& r) { r.setLastSmallMapStage(1); }, 130276},
      {"stage-select mode", [](UserSlotData& r) { r.setLastViewWasSmallMap(1); }, 130280},
      {"rule preset number", [](UserSlotData& r) { r.setCustomRulePresetNumber(1); }, 130284},
      {"resume point", [](UserSlotData& r) { r.setResumePoint(0, 0); }, 130296},
      {"tutorial 99", [](UserSlotData& r) { r.setTutorialState(99, 1); }, 130399},
      {"profile (progress value)", [](UserSlotData& r) { r.setProfileRegistered(true); }, 130404},
      {"checked (one-shot marker)", [](UserSlotData& r) { r.markChecked(); }, 130405},
      {"hero 1 costume", [](UserSlotData& r) { r.setHeroCostume(1, 1); }, 612},
      {"hero 21 online costume", [](UserSlotData& r) { r.setHeroOnlineCostume(21, 1); }, 16 * 2060 + 616},
      {"hero 30 bond", [](UserSlotData& r) { r.setBondPoints(30, 1); }, 25 * 2060 + 620},
      {"hero 2 talk flag 4", [](UserSlotData& r) { r.setHeroFlag(2, 4); }, 2060 + 651 + 4},
      {"hero 2 talk line (4, 1)", [](UserSlotData& r) { r.setHeroPairFlag(2, 4, 1); }, 2060 + 656 + 9},
      {"support hero 1", [](UserSlotData& r) { r.setSupportHeroId(1, 0); }, 668 + 4},
      {"hero 3 owned costume", [](UserSlotData& r) { r.setHeroItemFlag(3, 1); }, 2 * 2060 + 676},
      {"hero 3 preset 13 skill 3", [](UserSlotData& r) { r.setActiveSkillPresetSkill(3, 13, 3, 1); },
       2 * 2060 + 836 + 80 * 13 + 12},
      {"hero 4 sorties", [](UserSlotData& r) { r.setSortieCount(4, 1); }, 3 * 2060 + 1972},
      {"hero 4 online battles", [](UserSlotData& r) { r.setOnlineBattleCount(4, 1); }, 3 * 2060 + 1976},
      {"hero 4 experience", [](UserSlotData& r) { r.setExperience(4, 1); }, 3 * 2060 + 1980},
      {"hero 4 preset number", [](UserSlotData& r) { r.setActiveSkillPresetNumber(4, 1); }, 3 * 2060 + 1984},
      {"hero 5 rank (stage 2, difficulty 3)", [](UserSlotData& r) { r.recordStageResult(1002, 5, 3, 1); },
       4 * 2060 + 2 * 4 + 3},
      {"additional hero costume", [](UserSlotData& r) { r.setHeroCostume(17, 1); }, 132200 + 612},
      {"additional hero rank", [](UserSlotData& r) { r.recordStageResult(1000, 17, 0, 1); }, 132200},
      {"additional selection", [](UserSlotData& r) { r.selectHero(17); }, 138380},
      {"additional online selection", [](UserSlotData& r) { r.selectOnlineHero(17); }, 138384},
  };
  for (const Case& c : cases) {
    // Every case starts from a new record, so one write cannot hide another.
    auto record = std::make_unique<UserSlotData>();
    auto before = std::make_unique<UserSlotData>(*record);
    c.write(*record);
    // Only the byte at the offset is compared, so each value must change the first byte of its
    // field. That is why the support hero and the resume point write 0, and why writing 1 to a
    // wider number relies on little-endian order.
    EXPECT_NE(bytesOf(*record)[c.at], bytesOf(*before)[c.at]) << c.name;
  }
}

TEST_F(UserSlotDataTest, ConstructedAndNewGameStates) {
  UserSlotData& r = *record_;
  EXPECT_EQ(r.selectedHeroId(), -1);
  EXPECT_EQ(r.lastStageId(0), 0u);
  EXPECT_EQ(wordAt(r, 130204), ovn::getLanguageIndex());
  EXPECT_EQ(r.progressSwitch(), 1);
  EXPECT_EQ(r.basecampValue(), -1);
  EXPECT_EQ(r.selectedDress(0), -1);
  EXPECT_EQ(r.possessionValue(0), -1);
  EXPECT_EQ(r.itemSerial(), 1);
  EXPECT_EQ(halfAt(r, 138388), 0);
  // ASSERT stops at the first byte that is not zero instead of reporting up to 1792 of them.
  for (std::uint32_t at = 130408; at < 132200; ++at) ASSERT_EQ(bytesOf(r)[at], 0) << at;

  // The values written up to the reset fall into two groups: owned costume, bond, event and money
  // must go, the online counter and the talk flag must stay.
  r.setHeroItemFlag(5, 7);
  r.hero(5).onlineCounter = 12;
  r.setHeroFlag(5, 2);
  r.setBondPoints(5, 40);
  r.unlockEvent(1001);
  r.setMoney(300);
  r.resetForNewGame();
  // After the first reset the main selection is 24 and the online one 1. The additional
  // character's own fields hold -1, so they do not override these.
  EXPECT_EQ(r.selectedHeroId(), 24);
  EXPECT_EQ(r.selectedOnlineHeroId(), 1);
  EXPECT_EQ(r.difficulty(), 1);
  EXPECT_EQ(bytesOf(r)[130406], 1);
  EXPECT_TRUE(r.isInitialised());
  // This half was 0 in the constructed record. It marks the step that sets up the additional
  // character as done, which the second reset below depends on.
  EXPECT_EQ(halfAt(r, 138388), 1);
  EXPECT_EQ(halfAt(r, 138390), 1);
  EXPECT_EQ(wordAt(r, 138380), -1);
  EXPECT_EQ(wordAt(r, 138384), -1);
  // The reset takes the third and fourth registered names, not the ordinary defaults.
  EXPECT_EQ(std::u16string(r.firstName()), u"NewFirst");
  EXPECT_EQ(std::u16string(r.secondName()), u"NewSecond");
  EXPECT_EQ(r.money(), 0);
  EXPECT_FALSE(r.isEventUnlocked(1001));
  EXPECT_EQ(r.bondPoints(5), 0);
  EXPECT_FALSE(r.heroItemFlag(5, 7));
  // The online counter and the talk flags survive a new game.
  EXPECT_EQ(r.onlineBattleCount(5), 12);
  EXPECT_TRUE(r.heroFlag(5, 2));
  // Default costumes for the main records and the additional one.
  EXPECT_EQ(r.heroCostume(5), 500);
  // From the hook: 30 * 100.
  EXPECT_EQ(r.heroOnlineCostume(30), 3000);
  EXPECT_EQ(r.heroCostume(17), 1700);
  EXPECT_TRUE(r.hero(17).playable.isUnlocked());
  EXPECT_TRUE(r.hero(17).galleryEvents.isUnlocked());
  // The rule presets' passwords: four full-width digits.
  for (std::int32_t n = 0; n < kCustomRulePresetCount; ++n) {
    const std::u16string password = r.customRulePreset(n).password();
    ASSERT_EQ(password.size(), 4u) << n;
    // U+FF10 to U+FF19 are the full-width forms of 0 to 9. Only the range is checked, not
    // particular digits.
    for (char16_t unit : password) EXPECT_TRUE(unit >= 0xFF10 && unit <= 0xFF19) << n;
  }

  // A second new game keeps the additional record: the revision is reached.
  r.setHeroCostume(17, 5);
  // The costume 5 differs from the default 1700 and the selection 17 from the reset's 24, so both
  // show whether the second reset touched the additional character.
  r.selectHero(17);
  r.resetForNewGame();
  EXPECT_EQ(r.heroCostume(17), 5);
  // The reset's 24 goes to the main field, while the additional field still holds 17 and wins when
  // the selection is read.
  EXPECT_EQ(r.selectedHeroId(), 17);
}

TEST_F(UserSlotDataTest, SelectionsKeepTheAdditionalCharacterApart) {
  UserSlotData& r = *record_;
  r.selectHero(17);
  // The older field gets 24 in place of 17, and the real choice goes to the newer field at 138380.
  // Reading prefers the newer field unless it is -1.
  EXPECT_EQ(wordAt(r, 130240), 24);
  EXPECT_EQ(wordAt(r, 138380), 17);
  EXPECT_EQ(r.selectedHeroId(), 17);
  r.selectHero(5);
  EXPECT_EQ(wordAt(r, 130240), 5);
  // Selecting a main character must clear the newer field, or 17 would still be read back.
  EXPECT_EQ(wordAt(r, 138380), -1);
  EXPECT_EQ(r.selectedHeroId(), 5);
  r.selectOnlineHero(17);
  EXPECT_EQ(wordAt(r, 130244), 24);
  EXPECT_EQ(r.selectedOnlineHeroId(), 17);
  // A stray value in the newer field is cleared by the revision step.
  const std::int32_t stray = 9;
  // Written past the setter, which would not store 9 in this field.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 138380, &stray, 4);
  r.applyRevision(1);
  EXPECT_EQ(wordAt(r, 138380), -1);
  // The online field held 17 from the selection above; the step resets it too.
  EXPECT_EQ(wordAt(r, 138384), -1);
}

// Each playable id has its own record inside the save, the additional
// character the extra one; any other id gets a stand-in outside it.
TEST_F(UserSlotDataTest, EachPlayableIdHasItsOwnHeroRecord) {
  UserSlotData& r = *record_;
  const auto* begin = bytesOf(r);
  const auto* end = begin + sizeof(UserSlotData);
  std::vector<const HeroRecord*> seen;
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    const auto* at = reinterpret_cast<const std::uint8_t*>(&r.hero(id));
    EXPECT_TRUE(at >= begin && at + sizeof(HeroRecord) <= end) << id;
    // The order of playableCharaIdAt is the order of the records in the save. The additional
    // character lies apart at 132200, so the index formula does not hold for it.
    EXPECT_EQ(at - begin, id == 17 ? 132200 : i * 2060) << id;
    for (const HeroRecord* other : seen) EXPECT_NE(other, &r.hero(id)) << id;
    seen.push_back(&r.hero(id));
  }
  // The ids cover the gap between 17 and 21, both ends of the range and the extremes, where
  // arithmetic on the id could overflow.
  for (const std::int32_t id : {0, 18, 19, 20, 31, -1, 40, INT32_MIN, INT32_MAX}) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(&r.hero(id));
    EXPECT_TRUE(at + sizeof(HeroRecord) <= begin || at >= end) << id;
  }
}

TEST_F(UserSlotDataTest, ClampsAndBounds) {
  UserSlotData& r = *record_;
  r.setMoney(UserSlotData::kCountCap);
  r.addMoney(1);
  EXPECT_EQ(r.money(), UserSlotData::kCountCap);
  r.setMoney(-1);
  EXPECT_EQ(r.money(), 0);
  r.setStockCounter(1, 3);
  // 3 - 5 would be -2; the counter stops at 0.
  r.addStockCounter(1, -5);
  EXPECT_EQ(r.stockCounter(1), 0);
  r.setStockCounter(2, 1000);
  EXPECT_EQ(r.stockCounter(2), 999);
  // The value does not fit 32 bits. Cut down before the clamp it would become -1097262572 and end
  // as 0, so reaching the cap shows that the clamp works on the full width.
  r.setBondPoints(21, 123456789012LL);
  EXPECT_EQ(r.bondPoints(21), UserSlotData::kCountCap);
  r.setSortieCount(5, -3);
  EXPECT_EQ(r.sortieCount(5), 0);
  r.setExperience(5, -10);  // kept as given
  EXPECT_EQ(r.experience(5), -10);

  // Out of range: reads are neutral, writes never reach the record.
  auto before = std::make_unique<UserSlotData>(r);
  // Most of these indices are the first past their range: counter 3, flag 10, dress 128, tutorial
  // 100, preset 14, skill 4, recipe 256. A bound that is off by one fails here.
  r.setStockCounter(3, 5);
  r.setFlagAt(10, 1);
  r.setItemFlag(128, 0);
  r.setItemFlag(0, 2);
  r.unlockEvent(999);
  r.unlockStage(999);
  r.setTutorialState(100, 1);
  r.selectDress(0, 200);
  r.setCustomRulePresetNumber(14);
  r.setActiveSkillPresetNumber(5, 14);
  r.setActiveSkillPresetSkill(5, 14, 0, 1);
  r.setActiveSkillPresetSkill(5, 0, 4, 1);
  // This accessor returns a reference, so even an index out of range must give something writable;
  // the write lands in a dummy outside the record.
  r.installSkillRecipe(256).flag = 1;
  r.dressRecipe(0, 2).flag = 1;
  r.setSupportHeroId(2, 1);
  r.writeRoomComment(14, u"x");
  for (std::int32_t id : {0, 18, 19, 20, 31, -1, 301}) {
    r.setHeroCostume(id, 9);
    r.setBondPoints(id, 9);
    r.setHeroItemFlag(id, 9);
    r.recordStageResult(1000, id, 0, 1);
    EXPECT_FALSE(r.setHeroFlag(id, 0)) << id;
    EXPECT_EQ(r.heroCostume(id), 0) << id;
    EXPECT_EQ(r.bondPoints(id), 0) << id;
    EXPECT_EQ(r.stageResultRank(1000, id, 0), -1) << id;
  }
  // Compares the whole record, so a write that lands in a neighbouring field is caught as well.
  EXPECT_EQ(std::memcmp(bytesOf(r), bytesOf(*before), UserSlotData::kRecordSize), 0);
  EXPECT_EQ(r.stockCounter(3), 0);
  EXPECT_EQ(r.flagAt(10), 0);
  EXPECT_FALSE(r.itemFlag(128, 0));
  EXPECT_FALSE(r.isEventUnlocked(999));
  EXPECT_FALSE(r.stageFlag(999));
  EXPECT_EQ(r.supportHeroId(2), -1);
  EXPECT_EQ(r.roomComment(14), nullptr);
  EXPECT_FALSE(r.setHeroFlag(5, 5));
  EXPECT_FALSE(r.setHeroPairFlag(5, 0, 2));

  // Stored values outside their ranges read as neutral ones.
  const std::int32_t wild = 77;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&r);
  // The setters refuse such numbers, so they are written straight into the bytes, as a loaded save
  // could hold them: the rule preset number, the first dress selection and the preset number of
  // character 5.
  std::memcpy(bytes + 130284, &wild, 4);
  std::memcpy(bytes + 61928 + 16, &wild, 4);
  std::memcpy(bytes + 4 * 2060 + 1984, &wild, 4);
  EXPECT_EQ(r.customRulePreset(r.customRulePresetNumber()).setting(2), 1);  // the dummy's
  // 77 lies within the 128 dresses, so the selection is returned as stored; only the negative
  // value below turns into -1.
  EXPECT_EQ(r.selectedDress(0), 77);
  const std::int32_t below = -7;
  std::memcpy(bytes + 61928 + 16, &below, 4);
  EXPECT_EQ(r.selectedDress(0), -1);
  EXPECT_EQ(r.activeSkillPresetSkill(5, r.activeSkillPresetNumber(5), 0), 0);
}

TEST_F(UserSlotDataTest, StageResultsComeFromTheHeroRecords) {
  UserSlotData& r = *record_;
  EXPECT_EQ(r.stageResult(1004, 1), -1);
  EXPECT_FALSE(r.hasStageRecord(1004));
  // Arguments are stage, character, difficulty and rank. A lower rank is better, so 5 is replaced
  // by 3, and then neither 4 nor -1 changes it.
  r.recordStageResult(1004, 3, 1, 5);
  r.recordStageResult(1004, 3, 1, 3);  // better: kept
  r.recordStageResult(1004, 3, 1, 4);  // worse: not
  r.recordStageResult(1004, 3, 1, -1);
  EXPECT_EQ(r.stageResultRank(1004, 3, 1), 3);
  r.recordStageResult(1004, 17, 2, 1);  // the additional record counts too
  // Character 17 is the only one with a result at difficulty 2, so the 1 can only come from the
  // additional record.
  EXPECT_EQ(r.stageResult(1004, 2), 1);
  EXPECT_EQ(r.stageResult(1004, 1), 3);
  EXPECT_EQ(r.bestStageResult(1004), 1);
  EXPECT_TRUE(r.hasStageRecord(1004));
  // The best rank at difficulty 1 is 3, which is good enough for a limit of 3 but not for 2.
  EXPECT_TRUE(r.isStageRankAtLeast(1004, 1, 3));
  EXPECT_FALSE(r.isStageRankAtLeast(1004, 1, 2));
  // Difficulty -1 means any difficulty, and the 1 at difficulty 2 meets the limit.
  EXPECT_TRUE(r.isStageRankAtLeast(1004, -1, 1));
  // A stage without results fails even a loose limit, since its -1 must not count as a number
  // below 9.
  EXPECT_FALSE(r.isStageRankAtLeast(1005, -1, 9));
  r.recordStageResult(999, 3, 1, 0);  // no index: nothing
  EXPECT_EQ(r.stageResultRank(999, 3, 1), -1);
  r.recordStageResult(1004, 3, 4, 0);  // no such difficulty
  EXPECT_EQ(r.bestStageResult(1004), 1);
}

// Rank bytes of any value in every playable character's record: the best
// result of a stage (at one difficulty or any) is the lowest rank byte of 0
// or more over the records, as each record's own rank reads it.
TEST_F(UserSlotDataTest, StageResultsAreTheBestRankOfEveryRecord) {
  UserSlotData& r = *record_;
  // A fixed seed gives the same ranks on every run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    HeroRecord& hero = r.hero(playableCharaIdAt(i));
    for (std::int8_t& rank : hero.ranks) {
      state = state * 1103515245u + 12345u;
      // Mostly no rank (bytes below 0), so that stages without any occur.
      const std::uint32_t draw = state >> 16;
      // One draw in 64 gives a rank, and as it is a multiple of 64 the rank is 0 or 64: 192 gives
      // 64, 640 gives 0. Any other draw gives -1 to -128, for example 65 gives -66.
      rank = static_cast<std::int8_t>(draw % 64 == 0 ? draw % 128 : -1 - static_cast<std::int32_t>(draw % 128));
    }
  }
  std::int32_t ranked = 0;
  for (std::int32_t stage = 0; stage < kStageCount; ++stage) {
    const std::uint32_t id = 1000 + static_cast<std::uint32_t>(stage);
    std::int32_t best = -1;
    for (std::int32_t difficulty = 0; difficulty < kDifficultyCount; ++difficulty) {
      std::int32_t atDifficulty = -1;
      for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
        const std::int32_t rank = r.hero(playableCharaIdAt(i)).rankAt(stage, difficulty);
        // The expected value is found the slow way, record by record through rankAt, so it does
        // not share the way stageResult finds its answer.
        if (rank >= 0 && (atDifficulty < 0 || rank < atDifficulty)) atDifficulty = rank;
      }
      ASSERT_EQ(r.stageResult(id, difficulty), atDifficulty) << stage << " " << difficulty;
      if (atDifficulty >= 0 && (best < 0 || atDifficulty < best)) best = atDifficulty;
    }
    ASSERT_EQ(r.bestStageResult(id), best) << stage;
    ranked += best >= 0 ? 1 : 0;
  }
  // Stages with and without a rank must both have occurred, or the loop above would have tested
  // one kind only.
  EXPECT_GT(ranked, 0);
  EXPECT_LT(ranked, kStageCount);
  EXPECT_EQ(r.bestStageResult(999), -1);
  EXPECT_EQ(r.stageResult(1000, -1), -1);
  EXPECT_EQ(r.stageResult(1000, kDifficultyCount), -1);
}

// Records are made as copies of one built record: what was written to an
// earlier record, the storage a record is made in and the language of an
// earlier making never show in a later one.
TEST_F(UserSlotDataTest, EveryRecordIsMadeTheSameInTheLanguageOfItsMaking) {
  // Built before anything is written to record_, as the pattern that later records are compared
  // with.
  const auto first = std::make_unique<UserSlotData>();
  record_->unlockStage(1007);
  record_->setMoney(5);
  record_->setFirstName(u"Changed");
  record_->setHeroCostume(1, 1);
  // The next language, wrapping to the first after the last one, so it differs from the one first
  // was made in.
  const auto language = static_cast<std::int32_t>((ovn::getLanguageIndex() + 1) % ovn::kLanguageCount);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
  // Made over storage that holds another pattern each time.
  for (const std::uint8_t fill : {0x00, 0xA5, 0xFF}) {
    auto storage = std::make_unique<unsigned char[]>(sizeof(UserSlotData));
    std::memset(storage.get(), fill, sizeof(UserSlotData));
    // Construction in place over a known pattern: a byte the constructor leaves alone, padding
    // included, keeps the fill and differs from first for at least two of the three fills.
    auto* made = new (storage.get()) UserSlotData();
    EXPECT_EQ(made->languageIndex(), language);
    for (std::uint32_t at = 0; at < sizeof(UserSlotData); ++at) {
      // These four bytes are the language word, the one place where the records must differ.
      if (at >= 130204 && at < 130208) continue;
      ASSERT_EQ(bytesOf(*made)[at], bytesOf(*first)[at]) << "fill " << int{fill} << " byte " << at;
    }
  }
}

TEST_F(UserSlotDataTest, NamesFallBackToTheCurrentLanguagesDefaults) {
  UserSlotData& r = *record_;
  r.setFirstName(u"Stored");
  EXPECT_EQ(std::u16string(r.firstName()), u"Stored");
  // The record keeps the language its names were stored in. Once the current language is another,
  // the stored names are passed over.
  ovn::setLanguageIndex(static_cast<std::uint32_t>((ovn::getLanguageIndex() + 1) % ovn::kLanguageCount));
  const char16_t* otherNames[4] = {u"Autre", u"Deux", u"", u""};
  // Empty hooks are enough, because only the table of names matters from here on.
  UserDataHooks hooks;
  registerUserDataHooks(hooks, otherNames);
  EXPECT_EQ(std::u16string(r.firstName()), u"Autre");
  EXPECT_EQ(std::u16string(r.secondName()), u"Deux");
  // The fallback happens on reading; the stored name at 129948 is still there.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytesOf(r) + 129948)), u"Stored");
  // This also brings the record to the current language, so its stored fields count again and the
  // checks below depend on what they hold.
  r.setDefaultNames();
  EXPECT_EQ(std::u16string(r.firstName()), u"Autre");
  // A name without a terminator in its field reads as the default.
  auto* units = reinterpret_cast<char16_t*>(reinterpret_cast<std::uint8_t*>(&r) + 130076);
  // The second name has 64 units from 130076 up to the language word at 130204. Filled without a
  // terminator, an unbounded read would run on into that word.
  for (std::int32_t i = 0; i < UserSlotData::kNameUnits; ++i) units[i] = u'x';
  EXPECT_EQ(std::u16string(r.secondName()), u"Deux");
  r.terminateNames();
  // terminateNames gives up the last unit for the terminator, so 63 of the 64 remain and the field
  // is readable again.
  EXPECT_EQ(std::u16string(r.secondName()).size(), 63u);
}

// Tutorial ids 500 + 2i are the entries i of the database.
TEST_F(UserSlotDataTest, TutorialStatesByIdGoThroughTheDatabasesIndex) {
  UserSlotData& r = *record_;
  r.setTutorialState(3, 7);
  r.setTutorialState(99, 4);
  // The hooks from SetUp have no tutorialIdAt, so no id can be matched to a stored state.
  EXPECT_EQ(r.tutorialStateById(506), 0);  // no database
  UserDataHooks hooks;
  // The database has 150 entries, more than the 100 stored states, so the limit tested below is
  // the record's and not the end of the database.
  hooks.tutorialIdAt = [](std::int32_t index) { return index >= 0 && index < 150 ? 500 + 2 * index : -1; };
  registerUserDataHooks(hooks, nullptr);
  // 506 is 500 + 2 * 3, so it reads state 3; 698 is entry 99, the last one stored.
  EXPECT_EQ(r.tutorialStateById(506), 7);
  EXPECT_EQ(r.tutorialStateById(698), 4);
  EXPECT_EQ(r.tutorialStateById(700), 0);  // entry 100: past the searched ones
  // An odd id lies between two entries and matches neither.
  EXPECT_EQ(r.tutorialStateById(507), 0);
}

TEST_F(UserSlotDataTest, OwnedCostumesStopAtTwenty) {
  UserSlotData& r = *record_;
  // The list has room for twenty costumes. The twenty-first is dropped without replacing an
  // earlier one, and character 6 shows that the list belongs to one character.
  for (std::uint32_t costume = 1; costume <= 21; ++costume) r.setHeroItemFlag(5, costume);
  EXPECT_TRUE(r.heroItemFlag(5, 20));
  EXPECT_FALSE(r.heroItemFlag(5, 21));
  EXPECT_FALSE(r.heroItemFlag(6, 1));
}

TEST_F(UserSlotDataTest, UpgradeDropsLoadoutIdsTheItemTableDoesNotHold) {
  UserSlotData& r = *record_;
  r.resetForNewGame();
  // The first number of a loadout pair is an index into this table, and an entry counts as held
  // when it has an id; here entry 3 gets one.
  r.itemTable()[3].id = 50;
  // A reference into the record, so the effect of upgrade can be read through it.
  SkillLoadout& loadout = r.hero(17).loadout;
  loadout.pairs[0] = {3, 7};    // held: kept
  loadout.pairs[1] = {4, 7};    // empty entry: removed
  loadout.pairs[2] = {500, 7};  // past the table: removed
  r.upgrade(1);
  EXPECT_EQ(loadout.idAt(0), 3);
  EXPECT_EQ(loadout.idAt(1), -1);
  EXPECT_EQ(loadout.idAt(2), -1);
  // Removing a pair clears its value as well: the 7 becomes 0.
  EXPECT_EQ(loadout.valueAt(2), 0);
}

}  // namespace
}  // namespace vask

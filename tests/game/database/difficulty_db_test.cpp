// The difficulty and level database: the stage row of a battle (groups,
// the story test, online play, unknown stages), the level curve at and past
// its ends, rates, parameter classes, scaled values and experience rewards.

#include "game/database/difficulty_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/database/stage_list.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_sequence_base.h"
#include "game/net/net_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

DbRecord difficultyRow(const char* group, const char* stage, std::int8_t kind = 0, std::int16_t level = 0) {
  DbRecord row(192);
  row.text(0, group).i8(8, kind).i16(28, level).f32(36, 150.0f).i32(32, kind * 7);
  if (stage) row.text(16, stage);
  for (std::uint32_t c = 0; c < 19; ++c) row.f32(40 + 4 * c, 10.0f + c).f32(116 + 4 * c, 50.0f + c);
  return row;
}

KeyedRecordTable levelTable(std::int32_t rows) {
  std::vector<DbRecord> levels;
  for (std::int32_t l = 1; l <= rows; ++l) {
    levels.push_back(DbRecord(28).i32(0, l).i32(4, l * 10).i32(8, l * 3).i32(12, l * 2).i32(16, (l - 1) * 100)
                         .f32(20, 0.5f).f32(24, 0.25f));
  }
  return dbRecordTable("LV_TABLE", 28, {}, levels);
}

// The rows: 0 DEBUG_EASY, 1 DEBUG_NORMAL, 2 N st000, 3 E st001, 4 N st001,
// 5 EX st000, 6 B, 7 EX stEX (level 30), 8 DEBUG_EASY again, 9 no group.
std::vector<KeyedRecordTable> difficultyFile(std::int32_t levelRows) {
  std::vector<DbRecord> levelRatio;
  for (int r = 0; r < 21; ++r) levelRatio.push_back(DbRecord(8).f32(0, r + 1.0f).f32(4, (r + 1) * 10.0f));
  std::vector<DbRecord> expRatio;
  for (int r = 0; r < 5; ++r) expRatio.push_back(DbRecord(4).f32(0, r + 1.0f));
  DbRecord base(236);
  for (std::uint32_t c = 0; c < 19; ++c) base.f32(4 * c, 100.0f + c).f32(76 + 4 * c, 200.0f + c).f32(152 + 4 * c, 300.0f + c);
  base.f32(228, 999.0f);
  return {
      dbRecordTable("DIFFICULTY", 192, {0, 16},
                    {difficultyRow("DEBUG_EASY", "dbg"), difficultyRow("DEBUG_NORMAL", "dbg", 1),
                     difficultyRow("N", "st000", 1, 20), difficultyRow("E", "st001", 0),
                     difficultyRow("N", "st001", 9), difficultyRow("EX", "st000", 3),
                     difficultyRow("B", "online", 2), difficultyRow("EX", "stEX", 3, 30),
                     difficultyRow("DEBUG_EASY", "dbg2"), difficultyRow("Z", "st001", 2)}),
      dbRecordTable("BASE_PARAM", 236, {}, {base}),
      dbRecordTable("NpcHero", 8, {}, {DbRecord(8).f32(0, 0.5f).f32(4, 2.0f)}),
      levelTable(levelRows),
      dbRecordTable("VsModeTable", 28, {}, {DbRecord(28).i32(4, 777).f32(20, 0.75f)}),
      dbRecordTable("RATE_TABLE", 24, {0},
                    {DbRecord(24).text(0, "ch009").f32(8, 3.0f), DbRecord(24).text(0, "ch001x").f32(8, 1.5f)}),
      dbRecordTable("EXP_RATIO", 4, {}, expRatio),
      dbRecordTable("LEVEL_RATIO", 8, {}, levelRatio),
      dbRecordTable("HeroExp", 4, {}, {DbRecord(4).f32(0, 5.0f), DbRecord(4).f32(0, 6.0f), DbRecord(4).f32(0, 7.0f)}),
  };
}

class TestStageSequence : public StageSequenceBase {
public:
  TestStageSequence(ovn::TaskBase* parent, bool online, const StageSequenceParam& param = ActionPartSequenceParam())
      : StageSequenceBase(parent, "TestStageSequence", param), online_(online) {}
  bool isOnline() const override { return online_; }

private:
  bool online_;
};

class DifficultyTest : public DatabaseFixture {
protected:
  void TearDown() override {
    DifficultyDB::destroyInstance();
    StageList::destroyInstance();
    delete sequence_;
    delete game_;
    delete net_;
    DatabaseFixture::TearDown();
  }
  DifficultyDB* loadDifficulty(std::int32_t levelRows = 150) {
    addRecordFile(DifficultyDB::kPath, difficultyFile(levelRows));
    DifficultyDB* db = DifficultyDB::createInstance();
    EXPECT_NE(db, nullptr);
    if (db) {
      EXPECT_TRUE(load(*db));
    }
    return db;
  }
  void loadStageList() {
    DbRecord story(StageList::kRecordSize);
    DbRecord outside(StageList::kRecordSize);
    addRecordFile(StageList::kPath,
                  {dbRecordTable("StageDataStruct", StageList::kRecordSize, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72},
                                 {story.text(0, "st001").text(8, "1"), outside.text(0, "st000").text(8, "-1"),
                                  DbRecord(StageList::kRecordSize).text(0, "stEX").text(8, "x")})});
    ASSERT_TRUE(load(*StageList::createInstance()));
  }

  GameTask* game_ = nullptr;
  NetTask* net_ = nullptr;
  TestStageSequence* sequence_ = nullptr;
};

TEST_F(DifficultyTest, StageRowByGroup) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->rowCount(), 10);
  struct Case {
    std::int32_t difficulty;
    const char* stage;
    std::int32_t row;
  };
  const Case cases[] = {
      {0, "st001", 3}, {1, "st001", 4}, {7, "st001", 3},  // any other kind searches "E"
      {0, "st000", 2}, {3, "st000", 2},                   // st000 always searches "N"
      {0, nullptr, 0}, {1, nullptr, 1},                   // no stage: the DEBUG group's first row
      {2, nullptr, 0},                                    // an empty DEBUG group reads row 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << (c.stage ? c.stage : "null"));
    EXPECT_EQ(db->findBattleStageRow(c.difficulty, c.stage), c.row);
  }
  EXPECT_EQ(noticeCount(), 0u);
  EXPECT_EQ(db->groupOfRow(7), DifficultyDB::kGroupEX);
  EXPECT_EQ(db->groupOfRow(9), 0);
  EXPECT_EQ(db->group(DifficultyDB::kGroupDebugEasy).count(), 2u);
}

TEST_F(DifficultyTest, StageOutsideTheStorySearchesEx) {
  loadStageList();
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->findBattleStageRow(1, "st000"), 5);  // the story test wins over st000
  EXPECT_EQ(db->findBattleStageRow(1, "stEX"), 7);
  EXPECT_EQ(db->findBattleStageRow(0, "st001"), 3);
  EXPECT_TRUE(db->isExRow(5));
}

TEST_F(DifficultyTest, UnknownStageGivesOneNoticeAndTheFirstDebugEasyRow) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->findBattleStageRow(1, "stXYZ"), 0);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[DifficultyTable] BattleStage ID Not Found: stXYZ"));
  EXPECT_EQ(noticeCount(), 1u);
  EXPECT_EQ(db->findBattleStageRow(1, "PTDEBUG_DEBUGSTAGE"), 0);
  EXPECT_EQ(noticeCount(), 1u);
  // A stage id longer than the notice's buffer is cut, not overrun.
  const std::string longId(400, 'q');
  EXPECT_EQ(db->findBattleStageRow(1, longId.c_str()), 0);
  EXPECT_EQ(noticeCount(), 2u);
}

TEST_F(DifficultyTest, OnlinePlayTakesTheFirstBRow) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  net_ = NetTask::create(&root_);
  ASSERT_NE(net_, nullptr);
  EXPECT_EQ(db->findBattleStageRow(0, "st001"), 3);
  net_->setOnlineFlag(1, true);
  EXPECT_EQ(db->findBattleStageRow(0, "st001"), 6);
  EXPECT_EQ(db->findBattleStageRow(2, nullptr), 6);
  net_->setOnlineFlag(1, false);
  sequence_ = new ("TestStageSequence") TestStageSequence(&root_, true);  // the sequence's own query
  EXPECT_EQ(db->findBattleStageRow(0, "st001"), 6);
}

// The sequence picks its stage's row when it is given the save data: of the
// slot's difficulty unless the start fixed one, and every later read of the
// current row takes it. The game's difficulty kind is the slot's, but for a
// stage outside the story, which plays the kind of its first row.
TEST_F(DifficultyTest, AStageSequenceTakesItsRowFromTheSaveData) {
  loadStageList();
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  game_ = GameTask::createInstance(&root_);
  ASSERT_NE(game_, nullptr);
  struct Case {
    const char* stage;
    std::int32_t slotDifficulty;
    std::int32_t fixedDifficulty;  // -1: none
    std::int32_t row;
    std::int32_t gameKind;  // the game task's kind after the save data
  };
  const Case cases[] = {
      {"st001", 0, -1, 3, 0}, {"st001", 1, -1, 4, 1}, {"st001", 0, 1, 4, 0},
      {"stEX", 2, -1, 7, 3},  // its first row, "EX" of kind 3
      {"st000", 0, 2, 5, 1},  // its first row is "N" of kind 1, not the "EX" row it plays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " " << c.slotDifficulty << " " << c.fixedDifficulty);
    ActionPartSequenceParam param;
    param.stageName.assignCStr(c.stage);
    if (c.fixedDifficulty >= 0) param.setDifficulty(c.fixedDifficulty);
    sequence_ = new ("TestStageSequence") TestStageSequence(&root_, false, param);
    UserOptions options;
    UserSlotData record;
    record.setDifficulty(c.slotDifficulty);
    sequence_->applyUserData(options, record);
    EXPECT_EQ(sequence_->getDifficultyIndex(), c.row);
    EXPECT_EQ(db->currentRow(), c.row);
    EXPECT_EQ(game_->getDifficulty(), c.gameKind);
    delete sequence_;
    sequence_ = nullptr;
  }
  EXPECT_EQ(noticeCount(), 0u);
}

TEST_F(DifficultyTest, LevelCurveAtAndPastItsEnds) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t level;
    std::int32_t exp;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{-5, 0}, Case{2, 100}, Case{150, 14900}, Case{151, 14900}}) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(db->expForLevel(c.level), c.exp);
  }
  EXPECT_EQ(db->levelFromExp(0), 1);
  EXPECT_EQ(db->levelFromExp(199), 2);
  EXPECT_EQ(db->levelFromExp(1 << 30), 150);
  EXPECT_EQ(db->hpForLevel(1, 151, false), 1500);
  EXPECT_FLOAT_EQ(db->attrResistForLevel(3), 0.25f);
  EXPECT_EQ(db->vsModeHp(), 777);
  EXPECT_FLOAT_EQ(db->vsModeAttrRate(), 0.75f);
}

TEST_F(DifficultyTest, ShortLevelTableIsNeverReadPastItsEnd) {
  DifficultyDB* db = loadDifficulty(3);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->levelFromExp(1 << 30), 3);
  EXPECT_EQ(db->expForLevel(3), 200);
  EXPECT_EQ(db->expForLevel(150), 0);
  EXPECT_EQ(db->hpForLevel(1, 4, true), 0);
}

TEST_F(DifficultyTest, RatesFollowTheBaseHeroOfAShadow) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->hpForLevel(291, 10, true), 150);  // ch001x: 100 x 1.5
  EXPECT_EQ(db->hpForLevel(292, 10, true), 300);  // ch009
  EXPECT_EQ(db->hpForLevel(291, 10, false), 100);
  EXPECT_EQ(db->hpForLevel(5, 10, true), 100);    // no rate row
  EXPECT_EQ(db->findRateRow(2), nullptr);
}

TEST(ParamClass, ClassesOfKindsAndFlags) {
  struct Case {
    std::int32_t kind;
    std::uint16_t flags;
    std::int32_t set;
    std::int32_t column;
  };
  const Case cases[] = {
      {1, 0, 0, 1},          {1, 1 << 4, 0, 0},     {291, 0, 1, 3},      {301, 0, 0, 1},
      {1, 1 << 12, 1, 12},   {501, 1 << 6, 0, 12},  {505, 0, 0, 11},     {505, 1 << 5, 1, 11},
      {701, 0, 0, 12},       {701, 1 << 9, 0, 16},  {601, 0, 1, 13},     {999, 0, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.flags << " " << c.set);
    EXPECT_EQ(paramClassIndex(c.kind, c.flags, c.set), c.column);
  }
  EXPECT_EQ(difficultyBaseValue(2), 300);
  EXPECT_EQ(difficultyBaseValue(9), 100);
}

TEST_F(DifficultyTest, ScaledValuesAndDamageOfTheCurrentRow) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  sequence_ = new ("TestStageSequence") TestStageSequence(&root_, false);
  sequence_->setDifficultyIndex(2);
  EXPECT_EQ(db->currentRow(), 2);
  // Strength 150 %: base x 1.5 + 0.5, truncated.
  EXPECT_FLOAT_EQ(db->scaledHp(501, 0), 168.0f);          // class 12: 112 x 1.5 = 168
  EXPECT_FLOAT_EQ(db->scaledHp(505, 1 << 5), 1499.0f);    // special 999
  EXPECT_FLOAT_EQ(db->baseAttack(1, 1 << 12), 999.0f);
  EXPECT_EQ(getScaledDefense(1, 0), 453);                 // class 2: 302 x 1.5 + 0.5 = 453.5
  EXPECT_FLOAT_EQ(db->damageTakenRate(1, 2, 0, false), 11.0f);
  EXPECT_FLOAT_EQ(db->damageTakenRate(1, 2, 0, true), 5.5f);
  EXPECT_FLOAT_EQ(db->damageDealtRate(1, 2, 0, true), 102.0f);
  EXPECT_FLOAT_EQ(db->damageDealtRate(1, 99, 0, false), 0.0f);  // no such row
}

// A player's knock chance is the status-effect rate: of its level offline,
// of online play's fixed row online. Without the enemy file every attacker
// kind has the file's unknown-kind rate and no kind resists.
TEST_F(DifficultyTest, KnockValuesAreTheStatusEffectRates) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_FLOAT_EQ(statusKnockValue(3), 0.5f);
  EXPECT_FLOAT_EQ(playerKnockValue(), 0.75f);
  EXPECT_FLOAT_EQ(db->knockChance(501, 0), 0.18f);
  EXPECT_FLOAT_EQ(db->knockResistance(501, 2), 0.0f);
}

TEST_F(DifficultyTest, ExperienceRewards) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  game_ = GameTask::createInstance(&root_);
  sequence_ = new ("TestStageSequence") TestStageSequence(&root_, false);
  sequence_->setDifficultyIndex(2);  // stage level 20, group N
  game_->setDifficulty(2);           // EXP_RATIO row 2: 3.0
  struct Case {
    std::int32_t level;
    std::int32_t base;
    std::int32_t reward;
  };
  const Case cases[] = {
      {10, 10, 630},  // 10 or more below: LEVEL_RATIO row 20 (21.0)
      {1, 10, 630},
      {20, 10, 330},  // row 10 (11.0)
      {40, 10, 30},   // 10 or more above: row 0 (1.0)
      {40, 0, 1},     // below 2 becomes 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(db->expReward(c.level, c.base), c.reward);
  }
  sequence_->setDifficultyIndex(7);  // EX: exRatio and EXP_RATIO row 4
  EXPECT_EQ(db->expReward(30, 1), 550);
  EXPECT_FLOAT_EQ(db->heroExpBase(292, true), 5.0f);
  EXPECT_FLOAT_EQ(db->heroExpBase(2, true), 7.0f);
  EXPECT_FLOAT_EQ(db->heroExpBase(2, false), 6.0f);
}

TEST_F(DifficultyTest, DifficultyKindOfAStage) {
  DifficultyDB* db = loadDifficulty();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->stageDifficultyKind(ovn::crc32String("st000")), 1);
  EXPECT_EQ(db->stageDifficultyKind(ovn::crc32String("online")), 2);
  EXPECT_EQ(db->stageDifficultyKind(ovn::crc32String("nowhere")), 1);
  EXPECT_EQ(db->rowDifficultyKind(4), 1);  // 9 reads as 1
  EXPECT_EQ(db->rowDifficultyKind(-1), 1);
  EXPECT_EQ(getStageDifficultyKind(ovn::crc32String("stEX")), 3);
  DifficultyDB::destroyInstance();
  EXPECT_EQ(getStageDifficultyKind(ovn::crc32String("stEX")), 1);
}

}  // namespace
}  // namespace vask::test

// The level databases' boot step (difficulty rows, the enemy file, bond
// levels, in that order) and its shutdown; bond levels, thresholds and
// rewards; enemy rows found through a difficulty row's group and stage, and
// the status-effect columns of character kinds.

#include "game/database/enemy_stage_param.h"
#include "game/database/kizuna_level_db.h"

#include <gtest/gtest.h>

#include "game/database/difficulty_db.h"
#include "game/database/game_databases.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_sequence_base.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbCellTable;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;

constexpr const char* kEnemyPath = "resource/common/database/level/enemy_new.bin";

class CurrentRowSequence : public StageSequenceBase {
public:
  explicit CurrentRowSequence(ovn::TaskBase* parent) : StageSequenceBase(parent, "CurrentRowSequence", ActionPartSequenceParam()) {}
};

std::vector<std::uint32_t> levelTexts() {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t k = 0; k < 27; ++k) offsets.push_back(16 + 8 * k);
  return offsets;
}

// Level L needs L * 100 points; level 7 is flagged; kind 1 gets "R3" at
// level 3 and "R2" at level 2; kind 30 (the last position) gets "R3" at 30.
std::vector<ovn::test::KeyedRecordTable> kizunaFile() {
  std::vector<DbRecord> levels;
  for (std::int32_t level = 1; level <= 30; ++level) {
    DbRecord row(232);
    row.i32(0, level * 100).i8(4, static_cast<std::int8_t>(level)).i8(6, 10).i32(8, level * 2).i8(12, level / 6);
    if (level == 7) row.i8(5, 1);
    if (level == 2) row.text(16, "R2");
    if (level == 3) row.text(16, "R3");
    if (level == 30) row.text(16 + 8 * 26, "R3");
    levels.push_back(row);
  }
  DbRecord r2(24), r3(24), other(24);
  r2.text(0, "R2").i32(8, 11).i8(20, -1);
  r3.text(0, "R3").i32(8, 21).i32(12, 0).i32(16, 23).i8(20, 5).i8(22, 7);
  other.i32(8, 99);  // no name: never matched
  return {dbRecordTable("KizunaTable", 232, levelTexts(), levels),
          dbRecordTable("installSkillReward", 24, {0}, {other, r2, r3})};
}

DbRecord difficultyRow(const char* group, const char* stage) {
  DbRecord row(192);
  row.text(0, group).text(16, stage);
  return row;
}

class LevelDatabasesTest : public DatabaseFixture {
protected:
  void TearDown() override {
    delete sequence_;
    destroyLevelDatabases();
    DatabaseFixture::TearDown();
  }
  // Difficulty rows: 0 "N" st001, 1 "EX" st001, 2 "N" st002.
  void writeFiles() {
    addRecordFile(DifficultyDB::kPath, {dbRecordTable("DIFFICULTY", 192, {0, 16},
                                                      {difficultyRow("N", "st001"), difficultyRow("EX", "st001"),
                                                       difficultyRow("N", "st002")})});
    addRecordFile(kizunaLevelDB::kPath, kizunaFile());
    const std::vector<std::string> columns = {"stage",      "atkUnit",    "atkEnemy",   "reHpSmall",
                                              "partsPattern", "attrRateE1", "attrRateSv3", " ",
                                              "attrDefE1",  "attrDefSv1", "attrDefSv2", "attrDefSv3"};
    auto row = [](const char* stage, std::int32_t unit, std::int32_t pattern, float base) {
      return std::vector<KeyedCell>{KeyedCell::string(stage), KeyedCell::integer(unit), KeyedCell::integer(unit + 1),
                                    KeyedCell::number(base), KeyedCell::integer(pattern),
                                    KeyedCell::number(base + 1), KeyedCell::number(base + 3),
                                    KeyedCell::number(base + 9), KeyedCell::number(base + 11),
                                    KeyedCell::number(base + 21), KeyedCell::number(base + 22),
                                    KeyedCell::number(base + 23)};
    };
    // Enemy rows: 0 "E" st001, 1 "N" st001, 2 "N" st002 (pattern 0), 3 "XX"
    // st001, 4 "EX" st009.
    addFile(kEnemyPath, ovn::test::writeKeyedCellFile(9, {dbCellTable("DIFFICULTY", columns,
                                                                      {row("st001", 10, 3, 100), row("st001", 20, 2, 200),
                                                                       row("st002", 30, 0, 300), row("st001", 40, 5, 400),
                                                                       row("st009", 50, 1, 500)},
                                                                      {"E", "N", "N", "XX", "EX"})})
                            .bytes);
  }
  bool bootLevels() {
    createLevelDatabases();
    for (int frame = 0; frame < 1000; ++frame) {
      if (!updateLevelDatabases()) return true;
      settle();
    }
    return false;
  }

  CurrentRowSequence* sequence_ = nullptr;
};

TEST_F(LevelDatabasesTest, BondLevelsWithoutTheDatabase) {
  EXPECT_EQ(getKizunaLevel(100000), 0);
  EXPECT_EQ(getKizunaPointsForLevel(3), 999999);
  EXPECT_EQ(getKizunaGainInterval(3), 999);
  EXPECT_EQ(getKizunaGainPoints(3), 0);
  EXPECT_EQ(getKizunaSlotValue(3), 0);
  EXPECT_EQ(getKizunaTalkCount(3), 0);
}

TEST_F(LevelDatabasesTest, BondLevelsThresholdsAndRewards) {
  writeFiles();
  ASSERT_TRUE(bootLevels());
  const kizunaLevelDB* db = kizunaLevelDB::getInstance();
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t points, level;
  };
  for (const Case& c : {Case{-5, 0}, Case{99, 0}, Case{100, 1}, Case{250, 2}, Case{2999, 29}, Case{3000, 30},
                        Case{1 << 30, 30}}) {
    EXPECT_EQ(getKizunaLevel(c.points), c.level) << c.points;
  }
  EXPECT_EQ(getKizunaPointsForLevel(0), 100);
  EXPECT_EQ(getKizunaPointsForLevel(-7), 100);
  EXPECT_EQ(getKizunaPointsForLevel(31), 3000);
  EXPECT_EQ(getKizunaSlotValue(12), 12);
  EXPECT_EQ(getKizunaGainInterval(4), 10);
  EXPECT_EQ(getKizunaGainPoints(4), 8);
  EXPECT_EQ(getKizunaTalkCount(30), 5);
  EXPECT_EQ(db->firstFlaggedLevel(), 7);
  EXPECT_EQ(db->flagForLevel(7), 1);

  KizunaReward reward{5, 5};
  db->findReward(18, 3, &reward, 0);  // kind not listed: cleared
  EXPECT_EQ(reward.value, 0);
  EXPECT_EQ(reward.extra, 0);
  db->findReward(1, 2, &reward, 0);
  EXPECT_EQ(reward.value, 11);
  EXPECT_EQ(reward.extra, -1);  // the byte is sign-extended
  db->findReward(30, 40, &reward, 2);  // level clamped to 30, kind 30 is the last position
  EXPECT_EQ(reward.value, 23);
  EXPECT_EQ(reward.extra, 7);

  ovn::SimpleVector<KizunaReward> list;
  std::int32_t reached = -1;
  db->collectRewards(1, 30, 30, &reached, list);
  EXPECT_EQ(list.count(), 0u);
  db->collectRewards(1, 0, 2, &reached, list);  // levels 1 and 2 only
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list[0].value, 11);
  EXPECT_EQ(reached, 2);
  db->collectRewards(1, 0, 3, &reached, list);  // level 3: values 21 and 23 (index 1 is 0)
  EXPECT_EQ(list.count(), 4u);
  EXPECT_EQ(reached, 3);
}

TEST_F(LevelDatabasesTest, EnemyRowsFollowTheDifficultyRow) {
  writeFiles();
  ASSERT_TRUE(bootLevels());
  EXPECT_EQ(enemyParamRowOf(0), 1);  // "N" st001
  EXPECT_EQ(enemyParamRowOf(2), 2);  // "N" st002
  EXPECT_EQ(enemyParamRowOf(1), 0);  // "EX" st001: st001 is only under other groups
  EXPECT_EQ(enemyParamGroupSize(DifficultyDB::kGroupN), 2);
  EXPECT_EQ(enemyParamGroupSize(DifficultyDB::kGroupEX), 1);
  EXPECT_EQ(getEnemyAtkUnit(0), 20);
  EXPECT_EQ(getEnemyAtkEnemy(0), 21);
  EXPECT_FLOAT_EQ(getEnemyReHpSmall(0), 200.0f);
  EXPECT_EQ(getEnemyPartsPattern(0), 1);  // one-based in the file
  EXPECT_EQ(getEnemyPartsPattern(2), 0);  // a 0 cell
  EXPECT_EQ(getEnemyAtkUnit(1), 10);      // enemy row 0
  EXPECT_FLOAT_EQ(getEnemyReLaBig(0), 0.0f);  // a column the file lacks

  struct Case {
    std::int32_t kind;
    float rate;
  };
  for (const Case& c : {Case{501, 201}, Case{3, 203}, Case{-1, 209}, Case{700, 0.18f}, Case{502, 0.18f}}) {
    EXPECT_FLOAT_EQ(getEnemyAttrRate(c.kind, 0), c.rate) << c.kind;
  }
  EXPECT_FLOAT_EQ(getEnemyAttrDef(501, 0), 211.0f);
  EXPECT_FLOAT_EQ(getEnemyAttrDef(3, 0), 0.0f);
  EXPECT_FLOAT_EQ(getHeroAttrDef(3, 0), 0.0f);

  sequence_ = new ("CurrentRowSequence") CurrentRowSequence(&root_);
  sequence_->setDifficultyIndex(2);
  EXPECT_EQ(getCurrentAtkUnit(), 30);
  EXPECT_FLOAT_EQ(getCurrentAttrDef(3, 0x0014), 321.0f);  // "attrDefSv1"
  EXPECT_FLOAT_EQ(getCurrentAttrDef(3, 0x0004), 323.0f);  // "attrDefSv3"
  EXPECT_FLOAT_EQ(getCurrentAttrDef(3, 0x0000), 322.0f);  // "attrDefSv2"
  EXPECT_FLOAT_EQ(getCurrentAttrDef(501, 0x0014), 311.0f);
}

// The knock roll reads the enemy file's status-effect columns of the
// current row: the struck kind's defence for damage kinds 1 to 11 only, the
// attacker kind's rate whatever the key.
TEST_F(LevelDatabasesTest, KnockValuesAreTheCurrentRowsStatusEffectColumns) {
  writeFiles();
  ASSERT_TRUE(bootLevels());
  sequence_ = new ("CurrentRowSequence") CurrentRowSequence(&root_);
  sequence_->setDifficultyIndex(2);  // enemy row 2 (base 300)
  const DifficultyDB* db = DifficultyDB::getInstance();
  ASSERT_NE(db, nullptr);
  struct Case {
    std::int32_t kind, damageKind;
    float resistance;
  };
  for (const Case& c : {Case{501, 1, 311.0f}, Case{501, 11, 311.0f}, Case{501, 0, 0.0f}, Case{501, 12, 0.0f},
                        Case{502, 3, 0.0f}}) {
    EXPECT_FLOAT_EQ(db->knockResistance(c.kind, c.damageKind), c.resistance) << c.kind << " " << c.damageKind;
  }
  EXPECT_FLOAT_EQ(db->knockChance(501, 0), 301.0f);
  EXPECT_FLOAT_EQ(db->knockChance(501, 2), 301.0f);
  EXPECT_FLOAT_EQ(db->knockChance(3, 0), 303.0f);  // "attrRateSv3"
  EXPECT_FLOAT_EQ(db->knockChance(700, 0), 0.18f);
}

TEST_F(LevelDatabasesTest, BootStepLoadsInOrderAndShutdownFreesAnyStage) {
  writeFiles();
  createLevelDatabases();
  EXPECT_NE(DifficultyDB::getInstance(), nullptr);
  EXPECT_NE(kizunaLevelDB::getInstance(), nullptr);
  // Stopped while the difficulty rows load: everything created goes.
  EXPECT_TRUE(updateLevelDatabases());
  destroyLevelDatabases();
  EXPECT_EQ(DifficultyDB::getInstance(), nullptr);
  EXPECT_EQ(kizunaLevelDB::getInstance(), nullptr);

  ASSERT_TRUE(bootLevels());
  EXPECT_FALSE(updateLevelDatabases());
  EXPECT_EQ(kizunaLevelDB::getInstance()->levelCount(), 30);
  destroyLevelDatabases();
  EXPECT_EQ(enemyParamGroupSize(DifficultyDB::kGroupN), 0);
  EXPECT_EQ(getEnemyAtkUnit(0), 0);
}

}  // namespace
}  // namespace vask::test

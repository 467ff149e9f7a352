// Minion and boss tables: keyed row searches of a bound table, the fixed
// kind tables, the sector file's columns, empty-cell markers and the boss
// robot's level row, anchors, attack choices, lock-on parts and part damage.

#include "game/database/minion_param.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;

// The cell type is part of each test, not just notation: the same number written as an integer or
// as a float cell can read back differently, so choose the builder by the type the column expects.
KeyedCell I(std::int32_t v) { return KeyedCell::integer(v); }
KeyedCell F(float v) { return KeyedCell::number(v); }
KeyedCell S(const char* s) { return KeyedCell::string(s); }

// Gives n placeholder names, for example c0, c1 and c2 for 3. They carry no meaning, so a table
// built with them can only be read by column position.
std::vector<std::string> columns(int n) {
  std::vector<std::string> names;
  for (int c = 0; c < n; ++c) names.push_back("c" + std::to_string(c));
  return names;
}

// Loading is spread over frames, so a test has to alternate polling and settle() until the file
// reports ready.
class MinionParamTest : public DatabaseFixture {
protected:
  // Works for each param file type that has load(), updateLoading() and state(). It gives up after
  // 1000 frames, so a load that does not finish fails the test instead of hanging it.
  template <class File>
  bool loadFile(File& file, const char* path) {
    file.load(path);
    for (int frame = 0; frame < 1000; ++frame) {
      // The state is checked as well because updateLoading() also answers true for an idle file.
      // Without it, a load that was refused would pass as finished.
      if (file.updateLoading() && file.state() == kParamReady) return true;
      settle();
    }
    return false;
  }
};

// The miss values differ by lookup: an unlisted number such as 999 or -1 gives equipment kind 0,
// while positions 0 and 13 give the value -1.
TEST(MinionKinds, KindTablesAndUnitCodes) {
  EXPECT_EQ(minionEquipmentKind(601), 5);
  EXPECT_EQ(minionEquipmentKind(701), 12);
  EXPECT_EQ(minionEquipmentKind(999), 0);
  EXPECT_EQ(minionEquipmentKind(-1), 0);
  EXPECT_EQ(minionEquipmentValue(0), -1);
  EXPECT_EQ(minionEquipmentValue(4), 602);
  EXPECT_EQ(minionEquipmentValue(13), -1);

  // Both start with values the calls must respect: -9 would show a kind that was not written, and
  // the preset top bit shows that flags are added to the mask rather than replacing it.
  std::int32_t kind = -9;
  std::uint16_t mask = 0x8000;
  // Code 2 yields kind 5 and sets bit 2, so 0x8000 becomes 0x8004.
  unitKindFromCode(2, &kind, &mask);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(mask, 0x8004);
  unitKindFromCode(12, &kind, &mask);  // no flag bit
  EXPECT_EQ(kind, 6);
  EXPECT_EQ(mask, 0x8004);
  unitKindFromCode(14, &kind, &mask);  // a miss changes nothing
  EXPECT_EQ(kind, 6);
  // The mask has 16 bits, numbered 0 to 15. Bit 16 is refused with 0 and leaves the mask alone,
  // while bit 0 turns 0x8004 into 0x8005.
  EXPECT_EQ(setUnitFlag(&mask, 16), 0);
  EXPECT_EQ(setUnitFlag(&mask, 0), 1);
  EXPECT_EQ(mask, 0x8005);
}

// Columns 0 and 1 act as first and second key. The rows with first key 1 are 0, 2 and 3, with a
// row of key 2 between them, so a search that assumed neighbouring rows would give wrong answers.
TEST_F(MinionParamTest, BoundTablesSearchTheirKeys) {
  const char* path = "resource/common/database/minion/minion_parameter.bin";
  addFile(path, ovn::test::writeKeyedCellFile(9, {dbCellTable("MINION_PARAM", columns(3),
                                                              {{I(1), I(0), S("a")}, {I(2), I(0), S("b")},
                                                               {I(1), I(1), S("c")}, {I(1), I(2), S("d")}})})
                    .bytes);
  ovn::DbBinaryFile file;
  file.load(path, 1);
  // The poll limit turns a load that does not end into a failure instead of an endless loop.
  for (int polls = 0; file.isLoading(); ++polls) {
    ASSERT_LT(polls, 10000);
    settle();
  }
  ParamTable table(ParamTable::kMinionParam);
  // The file holds no table for this one, so after binding it must act as an empty table: no rows,
  // -1 from searches and a null string.
  ParamTable missing(ParamTable::kLimits);
  table.bind(&file);
  missing.bind(&file);
  EXPECT_EQ(table.rowCount(), 4);
  EXPECT_EQ(table.findRow(1, 1), 2);
  EXPECT_EQ(table.findRow(2, 1), -1);
  EXPECT_EQ(table.countRows(1), 3);
  EXPECT_EQ(table.findNthRow(1, 0), 0);
  // The position counts from zero among the matching rows only: position 2 of the rows 0, 2 and 3
  // is row 3.
  EXPECT_EQ(table.findNthRow(1, 2), 3);
  // Asking with the count itself is one past the last match, which must miss.
  EXPECT_EQ(table.findNthRow(1, table.countRows(1)), -1);
  EXPECT_STREQ(table.getString(2, 1), "b");
  EXPECT_EQ(missing.rowCount(), 0);
  EXPECT_EQ(missing.findRow(1, 0), -1);
  EXPECT_EQ(missing.countRows(1), 0);
  EXPECT_EQ(missing.getString(2, 1), nullptr);
  // Binding no file at all is a separate case from a file that lacks the table, and searches must
  // miss there too.
  ParamTable unbound(ParamTable::kMinionEqs);
  unbound.bind(nullptr);
  EXPECT_EQ(unbound.findNthRow(1, 0), -1);
}

// Column ids are matched to the file's columns by name, so the position in the file may differ
// from the id.
TEST_F(MinionParamTest, SectorColumnsAndLoadStates) {
  const char* path = "stage/st001_sector.bin";
  addFile(path, ovn::test::writeKeyedCellFile(
                    9, {dbCellTable("MINION_SECTOR", {"sector_id", "platform_flag", "other"}, {{I(1), I(0)}})})
                    .bytes);
  MinionSectorTable sector;
  EXPECT_TRUE(sector.updateLoading());  // idle
  sector.load(path);
  EXPECT_EQ(sector.state(), kParamLoading);
  EXPECT_FALSE(sector.updateLoading());
  // This requests the same path again while the first load is still pending, and the file must
  // still become ready.
  ASSERT_TRUE(loadFile(sector, path));
  EXPECT_EQ(sector.rows(), 1);
  EXPECT_TRUE(sector.hasColumn(1));
  // Id 28 resolves to position 1, where "platform_flag" stands in this file. The cell below it
  // holds 0, so the 1 is the position and not the value.
  EXPECT_EQ(sector.column(28), 1);
  EXPECT_FALSE(sector.hasColumn(0));
  EXPECT_FALSE(sector.hasColumn(29));
  sector.reset();
  EXPECT_EQ(sector.state(), kParamIdle);
  EXPECT_FALSE(sector.hasColumn(1));
  // A path that does not fit the 128-byte field loads nothing.
  sector.load(std::string(128, 'p').c_str());
  // The 128 characters leave no room for the terminator. The path ends up empty, not cut short,
  // and the state stays idle.
  EXPECT_EQ(sector.state(), kParamIdle);
  EXPECT_STREQ(sector.path(), "");
}

// The tests below depend on the exact rows written here, including their order, so a changed row
// usually means changed expectations too.
class BossTest : public MinionParamTest {
protected:
  void writeBoss() {
    // Empty cells have one marker for floats and another for integers. Both are needed because a
    // float column must recognise either one.
    const float e = kEmptyFloatCell;
    const std::int32_t ei = kEmptyIntCell;
    ovn::test::BossRoboParamRows rows;
    // A level row lies at variant * 12 + difficulty * 3 + phase, with four difficulties and three
    // phases per variant, so two variants take 24 rows.
    rows.level.resize(24);
    rows.level[0] = {F(e), F(e), F(e), F(e), F(e), F(e), I(ei), F(e), F(e), F(e), F(e), F(e), F(e), F(e), F(e)};
    // Zeros where the defaults are not, the other marker, a text cell.
    rows.level[1] = {F(0), F(0), F(0), F(0), F(0), F(0), I(0), F(0), F(0), F(0), I(ei), S("x"), I(7)};
    // This is row 19: variant 1, difficulty 2, phase 1. Columns 0 to 2 and 7 to 9 are percentages
    // in the file, so 50 reads as 0.5, while the other float columns are taken as they stand.
    rows.level[12 + 2 * 3 + 1] = {F(50), F(80), F(5), F(1), F(2), F(3), I(1), F(10), F(20), F(30),
                                  F(4), F(5), F(6), F(7), F(8)};
    // Three key columns (form, attack, stage) are followed by twelve pairs of probability and
    // flag. Odd columns hold the probability, column * 0.01, so a value tells which column was
    // read; only column 10 has its flag set.
    std::vector<KeyedCell> prob = {I(100), S("punch"), S("st025")};
    for (int c = 3; c < 27; ++c) prob.push_back(c % 2 ? F(c * 0.01f) : I(c == 10 ? 1 : 0));
    // Same keys as the row before, differing only in column 3 (0.9 against 0.03), which shows
    // which of two duplicates counts.
    std::vector<KeyedCell> laterProb = prob;
    laterProb[3] = F(0.9f);
    std::vector<KeyedCell> otherStage = ovn::test::bossAttackRow(100, "punch", "st026", 0.7f, true);
    std::vector<KeyedCell> otherBoss = ovn::test::bossAttackRow(101, "punch", "st025", 0.6f, true);
    std::vector<KeyedCell> numbered = ovn::test::bossAttackRow(100, "", "st025", 0.4f, true);
    numbered[1] = I(42);
    rows.attacks = {prob, otherStage, otherBoss, laterProb, numbered};
    // An anchor row holds the stage, x, z and an angle in degrees. The third row has an empty
    // marker for its stage and must match none.
    rows.anchors = {{S("st025"), F(1), F(2), F(90)}, {S("st026"), F(3), F(4), F(0)},
                    {I(ei), F(5), F(6), F(0)}, {S("st025"), F(e), F(7), F(e)}};
    // The first form's rows all name a part the body lacks.
    rows.lockon = {{I(101), I(3), S("arm"), S("n1"), S("n2"), S("n3"), S("n4"), S("n5"), F(1), F(2), F(3)},
                   {I(100), I(7), S("leg")},
                   {I(100), I(-1), S("leg")},
                   {I(100), I(ei), S("leg")}};
    // The rate is a percentage keyed by form number and part, where 100 is variant 0 and 101 is
    // variant 1.
    rows.partsDamage = {{I(100), I(1), F(50)}, {I(100), I(2), F(e)}, {I(101), I(1), F(25)}, {I(100), I(7), F(80)}};
    addFile(BossBattleParam::kPath, ovn::test::writeBossRoboParamFile(rows).bytes);
  }
};

TEST_F(BossTest, LevelRowsAndDefaultsForEmptyCells) {
  writeBoss();
  BossBattleParam boss;
  ASSERT_TRUE(loadFile(boss, BossBattleParam::kPath));
  // Lists the fields in column order, with the flag as 1 or 0, so one loop can compare them and
  // name the column that differs.
  auto values = [](const BossLevelParam& p) {
    return std::vector<float>{p.c0, p.c1, p.c2, p.c3, p.c4, p.c5, p.c6 ? 1.0f : 0.0f, p.c7,
                              p.c8, p.c9, p.c10, p.c11, p.c12, p.c13, p.c14};
  };
  // These are already in the scaled form the reader returns: column 9 defaults to 0.5, not 50.
  const std::vector<float> defaults = {0, 1, 0, 10, 10, 10, 0, 0, 0, 0.5f, 30, 1, 2, 1, 2};
  struct Case {
    std::int32_t variant, difficulty, phase;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {0, 0, 0, defaults},
      // 0 stays 0; the empty integer marker takes the default, a text or an
      // integer in a float column reads 0.
      {0, 0, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 1, 2}},
      {1, 2, 1, {0.5f, 0.8f, 0.05f, 1, 2, 3, 1, 0.1f, 0.2f, 0.3f, 4, 5, 6, 7, 8}},
      // Past the table, and keys that would alias another row (variant 0's
      // difficulty 4 is variant 1's first row).
      {5, 0, 0, defaults},
      {0, 6, 1, defaults},
      {0, 0, 3, defaults},
      {1, 2, -2, defaults},
      {-1, 0, 0, defaults},
  };
  for (const Case& c : cases) {
    const BossLevelParam p = boss.readLevel(c.variant, c.difficulty, c.phase);
    // The requested keys are echoed even when no row exists and everything else falls back to
    // defaults.
    EXPECT_EQ(p.difficulty, c.difficulty);
    EXPECT_EQ(p.phase, c.phase);
    const std::vector<float> got = values(p);
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_FLOAT_EQ(got[k], c.expected[k]) << c.variant << "/" << c.difficulty << "/" << c.phase << " column " << k;
    }
  }
}

TEST_F(BossTest, AnchorsChoicesPartsAndDamage) {
  writeBoss();
  BossBattleParam boss;
  ASSERT_TRUE(loadFile(boss, BossBattleParam::kPath));
  ovn::SimpleVector<BossAnchor> anchors;
  boss.readAnchors(ovn::crc32String("st025"), anchors);
  ASSERT_EQ(anchors.count(), 2u);
  EXPECT_FLOAT_EQ(anchors[0].position[0], 1.0f);
  EXPECT_FLOAT_EQ(anchors[0].position[2], 2.0f);
  // The file's 90 degrees become pi / 2 radians about the y axis.
  EXPECT_NEAR(anchors[0].rotation[1], 1.5707963f, 1e-6);
  EXPECT_FLOAT_EQ(anchors[1].position[0], 0.0f);  // empty cells read 0
  EXPECT_FLOAT_EQ(anchors[1].rotation[1], 0.0f);
  boss.readAnchors(ovn::crc32String("st025"), anchors);
  EXPECT_EQ(anchors.count(), 4u);  // appended

  ovn::SimpleVector<BossAttackChoice> choices;
  const std::uint32_t st025 = ovn::crc32String("st025");
  // The column is 3 + 1 * 6 + 2 * 2 = 13, which holds 0.13 in the "punch" rows.
  boss.readAttackChoices(0, 1, 2, choices, st025);
  // The later row replaced the first; the other stage's and form's rows
  // count for nothing; an integer id names the attack as it stands.
  ASSERT_EQ(choices.count(), 2u);
  EXPECT_EQ(choices[0].attackNameId, ovn::crc32String("punch"));
  EXPECT_FLOAT_EQ(choices[0].probability, 0.13f);  // column 3 + 6 + 4
  EXPECT_FALSE(choices[0].flag);
  EXPECT_EQ(choices[1].attackNameId, 42u);
  EXPECT_FLOAT_EQ(choices[1].probability, 0.4f);
  boss.readAttackChoices(0, 0, 0, choices, st025);
  EXPECT_FLOAT_EQ(choices[0].probability, 0.9f);
  boss.readAttackChoices(0, 1, 0, choices, st025);
  EXPECT_TRUE(choices[0].flag);  // column 10 holds 1
  // Phase -1 would compute column 3 - 2 = 1, the attack name. Unlike the anchors, this list is
  // replaced by each read, so a refused read leaves it empty.
  boss.readAttackChoices(0, 0, -1, choices, st025);  // would read the keys
  EXPECT_EQ(choices.count(), 0u);
  // Fills the list again so that the empty result after the next call proves it was cleared.
  boss.readAttackChoices(0, 1, 2, choices, st025);
  // The computed column is 3 + 4 * 6 = 27, one past the last column, 26.
  boss.readAttackChoices(0, 4, 0, choices, st025);  // past the last pair
  EXPECT_EQ(choices.count(), 0u);
  boss.readAttackChoices(2, 0, 0, choices, st025);
  EXPECT_EQ(choices.count(), 0u);

  ovn::SimpleVector<BossLockonPart> parts;
  boss.readLockonParts(1, parts);
  ASSERT_EQ(parts.count(), 1u);
  EXPECT_FALSE(parts[0].active);
  EXPECT_EQ(parts[0].type, 3);
  EXPECT_STREQ(parts[0].partName, "arm");
  EXPECT_EQ(parts[0].nameIds[4], ovn::crc32String("n5"));
  EXPECT_FLOAT_EQ(parts[0].values[2], 3.0f);
  // Part types 7, -1 and an empty one are dropped: the list is left empty.
  boss.readLockonParts(0, parts);
  EXPECT_EQ(parts.count(), 0u);

  EXPECT_FLOAT_EQ(boss.partsDamageRate(0, 1), 0.5f);
  EXPECT_FLOAT_EQ(boss.partsDamageRate(0, 2), 1.0f);  // an empty rate is full damage
  EXPECT_FLOAT_EQ(boss.partsDamageRate(1, 1), 0.25f);
  EXPECT_FLOAT_EQ(boss.partsDamageRate(0, 3), 0.0f);  // no row: passes nothing
  EXPECT_FLOAT_EQ(boss.partsDamageRate(0, 7), 0.0f);  // not a body part, row or not
  EXPECT_FLOAT_EQ(boss.partsDamageRate(0, -1), 0.0f);
  EXPECT_FLOAT_EQ(boss.partsDamageRate(2, 1), 0.0f);
}

// Uses the shared sample rows instead of writeBoss(), so the counts and values below must follow
// any change to that sample.
TEST_F(BossTest, SampleFileGivesBothFormsTheirTables) {
  addFile(BossBattleParam::kPath, ovn::test::writeBossRoboParamFile(ovn::test::sampleBossRoboParamRows()).bytes);
  BossBattleParam boss;
  ASSERT_TRUE(loadFile(boss, BossBattleParam::kPath));
  EXPECT_FLOAT_EQ(boss.readLevel(1, 3, 0).c1, 1.3f);
  EXPECT_TRUE(boss.readLevel(0, 1, 2).c6);
  ovn::SimpleVector<BossLockonPart> parts;
  boss.readLockonParts(0, parts);
  EXPECT_EQ(parts.count(), 6u);
  boss.readLockonParts(1, parts);
  EXPECT_EQ(parts.count(), 2u);
  ovn::SimpleVector<BossAttackChoice> choices;
  boss.readAttackChoices(1, 2, 1, choices, ovn::crc32String("st027"));
  EXPECT_EQ(choices.count(), 6u);
  EXPECT_FLOAT_EQ(boss.partsDamageRate(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(boss.partsDamageRate(1, 2), 0.0f);
}

}  // namespace
}  // namespace vask::test

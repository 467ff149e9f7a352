/*
 * Lays out the boss's five parameter tables as keyed cells and supplies a full set of sample rows
 * for them. Rows carry no column names, so a cell's meaning rests on its position alone, and the
 * order of the cells pushed here has to follow the table's columns. The sample rows pass through
 * the same table builder as rows a test makes itself.
 */
#include "tests/support/boss_robo_param_writer.h"

#include "tests/support/database_cell_writer.h"

namespace ovn::test {
namespace {

std::vector<std::string> columns(int n) {
  std::vector<std::string> names;
  for (int c = 0; c < n; ++c) names.push_back("c" + std::to_string(c));
  return names;
}

KeyedCell I(std::int32_t v) { return KeyedCell::integer(v); }
KeyedCell F(float v) { return KeyedCell::number(v); }
KeyedCell S(const std::string& s) { return KeyedCell::string(s); }

}  // namespace

std::vector<KeyedCellTable> bossRoboParamTables(const BossRoboParamRows& rows) {
  // The numbers are the column counts that the rows are built to; a cell added to a row needs its
  // count raised here as well.
  return {dbCellTable("BB1_LEVEL", columns(15), rows.level), dbCellTable("BB1_ANCHORS", columns(4), rows.anchors),
          dbCellTable("BB1_ATK_PROB", columns(27), rows.attacks), dbCellTable("BB1_LOCKON", columns(11), rows.lockon),
          dbCellTable("BB1_PARTS_DMG", columns(3), rows.partsDamage)};
}

KeyedTableFile writeBossRoboParamFile(const BossRoboParamRows& rows) {
  return writeKeyedCellFile(9, bossRoboParamTables(rows));
}

std::vector<KeyedCell> bossAttackRow(std::int32_t code, const std::string& attack, const std::string& stage,
                                     float weight, bool enabled) {
  std::vector<KeyedCell> row = {I(code), S(attack), S(stage)};
  // Twelve pairs stand for four difficulties of three phases; with the three leading cells they
  // fill the 27 columns. Each pair gets the same weight and flag.
  for (int pair = 0; pair < 12; ++pair) {
    row.push_back(F(weight));
    row.push_back(I(enabled ? 1 : 0));
  }
  return row;
}

BossRoboParamRows sampleBossRoboParamRows() {
  BossRoboParamRows rows;
  // The nesting sets the row index, variant * 12 + difficulty * 3 + phase, so variant 1,
  // difficulty 2, phase 1 is row 19. Swapping the loops would hand readers the wrong rows. The
  // variant does not enter the values, so both halves of the table are equal.
  for (int variant = 0; variant < 2; ++variant) {
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
      for (int phase = 0; phase < 3; ++phase) {
        // Phases end at 70 % and 35 % of the HP; downs wait for 80 % / 40 %.
        const float next = phase == 0 ? 70.0f : (phase == 1 ? 35.0f : 0.0f);
        // The second cell is the one that grows with difficulty, from 100 at 0 to 130 at 3.
        rows.level.push_back({F(next), F(100.0f + 10.0f * difficulty), F(50), F(10), F(8), F(5), I(1), F(80),
                              F(40), F(50), F(30), F(1), F(2), F(1), F(2)});
      }
    }
  }
  rows.anchors = {{S("st025"), F(0), F(0), F(0)},   {S("st025"), F(20), F(0), F(90)},
                  {S("st025"), F(-20), F(0), F(270)}, {S("st027"), F(0), F(10), F(180)}};
  for (int a = 0; a <= 10; ++a) rows.attacks.push_back(bossAttackRow(100, "ATTACK_" + std::to_string(a), "st025", 10, true));
  for (int a = 0; a <= 5; ++a) rows.attacks.push_back(bossAttackRow(101, "ATTACK_" + std::to_string(a), "st027", 10, true));
  const std::vector<KeyedCell> names = {S("lockon_a"), S("lockon_b"), S("lockon_c"), S("lockon_d"), S("lockon_e")};
  // Three leading cells, the five shared names and three offsets of (0, 0.5, 0) make up the 11
  // columns.
  auto lockon = [&](std::int32_t code, std::int32_t part, const std::string& node) {
    std::vector<KeyedCell> row = {I(code), I(part), S(node)};
    row.insert(row.end(), names.begin(), names.end());
    row.insert(row.end(), {F(0), F(0.5f), F(0)});
    return row;
  };
  // On the joints of the sample boss's model; the second form's armour
  // lies over its head core.
  rows.lockon = {lockon(100, 1, "HeadCore"),     lockon(100, 2, "RightArm"), lockon(100, 3, "RightForearm"),
                 lockon(100, 4, "LeftArm"),      lockon(100, 5, "LeftForearm"), lockon(100, 6, "BeltCore"),
                 lockon(101, 0, "HeadCore"),     lockon(101, 1, "HeadCore")};
  // Variant 100 has rate 0 for part 0 and 100 for the other six; variant 101 is the reverse in
  // kind, with 100 for part 1 alone.
  for (int part = 0; part < 7; ++part) {
    rows.partsDamage.push_back({I(100), I(part), F(part == 0 ? 0.0f : 100.0f)});
    rows.partsDamage.push_back({I(101), I(part), F(part == 1 ? 100.0f : 0.0f)});
  }
  return rows;
}

}  // namespace ovn::test

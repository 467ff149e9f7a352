#pragma once
// The boss robot's parameter file ("bossroboparam.bin", cell layout) built
// from the rows of its five tables: "BB1_LEVEL" (15 columns, row variant x
// 12 + difficulty x 3 + phase), "BB1_ANCHORS" (4), "BB1_ATK_PROB" (27),
// "BB1_LOCKON" (11) and "BB1_PARTS_DMG" (3). Columns are named c0, c1, ...;
// a row shorter than its table leaves the rest empty (read as missing).

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

struct BossRoboParamRows {
  std::vector<std::vector<KeyedCell>> level;
  std::vector<std::vector<KeyedCell>> anchors;
  std::vector<std::vector<KeyedCell>> attacks;
  std::vector<std::vector<KeyedCell>> lockon;
  std::vector<std::vector<KeyedCell>> partsDamage;
};

// The five tables in the file's order (a table of no rows is still written).
std::vector<KeyedCellTable> bossRoboParamTables(const BossRoboParamRows& rows);
KeyedTableFile writeBossRoboParamFile(const BossRoboParamRows& rows);

// A "BB1_ATK_PROB" row: variant code (100, 101), attack name, stage name,
// then weight and the enable flag for every difficulty and phase.
std::vector<KeyedCell> bossAttackRow(std::int32_t code, const std::string& attack, const std::string& stage,
                                     float weight, bool enabled);

// Both forms' tables as a stage of the robot uses them: every level row with
// its controller and down values, anchors on "st025" and "st027", each
// form's attacks on its stage, a lock-on on the sample boss model's joints
// and a rate for every part either form uses.
BossRoboParamRows sampleBossRoboParamRows();

}  // namespace ovn::test

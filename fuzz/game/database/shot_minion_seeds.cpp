// Seeds of the shot table and minion/boss fuzz targets: a shot table with
// ".mdl", ".chr" and refused paths and counts at and past the clamp, a cut
// copy and a cell-layout file; boss tables with empty cells and a minion
// parameter table.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/shot_table_writer.h"

namespace {

using ovn::test::KeyedCell;

// ARROW comes twice, with counts 2 and -4, so name lookups meet a duplicate. The counts 1000, -4
// and 0 lie outside the 1 to 64 models a type may keep, and the last row has neither name nor
// path.
ovn::test::KeyedRecordTable shots() {
  return ovn::test::shotTable({ovn::test::shotRow("ARROW", "shot/arrow.mdl", 2),
                               ovn::test::shotRow("BEAM", "shot/beam.chr", 1),
                               ovn::test::shotRow("CAPS", "shot/caps.MDL", 3),
                               ovn::test::shotRow("HUGE", "shot/huge.mdl", 1000),
                               ovn::test::shotRow("ARROW", "shot/arrow.mdl", -4), ovn::test::shotRow("", "", 0)});
}

// Makes n distinct column names: 3 gives c0, c1 and c2.
std::vector<std::string> columns(int n) {
  std::vector<std::string> out;
  for (int c = 0; c < n; ++c) out.push_back("c" + std::to_string(c));
  return out;
}

std::vector<ovn::test::KeyedCellTable> minionTables() {
  const KeyedCell empty = KeyedCell::number(1.1e38f);
  // Written as a subtraction because the literal 2147483648 doesn't fit an int; the result is the
  // smallest 32-bit integer.
  const KeyedCell emptyInt = KeyedCell::integer(-2147483647 - 1);
  std::vector<KeyedCell> prob = {KeyedCell::integer(100), KeyedCell::string("punch"), KeyedCell::string("st025")};
  // Fills cells 3 to 26 to match the 27 columns, odd ones with 0.5 and even ones with the integer
  // 1.
  for (int c = 3; c < 27; ++c) prob.push_back(c % 2 ? KeyedCell::number(0.5f) : KeyedCell::integer(1));
  // Several rows are shorter than their tables, such as 7 cells for 15 columns in BB1_LEVEL.
  // BB1_ATK_PROB repeats one row, which tests that attack choices stay unique, and MINION_PARAM
  // repeats its first key with different second keys.
  return {
      ovn::test::dbCellTable("BB1_LEVEL", columns(15), {{empty, KeyedCell::number(80), empty, empty, empty, empty, emptyInt}}),
      ovn::test::dbCellTable("BB1_ANCHORS", columns(4),
                             {{KeyedCell::string("st025"), KeyedCell::number(1), empty, KeyedCell::number(90)}}),
      ovn::test::dbCellTable("BB1_ATK_PROB", columns(27), {prob, prob}),
      ovn::test::dbCellTable("BB1_LOCKON", columns(11),
                             {{KeyedCell::integer(101), KeyedCell::integer(3), KeyedCell::string("arm")}}),
      ovn::test::dbCellTable("BB1_PARTS_DMG", columns(3),
                             {{KeyedCell::integer(100), KeyedCell::integer(1), empty},
                              {KeyedCell::integer(101), KeyedCell::integer(2), KeyedCell::number(40)}}),
      ovn::test::dbCellTable("MINION_PARAM", columns(3),
                             {{KeyedCell::integer(1), KeyedCell::integer(0)}, {KeyedCell::integer(1), KeyedCell::integer(1)},
                              {KeyedCell::integer(2), KeyedCell::integer(0)}}),
      ovn::test::dbCellTable("MINION_SECTOR", {"sector_id", "unit_kind", "platform_flag"},
                             {{KeyedCell::integer(1), KeyedCell::integer(6)}}),
  };
}

}  // namespace

OVN_FUZZ_SEEDS(shot_parameter) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedRecordFile(10, {shots()});
  seeds.push_back(file.bytes);
  // The seed list already holds its own copy of the whole file, so shrinking the buffer here makes
  // the cut seed without changing the first.
  file.bytes.resize(file.bytes.size() / 2);
  seeds.push_back(file.bytes);
  seeds.push_back(ovn::test::writeKeyedCellFile(9, minionTables()).bytes);
  return seeds;
}

OVN_FUZZ_SEEDS(minion_boss) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedCellFile(9, minionTables());
  seeds.push_back(file.bytes);
  // Multiplying first matters in integer arithmetic: 100 bytes are cut to 66, while 2 / 3 on its
  // own would be 0.
  file.bytes.resize(file.bytes.size() * 2 / 3);
  seeds.push_back(file.bytes);
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, {shots()}).bytes);
  // The boss file of both forms, and one whose rows name parts the body
  // lacks and hold cells of other types and the integer marker.
  ovn::test::BossRoboParamRows rows = ovn::test::sampleBossRoboParamRows();
  // Must be written before the edits below, which change the same rows.
  seeds.push_back(ovn::test::writeBossRoboParamFile(rows).bytes);
  const KeyedCell emptyInt = KeyedCell::integer(-2147483647 - 1);
  // Replaces an existing row, so the sample needs at least one level row.
  rows.level[0] = {emptyInt, KeyedCell::string("x"), KeyedCell::integer(3), emptyInt, KeyedCell::number(0)};
  // With seven body parts the valid types are 0 to 6: 7 is the first past the end, and -1, 9 and
  // the integer marker are further ways to miss.
  rows.lockon.push_back({KeyedCell::integer(100), KeyedCell::integer(7), KeyedCell::string("bad")});
  rows.lockon.push_back({KeyedCell::integer(100), KeyedCell::integer(-1)});
  rows.lockon.push_back({KeyedCell::integer(101), emptyInt});
  rows.partsDamage.push_back({KeyedCell::integer(100), KeyedCell::integer(9), KeyedCell::number(50)});
  rows.attacks.push_back({KeyedCell::integer(100), KeyedCell::integer(5), KeyedCell::string("st025"), emptyInt});
  seeds.push_back(ovn::test::writeBossRoboParamFile(rows).bytes);
  return seeds;
}

// Seeds of the game database fuzz target: one record-layout file holding
// the hero, stage list and difficulty tables (rows with and without names,
// combos of every form, groups and a short level table), a file whose
// descriptors disagree with the records read, a cut file and a cell file.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;
using ovn::test::KeyedRecordTable;

// The offsets run from first to last inclusive in steps of 8 and go behind whatever more already
// holds, so texts(32, 104, {8}) gives 8, 32, 40 and so on up to 104, eleven in all.
std::vector<std::uint32_t> texts(std::uint32_t first, std::uint32_t last, std::vector<std::uint32_t> more = {}) {
  for (std::uint32_t at = first; at <= last; at += 8) more.push_back(at);
  return more;
}

// HeroParameter has to stay the first table, because the seed with mismatched descriptors takes
// tables[0] and gives it the size codes of a shorter hero record.
std::vector<KeyedRecordTable> allTables() {
  std::vector<std::uint32_t> pathTexts = texts(0, 584);
  // Offsets 592, 600 and 608 are left out of the text list. The last text, at 752, ends exactly at
  // the record size of 760.
  for (std::uint32_t at : texts(616, 752)) pathTexts.push_back(at);
  std::vector<std::uint32_t> comboTexts = texts(32, 104, {8});
  for (std::uint32_t at : texts(296, 368)) comboTexts.push_back(at);
  return {
      dbRecordTable("HeroParameter", 256, {0},
                    {DbRecord(256).text(0, "ch001").i16(202, 3).i8(192, 2), DbRecord(256), DbRecord(256).text(0, "ch291"),
                     DbRecord(256).text(0, "ch291_f"), DbRecord(256).text(0, "ch01")}),
      dbRecordTable("HeroComboList", 376, comboTexts,
                    {DbRecord(376).i32(0, 1).text(8, "ch001").text(32, "A"), DbRecord(376).text(8, "ch0019").i8(16, 2),
                     DbRecord(376).text(8, "ch291").i8(16, 3)}),
      dbRecordTable("HeroPathData", 760, pathTexts, {DbRecord(760).text(0, "ch001").text(32, "ch001.chr")}),
      dbRecordTable("StageDataStruct", 288, texts(0, 72),
                    {DbRecord(288).text(0, "st000").text(8, "-1").text(64, "BASECAMP").i32(80, 1),
                     DbRecord(288).text(0, "st001").text(8, "2"), DbRecord(288), DbRecord(288).text(0, std::string(300, 's'))}),
      dbRecordTable("DIFFICULTY", 192, {0, 16},
                    {DbRecord(192).text(0, "DEBUG_EASY").text(16, "dbg"), DbRecord(192).text(0, "N").text(16, "st000").i16(28, 20).f32(36, 120.0f),
                     DbRecord(192).text(0, "EX").text(16, "st000").i8(8, 3), DbRecord(192).text(0, "B")}),
      dbRecordTable("LV_TABLE", 28, {},
                    {DbRecord(28).i32(0, 1).i32(4, 10), DbRecord(28).i32(0, 2).i32(16, 100), DbRecord(28).i32(0, 3).i32(16, 300)}),
      dbRecordTable("RATE_TABLE", 24, {0}, {DbRecord(24).text(0, "ch001").f32(8, 1.5f)}),
      dbRecordTable("LEVEL_RATIO", 8, {}, {DbRecord(8).f32(0, 1.0f), DbRecord(8).f32(4, 2.0f)}),
      dbRecordTable("BASE_PARAM", 236, {}, {DbRecord(236).f32(228, 1e30f)}),
  };
}

}  // namespace

OVN_FUZZ_SEEDS(game_database) {
  std::vector<ovn::fuzz::Seed> seeds;
  const std::vector<KeyedRecordTable> tables = allTables();
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, tables).bytes);
  // Descriptors of a 248-byte record under the 256-byte hero table.
  std::vector<KeyedRecordTable> mismatched = {tables[0]};
  // Only the size codes change; the five rows keep their 256 bytes each. Going by a length of 248,
  // row 1 would be looked for 248 bytes into the rows, 8 bytes before it begins.
  mismatched[0].sizeCodes = ovn::test::dbRecordSizeCodes(248, {0});
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, mismatched).bytes);
  ovn::test::KeyedTableFile cut = ovn::test::writeKeyedRecordFile(10, tables);
  // The halving works on a second written copy, so the full seed pushed earlier keeps its length.
  // An odd size rounds down.
  cut.bytes.resize(cut.bytes.size() / 2);
  seeds.push_back(cut.bytes);
  // Here DIFFICULTY has one named column and one named row holding a string cell, in place of
  // 192-byte records, so a table name from the record file also turns up in the cell layout.
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {{"DIFFICULTY", {"group"}, {"r"}, {ovn::test::KeyedCell::string("N")}}})
                      .bytes);
  return seeds;
}

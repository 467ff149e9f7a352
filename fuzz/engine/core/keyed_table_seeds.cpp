// Seeds of the keyed table fuzz target: cell files of both key widths,
// record files with texts, null texts and zero-width fields, and a few
// damaged files (records past the end, a shared table, a text past the end).
#include "fuzz/seeds.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;
using ovn::test::KeyedField;
using ovn::test::KeyedRecordTable;
using ovn::test::KeyedTableFile;

std::vector<KeyedCellTable> cellTables() {
  // Cells are listed row by row, three for "grunt" and then three for "boss".
  KeyedCellTable enemy{"enemy",
                       {"hp", "speed", "model"},
                       {"grunt", "boss"},
                       {KeyedCell::integer(120), KeyedCell::number(1.5f), KeyedCell::string("grunt.mdl"),
                        KeyedCell::integer(-4000), KeyedCell::number(90.0f), KeyedCell::raw(3, 0xFFFF)}};
  KeyedCellTable empty{"empty", {}, {}, {}};
  // One column and three rows make three cells, but only two are given, so the last is left to the
  // writer.
  KeyedCellTable column{"column", {"only"}, {"a", "b", "c"}, {KeyedCell::raw(7, 1), KeyedCell::string("")}};
  return {enemy, empty, column};
}

std::vector<KeyedRecordTable> recordTables() {
  // Codes as checkRecords walks them: the absolute value is both width and alignment, and 0 takes
  // no space. Here the fields start at 0, 8, 16 and 20, so a record takes 24 bytes. Rows may name
  // fewer fields than there are codes.
  KeyedRecordTable voice{"voice",
                         {4, -8, 0, 2, -4},
                         {{KeyedField::number(7), KeyedField::string("first")},
                          {KeyedField::number(8), KeyedField::number(-1), {}, KeyedField::number(3)},
                          {KeyedField::number(9), KeyedField::number(0)}}};
  KeyedRecordTable cue{"cue", {-8, 1, 8}, {{KeyedField::string("bgm_01"), KeyedField::number(1)}}};
  // With all codes zero, checkRecords finds no field and skips the rows.
  KeyedRecordTable none{"none", {0, 0}, {{}, {}, {}}};
  return {voice, cue, none};
}

}  // namespace

OVN_FUZZ_SEEDS(keyed_table) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (std::int8_t version : {0, 5, 6, 9}) seeds.push_back(ovn::test::writeKeyedCellFile(version, cellTables()).bytes);
  for (std::int8_t version : {10, 12}) seeds.push_back(ovn::test::writeKeyedRecordFile(version, recordTables()).bytes);

  KeyedTableFile past = ovn::test::writeKeyedRecordFile(10, recordTables());
  // Offset 12 in a record table is its row count. The cue table has one 24-byte record, so 50 rows
  // would need 1200 bytes.
  past.setI32(past.tables[1] + 12, 50);
  seeds.push_back(past.bytes);
  KeyedTableFile shared = ovn::test::writeKeyedRecordFile(10, recordTables());
  // The table offset is written into the file's directory, so two entries lead to the voice table
  // and its string fields can be reached twice.
  shared.setI32(20, static_cast<std::int32_t>(shared.tables[0]));
  seeds.push_back(shared.bytes);
  KeyedTableFile text = ovn::test::writeKeyedRecordFile(10, recordTables());
  // The first field of cue's only row, "bgm_01", gets the file size as its offset, the first value
  // past the last byte.
  text.setI64(text.fields[1][0][0], static_cast<std::int64_t>(text.bytes.size()));
  seeds.push_back(text.bytes);
  KeyedTableFile cells = ovn::test::writeKeyedCellFile(6, cellTables());
  // The header and directory still describe the whole file.
  cells.bytes.resize(cells.bytes.size() / 2);
  seeds.push_back(cells.bytes);
  return seeds;
}

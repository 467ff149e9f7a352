// Seeds of the item and gadget database fuzz targets. Items: one record
// file holding a row or two of every item, item box and alignment table
// (texts, "NONE" slots, stage bytes of 0xFF, a long boost name), a file
// whose descriptors disagree with the records read, a cut file and a cell
// file. Gadgets: a cell table with known and unknown texts, parameters and
// a repeated key, the same file cut, and a record file.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/item_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;
using ovn::test::KeyedCell;
using ovn::test::KeyedRecordTable;

std::vector<KeyedRecordTable> itemTables() {
  std::vector<KeyedRecordTable> tables = {
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 1).text(8, "n").text(32, "HEAL_1").text(64, "GOLD")}),
      itemRecordTable("ABCODE", {itemTableRecord("ABCODE").i32(0, 7).i8(18, 1).text(32, "ATTACK").i8(108, -1).i8(109, 3)}),
      itemRecordTable("DRESS", {itemTableRecord("DRESS").i32(0, 9).text(40, "EX").i32(48, 21).i8(99, -1)}),
      itemRecordTable("STRENGTH", {itemTableRecord("STRENGTH").text(8, std::string(70, 'b'))}),
      itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 21).text(32, "eff")}),
      itemRecordTable("cdtable", {itemTableRecord("cdtable").i32(0, 21), itemTableRecord("cdtable").i32(0, 21)}),
      itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "EX").i32(8, 30)}),
      itemRecordTable("goldDropRate", {itemTableRecord("goldDropRate").f32(0, 5.0f).i32(16, 3)}),
      itemRecordTable("ItemBoxDataStruct",
                      {itemTableRecord("ItemBoxDataStruct").text(0, "box").text(16, "set").text(24, "NONE").i32(48, 2)}),
      itemRecordTable("ItemSetDataStruct", {itemTableRecord("ItemSetDataStruct").text(0, "set").text(8, "3").text(40, "7")}),
      itemRecordTable("FIRE", {itemTableRecord("FIRE").text(0, "ch005").text(16, "e").i8(24, 2).text(48, "f").i8(56, 1),
                               itemTableRecord("FIRE").text(0, "enemy").text(48, "g").i8(56, 3)}),
      itemRecordTable("AlignmentColorTable", {itemTableRecord("AlignmentColorTable").i32(0, 255)}),
  };
  for (const char* name : {"HEAL_1", "DRIVE_2", "GOLD_1", "VH_PARTS_TBL", "BOOST", "CROSS_SAVE_REWARD", "goldDropPrice"}) {
    tables.push_back(itemRecordTable(name, {itemTableRecord(name).i32(0, 1)}));
  }
  return tables;
}

ovn::test::KeyedCellTable gadgets() {
  return ovn::test::gadgetTable({
      {"DOOR_A",
       {{"name", KeyedCell::string("DOOR_A")}, {"type", KeyedCell::string("GIMMICK")}, {"kind", KeyedCell::string("MARKER")},
        {"shadow", KeyedCell::string("TRUE")}, {"col_type", KeyedCell::string("BOX")},
        {"mdl_offset_x", KeyedCell::number(1.0f)}, {"charge_num_ps4", KeyedCell::string("12")},
        {"damage", KeyedCell::string("2.5")}}},
      {"DOOR_A", {{"name", KeyedCell::string("OTHER")}}},
      {"B", {{"name", KeyedCell::string(std::string(140, 'g'))}, {"type", KeyedCell::string("gimmick")},
             {"kind", KeyedCell::integer(3)}, {"destruction_type", KeyedCell::string("A-TYPE")}}},
  });
}

}  // namespace

OVN_FUZZ_SEEDS(item_database) {
  std::vector<ovn::fuzz::Seed> seeds;
  const std::vector<KeyedRecordTable> tables = itemTables();
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, tables).bytes);
  std::vector<KeyedRecordTable> mismatched = {tables[1]};
  mismatched[0].sizeCodes = ovn::test::dbRecordSizeCodes(256, {8, 24, 32});
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, mismatched).bytes);
  ovn::test::KeyedTableFile cut = ovn::test::writeKeyedRecordFile(10, tables);
  cut.bytes.resize(cut.bytes.size() / 2);
  seeds.push_back(cut.bytes);
  seeds.push_back(ovn::test::writeKeyedCellFile(9, {gadgets()}).bytes);
  return seeds;
}

OVN_FUZZ_SEEDS(gadget_database) {
  std::vector<ovn::fuzz::Seed> seeds;
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedCellFile(9, {gadgets()});
  seeds.push_back(file.bytes);
  file.bytes.resize(file.bytes.size() * 2 / 3);
  seeds.push_back(file.bytes);
  seeds.push_back(ovn::test::writeKeyedCellFile(5, {gadgets()}).bytes);
  seeds.push_back(ovn::test::writeKeyedRecordFile(10, {itemTables()[0]}).bytes);
  return seeds;
}

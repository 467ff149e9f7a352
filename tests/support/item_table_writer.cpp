/*
 * Record sizes and text offsets come from one static list searched by table name, and the record
 * and table builders both go through it, so their sizes agree for the same name. The gadget table
 * takes another route: it has no fixed layout, and its columns are gathered from the rows
 * themselves.
 */
#include "tests/support/item_table_writer.h"

#include <algorithm>

namespace ovn::test {
namespace {

struct ItemTableWriterLayout {
  const char* table;
  std::uint32_t size;
  std::vector<std::uint32_t> texts;
};

// The returned reference points into static storage and stays valid after the call. The match is
// exact, including case.
const ItemTableWriterLayout& itemTableWriterLayoutOf(const std::string& table) {
  static const std::vector<ItemTableWriterLayout> layouts = {
      {"ITEM", 72, {8, 16, 32, 64}},
      {"HEAL_1", 16, {}},
      {"HEAL_1_VITA", 16, {}},
      {"HEAL_2", 16, {}},
      {"HEAL_2_VITA", 16, {}},
      {"DRIVE_1", 20, {}},
      {"DRIVE_1_VITA", 20, {}},
      {"DRIVE_2", 20, {}},
      {"DRIVE_2_VITA", 20, {}},
      {"GOLD_1", 8, {}},
      {"GOLD_2", 8, {}},
      {"ES_PARTS_TBL", 16, {}},
      {"VH_PARTS_TBL", 16, {}},
      {"EX_PARTS_TBL", 16, {}},
      {"STRENGTH", 24, {8}},
      {"SPEED", 24, {8}},
      {"ATTACKSPEED", 24, {8}},
      {"ABCODE", 264, {8, 24, 32}},
      {"BOOST", 4, {}},
      {"CROSS_SAVE_REWARD", 4, {}},
      {"DRESS", 256, {8, 24, 40}},
      {"DressSellRate", 16, {0}},
      {"CHARMSKILL", 80, {8, 16, 24, 32}},
      {"cdtable", 104, {}},
      {"goldDropPrice", 20, {}},
      {"goldDropRate", 20, {}},
      {"ItemBoxDataStruct", 80, {0, 16, 24, 32, 40}},
      {"ItemSetDataStruct", 72, {0, 8, 16, 24, 32, 40, 48, 56, 64}},
      {"AlignmentColorTable", 16, {}},
  };
  // Any name that is not in the list gets this layout, so a misspelt table name does not fail but
  // yields 64-byte records.
  static const ItemTableWriterLayout kind = {"", 64, {0, 8, 16, 48}};
  const auto found =
      std::find_if(layouts.begin(), layouts.end(), [&](const ItemTableWriterLayout& l) { return table == l.table; });
  return found != layouts.end() ? *found : kind;
}

}  // namespace

std::uint32_t itemTableRecordSize(const std::string& table) { return itemTableWriterLayoutOf(table).size; }

DbRecord itemTableRecord(const std::string& table) { return DbRecord(itemTableWriterLayoutOf(table).size); }

KeyedRecordTable itemRecordTable(const std::string& table, const std::vector<DbRecord>& records) {
  const ItemTableWriterLayout& layout = itemTableWriterLayoutOf(table);
  return dbRecordTable(table, layout.size, layout.texts, records);
}

std::vector<KeyedRecordTable> dressItemTables() {
  // The value at offset 48 is the id of a CHARMSKILL record below, so 21 and 22 must change in
  // both places. Offsets 64 and 68 hold the lowest and highest level; equal values, as in dress
  // 41, leave one outcome. 250 is written unsigned because it exceeds the signed byte's 127.
  return {itemRecordTable("DRESS", {itemTableRecord("DRESS").i32(0, 40).i32(48, 21).i8(64, 1).i8(68, 100).i32(72, 7).i8(88, 1).u8(92, 250),
                                    itemTableRecord("DRESS").i32(0, 41).i32(48, 22).i8(64, 4).i8(68, 4)}),
          itemRecordTable("CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 21), itemTableRecord("CHARMSKILL").i32(0, 22)})};
}

// Works in two passes: the columns must all be known before the cell grid can be sized.
KeyedCellTable gadgetTable(const std::vector<GadgetRow>& rows) {
  KeyedCellTable table{"GADGET_DATA", {}, {}, {}};
  for (const GadgetRow& row : rows) {
    for (const auto& cell : row.cells) {
      if (std::find(table.columns.begin(), table.columns.end(), cell.first) == table.columns.end()) {
        table.columns.push_back(cell.first);
      }
    }
  }
  const std::size_t columns = table.columns.size();
  // Cells that a row does not name keep their default value. Without rows the grid is empty.
  table.cells.resize(columns * rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table.rows.push_back(rows[r].key);
    for (const auto& cell : rows[r].cells) {
      // The search always succeeds, since the first pass added every cell name.
      const std::size_t c = static_cast<std::size_t>(
          std::find(table.columns.begin(), table.columns.end(), cell.first) - table.columns.begin());
      // Cells are stored row by row: with 3 columns, column 2 of row 1 lands at index 5. If a row
      // names a column twice, the later cell wins.
      table.cells[c + r * columns] = cell.second;
    }
  }
  return table;
}

}  // namespace ovn::test

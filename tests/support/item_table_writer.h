#pragma once
// Tables of the item, item box, alignment effect and gadget files for tests,
// fuzz seeds and benchmarks. The record tables are laid out by
// database_record_writer.h with the record size and text offsets that
// their readers expect, found by table name; the gadget table is a cell
// table of text and float cells under column and row keys.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

// The record size of a named table of item_data.bin, itembox.bin or
// alignmenteffect.bin (an alignment kind table for any other name).
std::uint32_t itemTableRecordSize(const std::string& table);
// A zeroed record of that table.
DbRecord itemTableRecord(const std::string& table);
KeyedRecordTable itemRecordTable(const std::string& table, const std::vector<DbRecord>& records);

// The dress tables of a small item database: dress 40 with charm skill 21
// at a level drawn from 1 to 100 and bonus skill 7 drawn from 1 to 250,
// dress 41 with charm skill 22 fixed at 4, and the two charm skills.
std::vector<KeyedRecordTable> dressItemTables();

// One row of "GADGET_DATA": its key and its cells by column name (a cell
// is a text unless it is a number).
struct GadgetRow {
  std::string key;
  std::vector<std::pair<std::string, KeyedCell>> cells;
};
// The cell table of the rows (columns in order of first use), version 9.
KeyedCellTable gadgetTable(const std::vector<GadgetRow>& rows);

}  // namespace ovn::test

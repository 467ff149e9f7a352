/*
 * Builds four inputs for the unit table target: a full MINION_SECTOR table, a sparse one, the
 * first half of the full file's bytes and an input of no bytes. The full table's rows come from
 * one helper that fills the cells by position, and their sectors "a0" to "a3" are the area names
 * the target sets up.
 */
#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"

using ovn::test::KeyedCell;

OVN_FUZZ_SEEDS(unit_table) {
  const std::vector<std::string> columns = {"sector_id",   "subarea",    "create_timing", "unit_kind",
                                            "normal_kind", "unit_name",  "unit_count",    "onetime_appear",
                                            "must_spawn",  "no_spawn",   "hp_text_id1"};
  // The cells follow the order of the columns list, so a column added or moved there needs the
  // same change here; type lands in create_timing, kind in unit_kind and value in normal_kind.
  auto row = [](const char* sector, std::int32_t type, std::int32_t kind, std::int32_t value, const char* name,
                std::int32_t count) {
    return std::vector<KeyedCell>{KeyedCell::string(sector), KeyedCell::integer(1),     KeyedCell::integer(type),
                                  KeyedCell::integer(kind),  KeyedCell::integer(value), KeyedCell::string(name),
                                  KeyedCell::integer(count), KeyedCell::integer(1),     KeyedCell::integer(0),
                                  KeyedCell::integer(1),     KeyedCell::string("label")};
  };
  // Every type in one area, counts up to past the limit, a summoning unit
  // (kind 11) and unnamed rows; rows of the other areas and of none.
  std::vector<std::vector<KeyedCell>> rows;
  // Type 0 gives a row with normal_kind -1 and a count of 0, type 12 one with normal_kind 11 and a
  // count of 12.
  for (std::int32_t type = 0; type <= 12; ++type) rows.push_back(row("a0", type, type, type - 1, "", type));
  rows.push_back(row("a1", 1, 11, 0, "summoner", 1));
  rows.push_back(row("a2", 2, 3, -1, "ally", 40));
  rows.push_back(row("a3", 9, 14, 0, "unknown", 1));
  rows.push_back(row("elsewhere", 1, 1, 0, "far", 1));
  const auto full = ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("MINION_SECTOR", columns, rows)});
  // Columns missing and a short row.
  const auto sparse = ovn::test::writeKeyedCellFile(
      9, {ovn::test::dbCellTable("MINION_SECTOR", {"sector_id", "unit_kind", "create_timing"},
                                 {{KeyedCell::string("a1"), KeyedCell::integer(2)}, {KeyedCell::string("a2")}})});
  // Cuts a copy, since the whole bytes are returned as well.
  std::vector<std::uint8_t> cut = full.bytes;
  cut.resize(cut.size() / 2);
  return {full.bytes, sparse.bytes, cut, {}};
}

/*
 * Turns rows that name only some of their cells into a full table of one cell per column. The
 * setters fill a row's map by column name, and writeMinionSectorFile then walks the column list,
 * so the order in which cells were set has no effect on the file.
 */
#include "tests/support/minion_sector_writer.h"

#include <algorithm>

#include "tests/support/database_cell_writer.h"

namespace ovn::test {

const std::vector<std::string>& minionSectorColumns() {
  static const std::vector<std::string> columns = {
      "setting_id",   "sector_id",    "subarea",        "create_timing",  "unit_kind",   "easy_kind",
      "normal_kind",  "hard_kind",    "very_hard_kind", "unit_name",      "unit_count",  "minion_count",
      "respawn_count", "spawn_points", "ai_pattern",    "aim_easiness",   "search_range", "rand_rot",
      "must_spawn",   "no_spawn",     "initial_appear", "onetime_appear", "rotx",        "roty",
      "rotz",         "formation_type", "hp_text_id1",  "hp_text_id2",    "platform_flag"};
  return columns;
}

MinionSectorRow& MinionSectorRow::integer(const std::string& column, std::int32_t value) {
  // Here and in the two setters below, setting a column again replaces its cell, even with one of
  // another type; returning *this lets calls be chained.
  cells.insert_or_assign(column, KeyedCell::integer(value));
  return *this;
}

MinionSectorRow& MinionSectorRow::number(const std::string& column, float value) {
  cells.insert_or_assign(column, KeyedCell::number(value));
  return *this;
}

MinionSectorRow& MinionSectorRow::text(const std::string& column, const std::string& value) {
  cells.insert_or_assign(column, KeyedCell::string(value));
  return *this;
}

KeyedTableFile writeMinionSectorFile(const std::vector<MinionSectorRow>& rows, const std::vector<std::string>& omit) {
  std::vector<std::string> columns;
  for (const std::string& column : minionSectorColumns()) {
    if (std::find(omit.begin(), omit.end(), column) == omit.end()) columns.push_back(column);
  }
  std::vector<std::vector<KeyedCell>> cells;
  for (const MinionSectorRow& row : rows) {
    // A default cell stands for each column the row doesn't give. Names outside the kept columns
    // are never looked up, so a misspelt or omitted one drops out without an error.
    std::vector<KeyedCell> line(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto found = row.cells.find(columns[c]);
      if (found != row.cells.end()) line[c] = found->second;
    }
    cells.push_back(std::move(line));
  }
  return writeKeyedCellFile(9, {dbCellTable("MINION_SECTOR", columns, cells)});
}

}  // namespace ovn::test

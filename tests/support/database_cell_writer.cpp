/*
 * Flattens rows of cells into the one row-major cell vector of a keyed table, naming the rows that
 * come without a key.
 */
#include "tests/support/database_cell_writer.h"

namespace ovn::test {

KeyedCellTable dbCellTable(const std::string& name, const std::vector<std::string>& columns,
                           const std::vector<std::vector<KeyedCell>>& rows, std::vector<std::string> rowKeys) {
  KeyedCellTable table;
  table.name = name;
  table.columns = columns;
  // Given keys stay in front: one key for three rows is followed by row1 and row2.
  for (std::size_t r = rowKeys.size(); r < rows.size(); ++r) rowKeys.push_back("row" + std::to_string(r));
  table.rows = rowKeys;
  table.cells.resize(columns.size() * rowKeys.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) table.cells[c + r * columns.size()] = rows[r][c];
  }
  return table;
}

}  // namespace ovn::test

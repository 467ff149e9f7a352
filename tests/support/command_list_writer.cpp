/*
 * Lays out hero command tables as keyed cells; the table builder finds a command's cell by
 * searching the column list the first function returns, so that list alone sets the order.
 */
#include "tests/support/command_list_writer.h"

#include "tests/support/database_cell_writer.h"

namespace ovn::test {

std::vector<std::string> commandListColumns() {
  std::vector<std::string> columns = {"lv"};
  const std::pair<const char*, int> grids[] = {{"n", 9}, {"s", 3}, {"jn", 5}, {"js", 3}};
  for (const auto& [prefix, count] : grids) {
    for (int c = 1; c <= count; ++c) columns.push_back(prefix + std::to_string(c));
  }
  return columns;
}

KeyedCellTable commandListTable(const std::string& name, const std::vector<CommandListRow>& rows) {
  const std::vector<std::string> columns = commandListColumns();
  std::vector<std::vector<KeyedCell>> cells;
  for (const CommandListRow& row : rows) {
    std::vector<KeyedCell> line(columns.size());
    line[0] = KeyedCell::integer(row.level);
    for (const auto& [column, text] : row.commands) {
      // Starts at 1 to keep the level cell out of reach; a name matching no column writes nothing,
      // and a repeated one keeps its last text.
      for (std::size_t c = 1; c < columns.size(); ++c) {
        if (columns[c] == column) line[c] = KeyedCell::string(text);
      }
    }
    cells.push_back(line);
  }
  return dbCellTable(name, columns, cells);
}

}  // namespace ovn::test

#pragma once
// Cell tables of the game databases (the cell layout of keyed_table_writer.h)
// written row by row: each row lists its cells in column order; a row shorter
// than the columns leaves the rest empty (type 0, read as missing). Rows get
// the keys "row0", "row1" ... unless keys are given.

#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

KeyedCellTable dbCellTable(const std::string& name, const std::vector<std::string>& columns,
                           const std::vector<std::vector<KeyedCell>>& rows, std::vector<std::string> rowKeys = {});

}  // namespace ovn::test

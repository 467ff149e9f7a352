#pragma once
// A stage's sector table file (the keyed cell table "MINION_SECTOR") built
// row by row: each row names the cells it gives by column name; the others
// stay empty (read as not given). Columns listed in omit are left out of
// the table altogether.

#include <map>
#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

// The table's 29 column names in their order.
const std::vector<std::string>& minionSectorColumns();

struct MinionSectorRow {
  std::map<std::string, KeyedCell> cells;
  MinionSectorRow& integer(const std::string& column, std::int32_t value);
  MinionSectorRow& number(const std::string& column, float value);
  MinionSectorRow& text(const std::string& column, const std::string& value);
};

KeyedTableFile writeMinionSectorFile(const std::vector<MinionSectorRow>& rows,
                                     const std::vector<std::string>& omit = {});

}  // namespace ovn::test

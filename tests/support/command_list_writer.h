#pragma once
// Hero command tables of commandlist.bin for tests and fuzz seeds: cell
// tables with the level column "lv" and the grid columns n1..n9, s1..s3,
// jn1..jn5, js1..js3, one row per command row.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

struct CommandListRow {
  std::int32_t level = 0;
  // Grid column name and command text, e.g. {"n1", "AA!"}.
  std::vector<std::pair<std::string, std::string>> commands;
};

// Every column of a hero table, "lv" first.
std::vector<std::string> commandListColumns();

KeyedCellTable commandListTable(const std::string& name, const std::vector<CommandListRow>& rows);

}  // namespace ovn::test

#pragma once
// Cells of the minion tables and a memory file holding such tables, for the
// enemy tests that build the enemy manager's minion files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file/file.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test::minion_cells {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;

inline KeyedCell i(std::int32_t value) { return KeyedCell::integer(value); }
inline KeyedCell f(float value) { return KeyedCell::number(value); }
inline KeyedCell s(const std::string& text) { return KeyedCell::string(text); }

// The tables as the file at path (a memory file).
inline void addFile(const char* path, const std::vector<KeyedCellTable>& tables) {
  const std::vector<std::uint8_t> bytes = ovn::test::writeKeyedCellFile(9, tables).bytes;
  platform::file::addMemoryFile(path, bytes.data(), bytes.size());
}

}  // namespace vask::test::minion_cells

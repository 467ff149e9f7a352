#pragma once
// The hero tables' record layouts for tests and fuzz seeds: the text offsets
// of the "HeroPathData" and "HeroComboList" records, and rows of the tables
// the hero data reads.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"

namespace ovn::test {

// Texts of "HeroPathData" (760 bytes): 0 ... 584 and 616 ... 752.
std::vector<std::uint32_t> heroPathTextOffsets();
// Texts of "HeroComboList" (376 bytes): 8, the ten buttons and motion names.
std::vector<std::uint32_t> heroComboTextOffsets();

// The three character tables of hero_parameter.bin.
KeyedRecordTable heroParameterTable(const std::vector<DbRecord>& rows);
KeyedRecordTable heroPathTable(const std::vector<DbRecord>& rows);
KeyedRecordTable heroComboTable(const std::vector<DbRecord>& rows);

}  // namespace ovn::test

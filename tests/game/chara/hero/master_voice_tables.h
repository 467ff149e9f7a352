#pragma once
// The tables of the master's voice lines for tests: character 1 of class 1
// in the hero parameter table (its class slot puts its lines at row 4 plus
// the line kind's offset of the master table), and master rows 0 to 39
// whose lines are "m<row>" (male column) and "f<row>" (female column).
#include <string>
#include <vector>

#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {

inline std::vector<ovn::test::KeyedRecordTable> heroClassOneParameterTables() {
  using ovn::test::DbRecord;
  return {ovn::test::dbRecordTable("HeroParameter", 256, {0}, {DbRecord(256).text(0, "ch001").i8(192, 1), DbRecord(256)})};
}

inline std::vector<ovn::test::KeyedRecordTable> masterVoiceTables() {
  std::vector<ovn::test::DbRecord> masters;
  for (int r = 0; r < 40; ++r) {
    masters.push_back(
        ovn::test::heroRecord("masterVoiceTable").text(0, "m" + std::to_string(r)).text(8, "f" + std::to_string(r)));
  }
  return {ovn::test::heroTable("masterVoiceTable", masters)};
}

}  // namespace vask::test

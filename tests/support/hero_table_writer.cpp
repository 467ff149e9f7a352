#include "tests/support/hero_table_writer.h"

namespace ovn::test {
namespace {

void appendRange(std::vector<std::uint32_t>& offsets, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t at = first; at <= last; at += 8) offsets.push_back(at);
}

}  // namespace

std::vector<std::uint32_t> heroPathTextOffsets() {
  std::vector<std::uint32_t> offsets;
  appendRange(offsets, 0, 584);
  appendRange(offsets, 616, 752);
  return offsets;
}

std::vector<std::uint32_t> heroComboTextOffsets() {
  std::vector<std::uint32_t> offsets = {8};
  appendRange(offsets, 32, 104);
  appendRange(offsets, 296, 368);
  return offsets;
}

KeyedRecordTable heroParameterTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("HeroParameter", 256, {0}, rows);
}

KeyedRecordTable heroPathTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("HeroPathData", 760, heroPathTextOffsets(), rows);
}

KeyedRecordTable heroComboTable(const std::vector<DbRecord>& rows) {
  return dbRecordTable("HeroComboList", 376, heroComboTextOffsets(), rows);
}

}  // namespace ovn::test

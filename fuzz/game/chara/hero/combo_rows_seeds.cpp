// Seeds of the combo rows target: hero parameter files made by the hero
// table writer, with a character in two forms whose combos cover every
// button, dash steps, an air combo, level ranges and a full ten-step row,
// a cut copy, and a common table whose jump-count limit lies outside the
// integer range.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;

DbRecord combo(std::int8_t forms, std::int8_t air, std::int8_t low, std::int8_t high) {
  return DbRecord(376).text(8, "ch001").i8(16, forms).i8(24, air).i8(25, low).i8(26, high);
}

void step(DbRecord& row, std::uint32_t j, const char* button, bool dash) {
  row.text(32 + 8 * j, button).text(296 + 8 * j, std::string("m") + button + std::to_string(j));
  if (dash) row.i8(112 + j, 1);
  row.f32(164 + 4 * j, 10.0f + static_cast<float>(j)).i8(244 + j, static_cast<std::int8_t>(j));
}

}  // namespace

OVN_FUZZ_SEEDS(combo_rows) {
  const char* buttons[] = {"A", "B", "C", "HA", "HB"};
  DbRecord full = combo(0, 0, 1, 99);
  for (std::uint32_t j = 0; j < 10; ++j) step(full, j, buttons[j % 5], false);
  DbRecord dash = combo(1, 0, 1, 99);
  step(dash, 0, "A", true);
  step(dash, 1, "B", true);
  step(dash, 2, "B", false);
  DbRecord air = combo(2, 1, 1, 99);
  step(air, 0, "A", false);
  step(air, 1, "A", false);
  DbRecord high = combo(0, 0, 50, 60);
  step(high, 0, "B", false);
  step(high, 1, "C", false);
  std::vector<DbRecord> common(10, DbRecord(4));
  common[9].f32(0, 2.0f);
  const std::vector<std::uint8_t> file =
      ovn::test::writeKeyedRecordFile(
          10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001_f")}),
               ovn::test::heroComboTable({full, dash, air, high}),
               ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)})
          .bytes;
  std::vector<std::uint8_t> cut = file;
  cut.resize(cut.size() * 3 / 4);
  common[9].f32(0, -2.6e33f);
  const std::vector<std::uint8_t> hugeLimit =
      ovn::test::writeKeyedRecordFile(
          10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001")}), ovn::test::heroComboTable({full, air}),
               ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)})
          .bytes;
  return {file, cut, hugeLimit};
}

/*
 * Flattens vibration patterns into a single keyed cell table and returns the file's bytes, with a
 * small fixed set of patterns to feed it.
 */
#include "tests/support/vibration_table_writer.h"

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeVibrationTable(const std::vector<VibrationRow>& rows) {
  KeyedCellTable table;
  table.name = "VIBTABLE";
  table.columns = {"HPOW", "LPOW", "TIME", "NUM", "INTERVAL"};
  for (const VibrationRow& row : rows) {
    // The name goes to the row list, not a cell. Cells form one flat list, so the pushes must
    // follow the column order: TIME of row 1 is cell 1 * 5 + 2 = 7.
    table.rows.push_back(row.name);
    table.cells.push_back(KeyedCell::integer(row.firstPower));
    table.cells.push_back(KeyedCell::integer(row.secondPower));
    table.cells.push_back(KeyedCell::number(row.time));
    table.cells.push_back(KeyedCell::integer(row.number));
    table.cells.push_back(KeyedCell::number(row.interval));
  }
  return writeKeyedCellFile(9, {table}).bytes;
}

std::vector<VibrationRow> sampleVibrationRows() {
  return {{"DAMAGE_L", 120, 60, 0.15f, 1, 0.0f}, {"DAMAGE_H", 255, 200, 0.25f, 2, 0.1f}, {"ATTACK_M", 90, 90, 0.1f, 1, 0.0f}};
}

}  // namespace ovn::test

/*
 * Builds the bytes of an icon table from the same rows in one of two layouts, chosen by version,
 * and supplies a sample set of rows to feed it.
 */
#include "tests/support/minimap_data_writer.h"

#include "game/hud/minimap/minimap_data.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeMinimapDataFile(std::int8_t version, const std::vector<MinimapIconRow>& rows) {
  if (version >= 10) {
    std::vector<DbRecord> records;
    for (const MinimapIconRow& row : rows) {
      DbRecord record(24);
      record.text(0, row.identifier).f32(8, row.drawPri).i32(12, row.listPri).text(16, row.nameCrc);
      records.push_back(record);
    }
    // {0, 16} lists the offsets of the record's two texts, so it has to change along with the
    // text() calls above.
    return writeKeyedRecordFile(version, {dbRecordTable("IconData", 24, {0, 16}, records)}).bytes;
  }
  KeyedCellTable table{"IconData", {"identifier", "drawPri", "listPri", "nameCrc"}, {}, {}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    table.rows.push_back("row" + std::to_string(r));
    // Cells form one flat run, four per row in the order of the column names: row 2's listPri is
    // cell 2 * 4 + 2 = 10.
    table.cells.push_back(KeyedCell::string(rows[r].identifier));
    table.cells.push_back(KeyedCell::number(rows[r].drawPri));
    table.cells.push_back(KeyedCell::integer(rows[r].listPri));
    table.cells.push_back(KeyedCell::string(rows[r].nameCrc));
  }
  return writeKeyedCellFile(version, {table}).bytes;
}

std::vector<MinimapIconRow> sampleMinimapRows() {
  std::vector<MinimapIconRow> rows;
  for (std::int32_t kind = 0; kind < vask::MinimapData::kKindCount; ++kind) {
    const std::string name = vask::MinimapData::kKindNames[kind];
    rows.push_back({name, static_cast<float>(kind), kind == 0 ? -1 : kind, "MINIMAP_" + name});
  }
  return rows;
}

}  // namespace ovn::test

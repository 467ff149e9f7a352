/*
 * Builds stage list and stage set files in memory: each writer turns its arguments into table
 * rows, passes the tables to a keyed file writer and returns the resulting bytes. The list uses
 * records with fields at byte offsets, the sets use cells under named columns.
 */
#include "tests/support/stage_set_writer.h"

#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

std::string stageSetPath(const std::string& name) { return "resource/common/database/set/" + name + ".bin"; }

std::vector<std::uint8_t> writeStageList(const std::vector<std::string>& names) {
  std::vector<DbRecord> rows;
  for (const std::string& name : names) rows.push_back(DbRecord(288).text(0, "st").text(40, name));
  std::vector<std::uint32_t> texts;
  // Ten text fields are declared, at offsets 0, 8 and so on to 72; the rows set just those at 0
  // and 40.
  for (std::uint32_t at = 0; at <= 72; at += 8) texts.push_back(at);
  return writeKeyedRecordFile(10, {dbRecordTable("StageDataStruct", 288, texts, rows)}).bytes;
}

std::vector<std::uint8_t> writeStageSetFile(const std::string& name,
                                            const std::vector<std::pair<std::int32_t, std::int32_t>>& charas) {
  std::vector<KeyedCellTable> tables = {
      dbCellTable("CommonBaseData", {"laFileName_"}, {{KeyedCell::string(name + ".la")}})};
  // With no characters the table is left out, not written with zero rows.
  if (!charas.empty()) {
    std::vector<std::vector<KeyedCell>> rows;
    // Cells follow the order of the column names below: kind under charaListIndex_, id under
    // charaId_.
    for (const auto& [kind, id] : charas) rows.push_back({KeyedCell::integer(kind), KeyedCell::integer(id)});
    tables.push_back(dbCellTable("CharaData", {"charaListIndex_", "charaId_"}, rows));
  }
  return writeKeyedCellFile(9, tables).bytes;
}

std::vector<std::uint8_t> writeStageAreaSetFile(const std::string& name,
                                                const std::vector<std::pair<std::string, std::int32_t>>& areas) {
  // An empty area list still yields a StageMapData table, one without rows.
  std::vector<std::vector<KeyedCell>> rows;
  for (const auto& [area, side] : areas) rows.push_back({KeyedCell::string(area), KeyedCell::integer(side)});
  // The areas are read only with the map size table.
  return writeKeyedCellFile(9, {dbCellTable("CommonBaseData", {"laFileName_"}, {{KeyedCell::string(name + ".la")}}),
                                dbCellTable("MapSizeData", {"meterWidth_"}, {{KeyedCell::number(100.0f)}}),
                                dbCellTable("StageMapData", {"resourceName_", "areaSide_"}, rows)})
      .bytes;
}

}  // namespace ovn::test

/*
 * Turns plain rows into the bytes of keyed database files, one table to a file. Three of the
 * functions go through the cell writer, while eventExConfigFile builds typed records and uses the
 * record writer. Cells are matched to columns by position, so a row's cells must be listed in the
 * order of the column names.
 */
#include "tests/support/event_config_writer.h"

#include "engine/core/keyed_table.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> eventCharacterConfigFile(const std::vector<EventCharacterRow>& rows) {
  bool anyHead = false;
  bool anyFov = false;
  // All rows are scanned before any is written, since they share one column list: a single row
  // with a head node adds that column for every row.
  for (const EventCharacterRow& row : rows) {
    anyHead = anyHead || row.headNodeName.has_value();
    anyFov = anyFov || row.cameraFov.has_value();
  }
  std::vector<std::string> columns = {"charaId", "modelPattern", "configPattern", "walkStep", "walkMotionCommand",
                                      "result_camera_camposx", "result_camera_camposy", "result_camera_camposz",
                                      "result_camera_tgtposx", "result_camera_tgtposy", "result_camera_tgtposz"};
  if (anyHead) columns.push_back("headNodeName");
  if (anyFov) columns.push_back("result_camera_camfov");
  std::vector<std::vector<KeyedCell>> cells;
  for (const EventCharacterRow& row : rows) {
    std::vector<KeyedCell> line = {KeyedCell::integer(row.charaId), KeyedCell::integer(row.modelPattern),
                                   KeyedCell::integer(row.configPattern), KeyedCell::number(row.walkStep),
                                   KeyedCell::string(row.walkMotionCommand)};
    for (float value : row.cameraPosition) line.push_back(KeyedCell::number(value));
    for (float value : row.cameraTarget) line.push_back(KeyedCell::number(value));
    // These tests repeat the ones that chose the columns, in the same order, to keep cells and
    // columns aligned. If only the first of two rows has a head node and neither a field of view,
    // both lines hold 12 cells and the second ends in an empty one.
    if (anyHead) line.push_back(row.headNodeName ? KeyedCell::string(*row.headNodeName) : KeyedCell{});
    if (anyFov) line.push_back(row.cameraFov ? KeyedCell::number(*row.cameraFov) : KeyedCell{});
    cells.push_back(line);
  }
  return writeKeyedCellFile(9, {dbCellTable("CHARA_INITIAL_EVENT", columns, cells)}).bytes;
}

std::vector<std::uint8_t> replaceTextConfigFile(const std::vector<ReplaceTextRow>& rows) {
  std::vector<std::vector<KeyedCell>> cells;
  for (const ReplaceTextRow& row : rows) {
    cells.push_back({KeyedCell::string(row.stageId), KeyedCell::string(row.sourceTextId),
                     KeyedCell::string(row.replaceTextId)});
  }
  return writeKeyedCellFile(9, {dbCellTable("STAGE_REPLACE_TEXT", {"stageId", "sourceTextId", "dustTextId"}, cells)})
      .bytes;
}

std::vector<std::uint8_t> eventExConfigFile(const std::vector<EventExRow>& rows) {
  // The field codes pair by position with the two values pushed per record, so both lists must
  // change together.
  KeyedRecordTable table{"AEventConfig", {kDbStringFieldCode, 8}, {}};
  for (const EventExRow& row : rows) {
    table.records.push_back({KeyedField::string(row.eventFileName), KeyedField::number(row.flag)});
  }
  return writeKeyedRecordFile(kDbRecordLayoutVersion, {table}).bytes;
}

std::vector<std::uint8_t> event3dConfigFile() {
  return writeKeyedCellFile(9, {{"EVENT3D_MODELSEQ_CONFIG", {"charaId", "modelPattern", "modelFileName"}, {}, {}}})
      .bytes;
}

}  // namespace ovn::test

/*
 * Loads a binary table file in the background and turns its rows into a list that can be searched.
 * requestLoad empties the list and starts the load, poll waits for the file and hands it to the
 * virtual read once, and the file is released straight after. The three read methods share one
 * pattern: find the table, bound its row count, look up the columns once, then fill one record per
 * row, leaving the default where a column is absent. Lookups afterwards are linear scans in table
 * order, and the pointers they return last only until the list is cleared.
 */
#include "game/event/service/event_config_file.h"

#include <cstdio>
#include <string_view>

#include "engine/core/name_id.h"
#include "engine/core/random.h"

namespace vask {

EventConfigFile::EventConfigFile(const char* fileName) { fileName_.assignCStr(fileName ? fileName : ""); }

// Only the file is released here. Each derived destructor calls clear itself, because a virtual
// call from this destructor would no longer reach the derived class.
EventConfigFile::~EventConfigFile() { file_.release(false); }

void EventConfigFile::requestLoad() {
  // read appends to the list, so without this a second load would add its rows behind the old
  // ones.
  clear();
  char path[255];
  // A path longer than 254 characters is cut off, not written past the buffer.
  std::snprintf(path, sizeof path, "%s/%s", kFolder, fileName_.c_str());
  file_.load(path);
  state_ = kLoading;
}

bool EventConfigFile::poll() {
  // Reading happens in the one call that finds the load over. In the idle and read states poll
  // does nothing and answers false, so a false answer does not prove that rows exist.
  if (state_ == kLoading && !file_.isLoading()) {
    // The cells are read out of file_, so this must come before the release.
    read(file_);
    file_.release(false);
    state_ = kRead;
  }
  return state_ == kLoading;
}

std::uint32_t EventConfigFile::boundedRows(const ovn::DbBinaryFile& file, const std::uint8_t* table) {
  const std::int32_t rows = file.getRowCount(table);
  // A count of zero or below ends here, before the cast to unsigned could turn a negative one into
  // a huge number.
  if (rows <= 0) return 0;
  // A cell row takes at least its two-byte key offset; a record table of
  // rows without width is held to the same bound, so that a header's count
  // alone cannot size a list.
  const std::uint64_t size = file.handle().getSize();
  // A count that cannot fit gives an empty list, not a shortened one: 100 rows need at least 200
  // bytes, so a 150-byte file yields 0.
  return std::uint64_t{static_cast<std::uint32_t>(rows)} * 2 <= size ? static_cast<std::uint32_t>(rows) : 0;
}

// ---- Characters ----

void EventConfigCharacterList::read(const ovn::DbBinaryFile& file) {
  const std::uint8_t* table = file.findTable(ovn::crc32String(kTable));
  const std::uint32_t rows = boundedRows(file, table);
  // Nothing is looked up in the table after this, which also covers a table that yields no rows.
  if (rows == 0) return;
  auto column = [&](const char* name) { return file.findColumn(table, ovn::crc32String(name)); };
  const std::int32_t charaId = column("charaId");
  const std::int32_t modelPattern = column("modelPattern");
  const std::int32_t configPattern = column("configPattern");
  const std::int32_t walkStep = column("walkStep");
  const std::int32_t walkMotion = column("walkMotionCommand");
  const std::int32_t headNode = column("headNodeName");
  const std::int32_t position[3] = {column("result_camera_camposx"), column("result_camera_camposy"),
                                    column("result_camera_camposz")};
  const std::int32_t target[3] = {column("result_camera_tgtposx"), column("result_camera_tgtposy"),
                                  column("result_camera_tgtposz")};
  const std::int32_t fov = column("result_camera_camfov");
  records_.reserve(rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const auto row = static_cast<std::int32_t>(r);
    EventConfigCharacter* record = new ("EventConfigCharacter") EventConfigCharacter();
    // A failed allocation drops only that row, so count() can be lower than the table's row count.
    // The row field still holds the index in the table, not the position in records_.
    if (!record) continue;
    record->row = row;
    if (charaId >= 0) record->charaId = file.getInt(table, charaId, row);
    if (modelPattern >= 0) record->modelPattern = file.getInt(table, modelPattern, row);
    if (configPattern >= 0) record->configPattern = file.getInt(table, configPattern, row);
    if (walkStep >= 0) record->walkStep = file.getFloat(table, walkStep, row);
    if (walkMotion >= 0) {
      const char* text = file.getString(table, walkMotion, row);
      if (text) record->walkMotionCommand.assignCStr(text);
    }
    if (headNode >= 0) {
      const char* text = file.getString(table, headNode, row);
      // An empty cell is treated like a missing one and leaves the id at 0, which the fallback
      // below then replaces.
      if (text && text[0] != '\0') record->headNodeName = ovn::crc32String(text);
    }
    // 0 means that no name was read, whether the column, the cell or its text was missing.
    if (record->headNodeName == 0) record->headNodeName = ovn::crc32String("Head");
    // Only x, y and z are read; the fourth element keeps its 0. Each coordinate has its own
    // column, so one missing column leaves just that coordinate at its default.
    for (int k = 0; k < 3; ++k) {
      if (position[k] >= 0) record->resultCameraPosition[k] = file.getFloat(table, position[k], row);
      if (target[k] >= 0) record->resultCameraTarget[k] = file.getFloat(table, target[k], row);
    }
    if (fov >= 0) record->resultCameraFov = file.getFloat(table, fov, row);
    records_.push(record);
  }
}

void EventConfigCharacterList::clear() {
  // The vector holds plain pointers that this list owns, so the records must be deleted before the
  // pointers are dropped.
  for (EventConfigCharacter* record : records_) delete record;
  records_.clear();
}

const EventConfigCharacter* EventConfigCharacterList::find(std::int32_t charaId, std::int32_t modelPattern,
                                                           std::int32_t configPattern) const {
  // All three values must match exactly; no value stands for any pattern. Of duplicate rows the
  // one earliest in the table wins.
  for (const EventConfigCharacter* record : records_) {
    if (record->charaId == charaId && record->modelPattern == modelPattern && record->configPattern == configPattern) {
      return record;
    }
  }
  return nullptr;
}

// ---- Replace texts ----

void EventConfigReplaceTextIdList::read(const ovn::DbBinaryFile& file) {
  const std::uint8_t* table = file.findTable(ovn::crc32String(kTable));
  const std::uint32_t rows = boundedRows(file, table);
  if (rows == 0) return;
  const std::int32_t stage = file.findColumn(table, ovn::crc32String("stageId"));
  const std::int32_t source = file.findColumn(table, ovn::crc32String("sourceTextId"));
  const std::int32_t replace = file.findColumn(table, ovn::crc32String("dustTextId"));
  // Room is made for at least 8 entries, even for a smaller table.
  entries_.reserve(rows < 8 ? 8 : rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const auto row = static_cast<std::int32_t>(r);
    Entry entry;
    if (stage >= 0) entry.stageId = ovn::crc32String(file.getString(table, stage, row));
    if (source >= 0) entry.sourceTextId = ovn::crc32String(file.getString(table, source, row));
    if (replace >= 0) {
      const char* text = file.getString(table, replace, row);
      if (text) entry.replaceTextId.assignCStr(text);
    }
    entries_.push(entry);
  }
}

const char* EventConfigReplaceTextIdList::pickReplaceText(std::uint32_t stageId, std::uint32_t sourceTextId,
                                                          std::uint32_t& flags) const {
  // Set before any return, so the caller never sees an old value when nothing matches.
  flags = 0;
  std::uint32_t matches = 0;
  for (const Entry& entry : entries_) {
    if (entry.stageId == stageId && entry.sourceTextId == sourceTextId) ++matches;
  }
  if (matches == 0) return nullptr;
  // chosen counts matching entries only, from 0. With three matches randomInt gets 2; if it gives
  // 1, the first match is passed over and the second is returned.
  const std::uint32_t chosen = matches == 1 ? 0 : static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(matches) - 1));
  std::uint32_t seen = 0;
  for (const Entry& entry : entries_) {
    if (entry.stageId != stageId || entry.sourceTextId != sourceTextId) continue;
    if (seen++ != chosen) continue;
    const char* text = entry.replaceTextId.c_str();
    // A "SKIP" row takes part in the draw like the others, so a source with one text and one
    // "SKIP" can give either. The flag tells this null from the null of no match.
    if (text && std::string_view(text) == "SKIP") {
      flags |= 1;
      return nullptr;
    }
    // The pointer belongs to the entry and must not be kept past the next clear or requestLoad.
    return text ? text : "";
  }
  return nullptr;
}

// ---- 3D event models ----

void Event3dConfigList::read(const ovn::DbBinaryFile& file) {
  const std::uint8_t* table = file.findTable(ovn::crc32String(kTable));
  const std::uint32_t rows = boundedRows(file, table);
  if (rows == 0) return;
  const std::int32_t charaId = file.findColumn(table, ovn::crc32String("charaId"));
  const std::int32_t modelPattern = file.findColumn(table, ovn::crc32String("modelPattern"));
  const std::int32_t modelFile = file.findColumn(table, ovn::crc32String("modelFileName"));
  const std::int32_t facial = file.findColumn(table, ovn::crc32String("facialMotionWard"));
  records_.reserve(rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const auto row = static_cast<std::int32_t>(r);
    Record* record = new ("EventConfigCharacter") Record();
    if (!record) continue;
    record->row = row;
    if (charaId >= 0) record->charaId = file.getInt(table, charaId, row);
    if (modelPattern >= 0) record->modelPattern = file.getInt(table, modelPattern, row);
    // Only the id of the file name is kept, which is why findByModelFile hashes its argument
    // before comparing.
    if (modelFile >= 0) record->modelFileName = ovn::crc32String(file.getString(table, modelFile, row));
    if (facial >= 0) {
      const char* text = file.getString(table, facial, row);
      if (text) record->facialMotionWard.assignCStr(text);
    }
    records_.push(record);
  }
}

void Event3dConfigList::clear() {
  for (Record* record : records_) delete record;
  records_.clear();
}

const Event3dConfigList::Record* Event3dConfigList::findByModelFile(const char* name) const {
  // Hashed once, with the same function that read uses. Several records may share a model file;
  // the first in table order is returned.
  const std::uint32_t id = ovn::crc32String(name);
  for (const Record* record : records_) {
    if (record->modelFileName == id) return record;
  }
  return nullptr;
}

}  // namespace vask

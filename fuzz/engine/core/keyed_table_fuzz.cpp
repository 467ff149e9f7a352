// Keyed binary tables: arbitrary bytes loaded through the loader as a
// keyed table file (the layout check and the string relocation run in the
// core's processing), then every getter of every table with a spread of ids
// and indices. A ready file must hand out only tables, cells and texts that
// lie inside its bytes (or the zero after them), and relocated string fields
// must point there too.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/keyed_table.h"
#include "engine/core/load/loader.h"
#include "engine/core/simple_vector.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace {

constexpr const char* kPath = "resource/common/database/fuzz.bin";
constexpr std::uint32_t kMaxTables = 8;

const std::uint8_t* gBegin = nullptr;
const std::uint8_t* gEnd = nullptr;  // the zero after the file's bytes

using ovn::fuzz::require;

void checkInside(const void* p) {
  if (!p) return;
  const auto* at = static_cast<const std::uint8_t*>(p);
  require(at >= gBegin && at <= gEnd);
}

std::uint32_t readU32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof(value));
  return value;
}

void readCells(const ovn::DbBinaryFile& file, const std::uint8_t* table, const std::int32_t* indices,
               std::size_t count, const std::uint32_t* ids, std::size_t idCount) {
  volatile float sinkF = 0.0f;
  volatile std::int64_t sinkI = 0;
  for (std::size_t i = 0; i < count; ++i) {
    checkInside(file.getColumnKey(table, indices[i]));
    checkInside(file.getRowKey(table, indices[i]));
    sinkI = sinkI + file.getRowKeyId(table, indices[i]);
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint8_t* cell = file.getCell(table, indices[i], indices[j]);
      checkInside(cell);
      if (cell) checkInside(cell + 7);
      sinkF = sinkF + file.getFloat(table, indices[i], indices[j]) + file.getAngle(table, indices[i], indices[j]);
      sinkI = sinkI + file.getInt(table, indices[i], indices[j]) + file.getStringId(table, indices[i], indices[j]);
      checkInside(file.getString(table, indices[i], indices[j]));
    }
  }
  for (std::size_t i = 0; i < idCount; ++i) {
    sinkI = sinkI + file.findColumn(table, ids[i]) + file.findRow(table, ids[i]);
    for (std::size_t j = 0; j < idCount; ++j) {
      checkInside(file.findCell(table, ids[i], ids[j]));
      sinkF = sinkF + file.getFloatByKey(table, ids[i], ids[j]) + file.getAngleByKey(table, ids[i], ids[j]);
      sinkI = sinkI + file.getIntByKey(table, ids[i], ids[j]) + file.getStringIdByKey(table, ids[i], ids[j]);
      checkInside(file.getStringByKey(table, ids[i], ids[j]));
    }
  }
}

// The relocated string fields of a record table, walked as a database would.
void checkRecords(const std::uint8_t* table) {
  std::int32_t columns;
  std::int32_t rows;
  std::memcpy(&columns, table + 8, 4);
  std::memcpy(&rows, table + 12, 4);
  require(columns >= 0 && rows >= 0);
  const std::uint8_t* area = table + 16 + 8 * static_cast<std::uint64_t>(columns);
  std::uint64_t at = 0;
  bool anyField = false;
  for (std::int32_t c = 0; c < columns; ++c) anyField = anyField || readU32(table + 16 + 8 * c) != 0;
  for (std::int32_t r = 0; anyField && r < rows; ++r) {
    for (std::int32_t c = 0; c < columns; ++c) {
      const std::int32_t code = static_cast<std::int32_t>(readU32(table + 16 + 8 * c));
      if (code == 0) continue;
      const std::uint64_t width = code < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(code))
                                           : static_cast<std::uint64_t>(code);
      at = (at + width - 1) / width * width;
      require(area + at + width <= gEnd);
      if (code == ovn::kDbStringFieldCode) {
        const char* text;
        std::memcpy(&text, area + at, sizeof(text));
        checkInside(text);
      }
      at += width;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(kPath, data, size);
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::DbBinaryFile file;
    file.load(kPath);
    for (int pass = 0; pass < 1000 && file.isLoading(); ++pass) loader->update();
    require(!file.isLoading());

    const ovn::LoadState state = file.handle().getState();
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    if (state == ovn::LOAD_STATE_READY) {
      require(file.handle().getSize() == size);
      gBegin = file.handle().getData();
      gEnd = gBegin + size;
    }

    std::uint32_t ids[12] = {0, 0xFFFFFFFFu, 1};
    std::size_t idCount = 3;
    for (std::size_t at = 0; at + 4 <= size && idCount < 12; at += 4) ids[idCount++] = readU32(data + at);

    ovn::SimpleVector<const std::uint8_t*> tables;
    file.collectTables(tables);
    require(state == ovn::LOAD_STATE_READY || tables.count() == 0);
    for (std::size_t i = 0; i < idCount; ++i) checkInside(file.findTable(ids[i]));
    // A directory may list hundreds of tables (or one table many times): the
    // first few and a null table keep each input fast.
    const std::uint32_t exercised = tables.count() < kMaxTables ? tables.count() : kMaxTables;
    for (std::uint32_t t = 0; t <= exercised; ++t) {
      const std::uint8_t* table = t < exercised ? tables[t] : nullptr;
      checkInside(table);
      std::int32_t indices[16] = {-1, 0, 1, 2, 3, 255, 256, 65535, INT32_MAX, INT32_MIN};
      std::size_t count = 10;
      if (table && !file.hasRelocations()) {
        // The cell layout's counts, and the indices on either side of them.
        std::int32_t columns;
        std::int32_t rows;
        std::memcpy(&columns, table + 4, 4);
        std::memcpy(&rows, table + 8, 4);
        for (std::int32_t edge : {columns - 1, columns, rows - 1, rows}) indices[count++] = edge;
        for (std::int32_t i = 0; i < 3 && idCount < 12; ++i) ids[idCount++] = file.getRowKeyId(table, i);
      }
      if (table && file.hasRelocations()) checkRecords(table);
      readCells(file, table, indices, count, ids, idCount);
    }
    require(file.getVersion() == 0 || state == ovn::LOAD_STATE_READY);
  }
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  gBegin = gEnd = nullptr;
  return 0;
}

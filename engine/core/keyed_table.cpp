#include "engine/core/keyed_table.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/vector_math.h"

namespace ovn {
namespace {

constexpr std::uint64_t kFileHeaderSize = 16;
constexpr std::uint64_t kTableHeaderSize = 16;
constexpr std::uint64_t kCellSize = 8;
constexpr std::uint64_t kDescriptorSize = 8;
constexpr std::int8_t kWideKeyVersion = 6;

std::int32_t readI32(const std::uint8_t* p) { return static_cast<std::int32_t>(loadLittleEndian32(p)); }
std::int64_t readI64(const std::uint8_t* p) { return static_cast<std::int64_t>(loadLittleEndian64(p)); }

bool isRecordLayout(std::int8_t version) { return version >= kDbRecordLayoutVersion; }

// Table t of a checked file: its directory and table offsets are in range.
const std::uint8_t* tableHeader(const std::uint8_t* data, std::uint64_t t) {
  const std::uint64_t directory = loadLittleEndian32(data + 12);
  return data + loadLittleEndian32(data + directory + 4 * t);
}

// A string record {u32 id; text} is usable when its id lies in the file and
// its text starts in it; the text then ends at the latest at the zero the
// loader stores after the file's bytes.
bool stringRecordFits(std::uint64_t offset, std::uint64_t size) { return offset + 4 < size; }

// --- the cell layout ---

struct CellTable {
  const std::uint8_t* header;
  bool wide;  // u32 key offsets (version 6 and above), else u16
  std::uint64_t columns;
  std::uint64_t rows;

  std::uint64_t keyOffset(std::uint64_t key) const {
    return wide ? loadLittleEndian32(header + kTableHeaderSize + 4 * key) : loadLittleEndian16(header + kTableHeaderSize + 2 * key);
  }
  std::uint64_t nameOffset() const { return wide ? loadLittleEndian32(header) : loadLittleEndian16(header); }
  // Bytes from the header to the first cell: the key arrays padded to a word.
  std::uint64_t cellStart() const {
    const std::uint64_t keys = columns + rows;
    return 4 * (4 + (wide ? keys : (keys + 1) >> 1));
  }
};

CellTable cellTableAt(const std::uint8_t* header, std::int8_t version) {
  // Counts of a checked table are never negative.
  return CellTable{header, version >= kWideKeyVersion, static_cast<std::uint32_t>(readI32(header + 4)),
                   static_cast<std::uint32_t>(readI32(header + 8))};
}

bool cellTableFits(const std::uint8_t* data, std::uint64_t size, std::uint64_t offset, std::int8_t version) {
  if (offset + kTableHeaderSize > size) return false;
  const std::uint8_t* header = data + offset;
  if (readI32(header + 4) < 0 || readI32(header + 8) < 0) return false;
  const CellTable table = cellTableAt(header, version);
  if (!stringRecordFits(table.nameOffset(), size)) return false;
  const std::uint64_t keys = table.columns + table.rows;
  if (offset + kTableHeaderSize + keys * (table.wide ? 4 : 2) > size) return false;
  for (std::uint64_t key = 0; key < keys; ++key) {
    if (!stringRecordFits(table.keyOffset(key), size)) return false;
  }
  // columns * rows < 2^62: divide rather than multiply by the cell size.
  const std::uint64_t cells = table.columns * table.rows;
  const std::uint64_t cellStart = offset + table.cellStart();
  if (cellStart > size || cells > (size - cellStart) / kCellSize) return false;
  return true;
}

// --- the record layout ---

// The non-zero size codes of one table's descriptors, so that walking the
// records costs at most one step per byte they cover.
class FieldCodes {
public:
  ~FieldCodes() { memory::release(codes_); }
  bool gather(const std::uint8_t* descriptors, std::uint64_t columns) {
    if (columns > capacity_) {
      memory::release(codes_);
      codes_ = static_cast<std::int32_t*>(memory::allocate(columns * sizeof(std::int32_t), "DbBinaryCore", 0));
      capacity_ = codes_ ? columns : 0;
      if (!codes_) return false;
    }
    count_ = 0;
    for (std::uint64_t c = 0; c < columns; ++c) {
      const std::int32_t code = readI32(descriptors + c * kDescriptorSize);
      if (code != 0) codes_[count_++] = code;
    }
    return true;
  }
  std::uint64_t count() const { return count_; }
  std::int32_t operator[](std::uint64_t i) const { return codes_[i]; }

private:
  std::int32_t* codes_ = nullptr;
  std::uint64_t capacity_ = 0;
  std::uint64_t count_ = 0;
};

struct RecordTable {
  std::uint64_t offset = 0;  // of the header
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;
  std::uint64_t areaOffset = 0;  // of the first record
};

bool recordTableHeader(const std::uint8_t* data, std::uint64_t size, std::uint64_t offset, RecordTable& out) {
  if (offset + kTableHeaderSize > size) return false;
  const std::int32_t columns = readI32(data + offset + 8);
  const std::int32_t rows = readI32(data + offset + 12);
  if (columns < 0 || rows < 0) return false;
  out.offset = offset;
  out.columns = static_cast<std::uint64_t>(columns);
  out.rows = static_cast<std::uint64_t>(rows);
  out.areaOffset = offset + kTableHeaderSize + out.columns * kDescriptorSize;
  return out.areaOffset <= size;
}

// Walks the records of a table, calling field(file offset) for every string
// field. False as soon as a field would end past the file (the walk then
// stops) or field returns false; otherwise extent is the bytes the records
// cover.
template <class Field>
bool walkRecords(const RecordTable& table, const FieldCodes& codes, std::uint64_t size, std::uint64_t& extent,
                 Field&& field) {
  std::uint64_t at = 0;
  // Without fields a record takes no room, so nothing in the file bounds the
  // count; readers walk the rows, so more records than the file has bytes
  // (which any table with fields would need) is damage, not data.
  if (!codes.count() && table.rows > size) return false;
  const std::uint64_t rows = codes.count() ? table.rows : 0;
  for (std::uint64_t row = 0; row < rows; ++row) {
    for (std::uint64_t i = 0; i < codes.count(); ++i) {
      const std::int32_t code = codes[i];
      const std::uint64_t width = code < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(code))
                                           : static_cast<std::uint64_t>(code);
      at = (at + width - 1) / width * width;
      if (table.areaOffset + at + width > size) return false;
      if (code == kDbStringFieldCode && !field(table.areaOffset + at)) return false;
      at += width;
    }
  }
  extent = at;
  return true;
}

// Bytes a relocation may not write into: what is read to find the fields
// (file header, directory, table headers and descriptors) and the fields
// themselves.
struct ByteSpan {
  std::uint64_t begin;
  std::uint64_t end;
  bool written;  // a table whose records hold string fields
};

// Relocation must read only the bytes that were checked, and every string
// field must be relocated exactly once: so a table that is written to may
// share no byte with the file header, the directory or any other table.
bool regionsApart(ByteSpan* regions, std::uint64_t count) {
  std::sort(regions, regions + count, [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
  std::uint64_t endAll = 0;
  std::uint64_t endWritten = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const ByteSpan& region = regions[i];
    if (region.begin < endWritten) return false;
    if (region.written && region.begin < endAll) return false;
    endAll = std::max(endAll, region.end);
    if (region.written) endWritten = std::max(endWritten, region.end);
  }
  return true;
}

class Scratch {
public:
  explicit Scratch(std::uint64_t count)
      : regions_(static_cast<ByteSpan*>(memory::allocate(count * sizeof(ByteSpan), "DbBinaryCore", 0))) {}
  ~Scratch() { memory::release(regions_); }
  ByteSpan* regions() const { return regions_; }

private:
  ByteSpan* regions_;
};

}  // namespace

// ---- DbBinaryCore ----

LoadState DbBinaryCore::process() {
  if (state() != LOAD_STATE_READ) return state();
  if (size() > 6) version_.store(static_cast<std::int8_t>(data()[6]));
  if (!relocate()) return setState(LOAD_STATE_FAILED);
  return setState(LOAD_STATE_READY);
}

bool DbBinaryCore::relocate() {
  std::uint8_t* bytes = data();
  const std::uint64_t size = this->size();
  if (!bytes || size < kFileHeaderSize) return false;
  const std::int8_t layout = version();
  const std::int32_t tableCount = readI32(bytes + 8);
  const std::int32_t directory = readI32(bytes + 12);
  if (tableCount < 0) return false;
  // The directory follows the header, even of a file without tables: a file
  // of zeros (directory at 0) is no database, though it reads as an empty one.
  if (directory < static_cast<std::int32_t>(kFileHeaderSize)) return false;
  if (tableCount == 0) return true;
  const std::uint64_t tables = static_cast<std::uint64_t>(tableCount);
  if (directory < 0 || static_cast<std::uint64_t>(directory) + 4 * tables > size) return false;
  const std::uint8_t* entries = bytes + directory;

  if (!isRecordLayout(layout)) {
    for (std::uint64_t t = 0; t < tables; ++t) {
      const std::int32_t offset = readI32(entries + 4 * t);
      if (offset < 0 || !cellTableFits(bytes, size, static_cast<std::uint64_t>(offset), layout)) return false;
    }
    return true;
  }

  // Check every table and note the regions before the first write.
  Scratch scratch(tables + 2);
  ByteSpan* regions = scratch.regions();
  if (!regions) return false;
  regions[0] = ByteSpan{0, kFileHeaderSize, false};
  regions[1] = ByteSpan{static_cast<std::uint64_t>(directory), static_cast<std::uint64_t>(directory) + 4 * tables,
                      false};
  FieldCodes codes;
  for (std::uint64_t t = 0; t < tables; ++t) {
    const std::int32_t offset = readI32(entries + 4 * t);
    RecordTable table;
    if (offset < 0 || !recordTableHeader(bytes, size, static_cast<std::uint64_t>(offset), table)) return false;
    if (!codes.gather(bytes + table.offset + kTableHeaderSize, table.columns)) return false;
    bool written = false;
    std::uint64_t extent = 0;
    const bool fits = walkRecords(table, codes, size, extent, [&](std::uint64_t field) {
      written = true;
      // A text must start inside the file; negative means none.
      const std::int64_t text = readI64(bytes + field);
      return text < 0 || static_cast<std::uint64_t>(text) < size;
    });
    if (!fits) return false;
    regions[t + 2] = ByteSpan{table.offset, table.areaOffset + extent, written};
  }
  if (!regionsApart(regions, tables + 2)) return false;

  // Every field was checked and no write touches what the walk reads, so
  // this pass sees the same layout and cannot fail.
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(bytes);
  for (std::uint64_t t = 0; t < tables; ++t) {
    RecordTable table;
    recordTableHeader(bytes, size, static_cast<std::uint32_t>(readI32(entries + 4 * t)), table);
    codes.gather(bytes + table.offset + kTableHeaderSize, table.columns);
    std::uint64_t extent = 0;
    walkRecords(table, codes, size, extent, [&](std::uint64_t field) {
      const std::int64_t text = readI64(bytes + field);
      const std::uintptr_t address = text < 0 ? 0 : base + static_cast<std::uintptr_t>(text);
      static_assert(sizeof(address) == 8, "string fields hold 64-bit addresses");
      std::memcpy(bytes + field, &address, sizeof(address));
      return true;
    });
  }
  return true;
}

// ---- Requests ----

LoadCore* Loader::requestBinaryTable(const char* path, bool shared) {
  return request<DbBinaryCore>(path, shared, nullptr);
}

void DbBinaryHandle::load(const char* path, std::int32_t) {
  release(true);
  if (Loader* loader = Loader::getInstance()) take(loader->requestBinaryTable(path, true));
}

// ---- DbBinaryFile ----

struct DbBinaryFile::Bytes {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  std::int8_t version = 0;
};

bool DbBinaryFile::readyBytes(Bytes& out) const {
  // Only a DbBinaryCore has checked its bytes; a plain core of the same path
  // (another handle type loaded it first) is no table file.
  LoadCore* core = handle_.core();
  if (!core || core->state() != LOAD_STATE_READY) return false;
  const auto* table = dynamic_cast<const DbBinaryCore*>(core);
  if (!table || !table->data()) return false;
  out.data = table->data();
  out.size = table->size();
  out.version = table->version();
  return true;
}

void DbBinaryFile::load(const char* path, std::int32_t flag) {
  handle_.load(path, flag);
  step_ = 0;
}

bool DbBinaryFile::isLoading() {
  if (step_ == 0) {
    if (!handle_.isLoading()) step_ = 1;
    return true;
  }
  return step_ != 1;
}

void DbBinaryFile::release(bool discardNow) { handle_.release(discardNow); }

std::int8_t DbBinaryFile::getVersion() const {
  Bytes bytes;
  return readyBytes(bytes) ? bytes.version : 0;
}

bool DbBinaryFile::hasRelocations() const { return isRecordLayout(getVersion()); }

const std::uint8_t* DbBinaryFile::findTable(std::uint32_t id) const {
  Bytes bytes;
  if (!readyBytes(bytes)) return nullptr;
  const std::uint64_t tables = static_cast<std::uint32_t>(readI32(bytes.data + 8));
  for (std::uint64_t t = 0; t < tables; ++t) {
    const std::uint8_t* header = tableHeader(bytes.data, t);
    const std::uint32_t tableId = isRecordLayout(bytes.version)
                                      ? loadLittleEndian32(header + 4)
                                      : loadLittleEndian32(bytes.data + cellTableAt(header, bytes.version).nameOffset());
    if (tableId == id) return header;
  }
  return nullptr;
}

void DbBinaryFile::collectTables(SimpleVector<const std::uint8_t*>& tables) const {
  Bytes bytes;
  if (!readyBytes(bytes)) return;
  const std::uint64_t count = static_cast<std::uint32_t>(readI32(bytes.data + 8));
  for (std::uint64_t t = 0; t < count; ++t) tables.push(tableHeader(bytes.data, t));
}

std::int32_t DbBinaryFile::getRowCount(const std::uint8_t* table) const {
  Bytes bytes;
  if (!table || !readyBytes(bytes)) return 0;
  // Loading checked every table header and refuses negative counts.
  return readI32(table + (isRecordLayout(bytes.version) ? 12 : 8));
}

const std::uint8_t* DbBinaryFile::keyRecord(const std::uint8_t* table, std::int32_t index, bool rows) const {
  Bytes bytes;
  if (!table || index < 0 || !readyBytes(bytes) || isRecordLayout(bytes.version)) return nullptr;
  const CellTable cells = cellTableAt(table, bytes.version);
  const std::uint64_t key = static_cast<std::uint64_t>(index);
  if (key >= (rows ? cells.rows : cells.columns)) return nullptr;
  return bytes.data + cells.keyOffset(rows ? cells.columns + key : key);
}

std::int32_t DbBinaryFile::findKey(const std::uint8_t* table, std::uint32_t id, bool rows) const {
  Bytes bytes;
  if (!table || !readyBytes(bytes) || isRecordLayout(bytes.version)) return -1;
  const CellTable cells = cellTableAt(table, bytes.version);
  const std::uint64_t first = rows ? cells.columns : 0;
  const std::uint64_t count = rows ? cells.rows : cells.columns;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (loadLittleEndian32(bytes.data + cells.keyOffset(first + i)) == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t DbBinaryFile::findColumn(const std::uint8_t* table, std::uint32_t id) const {
  return findKey(table, id, false);
}

std::int32_t DbBinaryFile::findRow(const std::uint8_t* table, std::uint32_t id) const {
  return findKey(table, id, true);
}

const char* DbBinaryFile::getColumnKey(const std::uint8_t* table, std::int32_t index) const {
  const std::uint8_t* record = keyRecord(table, index, false);
  return record ? reinterpret_cast<const char*>(record + 4) : nullptr;
}

const char* DbBinaryFile::getRowKey(const std::uint8_t* table, std::int32_t index) const {
  const std::uint8_t* record = keyRecord(table, index, true);
  return record ? reinterpret_cast<const char*>(record + 4) : nullptr;
}

std::uint32_t DbBinaryFile::getRowKeyId(const std::uint8_t* table, std::int32_t index) const {
  const std::uint8_t* record = keyRecord(table, index, true);
  return record ? loadLittleEndian32(record) : 0;
}

const std::uint8_t* DbBinaryFile::getCell(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  Bytes bytes;
  return cellOf(table, column, row, 0, bytes);
}

// The cell (column, row) of a ready cell-layout table; with type non-zero,
// null unless the cell has that type.
const std::uint8_t* DbBinaryFile::cellOf(const std::uint8_t* table, std::int32_t column, std::int32_t row,
                                         std::int32_t type, Bytes& bytes) const {
  if (!table || column < 0 || row < 0 || !readyBytes(bytes) || isRecordLayout(bytes.version)) return nullptr;
  const CellTable cells = cellTableAt(table, bytes.version);
  const std::uint64_t c = static_cast<std::uint64_t>(column);
  const std::uint64_t r = static_cast<std::uint64_t>(row);
  if (c >= cells.columns || r >= cells.rows) return nullptr;
  const std::uint8_t* cell = table + cells.cellStart() + (c + r * cells.columns) * kCellSize;
  if (type != 0 && readI32(cell) != type) return nullptr;
  return cell;
}

const std::uint8_t* DbBinaryFile::findCell(const std::uint8_t* table, std::uint32_t columnId,
                                           std::uint32_t rowId) const {
  const std::int32_t column = findColumn(table, columnId);
  const std::int32_t row = findRow(table, rowId);
  if (column < 0 || row < 0) return nullptr;
  return getCell(table, column, row);
}

float DbBinaryFile::getFloat(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  Bytes bytes;
  const std::uint8_t* cell = cellOf(table, column, row, kDbCellFloat, bytes);
  if (!cell) return 0.0f;
  float value;
  std::memcpy(&value, cell + 4, sizeof(value));
  return value;
}

float DbBinaryFile::getAngle(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  return getFloat(table, column, row) * math::kTwoPi / 360.0f;
}

std::int32_t DbBinaryFile::getInt(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  Bytes bytes;
  const std::uint8_t* cell = cellOf(table, column, row, kDbCellInt, bytes);
  return cell ? readI32(cell + 4) : 0;
}

// The string record a string cell points at; null for another type or a
// record outside the file (the layout check does not cover cell values).
const std::uint8_t* DbBinaryFile::stringRecordOf(const std::uint8_t* table, std::int32_t column,
                                                 std::int32_t row) const {
  Bytes bytes;
  const std::uint8_t* cell = cellOf(table, column, row, kDbCellString, bytes);
  if (!cell) return nullptr;
  const std::uint64_t offset = loadLittleEndian32(cell + 4);
  return stringRecordFits(offset, bytes.size) ? bytes.data + offset : nullptr;
}

const char* DbBinaryFile::getString(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  const std::uint8_t* record = stringRecordOf(table, column, row);
  return record ? reinterpret_cast<const char*>(record + 4) : nullptr;
}

std::uint32_t DbBinaryFile::getStringId(const std::uint8_t* table, std::int32_t column, std::int32_t row) const {
  const std::uint8_t* record = stringRecordOf(table, column, row);
  return record ? loadLittleEndian32(record) : 0;
}

float DbBinaryFile::getFloatByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const {
  return getFloat(table, findColumn(table, columnId), findRow(table, rowId));
}

float DbBinaryFile::getAngleByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const {
  return getAngle(table, findColumn(table, columnId), findRow(table, rowId));
}

std::int32_t DbBinaryFile::getIntByKey(const std::uint8_t* table, std::uint32_t columnId,
                                       std::uint32_t rowId) const {
  return getInt(table, findColumn(table, columnId), findRow(table, rowId));
}

const char* DbBinaryFile::getStringByKey(const std::uint8_t* table, std::uint32_t columnId,
                                         std::uint32_t rowId) const {
  return getString(table, findColumn(table, columnId), findRow(table, rowId));
}

std::uint32_t DbBinaryFile::getStringIdByKey(const std::uint8_t* table, std::uint32_t columnId,
                                             std::uint32_t rowId) const {
  return getStringId(table, findColumn(table, columnId), findRow(table, rowId));
}

}  // namespace ovn

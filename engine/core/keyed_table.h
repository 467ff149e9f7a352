#pragma once
// Keyed binary tables: the game's database files. One file holds one or more
// named tables; every name in it (table, column, row, string value) is also
// stored as its name id (name_id.h), so readers look tables, columns and rows
// up by the id of a literal and never compare text.
//
// File (little-endian, offsets from the start of the file, no magic):
//   header, 16 bytes: bytes 0-5 and 7 unused, byte 6 the signed layout
//     version, i32 table count T at 8, i32 offset of the table directory at
//     12 (16 or more: a file of zeros is none); the directory is T i32
//     offsets of table headers.
//   cell layout (versions 9 and below): a table is a grid of 8-byte typed
//     cells {i32 type; value} under column and row keys. Header: name
//     record offset (u16 below version 6, else u32) at 0, i32 columns C at 4,
//     i32 rows R at 8, key record offsets from 16 (C columns, then R rows;
//     u16 each below version 6, else u32), then the cells row after row from
//     the next 4-byte boundary. A string record is {u32 name id; text, NUL}.
//   record layout (version 10 and above): a table is R fixed-layout records.
//     Header: u32 name id at 4, i32 C at 8, i32 R at 12, C column
//     descriptors of 8 bytes {i32 size code; unused} from 16, then the
//     records. Size code s > 0 takes s bytes aligned to s, s < 0 takes -s
//     bytes aligned to -s, 0 nothing; alignment counts from the first
//     record. s = -8 is a string field: an i64 offset of a NUL-terminated
//     text (negative: none) that loading turns into the text's address (null
//     for none). The game's databases read these records through their own
//     record types.
//
// Loading (DbBinaryCore::process, on the loader's thread) checks the whole
// layout against the file size before it writes anything: the directory,
// every table header, key array, key record, cell grid, column descriptor,
// record and string field. A file that does not fit fails the load (the
// loader reports "LoadError: " and the path) with its bytes untouched, so a
// file is either ready with every string relocated or not usable at all.
//
// Reading (DbBinaryFile): a table is the address of its header inside the
// loaded bytes, as findTable and collectTables return it; every operation
// also accepts null. Indices are 0-based and checked: outside the table, and
// on a file that is not ready, the answer is the neutral value (null, -1, 0,
// 0.0). Tables, texts and relocated addresses stay valid while some handle
// holds the file.
//
// Threads: process runs on the loader's thread before READY is stored; a
// DbBinaryFile reads only once its core is READY and is used by one thread.

#include <atomic>
#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"

namespace ovn {

// Cell types of the cell layout; any other type reads as a missing cell.
inline constexpr std::int32_t kDbCellFloat = 1;
inline constexpr std::int32_t kDbCellInt = 2;
inline constexpr std::int32_t kDbCellString = 3;

// The first layout version of the record layout.
inline constexpr std::int8_t kDbRecordLayoutVersion = 10;
// The size code of a relocated string field.
inline constexpr std::int32_t kDbStringFieldCode = -8;

// One loaded keyed table file.
class DbBinaryCore : public LoadCore {
public:
  explicit DbBinaryCore(const char* path) : LoadCore(path) {}
  ~DbBinaryCore() override = default;

  // In LOAD_STATE_READ: records the version byte, checks the layout and
  // relocates the string fields (relocate), then READY; FAILED when the
  // layout does not fit the file. Any other state is only returned.
  LoadState process() override;
  // A database is read whole and checked before use: 32 MiB is far beyond
  // any table the game keeps, and a larger file would only take memory.
  static constexpr std::uint64_t kMaxFileSize = 32ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Byte 6 of the file; 0 until process has read it.
  std::int8_t version() const { return version_.load(); }

private:
  // Checks the whole layout of data()/size(); for the record layout then
  // turns every string field's offset into an address. False, with nothing
  // written, when the layout does not fit.
  bool relocate();

  std::atomic<std::int8_t> version_{0};
};

// The handle of a keyed table file.
class DbBinaryHandle : public LoadHandle {
public:
  ~DbBinaryHandle() override = default;
  // Releases the core held (discarding it now when this was its last
  // reference), then takes the shared DbBinaryCore of path. flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
};

// What a game database embeds to read one keyed table file.
class DbBinaryFile {
public:
  DbBinaryFile() = default;
  // Releases the handle.
  ~DbBinaryFile() = default;
  DbBinaryFile(const DbBinaryFile&) = delete;
  DbBinaryFile& operator=(const DbBinaryFile&) = delete;

  // Starts the shared load of path and sets the step counter to 0.
  void load(const char* path, std::int32_t flag = 0);
  // Step 0: true, and step 1 once the handle no longer loads. Step 1:
  // false. So true while the file loads and once more after it finished.
  bool isLoading();
  void release(bool discardNow);

  // The version byte of a ready file; 0 without one.
  std::int8_t getVersion() const;
  // A ready file of the record layout.
  bool hasRelocations() const;

  // The first table, in directory order, whose name id is id; null without
  // a ready file or such a table.
  const std::uint8_t* findTable(std::uint32_t id) const;
  // Appends every table header, in directory order.
  void collectTables(SimpleVector<const std::uint8_t*>& tables) const;

  // The table's row count (records in the record layout); 0 for null or
  // without a ready file.
  std::int32_t getRowCount(const std::uint8_t* table) const;

  // Cell layout only; a record-layout table has no keys or cells and gives
  // the neutral values.
  // The first column (row) whose key has name id id, or -1.
  std::int32_t findColumn(const std::uint8_t* table, std::uint32_t id) const;
  std::int32_t findRow(const std::uint8_t* table, std::uint32_t id) const;
  // Key texts and the row key's id; null or 0 outside 0..C-1 (0..R-1).
  const char* getColumnKey(const std::uint8_t* table, std::int32_t index) const;
  const char* getRowKey(const std::uint8_t* table, std::int32_t index) const;
  std::uint32_t getRowKeyId(const std::uint8_t* table, std::int32_t index) const;
  // The 8 bytes of cell (column, row); null outside the grid.
  const std::uint8_t* getCell(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  // The cell under the column and row keys of these ids; null when either
  // is missing.
  const std::uint8_t* findCell(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;

  // Typed reads: the value of a cell of the matching type, else 0, 0.0 or
  // null. getAngle takes a float cell as degrees and returns radians.
  // getString's text and getStringId's id come from the string record the
  // cell points at; a record outside the file reads as null and 0.
  float getFloat(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  float getAngle(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  std::int32_t getInt(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  const char* getString(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  std::uint32_t getStringId(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;

  float getFloatByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;
  float getAngleByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;
  std::int32_t getIntByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;
  const char* getStringByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;
  std::uint32_t getStringIdByKey(const std::uint8_t* table, std::uint32_t columnId, std::uint32_t rowId) const;

  const DbBinaryHandle& handle() const { return handle_; }

private:
  struct Bytes;
  // The ready file's bytes; false without them.
  bool readyBytes(Bytes& out) const;
  const std::uint8_t* cellOf(const std::uint8_t* table, std::int32_t column, std::int32_t row,
                             std::int32_t type, Bytes& bytes) const;
  const std::uint8_t* stringRecordOf(const std::uint8_t* table, std::int32_t column, std::int32_t row) const;
  std::int32_t findKey(const std::uint8_t* table, std::uint32_t id, bool rows) const;
  const std::uint8_t* keyRecord(const std::uint8_t* table, std::int32_t index, bool rows) const;

  std::int32_t step_ = 0;
  DbBinaryHandle handle_;
};

}  // namespace ovn

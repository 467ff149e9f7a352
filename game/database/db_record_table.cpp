/*
 * Gives bounds-checked access to fixed-size records inside a loaded file. The constructor checks
 * the table header, the row area and the column layout, and sets the members only when all of them
 * agree with the record size the caller expects. The typed readers then go through field(), which
 * checks row and offset, and return zero or null on a miss. The view points into the file's data,
 * so the file must stay loaded while it is used.
 */
#include "game/database/db_record_table.h"

#include <cstring>

#include "engine/core/keyed_table.h"

namespace vask {
namespace {

constexpr std::uint64_t kTableHeaderSize = 16;
constexpr std::uint64_t kDescriptorSize = 8;

std::int32_t readI32(const std::uint8_t* p) {
  std::int32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Rounds up to the next multiple of width, which must not be zero: 12 with width 8 gives 16.
std::uint64_t alignUp(std::uint64_t at, std::uint64_t width) { return (at + width - 1) / width * width; }

}  // namespace

DbRecordTable::DbRecordTable(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                             const std::uint32_t* textOffsets, std::uint32_t textCount) {
  // Relocations are required because text cells are read as stored pointers.
  if (!table || recordSize == 0 || textCount > kMaxTextFields || !file.hasRelocations()) return;
  const std::uint8_t* data = file.handle().getData();
  const std::uint64_t size = file.handle().getSize();
  // The order matters: table < data is ruled out before the subtraction, which would otherwise
  // turn into a huge unsigned value.
  if (!data || table < data || static_cast<std::uint64_t>(table - data) + kTableHeaderSize > size) return;
  const std::uint64_t offset = static_cast<std::uint64_t>(table - data);
  const std::int32_t columns = readI32(table + 8);
  const std::int32_t rows = readI32(table + 12);
  if (columns < 0 || rows < 0) return;
  const std::uint64_t area = offset + kTableHeaderSize + kDescriptorSize * static_cast<std::uint64_t>(columns);
  // Dividing the remaining bytes avoids a product of rows and record size. With 100 bytes left and
  // 24-byte records, 4 rows pass and 5 are refused.
  if (area > size || (size - area) / recordSize < static_cast<std::uint64_t>(rows)) return;

  // Lay one record out from the descriptors as the loader walks them.
  std::uint64_t at = 0;
  std::uint64_t firstWidth = 0;
  std::uint32_t textsFound = 0;
  for (std::int32_t c = 0; c < columns; ++c) {
    const std::int32_t code = readI32(table + kTableHeaderSize + kDescriptorSize * static_cast<std::uint64_t>(c));
    if (code == 0) continue;
    // Negated in 64 bits because the magnitude of the smallest 32-bit value does not fit in 32
    // bits.
    const std::uint64_t width = code < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(code))
                                         : static_cast<std::uint64_t>(code);
    // Records repeat at recordSize only when it is a multiple of every width.
    if (recordSize % width != 0) return;
    if (firstWidth == 0) firstWidth = width;
    at = alignUp(at, width);
    if (at + width > recordSize) return;
    for (std::uint32_t i = 0; i < textCount; ++i) {
      if (textOffsets[i] == at) {
        // A requested text offset must start a string column; otherwise text() would hand out
        // plain numbers as a pointer.
        if (code != ovn::kDbStringFieldCode) return;
        ++textsFound;
      }
    }
    at += width;
  }
  // The record's end is padded to the first column's width. Columns of 8 and 4 bytes end at 12 and
  // pad to 16, so only a record size of 16 passes. An offset that no column starts at leaves
  // textsFound short and refuses the table.
  if (firstWidth == 0 || alignUp(at, firstWidth) != recordSize || textsFound != textCount) return;

  records_ = data + area;
  rows_ = rows;
  recordSize_ = recordSize;
  for (std::uint32_t i = 0; i < textCount; ++i) textOffsets_[textCount_++] = textOffsets[i];
}

const std::uint8_t* DbRecordTable::field(std::int32_t row, std::uint32_t offset, std::uint32_t width) const {
  const std::uint8_t* base = record(row);
  // The sum is taken in 64 bits so a large offset cannot wrap around and pass the check.
  if (!base || static_cast<std::uint64_t>(offset) + width > recordSize_) return nullptr;
  return base + offset;
}

std::int8_t DbRecordTable::i8(std::int32_t row, std::uint32_t offset) const {
  const std::uint8_t* p = field(row, offset, 1);
  return p ? static_cast<std::int8_t>(*p) : 0;
}

std::uint8_t DbRecordTable::u8(std::int32_t row, std::uint32_t offset) const {
  const std::uint8_t* p = field(row, offset, 1);
  return p ? *p : 0;
}

std::int16_t DbRecordTable::i16(std::int32_t row, std::uint32_t offset) const {
  std::int16_t value = 0;
  // Copied bytewise, so the field's address needs no alignment; a missing field leaves the 0.
  if (const std::uint8_t* p = field(row, offset, 2)) std::memcpy(&value, p, sizeof value);
  return value;
}

std::int32_t DbRecordTable::i32(std::int32_t row, std::uint32_t offset) const {
  std::int32_t value = 0;
  if (const std::uint8_t* p = field(row, offset, 4)) std::memcpy(&value, p, sizeof value);
  return value;
}

float DbRecordTable::f32(std::int32_t row, std::uint32_t offset) const {
  float value = 0.0f;
  if (const std::uint8_t* p = field(row, offset, 4)) std::memcpy(&value, p, sizeof value);
  return value;
}

// Answers just for offsets verified at construction; others give null even if they lie inside the
// record. The 8 bytes read are the pointer itself, not characters.
const char* DbRecordTable::text(std::int32_t row, std::uint32_t offset) const {
  bool checked = false;
  for (std::uint32_t i = 0; i < textCount_ && !checked; ++i) checked = textOffsets_[i] == offset;
  const std::uint8_t* p = checked ? field(row, offset, 8) : nullptr;
  if (!p) return nullptr;
  const char* value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace vask

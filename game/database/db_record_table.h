#pragma once
// DbRecordTable: one table of a keyed table file of the record layout
// (version 10 and above), read in place as fixed-size records.
//
// The reading code fixes each table's record size and the offsets of its
// text fields; the file's column descriptors must agree with both before
// any record is read: the descriptors' record size (fields aligned from the
// record's start, the size a multiple of every field's width) equals the
// reader's, every offset read as text is a relocated string field (size code
// -8), and the header, descriptors and every record lie inside the file
// (computed in 64 bits). A table that fails, a null table, a file that is
// not ready and a file of the cell layout all give an absent table: no rows,
// every record null. Field reads outside a record give 0 (null for texts).
//
// The view points into the file: it is valid while the DbBinaryFile holds
// the file. Reads only; any thread may read once the file is ready.

#include <cstdint>
#include <initializer_list>

namespace ovn {
class DbBinaryFile;
}

namespace vask {

class DbRecordTable {
public:
  DbRecordTable() = default;
  // Checks table (a header of file) for records of recordSize bytes whose
  // text fields lie at textOffsets.
  DbRecordTable(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                std::initializer_list<std::uint32_t> textOffsets)
      : DbRecordTable(file, table, recordSize, textOffsets.begin(), static_cast<std::uint32_t>(textOffsets.size())) {}
  DbRecordTable(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                const std::uint32_t* textOffsets, std::uint32_t textCount);

  bool present() const { return records_ != nullptr; }
  std::int32_t rows() const { return rows_; }
  std::uint32_t recordSize() const { return recordSize_; }
  // Record row, or null outside 0..rows-1.
  const std::uint8_t* record(std::int32_t row) const {
    if (!records_ || row < 0 || row >= rows_) return nullptr;
    return records_ + static_cast<std::uint64_t>(row) * recordSize_;
  }

  // Fields of row at a byte offset; 0 (null) when the row or the field's
  // bytes are outside the table.
  std::int8_t i8(std::int32_t row, std::uint32_t offset) const;
  std::uint8_t u8(std::int32_t row, std::uint32_t offset) const;
  std::int16_t i16(std::int32_t row, std::uint32_t offset) const;
  std::int32_t i32(std::int32_t row, std::uint32_t offset) const;
  float f32(std::int32_t row, std::uint32_t offset) const;
  // Only offsets checked as text fields give a text; others null.
  const char* text(std::int32_t row, std::uint32_t offset) const;

private:
  const std::uint8_t* field(std::int32_t row, std::uint32_t offset, std::uint32_t width) const;

  static constexpr std::uint32_t kMaxTextFields = 96;

  const std::uint8_t* records_ = nullptr;
  std::int32_t rows_ = 0;
  std::uint32_t recordSize_ = 0;
  std::uint32_t textOffsets_[kMaxTextFields] = {};
  std::uint32_t textCount_ = 0;
};

}  // namespace vask

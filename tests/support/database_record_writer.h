#pragma once
// Record tables of the game databases for tests, fuzz seeds and benchmarks:
// a record of a fixed size with fields set at byte offsets and texts at the
// offsets the database reads as texts, turned into a keyed record table
// (keyed_table_writer.h) whose size codes lay exactly that record out: -8
// at each text offset, 4-byte fields where four bytes fit before the next
// text, single bytes elsewhere.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

class DbRecord {
public:
  explicit DbRecord(std::uint32_t size) : bytes_(size, 0) {}

  DbRecord& i8(std::uint32_t offset, std::int8_t value) { return put(offset, &value, 1); }
  DbRecord& u8(std::uint32_t offset, std::uint8_t value) { return put(offset, &value, 1); }
  DbRecord& i16(std::uint32_t offset, std::int16_t value) { return put(offset, &value, 2); }
  DbRecord& i32(std::uint32_t offset, std::int32_t value) { return put(offset, &value, 4); }
  DbRecord& f32(std::uint32_t offset, float value) { return put(offset, &value, 4); }
  // A text at a text offset (a text offset without one is null).
  DbRecord& text(std::uint32_t offset, const std::string& value) {
    texts_[offset] = value;
    return *this;
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::map<std::uint32_t, std::string>& texts() const { return texts_; }

private:
  DbRecord& put(std::uint32_t offset, const void* value, std::uint32_t width);

  std::vector<std::uint8_t> bytes_;
  std::map<std::uint32_t, std::string> texts_;
};

// The size codes of a record of recordSize bytes with texts at textOffsets.
std::vector<std::int32_t> dbRecordSizeCodes(std::uint32_t recordSize, const std::vector<std::uint32_t>& textOffsets);

// The table of records, laid out by dbRecordSizeCodes.
KeyedRecordTable dbRecordTable(const std::string& name, std::uint32_t recordSize,
                               const std::vector<std::uint32_t>& textOffsets, const std::vector<DbRecord>& records);

}  // namespace ovn::test

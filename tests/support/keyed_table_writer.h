#pragma once
// Writes keyed binary table files (engine/core/keyed_table.h) for tests,
// fuzz seeds and benchmarks, in either layout:
//   cell layout (versions 9 and below; u16 key and name offsets below
//     version 6, so such files must stay under 64 KiB), and
//   record layout (version 10 and above), whose string fields hold file
//     offsets of texts placed after the tables.
//
// File order: the 16-byte header (bytes 0-5 and 7 zero), the directory at
// offset 16, each table (cell tables 4-aligned, record tables 8-aligned),
// then the string pool. Every string reference gets its own record or text.
// The writer writes what it is told: raw cell values and raw string offsets
// let tests build damaged files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovn::test {

// One cell of the cell layout: {type, value word}. A string cell with text
// points at a string record {name id; text} written for it; without text its
// value word is written as it stands.
struct KeyedCell {
  std::int32_t type = 0;
  std::uint32_t value = 0;
  std::optional<std::string> text;

  static KeyedCell number(float value);
  static KeyedCell integer(std::int32_t value);
  static KeyedCell string(const std::string& text);
  static KeyedCell raw(std::int32_t type, std::uint32_t value);
};

struct KeyedCellTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::string> rows;
  // Cell (c, r) is cells[c + r * columns]; cells past the end are empty.
  std::vector<KeyedCell> cells;
};

// One field of a record: its value in the column's width (little-endian,
// the low bytes), or for a string field the text to place in the pool.
struct KeyedField {
  std::int64_t value = 0;
  std::optional<std::string> text;

  static KeyedField number(std::int64_t value) { return KeyedField{value, std::nullopt}; }
  static KeyedField string(const std::string& text) { return KeyedField{0, text}; }
};

struct KeyedRecordTable {
  std::string name;                     // stored as its name id
  std::vector<std::int32_t> sizeCodes;  // one per column
  // One field per size code; missing fields are 0.
  std::vector<std::vector<KeyedField>> records;
};

struct KeyedTableFile {
  std::vector<std::uint8_t> bytes;
  // Header offset of each table, in directory order.
  std::vector<std::uint64_t> tables;
  // Record layout: file offset of every field, [table][record][column].
  std::vector<std::vector<std::vector<std::uint64_t>>> fields;
  // Record layout: file offset of each string field's text (or -1 when the
  // field has none), same indexing.
  std::vector<std::vector<std::vector<std::int64_t>>> texts;

  void setI32(std::uint64_t offset, std::int32_t value);
  void setI64(std::uint64_t offset, std::int64_t value);
};

KeyedTableFile writeKeyedCellFile(std::int8_t version, const std::vector<KeyedCellTable>& tables);
KeyedTableFile writeKeyedRecordFile(std::int8_t version, const std::vector<KeyedRecordTable>& tables);

}  // namespace ovn::test

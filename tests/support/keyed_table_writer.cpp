/*
 * Lays out keyed table files in one forward pass, leaving zeros wherever an offset is not yet
 * known. Directory entries are patched as each table starts; string references wait in a pending
 * list until the tables are done, then each is patched with the place its string gets in the pool.
 * The caller picks the layout by the function it calls, and the version is written without a check
 * against it. The record writer also notes where fields and texts landed, so that tests can find
 * them.
 */
#include "tests/support/keyed_table_writer.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// Overwrites width bytes, low byte first, dropping higher bits of value. The bytes must exist
// already: at() throws past the end, so space is filled before it is patched.
void patch(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 16-byte file header and a directory of count zeros at 16.
void writeHeader(ByteWriter& out, std::int8_t version, std::size_t count) {
  out.fill(6).u8(static_cast<std::uint8_t>(version)).u8(0);
  out.i32(static_cast<std::int32_t>(count)).i32(16);
  out.fill(4 * count);
}

// A reference to a string record, written once the pool is placed.
struct PendingRecord {
  std::uint64_t at;
  int width;
  std::string text;
};

}  // namespace

// Stores the float's bit pattern, not a converted number: 1.0f becomes 0x3F800000.
KeyedCell KeyedCell::number(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return KeyedCell{1, bits, std::nullopt};
}
KeyedCell KeyedCell::integer(std::int32_t value) { return KeyedCell{2, static_cast<std::uint32_t>(value), std::nullopt}; }
KeyedCell KeyedCell::string(const std::string& text) { return KeyedCell{3, 0, text}; }
KeyedCell KeyedCell::raw(std::int32_t type, std::uint32_t value) { return KeyedCell{type, value, std::nullopt}; }

void KeyedTableFile::setI32(std::uint64_t offset, std::int32_t value) {
  patch(bytes, offset, static_cast<std::uint32_t>(value), 4);
}
void KeyedTableFile::setI64(std::uint64_t offset, std::int64_t value) {
  patch(bytes, offset, static_cast<std::uint64_t>(value), 8);
}

KeyedTableFile writeKeyedCellFile(std::int8_t version, const std::vector<KeyedCellTable>& tables) {
  const bool wide = version >= 6;
  const int keyWidth = wide ? 4 : 2;
  ByteWriter out;
  KeyedTableFile file;
  std::vector<PendingRecord> pending;
  writeHeader(out, version, tables.size());

  for (std::size_t t = 0; t < tables.size(); ++t) {
    const KeyedCellTable& table = tables[t];
    out.align(4);
    const std::uint64_t header = out.size();
    file.tables.push_back(header);
    patch(out.bytes(), 16 + 4 * t, header, 4);

    // The name offset sits at the table header's start. With 2-byte keys it takes half of the four
    // bytes filled next, and the rest stay zero.
    pending.push_back({header, keyWidth, table.name});
    out.fill(4);
    out.i32(static_cast<std::int32_t>(table.columns.size())).i32(static_cast<std::int32_t>(table.rows.size())).fill(4);
    for (const std::string& key : table.columns) {
      pending.push_back({out.size(), keyWidth, key});
      out.fill(keyWidth);
    }
    for (const std::string& key : table.rows) {
      pending.push_back({out.size(), keyWidth, key});
      out.fill(keyWidth);
    }
    // An odd number of 2-byte keys would leave the cells off a 4-byte boundary.
    out.align(4);
    const std::size_t cellCount = table.columns.size() * table.rows.size();
    for (std::size_t i = 0; i < cellCount; ++i) {
      const KeyedCell cell = i < table.cells.size() ? table.cells[i] : KeyedCell{};
      out.i32(cell.type);
      // Queued after the type word, so the position is that of the value word, which is 4 bytes
      // wide in every version.
      if (cell.text) pending.push_back({out.size(), 4, *cell.text});
      out.u32(cell.value);
    }
  }

  for (const PendingRecord& record : pending) {
    // The size before the append is the record's own offset, so the patch has to come first.
    patch(out.bytes(), record.at, out.size(), record.width);
    out.u32(crc32String(record.text.c_str())).text(record.text, true);
  }
  file.bytes = out.bytes();
  return file;
}

KeyedTableFile writeKeyedRecordFile(std::int8_t version, const std::vector<KeyedRecordTable>& tables) {
  ByteWriter out;
  KeyedTableFile file;
  struct PendingText {
    std::uint64_t at;
    std::string text;
    std::size_t table, record, column;
  };
  std::vector<PendingText> pending;
  writeHeader(out, version, tables.size());

  for (std::size_t t = 0; t < tables.size(); ++t) {
    const KeyedRecordTable& table = tables[t];
    out.align(8);
    const std::uint64_t header = out.size();
    file.tables.push_back(header);
    patch(out.bytes(), 16 + 4 * t, header, 4);
    out.u32(0).u32(crc32String(table.name.c_str()));
    out.i32(static_cast<std::int32_t>(table.sizeCodes.size())).i32(static_cast<std::int32_t>(table.records.size()));
    for (std::int32_t code : table.sizeCodes) out.i32(code).u32(0);

    const std::uint64_t area = out.size();
    // Runs on across the table's records without a reset, so a record starts right where the last
    // one ended, apart from alignment.
    std::uint64_t at = 0;
    file.fields.emplace_back();
    file.texts.emplace_back();
    for (std::size_t r = 0; r < table.records.size(); ++r) {
      file.fields[t].emplace_back();
      file.texts[t].emplace_back();
      for (std::size_t c = 0; c < table.sizeCodes.size(); ++c) {
        const std::int32_t code = table.sizeCodes[c];
        // Widened before the negation, since the lowest 32-bit value has no positive counterpart.
        const std::uint64_t width = code < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(code))
                                             : static_cast<std::uint64_t>(code);
        // Rounds up to a multiple of the width, counted from area. With codes 4 and 1, record 0
        // has its fields at 0 and 4, and record 1 moves from 5 to 8, then 12. A zero width would
        // divide by zero; such a field takes no bytes.
        if (width) at = (at + width - 1) / width * width;
        file.fields[t][r].push_back(area + at);
        file.texts[t][r].push_back(-1);
        const KeyedField field = c < table.records[r].size() ? table.records[r][c] : KeyedField{};
        // Covers the alignment gap and the field together, so the patch below has bytes to write
        // to.
        out.fill(area + at + width - out.size());
        // Text in a column of another code is ignored. A -8 field without text keeps its raw value
        // as the offset, and its texts entry stays -1.
        if (code == -8 && field.text) pending.push_back({area + at, *field.text, t, r, c});
        patch(out.bytes(), area + at, static_cast<std::uint64_t>(field.value), static_cast<int>(width < 8 ? width : 8));
        at += width;
      }
    }
  }

  for (const PendingText& text : pending) {
    const std::int64_t offset = static_cast<std::int64_t>(out.size());
    patch(out.bytes(), text.at, static_cast<std::uint64_t>(offset), 8);
    file.texts[text.table][text.record][text.column] = offset;
    out.text(text.text, true);
  }
  file.bytes = out.bytes();
  return file;
}

}  // namespace ovn::test

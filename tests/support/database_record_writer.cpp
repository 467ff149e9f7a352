/*
 * Turns fixed-size byte records into keyed record tables. One walk over the layout, layOut, drives
 * both the size codes and the field values, so the two lists agree in count and order. Numbers
 * come from a record's bytes, texts from its separate map.
 */
#include "tests/support/database_record_writer.h"

#include <algorithm>
#include <cstring>

namespace ovn::test {

DbRecord& DbRecord::put(std::uint32_t offset, const void* value, std::uint32_t width) {
  // A write that would run past the record's end is dropped whole.
  if (offset + width <= bytes_.size()) std::memcpy(bytes_.data() + offset, value, width);
  return *this;
}

namespace {

bool isText(const std::vector<std::uint32_t>& texts, std::uint32_t at) {
  return std::find(texts.begin(), texts.end(), at) != texts.end();
}

// Walks the layout, calling field(offset, code) for each field.
template <class Field>
void layOut(std::uint32_t recordSize, const std::vector<std::uint32_t>& texts, Field&& field) {
  std::uint32_t at = 0;
  while (at < recordSize) {
    if (isText(texts, at)) {
      field(at, -8);
      at += 8;
      continue;
    }
    bool word = at % 4 == 0 && at + 4 <= recordSize;
    // A text starting inside the next four bytes forces single bytes: size 14 with a text at 6
    // gives 4, 1, 1, -8.
    for (std::uint32_t b = 1; word && b < 4; ++b) word = !isText(texts, at + b);
    field(at, word ? 4 : 1);
    at += word ? 4 : 1;
  }
}

}  // namespace

std::vector<std::int32_t> dbRecordSizeCodes(std::uint32_t recordSize, const std::vector<std::uint32_t>& textOffsets) {
  std::vector<std::int32_t> codes;
  layOut(recordSize, textOffsets, [&](std::uint32_t, std::int32_t code) { codes.push_back(code); });
  return codes;
}

KeyedRecordTable dbRecordTable(const std::string& name, std::uint32_t recordSize,
                               const std::vector<std::uint32_t>& textOffsets, const std::vector<DbRecord>& records) {
  KeyedRecordTable table{name, dbRecordSizeCodes(recordSize, textOffsets), {}};
  for (const DbRecord& record : records) {
    std::vector<KeyedField> fields;
    layOut(recordSize, textOffsets, [&](std::uint32_t at, std::int32_t code) {
      if (code == -8) {
        const auto text = record.texts().find(at);
        fields.push_back(text != record.texts().end() ? KeyedField::string(text->second) : KeyedField::number(-1));
        return;
      }
      // Stays 0 for a field that a record shorter than recordSize does not wholly hold.
      std::int64_t value = 0;
      const std::uint32_t width = static_cast<std::uint32_t>(code);
      if (at + width <= record.bytes().size()) {
        // Widened without sign: an i32 of -1 comes out as 4294967295.
        std::uint32_t raw = 0;
        std::memcpy(&raw, record.bytes().data() + at, width);
        value = raw;
      }
      fields.push_back(KeyedField::number(value));
    });
    table.records.push_back(std::move(fields));
  }
  return table;
}

}  // namespace ovn::test

#pragma once
// Builds D2a message tables: UTF-16 text with a byte-order mark, a header
// row whose fourth cell is the pool size, then one row per message (first
// cell, text), cells split by tabs and rows ended by CR LF. A cell holding
// a tab, CR or '|' is quoted with '|', its '|' doubled.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct MessageTableRow {
  std::u16string first;  // the id, or a comment, "Version", empty
  std::u16string text;
};

// The table as code units, the byte-order mark (0xFEFF) first.
std::u16string writeMessageTableText(const std::vector<MessageTableRow>& rows, std::int32_t headerSize = 0);

// The units as file bytes, little- or big-endian.
std::vector<std::uint8_t> messageTableBytes(const std::u16string& units, bool bigEndian);

}  // namespace ovn::test

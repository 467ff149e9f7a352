/*
 * Builds the table as UTF-16 code units first and turns them into bytes in a separate step, so one
 * text can be output in either byte order.
 */
#include "tests/support/message_table_writer.h"

namespace ovn::test {
namespace {

// A cell without special characters is copied as it is, an empty one adding nothing; a|b becomes
// |a||b|.
void appendCell(std::u16string& out, const std::u16string& cell) {
  if (cell.find_first_of(u"\t\r|") == std::u16string::npos) {
    out += cell;
    return;
  }
  out += u'|';
  for (char16_t c : cell) {
    if (c == u'|') out += u'|';
    out += c;
  }
  out += u'|';
}

}  // namespace

std::u16string writeMessageTableText(const std::vector<MessageTableRow>& rows, std::int32_t headerSize) {
  std::u16string out(1, char16_t{0xFEFF});
  out += u"Id\tText\tNote\t";
  // The digits are ASCII, so each char widens directly to one code unit.
  for (char c : std::to_string(headerSize)) out += static_cast<char16_t>(c);
  out += u"\r\n";
  for (const MessageTableRow& row : rows) {
    appendCell(out, row.first);
    out += u'\t';
    appendCell(out, row.text);
    out += u"\r\n";
  }
  return out;
}

// Each unit is split on its own, so the leading 0xFEFF becomes FF FE in little-endian and FE FF in
// big-endian.
std::vector<std::uint8_t> messageTableBytes(const std::u16string& units, bool bigEndian) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

}  // namespace ovn::test

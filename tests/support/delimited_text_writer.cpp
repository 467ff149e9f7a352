/*
 * Appends fields to one growing string; every field goes through raw(), which alone places the
 * delimiters.
 */
#include "tests/support/delimited_text_writer.h"

namespace ovn::test {

DelimitedTextWriter& DelimitedTextWriter::raw(const std::string& text) {
  // Tests the flag, not the text, so an empty first field still gets a delimiter after it.
  if (lineStarted_) text_ += delimiter_;
  text_ += text;
  lineStarted_ = true;
  return *this;
}

DelimitedTextWriter& DelimitedTextWriter::field(const std::string& text) {
  bool quote = false;
  for (char c : text) {
    if (c == delimiter_ || c == quote_ || c == '\r' || c == '\n') quote = true;
  }
  if (!quote) return raw(text);
  std::string quoted(1, quote_);
  for (char c : text) {
    quoted += c;
    // With the default quote, a"b becomes "a""b".
    if (c == quote_) quoted += c;
  }
  quoted += quote_;
  return raw(quoted);
}

DelimitedTextWriter& DelimitedTextWriter::endLine() {
  text_ += lineEnd_;
  lineStarted_ = false;
  return *this;
}

DelimitedTextWriter& DelimitedTextWriter::line(const std::string& key, const std::string& value) {
  return field(key).field(value).endLine();
}

std::vector<std::uint8_t> DelimitedTextWriter::utf16Bytes() const {
  std::vector<std::uint8_t> out = {0xFF, 0xFE};
  for (char c : text_) {
    // Each byte is widened as it is, not decoded, so a multi-byte UTF-8 character becomes several
    // code units.
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

}  // namespace ovn::test

#pragma once
// Builds delimited text fixtures: key and value tables as the configuration
// files hold them (a tab between the fields, CR LF after each line), with
// fields quoted where they must be.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

class DelimitedTextWriter {
public:
  explicit DelimitedTextWriter(char delimiter = '\t', std::string lineEnd = "\r\n", char quote = '"')
      : delimiter_(delimiter), lineEnd_(std::move(lineEnd)), quote_(quote) {}

  // Appends a field after the previous one of the line. A field holding the
  // delimiter, the quote, CR or LF is quoted, its quotes doubled.
  DelimitedTextWriter& field(const std::string& text);
  // Appends a field as it stands, never quoted.
  DelimitedTextWriter& raw(const std::string& text);
  DelimitedTextWriter& endLine();
  // field(key), field(value), endLine().
  DelimitedTextWriter& line(const std::string& key, const std::string& value);

  const std::string& text() const { return text_; }
  std::vector<std::uint8_t> bytes() const { return {text_.begin(), text_.end()}; }
  // The text as little-endian UTF-16 after a byte-order mark, each byte of
  // the text one code unit (for ASCII fixtures).
  std::vector<std::uint8_t> utf16Bytes() const;

private:
  char delimiter_;
  std::string lineEnd_;
  char quote_;
  std::string text_;
  bool lineStarted_ = false;
};

}  // namespace ovn::test

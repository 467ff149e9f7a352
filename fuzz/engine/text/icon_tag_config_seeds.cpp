/*
 * Writes icon tables as comma-separated text: a normal one, one with repeated and short rows, and
 * one with overlong or malformed fields.
 */
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

namespace {

ovn::fuzz::Seed table(const std::vector<std::vector<std::string>>& rows) {
  // Going through the writer leaves separators and line ends to it, so a row may have any number
  // of fields, even a single empty one.
  ovn::test::DelimitedTextWriter writer(',');
  for (const std::vector<std::string>& row : rows) {
    for (const std::string& field : row) writer.field(field);
    writer.endLine();
  }
  return writer.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(icon_tag_config) {
  return {
      table({{"; keyword", "name", "file", "width", "height", "offset x", "offset y", "label", "speed"},
             {"icon", "star", "com_i_icon_star_00", "32", "32", "0", "-4", "loop", "1"}}),
      table({{"icon", "star", "a", "8", "8", "1.5", "2", "", ""}, {"icon", "star", "b"}, {"other", "x"}, {""}}),
      table({{"icon", std::string(100, 'n'), std::string(300, 'f'), "1e9", "-0", "..", "3.2.1", std::string(80, 'l')}}),
  };
}

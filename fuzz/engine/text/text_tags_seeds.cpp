/*
 * Builds inputs for both kinds the tag harness takes, chosen by the first byte: 0 for a player's
 * name with a text, 1 for an icon table. Whole and damaged tags and rows are mixed.
 */
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

namespace {

// A seed of a player's name and a text.
ovn::fuzz::Seed named(const std::u16string& name, const std::u16string& text) {
  // The length byte counts UTF-16 units, and the harness doubles it to find the text: "Ann" stores
  // 3, so 6 name bytes follow and the text starts at byte 8. A name over 255 units would wrap the
  // count and shift that split.
  ovn::fuzz::Seed seed{0, static_cast<std::uint8_t>(name.size())};
  const ovn::fuzz::Seed nameUnits = ovn::fuzz::utf16Units(name);
  const ovn::fuzz::Seed textUnits = ovn::fuzz::utf16Units(text);
  seed.insert(seed.end(), nameUnits.begin(), nameUnits.end());
  seed.insert(seed.end(), textUnits.begin(), textUnits.end());
  return seed;
}

// An icon table as the sample tree writes it.
ovn::fuzz::Seed iconTable(const std::vector<std::vector<std::string>>& rows) {
  ovn::test::DelimitedTextWriter table(',');
  for (const auto& row : rows) {
    for (const std::string& field : row) table.field(field);
    // Rows need not be equally long; {"icon"} becomes a line of one field.
    table.endLine();
  }
  return ovn::fuzz::selected(1, table.bytes());
}

}  // namespace

// After loading a table the harness draws a fixed text asking for icons "coin" and U+00E9, so
// these tables use those names.
OVN_FUZZ_SEEDS(text_tags) {
  return {
      iconTable({{"; keyword", "name", "file", "width", "height", "offset x", "offset y", "label", "speed"},
                 {"icon", "coin", "no_such_icon", "32", "32", "0", "-4", "loop", "1"}}),
      iconTable({{"icon", "coin", "x", "32", "0", "", "", "", ""}, {"", "icon"}, {"icon"}, {"icon", "\xC3\xA9"}}),
      named(u"Ann", u"<fade>Hi <name/given>,<br><color/RED>look</color> <$61>here</>!<wait_return>Next</fade>"),
      named(u"<name/family>", u"<name/family> <name/given>"),
      named(u"", u"<h_center>a</h_center><$center>b</$center><v_center>c</v_center><dot>ab</dot></dot><dot>"),
      named(u"x", u"<picture/CIRCLE> <emoticon/PAD_CROSS><icon/coin></icon> \u25A0\u25A0\u25A0\u25A0\u25A0 <heart>"),
      named(u"y", u"<cyber>abcdef</cyber><ruby/[RED][BLUE]xy>AB</ruby><glow/3>g</glow><font/2>f</font>"
                  u"<olfont>o</olfont><comma><berserk><color/RED"),
      named(u"z", u"<mestag/07>a</mestag><center><center><center><center><center><center><center><center><center>"),
  };
}

// Seeds of seamless_strips: an empty message, a short line with a split
// name, two lines of which the second is short (indented), the enemy's
// colours in language 1, separators only in both kinds, and a 10 KB line
// in both kinds.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

// flags, then line 1, line 2 and the name, each ended by a zero unit.
Seed message(std::uint8_t flags, const std::u16string& line1, const std::u16string& line2,
             const std::u16string& name) {
  std::u16string units = line1;
  units.push_back(0);
  units += line2;
  units.push_back(0);
  units += name;
  return ovn::fuzz::selected(flags, ovn::fuzz::utf16Units(units));
}

}  // namespace

OVN_FUZZ_SEEDS(seamless_strips) {
  return {
      Seed{0},
      message(0x40, u"Hold the line!", u"", u"Ada\u30FBRune"),
      message(0x45, u"Enemy reinforcements", u"Go", u"Boss"),
      message(0x07, u"Retreat to the gate now", u"Fall back, all of you", u"Ada\nRune\u30FBX"),
      message(0x20, u"\u30FB\u30FB\n\n", u"\n", u"\u30FB\n\u30FB"),
      message(0x24, u"\u30FB", u"\n\n", u"\u30FB"),
      message(0x10, std::u16string(5120, u'A'), std::u16string(40, u'\u3042'), std::u16string(200, u'N')),
      message(0x14, std::u16string(5120, u'A'), std::u16string(40, u'\u3042'), std::u16string(200, u'N')),
  };
}

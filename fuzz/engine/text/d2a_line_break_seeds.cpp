#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed lineUnits(const std::u16string& s) {
  ovn::fuzz::Seed seed;
  for (char16_t c : s) {
    seed.push_back(static_cast<std::uint8_t>(c & 0xFF));
    seed.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(d2a_line_break) {
  return {lineUnits(u"hello world"), lineUnits(u"well-known"), lineUnits(u" \"word\" "), lineUnits(u"\u4E00\u3002\u300C\u4E00\u3003"),
          lineUnits(u"  \n\nx \uFF09")};
}

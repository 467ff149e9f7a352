#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed units(const std::u16string& s) {
  ovn::fuzz::Seed seed;
  for (char16_t c : s) {
    seed.push_back(static_cast<std::uint8_t>(c & 0xFF));
    seed.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(script_text) {
  return {units(u"ab<wait_return>cd"), units(u"<mestag/61>a</mestag>b"), units(u"<s/x|y||z|>"),
          units(u"a<br>b<center/x>c</ruby>d"), units(u"<a><a><a/<b>c>"), units(u"<fade>x</fade><icon/coin>")};
}

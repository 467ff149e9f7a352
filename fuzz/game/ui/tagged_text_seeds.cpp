// Seeds of the tagged-text target: key-help texts as the text database
// holds them (icons in tags, message styles, an outline-font pair), a text
// whose last "<" has no ">", and tags inside tags.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed utf16(const std::u16string& text) {
  ovn::fuzz::Seed seed;
  for (const char16_t unit : text) {
    seed.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    seed.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(tagged_text) {
  return {utf16(u"<key_decide> Decide  <key_cancel> Back"), utf16(u"<$01>S</>tart <glow/3>now</glow>"),
          utf16(u"<olfont>\u30E1\u30CB\u30E5\u30FC</olfont>"), utf16(u"a > b < c"), utf16(u"<<a>b>c<"),
          utf16(u"")};
}

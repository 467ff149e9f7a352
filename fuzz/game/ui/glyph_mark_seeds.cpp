// Seeds of the glyph-mark target: the sample tree's start-up texts with a
// mark inside each, left and centred; a help text with colour tags over
// two lines, a fitted right-aligned text with a run of dashes, a text of
// broken and unclosed tags, and a mark past its text.
#include <cstring>
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/sample_tree.h"

namespace {

ovn::fuzz::Seed markSeed(std::int16_t index, std::uint8_t align, std::uint8_t alignV, std::uint8_t flags,
                         const float (&values)[4], const std::u16string& text) {
  const auto raw = static_cast<std::uint16_t>(index);
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8), align, alignV,
                       flags};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
  seed.insert(seed.end(), bytes, bytes + sizeof(values));
  const ovn::fuzz::Seed units = ovn::fuzz::utf16Units(text);
  seed.insert(seed.end(), units.begin(), units.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(glyph_mark) {
  std::vector<ovn::fuzz::Seed> seeds;
  const float plain[4] = {-1.0f, 4.0f, 16.0f, 20.0f};
  std::uint8_t align = 0;
  for (const ovn::test::sample::StartupText& text : ovn::test::sample::kStartupTexts) {
    const std::u16string stored(text.stored);
    seeds.push_back(markSeed(static_cast<std::int16_t>(stored.size() / 2), align++ % 2, 0, 0, plain, stored));
  }
  seeds.push_back(markSeed(9, 0, 0, 0, plain, u"Press <$14>\u3000</> to\ndecide <$03>[ ]</> here"));
  const float fitted[4] = {120.0f, 2.0f, 16.0f, 16.0f};
  seeds.push_back(markSeed(6, 2, 2, 1, fitted, u"a\u2015\u2015\u2015b---c\n--\u2015-"));
  seeds.push_back(markSeed(3, 1, 1, 0, plain, u"<$1><$123></<$99>\n</>\n\n<"));
  seeds.push_back(markSeed(400, 0, 0, 0, plain, u"short"));
  return seeds;
}

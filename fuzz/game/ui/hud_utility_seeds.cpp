// Seeds of the HUD helpers' target: the sample tree's texts (colour tags,
// the item messages' "[value]"), each with a pattern and a replacement, a
// nine-slice panel narrower than its borders and two crossing segments;
// and texts with an unpaired surrogate and broken, nested tags.
#include <cstring>
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/sample_tree.h"

namespace {

ovn::fuzz::Seed hudSeed(std::uint8_t kind, const std::u16string& pattern, const std::u16string& replacement,
                        const std::u16string& text) {
  ovn::fuzz::Seed seed{kind, static_cast<std::uint8_t>(pattern.size()), static_cast<std::uint8_t>(replacement.size())};
  // uv, centre, size, borders, texture size; then segments a1, a2, b1, b2.
  const float values[22] = {0, 0, 1, 1, 960, 540, 100, 40, 64, 64, 16, 16, 256, 128, 0, 0, 2, 2, 0, 2, 2, 0};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
  seed.insert(seed.end(), bytes, bytes + sizeof(values));
  const ovn::fuzz::Seed units = ovn::fuzz::utf16Units(pattern + replacement + text);
  seed.insert(seed.end(), units.begin(), units.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(hud_utility) {
  std::vector<ovn::fuzz::Seed> seeds;
  std::uint8_t kind = 0;
  for (const ovn::test::sample::StartupText& text : ovn::test::sample::kStartupTexts) {
    seeds.push_back(hudSeed(kind++ % 6, u"[value]", u"120", text.stored));
  }
  seeds.push_back(hudSeed(2, u"a", u"aa", u"<color/RED>a</color><color/BLUE>"));
  seeds.push_back(hudSeed(5, u"<", u"</>", u"<color/<color/GREEN>YELLOW></color"));
  seeds.push_back(hudSeed(1, u"\xD800", u"x", u"\xD800<color/RED>\xDC00</color>\xDBFF"));
  return seeds;
}

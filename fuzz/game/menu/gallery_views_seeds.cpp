// Seeds of the gallery views target: heroes with ordinary group counts, a
// first group larger than the skills and a negative one, template texts
// holding later tags and cut-off tags, each hero shown in turn (and none),
// then frames of moves, decides and cancels.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

// Bytes 193 to 252 of a hero record: gender, profile value, six ratings,
// the first-group count, a pad byte, then the skill, parameter and
// encyclopedia lists (eight i16 each, low byte first).
std::vector<std::uint8_t> heroBytes(std::uint8_t gender, std::int8_t group1, std::int32_t skills) {
  std::vector<std::uint8_t> bytes(60, 0);
  bytes[0] = gender;
  for (int i = 0; i < 6; ++i) bytes[2 + i] = static_cast<std::uint8_t>(i + 1);
  bytes[8] = static_cast<std::uint8_t>(group1);
  for (int i = 0; i < skills; ++i) {
    bytes[9 + 2 * i] = static_cast<std::uint8_t>(100 + i);
    bytes[25 + 2 * i] = static_cast<std::uint8_t>(i + 1);
    bytes[41 + 2 * i] = static_cast<std::uint8_t>(10 + i);
  }
  return bytes;
}

ovn::fuzz::Seed gallerySeed(const std::vector<std::vector<std::uint8_t>>& heroes, std::uint8_t choice,
                            const std::vector<std::u16string>& texts, std::uint8_t language,
                            const std::vector<std::uint8_t>& frames) {
  ovn::fuzz::Seed seed;
  for (const auto& hero : heroes) seed.insert(seed.end(), hero.begin(), hero.end());
  seed.push_back(choice);
  for (const std::u16string& text : texts) {
    const ovn::fuzz::Seed units = ovn::fuzz::utf16Units(text + u'\0');
    seed.insert(seed.end(), units.begin(), units.end());
  }
  seed.push_back(language);
  seed.insert(seed.end(), frames.begin(), frames.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(gallery_views) {
  const std::vector<std::vector<std::uint8_t>> heroes = {heroBytes(1, 2, 3), heroBytes(0, 4, 4),
                                                         heroBytes(0, 127, 2), heroBytes(1, -5, 8)};
  const std::vector<std::u16string> plain = {u"sky",   u"tall",  u"light", u"A long story.", u"Final",
                                             u"Ends.", u"Name",  u"[param1]/[param6]", u"male",
                                             u"E",     u"Skill", u"About the skill"};
  const std::vector<std::u16string> tagged = {u"<ruby/so>sora</ruby>", u"tall [weight]", u"[weight:][param]",
                                              u"[detail][detail", u"<ruby/", u"<", u"[gender]",
                                              u"[param1][param1][param7]", u"[attri:]", u"", u"<glow/3>x",
                                              u"\xD800"};
  // 3 up, 1 down, 2 decide... ops: 0 none, 1 up, 2 down, 3 decide, 4 cancel;
  // the high bits hand the event view a kind and ask for a change.
  const std::vector<std::uint8_t> walk = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
  const std::vector<std::uint8_t> busy = {0x87, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0xA1, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0xFF, 4, 4, 4, 0xC7, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 4};
  return {gallerySeed(heroes, 0, plain, 0, walk), gallerySeed(heroes, 1, tagged, 0, busy),
          gallerySeed(heroes, 2, plain, 1, busy), gallerySeed(heroes, 3, tagged, 2, walk),
          gallerySeed(heroes, 4, plain, 0, walk)};
}

// Seeds of the online result target: four ordinary records (this machine,
// a friend, an AI slot, an empty slot) of two players; names that fill
// their 64 bytes and titles their 64 units; bad UTF-8; the extreme scores
// with the table of extreme points; then frames of time steps and draws.
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/seeds.h"

namespace {

struct Record {
  std::string name;  // at most 64 bytes, padded with zeros
  std::u16string title;
  std::uint8_t flags = 8;  // valid
  std::int32_t hero = 1;
  std::int32_t scores[5] = {};
};

void putRecordWord(ovn::fuzz::Seed& seed, std::int32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  seed.insert(seed.end(), bytes, bytes + 4);
}

ovn::fuzz::Seed resultSeed(const Record (&records)[4], std::uint8_t humans, const std::vector<std::uint8_t>& frames) {
  ovn::fuzz::Seed seed;
  for (const Record& r : records) {
    std::string name = r.name.substr(0, 64);
    name.resize(64, '\0');
    seed.insert(seed.end(), name.begin(), name.end());
    const std::u16string title = r.title.substr(0, 64);
    seed.push_back(static_cast<std::uint8_t>(title.size()));
    const ovn::fuzz::Seed units = ovn::fuzz::utf16Units(title);
    seed.insert(seed.end(), units.begin(), units.end());
    seed.push_back(r.flags);
    putRecordWord(seed, r.hero);
    putRecordWord(seed, 0);
    for (std::int32_t score : r.scores) putRecordWord(seed, score);
    putRecordWord(seed, 0);
  }
  seed.push_back(humans);
  seed.push_back(1);
  seed.insert(seed.end(), frames.begin(), frames.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(multi_result) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const Record ordinary[4] = {{"host", u"Rookie", 8 | 4, 1, {12, 3, 2, 5, 900}},
                              {"friend", u"Veteran", 8 | 2, 2, {12, 1, 4, 5, 700}},
                              {"", u"", 8 | 1, 3, {4, 6, 0, 1, 100}},
                              {"", u"", 0, -1, {}}};
  const Record full[4] = {{std::string(64, 'A'), std::u16string(64, u'T'), 8 | 4, 1, {1, 1, 1, 1, 1}},
                          {std::string(64, '\xE3'), std::u16string(64, u'\xD800'), 8, 2, {1, 1, 1, 1, 1}},
                          {"b\x80x\xE3\x81", u"", 8, 3, {}},
                          {"\xF0\x9F\x98\x80\xFF\xFE", u"", 8, 4, {}}};
  const Record extreme[4] = {{"a", u"", 8, kMax, {kMax, kMin, kMax, kMin, kMax}},
                             {"b", u"", 8 | 4, kMin, {kMin, kMax, kMin, kMax, kMin}},
                             {"c", u"", 0, 0, {kMax, kMin, kMax, kMax, kMax}},
                             {"d", u"", 8, 30, {kMax, kMin, 0, 0, 0}}};
  return {resultSeed(ordinary, 2, {2, 0x12, 2, 15, 15}), resultSeed(full, 2, {0x1F, 0x1F, 0x1F}),
          resultSeed(extreme, 3, {1, 0x11, 15}), resultSeed(ordinary, 0, {})};
}

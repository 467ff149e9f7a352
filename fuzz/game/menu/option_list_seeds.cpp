// Seeds of the option list target: a page of one entry, a page of every
// widget type, a long page scrolled to both ends and wrapped, a page of
// odd floats (NaN, infinity, 0.54, one ulp below 3.2) applied into a
// shorter page, and a page swapped for an empty one while a row moves.
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

void entry(Seed& seed, std::uint8_t kind, std::uint32_t value, float number, std::uint8_t choices) {
  seed.push_back(kind);  // type = kind - 2
  seed.push_back(9);     // item id 1
  seed.push_back(0);
  for (int b = 0; b < 4; ++b) seed.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
  std::uint8_t bytes[4];
  std::memcpy(bytes, &number, 4);
  seed.insert(seed.end(), bytes, bytes + 4);
  seed.push_back(choices);
  for (std::uint8_t c = 0; c < (choices ? choices : 1); ++c) seed.push_back(0);
}

Seed page(const std::vector<std::uint8_t>& kinds, float number = 0.5f) {
  Seed seed{static_cast<std::uint8_t>(kinds.size())};
  for (std::uint8_t kind : kinds) entry(seed, kind, 1, number, kind >= 3 && kind <= 6 ? kind - 2 : 0);
  return seed;
}

Seed then(Seed seed, const std::vector<std::uint8_t>& more) {
  seed.insert(seed.end(), more.begin(), more.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(option_list) {
  std::vector<std::uint8_t> every;
  for (std::uint8_t k = 0; k < 12; ++k) every.push_back(k);
  std::vector<std::uint8_t> longPage(45, 7);
  std::vector<std::uint8_t> frames;
  for (int i = 0; i < 50; ++i) frames.push_back(i % 10 == 9 ? 0 : 2);
  frames.insert(frames.end(), {1, 0, 1, 0, 8, 8, 4, 0x41, 0x4A});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Seed odd{4};
  entry(odd, 8, 0, nan, 0);
  entry(odd, 8, 0, inf, 0);
  entry(odd, 8, 0, 0.54f, 0);
  entry(odd, 8, 0, 3.1999998f, 0);
  odd = then(odd, {8, 2, 8, 2, 0x18, 2});
  odd = then(odd, page({8, 8}));
  return {then(page({7}), {1, 2, 8, 4, 0}),
          then(page(every), {2, 2, 8, 2, 4, 2, 0x60, 0x61, 0x50, 0x30, 7, 9, 0}),
          then(page(longPage), frames),
          odd,
          then(then(page({3, 4, 5, 6}), {2, 0x20}), then(page({}), {2, 1, 0x20, 1, 7})),
          // A check bar whose record index is the least int, then moved.
          Seed{1, 7, 0x14, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0x3f, 0, 0, 1, 0xd3, 8, 4, 0}};
}

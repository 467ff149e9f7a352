// Seeds of the jamming set-up target: no all-mask, two groups, ten groups
// with a count beyond them, and repeated group names.
#include "fuzz/seeds.h"

namespace {

// An all-mask name of n bytes, a count, then per group: name, mask, 16
// sectors, and the trailing bytes of the updates and flags.
std::vector<std::uint8_t> stageSeed(std::uint8_t allMask, std::uint32_t count, std::uint8_t sameNames) {
  std::vector<std::uint8_t> seed;
  seed.push_back(allMask);
  for (std::uint8_t i = 0; i < allMask; ++i) seed.push_back('m');
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  for (std::uint8_t g = 0; g < 10; ++g) {
    seed.push_back(2);
    seed.push_back('g');
    seed.push_back(static_cast<std::uint8_t>(sameNames ? '0' : '0' + g));
    seed.push_back(g % 2 ? 0 : 1);
    if (g % 2 == 0) seed.push_back('k');
    for (std::uint8_t s = 0; s < 16; ++s) seed.push_back(s < 2 ? static_cast<std::uint8_t>(g + s) : 0);
  }
  for (std::uint8_t t : {10, 17, 34, 250, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1}) seed.push_back(t);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(minimap_jamming) {
  return {stageSeed(0, 2, 0), stageSeed(4, 2, 0), stageSeed(4, 15, 0), stageSeed(4, 10, 1), stageSeed(6, 0, 0)};
}

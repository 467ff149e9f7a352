#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"

namespace {

void putInt(ovn::fuzz::Seed& seed, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Code pick, address bits, then the lists: the first ints, the second ints
// and the bytes, each a count and its values.
ovn::fuzz::Seed answer(std::uint8_t code, std::uint8_t address, const std::vector<std::int32_t>& first,
                       const std::vector<std::int32_t>& second, const std::vector<std::uint8_t>& bytes) {
  ovn::fuzz::Seed seed{code, address, static_cast<std::uint8_t>(first.size())};
  for (std::int32_t v : first) putInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(second.size()));
  for (std::int32_t v : second) putInt(seed, v);
  seed.push_back(static_cast<std::uint8_t>(bytes.size()));
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(special_attack_answers) {
  return {
      answer(0, 3, {0}, {0}, {}),         // the acknowledgement, addressed
      answer(1, 3, {0}, {0}, {1}),        // the start
      answer(1, 3, {0}, {0}, {0}),        // the cancel
      answer(1, 3, {0}, {0}, {}),         // a decision without its byte
      answer(0, 1, {0}, {5}, {}),         // another member
      answer(1, 2, {77}, {0}, {0}),       // another hero
      answer(1, 0, {}, {}, {1}),          // no names at all
      answer(2, 3, {0, 1, 2}, {0, 1}, {0}),  // the request's own code
      answer(1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1, 1}),
      ovn::fuzz::Seed{1, 3, 20, 0},       // a count the bytes do not hold
  };
}

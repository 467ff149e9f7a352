/*
 * Builds five inputs: codes 0, 1 and 2 from member 1, a code 0 from member 2, and one from member
 * 1 a byte short.
 */
#include <cstring>

#include "fuzz/seeds.h"

// The sender byte, then {i32 code; i32 value}.
OVN_FUZZ_SEEDS(hero_mimic) {
  auto packet = [](std::uint8_t sender, std::int32_t code, std::int32_t value, std::size_t cut = 0) {
    ovn::fuzz::Seed seed(9, 0);
    seed[0] = sender;
    std::memcpy(seed.data() + 1, &code, 4);
    std::memcpy(seed.data() + 5, &value, 4);
    seed.resize(seed.size() - cut);
    return seed;
  };
  return {packet(1, 0, 0x1234), packet(1, 1, 0), packet(1, 2, 0), packet(2, 0, 0x55), packet(1, 0, 7, 1)};
}

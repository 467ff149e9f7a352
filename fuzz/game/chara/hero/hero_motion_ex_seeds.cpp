#include "fuzz/seeds.h"

// The selector byte (bit 0: 0 packet 47, 1 packet 39; bits 1-3 sender + 1),
// then the payload.
OVN_FUZZ_SEEDS(hero_motion_ex) {
  using ovn::fuzz::selected;
  // Member 2's part 6, layer flag set, motion 3, blend 0.25, frame 12.5,
  // speed -327.68 (little-endian hundredths).
  const std::vector<std::uint8_t> motion = {2, 6, 1, 0, 3, 0, 25, 0, 0xE2, 0x04, 0x00, 0x80};
  const std::vector<std::uint8_t> clear(4, 0);
  return {selected(3 << 1, motion),
          selected(4 << 1, motion),
          selected(3 << 1, std::vector<std::uint8_t>(motion.begin(), motion.end() - 1)),
          selected(1 | (3 << 1), clear),
          selected(1 | (1 << 1), clear),
          selected(1 | (3 << 1), std::vector<std::uint8_t>(5, 0))};
}

// Seeds of the skill customise pages: an empty record, a table of a few
// skills with a set pointing at them, past the table and at empty entries,
// and scripts that pick, place, move, swap, remove and step the filters.
#include "fuzz/seeds.h"

namespace {

// The record part: 16 entries (pick, level, serial, flags), the open count,
// eight (index, serial) pairs, the active set, the bond and seen levels.
ovn::fuzz::Seed skillCustomizeRecord(std::uint8_t open, std::vector<std::uint8_t> pairs, std::vector<std::uint8_t> set) {
  ovn::fuzz::Seed seed;
  for (std::uint8_t i = 0; i < 16; ++i) {
    const std::uint8_t id = i < 6 ? static_cast<std::uint8_t>(1 + i % 3) : 0;
    seed.insert(seed.end(), {id, 1, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i & 1)});
  }
  seed.push_back(open);
  pairs.resize(16, 0xFF);
  seed.insert(seed.end(), pairs.begin(), pairs.end());
  seed.push_back(static_cast<std::uint8_t>(set.size()));
  seed.insert(seed.end(), set.begin(), set.end());
  seed.insert(seed.end(), {5, 3});
  return seed;
}

ovn::fuzz::Seed skillCustomizeScript(ovn::fuzz::Seed seed, std::vector<std::uint8_t> actions) {
  seed.insert(seed.end(), actions.begin(), actions.end());
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(skill_customize) {
  // Slot 0 on entry 0 (serial 1), slot 1 past the table, slot 2 on an
  // empty entry (10), slot 3 on entry 1 with a wrong serial.
  const ovn::fuzz::Seed base = skillCustomizeRecord(8, {0, 1, 120, 0, 10, 11, 1, 9}, {1, 2, 0, 0});
  return {
      {},
      base,
      skillCustomizeRecord(0, {}, {}),
      skillCustomizeRecord(0x7F, {}, {1, 2, 3, 4, 5, 6, 7, 8}),
      // Into the grid on slot 0, pick it up, move to slot 1, place it; then
      // back, remove slot 1, step the filters.
      skillCustomizeScript(base, {0, 0, 2, 0, 1, 1, 2, 0, 2, 0, 1, 0, 2, 0, 4, 0, 9, 0, 5, 1, 5, 0, 6, 3}),
      // Direct equips of every kind of index, unequips, cancels.
      skillCustomizeScript(base, {7, 4, 2, 7, 1, 0x7F, 7, 9, 1, 8, 4, 8, 0x80, 3, 0, 0, 5, 2, 3, 0, 10, 0}),
      // The active page's pick, place and removal.
      skillCustomizeScript(base, {11, 0, 12, 0, 13, 0, 11, 0, 12, 0}),
  };
}

// Seeds of the room talk target: no rows; hero 1's rank talks 1 to 3 and
// both indexed talks of ranks 1 and 2 for both rooms, nothing heard, talked
// to at rising bond levels; the same table with every flag heard (repeats
// only); rows of other heroes and ranks outside 1 to 5 only.
#include "fuzz/seeds.h"

namespace {

// A row: chara byte (1 picks hero 2, 2 hero 1), kind (0 bond, 1 and 2 the
// room talk versions), rank + 1, flags (bit 1 the player's room, bit 2 the
// private room).
void row(ovn::fuzz::Seed& seed, std::uint8_t chara, std::uint8_t kind, std::int32_t rank, std::uint8_t flags) {
  seed.insert(seed.end(), {chara, kind, static_cast<std::uint8_t>(rank + 1), flags});
}

ovn::fuzz::Seed talks(std::uint16_t heard, std::uint8_t kind) {
  ovn::fuzz::Seed seed{9};
  for (std::int32_t rank = 1; rank <= 3; ++rank) row(seed, 2, 0, rank, 6);
  for (std::int32_t rank = 1; rank <= 2; ++rank) {
    row(seed, 2, 1, rank, 6);
    row(seed, 2, 2, rank, rank == 1 ? 2 : 4);
  }
  seed.insert(seed.end(), {1, static_cast<std::uint8_t>(heard), static_cast<std::uint8_t>(heard >> 8), kind});
  for (std::uint8_t level = 1; level <= 30; ++level) seed.insert(seed.end(), {1, level, 1, level});
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(room_talk) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back({0, 0, 0, 0, 2, 1, 3, 1, 5});
  seeds.push_back(talks(0, 3));
  seeds.push_back(talks(0, 2));
  seeds.push_back(talks(0x7fff, 3));
  ovn::fuzz::Seed others{4};
  row(others, 1, 0, 1, 6);
  row(others, 8, 1, 2, 6);
  row(others, 2, 0, -1, 6);
  row(others, 2, 3, 6, 6);
  others.insert(others.end(), {0, 0, 0, 2, 1, 30, 5, 30, 1, 0});
  seeds.push_back(others);
  return seeds;
}

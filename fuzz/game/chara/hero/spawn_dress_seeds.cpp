// Seeds of the spawn dress target: entries (112 bytes, little-endian) of a
// made dress with its four charm slots and bonus skills, one not marked
// made, one with every byte set (reserved bytes included) and a short one;
// then entries of the target's item database dresses (40: charm skill 21,
// bonus skill 7; 41: charm skill 22), made with their own skill ids, with
// the bonus flag, and with another dress's skill ids.
#include <cstdint>
#include <cstring>

#include "fuzz/seeds.h"

namespace {

void put32(ovn::fuzz::Seed& seed, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) seed[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// flags at 0, dress id at 4, next at 8, the stamp at 12 (i16 year, then
// day, month, hour, minute, second), charm slot i at 20 + 12 i (id, uses,
// i16 level, randomised), bonus skill i at 68 + 8 i (id, two percents,
// level).
ovn::fuzz::Seed entry(std::int32_t flags) {
  ovn::fuzz::Seed seed(112, 0);
  put32(seed, 0, flags);
  put32(seed, 4, 7001);
  seed[12] = 0xEA;
  seed[13] = 0x07;
  const std::uint8_t stamp[5] = {30, 12, 18, 40, 5};
  std::memcpy(seed.data() + 14, stamp, sizeof stamp);
  for (std::size_t i = 0; i < 4; ++i) {
    put32(seed, 20 + 12 * i, 8000 + static_cast<std::int32_t>(i));
    put32(seed, 24 + 12 * i, 1 + static_cast<std::int32_t>(i));
    seed[28 + 12 * i] = static_cast<std::uint8_t>(10 * i + 3);
    seed[30 + 12 * i] = static_cast<std::uint8_t>(i & 1);
    put32(seed, 68 + 8 * i, 9000 + static_cast<std::int32_t>(i));
    seed[72 + 8 * i] = static_cast<std::uint8_t>(5 * i);
    seed[73 + 8 * i] = 100;
    seed[74 + 8 * i] = static_cast<std::uint8_t>(i + 1);
  }
  return seed;
}

// A made entry of a database dress with the given charm and bonus skill of
// its first slots (the other slots empty) and drawn levels.
ovn::fuzz::Seed databaseEntry(std::int32_t flags, std::int32_t dressId, std::int32_t charm, std::int32_t bonus) {
  ovn::fuzz::Seed seed = entry(flags);
  put32(seed, 4, dressId);
  for (std::size_t i = 0; i < 4; ++i) {
    put32(seed, 20 + 12 * i, i == 0 ? charm : 0);
    put32(seed, 68 + 8 * i, i == 0 ? bonus : 0);
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(spawn_dress) {
  return {entry(3), entry(0), ovn::fuzz::Seed(112, 0xFF), ovn::fuzz::Seed{1, 0, 0, 0, 0x59, 0x1B},
          databaseEntry(1, 40, 21, 7), databaseEntry(3, 40, 21, 7), databaseEntry(1, 41, 22, 0),
          databaseEntry(1, 41, 21, 7)};
}

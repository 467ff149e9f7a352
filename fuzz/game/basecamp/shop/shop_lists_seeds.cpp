// Seeds of the shop lists target: empty, a few owned dresses and skills
// with their equipment and unlocked recipes followed by every operation,
// and one of 0xff bytes.
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(shop_lists) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back({});
  ovn::fuzz::Seed mixed = {0x10, 0x27, 0, 0};  // QP 10000
  // Dresses: slot, id - 38, flags.
  for (std::uint8_t i = 0; i < 6; ++i) mixed.insert(mixed.end(), {i, static_cast<std::uint8_t>(i * 2), 1});
  for (int i = 6; i < 24; ++i) mixed.insert(mixed.end(), {0, 0, 0});
  // Install-skill slots: slot (u16), id - 298, level + 1, serial.
  for (std::uint8_t i = 0; i < 40; ++i) mixed.insert(mixed.end(), {i, 0, static_cast<std::uint8_t>(i % 16), 3, i});
  // Equipment of each hero: a slot and an index (i16).
  for (std::uint8_t i = 0; i < 27; ++i) mixed.insert(mixed.end(), {static_cast<std::uint8_t>(i % 8), i, 0});
  // Recipes: step, dress state, skill state, year, day, month.
  for (int i = 0; i < 32; ++i) mixed.insert(mixed.end(), {0, 1, 2, static_cast<std::uint8_t>(i % 3), 5, 6});
  mixed.push_back(2);  // equipped dress
  // Operations: kind, index (i16), operation.
  for (std::uint8_t op = 0; op < 30; ++op) mixed.insert(mixed.end(), {static_cast<std::uint8_t>(op), op, 0, op});
  seeds.push_back(mixed);
  seeds.push_back(ovn::fuzz::Seed(4096, 0xff));
  return seeds;
}

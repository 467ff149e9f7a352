// Seeds of the shop craft target: empty, a copy rich in QP, materials,
// dresses and maximum-level install skills followed by every operation on
// the first rows, one near the QP cap, and one of 0xff bytes.
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed richCopy(std::uint8_t qp3) {
  ovn::fuzz::Seed seed = {0x40, 0x42, 0x0f, qp3, 9, 9, 9};
  // Dresses: slot, id - 38, flags.
  for (std::uint8_t i = 0; i < 16; ++i) seed.insert(seed.end(), {i, static_cast<std::uint8_t>(2 + i % 8), 1});
  // Install-skill slots: slot (u16), id - 298, level + 1, serial.
  for (std::uint8_t i = 0; i < 40; ++i) {
    seed.insert(seed.end(), {i, 0, static_cast<std::uint8_t>(2 + i % 6), 5, i});
  }
  // Equipment: a slot and an index (i16).
  for (std::uint8_t i = 0; i < 27; ++i) seed.insert(seed.end(), {static_cast<std::uint8_t>(i % 8), i, 0});
  // Recipes: every state unlocked.
  for (int i = 0; i < 16; ++i) seed.push_back(i % 2 ? 0x0d : 0x09);
  seed.push_back(3);  // equipped dress
  // Operations: index (i16), code.
  for (std::uint8_t op = 0; op < 48; ++op) {
    const std::uint8_t code = static_cast<std::uint8_t>(op % 6 | (op & 0xf8));
    seed.insert(seed.end(), {static_cast<std::uint8_t>(op % 7), 0, code});
  }
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(shop_craft) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back({});
  seeds.push_back(richCopy(0));
  seeds.push_back(richCopy(0x05));  // QP 0x050f4240: 84,886,080
  seeds.push_back(ovn::fuzz::Seed(4096, 0xff));
  return seeds;
}

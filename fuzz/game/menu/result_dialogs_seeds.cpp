// Seeds of the result dialogs' target: each dialog with a plain record and
// with one whose counts run past its arrays, followed by frames of time
// steps with and without decide presses.
#include <cstring>
#include <vector>

#include "fuzz/seeds.h"

namespace {

void put32(ovn::fuzz::Seed& seed, std::int32_t v) {
  std::uint8_t b[4];
  std::memcpy(b, &v, 4);
  seed.insert(seed.end(), b, b + 4);
}
void put64(ovn::fuzz::Seed& seed, std::uint64_t v) {
  std::uint8_t b[8];
  std::memcpy(b, &v, 8);
  seed.insert(seed.end(), b, b + 8);
}
// Frames of time steps (about 1/30 s), every tenth with a decide press.
void frames(ovn::fuzz::Seed& seed, int n) {
  for (int i = 0; i < n; ++i) seed.push_back(i % 10 == 9 ? 0x4D : 0x4C);
}

ovn::fuzz::Seed activeSeed(std::uint64_t count, std::int32_t firstNew) {
  ovn::fuzz::Seed seed{0};
  put64(seed, count);
  for (int i = 0; i < 10; ++i) {
    put32(seed, i % 2);
    put32(seed, i % 2 ? 1 : -1);
    put32(seed, i ? 2 + i : firstNew);
  }
  put32(seed, 1);
  frames(seed, 300);
  return seed;
}

ovn::fuzz::Seed installSeed(std::uint8_t copies, std::int8_t ownedLevel) {
  ovn::fuzz::Seed seed{1, copies};
  for (std::uint8_t i = 0; i < copies; ++i) seed.push_back(static_cast<std::uint8_t>(1 + i % 4));
  for (int i = 0; i < 8; ++i) {
    seed.push_back(static_cast<std::uint8_t>(1 + i % 3));
    seed.push_back(static_cast<std::uint8_t>(ownedLevel));
  }
  frames(seed, 400);
  return seed;
}

ovn::fuzz::Seed sideSeed(std::uint64_t count) {
  ovn::fuzz::Seed seed{2};
  put64(seed, count);
  for (int i = 0; i < 5; ++i) {
    seed.push_back(static_cast<std::uint8_t>(i == 0 ? 11 : 17 + i));
    seed.push_back(1);
    seed.push_back(0);
    seed.push_back(static_cast<std::uint8_t>(i % 2));
    put32(seed, 3);
    put32(seed, 4);
  }
  put32(seed, 0);
  frames(seed, 400);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(result_dialogs) {
  return {activeSeed(2, 2), activeSeed(~0ull, 99), installSeed(3, 3), installSeed(40, -5),
          sideSeed(2), sideSeed(1ull << 40)};
}

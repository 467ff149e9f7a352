// Seeds of the sector-jump path target: a straight and a bent path run
// forwards and backwards, a hero beyond a path's end, and the refused
// paths (no point, one point, no length, an infinite point).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "fuzz/seeds.h"

namespace {

void putJumpFloat(ovn::fuzz::Seed& seed, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Hero pick (bit 0) and frame length in 64ths (bits 1-7), the hero's
// position, the points.
ovn::fuzz::Seed jumpPath(std::uint8_t hero, std::uint8_t frame64ths, std::initializer_list<float> at,
                         std::initializer_list<float> points) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(hero | (frame64ths << 1))};
  for (float v : at) putJumpFloat(seed, v);
  for (float v : points) putJumpFloat(seed, v);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(hero_jump_path) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {jumpPath(0, 2, {0, 0, 0}, {0, 0, 0, 0, 0, 10, 0, 0, 20}),
          jumpPath(1, 2, {0, 0, 20}, {0, 0, 0, 0, 5, 10, 10, 0, 20}),
          jumpPath(0, 8, {0, 0, 30}, {0, 0, 0, 0, 0, 10, 0, 0, 20}),
          jumpPath(1, 16, {0, 0, 10}, {0, 0, 0, 0, 0, 10}),
          jumpPath(0, 2, {0, 0, 0}, {}),
          jumpPath(0, 2, {0, 0, 0}, {1, 2, 3}),
          jumpPath(0, 2, {0, 0, 0}, {1, 2, 3, 1, 2, 3}),
          jumpPath(0, 2, {nan, 0, 0}, {0, 0, 0, 0, 0, 10}),
          jumpPath(1, 2, {0, 0, 0}, {0, 0, 0, inf, 0, 10, 0, 0, 20})};
}

// Seeds of the play-time target: two stored times and a frame's seconds,
// ordinary and damaged (minutes past 59, seconds not finite or huge, hours
// at their limit).
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"
#include "game/save/play_time.h"

namespace {

ovn::fuzz::Seed times(vask::PlayTime a, vask::PlayTime b, float dt) {
  ovn::fuzz::Seed seed(20);
  std::memcpy(seed.data(), &a, 8);
  std::memcpy(seed.data() + 8, &b, 8);
  std::memcpy(seed.data() + 16, &dt, 4);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(play_time) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {times({1, 59, 59.5f}, {0, 0, 1.0f}, 1.0f / 30.0f), times({0, 0, 0.0f}, {0, 70, 125.0f}, 125.0f),
          times({65535, 59, 59.0f}, {0, 0, 2.0f}, 0.5f), times({3, 0, nan}, {0, 0, 1e30f}, -1.0f),
          times({0, 65535, 1e38f}, {65535, 65535, 59.99f}, std::numeric_limits<float>::infinity())};
}

// Seeds of the sector bounds target: the quarter turns both ways, a 45
// degree turn, a NaN and an infinite rotation, a rotation beyond the whole
// degrees, and a zoomed map.
#include <limits>

#include "fuzz/seeds.h"

using ovn::fuzz::floats;

OVN_FUZZ_SEEDS(minimap_sector_bounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float quarter = 1.5707964f;
  return {floats({100.0f, 60.0f, 80.0f, 40.0f, 0.0f, 1.0f, quarter, 1.0f, -quarter, 1.0f, -3.0f * quarter, 1.0f}),
          floats({100.0f, 60.0f, 80.0f, 40.0f, 0.7853982f, 1.0f, 2.0f * quarter, 0.5f}),
          floats({100.0f, 60.0f, 80.0f, 40.0f, nan, 1.0f, inf, 1.0f, -inf, 2.0f}),
          floats({100.0f, 60.0f, 80.0f, 40.0f, 1e30f, 1.0f, -4e7f, 1.0f}),
          floats({1e38f, 1e38f, 1e38f, 1e38f, quarter, 1e38f})};
}

// Seeds of the invasion geometry target: coinciding ends, the lengths at
// the cell boundaries (11.9, 12, 1176), a span beyond the float range, a
// NaN end, and a round of progress and flashing.
#include <limits>

#include "fuzz/seeds.h"

using ovn::fuzz::floats;

OVN_FUZZ_SEEDS(minimap_invasion) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  return {floats({10.0f, 10.0f, 10.0f, 10.0f}),
          floats({0.0f, 0.0f, 11.9f, 0.0f}),
          floats({0.0f, 0.0f, 0.0f, 12.0f}),
          floats({0.0f, 0.0f, 1176.0f, 0.0f, 0.5f, 0.1f, -big, 0.0f, big, 0.0f}),
          floats({nan, 0.0f, 5.0f, 5.0f, nan, nan, 1.0f, 2.0f, 3.0f, 4.0f}),
          floats({-30.0f, 40.0f, 60.0f, -80.0f, 1.0f, 0.33333334f, -30.0f, 40.0f, 60.0f, -80.0f})};
}

// Seeds of the screen-effect fuzz target: for each effect (the first byte),
// records of a field index and a float that set its settings to ordinary
// values, to values that are no number, to 0 and to huge and negative ones.
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(post_fx_effects) {
  using ovn::fuzz::Seed;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Fields per effect, in the target's order: haze 1, 2D blur 2, colour
  // filter 4, god rays 23, depth of field 10 (7 floats, 2 counts, 1
  // switch, each written as the float's bytes), reflections 12
  // (11 floats, 1 count), edge bloom 1.
  const std::uint8_t fieldCounts[] = {1, 2, 4, 23, 10, 12, 1};
  const float values[][4] = {{0.5f, 1.0f, 0.25f, 2.0f}, {nan, -nan, inf, -inf}, {0.0f, -0.0f, 0.0f, 0.0f},
                             {1e30f, -1e30f, 3e38f, -1.0f}, {1e-40f, 7.0f, -100.0f, 65536.0f}};
  std::vector<Seed> seeds;
  for (std::uint8_t effect = 0; effect < std::size(fieldCounts); ++effect) {
    for (const auto& set : values) {
      Seed seed{effect};
      for (std::uint8_t field = 0; field < fieldCounts[effect]; ++field) {
        seed.push_back(field);
        std::uint8_t bytes[4];
        std::memcpy(bytes, &set[field % 4], 4);
        seed.insert(seed.end(), bytes, bytes + 4);
      }
      seeds.push_back(seed);
    }
  }
  return seeds;
}

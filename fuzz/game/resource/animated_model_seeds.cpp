// Seeds of the animated model fuzz target: animation skeletons of the
// hero's tracks (all, fewer, more), one whose pair names a missing track,
// one cut short, and bytes that are no skeleton.
#include <cstring>

#include "fuzz/game/resource/animated_model_fixture.h"
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(animated_model) {
  std::vector<ovn::fuzz::Seed> seeds;
  for (int count : {4, 2, 7}) seeds.push_back(vask::fuzz::heroAnimationSkeleton(count));
  ovn::fuzz::Seed badPair = vask::fuzz::heroAnimationSkeleton(4);
  const std::uint32_t missing = 9;
  std::memcpy(badPair.data() + 0x40, &missing, 4);
  seeds.push_back(badPair);
  ovn::fuzz::Seed cut = vask::fuzz::heroAnimationSkeleton(4);
  cut.resize(0x3c);
  seeds.push_back(cut);
  seeds.push_back(ovn::fuzz::Seed(32, 0xFF));
  return seeds;
}

// Seeds of the animation skeleton fuzz target: skeletons made by the test
// writer (with and without channels, pairs and a default pose) and a cut
// one.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/animation_skeleton_writer.h"

OVN_FUZZ_SEEDS(animation_skeleton) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  AnimationSkeletonSpec spec;
  spec.defaultPose.resize(6);
  spec.channelCount = 3;
  spec.channelFlags = {1, 2, 3};
  for (std::uint16_t j = 0; j < 6; ++j)
    spec.pairs.push_back({j, static_cast<std::uint16_t>(j ? (j - 1) | 0x8000 : 0x4000)});
  seeds.push_back(writeAnimationSkeleton(spec));
  AnimationSkeletonSpec bare;
  bare.defaultPose.resize(1);
  bare.withoutDefaultPose = true;
  seeds.push_back(writeAnimationSkeleton(bare));
  std::vector<std::uint8_t> cut = writeAnimationSkeleton(spec);
  cut.resize(0x50);
  seeds.push_back(cut);
  return seeds;
}

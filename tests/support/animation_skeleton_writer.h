#pragma once
// Builds animation skeleton data as the animation code reads it in place:
// the counts at 0x10, the root track at 0x16, self-relative offsets of the
// default pose (0x18), the track name hashes (0x20) and the user-channel
// flags (0x2c), the hierarchy pair count at 0x3c and the pairs from 0x40;
// then the default pose (16-byte aligned), the hashes and the flags.

#include <array>
#include <cstdint>
#include <vector>

namespace ovn::test {

struct SkeletonTransform {
  std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

struct AnimationSkeletonSpec {
  std::vector<SkeletonTransform> defaultPose;  // one per track: J
  std::uint16_t channelCount = 0;
  std::uint16_t rootJoint = 0;
  std::vector<std::uint8_t> channelFlags;    // up to channelCount bytes, the rest 0
  std::vector<std::uint32_t> nameHashes;     // empty: the track index
  std::vector<std::array<std::uint16_t, 2>> pairs;  // {track, parent word}
  bool withoutDefaultPose = false;           // offset 0 instead
};

std::vector<std::uint8_t> writeAnimationSkeleton(const AnimationSkeletonSpec& spec);

}  // namespace ovn::test

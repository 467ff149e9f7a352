// Animation skeletons from raw bytes: the check the model loader runs on a
// pack's block 4, on an exact-size 16-byte-aligned copy. A skeleton it
// accepts has every field its readers use read back and its pairs turned
// into local transforms, so a read past the data is caught.

#include <cstdint>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_conversion.h"
#include "fuzz/check.h"
#include "tests/support/exact_buffer.h"

using namespace jux::animation;
using ovn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ovn::test::ExactBuffer copy(std::vector<std::uint8_t>(data, data + size));
  if (!AnimationSkeleton::isValid(copy.data(), copy.size())) return 0;
  const AnimationSkeleton* skeleton = AnimationSkeleton::fromData(copy.data());
  const std::uint32_t joints = skeleton->jointCount();
  std::uint32_t sum = skeleton->rootJoint();
  if (const std::uint32_t* hashes = skeleton->trackNameHashes()) {
    for (std::uint32_t j = 0; j < joints; ++j) sum += hashes[j];
  }
  if (const std::uint8_t* flags = skeleton->channelFlags()) {
    for (std::uint32_t c = 0; c < skeleton->channelCount(); ++c) sum += flags[c];
  }
  const HierarchyPair* pairs = skeleton->pairs();
  for (std::uint32_t p = 0; p < skeleton->pairCount(); ++p) {
    require(pairs[p].joint < joints);
    sum += pairs[p].parent;
  }
  if (const JointTransform* pose = skeleton->defaultPose(); pose && joints > 0) {
    // Room for whole groups of four, as the pose buffers keep.
    std::vector<JointTransform> local((joints / 4 + 1) * 4);
    std::vector<JointTransform> world(local.size());
    for (std::uint32_t j = 0; j < joints; ++j) world[j] = pose[j];
    const JointTransform root{};
    worldToLocalJoints(local.data(), world.data(), root, pairs, skeleton->pairCount());
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}

// Compressed motions: arbitrary bytes go through the validation that loading
// applies; a motion it accepts and that fits the skeleton is sampled into a
// pose entry at the times the input's last 8 bytes give (two floats) and at
// a few fixed ones, one joint and one channel at a time, and with root
// motion.
//
// The motion is copied into a 16-byte-aligned block of exactly its size, so
// that a read past its end is caught.

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/pose_stack.h"
#include "fuzz/check.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"

namespace {

using namespace jux::animation;

// 40 joints and 9 user channels, with clamping and maximum channel flags.
const std::vector<std::uint8_t>& skeletonBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    ovn::test::AnimationSkeletonSpec spec;
    spec.defaultPose.resize(40);
    for (std::size_t i = 0; i < spec.defaultPose.size(); ++i) spec.defaultPose[i].translation = {float(i), 1, 2};
    spec.channelCount = 9;
    spec.channelFlags = {1, 2, 3, 0, 1, 0, 2, 0, 1};
    spec.rootJoint = 1;
    return ovn::test::writeAnimationSkeleton(spec);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  float times[2];
  std::memcpy(times, data + size - 8, sizeof(times));
  const ovn::test::ExactBuffer motionBytes(std::vector<std::uint8_t>(data, data + size - 8));
  const CompressedMotion* motion = CompressedMotion::validate(motionBytes.data(), motionBytes.size());
  if (!motion) return 0;
  static const ovn::test::ExactBuffer skeletonCopy(skeletonBytes());
  const AnimationSkeleton& skeleton = *AnimationSkeleton::fromData(skeletonCopy.data());
  if (!motion->fitsSkeleton(skeleton)) return 0;

  PoseStack stack;
  stack.init(nullptr, 0, &skeleton, 0);
  std::vector<std::uint8_t> memory(stack.entrySize() * 2 + 16);
  auto* aligned = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(memory.data()) + 15) & ~std::uintptr_t{15});
  stack.init(aligned, stack.entrySize() * 2, &skeleton, 0);
  ovn::fuzz::require(stack.push(2));
  PoseView view;
  ovn::fuzz::require(stack.view(view, 0));

  const float duration = motion->duration();
  const float fixedTimes[] = {-1.0f, 0.0f, 0.5f * duration, duration, 1e9f, std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> all(std::begin(fixedTimes), std::end(fixedTimes));
  all.push_back(times[0]);
  all.push_back(times[1]);
  ovn::math::Vector4 previousRotation{0, 0, 0, 1};
  ovn::math::Vector4 previousTranslation{0, 0, 0, 1};
  volatile float sink = 0.0f;
  for (float time : all) {
    motion->samplePose(skeleton, view, time);
    ovn::fuzz::require((*view.flags & (kPoseJointsWritten | kPoseChannelsWritten)) ==
                       (kPoseJointsWritten | kPoseChannelsWritten));
    JointTransform joint;
    for (std::uint16_t j = 0; j < 4; ++j) {
      motion->sampleJoint(joint, skeleton, static_cast<std::uint16_t>(j * 13), time);
      sink = sink + joint.rotation.w;
    }
    for (std::uint16_t c = 0; c < 10; c += 3) sink = sink + motion->sampleChannel(c, time);
    motion->sampleRootMotion(skeleton, view, time, previousRotation, previousTranslation, 1, false, false, true);
  }
  // The pose feeds the blend commands as the controller runs them.
  ovn::fuzz::require(stack.combine(1, 1, 0, 0, 0.5f) != nullptr);
  const float weights[2] = {1.0f, 0.5f};
  stack.blendLayers(2, kBlendJoints | kBlendChannels, weights);
  ovn::fuzz::require(stack.depth() == 1);
  return 0;
}

#pragma once
// The animated model fuzz target's fixed files: a model pack of one
// primitive with a four-joint skeleton file and animation skeleton
// ("Reference", "Hips", "Spine0", "Head"), and a two-second motion that
// lifts the hips; and the seeds' animation skeletons of those tracks.

#include <cstdint>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace vask::fuzz {

inline constexpr const char* kHeroJoints[] = {"Reference", "Hips", "Spine0", "Head"};
inline constexpr int kHeroJointCount = 4;

// The first `count` tracks, each its own root.
inline std::vector<std::uint8_t> heroAnimationSkeleton(int count) {
  ovn::test::AnimationSkeletonSpec spec;
  for (int t = 0; t < count; ++t) {
    ovn::test::SkeletonTransform d;
    d.translation = {0.0f, t ? 0.5f : 0.0f, 0.0f};
    spec.defaultPose.push_back(d);
    spec.nameHashes.push_back(ovn::crc32String(kHeroJoints[t % kHeroJointCount]));
    spec.pairs.push_back({static_cast<std::uint16_t>(t), 0x4000});
  }
  return ovn::test::writeAnimationSkeleton(spec);
}

inline const std::vector<std::uint8_t>& heroPack() {
  static const std::vector<std::uint8_t> bytes = [] {
    ovn::test::SkeletonFileSpec bones;
    for (int j = 0; j < kHeroJointCount; ++j) {
      ovn::test::SkeletonFileJoint joint;
      joint.name = kHeroJoints[j];
      joint.parent = static_cast<std::int16_t>(j - 1);
      joint.firstChild = static_cast<std::int16_t>(j + 1 < kHeroJointCount ? j + 1 : -1);
      joint.paletteIndex = static_cast<std::int16_t>(j);
      joint.translation = {0.0f, j ? 0.5f : 0.0f, 0.0f};
      bones.joints.push_back(joint);
    }
    return ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("hero"), std::nullopt, std::nullopt, ovn::test::writeSkeletonFile(bones),
                                       heroAnimationSkeleton(kHeroJointCount)});
  }();
  return bytes;
}

inline const std::vector<std::uint8_t>& heroMotion() {
  static const std::vector<std::uint8_t> bytes = [] {
    ovn::test::MotionSpec spec;
    spec.duration = 2.0f;
    spec.constants[ovn::test::kMotionTranslation] = {{1, {0.0f, 1.0f, 0.0f, 1.0f}}};
    return ovn::test::writeMotion(spec).bytes;
  }();
  return bytes;
}

// The error list and the loader, made once for the whole run.
inline ovn::Loader* startLoader() {
  static const bool started = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return ovn::Loader::getInstance() != nullptr;
  }();
  ovn::fuzz::require(started);
  return ovn::Loader::getInstance();
}

// The hero's model pack and motion as memory files of those paths.
inline void addHeroFiles(const char* packPath, const char* motionPath) {
  const std::vector<std::uint8_t>& pack = heroPack();
  const std::vector<std::uint8_t>& motion = heroMotion();
  platform::file::addMemoryFile(packPath, pack.data(), pack.size());
  platform::file::addMemoryFile(motionPath, motion.data(), motion.size());
}

}  // namespace vask::fuzz

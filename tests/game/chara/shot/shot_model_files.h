#pragma once
// Pooled shot models for tests: model packs whose joints are each their
// own root (a weapon, a soldier, a segment of a chain), character
// definitions naming a pack and its motions, motions of a set length that
// fit any skeleton, and the game's model source with every model given its
// animation controller. Joint j is named "J<j>" with palette index j and
// track j.

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"
#include "game/database/shot_model_source.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/chr_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace vask::test {

// The game's model source, but every model gets its animation controller:
// the game's weapon and soldier models are skinned, which keeps it; the
// packs written here have no skinning shader to say so.
class JointedShotModelSource final : public ShotModelSource {
public:
  static JointedShotModelSource& instance() {
    static JointedShotModelSource source;
    return source;
  }
  AnimatedModel* createModel(std::uint32_t flags, const char* tag) override {
    return game().createModel(flags & ~AnimatedModel::kFlagNoController, tag);
  }
  void deleteModel(AnimatedModel* model) override { game().deleteModel(model); }
  void loadModel(AnimatedModel* model, const char* path) override { game().loadModel(model, path); }
  bool updateModel(AnimatedModel* model) override { return game().updateModel(model); }
  void loadMotion(AnimatedModel* model, std::int32_t slot, const char* path) override {
    game().loadMotion(model, slot, path);
  }
  bool isMotionLoading(AnimatedModel* model) override { return game().isMotionLoading(model); }
  LH_Chr* startChr(const char* path) override { return game().startChr(path); }
  bool isChrLoading(LH_Chr* chr) override { return game().isChrLoading(chr); }
  bool chrDefinition(LH_Chr* chr, ShotChrDefinition& out) override { return game().chrDefinition(chr, out); }
  const char* chrMotion(LH_Chr* chr, std::int32_t entry) override { return game().chrMotion(chr, entry); }
  void deleteChr(LH_Chr* chr) override { game().deleteChr(chr); }

private:
  static AnimatedShotModelSource& game() { return AnimatedShotModelSource::instance(); }
};

struct ShotModelJoint {
  ovn::math::Vector4 translation;
  ovn::math::Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
};

// Adds a memory file where the loader's path resolver sends path (models,
// motions and definitions go to their resource folders).
inline void addResolvedFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  char resolved[ovn::Loader::kPathCapacity];
  if (ovn::Loader::resolvePath(resolved, path.c_str())) {
    platform::file::addMemoryFile(resolved, bytes.data(), bytes.size());
  }
}

inline std::string shotJointName(int j) { return "J" + std::to_string(j); }

// A pack of one primitive and the joints, which rest at their transforms.
inline std::vector<std::uint8_t> jointedShotModel(const std::vector<ShotModelJoint>& joints) {
  ovn::test::SkeletonFileSpec bones;
  ovn::test::AnimationSkeletonSpec tracks;
  for (std::size_t j = 0; j < joints.size(); ++j) {
    const ShotModelJoint& in = joints[j];
    ovn::test::SkeletonFileJoint bone;
    bone.name = shotJointName(static_cast<int>(j));
    bone.paletteIndex = static_cast<std::int16_t>(j);
    bone.translation = {in.translation.x, in.translation.y, in.translation.z};
    bones.joints.push_back(bone);
    ovn::test::SkeletonTransform pose;
    pose.translation = {in.translation.x, in.translation.y, in.translation.z};
    pose.rotation = {in.rotation.x, in.rotation.y, in.rotation.z, in.rotation.w};
    tracks.defaultPose.push_back(pose);
    tracks.nameHashes.push_back(ovn::crc32String(bone.name.c_str()));
    tracks.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
  }
  return ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("shot"), std::nullopt, std::nullopt,
                                     ovn::test::writeSkeletonFile(bones), ovn::test::writeAnimationSkeleton(tracks)});
}
// count joints, all at the model's origin.
inline std::vector<std::uint8_t> jointedShotModel(int count) {
  return jointedShotModel(std::vector<ShotModelJoint>(static_cast<std::size_t>(count)));
}

// A motion of seconds without channels: it fits any skeleton and only
// runs its frames.
inline std::vector<std::uint8_t> emptyMotion(float seconds) {
  ovn::test::MotionSpec spec;
  spec.duration = seconds;
  return ovn::test::writeMotion(spec).bytes;
}

// A character definition of the model at modelPath with motions in slots
// 0, 1, ... from motionPaths.
inline std::vector<std::uint8_t> shotChr(const std::string& modelPath, const std::vector<std::string>& motionPaths) {
  std::vector<std::vector<std::string>> lines{{"MODEL", modelPath}};
  for (std::size_t i = 0; i < motionPaths.size(); ++i) {
    lines.push_back({"MOTION", motionPaths[i], "M" + std::to_string(i)});
  }
  const std::string text = ovn::test::writeTabLines(lines);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace vask::test

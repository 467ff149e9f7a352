#pragma once
// An animated model of a small body for tests: a model pack with one
// primitive, a bone tree of four joints ("Reference", "Hips", "Spine0",
// "Head", each 0.5 above its parent) with its animation skeleton, and three
// motions "m0.mtb" to "m2.mtb" that hold the hips at 0.5, 1.0 and 1.5.
// Models made with make() live until the fixture drops its loads.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "game/resource/animated_model.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace vask::test {

using Bytes = std::vector<std::uint8_t>;

// The body's joints; joint i has palette index i and track i.
constexpr const char* kBodyJoints[] = {"Reference", "Hips", "Spine0", "Head"};
constexpr int kBodyJointCount = 4;

inline Bytes bodyBoneTree() {
  ovn::test::SkeletonFileSpec spec;
  for (int j = 0; j < kBodyJointCount; ++j) {
    ovn::test::SkeletonFileJoint joint;
    joint.name = kBodyJoints[j];
    joint.parent = static_cast<std::int16_t>(j - 1);
    joint.firstChild = static_cast<std::int16_t>(j + 1 < kBodyJointCount ? j + 1 : -1);
    joint.paletteIndex = static_cast<std::int16_t>(j);
    joint.translation = {0.0f, j ? 0.5f : 0.0f, 0.0f};
    spec.joints.push_back(joint);
  }
  return ovn::test::writeSkeletonFile(spec);
}

// Tracks of the body's joints, each its own root, with the bind pose as
// default pose (first tracks only when count is smaller).
inline Bytes bodyAnimationSkeleton(int count = kBodyJointCount) {
  ovn::test::AnimationSkeletonSpec spec;
  for (int t = 0; t < count; ++t) {
    ovn::test::SkeletonTransform d;
    d.translation = {0.0f, t ? 0.5f : 0.0f, 0.0f};
    spec.defaultPose.push_back(d);
    spec.nameHashes.push_back(ovn::crc32String(kBodyJoints[t]));
    spec.pairs.push_back({static_cast<std::uint16_t>(t), 0x4000});
  }
  return ovn::test::writeAnimationSkeleton(spec);
}

// A model pack of one primitive (scene) whose bone tree is a chain of the
// named joints from the first, each rise above its parent, with their
// tracks in that pose.
inline Bytes chainModel(const char* scene, const std::vector<std::string>& names, float rise) {
  return ovn::test::chainModelPack(ovn::test::onePrimitiveScene(scene), names, rise);
}

// A motion of `seconds` holding the Hips track at height y.
inline Bytes hipsMotion(float y, float seconds = 2.0f) {
  ovn::test::MotionSpec spec;
  spec.duration = seconds;
  spec.constants[ovn::test::kMotionTranslation] = {{1, {0.0f, y, 0.0f, 1.0f}}};
  return ovn::test::writeMotion(spec).bytes;
}

class AnimatedModelFixture : public ovn::test::ModelLoaderTest {
protected:
  void SetUp() override {
    ModelLoaderTest::SetUp();
    addFile("hero.mdl", ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("hero"), std::nullopt, std::nullopt,
                                                    bodyBoneTree(), bodyAnimationSkeleton()}));
    for (int i = 0; i < 3; ++i) addFile("m" + std::to_string(i) + ".mtb", hipsMotion(0.5f * (i + 1)));
  }
  void dropLoads() override { models_.clear(); }

  AnimatedModel& make(std::uint32_t flags = AnimatedModel::kFlagNoDebugItems) {
    models_.push_back(std::make_unique<AnimatedModel>(flags));
    return *models_.back();
  }
  // Polls update, running the loader between polls; false when it never
  // stops being busy.
  bool build(AnimatedModel& m) {
    for (int pass = 0; pass < 1000; ++pass) {
      if (!m.update()) return true;
      settle();
    }
    return false;
  }
  // The hero with motions 0 and 1, built.
  AnimatedModel& hero(std::uint32_t flags = AnimatedModel::kFlagNoDebugItems) {
    AnimatedModel& m = make(flags);
    m.loadModel("hero.mdl", 0);
    m.loadMotion(0, "m0.mtb", false);
    m.loadMotion(1, "m1.mtb", false);
    EXPECT_TRUE(build(m));
    return m;
  }

  std::vector<std::unique_ptr<AnimatedModel>> models_;
};

}  // namespace vask::test

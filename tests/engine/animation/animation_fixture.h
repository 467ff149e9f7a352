#pragma once
// A small body for the controller and IK tests: an animation skeleton of
// five tracks (Reference, Hips, Spine0, Head, Arm) and a skeleton file of the
// same joints plus "Prop" (no track, under Arm), each joint's palette index
// its own index. Motions are written as files and loaded through the real
// loader into slots; controllers and slots live until the test ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/load_motion.h"
#include "engine/core/name_id.h"
#include "tests/engine/animation/animation_test_util.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/motion_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace jux::animation::test {

inline constexpr int kSpine = 2;
inline constexpr int kHead = 3;
inline constexpr int kArm = 4;
inline constexpr int kProp = 5;
inline constexpr int kTrackCount = 5;
inline constexpr int kJointCount = 6;

// Local translations of the bind and default pose.
inline Vector4 bodyTranslation(int joint) {
  static const Vector4 t[] = {{0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}, {0.5f, 0, 0, 1},
                              {0.1f, 0, 0, 1}};
  return t[joint];
}
inline JointTransform defaultTransform(int track) {
  return transform(Vector4{0, 0, 0, 1}, bodyTranslation(track), Vector4{1, 1, 1, 1});
}

// Row by row.
inline void expectMatrixNear(const ovn::math::Matrix4& actual, const ovn::math::Matrix4& expected, float tolerance) {
  for (int r = 0; r < 4; ++r) expectVectorNear(actual.row[r], expected.row[r], tolerance, "matrix row");
}

// A motion of `duration` seconds holding one constant translation (0, y, 0)
// on a track slot.
inline std::vector<std::uint8_t> translationMotion(std::uint16_t slot, float y, float duration = 2.0f) {
  ovn::test::MotionSpec spec;
  spec.duration = duration;
  spec.constants[ovn::test::kMotionTranslation] = {{slot, {0.0f, y, 0.0f, 1.0f}}};
  return ovn::test::writeMotion(spec).bytes;
}

// Skeleton files with first-child and next-sibling links made from the
// parents (joints must follow their parents).
inline std::vector<std::uint8_t> skeletonFileOf(std::vector<ovn::test::SkeletonFileJoint> joints) {
  for (std::size_t i = 0; i < joints.size(); ++i) {
    const int p = joints[i].parent;
    if (p < 0) continue;
    if (joints[p].firstChild < 0) {
      joints[p].firstChild = static_cast<std::int16_t>(i);
      continue;
    }
    int s = joints[p].firstChild;
    while (joints[s].nextSibling >= 0) s = joints[s].nextSibling;
    joints[s].nextSibling = static_cast<std::int16_t>(i);
  }
  ovn::test::SkeletonFileSpec spec;
  spec.joints = std::move(joints);
  return ovn::test::writeSkeletonFile(spec);
}

inline ovn::test::SkeletonFileJoint fileJoint(const char* name, int parent, const Vector4& translation, int index) {
  ovn::test::SkeletonFileJoint j;
  j.name = name;
  j.parent = static_cast<std::int16_t>(parent);
  j.paletteIndex = static_cast<std::int16_t>(index);
  j.translation = {translation.x, translation.y, translation.z};
  return j;
}

class AnimationFixture : public ovn::test::LoaderFixture {
protected:
  static constexpr const char* kNames[kJointCount] = {"Reference", "Hips", "Spine0", "Head", "Arm", "Prop"};
  static constexpr int kParents[kJointCount] = {-1, 0, 1, 2, 2, 4};

  void SetUp() override {
    LoaderFixture::SetUp();
    ovn::test::AnimationSkeletonSpec spec;
    for (int t = 0; t < kTrackCount; ++t) {
      ovn::test::SkeletonTransform d;
      const Vector4 p = bodyTranslation(t);
      d.translation = {p.x, p.y, p.z};
      spec.defaultPose.push_back(d);
      spec.nameHashes.push_back(ovn::crc32String(kNames[t]));
      // Each track its own root: the default pose is already local.
      spec.pairs.push_back({static_cast<std::uint16_t>(t), 0x4000});
    }
    animSkeleton_ = std::make_unique<SkeletonData>(spec);
    std::vector<ovn::test::SkeletonFileJoint> joints;
    for (int j = 0; j < kJointCount; ++j) joints.push_back(fileJoint(kNames[j], kParents[j], bodyTranslation(j), j));
    skeletonFile_ = skeletonFileOf(joints);
  }
  void TearDown() override {
    controllers_.clear();
    slots_.clear();
    LoaderFixture::TearDown();
  }

  // The body's controller, set up as the owner does (base layer count 0).
  AnimationController& controller(const char* partialName = "Spine0", int partialMode = 0,
                                  const std::vector<const char*>* partialList = nullptr) {
    controllers_.push_back(std::make_unique<AnimationController>(kJointCount));
    AnimationController& c = *controllers_.back();
    c.setPartialJoint(partialName, partialMode);
    if (partialList) {
      c.clearPartialJointNames();
      for (const char* name : *partialList) c.addPartialJointName(name);
    }
    EXPECT_TRUE(c.setupSkeleton(animSkeleton_->get(), nullptr));
    EXPECT_TRUE(c.bindSkeleton(skeletonFile_.data(), skeletonFile_.size()));
    return c;
  }

  // A slot holding the motion file written under its name.
  MotionSlot& slot(const std::string& name, const std::vector<std::uint8_t>& bytes, bool settled = true) {
    char path[256];
    EXPECT_TRUE(makeMotionPath(path, sizeof(path), name.c_str()));
    EXPECT_TRUE(write(path, bytes));
    slots_.push_back(std::make_unique<MotionSlot>());
    slots_.back()->load(path);
    if (settled) settle();
    return *slots_.back();
  }

  std::unique_ptr<SkeletonData> animSkeleton_;
  std::vector<std::uint8_t> skeletonFile_;
  std::vector<std::unique_ptr<MotionSlot>> slots_;
  std::vector<std::unique_ptr<AnimationController>> controllers_;
};

}  // namespace jux::animation::test

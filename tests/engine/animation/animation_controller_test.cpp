// The animation controller over a five-track body: layer times, the pose
// from base, partial and faded layers, joint matrices and the palette,
// callbacks and the partial mask.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/load_motion.h"
#include "engine/core/name_id.h"
#include "tests/engine/animation/animation_fixture.h"

namespace jux::animation {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using test::AnimationFixture;
using test::kSpine;

class AnimationControllerTest : public AnimationFixture {};

TEST_F(AnimationControllerTest, WithoutSkeletonEveryCallIsNeutral) {
  AnimationController c(8);
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  EXPECT_FALSE(c.play(0, 1, &lift, 0, -1, 1, true, 0));
  EXPECT_FALSE(c.playSub(1, &lift, 0, -1, 1, true, 0));
  EXPECT_EQ(c.getJointCount(), 0);
  EXPECT_EQ(c.getTrackCount(), 0);
  EXPECT_EQ(c.findJoint("Hips"), -1);
  EXPECT_EQ(c.getJointMatrix(0), nullptr);
  EXPECT_EQ(c.getJointMotion(0), nullptr);
  EXPECT_EQ(c.getLayerMotionId(0), -1);
  EXPECT_EQ(c.getLayerMotionId(9), 0);
  EXPECT_EQ(c.getLayerMotionId(-1), 0);
  EXPECT_EQ(c.getLayerFrame(0), 0.0f);
  EXPECT_EQ(c.getLayerSpeed(0), 0.0f);
  c.updateMotion(0.1f, false);
  c.updateMatrices();
  c.finishPalette();
  EXPECT_FALSE(c.matricesValid_);
  EXPECT_FALSE(c.setupSkeleton(nullptr, nullptr));
  EXPECT_FALSE(c.bindSkeleton(nullptr, 0));

  test::SkeletonData huge(jux::animation::test::skeletonSpec(300, 0));
  EXPECT_FALSE(c.setupSkeleton(huge.get(), nullptr));
  EXPECT_EQ(c.animSkeleton(), nullptr);

  // Out-of-range layers, joints and tracks with a skeleton.
  AnimationController& body = controller();
  EXPECT_FALSE(body.play(9, 1, &lift, 0, -1, 1, true, 0));
  EXPECT_FALSE(body.play(-1, 1, &lift, 0, -1, 1, true, 0));
  EXPECT_EQ(body.getJointMatrix(test::kJointCount), nullptr);
  EXPECT_EQ(body.getJointInfo(-1), nullptr);
  EXPECT_EQ(body.getJointMotion(test::kTrackCount), nullptr);
  EXPECT_EQ(body.getJointParent(99), -1);
  body.setLayerWeight(12, 1.0f);
  body.copyLayer(0, 40);
  body.clearLayer(-3);
}

TEST_F(AnimationControllerTest, PaletteIndicesOutsideThePaletteAreSkipped) {
  // Joint 0 names palette entry 200 of a 6-entry palette.
  const std::vector<std::uint8_t> file = test::skeletonFileOf(
      {test::fileJoint("Reference", -1, {0, 0, 0, 1}, 200), test::fileJoint("Hips", 0, {0, 1, 0, 1}, 1)});
  AnimationController c(test::kJointCount);
  ASSERT_TRUE(c.setupSkeleton(animSkeleton_->get(), nullptr));
  ASSERT_TRUE(c.bindSkeleton(file.data(), file.size()));
  c.updateMotion(0.1f, false);
  c.updateMatrices();
  c.rebuildPalette();
  c.finishPalette();
  test::expectMatrixNear(c.palette_[0], ovn::math::matrixIdentity(), 0.0f);
  test::expectMatrixNear(c.palette_[1], ovn::math::matrixIdentity(), 1e-5f);
  c.copyMatricesFrom(&c);
  EXPECT_EQ(c.getJointCount(), 2);
}

TEST_F(AnimationControllerTest, LayerTimesWrapHoldAndTurn) {
  struct Case {
    float startFrame, endFrame;
    bool loop;
    float dt;
    float time, speed;
  } const cases[] = {
      {0, 60, true, 2.5f, 0.5f, 1},  {0, 60, false, 2.5f, 2.0f, 1}, {0, -1, true, 2.5f, 0.5f, 1},
      {60, 0, true, 2.5f, 1.5f, -1}, {60, 0, false, 2.5f, 0.0f, -1}, {30, 60, true, 0.25f, 1.25f, 1},
  };
  MotionSlot& run = slot("run", test::translationMotion(kSpine, 0.7f, 2.0f));
  for (const Case& k : cases) {
    AnimationController& c = controller();
    ASSERT_TRUE(c.play(3, 5, &run, k.startFrame, k.endFrame, 1, k.loop, 0));
    EXPECT_EQ(c.getLayerSpeed(3), k.speed);
    EXPECT_FLOAT_EQ(c.getLayerFrame(3), k.startFrame);
    c.updateMotion(k.dt, false);
    EXPECT_NEAR(c.getLayerFrame(3), k.time * 30, 1e-3) << k.startFrame << " " << k.endFrame << " " << k.loop;
    EXPECT_FLOAT_EQ(c.getLayerPreviousFrame(3), k.startFrame);
    EXPECT_EQ(c.getLayerMotionId(3), 5);
  }
  // A speed of 0 never passes the end; the magnitude of the speed is kept
  // when play turns it.
  AnimationController& c = controller();
  c.setLayerSpeed(2, 0.0f);
  c.play(2, 1, &run, 10, 20, 1, false, 0);
  c.updateMotion(5.0f, false);
  EXPECT_FLOAT_EQ(c.getLayerFrame(2), 10.0f);
  c.setLayerSpeed(2, 2.0f);
  c.play(2, 1, &run, 20, 10, 1, false, 0);
  EXPECT_EQ(c.getLayerSpeed(2), -2.0f);
}

TEST_F(AnimationControllerTest, UnloadedRefusedAndUnfitMotionsLeaveTheirLayerOut) {
  MotionSlot& pending = slot("pending", test::translationMotion(kSpine, 0.7f), /*settle=*/false);
  AnimationController& c = controller();
  c.baseLayerCount_ = 1;
  // Before the motion has loaded, the end of the whole motion is 0.
  ASSERT_TRUE(c.play(0, 1, &pending, 0, -1, 1, true, 0));
  EXPECT_EQ(c.getLayerEndFrame(0), 0.0f);

  std::vector<std::uint8_t> damaged = test::translationMotion(kSpine, 0.7f);
  damaged[8] = damaged[9] = damaged[10] = damaged[11] = 0;  // sample rate 0
  MotionSlot& refused = slot("refused", damaged);
  MotionSlot& unfit = slot("unfit", test::translationMotion(40, 0.7f));  // slot 40 of a 5-track pose
  EXPECT_EQ(refused.handle.motionData(), nullptr);
  ASSERT_NE(unfit.handle.motionData(), nullptr);
  c.baseLayerCount_ = 2;
  c.play(0, 1, &refused, 0, 60, 1, true, 0);
  c.play(1, 2, &unfit, 0, 60, 1, true, 0);
  c.play(4, 3, &unfit, 0, 60, 1, true, 0);
  c.updateMotion(0.5f, false);
  EXPECT_EQ(c.getLayerFrame(0), 0.0f);
  EXPECT_EQ(c.getLayerFrame(1), 0.0f);
  for (int t = 0; t < test::kTrackCount; ++t) {
    test::expectTransformNear(c.pose()[t], test::defaultTransform(t), 0.0f, "default pose");
  }
  c.updateMatrices();
  EXPECT_TRUE(c.matricesValid_);

  // A slot that fitted, reloaded with a motion that does not, is checked
  // again and left out.
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  c.clearAllLayers();
  c.baseLayerCount_ = 1;
  c.play(0, 1, &lift, 0, 60, 1, true, 0);
  c.updateMotion(0.1f, false);
  EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.7f, 1e-5);
  lift.load("resource/common/motion/unfit.mtb");
  settle();
  c.updateMotion(0.1f, false);
  test::expectTransformNear(c.pose()[kSpine], test::defaultTransform(kSpine), 0.0f);
}

TEST_F(AnimationControllerTest, BaseLayersBlendByWeightAndThePartialLayerOverridesItsTracks) {
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  MotionSlot& lean = slot("lean", test::translationMotion(kSpine, 0.3f));
  {
    AnimationController& c = controller();
    c.baseLayerCount_ = 1;
    c.play(0, 1, &lift, 0, -1, 1, true, 0.15f);
    c.updateMotion(1 / 30.0f, false);
    test::expectVectorNear(c.pose()[kSpine].translation, Vector4{0, 0.7f, 0, 1}, 1e-5f);
    test::expectTransformNear(c.pose()[test::kHead], test::defaultTransform(test::kHead), 1e-6f);
  }
  {
    // Both weights 0: each base layer counts half.
    AnimationController& c = controller();
    c.baseLayerCount_ = 2;
    c.play(0, 1, &lift, 0, -1, 0, true, 0);
    c.play(1, 2, &lean, 0, -1, 0, true, 0);
    c.updateMotion(1 / 30.0f, false);
    EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.5f, 1e-4);
  }
  {
    AnimationController& c = controller("Spine0", 0);
    c.baseLayerCount_ = 1;
    c.play(0, 1, &lift, 0, -1, 1, true, 0);
    c.play(8, 2, &lean, 0, -1, 1, true, 0);
    c.updateMotion(1 / 30.0f, false);
    EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.3f, 1e-5);
  }
}

TEST_F(AnimationControllerTest, CrossFadeBlendsFromTheSnapshotAndAZeroFadeEndsAtOnce) {
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  MotionSlot& lean = slot("lean", test::translationMotion(kSpine, 0.3f));
  AnimationController& c = controller();
  c.baseLayerCount_ = 1;
  c.play(0, 1, &lift, 0, -1, 1, true, 1.0f);
  EXPECT_FALSE(c.crossFade().active) << "nothing played before: no fade";
  c.updateMotion(0.1f, false);
  c.play(0, 2, &lean, 0, -1, 1, true, 1.0f);
  EXPECT_TRUE(c.crossFade().active);
  c.updateMotion(0.25f, false);
  EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.6f, 1e-4);
  // A new play during the fade starts from the blended pose.
  c.play(0, 1, &lift, 0, -1, 1, true, 0.5f);
  c.updateMotion(0.25f, false);
  EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.65f, 1e-4);
  c.play(0, 2, &lean, 0, -1, 1, true, 0.0f);
  c.updateMotion(0.01f, false);
  EXPECT_FALSE(c.crossFade().active);
  EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.3f, 1e-5);
}

TEST_F(AnimationControllerTest, MatricesFollowThePoseAndThePaletteSkinsOnce) {
  AnimationController& c = controller();
  c.modelWorld_ = ovn::math::translationMatrix(Vector4{10, 0, 0, 1});
  c.updateMotion(0.1f, false);
  c.updateMatrices();
  ASSERT_TRUE(c.matricesValid_);
  const Vector4 world[] = {{10, 0, 0, 1}, {10, 1, 0, 1}, {10, 1.5f, 0, 1}, {10, 2, 0, 1}, {10.5f, 1.5f, 0, 1},
                           {10.6f, 1.5f, 0, 1}};
  for (int j = 0; j < test::kJointCount; ++j) test::expectVectorNear(c.getJointMatrix(j)->row[3], world[j], 1e-5f);
  // In the bind pose the skinning matrices are identities, however often
  // finishPalette runs.
  c.finishPalette();
  c.finishPalette();
  for (int j = 0; j < test::kJointCount; ++j) test::expectMatrixNear(c.palette_[j], ovn::math::matrixIdentity(), 1e-5f);

  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  c.baseLayerCount_ = 1;
  c.play(0, 1, &lift, 0, -1, 1, true, 0);
  c.updateMotion(0.1f, false);
  c.updateMatrices();
  EXPECT_FALSE(c.skinningApplied());
  test::expectVectorNear(c.palette_[test::kProp].row[3], Vector4{0.6f, 1.7f, 0, 1}, 1e-5f);  // model space
  c.finishPalette();
  for (int j : {0, 1}) test::expectMatrixNear(c.palette_[j], ovn::math::matrixIdentity(), 1e-5f);
  for (int j : {kSpine, test::kHead, test::kArm, test::kProp}) {
    test::expectMatrixNear(c.palette_[j], ovn::math::translationMatrix(Vector4{0, 0.2f, 0, 1}), 1e-5f);
  }
  // An edited joint matrix reaches the palette through rebuildPalette.
  c.getJointMatrix(test::kHead)->row[3].x += 1.0f;
  c.rebuildPalette();
  test::expectVectorNear(c.palette_[test::kHead].row[3], Vector4{1, 2.2f, 0, 1}, 1e-5f);
}

TEST_F(AnimationControllerTest, CallbacksRunForChildJointsOnceAndTheirEditsPassDown) {
  AnimationController& c = controller();
  int rootCalls = 0, spineCalls = 0, secondCalls = 0;
  c.addJointCallback([&](Matrix4*, std::uint32_t) { ++rootCalls; }, ovn::crc32String("Reference"));
  c.addJointCallback(
      [&](Matrix4* m, std::uint32_t hash) {
        ++spineCalls;
        EXPECT_EQ(hash, ovn::crc32String("Spine0"));
        m->row[3].x += 1.0f;
      },
      ovn::crc32String("Spine0"));
  c.addJointCallback([&](Matrix4*, std::uint32_t) { ++secondCalls; }, ovn::crc32String("Spine0"));
  c.updateMotion(0.1f, false);
  c.updateMatrices();
  EXPECT_EQ(rootCalls, 0);
  EXPECT_EQ(spineCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  test::expectVectorNear(c.getJointMatrix(test::kHead)->row[3], Vector4{1, 2, 0, 1}, 1e-5f);
}

TEST_F(AnimationControllerTest, PartialMaskSpreadsDownTheTreeByMode) {
  struct Case {
    const char* name;
    int mode;
    std::vector<const char*> list;
    std::vector<int> marked;
  } const cases[] = {
      {"Spine0", 0, {}, {kSpine, test::kHead, test::kArm}},
      {"Spine0", 1, {}, {test::kHead, test::kArm}},
      {"Head", 1, {}, {}},
      {"Hips", 2, {}, {}},
      {"Hips", 2, {"Arm", "Hips"}, {1, kSpine, test::kHead, test::kArm}},
  };
  for (const Case& k : cases) {
    AnimationController& c = controller(k.name, k.mode, k.mode == 2 ? &k.list : nullptr);
    for (int t = 0; t < test::kTrackCount; ++t) {
      const bool expected = std::find(k.marked.begin(), k.marked.end(), t) != k.marked.end();
      EXPECT_EQ(c.partialMask(t), expected) << k.name << " mode " << k.mode << " track " << t;
    }
  }
}

TEST_F(AnimationControllerTest, ACopiedPoseHoldsForOneUpdate) {
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  AnimationController& source = controller();
  source.baseLayerCount_ = 1;
  source.play(0, 4, &lift, 0, -1, 1, true, 0);
  source.updateMotion(0.1f, false);
  JointTransform raised = source.pose()[kSpine];
  raised.translation.y = 3.0f;
  source.setTrackPoseByName("Spine0", raised);

  AnimationController& copy = controller();
  copy.baseLayerCount_ = 1;
  copy.copyPoseFrom(&source);
  EXPECT_TRUE(copy.poseCopied());
  EXPECT_EQ(copy.getLayerMotionId(0), 4);
  copy.updateMotion(0.1f, false);
  EXPECT_FALSE(copy.poseCopied());
  EXPECT_EQ(copy.pose()[kSpine].translation.y, 3.0f);
  copy.updateMotion(0.1f, false);
  EXPECT_NEAR(copy.pose()[kSpine].translation.y, 0.7f, 1e-5);
  // Different track counts: nothing is copied.
  test::SkeletonData other(jux::animation::test::skeletonSpec(3, 0));
  AnimationController small(8);
  ASSERT_TRUE(small.setupSkeleton(other.get(), nullptr));
  copy.copyPoseFrom(&small);
  EXPECT_FALSE(copy.poseCopied());
}

TEST_F(AnimationControllerTest, JointsAndTracksAreFoundByName) {
  AnimationController& c = controller();
  EXPECT_EQ(c.findJoint("Hips"), 1);
  EXPECT_EQ(c.findJoint("Prop"), test::kProp);
  EXPECT_EQ(c.findJoint("Tail"), -1);
  EXPECT_EQ(c.getJointParent(test::kArm), kSpine);
  EXPECT_EQ(c.getJointParent(0), -1);
  EXPECT_STREQ(c.getJointInfo(test::kHead)->name, "Head");
  EXPECT_EQ(c.trackOfJoint(test::kProp), AnimationController::kNoTrack);
  EXPECT_EQ(c.findTrackPose("Head"), c.pose() + test::kHead);
  EXPECT_EQ(c.findTrackPose("Prop"), nullptr);
}

}  // namespace
}  // namespace jux::animation

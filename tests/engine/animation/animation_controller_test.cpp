// The animation controller over a five-track body: layer times, the pose
// from base, partial and faded layers, joint matrices and the palette,
// callbacks and the partial mask.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

// A motion holding the translations (0, y, 0) of Hips and Spine0.
std::vector<std::uint8_t> hipsAndSpine(float hips, float spine) {
  ovn::test::MotionSpec spec;
  spec.duration = 2.0f;
  spec.constants[ovn::test::kMotionTranslation] = {{1, {0.0f, hips, 0.0f, 1.0f}}, {kSpine, {0.0f, spine, 0.0f, 1.0f}}};
  return ovn::test::writeMotion(spec).bytes;
}

TEST_F(AnimationControllerTest, AdditiveLayersAddToTheBasePoseAndToThePartialTracks) {
  MotionSlot& base = slot("base", hipsAndSpine(2.0f, 0.7f));
  MotionSlot& partial = slot("partial", hipsAndSpine(5.0f, 0.3f));
  MotionSlot& added = slot("added", hipsAndSpine(0.2f, 0.2f));
  {
    AnimationController& c = controller("Spine0", 0);
    c.baseLayerCount_ = 1;
    c.play(0, 1, &base, 0, -1, 1, true, 0);
    c.play(8, 2, &partial, 0, -1, 1, true, 0);
    c.play(3, 3, &added, 0, -1, 0.5f, true, 0);
    c.updateMotion(1 / 30.0f, false);
    EXPECT_NEAR(c.pose()[1].translation.y, 2.1f, 1e-5) << "Hips: base and half the added";
    EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.4f, 1e-5) << "Spine0: partial and half the added";
  }
  {
    // Without a base layer the pose outside the partial tracks is the
    // default one, with nothing added.
    AnimationController& c = controller("Spine0", 0);
    c.baseLayerCount_ = 1;
    c.play(8, 2, &partial, 0, -1, 1, true, 0);
    c.play(3, 3, &added, 0, -1, 0.5f, true, 0);
    c.updateMotion(1 / 30.0f, false);
    EXPECT_NEAR(c.pose()[1].translation.y, 1.0f, 1e-5);
    EXPECT_NEAR(c.pose()[kSpine].translation.y, 0.4f, 1e-5);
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

// ---- Expectations worked out from the formulas, in double precision ----

using M = std::array<std::array<double, 4>, 4>;

// The matrix of a transform: rows 0-2 the rotation's axes times the scale,
// row 3 the translation.
M rowsOf(const JointTransform& t) {
  const double x = t.rotation.x, y = t.rotation.y, z = t.rotation.z, w = t.rotation.w;
  return {{{t.scale.x * (1 - 2 * (y * y + z * z)), t.scale.x * 2 * (x * y + w * z), t.scale.x * 2 * (x * z - w * y), 0},
           {t.scale.y * 2 * (x * y - w * z), t.scale.y * (1 - 2 * (x * x + z * z)), t.scale.y * 2 * (y * z + w * x), 0},
           {t.scale.z * 2 * (x * z + w * y), t.scale.z * 2 * (y * z - w * x), t.scale.z * (1 - 2 * (x * x + y * y)), 0},
           {t.translation.x, t.translation.y, t.translation.z, 1}}};
}

// a * b: a applied first.
M mul(const M& a, const M& b) {
  M r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}

M translation(double x, double y, double z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }

// A child of parent matrix p with local matrix l whose parent's own scale s
// does not pass down: p's axes lose s, p still places the child.
M compensated(const M& p, const M& l, const Vector4& s) {
  M scaled = p;
  const double inv[3] = {1.0 / s.x, 1.0 / s.y, 1.0 / s.z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) scaled[r][c] = p[r][c] * inv[r];
  }
  for (int c = 0; c < 3; ++c) scaled[3][c] = p[3][c] + l[3][0] * p[0][c] + l[3][1] * p[1][c] + l[3][2] * p[2][c];
  scaled[3][3] = 1;
  M local = l;
  local[3] = {0, 0, 0, 1};
  return mul(local, scaled);
}

void expectMatrix(const Matrix4& actual, const M& expected, double tolerance, const std::string& what) {
  for (int r = 0; r < 4; ++r) {
    const float row[4] = {actual.row[r].x, actual.row[r].y, actual.row[r].z, actual.row[r].w};
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(row[c], expected[r][c], tolerance) << what << " row " << r << " col " << c;
  }
}

M fromMatrix(const Matrix4& m) {
  M r{};
  for (int i = 0; i < 4; ++i) r[i] = {m.row[i].x, m.row[i].y, m.row[i].z, m.row[i].w};
  return r;
}

// The body's tracks with turned and scaled defaults hanging from each other
// (Spine0 from Hips from Reference, Head from Spine0, and Arm from Spine0
// without taking its scale).
class TurnedBodyTest : public AnimationFixture {
protected:
  void SetUp() override {
    AnimationFixture::SetUp();
    defaults_ = {
        test::transform(test::axisAngle(0, 1, 0, 0.3f), Vector4{0, 0, 0, 1}, Vector4{1, 1, 1, 1}),
        test::transform(test::axisAngle(1, 0, 0, 0.2f), Vector4{0, 1, 0, 1}, Vector4{1.5f, 1.5f, 1.5f, 1}),
        test::transform(test::axisAngle(0, 0, 1, 0.4f), Vector4{0, 0.5f, 0, 1}, Vector4{2, 1, 0.5f, 1}),
        test::transform(test::axisAngle(0, 1, 0, 0.5f), Vector4{0, 0.5f, 0, 1}, Vector4{1, 1, 1, 1}),
        test::transform(test::axisAngle(0, 0, 1, -0.6f), Vector4{0.5f, 0, 0, 1}, Vector4{1, 2, 1, 1}),
    };
    ovn::test::AnimationSkeletonSpec spec;
    for (int t = 0; t < test::kTrackCount; ++t) {
      ovn::test::SkeletonTransform d;
      const JointTransform& j = defaults_[t];
      d.rotation = {j.rotation.x, j.rotation.y, j.rotation.z, j.rotation.w};
      d.translation = {j.translation.x, j.translation.y, j.translation.z};
      d.scale = {j.scale.x, j.scale.y, j.scale.z};
      spec.defaultPose.push_back(d);
      spec.nameHashes.push_back(ovn::crc32String(kNames[t]));
    }
    // Arm's pair sits in the group after its parent's, as compensation asks.
    spec.pairs = {{0, 0x4000}, {1, 0x0000}, {2, 0x0001}, {3, 0x0002}, {4, 0x8002}};
    animSkeleton_ = std::make_unique<test::SkeletonData>(spec);
  }

  // The model-space joint matrices of a local pose (the Prop joint, without
  // a track, hangs from Arm by its bind offset).
  std::vector<M> jointMatricesOf(const JointTransform* pose) const {
    std::vector<M> j(test::kJointCount);
    j[0] = rowsOf(pose[0]);
    j[1] = mul(rowsOf(pose[1]), j[0]);
    j[kSpine] = mul(rowsOf(pose[kSpine]), j[1]);
    j[test::kHead] = mul(rowsOf(pose[test::kHead]), j[kSpine]);
    j[test::kArm] = compensated(j[kSpine], rowsOf(pose[test::kArm]), pose[kSpine].scale);
    j[test::kProp] = mul(translation(0.1, 0, 0), j[test::kArm]);
    return j;
  }

  std::vector<JointTransform> defaults_;
};

TEST_F(TurnedBodyTest, TurnedAndScaledDefaultsGiveThePoseAndTheJointMatrices) {
  AnimationController& c = controller();
  // Set-up: the defaults taken as model-space transforms, made local.
  std::vector<JointTransform> local(test::kTrackCount);
  for (int t = 0; t < test::kTrackCount; ++t) {
    const int parent = t == 0 ? -1 : (t == test::kArm || t == test::kHead ? kSpine : t - 1);
    const JointTransform& w = defaults_[t];
    if (parent < 0) {
      local[t] = w;
      continue;
    }
    const JointTransform& p = defaults_[parent];
    const Vector4 inverse = test::conjugate(p.rotation);
    const Vector4 moved = test::rotate(inverse, Vector4{w.translation.x - p.translation.x,
                                                        w.translation.y - p.translation.y,
                                                        w.translation.z - p.translation.z, 0});
    const Vector4 parentLocalScale = t == test::kArm ? local[parent].scale : Vector4{1, 1, 1, 1};
    local[t] = test::transform(
        test::quatMultiply(inverse, w.rotation),
        Vector4{moved.x / p.scale.x, moved.y / p.scale.y, moved.z / p.scale.z, 1},
        Vector4{w.scale.x / p.scale.x * parentLocalScale.x, w.scale.y / p.scale.y * parentLocalScale.y,
                w.scale.z / p.scale.z * parentLocalScale.z, 1});
  }
  for (int t = 0; t < test::kTrackCount; ++t) {
    SCOPED_TRACE(t);
    test::expectSameRotation(c.pose()[t].rotation, local[t].rotation, 1e-5f);
    test::expectVectorNear(c.pose()[t].translation, local[t].translation, 1e-5f, "set-up translation");
    test::expectVectorNear(c.pose()[t].scale, local[t].scale, 1e-5f, "set-up scale");
  }

  // With nothing playing the pose is the defaults as they stand; a motion
  // of one track leaves the others at their defaults.
  c.modelWorld_ = ovn::math::translationMatrix(Vector4{10, -2, 3, 1});
  const M world = translation(10, -2, 3);
  c.updateMotion(0.1f, false);
  for (int t = 0; t < test::kTrackCount; ++t) test::expectTransformNear(c.pose()[t], defaults_[t], 1e-6f, "default");
  c.updateMatrices();
  std::vector<M> expected = jointMatricesOf(defaults_.data());
  for (int j = 0; j < test::kJointCount; ++j) expectMatrix(*c.getJointMatrix(j), mul(expected[j], world), 1e-4, kNames[j]);

  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  c.baseLayerCount_ = 1;
  c.play(0, 1, &lift, 0, -1, 1, true, 0);
  c.updateMotion(0.1f, false);
  std::vector<JointTransform> lifted = defaults_;
  lifted[kSpine].translation = Vector4{0, 0.7f, 0, 1};
  for (int t = 0; t < test::kTrackCount; ++t) test::expectTransformNear(c.pose()[t], lifted[t], 1e-6f, "lifted");
  c.updateMatrices();
  expected = jointMatricesOf(lifted.data());
  for (int j = 0; j < test::kJointCount; ++j) expectMatrix(*c.getJointMatrix(j), mul(expected[j], world), 1e-4, kNames[j]);
  // The palette holds the model-space matrices until they are skinned.
  for (int j = 0; j < test::kJointCount; ++j) expectMatrix(c.palette_[j], expected[j], 1e-4, kNames[j]);
}

// Spine0's own scale does not reach Arm: Arm's axes keep their lengths (its
// own scale (1, 2, 1) times Hips' 1.5, which Spine0 passes on) whatever
// Spine0's scale, while Spine0's whole matrix still places it. Head, without
// compensation, grows and shrinks with Spine0.
TEST_F(TurnedBodyTest, ScaleCompensationKeepsTheParentsScaleFromTheChild) {
  AnimationController& c = controller();
  c.updateMotion(0.1f, false);
  std::vector<float> headLengths;
  for (const Vector4& spineScale : {Vector4{2, 1, 0.5f, 1}, Vector4{3, 3, 3, 1}, Vector4{0.25f, 4, 1, 1}}) {
    SCOPED_TRACE(spineScale.x);
    JointTransform spine = defaults_[kSpine];
    spine.scale = spineScale;
    c.setTrackPose(kSpine, spine);
    c.updateMatrices();
    const Matrix4& arm = *c.getJointMatrix(test::kArm);
    const float lengths[3] = {1.5f, 3.0f, 1.5f};
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(std::sqrt(ovn::math::dot3Scalar(arm.row[r], arm.row[r])), lengths[r], 1e-4f) << "row " << r;
    }
    const Vector4 place = ovn::math::transform(Vector4{0.5f, 0, 0, 1}, *c.getJointMatrix(kSpine));
    test::expectVectorNear(arm.row[3], place, 1e-4f, "arm place");
    const Matrix4& head = *c.getJointMatrix(test::kHead);
    headLengths.push_back(std::sqrt(ovn::math::dot3Scalar(head.row[0], head.row[0])));
  }
  EXPECT_GT(std::fabs(headLengths[0] - headLengths[1]), 0.5f);
  EXPECT_GT(std::fabs(headLengths[1] - headLengths[2]), 0.5f);
}

// The sub skeleton drives the joint named for it through layer 7, with a
// cross-fade of its own; joints it does not name follow the main pose.
TEST_F(AnimationControllerTest, TheSubLayerDrivesItsJointsWithItsOwnFade) {
  ovn::test::AnimationSkeletonSpec subSpec;
  ovn::test::SkeletonTransform prop;
  prop.translation = {0.1f, 0, 0};
  subSpec.defaultPose.push_back(prop);
  subSpec.nameHashes.push_back(ovn::crc32String("Prop"));
  subSpec.pairs.push_back({0, 0x4000});
  test::SkeletonData sub(subSpec);

  AnimationController c(test::kJointCount);
  c.addSubJointName("Prop");
  ASSERT_TRUE(c.setupSkeleton(animSkeleton_->get(), sub.get()));
  ASSERT_TRUE(c.bindSkeleton(skeletonFile_.data(), skeletonFile_.size()));
  EXPECT_EQ(c.subTrackOfJoint(test::kProp), 0);
  EXPECT_EQ(c.subTrackOfJoint(test::kArm), AnimationController::kNoTrack);

  // Nothing on layer 7: Prop keeps its bind offset under Arm.
  c.updateMotion(0.1f, false);
  EXPECT_FALSE(c.subPoseValid());
  c.updateMatrices();
  test::expectVectorNear(c.getJointMatrix(test::kProp)->row[3], Vector4{0.6f, 1.5f, 0, 1}, 1e-5f, "bind");

  MotionSlot& raise = slot("raise", test::translationMotion(0, 0.3f));
  MotionSlot& lower = slot("lower", test::translationMotion(0, 0.7f));
  ASSERT_TRUE(c.playSub(3, &raise, 0, -1, 1, true, 0.0f));
  EXPECT_EQ(c.getLayerMotionId(AnimationController::kSubLayer), 3);
  c.updateMotion(0.1f, false);
  ASSERT_TRUE(c.subPoseValid());
  test::expectVectorNear(c.subPose()[0].translation, Vector4{0, 0.3f, 0, 1}, 1e-5f, "sub pose");
  c.updateMatrices();
  test::expectVectorNear(c.getJointMatrix(test::kProp)->row[3], Vector4{0.5f, 1.8f, 0, 1}, 1e-5f, "sub driven");
  test::expectVectorNear(c.getJointMatrix(test::kArm)->row[3], Vector4{0.5f, 1.5f, 0, 1}, 1e-5f, "arm");

  // A second play fades the sub pose over 1 s from where it stood; the
  // main fade is not touched.
  ASSERT_TRUE(c.playSub(4, &lower, 0, -1, 1, true, 1.0f));
  EXPECT_TRUE(c.subCrossFade().active);
  EXPECT_FALSE(c.crossFade().active);
  c.updateMotion(0.25f, false);
  EXPECT_NEAR(c.subPose()[0].translation.y, 0.4f, 1e-4f);
  c.updateMotion(1.0f, false);
  EXPECT_FALSE(c.subCrossFade().active);
  EXPECT_NEAR(c.subPose()[0].translation.y, 0.7f, 1e-5f);
}

// A mirror pair exchanges two tracks reflected across the yz plane (x of
// the translation and y, z of the rotation negated); a track paired with
// itself is reflected in place. Unknown names add nothing.
// The local matrices of a sub skeleton too large for the controller's work
// stack are made in their own block, with the same result as a small one's.
TEST_F(AnimationControllerTest, ASubSkeletonOfAnySizeDrivesItsJoints) {
  for (const std::uint16_t subTracks : {std::uint16_t{1}, std::uint16_t{40}}) {
    SCOPED_TRACE(testing::Message() << subTracks << " sub tracks");
    ovn::test::AnimationSkeletonSpec subSpec;
    for (std::uint16_t t = 0; t < subTracks; ++t) {
      ovn::test::SkeletonTransform d;
      d.translation = {0.1f, 0, 0};
      subSpec.defaultPose.push_back(d);
      // Prop is the last track, so that its local matrix lies past a small block.
      subSpec.nameHashes.push_back(t + 1 == subTracks ? ovn::crc32String("Prop") : 0x1000u + t);
      subSpec.pairs.push_back({t, 0x4000});
    }
    test::SkeletonData sub(subSpec);
    AnimationController c(test::kJointCount);
    c.addSubJointName("Prop");
    ASSERT_TRUE(c.setupSkeleton(animSkeleton_->get(), sub.get()));
    ASSERT_TRUE(c.bindSkeleton(skeletonFile_.data(), skeletonFile_.size()));
    MotionSlot& raise = slot("raise" + std::to_string(subTracks), test::translationMotion(subTracks - 1, 0.3f));
    ASSERT_TRUE(c.playSub(3, &raise, 0, -1, 1, true, 0.0f));
    c.updateMotion(0.1f, false);
    ASSERT_TRUE(c.subPoseValid());
    c.updateMatrices();
    test::expectVectorNear(c.getJointMatrix(test::kProp)->row[3], Vector4{0.5f, 1.8f, 0, 1}, 1e-5f, "sub driven");
    test::expectVectorNear(c.getJointMatrix(test::kArm)->row[3], Vector4{0.5f, 1.5f, 0, 1}, 1e-5f, "arm");
  }
}

TEST_F(AnimationControllerTest, MirrorPairsReflectThePose) {
  ovn::test::MotionSpec spec;
  spec.duration = 2.0f;
  spec.rotationFormat = ovn::test::MotionRotationFormat::Raw;
  const Vector4 armTurn = test::axisAngle(0.6f, 0.64f, 0.48f, 0.7f);
  const Vector4 headTurn = test::axisAngle(0, 1, 0, -0.4f);
  spec.constants[ovn::test::kMotionRotation] = {{test::kHead, {headTurn.x, headTurn.y, headTurn.z, headTurn.w}},
                                                {test::kArm, {armTurn.x, armTurn.y, armTurn.z, armTurn.w}}};
  spec.constants[ovn::test::kMotionTranslation] = {{test::kHead, {0.1f, 0.5f, 0.2f, 1}}, {test::kArm, {0.5f, 0.2f, -0.3f, 1}}};
  MotionSlot& pose = slot("pose", ovn::test::writeMotion(spec).bytes);
  const auto mirrored = [](const Vector4& q, const Vector4& t) {
    return test::transform(Vector4{q.x, -q.y, -q.z, q.w}, Vector4{-t.x, t.y, t.z, 1}, Vector4{1, 1, 1, 1});
  };
  const JointTransform head = test::transform(headTurn, Vector4{0.1f, 0.5f, 0.2f, 1}, Vector4{1, 1, 1, 1});
  const JointTransform arm = test::transform(armTurn, Vector4{0.5f, 0.2f, -0.3f, 1}, Vector4{1, 1, 1, 1});
  struct Case {
    const char* a;
    const char* b;
    JointTransform head, arm;
  } const cases[] = {
      {"Arm", nullptr, head, mirrored(armTurn, arm.translation)},
      {"Head", "Arm", mirrored(armTurn, arm.translation), mirrored(headTurn, head.translation)},
      {"Tail", nullptr, head, arm},
      {"Prop", "Arm", head, arm},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.a) + " " + (k.b ? k.b : "itself"));
    AnimationController& c = controller();
    c.addMirrorPair(k.a, k.b);
    c.baseLayerCount_ = 1;
    c.play(0, 1, &pose, 0, -1, 1, true, 0);
    c.updateMotion(0.1f, false);
    test::expectTransformNear(c.pose()[test::kHead], k.head, 1e-6f, "head");
    test::expectTransformNear(c.pose()[test::kArm], k.arm, 1e-6f, "arm");
    test::expectTransformNear(c.pose()[kSpine], test::defaultTransform(kSpine), 1e-6f, "spine");
  }
}

// copyMatricesFrom takes the other body's world matrices by track (Prop,
// without a track, hangs from its parent by its bind offset), makes the
// palette model space of the other's world, and takes its layer 0 but for
// the previous time.
TEST_F(AnimationControllerTest, CopiedMatricesFollowTheOtherBody) {
  MotionSlot& lift = slot("lift", test::translationMotion(kSpine, 0.7f));
  AnimationController& source = controller();
  source.baseLayerCount_ = 1;
  source.modelWorld_ = ovn::math::translationMatrix(Vector4{10, 0, 0, 1});
  source.play(0, 6, &lift, 0, -1, 1, true, 0);
  source.updateMotion(0.1f, false);
  source.updateMotion(0.1f, false);
  source.updateMatrices();

  AnimationController& copy = controller();
  copy.modelWorld_ = ovn::math::translationMatrix(Vector4{-3, 0, 0, 1});
  copy.copyMatricesFrom(&source);
  for (int j = 0; j < test::kProp; ++j) {
    expectMatrix(*copy.getJointMatrix(j), fromMatrix(*source.getJointMatrix(j)), 1e-6, kNames[j]);
  }
  test::expectVectorNear(copy.getJointMatrix(test::kProp)->row[3], Vector4{10.6f, 1.7f, 0, 1}, 1e-5f, "prop");
  test::expectVectorNear(copy.palette_[test::kHead].row[3], Vector4{0, 2.2f, 0, 1}, 1e-5f, "palette");
  test::expectVectorNear(copy.palette_[test::kProp].row[3], Vector4{0.6f, 1.7f, 0, 1}, 1e-5f, "palette");
  EXPECT_EQ(copy.getLayerMotionId(0), 6);
  EXPECT_FLOAT_EQ(copy.getLayerFrame(0), source.getLayerFrame(0));
  EXPECT_NE(source.getLayerPreviousFrame(0), 0.0f);
  EXPECT_EQ(copy.getLayerPreviousFrame(0), 0.0f);

  // Another track count: nothing is copied.
  test::SkeletonData other(jux::animation::test::skeletonSpec(3, 0));
  AnimationController small(8);
  ASSERT_TRUE(small.setupSkeleton(other.get(), nullptr));
  const Matrix4 before = *copy.getJointMatrix(test::kHead);
  copy.copyMatricesFrom(&small);
  expectMatrix(*copy.getJointMatrix(test::kHead), fromMatrix(before), 0.0, "unchanged");
}

// Keyed 48-bit rotations on every track and keyed translations on two, keys
// on irregular frames of each track (so that the four tracks decoded
// together select different keys), in blocks of `interior` interior frames.
std::vector<std::uint8_t> keyedBodyMotion(int interior, float phase) {
  ovn::test::MotionSpec spec;
  const int frames = 3 * (interior + 1);
  for (int first = 0; first < frames; first += interior + 1) {
    spec.blocks.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(interior)});
  }
  spec.duration = static_cast<float>(frames) / spec.sampleRate;
  spec.paddingJointSlot = test::kTrackCount;
  auto keyed = [&](int kind, int slot) {
    ovn::test::MotionKeyedChannel c;
    c.slot = static_cast<std::uint16_t>(slot);
    for (const ovn::test::MotionBlockSpec& b : spec.blocks) {
      std::vector<ovn::test::MotionKey> keys;
      for (int f = 0; f <= interior + 1; ++f) {
        if (f != 0 && f != interior + 1 && (f * (slot + 2) + kind) % 5 != 0) continue;
        const float x = phase + 0.07f * static_cast<float>(b.firstFrame + f) + 0.3f * static_cast<float>(slot);
        const ovn::test::MotionValue v =
            kind == 0 ? ovn::test::MotionValue{0.3f * std::sin(x), std::sin(x / 2) * 0.9f, 0, std::cos(x / 2)}
                      : ovn::test::MotionValue{x, 0.1f * static_cast<float>(slot), -x, 1};
        if (kind == 0) {
          // Made unit length, as a writer of real motions does.
          const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
          keys.push_back({static_cast<std::uint16_t>(f), {v[0] / n, v[1] / n, v[2] / n, v[3] / n}});
        } else {
          keys.push_back({static_cast<std::uint16_t>(f), v});
        }
      }
      c.blocks.push_back(keys);
    }
    spec.keyed[static_cast<std::size_t>(kind)].push_back(c);
  };
  for (int t = 0; t < test::kTrackCount; ++t) {
    keyed(0, t);
    if (t == 1 || t == kSpine) keyed(1, t);
  }
  return ovn::test::writeMotion(spec).bytes;
}

// FNV-1a over the bytes.
std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// Every layer role at once (three base layers, four additive ones, the
// partial layer, a running cross-fade) over keyed motions of short and long
// blocks: the poses and joint matrices of 40 frames, byte for byte. A change
// of the evaluation's arithmetic or order shows here even where it stays
// within the other tests' tolerances; one that is meant must say why the new
// rounding is harmless and take the new figure.
TEST_F(AnimationControllerTest, AFullFrameGivesTheSameBytes) {
  MotionSlot& shortBlocks = slot("short", keyedBodyMotion(32, 0.0f));
  MotionSlot& longBlocks = slot("long", keyedBodyMotion(70, 1.0f));
  AnimationController& c = controller("Spine0", 0);
  c.baseLayerCount_ = 3;
  for (int layer = 0; layer < 9; ++layer) {
    if (layer == AnimationController::kSubLayer) continue;
    MotionSlot* motion = layer % 2 ? &longBlocks : &shortBlocks;
    ASSERT_TRUE(c.play(layer, layer, motion, static_cast<float>(7 * layer), -1, layer < 3 ? 0.4f + 0.3f * layer : 0.2f,
                       true, 0.2f));
  }
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (int frame = 0; frame < 40; ++frame) {
    c.updateMotion(1.3f / 30.0f, false);
    c.updateMatrices();
    h = hashBytes(h, c.pose(), sizeof(JointTransform) * test::kTrackCount);
    h = hashBytes(h, c.jointMatrices(), sizeof(Matrix4) * test::kJointCount);
  }
  // The layers move the body away from its default pose.
  EXPECT_GT(std::fabs(c.pose()[test::kHead].rotation.y), 0.01f);
  EXPECT_EQ(h, 0x7FBFF344AF8C5026ull);
}

// A second skeleton file replaces the first one's parents and palette
// indices: the matrices follow the new tree into the new palette slots.
TEST_F(AnimationControllerTest, ARebindMovesJointsToTheirNewParentsAndPaletteSlots) {
  AnimationController& c = controller();
  const int parents[test::kJointCount] = {-1, 0, 1, 2, 2, 3};  // Prop under Head instead of Arm
  std::vector<ovn::test::SkeletonFileJoint> joints;
  for (int j = 0; j < test::kJointCount; ++j) {
    joints.push_back(test::fileJoint(kNames[j], parents[j], test::bodyTranslation(j), test::kJointCount - 1 - j));
  }
  const std::vector<std::uint8_t> file = test::skeletonFileOf(joints);
  ASSERT_TRUE(c.bindSkeleton(file.data(), file.size()));
  c.updateMotion(1 / 30.0f, false);
  c.updateMatrices();
  test::expectVectorNear(c.getJointMatrix(test::kProp)->row[3], Vector4{0.1f, 2.0f, 0, 1}, 1e-5f, "Prop under Head");
  test::expectVectorNear(c.palette_[0].row[3], Vector4{0.1f, 2.0f, 0, 1}, 1e-5f, "Prop's new palette slot");
  test::expectVectorNear(c.palette_[test::kJointCount - 1].row[3], Vector4{0, 0, 0, 1}, 1e-5f, "Reference's");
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

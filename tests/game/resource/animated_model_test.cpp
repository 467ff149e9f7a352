// The animated model: its polled build from a model pack, skeleton files
// and motions; the motion layers and their neutral answers before the
// controller exists; the frame steps that hand the skinning matrices to the
// model.
#include "game/resource/animated_model.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/base_ik.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/model/scene_graph.h"
#include "game/resource/effect_follow.h"
#include "tests/engine/core/vector_expect.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/draw_error_log.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace vask {
namespace {

using jux::animation::AnimationController;
using ovn::math::Matrix4;
using ovn::math::Vector4;

using test::Bytes;
using test::bodyAnimationSkeleton;
using test::bodyBoneTree;
using test::hipsMotion;
// The fixture writes one track per joint, so this also serves as the track count of the model's
// own skeleton. The skeleton test relies on that to tell a fallback (4 tracks) from a replacement
// file (2 tracks).
constexpr int kJointCount = test::kBodyJointCount;

class AnimatedModelTest : public test::AnimatedModelFixture {
protected:
  // Reads the translation row of joint 1, "Hips", which the motions m0 to m2 hold at 0.5, 1.0 and
  // 1.5. The matrix only reflects the pose once computeJointMatrices has run after animate. A
  // missing matrix gives NAN, which fails every EXPECT_NEAR instead of being dereferenced; the
  // controller itself has to exist.
  static float hipsHeight(AnimatedModel& m) {
    const Matrix4* hips = m.controller()->getJointMatrix(1);
    return hips ? hips->row[3].y : NAN;
  }
};

// ---- Before the controller exists ----

TEST_F(AnimatedModelTest, EveryLayerOperationIsNeutralBeforeTheController) {
  // make() only constructs the model, and nothing here runs the loader until build() at the end of
  // the test. The pack and motion 0 therefore stay outstanding, and every call in between meets a
  // model that has no controller.
  AnimatedModel& m = make();
  m.loadModel("hero.mdl", 0);
  m.loadMotion(0, "m0.mtb", false);
  EXPECT_TRUE(m.update());  // still loading
  // Layers 9 and -1 lie outside the range on purpose: without a controller an invalid index gets
  // the same neutral answers as a valid one.
  for (int layer : {0, 8, 9, -1}) {
    EXPECT_EQ(m.getMotionId(layer), -1) << layer;
    // The neutral speed is 1, not 0. Once a controller exists, a layer outside the range reads 0
    // instead, as ChangeMotionStartsRestartsAndClears shows for layer 9.
    EXPECT_EQ(m.getMotionSpeed(layer), 1.0f) << layer;
    EXPECT_TRUE(m.isMotionEnd(layer)) << layer;
    EXPECT_EQ(m.getMotionFrame(layer), 0.0f) << layer;
    EXPECT_EQ(m.getMotionEndFrame(layer), 0.0f) << layer;
    EXPECT_EQ(m.getLayerWeight(layer), 0.0f) << layer;
    EXPECT_FALSE(m.isMotionLoop(layer)) << layer;
    EXPECT_FALSE(m.isLayerPlaying(layer)) << layer;
    EXPECT_FALSE(m.isFrameWithin(layer, 0.0f, 1.0f)) << layer;
  }
  m.changeMotion(0, 0, 1.0f, true, true);
  m.playMotion(0, 0, 1.0f, 0.0f, -1.0f, true, true);
  m.setMotionSpeed(0, 2.0f);
  m.setLayerWeight(0, 1.0f);
  // The four setters above leave no change bit behind, so nothing requested before the build is
  // carried over to the controller made later.
  EXPECT_EQ(m.layerChanges_[0], 0u);
  EXPECT_EQ(m.getAnimationSpeed(), 1.0f);
  EXPECT_EQ(m.getBlendTime(), 0.0f);
  EXPECT_EQ(m.getBlendLayerCount(), 0);
  EXPECT_FALSE(m.isBlending());
  EXPECT_FALSE(m.isMotionPlaying(0));
  EXPECT_FALSE(m.attachToJoint("Hips"));
  EXPECT_EQ(m.getIK(), nullptr);
  EXPECT_EQ(m.getIKKind(), -1);
  EXPECT_FALSE(m.isDrawEnabled());
  // The frame steps must be callable on a model that is still loading. They do nothing visible
  // then, and the model's palette pointer stays null.
  m.animate(0.1f);
  m.computeJointMatrices();
  m.postUpdate(0, 0.1f, 0);
  EXPECT_EQ(m.model().jointPalette_, nullptr);
  m.setSHLight(ovn::SharedRef{});  // no material bound yet: nothing
  EXPECT_TRUE(m.lighting().probeLookup_);
  m.unloadMotion(0);  // nothing without a controller: the slot stays
  // Only now does the loader run, between the polls of update. Motion 0 arriving in its slot shows
  // that the earlier unloadMotion left the pending load alone.
  EXPECT_TRUE(build(m));
  EXPECT_TRUE(m.hasMotion(0));
}

// ---- Build ----

TEST_F(AnimatedModelTest, BuildMakesTheControllerOnceAndLaterMotionsKeepIt) {
  AnimatedModel& m = hero();
  ASSERT_TRUE(m.isReady());
  AnimationController* controller = m.controller();
  ASSERT_NE(controller, nullptr);
  // hero() passes only kFlagNoDebugItems; the kFlagAlways bits are added by the model itself, so a
  // comparison with flags() has to include them.
  EXPECT_EQ(m.flags(), AnimatedModel::kFlagNoDebugItems | AnimatedModel::kFlagAlways);
  EXPECT_EQ(controller->getJointCount(), kJointCount);
  EXPECT_EQ(m.getBlendLayerCount(), 1);
  EXPECT_EQ(m.model().rootJoint_, 2);  // "Spine0" centres the bounds
  EXPECT_EQ(m.countLoadedMotions(), 2u);
  EXPECT_FALSE(m.update());
  // The model draws through its own lighting material, whose joint table
  // holds the model's joint matrices.
  EXPECT_EQ(m.model().material_, &m.lighting());
  EXPECT_EQ(m.lighting().jointCount_, m.model().jointCount_);
  // The table is sized from the model's joint count at 48 bytes a joint, the size of three rows of
  // four floats, and not from the controller's count.
  EXPECT_EQ(m.lighting().jointTableBytes_, m.model().jointCount_ * 48u);
  EXPECT_EQ(m.lighting().lightingMode_, 0);

  m.loadMotion(2, "m2.mtb", true);
  // A motion requested after the build makes the model busy again: update returns true until the
  // loader has run, then false. The controller must be the same object afterwards, because other
  // code may hold pointers to its matrices.
  EXPECT_TRUE(m.isMotionLoading());
  EXPECT_TRUE(m.update());
  settle();
  EXPECT_FALSE(m.update());
  EXPECT_EQ(m.controller(), controller);
  EXPECT_TRUE(m.hasMotion(2));
  // The last argument of loadMotion, true here and false for motions 0 and 1, ends up on the
  // motion handle as its no-interpolation switch.
  EXPECT_TRUE(m.getMotion(2)->handle.isNoInterpolation());
  // The stored name is the path without its extension, while the lookups by file below take the
  // full path "m2.mtb".
  EXPECT_STREQ(m.getMotion(2)->name, "m2");
  EXPECT_EQ(m.findMotionByPath("m2.mtb"), 2);
  EXPECT_EQ(m.findMotionByPath("none.mtb"), -1);
  EXPECT_TRUE(m.hasMotionFile("m1.mtb"));
  EXPECT_FALSE(m.hasMotionFile("none.mtb"));

  // One pack and three motions are loaded by now, which accounts for the four entries. The second
  // call gets the list already filled and must recognise those entries, otherwise their sizes
  // would be counted twice in the total compared with memorySize.
  std::vector<ModelResourceEntry> resources;
  m.collectResources(resources);
  m.collectResources(resources);  // nothing twice
  ASSERT_EQ(resources.size(), 4u);
  std::uint32_t total = 0;
  for (const ModelResourceEntry& entry : resources) total += entry.size;
  EXPECT_EQ(m.memorySize(), total);
}

TEST_F(AnimatedModelTest, OptionFlagsReachTheModelAndIkIsMadeByTheBuild) {
  AnimatedModel& m = make(AnimatedModel::kFlagNoDebugItems | AnimatedModel::kFlagMinimumJoints |
                          AnimatedModel::kFlagBoundsIgnoreJoints | AnimatedModel::kFlagNoController);
  // The IK kind is chosen before the build because the build is what creates the IK object. With
  // kFlagNoController there is no controller to attach it to, so getIK stays null; the model
  // "legs" further down is the counterpart that gets one.
  m.setIKKind(0);
  m.loadModel("hero.mdl", 0);
  ASSERT_TRUE(build(m));
  EXPECT_TRUE(m.isReady());
  EXPECT_EQ(m.controller(), nullptr);  // the model is not skinned: bit 0 stays
  EXPECT_EQ(m.getIK(), nullptr);
  EXPECT_TRUE(m.model().boundsIgnoreRootJoint_);
  // The body has only four joints, so a count of at least 64 can only come from
  // kFlagMinimumJoints.
  EXPECT_GE(m.model().jointCount_, 64u);
  EXPECT_EQ(m.model().material_, &m.lighting());  // also without a controller
  struct Case {
    std::uint32_t flags;
    int mode;
  } const modes[] = {{AnimatedModel::kFlagLightingMode1, 1},
                     {AnimatedModel::kFlagLightingMode2, 2},
                     {AnimatedModel::kFlagLightingMode1 | AnimatedModel::kFlagLightingMode2, 1}};
  // The last case sets both mode bits and expects 1: the mode 1 bit takes precedence over the mode
  // 2 bit. The mode is read straight after construction, with nothing loaded.
  for (const Case& c : modes) EXPECT_EQ(make(c.flags).lighting().lightingMode_, c.mode) << c.flags;
  // Model options set before anything loads (the shadow buffers are a load
  // option); the shadow-buffers-only bit wins over the shadow bit.
  struct Option {
    std::uint32_t flags;
    bool shadowBuffers, drawShadow, jointsBound;
  } const options[] = {{0, false, false, false},
                       {AnimatedModel::kFlagShadow, true, true, false},
                       {AnimatedModel::kFlagShadowBuffersOnly, true, false, false},
                       {AnimatedModel::kFlagShadow | AnimatedModel::kFlagShadowBuffersOnly, true, false, false},
                       {AnimatedModel::kFlagJointsBound, false, false, true}};
  // Each model is only constructed, never loaded, so these values show that the constructor alone
  // passes the flags on. For kFlagShadow with kFlagShadowBuffersOnly the buffers are still
  // requested (true) while the shadow draw is off (false).
  for (const Option& o : options) {
    const ovn::Model& model = make(o.flags).model();
    EXPECT_EQ(model.shadowBuffers_, o.shadowBuffers) << o.flags;
    EXPECT_EQ(model.drawShadow_, o.drawShadow) << o.flags;
    EXPECT_EQ(model.jointsBound_, o.jointsBound) << o.flags;
  }

  AnimatedModel& legs = make();
  legs.setIKKind(0);
  legs.loadModel("hero.mdl", 0);
  ASSERT_TRUE(build(legs));
  EXPECT_NE(legs.getIK(), nullptr);
  EXPECT_EQ(legs.getIK()->controller(), legs.controller());
}

TEST_F(AnimatedModelTest, ASkinnedModelGetsItsControllerWhateverTheFlag) {
  // The pack's primitive is marked skinned as its shader binding would.
  ovn::LH_Model pack;
  // The pack is loaded through a separate handle so that its scene graph can be edited before any
  // model is built from it. The loader has to settle first, since the scene graph is read right
  // after.
  pack.load("hero.mdl", false, false);
  settle();
  ASSERT_NE(pack.getSceneGraph(), nullptr);
  // The mark must be in place before the build, which derives the model's skinned_ from the
  // primitives and then decides about the controller.
  pack.getSceneGraph()->variations[0].primitives[0].skinKind = ovn::Primitive::kSkinned;
  AnimatedModel& m = make(AnimatedModel::kFlagNoDebugItems | AnimatedModel::kFlagNoController);
  m.setModelHandle(pack);
  // The test gives up its own handle before the build. The build still succeeds, so the model
  // keeps the pack alive through the handle it was given.
  pack.release(false);
  ASSERT_TRUE(build(m));
  ASSERT_TRUE(m.model().skinned_);
  EXPECT_NE(m.controller(), nullptr);
  // The build clears the flag bit as well as ignoring it, so later readers of flags() see that
  // this model has a controller.
  EXPECT_EQ(m.flags() & AnimatedModel::kFlagNoController, 0u);
}

TEST_F(AnimatedModelTest, ASkeletonFileReplacesTheModelsOwnAndARefusedOneFallsBack) {
  addFile("two.skl", bodyAnimationSkeleton(2));
  // The damaged file is a valid two-track file with one byte changed, so it is refused for the
  // track index alone and not for its size or header.
  Bytes damaged = bodyAnimationSkeleton(2);
  damaged[0x40] = 9;  // pair 0 names track 9 of 2
  addFile("bad.skl", damaged);

  AnimatedModel& m = hero();
  ASSERT_EQ(m.controller()->getTrackCount(), kJointCount);
  // These steps fill everything that depends on the old controller: a playing motion, the palette
  // handed over by postUpdate, the anchor joint and the follow switch. Without them the null
  // checks after loadSkeleton would pass trivially.
  m.changeMotion(0, 0, 1.0f, true, false);
  m.postUpdate(0, 0.0f, 0);
  ASSERT_TRUE(m.attachToJoint("Hips"));
  m.setFollowJointEnabled(true);
  m.loadSkeleton("two.skl");
  // The old skeleton's data may go with the load: so does the controller,
  // and the model keeps no matrix of it.
  EXPECT_EQ(m.controller(), nullptr);
  // Both pointers refer to matrices owned by the controller. They have to be cleared in the same
  // call that drops it, before the next build, or a draw in between would read freed memory.
  EXPECT_EQ(m.model().jointPalette_, nullptr);
  EXPECT_EQ(m.model().anchorJoint_, nullptr);
  EXPECT_FALSE(m.isFollowJointEnabled());
  EXPECT_EQ(m.getMotionId(0), -1);
  ASSERT_TRUE(build(m));
  ASSERT_NE(m.controller(), nullptr);
  EXPECT_EQ(m.controller()->getTrackCount(), 2);
  EXPECT_STREQ(m.skeletonPath(), "two.skl");

  // A refused file does not fail the build: the controller is made from the pack's own skeleton,
  // so the track count goes from 2 back to 4.
  m.loadSkeleton("bad.skl");
  ASSERT_TRUE(build(m));
  ASSERT_NE(m.controller(), nullptr);
  EXPECT_EQ(m.controller()->getTrackCount(), kJointCount);
  int notices = 0;
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  for (std::uint64_t i = 0; list && i < list->count(); ++i) {
    // The comparison yields 0 or 1, so this counts the entries with exactly this text. The refusal
    // must be reported once, even though build() may poll update several times.
    notices += std::string(list->entry(i)->text) == "[AnimatedModel]bad.skl: animation skeleton refused";
  }
  EXPECT_EQ(notices, 1);

  // Well-formed files without joints, or with more tracks than the
  // controller holds, are refused the same way.
  Bytes oversized = bodyAnimationSkeleton(2);
  // The count is stored low byte first: 0x01 + 0x01 * 256 = 257.
  oversized[0x10] = 0x01;  // 257 tracks: the header only, the rest is unread
  oversized[0x11] = 0x01;
  oversized[0x18] = oversized[0x19] = oversized[0x1a] = oversized[0x1b] = 0;
  oversized[0x20] = oversized[0x21] = oversized[0x22] = oversized[0x23] = 0;
  std::fill(oversized.begin() + 0x3c, oversized.begin() + 0x40, 0);
  addFile("empty.skl", bodyAnimationSkeleton(0));
  addFile("huge.skl", oversized);
  // Each pass drops the controller of the pass before and builds a new one, so a count of 4 proves
  // a fresh fallback and not a leftover controller.
  for (const char* path : {"empty.skl", "huge.skl"}) {
    m.loadSkeleton(path);
    ASSERT_TRUE(build(m)) << path;
    ASSERT_NE(m.controller(), nullptr) << path;
    EXPECT_EQ(m.controller()->getTrackCount(), kJointCount) << path;
  }
}

// ---- Motion layers ----

TEST_F(AnimatedModelTest, ChangeMotionStartsRestartsAndClears) {
  AnimatedModel& m = hero();
  m.changeMotion(0, 0, 1.0f, true, false);
  EXPECT_EQ(m.getMotionId(0), 0);
  EXPECT_EQ(m.getMotionEndFrame(0), 60.0f);  // 2 s x 30
  EXPECT_EQ(m.layerChanges_[0], 1u);
  m.animate(0.5f);
  // 0.5 s at 30 frames a second moves the layer from frame 0 to 15, and the previous frame keeps
  // the position before the step.
  EXPECT_NEAR(m.getMotionFrame(0), 15.0f, 1e-4f);
  EXPECT_NEAR(m.getPreviousMotionFrame(0), 0.0f, 1e-4f);
  // The window starts at the current frame and reaches 0.2 s ahead: 15 + 0.2 * 30 = 21. Frame 20
  // is inside it, frame 22 is not.
  EXPECT_TRUE(m.isFrameWithin(0, 20.0f, 0.2f));  // 15 .. 21
  EXPECT_FALSE(m.isFrameWithin(0, 22.0f, 0.2f));

  m.changeMotion(0, 0, 1.0f, true, false);  // already playing: kept
  EXPECT_NEAR(m.getMotionFrame(0), 15.0f, 1e-4f);
  // The last argument decides between keeping and restarting: the same motion on the same layer is
  // left at frame 15 without it and rewound with it.
  m.changeMotion(0, 0, 1.0f, true, true);  // forced: from frame 0
  EXPECT_EQ(m.getMotionFrame(0), 0.0f);

  m.loadMotion(2, "m2.mtb", false);  // still loading
  // Changing to a motion that has not arrived clears the layer instead of letting the old motion
  // run on, so a caller has to ask again once the load is done.
  m.changeMotion(0, 2, 1.0f, true, false);
  EXPECT_EQ(m.getMotionId(0), -1);
  EXPECT_FALSE(m.isLayerPlaying(0));

  // The change itself is ignored, but the answers for such a layer differ from those without a
  // controller: id 0 instead of -1, looping instead of not, speed 0 instead of 1.
  m.changeMotion(9, 0, 1.0f, true, false);
  EXPECT_EQ(m.getMotionId(9), 0);   // outside the layers, with a controller
  EXPECT_TRUE(m.isMotionLoop(9));
  EXPECT_EQ(m.getMotionSpeed(9), 0.0f);
  EXPECT_TRUE(m.isMotionEnd(9));
}

// A layer asked for a motion the model does not hold plays none, and says
// so once, naming the model; a motion still loading comes later.
TEST_F(AnimatedModelTest, AMotionTheModelLacksIsADrawError) {
  AnimatedModel& m = hero();
  // The log has to exist before the first change, so that the empty check below covers the two
  // harmless requests: a motion still loading and the id -1, which stands for no motion.
  ovn::test::DrawErrorLog log;
  m.loadMotion(2, "m2.mtb", false);
  m.changeMotion(0, 2, 1.0f, true, false);
  m.changeMotion(0, -1, 1.0f, true, false);
  EXPECT_TRUE(log.lines().empty());
  // The request is repeated with the force argument set, so the second one is not skipped as
  // unchanged; the single line expected below shows that the repeat is held back by the error
  // report.
  for (int i = 0; i < 2; ++i) m.changeMotion(1, 5, 1.0f, true, true);
  EXPECT_EQ(m.getMotionId(1), -1);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind with start position 0 can only match at the beginning, so this checks the prefix of the
  // line.
  EXPECT_EQ(lines[0].rfind("DrawError: model ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" has no motion 5"), std::string::npos) << lines[0];
}

TEST_F(AnimatedModelTest, LayerZeroChangesCrossFadeAndThePoseFollowsTheMotion) {
  AnimatedModel& m = hero();
  m.changeMotion(0, 0, 1.0f, true, false);
  m.animate(1.0f / 30);
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 0.5f, 1e-5f);
  // Layer 0 already plays motion 0, so the change starts a fade. The step of 0.075 s is half of
  // the 0.15 s fade, which puts the hips at 0.5 + 0.5 * (1.0 - 0.5) = 0.75.
  m.changeMotion(0, 1, 1.0f, true, false);
  EXPECT_TRUE(m.isBlending());
  EXPECT_FLOAT_EQ(m.getBlendTime(), AnimatedModel::kChangeFadeSeconds);
  m.animate(0.075f);  // half way: from 0.5 towards 1.0
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 0.75f, 1e-3f);
  // 0.075 s + 0.1 s = 0.175 s passes the end of the fade, so only motion 1 is left in the pose.
  m.animate(0.1f);
  EXPECT_FALSE(m.isBlending());
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 1.0f, 1e-5f);

  m.setBlendTime(1.0f);
  EXPECT_EQ(m.getBlendTime(), 1.0f);
  EXPECT_TRUE(m.isMotionPlaying(1));
  // stopMotion takes a layer while isMotionPlaying takes a motion id: stopping layer 0 ends motion
  // 1, which was playing there.
  m.stopMotion(0);
  EXPECT_FALSE(m.isMotionPlaying(1));
}

TEST_F(AnimatedModelTest, WithTheJointOverrideTheWrittenPoseEntriesAreDrawnWhileTheMotionRunsOn) {
  AnimatedModel& m = hero();
  m.changeMotion(0, 0, 1.0f, true, false);
  // This points at the controller's live pose entry and not at a copy, so writing through it
  // changes the pose, and the same pointer serves again after animate has overwritten it.
  jux::animation::JointTransform* hips = m.controller()->getJointMotion(1);
  ASSERT_NE(hips, nullptr);
  hips->translation = Vector4{0.0f, 4.0f, 0.0f, 1.0f};
  EXPECT_FALSE(m.isJointOverride());
  m.animate(1.0f / 30);  // without the flag the motion writes the pose
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 0.5f, 1e-5f);

  // The value has to be written again because the animate call above replaced it with the motion's
  // 0.5.
  hips->translation = Vector4{0.0f, 4.0f, 0.0f, 1.0f};
  m.setJointOverride(true);
  // The override freezes only the pose. Time still advances by 0.1 s * 30 = 3 frames, so the
  // motion resumes at the right place when the override is switched off.
  const float frame = m.getMotionFrame(0);
  m.animate(0.1f);
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 4.0f, 1e-5f);
  EXPECT_NEAR(m.getMotionFrame(0), frame + 3.0f, 1e-3f);
  m.setJointOverride(false);
  m.animate(1.0f / 30);
  m.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(m), 0.5f, 1e-5f);
}

TEST_F(AnimatedModelTest, AccessorsSetLayerValuesAndMarkTheirChanges) {
  AnimatedModel& m = hero();
  m.playMotion(3, 1, 0.5f, 30.0f, 0.0f, false, false);
  EXPECT_EQ(m.getMotionSpeed(3), -1.0f);  // start after end plays backwards
  EXPECT_EQ(m.getMotionFrame(3), 30.0f);
  // Bit 0 of the change mask records a new motion and bit 1 a new speed or weight, hence 1 here, 1
  // | 2 = 3 after the speed change, and 2 for the weight alone once the mask is cleared.
  EXPECT_EQ(m.layerChanges_[3], 1u);
  m.setMotionSpeed(3, -1.0f);
  EXPECT_EQ(m.layerChanges_[3], 1u);  // same speed: no change bit
  m.setMotionSpeed(3, -2.0f);
  EXPECT_EQ(m.layerChanges_[3], 3u);
  m.layerChanges_[3] = 0;
  m.setLayerWeight(3, 0.5f);  // the weight always counts
  EXPECT_EQ(m.layerChanges_[3], 2u);
  EXPECT_EQ(m.getLayerWeight(3), 0.5f);
  // Setting the frame moves the previous frame along with it, so the jump from 30 to 12 does not
  // look like a stretch that was played.
  m.setMotionFrame(3, 12.0f);
  EXPECT_EQ(m.getMotionFrame(3), 12.0f);
  EXPECT_EQ(m.getPreviousMotionFrame(3), 12.0f);
  m.setMotionLoop(3, true);
  EXPECT_TRUE(m.isMotionLoop(3));

  // Layer 3 runs at speed -2 at this point, so the 1.0 read from layer 4 shows that the copy takes
  // the motion but not the speed.
  m.copyLayer(3, 4);
  EXPECT_EQ(m.getMotionId(4), 1);
  EXPECT_EQ(m.getMotionSpeed(4), 1.0f);  // the target keeps its speed

  m.setAnimationSpeed(0.5f);
  EXPECT_EQ(m.getAnimationSpeed(), 0.5f);
  // The animation speed of 0.5 scales the step before the layer speed applies: 12 / 30 - 0.2 * 0.5
  // * 2 = 0.2 s, which is frame 6.
  m.animate(0.2f);  // 0.1 s of motion time at speed -2: 0.4 s to 0.2 s
  EXPECT_NEAR(m.getMotionFrame(3), 6.0f, 1e-4f);

  // Unloading a motion must stop it on every layer that plays it, the original on 3 and the copy
  // on 4, since the motion data may go away.
  m.unloadMotion(1);
  EXPECT_FALSE(m.isLayerPlaying(3));
  EXPECT_FALSE(m.isLayerPlaying(4));
  EXPECT_FALSE(m.hasMotion(1));
  m.unloadAllMotions();
  EXPECT_EQ(m.countLoadedMotions(), 0u);
}

TEST_F(AnimatedModelTest, TransitionHookSeesBothMotionsAndMayChangeTheWeight) {
  // Static storage lets the lambda write these without a capture.
  static std::uint32_t from = 0, to = 0;
  AnimatedModel& m = hero();
  m.transitionHook_ = [](float* weight, float*, AnimatedModel*, std::uint32_t a, std::uint32_t b) {
    from = a;
    to = b;
    *weight = 0.25f;
  };
  m.changeMotion(0, 0, 1.0f, true, false);  // nothing on layer 0 yet: no call
  EXPECT_EQ(m.getLayerWeight(0), 1.0f);
  m.changeMotion(0, 1, 1.0f, true, false);
  // The hook identifies motions by the hash of their file path, extension included, and not by
  // slot number or by the short name.
  EXPECT_EQ(from, ovn::crc32String("m0.mtb"));
  EXPECT_EQ(to, ovn::crc32String("m1.mtb"));
  // The weight is passed by pointer, and what the hook leaves there becomes the layer's weight:
  // 0.25 instead of the 1.0 asked for.
  EXPECT_EQ(m.getLayerWeight(0), 0.25f);
  // The switch turns the hook off without clearing transitionHook_, so it counts as absent
  // although the pointer is still set.
  m.transitionHookEnabled_ = false;
  EXPECT_FALSE(m.hasTransitionHook());
}

// ---- Frame steps ----

TEST_F(AnimatedModelTest, FrameStepsPlaceTheJointsAndHandTheSkinningMatricesOver) {
  AnimatedModel& m = hero();
  Matrix4 world = ovn::math::matrixIdentity();
  world.row[3] = Vector4{3.0f, 0.0f, -1.0f, 1.0f};
  // Setting the world matrix first saves the old one as the previous matrix, here still the one
  // with x = 0. Calling it twice in a frame would therefore lose the last frame's position.
  m.setWorldMatrix(world);
  EXPECT_EQ(m.previousWorldMatrix().row[3].x, 0.0f);
  EXPECT_EQ(m.worldMatrix().row[3].x, 3.0f);
  m.changeMotion(0, 1, 1.0f, true, false);
  m.animate(1.0f / 30);
  m.computeJointMatrices();
  // The joint matrices already include the world matrix: x is the model's 3.0, while the height
  // stays the motion's 1.0 because the world matrix does not move y.
  EXPECT_NEAR(m.controller()->getJointMatrix(1)->row[3].x, 3.0f, 1e-5f);
  EXPECT_NEAR(hipsHeight(m), 1.0f, 1e-5f);
  // postUpdate belongs after computeJointMatrices: it hands the palette to the model by pointer
  // and marks the joint matrices as stale, so the next frame has to compute them again.
  m.postUpdate(0, 1.0f / 30, 0);
  EXPECT_EQ(m.model().jointPalette_, m.controller()->palette_);
  EXPECT_FALSE(m.controller()->matricesValid_);
  // Skinning matrix of the hips: its bind (0, 0.5) moved to height 1.0.
  EXPECT_NEAR(m.controller()->palette_[1].row[3].y, 0.5f, 1e-5f);

  EXPECT_TRUE(m.attachToJoint("Head"));
  // The anchor is the address of the controller's own matrix, so it follows the joint without
  // another call, but it is valid only as long as that controller lives.
  EXPECT_EQ(m.model().anchorJoint_, m.controller()->getJointMatrix(3));
  m.setFollowJointEnabled(true);
  EXPECT_TRUE(m.isFollowJointEnabled());
  EXPECT_FALSE(m.attachToJoint("Tail"));

  int calls = 0;
  // The callback refers to the local counter, so the joint matrices must not be computed again
  // once the test body has ended. It runs once per computation, for the named joint.
  m.setJointCallback([&calls](Matrix4*, std::uint32_t) { ++calls; }, "Head");
  m.computeJointMatrices();
  EXPECT_EQ(calls, 1);

  // Even an empty reference switches the probe lookup off once the material is bound, unlike the
  // same call before the build.
  m.setSHLight(ovn::SharedRef{});
  EXPECT_FALSE(m.lighting().probeLookup_);

  m.setDrawEnabled(false);
  EXPECT_FALSE(m.isDrawEnabled());
  m.setDrawEnabled(true);
  EXPECT_TRUE(m.isDrawEnabled());

  m.release();
  EXPECT_EQ(m.controller(), nullptr);
  EXPECT_FALSE(m.isReady());
  EXPECT_EQ(m.countLoadedMotions(), 0u);
}

TEST_F(AnimatedModelTest, TexturesHandedOverAfterTheBuildFinishInThePostUpdate) {
  AnimatedModel& m = hero();
  addFile("skin.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  ovn::Texture skin;
  skin.load("skin.dds");
  // The build is over, so no further update poll is due to finish this texture; postUpdate has to
  // do it. Settling the loader alone completes the load but not the model's copy.
  m.setTextures({{7u, skin}});
  settle();
  // The model's copy adopts the loaded surface only when it is polled.
  EXPECT_FALSE(m.model().textures().at(7u).isReady());
  m.postUpdate(0, 1.0f / 30, 0);
  EXPECT_TRUE(m.model().textures().at(7u).isReady());
  EXPECT_FALSE(m.model().texturesPending_);
}

TEST_F(AnimatedModelTest, EffectsFollowAJointItsAncestorsOrTheModel) {
  AnimatedModel& m = hero();
  Matrix4 world = ovn::math::matrixIdentity();
  world.row[3] = Vector4{3.0f, 0.0f, -1.0f, 1.0f};
  m.setWorldMatrix(world);
  m.animate(1.0f / 30);
  m.computeJointMatrices();
  AnimationController* c = m.controller();
  const std::uint32_t head = ovn::crc32String("Head");
  // The expected values are addresses, not matrix contents: an effect has to follow the live
  // matrix and not a snapshot of it.
  struct Case {
    std::uint32_t bone;
    std::int32_t steps;
    const Matrix4* expected;
  };
  // Steps climb towards the root from the named joint: one step from "Head" (3) gives "Spine0"
  // (2), and nine stop at "Reference" (0). A negative count leaves the joint itself. A zero or
  // unknown name falls back to the world matrix.
  const Case cases[] = {
      {head, 0, c->getJointMatrix(3)},
      {head, 1, c->getJointMatrix(2)},
      {head, 9, c->getJointMatrix(0)},  // no further than the root joint
      {ovn::crc32String("Hips"), -1, c->getJointMatrix(1)},
      {0, 0, &m.worldMatrix()},
      {ovn::crc32String("Tail"), 0, &m.worldMatrix()},
  };
  for (const Case& k : cases) EXPECT_EQ(effectBoneMatrix(&m, k.bone, k.steps), k.expected) << k.bone << " " << k.steps;
  EXPECT_NEAR(effectBoneMatrix(&m, head, 0)->row[3].x, 3.0f, 1e-5f);
  EXPECT_EQ(effectRootMatrix(&m), &m.worldMatrix());
  // Before its controller a model is followed whole; no model, nothing.
  AnimatedModel& bare = make();
  EXPECT_EQ(effectBoneMatrix(&bare, head, 0), &bare.worldMatrix());
  EXPECT_EQ(effectBoneMatrix(nullptr, head, 0), nullptr);
  EXPECT_EQ(effectRootMatrix(nullptr), nullptr);
}

TEST_F(AnimatedModelTest, PoseCopiesNeedBothControllers) {
  AnimatedModel& a = hero();
  AnimatedModel& b = hero();
  AnimatedModel& empty = make();
  a.changeMotion(0, 1, 1.0f, true, false);
  a.animate(1.0f / 30);
  // A copy from or to a model without a controller must do nothing. Both are tried before the real
  // copy, so damage done to either hero would show in the checks that follow.
  b.copyPoseFrom(empty);
  empty.copyPoseFrom(a);
  b.copyPoseFrom(a);
  EXPECT_EQ(b.getMotionId(0), 1);
  b.animate(1.0f / 30);  // keeps the copied pose
  b.computeJointMatrices();
  EXPECT_NEAR(hipsHeight(b), 1.0f, 1e-5f);
}

TEST_F(AnimatedModelTest, ColoursReachTheLightingBlockAndOpacitySwitchesTheDraw) {
  AnimatedModel& m = hero();
  m.setModelColour(0.5f, 0.25f, 1.0f);
  ovn::math::expectVectorNear(m.lighting().albedoAlpha_, Vector4{0.5f, 0.25f, 1.0f, 1.0f}, 0.0f);

  struct Case {
    float opacity;
    float stored;
    bool translucent;
    bool drawn;
  };
  // The order of the rows matters, because all of them run on one model. -0.5 is clamped to 0 and
  // hides it, 0.7 leaves it hidden, and 1.0 shows it again; 0.4 in the first row is drawn only
  // because nothing has hidden the model yet. 1.5 is clamped to 1.
  const Case cases[] = {{0.4f, 0.4f, true, true}, {-0.5f, 0.0f, true, false}, {0.7f, 0.7f, true, false},
                        {1.0f, 1.0f, false, true}, {1.5f, 1.5f, false, true}};
  for (const Case& c : cases) {
    m.setModelOpacity(c.opacity);
    EXPECT_EQ(m.getModelOpacity(), c.stored) << c.opacity;
    EXPECT_EQ(m.isTranslucent(), c.translucent) << c.opacity;
    EXPECT_EQ(m.isDrawEnabled(), c.drawn) << c.opacity;  // a hidden model stays hidden until opaque again
    ovn::math::expectVectorNear(m.lighting().albedoAlpha_, Vector4{0.5f, 0.25f, 1.0f, c.stored}, 0.0f, "opacity");
  }

  m.setModelEmission(Vector4{0.1f, 0.2f, 0.3f, 2.0f});
  ovn::math::expectVectorNear(m.lighting().emissive_, Vector4{0.1f, 0.2f, 0.3f, 2.0f}, 0.0f);
  m.setModelLight(Vector4{1.0f, 0.5f, 0.25f, 0.0f});
  // The block keeps w at least 1e-6.
  ovn::math::expectVectorNear(m.lighting().rim_, Vector4{1.0f, 0.5f, 0.25f, 1e-6f}, 0.0f);
  // The intensity scales x, y and z of the stored light, 0.25 * 2 = 0.5 for z, and leaves w at its
  // minimum.
  m.setModelLightIntensity(2.0f);
  ovn::math::expectVectorNear(m.lighting().rim_, Vector4{2.0f, 1.0f, 0.5f, 1e-6f}, 0.0f);
  // The stored light is unscaled.
  ovn::math::expectVectorNear(m.getModelLight(), Vector4{1.0f, 0.5f, 0.25f, 0.0f}, 0.0f);
}

}  // namespace
}  // namespace vask

// The face control on the test body: the expression and its eye-closing
// switch, the eye-closing cycle, the mouth, and the eye look that fades out
// and keeps the eyes straight for a target behind the head.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"
#include "game/actor/face_control.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The table's indices of the face motions below.
enum : std::int32_t {
  // The values must match the order of BASE_MOTION in SetUp. Five names stand before "MOT_9001",
  // at 0 to 4, so it gets 5 and "MOT_9204", the last, gets 15. A name added to one list has to go
  // in the same place in the other.
  kMot9001 = 5,
  kMot9002,
  kMot9003,
  kMot9004,
  kMot9101,
  kMot9102,
  kMot9103,
  kMot9104,
  kMot9105,
  kMot9202,
  kMot9204,
};

class TestFace : public FaceControl {
public:
  // The control asks for its model through this hook; it gets null until the fixture has set the
  // pointer.
  AnimatedModel* faceModel() override { return model; }
  AnimatedModel* model = nullptr;
};

class FaceControlTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // A table standing from the base set-up would have other indices than the enum, so it is
    // dropped before the new one is built.
    MotionTable::destroy();
    ovn::JsonDocument table;
    table.parse(
        "{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\", \"MOT_0003\", \"MOT_ROOT\", \"MOT_ROOT_TURN\","
        " \"MOT_9001\", \"MOT_9002\", \"MOT_9003\", \"MOT_9004\", \"MOT_9101\", \"MOT_9102\", \"MOT_9103\","
        " \"MOT_9104\", \"MOT_9105\", \"MOT_9202\", \"MOT_9204\"]}");
    MotionTable::build(table.root());
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    // Every face motion but "MOT_9004".
    spec.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_9001"}, {"m1.mtb", "MOT_9002"},
                    {"m1.mtb", "MOT_9003"}, {"m2.mtb", "MOT_9101"}, {"m2.mtb", "MOT_9102"},
                    {"m2.mtb", "MOT_9103"}, {"m2.mtb", "MOT_9104"}, {"m1.mtb", "MOT_9105"},
                    {"m1.mtb", "MOT_9202"}, {"m1.mtb", "MOT_9204"}};
    addFile("face.msr", ovn::test::writeModelSetup(spec));
    actor_ = makeReady("face.msr");
    // Built once the table is there: the face looks its motions up then.
    faceHolder_ = std::make_unique<TestFace>();
    face_ = faceHolder_.get();
    face_->model = actor_->getModel(-1);
    ASSERT_NE(face_->model, nullptr);
    // update() returns true while the model still has work to do, and settle() lets that work go
    // on. The limit of 1000 passes keeps a model that doesn't finish from hanging the test.
    for (int pass = 0; pass < 1000 && face_->model->update(); ++pass) settle();
    face_->setModelReady(true);
    // The wait before the eyes close is random, between 5 and 8 seconds; a fixed seed makes each
    // run draw the same one.
    ovn::setRandomSeed(7);
  }

  TestModelActor* actor_ = nullptr;
  std::unique_ptr<TestFace> faceHolder_;
  TestFace* face_ = nullptr;
};

TEST_F(FaceControlTest, MotionsComeFromTheTableAndAMissingExpressionLeavesNone) {
  // Numbers count from zero and names from one: expression 2 is "MOT_9003" and eye pose 4 is
  // "MOT_9105".
  EXPECT_EQ(face_->getExpressionMotion(2), kMot9003);
  EXPECT_EQ(face_->getEyePoseMotion(4), kMot9105);
  EXPECT_EQ(face_->getEyePoseMotion(6), -1);  // not in the table
  face_->setExpression(1, 1.0f, false);
  EXPECT_EQ(face_->getExpression(), 1);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerExpression), kMot9002);
  // This motion is in the table, so its index is known, yet it can't be played. The expression
  // becomes -1 instead of staying at 1.
  face_->setExpression(3, 1.0f, false);  // the model lacks "MOT_9004"
  EXPECT_EQ(face_->getExpression(), -1);
}

TEST_F(FaceControlTest, TheShownExpressionIsReplayedOnlyWithForce) {
  face_->setExpression(0, 1.0f, false);
  // The motion is stopped on the model directly, so the face still takes expression 0 as shown.
  // Setting it again without force therefore does nothing, even though the layer is empty.
  face_->model->stopMotion(FaceControl::kLayerExpression);
  face_->setExpression(0, 1.0f, false);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerExpression), -1);
  face_->setExpression(0, 2.0f, true);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerExpression), kMot9001);
  EXPECT_EQ(face_->model->getMotionSpeed(FaceControl::kLayerExpression), 2.0f);
}

TEST_F(FaceControlTest, ExpressionTwoStopsTheEyeClosingUntilAnotherIsSet) {
  face_->setEyeClosing(true);
  ASSERT_EQ(face_->getCloseState(), FaceControl::kCloseWait);
  const float wait = face_->getCloseWait();
  EXPECT_GE(wait, 5.0f);
  EXPECT_LE(wait, 8.0f);
  face_->setExpression(2, 1.0f, false);
  // 400 updates of 1/30 second are about 13.3 seconds, longer than the longest wait of 8, so a
  // running cycle would have closed the eyes. The wait is held, not restarted: its value stays
  // exactly the same.
  for (int i = 0; i < 400; ++i) face_->update(1.0f / 30.0f);
  EXPECT_EQ(face_->getCloseState(), FaceControl::kCloseWait);
  EXPECT_EQ(face_->getCloseWait(), wait);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerEyeClose), -1);

  face_->setExpression(0, 1.0f, false);
  // A single update both uses up the wait and starts the eye-closing motion.
  face_->update(wait + 0.1f);
  EXPECT_EQ(face_->getCloseState(), FaceControl::kCloseShut);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerEyeClose), kMot9105);
  face_->update(0.1f);  // closed for the manager's 0.1 s
  EXPECT_EQ(face_->getCloseState(), FaceControl::kCloseNext);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerEyeClose), -1);
  // This state doesn't depend on time, so even a step of zero moves the cycle on to waiting.
  face_->update(0.0f);
  EXPECT_EQ(face_->getCloseState(), FaceControl::kCloseWait);
}

TEST_F(FaceControlTest, CloseSoonShortensTheWaitAndSwitchingOffStopsTheCycle) {
  face_->setEyeClosing(true);
  face_->closeSoon();
  EXPECT_FLOAT_EQ(face_->getCloseWait(), 0.2f);
  face_->setEyeClosing(false);
  EXPECT_EQ(face_->getCloseState(), FaceControl::kCloseOff);
  // Ten seconds exceed any wait the cycle can draw, so a cycle still running would show here.
  face_->update(10.0f);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerEyeClose), -1);
}

TEST_F(FaceControlTest, TalkingPlaysTheExpressionsFollowUpAndStops) {
  face_->setExpression(0, 1.0f, false);
  // This only asks for the mouth to move; the motion starts with the next update.
  face_->setTalking(true, 1);
  EXPECT_EQ(face_->getTalkState(), FaceControl::kTalkStart);
  face_->update(1.0f / 30.0f);
  EXPECT_EQ(face_->getTalkState(), FaceControl::kTalkPlaying);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerMouth), kMot9204);  // follow-up 1 in mode 1
  face_->update(0.5f);
  EXPECT_GT(face_->getTalkTime(), 0.0f);
  // Stopping, unlike starting, takes effect at once, with no update between.
  face_->stopTalking();
  EXPECT_EQ(face_->getTalkState(), FaceControl::kTalkIdle);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerMouth), -1);
}

TEST_F(FaceControlTest, ALookWhoseWeightTurnsNegativeEndsByItself) {
  face_->lookAtPoint(Vector4{0.0f, 1.5f, 5.0f, 0.0f}, 3, 1.0f, 1.0f);
  face_->update(0.5f);
  EXPECT_FLOAT_EQ(face_->getLookWeight(), 0.5f);
  // The weight rose by 1 per second to 0.5 and now falls by 2 per second. After 0.2 seconds it is
  // 0.1 and the look goes on; after 0.4 it would be -0.3, so the look ends and the weight is set
  // to 0.
  face_->stopLooking(2.0f);
  face_->update(0.2f);
  EXPECT_EQ(face_->getLookMode(), FaceControl::kLookPoint);
  face_->update(0.2f);
  EXPECT_EQ(face_->getLookMode(), FaceControl::kLookNone);
  EXPECT_EQ(face_->getLookWeight(), 0.0f);
}

TEST_F(FaceControlTest, ATargetBehindTheHeadKeepsTheEyesStraight) {
  // The head stands at (0, 1.5, 0) facing +z.
  face_->lookAtPoint(Vector4{3.0f, 1.5f, -5.0f, 0.0f}, 3, 10.0f, 1.0f);
  // The target is 3 to the side but 5 behind, at eye height. Without the check for a target behind
  // the head, the sideways part would turn the eyes.
  face_->update(0.5f);
  EXPECT_EQ(face_->getHorizontal(), 0.0f);
  EXPECT_EQ(face_->getVertical(), 0.0f);
  // In front and to the side the eyes turn (the head's side axis is +x).
  face_->lookAtPoint(Vector4{5.0f, 1.5f, 5.0f, 0.0f}, 3, 10.0f, 1.0f);
  // The new target replaces the old one without a stopLooking(). It lies 45 degrees towards +x,
  // which gives a positive horizontal value.
  face_->update(0.5f);
  EXPECT_NEAR(face_->getHorizontal(), 0.9428f, 1e-3f);
  EXPECT_EQ(face_->model->getMotionId(FaceControl::kLayerEyePose), kMot9104);  // right: pose 3
}

}  // namespace
}  // namespace vask::test

// The event camera: taking view 0 through its fader and handing it back,
// the tagged channel writes, the follow modes, the hand-shake switch, the
// area target's notice, and the invoker's one instance for kind 6.
#include <gtest/gtest.h>

#include "engine/core/shared_block.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_fader.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_event.h"
#include "game/camera/target_point.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_invoker.h"
#include "tests/game/event/actor/event_actor_fixture.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// An actor with a camera target of its own.
class Targeted final : public EventActor {
public:
  // The actor owns its target point through point_, so the point lives as long as the actor does.
  Targeted() : EventActor(1, "T", 0) { ovn::makeShared(point_, new TargetPoint()); }
  // Hands out a weak handle, so a camera following this actor can find the point without sharing
  // its ownership.
  ovn::WeakHandle getTargetHandle() const override {
    ovn::WeakHandle handle;
    point_.weakHandle(handle);
    return handle;
  }
  // Lets a test move the point between two updates; the pointer is borrowed from point_.
  TargetPoint* point() const { return point_.get<TargetPoint>(); }
  ovn::SharedRef point_;
};

// Looks for an exact text among the collected notices. Without a notice list the loop does not
// start and the answer is false.
bool hasNotice(const char* text) {
  const ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_;
  // The null test comes first, because count() is read through the same pointer.
  for (std::uint64_t i = 0; notices && i < notices->count(); ++i) {
    if (notices->entry(i)->equals(text)) return true;
  }
  return false;
}

class EventActorCameraTest : public EventActorFixture {
protected:
  // Called by the tests themselves and not in a SetUp, so that one of them can run without any
  // controller.
  CameraController& start() {
    CameraController::createInstance(root_);
    return *CameraController::getInstance();
  }
  // Being a member, it exists before a test starts and registers itself as the one instance, which
  // the first test checks.
  EventActorCamera camera_;
};

TEST_F(EventActorCameraTest, WithoutAControllerNothingIsTaken) {
  EXPECT_EQ(EventActorCamera::getInstance(), &camera_);
  EXPECT_FALSE(camera_.isValid());
  EXPECT_FALSE(camera_.setup());
  // Repeated on purpose: a refused setup leaves the state at 0, so it may be tried again with the
  // same result.
  EXPECT_FALSE(camera_.setup());
  EXPECT_EQ(camera_.state(), 0);
  camera_.setPosition(Vector4{1, 2, 3, 1}, 0.0f);  // no unit: nothing
  // True means nothing is left to hand back, which also holds when nothing was taken.
  EXPECT_TRUE(camera_.finish());
  EXPECT_FALSE(camera_.cameraIsIdle());
  // Without a unit the getters answer zeros, and the position written above is not kept for later.
  EXPECT_FLOAT_EQ(camera_.getMatrix().row[3].x, 0.0f);
  EXPECT_FLOAT_EQ(camera_.getPosition().x, 0.0f);
}

TEST_F(EventActorCameraTest, SetupTakesViewZeroAndTwoFinishesHandItBack) {
  CameraController& controller = start();
  // Counted before the setup, so the test sees that exactly two units are added and that both are
  // gone at the end.
  const std::uint32_t before = controller.unitCount();
  ASSERT_TRUE(camera_.setup());
  EXPECT_EQ(camera_.state(), 1);
  ASSERT_NE(camera_.fader(), nullptr);
  // Two entries in the fader go with the two units added to the controller.
  EXPECT_EQ(camera_.fader()->entryCount(), 2u);
  EXPECT_EQ(controller.unitCount(), before + 2);
  const CameraUnitPtr& unit = camera_.getUnit();
  EXPECT_EQ(unit->record().kind, kCameraEvent);
  EXPECT_EQ(getCameraUnitViewIndex(unit), 0);
  EXPECT_TRUE(isCameraUnitActive(unit));
  EXPECT_TRUE(unit->getTargetRef().isAlive());
  // A second setup keeps the one pair of units.
  ASSERT_TRUE(camera_.setup());
  // Calling setup() again while the view is held succeeds without making further units.
  EXPECT_EQ(controller.unitCount(), before + 2);

  camera_.endMode_ = -1;
  // With end mode -1 the first finish only starts the hand-back: it moves the state to 2 and
  // answers false. The second empties the fader, releases both units and answers true, so callers
  // have to repeat finish() until it is true.
  EXPECT_FALSE(camera_.finish());
  EXPECT_EQ(camera_.state(), 2);
  EXPECT_TRUE(camera_.finish());
  EXPECT_EQ(camera_.fader()->entryCount(), 0u);
  EXPECT_EQ(controller.unitCount(), before);
  EXPECT_EQ(camera_.endMode_, -1);

  // End mode 1 hands it back in one finish.
  ASSERT_TRUE(camera_.setup());
  // Set after setup(), just before the finish that reads it.
  camera_.endMode_ = 1;
  EXPECT_TRUE(camera_.finish());
}

TEST_F(EventActorCameraTest, ChannelWritesCarryOwnerZeroAndBlendOverTheirTime) {
  CameraController& controller = start();
  ASSERT_TRUE(camera_.setup());
  const CameraUnitPtr& unit = camera_.getUnit();
  camera_.interpolation_ = 0;
  // A time of 0 leaves no blend running, so the eye channel is not active below. The new position
  // is read back after the controller's next frame.
  camera_.setPosition(Vector4{0, 0, -10, 1}, 0.0f);
  camera_.lookAt(Vector4{0, 0, 0, 1});
  EXPECT_FALSE(camera_.isEyeActive());
  controller.updateFrame(kFrame);
  EXPECT_NEAR(camera_.getPosition().z, -10.0f, 1e-4f);

  // Starts a one-second blend from z = -10 to z = -20. The fov and roll get the same time, and the
  // look-at channel is left out to show that the channels are reported separately.
  camera_.setPosition(Vector4{0, 0, -20, 1}, 1.0f);
  camera_.cameraSetFov(0.5f, 1.0f);
  camera_.setRoll(0.2f, 1.0f);
  EXPECT_TRUE(camera_.isEyeActive());
  EXPECT_TRUE(camera_.isFovActive());
  EXPECT_TRUE(camera_.isRollActive());
  EXPECT_FALSE(camera_.isTargetActive());
  EXPECT_TRUE(isCameraUnitMoveTagged(unit, 0, 0));
  // Half of the blend's second.
  controller.updateFrame(0.5f);
  const float halfWay = camera_.getPosition().z;
  // The limits are wide, -10.5 and -19.5, so the test proves that the blend is under way without
  // fixing the shape of its curve.
  EXPECT_LT(halfWay, -10.5f);
  EXPECT_GT(halfWay, -19.5f);
  // Suspending resets the channels.
  camera_.suspend();
  EXPECT_FALSE(camera_.isEyeActive());
  EXPECT_FALSE(camera_.isFovActive());
}

TEST_F(EventActorCameraTest, CommandOperationsReachTheEventUnit) {
  CameraController& controller = start();
  ASSERT_TRUE(camera_.setup());
  EventCameraControl* control = camera_.cameraControl();
  // The control is the camera object itself seen through another base, so no separate lifetime has
  // to be watched.
  ASSERT_EQ(control, static_cast<EventCameraControl*>(&camera_));
  EXPECT_FALSE(control->isMoving());
  camera_.cameraSetFov(0.5f, 1.0f);
  // A running fov blend alone counts as moving, even though the eye stands still.
  EXPECT_TRUE(control->isMoving());
  // The shake swings the event unit's eye with its fades.
  control->setShake(2.0f, 0.5f, 1.0f, 0.5f, 0.5f);
  // The static_cast relies on the unit being of the event kind, which setup() creates; the null
  // check below covers a handle that does not resolve.
  const auto* unit = static_cast<const CameraUnitEVENT*>(getCameraUnit(camera_.getUnit()));
  ASSERT_NE(unit, nullptr);
  // Shows where the arguments land: the first is the amplitude, the third the length in seconds.
  EXPECT_FLOAT_EQ(unit->shakeState().amplitude, 2.0f);
  EXPECT_FLOAT_EQ(unit->shakeState().seconds, 1.0f);
  EXPECT_FLOAT_EQ(unit->shakeState().fadeInSeconds, 0.5f);
  control->stopShake();
  // Stopping sets the length to zero.
  EXPECT_FLOAT_EQ(unit->shakeState().seconds, 0.0f);
  // The event unit plays no motions, so none is left running; no xsca
  // plays while the event unit has the view.
  control->playMotion("CAM_A", 0.0f);
  EXPECT_FALSE(control->isMotionRunning());
  EXPECT_FALSE(control->isXscaRunning());
  // The xsca frame is a fixed point turned by the rotation.
  control->setXscaOrigin(Vector4{1, 2, 3, 0}, Vector4{0, 0.5f, 0, 0});
  // The same mode as a fixed target; the rotation given with the origin is kept in the camera's
  // target.
  EXPECT_EQ(camera_.followMode(), 1);
  EXPECT_FLOAT_EQ(camera_.target()->rotation.y, 0.5f);
  control->clearXscaOrigin();
  EXPECT_EQ(camera_.followMode(), 0);
  // The game's view 0 answers a reused shot.
  Vector4 eye;
  Vector4 target;
  float fov = 0.0f;
  // One frame runs first, so that view 0 has a record to read.
  controller.updateFrame(kFrame);
  EXPECT_TRUE(control->getViewRecord(eye, target, fov));
  // The value started at 0, so a positive one shows that the record was really filled in.
  EXPECT_GT(fov, 0.0f);
  // No player: the control switch is refused.
  EXPECT_FALSE(control->setPlayerController(1));
}

TEST_F(EventActorCameraTest, CancelBlendDropsTheCurrentUnitsBlend) {
  start();
  camera_.cancelBlend();  // not set up: nothing to cancel
  ASSERT_TRUE(camera_.setup());
  CameraUnitBase* unit = getCameraUnit(camera_.getUnit());
  ASSERT_NE(unit, nullptr);
  // Put on the unit directly, to have a blend that the camera did not start itself.
  unit->blend().restartBlend(2.0f);
  // Makes sure there is something to cancel; otherwise the zeros below would prove nothing.
  ASSERT_GT(unit->blend().duration, 0.0f);
  camera_.cancelBlend();
  EXPECT_FLOAT_EQ(unit->blend().duration, 0.0f);
  EXPECT_FLOAT_EQ(unit->blend().elapsed, 0.0f);
}

TEST_F(EventActorCameraTest, FollowOnceCopiesTheTargetOnlyOnce) {
  start();
  ASSERT_TRUE(camera_.setup());
  Targeted actor;
  // Placed before followActor(), since a single follow copies the point during that call: y reads
  // 2 with no update in between.
  actor.point()->position = Vector4{1, 2, 3, 1};
  camera_.followActor(&actor, false);
  EXPECT_EQ(camera_.followMode(), 2);
  EXPECT_FLOAT_EQ(camera_.getTargetPosition().y, 2.0f);
  actor.point()->position = Vector4{5, 6, 7, 1};
  camera_.update(kFrame);
  // Mode 2 does not look at the point again, so y stays 2 although the point has moved to 6.
  EXPECT_FLOAT_EQ(camera_.getTargetPosition().y, 2.0f);
  // Continuous: every frame.
  camera_.followActor(&actor, true);
  actor.point()->position = Vector4{8, 9, 10, 1};
  camera_.update(kFrame);
  // Mode 3 copies at each update, so the point's new y of 9 arrives.
  EXPECT_FLOAT_EQ(camera_.getTargetPosition().y, 9.0f);
  // An actor without a camera target changes nothing.
  EventActor plain(1, "P", 0);
  camera_.followActor(&plain, false);
  // The refused call keeps the earlier continuous follow and does not fall back to mode 0.
  EXPECT_EQ(camera_.followMode(), 3);
  camera_.clearFollow();
  EXPECT_EQ(camera_.followMode(), 0);
}

TEST_F(EventActorCameraTest, HandShakeFollowsTheFlagAtTheUpdate) {
  start();
  ASSERT_TRUE(camera_.setup());
  const CameraUnitPtr& unit = camera_.getUnit();
  camera_.setHandShake(1.0f, 2.0f, 3.0f);
  // Set and cleared before any update: the switch is a flag that update() reads, so the unit never
  // sees this short change.
  camera_.clearHandShake();
  camera_.update(kFrame);
  EXPECT_FALSE(isCameraUnitSwayOn(unit));
  camera_.setHandShake(1.0f, 2.0f, 3.0f);
  camera_.update(kFrame);
  // The same call followed by an update does turn the sway on.
  EXPECT_TRUE(isCameraUnitSwayOn(unit));
  camera_.clearHandShake();
  camera_.update(kFrame);
  EXPECT_FALSE(isCameraUnitSwayOn(unit));
}

TEST_F(EventActorCameraTest, TargetsFixedAndByArea) {
  start();
  // No setup() here: targets can be chosen before the camera takes the view.
  camera_.setFixedTarget(Vector4{4, 5, 6, 1}, Vector4{0, 1, 0, 0});
  EXPECT_EQ(camera_.followMode(), 1);
  EXPECT_STREQ(camera_.areaName().c_str(), "FREE");
  EXPECT_FLOAT_EQ(camera_.getTargetPosition().z, 6.0f);
  // The second vector is stored as the lock-on offset and is not added to the position.
  EXPECT_FLOAT_EQ(camera_.target()->lockOnOffset.y, 1.0f);
  camera_.setAreaTarget("X");
  // The text must match in full, including the name and the full stop.
  EXPECT_TRUE(hasNotice("not find AreaResource by X."));
  EXPECT_STREQ(camera_.areaName().c_str(), "FREE");  // unchanged
  EXPECT_FLOAT_EQ(camera_.getTargetPosition().z, 6.0f);
  // Clears the target choice and puts both settings back to -1; the area name becomes empty, not
  // "FREE".
  camera_.reset();
  EXPECT_EQ(camera_.followMode(), 0);
  EXPECT_STREQ(camera_.areaName().c_str(), "");
  EXPECT_EQ(camera_.endMode_, -1);
  EXPECT_EQ(camera_.interpolation_, -1);
}

class EventCameraInvokerTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    // Set before the base set-up, so what that creates already finds the actor side. The test
    // below gets a camera without asking for one.
    setEventActorSide(&EventActorFactory::invokerSide());
    EventRuntimeTest::SetUp();
  }
  void TearDown() override {
    // The runtime goes down while the actor side is still set, the reverse of the set-up.
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
  }
};

TEST_F(EventCameraInvokerTest, TheInvokerHoldsTheOneCameraForKindSix) {
  EventActorCamera* camera = EventActorCamera::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(invoker_->camera(), camera);
  EXPECT_EQ(invoker_->findActor(EventInvoker::kCameraActorKind, "CAMERA", -1, 0), camera);
  // Found with a hash of 0, so for this kind the name does not decide.
  EXPECT_EQ(invoker_->findActorByHash(EventInvoker::kCameraActorKind, 0, -1), camera);
  invoker_->releaseActor(EventInvoker::kCameraActorKind, "CAMERA", -1);
  // Releasing the actor does not remove it: the next lookup gives the same camera.
  EXPECT_EQ(invoker_->findActor(EventInvoker::kCameraActorKind, "CAMERA", -1, 0), camera);
  invoker_->setCameraEnd(2, 1.5f);
  EXPECT_EQ(camera->endMode_, 2);
  EXPECT_FLOAT_EQ(camera->endTime_, 1.5f);
  invoker_->clearAll();
  // Clearing resets the camera's settings, but the object stays and the pointer is still good.
  EXPECT_EQ(camera->endMode_, -1);
}

}  // namespace
}  // namespace vask::test

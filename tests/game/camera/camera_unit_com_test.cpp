// The command camera: programs from the controller's command list run
// around a followed target; eased moves and their curves, spline rails in
// the target's yaw frame, delays, the collision check that aborts a run, the
// z-roll type, culling, and how runs end and start again.

#include "game/camera/camera_unit_com.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "game/camera/camera_command_list.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/support/camera_command_list_writer.h"

namespace vask::test {
namespace {

using ovn::math::kHalfPi;
using ovn::math::kTwoPi;
using ovn::math::Vector4;
using ovn::test::quoted;

// Runs short camera programs on real command units and checks where the camera ends up. run()
// turns tokens into a JSON command list, parses it into the controller's list, then places, binds
// and switches on a unit that plays it; frames() then advances the whole controller. The units of
// one test share the controller and target_, so each call to frames() also steps the units made
// earlier, and moving the target affects them all. Tests read the eye and target for the visible
// result, and the channels, flags and program counter for the state behind it.
class CommandCameraTest : public CameraFixture {
protected:
  void TearDown() override {
    // The hook is static and would otherwise stay installed for later tests.
    CameraUnitCOM::setEnemyCulling(nullptr);
    units_.clear();
    CameraFixture::TearDown();
    // The manager was given a raw pointer to the wall, and the wall one to its shape, so they go
    // in that order. This also runs after tests that never called wallAt().
    jux::CollisionManager::destroy();
    wall_.reset();
    shape_.reset();
  }

  // A command unit following target_ (at the origin, facing +z) that runs
  // the tokens; its record looks from eye at the target before it is
  // switched on.
  CameraUnitCOM& run(const std::vector<std::string>& tokens, const Vector4& eye = v(0, 0, -5)) {
    // Started on the first call only, so that all units of a test live in one controller.
    if (!controller_) controller_ = &start();
    // Names follow the order of the calls, P0, P1 and so on; the last test looks up P0 by this
    // rule.
    const std::string name = "P" + std::to_string(units_.size());
    ovn::JsonDocument document;
    document.parse(ovn::test::writeCameraCommandList({{"c", name, tokens}}).c_str());
    EXPECT_TRUE(parseCommandList(controller_->commandList(), document.root()));
    CameraUnitPtr unit;
    EXPECT_TRUE(controller_->createUnit(unit, "COM", kCameraCom, 5, 0, 0));
    // Placement comes before activation because switching on derives the channels from the record.
    // The default eye at z -5 and a target at the origin give a length of 5.
    setCameraUnitEye(unit, eye);
    setCameraUnitTargetPosition(unit, target_.point->getPoint(1.0f));
    setCameraUnitFollowTargetRef(unit, target_.weak);
    auto& com = *static_cast<CameraUnitCOM*>(unit.get());
    // Programs are looked up by the CRC32 of their name, so the list must be parsed before this.
    // Selecting before activation lets the switch-on start the program.
    com.selectCommand(ovn::crc32String(name.c_str()));
    activateCameraUnit(unit, true, 0.0f);
    // Keeps an outside handle alive. Without it the unit would leave the controller's list when
    // run() returns, and the returned reference would dangle.
    units_.push_back(unit);
    return com;
  }
  void frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) controller_->updateFrame(dt);
  }
  void wallAt(const Vector4& centre) {
    jux::CollisionManager::create();
    shape_ = std::make_unique<jux::CollisionShapeBox>(1.0f, 1.0f, 1.0f);
    wall_ = std::make_unique<jux::CollisionObjectStatic>(
        shape_.get(), jux::CollisionFilter{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0}, nullptr);
    wall_->setPosition(centre);
    jux::CollisionManager::instance_->addObject(wall_.get());
  }

  CameraController* controller_ = nullptr;
  SharedTarget target_;
  std::vector<CameraUnitPtr> units_;
  std::unique_ptr<jux::CollisionShapeBox> shape_;
  std::unique_ptr<jux::CollisionObjectStatic> wall_;
};

// Measured from the placement instead of the length channel, so it also shows that the channel
// reached the eye.
float eyeDistance(const CameraUnitCOM& unit) { return ovn::math::vectorLength3(unit.eye() - unit.target()); }

TEST(CommandCameraEase, CurvesMeetTheirEnds) {
  struct Case {
    CameraCommandEase ease;
    float half;  // the value from 0 to 1 at t = 0.5
  };
  // With t from 0 to 1, the default curve is t(3 - t)/2, 0.625 at half time, and easeQuadIn is t(2
  // - t), 0.75 there, so both start fast and slow down.
  const Case cases[] = {{&easeDefault, 0.625f},
                        {&easeQuartInOut, 0.5f},
                        {&easeQuartOut, 0.9375f},
                        {&easeQuintInOut, 0.5f},
                        {&easeQuadIn, 0.75f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.ease(2.0f, 4.0f, 0.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.ease(2.0f, 4.0f, 1.0f, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(c.ease(0.0f, 1.0f, 0.5f, 1.0f), c.half);
  }
  // The in-out curves: half of (2t)^n, then mirrored.
  EXPECT_FLOAT_EQ(easeQuartInOut(0.0f, 1.0f, 0.25f, 1.0f), 0.03125f);
  EXPECT_FLOAT_EQ(easeQuintInOut(0.0f, 1.0f, 0.75f, 1.0f), 1.0f - 0.015625f);
}

TEST_F(CommandCameraTest, AMoveEasesToExactlyItsTargetAndClearsItsFlag) {
  CameraUnitCOM& com = run({quoted("MOVE_ROTY"), "90", quoted("PLAY"), "1", quoted("END")});
  EXPECT_FALSE(com.isFinished());
  EXPECT_EQ(com.channels().rotY, 0.0f);  // switching on kept the framing
  // Half of the one-second PLAY, which sets how long the move takes. The yaw is then 0.625 * 90 =
  // 56.25 degrees, which puts the eye near (-4.16, 0, -2.78).
  frames(15);
  EXPECT_TRUE(com.isChannelMoving(CameraUnitCOM::kRotY));
  const float yaw = 0.625f * kHalfPi;  // the default curve at half time
  EXPECT_VEC_NEAR(com.eye(), -5.0f * std::sin(yaw), 0.0f, -5.0f * std::cos(yaw), 2e-3f);
  // 35 frames in all, a few past the end of the move, so rounding in the summed time cannot leave
  // it unfinished.
  frames(20);
  // Compared exactly: a finished move must hold its converted goal, not the last eased step. The
  // next line allows a tolerance because kHalfPi may round differently.
  EXPECT_EQ(com.channels().rotY, 90.0f * kTwoPi / 360.0f);
  EXPECT_NEAR(com.channels().rotY, kHalfPi, 1e-7f);
  EXPECT_FALSE(com.isChannelMoving(CameraUnitCOM::kRotY));
  EXPECT_TRUE(com.isFinished());
  EXPECT_EQ(com.programCounter(), 4);  // held on END
  EXPECT_VEC_NEAR(com.eye(), -5.0f, 0.0f, 0.0f, 1e-5f);
  EXPECT_VEC_NEAR(controller_->getViewEye(0), -5.0f, 0.0f, 0.0f, 1e-4f);
}

TEST_F(CommandCameraTest, TheCurveIsReadAtEveryStepAndKeptPerUnit) {
  // The ease keyword comes after the move it shapes, so the curve cannot be fixed when the move is
  // set up.
  CameraUnitCOM& quad = run({quoted("ADD_MOVE_LENGTH"), "2", quoted("EASE_QUAD_IN"), quoted("PLAY"), "1"});
  CameraUnitCOM& plain = run({quoted("ADD_MOVE_LENGTH"), "2", quoted("PLAY"), "1"});
  frames(1, 0.25f);
  EXPECT_EQ(quad.currentEase(), &easeQuadIn);
  EXPECT_EQ(plain.currentEase(), &easeDefault);
  // A quarter of the way in time, easeQuadIn gives 0.4375, so the length is 5.875; the default
  // curve gives 0.34375 and 5.6875.
  EXPECT_NEAR(eyeDistance(quad), 5.0f + 2.0f * 0.25f * 1.75f, 1e-4f);
  EXPECT_NEAR(eyeDistance(plain), 5.0f + 2.0f * 0.25f * 2.75f / 2.0f, 1e-4f);
}

TEST_F(CommandCameraTest, SplinesNeedThreePointsAndRunInTheTargetsYawFrame) {
  CameraUnitCOM& two = run({quoted("SPLINE_POINT"), "0", "0", "-5", quoted("SPLINE_POINT"), "5", "0", "0",
                            quoted("SPLINE_PLAY"), "1", quoted("FOV"), "0.5", quoted("PLAY"), "1"});
  // With two points SPLINE_PLAY starts nothing and does not wait, so FOV and PLAY are reached in
  // this same frame.
  frames(1);
  EXPECT_FALSE(two.isSplineMode());
  EXPECT_EQ(two.channels().fov, 0.5f);
  EXPECT_EQ(two.playSeconds(), 1.0f);

  target_.point->position = v(1, 0, 1);
  target_.point->rotation = v(0, kHalfPi, 0);
  CameraUnitCOM& rail = run({quoted("SPLINE_POINT"), "0", "0", "-5", quoted("SPLINE_POINT"), "5", "0", "0",
                             quoted("SPLINE_POINT"), "0", "0", "5", quoted("SPLINE_PLAY"), "2", quoted("END")},
                            v(1, 0, -4));
  // Two steps of 0.5 s are half of the two-second rail. The quarter turn takes the second point
  // (5, 0, 0) to (0, 0, -5), and the target at (1, 0, 1) moves that to (1, 0, -4).
  frames(2, 0.5f);
  EXPECT_TRUE(rail.isSplineMode());
  // Half way along: the second point, turned a quarter about y.
  EXPECT_VEC_NEAR(rail.eye(), 1.0f, 0.0f, -4.0f, 1e-4f);
  frames(2, 0.5f);
  EXPECT_VEC_NEAR(rail.eye(), 6.0f, 0.0f, 1.0f, 1e-4f);
  EXPECT_VEC_NEAR(rail.target(), 1.0f, 0.0f, 1.0f, 1e-6f);
  EXPECT_TRUE(rail.isFinished());
}

TEST_F(CommandCameraTest, DelaysSmoothEachStepAndOutOfRangeFollowsAtOnce) {
  CameraUnitCOM& wide = run({quoted("SET_DELAY"), "1.5", "-1", quoted("LENGTH"), "8", quoted("PLAY"), "1"});
  // The leading PLAY uses up the first 0.5 s frame, so the delay and the new length take effect
  // from the second frame.
  CameraUnitCOM& half = run({quoted("PLAY"), "0.5", quoted("SET_DELAY"), "0.5", "0.5", quoted("LENGTH"), "9",
                             quoted("PLAY"), "1"});
  frames(1, 0.5f);
  EXPECT_EQ(wide.eyeDelay(), 1.0f);
  EXPECT_EQ(wide.targetDelay(), 1.0f);
  EXPECT_VEC_NEAR(wide.eye(), 0.0f, 0.0f, -8.0f, 1e-5f);
  EXPECT_VEC_NEAR(half.eye(), 0.0f, 0.0f, -5.0f, 1e-5f);
  frames(1, 0.5f);
  // Each step covers half of what is left to z -9: from -5 to -7, then to -8.
  EXPECT_VEC_NEAR(half.eye(), 0.0f, 0.0f, -7.0f, 1e-5f);
  frames(1, 0.5f);
  EXPECT_VEC_NEAR(half.eye(), 0.0f, 0.0f, -8.0f, 1e-5f);
}

TEST_F(CommandCameraTest, FreezeHoldsTheRecordWhileWaitsElapse) {
  CameraUnitCOM& com = run({quoted("FREEZE"), "true", quoted("LENGTH"), "9", quoted("PLAY"), "0.5",
                            quoted("FREEZE"), "false", quoted("PLAY"), "0.5", quoted("END")});
  frames(1, 0.5f);
  EXPECT_TRUE(com.isFrozen());
  // LENGTH has already run, but the frozen record still shows the old distance of 5. The new one
  // appears in the frame that lifts the freeze.
  EXPECT_VEC_NEAR(com.eye(), 0.0f, 0.0f, -5.0f, 0.0f);
  frames(1, 0.5f);
  EXPECT_FALSE(com.isFrozen());
  EXPECT_VEC_NEAR(com.eye(), 0.0f, 0.0f, -9.0f, 1e-5f);
}

TEST_F(CommandCameraTest, ASweepThatHitsRestoresTheLastPlacementAndEndsTheRun) {
  wallAt(v(0, 1, -3));
  // The sweep runs from (0, 1, 0) to (0, 1, -6), straight through the wall at z -3.
  const std::vector<std::string> check = {quoted("START_COLLISION_CHECK"), "0", "1", "0", "0", "1", "-6", "-1",
                                          quoted("PLAY"), "1", quoted("END")};
  CameraUnitCOM& hit = run(check);
  // Moves the record away from its last placement, so the return to (0, 0, -5) shows that the hit
  // restored it.
  setCameraUnitEye(units_.back(), v(9, 9, 9));
  EXPECT_FALSE(hit.runCommands(kFrame));
  EXPECT_VEC_NEAR(hit.eye(), 0.0f, 0.0f, -5.0f, 0.0f);
  // The check fills tokens 0 to 7, so 8 is PLAY: a hit stops the run before the next command. The
  // clear sweep below also takes in PLAY and stands at 10.
  EXPECT_EQ(hit.programCounter(), 8);

  // Through the update: the run ends and the camera holds.
  CameraUnitCOM& held = run(check);
  frames(3);
  EXPECT_TRUE(held.isFinished());
  EXPECT_VEC_NEAR(held.eye(), 0.0f, 0.0f, -5.0f, 0.0f);

  // Sideways of the wall nothing is hit: the run goes on to PLAY.
  CameraUnitCOM& clear = run({quoted("START_COLLISION_CHECK"), "3", "1", "0", "3", "1", "-6", "0",
                              quoted("PLAY"), "1", quoted("END")});
  EXPECT_TRUE(clear.runCommands(kFrame));
  EXPECT_EQ(clear.programCounter(), 10);
}

TEST_F(CommandCameraTest, ChannelsTakenFromAPlacementKeepItsFraming) {
  target_.point->rotation = v(0, 0.5f, 0);
  CameraUnitCOM& com = run({quoted("PLAY"), "1", quoted("END")});
  // A 3-4-5 triangle gives a length of 5. The target's yaw of 0.5 must not show in the eye after
  // conversion to channels and back.
  com.setEyeAndTarget(v(3, 0, -4), v(0, 0, 0));
  EXPECT_NEAR(com.channels().length, 5.0f, 1e-6f);
  EXPECT_EQ(com.moveTargets().rotY, com.channels().rotY);
  Vector4 eye, lookAt;
  // No move is running, so the end placement is the present one.
  com.getMoveEndPlacement(eye, lookAt);
  EXPECT_VEC_NEAR(eye, 3.0f, 0.0f, -4.0f, 1e-5f);
  EXPECT_VEC_NEAR(lookAt, 0.0f, 0.0f, 0.0f, 0.0f);
  frames(1);
  EXPECT_VEC_NEAR(com.eye(), 3.0f, 0.0f, -4.0f, 1e-5f);
}

TEST_F(CommandCameraTest, PlaySecondsCountOnlyPlays) {
  CameraUnitCOM& com = run({quoted("PLAY"), "1", quoted("SPLINE_PLAY"), "2", quoted("PLAY"), "0.5", quoted("END"),
                            quoted("PLAY"), "4"});
  // 1 + 0.5: the two seconds of SPLINE_PLAY are left out, and counting stops at END, before the
  // last PLAY.
  EXPECT_EQ(com.getPlaySeconds(), 1.5f);
  com.setCommand(nullptr);
  EXPECT_EQ(com.getPlaySeconds(), 0.0f);
}

TEST_F(CommandCameraTest, ZRotTypeOneKeepsTheOrbitUpright) {
  CameraUnitCOM& rolled = run({quoted("ROTZ"), "90", quoted("PLAY"), "1"});
  CameraUnitCOM& upright = run({quoted("ROTZ"), "90", quoted("ZROT_TYPE"), "1", quoted("PLAY"), "1"});
  // Three points are the fewest that start a spline. In spline mode the roll tilts the up vector
  // even with type 1.
  CameraUnitCOM& rail = run({quoted("ROTZ"), "90", quoted("ZROT_TYPE"), "1", quoted("SPLINE_POINT"), "0", "0", "-5",
                             quoted("SPLINE_POINT"), "1", "0", "-5", quoted("SPLINE_POINT"), "2", "0", "-5",
                             quoted("SPLINE_PLAY"), "1"});
  frames(1);
  EXPECT_VEC_NEAR(rolled.record().params.up, 1.0f, 0.0f, 0.0f, 1e-6f);
  EXPECT_VEC_NEAR(upright.record().params.up, 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(upright.zRotType(), 1);
  EXPECT_VEC_NEAR(rail.record().params.up, 1.0f, 0.0f, 0.0f, 1e-6f);
}

TEST_F(CommandCameraTest, EnemyCullingGoesToTheInstalledHook) {
  static std::vector<bool> calls;
  // The vector is static so that the hook can reach it without a capture; it is emptied because it
  // survives a repeated run of the test.
  calls.clear();
  run({quoted("ENEMYCULLING"), "true", quoted("PLAY"), "1"});
  frames(1);  // no hook: nothing to call
  CameraUnitCOM::setEnemyCulling([](bool on) { calls.push_back(on); });
  // The first unit ran its culling command before the hook existed, so only this program's two
  // calls are recorded, in order and within one frame.
  run({quoted("ENEMYCULLING"), "true", quoted("ENEMYCULLING"), "false", quoted("PLAY"), "1"});
  frames(1);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(CommandCameraTest, RunsEndWithoutAProgramAndStartAgainWhenSwitchedOn) {
  // A program cut short by an unknown keyword ends where it stops.
  CameraUnitCOM& cut = run({quoted("LENGTH"), "7", quoted("PLAY"), "0.1", quoted("LENGHT"), "9"});
  CameraUnitCOM& none = run({quoted("END")});
  none.setCommand(nullptr);
  // A last command without arguments ends the program (nothing past it is read).
  CameraUnitCOM& last = run({quoted("PLAY"), "0.1", quoted("EASE_QUAD_IN")});
  frames(10);
  EXPECT_TRUE(last.isFinished());
  EXPECT_EQ(last.currentEase(), &easeQuadIn);
  EXPECT_TRUE(cut.isFinished());
  EXPECT_NEAR(eyeDistance(cut), 7.0f, 1e-5f);
  EXPECT_TRUE(none.isFinished());
  EXPECT_VEC_NEAR(none.eye(), 0.0f, 0.0f, -5.0f, 0.0f);

  // Off and on again: the channels come from the record and the program
  // starts over.
  setCameraUnitEye(units_[0], v(0, 0, -3));
  // The unit has to be off first, since only an inactive unit counts as switched on and starts its
  // program over.
  activateCameraUnit(units_[0], false, 0.0f);
  activateCameraUnit(units_[0], true, 0.0f);
  EXPECT_FALSE(cut.isFinished());
  EXPECT_EQ(cut.programCounter(), 0);
  // The length comes from the eye just set 3 units from the target. No command has run yet; the
  // next frame applies LENGTH 7 again.
  EXPECT_EQ(cut.channels().length, 3.0f);
  frames(1);
  EXPECT_NEAR(eyeDistance(cut), 7.0f, 1e-5f);

  // A new program on a finished active unit runs from the channels it has.
  none.selectCommand(ovn::crc32String("P0"));
  EXPECT_FALSE(none.isFinished());
  // An unknown name leaves the current program in place instead of clearing it.
  none.selectCommand(ovn::crc32String("NO SUCH"));
  EXPECT_EQ(none.command(), controller_->findCommand(ovn::crc32String("P0")));
}

}  // namespace
}  // namespace vask::test

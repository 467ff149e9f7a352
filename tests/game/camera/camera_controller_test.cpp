// The camera controller: its load, unit ids and refusals, the views'
// defaults, combining units by priority and weight, blends, the eye
// smoothing, the frozen pass, the sound listener and the user's options.

#include "game/camera/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/vector_math.h"
#include "game/camera/camera_ease.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/save/user_camera_options.h"
#include "game/sound/sound_manager.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::kTwoPi;
using ovn::math::Vector4;

// Drives a real controller through the fixture and reads back what each view shows. Tests create
// units, set their eye, target, weight or blend through the handle functions, then call
// updateFrame() with a chosen time step; a view takes on a unit's values in that call, so setup
// has to come before it. Most tests use start(), which loads a controller with one view, while the
// load test and the five-screen test create theirs directly. The controller is a single instance
// hanging under the fixture's root task, so tests share no units or views.
constexpr float kDeg = kTwoPi / 360.0f;

using CameraControllerTest = CameraFixture;

TEST_F(CameraControllerTest, LoadWaitsForTheDatabaseThenAnswersThreeQueriesLater) {
  CameraController::createInstance(&root_);
  CameraController* controller = CameraController::getInstance();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(ovn::RootTask::cameraController(), controller);
  EXPECT_FALSE(controller->query());  // the database starts its load
  EXPECT_FALSE(controller->defaultUnit());
  int queries = 0;
  // The loop is bounded so that a load that stalls fails the assertion below instead of hanging.
  // The state stays 0 while the database loads and turns 1 in the query that first finds it ready,
  // which is also when the default unit appears.
  while (controller->loadState() == 0 && queries < 1000) {
    settle();
    EXPECT_FALSE(controller->query());
    ++queries;
  }
  ASSERT_EQ(controller->loadState(), 1);
  const CameraUnitPtr& unit = controller->defaultUnit();
  ASSERT_TRUE(unit);
  EXPECT_STREQ(unit->name(), "DEF_FREE");
  EXPECT_EQ(unit->record().kind, kCameraFree);
  EXPECT_EQ(unit->record().priority, 2);
  // The first unit takes id 2 because the counter starts at 1 and is advanced before use.
  EXPECT_EQ(unit->id(), 2);
  EXPECT_FALSE(unit->isActive());
  // With the state at 1, two more queries still answer false and the third answers true, so having
  // a default unit does not yet mean the load is finished.
  EXPECT_FALSE(controller->query());
  EXPECT_FALSE(controller->query());
  EXPECT_TRUE(controller->query());
  // Words 0-2, 4, 5, 8 and 9 from the file; the rest keep their defaults.
  const CameraCommonParameters& common = controller->commonParameters();
  EXPECT_EQ(common.word(0), 50.0f);
  EXPECT_EQ(common.word(2), 55.0f);
  EXPECT_EQ(common.word(4), 40.0f);
  EXPECT_EQ(common.word(5), -60.0f);
  EXPECT_EQ(common.word(8), -15.0f);
  EXPECT_EQ(common.word(6), 40.0f);
  EXPECT_EQ(common.word(34), 0.2f);
  EXPECT_EQ(controller->xscaListId(), 0u);

  // Destroying the root's children must take down the database as well as the controller and clear
  // the static pointers, or the next test would find stale instances. TearDown repeats the call on
  // a root that is already empty.
  root_.destroyChildren();
  EXPECT_EQ(CameraController::getInstance(), nullptr);
  EXPECT_EQ(ovn::RootTask::cameraController(), nullptr);
  EXPECT_EQ(CameraDB::getInstance(), nullptr);
}

TEST_F(CameraControllerTest, AMissingParameterFileLoadsWithZeroParameters) {
  // SetUp has already registered the parameter file, so it has to be removed before start() runs
  // the load.
  platform::file::clearMemoryFiles();
  CameraController& controller = start();
  EXPECT_EQ(controller.commonParameters().word(0), 0.0f);
  // Word 11 is not among the words taken from the file, so it keeps its default of 0.1 while word
  // 0 reads 0. The load still completes and creates the default unit.
  EXPECT_EQ(controller.commonParameters().word(11), 0.1f);
  EXPECT_TRUE(controller.defaultUnit());
}

// A plain TEST is enough here: nextUnitId() is static and keeps its state in the counter passed by
// reference.
TEST(CameraControllerIds, IdsStartAtTwoAndSkipZero) {
  std::uint32_t counter = 1;
  EXPECT_EQ(CameraController::nextUnitId(counter), 2u);
  counter = 0xFFFFFFFEu;
  EXPECT_EQ(CameraController::nextUnitId(counter), 0xFFFFFFFFu);
  // The advance from 0xFFFFFFFF wraps to 0, which is skipped, so the next id is 1. That value is
  // handed out only after a wrap, since a fresh counter begins with 2.
  EXPECT_EQ(CameraController::nextUnitId(counter), 1u);
}

TEST(CameraControllerViews, ScreensGiveOneToFourViews) {
  const std::int32_t cases[][2] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 4}, {100, 4}};
  for (const auto& c : cases) EXPECT_EQ(CameraController::viewCountForScreens(c[0]), c[1]) << c[0];
}

TEST_F(CameraControllerTest, FiveScreensGiveFourViewsEachCombinedOnItsOwn) {
  // No query is run here: units can be created and combined on a controller that has not loaded.
  // Five screens are clamped to four views.
  CameraController::createInstance(&root_, 5);
  CameraController& controller = *CameraController::getInstance();
  ASSERT_EQ(controller.viewCount(), 4);
  CameraUnitPtr units[4];
  for (std::int32_t n = 0; n < 4; ++n) {
    ASSERT_TRUE(controller.createUnit(units[n], "VIEW", kCameraPlay, 5, 0, n));
    // Each unit's eye x equals its view index, so a unit leaking into another view would change
    // that view's sum.
    setCameraUnitEye(units[n], v(static_cast<float>(n), 0, 0));
    activateCameraUnit(units[n], true, 0.0f);
  }
  CameraUnitPtr refused;
  EXPECT_FALSE(controller.createUnit(refused, "VIEW", kCameraPlay, 5, 0, 4));
  controller.updateFrame(kFrame);
  for (std::int32_t n = 0; n < 4; ++n) {
    EXPECT_TRUE(controller.isViewActive(n));
    EXPECT_EQ(controller.getViewEye(n).x, static_cast<float>(n));
    EXPECT_EQ(getCameraUnitViewIndex(units[n]), n);
  }
  EXPECT_FALSE(controller.isViewActive(4));
}

TEST_F(CameraControllerTest, ViewsStartAtTheDefaultCameraAndUnitsCopyIt) {
  CameraController& controller = start();
  ASSERT_EQ(controller.viewCount(), 1);
  const ovn::RenderCamera& camera = controller.getViewCamera(0);
  EXPECT_FLOAT_EQ(camera.near_, 0.2f);
  EXPECT_FLOAT_EQ(camera.far_, 1500.0f);
  EXPECT_FLOAT_EQ(camera.fov_, CameraController::getDefaultFov());
  // The render camera holds the field of view in radians, while a unit's record holds it in
  // degrees, which is why the unit below is compared with 43 directly.
  EXPECT_FLOAT_EQ(CameraController::getDefaultFov(), 43.0f * kDeg);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 0.0f, 1.0f, -1.0f, 0.0f);
  EXPECT_VEC_NEAR(controller.getViewTarget(0), 0.0f, 0.0f, 0.0f, 0.0f);

  CameraUnitPtr unit;
  ASSERT_TRUE(controller.createUnit(unit, "HERO", kCameraPlay, 9, 1, 0));
  EXPECT_EQ(unit->id(), 3);  // after DEF_FREE
  EXPECT_EQ(unit->viewMask(), 1u);
  // The unit was given no eye of its own, so it starts with the one its view has at creation.
  EXPECT_VEC_NEAR(unit->eye(), 0.0f, 1.0f, -1.0f, 0.0f);
  EXPECT_NEAR(unit->record().params.fov, 43.0f, 1e-4f);
  EXPECT_EQ(unit->interpolationMode(), 1);
  EXPECT_FALSE(unit->isActive());
}

TEST_F(CameraControllerTest, UnitsOfUnknownKindsOrViewsAreRefusedAndViewIndicesClamp) {
  CameraController& controller = start();
  const std::uint32_t listed = controller.unitCount();
  struct Case {
    std::int32_t kind;
    std::int32_t view;
  };
  // The first three cases pair a bad kind with the valid view 0; the last three pair the valid
  // kind 1 with a bad view. View 1 is refused because this controller has only one view.
  for (const Case& c : {Case{0, 0}, Case{9, 0}, Case{-1, 0}, Case{1, 1}, Case{1, -1}, Case{1, 4}}) {
    // The handle starts out holding the default unit, so the check that it ends up empty proves
    // that a refused creation clears it rather than leaving the old unit in place.
    CameraUnitPtr unit = controller.defaultUnit();
    EXPECT_FALSE(controller.createUnit(unit, "X", c.kind, 5, 0, c.view)) << c.kind << " " << c.view;
    EXPECT_FALSE(unit);
  }
  EXPECT_EQ(controller.unitCount(), listed);
  // Comparing addresses shows that the getters fall back to view 0 itself, not to a copy.
  // isViewActive() does not clamp: it answers false for an index out of range.
  EXPECT_EQ(&controller.getViewEye(7), &controller.getViewEye(0));
  EXPECT_EQ(&controller.getViewCamera(-3), &controller.getViewCamera(0));
  EXPECT_FALSE(controller.isViewActive(7));
  EXPECT_FALSE(controller.isViewActive(-1));
}

TEST_F(CameraControllerTest, UnitsOfTheTopPriorityAreSummedByWeight) {
  CameraController& controller = start();
  CameraUnitPtr a = unitAt(controller, v(0, 0, 0), v(0, 0, 10));
  CameraUnitPtr b = unitAt(controller, v(4, 2, 0), v(4, 0, 10));
  setCameraUnitWeight(a, 0.5f);
  setCameraUnitWeight(b, 0.5f);
  controller.updateFrame(kFrame);
  // 0.5 x (0, 0, 0) + 0.5 x (4, 2, 0) = (2, 1, 0); the targets are summed in the same way.
  EXPECT_VEC_NEAR(controller.getViewEye(0), 2.0f, 1.0f, 0.0f, 1e-5f);
  EXPECT_VEC_NEAR(controller.getViewTarget(0), 2.0f, 0.0f, 10.0f, 1e-5f);
  EXPECT_EQ(controller.view(0).unitCount, 2);
  EXPECT_TRUE(controller.isViewActive(0));

  // Weights are not normalised.
  setCameraUnitWeight(a, 1.0f);
  // With both weights at 1 the result is the plain sum (4, 2, 0), not the mean (2, 1, 0). Units
  // sharing a priority therefore need weights that add up to 1 to give a position between them.
  setCameraUnitWeight(b, 1.0f);
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 4.0f, 2.0f, 0.0f, 1e-5f);
}

TEST_F(CameraControllerTest, ASmallerPriorityHidesTheOthersEvenWhileItBlendsIn) {
  CameraController& controller = start();
  CameraUnitPtr wide = unitAt(controller, v(0, 0, 0), v(0, 0, 10), 10);
  controller.updateFrame(kFrame);
  CameraUnitPtr close;
  ASSERT_TRUE(controller.createUnit(close, "CLOSE", kCameraEvent, 1, 0, 0));
  setCameraUnitEye(close, v(10, 0, 0));
  setCameraUnitTargetPosition(close, v(10, 0, 10));
  // Priority 1 beats 10 from the first frame. The one-second blend starts from what the view
  // showed last, not from the hidden unit, so the unit count is 1 even during the transition.
  activateCameraUnit(close, true, 1.0f);
  controller.updateFrame(kFrame);
  EXPECT_EQ(controller.view(0).topPriority, 1);
  EXPECT_EQ(controller.view(0).unitCount, 1);
  // The blend moved from the view's eye (0, 0, 0) a little toward (10, 0, 0).
  const float x = controller.getViewEye(0).x;
  EXPECT_GT(x, 0.0f);
  // After 1/30 s the quadratic in-out curve gives 2 x (1/30)^2, about 0.0022, so x is about 0.022.
  EXPECT_LT(x, 0.1f);
  EXPECT_TRUE(controller.isTopUnitOfView(0, close->id()));
  EXPECT_FALSE(controller.isTopUnitOfView(0, wide->id()));
}

TEST_F(CameraControllerTest, AViewWithoutActiveUnitsKeepsItsCamera) {
  CameraController& controller = start();
  CameraUnitPtr off;
  ASSERT_TRUE(controller.createUnit(off, "OFF", kCameraEvent, 1, 0, 0));
  setCameraUnitEye(off, v(5, 5, 5));
  controller.updateFrame(kFrame);
  // 99999 is what the view reports when no active unit was found. The default unit is inactive
  // too, so it does not step in and the view keeps its starting camera.
  EXPECT_EQ(controller.view(0).topPriority, 99999);
  EXPECT_EQ(controller.view(0).unitCount, 0);
  EXPECT_FALSE(controller.isViewActive(0));
  EXPECT_VEC_NEAR(controller.getViewEye(0), 0.0f, 1.0f, -1.0f, 0.0f);
}

TEST_F(CameraControllerTest, ANaNEyeLaneKeepsLastFramesEye) {
  CameraController& controller = start();
  CameraUnitPtr unit = unitAt(controller, v(1, 2, 3), v(0, 0, 10));
  controller.updateFrame(kFrame);
  // One NaN lane rejects the whole eye: the valid 7s in y and z are not used either. The target is
  // judged separately and still moves.
  setCameraUnitEye(unit, v(std::numeric_limits<float>::quiet_NaN(), 7, 7));
  setCameraUnitTargetPosition(unit, v(0, 0, 20));
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 1.0f, 2.0f, 3.0f, 0.0f);
  EXPECT_VEC_NEAR(controller.getViewTarget(0), 0.0f, 0.0f, 20.0f, 0.0f);
}

TEST_F(CameraControllerTest, TheListenerFollowsViewZeroWithTheLastYaw) {
  SoundManager* sound = SoundManager::createInstance(&root_);
  ASSERT_NE(sound, nullptr);
  CameraController& controller = start();
  // Looking along +x: the view's yaw (of eye - target, along -x) is -pi/2.
  const CameraUnitPtr unit = unitAt(controller, v(0, 0, 0), v(10, 0, 0));
  controller.updateFrame(kFrame);
  controller.updateFrame(kFrame);  // the yaw of the first frame's matrix update
  const float yaw = controller.getViewCamera(0).angles_.y;
  EXPECT_NEAR(yaw, -kTwoPi / 4.0f, 1e-5f);
  // The listener's angle is in degrees and turned by half a circle, because the view's yaw belongs
  // to eye - target: -90 + 180 = 90.
  EXPECT_NEAR(sound->getListenerAngle(), yaw * 360.0f / kTwoPi + 180.0f, 1e-4f);
  float position[4];
  sound->getListenerPosition(position);
  // Zero is the eye's x; the target lies at x = 10, so this tells the two apart.
  EXPECT_EQ(position[0], 0.0f);
  EXPECT_EQ(position[2], 0.0f);
}

TEST_F(CameraControllerTest, AZeroSecondBlendShowsTheUnitAtOnceAndALongerOneEases) {
  CameraController& controller = start();
  CameraUnitPtr unit = unitAt(controller, v(10, 0, 0), v(10, 0, 10));
  EXPECT_EQ(unit->blendDuration(), 0.0f);
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 10.0f, 0.0f, 0.0f, 0.0f);

  // From the view at (10, 0, 0) to (20, 0, 0) over 1 s: half way at 0.5 s
  // (quadratic in-out), done and ended at 1 s.
  setCameraUnitEye(unit, v(20, 0, 0));
  setCameraUnitTargetPosition(unit, v(20, 0, 10));
  startCameraUnitBlend(unit, 1.0f);
  controller.updateFrame(0.5f);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 15.0f, 0.0f, 0.0f, 1e-4f);
  controller.updateFrame(0.5f);
  EXPECT_EQ(unit->blendDuration(), 0.0f);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 20.0f, 0.0f, 0.0f, 1e-5f);
}

TEST_F(CameraControllerTest, SphereBlendBetweenOneDirectionKeepsItAndEasesTheDistance) {
  CameraController& controller = start();
  CameraUnitPtr first = unitAt(controller, v(0, 0, 0), v(0, 0, 4));
  controller.updateFrame(kFrame);
  // The sphere unit has the same priority 5, so leaving this one in place would add it to the sum.
  // The view keeps the last camera, which becomes the start of the blend.
  releaseCameraUnit(first);
  CameraUnitPtr unit;
  ASSERT_TRUE(controller.createUnit(unit, "SPHERE", kCameraEvent, 5, CameraController::kInterpolatorSphereLinear, 0));
  setCameraUnitEye(unit, v(0, 0, -8));
  setCameraUnitTargetPosition(unit, v(0, 0, 8));
  activateCameraUnit(unit, true, 1.0f);
  controller.updateFrame(0.5f);
  // Target half way from 4 to 8, distance half way from 4 to 16, direction +z.
  EXPECT_VEC_NEAR(controller.getViewTarget(0), 0.0f, 0.0f, 6.0f, 1e-4f);
  // The distance is 4 + (16 - 4) / 2 = 10, and going back from the target at z = 6 gives -4.
  EXPECT_VEC_NEAR(controller.getViewEye(0), 0.0f, 0.0f, -4.0f, 1e-4f);
}

TEST_F(CameraControllerTest, ProbingUnitsFollowAJumpAtAFifthPerFrame) {
  CameraController& controller = start();
  CameraUnitPtr unit = unitAt(controller, v(0, 0, 0), v(0, 0, 10));
  setCameraUnitProbeMode(unit, 1);  // no collision world: the probe never hits
  controller.updateFrame(kFrame);
  setCameraUnitEye(unit, v(10, 0, 0));
  controller.updateFrame(kFrame);
  // The eye covers a fifth of the remaining way each frame: 0 + 0.2 x (10 - 0) = 2.
  EXPECT_VEC_NEAR(controller.getViewEye(0), 2.0f, 0.0f, 0.0f, 1e-5f);
  EXPECT_FALSE(unit->record().eyeHit);

  setCameraUnitManual(unit, true);  // manual units are not smoothed
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(controller.getViewEye(0), 10.0f, 0.0f, 0.0f, 1e-5f);
}

TEST_F(CameraControllerTest, WhileFrozenOnlyFreeUnitsMoveAndBlendsStandStill) {
  CameraController& controller = start();
  CameraUnitPtr play = unitAt(controller, v(0, 0, 0), v(0, 0, 10), 5, kCameraPlay);
  CameraUnitPtr free = unitAt(controller, v(0, 0, 0), v(0, 0, 10), 6, kCameraFree);
  // The units' own eyes are compared below, not the view's, because the view would show only the
  // priority 5 unit. Easing kind 0 is linear, so positions are simply 30 x the elapsed seconds.
  moveCameraUnitEye(play, 1.0f, v(30, 0, 0), 0);
  moveCameraUnitEye(free, 1.0f, v(30, 0, 0), 0);
  startCameraUnitBlend(play, 1.0f);
  controller.setFlags(ovn::TaskBase::kFlagPauseMirror);
  controller.postExecutePaused(0.5f);
  // With the pause flag set this update must not advance the units again; another frame would take
  // the free unit from 15 to 16. Its time comes from postExecutePaused() alone.
  controller.updateFrame(kFrame);
  EXPECT_VEC_NEAR(free->eye(), 15.0f, 0.0f, 0.0f, 1e-4f);
  EXPECT_VEC_NEAR(play->eye(), 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(play->blendElapsed(), 0.0f);
  controller.clearFlags(ovn::TaskBase::kFlagPauseMirror);
  controller.updateFrame(0.25f);
  EXPECT_VEC_NEAR(play->eye(), 7.5f, 0.0f, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(play->blendElapsed(), 0.25f);
}

TEST_F(CameraControllerTest, TheFollowPlacementSitsBehindTheTargetsYaw) {
  CameraController& controller = start();
  ovn::SharedRef owner;
  auto* point = new TargetPoint();
  ovn::makeShared(owner, point);
  point->position = v(1, 0, 1);
  point->setHeightVector(v(0, 2, 0));
  point->rotation = v(0, 0, 0);
  ovn::WeakHandle ref;
  owner.weakHandle(ref);
  Vector4 points[2];
  Vector4 angles;
  // The return value is the distance from eye to point, 5.9 here. It doubles as the status: 0
  // without an array for the points, and -1 once the target is gone.
  EXPECT_FLOAT_EQ(controller.getFollowPlacement(ref, points, &angles), 5.9f);
  // Pitch from word 8 (-15 degrees: the eye above the point); yaw pi: the
  // eye lies behind, along -z.
  EXPECT_NEAR(angles.x, -15.0f * kDeg, 1e-6f);
  EXPECT_NEAR(std::fabs(angles.y), kTwoPi / 2.0f, 1e-5f);
  EXPECT_VEC_NEAR(points[1], 1.0f, 2.0f, 1.0f, 1e-6f);
  const float c = std::cos(15.0f * kDeg), s = std::sin(15.0f * kDeg);
  // The point followed is position plus height vector, (1, 2, 1). A pitch of 15 degrees puts the
  // eye about 1.53 above it and 5.70 behind it, near (1, 3.53, -4.70).
  EXPECT_VEC_NEAR(points[0], 1.0f, 2.0f + 5.9f * s, 1.0f - 5.9f * c, 1e-4f);
  EXPECT_EQ(controller.getFollowPlacement(ref, nullptr, &angles), 0.0f);
  // The weak handle does not keep the target alive, so releasing the owner is enough to make the
  // next call fail.
  owner.release();
  EXPECT_EQ(controller.getFollowPlacement(ref, points, nullptr), -1.0f);
}

TEST_F(CameraControllerTest, CameraOptionsMapAndClampTheSliders) {
  CameraController& controller = start();
  // This refers to the controller's own options, so the checks below see each later change without
  // asking for them again.
  const CameraControlOptions& options = controller.controlOptions();
  EXPECT_FLOAT_EQ(options.speedA, 3.0f);
  EXPECT_FLOAT_EQ(options.speedB, 2.5f);
  EXPECT_FLOAT_EQ(options.optionValueC, 0.5f);
  EXPECT_FLOAT_EQ(options.optionValueD, 0.7f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value1, slider0, slider1, slider2;
    float valueA, speedA, speedB, valueC;
  };
  // The clamped inputs map linearly: value A = 0.5 x value1, speed A = 1 + 4 x slider0, speed B =
  // 0.5 + 4 x slider1, and value C = slider2. A slider0 of 0.25 gives a speed A of 2.
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 3.0f, 2.5f, 0.5f},  // the option defaults
      {1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 5.0f, 4.5f, 1.0f},
      {0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 2.0f, 0.5f, 0.0f},
      // Outside 0..1 (a damaged save): clamped, NaN to 0.
      {9.0f, 3.0f, -2.0f, 1.5f, 0.5f, 5.0f, 0.5f, 1.0f},
      {nan, nan, nan, nan, 0.0f, 1.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    UserCameraOptions user;
    user.switch1 = 1;
    user.flag = 0;
    user.value1 = c.value1;
    user.sliders[0] = c.slider0;
    user.sliders[1] = c.slider1;
    user.sliders[2] = c.slider2;
    controller.applyCameraOptions(user);
    EXPECT_EQ(options.optionFlagA, 1);
    EXPECT_EQ(options.optionFlagC, 0);
    EXPECT_FLOAT_EQ(options.optionValueA, c.valueA) << c.value1;
    EXPECT_FLOAT_EQ(options.speedA, c.speedA) << c.slider0;
    EXPECT_FLOAT_EQ(options.speedB, c.speedB) << c.slider1;
    EXPECT_FLOAT_EQ(options.optionValueC, c.valueC) << c.slider2;
    // Past the stick dead zone (1 - C) x 0.8 a stick range stays to divide by.
    EXPECT_GT(1.0f - (1.0f - options.optionValueC) * 0.8f, 0.0f);
  }
  controller.resetCameraOptions();
  EXPECT_FLOAT_EQ(options.speedA, 3.0f);
  EXPECT_EQ(options.optionFlagA, 0);
  // The 0 was left by the last case, where NaN became 0; a reset that touched C would not leave it
  // there unless it also chose 0.
  EXPECT_FLOAT_EQ(options.optionValueC, 0.0f);  // C and D are kept
}

}  // namespace
}  // namespace vask::test

// The camera commands as event scripts use them, over a camera that keeps
// what it is asked: shots with their limits, stored shots and their reuse,
// splines through them, shakes, the reset's skip, the hand-over, and the
// modifiers of the last command.
#include "game/event/command/event_command_camera.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/script/script_system.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_camera_control.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_camera_test {

using ovn::math::Vector4;

// A quarter of a second is exact in binary, so four frames add up to exactly 1.0 and a start time
// such as 1 s falls on a frame.
constexpr float kDt = 0.25f;
// Scripts give angles in degrees while the camera is handed radians: 90 in a script arrives as 90
// * kDeg, about 1.5708.
constexpr float kDeg = 6.2831855f / 360.0f;
constexpr float kPi = 3.1415927f;
// The leading space keeps it apart from the call before it. It goes last in a script, so the
// indexes of the commands under test do not shift.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

// The member order is the argument order of setShake, which fills this by position; reordering
// either one alone would mix up the values.
struct Shake {
  float a, b, duration, fadeIn, fadeOut;
};

// The shared camera: every request is kept; moving, motion and xsca
// answers are the test's.
class FakeCamera final : public EventActor, public EventCameraControl {
public:
  FakeCamera() : EventActor(6, "CAMERA", -1) {}
  // One object is both the actor and its camera control, so whatever a command asks through this
  // pointer lands in the fields below.
  EventCameraControl* cameraControl() override { return this; }
  bool isValid() const override { return true; }
  bool setup() override {
    ++setups;
    return true;
  }
  // Counts first and compares after, so with finishesToRelease at 1 the first call already
  // succeeds, and at 3 the third does. This plays a game view that needs several frames to come
  // back.
  bool finish() override { return ++finishes >= finishesToRelease; }
  // Only the last eye position is kept, but each blend time is appended, so a test can tell a new
  // request from a repeated one.
  void setPosition(const Vector4& p, float time) override {
    eye = p;
    eyeTimes.push_back(time);
  }
  // The size of fovs shows whether a request came at all; a shot with a negative field of view is
  // expected to add nothing here.
  void cameraSetFov(float fov, float time) override {
    fovs.push_back(fov);
    fovTimes.push_back(time);
  }
  void setTargetPosition(const Vector4& p, float time) override {
    target = p;
    targetTimes.push_back(time);
  }
  void setRoll(float angle, float) override { roll = angle; }
  void setHandShake(float a, float, float) override {
    handShakeOn = true;
    handShakeA = a;
  }
  void clearHandShake() override { handShakeOn = false; }
  void setInterpolation(std::int32_t mode) override { interpolation = mode; }
  void setEndCamera(std::int32_t mode, float time) override {
    endMode = mode;
    endTime = time;
  }
  // Answered from a flag the test sets; a shot without an end time stays open while this is true.
  bool isMoving() const override { return moving; }
  void stopAnimation() override { ++animationStops; }
  void postCameraCut() override { ++cuts; }
  void setShake(float a, float b, float duration, float fadeIn, float fadeOut) override {
    shakes.push_back({a, b, duration, fadeIn, fadeOut});
  }
  void stopShake() override { ++shakeStops; }
  void playMotion(const char* name, float) override { motions.emplace_back(name); }
  // Clearing the flag makes the next isMotionRunning answer false, as for a motion that has really
  // stopped. Without it a command stopped by a pause would go on waiting after the resume.
  void stopMotion(float) override {
    ++motionStops;
    motionRunning = false;
  }
  bool isMotionRunning() const override { return motionRunning; }
  void setXscaOrigin(const Vector4& position, const Vector4& rotation) override {
    xscaOrigin = position;
    xscaRotation = rotation;
  }
  void clearXscaOrigin() override { ++xscaOriginClears; }
  void playXsca(const char* name, bool, float) override { xscas.emplace_back(name); }
  bool isXscaRunning() const override { return xscaRunning; }
  void stopXsca(float) override {
    ++xscaStops;
    xscaRunning = false;
  }
  void setCollisionFlag(bool on) override { collisions.push_back(on); }
  // Eye, target and field of view all hold different numbers, so swapped outputs would show in a
  // test. With hasView off the outputs are left untouched and only the return value tells.
  bool getViewRecord(Vector4& e, Vector4& t, float& fov) const override {
    if (!hasView) return false;
    e = {1.0f, 2.0f, 3.0f, 0.0f};
    t = {4.0f, 5.0f, 6.0f, 0.0f};
    fov = 55.0f;
    return true;
  }
  bool setPlayerController(std::int32_t mode) override {
    controllers.push_back(mode);
    return true;
  }

  Vector4 eye{}, target{}, xscaOrigin{}, xscaRotation{};
  std::vector<float> eyeTimes, targetTimes, fovs, fovTimes;
  float roll = 0.0f;
  bool handShakeOn = false;
  float handShakeA = 0.0f;
  // The -7 starting values differ from what the tests expect, so a request that did not arrive
  // cannot pass for one that did.
  std::int32_t interpolation = -7;
  std::int32_t endMode = -7;
  float endTime = -7.0f;
  bool moving = false;
  bool motionRunning = false;
  bool xscaRunning = false;
  bool hasView = true;
  int animationStops = 0, cuts = 0, shakeStops = 0, motionStops = 0, xscaStops = 0, xscaOriginClears = 0;
  int setups = 0, finishes = 0, finishesToRelease = 1;
  std::vector<Shake> shakes;
  std::vector<std::string> motions, xscas;
  std::vector<bool> collisions;
  std::vector<std::int32_t> controllers;
};

// Set when the runtime creates the camera and cleared when it destroys it, so it can be used only
// between SetUp and TearDown.
FakeCamera* gCamera = nullptr;
// Read at the moment the camera is created; changing it while a camera exists has no effect on
// that one.
bool gNoCamera = false;

// Puts a FakeCamera under the event runtime: side_ supplies the callbacks that create and destroy
// it, play() runs a script for one frame, and the tests then read what the camera recorded through
// camera() and the commands through command().
class CameraCommandTest : public EventRuntimeTest {
protected:
  // The callbacks must be installed before the base SetUp, because the camera is created during
  // it: tests use camera() before they play any script.
  void SetUp() override {
    gCamera = nullptr;
    side_.createCamera = []() -> EventActor* {
      if (gNoCamera) return nullptr;
      gCamera = new ("FakeCamera") FakeCamera();
      return gCamera;
    };
    // gCamera is cleared along with the delete, so no test can go on reading a destroyed camera
    // through it.
    side_.destroyCamera = [](EventActor* camera) {
      delete camera;
      gCamera = nullptr;
    };
    side_.setupCamera = [](EventActor* camera) { return camera->setup(); };
    // Answers true without calling finish() on the camera, so the finishes counter is moved only
    // by calls made elsewhere.
    side_.finishCamera = [](EventActor*) { return true; };
    setEventActorSide(&side_);
    EventRuntimeTest::SetUp();
  }
  // The base goes first, since destroying the camera still runs through side_. Only then is the
  // pointer to side_ withdrawn, as side_ dies with this fixture. Resetting gNoCamera keeps one
  // test's setting from reaching the next.
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
    gNoCamera = false;
  }
  // The one frame run here already starts the commands whose start time is 0, so camera answers
  // they depend on must be set before this call. A failed ASSERT_TRUE leaves only this helper, not
  // the test.
  void play(const std::string& body) {
    addEvent("ev_cam", body);
    loadEvents({"ev_cam"});
    ASSERT_TRUE(invoker_->startEvent("ev_cam", 0, false, 0));
    frame(kDt);
  }
  // Sets id, start and end time of the command written just before it in the script; an end of 0
  // means no end time. The spaces on both sides let it be joined to calls directly.
  static std::string at(int id, float start = 0.0f, float end = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", " +
           std::to_string(end) + ") ";
  }
  // The index is the order in which the commands were pushed, from 0, not the id given to at():
  // the command followed by at(1) is often command(0). Null when the event has no task.
  EventCommandBase* command(std::uint32_t i) const { return task("ev_cam") ? task("ev_cam")->commandAt(i) : nullptr; }
  // Dereferences without a check, so it must not be used in a test that runs with gNoCamera set.
  FakeCamera& camera() const { return *gCamera; }

  EventActorSide side_;
};

// Compares x, y and z only; w is ignored.
void expectNear(const Vector4& got, const Vector4& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

float distance(const Vector4& a, const Vector4& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// limitShot is static and works on its arguments alone, so this needs no fixture. Its arguments
// are eye, target, the actor's yaw, least and greatest distance, and the yaw range in radians.
TEST(CameraShotLimits, DistanceAndYawLimitsMoveTheEyeAboutTheTarget) {
  using Shot = EventCommandCamera_SetNewEventCamera;
  const Vector4 target{0.0f, 0.0f, 0.0f, 0.0f};
  // 2 away at a pitch: moved back to 5 along the same line of sight.
  const Vector4 near{0.0f, 1.2f, 1.6f, 0.0f};
  // The eye is sqrt(1.2 * 1.2 + 1.6 * 1.6) = 2 away, so a least distance of 5 scales it by 2.5 to
  // (0, 3, 4). The -1 switches the greatest distance off and the 999 degrees leave the yaw open.
  const Vector4 back = Shot::limitShot(near, target, 0.0f, 5.0f, -1.0f, -999.0f * kDeg, 999.0f * kDeg);
  EXPECT_NEAR(distance(back, target), 5.0f, 1e-4f);
  expectNear(back, {0.0f, 3.0f, 4.0f, 0.0f});
  // A max distance pulls in; a distance inside both limits stays.
  EXPECT_NEAR(distance(Shot::limitShot(back, target, 0.0f, -1.0f, 2.0f, -kPi, kPi), target), 2.0f, 1e-4f);
  expectNear(Shot::limitShot(back, target, 0.0f, 1.0f, 9.0f, -999.0f * kDeg, 999.0f * kDeg), back);

  // A level shot from +x, the actor's yaw 0: the view's yaw must stay
  // within 30 degrees of pi, so the eye swings round toward -z.
  const Vector4 side{4.0f, 0.0f, 0.0f, 0.0f};
  // The least distance of 0 matters: it moves nothing, as the eye is 4 away, but it counts as a
  // distance limit, and the yaw limits act only next to one. With -1 here the shot would stay as
  // it is.
  const Vector4 turned = Shot::limitShot(side, target, 0.0f, 0.0f, -1.0f, -30.0f * kDeg, 30.0f * kDeg);
  EXPECT_NEAR(turned.y, 0.0f, 1e-4f);
  EXPECT_NEAR(distance(turned, target), 4.0f, 1e-4f);
  const float yaw = std::atan2(turned.x, turned.z);  // of the eye's direction from the target
  // 180 - 30 = 150 degrees; fabs accepts the eye on either side.
  EXPECT_NEAR(std::fabs(yaw), kPi - 30.0f * kDeg, 1e-3f) << turned.x << " " << turned.z;
  // With an actor turned by 90 degrees the allowed view is about 3pi/2.
  const Vector4 faced = Shot::limitShot(side, target, 0.5f * kPi, 0.0f, -1.0f, -30.0f * kDeg, 30.0f * kDeg);
  expectNear(faced, side);

  // Yaw limits without a distance limit leave the shot.
  expectNear(Shot::limitShot(side, target, 0.0f, -1.0f, -1.0f, -30.0f * kDeg, 30.0f * kDeg), side);
}

TEST_F(CameraCommandTest, TheFamilyBindsItsNamesInOrder) {
  const char* expected[] = {"camera_handShake",
                            "camera_rotateZ",
                            "camera_interpolate",
                            "camera_setNewEventCamera",
                            "camera_setNewEventCamera2",
                            "camera_storeCameraCommandCopy",
                            "camera_setCameraPosition",
                            "camera_setFov",
                            "camera_setShake",
                            "camera_playMotionCamera",
                            "camera_playXSCACamera",
                            "camera_endEventCamera",
                            "camera_resetCamera",
                            "camera_setCollisionFlag",
                            "camera_useOldCamera",
                            "camera_SpecificSetup",
                            "camera_shakeOneShot",
                            "camera_SplineMove",
                            "camera_setEarthQuake"};
  ASSERT_EQ(cameraCommandCount(), 19);
  lua_State* state = ovn::ScriptSystem::getInstance()->mainState();
  for (int i = 0; i < 19; ++i) {
    EXPECT_STREQ(cameraCommandName(i), expected[i]);
    // Pushes one value, which the lua_pop below takes off again; the main state is shared, so the
    // loop must leave its stack as it found it.
    lua_getglobal(state, expected[i]);
    EXPECT_TRUE(lua_iscfunction(state, -1)) << expected[i];
    lua_pop(state, 1);
  }
  // One past the last index gives null instead of reading beyond the table.
  EXPECT_EQ(cameraCommandName(19), nullptr);
}

TEST_F(CameraCommandTest, AShotPlacesTheCameraAndASecondShotEndsIt) {
  // Set before play(), whose frame already starts the first shot. While it is true neither shot
  // can end by the camera coming to rest.
  camera().moving = true;
  // The three modifiers belong to the first shot because they follow it directly. The second shot
  // starts at 1 s and has none of them.
  play("camera_setNewEventCamera({1, 2, 3}, {4, 5, 6}, 30, 2, false)" + at(1) +
       " camera_interpolate(1) camera_rotateZ(90) camera_handShake(true, 0.5, 1, 2)" +
       "camera_setNewEventCamera({7, 8, 9}, {0, 0, 0}, -1, 1, false)" + at(2, 1.0f) + kHold);
  expectNear(camera().eye, {1.0f, 2.0f, 3.0f, 0.0f});
  expectNear(camera().target, {4.0f, 5.0f, 6.0f, 0.0f});
  ASSERT_EQ(camera().fovs.size(), 1u);
  EXPECT_NEAR(camera().fovs[0], 30.0f * kDeg, 1e-6f);
  EXPECT_EQ(camera().eyeTimes.back(), 2.0f);
  EXPECT_EQ(camera().interpolation, 1);
  EXPECT_NEAR(camera().roll, 0.5f * kPi, 1e-5f);
  EXPECT_TRUE(camera().handShakeOn);
  EXPECT_EQ(camera().cuts, 1);
  EXPECT_EQ(camera().animationStops, 1);
  // The frame in play() stands at 0 s, so these three reach 0.75 s, just short of the second shot.
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_NE(command(0)->state_, EventCommandBase::kStateFinalized);
  frame(kDt);  // 1 s: the second shot starts while the camera still moves
  expectNear(camera().eye, {7.0f, 8.0f, 9.0f, 0.0f});
  EXPECT_EQ(camera().fovs.size(), 1u);  // a negative field of view leaves it
  EXPECT_FALSE(camera().handShakeOn);   // the second shot has no sway
  // The first shot ends one frame after the second has begun, although the camera still moves:
  // being replaced is enough.
  frame(kDt);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
  EXPECT_NE(command(1)->state_, EventCommandBase::kStateFinalized);
  camera().moving = false;
  frame(kDt);
  EXPECT_EQ(command(1)->state_, EventCommandBase::kStateFinalized);
}

TEST_F(CameraCommandTest, StoredShotsKeepTheFirstAndAnUnknownNameGivesTheGameView) {
  // Storing pushes no command, so the script makes five: two shots, two reused ones and the hold.
  play("camera_setNewEventCamera({1, 0, 0}, {0, 0, 0}, 20, 0, false) camera_storeCameraCommandCopy('a')"
       " camera_setNewEventCamera({2, 0, 0}, {0, 0, 0}, 25, 0, false) camera_storeCameraCommandCopy('a')"
       " camera_useOldCamera('a', 3) camera_useOldCamera('never', 3)" + kHold);
  const auto* stored = invoker_->findEventCameraLog("a");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->position_.x, 1.0f);
  ASSERT_EQ(task("ev_cam")->commandCount(), 5u);
  const auto* reused = static_cast<const EventCommandCamera_SetNewEventCamera*>(command(2));
  EXPECT_EQ(reused->position_.x, 1.0f);
  EXPECT_EQ(reused->fov_, 20.0f);
  // Position and field of view come from the stored shot, while the time is the one given to
  // camera_useOldCamera.
  EXPECT_EQ(reused->time_, 3.0f);
  const auto* view = static_cast<const EventCommandCamera_SetNewEventCamera*>(command(3));
  expectNear(view->position_, {1.0f, 2.0f, 3.0f, 0.0f});
  expectNear(view->target_, {4.0f, 5.0f, 6.0f, 0.0f});
  EXPECT_EQ(view->fov_, 55.0f);
  // The 3 s asked for are dropped when the name is unknown: the game view is taken at once.
  EXPECT_EQ(view->time_, 0.0f);
  EXPECT_EQ(view->minDistance_, -1.0f);
  EXPECT_EQ(view->maxYaw_, 999.0f);
  // Without a controller's view: zero and 40 degrees.
  camera().hasView = false;
  // A camera function pushes its command to the current task. Outside a running event there is
  // none, so it is set for this one call and taken back afterwards.
  invoker_->setCurrentTask(task("ev_cam"));
  lua_State* state = ovn::ScriptSystem::getInstance()->mainState();
  ASSERT_EQ(luaL_dostring(state, "camera_useOldCamera('never', 1)"), 0);
  invoker_->setCurrentTask(nullptr);
  // The script's commands took indexes 0 to 4, so the one pushed by hand is 5.
  const auto* none = static_cast<const EventCommandCamera_SetNewEventCamera*>(command(5));
  ASSERT_NE(none, nullptr);
  expectNear(none->position_, {});
  EXPECT_EQ(none->fov_, 40.0f);
  // A stage's clear-all forgets the shots.
  invoker_->clearAll();
  // The stored shots belong to the invoker, not to the event that stored them.
  EXPECT_EQ(invoker_->findEventCameraLog("a"), nullptr);
}

TEST_F(CameraCommandTest, SplinesRunThroughTheStoredShotsAndNeedTwo) {
  const std::string shots =
      "camera_setNewEventCamera({0, 0, 0}, {0, 0, 1}, 20, 0, false) camera_storeCameraCommandCopy('s0')"
      " camera_setNewEventCamera({10, 0, 0}, {0, 0, 1}, 40, 0, false) camera_storeCameraCommandCopy('s1')"
      " camera_setNewEventCamera({20, 0, 0}, {0, 0, 1}, -1, 0, false) camera_storeCameraCommandCopy('s2')";
  // The three shots are commands 0 to 2, so the splines are 3, 4 and 5. Empty and unknown names
  // are passed over.
  play(shots + " camera_SplineMove('none', '', 'x', 'y', 'z', 'w', 4)" + at(1) +
       " camera_SplineMove('s0', 'gone', 's1', 's2', '', '', 2)" + at(2, 1.0f) +
       " camera_SplineMove('s1', '', '', '', '', '', 2)" + at(3, 4.0f) + kHold);
  // No stored shot: done at once, the camera untouched.
  EXPECT_EQ(command(3)->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(static_cast<const EventCommandCamera_SplineMove*>(command(3))->segmentCount_, -1);
  // 'gone' is skipped, which leaves s0, s1 and s2: three points, two segments.
  EXPECT_EQ(static_cast<const EventCommandCamera_SplineMove*>(command(4))->segmentCount_, 2);
  // From s0 through s1 to s2 over 2 s; the field of view blends from 20 to
  // 40 and is left alone next to s2's negative one.
  std::vector<float> xs;
  // The limit of 20 frames, 5 s, turns a spline that does not end into a failed check instead of a
  // hang.
  for (int i = 0; i < 20 && command(4)->state_ != EventCommandBase::kStateFinalized; ++i) {
    frame(kDt);
    if (command(4)->started_) xs.push_back(camera().eye.x);
  }
  EXPECT_EQ(command(4)->state_, EventCommandBase::kStateFinalized);
  // 2 s in steps of 0.25 s give at least 8 samples.
  ASSERT_GE(xs.size(), 8u);
  EXPECT_NEAR(xs.front(), 0.0f, 1e-4f);
  // The shots lie at x = 0, 10 and 20, so a curve that overshot or swung back would show as a
  // falling x.
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
  expectNear(camera().eye, {20.0f, 0.0f, 0.0f, 0.0f});
  // If s2's -1 were passed on, it would appear here as about -0.017 and fail the lower bound.
  for (float fov : camera().fovs) {
    EXPECT_GE(fov, 20.0f * kDeg - 1e-5f);
    EXPECT_LE(fov, 40.0f * kDeg + 1e-5f);
  }
  // One shot: placed as it is, done at once.
  for (int i = 0; i < 12 && command(5)->state_ != EventCommandBase::kStateFinalized; ++i) frame(kDt);
  EXPECT_EQ(command(5)->state_, EventCommandBase::kStateFinalized);
  expectNear(camera().eye, {10.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(camera().fovs.back(), 40.0f * kDeg, 1e-5f);
}

TEST_F(CameraCommandTest, AShakeRunsItsTimeAndAPauseStopsItForGood) {
  // The script gives the duration second and the other strength third, whereas the camera takes
  // them the other way round: 2.0, 1.0, 0.5 arrives as a = 2, b = 0.5, duration = 1. The two fades
  // of 0 arrive as 0.5.
  play("camera_setShake(2.0, 1.0, 0.5, 0, 0, false)" + at(1) + kHold);
  ASSERT_EQ(camera().shakes.size(), 1u);
  const Shake& s = camera().shakes[0];
  EXPECT_EQ(s.a, 2.0f);
  EXPECT_EQ(s.b, 0.5f);
  EXPECT_EQ(s.duration, 1.0f);
  EXPECT_EQ(s.fadeIn, 0.5f);
  EXPECT_EQ(s.fadeOut, 0.5f);
  task("ev_cam")->pushRequestPause();
  frame(kDt);
  EXPECT_EQ(camera().shakeStops, 1);
  task("ev_cam")->pushRequestResume();
  // Six frames are 1.5 s, longer than the shake's 1 s, so a shake begun again by the resume would
  // have been recorded.
  for (int i = 0; i < 6; ++i) frame(kDt);
  EXPECT_EQ(camera().shakes.size(), 1u);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
}

TEST_F(CameraCommandTest, MotionsAndAnimationsRunUntilTheyEndAndStopOnPause) {
  // Both must be reported as running before play(), or the commands would find them over as soon
  // as they look.
  camera().motionRunning = true;
  camera().xscaRunning = true;
  play("camera_playMotionCamera('CAM_A', 0)" + at(1) + "camera_playXSCACamera('cut01.xsca', {1, 0, 0}, 90, 0)" +
       at(2) + "camera_playXSCACamera('cut02.xsca', {0, 0, 0}, 0, 0)" + at(3, 2.0f) + kHold);
  EXPECT_EQ(camera().motions, std::vector<std::string>{"CAM_A"});
  EXPECT_EQ(camera().xscas, std::vector<std::string>{"cut01.xsca"});
  EXPECT_NEAR(camera().xscaRotation.y, 0.5f * kPi, 1e-5f);
  frame(kDt);
  EXPECT_NE(command(0)->state_, EventCommandBase::kStateFinalized);
  EXPECT_NE(command(1)->state_, EventCommandBase::kStateFinalized);
  // A pause stops both running animations; the resume restarts neither.
  task("ev_cam")->pushRequestPause();
  frame(kDt);
  // The stop also turned the fake's running flag off, which is why both commands can end after the
  // resume.
  EXPECT_EQ(camera().motionStops, 1);
  EXPECT_EQ(camera().xscaStops, 1);
  task("ev_cam")->pushRequestResume();
  frame(kDt);
  frame(kDt);
  EXPECT_EQ(camera().motions.size(), 1u);
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(command(1)->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(camera().xscaOriginClears, 1);
  // One that ends by itself clears its origin and ends.
  camera().xscaRunning = true;
  for (int i = 0; i < 24 && !command(2)->started_; ++i) frame(kDt);
  ASSERT_TRUE(command(2)->started_);
  frame(kDt);
  EXPECT_NE(command(2)->state_, EventCommandBase::kStateFinalized);
  camera().xscaRunning = false;
  frame(kDt);
  EXPECT_EQ(command(2)->state_, EventCommandBase::kStateFinalized);
  EXPECT_EQ(camera().xscaOriginClears, 2);
}

TEST_F(CameraCommandTest, APendingResetTakesTwoSkipAttempts) {
  // A start at 3 s keeps the reset pending after the first frame, which is the state this test is
  // about.
  play("camera_resetCamera(0)" + at(1, 3.0f) + kHold);
  auto* reset = static_cast<EventCommandCamera_CameraReset*>(command(0));
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(reset->yieldOnFirstRun_);
  // skip() is called directly, not through the task, so that both answers can be seen: the first
  // attempt is turned down, the second moves the command to skipped.
  EXPECT_FALSE(reset->skip());
  EXPECT_TRUE(reset->skip());
  EXPECT_EQ(reset->state_, EventCommandBase::kStateSkipped);
}

TEST_F(CameraCommandTest, HandOverWaitsForTheGameViewThenGivesControlBack) {
  // The command asks the camera to finish once a frame: in play(), in the first frame below and in
  // the second, where the third call succeeds and control goes back.
  camera().finishesToRelease = 3;
  play("camera_SpecificSetup(false)" + at(1) + "camera_setCollisionFlag(false)" + at(2, 5.0f) + kHold);
  EXPECT_TRUE(camera().controllers.empty());
  frame(kDt);
  EXPECT_TRUE(camera().controllers.empty());
  frame(kDt);
  EXPECT_EQ(camera().controllers, std::vector<std::int32_t>{1});
  EXPECT_EQ(command(0)->state_, EventCommandBase::kStateFinalized);
  // A skip before the collision command leaves the collision alone.
  task("ev_cam")->pushRequestSkip(true);
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_TRUE(camera().collisions.empty());
}

TEST_F(CameraCommandTest, TakingOverEndsTheCameraAtOnceAndHandsControlToTheEvent) {
  // The end command waits until 1 s, so the end mode and time checked after the first frame can
  // come only from camera_SpecificSetup(true).
  play("camera_SpecificSetup(true)" + at(1) + "camera_endEventCamera(0)" + at(2, 1.0f) + kHold);
  EXPECT_EQ(camera().endMode, 2);
  EXPECT_EQ(camera().endTime, 0.0f);
  EXPECT_EQ(camera().controllers, std::vector<std::int32_t>{0});
  EXPECT_EQ(camera().setups, 1);
}

TEST_F(CameraCommandTest, ModifiersChangeOnlyACameraCommandMadeJustBefore) {
  // The turn and the interpolation follow the one-shot shake and must not carry over to the setFov
  // after it. The last two calls follow a command that is no camera command, so nothing is turned
  // or stored.
  play("camera_shakeOneShot(3) camera_rotateZ(45) camera_interpolate(2)"
       " camera_setFov(50, 0, 0) camera_handShake(true, 1, 2, 3) camera_handShake(false, 1, 2, 3)"
       " camera_setNewEventCamera2(1, 2, 3, 4)"
       " test_pushCommand(0, 0, 0, 5, 0) camera_rotateZ(45) camera_storeCameraCommandCopy('t')");
  const auto* fov = static_cast<const EventCommandCamera_SetFov*>(command(1));
  EXPECT_EQ(fov->roll_, 0.0f);
  EXPECT_FALSE(fov->handShakeOn_);
  EXPECT_EQ(fov->handShake_[0], 0.0f);
  EXPECT_EQ(fov->interpolation_, -1);
  EXPECT_EQ(invoker_->findEventCameraLog("t"), nullptr);
}

TEST_F(CameraCommandTest, WithoutTheSharedCameraTheCommandIsLeftOut) {
  // The fixture has already made a camera by now. The flag must be set between TearDown, which
  // resets it, and SetUp, which creates the camera.
  TearDown();
  gNoCamera = true;
  SetUp();
  play("camera_setFov(30, 0, 0)" + at(1));
  EXPECT_NE(std::string(EventCommandBase::lastErrorLine()).find("EventActorCamera == NULL"), std::string::npos);
}

}  // namespace event_command_camera_test
}  // namespace vask::test

// The play camera: stick turns with the options' dead zone, speed and
// reversal, the pitch limits, the minimum distance, the lock-on style's
// follow rate and eye rate with the default (disabled) frame, and the
// turns with their message.

#include "game/camera/camera_unit_play.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/value_packing.h"
#include "game/camera/camera_geometry.h"
#include "game/save/user_camera_options.h"
#include "platform/input/virtual_board.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/support/input_window.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
using ovn::math::Vector4;

class PlayCameraTest : public CameraFixture {
protected:
  void SetUp() override {
    CameraFixture::SetUp();
    pad_ = board::plugXInputPad();
    ovn::CPAD::create(0);
  }
  void TearDown() override {
    unit_ = CameraUnitPtr();
    ovn::CPAD::destroy();
    CameraFixture::TearDown();
  }

  CameraUnitPLAY& startUnit(const UserCameraOptions& options = {}) {
    CameraController& controller = start();
    controller.applyCameraOptions(options);
    EXPECT_TRUE(controller.createUnit(unit_, "HERO", kCameraPlay, 9, 1, 0));
    setCameraUnitFollowTargetRef(unit_, target_.weak);
    setCameraUnitPad(unit_, 1);  // pad 0 is the keyboard's
    activateCameraUnit(unit_, true, 0.0f);
    return static_cast<CameraUnitPLAY&>(*unit_.get());
  }
  // The pad as the next frame reads it (thumb values of the right stick in
  // -1..1; the left shoulder gives pad code 18).
  void input(float x, float y, bool button = false) {
    platform::input::XInputGamepad g;
    g.thumbRX = static_cast<std::int16_t>(x * 32767.0f);
    g.thumbRY = static_cast<std::int16_t>(y * 32767.0f);
    g.buttons = button ? platform::input::kXInputLeftShoulder : 0;
    board::setGamepad(pad_, g);
    ovn::WindowSettings::padUpdate()();
  }

  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
  SharedTarget target_;
  CameraUnitPtr unit_;
};

TEST_F(PlayCameraTest, StickTurnsPastTheDeadZoneAtTheOptionSpeed) {
  // Speed slider 0.5: 3 rad/s horizontally; stick sensitivity 0.5: dead
  // zone 0.4 of the squared deflection.
  struct Case {
    float x;
    bool reversed;
    float yawPerSecond;
  };
  const Case cases[] = {{0.6f, false, 0.0f}, {1.0f, false, -3.0f}, {1.0f, true, 3.0f}, {-1.0f, false, 3.0f}};
  CameraUnitPLAY& unit = startUnit();
  for (const Case& c : cases) {
    UserCameraOptions options;
    options.flag = 0;
    options.switch1 = c.reversed ? 1 : 0;
    CameraController::getInstance()->applyCameraOptions(options);
    input(c.x, 0.0f);
    const float before = unit.getYaw();
    unit.frameUpdate(kFrame);
    EXPECT_NEAR(ovn::math::wrapAngleToPi(unit.getYaw() - before), c.yawPerSecond * kFrame, 1e-4f) << c.x;
  }
}

TEST_F(PlayCameraTest, PitchStaysWithinTheLimitsAndTheEyeKeepsItsDistance) {
  UserCameraOptions options;
  options.flag = 0;
  CameraUnitPLAY& unit = startUnit(options);
  // Sample parameters: pitch limits 40 and -60 degrees; distance 5.9 with
  // option 0.7 scales to 7.08.
  for (float y : {1.0f, -1.0f}) {
    input(0.0f, y);
    for (int frame = 0; frame < 60; ++frame) {
      target_.point->position = v(0.1f * frame, 0.0f, 0.0f);
      unit.frameUpdate(kFrame);
      EXPECT_LE(unit.getPitch(), 40.0f * kDegrees + 1e-5f);
      EXPECT_GE(unit.getPitch(), -60.0f * kDegrees - 1e-5f);
      const Vector4 gap = unit.eye() - unit.target();
      EXPECT_GE(std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z), 7.08f - 1e-3f);
    }
  }
  EXPECT_NEAR(unit.scaledDistance(5.9f), 7.08f, 1e-5f);
}

TEST_F(PlayCameraTest, LockOnFollowsAtNineTimesDtAndTheEyeCoversSeventyPercent) {
  CameraUnitPLAY& unit = startUnit();
  ASSERT_TRUE(unit.isFrameDisabled());
  target_.point->extra = v(8.0f, 0.0f, 6.0f);
  target_.point->flag = 1;
  setCameraUnitEye(unit_, v(0.0f, 2.0f, -20.0f));
  setCameraUnitTargetPosition(unit_, v(0.0f, 0.0f, 0.0f));
  for (float dt : {0.016f, 0.05f}) {
    const Vector4 eye = unit.eye();
    const Vector4 target = unit.target();
    const Vector4 base = directionOrForward(Vector4{eye.x, 0.0f, eye.z, 0.0f}, target);
    const Vector4 toLook = directionOrForward(v(0.0f, 0.0f, 0.0f), target_.point->extra);
    const Vector4 dir = slerpUnit(9.0f * dt, base, toLook);
    unit.frameUpdate(dt);
    EXPECT_VEC_NEAR(unit.viewDirection(), dir.x, dir.y, dir.z, 1e-5f);
    // Goal: 7.08 behind the top point along the view, lifted by 1.2 x 1.3.
    const Vector4 goal = v(-dir.x * 7.08f, -dir.y * 7.08f + 1.56f, -dir.z * 7.08f);
    EXPECT_VEC_NEAR(unit.eye(), eye.x + (goal.x - eye.x) * 0.7f, eye.y + (goal.y - eye.y) * 0.7f,
                    eye.z + (goal.z - eye.z) * 0.7f, 1e-4f);
    EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 0.0f, 1e-6f);
  }
}

TEST_F(PlayCameraTest, AButtonTurnReplacesAnAutomaticOneAndPosts180022) {
  MessageLog log(root_, 512);
  CameraUnitPLAY& unit = startUnit();
  unit.startTurn(1.5f, false);
  ASSERT_TRUE(unit.isTurning());
  unit.startTurn(1.5f, false);  // an automatic turn never interrupts
  EXPECT_TRUE(log.take().empty());
  startCameraUnitTurn(unit_, 0.2f, true);
  std::vector<message::messageData> heard = log.take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].code, 180022);
  EXPECT_EQ(heard[0].category, 512);
  EXPECT_EQ(heard[0].data.intsA.at(0), unit.id());
  startCameraUnitTurn(unit_, 0.2f, true);  // a button turn keeps a button turn
  EXPECT_TRUE(log.take().empty());

  // The turn ends behind the target at the default pitch (-15 degrees).
  for (int frame = 0; frame < 10; ++frame) unit.frameUpdate(kFrame);
  EXPECT_FALSE(unit.isTurning());
  EXPECT_NEAR(unit.getPitch(), -15.0f * kDegrees, 1e-5f);
  EXPECT_NEAR(unit.getYaw(), ovn::math::kPi, 1e-5f);

  // The centring button (pad code 18) starts one in the orbit style.
  input(0.0f, 0.0f, true);
  unit.frameUpdate(kFrame);
  EXPECT_TRUE(unit.isTurning());
  EXPECT_EQ(log.take().size(), 1u);
}

}  // namespace
}  // namespace vask::test

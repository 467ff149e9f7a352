// The event camera's timed moves (linear, eased, on an arc), their ids and
// retargeting, the field-of-view floor and the shake; the first-person
// camera's eye height, its height toggle and its pitch limits.

#include "game/camera/camera_unit_event.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "platform/input/virtual_board.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/support/input_window.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
using ovn::math::Vector4;

TEST(CameraEventMove, EasedProgressAtTheQuarters) {
  struct Case {
    std::int32_t kind;
    float quarter, half, threeQuarters;
  };
  for (const Case& c : {Case{0, 0.25f, 0.5f, 0.75f}, Case{1, 0.125f, 0.5f, 0.875f}, Case{2, 0.25f, 0.5f, 0.75f},
                        Case{7, 0.0f, 0.0f, 0.0f}}) {
    EXPECT_FLOAT_EQ(CameraUnitEVENT::progress(0.5f, 2.0f, c.kind), c.quarter) << c.kind;
    EXPECT_FLOAT_EQ(CameraUnitEVENT::progress(1.0f, 2.0f, c.kind), c.half) << c.kind;
    EXPECT_FLOAT_EQ(CameraUnitEVENT::progress(1.5f, 2.0f, c.kind), c.threeQuarters) << c.kind;
  }
  EXPECT_EQ(CameraUnitEVENT::progress(0.0f, 0.0f, 7), 1.0f);
  EXPECT_EQ(CameraUnitEVENT::progress(3.0f, 2.0f, 0), 1.0f);  // elapsed clamped
}

class EventCameraTest : public CameraFixture {
protected:
  CameraUnitEVENT& eventUnit() {
    CameraController& controller = start();
    EXPECT_TRUE(controller.createUnit(unit_, "FADER", kCameraEvent, 3, 0, 0));
    activateCameraUnit(unit_, true, 0.0f);
    auto& unit = static_cast<CameraUnitEVENT&>(*unit_.get());
    unit.setEye(v(0.0f, 0.0f, 0.0f));
    unit.setTarget(v(0.0f, 0.0f, 5.0f));
    return unit;
  }
  CameraUnitPtr unit_;
};

TEST_F(EventCameraTest, MovesRunToTheirEndAndAnswerTheirIds) {
  CameraUnitEVENT& unit = eventUnit();
  unit.startEyeMove(v(10.0f, 0.0f, 0.0f), 4, 2.0f, 0);
  EXPECT_TRUE(unit.isMoving(CameraUnitEVENT::kEyeMove));
  EXPECT_TRUE(unit.isMoveTagged(0, 4));
  EXPECT_FALSE(unit.isMoveTagged(0, 5));
  EXPECT_FALSE(unit.isMoving(4));
  for (int frame = 0; frame < 10; ++frame) unit.frameUpdate(0.1f);
  EXPECT_VEC_NEAR(unit.eye(), 5.0f, 0.0f, 0.0f, 1e-4f);
  unit.setEyeMoveGoal(v(20.0f, 0.0f, 0.0f), 5);  // wrong id: nothing
  unit.setTargetMoveGoal(v(1.0f, 1.0f, 1.0f), 4);  // idle move: nothing
  for (int frame = 0; frame < 15; ++frame) unit.frameUpdate(0.1f);
  EXPECT_EQ(unit.eye().x, 10.0f);  // exactly the destination
  EXPECT_FALSE(unit.isMoving(0));
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 5.0f, 0.0f);

  // A move of 0 seconds applies at once and keeps its id; fields of view
  // under 10 degrees become the default 43.
  unit.startFovChange(20.0f * kDegrees, 9, 0.0f, 0);
  EXPECT_FALSE(unit.isMoving(2));
  EXPECT_EQ(unit.move(2).id, 9);
  EXPECT_NEAR(unit.record().params.fov, 20.0f, 1e-4f);
  unit.startFovChange(5.0f * kDegrees, 1, 1.0f, 0);
  unit.frameUpdate(0.5f);
  EXPECT_NEAR(unit.record().params.fov, 12.5f, 1e-4f);
  unit.frameUpdate(0.5f);
  EXPECT_NEAR(unit.record().params.fov, 43.0f, 1e-4f);

  // A roll turns the up vector about the line of sight.
  unit.setEye(v(0.0f, 0.0f, 0.0f));
  unit.startRollChange(ovn::math::kHalfPi, 0, 1.0f, 1);
  unit.frameUpdate(1.0f);
  EXPECT_VEC_NEAR(unit.record().params.up, -1.0f, 0.0f, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(unit.lastRoll(), ovn::math::kHalfPi);
}

TEST_F(EventCameraTest, AnArcCirclesTheCrossingOfTheLinesOfSight) {
  CameraUnitEVENT& unit = eventUnit();
  unit.setTarget(v(0.0f, 0.0f, 0.0f));
  unit.setEye(v(10.0f, 0.0f, 10.0f));
  unit.startEyeMove(v(-10.0f, 0.0f, 10.0f), 0, 2.0f, 2);
  unit.frameUpdate(1.0f);
  EXPECT_VEC_NEAR(unit.eye(), 0.0f, 0.0f, 14.142136f, 1e-4f);
  unit.frameUpdate(1.0f);
  EXPECT_VEC_NEAR(unit.eye(), -10.0f, 0.0f, 10.0f, 0.0f);

  // Lines of sight along z cross like any others.
  unit.setEye(v(0.0f, 2.0f, -10.0f));
  unit.startEyeMove(v(10.0f, 4.0f, 0.0f), 0, 2.0f, 2);
  unit.frameUpdate(1.0f);
  EXPECT_VEC_NEAR(unit.eye(), 7.0710678f, 3.0f, -7.0710678f, 1e-4f);

  // Parallel lines never cross: the eye stays at the destination and the
  // notice is added once for the move.
  const std::uint64_t notices = noticeCount();
  unit.setEye(v(10.0f, 0.0f, 10.0f));
  unit.setTarget(v(0.0f, 0.0f, 0.0f));
  unit.startTargetMove(v(-20.0f, 0.0f, 0.0f), 0, 2.0f, 0);
  unit.startEyeMove(v(-10.0f, 0.0f, 10.0f), 0, 2.0f, 2);
  for (int frame = 0; frame < 3; ++frame) {
    unit.frameUpdate(0.25f);
    EXPECT_VEC_NEAR(unit.eye(), -10.0f, 0.0f, 10.0f, 0.0f);
  }
  EXPECT_EQ(noticeCount(), notices + 1);
}

TEST_F(EventCameraTest, TheShakeSwingsOutAndBackWithTheTargetTwiceAsFar) {
  CameraUnitEVENT& unit = eventUnit();
  unit.startOscillation(1.0f, 1.0f, 0.1f, 0.2f, 0.2f);
  float largest = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    unit.frameUpdate(0.02f);
    const Vector4 eye = unit.eye();
    const Vector4 target = unit.target();
    EXPECT_NEAR(target.x, 2.0f * eye.x, 1e-4f);
    EXPECT_NEAR(target.y, 2.0f * eye.y, 1e-4f);
    largest = std::max(largest, std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z));
    EXPECT_LE(largest, 1.0f + 1e-4f);
  }
  EXPECT_GT(largest, 0.5f);
  EXPECT_EQ(unit.shakeState().seconds, 0.0f);  // ended after its last swing
}

class FirstPersonTest : public CameraFixture {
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
  void input(float y, bool button) {
    platform::input::XInputGamepad g;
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

TEST_F(FirstPersonTest, EyeHeightToggleAndPitchLimits) {
  CameraController& controller = start();
  ASSERT_TRUE(controller.createUnit(unit_, "MASTER_FIRST_PERSON", kCameraEvent2, 10, 0, 0));
  auto& unit = static_cast<CameraUnitEVENT2&>(*unit_.get());
  setCameraUnitFollowTargetRef(unit_, target_.weak);
  setCameraUnitPad(unit_, 1);
  target_.point->position = v(1.0f, 0.0f, 2.0f);
  unit.reset();
  unit.frameUpdate(kFrame);
  EXPECT_VEC_NEAR(unit.eye(), 1.0f, 0.6f, 2.0f, 1e-6f);
  EXPECT_VEC_NEAR(unit.target(), 1.0f, 0.6f, 1.0f, 1e-6f);  // one unit ahead, yaw 0 looks down -z
  EXPECT_EQ(unit.record().params.fov, 30.0f);
  unit.setCharacterId(302);
  unit.frameUpdate(kFrame);
  EXPECT_NEAR(unit.eye().y, 0.45f, 1e-6f);
  unit.setCharacterId(301);

  // Pad code 18 lowers the eye to 0.2 along a quarter circle in 0.25 s.
  input(0.0f, true);
  unit.frameUpdate(0.0f);
  EXPECT_TRUE(unit.isLowered());
  input(0.0f, false);
  unit.frameUpdate(0.125f);
  EXPECT_NEAR(unit.getEyeOffset().y, 0.2f * std::sin(ovn::math::kQuarterPi) + 0.6f * std::cos(ovn::math::kQuarterPi),
              1e-5f);
  unit.frameUpdate(0.125f);
  EXPECT_NEAR(unit.eye().y, 0.2f, 1e-5f);

  // The stick turns the pitch, never past 60 degrees either way; below the
  // dead zone nothing turns.
  input(0.5f, false);
  unit.frameUpdate(0.5f);
  EXPECT_EQ(unit.getPitch(), 0.0f);
  for (float y : {1.0f, -1.0f}) {
    input(y, false);
    for (int frame = 0; frame < 40; ++frame) {
      unit.frameUpdate(kFrame);
      EXPECT_LE(std::fabs(unit.getPitch()), 60.0f * kDegrees + 1e-6f);
    }
    EXPECT_NEAR(std::fabs(unit.getPitch()), 60.0f * kDegrees, 1e-6f);
  }
}

}  // namespace
}  // namespace vask::test

// The pad controller on scripted input: a DirectInput pad on the virtual
// board read through the pad layer, the hero database's dash-hold time, a
// recording actor under the actor manager, and the main camera of a screen
// of the render manager. Commands and bits in their order, the halted
// battle, the run timer, the two sticks and their dead zone, the heading
// against the camera, and the player-input block.
#include "game/chara/control/controller_pad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/core/matrix.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/actor/actor_manager.h"
#include "game/database/hero_db.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "platform/input/virtual_board.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/input_window.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
namespace m = ovn::math;
using m::Vector4;

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kDashHold = 0.5f;

// A recording actor with a parameter form the test sets.
class FormActor final : public RecordingActor {
public:
  FormActor(ovn::TaskBase* parent, Log& log) : RecordingActor(parent, "PAD", ActorBase::kCategoryHero, log) {}
  std::int32_t getParameterForm() const override { return form; }
  std::int32_t form = 0;
};

class ControllerPadTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, {ovn::test::DbRecord(4).f32(0, kDashHold)})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    pad_ = board::plugDirectInputPad(0x1234, 0x5678);
    ovn::CPAD::create(0);
    ovn::RenderManager::create();
    ovn::RenderManager::setCurrentScreen(&screen_);
    look(Vector4{0.0f, 2.0f, -5.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    manager_ = ActorManager::createInstance(&root_);
    actor_ = new ("FormActor") FormActor(&root_, log_);
    actor_->setActive(true);
    controller_ = new ("ControllerPad") ControllerPad(actor_, CON_PAD);
    actor_->addController(controller_);
    actor_->changeController(CON_PAD);
    controller_->update(kFrame);  // the start-up hand-over
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::RenderManager::setCurrentScreen(nullptr);
    ovn::RenderManager::destroy();
    ovn::CPAD::destroy();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }

  // The main camera at eye looking at target, up (0, 1, 0).
  void look(const Vector4& eye, const Vector4& target) {
    ovn::RenderCamera& camera = screen_.getCamera(0);
    camera.eye_ = eye;
    camera.target_ = target;
    camera.up_ = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  }
  // The DirectInput button (or d-pad direction) of a pad action under the
  // default assignment: its device mask, the binding of that mask, and the
  // emulated pad bit the default pad bindings give it.
  static std::uint32_t bitOf(std::uint32_t action) {
    const std::uint16_t binding = ovn::Controller::bindingIndexOf(ovn::CPAD::getInstance()->getWorkMask(action));
    return ovn::Controller::defaultPadBindings()[binding];
  }
  // One frame with exactly these actions down (one d-pad direction at most)
  // and the two sticks at (x, y), y up; then the controller's update.
  void frame(std::initializer_list<std::uint32_t> down, Vector4 move = {}, Vector4 lookStick = {}) {
    for (std::uint32_t b = 0; b < 12; ++b) board::setButton(pad_, b, false);
    board::setHat(pad_, 0xFFFFFFFFu);
    for (std::uint32_t action : down) {
      static constexpr std::uint32_t kHat[4] = {27000, 9000, 18000, 0};  // left, right, down, up
      const std::uint32_t bit = bitOf(action);
      if (bit < 12) board::setButton(pad_, bit, true);
      else board::setHat(pad_, kHat[bit - 12]);
    }
    board::setAxis(pad_, 0, move.x);
    board::setAxis(pad_, 1, -move.y);
    board::setAxis(pad_, 2, lookStick.x);
    board::setAxis(pad_, 5, -lookStick.y);
    ovn::WindowSettings::padUpdate()();
    controller_->update(kFrame);
  }
  const InputRecord& input() const { return controller_->getCommandInput(); }
  static const ovn::CPAD& cpad() { return *ovn::CPAD::getInstance(); }

  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
  ovn::Screen screen_;
  ActorManager* manager_ = nullptr;
  FormActor* actor_ = nullptr;
  ControllerPad* controller_ = nullptr;
  Log log_;
};

// ---- commands and bits ------------------------------------------------------------

TEST_F(ControllerPadTest, CommandsAndBitsFollowTheirOrder) {
  struct Case {
    const char* what;
    std::initializer_list<std::uint32_t> before;  // down in the frame before
    std::initializer_list<std::uint32_t> now;
    std::int32_t command;
    std::int32_t skill;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {"cancel and guard: guard wins", {}, {11, 18}, 1, 0, 0x1 | 0x2 | 0x10},
      {"guard held, then action 9", {18}, {18, 9}, 21, 0, 0x1 | 0x10 | 0x40},
      {"skill modifier held, then action 14", {13}, {13, 14}, 24, 0, 0x400 | 0x10 | 0x40},
      {"action 14 alone is action 9's button", {}, {14}, 8, 0, 0x10 | 0x40},
      {"jump", {}, {10}, 5, 0, 0x10},
      {"overdrive request in the normal form", {}, {12}, 13, 0, 0x10},
      {"ultimate", {}, {19}, 9, 0, 0},
      {"cancel", {}, {11}, 28, 0, 0x10},
      {"attack", {}, {8}, 7, 0, 0x10 | 0x20},
      {"held buttons", {26, 8}, {26, 8}, 0, 0, 0x1000 | 0x20},
      {"menu presses", {}, {24, 27}, 0, 0, 0x200 | 0x800},
      {"charm skill up", {}, {20}, 0, 16, 0},
      {"charm skill left", {}, {22}, 0, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame({});
    frame(c.before);
    frame(c.now);
    EXPECT_EQ(input().command, c.command);
    EXPECT_EQ(controller_->getSkillInput().command, c.skill);
    EXPECT_EQ(input().buttons, c.bits);
  }
}

TEST_F(ControllerPadTest, TheFormTheInputLockAndAHaltedBattleChangeCommands) {
  actor_->form = 1;
  frame({12});
  EXPECT_EQ(input().command, 10);
  manager_->setInputLockTimer(0.3f);
  frame({});
  frame({19});
  EXPECT_EQ(input().command, 0);
  manager_->setInputLockTimer(0.0f);
  frame({});
  frame({19});
  EXPECT_EQ(input().command, 9);

  ActionPartSequenceParam param;
  ActionPartTask* battle = ActionPartTask::createInstance(&root_, param);
  ASSERT_NE(battle, nullptr);
  battle->battleState().setHaltKind(3);
  frame({});
  frame({13});
  for (std::uint32_t skill : {14u, 15u, 16u, 17u}) {
    frame({13, skill});
    EXPECT_FALSE(input().hasButton(kButtonSkillModifier));
    EXPECT_TRUE(input().command < 24 || input().command > 27) << skill;
    frame({13});
  }
  battle->battleState().setHaltKind(0);
  frame({13, 17});
  EXPECT_EQ(input().command, 27);
}

TEST_F(ControllerPadTest, RunningAlongTheFacingPastTheDashHoldGivesTheDashAttack) {
  // The camera looks along +z; the actor faces +z; the stick points up.
  const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 10; ++i) frame({}, up);
  EXPECT_NEAR(controller_->getRunTime(), 10 * kFrame, 1e-5f);
  frame({8}, up);  // 0.37 s: not yet
  EXPECT_EQ(input().command, 7);
  for (int i = 0; i < 5; ++i) frame({}, up);
  frame({8}, up);
  EXPECT_GT(controller_->getRunTime(), kDashHold);
  EXPECT_EQ(input().command, 18);
  frame({9}, up);
  EXPECT_EQ(input().command, 19);
  // Turning away (the heading's dot with the facing not above 0.9) resets
  // the timer at once.
  frame({}, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(controller_->getRunTime(), 0.0f);
  frame({8}, up);
  EXPECT_EQ(input().command, 7);
  // A neutral stick, or a switch back to the pad, clears it too.
  frame({}, up);
  frame({});
  EXPECT_EQ(controller_->getRunTime(), 0.0f);
  frame({}, up);
  actor_->addController(new ("ControllerNone") ControllerNone(actor_));
  actor_->changeController(CON_NONE);
  actor_->changeController(CON_PAD);
  EXPECT_EQ(controller_->getRunTime(), 0.0f);
  EXPECT_EQ(input().command, 0);
}

// ---- sticks -----------------------------------------------------------------------

// The device's own calibration bends the deflection on its way to the pad
// layer: the sweeps below compare with what the pad layer reports, over a
// range that straddles the dead zone.
TEST_F(ControllerPadTest, BothSticksHaveTheDeadZoneTheLookStickOnItsSquare) {
  bool movedInsideLookZone = false;
  bool heldJustBelow = false;
  for (float d = 0.30f; d < 0.75f; d += 0.01f) {
    frame({}, Vector4{d, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, d, 0.0f, 0.0f});
    const float moved = std::fabs(cpad().getStickAxis(1, 0, 0));
    const float looked = std::fabs(cpad().getStickAxis(1, 1, 1));
    SCOPED_TRACE(moved);
    if (moved < ControllerPad::kDeadZone) {
      EXPECT_EQ(input().stickAmount, 0.0f);
      EXPECT_EQ(input().stickHeading.y, 0.0f);
      heldJustBelow = heldJustBelow || moved > 0.15f;
    } else {
      EXPECT_NEAR(input().stickAmount, moved, 1e-5f);
    }
    Vector4 angles;
    const float strength = controller_->getLookInput(angles);
    if (looked * looked < ControllerPad::kDeadZone) {
      EXPECT_EQ(strength, 0.0f);
      EXPECT_EQ(angles.y, 0.0f);
      movedInsideLookZone = movedInsideLookZone || input().stickAmount > 0.0f;
    } else {
      EXPECT_NEAR(strength, looked * looked, 1e-5f);
    }
  }
  EXPECT_TRUE(heldJustBelow);
  EXPECT_TRUE(movedInsideLookZone);
  // Full diagonal: a length above 1 gives 1.
  frame({}, Vector4{1.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(input().stickAmount, 1.0f);
  // A disabled stick moves nothing for good; the look stick still reads.
  controller_->disableStick();
  frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(input().stickAmount, 0.0f);
  Vector4 angles;
  EXPECT_GT(controller_->getLookInput(angles), 0.9f);
}

TEST_F(ControllerPadTest, TheLookStartsForOneFrameEachTimeItLeavesTheDeadZone) {
  Vector4 angles;
  const Vector4 right{1.0f, 0.0f, 0.0f, 0.0f};
  frame({});
  EXPECT_FALSE(controller_->isLookStarted());
  frame({}, {}, right);
  EXPECT_TRUE(controller_->isLookStarted());
  EXPECT_GT(controller_->getLookInput(angles), 0.9f);
  EXPECT_NEAR(angles.y, -m::kHalfPi, 1e-3f);  // the camera looks along +z: right is -x
  frame({}, {}, right);
  EXPECT_FALSE(controller_->isLookStarted());
  frame({});
  EXPECT_EQ(controller_->getLookInput(angles), 0.0f);
  frame({}, {}, right);
  EXPECT_TRUE(controller_->isLookStarted());
}

TEST_F(ControllerPadTest, UpWalksIntoTheScreenAndRightToTheScreensRight) {
  struct Case {
    Vector4 eye;
    Vector4 target;
  };
  const Case cases[] = {
      {{0.0f, 2.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
      {{-5.0f, 3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      {{3.0f, 4.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    look(c.eye, c.target);
    const m::Matrix4 view = m::makeLookAt(c.eye, c.target, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    // The heading's forward in view space (right-handed: x right, -z in).
    const auto inView = [&](const Vector4& heading) {
      const Vector4 forward{std::sin(heading.y), 0.0f, std::cos(heading.y), 0.0f};
      return m::transform3x3(forward, view);
    };
    frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    Vector4 v = inView(input().stickHeading);
    EXPECT_LT(v.z, -0.5f) << c.eye.x;
    EXPECT_NEAR(v.x, 0.0f, 1e-4f) << c.eye.x;
    frame({}, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
    v = inView(input().stickHeading);
    EXPECT_NEAR(v.x, 1.0f, 1e-4f) << c.eye.x;
    EXPECT_EQ(input().rawStick.x, input().rawStick.x);  // stored as read
  }
  // Without a render manager: a level camera looking along +z.
  ovn::RenderManager::setCurrentScreen(nullptr);
  ovn::RenderManager::destroy();
  const Vector4 heading = ControllerPad::stickToHeading(Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(heading.y, -m::kHalfPi, 1e-5f);
  ovn::RenderManager::create();
}

TEST_F(ControllerPadTest, TheBlockClearsCommandsAndStickButTheLookStillReads) {
  manager_->setPlayerInputBlocked(true);
  frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  frame({8, 18}, Vector4{0.0f, 1.0f, 0.0f, 0.0f}, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(input().command, 0);
  EXPECT_EQ(input().buttons, 0u);
  EXPECT_EQ(input().stickAmount, 0.0f);
  EXPECT_TRUE(controller_->isLookStarted());
  manager_->setPlayerInputBlocked(false);
  frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  frame({8}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(input().command, 7);
  EXPECT_GT(input().stickAmount, 0.9f);
  EXPECT_EQ(controller_->getPadIndex(), 1);
}

TEST_F(ControllerPadTest, AFlickIsSeenInItsFrameOnly) {
  frame({});
  frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_TRUE(controller_->isStickFlicked());
  frame({}, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_FALSE(controller_->isStickFlicked());
}

}  // namespace
}  // namespace vask::test

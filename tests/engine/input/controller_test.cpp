// The pad controller with the keyboard, the mouse and the emulated pad under
// it, driven frame by frame over the virtual input board: calibration, stick
// modes, key and pad repeats, injected bits, device rescans.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/input/pad_buttons.h"
#include "platform/window/desktop.h"
#include "tests/engine/input/input_fixture.h"

namespace input_test {
namespace {

using ovn::Controller;
using ovn::Keyboard;
using ovn::PadAxis;
using ovn::XemuPad;
namespace in = platform::input;

constexpr std::uint8_t kKeyA = 0x1E, kKeyS = 0x1F, kKeyLeftArrow = 0xCB, kKeyRightArrow = 0xCD;

using ControllerTest = InputTest;

// ---- invalid input ----------------------------------------------------------------

TEST_F(ControllerTest, IndexesOutsideTheTablesAnswerNoBinding) {
  Controller& c = startController();
  EXPECT_EQ(c.getKeyBinding(0, 40), Controller::kNoBinding);
  EXPECT_EQ(c.getKeyBinding(5, 0), Controller::kNoBinding);
  EXPECT_EQ(c.getPadBinding(1, 32), Controller::kNoBinding);
  EXPECT_EQ(c.getBinding(0, 4, ovn::PAD_CROSS | ovn::PAD_CIRCLE), Controller::kNoBinding);
  EXPECT_EQ(c.getBinding(0, 4, ovn::PAD_CROSS), 0x0F1F);  // key binding 1
  EXPECT_EQ(c.getBinding(1, 1, ovn::PAD_MENU_CROSS), 1);  // pad binding 29
  EXPECT_FALSE(c.isMouseButtonHeld(8));
  EXPECT_FALSE(c.swapRemap(0, ovn::PAD_CROSS));
  c.setCurrentPad(5);  // refused
  EXPECT_EQ(c.getCurrentPad(), 1u);
  Controller::PadSlot& slot = c.slot(0);
  slot.setRawAxis(4, 100);  // ignored
  slot.setRawAxis(0, -40000);
  EXPECT_EQ(slot.rawAxes[0], -32767);
}

// ---- stated values ----------------------------------------------------------------

TEST_F(ControllerTest, AxisCalibrationHasADeadBandAndScalesTheRest) {
  PadAxis axis;  // centre 0, dead band 8000, -32512..32512
  struct Case {
    std::int16_t raw;
    std::int16_t expected;
  };
  const Case cases[] = {
      {0, 0},          {7999, 0},       {-7999, 0},      {8000, 1},       {-8000, -1},     {8001, 1},
      {32512, 32767},  {-32512, -32767}, {32513, 32767}, {-32768, -32767}, {20256, 16383}, {-20256, -16383},
  };
  for (const Case& c : cases) EXPECT_EQ(Controller::calibrateAxis(c.raw, axis), c.expected) << c.raw;

  // A calibration whose limits reach into the dead band saturates past it
  // instead of dividing by a zero span.
  PadAxis narrow;
  narrow.minimum = -8000;
  narrow.maximum = 8000;
  EXPECT_EQ(Controller::calibrateAxis(-8000, narrow), -32767);
  EXPECT_EQ(Controller::calibrateAxis(8000, narrow), 32767);
  EXPECT_EQ(Controller::calibrateAxis(7999, narrow), 0);
}

TEST_F(ControllerTest, KeyboardPadReadsBindingsStickKeysAndDelete) {
  Controller& c = startController();
  struct Case {
    std::vector<std::uint8_t> keys;
    std::uint64_t bits;
    std::int16_t leftX;
  };
  const Case cases[] = {
      {{kKeyA}, ovn::PAD_SQUARE, 0},
      {{0xD3}, ovn::PAD_KEY_DELETE, 0},
      {{kKeyRightArrow}, 0, 32767},                  // 32512 past the dead band: full
      {{kKeyLeftArrow, kKeyRightArrow}, 0, 0},       // opposite stick keys cancel
      {{0x02}, ovn::PAD_EX_LEFT, 0},                 // binding 24, digit 1
      {{0x3B}, ovn::PAD_KEY_EXTRA0, 0},              // binding 32, F1
  };
  for (const Case& k : cases) {
    board::releaseAllKeys();
    for (std::uint8_t key : k.keys) board::setKey(key, true);
    c.update(0.0f);
    const Controller::PadSlot& pad = c.slot(0);
    EXPECT_EQ(pad.held & ~(ovn::PAD_LS_LEFT | ovn::PAD_LS_RIGHT), k.bits) << int{k.keys[0]};
    EXPECT_EQ(pad.axes[0].value, k.leftX) << int{k.keys[0]};
    EXPECT_EQ((pad.held & ovn::PAD_LS_RIGHT) != 0, k.leftX > Controller::kDefaultDirectionThreshold);
  }
}

TEST_F(ControllerTest, HeldButtonRepeatsAfterPointSevenThenEveryPointOne) {
  Controller& c = startController();
  board::setKey(kKeyA, true);
  std::vector<int> repeats;
  for (int frame = 0; frame < 20; ++frame) {
    c.update(0.06f);
    if (c.slot(0).repeat & ovn::PAD_SQUARE) repeats.push_back(frame);
  }
  // 0.7 s after the press is passed at frame 12 (0.72 s); then every 0.1 s.
  EXPECT_EQ(repeats, (std::vector<int>{0, 12, 14, 16, 18}));

  // A time scale of 0 stops the ticks but not the held word.
  for (int frame = 0; frame < 10; ++frame) {
    c.update(0.0f);
    EXPECT_EQ(c.slot(0).repeat & ovn::PAD_SQUARE, 0u);
    EXPECT_NE(c.slot(0).held & ovn::PAD_SQUARE, 0u);
  }
  board::setKey(kKeyA, false);
  c.update(0.06f);
  EXPECT_EQ(c.slot(0).released, ovn::PAD_SQUARE);
}

TEST_F(ControllerTest, InjectedBitsShowForExactlyOneUpdate) {
  Controller& c = startController();
  EXPECT_EQ(c.getCurrentPad(), 1u);
  c.update(0.0f);  // no device: the keyboard pad is current
  ASSERT_EQ(c.getCurrentPad(), 0u);
  c.inject(ovn::PAD_START);
  c.update(0.0f);
  EXPECT_EQ(c.slot(0).held, ovn::PAD_START);
  EXPECT_EQ(c.slot(0).pressed, ovn::PAD_START);
  c.update(0.0f);
  EXPECT_EQ(c.slot(0).held, 0u);
  EXPECT_EQ(c.slot(0).released, ovn::PAD_START);
}

TEST_F(ControllerTest, WithoutDevicesTheKeyboardPadBecomesCurrentEveryUpdate) {
  Controller& c = startController();
  c.setCurrentPad(2);
  c.update(0.0f);
  EXPECT_EQ(c.getCurrentPad(), 0u);
  EXPECT_EQ(c.getPadKind(1), 4);
}

TEST_F(ControllerTest, StickModesMirrorTheDpadAndTheLeftStick) {
  const board::PadId pad = board::plugXInputPad();
  Controller& c = startController();
  ASSERT_EQ(c.slot(1).devicePort, 0);
  EXPECT_EQ(c.getPadKind(1), 5);
  struct Case {
    std::int32_t mode;
    std::int16_t thumbX;
    std::uint16_t buttons;
    std::uint64_t dpad;
    std::int16_t leftX;
  };
  const Case cases[] = {
      {2, -32768, 0, ovn::PAD_KEY_LEFT, -32767},  // stick drives the d-pad
      {2, -32768, in::kXInputDpadRight, ovn::PAD_KEY_RIGHT, 32767},  // d-pad forces the stick
      {3, -32768, in::kXInputDpadRight, ovn::PAD_KEY_LEFT, -32767},  // stick wins in mode 3
      {3, 0, in::kXInputDpadRight, ovn::PAD_KEY_RIGHT, 32767},
      {1, -32768, in::kXInputDpadRight, ovn::PAD_KEY_RIGHT, -32767},  // normal: both as they are
      {0, -32768, 0, 0, 0},  // sticks off
  };
  for (const Case& k : cases) {
    c.setStickMode(1, k.mode);
    in::XInputGamepad g;
    g.thumbLX = k.thumbX;
    g.buttons = k.buttons;
    board::setGamepad(pad, g);
    c.update(0.0f);
    const Controller::PadSlot& s = c.slot(1);
    const std::uint64_t dpad = ovn::PAD_KEY_LEFT | ovn::PAD_KEY_RIGHT | ovn::PAD_KEY_UP | ovn::PAD_KEY_DOWN;
    EXPECT_EQ(s.held & dpad, k.dpad) << k.mode << " " << k.thumbX;
    EXPECT_EQ(s.axes[0].value, k.leftX) << k.mode << " " << k.thumbX;
    // The direction bits come from the stick before mirroring.
    EXPECT_EQ((s.held & ovn::PAD_LS_LEFT) != 0, k.mode != 0 && k.thumbX < 0) << k.mode;
    board::setGamepad(pad, in::XInputGamepad{});
    c.update(0.0f);
  }
}

TEST_F(ControllerTest, KeyAndPadDeflectionAddUpToTheKeyAxisAtMost) {
  const board::PadId pad = board::plugXInputPad();
  Controller& c = startController();
  // The device pad reads no keys, so give pad 0 the device for this case.
  Controller::PadSlot& s = c.slot(0);
  s.devicePort = 0;
  board::setKey(kKeyRightArrow, true);
  in::XInputGamepad g;
  g.thumbLX = 32767;
  board::setGamepad(pad, g);
  c.update(0.0f);
  EXPECT_EQ(s.rawAxes[0], 32512);
}

// The input listing hears a device pad's button once as it goes down, with
// the pad's slot and the button's own bit; a held button, a release and the
// keyboard pad (slot 0) tell nothing.
TEST_F(ControllerTest, APadButtonGoingDownIsToldOnceWithItsSlot) {
  const board::PadId pad = board::plugXInputPad();
  Controller& c = startController();
  static std::vector<std::pair<std::uint32_t, std::uint64_t>> told;
  told.clear();
  Controller::setPadPressEcho([](std::uint32_t slot, std::uint64_t button) { told.emplace_back(slot, button); });
  board::setKey(kKeyA, true);
  in::XInputGamepad g;
  g.buttons = in::kXInputA;
  board::setGamepad(pad, g);
  c.update(0.0f);
  c.update(0.0f);
  g.buttons = in::kXInputA | in::kXInputB;
  board::setGamepad(pad, g);
  c.update(0.0f);
  board::setGamepad(pad, in::XInputGamepad{});
  board::setKey(kKeyA, false);
  c.update(0.0f);
  Controller::setPadPressEcho(nullptr);
  const std::vector<std::pair<std::uint32_t, std::uint64_t>> expected = {{1u, ovn::PAD_CROSS}, {1u, ovn::PAD_CIRCLE}};
  EXPECT_EQ(told, expected);
}

TEST_F(ControllerTest, PadButtonsLandOnTheirBitsWithTheExAndMenuTwins) {
  const board::PadId pad = board::plugXInputPad();
  Controller& c = startController();
  struct Case {
    std::uint16_t button;
    std::uint64_t bits;
  };
  const Case cases[] = {
      {in::kXInputA, ovn::PAD_CROSS | ovn::PAD_MENU_CROSS},
      {in::kXInputB, ovn::PAD_CIRCLE | ovn::PAD_MENU_CIRCLE},
      {in::kXInputX, ovn::PAD_SQUARE | ovn::PAD_MENU_SQUARE},
      {in::kXInputY, ovn::PAD_TRIANGLE | ovn::PAD_MENU_TRIANGLE},
      {in::kXInputDpadLeft, ovn::PAD_KEY_LEFT | ovn::PAD_EX_LEFT},
      {in::kXInputDpadUp, ovn::PAD_KEY_UP | ovn::PAD_EX_UP},
      {in::kXInputStart, ovn::PAD_START},
      {in::kXInputRightShoulder, ovn::PAD_R},
  };
  for (const Case& k : cases) {
    in::XInputGamepad g;
    g.buttons = k.button;
    board::setGamepad(pad, g);
    c.update(0.0f);
    EXPECT_EQ(c.slot(1).held, k.bits) << k.button;
    EXPECT_EQ(c.slot(1).pressed, k.bits) << k.button;
    board::setGamepad(pad, in::XInputGamepad{});
    c.update(0.0f);
  }
}

// ---- scenarios ---------------------------------------------------------------------

TEST_F(ControllerTest, HotPlugRescanResetsTheSlotsAndCallsBack) {
  Controller& c = startController();
  static int calls = 0;
  calls = 0;
  c.onDevicesChanged_ = [](bool changed) { calls += changed ? 1 : 100; };
  c.setStickMode(1, 0);
  c.update(0.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.getDeviceCount(), 0);

  const board::PadId pad = board::plugXInputPad();  // broadcast to the window
  c.update(0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(c.getDeviceCount(), 1);
  EXPECT_EQ(c.slot(1).devicePort, 0);
  EXPECT_EQ(c.slot(1).stickMode, 1);
  EXPECT_EQ(c.getCurrentPad(), 1u);

  board::unplug(pad);
  c.update(0.0f);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c.slot(1).devicePort, -1);
  EXPECT_EQ(c.getCurrentPad(), 0u);
}

TEST_F(ControllerTest, KeyboardRepeatsAfterHalfASecondThenEveryTwentiethAndFoldsInMouseButtons) {
  Controller& c = startController();
  Keyboard& k = *Keyboard::getInstance();
  board::setKey(kKeyS, true);
  std::vector<int> repeats;
  for (int frame = 0; frame < 21; ++frame) {
    c.update(0.03f);
    if (k.isDown(Keyboard::kRepeat, 's')) repeats.push_back(frame);
  }
  EXPECT_EQ(repeats, (std::vector<int>{0, 16, 18, 20}));

  // A one-frame tap: pressed and repeat on its frame, released on the next.
  board::setKey(kKeyA, true);
  c.update(0.03f);
  EXPECT_TRUE(k.isDown(Keyboard::kPressed, 'A'));
  EXPECT_TRUE(k.isDown(Keyboard::kRepeat, 0x0F1E));
  board::setKey(kKeyA, false);
  c.update(0.03f);
  EXPECT_TRUE(k.isDown(Keyboard::kReleased, 'a'));
  EXPECT_FALSE(k.isDown(Keyboard::kHeld, 'a'));

  // A long first frame makes the first tick due on the press frame; the
  // apostrophe key also counts as the colon key; the right mouse button is
  // key code 0x0FF1.
  board::releaseAllKeys();
  c.update(0.03f);
  board::setKey(0x28, true);
  board::setMouseButton(1, true);
  c.update(0.6f);
  EXPECT_TRUE(k.isDown(Keyboard::kHeld, ':'));
  EXPECT_TRUE(k.isDown(Keyboard::kPressed, 0x0FF1));
  EXPECT_TRUE(c.isMouseButtonTriggered(1));
  EXPECT_FLOAT_EQ(k.timers_[0x28], 0.05f);
  c.update(0.03f);
  EXPECT_TRUE(c.isMouseButtonHeld(1));
  EXPECT_FALSE(c.isMouseButtonTriggered(1));
}

TEST_F(ControllerTest, MouseFollowsTheCursorInClientCoordinates) {
  Controller& c = startController();
  ovn::Mouse& mouse = *ovn::Mouse::getInstance();
  const platform::window::Rect client = window_.window()->clientRect();
  platform::window::setCursorPosition(client.left + 10, client.top + 20);
  board::moveMouse(3, -4);
  board::turnWheel(-120);
  c.update(0.0f);
  EXPECT_EQ(mouse.x_, 10);
  EXPECT_EQ(mouse.y_, 20);
  EXPECT_TRUE(mouse.inside_);
  EXPECT_EQ(c.getMouseDeltaX(), 3.0f);
  EXPECT_EQ(c.getMouseDeltaY(), -4.0f);
  EXPECT_EQ(mouse.getWheel(), -1);

  platform::window::setCursorPosition(client.left - 5, client.bottom + 1);
  c.update(0.0f);
  EXPECT_FALSE(mouse.inside_);
  EXPECT_EQ(mouse.x_, -5);
  EXPECT_EQ(mouse.y_, client.height() + 1);
  EXPECT_EQ(c.getMouseDeltaX(), 0.0f);
}

TEST_F(ControllerTest, EmulatedPadDirectionsEngageBeyondPointEightAndHoldToPointFive) {
  const board::PadId pad = board::plugDirectInputPad(0x1234, 0x0001);
  Controller& c = startController();
  XemuPad& emulated = *XemuPad::getInstance();
  struct Step {
    float x;
    bool held;
  };
  const Step steps[] = {{-0.7f, false}, {-0.85f, true}, {-0.6f, true}, {-0.4f, false}, {-0.7f, false}};
  for (const Step& s : steps) {
    board::setAxis(pad, 0, s.x);
    c.update(0.0f);
    EXPECT_EQ(emulated.isHeld(0, 16), s.held) << s.x;
    EXPECT_FALSE(emulated.isHeld(0, 17)) << s.x;
  }
  EXPECT_FALSE(emulated.isHeld(0, XemuPad::kNoBit));
}

}  // namespace
}  // namespace input_test

// The menus' reading of the current pad over the game's key assignment:
// the keyboard's arrow keys and W A S D move a menu cursor, Enter decides,
// Escape cancels; a pad's d-pad and stick move it and its B and A buttons
// decide and cancel.
#include "game/ui/menu_input.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace vask {
namespace {

namespace board = platform::input::board;

class MenuInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::CPAD::create(0);
    ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
  }
  void TearDown() override { ovn::CPAD::destroy(); }
  // One frame as the top-priority task runs it.
  static void frame() {
    ovn::WindowSettings::PadUpdate update = ovn::WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  }

  struct Reading {
    const char* name;
    std::function<bool()> read;
  };
  const Reading readings_[6] = {
      {"up", [] { return isMenuUp(kMenuPressed); }},
      {"down", [] { return isMenuDown(kMenuPressed); }},
      {"left", [] { return isMenuLeft(kMenuPressed); }},
      {"right", [] { return isMenuRight(kMenuPressed); }},
      {"decide", [] { return isMenuKeyTriggered(kMenuKeyDecide); }},
      {"cancel", [] { return isMenuKeyTriggered(kMenuKeyCancel); }},
  };
  // Only reading number `expected` answers on the frame of the press.
  void expectOnly(std::int32_t expected, const char* what) {
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(readings_[i].read(), i == expected) << what << ": " << readings_[i].name;
  }

  ovn::test::InputWindow window_;
};

TEST_F(MenuInputTest, ArrowKeysAndWasdMoveEnterDecidesEscapeCancels) {
  struct Case {
    std::uint8_t scanCode;
    const char* key;
    std::int32_t reading;
  };
  const Case cases[] = {
      {0xC8, "Up", 0},    {0xD0, "Down", 1}, {0xCB, "Left", 2}, {0xCD, "Right", 3}, {0x11, "W", 0},
      {0x1F, "S", 1},     {0x1E, "A", 2},    {0x20, "D", 3},    {0x1C, "Enter", 4}, {0x01, "Escape", 5},
  };
  for (const Case& c : cases) {
    board::setKey(c.scanCode, true);
    frame();
    expectOnly(c.reading, c.key);
    frame();  // held: no second press
    expectOnly(-1, c.key);
    board::setKey(c.scanCode, false);
    frame();
  }
}

TEST_F(MenuInputTest, APadsDpadAndStickMoveAndItsFaceButtonsDecideAndCancel) {
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  frame();  // the pad arrives: the controller takes it as the current pad
  struct Case {
    std::uint16_t buttons;
    std::int16_t stickY;
    const char* what;
    std::int32_t reading;
  };
  const Case cases[] = {
      {platform::input::kXInputDpadUp, 0, "d-pad up", 0},
      {platform::input::kXInputDpadLeft, 0, "d-pad left", 2},
      {0, -32000, "stick down", 1},
      {platform::input::kXInputB, 0, "B", 4},
      {platform::input::kXInputA, 0, "A", 5},
  };
  for (const Case& c : cases) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = c.buttons;
    gamepad.thumbLY = c.stickY;
    board::setGamepad(pad, gamepad);
    frame();
    expectOnly(c.reading, c.what);
    board::setGamepad(pad, platform::input::XInputGamepad{});
    frame();
  }
  board::unplug(pad);
}

TEST(MenuUiSounds, TheResultCuesSitAtTheirIndicesAndTheEndsAreSilent) {
  struct Case {
    std::int32_t index;
    const char* name;
  };
  const Case cases[] = {{22, "SYS_RSLT_COUNT"},    {27, "SYS_RSLT_LVUP"},      {30, "SYS_CANCEL"},
                        {35, "SYS_RSLT_MENU"},     {36, "SYS_RSLT_EX"},        {39, "SYS_RSLT_C"},
                        {40, "SYS_RSLT_D"},        {41, "SYS_RSLT_TOTAL_EX"},  {44, "SYS_RSLT_TOTAL_C"},
                        {46, "SYS_RSLT_GETITEM"},  {47, "SYS_RSLT_GETSKILL"},  {51, "SYS_SAVE"},
                        {3, "SYS_CURSOLE"},        {48, "SYS_CHALLENGE_START"}};
  for (const Case& c : cases) {
    ASSERT_NE(uiSoundName(c.index), nullptr) << c.index;
    EXPECT_STREQ(uiSoundName(c.index), c.name) << c.index;
  }
  for (const std::int32_t silent : {-1, 0, 21, 52, 53}) EXPECT_EQ(uiSoundName(silent), nullptr) << silent;
}

}  // namespace
}  // namespace vask

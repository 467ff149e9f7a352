// The menus' reading of the current pad over the game's key assignment:
// the keyboard's arrow keys and W A S D move a menu cursor, Enter decides,
// Escape cancels; a pad's d-pad and stick move it and its B and A buttons
// decide and cancel.
#include "game/ui/menu_input.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/cpad.h"
#include "engine/app/task_base.h"
#include "engine/app/window_settings.h"
#include "game/sound/sound_manager.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace vask {
namespace {

namespace board = platform::input::board;

// The input window is a member, so it exists before SetUp creates the pad controller and outlives
// the destroy in TearDown.
class MenuInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Layout 0 is the one in which B decides and A cancels; MenuInputSwappedTest creates the
    // controller with layout 1 instead.
    ovn::CPAD::create(0);
    ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
  }
  void TearDown() override { ovn::CPAD::destroy(); }
  // One frame as the top-priority task runs it.
  static void frame() {
    // The update is a function fetched anew for each frame. The ASSERT returns from frame() only,
    // so a missing update is reported while the calling test goes on.
    ovn::WindowSettings::PadUpdate update = ovn::WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  }

  struct Reading {
    const char* name;
    std::function<bool()> read;
  };
  // The position in this table is the number that the cases below give as their reading: 0 up, 1
  // down, 2 left, 3 right, 4 decide, 5 cancel. A new order here needs new numbers in each case
  // table.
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
    // With expected 2, "left" must answer true and the other five false. With -1 no index matches,
    // so all six must be false, which is how a held key is checked.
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
    // The release gets a frame of its own, so the next key's press is the only change in the frame
    // that reads it.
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
  // The stick case uses a value near the int16 minimum of -32768, so the deflection is nearly
  // full, and negative Y means down. B expects reading 4 and A reading 5 because the fixture runs
  // layout 0.
  const Case cases[] = {
      {platform::input::kXInputDpadUp, 0, "d-pad up", 0},
      {platform::input::kXInputDpadLeft, 0, "d-pad left", 2},
      {0, -32000, "stick down", 1},
      {platform::input::kXInputB, 0, "B", 4},
      {platform::input::kXInputA, 0, "A", 5},
  };
  for (const Case& c : cases) {
    // A fresh gamepad for each case keeps the buttons and stick of the case before out of this
    // one.
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = c.buttons;
    gamepad.thumbLY = c.stickY;
    board::setGamepad(pad, gamepad);
    frame();
    expectOnly(c.reading, c.what);
    // The neutral state must be seen for a frame before the next case, because the readings answer
    // on the change from up to down, not on the level.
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
    // ASSERT ends the test at the first index without a name; the names themselves are compared
    // with EXPECT, so one wrong name does not hide the others.
    ASSERT_NE(uiSoundName(c.index), nullptr) << c.index;
    EXPECT_STREQ(uiSoundName(c.index), c.name) << c.index;
  }
  // Indices 1 and 51 have names, so 0 and 52 are the nearest silent neighbours at either end; -1
  // and 53 lie one step further out.
  for (const std::int32_t silent : {-1, 0, 52, 53}) EXPECT_EQ(uiSoundName(silent), nullptr) << silent;
  EXPECT_STREQ(uiSoundName(21), "SYS_RSLT_KO");
  EXPECT_STREQ(uiSoundName(1), "SYS_SELECT_TITLE");
  EXPECT_STREQ(uiSoundName(15), "SYS_MESSAGE_WARN");
}

TEST(MenuUiSounds, AnIndexPlaysItsCueOnTheSystemSheetAndZeroPlaysNothing) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  SoundManager* sound = SoundManager::createInstance(&root);
  ASSERT_NE(sound, nullptr);
  // The checks count from this value, so requests made while the manager was created do not
  // matter.
  const std::uint32_t before = sound->requestCount();
  playUiSound(0);
  playUiSound(53);
  // A silent index must not reach the manager at all, not even as a request without a name.
  EXPECT_EQ(sound->requestCount(), before);
  // Index 7 plays the same cue name that index 30 has in the test above, so two indices may share
  // one cue.
  playUiSound(7);
  EXPECT_STREQ(sound->lastRequest().name, "SYS_CANCEL");
  EXPECT_EQ(sound->lastRequest().sheet, SoundManager::kSystemSheet);
  playUiSound(51);
  EXPECT_STREQ(sound->lastRequest().name, "SYS_SAVE");
  // Four calls were made, but only 7 and 51 count.
  EXPECT_EQ(sound->requestCount(), before + 2);
}

TEST_F(MenuInputTest, KeysAreCodesOfThePadLayerAndKeysOutsideReadFalse) {
  EXPECT_EQ(MENU_KEY_CODES[1], 0x10003);
  EXPECT_EQ(MENU_KEY_CODES[10], 0x1000d);
  EXPECT_EQ(MENU_KEY_CODES[12], 26);
  board::setKey(0x1C, true);  // Enter: keys 1 and 2
  frame();
  EXPECT_TRUE(isMenuKeyTriggered(1));
  EXPECT_TRUE(isMenuKeyTriggered(2));
  // The repeat reading already answers on the first frame of the press, together with the trigger.
  EXPECT_TRUE(isMenuKeyRepeated(1));
  // Enter is still down here, so the false answers come from the key number being out of range and
  // not from an idle board.
  for (const std::int32_t outside : {-1, 14}) {
    EXPECT_FALSE(isMenuKeyTriggered(outside)) << outside;
    EXPECT_FALSE(isMenuKeyRepeated(outside)) << outside;
    EXPECT_FALSE(isMenuKeyReleased(outside)) << outside;
  }
  board::setKey(0x1C, false);
  frame();
  // Released is true in the first frame that sees the key up, and the trigger must be false in
  // that same frame.
  EXPECT_TRUE(isMenuKeyReleased(1));
  EXPECT_FALSE(isMenuKeyTriggered(1));
  EXPECT_FALSE(checkMenuInput(kMenuMaskUp, 4));  // no fifth state
}

TEST_F(MenuInputTest, AHeldDirectionIsPressedOnceHeldEveryFrameAndReleasedOnce) {
  board::setKey(0xC8, true);  // Up
  std::int32_t pressed = 0;
  std::int32_t held = 0;
  std::int32_t released = 0;
  // Each reading adds 1 for a frame in which it is true. Frames 1 to 5 have the key down: pressed
  // answers in frame 1 only, held in all five, the press frame included. Released answers in frame
  // 6 and not in 7 or 8.
  for (int i = 0; i < 5; ++i) {
    frame();
    pressed += isMenuUp(kMenuPressed);
    held += isMenuUp(kMenuHeld);
    released += isMenuUp(kMenuReleased);
  }
  board::setKey(0xC8, false);
  for (int i = 0; i < 3; ++i) {
    frame();
    pressed += isMenuUp(kMenuPressed);
    held += isMenuUp(kMenuHeld);
    released += isMenuUp(kMenuReleased);
  }
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(held, 5);
  EXPECT_EQ(released, 1);
}

TEST_F(MenuInputTest, AnyOtherInputIsFalseWhileTheExcludedKeyIsActive) {
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  frame();
  // A alone counts as another input. Start alone does not, being the excluded key, and Start with
  // A gives false too: the excluded key silences the others instead of merely being left out. With
  // nothing down the answer is also false.
  struct Case {
    std::uint16_t buttons;
    bool other;
  };
  // Key 6 is the pad's start button.
  for (const Case& c : {Case{platform::input::kXInputA, true}, Case{platform::input::kXInputStart, false},
                        Case{static_cast<std::uint16_t>(platform::input::kXInputStart | platform::input::kXInputA), false},
                        Case{0, false}}) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = c.buttons;
    board::setGamepad(pad, gamepad);
    frame();
    EXPECT_EQ(anyOtherMenuInputTriggered(true, kMenuKeySkip), c.other) << c.buttons;
    // Without this neutral frame, Start would still be down from one case to the next and its
    // press would not be new.
    board::setGamepad(pad, platform::input::XInputGamepad{});
    frame();
  }
  board::unplug(pad);
}

class MenuInputSwappedTest : public MenuInputTest {
protected:
  // This replaces the base SetUp and does not call it, since that would create the controller with
  // layout 0. The inherited TearDown still destroys the controller.
  void SetUp() override {
    ovn::CPAD::create(1);
    ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
  }
};

TEST_F(MenuInputSwappedTest, WithLayoutOneKeyZeroFollowsTheOtherFaceButton) {
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  frame();
  platform::input::XInputGamepad gamepad;
  gamepad.buttons = platform::input::kXInputB;  // the 0x100000 button
  board::setGamepad(pad, gamepad);
  frame();
  // The same B press decides under layout 0. Both keys are read in each half of the test, so a
  // button that answered for both would fail.
  EXPECT_TRUE(isMenuKeyTriggered(kMenuKeyCancel));
  EXPECT_FALSE(isMenuKeyTriggered(kMenuKeyDecide));
  board::setGamepad(pad, platform::input::XInputGamepad{});
  frame();
  // The gamepad is reused with its buttons overwritten, not added to, so only A is down after the
  // neutral frame.
  gamepad.buttons = platform::input::kXInputA;
  board::setGamepad(pad, gamepad);
  frame();
  EXPECT_TRUE(isMenuKeyTriggered(kMenuKeyDecide));
  EXPECT_FALSE(isMenuKeyTriggered(kMenuKeyCancel));
  board::setGamepad(pad, platform::input::XInputGamepad{});
  frame();
  board::unplug(pad);
}

}  // namespace
}  // namespace vask

// The game pad layer over the pad controller and the virtual input board:
// pad codes, the work table as the user data hands it over, the keyboard
// or pad decision, the input focus and the key-configuration poll.

#include "engine/app/cpad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/app/window_settings.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace ovn {
namespace {

namespace board = platform::input::board;
namespace in = platform::input;

constexpr std::uint8_t kEscape = 0x01, kKeyA = 0x1E, kKeyS = 0x1F, kSpace = 0x39, kReturn = 0x1C, kLeftWindows = 0xDB;
constexpr std::uint32_t kCodeCross = 10;
constexpr std::uint32_t kMenu = CPAD::kMenuCode;

class CpadTest : public ::testing::Test {
protected:
  void TearDown() override {
    CPAD::destroy();
    EXPECT_EQ(WindowSettings::padUpdate(), nullptr);
    EXPECT_EQ(Controller::getInstance(), nullptr);
  }

  CPAD& start(std::int32_t variant = 0) {
    CPAD::create(variant);
    CPAD* pad = CPAD::getInstance();
    EXPECT_NE(pad, nullptr);
    return *pad;
  }
  // One frame as the top-priority task runs it: through the window
  // settings' pad re-read.
  static void frame() {
    WindowSettings::PadUpdate update = WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  }
  static void keys(std::initializer_list<std::uint8_t> down) {
    board::releaseAllKeys();
    for (std::uint8_t key : down) board::setKey(key, true);
  }

  test::InputWindow window_;
};

// ---- invalid input ----------------------------------------------------------------

TEST_F(CpadTest, CodesOutsideTheTablesAnswerNothing) {
  CPAD& pad = start();
  keys({kSpace, kReturn, kKeyA});
  frame();
  SimpleVector<CPADAssignment> list;
  list.push({9, 9});
  for (std::uint32_t code : {kMenu + 15, 28u, 0xFFFFu, kMenu + 0xFFFF}) {
    EXPECT_FALSE(pad.isTrigger(0, code)) << code;
    EXPECT_FALSE(pad.isHold(1, code)) << code;
    EXPECT_FALSE(pad.isRepeat(-1, code)) << code;
    EXPECT_EQ(pad.getWorkMask(code), 0u) << code;
    EXPECT_EQ(CPAD::getBindingIndex(code), 0u) << code;
    pad.getAssignment(code, list, 2);
    EXPECT_EQ(list.count(), 0u) << code;
  }
  EXPECT_FALSE(pad.isRelease(0, 15, true));
  EXPECT_FALSE(pad.isHoldMask(5, PAD_CROSS, false));
  EXPECT_EQ(pad.getWorkWord(65), 0u);
  EXPECT_EQ(pad.getWorkWord(-1), 0u);
}

TEST_F(CpadTest, StoredTablesAreCheckedWholeBeforeUse) {
  CPAD& pad = start();
  CPADWork good;
  resetPadAssignment(good, 1);
  good.keys[1] = 'G';  // a character names a key too
  struct Case {
    const char* what;
    void (*damage)(CPADWork&);
  };
  const Case cases[] = {
      {"first word", [](CPADWork& w) { w.moveStick = 7; }},
      {"second word", [](CPADWork& w) { w.cameraStick = 0; }},
      {"key code naming no key", [](CPADWork& w) { w.keys[39] = 0x0E1C; }},
      {"key code of the unused slot", [](CPADWork& w) { w.keys[0] = 0x0FFF; }},
  };
  const CPADWork before = pad.getWork();
  for (const Case& c : cases) {
    CPADWork bad = good;
    c.damage(bad);
    EXPECT_FALSE(pad.setWork(bad)) << c.what;
  }
  EXPECT_FALSE(pad.setWork(&good, sizeof good - 1));
  EXPECT_FALSE(pad.setWork(nullptr, sizeof good));
  EXPECT_EQ(std::memcmp(&pad.getWork(), &before, sizeof before), 0);
  EXPECT_FALSE(pad.isConfirmSwapped());

  // The sticks exchanged (movement on the right stick) is a table too.
  CPADWork swapped = good;
  swapped.moveStick = 1;
  swapped.cameraStick = 0;
  EXPECT_TRUE(pad.setWork(swapped));
  EXPECT_EQ(pad.getWorkWord(0), 1u);

  ASSERT_TRUE(pad.setWork(good));
  EXPECT_EQ(Controller::getInstance()->getKeyBinding(0, 1), 'G');
  EXPECT_EQ(pad.getWorkWord(1), 1u);
  EXPECT_EQ(pad.getWorkWord(2 + 10), static_cast<std::uint32_t>(PAD_CROSS));
}

// ---- stated values ----------------------------------------------------------------

TEST_F(CpadTest, ConfirmSwapFollowsMenuActionThree) {
  struct Case {
    std::int32_t variant;
    std::uint32_t menu3;
    bool swapped;
  };
  const Case cases[] = {
      {0, PAD_MENU_CROSS, true},
      {0, PAD_MENU_CIRCLE, false},
      {0, PAD_CROSS, true},         // an untranslated mask compares as it is
      {1, PAD_MENU_TRIANGLE, false},
  };
  for (const Case& c : cases) {
    CPAD& pad = start(c.variant);
    CPADWork table = pad.getWork();
    table.menuMasks[3] = c.menu3;
    ASSERT_EQ(table.padMasks[kCodeCross], PAD_CROSS);
    ASSERT_TRUE(pad.setWork(&table, sizeof table));
    EXPECT_EQ(pad.isConfirmSwapped(), c.swapped) << c.menu3;
    CPAD::destroy();
  }
  // The new table of each variant: variant 1 confirms with cross.
  EXPECT_FALSE(start(0).isConfirmSwapped());
  CPAD::destroy();
  EXPECT_TRUE(start(1).isConfirmSwapped());
  CPAD::destroy();
  EXPECT_FALSE(start(2).isConfirmSwapped());
}

TEST_F(CpadTest, KeyConfigurationPollNamesTheOneAssignableKey) {
  CPAD& pad = start();
  struct Case {
    std::initializer_list<std::uint8_t> down;
    std::int32_t expected;
  };
  const Case cases[] = {
      {{}, CPAD::kPollNothing},
      {{kKeyA}, 0x1E},
      {{kKeyA, kKeyS}, CPAD::kPollSeveral},
      {{kEscape, kKeyA}, CPAD::kPollEscape},
      {{kEscape}, CPAD::kPollEscape},
      {{kReturn}, CPAD::kPollSeveral},  // held but not assignable
      {{0xC8}, 0xC8},                   // up arrow
      {{0xFF}, CPAD::kPollNothing},     // outside the table
  };
  for (const Case& c : cases) {
    keys(c.down);
    frame();
    EXPECT_EQ(pad.pollAssignInput(1), c.expected) << (c.down.size() ? int{*c.down.begin()} : -1);
  }
  // Mouse buttons on their press frame, lowest first.
  keys({});
  board::setMouseButton(3, true);
  board::setMouseButton(2, true);
  frame();
  EXPECT_EQ(pad.pollAssignInput(1), 0xF2);
  frame();
  EXPECT_EQ(pad.pollAssignInput(1), CPAD::kPollNothing);
}

TEST_F(CpadTest, KeyConfigurationPollAnswersEveryKeyOfItsTableAlone) {
  // The keys the poll walks, and those a player may assign; a key the
  // keyboard also reports under a second slot (apostrophe, left bracket) is
  // still one key.
  const std::pair<int, int> tableRanges[] = {
      {0x01, 0x53}, {0x56, 0x58}, {0x64, 0x66}, {0x70, 0x70}, {0x73, 0x73}, {0x79, 0x79}, {0x7B, 0x7B},
      {0x7D, 0x7E}, {0x8D, 0x8D}, {0x90, 0x93}, {0x95, 0x97}, {0x99, 0x99}, {0x9C, 0x9D}, {0xA0, 0xA2},
      {0xA4, 0xA4}, {0xAE, 0xAE}, {0xB0, 0xB0}, {0xB2, 0xB3}, {0xB5, 0xB5}, {0xB7, 0xB8}, {0xC5, 0xC5},
      {0xC7, 0xC9}, {0xCB, 0xCB}, {0xCD, 0xCD}, {0xCF, 0xD3}, {0xDB, 0xDF}, {0xE3, 0xE3}, {0xE5, 0xED}};
  const std::pair<int, int> assignableRanges[] = {
      {0x02, 0x0D}, {0x0F, 0x1B}, {0x1D, 0x42}, {0x47, 0x53}, {0x7D, 0x7D}, {0x92, 0x92}, {0x9D, 0x9D},
      {0xB5, 0xB5}, {0xB8, 0xB8}, {0xC7, 0xC9}, {0xCB, 0xCB}, {0xCD, 0xCD}, {0xCF, 0xD1}, {0xD3, 0xD3}};
  auto within = [](const auto& ranges, int s) {
    for (const auto& [first, last] : ranges) {
      if (s >= first && s <= last) return true;
    }
    return false;
  };
  CPAD& pad = start();
  int walked = 0;
  for (int s = 0x02; s <= 0xEF; ++s) {
    std::int32_t expected = CPAD::kPollNothing;
    if (within(tableRanges, s)) {
      ++walked;
      expected = within(assignableRanges, s) ? s : CPAD::kPollSeveral;
    }
    keys({static_cast<std::uint8_t>(s)});
    frame();
    EXPECT_EQ(pad.pollAssignInput(1), expected) << std::hex << s;
  }
  EXPECT_EQ(walked, 142);  // the 143 entries but Escape
}

TEST_F(CpadTest, PadPollNamesTheOneRawButton) {
  const board::PadId pad = board::plugXInputPad();
  CPAD& layer = start();
  struct Case {
    std::uint16_t buttons;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, CPAD::kPollNothing},
      {in::kXInputA, 1},
      {in::kXInputDpadUp, 15},
      {in::kXInputA | in::kXInputB, CPAD::kPollSeveral},
  };
  for (const Case& c : cases) {
    in::XInputGamepad g;
    g.buttons = c.buttons;
    board::setGamepad(pad, g);
    frame();
    EXPECT_EQ(layer.pollAssignInput(0), c.expected) << c.buttons;
  }
  keys({kEscape});
  frame();
  EXPECT_EQ(layer.pollAssignInput(0), CPAD::kPollEscape);
}

// ---- scenarios ---------------------------------------------------------------------

TEST_F(CpadTest, CrossOnAPadIsPressedInItsFrame) {
  const board::PadId pad = board::plugXInputPad();
  CPAD& layer = start();
  frame();
  EXPECT_FALSE(layer.isTrigger(1, kCodeCross));
  in::XInputGamepad g;
  g.buttons = in::kXInputA;
  board::setGamepad(pad, g);
  frame();
  EXPECT_TRUE(layer.isTrigger(1, kCodeCross));
  EXPECT_TRUE(layer.isTrigger(-1, kCodeCross));  // pad 1 is current
  EXPECT_TRUE(layer.isTriggerMask(1, PAD_CROSS, false));
  EXPECT_TRUE(layer.isHold(1, kCodeCross));
  EXPECT_TRUE(layer.isRepeat(1, kCodeCross));
  EXPECT_FALSE(layer.isKeyboardActive());
  EXPECT_TRUE(layer.isAnyInput());
  frame();  // still held
  EXPECT_FALSE(layer.isTrigger(1, kCodeCross));
  EXPECT_TRUE(layer.isHold(1, kCodeCross));
  board::setGamepad(pad, in::XInputGamepad{});
  frame();
  EXPECT_TRUE(layer.isRelease(1, kCodeCross, false));
  EXPECT_FALSE(layer.isHold(1, kCodeCross));

  // The menu confirm of variant 0 is circle; cross is cancel (menu 2).
  g.buttons = in::kXInputA;
  board::setGamepad(pad, g);
  frame();
  EXPECT_TRUE(layer.isTrigger(1, kMenu + 2));
  EXPECT_FALSE(layer.isTrigger(1, kMenu + 3));
}

TEST_F(CpadTest, DevicePadQueriesAlsoAskTheKeyboardPad) {
  board::plugXInputPad();
  CPAD& pad = start();
  keys({kSpace});  // keyboard binding 1: cross
  frame();
  EXPECT_TRUE(pad.isTrigger(1, kCodeCross));
  EXPECT_TRUE(pad.isTrigger(0, kCodeCross));
  EXPECT_FALSE(pad.isTriggerMask(1, PAD_CROSS, false));  // no merge for masks
  EXPECT_TRUE(pad.isKeyboardActive());

  SimpleVector<CPADAssignment> list;
  pad.getAssignment(kCodeCross, list, 0);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list[0].kind, 2);
  EXPECT_EQ(list[0].value, 0x0F39u);
}

TEST_F(CpadTest, KeyboardOrPadFollowsWhatWasUsedLast) {
  const board::PadId pad = board::plugXInputPad();
  CPAD& layer = start();
  frame();
  EXPECT_FALSE(layer.isKeyboardActive());  // nothing used yet
  struct Step {
    std::initializer_list<std::uint8_t> keys;
    std::int16_t thumb;
    bool keyboard;
  };
  const Step steps[] = {
      {{kKeyA}, 0, true},
      {{}, 0, true},                 // keeps its value
      {{}, 20000, false},            // the stick counts as pad use
      {{kLeftWindows, 0x73}, 0, false},  // Windows and language keys do not count
      {{kLeftWindows, kKeyS}, 0, true},
  };
  for (const Step& s : steps) {
    keys(s.keys);
    in::XInputGamepad g;
    g.thumbRY = s.thumb;
    board::setGamepad(pad, g);
    frame();
    EXPECT_EQ(layer.isKeyboardActive(), s.keyboard) << s.thumb;
  }
  SimpleVector<CPADAssignment> list;
  layer.getAssignment(kCodeCross, list, 0);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list[0].kind, 2);

  // With every pad gone the keyboard is in use, whatever was used before.
  keys({});
  in::XInputGamepad moved;
  moved.thumbLX = -20000;
  board::setGamepad(pad, moved);
  frame();
  EXPECT_FALSE(layer.isKeyboardActive());
  board::unplug(pad);
  frame();
  EXPECT_TRUE(layer.isKeyboardActive());
  EXPECT_EQ(layer.countKeyboardKeys(1), 0);
}

TEST_F(CpadTest, ControllerTypeNamesThePadModelOr4WithoutOne) {
  EXPECT_EQ(CPAD::getControllerType(), 4);  // no controller
  board::plugXInputPad();
  board::plugDirectInputPad(0x057E, 0x2009);
  start();
  frame();
  EXPECT_EQ(CPAD::getControllerType(-1), CPAD::getControllerType(1));  // pad 1 is current
  const std::int32_t types[2] = {CPAD::getControllerType(1), CPAD::getControllerType(2)};
  EXPECT_TRUE((types[0] == 5 && types[1] == 10) || (types[0] == 10 && types[1] == 5)) << types[0] << types[1];
  EXPECT_EQ(CPAD::getControllerType(3), 4);  // nothing connected there
  EXPECT_EQ(CPAD::getControllerType(0), 4);  // the keyboard pad
  EXPECT_EQ(CPAD::getControllerType(5), 4);
}

TEST_F(CpadTest, FocusElsewhereLetsOnlyTheSystemButtonsThrough) {
  const board::PadId pad = board::plugXInputPad();
  CPAD& layer = start();
  in::XInputGamepad g;
  g.buttons = in::kXInputA | in::kXInputStart | in::kXInputDpadLeft;
  board::setGamepad(pad, g);
  frame();
  Controller& controller = *Controller::getInstance();
  struct Case {
    std::int32_t owner, reader;
    bool cross, start, menuLeft;
  };
  const Case cases[] = {
      {0, 0, true, true, true},
      {2, 0, false, true, false},   // the debug menu owns the focus
      {1, 0, false, false, false},  // owner 1 lets nothing through
      {2, 2, true, true, true},
  };
  for (const Case& c : cases) {
    controller.setFocusOwner(c.owner);
    controller.setReader(c.reader);
    EXPECT_EQ(layer.isHold(1, kCodeCross), c.cross) << c.owner << c.reader;
    EXPECT_EQ(layer.isHoldMask(1, PAD_START, false), c.start) << c.owner << c.reader;
    // A menu mask with a stick direction also answers to the d-pad.
    EXPECT_EQ(layer.isHoldMask(1, PAD_LS_LEFT, true), c.menuLeft) << c.owner << c.reader;
  }
  controller.setFocusOwner(0);
  controller.setReader(0);
  // On the keyboard pad only the arrow keys give menu directions, and a
  // menu mask with a direction answers by its directions alone.
  keys({0x05, kSpace});  // 4: the d-pad's left; Space: cross
  frame();
  EXPECT_FALSE(layer.isHoldMask(0, PAD_LS_LEFT | PAD_CROSS, true));
  EXPECT_TRUE(layer.isHoldMask(0, PAD_CROSS, true));
  keys({0xCB});  // left arrow
  frame();
  EXPECT_TRUE(layer.isHoldMask(0, PAD_LS_LEFT, true));
}

TEST_F(CpadTest, PadOneFallsBackToTheKeyboardSticks) {
  const board::PadId pad = board::plugXInputPad();
  CPAD& layer = start();
  keys({0x20});  // D: left stick right in the work table
  frame();
  EXPECT_FLOAT_EQ(layer.getStickAxis(1, 0, 0), 1.0f);
  EXPECT_EQ(layer.getStick(1, 0), Controller::getInstance()->getStick(0, 0));
  EXPECT_EQ(layer.getStickAxis(2, 0, 0), 0.0f);  // other pads answer directly
  EXPECT_TRUE(layer.isStickFlick(1, 0));         // the keyboard pad's stick jumped

  in::XInputGamepad g;
  g.thumbLX = -32768;
  board::setGamepad(pad, g);
  frame();
  EXPECT_FLOAT_EQ(layer.getStickAxis(1, 0, 0), -1.0f);
  EXPECT_EQ(layer.getStick(1, 0), Controller::getInstance()->getStick(1, 0));
}

}  // namespace
}  // namespace ovn

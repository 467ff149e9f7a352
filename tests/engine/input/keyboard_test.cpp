/*
 * Exercises the two keyboard singletons with no device started: how key codes map to table slots,
 * what a fresh instance holds, and how one keyboard's tables reach the other. Data runs one way: a
 * test writes Keyboard's tables directly, calls the static refresh, then reads the same slots back
 * from GameKeyboard's tables_. The instances outlive a test body, so each test creates what it
 * needs and the fixture destroys them afterwards.
 */
#include "engine/input/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"

namespace ovn {
namespace {

class KeyboardTest : public ::testing::Test {
protected:
  // Runs after tests that created none or only some of the three, so each destroy has to accept a
  // missing instance.
  void TearDown() override {
    GameKeyboard::destroy();
    Keyboard::destroy();
    InputDevice::destroy();
  }
};

// ---- invalid input -----------------------------------------------------------------

TEST_F(KeyboardTest, RefreshWithoutItsSourcesChangesNothing) {
  GameKeyboard::refresh();  // neither exists
  GameKeyboard::create();
  GameKeyboard* copy = GameKeyboard::getInstance();
  ASSERT_NE(copy, nullptr);
  // A marker byte: a refresh that cleared or overwrote the held table without a usable source
  // would lose it.
  copy->tables_[GameKeyboard::kHeld][0x1C] = 0x80;
  GameKeyboard::refresh();  // no keyboard
  EXPECT_EQ(copy->tables_[GameKeyboard::kHeld][0x1C], 0x80);
  Keyboard::create();
  Keyboard::getInstance()->setEnabled(false);
  GameKeyboard::refresh();  // keyboard disabled
  EXPECT_EQ(copy->tables_[GameKeyboard::kHeld][0x1C], 0x80);
}

// ---- stated values -----------------------------------------------------------------

TEST_F(KeyboardTest, KeyCodesNameTheirSlots) {
  struct Case {
    std::uint16_t code;
    std::uint8_t slot;
  };
  // Letters ignore case. A high byte of 0x0F or 0xFF passes the low byte through, so 0xFF38 gives
  // 0x38, while 0x0E1C gives 0xFF, the answer for codes without a slot. Slot 0 is a real result
  // (0x0F00), so zero can't signal failure.
  const Case cases[] = {
      {'a', 0x1E},    {'A', 0x1E},    {0x0F1E, 0x1E}, {'z', 0x2C},    {'Q', 0x10},    {'M', 0x32},
      {'0', 0x0B},    {'1', 0x02},    {'9', 0x0A},    {',', 0x33},    {'-', 0x0C},    {'.', 0x34},
      {'/', 0x35},    {':', 0x92},    {';', 0x27},    {'@', 0x91},    {'\\', 0x73},   {0x0FF1, 0xF1},
      {0x0FF0, 0xF0}, {0xFF38, 0x38}, {0x0F00, 0x00}, {' ', 0xFF},    {'!', 0xFF},    {0x0E1C, 0xFF},
      {0, 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(Keyboard::scanCodeOf(c.code), c.slot) << std::hex << c.code;
}

TEST_F(KeyboardTest, DevicesStartWithTheirDefaults) {
  Keyboard::create();
  Keyboard* keyboard = Keyboard::getInstance();
  ASSERT_NE(keyboard, nullptr);
  Keyboard::create();  // a second create keeps the first
  EXPECT_EQ(Keyboard::getInstance(), keyboard);
  EXPECT_TRUE(keyboard->isEnabled());
  EXPECT_FLOAT_EQ(keyboard->repeatDelay_, 0.5f);
  EXPECT_FLOAT_EQ(keyboard->repeatInterval_, 0.05f);

  GameKeyboard::create();
  EXPECT_EQ(GameKeyboard::getInstance()->enabled_, 1);

  // Creating the two keyboards must not bring up the device layer as a side effect.
  EXPECT_EQ(InputDevice::getInstance(), nullptr);
  InputDevice::create();
  InputDevice* device = InputDevice::getInstance();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->isBackgroundInput());
  device->setBackgroundInput(false);
  EXPECT_FALSE(device->isBackgroundInput());
}

// ---- scenarios ---------------------------------------------------------------------

TEST_F(KeyboardTest, RefreshCopiesTheFourTables) {
  Keyboard::create();
  GameKeyboard::create();
  Keyboard* keyboard = Keyboard::getInstance();
  GameKeyboard* copy = GameKeyboard::getInstance();
  keyboard->held_[0x38] = 0x80;
  // 0x81 rather than 0x80 shows that the whole byte is copied, not just its top bit.
  keyboard->pressed_[0x1C] = 0x81;
  keyboard->released_[0x01] = 0x80;
  keyboard->repeat_[0xF1] = 0x80;
  copy->tables_[GameKeyboard::kPressed][0x39] = 0x80;  // last frame's press
  GameKeyboard::refresh();
  EXPECT_EQ(copy->tables_[GameKeyboard::kHeld][0x38], 0x80);
  EXPECT_EQ(copy->tables_[GameKeyboard::kPressed][0x1C], 0x81);
  EXPECT_EQ(copy->tables_[GameKeyboard::kPressed][0x39], 0);
  EXPECT_EQ(copy->tables_[GameKeyboard::kReleased][0x01], 0x80);
  EXPECT_EQ(copy->tables_[GameKeyboard::kRepeat][0xF1], 0x80);
}

}  // namespace
}  // namespace ovn

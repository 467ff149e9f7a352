/*
 * Checks which cell of the key help sheet is chosen for keyboard keys, pad buttons and sticks. The
 * first test asks the tables directly with a pad type and an index. The fixture tests go through
 * live input instead: they create the pad singleton, run pad frames until the keyboard or a
 * plugged virtual pad is the device in use, and then look glyphs up by button mask or action code.
 * The lookups read that shared device state, so a pad frame has to run before them. Expected cells
 * are given as column and row and compared as texture rectangles.
 */
#include "game/ui/key_help_glyphs.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/app/window_settings.h"
#include "engine/input/controller.h"
#include "game/ui/ui_depth.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"
#include "tests/support/key_help_sheet_writer.h"

namespace vask {
namespace {

namespace board = platform::input::board;

// A cell of the sheet, column first: {14, 5} is column 14, row 5.
struct Expect {
  std::int32_t column;
  std::int32_t row;
};

// The expected cell is turned into a rectangle by keyHelpCell, so the cases depend on the grid
// position and not on texture coordinates. The text in what identifies the failing case, since one
// helper serves many.
void expectCell(const ovn::ButtonIconRect& rect, Expect cell, const char* what) {
  const ovn::ButtonIconRect want = keyHelpCell(cell.column, cell.row);
  EXPECT_FLOAT_EQ(rect.left, want.left) << what;
  EXPECT_FLOAT_EQ(rect.top, want.top) << what;
  EXPECT_FLOAT_EQ(rect.right, want.right) << what;
  EXPECT_FLOAT_EQ(rect.bottom, want.bottom) << what;
}

TEST(KeyHelpGlyphs, TableLookupsFollowThePadFamilyAndTakeOnlyIndexesInsideTheirTables) {
  struct Case {
    std::int32_t type;
    std::int32_t index;
    Expect cell;
  };
  // The cell {14, 8} is expected wherever the table has nothing to show: for an index past the
  // end, a negative one, or a type without a table such as 0 or 7. For type 5, index 17 still has
  // its own cell and 18 falls outside. For type 4, 0x0F1E is cut to 0x1E and finds the same cell
  // {7, 2}.
  const Case cases[] = {
      {4, 0x35, {14, 8}},   // a key without a glyph
      {4, 0xB5, {13, 3}},   // listed twice: the first
      {4, 0x1E, {7, 2}},    {4, 0x0F1E, {7, 2}},  // the low byte counts
      {4, 0xF7, {5, 6}},    {4, -1, {14, 8}},
      {5, 0, {10, 7}},      {3, 0, {9, 6}},       {6, 0, {2, 8}},   {10, 0, {2, 8}},
      {5, 17, {5, 7}},      {3, 8, {15, 6}},      {6, 11, {13, 8}},
      {5, 18, {14, 8}},     {5, -1, {14, 8}},     {3, 0x7FFFFFFF, {14, 8}},
      {0, 0, {14, 8}},      {7, 3, {14, 8}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.type) + " " + std::to_string(c.index);
    expectCell(getPadTableGlyphRect(c.type, c.index), c.cell, what.c_str());
  }
  // Bits 36 to 39, each alone, become the low values 1, 2, 64 and 128. Bits 36 and 37 together,
  // 0x3000000000, come back unchanged, so the translation compares the whole mask and does not
  // convert bit by bit.
  EXPECT_EQ(translatePadButtonMask(0x1000000000ull), 1u);
  EXPECT_EQ(translatePadButtonMask(0x2000000000ull), 2u);
  EXPECT_EQ(translatePadButtonMask(0x4000000000ull), 64u);
  EXPECT_EQ(translatePadButtonMask(0x8000000000ull), 128u);
  EXPECT_EQ(translatePadButtonMask(0x3000000000ull), 0x3000000000ull);
  expectCell(getPadStickGlyphRect(5, 0), {4, 7}, "left stick");
  expectCell(getPadStickGlyphRect(3, 1), {5, 7}, "right stick");
  // A stick lookup that fails gives an empty rectangle, not the {14, 8} cell of the button tables,
  // so the two kinds of miss are told apart with isEmpty.
  EXPECT_TRUE(getPadStickGlyphRect(4, 0).isEmpty());
  EXPECT_TRUE(getPadStickGlyphRect(5, 2).isEmpty());
  EXPECT_EQ(getUiDepth(16), 4990.0f);
  EXPECT_EQ(getUiDepth(15), 0.0f);
  EXPECT_STREQ(getKeyHelpTextureName(), "ui_com_keyhelp_win_00_00.dds");
}

class KeyHelpGlyphsPad : public ::testing::Test {
protected:
  void SetUp() override { ovn::CPAD::create(0); }
  void TearDown() override {
    // An id of 0 means that the test plugged no pad. A plugged one is taken off the board so that
    // it does not stay connected for the next test.
    if (pad_) board::unplug(pad_);
    ovn::CPAD::destroy();
  }
  // Runs one input frame through the update function registered with the window settings. A failed
  // ASSERT here leaves just this helper, and the calling test goes on.
  static void padFrame() {
    ovn::WindowSettings::PadUpdate update = ovn::WindowSettings::padUpdate();
    ASSERT_NE(update, nullptr);
    update();
  }
  // Action code's work-table mask replaced.
  static void assignPadMask(std::uint32_t code, std::uint32_t mask) {
    // The work table is copied, changed in one entry and set back as a whole, which leaves the
    // masks of the other actions as they were.
    ovn::CPADWork work = ovn::CPAD::getInstance()->getWork();
    work.padMasks[code] = mask;
    ASSERT_TRUE(ovn::CPAD::getInstance()->setWork(work));
  }
  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
};

TEST_F(KeyHelpGlyphsPad, WithoutAPadEveryGlyphComesFromTheKeyboardTable) {
  padFrame();
  ASSERT_TRUE(ovn::CPAD::getInstance()->isKeyboardActive());
  const std::uint64_t square = ovn::Controller::bindingBit(0);  // the left mouse button by default
  expectCell(getInputGlyphRect(square, 0), {14, 5}, "keyboard in use");
  expectCell(getInputGlyphRect(square, 1), {14, 5}, "pad forced, none connected");
  expectCell(getInputGlyphRect(0x4000, 0), {14, 8}, "a mask without a binding");
  // An action's binding is its key while the keyboard is in use, whatever
  // its pad mask.
  assignPadMask(3, 0x1000000);
  // The mask 0x1000000 set above yields the left stick cell {4, 7} when a pad is in use, as a
  // later test shows. Getting {7, 2} here proves that it was ignored.
  expectCell(getKeyGlyphRect(3, 1), {7, 2}, "action 3, key A by default");
  KeyGlyphRects rects;
  getKeyGlyphRects(rects, 3);
  ASSERT_EQ(rects.count, 1u);
  expectCell(rects.rects[0], {7, 2}, "action 3's list");
  EXPECT_TRUE(getKeyGlyphRect(28, 1).isEmpty());  // no such action
  // The record still holds one glyph from action 3, so a count of 0 shows that the list is emptied
  // for an unknown code and not left as it was.
  getKeyGlyphRects(rects, 0x10000 + 15);
  EXPECT_EQ(rects.count, 0u);
}

// The sample sheet's caps must name what the pads' tables show them for:
// a help line that asks for the d-pad's up and down reads "Up" and "Down".
TEST_F(KeyHelpGlyphsPad, EachPadFamilysDirectionsShowTheSampleCapsThatNameThem) {
  padFrame();
  struct Case {
    std::uint64_t mask;
    const char* name;
  };
  const Case cases[] = {{ovn::PAD_KEY_UP, "Up"}, {ovn::PAD_KEY_DOWN, "Down"}, {ovn::PAD_KEY_LEFT, "Left"},
                        {ovn::PAD_KEY_RIGHT, "Right"}};
  for (const std::int32_t type : {3, 5, 6}) {
    for (const Case& c : cases) {
      const ovn::ButtonIconRect rect = getPadGlyphRect(type, c.mask);
      // The sheet is 16 cells wide and high, so a left edge of 0.25 is column 4. Rounding is
      // needed because a product just under 4 would be cut to 3 by the cast alone.
      const auto column = static_cast<std::uint32_t>(std::lround(rect.left * 16.0f));
      const auto row = static_cast<std::uint32_t>(std::lround(rect.top * 16.0f));
      EXPECT_EQ(ovn::test::keyHelpCellLabel(column, row), c.name) << "pad type " << type;
    }
  }
}

TEST_F(KeyHelpGlyphsPad, APadShowsItsFamilysCellsAndTheStickMasksAlwaysTheirOwn) {
  pad_ = board::plugXInputPad();
  padFrame();
  platform::input::XInputGamepad gamepad;  // the pad is what the player uses
  // Plugging the pad in is not relied on to make it the current device. One frame with a button
  // down does that, and the next frame releases it, so nothing is held during the lookups while
  // the pad stays current.
  gamepad.buttons = platform::input::kXInputA;
  board::setGamepad(pad_, gamepad);
  padFrame();
  board::setGamepad(pad_, platform::input::XInputGamepad{});
  padFrame();
  ASSERT_FALSE(ovn::CPAD::getInstance()->isKeyboardActive());
  ASSERT_EQ(ovn::Controller::getInstance()->getPadKind(static_cast<std::int32_t>(
                ovn::Controller::getInstance()->getCurrentPad())),
            5);
  const std::uint64_t square = ovn::Controller::bindingBit(0);
  expectCell(getInputGlyphRect(square, 0), {10, 7}, "XInput button index 0");
  expectCell(getPadGlyphRect(3, square), {9, 6}, "the same button on a HID pad");
  struct Case {
    std::uint32_t mask;
    Expect cell;
  };
  // The first two masks must give the same cells as getPadStickGlyphRect for sticks 0 and 1. The
  // third is an ordinary button and goes through the table of pad type 5, where index 0 is {10,
  // 7}.
  const Case cases[] = {{0x1000000, {4, 7}}, {0x10000000, {5, 7}}, {static_cast<std::uint32_t>(square), {10, 7}}};
  for (const Case& c : cases) {
    assignPadMask(5, c.mask);
    expectCell(getKeyGlyphRect(5, 1), c.cell, "action 5");
  }
  // The list form shows the stick masks through the pad's own table.
  assignPadMask(5, 0x1000000);
  KeyGlyphRects rects;
  getKeyGlyphRects(rects, 5);
  ASSERT_EQ(rects.count, 1u);
  // The check fails just when column and row both match {4, 7}. Another cell in the same row or
  // column passes.
  EXPECT_FALSE(rects.rects[0].left == keyHelpCell(4, 7).left && rects.rects[0].top == keyHelpCell(4, 7).top);
  // Mode 2 asks for the keyboard binding even while the pad is in use.
  const ovn::ButtonIconRect key = getKeyGlyphRect(5, 2);
  EXPECT_FALSE(key.isEmpty());
  EXPECT_LT(key.top, keyHelpCell(0, 7).top);  // a key's row
  expectCell(getDirectionGlyphRect(0), {4, 7}, "move");
  expectCell(getDirectionGlyphRect(1), {5, 7}, "camera");
}

}  // namespace
}  // namespace vask

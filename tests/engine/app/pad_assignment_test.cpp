#include "engine/app/pad_assignment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/controller.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace ovn {
namespace {

TEST(PadAssignment, LayoutsDifferOnlyInTheFaceButtonMasks) {
  PadAssignmentTable layout0;
  PadAssignmentTable layout1;
  PadAssignmentTable layout7;
  resetPadAssignment(layout0, 0);
  resetPadAssignment(layout1, 1);
  resetPadAssignment(layout7, 7);
  EXPECT_EQ(std::memcmp(&layout0, &layout7, sizeof(layout0)), 0);  // 2 or more counts as 0
  for (int i = 0; i < PadAssignmentTable::kInputMasks; ++i) {
    const bool swapped = i == 2 || i == 3 || i == 4 || i == 6;
    EXPECT_EQ(layout0.inputMasks[i] != layout1.inputMasks[i], swapped) << i;
  }
  EXPECT_EQ(layout0.inputMasks[2], 2097152);
  EXPECT_EQ(layout1.inputMasks[2], 1048576);
  EXPECT_EQ(layout0.first, 0);
  EXPECT_EQ(layout0.second, 1);
  EXPECT_EQ(layout0.buttons[4][0], 1024);
  EXPECT_EQ(layout0.buttons[13][1], 1);
  EXPECT_EQ(layout0.keys[0][0], 4080);
  EXPECT_EQ(layout0.keys[5][0], 0);
  EXPECT_EQ(layout0.keys[19][1], 3903);

  // The reset clears what the player changed.
  layout0.keys[3][1] = 1;
  layout0.buttons[0][0] = 99;
  resetPadAssignment(layout0, 0);
  EXPECT_EQ(std::memcmp(&layout0, &layout7, sizeof(layout0)), 0);
}

TEST(PadAssignment, ReapplyGivesTheSecondPadItsRemapOnlyWithDevices) {
  const std::uint16_t cleared[Controller::kPadBindingCount] = {};
  PadAssignmentTable table;
  resetPadAssignment(table, 1);
  for (const bool withPad : {false, true}) {
    test::InputWindow window;
    if (withPad) platform::input::board::plugDirectInputPad(0x1234, 0x5678);
    Controller::create();
    Controller* controller = Controller::getInstance();
    ASSERT_NE(controller, nullptr);
    controller->setPadBindings(1, cleared);
    reapplyKeyAssignment(*controller, table);
    EXPECT_EQ(controller->slot(0).keyBindings[0], 4080);
    EXPECT_EQ(controller->slot(0).keyBindings[39], 3903);
    EXPECT_EQ(controller->slot(1).padBindings[28], withPad ? 2 : 0);
    EXPECT_EQ(controller->slot(1).padBindings[29], withPad ? 1 : 0);
    EXPECT_EQ(controller->slot(1).padBindings[30], withPad ? 3 : 0);
    Controller::destroy();
  }
}

}  // namespace
}  // namespace ovn

/*
 * Checks the default pad and key tables, then how they reach a live controller. The first test
 * resets plain CPADWork tables and compares them with each other and with stated values. The
 * second passes one such table to the controller, once without a pad and once with a virtual one,
 * and reads back both slots.
 */
#include "engine/app/pad_assignment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/controller.h"
#include "platform/input/virtual_board.h"
#include "tests/support/input_window.h"

namespace ovn {
namespace {

TEST(PadAssignment, LayoutsDifferOnlyInTheFaceButtonMasks) {
  CPADWork layout0;
  CPADWork layout1;
  CPADWork layout7;
  resetPadAssignment(layout0, 0);
  resetPadAssignment(layout1, 1);
  resetPadAssignment(layout7, 7);
  EXPECT_EQ(std::memcmp(&layout0, &layout7, sizeof(layout0)), 0);  // 2 or more counts as 0
  for (int i = 0; i < CPADWork::kMenuMasks; ++i) {
    // These four masks must differ and the others must match: entry 2, for example, is 2097152 in
    // layout 0 and 1048576 in layout 1.
    const bool swapped = i == 2 || i == 3 || i == 4 || i == 6;
    EXPECT_EQ(layout0.menuMasks[i] != layout1.menuMasks[i], swapped) << i;
  }
  EXPECT_EQ(layout0.menuMasks[2], 2097152u);
  EXPECT_EQ(layout1.menuMasks[2], 1048576u);
  EXPECT_EQ(layout0.moveStick, 0u);
  EXPECT_EQ(layout0.cameraStick, 1u);
  EXPECT_EQ(layout0.padMasks[8], 1024u);
  EXPECT_EQ(layout0.padMasks[27], 1u);
  EXPECT_EQ(layout0.keys[0], 4080);
  EXPECT_EQ(layout0.keys[10], 0);
  EXPECT_EQ(layout0.keys[39], 3903);

  // The reset clears what the player changed.
  layout0.keys[7] = 1;
  layout0.padMasks[0] = 99;
  resetPadAssignment(layout0, 0);
  // layout7 is untouched since its own reset, so it still serves as the reference.
  EXPECT_EQ(std::memcmp(&layout0, &layout7, sizeof(layout0)), 0);
}

TEST(PadAssignment, ReapplyGivesTheSecondPadItsRemapOnlyWithDevices) {
  const std::uint16_t cleared[Controller::kPadBindingCount] = {};
  CPADWork table;
  resetPadAssignment(table, 1);
  for (const bool withPad : {false, true}) {
    test::InputWindow window;
    if (withPad) platform::input::board::plugDirectInputPad(0x1234, 0x5678);
    Controller::create();
    Controller* controller = Controller::getInstance();
    ASSERT_NE(controller, nullptr);
    // Zeroing slot 1 first makes the zeros expected without a pad show that the reapply wrote
    // nothing there.
    controller->setPadBindings(1, cleared);
    reapplyKeyAssignment(*controller, table);
    // Slot 0 gets its keys in both passes, device or not.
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

// The current pad's queries under the input focus, over words set directly.

#include <cstdint>

#include "engine/input/pad_buttons.h"
#include "tests/engine/input/input_fixture.h"

namespace input_test {
namespace {

using ovn::Controller;
using PadQueryTest = InputTest;

// Words left out stay zero, so a case sets just the bits it is about.
struct Words {
  std::uint64_t held = 0, pressed = 0, repeat = 0;
};

// Makes pad 2 current and fills its slot, so the queries see these words without a device read.
// All three words are overwritten, so nothing carries over from an earlier case. The controller
// must already be started.
void setWords(Controller& c, const Words& w) {
  c.setCurrentPad(2);
  Controller::PadSlot& slot = c.slot(2);
  slot.held = w.held;
  slot.pressed = w.pressed;
  slot.repeat = w.repeat;
}

TEST_F(PadQueryTest, AnotherOwnerLeavesOnlyTheFourSystemButtonsAndOwnerOneNone) {
  Controller& c = startController();
  const std::uint64_t all = ovn::PAD_CIRCLE | ovn::PAD_START | ovn::PAD_CROSS | ovn::PAD_L | ovn::PAD_R;
  // The same mask goes into all three words because the queries differ in which they read:
  // isLHeldOrRRepeated needs L in held or R in repeat.
  setWords(c, {all, all, all});
  c.setReader(3);
  struct Case {
    std::int32_t owner;
    bool circle, start, cross, lHeldOrR;
  } cases[] = {
      {3, true, true, true, true},     // the reader has the focus
      {2, false, true, false, true},   // another reader: START, L and R still read
      {1, false, false, false, false}, // owner 1 hides everything
  };
  // Only the owner changes between cases; the words are set once, so a query must not consume
  // them.
  for (const Case& k : cases) {
    c.setFocusOwner(k.owner);
    EXPECT_EQ(c.isPressed(ovn::PAD_CIRCLE), k.circle) << k.owner;
    EXPECT_EQ(c.isPressed(ovn::PAD_START), k.start) << k.owner;
    EXPECT_EQ(c.isHeld(ovn::PAD_START), k.start) << k.owner;
    EXPECT_EQ(c.isRepeated(ovn::PAD_START), k.start) << k.owner;
    EXPECT_EQ(c.isCirclePressed(), k.circle) << k.owner;
    EXPECT_EQ(c.isCrossPressed(), k.cross) << k.owner;
    EXPECT_EQ(c.isLHeldOrRRepeated(), k.lHeldOrR) << k.owner;
  }
  // A readable bit among unreadable ones still reads.
  c.setFocusOwner(2);
  // CIRCLE is filtered out under owner 2, but START survives, and one matching bit is enough.
  EXPECT_TRUE(c.isPressed(ovn::PAD_CIRCLE | ovn::PAD_START));
  EXPECT_FALSE(c.isPressed(ovn::PAD_SELECT));
}

TEST_F(PadQueryTest, DirectionRepeatsIgnoreDiagonalsButNotTheStick) {
  Controller& c = startController();
  c.setReader(0);
  c.setFocusOwner(0);
  struct Case {
    std::uint64_t repeat;
    bool up, down, left, right;
  } cases[] = {
      {ovn::PAD_KEY_UP, true, false, false, false},
      {ovn::PAD_KEY_UP | ovn::PAD_KEY_RIGHT, false, false, false, false},
      {ovn::PAD_KEY_UP | ovn::PAD_KEY_RIGHT | ovn::PAD_LS_UP, true, false, false, false},
      {ovn::PAD_LS_UP, true, false, false, false},
      {ovn::PAD_KEY_DOWN | ovn::PAD_KEY_LEFT | ovn::PAD_LS_LEFT, false, false, true, false},
      {ovn::PAD_LS_DOWN | ovn::PAD_LS_RIGHT, false, true, false, true},
      {ovn::PAD_KEY_RIGHT, false, false, false, true},
  };
  for (const Case& k : cases) {
    setWords(c, {0, 0, k.repeat});
    EXPECT_EQ(c.isUpRepeated(), k.up) << std::hex << k.repeat;
    EXPECT_EQ(c.isDownRepeated(), k.down) << std::hex << k.repeat;
    EXPECT_EQ(c.isLeftRepeated(), k.left) << std::hex << k.repeat;
    EXPECT_EQ(c.isRightRepeated(), k.right) << std::hex << k.repeat;
  }
  // Without the focus no direction reads, whatever the owner.
  setWords(c, {0, 0, ovn::PAD_KEY_UP | ovn::PAD_LS_UP});
  // Reader 0 no longer matches the owner. Unlike START in the test above, directions get no
  // exemption under owner 2, so even the stick bit is hidden.
  c.setFocusOwner(2);
  EXPECT_FALSE(c.isUpRepeated());
}

}  // namespace
}  // namespace input_test

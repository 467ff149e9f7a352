// The key-assignment tables: the two row lists, the action index a row and
// direction edit, the row titles, the button lookups with the face bits of
// the menu codes, and every lookup's default for ids outside its table
// (negative ones included, as a save file's bytes may give them).
#include "game/menu/option/key_assign_tables.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/name_id.h"

namespace vask::test {
namespace {

using T = KeyAssignTables;

TEST(KeyAssignTablesTest, RowListsByLayout) {
  ovn::SimpleVector<KeyAssignRow> keyboard;
  T::buildRows(keyboard, T::kKeyboardLayout);
  ASSERT_EQ(keyboard.count(), 27u);
  std::int32_t plain = 0, directions = 0;
  for (const KeyAssignRow& row : keyboard) (row.direction == -1 ? plain : directions) += 1;
  EXPECT_EQ(plain, 11);
  EXPECT_EQ(directions, 16);

  ovn::SimpleVector<KeyAssignRow> pad;
  T::buildRows(pad, T::kPadLayout);
  ASSERT_EQ(pad.count(), 15u);
  EXPECT_EQ(pad[12].id, 14);
  EXPECT_EQ(pad[13].id, 16);
  EXPECT_EQ(pad[14].id, 17);
}

TEST(KeyAssignTablesTest, RowSlotsAndTitles) {
  const std::int32_t leftStick[] = {0, 2, 1, 3};
  for (std::int32_t d = 0; d < 4; ++d) EXPECT_EQ(T::rowSlot(11, d, T::kKeyboardLayout), leftStick[d]) << d;
  EXPECT_EQ(T::rowSlot(12, 1, T::kKeyboardLayout), 6);
  EXPECT_EQ(T::rowSlot(11, 1, T::kPadLayout), T::kNoSlot);
  EXPECT_EQ(T::rowSlot(1, -1, T::kPadLayout), 8);
  EXPECT_EQ(T::rowSlot(10, 3, T::kKeyboardLayout), T::kNoSlot) << "26 + 3 lies past the action indices";
  EXPECT_EQ(T::rowSlot(16, 1, T::kKeyboardLayout), T::kNoSlot);
  EXPECT_EQ(T::rowTitleId(16, -1), ovn::crc32String("SYS_MENU_9-3-3-3_preview_title_21"));
  EXPECT_EQ(T::rowTitleId(11, 3), ovn::crc32String("SYS_MENU_9-3-3-3_preview_title_11_L"));
  EXPECT_EQ(T::rowTitleId(11, 9), ovn::crc32String("SYS_MENU_9-3-3-3_preview_title_11_"));
}

TEST(KeyAssignTablesTest, ButtonLookupsMapTheFaceBits) {
  EXPECT_EQ(T::buttonIndexByMask(0x200000), 3) << "the cross";
  EXPECT_EQ(T::buttonIndexByMask(5), 0);
  EXPECT_EQ(T::buttonIndexByStick(1), 12);
  EXPECT_EQ(T::maskToFaceButton(0x100000), 0x800u);
  EXPECT_EQ(T::maskToFaceButton(0x40u), 0x40u);
  EXPECT_EQ(T::directionMask(1), 0x800000u);
  EXPECT_EQ(T::directionMask(7), 7u);
  EXPECT_EQ(T::keyCode(0x1E), 0xF1Eu);
}

TEST(KeyAssignTablesTest, KeyboardScreenTables) {
  EXPECT_EQ(T::keyboardRowGroup(1), 1);
  EXPECT_EQ(T::keyboardRowKind(1), 2048u);
  EXPECT_EQ(T::keyboardRowKind(7), 32768u);
  EXPECT_EQ(T::keyboardRowStick(11), 1);
  EXPECT_EQ(T::keyboardRowStick(12), 0);
  EXPECT_EQ(T::keyboardSlot(1), 8);
  EXPECT_EQ(T::keyboardSlot(11), T::kNoSlot);
  EXPECT_EQ(T::keyboardSlotStick(11), 0);
  EXPECT_EQ(T::keyboardSlotStick(12), 1);
  EXPECT_TRUE(T::isKeyboardSlot(24));
  EXPECT_FALSE(T::isKeyboardSlot(0));
  const PadDiagramRow cell = T::layoutCell(13);
  EXPECT_EQ(cell.label, 8);
  EXPECT_EQ(cell.button, 11);
  EXPECT_EQ(cell.labelRows, 2);
  EXPECT_EQ(cell.side, 1);
}

// Ids outside every table, below as above, give the tables' defaults.
TEST(KeyAssignTablesTest, IdsOutsideTheTablesGiveTheDefaults) {
  for (std::int32_t id : {-1, -2, INT_MIN, 18, 100, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(T::rowSlot(id, 0, T::kKeyboardLayout), T::kNoSlot);
    EXPECT_EQ(T::rowStick(id), T::kNoStick);
    EXPECT_EQ(T::rowCount(id), 15);
    EXPECT_EQ(T::buttonMask(id), 0u);
    EXPECT_EQ(T::buttonStick(id), T::kNoStick);
    EXPECT_EQ(T::buttonGroup(id), 0);
    EXPECT_EQ(T::buttonIcon(id)[0], u'\0');
    if (id < 0 || id >= T::kActionIconCount) {
      EXPECT_EQ(T::actionIcon(id)[0], u'\0');
    }
    EXPECT_EQ(T::keyboardRowGroup(id), 0);
    EXPECT_EQ(T::keyboardRowKind(id), 0u);
    EXPECT_EQ(T::keyboardRowStick(id), T::kNoStick);
    EXPECT_EQ(T::keyboardSlot(id), T::kNoSlot);
    EXPECT_EQ(T::keyboardSlotStick(id), T::kNoStick);
    const PadDiagramRow cell = T::layoutCell(id);
    EXPECT_EQ(cell.label, 0);
    EXPECT_EQ(cell.button, 0);
    EXPECT_EQ(cell.labelRows, 1);
    EXPECT_EQ(cell.side, 1);
    // The title of an unknown row still names a text (one the database lacks).
    EXPECT_NE(T::rowTitleId(id, -1), 0u);
  }
}

}  // namespace
}  // namespace vask::test

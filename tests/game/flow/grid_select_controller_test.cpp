// The basecamp screens' grid and room cursors, driven through the pad.

#include "game/flow/grid_select_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "engine/input/pad_buttons.h"
#include "game/ui/d2a_room_select.h"
#include "tests/game/flow/menu_pad_fixture.h"

namespace vask {
namespace {

// A grid of cell values; -1 marks a missing cell.
class TableGrid final : public GridSelectController {
public:
  TableGrid(std::int32_t columns, std::int32_t rows, std::vector<std::int32_t> cells)
      : GridSelectController(columns, rows), columns_(columns), cells_(std::move(cells)) {}
  std::int32_t cellValue(std::int32_t x, std::int32_t y) const override {
    const std::size_t i = static_cast<std::size_t>(y * columns_ + x);
    return x >= 0 && y >= 0 && i < cells_.size() ? cells_[i] : -1;
  }

private:
  std::int32_t columns_;
  std::vector<std::int32_t> cells_;
};

class CursorTest : public test::MenuPadTest {
protected:
  template <class C>
  void press(C& cursor, std::uint64_t bits) {
    pressed(bits, [&] { cursor.update(); });
  }
};

TEST_F(CursorTest, GridMovesSkipMissingCellsAndWrapOrExit) {
  // Row 0: 10 -  12; row 1: only 21.
  TableGrid grid(3, 2, {10, -1, 12, -1, 21, -1});
  grid.setCursorByValue(10);
  press(grid, ovn::PAD_KEY_RIGHT);
  EXPECT_TRUE(grid.isMoved());
  EXPECT_EQ(grid.cursorX(), 2);  // the missing cell skipped
  EXPECT_EQ(grid.getCursor(), 12);
  EXPECT_EQ(grid.getPrevCursor(), 10);
  press(grid, ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(grid.getCursor(), 10);  // wrapped

  // A row with a single cell keeps x on left and right.
  grid.setCursorByValue(21);
  for (std::uint64_t key : {ovn::PAD_KEY_RIGHT, ovn::PAD_KEY_LEFT}) {
    press(grid, key);
    EXPECT_FALSE(grid.isMoved());
    EXPECT_EQ(grid.cursorX(), 1);
    EXPECT_EQ(grid.getCursor(), 21);
  }

  // With the horizontal exit: right past the last column reports 2 and stays.
  grid.stopAtHorizontalEnds_ = 1;
  grid.setCursorByValue(12);
  press(grid, ovn::PAD_LS_RIGHT);
  EXPECT_EQ(grid.exitDirection(), GridSelectController::kExitRight);
  EXPECT_FALSE(grid.isMoved());
  EXPECT_EQ(grid.cursorX(), 2);
  EXPECT_EQ(grid.getCursor(), 12);
  press(grid, ovn::PAD_KEY_LEFT);  // moves: the exit flag only acts at the edge
  EXPECT_EQ(grid.getCursor(), 10);
  press(grid, ovn::PAD_KEY_LEFT);
  EXPECT_EQ(grid.exitDirection(), GridSelectController::kExitLeft);
  EXPECT_EQ(grid.cursorX(), 0);

  // Down and up over the rows: column 0 has one cell, column 1 wraps.
  grid.setCursorByValue(10);
  press(grid, ovn::PAD_KEY_DOWN);
  EXPECT_FALSE(grid.isMoved());
  grid.stopAtHorizontalEnds_ = 0;
  grid.stopAtVerticalEnds_ = 1;
  press(grid, ovn::PAD_KEY_UP);
  EXPECT_EQ(grid.exitDirection(), GridSelectController::kExitUp);
  EXPECT_EQ(grid.cursorY(), 0);
}

TEST_F(CursorTest, GridSetCursorByValueTakesTheFirstCellRowByRow) {
  TableGrid grid(2, 2, {-1, 5, 5, 7});
  grid.setCursorByValue(5);
  EXPECT_EQ(grid.cursorX(), 1);
  EXPECT_EQ(grid.cursorY(), 0);
  grid.setCursorByValue(7);
  EXPECT_EQ(grid.getPrevCursor(), 5);
  grid.setCursorByValue(99);  // not in the grid
  grid.setCursorByValue(-1);
  EXPECT_EQ(grid.getCursor(), 7);
  EXPECT_EQ(grid.cursorX(), 1);
  EXPECT_EQ(grid.cursorY(), 1);
  // Decide when nothing moved; a disabled item is not decided.
  grid.setItemCount(8);
  press(grid, ovn::PAD_MENU_CIRCLE);
  EXPECT_TRUE(grid.isDecided());
  grid.setItemEnabled(7, false);
  press(grid, ovn::PAD_MENU_CIRCLE);
  EXPECT_FALSE(grid.isDecided());
  press(grid, ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(grid.isCancelled());
}

// Room 9 of every floor is lived in by hero 5.
// Floor 0: room 3 and room 9 lived in; floor 1 empty.
class TwoRoomsTaken final : public D2ARoomSelect::Residents {
public:
  std::int32_t residentOf(std::int32_t floor, std::int32_t slot) const override {
    return floor == 0 && slot == 9 ? 5 : floor == 0 && slot == 3 ? 6 : -1;
  }
  bool isHeroAvailable(std::int32_t) const override { return true; }
  bool recordOf(std::int32_t, D2aCommonDetail::Record&) const override { return false; }
};

TEST_F(CursorTest, TheSkillSlotGridWalksTheEightSlotsPastItsEmptyCornerWhateverTheEnableFlags) {
  SkillSlotGridController grid;
  EXPECT_EQ(grid.getCursor(), 0);
  grid.setItemEnabled(3, false);  // the flags do not gate the cells
  const struct {
    std::uint64_t key;
    std::int32_t slot;
  } walk[] = {{ovn::PAD_KEY_DOWN, 1},  {ovn::PAD_KEY_RIGHT, 3}, {ovn::PAD_KEY_DOWN, 5}, {ovn::PAD_KEY_LEFT, 7},
              {ovn::PAD_KEY_UP, 6},    {ovn::PAD_KEY_UP, 4},    {ovn::PAD_KEY_LEFT, 2}, {ovn::PAD_KEY_LEFT, 0},
              {ovn::PAD_KEY_UP, 1}};
  for (const auto& step : walk) {
    press(grid, step.key);
    EXPECT_EQ(grid.getCursor(), step.slot) << step.slot;
  }
  EXPECT_EQ(grid.cellValue(0, 2), -1);
  EXPECT_EQ(grid.cellValue(3, 0), -1);
}

TEST_F(CursorTest, TheMemberGridAsksTheItemsAndTheSkillGridNeverStopsOnItsEmptyCell) {
  MemberSlotGridController members;
  EXPECT_EQ(members.itemCount(), 8);
  members.setItemSelectable(2, false);
  press(members, ovn::PAD_KEY_RIGHT);  // slot 2 (column 1) skipped
  EXPECT_EQ(members.getCursor(), 4);
  press(members, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(members.getCursor(), 5);

  SkillSlotGridController skills;
  for (std::uint64_t key : {ovn::PAD_KEY_DOWN, ovn::PAD_KEY_DOWN, ovn::PAD_KEY_UP, ovn::PAD_KEY_UP}) {
    press(skills, key);
    EXPECT_NE(skills.getCursor(), -1);
    EXPECT_EQ(skills.cursorX(), 0);
  }
  EXPECT_FALSE(skills.isCellSelectable(0, 2));
}

TEST_F(CursorTest, RoomSelectMovesLeftAndRightOverTheLivedInRoomsOnlyAndPressesTheDecidedOne) {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  D2ARoomSelect* view = D2ARoomSelect::create(root, 0);
  ASSERT_NE(view, nullptr);
  const TwoRoomsTaken residents;
  view->setResidents(&residents);
  view->setFloor(0);
  RoomSelectController* room = RoomSelectController::create(view);
  ASSERT_NE(room, nullptr);
  press(*room, ovn::PAD_KEY_DOWN);  // a vertical key: nothing
  EXPECT_FALSE(room->isMoved());
  press(*room, ovn::PAD_KEY_RIGHT);  // the empty rooms 1 and 2 are skipped
  EXPECT_EQ(view->roomCursor(), 3);
  EXPECT_EQ(view->shownHero(), 6);
  press(*room, ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(room->getCursor(), 9);
  press(*room, ovn::PAD_KEY_RIGHT);  // wraps past the empty room 0
  EXPECT_EQ(view->roomCursor(), 3);
  press(*room, ovn::PAD_KEY_LEFT);
  EXPECT_EQ(view->roomCursor(), 9);
  EXPECT_EQ(view->shownHero(), 5);
  EXPECT_EQ(view->roomDecided(), 0);
  press(*room, ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(view->roomDecided(), 1);

  // An empty floor: the cursor finds no room to go to, and a decision on
  // the room it stands on decides nothing.
  view->setFloor(1);
  view->focusRoom(0);
  view->setMode(D2ARoomSelect::kModeRoom);
  press(*room, ovn::PAD_KEY_RIGHT);
  EXPECT_EQ(view->roomCursor(), 0);
  press(*room, ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(view->roomDecided(), 0);
  ovn::memory::destroyTagged(room);
  root->destroyNow();
  ovn::Loader::getInstance()->collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
}

}  // namespace
}  // namespace vask

/*
 * Moves a cursor over grids whose cells map to item values, a negative value marking an empty
 * cell. An update moves along at most one axis, skips cells that cannot be selected and then
 * derives the item value from the new position. The room selection instead takes its item flags
 * and cursor from a view before the base update and passes the outcome back to the view
 * afterwards.
 */
#include "game/flow/grid_select_controller.h"

#include "engine/core/tagged_object.h"
#include "game/ui/d2a_room_select.h"
#include "game/ui/menu_input.h"

namespace vask {

std::int32_t SkillSlotGridController::cellValue(std::int32_t x, std::int32_t y) const {
  // The table is indexed row first: x 2, y 1 gives 6, and x 0, y 2 is the empty cell.
  static constexpr std::int32_t kCells[3][3] = {{0, 2, 4}, {1, 3, 6}, {-1, 5, 7}};
  return x >= 0 && x < 3 && y >= 0 && y < 3 ? kCells[y][x] : -1;
}

std::int32_t MemberSlotGridController::cellValue(std::int32_t x, std::int32_t y) const {
  // Values run down the columns, so x 3, y 1 gives 2 * 3 + 1 = 7.
  return x >= 0 && x < 4 && y >= 0 && y < 2 ? 2 * x + y : -1;
}

bool MemberSlotGridController::isCellSelectable(std::int32_t x, std::int32_t y) const {
  // The grid test comes first, so isItemSelectable is not asked about a negative value.
  return GridSelectController::isCellSelectable(x, y) && isItemSelectable(cellValue(x, y));
}

bool GridSelectController::isCellSelectable(std::int32_t x, std::int32_t y) const {
  return x >= 0 && x < columns_ && y >= 0 && y < rows_ && cellValue(x, y) >= 0;
}

// On the bottom row of the 3 by 3 skill table, a step left from x 1 rejects the empty x 0 and
// reaches -1. It then wraps to x 2 or, with stopAtHorizontalEnds_, records kExitLeft and leaves
// the cursor on 1.
void GridSelectController::moveX(std::int32_t step) {
  if (columns_ <= 0) return;
  const std::int32_t last = columns_ - 1;
  std::int32_t x = cursorX_;
  // At most one lap: the search ends where it started.
  for (std::int32_t tries = 0; tries < columns_; ++tries) {
    x += step;
    if (x > last || x < 0) {
      if (stopAtHorizontalEnds_) {
        // The cursor stays on its cell (a cell past the last selectable one
        // is no place for it).
        exitDirection_ = x > last ? kExitRight : kExitLeft;
        return;
      }
      x = x > last ? 0 : last;
    }
    if (x == cursorX_) return;
    if (isCellSelectable(x, cursorY_)) {
      cursorX_ = x;
      moved_ = true;
      return;
    }
  }
}

void GridSelectController::moveY(std::int32_t step) {
  if (rows_ <= 0) return;
  const std::int32_t last = rows_ - 1;
  std::int32_t y = cursorY_;
  for (std::int32_t tries = 0; tries < rows_; ++tries) {
    y += step;
    if (y > last || y < 0) {
      if (stopAtVerticalEnds_) {
        exitDirection_ = y > last ? kExitDown : kExitUp;
        return;
      }
      y = y > last ? 0 : last;
    }
    if (y == cursorY_) return;
    if (isCellSelectable(cursorX_, y)) {
      cursorY_ = y;
      moved_ = true;
      return;
    }
  }
}

void GridSelectController::update() {
  clearFrameFlags();
  const std::int32_t oldX = cursorX_;
  const std::int32_t oldY = cursorY_;
  if (isMenuRight(kMenuRepeat)) {
    moveX(1);
  } else if (isMenuLeft(kMenuRepeat)) {
    moveX(-1);
  } else if (isMenuDown(kMenuRepeat)) {
    moveY(1);
  } else if (isMenuUp(kMenuRepeat)) {
    moveY(-1);
  }
  if (!moved_) {
    // Decide and cancel are checked only in a frame without a move; a push stopped at an end
    // counts as no move.
    checkDecideCancel();
    return;
  }
  playUiSound(3);
  previousX_ = oldX;
  previousY_ = oldY;
  prevCursor_ = cellValue(oldX, oldY);
  cursor_ = cellValue(cursorX_, cursorY_);
}

// Negative values are refused because they would match an empty cell. A value not in the grid
// changes nothing, and moved_ is not set here.
void GridSelectController::setCursorByValue(std::int32_t value) {
  if (value < 0) return;
  for (std::int32_t y = 0; y < rows_; ++y) {
    for (std::int32_t x = 0; x < columns_; ++x) {
      if (cellValue(x, y) != value) continue;
      previousX_ = cursorX_;
      previousY_ = cursorY_;
      prevCursor_ = cursor_;
      cursorX_ = x;
      cursorY_ = y;
      cursor_ = value;
      return;
    }
  }
}

RoomSelectController* RoomSelectController::create(D2ARoomSelect* view) {
  return ovn::memory::createTagged<RoomSelectController>("RoomSelectController::roomSelectController_",
                                                         ovn::memory::getCurrentAllocator(), view);
}

void RoomSelectController::update() {
  if (view_) {
    // The view knows which rooms have a resident and where its cursor went
    // (a floor press puts it back on room 0).
    for (std::int32_t room = 0; room < kItemCount; ++room) setItemSelectable(room, view_->isRoomSelectable(room));
    if (cursor_ != view_->roomCursor()) {
      cursor_ = view_->roomCursor();
      // With both values equal, a cursor change made by the view leaves no older room behind as
      // the previous one.
      prevCursor_ = cursor_;
    }
  }
  SelectController::update();
  if (!view_) return;
  if (moved_) {
    view_->unfocusRoom(prevCursor_);
    view_->focusRoom(cursor_);
  }
  if (decided_) view_->pressRoom(cursor_);
}

}  // namespace vask

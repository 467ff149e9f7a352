#pragma once
// Cursor controllers of the basecamp screens, over the menus' list cursor.
//
// GridSelectController: a cursor over columns_ x rows_ cells. Subclasses
// give each cell a value (cellValue; negative: no cell there); the base's
// cursor and previous cursor hold the values of the current and previous
// cell. Moves skip cells that cannot be selected; at an edge the cursor
// wraps, or, with the base's stopAtHorizontalEnds_ or stopAtVerticalEnds_,
// stays and reports the exit direction (1 left, 2 right, 3 up, 4 down). A
// decision is the base's (the decide sound, "SYS_WARN" for a disabled
// item).
//
// SkillSlotGridController: the eight install-skill slots of a hero's circuit
// on a 3 x 3 grid (row 0: slots 0, 2, 4; row 1: 1, 3, 6; row 2: none, 5,
// 7); a cell is selectable when it holds a slot, whatever the items'
// enable flags say. The cursor starts on slot 0.
//
// MemberSlotGridController: the eight member slots of a network match room
// on a 4 x 2 grid (row 0: slots 0, 2, 4, 6; row 1: 1, 3, 5, 7); a cell is
// selectable when its slot's item is selectable.
//
// RoomSelectController: the ten rooms of the dormitory's room select, left
// and right: it stops only on the rooms the view (not owned) marks
// selectable and follows the view's room cursor; after each move it tells
// the view that the cursor left its previous room and reached the new one,
// and it hands a decision to the view's room press.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/option/select_controller.h"

namespace vask {

class D2ARoomSelect;

class GridSelectController : public SelectController {
public:
  GridSelectController(std::int32_t columns, std::int32_t rows)
      : columns_(columns < 0 ? 0 : columns), rows_(rows < 0 ? 0 : rows) {}
  ~GridSelectController() override = default;

  // One frame: right, left, down, up (the first pressed or repeated), else
  // decide and cancel.
  void update() override;
  std::int32_t getCursor() const override { return cursor_; }
  std::int32_t getPrevCursor() const override { return prevCursor_; }
  // Moves to the first cell (row by row) holding value; nothing for a
  // negative value or one no cell holds.
  void setCursorByValue(std::int32_t value) override;

  virtual std::int32_t cellValue(std::int32_t x, std::int32_t y) const = 0;
  virtual bool isCellSelectable(std::int32_t x, std::int32_t y) const;

  // Re-read the cursor and previous values at the stored positions.
  void refreshCursor() { cursor_ = cellValue(cursorX_, cursorY_); }
  void refreshPrevCursor() { prevCursor_ = cellValue(previousX_, previousY_); }

  std::int32_t cursorX() const { return cursorX_; }
  std::int32_t cursorY() const { return cursorY_; }
  std::int32_t previousX() const { return previousX_; }
  std::int32_t previousY() const { return previousY_; }
  void setCursorPosition(std::int32_t x, std::int32_t y) {
    cursorX_ = x;
    cursorY_ = y;
    refreshCursor();
  }

private:
  // One step of x (dx) or y (dy) from the current cell, skipping cells that
  // cannot be selected; false when it came back without finding one or
  // left the grid through an exit.
  void moveX(std::int32_t step);
  void moveY(std::int32_t step);

  std::int32_t columns_;
  std::int32_t rows_;
  std::int32_t cursorX_ = 0;
  std::int32_t previousX_ = 0;
  std::int32_t cursorY_ = 0;
  std::int32_t previousY_ = 0;
};

class SkillSlotGridController final : public GridSelectController {
public:
  static constexpr std::int32_t kSlotCount = 8;
  SkillSlotGridController() : GridSelectController(3, 3) {
    setItemCount(kSlotCount);
    refreshCursor();
  }
  // The slot of the cell; -1 for the empty cell and outside the grid.
  std::int32_t cellValue(std::int32_t x, std::int32_t y) const override;
};

class MemberSlotGridController final : public GridSelectController {
public:
  static constexpr std::int32_t kSlotCount = 8;
  MemberSlotGridController() : GridSelectController(4, 2) {
    setItemCount(kSlotCount);
    refreshCursor();
  }
  // The slot of the cell; -1 outside the grid.
  std::int32_t cellValue(std::int32_t x, std::int32_t y) const override;
  bool isCellSelectable(std::int32_t x, std::int32_t y) const override;
};

class RoomSelectController final : public SelectController {
public:
  static constexpr std::int32_t kItemCount = 10;

  // A controller (tag "RoomSelectController::roomSelectController_") over
  // view, which may be null; ended with ovn::memory::destroyTagged.
  static RoomSelectController* create(D2ARoomSelect* view);

  explicit RoomSelectController(D2ARoomSelect* view) : SelectController(kItemCount), view_(view) {
    setOrientation(kHorizontal);
  }
  void update() override;
  void setView(D2ARoomSelect* view) { view_ = view; }

private:
  D2ARoomSelect* view_;
};

}  // namespace vask

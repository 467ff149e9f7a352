#pragma once
// SelectController: the cursor logic of the menus' one-dimensional lists.
// It owns no drawing: an owner calls update once per frame and reads the
// cursor, the moved flag and the decided and cancelled flags.
//
// A vertical list (orientation 0) moves with up and down, a horizontal one
// (1) with left and right, each key pressed or auto-repeating; any other
// orientation does not move, but still decides and cancels. A move skips
// items that are not selectable and wraps at the ends, or, with
// stopAtVerticalEnds_ (vertical) or stopAtHorizontalEnds_ (horizontal),
// keeps the cursor at the end and reports exitDirection_ (1 left, 2 right,
// 3 up, 4 down). Every move plays "SYS_CURSOLE", even one that cannot move.
// A frame with a move examines neither decide (menu key 1) nor cancel
// (menu key 0). Deciding an enabled item sets decided and plays "SYS_SELECT"
// (silent with decideSound_ off); deciding a disabled one plays "SYS_WARN"
// and decides nothing.
//
// Consecutive moves without releasing the direction are counted up to 5:
// isRapidMoving from the fifth, and hasRapidMoveEnded for the one update in
// which the key is released after such a run, so owners can put off costly
// work while the user scrolls quickly.
//
// A search over no items, or from a cursor outside 0 .. count - 1 (after
// setItemCount shrank the list under it), keeps the cursor.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class SelectController {
public:
  enum Exit : std::int32_t { kExitNone = 0, kExitLeft = 1, kExitRight = 2, kExitUp = 3, kExitDown = 4 };
  enum Orientation : std::int32_t { kVertical = 0, kHorizontal = 1 };
  static constexpr std::int32_t kRapidRun = 5;

  // No items, vertical, wrapping, decide sound on.
  SelectController() = default;
  // The same with itemCount items.
  explicit SelectController(std::int32_t itemCount) { setItemCount(itemCount); }
  virtual ~SelectController() = default;

  // One frame (see the file comment); clears the frame's flags first.
  virtual void update();
  // Both flag arrays get exactly count entries (below 0 counts 0), every
  // one 1; the cursor is not touched.
  virtual void setItemCount(std::int32_t count);
  virtual std::int32_t getCursor() const { return cursor_; }
  virtual std::int32_t getPrevCursor() const { return prevCursor_; }
  virtual bool isMoved() const { return moved_ != 0; }
  // One of the orientation's two keys in that state; false for an
  // orientation other than 0 and 1.
  virtual bool isDirectionTriggered() const;
  virtual bool isDirectionRepeated() const;
  virtual bool isDirectionHeld() const;
  virtual bool isDirectionReleased() const;
  // Moved, decided or cancelled in the last update.
  virtual bool hasInput() const { return moved_ != 0 || decided_ != 0 || cancelled_ != 0; }
  // An index outside the array is ignored (set) or reads false (query).
  virtual void setItemEnabled(std::int32_t index, bool enabled);
  virtual void setItemSelectable(std::int32_t index, bool selectable);
  virtual void clearDecided() { decided_ = 0; }
  virtual void clearCancelled() { cancelled_ = 0; }
  // Stored as given.
  virtual void setCursor(std::int32_t cursor) { cursor_ = cursor; }
  virtual void setPrevCursor(std::int32_t cursor) { prevCursor_ = cursor; }
  virtual bool isDecideTriggered() const;
  virtual bool isCancelTriggered() const;
  // Decide before cancel: the decide sound, and decided when the cursor's
  // item is enabled; else cancel: the cancel sound, and cancelled.
  virtual void checkDecideCancel();
  virtual void moveNext();
  virtual void movePrev();
  // "SYS_SELECT" for an enabled item (when decideSound_ is on), "SYS_WARN"
  // for a disabled one.
  virtual void playDecideSound();
  // Nothing here; owners mirror a cancel into their view.
  virtual void playCancelSound() {}
  virtual void playSelectSound();
  virtual void playWarnSound();
  virtual bool isItemSelectable(std::int32_t index) const;
  virtual bool isItemEnabled(std::int32_t index) const;

  // Lists: the cursor takes value when it is an item index (the previous
  // cursor the old one); grids place it on the cell holding value.
  virtual void setCursorByValue(std::int32_t value);

  bool isDecided() const { return decided_ != 0; }
  bool isCancelled() const { return cancelled_ != 0; }
  void setOrientation(std::int32_t orientation) { orientation_ = orientation; }
  std::int32_t orientation() const { return orientation_; }
  bool isRapidMoving() const { return moveRun_ > kRapidRun - 1; }
  bool hasRapidMoveEnded() const { return moveRunEnded_ != 0; }
  std::int32_t itemCount() const { return itemCount_; }
  std::int32_t exitDirection() const { return exitDirection_; }

  // A direction pressed this frame or auto-repeating (grids and button
  // lists read them too), and each direction in any state (MenuInputState).
  static bool isUpInput();
  static bool isDownInput();
  static bool isLeftInput();
  static bool isRightInput();
  static bool isDirectionInState(Exit direction, std::int32_t state);

  // Public configuration, written by owners after construction.
  std::uint8_t stopAtVerticalEnds_ = 0;
  std::uint8_t stopAtHorizontalEnds_ = 0;
  std::uint8_t decideSound_ = 1;

protected:
  // The per-update flags of step 1 of update.
  void clearFrameFlags();
  // The candidate a move of step (+1 or -1) reaches from the cursor.
  std::int32_t searchFrom(std::int32_t step);
  void moveBy(std::int32_t step);

  std::int32_t cursor_ = 0;
  std::int32_t prevCursor_ = 0;
  std::int32_t itemCount_ = 0;
  ovn::SimpleVector<std::uint8_t> enabled_;
  ovn::SimpleVector<std::uint8_t> selectable_;
  std::uint8_t decided_ = 0;
  std::uint8_t cancelled_ = 0;
  std::uint8_t moved_ = 0;
  std::int32_t exitDirection_ = kExitNone;
  std::int32_t orientation_ = kVertical;
  std::int32_t moveRun_ = 0;
  std::uint8_t moveRunEnded_ = 0;
};

}  // namespace vask

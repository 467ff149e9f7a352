#pragma once
// SelectController: the menus' list cursor. It keeps the cursor and the
// previous cursor over itemCount_ items (each enabled or not), and each
// update reports what happened: moved, decided, cancelled, or left the list
// at an edge (exitDirection_: 1 left, 2 right, 3 up, 4 down) when the exit
// flags allow it instead of wrapping.
//
// The list moves up and down; grid cursors derive from it and move in two
// directions over cell values (their cursor is a cell's value).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class SelectController {
public:
  enum Exit : std::int32_t { kExitNone = 0, kExitLeft = 1, kExitRight = 2, kExitUp = 3, kExitDown = 4 };

  SelectController() = default;
  explicit SelectController(std::int32_t itemCount) { setItemCount(itemCount); }
  virtual ~SelectController() = default;

  // One frame of menu input: down/up move (auto-repeat), else decide and
  // cancel. Clears the frame's flags first.
  virtual void update();
  virtual std::int32_t getCursor() const { return cursor_; }
  virtual std::int32_t getPreviousCursor() const { return previousCursor_; }
  // Lists: the cursor takes value when it is an item index.
  virtual void setCursorByValue(std::int32_t value);

  // The next or previous item (wrapping, or reporting the exit with the
  // vertical-exit flag); plays "SYS_CURSOLE" and sets moved.
  void next();
  void previous();
  // Decided when the item at the cursor is enabled.
  void decide();

  // The menu up or down direction pressed this frame or repeating.
  static bool isUpInput();
  static bool isDownInput();
  // The decide key (menu key 1) or the cancel key (menu key 0) pressed
  // this frame; subclasses may answer otherwise.
  virtual bool isDecideTriggered() const;
  virtual bool isCancelTriggered() const;

  // Count below 0 counts 0; every item enabled; the cursor kept inside.
  void setItemCount(std::int32_t count);
  std::int32_t itemCount() const { return itemCount_; }
  void setEnabled(std::int32_t index, bool enabled);
  bool isEnabled(std::int32_t index) const;
  // Stores the cursor as given (the room select's setter does so too).
  void setCursor(std::int32_t cursor) { cursor_ = cursor; }

  bool isMoved() const { return moved_; }
  bool isDecided() const { return decided_; }
  bool isCancelled() const { return cancelled_; }
  std::int32_t exitDirection() const { return exitDirection_; }
  void setExitFlags(bool vertical, bool horizontal) {
    exitVertical_ = vertical;
    exitHorizontal_ = horizontal;
  }

protected:
  void clearFrameFlags();
  // The decide and cancel keys of a frame in which nothing moved.
  void handleDecideAndCancel();

  std::int32_t cursor_ = 0;
  std::int32_t previousCursor_ = 0;
  std::int32_t itemCount_ = 0;
  ovn::SimpleVector<std::uint8_t> enabled_;
  bool moved_ = false;
  bool decided_ = false;
  bool cancelled_ = false;
  std::int32_t exitDirection_ = kExitNone;
  bool exitVertical_ = false;
  bool exitHorizontal_ = false;
};

}  // namespace vask

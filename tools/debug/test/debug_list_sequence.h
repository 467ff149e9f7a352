#pragma once
// DebugListSequence: the base of the full-screen debug menus that run as
// scenes of the game's flow: a title line and a vertical list of 16-bit
// text rows with a cursor. The rows slide in from x 400 to x 100 over the
// first 0.1 s after resetCursor; the cursor row grows from its size to 50
// at 100 a second while the row it left shrinks; at most 28 rows show, the
// window following the cursor.
//
// pollInput reads the menu keys of the current pad: up and down (pressed
// or repeated; the d-pad, the left stick or the keyboard's arrow keys) move
// the cursor with wrap-around, CIRCLE (or the menu decide key, Enter)
// chooses the row (1), CROSS (or the menu cancel key, Escape) cancels (2),
// 0 otherwise. A move restarts the cursor row's size at 30.
//
// Threads: the task tree's thread (the draw phase draws).

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/game_sequence_base.h"

namespace ovn {

class DebugListSequence : public vask::GameSequenceBase {
public:
  static constexpr float kSlideSeconds = 0.1f;
  static constexpr std::int32_t kMaxRows = 28;
  static constexpr float kStartTextSize = 25.0f;
  static constexpr float kMoveTextSize = 30.0f;
  static constexpr std::uint32_t kRowColor = 0xFFC0C0C0u;

  struct Item {
    std::u16string text;
    std::uint32_t color = kRowColor;
  };

  DebugListSequence(TaskBase* parent, const char* name);
  ~DebugListSequence() override;

  void addItem(const char16_t* text, std::uint32_t color);
  void addItem(const char* utf8, std::uint32_t color);
  void reserveItems(std::uint32_t count);
  void clearItems() { rows_.clear(); }
  // Row count from the rows; cursor, previous row, first row and the
  // slide-in time 0 (the cursor size stays).
  void resetCursor();
  // Adds dt to the slide-in time; true once it reached 0.1 (clamped).
  bool stepSlideIn(float dt);
  // 0 nothing, 1 chosen, 2 cancelled (see above).
  std::int32_t pollInput();
  void drawTitle(const char* text);
  void drawList(float dt);

  std::int32_t cursor() const { return cursor_; }
  void setCursor(std::int32_t row) { cursor_ = row; }
  std::int32_t previousRow() const { return previousRow_; }
  std::int32_t rowCount() const { return rowCount_; }
  std::int32_t firstVisibleRow() const { return firstVisibleRow_; }
  float cursorTextSize() const { return cursorTextSize_; }
  float slideInTime() const { return slideInTime_; }
  const std::vector<Item>& items() const { return rows_; }

private:
  void moveCursor(std::int32_t step);

  std::int32_t cursor_ = 0;
  std::int32_t previousRow_ = 0;
  std::int32_t rowCount_ = 0;
  std::int32_t firstVisibleRow_ = 0;
  float cursorTextSize_ = kStartTextSize;
  float slideInTime_ = 0.0f;
  std::vector<Item> rows_;
};

// The keys of the debug lists, as pollInput and the character select test
// read them from the current pad (false without a pad layer).
bool debugKeyUp();
bool debugKeyDown();
bool debugKeyLeft();
bool debugKeyRight();
bool debugKeyDecide();
bool debugKeyCancel();

}  // namespace ovn

/*
 * Keeps a list of text rows, moves a cursor over it from the pad and draws it with sliding and
 * growing text. A derived scene adds its rows and then calls resetCursor, which takes the row
 * count that pollInput and the wrap-around work with. After that, stepSlideIn and pollInput
 * advance the state, and drawList turns it into positions. drawList also changes state: it grows
 * the cursor text by dt and drags the window after the cursor. The key functions are free
 * functions, so other debug scenes can share the same bindings.
 */
#include "tools/debug/test/debug_list_sequence.h"

#include <algorithm>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "tools/debug/test/debug_text.h"

namespace ovn {
namespace {

constexpr float kRowsX = 100.0f;
constexpr float kSlideX = 300.0f;
constexpr float kTopY = 170.0f;
constexpr float kCursorStep = 50.0f;
constexpr float kRowStep = 30.0f;
constexpr float kRowSize = 30.0f;
constexpr float kCursorMax = 50.0f;
constexpr std::uint32_t kListSequenceCursorColor = 0xFFFF00FFu;
constexpr std::uint32_t kProportional = 1;

const Controller* pad() { return Controller::getInstance(); }

}  // namespace

bool debugKeyUp() {
  const Controller* p = pad();
  return p && (p->isUpRepeated() || p->isRepeated(PAD_EX_UP));
}
bool debugKeyDown() {
  const Controller* p = pad();
  return p && (p->isDownRepeated() || p->isRepeated(PAD_EX_DOWN));
}
bool debugKeyLeft() {
  const Controller* p = pad();
  return p && (p->isLeftRepeated() || p->isRepeated(PAD_EX_LEFT));
}
bool debugKeyRight() {
  const Controller* p = pad();
  return p && (p->isRightRepeated() || p->isRepeated(PAD_EX_RIGHT));
}
bool debugKeyDecide() {
  const Controller* p = pad();
  return p && (p->isCirclePressed() || p->isPressed(PAD_MENU_CIRCLE));
}
bool debugKeyCancel() {
  const Controller* p = pad();
  return p && (p->isCrossPressed() || p->isPressed(PAD_MENU_CROSS));
}

DebugListSequence::DebugListSequence(TaskBase* parent, const char* name) : GameSequenceBase(parent, name) {}

DebugListSequence::~DebugListSequence() = default;

void DebugListSequence::addItem(const char16_t* text, std::uint32_t color) {
  Item item;
  if (text) item.text = text;
  item.color = color;
  // Grows the storage in steps of 8, 16, 32 and so on, unless reserveItems has made room
  // beforehand. rowCount_ is not touched, so the cursor cannot reach a new row until resetCursor
  // runs.
  if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.empty() ? 8 : rows_.size() * 2);
  rows_.push_back(std::move(item));
}

void DebugListSequence::addItem(const char* utf8, std::uint32_t color) { addItem(toUtf16(utf8).c_str(), color); }

void DebugListSequence::reserveItems(std::uint32_t count) { rows_.reserve(count); }

void DebugListSequence::resetCursor() {
  rowCount_ = static_cast<std::int32_t>(rows_.size());
  cursor_ = 0;
  previousRow_ = 0;
  firstVisibleRow_ = 0;
  slideInTime_ = 0.0f;
}

bool DebugListSequence::stepSlideIn(float dt) {
  slideInTime_ += dt;
  if (slideInTime_ < kSlideSeconds) return false;
  slideInTime_ = kSlideSeconds;
  return true;
}

void DebugListSequence::moveCursor(std::int32_t step) {
  if (rowCount_ <= 0) return;
  previousRow_ = cursor_;
  // rowCount_ is added so that a step of -1 from row 0 stays non-negative: with 5 rows, (0 - 1 +
  // 5) % 5 = 4.
  cursor_ = (cursor_ + step + rowCount_) % rowCount_;
  cursorTextSize_ = kMoveTextSize;
}

std::int32_t DebugListSequence::pollInput() {
  if (debugKeyUp()) {
    moveCursor(-1);
  } else if (debugKeyDown()) {
    moveCursor(1);
  }
  // Deciding comes before cancelling, so it wins when both keys are pressed at once. On an empty
  // list it reports 0, and a caller that gets 1 can rely on a row being there.
  if (debugKeyDecide()) return rowCount_ > 0 ? 1 : 0;
  if (debugKeyCancel()) return 2;
  return 0;
}

void DebugListSequence::drawTitle(const char* text) {
  if (!hasDebugTextOutput()) return;
  drawDebugText(100.0f, 60.0f, 0.0f, 52.0f, 60.0f, text, kRowColor, kProportional);
}

void DebugListSequence::drawList(float dt) {
  if (!hasDebugTextOutput()) return;
  const float a = std::min(1.0f, slideInTime_ / kSlideSeconds);
  const float x = (1.0f - a) * kSlideX + kRowsX;
  cursorTextSize_ = std::min(kCursorMax, cursorTextSize_ + dt * 100.0f);
  const float s = cursorTextSize_;
  // Pulls the window just far enough to hold the cursor. With 28 visible rows and first row 0,
  // cursor 28 moves the first row to 1; wrapping back to row 0 returns it to 0.
  if (cursor_ < firstVisibleRow_) firstVisibleRow_ = cursor_;
  if (cursor_ - firstVisibleRow_ > kMaxRows - 1) firstVisibleRow_ = cursor_ - (kMaxRows - 1);
  const std::int32_t count = static_cast<std::int32_t>(rows_.size());
  const std::int32_t last = std::min(firstVisibleRow_ + kMaxRows, count);
  float y = kTopY;
  bool cursorDrawn = false;
  for (std::int32_t j = std::max(0, firstVisibleRow_); j < last; ++j) {
    const Item& row = rows_[static_cast<std::size_t>(j)];
    if (j == cursor_) {
      drawDebugText(x - 80.0f, y, 0.0f, s, s, "->", kListSequenceCursorColor, kProportional);
      // Coming from a row above, or before any move, the text starts lower and rises into place as
      // it grows: at size 30 the offset is 40, at 50 it is 0. Coming from a row below, it does not
      // shift.
      const float d = j < previousRow_ ? 0.0f : 2.0f * (kCursorMax - s);
      drawDebugTextW(x, y + d, 0.0f, s, s, row.text.c_str(), kListSequenceCursorColor, kProportional);
      y += kCursorStep;
      cursorDrawn = true;
    } else {
      // The row just left shrinks as the cursor row grows, the two sizes adding up to 80: 50 and
      // 30 at the move, 30 and 50 at the end.
      const float h = j == previousRow_ ? 80.0f - s : kRowSize;
      // Rows above the cursor sit 10 higher and rows below it 10 lower, which opens a gap around
      // the large text. A row just left that lies below the cursor starts at -10, while its size
      // is 50, and settles at 10.
      const float e = cursorDrawn ? 10.0f - (h - 30.0f) : -10.0f;
      drawDebugTextW(x, y + e, 0.0f, h, h, row.text.c_str(), row.color, kProportional);
      y += kRowStep;
    }
  }
}

}  // namespace ovn

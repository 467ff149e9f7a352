/*
 * Moves a selected row and the first visible row together through integer arithmetic on four
 * shared numbers, so a scrolling list keeps its cursor on the page. Single steps and page moves
 * shift the top by at most one row per row moved, while the scroll pair keeps index and top equal.
 * The moves trust the stored count and page size, so both must be set first.
 */
#include "game/ui/menu_cursor.h"

#include <algorithm>

namespace vask {

void MenuCursor::set(std::int32_t index, std::int32_t top, std::int32_t pageSize, std::int32_t count) {
  index_ = index;
  top_ = top;
  pageSize_ = pageSize;
  count_ = count;
}

void MenuCursor::resize(std::int32_t count) {
  count_ = count;
  // The order matters: a count of 0 first gives -1, which the next line lifts to 0.
  if (index_ >= count) index_ = count - 1;
  if (index_ < 0) index_ = 0;
  if (pageSize_ <= count && top_ >= count - pageSize_ && top_ < count) top_ = count - pageSize_;
}

void MenuCursor::followDown() {
  // With 10 rows, a page of 5 and top 0, reaching index 4 makes the top 1, so row 5 shows below
  // the cursor; the top stops at 5.
  if (top_ < count_ - pageSize_ && index_ >= top_ + pageSize_ - 1) ++top_;
}

bool MenuCursor::stepUpWrap(bool wrap) {
  --index_;
  if (index_ >= 0) {
    if (top_ > 0 && index_ <= top_) --top_;
    return true;
  }
  if (!wrap) {
    index_ = 0;
    return false;
  }
  index_ = std::max(count_ - 1, 0);
  top_ = std::max(count_ - pageSize_, 0);
  return count_ > 1;
}

bool MenuCursor::stepDownWrap(bool wrap) {
  ++index_;
  if (index_ <= count_ - 1) {
    followDown();
    return true;
  }
  if (!wrap) {
    index_ = count_ - 1;
    return false;
  }
  index_ = 0;
  top_ = 0;
  return count_ > 1;
}

bool MenuCursor::pageUp() {
  if (pageSize_ <= 0) return false;
  bool moved = false;
  for (std::int32_t i = 0; i < pageSize_; ++i) {
    --index_;
    if (index_ < 0) {
      // Clamped steps don't count as moves: from row 3 with a page of 5, three steps move and two
      // stay, giving true.
      index_ = 0;
      continue;
    }
    if (top_ > 0 && index_ <= top_) --top_;
    moved = true;
  }
  return moved;
}

bool MenuCursor::pageDown() {
  if (pageSize_ <= 0) return false;
  bool moved = false;
  for (std::int32_t i = 0; i < pageSize_; ++i) {
    ++index_;
    if (index_ > count_ - 1) {
      index_ = count_ - 1;
      continue;
    }
    followDown();
    moved = true;
  }
  return moved;
}

bool MenuCursor::scrollUp() {
  --index_;
  if (index_ >= 0) {
    if (top_ > 0 && index_ < top_) --top_;
    return true;
  }
  if (!wrap_) {
    index_ = 0;
    return false;
  }
  index_ = top_ = std::max(count_ - pageSize_, 0);
  // A list that fits on one page has nowhere to scroll, so wrapping reports false.
  return count_ > pageSize_;
}

bool MenuCursor::scrollDown() {
  ++index_;
  if (index_ <= count_ - pageSize_) {
    if (top_ < count_ - pageSize_ && index_ > top_) ++top_;
    return true;
  }
  if (!wrap_) {
    index_ = std::max(count_ - pageSize_, 0);
    return false;
  }
  index_ = top_ = 0;
  return count_ > pageSize_;
}

bool MenuCursor::gridUp() {
  if (count_ == 0) return false;
  const std::int32_t from = index_;
  index_ -= 5;
  // Index 2 becomes -3, then 7; index 7 simply becomes 2.
  if (index_ < 0) index_ += 10;
  return index_ != from;
}

bool MenuCursor::gridDown() {
  if (count_ == 0) return false;
  const std::int32_t from = index_;
  index_ += 5;
  if (index_ > pageSize_ - 1) index_ -= 10;
  return index_ != from;
}

void MenuCursor::selectFromStart(std::int32_t n) {
  index_ = top_ = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    ++index_;
    if (index_ > count_ - 1) {
      if (!wrap_) {
        index_ = count_ - 1;
        return;
      }
      index_ = top_ = 0;
      // With fewer than two rows each further step would only land on row 0 again.
      if (count_ < 2) return;
      continue;
    }
    followDown();
  }
}

std::int32_t MenuCursor::rowToIndex(std::int32_t row) const {
  const std::int32_t index = top_ + row;
  return index >= 0 && index < count_ ? index : -1;
}

std::int32_t MenuCursor::indexToRow(std::int32_t index) const {
  const std::int32_t row = index - top_;
  return row >= 0 && row < pageSize_ ? row : -1;
}

}  // namespace vask

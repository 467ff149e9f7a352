#pragma once
// MenuCursor: a cursor over a scrolling list of rows: the current row
// (index), the first visible row (top), the number of rows (count) and of
// visible rows (page size), a wrap flag for single steps and an enabled
// flag for the page moves moveUp and moveDown. The visible rows are top to
// top + page size - 1. It holds no widgets and plays no sounds; the screen
// maps the visible rows onto its own row buttons.
//
// It never fails: the plain setters store without clamping, and owners
// keep count and page size consistent. Threads: the owning screen's.

#include <cstdint>

namespace vask {

class MenuCursor {
public:
  MenuCursor() = default;
  virtual ~MenuCursor() = default;

  // The four numbers as given.
  void set(std::int32_t index, std::int32_t top, std::int32_t pageSize, std::int32_t count);
  std::int32_t getIndex() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  std::int32_t getTop() const { return top_; }
  void setTop(std::int32_t top) { top_ = top; }
  std::int32_t getCount() const { return count_; }
  void setCount(std::int32_t count) { count_ = count; }
  std::int32_t getPageSize() const { return pageSize_; }
  void setPageSize(std::int32_t pageSize) { pageSize_ = pageSize; }
  bool getWrap() const { return wrap_; }
  void setWrap(bool wrap) { wrap_ = wrap; }
  bool getEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // The count, with the index clamped into it and the top pulled back so
  // that the last page ends on the last row (kept when the page is larger
  // than the count or top >= count).
  void resize(std::int32_t count);
  // One row; the row beyond the cursor stays visible while there is one.
  // Past an end: without wrap the index stays on the end (false); with wrap
  // it goes to the other end (true when count > 1).
  bool stepUp() { return stepUpWrap(wrap_); }
  bool stepDown() { return stepDownWrap(wrap_); }
  bool stepUpWrap(bool wrap);
  bool stepDownWrap(bool wrap);
  // One page, only while enabled.
  bool moveUp() { return enabled_ && pageUp(); }
  bool moveDown() { return enabled_ && pageDown(); }
  // Up to page-size single rows without wrap; true when one moved.
  bool pageUp();
  bool pageDown();
  // The index as a scroll position 0 to count - page size.
  bool scrollUp();
  bool scrollDown();
  // Between the two rows of a grid of two rows of five cells.
  bool gridUp();
  bool gridDown();
  // Row n as if stepped down n times from row 0.
  void selectFromStart(std::int32_t n);
  // top + row, or -1 outside 0 to count - 1.
  std::int32_t rowToIndex(std::int32_t row) const;
  // index - top, or -1 outside 0 to page size - 1.
  std::int32_t indexToRow(std::int32_t index) const;
  std::int32_t getVisibleIndex() const { return indexToRow(index_); }

private:
  // The top after the index moved down inside the rows.
  void followDown();

  std::int32_t index_ = 0;
  std::int32_t top_ = 0;
  std::int32_t count_ = 0;
  std::int32_t pageSize_ = 0;
  bool wrap_ = false;
  bool enabled_ = false;
};

}  // namespace vask

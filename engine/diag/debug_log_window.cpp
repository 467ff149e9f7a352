/*
 * Keeps the lines and their colours in two parallel arrays that one index addresses, used as a
 * ring. A null lines_ stands for the absence of both. A line's colour is set before its text:
 * setLineColor marks the slot at the write index, then print fills that slot and moves on. draw
 * works from the view index, which print moves along and scrollBack sets apart.
 */
#include "engine/diag/debug_log_window.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/diag/profiler.h"

namespace ovn {

DebugLogWindow::DebugLogWindow(const char* title, std::int32_t lineCount) : lineCount_(lineCount) {
  if (title) std::snprintf(title_, sizeof title_, "%s", title);
  allocate(lineCount);
}

void DebugLogWindow::allocate(std::int32_t lineCount) {
  if (lineCount <= 0 || lines_) return;
  // 64 bits, because the byte count leaves the signed 32-bit range from 8388608 lines on (8388608
  // * 256 = 2147483648).
  const std::uint64_t count = static_cast<std::uint64_t>(lineCount);
  lines_ = static_cast<char*>(memory::allocateOrDie(count * kLineSize, 16, "DebugLogWindow", nullptr));
  colors_ = static_cast<std::uint32_t*>(memory::allocateOrDie(count * 4, 16, "DebugLogWindowcolor", nullptr));
  std::memset(lines_, 0, count * kLineSize);
  std::memset(colors_, 0, count * 4);
  lineCount_ = lineCount;
  writeIndex_ = 0;
  viewIndex_ = 0;
}

void DebugLogWindow::release() {
  memory::release(lines_);
  memory::release(colors_);
  // Null pointers let allocate build a new ring and stop the other methods from using the freed
  // one.
  lines_ = nullptr;
  colors_ = nullptr;
}

void DebugLogWindow::setLineColor(std::uint32_t color) {
  if (lines_) colors_[writeIndex_] = color;
}

void DebugLogWindow::print(const char* format, ...) {
  if (!lines_) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(lines_ + static_cast<std::int64_t>(writeIndex_) * kLineSize, kLineSize, format, args);
  va_end(args);
  // Colour 0 means none was chosen, so a colour given by setLineColor survives.
  if (colors_[writeIndex_] == 0) colors_[writeIndex_] = textColor_;
  writeIndex_ = (writeIndex_ + 1) % lineCount_;
  colors_[writeIndex_] = 0;
  viewIndex_ = writeIndex_;
}

void DebugLogWindow::clear() {
  if (!lines_) return;
  writeIndex_ = 0;
  viewIndex_ = 0;
  // A zero first byte is enough to make a line empty.
  for (std::int32_t i = 0; i < lineCount_; ++i) lines_[static_cast<std::int64_t>(i) * kLineSize] = 0;
}

const char* DebugLogWindow::getLine(std::int32_t index) const {
  return lines_ && index >= 0 && index < lineCount_ ? lines_ + static_cast<std::int64_t>(index) * kLineSize : nullptr;
}

std::uint32_t DebugLogWindow::getLineColor(std::int32_t index) const {
  return lines_ && index >= 0 && index < lineCount_ ? colors_[index] : 0;
}

void DebugLogWindow::clearVisibleRows() {
  if (!lines_) return;
  writeIndex_ = 0;
  viewIndex_ = 0;
  const std::int32_t rows = visibleRows();
  for (std::int32_t i = 0; i < rows; ++i) lines_[static_cast<std::int64_t>(i) * kLineSize] = 0;
}

void DebugLogWindow::scrollBack(std::int32_t n) {
  if (!lines_ || lineCount_ <= 0) return;
  // Any n lands inside the ring.
  const std::int64_t back = static_cast<std::int64_t>(n) % lineCount_;
  // With 100 lines and the write index at 5, n = 10 gives -5 and so 95. A negative n goes forward,
  // as % keeps its sign: from 95, n = -10 gives 105 and so 5.
  std::int64_t view = static_cast<std::int64_t>(writeIndex_) - back;
  if (view < 0) view += lineCount_;
  if (view >= lineCount_) view -= lineCount_;
  viewIndex_ = static_cast<std::int32_t>(view);
}

void DebugLogWindow::setTitle(const char* format, std::int32_t value) {
  if (!format) return;
  // The title is a format of one int, as the owners write it.
  std::snprintf(title_, sizeof title_, format, static_cast<int>(value));
}

std::int32_t DebugLogWindow::visibleRows() const {
  // Written as negations so that a NaN size also gives 0 rows.
  if (!(fontSize_ > 0.0f) || !(height_ > 0.0f)) return 0;
  const float rows = height_ / fontSize_;
  // Compared as floats first, so a huge quotient is never cast; 400 / 12 gives 33 rows.
  const std::int32_t count = rows >= static_cast<float>(lineCount_) ? lineCount_ : static_cast<std::int32_t>(rows);
  return count < 0 ? 0 : count;
}

void DebugLogWindow::draw(ProfilerCanvas& canvas, float x, float y) const {
  if (!lines_ || !visible_) return;
  LayerListElement* saved = canvas.getLayer();
  canvas.setLayerIndex(Profiler::kDebugLayer);
  canvas.drawRect(x - offsetX_, y - offsetY_ + fontSize_, width_, height_, bodyColor_);
  canvas.drawRect(x - offsetX_, y - offsetY_, width_, fontSize_, titleBarColor_);
  canvas.drawText(x, y, title_, fontSize_, fontSize_, textColor_, 0xFF000000u);
  canvas.drawText(x + width_ - fontSize_, y, "1", fontSize_, fontSize_, textColor_, 0xFF000000u);

  const std::int32_t rows = visibleRows();
  // One wrap is enough, as rows is at most the line count: view index 5, 33 rows and 100 lines
  // give -27, so slot 73 is the top row.
  std::int32_t first = viewIndex_ - rows + 1;
  if (first < 0) first += lineCount_;
  float rowY = y + fontSize_;
  for (std::int32_t k = 0; k < rows; ++k) {
    std::int32_t slot = first + k;
    if (slot >= lineCount_) slot -= lineCount_;
    const char* line = lines_ + static_cast<std::int64_t>(slot) * kLineSize;
    // rowY stays put, so the next filled line takes this row.
    if (line[0] == '\0') continue;
    char text[kLineSize];
    // A copy, since the trimming below cuts it and the ring must keep the full line.
    std::snprintf(text, sizeof text, "%s", line);
    std::size_t length = std::strlen(text);
    while (length > 0 && canvas.measureText(text, fontSize_) > width_) text[--length] = '\0';
    if (length == 0) continue;
    canvas.drawText(x, rowY, text, fontSize_, fontSize_, colors_[slot], 0xFF000000u);
    rowY += fontSize_;
  }
  canvas.setLayer(saved);
}

}  // namespace ovn

#include "engine/diag/debug_log_window.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"

namespace ovn {

DebugLogWindow::DebugLogWindow(const char* title, std::int32_t lineCount) : lineCount_(lineCount) {
  if (title) std::snprintf(title_, sizeof title_, "%s", title);
  allocate(lineCount);
}

void DebugLogWindow::allocate(std::int32_t lineCount) {
  if (lineCount <= 0 || lines_) return;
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
  if (colors_[writeIndex_] == 0) colors_[writeIndex_] = textColor_;
  writeIndex_ = (writeIndex_ + 1) % lineCount_;
  colors_[writeIndex_] = 0;
  viewIndex_ = writeIndex_;
}

void DebugLogWindow::clear() {
  if (!lines_) return;
  writeIndex_ = 0;
  viewIndex_ = 0;
  for (std::int32_t i = 0; i < lineCount_; ++i) lines_[static_cast<std::int64_t>(i) * kLineSize] = 0;
}

const char* DebugLogWindow::getLine(std::int32_t index) const {
  return lines_ && index >= 0 && index < lineCount_ ? lines_ + static_cast<std::int64_t>(index) * kLineSize : nullptr;
}

std::uint32_t DebugLogWindow::getLineColor(std::int32_t index) const {
  return lines_ && index >= 0 && index < lineCount_ ? colors_[index] : 0;
}

}  // namespace ovn

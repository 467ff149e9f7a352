/*
 * Collects draw error texts through one static pointer to the living log, because the echo
 * callback receives nothing but the text.
 */
#include "tests/support/draw_error_log.h"

#include "engine/core/draw_error.h"

namespace ovn::test {

DrawErrorLog* DrawErrorLog::current_ = nullptr;

DrawErrorLog::DrawErrorLog() {
  resetDrawErrors();
  // Set before the echo is installed, so the first report already finds its log; the destructor
  // undoes this in reverse.
  current_ = this;
  setDrawErrorEcho(&DrawErrorLog::echo);
}

DrawErrorLog::~DrawErrorLog() {
  setDrawErrorEcho(nullptr);
  current_ = nullptr;
  resetDrawErrors();
}

std::vector<std::string> DrawErrorLog::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void DrawErrorLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

void DrawErrorLog::echo(const char* text) {
  if (DrawErrorLog* log = current_) {
    std::lock_guard<std::mutex> lock(log->mutex_);
    log->lines_.emplace_back(text);
  }
}

}  // namespace ovn::test

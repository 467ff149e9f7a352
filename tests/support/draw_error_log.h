#pragma once
// The draw errors reported (engine/core/draw_error.h) while a log lives:
// it forgets the errors reported before it, takes the echo, and on its end
// gives the echo back to none and forgets again. One log at a time.

#include <mutex>
#include <string>
#include <vector>

namespace ovn::test {

class DrawErrorLog {
public:
  DrawErrorLog();
  ~DrawErrorLog();
  DrawErrorLog(const DrawErrorLog&) = delete;
  DrawErrorLog& operator=(const DrawErrorLog&) = delete;

  // Each first report's whole text, in order.
  std::vector<std::string> lines() const;
  void clear();

private:
  static void echo(const char* text);
  static DrawErrorLog* current_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace ovn::test

#pragma once
// An X server of a test's own: Xvfb, started by the test on a display
// number the server takes free itself (-displayfd: it claims the first
// number whose lock it can make), with a screen of the given size and 24-bit
// colour, reachable only through its local socket. The start waits at most
// 10 s for the server to say its number; the destructor ends it by its pid
// (SIGTERM, at most 5 s, then SIGKILL).
//
// Tests that need it skip (GTEST_SKIP) when the Xvfb program is missing;
// scripts/install-deps.sh installs it, so CI runs them.

#include <memory>
#include <string>
#include <vector>

namespace ovn::test {

class ChildProcess;

class XvfbServer {
public:
  // The Xvfb program found on PATH, empty when there is none.
  static std::string program();

  // extra: further arguments of the server (e.g. "-extension", "MIT-SHM"
  // to leave an extension out).
  XvfbServer(int width, int height, const std::vector<std::string>& extra = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool started() const { return !name_.empty(); }
  // ":N", empty when the server did not start.
  const std::string& name() const { return name_; }
  // Why it did not start.
  const std::string& failure() const { return failure_; }

private:
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  std::string failure_;
};

}  // namespace ovn::test

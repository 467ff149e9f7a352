/*
 * Finds the Xvfb program, starts it as a child process and turns the number it prints into a
 * display name. The constructor does not throw on the failures it checks for: it fills failure_
 * and returns early, so name_ stays empty and started() is false.
 */
#include "tests/support/display/xvfb.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/child_process.h"

namespace ovn::test {

std::string XvfbServer::program() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  // With "/usr/bin:/bin" (13 characters) at goes 0, 9, 14: the last folder has no colon after it,
  // so its end is the string's length and the next at ends the loop. An empty entry is skipped.
  while (at <= folders.size()) {
    std::size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(at, end - at) + "/Xvfb";
    if (end > at && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

XvfbServer::XvfbServer(int width, int height, const std::vector<std::string>& extra) {
  const std::string xvfb = program();
  if (xvfb.empty()) {
    failure_ = "no Xvfb program on PATH";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd 1: the number it took, on standard output. -noreset: the
  // server stays as it is when its last client goes.
  std::vector<std::string> arguments{"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  server_ = std::make_unique<ChildProcess>(xvfb, arguments, "/");
  if (!server_->started()) {
    failure_ = "Xvfb did not start";
    return;
  }
  if (!server_->waitForOutput("", std::chrono::seconds(10)) || server_->output().empty()) {
    failure_ = "Xvfb gave no display number within 10 s";
    for (const ChildProcess::Line& line : server_->errors()) failure_ += "\n" + line.text;
    return;
  }
  const std::string number = server_->output().front().text;
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    failure_ = "Xvfb said \"" + number + "\" for its display number";
    return;
  }
  // Set last, after every check has passed: an output of "99" gives ":99".
  name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  // There is no child at all when the program was not found.
  if (!server_ || !server_->started()) return;
  server_->signal(SIGTERM);
  int code = 0;
  server_->waitForExit(std::chrono::seconds(5), &code);  // else the ChildProcess kills it
}

}  // namespace ovn::test

#pragma once
// A program run by a test: started in a working folder with its standard
// output and error on pipes, read line by line with bounded waits, sent
// signals, and killed when the test lets go of it while it still runs.
//
// Every wait has a bound and reports whether it was met, so a test of a
// program that hangs fails instead of hanging.

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ovn::test {

class ChildProcess {
public:
  using Clock = std::chrono::steady_clock;

  struct Line {
    std::string text;
    Clock::time_point at;  // when it was read
  };

  // Starts program with arguments in folder; started() tells whether it did.
  // environment holds "NAME=value" entries the program gets in place of (or
  // beside) the test's own.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& environment = {});
  // Kills (SIGKILL) and reaps the program when it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends signal to the program; false when it does not run.
  bool signal(int signal);
  // Read until a new line of standard output (of standard error) contains
  // text (true) or timeout passes or the stream ends (false).
  bool waitForOutput(const std::string& text, Clock::duration timeout) { return waitFor(out_, text, timeout); }
  bool waitForError(const std::string& text, Clock::duration timeout) { return waitFor(err_, text, timeout); }
  // Reads what the program writes, waiting at most timeout for something:
  // false once both streams have ended. A test that waits on several
  // programs reads each in turn, so that none stalls on a full pipe.
  bool read(Clock::duration timeout) { return pump(Clock::now() + timeout); }
  // Both streams have ended: the program has ended or is ending.
  bool ended() const { return out_.fd < 0 && err_.fd < 0; }
  // Reads until the program has ended and reaps it, at most timeout: true
  // with its exit code (or 128 + the signal that ended it), false when it
  // still runs.
  bool waitForExit(Clock::duration timeout, int* exitCode);

  const std::vector<Line>& output() const { return out_.lines; }
  const std::vector<Line>& errors() const { return err_.lines; }
  // When the program was seen ending (both streams at their end).
  Clock::time_point endedAt() const { return endedAt_; }

private:
  struct Stream {
    int fd = -1;
    std::string partial;
    std::vector<Line> lines;
  };
  // Reads what is there, waiting at most until deadline for something;
  // false once both streams have ended.
  bool pump(Clock::time_point deadline);
  static bool drain(Stream& stream);
  bool waitFor(Stream& stream, const std::string& text, Clock::duration timeout);

  pid_t pid_ = -1;
  bool reaped_ = false;
  Stream out_;
  Stream err_;
  Clock::time_point endedAt_{};
};

}  // namespace ovn::test

// The child's side of a two-process test: a condition that fails ends the
// child at once with exit code 1, naming the condition and its line on
// standard output, which the parent reads.
#define GUEST_CHECK(cond)                                            \
  do {                                                               \
    if (!(cond)) {                                                   \
      std::printf("guest failed: %s (line %d)\n", #cond, __LINE__); \
      std::fflush(stdout);                                           \
      std::_Exit(1);                                                 \
    }                                                                \
  } while (0)

namespace ovn::test {

// A line the parent waits for, written at once.
inline void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace ovn::test

#include "engine/app/shutdown_watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/thread.h"
#include "platform/clock/clock.h"
#include "tests/support/bounded_wait.h"

namespace ovn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// "Stuck" blocks in a read of a pipe (a call the engine does not know as a
// wait on another thread), "Waiter" waits on a semaphore it is never given.
class HeldThreads {
public:
  HeldThreads() {
    if (::pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
    sema_.create(0, 1);
    thread::ThreadDescription stuck;
    stuck.entry = [](void* fd) {
      char byte;
      (void)!::read(*static_cast<int*>(fd), &byte, 1);
    };
    stuck.argument = &pipe_[0];
    stuck_ = new thread::Thread("Stuck", stuck);
    thread::ThreadDescription waiter;
    waiter.entry = [](void* sema) { static_cast<thread::Sema*>(sema)->wait(); };
    waiter.argument = &sema_;
    waiter_ = new thread::Thread("Waiter", waiter);
  }
  ~HeldThreads() {
    (void)!::write(pipe_[1], "x", 1);
    sema_.release();
    stuck_->join();
    waiter_->join();
    delete stuck_;
    delete waiter_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  // Both run and the waiter has reached its wait.
  static bool settled() {
    bool stuck = false;
    bool waiting = false;
    for (const thread::RunningThread& t : thread::runningThreads()) {
      stuck = stuck || std::strcmp(t.name, "Stuck") == 0;
      waiting = waiting || (std::strcmp(t.name, "Waiter") == 0 && t.waiting);
    }
    return stuck && waiting;
  }

private:
  int pipe_[2] = {-1, -1};
  thread::Sema sema_;
  thread::Thread* stuck_ = nullptr;
  thread::Thread* waiter_ = nullptr;
};

TEST(ShutdownWatchdog, NamesTheThreadsThatHoldTheOthersUp) {
  {
    HeldThreads held;
    ASSERT_TRUE(test::eventually(&HeldThreads::settled));
    const std::string line = ShutdownWatchdog::report(ShutdownWatchdog::kTimeoutUs);
    EXPECT_THAT(line, HasSubstr("Fatal Error: "));
    EXPECT_THAT(line, HasSubstr("Stuck"));
    EXPECT_THAT(line, Not(HasSubstr("Waiter")));
    EXPECT_THAT(line, HasSubstr(" did not stop within " + std::to_string(ShutdownWatchdog::kTimeoutUs / 1000000) +
                                " s of the request to end"));
  }
  // With nothing running, the first thread is the one.
  ASSERT_TRUE(test::eventually([] { return thread::runningThreads().empty(); }));
  EXPECT_EQ(ShutdownWatchdog::report(2500000),
            "Fatal Error: the process's first thread did not stop within 2.5 s of the request to end");
}

TEST(ShutdownWatchdog, StoppedInTimeLeavesTheProcessAlone) {
  ShutdownWatchdog watchdog;
  watchdog.start();
  watchdog.start();
  watchdog.stop();
  watchdog.stop();
  EXPECT_TRUE(thread::runningThreads().empty());
}

TEST(ShutdownWatchdogDeathTest, EndsTheProcessWhenAThreadDoesNotStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HeldThreads held;
        if (!test::eventually(&HeldThreads::settled)) std::_Exit(0);
        platform::clock::setManual(true);
        ShutdownWatchdog watchdog;
        watchdog.start();
        // The watchdog may take its start time after a first step of the
        // clock: step on, a bounded number of times; a watchdog that does
        // not fire lets the statement end, which fails the test.
        for (int step = 0; step < 200; ++step) {
          platform::clock::advanceNs(ShutdownWatchdog::kTimeoutUs * 1000);
          ::poll(nullptr, 0, 100);
        }
      },
      ::testing::ExitedWithCode(ShutdownWatchdog::kExitCode),
      "^Fatal Error: Stuck did not stop within " + std::to_string(ShutdownWatchdog::kTimeoutUs / 1000000) +
          " s of the request to end\n$");
}

}  // namespace
}  // namespace ovn

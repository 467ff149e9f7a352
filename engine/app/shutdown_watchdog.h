#pragma once
// ShutdownWatchdog: ends the process when the game does not stop in time
// after it was told to end in any case (the third close request).
//
// start runs the engine thread "ShutdownWatchdog", which waits on the
// platform clock; when stop has not come within the time, it writes one line
// to standard error naming the threads that did not stop and ends the
// process at once with kExitCode (no destructors, no exit handlers: the
// threads it names may hold anything).
//
// The threads named are the engine threads still running that are not
// waiting on another thread: the ones that hold the others up. When every
// one is waiting they are all named; when none runs, the process's first
// thread is.
//
// Threads: start and stop on one thread (the first thread).

#include <cstdint>
#include <string>

#include "engine/core/sanitized_build.h"

namespace ovn {

namespace thread {
class Event;
class Thread;
}  // namespace thread

class ShutdownWatchdog {
public:
  // 5 s of the default build's time: a sanitized build's threads take
  // that many times longer to stop.
  static constexpr std::int64_t kTimeoutUs = std::int64_t{5000000} * kSanitizerSlowdown;
  static constexpr int kExitCode = 3;

  ShutdownWatchdog() = default;
  // Stops the watch.
  ~ShutdownWatchdog();
  ShutdownWatchdog(const ShutdownWatchdog&) = delete;
  ShutdownWatchdog& operator=(const ShutdownWatchdog&) = delete;

  // Starts the watch; nothing when it runs already.
  void start(std::int64_t timeoutUs = kTimeoutUs);
  // The game has stopped: ends the watch and joins its thread; nothing when
  // it does not run.
  void stop();

  // The line written when the time runs out, without its line end:
  // "Fatal Error: <names> did not stop within <s> s of the request to end".
  static std::string report(std::int64_t timeoutUs);

private:
  static void watch(void* self);

  thread::Event* stopped_ = nullptr;
  thread::Thread* thread_ = nullptr;
  std::int64_t timeoutUs_ = kTimeoutUs;
};

}  // namespace ovn

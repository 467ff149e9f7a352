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

namespace ovn {

// How many times slower this build runs the game's work than the default
// build: a sanitized build's threads take that much longer to stop
// (ThreadSanitizer's over ten times on a loaded machine).
#if defined(__SANITIZE_THREAD__)
inline constexpr std::int64_t kShutdownSlowdown = 12;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr std::int64_t kShutdownSlowdown = 4;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr std::int64_t kShutdownSlowdown = 12;
#elif __has_feature(address_sanitizer)
inline constexpr std::int64_t kShutdownSlowdown = 4;
#else
inline constexpr std::int64_t kShutdownSlowdown = 1;
#endif
#else
inline constexpr std::int64_t kShutdownSlowdown = 1;
#endif

namespace thread {
class Event;
class Thread;
}  // namespace thread

class ShutdownWatchdog {
public:
  // 5 s of the default build's time.
  static constexpr std::int64_t kTimeoutUs = 5000000 * kShutdownSlowdown;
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

/*
 * Ends the process from a separate thread when a shutdown takes too long. start launches a thread
 * that waits on an event with a timeout; stop sets the event and joins the thread, while an
 * expired wait writes the report and exits. A non-null thread_ marks a running watch, which makes
 * repeated calls of start and stop harmless.
 */
#include "engine/app/shutdown_watchdog.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/core/thread.h"

namespace ovn {

ShutdownWatchdog::~ShutdownWatchdog() { stop(); }

void ShutdownWatchdog::start(std::int64_t timeoutUs) {
  if (thread_) return;
  // The timeout and the event must be in place before the thread is created, because watch reads
  // both.
  timeoutUs_ = timeoutUs;
  stopped_ = new thread::Event("ShutdownWatchdog", true, false);
  thread::ThreadDescription description;
  description.entry = &ShutdownWatchdog::watch;
  description.argument = this;
  thread_ = new thread::Thread("ShutdownWatchdog", description);
}

void ShutdownWatchdog::stop() {
  if (!thread_) return;
  stopped_->set();
  // The join comes before the event is deleted, since the thread may still be inside its wait.
  thread_->join();
  delete thread_;
  thread_ = nullptr;
  delete stopped_;
  stopped_ = nullptr;
}

std::string ShutdownWatchdog::report(std::int64_t timeoutUs) {
  const std::vector<thread::RunningThread> running = thread::runningThreads();
  bool anyBusy = false;
  for (const thread::RunningThread& t : running) anyBusy = anyBusy || !t.waiting;
  std::string names;
  for (const thread::RunningThread& t : running) {
    // With A waiting and B busy only B is named; with both waiting the line reads "A, B".
    if (anyBusy && t.waiting) continue;
    if (!names.empty()) names += ", ";
    names += t.name;
  }
  if (names.empty()) names = "the process's first thread";
  char seconds[32];
  // %g drops trailing zeros: 5000000 gives "5" and 1500000 gives "1.5".
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeoutUs) / 1e6);
  return "Fatal Error: " + names + " did not stop within " + seconds + " s of the request to end";
}

void ShutdownWatchdog::watch(void* argument) {
  auto* self = static_cast<ShutdownWatchdog*>(argument);
  if (self->stopped_->wait(self->timeoutUs_) == thread::Event::kSignalled) return;
  // Written past stdio: a stuck thread may hold the stream's lock.
  const std::string line = report(self->timeoutUs_) + "\n";
  (void)!::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(kExitCode);
}

}  // namespace ovn

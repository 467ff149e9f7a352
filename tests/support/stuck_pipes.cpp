#include "tests/support/stuck_pipes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovn::test {

namespace {

constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

StuckPipes::StuckPipes(std::chrono::seconds bound) : bound_(bound), rescuer_([this] { rescue(); }) {}

StuckPipes::~StuckPipes() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  rescuer_.join();
  for (const std::string& path : paths_) ::unlink(path.c_str());
}

bool StuckPipes::mkpipe(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  paths_.push_back(path);
  return true;
}

bool StuckPipes::rescued() {
  std::lock_guard<std::mutex> lock(mutex_);
  return rescued_;
}

void StuckPipes::rescue() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_for(lock, bound_, [this] { return done_; })) return;
  // Opening a pipe read-write never waits on Linux and counts as a writer:
  // a reader stuck in its open returns, and reads the end of the file once
  // the descriptor is closed again.
  while (!done_) {
    for (const std::string& path : paths_) {
      const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      rescued_ = true;
      ::close(fd);
    }
    wake_.wait_for(lock, kRetry, [this] { return done_; });
  }
}

}  // namespace ovn::test

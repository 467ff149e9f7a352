#pragma once
// The bounded wait of thread tests: polls done() until it holds, false after
// 30 s of real time, so a test waiting for another thread fails instead of
// hanging.

#include <chrono>
#include <thread>

namespace ovn::test {

template <class Done>
bool eventually(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace ovn::test

#pragma once
// RecursiveSpinLock: the lock of the light-data registries. The owning
// thread may lock again (each lock matched by an unlock); other threads
// spin on a compare-and-swap, yielding between tries. Zero-initialised
// objects are unlocked, so a registry's lock works before any constructor
// of its translation unit has run.

#include <atomic>
#include <cstdint>

#include "engine/core/thread.h"

namespace vask {

struct RecursiveSpinLock {
  std::atomic<std::int32_t> locked{0};
  std::int32_t depth = 0;  // further locks of the owner
  std::atomic<std::uint32_t> owner{0};

  void lock() {
    const std::uint32_t self = ovn::thread::currentThreadId();
    if (owner.load(std::memory_order_relaxed) == self && locked.load(std::memory_order_relaxed) == 1) {
      ++depth;
      return;
    }
    std::int32_t expected = 0;
    while (!locked.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      expected = 0;
      ovn::thread::sleepMs(0);
    }
    owner.store(self, std::memory_order_relaxed);
  }

  void unlock() {
    if (depth > 0) {
      --depth;
      return;
    }
    owner.store(0, std::memory_order_relaxed);
    locked.store(0, std::memory_order_release);
  }
};

// Scope guard of a RecursiveSpinLock.
class SpinLockScope {
public:
  explicit SpinLockScope(RecursiveSpinLock& lock) : lock_(lock) { lock_.lock(); }
  ~SpinLockScope() { lock_.unlock(); }
  SpinLockScope(const SpinLockScope&) = delete;
  SpinLockScope& operator=(const SpinLockScope&) = delete;

private:
  RecursiveSpinLock& lock_;
};

}  // namespace vask

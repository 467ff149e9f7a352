#pragma once
// Library-wide state of the HID pad library shared by its parts: the
// started and run flags, the three locks, the allocation hooks, the sleeps
// of its threads, and the internal result codes passed between its layers.
//
// The flags are single-byte atomics read outside the locks. The locks live
// for the whole process (an operation racing Libpad_End finds them missing
// through locksReady and returns, it never touches a destroyed lock).

#include <atomic>
#include <cstdint>

#include "engine/core/thread.h"
#include "platform/hid/hid.h"

namespace ovn::libpad {

// Internal result codes (never returned to the game as they are).
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kPortAlreadyOpen = static_cast<std::int32_t>(0x80010001u);
constexpr std::int32_t kBadIndex = static_cast<std::int32_t>(0x80010002u);
constexpr std::int32_t kNoMemory = static_cast<std::int32_t>(0x80010004u);
constexpr std::int32_t kTooLong = static_cast<std::int32_t>(0x80010028u);
constexpr std::int32_t kHidFailed = static_cast<std::int32_t>(0x8001002Bu);
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0x8001002Du);
constexpr std::int32_t kNoSlot = static_cast<std::int32_t>(0x80010037u);

struct LibraryState {
  std::atomic<std::uint8_t> started{0};
  std::atomic<std::uint8_t> locksReady{0};
  std::atomic<std::uint8_t> systemButtons{0};
  std::atomic<std::uint8_t> runWatcher{0};
  std::atomic<std::uint8_t> runReaders{0};
  std::atomic<std::uint8_t> runWriter{0};
  std::atomic<std::uint32_t> timerPeriod{1};
  std::atomic<void* (*)(std::uint64_t)> allocate{nullptr};
  std::atomic<void (*)(void*)> release{nullptr};

  // Device lock before port table lock before queue lock.
  thread::Mutex deviceLock;
  thread::Mutex portLock;
  thread::Mutex queueLock;

  // The watcher's 500 ms waits and the readers' pauses; woken at stop.
  platform::hid::Sleeper watcherSleep;
  platform::hid::Sleeper readerSleep;
};

LibraryState& library();

// Through the hooks (the C runtime's when none); null on failure.
void* allocate(std::uint64_t size);
void release(void* pointer);
// Allocates size bytes, zeroed.
void* allocateZeroed(std::uint64_t size);

// A thread created suspended in memory from the hooks, so that its owner
// keeps it before it can run (and end); null when it cannot be started.
thread::Thread* createThread(const char* name, thread::ThreadEntry entry, void* argument, std::int32_t priority);
// Lets a thread that never ran go, joins it and frees it; t becomes null.
void destroyThread(thread::Thread*& t);

// Host time in microseconds: the millisecond timer x 1000.
std::uint64_t hostTimeUs();

// The readers' pause: the timer resolution raised, then 2 ms from
// sinceNs (a platform-clock reading); returns early at stop.
void readerPause(std::int64_t sinceNs);

}  // namespace ovn::libpad

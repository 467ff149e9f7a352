#pragma once
// Threads and synchronisation objects of the engine (namespace ovn::thread).
//
// Every thread of the program other than the process's first one is an
// ovn::thread::Thread. Mutexes are re-entrant for the thread that holds them.
// No operation reports failure: a wait on an object that was never created
// returns at once.

#include <cstdint>
#include <pthread.h>
#include <vector>

namespace ovn::thread {

using ThreadEntry = void (*)(void* argument);

// Filled by the creator before constructing a Thread.
struct ThreadDescription {
  ThreadEntry entry = nullptr;
  void* argument = nullptr;
  std::uint32_t stackSize = 0;    // bytes; 0 means the system default
  std::int32_t priority = 0;      // -1 below normal, 0 normal, 1 above normal, 2 highest
  std::uint32_t affinity = 0xFFFFFFFFu;  // bit i: processor i; all bits: any of the first 32
  std::int32_t startFlag = 1;     // 1 starts at once, 0 creates the thread suspended
};

// A named operating-system thread. The owner joins it before destroying it;
// the destructor neither stops nor waits for the thread.
class Thread {
public:
  enum State : std::int32_t { kSuspended = 0, kRunning = 1, kFinished = 2 };

  // name: shorter than 32 characters; the operating system sees at most its
  // first 15.
  Thread(const char* name, const ThreadDescription& description);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Lets a thread created suspended start running. A thread that has already
  // started cannot be held again on this platform: suspend only keeps a
  // thread that has not been resumed yet from starting.
  void resume();
  void suspend();
  // Waits until the entry function has returned. Safe to call more than once.
  void join();

  std::uint32_t id() const { return id_; }
  std::int32_t state() const;
  // False when the operating system refused to create the thread (it never
  // runs; join returns at once).
  bool isCreated() const;
  const char* name() const { return name_; }
  const ThreadDescription& description() const { return description_; }

private:
  static void* start(void* self);

  std::uint32_t id_ = 0;
  char name_[32] = {};
  ThreadDescription description_;
  struct Impl;
  Impl* impl_;
};

class IMutex {
public:
  virtual ~IMutex() = default;
  virtual void lock() = 0;
  virtual void unlock() = 0;
};

// Re-entrant mutex: the thread that holds it may lock it again and must
// unlock it as often.
class Mutex final : public IMutex {
public:
  explicit Mutex(const char* unusedName = nullptr);
  ~Mutex() override;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock() override;
  void unlock() override;

private:
  pthread_mutex_t mutex_;
};

// Scope guard for any IMutex.
class ScopedLock {
public:
  explicit ScopedLock(IMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~ScopedLock() { mutex_.unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

private:
  IMutex& mutex_;
};

// Counting semaphore; invalid until create.
class Sema {
public:
  Sema() = default;
  virtual ~Sema();
  Sema(const Sema&) = delete;
  Sema& operator=(const Sema&) = delete;

  void create(std::int32_t initialCount, std::int32_t maximumCount);
  // Waits count times, each without time-out.
  void wait(std::int32_t count = 1);
  // Adds count; a release that would pass the maximum adds nothing and
  // returns false.
  bool release(std::int32_t count = 1);
  void close();
  bool isValid() const { return impl_ != nullptr; }

private:
  struct Impl;
  Impl* impl_ = nullptr;
};

// Manual- or auto-reset event.
class Event {
public:
  enum WaitResult : std::int32_t { kSignalled = 0, kTimeout = 1, kFailed = 2 };

  Event(const char* unusedName, bool manualReset, bool initialState);
  virtual ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // timeoutUs: microseconds of the platform clock (a test's manual clock
  // runs it out), rounded up to whole milliseconds; -1 waits without
  // time-out. An auto-reset event is reset by the wait it releases.
  std::int32_t wait(std::int64_t timeoutUs = -1);
  // The same on the monotonic clock, whatever the platform clock: for a
  // polling pause, which must end on time even while the one thread that
  // moves a test's manual clock is itself waiting for the poller.
  std::int32_t waitRealTime(std::int64_t timeoutUs);

private:
  struct Impl;
  Impl* impl_;
};

// An engine thread whose entry function has not returned yet.
struct RunningThread {
  char name[32];
  // Blocked in a wait on another thread: a semaphore, an event, a join, or a
  // mutex another thread holds.
  bool waiting;
};
// Every engine thread still running other than the caller, in the order
// they started; for the report of a shutdown that does not end.
std::vector<RunningThread> runningThreads();

void sleepMs(std::uint32_t milliseconds);
// Rounds up to whole milliseconds: 1 to 1000 sleep 1 ms, 0 sleeps 0.
void sleepUs(std::uint32_t microseconds);
[[noreturn]] void exitCurrentThread();
std::uint32_t currentThreadId();

}  // namespace ovn::thread

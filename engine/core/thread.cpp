#include "engine/core/thread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <limits.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/clock/clock.h"

namespace ovn::thread {

namespace {

// The running engine threads: each entry lives on its thread's stack while
// the entry function runs.
struct RunningEntry {
  char name[32] = {};
  std::atomic<std::int32_t> waits{0};
  RunningEntry* previous = nullptr;
  RunningEntry* next = nullptr;
};

pthread_mutex_t runningMutex = PTHREAD_MUTEX_INITIALIZER;
RunningEntry* runningFirst = nullptr;
RunningEntry* runningLast = nullptr;
thread_local RunningEntry* currentEntry = nullptr;

// Lists the calling thread while it lives (also through pthread_exit, which
// unwinds the stack).
class RunningScope {
public:
  explicit RunningScope(const char* name) {
    std::memcpy(entry_.name, name, sizeof entry_.name);
    pthread_mutex_lock(&runningMutex);
    entry_.previous = runningLast;
    (runningLast ? runningLast->next : runningFirst) = &entry_;
    runningLast = &entry_;
    pthread_mutex_unlock(&runningMutex);
    currentEntry = &entry_;
  }
  ~RunningScope() {
    currentEntry = nullptr;
    pthread_mutex_lock(&runningMutex);
    (entry_.previous ? entry_.previous->next : runningFirst) = entry_.next;
    (entry_.next ? entry_.next->previous : runningLast) = entry_.previous;
    pthread_mutex_unlock(&runningMutex);
  }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

private:
  RunningEntry entry_;
};

// Marks the calling engine thread as waiting on another while it lives.
class WaitMark {
public:
  WaitMark() : entry_(currentEntry) {
    if (entry_) entry_->waits.fetch_add(1, std::memory_order_relaxed);
  }
  ~WaitMark() {
    if (entry_) entry_->waits.fetch_sub(1, std::memory_order_relaxed);
  }
  WaitMark(const WaitMark&) = delete;
  WaitMark& operator=(const WaitMark&) = delete;

private:
  RunningEntry* entry_;
};

}  // namespace

// ---------------------------------------------------------------- Thread

struct Thread::Impl {
  pthread_t handle{};
  bool created = false;
  bool joined = false;
  std::atomic<std::int32_t> state{0};
  std::atomic<std::uint32_t> tid{0};
  // A suspended thread waits at this gate before calling its entry function.
  pthread_mutex_t gateMutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t gateCond = PTHREAD_COND_INITIALIZER;
  bool released = false;
  pthread_mutex_t joinMutex = PTHREAD_MUTEX_INITIALIZER;
};

Thread::Thread(const char* name, const ThreadDescription& description)
    : description_(description), impl_(new Impl) {
  if (name) {
    std::strncpy(name_, name, sizeof(name_) - 1);
  }
  impl_->released = description.startFlag != 0;
  impl_->state.store(description.startFlag != 0 ? kRunning : kSuspended);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (static_cast<std::int32_t>(description.stackSize) > 0) {
    size_t size = std::max<size_t>(description.stackSize, PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attr, size);
  }
  impl_->created = pthread_create(&impl_->handle, &attr, &Thread::start, this) == 0;
  pthread_attr_destroy(&attr);

  if (impl_->created) {
    // Processors beyond the first 32 are never named by the mask; bits for
    // processors the machine lacks are dropped, and an empty result leaves the
    // thread free to run anywhere.
    cpu_set_t set;
    CPU_ZERO(&set);
    long processors = sysconf(_SC_NPROCESSORS_CONF);
    int usable = 0;
    for (int i = 0; i < 32 && i < processors; ++i) {
      if (description.affinity & (1u << i)) {
        CPU_SET(i, &set);
        ++usable;
      }
    }
    if (usable > 0 && description.affinity != 0xFFFFFFFFu) {
      pthread_setaffinity_np(impl_->handle, sizeof(set), &set);
    }
    // Thread priorities need privileges on Linux; the value is kept in the
    // description and otherwise has no effect here.
  }
  // The id is the kernel's thread id, which the new thread publishes itself
  // at the gate: waiting there, not spinning, leaves the processor to it.
  if (impl_->created) {
    pthread_mutex_lock(&impl_->gateMutex);
    while (impl_->tid.load(std::memory_order_acquire) == 0) pthread_cond_wait(&impl_->gateCond, &impl_->gateMutex);
    pthread_mutex_unlock(&impl_->gateMutex);
  }
  id_ = impl_->tid.load();
}

Thread::~Thread() {
  if (impl_->created && !impl_->joined) {
    // The owner should have joined; a detached thread at least frees itself.
    if (!impl_->released) resume();
    pthread_detach(impl_->handle);
  }
  pthread_cond_destroy(&impl_->gateCond);
  pthread_mutex_destroy(&impl_->gateMutex);
  pthread_mutex_destroy(&impl_->joinMutex);
  delete impl_;
}

void* Thread::start(void* raw) {
  Thread* self = static_cast<Thread*>(raw);
  Impl* impl = self->impl_;
  // Linux keeps at most 15 characters of a thread's name.
  char shortName[16] = {};
  std::memcpy(shortName, self->name_, sizeof(shortName) - 1);
  pthread_setname_np(pthread_self(), shortName);
  // The creator waits at the gate for the id; the same condition then
  // holds this thread until it is released (broadcasts wake both waits).
  pthread_mutex_lock(&impl->gateMutex);
  impl->tid.store(static_cast<std::uint32_t>(syscall(SYS_gettid)), std::memory_order_release);
  pthread_cond_broadcast(&impl->gateCond);
  while (!impl->released) pthread_cond_wait(&impl->gateCond, &impl->gateMutex);
  pthread_mutex_unlock(&impl->gateMutex);

  {
    RunningScope running(self->name_);
    if (self->description_.entry) self->description_.entry(self->description_.argument);
  }
  impl->state.store(kFinished, std::memory_order_release);
  return nullptr;
}

void Thread::resume() {
  pthread_mutex_lock(&impl_->gateMutex);
  impl_->released = true;
  pthread_cond_broadcast(&impl_->gateCond);
  pthread_mutex_unlock(&impl_->gateMutex);
  std::int32_t expected = kSuspended;
  impl_->state.compare_exchange_strong(expected, kRunning);
}

void Thread::suspend() {
  pthread_mutex_lock(&impl_->gateMutex);
  bool holdable = !impl_->released;
  pthread_mutex_unlock(&impl_->gateMutex);
  if (holdable) impl_->state.store(kSuspended);
}

void Thread::join() {
  WaitMark waiting;
  pthread_mutex_lock(&impl_->joinMutex);
  if (impl_->created && !impl_->joined) {
    pthread_join(impl_->handle, nullptr);
    impl_->joined = true;
  }
  pthread_mutex_unlock(&impl_->joinMutex);
}

std::int32_t Thread::state() const { return impl_->state.load(std::memory_order_acquire); }

bool Thread::isCreated() const { return impl_->created; }

// ---------------------------------------------------------------- Mutex

Mutex::Mutex(const char*) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }
void Mutex::lock() {
  if (pthread_mutex_trylock(&mutex_) == 0) return;
  WaitMark waiting;
  pthread_mutex_lock(&mutex_);
}
void Mutex::unlock() { pthread_mutex_unlock(&mutex_); }

// ---------------------------------------------------------------- Sema

struct Sema::Impl {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  std::int32_t count = 0;
  std::int32_t maximum = 0;
};

Sema::~Sema() { close(); }

void Sema::create(std::int32_t initialCount, std::int32_t maximumCount) {
  close();
  impl_ = new Impl;
  impl_->count = initialCount;
  impl_->maximum = maximumCount;
}

void Sema::wait(std::int32_t count) {
  if (!impl_) return;
  WaitMark waiting;
  for (std::int32_t i = 0; i < count; ++i) {
    pthread_mutex_lock(&impl_->mutex);
    while (impl_->count == 0) pthread_cond_wait(&impl_->cond, &impl_->mutex);
    --impl_->count;
    pthread_mutex_unlock(&impl_->mutex);
  }
}

bool Sema::release(std::int32_t count) {
  if (!impl_ || count <= 0) return false;
  pthread_mutex_lock(&impl_->mutex);
  bool ok = impl_->count <= impl_->maximum - count;
  if (ok) {
    impl_->count += count;
    pthread_cond_broadcast(&impl_->cond);
  }
  pthread_mutex_unlock(&impl_->mutex);
  return ok;
}

void Sema::close() {
  if (!impl_) return;
  pthread_cond_destroy(&impl_->cond);
  pthread_mutex_destroy(&impl_->mutex);
  delete impl_;
  impl_ = nullptr;
}

// ---------------------------------------------------------------- Event

struct Event::Impl {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond;
  bool manualReset = false;
  bool signalled = false;
};

Event::Event(const char*, bool manualReset, bool initialState) : impl_(new Impl) {
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&impl_->cond, &attr);
  pthread_condattr_destroy(&attr);
  impl_->manualReset = manualReset;
  impl_->signalled = initialState;
}

Event::~Event() {
  pthread_cond_destroy(&impl_->cond);
  pthread_mutex_destroy(&impl_->mutex);
  delete impl_;
}

void Event::set() {
  pthread_mutex_lock(&impl_->mutex);
  impl_->signalled = true;
  if (impl_->manualReset) {
    pthread_cond_broadcast(&impl_->cond);
  } else {
    pthread_cond_signal(&impl_->cond);
  }
  pthread_mutex_unlock(&impl_->mutex);
}

void Event::reset() {
  pthread_mutex_lock(&impl_->mutex);
  impl_->signalled = false;
  pthread_mutex_unlock(&impl_->mutex);
}

std::int32_t Event::waitRealTime(std::int64_t timeoutUs) {
  if (timeoutUs < 0) return wait(-1);
  WaitMark waiting;
  const std::int64_t ms = std::min<std::int64_t>((timeoutUs + 999) / 1000, std::int64_t{1} << 40);
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const std::int64_t ns = until.tv_nsec + (ms % 1000) * 1000000LL;
  until.tv_sec += static_cast<time_t>(ms / 1000 + ns / 1000000000LL);
  until.tv_nsec = static_cast<long>(ns % 1000000000LL);
  pthread_mutex_lock(&impl_->mutex);
  std::int32_t result = kSignalled;
  while (!impl_->signalled) {
    const int rc = pthread_cond_timedwait(&impl_->cond, &impl_->mutex, &until);
    if (rc == ETIMEDOUT) {
      result = impl_->signalled ? kSignalled : kTimeout;
      break;
    }
    if (rc != 0) {
      result = kFailed;
      break;
    }
  }
  if (result == kSignalled && !impl_->manualReset) impl_->signalled = false;
  pthread_mutex_unlock(&impl_->mutex);
  return result;
}

std::int32_t Event::wait(std::int64_t timeoutUs) {
  WaitMark waiting;
  pthread_mutex_lock(&impl_->mutex);
  std::int32_t result = kSignalled;
  if (timeoutUs < 0) {
    while (!impl_->signalled) pthread_cond_wait(&impl_->cond, &impl_->mutex);
  } else {
    // The deadline is on the platform clock, so a test's manual clock runs
    // it out; a manual clock moves only when someone moves it, so it is
    // read again after each millisecond of real waiting.
    const std::int64_t ms = std::min<std::int64_t>((timeoutUs + 999) / 1000, std::int64_t{1} << 40);
    const std::int64_t deadline = platform::clock::nowNs() + ms * 1000000LL;
    while (!impl_->signalled) {
      const std::int64_t left = deadline - platform::clock::nowNs();
      if (left <= 0) {
        result = kTimeout;
        break;
      }
      const std::int64_t slice = platform::clock::isManual() ? std::min<std::int64_t>(left, 1000000LL) : left;
      timespec until{};
      clock_gettime(CLOCK_MONOTONIC, &until);
      const std::int64_t ns = until.tv_nsec + slice % 1000000000LL;
      until.tv_sec += static_cast<time_t>(slice / 1000000000LL + ns / 1000000000LL);
      until.tv_nsec = static_cast<long>(ns % 1000000000LL);
      const int rc = pthread_cond_timedwait(&impl_->cond, &impl_->mutex, &until);
      if (rc != 0 && rc != ETIMEDOUT) {
        result = kFailed;
        break;
      }
    }
  }
  if (result == kSignalled && !impl_->manualReset) impl_->signalled = false;
  pthread_mutex_unlock(&impl_->mutex);
  return result;
}

// ---------------------------------------------------------------- helpers

std::vector<RunningThread> runningThreads() {
  std::vector<RunningThread> list;
  pthread_mutex_lock(&runningMutex);
  for (const RunningEntry* entry = runningFirst; entry; entry = entry->next) {
    if (entry == currentEntry) continue;
    RunningThread thread{};
    std::memcpy(thread.name, entry->name, sizeof thread.name);
    thread.waiting = entry->waits.load(std::memory_order_relaxed) > 0;
    list.push_back(thread);
  }
  pthread_mutex_unlock(&runningMutex);
  return list;
}

void sleepMs(std::uint32_t milliseconds) {
  platform::clock::sleepNs(static_cast<std::int64_t>(milliseconds) * 1000000LL);
}

void sleepUs(std::uint32_t microseconds) {
  sleepMs(static_cast<std::uint32_t>((static_cast<std::uint64_t>(microseconds) + 999) / 1000));
}

void exitCurrentThread() { pthread_exit(nullptr); }

// Spin locks ask for the caller's id on every acquire: a system call each
// time dominated their cost, so each thread asks the kernel once.
std::uint32_t currentThreadId() {
  thread_local const std::uint32_t id = static_cast<std::uint32_t>(syscall(SYS_gettid));
  return id;
}

}  // namespace ovn::thread

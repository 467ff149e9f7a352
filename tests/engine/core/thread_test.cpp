#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"

namespace ovn::thread {
namespace {

// Bound of every wait in these tests, microseconds: a broken primitive
// fails the test instead of hanging it.
constexpr std::int64_t kBoundUs = 10000000;

ThreadDescription describe(ThreadEntry entry, void* argument, std::int32_t startFlag = 1) {
  ThreadDescription d;
  d.entry = entry;
  d.argument = argument;
  d.startFlag = startFlag;
  return d;
}

TEST(Thread, DescriptionDefaults) {
  ThreadDescription d;
  EXPECT_EQ(d.priority, 0);
  EXPECT_EQ(d.affinity, 0xFFFFFFFFu);
  EXPECT_EQ(d.startFlag, 1);
}

TEST(Thread, SuspendedThreadRunsNothingUntilResumed) {
  std::atomic<int> ran{0};
  Thread t("LoaderThread", describe([](void* p) { static_cast<std::atomic<int>*>(p)->fetch_add(1); }, &ran, 0));
  EXPECT_EQ(t.state(), Thread::kSuspended);
  // The thread exists (it has an id) but has not entered its function; a
  // manual-reset event that nobody sets bounds the look without a sleep.
  Event never(nullptr, true, false);
  EXPECT_EQ(never.wait(2000), Event::kTimeout);
  EXPECT_EQ(ran.load(), 0);
  EXPECT_NE(t.id(), 0u);
  t.resume();
  t.join();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_EQ(t.state(), Thread::kFinished);
  t.join();  // a second join is harmless
}

TEST(Thread, NamesAreVisibleToTheOperatingSystem) {
  struct Probe {
    Event ready{nullptr, false, false};
    Event done{nullptr, true, false};
    std::atomic<int> doneTimedOut{0};
  } probe;
  auto entry = [](void* p) {
    auto* probe = static_cast<Probe*>(p);
    probe->ready.set();
    if (probe->done.wait(kBoundUs) != Event::kSignalled) probe->doneTimedOut.fetch_add(1);
  };
  const char* names[] = {"AppRunThread", "LoaderThread", "distThread0", "AVeryLongThreadNameOf31Chars__x"};
  for (const char* name : names) {
    probe.done.reset();
    Thread t(name, describe(entry, &probe));
    EXPECT_EQ(probe.ready.wait(kBoundUs), Event::kSignalled) << name << " never ran";
    std::ifstream comm("/proc/self/task/" + std::to_string(t.id()) + "/comm");
    std::string seen;
    std::getline(comm, seen);
    EXPECT_EQ(seen, std::string(name).substr(0, 15));
    EXPECT_STREQ(t.name(), name);
    probe.done.set();
    t.join();
  }
  EXPECT_EQ(probe.doneTimedOut.load(), 0);
}

TEST(Sema, WaitForThreeReturnsAfterThreeReleases) {
  struct Shared {
    Sema sema;
    std::atomic<int> released{0};
    std::atomic<int> releasedSeenAtWake{-1};
    Event woke{nullptr, true, false};
  } shared;
  shared.sema.create(0, 10);
  Thread waiter("waiter", describe(
                              [](void* p) {
                                auto* s = static_cast<Shared*>(p);
                                s->sema.wait(3);
                                s->releasedSeenAtWake.store(s->released.load());
                                s->woke.set();
                              },
                              &shared));
  for (int i = 0; i < 3; ++i) {
    shared.released.fetch_add(1);
    EXPECT_TRUE(shared.sema.release(1));
  }
  if (shared.woke.wait(kBoundUs) != Event::kSignalled) {
    // Spare tokens let a waiter that wants more than three leave, so the
    // test fails instead of hanging in the join.
    shared.sema.release(7);
    waiter.join();
    FAIL() << "three releases did not end a wait for three";
  }
  waiter.join();
  EXPECT_EQ(shared.releasedSeenAtWake.load(), 3);
}

TEST(Sema, ReleaseBeyondMaximumFails) {
  Sema s;
  EXPECT_FALSE(s.release(1));  // never created
  s.wait(1);                   // returns at once on an invalid semaphore
  s.create(1, 2);
  EXPECT_TRUE(s.release(1));
  EXPECT_FALSE(s.release(1));
  s.wait(2);
  s.close();
  EXPECT_FALSE(s.isValid());
}

TEST(Event, ManualResetWakesEveryWaiter) {
  struct Shared {
    Event go{nullptr, true, false};
    std::atomic<int> woken{0};
  } shared;
  std::vector<std::unique_ptr<Thread>> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(std::make_unique<Thread>("waiter", describe(
                                                             [](void* p) {
                                                               auto* s = static_cast<Shared*>(p);
                                                               if (s->go.wait(kBoundUs) == Event::kSignalled) {
                                                                 s->woken.fetch_add(1);
                                                               }
                                                             },
                                                             &shared)));
  }
  shared.go.set();
  for (auto& t : threads) t->join();
  EXPECT_EQ(shared.woken.load(), 4);
  EXPECT_EQ(shared.go.wait(0), Event::kSignalled);  // stays set until reset
  shared.go.reset();
  EXPECT_EQ(shared.go.wait(1), Event::kTimeout);
}

TEST(Event, AutoResetReleasesOneWait) {
  Event e(nullptr, false, true);
  EXPECT_EQ(e.wait(0), Event::kSignalled);
  EXPECT_EQ(e.wait(0), Event::kTimeout);
  e.set();
  EXPECT_EQ(e.wait(-1), Event::kSignalled);
}

// Timed waits run on the platform clock: under the manual clock a wait of
// an hour ends once the test has moved the clock past it, at no real cost.
TEST(Event, TimedWaitsEndWhenTheManualClockPassesTheirDeadline) {
  platform::clock::setManual(true);
  struct Shared {
    Event never{nullptr, true, false};
    std::atomic<std::int32_t> result{-1};
  } shared;
  Thread waiter("waiter", describe(
                              [](void* p) {
                                auto* s = static_cast<Shared*>(p);
                                s->result.store(s->never.wait(3600LL * 1000000));
                              },
                              &shared));
  // The clock moves a minute at a time until the wait, wherever it began,
  // has run out; a wait on the real clock would outlast the bound.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::microseconds(kBoundUs);
  while (shared.result.load() < 0 && std::chrono::steady_clock::now() < bound) {
    platform::clock::advanceNs(60LL * 1000000000);
    std::this_thread::yield();
  }
  const bool ended = shared.result.load() >= 0;
  if (!ended) shared.never.set();  // let the waiter go before failing
  waiter.join();
  platform::clock::setManual(false);
  ASSERT_TRUE(ended) << "the wait did not follow the manual clock";
  EXPECT_EQ(shared.result.load(), Event::kTimeout);
}

TEST(Mutex, IsReentrantAndFreedOnlyByTheLastUnlock) {
  // The owner locks twice and unlocks once; a second thread must not get
  // the mutex until the owner's last unlock. The state is not freed when a
  // thread is stuck on a broken mutex: such a thread is left behind, so the
  // test fails instead of hanging.
  struct Shared {
    Mutex mutex;
    Event holdsOneLevel{nullptr, true, false};
    Event unlockLast{nullptr, true, false};
    Event otherLocked{nullptr, true, false};
  };
  auto* shared = new Shared;
  auto* owner = new Thread("owner", describe(
                                        [](void* p) {
                                          auto* s = static_cast<Shared*>(p);
                                          s->mutex.lock();
                                          s->mutex.lock();  // hangs on a mutex that is not re-entrant
                                          s->mutex.unlock();
                                          s->holdsOneLevel.set();
                                          s->unlockLast.wait(kBoundUs);
                                          s->mutex.unlock();
                                        },
                                        shared));
  if (shared->holdsOneLevel.wait(kBoundUs) != Event::kSignalled) {
    FAIL() << "the owner's second lock did not return";
  }
  auto* other = new Thread("other", describe(
                                        [](void* p) {
                                          auto* s = static_cast<Shared*>(p);
                                          ScopedLock lock(s->mutex);
                                          s->otherLocked.set();
                                        },
                                        shared));
  // One level is still held: the other thread waits (a short look, which
  // a correct mutex always passes).
  EXPECT_EQ(shared->otherLocked.wait(50000), Event::kTimeout);
  shared->unlockLast.set();
  if (shared->otherLocked.wait(kBoundUs) != Event::kSignalled) {
    FAIL() << "the owner's last unlock did not free the mutex";
  }
  owner->join();
  other->join();
  delete owner;
  delete other;
  delete shared;
}

TEST(Sleep, MicrosecondsRoundUpToMilliseconds) {
  platform::clock::setManual(true);
  struct Case {
    std::uint32_t us;
    std::int64_t ms;
  } cases[] = {{0, 0}, {1, 1}, {500, 1}, {1000, 1}, {1001, 2}, {1500, 2}};
  for (const Case& c : cases) {
    std::int64_t before = platform::clock::nowNs();
    sleepUs(c.us);
    EXPECT_EQ(platform::clock::nowNs() - before, c.ms * 1000000) << c.us << " us";
  }
  std::int64_t before = platform::clock::nowNs();
  sleepMs(7);
  EXPECT_EQ(platform::clock::nowNs() - before, 7000000);
  platform::clock::setManual(false);
}

}  // namespace
}  // namespace ovn::thread

#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock/clock.h"

namespace ovn::thread {
namespace {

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
    Sema ready;
    Event done{nullptr, true, false};
  } probe;
  probe.ready.create(0, 1);
  auto entry = [](void* p) {
    auto* probe = static_cast<Probe*>(p);
    probe->ready.release(1);
    probe->done.wait(-1);
  };
  const char* names[] = {"AppRunThread", "LoaderThread", "distThread0", "AVeryLongThreadNameOf31Chars__x"};
  for (const char* name : names) {
    probe.done.reset();
    Thread t(name, describe(entry, &probe));
    probe.ready.wait(1);
    std::ifstream comm("/proc/self/task/" + std::to_string(t.id()) + "/comm");
    std::string seen;
    std::getline(comm, seen);
    EXPECT_EQ(seen, std::string(name).substr(0, 15));
    EXPECT_STREQ(t.name(), name);
    probe.done.set();
    t.join();
  }
}

TEST(Sema, WaitForThreeReturnsAfterThreeReleases) {
  struct Shared {
    Sema sema;
    std::atomic<int> released{0};
    std::atomic<int> releasedSeenAtWake{-1};
  } shared;
  shared.sema.create(0, 10);
  Thread waiter("waiter", describe(
                              [](void* p) {
                                auto* s = static_cast<Shared*>(p);
                                s->sema.wait(3);
                                s->releasedSeenAtWake.store(s->released.load());
                              },
                              &shared));
  for (int i = 0; i < 3; ++i) {
    shared.released.fetch_add(1);
    EXPECT_TRUE(shared.sema.release(1));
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
  std::vector<Thread*> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(new Thread("waiter", describe(
                                               [](void* p) {
                                                 auto* s = static_cast<Shared*>(p);
                                                 s->go.wait(-1);
                                                 s->woken.fetch_add(1);
                                               },
                                               &shared)));
  }
  shared.go.set();
  for (Thread* t : threads) {
    t->join();
    delete t;
  }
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

TEST(Mutex, IsReentrant) {
  Mutex m;
  m.lock();
  m.lock();
  m.unlock();
  m.unlock();
  ScopedLock lock(m);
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

/*
 * Time comes from CLOCK_MONOTONIC or, in manual mode, from a shared atomic count. nowNs picks the
 * source at each call, timeGetTime scales its result, and sleepNs tests the same flag to choose
 * between sleeping and advancing the count.
 */
#include "platform/clock/clock.h"

#include <atomic>
#include <ctime>
#include <sched.h>

namespace platform::clock {
namespace {

std::atomic<bool> manual{false};
std::atomic<std::int64_t> manualNow{0};

std::int64_t realNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

std::int64_t nowNs() {
  return manual.load(std::memory_order_acquire) ? manualNow.load(std::memory_order_acquire) : realNow();
}

std::int64_t frequency() { return 1000000000LL; }

std::uint32_t timeGetTime() { return static_cast<std::uint32_t>(nowNs() / 1000000LL); }

void setManual(bool on) {
  // Seeds the count before the flag is published, so a reader that sees manual mode finds a
  // current time; switching on twice keeps the advanced time.
  if (on && !manual.load()) manualNow.store(realNow(), std::memory_order_release);
  manual.store(on, std::memory_order_release);
}

bool isManual() { return manual.load(std::memory_order_acquire); }

void advanceNs(std::int64_t ns) { manualNow.fetch_add(ns, std::memory_order_acq_rel); }

void sleepNs(std::int64_t ns) {
  if (manual.load(std::memory_order_acquire)) {
    if (ns > 0) advanceNs(ns);
    return;
  }
  if (ns <= 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  // An interrupted nanosleep writes the time left into ts, so the loop sleeps just the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform::clock

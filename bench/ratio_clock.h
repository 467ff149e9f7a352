#pragma once
// Timing for the ratio benchmarks, which time our code and its peers in turn
// within one iteration.
//
// The clock is the calling thread's CPU time (page faults included), not the
// wall time: on a shared machine the wall time of a call depends on how often
// the thread waited for a core, which swings the ratios far more than the
// work being compared does. A side whose work runs on other threads (workers
// it starts or wakes) is timed by allThreadsSeconds instead: the CPU time of
// every thread of the process, summed, so the workers' time counts.
//
// Each side is timed over calls in a row of its own, after one untimed call.
// A side that frees many small blocks leaves the heap work of sorting them
// to the next large allocation, which would otherwise be the other side's:
// the untimed call takes that over, and what a side leaves behind within its
// own calls is paid within them, as it is in a loop of that side alone.

#include <time.h>

namespace ovn::bench {

inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of one call of f.
template <class F>
double seconds(F&& f) {
  const double begin = threadSeconds();
  f();
  return threadSeconds() - begin;
}

// The CPU time of every thread of the process during one call of f (its
// own and that of the threads doing its work).
template <class F>
double allThreadsSeconds(F&& f) {
  const double begin = processSeconds();
  f();
  return processSeconds() - begin;
}

// The mean CPU time of one call of f over calls calls (at least one) made
// after one untimed call.
template <class F>
double perCall(int calls, F&& f) {
  f();
  calls = calls < 1 ? 1 : calls;
  const double begin = threadSeconds();
  for (int i = 0; i < calls; ++i) f();
  return (threadSeconds() - begin) / calls;
}

}  // namespace ovn::bench

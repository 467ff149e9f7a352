// Profiler marks: Profiler::begin and Profiler::end of one nested pair, on 1
// and on 8 threads, beside the least a timing mark can cost: a steady_clock
// stamp at each end into a buffer of the thread's own. The frame is stamped
// every 64 pairs (by thread 0), so the threads' records compact as in the
// game. ProfilerRatio reports ours / the stamp buffer per pair on 1 and 8
// threads (the goal: within 2, that is <= 2.0).

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/diag/profiler.h"

namespace {

constexpr float kColor[4] = {0.2f, 0.8f, 0.2f, 1.0f};

struct StampBuffer {
  std::array<std::chrono::steady_clock::time_point, 2048> stamps;
  std::uint32_t next = 0;
  void stamp() { stamps[next++ & 2047] = std::chrono::steady_clock::now(); }
};

void BM_ProfilerPair(benchmark::State& state) {
  std::uint64_t n = 0;
  for (auto _ : state) {
    if (state.thread_index() == 0 && (++n & 63) == 0) ovn::Profiler::beginFrame();
    ovn::Profiler::begin(kColor, "outer");
    ovn::Profiler::begin(kColor, "inner");
    ovn::Profiler::end(0);
    ovn::Profiler::end(0);
  }
}
BENCHMARK(BM_ProfilerPair)->Threads(1)->Threads(8)->UseRealTime();

void BM_SteadyClockPair(benchmark::State& state) {
  thread_local StampBuffer buffer;
  for (auto _ : state) {
    buffer.stamp();
    buffer.stamp();
    buffer.stamp();
    buffer.stamp();
    benchmark::DoNotOptimize(buffer.stamps.data());
  }
}
BENCHMARK(BM_SteadyClockPair)->Threads(1)->Threads(8)->UseRealTime();

// Wall seconds of rounds pairs on each of threads threads.
template <class Body>
double wall(int threads, int rounds, Body body) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      body(t, rounds);
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const auto begin = std::chrono::steady_clock::now();
  go = true;
  for (std::thread& w : workers) w.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void ProfilerRatio(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  constexpr int kRounds = 20000;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    ours += wall(threads, kRounds, [](int t, int rounds) {
      for (int i = 0; i < rounds; ++i) {
        if (t == 0 && (i & 63) == 0) ovn::Profiler::beginFrame();
        ovn::Profiler::begin(kColor, "outer");
        ovn::Profiler::begin(kColor, "inner");
        ovn::Profiler::end(0);
        ovn::Profiler::end(0);
      }
    });
    peer += wall(threads, kRounds, [](int, int rounds) {
      thread_local StampBuffer buffer;
      for (int i = 0; i < rounds; ++i) {
        buffer.stamp();
        buffer.stamp();
        buffer.stamp();
        buffer.stamp();
      }
      benchmark::DoNotOptimize(buffer.stamps.data());
    });
  }
  state.SetLabel("goal: <= 2.0 (within 2x of a per-thread stamp buffer)");
  state.counters["ours/stamps"] = ours / peer;
}
BENCHMARK(ProfilerRatio)->Arg(1)->Arg(8)->UseRealTime()->Iterations(5);

}  // namespace

#pragma once
// A ratio benchmark's iteration: our side and its peer timed in turn over
// calls calls each (bench/ratio_clock.h), reported as the time per operation
// of both sides and their ratio.

#include <benchmark/benchmark.h>

#include "bench/ratio_clock.h"

namespace ovn::bench {

template <class Ours, class Peer>
void sideBySide(benchmark::State& state, int calls, Ours&& ours, Peer&& peer) {
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += perCall(calls, ours);
    seconds[1] += perCall(calls, peer);
  }
  const double total = static_cast<double>(state.iterations());
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["peer ns per op"] = seconds[1] * 1e9 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}

}  // namespace ovn::bench

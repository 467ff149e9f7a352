#pragma once
// The database lookup benchmarks' measure: passes over the same keys by our
// lookup and by a std::unordered_map of the same answers, timed in turn
// (CPU time of the calling thread, the only one working).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "bench/ratio_clock.h"

namespace ovn::bench {

// Reports the time per lookup of each side and their ratio (ours / map).
template <class Ours, class Map>
void lookupsSideBySide(benchmark::State& state, std::size_t keys, Ours&& ours, Map&& map) {
  const int passes = static_cast<int>(std::max<std::size_t>(1, 100000 / keys));
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += perCall(passes, ours);
    seconds[1] += perCall(passes, map);
  }
  const double lookups = static_cast<double>(state.iterations()) * static_cast<double>(keys);
  state.counters["ns per lookup"] = seconds[0] * 1e9 / lookups;
  state.counters["map ns per lookup"] = seconds[1] * 1e9 / lookups;
  state.counters["ours/map"] = seconds[0] / seconds[1];
}

}  // namespace ovn::bench

#pragma once
// The wall time of one call, for the ratio benchmarks that time our code and
// its peers in turn within one iteration.

#include <chrono>

namespace ovn::bench {

template <class F>
double seconds(F&& f) {
  const auto begin = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace ovn::bench

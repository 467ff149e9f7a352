// SimpleStringWide built by appends of one unit at a time, beside
// std::u16string's push_back: the string keeps its length and doubles its
// room, so a text of n units costs O(n) and the time per unit stays flat as
// n grows. Each iteration builds the text with both in turn
// (bench/side_by_side.h): "ours/peer" is the ratio, and the complexity fit
// over 1,000 to 100,000 units (10,000 among them) reports the growth.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/side_by_side.h"
#include "engine/core/simple_string_wide.h"

namespace {

char16_t unitAt(std::int64_t i) { return static_cast<char16_t>(0x3041 + i % 83); }

void SimpleStringWideAppendOneByOne(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  bool whole = true;
  ovn::bench::sideBySide(
      state, 4,
      [&] {
        ovn::SimpleStringWide text;
        for (std::int64_t i = 0; i < n; ++i) {
          const char16_t unit = unitAt(i);
          text.append(&unit, 1);
        }
        whole = whole && text.length() == static_cast<std::uint64_t>(n);
        benchmark::DoNotOptimize(text.c_str());
      },
      [&] {
        std::u16string text;
        for (std::int64_t i = 0; i < n; ++i) text.push_back(unitAt(i));
        whole = whole && text.size() == static_cast<std::size_t>(n);
        benchmark::DoNotOptimize(text.data());
      });
  if (!whole) state.SkipWithError("a text of another length than its appends");
  state.SetComplexityN(n);
}
BENCHMARK(SimpleStringWideAppendOneByOne)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace

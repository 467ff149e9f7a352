// The 2D text commands' key composition: a line's five candidates (the
// female, form, boss variants and the base) for each of ten variant
// numbers, formed as "EV_%03d_TALK_%d%s" with the character, the variant
// and the candidate's suffix by the commands' own slot filler, beside
// snprintf and fmt::format_to_n (libfmt-dev) making the same 50 keys into
// 64-character buffers. The ratios report ours / peer (the target is at
// most 1.5 against fmt).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstring>

#include "bench/side_by_side.h"
#include "game/event/command/event_command_2d.h"

namespace {

using vask::EventCommand2DEvent_TextEventBase;
constexpr const char* kSuffixes[5] = {"_f_T", "_f", "_T", "_B", ""};
constexpr std::int32_t kChara = 7;
constexpr std::size_t kKeySize = EventCommand2DEvent_TextEventBase::kKeySize;

std::size_t ours(char (&out)[kKeySize]) {
  std::size_t total = 0;
  for (const char* suffix : kSuffixes) {
    for (std::int32_t v = 0; v < 10; ++v) {
      const EventCommand2DEvent_TextEventBase::KeyValue values[] = {{false, kChara, nullptr}, {false, v, nullptr},
                                                                    {true, 0, suffix}};
      EventCommand2DEvent_TextEventBase::formatKey(out, sizeof out, "EV_%03d_TALK_%d%s", values, 3);
      total += static_cast<unsigned char>(out[10]);
    }
  }
  return total;
}

std::size_t bySnprintf(char (&out)[kKeySize]) {
  std::size_t total = 0;
  for (const char* suffix : kSuffixes) {
    for (std::int32_t v = 0; v < 10; ++v) {
      std::snprintf(out, sizeof out, "EV_%03d_TALK_%d%s", kChara, v, suffix);
      total += static_cast<unsigned char>(out[10]);
    }
  }
  return total;
}

std::size_t byFmt(char (&out)[kKeySize]) {
  std::size_t total = 0;
  for (const char* suffix : kSuffixes) {
    for (std::int32_t v = 0; v < 10; ++v) {
      const auto result = fmt::format_to_n(out, sizeof out - 1, "EV_{:03}_TALK_{}{}", kChara, v, suffix);
      *result.out = '\0';
      total += static_cast<unsigned char>(out[10]);
    }
  }
  return total;
}

void BM_KeysOurs(benchmark::State& state) {
  char out[kKeySize];
  for (auto _ : state) benchmark::DoNotOptimize(ours(out));
}
void BM_KeysSnprintf(benchmark::State& state) {
  char out[kKeySize];
  for (auto _ : state) benchmark::DoNotOptimize(bySnprintf(out));
}
void BM_KeysFmt(benchmark::State& state) {
  char out[kKeySize];
  for (auto _ : state) benchmark::DoNotOptimize(byFmt(out));
}
void BM_KeysRatioFmt(benchmark::State& state) {
  char a[kKeySize];
  char b[kKeySize];
  ovn::bench::sideBySide(state, 2000, [&] { benchmark::DoNotOptimize(ours(a)); },
                         [&] { benchmark::DoNotOptimize(byFmt(b)); });
}
void BM_KeysRatioSnprintf(benchmark::State& state) {
  char a[kKeySize];
  char b[kKeySize];
  ovn::bench::sideBySide(state, 2000, [&] { benchmark::DoNotOptimize(ours(a)); },
                         [&] { benchmark::DoNotOptimize(bySnprintf(b)); });
}

}  // namespace

BENCHMARK(BM_KeysOurs);
BENCHMARK(BM_KeysSnprintf);
BENCHMARK(BM_KeysFmt);
BENCHMARK(BM_KeysRatioFmt);
BENCHMARK(BM_KeysRatioSnprintf);

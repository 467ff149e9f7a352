// The text ids of the battle chatter's keyed lines: textIdFor (the key
// formatted with the character, looked up in the text database, else its
// numbered variants "_0", "_1", ... up to the first gap, one drawn), asked
// with fixed formats (KeyFormat) as the chatter rules ask, side by side with
// the same answers cached in a std::unordered_map keyed by (line,
// character), whose value lists the ids to draw from.
//
// The text database holds 30 characters' lines of 16 kinds (about 1,600
// entries): a third of the kinds as the plain key, a third with three
// numbered variants, a third absent. A round asks every kind of every
// character once. The benchmark reports nanoseconds a lookup for each and
// ours over the cache ("ratio").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "game/rules/situation_information.h"
#include "tests/support/text_database_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kCharas = 30;
constexpr vask::KeyFormat kLines[] = {
    "BTS_CH%03d_fri_warnhp",   "BTS_CH%03d_enm_warnhp",   "BTS_CH%03d_fri_alerthp",  "BTS_CH%03d_enm_alerthp",
    "BTS_CH%03d_fri_dangerhp", "BTS_CH%03d_enm_dangerhp", "BTS_CH%03d_fri_defeated", "BTS_CH%03d_enm_defeated",
    "BTS_CH%03d_fri_withdraw", "BTS_CH%03d_enm_withdraw", "BTS_CH%03d_fri_getarea",  "BTS_CH%03d_fri_assisted",
    "BTS_CH%03d_praise_kcountS", "BTS_CH%03d_praise_kcountM", "BTS_CH%03d_remoteattack", "BTS_CH%03d_enm_rejoin"};
constexpr std::int32_t kKinds = sizeof(kLines) / sizeof(kLines[0]);

std::string key(const char* format, std::int32_t chara) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, chara);
  return buffer;
}

void fillDatabase() {
  std::vector<ovn::test::TextDbEntry> entries;
  for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
    for (std::int32_t kind = 0; kind < kKinds; ++kind) {
      const std::string k = key(kLines[kind].text(), chara);
      if (kind % 3 == 0) {
        entries.push_back({.key = k});
      } else if (kind % 3 == 1) {
        for (int v = 0; v < 3; ++v) entries.push_back({.key = k + "_" + std::to_string(v)});
      }
    }
  }
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
  ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size());
}

void BM_TextIdForAgainstACachedMap(benchmark::State& state) {
  fillDatabase();
  // The cache: every (line, character) with the ids to draw from.
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cache;
  auto slot = [](std::int32_t kind, std::int32_t chara) {
    return (static_cast<std::uint64_t>(kind) << 32) | static_cast<std::uint32_t>(chara);
  };
  for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
    for (std::int32_t kind = 0; kind < kKinds; ++kind) {
      std::vector<std::int32_t>& ids = cache[slot(kind, chara)];
      for (std::int32_t i = 0; i < 8; ++i) {
        const std::int32_t id = vask::textIdFor(kLines[kind], chara);
        bool known = id == 0;
        for (std::int32_t seen : ids) known = known || seen == id;
        if (!known) ids.push_back(id);
      }
    }
  }
  double ours = 0.0;
  double cached = 0.0;
  std::int64_t sum = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
      for (std::int32_t kind = 0; kind < kKinds; ++kind) sum += vask::textIdFor(kLines[kind], chara);
    }
    ours += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
    begin = Clock::now();
    for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
      for (std::int32_t kind = 0; kind < kKinds; ++kind) {
        const auto found = cache.find(slot(kind, chara));
        if (found == cache.end() || found->second.empty()) continue;
        const std::vector<std::int32_t>& ids = found->second;
        const auto count = static_cast<std::int32_t>(ids.size());
        sum += count == 1 ? ids[0] : ids[static_cast<std::size_t>(ovn::randomRange(0, count - 1))];
      }
    }
    cached += std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
  }
  benchmark::DoNotOptimize(sum);
  const double lookups = static_cast<double>(state.iterations()) * kCharas * kKinds;
  state.counters["textIdFor_ns"] = ours / lookups;
  state.counters["map_ns"] = cached / lookups;
  state.counters["ratio"] = cached > 0.0 ? ours / cached : 0.0;
  ovn::TextDatabaseSystem::destroyInstance();
}
BENCHMARK(BM_TextIdForAgainstACachedMap)->Unit(benchmark::kMicrosecond);

}  // namespace

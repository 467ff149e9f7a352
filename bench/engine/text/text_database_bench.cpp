// findEntry over a text file of 60,000 entries, every key looked up once in
// a shuffled order, beside std::unordered_map from the same key ids to
// their entry indexes. TextLookupRatio reports ours / the map (below 1 means
// ours is faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "tests/support/text_database_writer.h"

namespace {

// Builds one set of hashed keys and times two lookups over it, one through the text database and
// one through a hash map. Each benchmark constructs its own Fixture before the timed loop, so
// building the file and map stays outside the measurement. Both passes walk the same shuffled ids
// and return a sum, which DoNotOptimize keeps alive so that the lookups are not dropped.
constexpr int kEntries = 60000;

struct Fixture {
  std::vector<std::uint32_t> ids;
  std::unordered_map<std::uint32_t, std::int32_t> map;
  ovn::TextDatabaseSystem* db = nullptr;

  Fixture() {
    std::vector<ovn::test::TextDbEntry> entries;
    entries.reserve(kEntries);
    char key[64];
    for (int i = 0; i < kEntries; ++i) {
      // Zero padding gives every key the same 25 characters: i = 42 makes
      // SYS_MENU_00042_dialog_mes.
      std::snprintf(key, sizeof key, "SYS_MENU_%05d_dialog_mes", i);
      entries.push_back({.key = key, .text = u"t"});
      ids.push_back(ovn::crc32String(key));
    }
    db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    db->addLoadedFile(file.data(), file.size());
    std::vector<std::uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // An id's rank in ascending order serves as its entry index, the smallest id getting 0;
    // emplace keeps the first rank if two keys hash alike.
    for (std::size_t i = 0; i < sorted.size(); ++i) map.emplace(sorted[i], static_cast<std::int32_t>(i));
    // The fixed seed repeats the same lookup order in each Fixture.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  }
  ~Fixture() { ovn::TextDatabaseSystem::destroyInstance(); }

  std::int64_t ours() const {
    std::int64_t sum = 0;
    std::int32_t file = 0;
    std::int32_t entry = 0;
    for (std::uint32_t id : ids) {
      db->findEntry(id, file, entry);
      sum += entry;
    }
    return sum;
  }
  std::int64_t peer() const {
    std::int64_t sum = 0;
    for (std::uint32_t id : ids) {
      const auto found = map.find(id);
      // A miss would add -1; with 60,000 distinct ids the sum is 1,799,970,000.
      sum += found == map.end() ? -1 : found->second;
    }
    return sum;
  }
};

void TextLookup_Ours(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(fixture.ours());
}
BENCHMARK(TextLookup_Ours)->Unit(benchmark::kMillisecond);

void TextLookup_UnorderedMap(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(fixture.peer());
}
BENCHMARK(TextLookup_UnorderedMap)->Unit(benchmark::kMillisecond);

void TextLookupRatio(benchmark::State& state) {
  // One Fixture serves both sides, so they look up identical ids in identical order.
  Fixture fixture;
  ovn::bench::sideBySide(
      state, 2, [&] { benchmark::DoNotOptimize(fixture.ours()); }, [&] { benchmark::DoNotOptimize(fixture.peer()); });
}
BENCHMARK(TextLookupRatio)->Unit(benchmark::kMillisecond);

}  // namespace

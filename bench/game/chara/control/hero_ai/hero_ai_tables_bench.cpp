// HeroAiTables::parseTables over a character file of 500 commands offered
// by 500 probability rows (six button tokens each, one a number), beside
// the plain peer: the same token cells joined into one text per row and
// split with std::istringstream into the same codes, with a hash map from
// command name to row. Every iteration times one whole pass (CPU time of
// the calling thread); the counters give the time per row.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/load/loader.h"
#include "game/chara/control/hero_ai/hero_ai_tables.h"
#include "game/database/hero_data.h"
#include "platform/file/file.h"
#include "tests/support/hero_ai_table_writer.h"

namespace {

constexpr int kRows = 500;
const char* const kTokens[] = {"J", "W", "S", "12", "E", "P"};

struct Fixture {
  Fixture() {
    std::vector<ovn::test::HeroAiCommandRow> commands;
    std::vector<ovn::test::HeroAiOfferRow> offers;
    for (int r = 0; r < kRows; ++r) {
      const std::string name = "command" + std::to_string(r);
      commands.push_back({name, std::vector<std::string>(std::begin(kTokens), std::end(kTokens)), {{13, 30.0f}}});
      offers.push_back({1, "normal", "attack", name, 1.0f, 3.0f, 45.0f, 10.0f});
      std::string text;
      for (const char* token : kTokens) text += std::string(token) + " ";
      names.push_back(name);
      texts.push_back(text);
    }
    vask::heroAiFilePath(path, 1);
    bytes = ovn::test::writeHeroAiFile(commands, offers);
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
    ovn::Loader::create();
    ovn::Loader* loader = ovn::Loader::getInstance();
    file.load(path);
    for (int frame = 0; frame < 100000 && !file.update(); ++frame) {
      for (int pass = 0; pass < 100000 && loader->activeCount() > 0; ++pass) loader->update();
    }
  }
  ~Fixture() {
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  char path[128] = {};
  std::vector<std::uint8_t> bytes;
  vask::HeroCommandParam file;
  vask::HeroAiModeRows rows;
  std::vector<std::string> names;
  std::vector<std::string> texts;
};

void BM_ParseTables(benchmark::State& state) {
  Fixture fixture;
  vask::HeroAiTables tables;
  for (auto _ : state) {
    tables.clear();
    tables.parseTables(fixture.file, 1, fixture.rows);
    benchmark::DoNotOptimize(tables.attackCommands[0].count());
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IstringstreamTokens(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    std::unordered_map<std::string, int> commandRows;
    for (int r = 0; r < kRows; ++r) commandRows[fixture.names[static_cast<std::size_t>(r)]] = r;
    std::int64_t sum = 0;
    for (int r = 0; r < kRows; ++r) {
      const int row = commandRows[fixture.names[static_cast<std::size_t>(r)]];
      std::istringstream tokens(fixture.texts[static_cast<std::size_t>(row)]);
      std::string token;
      while (tokens >> token) {
        if (token == "J") sum += 5;
        else if (token == "W") sum += 7;
        else if (token == "S") sum += 8;
        else if (token == "E") sum += 9;
        else if (token == "P") sum += 10;
        else sum += 24 + std::stoi(token);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(kRows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ParseTables);
BENCHMARK(BM_IstringstreamTokens);

}  // namespace

BENCHMARK_MAIN();

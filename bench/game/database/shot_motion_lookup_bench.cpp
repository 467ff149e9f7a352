// Name lookups of the shot table (shotParameterByNameId, by name id) and the
// motion table (MotionTable::findIndex, by name text: its id is computed
// first) at 30, 300 and 3,000 entries, each side by side with a
// std::unordered_map keyed the same way (by id; by text) giving the same
// answers. Every iteration times a pass over every key with each in turn
// (CPU time of the calling thread, the only one working); the counters give
// the time per lookup of both and their ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/game/database/lookup_ratio.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/motion_table.h"
#include "game/database/shot_parameter_db.h"
#include "platform/file/file.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/shot_table_writer.h"

namespace {

std::vector<std::string> names(std::int32_t n, const char* prefix) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

void BM_ShotParameterByNameId(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::vector<std::string> keys = names(n, "SHOT_");
  std::vector<ovn::test::DbRecord> rows;
  for (const std::string& key : keys) rows.push_back(ovn::test::shotRow(key, "", 0));
  const std::vector<std::uint8_t> bytes = ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable(rows)}).bytes;
  platform::file::addMemoryFile(vask::ShotParameterDB::kPath, bytes.data(), bytes.size());
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::ShotParameterDB::resetLoadState();
  for (int frame = 0; frame < 1000 && vask::ShotParameterDB::updateLoading(); ++frame) {
    for (int pass = 0; pass < 100000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  std::vector<std::uint32_t> ids;
  std::unordered_map<std::uint32_t, const std::uint8_t*> map;
  for (const std::string& key : keys) {
    ids.push_back(ovn::crc32String(key.c_str()));
    map.emplace(ids.back(), vask::shotParameter(static_cast<std::int32_t>(ids.size() - 1)).record());
  }
  ovn::bench::lookupsSideBySide(
      state, ids.size(),
      [&] {
        for (std::uint32_t id : ids) benchmark::DoNotOptimize(vask::shotParameterByNameId(id).record());
      },
      [&] {
        for (std::uint32_t id : ids) {
          const auto it = map.find(id);
          benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        }
      });
  vask::ShotParameterDB::shutdown();
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
}

void BM_MotionFindIndex(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  const std::vector<std::string> keys = names(n, "MOTION_NAME_");
  std::string json = "{\"BASE_MOTION\": [";
  for (std::int32_t i = 0; i < n; ++i) json += (i ? ", \"" : "\"") + keys[i] + "\"";
  json += "]}";
  ovn::JsonDocument document;
  document.parse(json.c_str());
  vask::MotionTable::build(document.root());
  std::unordered_map<std::string, std::int32_t> map;
  for (std::int32_t i = 0; i < n; ++i) map.emplace(keys[i], i);
  ovn::bench::lookupsSideBySide(
      state, keys.size(),
      [&] {
        for (const std::string& key : keys) benchmark::DoNotOptimize(vask::MotionTable::findIndex(key.c_str()));
      },
      [&] {
        for (const std::string& key : keys) {
          const auto it = map.find(key);
          benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
        }
      });
  vask::MotionTable::destroy();
}

}  // namespace

BENCHMARK(BM_ShotParameterByNameId)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_MotionFindIndex)->Arg(30)->Arg(300)->Arg(3000);

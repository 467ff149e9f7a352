// Database lookups: HeroDB::findTextRecord (by character number), and the
// stage list's findById and indexOf (by name id), at 30, 300 and 3,000
// rows, each side by side with a std::unordered_map of the same keys to the
// same answers built beforehand. Every iteration times a pass over every
// key with each in turn (CPU time of the calling thread, the only one
// working); the counters give the time per lookup of both and their ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/game/database/lookup_ratio.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Drives the loader until nothing is active. The cap of 100,000 passes ends the loop even if a
// load never finishes, so a return does not by itself prove that the loads are done.
void settle(ovn::Loader& loader) {
  for (int pass = 0; pass < 100000 && loader.activeCount() > 0; ++pass) loader.update();
}

// Alternates one loading step of the database with a full drain of the loader, so that whatever a
// step requested has been worked off before the next step runs. It stops when updateLoading
// returns false or the frame cap is reached.
template <class Db>
void loadAll(Db& db, ovn::Loader& loader) {
  for (int frame = 0; frame < 100000 && db.updateLoading(); ++frame) settle(loader);
}

// Character numbers 1 ... n (the form-1 rows unnamed) as names "chNNN";
// numbers past 999 wrap, as three digits do.
std::vector<std::int32_t> heroNumbers(std::int32_t n) {
  std::vector<std::int32_t> numbers;
  // i = 998 gives 999 and i = 999 gives 1 again. At 3,000 rows there are 1,500 numbers, of which
  // the last 501 repeat 1 ... 501.
  for (std::int32_t i = 0; i < n; ++i) numbers.push_back(1 + i % 999);
  return numbers;
}

// Holds both loaded databases for one benchmark run. They and the loader are process-wide
// instances, so two Tables must not be alive at once. Each benchmark declares it first, which
// makes it the last local destroyed, after the maps that point into the records.
class Tables {
public:
  explicit Tables(std::int32_t rows) {
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    std::vector<DbRecord> heroes;
    // Each character takes two rows, a named one and a blank one, hence half as many numbers as
    // rows: 30 rows make 15 characters.
    for (std::int32_t number : heroNumbers(rows / 2)) {
      char name[16];
      std::snprintf(name, sizeof name, "ch%03d", number);
      heroes.push_back(DbRecord(256).text(0, name));
      heroes.push_back(DbRecord(256));
    }
    std::vector<DbRecord> stages;
    for (std::int32_t i = 0; i < rows; ++i) {
      stageNames_.push_back("st" + std::to_string(i));
      stages.push_back(DbRecord(288).text(0, stageNames_.back()).text(8, "1"));
    }
    heroBytes_ = ovn::test::writeKeyedRecordFile(10, {dbRecordTable("HeroParameter", 256, {0}, heroes)}).bytes;
    std::vector<std::uint32_t> stageTexts;
    // Ten offsets, 0, 8 ... 72; the rows above fill the first two.
    for (std::uint32_t at = 0; at <= 72; at += 8) stageTexts.push_back(at);
    stageBytes_ = ovn::test::writeKeyedRecordFile(10, {dbRecordTable("StageDataStruct", 288, stageTexts, stages)}).bytes;
    // Both files are registered before either database starts to load. Their bytes are members, so
    // they last as long as the registrations.
    platform::file::addMemoryFile(vask::HeroDB::kParameterPath, heroBytes_.data(), heroBytes_.size());
    platform::file::addMemoryFile(vask::StageList::kPath, stageBytes_.data(), stageBytes_.size());
    vask::HeroDB::createInstance();
    loadAll(*vask::HeroDB::getInstance(), *loader_);
    loadAll(*vask::StageList::createInstance(), *loader_);
  }
  // The databases go before the loader they were loaded through. The memory files are cleared in
  // the body, while the byte vectors still exist, since members are destroyed after it.
  ~Tables() {
    vask::StageList::destroyInstance();
    vask::HeroDB::destroyInstance();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  const std::vector<std::string>& stageNames() const { return stageNames_; }

private:
  ovn::Loader* loader_ = nullptr;
  std::vector<std::uint8_t> heroBytes_;
  std::vector<std::uint8_t> stageBytes_;
  std::vector<std::string> stageNames_;
};

void BM_HeroFindTextRecord(benchmark::State& state) {
  Tables tables(static_cast<std::int32_t>(state.range(0)));
  const vask::HeroDB* db = vask::HeroDB::getInstance();
  const std::vector<std::int32_t> keys = heroNumbers(static_cast<std::int32_t>(state.range(0)) / 2);
  // The same answers: the first pair of a number (numbers past 999 repeat).
  std::unordered_map<std::int32_t, const std::uint8_t*> map;
  // Pair k starts at row 2k. emplace leaves an existing key alone, so when k = 999 brings number 1
  // again the map still answers with row 0.
  for (std::int32_t k = 0; k < db->getHeroCount(); ++k) map.emplace(db->heroIdAt(k), db->parameterTable().record(2 * k));
  ovn::bench::lookupsSideBySide(
      state, keys.size(),
      [&] {
        for (std::int32_t key : keys) benchmark::DoNotOptimize(db->findTextRecord(key, 0));
      },
      [&] {
        for (std::int32_t key : keys) {
          const auto it = map.find(key);
          benchmark::DoNotOptimize(it == map.end() ? db->parameterTable().record(0) : it->second);
        }
      });
}

// Hashes the names ahead of the timed passes, so neither side pays for it. The ids come out in row
// order.
std::vector<std::uint32_t> stageIds(const Tables& tables) {
  std::vector<std::uint32_t> ids;
  for (const std::string& name : tables.stageNames()) ids.push_back(ovn::crc32String(name.c_str()));
  return ids;
}

void BM_StageFindById(benchmark::State& state) {
  Tables tables(static_cast<std::int32_t>(state.range(0)));
  const vask::StageList* list = vask::StageList::getInstance();
  const std::vector<std::uint32_t> ids = stageIds(tables);
  std::unordered_map<std::uint32_t, const vask::StageRecord*> map;
  for (std::uint32_t i = 0; i < list->count(); ++i) map.emplace(list->recordAt(i)->id, list->recordAt(i));
  ovn::bench::lookupsSideBySide(
      state, ids.size(),
      [&] {
        for (std::uint32_t id : ids) benchmark::DoNotOptimize(list->findById(id));
      },
      [&] {
        for (std::uint32_t id : ids) {
          const auto it = map.find(id);
          benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        }
      });
}

void BM_StageIndexOf(benchmark::State& state) {
  Tables tables(static_cast<std::int32_t>(state.range(0)));
  const vask::StageList* list = vask::StageList::getInstance();
  const std::vector<std::uint32_t> ids = stageIds(tables);
  std::unordered_map<std::uint32_t, std::int32_t> map;
  // The row number is stored signed so that -1 can stand for a miss below.
  for (std::uint32_t i = 0; i < list->count(); ++i) map.emplace(list->recordAt(i)->id, static_cast<std::int32_t>(i));
  ovn::bench::lookupsSideBySide(
      state, ids.size(),
      [&] {
        for (std::uint32_t id : ids) benchmark::DoNotOptimize(list->indexOf(id));
      },
      [&] {
        for (std::uint32_t id : ids) {
          const auto it = map.find(id);
          benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
        }
      });
}

}  // namespace

// The arguments are table rows, not lookups: the hero benchmark makes half as many lookups per
// pass, the stage ones one per row.
BENCHMARK(BM_HeroFindTextRecord)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_StageFindById)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_StageIndexOf)->Arg(30)->Arg(300)->Arg(3000);

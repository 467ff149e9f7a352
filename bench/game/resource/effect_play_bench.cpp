// Effect plays through a resident container: 10,000 package plays spawned
// through EffectFileContainer::playWithOffset (instance id from the
// container's serial, play lock, request flags, draw layer, speed) and
// retired with EffectManager::stop, per iteration; beside the same 10,000
// plays and stops made on the effect manager directly. The game's budget is
// 10,000 such plays a second: one iteration must stay well below 1 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_pool.h"
#include "platform/file/file.h"
#include "tests/support/keyed_table_writer.h"

namespace {

constexpr std::int32_t kPlays = 10000;
constexpr float kPosition[4] = {1.0f, 2.0f, 3.0f, 0.0f};
constexpr float kRotation[4] = {};

// A booted pool whose "System" group holds one loaded package.
class PoolWithPackage {
public:
  PoolWithPackage() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    ovn::EffectManager::create(1024, 4096, kPlays + 16, false);
    const ovn::test::KeyedCellTable table{
        "System", {"effect"}, {"row0"}, {ovn::test::KeyedCell::string("spark.efp")}};
    table_ = ovn::test::writeKeyedCellFile(6, {table}).bytes;
    platform::file::addMemoryFile(vask::EffectPool::kTablePath, table_.data(), table_.size());
    platform::file::addMemoryFile("resource/common/efp/spark.efp", kBytes, sizeof(kBytes));
    vask::EffectPool::createInstance();
    pool_ = vask::EffectPool::getInstance();
    for (int frame = 0; frame < 1000 && pool_->updateLoading(); ++frame) {
      for (int pass = 0; pass < 1000 && loader_->activeCount() > 0; ++pass) loader_->update();
    }
    pool_->findByName("spark", found_);
  }
  ~PoolWithPackage() {
    vask::EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    ovn::Loader::destroy();
    ovn::Loader::setPathResolver(nullptr);
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // The package's container; null, with the run marked failed, when the
  // package did not load.
  vask::EffectFileContainer* container(benchmark::State& state) const {
    if (!found_.container) state.SkipWithError("the package did not load");
    return found_.container;
  }
  std::uint32_t index() const { return static_cast<std::uint32_t>(found_.index); }

private:
  static constexpr std::uint8_t kBytes[] = {'E', 'F', 'P'};
  ovn::Loader* loader_ = nullptr;
  vask::EffectPool* pool_ = nullptr;
  vask::EffectPool::Found found_;
  std::vector<std::uint8_t> table_;
};

void countPlays(benchmark::State& state) {
  state.counters["plays/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPlays,
                                                 benchmark::Counter::kIsRate);
}

void ContainerPlays(benchmark::State& state) {
  PoolWithPackage pool;
  vask::EffectFileContainer* container = pool.container(state);
  if (!container) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  std::vector<std::int32_t> ids(kPlays);
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kPlays; ++i) {
      ids[i] = container->playWithOffset(pool.index(), &pool, nullptr, kPosition, kRotation, 1.0f, 0,
                                         vask::EffectFileContainer::kPlayLayer16, 1.0f, -1, -1);
    }
    for (std::int32_t i = 0; i < kPlays; ++i) effects->stop(&pool, ids[i], false);
    benchmark::DoNotOptimize(ids.data());
  }
  countPlays(state);
}
BENCHMARK(ContainerPlays)->Unit(benchmark::kMillisecond);

void ManagerPlays(benchmark::State& state) {
  PoolWithPackage pool;
  vask::EffectFileContainer* container = pool.container(state);
  if (!container) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  ovn::EfpHandle& package = container->entry(pool.index()).file->package();
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kPlays; ++i) {
      effects->play(&package, nullptr, nullptr, kPosition, kRotation, 1.0f, kWhite, 1, &pool, (i + 1) << 16, 0, -1,
                    -1);
    }
    for (std::int32_t i = 0; i < kPlays; ++i) effects->stop(&pool, (i + 1) << 16, false);
  }
  countPlays(state);
}
BENCHMARK(ManagerPlays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Costume lookups over 300 costumes (30 characters of 10, each with a main
// and two attached model names): CostumeManager::findEntry (by costume id),
// getDefaultCostume (by character) and mapModelName (a model name of the
// default costume to another costume's), each side by side with a
// std::unordered_map of the same keys to the same answers built beforehand.
// Every iteration times a pass over every key with each in turn; the
// counters give the time per lookup of both and their ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/game/database/lookup_ratio.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"

namespace {

constexpr std::int32_t kCharas = 30;
constexpr std::int32_t kCostumesPerChara = 10;

class Registry {
public:
  Registry() {
    costumes_ = vask::CostumeManager::createInstance();
    for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
      for (std::int32_t c = 0; c < kCostumesPerChara; ++c) {
        vask::CostumeEntry entry;
        std::snprintf(entry.idText, sizeof entry.idText, "ch%03d_c%02d", chara, c);
        std::snprintf(entry.chrPath, sizeof entry.chrPath, "resource/common/character/ch%03d_%02d.chr", chara, c);
        entry.flags = vask::CostumeManager::kFlagUnlocked | (c == 0 ? vask::CostumeManager::kFlagDefault : 0);
        costumes_->addEntry(chara, entry);
        const std::uint32_t id = ovn::crc32String(entry.idText);
        ids_.push_back(id);
        char name[64];
        for (std::int32_t model = -1; model < 2; ++model) {
          std::snprintf(name, sizeof name, "ch%03d_%02d_%d.mdl", chara, c, model);
          costumes_->addModelName(id, model, name);
        }
      }
    }
  }
  ~Registry() { vask::CostumeManager::destroyInstance(); }
  vask::CostumeManager& costumes() { return *costumes_; }
  const std::vector<std::uint32_t>& ids() const { return ids_; }

private:
  vask::CostumeManager* costumes_ = nullptr;
  std::vector<std::uint32_t> ids_;
};

void BM_CostumeFindEntry(benchmark::State& state) {
  Registry registry;
  const vask::CostumeManager& costumes = registry.costumes();
  std::unordered_map<std::uint32_t, const vask::CostumeEntry*> map;
  for (std::uint32_t id : registry.ids()) map.emplace(id, costumes.findEntry(id));
  ovn::bench::lookupsSideBySide(
      state, registry.ids().size(),
      [&] {
        for (std::uint32_t id : registry.ids()) benchmark::DoNotOptimize(costumes.findEntry(id));
      },
      [&] {
        for (std::uint32_t id : registry.ids()) benchmark::DoNotOptimize(map.find(id)->second);
      });
}

void BM_CostumeGetDefault(benchmark::State& state) {
  Registry registry;
  const vask::CostumeManager& costumes = registry.costumes();
  std::vector<std::int32_t> charas;
  std::unordered_map<std::int32_t, std::uint32_t> map;
  for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
    charas.push_back(chara);
    map.emplace(chara, costumes.getDefaultCostume(chara));
  }
  ovn::bench::lookupsSideBySide(
      state, charas.size(),
      [&] {
        for (std::int32_t chara : charas) benchmark::DoNotOptimize(costumes.getDefaultCostume(chara));
      },
      [&] {
        for (std::int32_t chara : charas) benchmark::DoNotOptimize(map.find(chara)->second);
      });
}

// Each character's attached model 1 of the default costume to costume 5's.
void BM_CostumeMapModelName(benchmark::State& state) {
  Registry registry;
  const vask::CostumeManager& costumes = registry.costumes();
  struct Key {
    std::string name;
    std::int32_t chara;
    std::uint32_t costume;
  };
  std::vector<Key> keys;
  std::unordered_map<std::string, const char*> map;
  char name[64];
  for (std::int32_t chara = 1; chara <= kCharas; ++chara) {
    std::snprintf(name, sizeof name, "ch%03d_00_1.mdl", chara);
    const std::uint32_t costume = registry.ids()[static_cast<std::size_t>((chara - 1) * kCostumesPerChara + 5)];
    keys.push_back({name, chara, costume});
    map.emplace(name, costumes.mapModelName(name, chara, costume));
  }
  ovn::bench::lookupsSideBySide(
      state, keys.size(),
      [&] {
        for (const Key& key : keys) {
          benchmark::DoNotOptimize(costumes.mapModelName(key.name.c_str(), key.chara, key.costume));
        }
      },
      [&] {
        for (const Key& key : keys) benchmark::DoNotOptimize(map.find(key.name)->second);
      });
}

}  // namespace

BENCHMARK(BM_CostumeFindEntry);
BENCHMARK(BM_CostumeGetDefault);
BENCHMARK(BM_CostumeMapModelName);

// Taking an enemy for a unit's member beside the structure a reader might
// reach for instead:
// - from a (kind, level) pool bucket of 600 enemies whose first 599 are in
//   use (spawnEnemy with the pool flag, the enemy put back untimed as
//   little as can be: its in-use mark cleared and suspended again), beside
//   the same scan over a std::unordered_map of std::vectors;
// - from the kind's free list holding 600 released enemies (takeFreeEnemy,
//   then releaseToFreeList hands it back to the end), beside the same take
//   and append on a std::unordered_map of std::vectors.
// CPU time of the calling thread; the counters give the time per operation
// of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"

namespace {

using ovn::bench::sideBySide;

using vask::Actor_EnemyBase;
using vask::EnemyManager;

constexpr int kEnemies = 600;
constexpr std::int32_t kKind = 501;
constexpr std::int32_t kLevel = 0;

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root)->enableContainers();
    ovn::ErrorMessage::create();
    manager = EnemyManager::create(root);
  }
  ~Scene() {
    EnemyManager::destroy();
    root->destroyNow();
    ovn::ErrorMessage::destroy();
  }
  ovn::TaskBase* root = nullptr;
  EnemyManager* manager = nullptr;
};

std::uint64_t keyOf(std::int32_t kind, std::int32_t level) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32) | static_cast<std::uint32_t>(level);
}

void BM_TakeFromPoolBucket(benchmark::State& state) {
  Scene scene;
  scene.manager->preparePool(kKind, kLevel, kEnemies);
  std::unordered_map<std::uint64_t, std::vector<Actor_EnemyBase*>> peer;
  std::vector<Actor_EnemyBase*>& peerBucket = peer[keyOf(kKind, kLevel)];
  for (std::int32_t i = 0; i < scene.manager->getEnemyCount(); ++i) {
    Actor_EnemyBase* enemy = scene.manager->getEnemy(i);
    if (i < kEnemies - 1) enemy->addFlags4(EnemyManager::kEnemyInUse);
    peerBucket.push_back(enemy);
  }
  const EnemyManager::SpawnPlacement placement;
  constexpr int kCalls = 1000;
  sideBySide(
      state, kCalls,
      [&] {
        Actor_EnemyBase* enemy = scene.manager->spawnEnemy(1, 0, kKind, kLevel, placement, true);
        benchmark::DoNotOptimize(enemy);
        enemy->removeFlags4(EnemyManager::kEnemyInUse);
        enemy->suspend();
      },
      [&] {
        const auto found = peer.find(keyOf(kKind, kLevel));
        auto usable = std::find_if(found->second.begin(), found->second.end(), [](const Actor_EnemyBase* e) {
          return !(e->getFlags4() & EnemyManager::kEnemyInUse) && e->isSuspended();
        });
        Actor_EnemyBase* enemy = *usable;
        enemy->addFlags4(EnemyManager::kEnemyInUse);
        enemy->resume();
        benchmark::DoNotOptimize(enemy);
        enemy->removeFlags4(EnemyManager::kEnemyInUse);
        enemy->suspend();
      });
}
BENCHMARK(BM_TakeFromPoolBucket);

void BM_TakeFromFreeList(benchmark::State& state) {
  Scene scene;
  std::unordered_map<std::uint64_t, std::vector<Actor_EnemyBase*>> peer;
  std::vector<Actor_EnemyBase*>& peerList = peer[keyOf(kKind, kLevel)];
  for (int i = 0; i < kEnemies; ++i) {
    Actor_EnemyBase* enemy = scene.manager->createEnemyOfKind(kKind, kLevel);
    enemy->addFlags2(vask::ActorSimpleModel::kSetupDone);
    scene.manager->releaseToFreeList(enemy);
    peerList.push_back(enemy);
  }
  constexpr int kCalls = 1000;
  sideBySide(
      state, kCalls,
      [&] {
        Actor_EnemyBase* enemy = scene.manager->takeFreeEnemy(kKind, kLevel);
        benchmark::DoNotOptimize(enemy);
        scene.manager->releaseToFreeList(enemy);
      },
      [&] {
        std::vector<Actor_EnemyBase*>& list = peer.find(keyOf(kKind, kLevel))->second;
        auto match = std::find_if(list.begin(), list.end(),
                                  [](const Actor_EnemyBase* e) { return e->getLevel() == kLevel; });
        Actor_EnemyBase* enemy = *match;
        list.erase(match);
        enemy->resume();
        benchmark::DoNotOptimize(enemy);
        if (std::find(list.begin(), list.end(), enemy) == list.end()) list.push_back(enemy);
      });
}
BENCHMARK(BM_TakeFromFreeList);

}  // namespace

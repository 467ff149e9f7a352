// The actor manager's hot paths beside the structure a reader might reach
// for instead:
// - spawn and remove: 10,000 actors made under a container, removed through
//   the manager and deleted by the tree's delete passes (the handles, the
//   strong record and the task), alone: the time per cycle;
// - findActorByNameHash and findActorBySerial over 10 and 500 heroes (a
//   pass over every key, as a frame asks for each actor) beside
//   std::unordered_map lookups of the same keys;
// - sendStateManager::postState with its linear dedupe for 300 actors a
//   frame (each posting twice, as a frame's update and a late change may)
//   beside a std::unordered_map keyed by name id.
// CPU time of the calling thread; the counters give the time per operation
// of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"

namespace {

class BenchActor final : public vask::ActorBase {
public:
  BenchActor(ovn::TaskBase* parent, const char* name) : ActorBase(parent, name, kCategoryHero) {}
  void registerStates() override {}
};

// The manager under a root task of its own.
struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = vask::ActorManager::createInstance(root);
    manager->enableContainers();
  }
  ~Scene() { root->destroyNow(); }
  ovn::TaskBase* root = nullptr;
  vask::ActorManager* manager = nullptr;
};

template <class Ours, class Peer>
void sideBySide(benchmark::State& state, double operations, int calls, Ours&& ours, Peer&& peer) {
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(calls, ours);
    seconds[1] += ovn::bench::perCall(calls, peer);
  }
  const double total = static_cast<double>(state.iterations()) * operations;
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["peer ns per op"] = seconds[1] * 1e9 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}

void BM_SpawnAndRemove(benchmark::State& state) {
  Scene scene;
  constexpr int kCycles = 10000;
  ovn::TaskBase* container = scene.manager->container(0);
  double seconds = 0.0;
  for (auto _ : state) {
    seconds += ovn::bench::seconds([&] {
      for (int i = 0; i < kCycles; ++i) {
        auto* actor = new ("BenchActor") BenchActor(container, "BENCH");
        scene.manager->removeActor(actor);
        // The tree's delete pass runs once a frame; a frame spawns a few.
        if (i % 8 == 7) container->deleteDeadChildren();
      }
      for (int pass = 0; pass <= ovn::TaskBase::kDeleteCountdown; ++pass) container->deleteDeadChildren();
    });
  }
  state.counters["ns per cycle"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * kCycles);
}

// count heroes named "HERO_<n>".
struct Heroes {
  Heroes(Scene& scene, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      const std::string name = "HERO_" + std::to_string(i);
      auto* actor = new ("BenchActor") BenchActor(scene.manager->container(0), name.c_str());
      actors.push_back(actor);
      byName.emplace(actor->getNameHash(), actor);
      bySerial.emplace(actor->getSerial(), actor);
    }
  }
  std::vector<vask::ActorBase*> actors;
  std::unordered_map<std::uint32_t, vask::ActorBase*> byName;
  std::unordered_map<std::uint32_t, vask::ActorBase*> bySerial;
};

void BM_FindByNameHash(benchmark::State& state) {
  Scene scene;
  Heroes heroes(scene, state.range(0));
  std::vector<std::uint32_t> keys;
  for (const vask::ActorBase* actor : heroes.actors) keys.push_back(actor->getNameHash());
  sideBySide(
      state, static_cast<double>(keys.size()), 20,
      [&] {
        for (std::uint32_t key : keys) {
          benchmark::DoNotOptimize(scene.manager->findActorByNameHash(vask::ActorBase::kCategoryHero, key));
        }
      },
      [&] {
        for (std::uint32_t key : keys) benchmark::DoNotOptimize(heroes.byName.find(key)->second);
      });
}

void BM_FindBySerial(benchmark::State& state) {
  Scene scene;
  Heroes heroes(scene, state.range(0));
  std::vector<std::uint32_t> keys;
  for (const vask::ActorBase* actor : heroes.actors) keys.push_back(actor->getSerial());
  sideBySide(
      state, static_cast<double>(keys.size()), 20,
      [&] {
        for (std::uint32_t key : keys) {
          benchmark::DoNotOptimize(scene.manager->findActorBySerial(vask::ActorBase::kCategoryHero, key));
        }
      },
      [&] {
        for (std::uint32_t key : keys) benchmark::DoNotOptimize(heroes.bySerial.find(key)->second);
      });
}

void BM_PostStateFrame(benchmark::State& state) {
  Scene scene;
  vask::sendStateManager* sender = vask::sendStateManager::getInstance();
  constexpr std::uint32_t kActors = 300;
  std::vector<vask::ActorStateRecord> records(kActors);
  for (std::uint32_t i = 0; i < kActors; ++i) records[i].nameHash = 0x9E3779B9u * (i + 1);
  std::unordered_map<std::uint32_t, vask::ActorStateRecord> map;
  map.reserve(kActors);
  sideBySide(
      state, 2.0 * kActors, 20,
      [&] {
        for (int round = 0; round < 2; ++round) {
          for (const vask::ActorStateRecord& record : records) sender->postState(record);
        }
        sender->clear();  // the frame's batch, without a message system to announce it
      },
      [&] {
        for (int round = 0; round < 2; ++round) {
          for (const vask::ActorStateRecord& record : records) map[record.nameHash] = record;
        }
        map.clear();
      });
}

BENCHMARK(BM_SpawnAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByNameHash)->Arg(10)->Arg(500);
BENCHMARK(BM_FindBySerial)->Arg(10)->Arg(500);
BENCHMARK(BM_PostStateFrame);

}  // namespace

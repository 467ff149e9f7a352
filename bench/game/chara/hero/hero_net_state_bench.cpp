// The hero's sync status record, once per sync step: writeSyncStatus of 8
// heroes driven here into one buffer and readSyncStatus of it by their 8
// copies (network controller current), beside a memcpy of the same 320
// bytes from a packed struct per hero and back.
// CPU time of the calling thread; the counters give the time per step of
// both sides and their ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"

namespace {

constexpr int kHeroes = 8;
constexpr std::size_t kSize = vask::ActorBase::kSyncStatusSize;

// What the record carries, as a plain struct of the same 40 bytes.
#pragma pack(push, 1)
struct PackedState {
  std::uint32_t header;
  float hp;
  float maxHp;
  std::int32_t syncWord;
  std::uint32_t words[4];
  std::uint32_t subArea;
  std::int32_t area;
};
#pragma pack(pop)
static_assert(sizeof(PackedState) == kSize);

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager* manager = vask::ActorManager::createInstance(root);
    vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
    vask::GameTask::createInstance(root);
    manager->resetForStage();
    for (int i = 0; i < kHeroes; ++i) {
      local.push_back(hero(manager, 0, false));
      copies.push_back(hero(manager, 1, true));
      local.back()->getHeroStatus().setMaxHp(100.0f + static_cast<float>(i));
      local.back()->getHeroStatus().setHp(50.0f, 0);
      local.back()->getActionTable().setChain(2, 1, 40 + i);
      local.back()->setSyncWord(i);
    }
  }
  ~Scene() {
    vask::ActorManager::setHeroClass(nullptr);
    root->destroyNow();
  }
  static vask::Hero* hero(vask::ActorManager* manager, std::int32_t camp, bool copy) {
    auto* made = dynamic_cast<vask::Hero*>(manager->createHeroWithoutSetup(1, 0, camp, 0, 0));
    made->setActive(true);
    made->addActorFlags(vask::ActorBase::kActorNetworkSynced);
    if (copy) made->changeController(vask::CON_NETWORK);
    return made;
  }

  ovn::TaskBase* root = nullptr;
  std::vector<vask::Hero*> local;
  std::vector<vask::Hero*> copies;
};

void BM_HeroSyncStatus(benchmark::State& state) {
  Scene scene;
  std::vector<std::uint8_t> buffer(kSize * kHeroes, 0);
  PackedState sent[kHeroes] = {};
  PackedState received[kHeroes] = {};
  std::vector<std::uint8_t> wire(kSize * kHeroes, 0);

  constexpr int kCalls = 50;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kCalls, [&] {
      for (int i = 0; i < kHeroes; ++i) scene.local[static_cast<std::size_t>(i)]->writeSyncStatus(&buffer[kSize * i]);
      for (int i = 0; i < kHeroes; ++i) {
        scene.copies[static_cast<std::size_t>(i)]->readSyncStatus(&buffer[kSize * i], kSize);
      }
      benchmark::DoNotOptimize(buffer.data());
    });
    seconds[1] += ovn::bench::perCall(kCalls, [&] {
      for (int i = 0; i < kHeroes; ++i) std::memcpy(&wire[kSize * i], &sent[i], kSize);
      for (int i = 0; i < kHeroes; ++i) std::memcpy(&received[i], &wire[kSize * i], kSize);
      benchmark::DoNotOptimize(received);
    });
  }
  const auto total = static_cast<double>(state.iterations());
  state.counters["us per step"] = seconds[0] * 1e6 / total;
  state.counters["memcpy us per step"] = seconds[1] * 1e6 / total;
  state.counters["ours/memcpy"] = seconds[0] / seconds[1];
  if (scene.copies[3]->getHeroStatus().getMaxHp() != 103.0f) state.SkipWithError("a copy did not take its record");
}

BENCHMARK(BM_HeroSyncStatus);

}  // namespace

// The home base's per-frame reading of the state batch: 30 NPCs each take
// the 180118 message of a 300-record batch and find the player's record by
// a linear pass (findPlayerState, the player last in the batch), then turn
// their heads; beside it the same NPCs finding the record in a
// std::unordered_map keyed by name id, then turning their heads the same
// way. CPU time of the calling thread; the counters give the time per NPC
// read of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_npc.h"
#include "game/actor/send_state_manager.h"

namespace {

constexpr std::uint32_t kRecords = 300;
constexpr std::uint32_t kNpcs = 30;

struct HomeBase {
  HomeBase() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager = vask::ActorManager::createInstance(root);
    for (std::uint32_t i = 0; i < kNpcs; ++i) {
      const std::string name = "BC_NPC_" + std::to_string(i);
      npcs.push_back(new ("AS") vask::ActorNpc(manager->container(0), name.c_str(), 302, 0, 0, 0));
    }
    player = npcs.back();
    // The batch of this frame: the player's record last.
    for (std::uint32_t i = 0; i < kRecords; ++i) {
      vask::ActorStateRecord record;
      record.nameHash = i + 1 == kRecords ? player->getNameHash() : 0x9E3779B9u * (i + 1);
      record.position = ovn::math::Vector4{static_cast<float>(i % 7), 0.0f, 3.0f, 0.0f};
      record.playerFlag = i + 1 == kRecords ? 1 : 0;
      manager->postState(record);
      byName[record.nameHash] = record;
    }
    batch.category = vask::ActorNpc::kMessageCategory;
    batch.code = vask::sendStateManager::kMessageCode;
    batch.data.intsB.push(vask::sendStateManager::getInstance()->getCurrentBuffer());
    batch.data.intsB.push(static_cast<std::int32_t>(kRecords));
  }
  ~HomeBase() { root->destroyNow(); }
  ovn::TaskBase* root = nullptr;
  vask::ActorManager* manager = nullptr;
  std::vector<vask::ActorNpc*> npcs;
  vask::ActorNpc* player = nullptr;
  std::unordered_map<std::uint32_t, vask::ActorStateRecord> byName;
  vask::message::messageData batch;
};

void BM_NpcStateBatch(benchmark::State& state) {
  HomeBase home;
  const std::uint32_t playerName = home.player->getNameHash();
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(20, [&] {
      for (vask::ActorNpc* npc : home.npcs) npc->onMessage(home.batch);
    });
    seconds[1] += ovn::bench::perCall(20, [&] {
      for (vask::ActorNpc* npc : home.npcs) {
        const auto found = home.byName.find(playerName);
        if (found != home.byName.end()) npc->lookAtPlayer(found->second.position, found->second.nameHash);
      }
    });
  }
  const double reads = static_cast<double>(state.iterations()) * kNpcs;
  state.counters["ns per NPC"] = seconds[0] * 1e9 / reads;
  state.counters["peer ns per NPC"] = seconds[1] * 1e9 / reads;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}

BENCHMARK(BM_NpcStateBatch);

}  // namespace

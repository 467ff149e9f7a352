// The gadget manager's hot paths beside the structures a reader might reach
// for instead, at 100, 500 and 1,000 gadgets:
// - updateGadgetState: a pass refreshing every gadget's registry record
//   (a linear search by actor name hash) beside the same records in a
//   std::unordered_map and an absl::flat_hash_map keyed by that hash;
// - collectGadgetsOfKind: the handles of one kind (a tenth of the gadgets)
//   gathered over the groups' scans of the actor manager's gadget category
//   beside copying the kind's handle list out of a map from kind to handles.
// CPU time of the calling thread; the counters give the time per operation
// of each side and the ratios.

#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/actor/actor_manager.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace {

constexpr std::int32_t kKinds = 10;
constexpr std::int32_t kGroups = 8;

// N gadgets spread over the groups of a manager, kinds 0 to 9 in turn.
struct Scene {
  explicit Scene(std::int32_t count) {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    manager = vask::GadgetManager::createInstance(root);
    for (std::int32_t kind = 0; kind < kKinds; ++kind) {
      records[kind].type = 0;
      records[kind].kind = kind;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      vask::GadgetGroup* group = manager->addGroup(("AREA_" + std::to_string(i % kGroups)).c_str());
      auto* gadget = new ("Gadget")
          vask::GadgetBase(group, ("gadget" + std::to_string(i)).c_str(), 5, group->id(), 1);
      gadget->gadgetData_ = &records[i % kKinds];
      gadgets.push_back(gadget);
    }
  }
  ~Scene() { root->destroyNow(); }

  ovn::TaskBase* root = nullptr;
  vask::GadgetManager* manager = nullptr;
  vask::GadgetData records[kKinds];
  std::vector<vask::GadgetBase*> gadgets;
};

template <class Ours, class PeerA, class PeerB>
void threeSides(benchmark::State& state, double operations, int calls, Ours&& ours, PeerA&& unordered,
                PeerB&& flat) {
  double seconds[3] = {0.0, 0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(calls, ours);
    seconds[1] += ovn::bench::perCall(calls, unordered);
    seconds[2] += ovn::bench::perCall(calls, flat);
  }
  const double total = static_cast<double>(state.iterations()) * operations;
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["unordered_map ns per op"] = seconds[1] * 1e9 / total;
  state.counters["flat_hash_map ns per op"] = seconds[2] * 1e9 / total;
  state.counters["ours/unordered_map"] = seconds[0] / seconds[1];
  state.counters["ours/flat_hash_map"] = seconds[0] / seconds[2];
}

void BM_UpdateGadgetState(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  Scene scene(count);
  std::unordered_map<std::uint32_t, vask::GadgetStateRecord> unordered;
  absl::flat_hash_map<std::uint32_t, vask::GadgetStateRecord> flat;
  for (vask::GadgetBase* gadget : scene.gadgets) {
    scene.manager->addGadgetState(*gadget, 0);
    unordered[gadget->getNameHash()] = scene.manager->gadgetStates()[scene.manager->gadgetStates().count() - 1];
    flat[gadget->getNameHash()] = unordered[gadget->getNameHash()];
  }
  // The map sides refresh the same fields the manager does.
  const auto refresh = [](vask::GadgetStateRecord& record, const vask::GadgetBase& gadget) {
    record.position = gadget.getPosition();
    record.scale = gadget.scale_;
    record.yaw = gadget.getRotation().y;
    record.flag = 1;
    record.state = gadget.getGadgetState();
    record.team = gadget.getTeam();
    gadget.exportGadgetState(record.extra);
  };
  threeSides(
      state, count, 20,
      [&] {
        for (const vask::GadgetBase* gadget : scene.gadgets) scene.manager->updateGadgetState(*gadget, 1);
      },
      [&] {
        for (const vask::GadgetBase* gadget : scene.gadgets) refresh(unordered[gadget->getNameHash()], *gadget);
      },
      [&] {
        for (const vask::GadgetBase* gadget : scene.gadgets) refresh(flat[gadget->getNameHash()], *gadget);
      });
}
BENCHMARK(BM_UpdateGadgetState)->Arg(100)->Arg(500)->Arg(1000);

void BM_CollectGadgetsOfKind(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  Scene scene(count);
  using Handles = std::vector<ovn::WeakHandle>;
  std::unordered_map<std::int32_t, Handles> unordered;
  absl::flat_hash_map<std::int32_t, Handles> flat;
  for (vask::GadgetBase* gadget : scene.gadgets) {
    unordered[gadget->getDataKind()].push_back(gadget->getSelfHandle());
    flat[gadget->getDataKind()].push_back(gadget->getSelfHandle());
  }
  std::int32_t kind = 0;
  std::size_t found = 0;
  threeSides(
      state, 1, 50,
      [&] {
        found += scene.manager->collectGadgetsOfKind(kind).count();
        kind = (kind + 1) % kKinds;
      },
      [&] {
        Handles copy = unordered[kind];
        found += copy.size();
        kind = (kind + 1) % kKinds;
      },
      [&] {
        Handles copy = flat[kind];
        found += copy.size();
        kind = (kind + 1) % kKinds;
      });
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CollectGadgetsOfKind)->Arg(100)->Arg(500)->Arg(1000);

}  // namespace

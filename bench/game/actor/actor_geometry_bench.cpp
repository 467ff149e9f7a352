// The actors' geometry hot paths:
// - sortFloatsAscending (a top-down merge sort through one buffer) of 500
//   and 5,000 floats beside std::stable_sort of the same values, each side
//   sorting a fresh copy per call;
// - searchTarget over 500 candidates (250 heroes, 250 enemies of the other
//   team spread around the searcher), alone: the time per search.
// CPU time of the calling thread; the counters give the time per call of
// both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"

namespace {

using ovn::math::Vector4;

std::vector<float> randomFloats(std::int64_t count) {
  std::vector<float> values(static_cast<std::size_t>(count));
  std::uint32_t seed = 12345;
  for (float& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<float>(seed >> 8) * (1.0f / 65536.0f) - 128.0f;
  }
  return values;
}

void BM_SortFloats(benchmark::State& state) {
  const std::vector<float> source = randomFloats(state.range(0));
  ovn::SimpleVector<float> ours;
  for (float v : source) ours.push(v);
  std::vector<float> peer;
  const auto last = static_cast<std::int32_t>(source.size()) - 1;
  constexpr int kCalls = 20;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kCalls, [&] {
      for (std::uint32_t i = 0; i < ours.count(); ++i) ours[i] = source[i];
      vask::sortFloatsAscending(ours, 0, last);
      benchmark::DoNotOptimize(ours.data());
    });
    seconds[1] += ovn::bench::perCall(kCalls, [&] {
      peer = source;
      std::stable_sort(peer.begin(), peer.end());
      benchmark::DoNotOptimize(peer.data());
    });
  }
  const auto total = static_cast<double>(state.iterations());
  state.counters["us per sort"] = seconds[0] * 1e6 / total;
  state.counters["peer us per sort"] = seconds[1] * 1e6 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}

class BenchFighter final : public vask::ActorBase {
public:
  BenchFighter(ovn::TaskBase* parent, std::int32_t category, std::int32_t team, const Vector4& position)
      : ActorBase(parent, "FIGHTER", category) {
    team_ = team;
    position_ = position;
    flags_ |= kActorActive | kActorControllable;
    if (category == kCategoryEnemy) {
      classBits_ |= kClassEnemy;
      flags3_ |= 0x80000;
    }
  }
  void registerStates() override {}
};

void BM_SearchTarget(benchmark::State& state) {
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  vask::ActorManager* manager = vask::ActorManager::createInstance(root);
  auto* searcher = new ("BenchFighter") BenchFighter(manager->container(0), vask::ActorBase::kCategoryHero, 0, Vector4{});
  for (int i = 0; i < 500; ++i) {
    const float angle = static_cast<float>(i) * 0.37f;
    const float radius = 2.0f + static_cast<float>(i % 40);
    const Vector4 at{radius * std::sin(angle), 0.0f, radius * std::cos(angle), 0.0f};
    new ("BenchFighter") BenchFighter(manager->container(0),
                                      i % 2 ? vask::ActorBase::kCategoryEnemy : vask::ActorBase::kCategoryHero, 1, at);
  }
  constexpr int kCalls = 50;
  double seconds = 0.0;
  for (auto _ : state) {
    seconds += ovn::bench::perCall(kCalls, [&] {
      benchmark::DoNotOptimize(
          vask::searchTarget(searcher, Vector4{}, Vector4{0, 0, 1, 0}, 0.3f, 1.0f, 30.0f, 3, 0, false, false));
    });
  }
  state.counters["us per search"] = seconds * 1e6 / static_cast<double>(state.iterations());
  root->destroyNow();
}

BENCHMARK(BM_SortFloats)->Arg(500)->Arg(5000);
BENCHMARK(BM_SearchTarget);

}  // namespace

// The player's lock-on, once per frame: LockOnComponent::update over 100
// opposing heroes of 8 lock points each, all within range and in front of
// the owner (gathering, 800 scores with their entries, the soft target),
// beside the same 800 line scores put in a vector and ordered for the best
// with std::partial_sort.
// CPU time of the calling thread; the counters give the time per frame of
// both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/lock_on_component.h"

namespace {

using ovn::math::Vector4;

constexpr int kCandidates = 100;
constexpr int kPoints = 8;

class BenchTarget final : public vask::ActorBase {
public:
  BenchTarget(ovn::TaskBase* parent, std::int32_t team, const Vector4& position)
      : ActorBase(parent, "TARGET", kCategoryHero) {
    team_ = team;
    position_ = position;
    flags_ |= kActorActive | kActorPresent | kActorControllable;
  }
  void registerStates() override {}
  std::int32_t getAttachPointCount() const override { return kPoints; }
  bool isAttachPointOn(std::int32_t point) const override { return point >= 0 && point < kPoints; }
  Vector4 getAttachPointPosition(std::int32_t point) override {
    return Vector4{position_.x, position_.y + 0.25f * static_cast<float>(point), position_.z, 1.0f};
  }
};

void BM_LockOnScoring(benchmark::State& state) {
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  vask::ActorManager* manager = vask::ActorManager::createInstance(root);
  auto* owner = new ("BenchTarget") BenchTarget(manager->container(0), 0, Vector4{});
  auto* lockOn = new vask::LockOnComponent();
  owner->addComponent(lockOn);
  std::vector<BenchTarget*> targets;
  for (int i = 0; i < kCandidates; ++i) {
    const float x = static_cast<float>(i % 20) - 10.0f;
    const float z = 5.0f + static_cast<float>(i / 20) * 5.0f;
    targets.push_back(new ("BenchTarget") BenchTarget(manager->container(0), 1, Vector4{x, 0.0f, z, 1.0f}));
  }
  const float length = std::sqrt(34.0f);
  const Vector4 direction{0.0f, -5.0f / length, 3.0f / length, 0.0f};
  std::vector<float> scores;
  scores.reserve(kCandidates * kPoints);

  constexpr int kCalls = 20;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::perCall(kCalls, [&] {
      lockOn->update(1.0f / 30.0f);
      benchmark::DoNotOptimize(lockOn->pointEntries().data());
    });
    seconds[1] += ovn::bench::perCall(kCalls, [&] {
      scores.clear();
      for (BenchTarget* target : targets) {
        for (int j = 0; j < kPoints; ++j) {
          scores.push_back(vask::LockOnComponent::lineScore(owner->getPosition(), direction,
                                                            target->getAttachPointPosition(j)));
        }
      }
      std::partial_sort(scores.begin(), scores.begin() + 1, scores.end());
      benchmark::DoNotOptimize(scores.data());
    });
  }
  const auto total = static_cast<double>(state.iterations());
  state.counters["us per frame"] = seconds[0] * 1e6 / total;
  state.counters["peer us per frame"] = seconds[1] * 1e6 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  if (lockOn->pointEntries().size() != kCandidates * kPoints) state.SkipWithError("not every point was scored");
  root->destroyNow();
}

BENCHMARK(BM_LockOnScoring);

}  // namespace

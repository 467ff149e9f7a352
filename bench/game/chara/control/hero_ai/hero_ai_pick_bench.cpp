// The hero AI's weighted pick (the decision's draw over its four shares,
// and the same walk over a command list of 32 weights) beside
// std::discrete_distribution drawing from the same weights with a
// std::minstd_rand engine. Each iteration draws once; both sides build
// their tables outside the timed loop.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/random.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"

namespace {

std::vector<float> weights(int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<float>((i * 7) % 5));  // some zero
  return out;
}

void BM_WeightedPick(benchmark::State& state) {
  const std::vector<float> shares = weights(static_cast<int>(state.range(0)));
  float sum = 0.0f;
  for (float share : shares) sum += share;
  ovn::setRandomSeed(1);
  for (auto _ : state) {
    const float x = ovn::randomFloatRange(0.0f, sum);
    benchmark::DoNotOptimize(vask::heroAiWeightedPick(shares.data(), static_cast<std::int32_t>(shares.size()), x));
  }
}
BENCHMARK(BM_WeightedPick)->Arg(4)->Arg(32);

void BM_DiscreteDistribution(benchmark::State& state) {
  const std::vector<float> shares = weights(static_cast<int>(state.range(0)));
  std::discrete_distribution<int> pick(shares.begin(), shares.end());
  std::minstd_rand engine(1);
  for (auto _ : state) benchmark::DoNotOptimize(pick(engine));
}
BENCHMARK(BM_DiscreteDistribution)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();

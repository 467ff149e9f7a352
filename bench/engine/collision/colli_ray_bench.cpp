// The nearest hit along a segment (ColliManager::rayNearest) against
// Bullet's rayTest with a closest-hit callback, on the same generated
// 20,000-triangle terrain and the same 10,000 segments: three in four are
// ground checks (from above the surface to below it, a little slanted), one
// in four a sight line (from above the surface to a point up to 40 away,
// which may pass over the hills or run into them). RayNearestRatio times
// both sides in turn and reports ours / Bullet over all the segments
// ("ours/rayTest"), over the ground checks and over the sight lines.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/engine/collision/colli_bench_scene.h"
#include "bench/ratio_clock.h"

namespace {

using ovn::math::Vector4;

constexpr int kCells = 100;  // 2 x 100 x 100 = 20,000 triangles
constexpr float kHalfSize = 50.0f;
constexpr int kRays = 10000;

struct Segment {
  Vector4 from;
  Vector4 to;
};

struct RayScene : ovn::bench::TerrainScene {
  RayScene() : TerrainScene(kCells, kHalfSize) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-kHalfSize + 2, kHalfSize - 2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kRays; ++i) {
      const float x = across(random);
      const float z = across(random);
      const Vector4 from{x, ovn::test::rollingHeight(x, z) + 0.5f + 4 * unit(random), z, 0};
      if (i % 4 != 3) {
        ground.push_back(Segment{from, Vector4{x + 2 * unit(random) - 1, from.y - 8, z + 2 * unit(random) - 1, 0}});
      } else {
        const float angle = 6.2831853f * unit(random);
        const float reach = 40 * unit(random);
        const float tx = std::fmin(std::fmax(x + reach * std::cos(angle), -kHalfSize), kHalfSize);
        const float tz = std::fmin(std::fmax(z + reach * std::sin(angle), -kHalfSize), kHalfSize);
        sight.push_back(Segment{from, Vector4{tx, ovn::test::rollingHeight(tx, tz) + 2 * unit(random) - 0.5f, tz, 0}});
      }
    }
    all = ground;
    all.insert(all.end(), sight.begin(), sight.end());
  }
  std::vector<Segment> ground;
  std::vector<Segment> sight;
  std::vector<Segment> all;
};

RayScene& scene() {
  static RayScene instance;
  return instance;
}

template <class Run>
void runSegments(benchmark::State& state, Run run) {
  RayScene& s = scene();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(s, s.all[i]));
    i = (i + 1) % s.all.size();
  }
}

void BM_RayNearest_Colli(benchmark::State& state) {
  runSegments(state, [](RayScene& s, const Segment& q) { return s.ray(q.from, q.to); });
}
void BM_RayNearest_BulletRayTest(benchmark::State& state) {
  runSegments(state, [](RayScene& s, const Segment& q) { return s.bulletRay(q.from, q.to); });
}
BENCHMARK(BM_RayNearest_Colli)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayNearest_BulletRayTest)->Unit(benchmark::kMicrosecond);

// Both sides in turn over each kind of segment; the counters are ours /
// Bullet.
void RayNearestRatio(benchmark::State& state) {
  RayScene& s = scene();
  const std::vector<Segment>* kinds[2] = {&s.ground, &s.sight};
  double ours[2] = {};
  double theirs[2] = {};
  long hits = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      ours[k] += ovn::bench::seconds([&] {
        for (const Segment& q : *kinds[k]) hits += s.ray(q.from, q.to);
      });
      theirs[k] += ovn::bench::seconds([&] {
        for (const Segment& q : *kinds[k]) hits -= s.bulletRay(q.from, q.to);
      });
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["ours/rayTest"] = (ours[0] + ours[1]) / (theirs[0] + theirs[1]);
  state.counters["ground"] = ours[0] / theirs[0];
  state.counters["sight"] = ours[1] / theirs[1];
}
BENCHMARK(RayNearestRatio)->Unit(benchmark::kMillisecond);

}  // namespace

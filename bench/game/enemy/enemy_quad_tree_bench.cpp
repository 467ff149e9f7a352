// The separation's broad phase at 256 and 1,000 enemies standing in a
// 100 x 100 area (radius 0.5 to 1.5, each moving a little every frame),
// beside the two structures a reader might reach for instead:
// - EnemyQuadTree: clear, setBounds, one insert per enemy and collectPairs,
//   as the separation runs it every frame;
// - Bullet's btDbvtBroadphase, its proxies made once, each moved to its new
//   box and the overlapping pairs computed;
// - a brute-force loop testing every pair of boxes.
// CPU time of the calling thread; the counters give the time per frame of
// each side and the ratios of ours to each peer.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/enemy/manager/enemy_quad_tree.h"

namespace {

using vask::EnemyQuadTree;

struct Crowd {
  explicit Crowd(int count) {
    std::mt19937 random(88);
    std::uniform_real_distribution<float> place(-48.0f, 48.0f);
    std::uniform_real_distribution<float> size(0.5f, 1.5f);
    for (int i = 0; i < count; ++i) {
      x.push_back(place(random));
      z.push_back(place(random));
      radius.push_back(size(random));
    }
  }
  // Every enemy steps along its own circle: the boxes change each frame.
  void step() {
    ++frame;
    const float dx = (frame & 1) ? 0.05f : -0.05f;
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += (i & 1) ? dx : -dx;
  }
  std::vector<float> x, z, radius;
  int frame = 0;
};

void BM_SeparationPairs(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Crowd crowd(count);
  auto tree = std::make_unique<EnemyQuadTree>();
  tree->setDepth(5);

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  std::vector<btBroadphaseProxy*> proxies;
  for (int i = 0; i < count; ++i) {
    const float r = crowd.radius[static_cast<std::size_t>(i)];
    const btVector3 at(crowd.x[static_cast<std::size_t>(i)], 1.0f, crowd.z[static_cast<std::size_t>(i)]);
    proxies.push_back(broadphase.createProxy(at - btVector3(r, 1.0f, r), at + btVector3(r, 1.0f, r),
                                             SPHERE_SHAPE_PROXYTYPE, nullptr, 1, 1, &dispatcher));
  }
  std::vector<std::pair<std::uint16_t, std::uint16_t>> brutePairs;
  brutePairs.reserve(static_cast<std::size_t>(count) * 8);

  const auto ours = [&] {
    tree->clear();
    tree->setBounds(-50.0f, 50.0f, 50.0f, -50.0f);
    for (int i = 0; i < count; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float r = crowd.radius[k];
      tree->insert(crowd.x[k] - r, crowd.z[k] + r, crowd.x[k] + r, crowd.z[k] - r, static_cast<std::uint16_t>(i));
    }
    EnemyQuadTree::PairList list;
    benchmark::DoNotOptimize(tree->collectPairs(list));
  };
  const auto bullet = [&] {
    for (int i = 0; i < count; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float r = crowd.radius[k];
      const btVector3 at(crowd.x[k], 1.0f, crowd.z[k]);
      broadphase.setAabb(proxies[k], at - btVector3(r, 1.0f, r), at + btVector3(r, 1.0f, r), &dispatcher);
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
    benchmark::DoNotOptimize(broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
  };
  const auto brute = [&] {
    brutePairs.clear();
    for (int a = 0; a < count; ++a) {
      const auto p = static_cast<std::size_t>(a);
      for (int b = a + 1; b < count; ++b) {
        const auto q = static_cast<std::size_t>(b);
        const float reach = crowd.radius[p] + crowd.radius[q];
        const float dx = crowd.x[p] - crowd.x[q];
        const float dz = crowd.z[p] - crowd.z[q];
        if (dx < reach && -dx < reach && dz < reach && -dz < reach) {
          brutePairs.emplace_back(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b));
        }
      }
    }
    benchmark::DoNotOptimize(brutePairs.data());
  };

  constexpr int kCalls = 20;
  double seconds[3] = {0.0, 0.0, 0.0};
  for (auto _ : state) {
    crowd.step();
    seconds[0] += ovn::bench::perCall(kCalls, ours);
    seconds[1] += ovn::bench::perCall(kCalls, bullet);
    seconds[2] += ovn::bench::perCall(kCalls, brute);
  }
  for (btBroadphaseProxy* proxy : proxies) broadphase.destroyProxy(proxy, &dispatcher);
  const double total = static_cast<double>(state.iterations());
  state.counters["ns per frame"] = seconds[0] * 1e9 / total;
  state.counters["bullet ns per frame"] = seconds[1] * 1e9 / total;
  state.counters["brute ns per frame"] = seconds[2] * 1e9 / total;
  state.counters["ours/bullet"] = seconds[0] / seconds[1];
  state.counters["ours/brute"] = seconds[0] / seconds[2];
}
BENCHMARK(BM_SeparationPairs)->Arg(256)->Arg(1000);

}  // namespace

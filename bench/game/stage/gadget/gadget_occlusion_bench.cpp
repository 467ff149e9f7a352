// 10,000 camera-occlusion tests: a capsule between the eye and the player
// (capsuleHidesPlayer) beside Bullet's ray test of the same capsule
// (btCollisionWorld::rayTestSingle on a btCapsuleShape placed along the
// capsule's axis, closest-hit callback), over the same capsules, eyes and
// players, about a third of them hiding the player.
//
// CPU time of the calling thread; the counters give the time per test of
// each side, the ratio and how many tests hit on each side (the two tests
// differ in what counts: ours asks for a crossing inside the sight's box,
// Bullet's for a crossing of the segment).

#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ratio_clock.h"
#include "game/stage/gadget/gadget_occlusion.h"

namespace {

using ovn::math::Vector4;

constexpr int kTests = 10000;

struct Case {
  Vector4 eye;
  Vector4 player;
  Vector4 a;
  Vector4 b;
  float radius = 0.0f;
};

struct Scene {
  Scene() {
    std::uint32_t seed = 12345u;
    const auto next = [&seed](float low, float high) {
      seed = seed * 1664525u + 1013904223u;
      return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kTests; ++i) {
      Case c;
      c.eye = {next(-2.0f, 2.0f), next(2.0f, 4.0f), -10.0f, 0.0f};
      c.player = {next(-2.0f, 2.0f), next(0.0f, 2.0f), 0.0f, 0.0f};
      const Vector4 centre{next(-4.0f, 4.0f), 0.0f, next(-9.0f, 3.0f), 0.0f};
      c.a = {centre.x, centre.y + 0.5f, centre.z, 0.0f};
      c.b = {centre.x + next(-0.5f, 0.5f), centre.y + next(2.0f, 4.0f), centre.z + next(-0.5f, 0.5f), 0.0f};
      c.radius = next(0.5f, 1.5f);
      cases.push_back(c);

      const btVector3 a(c.a.x, c.a.y, c.a.z);
      const btVector3 b(c.b.x, c.b.y, c.b.z);
      const btVector3 axis = b - a;
      shapes.push_back(std::make_unique<btCapsuleShape>(c.radius, axis.length()));
      btTransform placed;
      placed.setIdentity();
      placed.setOrigin((a + b) * 0.5f);
      placed.setRotation(shortestArcQuat(btVector3(0, 1, 0), axis.normalized()));
      transforms.push_back(placed);
    }
  }

  std::vector<Case> cases;
  std::vector<std::unique_ptr<btCapsuleShape>> shapes;
  std::vector<btTransform> transforms;
  btCollisionObject object;
};

void BM_OcclusionTests(benchmark::State& state) {
  Scene scene;
  double seconds[2] = {0.0, 0.0};
  int hits[2] = {0, 0};
  for (auto _ : state) {
    hits[0] = 0;
    hits[1] = 0;
    seconds[0] += ovn::bench::seconds([&] {
      for (const Case& c : scene.cases) hits[0] += vask::capsuleHidesPlayer(c.eye, c.player, c.a, c.b, c.radius);
    });
    seconds[1] += ovn::bench::seconds([&] {
      for (int i = 0; i < kTests; ++i) {
        const Case& c = scene.cases[i];
        btTransform from;
        from.setIdentity();
        from.setOrigin(btVector3(c.eye.x, c.eye.y, c.eye.z));
        btTransform to;
        to.setIdentity();
        to.setOrigin(btVector3(c.player.x, c.player.y, c.player.z));
        btCollisionWorld::ClosestRayResultCallback result(from.getOrigin(), to.getOrigin());
        btCollisionWorld::rayTestSingle(from, to, &scene.object, scene.shapes[i].get(), scene.transforms[i], result);
        hits[1] += result.hasHit();
      }
    });
  }
  const double tests = static_cast<double>(state.iterations()) * kTests;
  state.counters["ns per test"] = seconds[0] * 1e9 / tests;
  state.counters["Bullet ns per test"] = seconds[1] * 1e9 / tests;
  state.counters["ours/Bullet"] = seconds[0] / seconds[1];
  state.counters["hits"] = hits[0];
  state.counters["Bullet hits"] = hits[1];
}
BENCHMARK(BM_OcclusionTests);

}  // namespace

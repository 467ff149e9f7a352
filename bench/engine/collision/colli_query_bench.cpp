// Queries of the engine's own collision layer on a generated 100,352-triangle
// octree against Bullet on the same triangles (one btBvhTriangleMeshShape in
// a collision world): sphere queries against contactTest, nearest hits along
// segments against rayTest, and sphere moves (a dropped sphere settling on
// the surface) against contactTest at the end point and against a sphere
// sweep. The Ratio benchmarks time both sides in turn on the same queries
// and report ours / Bullet (below 1: ours is faster).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/engine/collision/colli_bench_scene.h"
#include "bench/ratio_clock.h"

namespace {

using ovn::math::Vector4;

// Builds one terrain scene with a fixed set of queries and runs each query through the engine's
// collider manager and through Bullet. The first call of scene() makes the scene, and every
// benchmark then shares it, so they all see the same triangles and spheres. The BM_ functions pass
// a small lambda to runQueries, which times one query per iteration, while ColliQueryRatio times
// whole passes over the query list and divides the totals.
constexpr int kCells = 224;  // 2 x 224 x 224 = 100,352 triangles
// A cell is 120 / 224, about 0.54 units wide, so spheres of radius 0.3 to 1 usually span several
// triangles.
constexpr float kHalfSize = 60.0f;
constexpr int kQueries = 256;

using ovn::bench::bt;

struct Query {
  Vector4 sphere;  // centre near the surface, radius in w
  Vector4 from;    // a segment from above to below the surface
  Vector4 to;
  Vector4 start;  // a sphere move onto the surface
  Vector4 move;
};

struct Scene : ovn::bench::TerrainScene {
  Scene() : TerrainScene(kCells, kHalfSize) {
    // The fixed seed repeats the same queries on each run of a build. Adding, removing or
    // reordering a draw below changes all the queries after it.
    std::mt19937 random(5);
    // The inset of 5 keeps queries over the terrain: x stays within 55, and a segment's end,
    // shifted by up to 2, within 57.
    std::uniform_real_distribution<float> across(-kHalfSize + 5, kHalfSize - 5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kQueries; ++i) {
      const float x = across(random);
      const float z = across(random);
      const float ground = ovn::test::rollingHeight(x, z);
      const float r = 0.3f + 0.7f * unit(random);
      Query q;
      // The centre lies at most one radius above or below the ground height at (x, z), so the
      // sphere reaches that height.
      q.sphere = Vector4{x, ground + (unit(random) * 2 - 1) * r, z, r};
      q.from = Vector4{x, ground + 5, z, 0};
      q.to = Vector4{x + 4 * unit(random) - 2, ground - 5, z + 4 * unit(random) - 2, 0};
      // The sphere's lowest point starts 2 above the ground height at (x, z) and the move drops it
      // 2.5, so unhindered it would end 0.5 below. With ground 0 and radius 0.5, the centre goes
      // from 2.5 to 0.
      q.start = Vector4{x, ground + 2 + r, z, 0};
      q.move = Vector4{0, -2.5f, 0, 0};
      queries.push_back(q);
    }
  }

  // ---- ours ----
  int sphere(const Query& q) { return manager->sphereQuery(results, ovn::ColliManager::kPoolSize, q.sphere, 0, nullptr, -1); }
  bool ray(const Query& q) { return TerrainScene::ray(q.from, q.to); }
  bool move(const Query& q) {
    ovn::ColliResult out;
    return manager->moveSphere(&out, q.start, q.move, q.sphere.w, 0, nullptr, -1);
  }

  // ---- Bullet ----
  struct Count : btCollisionWorld::ContactResultCallback {
    int contacts = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet's distance is negative for overlap, so a point with a gap left adds nothing. This
      // counts contact points, not triangles or objects.
      contacts += cp.getDistance() <= 0;
      return 0;
    }
  };
  // The ball and its object live only for this call and are never added to the world; making them
  // is part of the measured time.
  int contact(const Vector4& center, float radius) {
    btSphereShape ball(radius);
    btCollisionObject query;
    query.setCollisionShape(&ball);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    Count count;
    world.contactTest(&query, count);
    return count.contacts;
  }
  int bulletSphere(const Query& q) { return contact(q.sphere, q.sphere.w); }
  bool bulletRay(const Query& q) { return TerrainScene::bulletRay(q.from, q.to); }
  bool bulletSweep(const Query& q) {
    btSphereShape ball(q.sphere.w);
    const Vector4 end = q.start + q.move;
    btCollisionWorld::ClosestConvexResultCallback callback(bt(q.start), bt(end));
    // Both transforms have the identity rotation, so the ball only slides from start to end.
    world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), bt(q.start)),
                          btTransform(btQuaternion::getIdentity(), bt(end)), callback);
    return callback.hasHit();
  }
  // Tests only the end point of the move, so it finds overlap there but neither follows the path
  // nor yields a resting position.
  int bulletMoveContact(const Query& q) { return contact(q.start + q.move, q.sphere.w); }

  ovn::ColliResult results[ovn::ColliManager::kPoolSize];
  std::vector<Query> queries;
};

Scene& scene() {
  // Built on first use and kept until the program exits. runQueries and ColliQueryRatio fetch it
  // before their loops, so the building is not timed.
  static Scene instance;
  return instance;
}

template <class Run>
void runQueries(benchmark::State& state, Run run) {
  Scene& s = scene();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(s, s.queries[i]));
    // Wraps after the last query, so iteration 256 runs query 0 again.
    i = (i + 1) % s.queries.size();
  }
}

void BM_SphereQuery_Colli(benchmark::State& state) { runQueries(state, [](Scene& s, const Query& q) { return s.sphere(q); }); }
void BM_SphereQuery_BulletContactTest(benchmark::State& state) {
  runQueries(state, [](Scene& s, const Query& q) { return s.bulletSphere(q); });
}
void BM_RayNearest_Colli(benchmark::State& state) { runQueries(state, [](Scene& s, const Query& q) { return s.ray(q); }); }
void BM_RayNearest_BulletRayTest(benchmark::State& state) {
  runQueries(state, [](Scene& s, const Query& q) { return s.bulletRay(q); });
}
void BM_MoveSphere_Colli(benchmark::State& state) { runQueries(state, [](Scene& s, const Query& q) { return s.move(q); }); }
void BM_MoveSphere_BulletContactTest(benchmark::State& state) {
  runQueries(state, [](Scene& s, const Query& q) { return s.bulletMoveContact(q); });
}
void BM_MoveSphere_BulletSweep(benchmark::State& state) {
  runQueries(state, [](Scene& s, const Query& q) { return s.bulletSweep(q); });
}

BENCHMARK(BM_SphereQuery_Colli)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereQuery_BulletContactTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayNearest_Colli)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayNearest_BulletRayTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveSphere_Colli)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveSphere_BulletContactTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveSphere_BulletSweep)->Unit(benchmark::kMicrosecond);

// Both sides in turn over all the queries; counters: ours / Bullet.
void ColliQueryRatio(benchmark::State& state) {
  Scene& s = scene();
  // Index 0 holds our seconds and index 1 Bullet's; the sweep has a single total because it is set
  // against the same move[0].
  double sphere[2] = {}, ray[2] = {}, move[2] = {}, sweep = 0;
  long sink = 0;
  for (auto _ : state) {
    // Each timed block covers all 256 queries of one kind, which spreads the cost of reading the
    // clock. Adding the results to sink keeps the calls from being optimised away.
    sphere[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.sphere(q); });
    sphere[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletSphere(q); });
    ray[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.ray(q); });
    ray[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletRay(q); });
    move[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.move(q); });
    move[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletMoveContact(q); });
    sweep += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletSweep(q); });
  }
  benchmark::DoNotOptimize(sink);
  // Both totals cover the same number of passes, so the iteration count cancels: 2 s against 4 s
  // gives 0.5.
  state.counters["sphere ours/contactTest"] = sphere[0] / sphere[1];
  state.counters["ray ours/rayTest"] = ray[0] / ray[1];
  state.counters["move ours/contactTest"] = move[0] / move[1];
  state.counters["move ours/sweep"] = move[0] / sweep;
}
BENCHMARK(ColliQueryRatio)->Unit(benchmark::kMillisecond);

}  // namespace

// Queries of the engine's own collision layer on a generated 100,352-triangle
// octree against Bullet on the same triangles (one btBvhTriangleMeshShape in
// a collision world): sphere queries against contactTest, nearest hits along
// segments against rayTest, and sphere moves (a dropped sphere settling on
// the surface) against contactTest at the end point and against a sphere
// sweep. The Ratio benchmarks time both sides in turn on the same queries
// and report ours / Bullet (below 1: ours is faster).

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/collision/colli_manager.h"
#include "engine/collision/colli_tree.h"
#include "engine/core/memory.h"
#include "tests/support/collision_container_writer.h"

namespace {

using ovn::math::Vector4;

constexpr int kCells = 224;  // 2 x 224 x 224 = 100,352 triangles
constexpr float kHalfSize = 60.0f;
constexpr int kQueries = 256;

btVector3 bt(const Vector4& v) { return btVector3(v.x, v.y, v.z); }

struct Query {
  Vector4 sphere;  // centre near the surface, radius in w
  Vector4 from;    // a segment from above to below the surface
  Vector4 to;
  Vector4 start;  // a sphere move onto the surface
  Vector4 move;
};

struct Scene {
  Scene() : soup(ovn::test::rollingTerrain(kCells, kHalfSize)), core("terrain.hoc") {
    // The tree as the loader would leave it, without the loader.
    const std::vector<std::uint8_t> bytes = ovn::test::treeOf(soup).bytes();
    auto* buffer = static_cast<std::uint8_t*>(ovn::memory::allocateAligned(32, bytes.size() + 1, "bench", 0));
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    core.storeData(buffer, static_cast<std::uint32_t>(bytes.size()));
    core.setState(ovn::LOAD_STATE_READ);
    core.process();
    ovn::ColliManager::create();
    manager = ovn::ColliManager::get();
    tree = std::make_unique<ovn::ColliTree>();
    tree->payload_ = core.header();
    tree->flags_ |= ovn::ColliBase::kEnabled;
    manager->update();

    mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(soup.indices.size() / 3), soup.indices.data(),
                                                        3 * static_cast<int>(sizeof(int)),
                                                        static_cast<int>(soup.vertices.size()),
                                                        soup.vertices[0].data(), static_cast<int>(sizeof(ovn::test::Point3)));
    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    object.setCollisionShape(shape.get());
    world.addCollisionObject(&object);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-kHalfSize + 5, kHalfSize - 5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < kQueries; ++i) {
      const float x = across(random);
      const float z = across(random);
      const float ground = ovn::test::rollingHeight(x, z);
      const float r = 0.3f + 0.7f * unit(random);
      Query q;
      q.sphere = Vector4{x, ground + (unit(random) * 2 - 1) * r, z, r};
      q.from = Vector4{x, ground + 5, z, 0};
      q.to = Vector4{x + 4 * unit(random) - 2, ground - 5, z + 4 * unit(random) - 2, 0};
      q.start = Vector4{x, ground + 2 + r, z, 0};
      q.move = Vector4{0, -2.5f, 0, 0};
      queries.push_back(q);
    }
  }
  ~Scene() {
    world.removeCollisionObject(&object);
    tree.reset();
    ovn::ColliManager::destroy();
  }

  // ---- ours ----
  int sphere(const Query& q) { return manager->sphereQuery(results, ovn::ColliManager::kPoolSize, q.sphere, 0, nullptr, -1); }
  bool ray(const Query& q) {
    ovn::ColliResult out;
    return manager->rayNearest(&out, q.from, q.to, 0, nullptr, -1);
  }
  bool move(const Query& q) {
    ovn::ColliResult out;
    return manager->moveSphere(&out, q.start, q.move, q.sphere.w, 0, nullptr, -1);
  }

  // ---- Bullet ----
  struct Count : btCollisionWorld::ContactResultCallback {
    int contacts = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      contacts += cp.getDistance() <= 0;
      return 0;
    }
  };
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
  bool bulletRay(const Query& q) {
    btCollisionWorld::ClosestRayResultCallback callback(bt(q.from), bt(q.to));
    world.rayTest(bt(q.from), bt(q.to), callback);
    return callback.hasHit();
  }
  bool bulletSweep(const Query& q) {
    btSphereShape ball(q.sphere.w);
    const Vector4 end = q.start + q.move;
    btCollisionWorld::ClosestConvexResultCallback callback(bt(q.start), bt(end));
    world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), bt(q.start)),
                          btTransform(btQuaternion::getIdentity(), bt(end)), callback);
    return callback.hasHit();
  }
  int bulletMoveContact(const Query& q) { return contact(q.start + q.move, q.sphere.w); }

  ovn::test::TriangleSoup soup;
  ovn::LoadColliTree core;
  ovn::ColliManager* manager = nullptr;
  std::unique_ptr<ovn::ColliTree> tree;
  ovn::ColliResult results[ovn::ColliManager::kPoolSize];
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  btCollisionObject object;
  std::vector<Query> queries;
};

Scene& scene() {
  static Scene instance;
  return instance;
}

template <class Run>
void runQueries(benchmark::State& state, Run run) {
  Scene& s = scene();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run(s, s.queries[i]));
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
  double sphere[2] = {}, ray[2] = {}, move[2] = {}, sweep = 0;
  long sink = 0;
  for (auto _ : state) {
    sphere[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.sphere(q); });
    sphere[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletSphere(q); });
    ray[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.ray(q); });
    ray[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletRay(q); });
    move[0] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.move(q); });
    move[1] += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletMoveContact(q); });
    sweep += ovn::bench::seconds([&] { for (const Query& q : s.queries) sink += s.bulletSweep(q); });
  }
  benchmark::DoNotOptimize(sink);
  state.counters["sphere ours/contactTest"] = sphere[0] / sphere[1];
  state.counters["ray ours/rayTest"] = ray[0] / ray[1];
  state.counters["move ours/contactTest"] = move[0] / move[1];
  state.counters["move ours/sweep"] = move[0] / sweep;
}
BENCHMARK(ColliQueryRatio)->Unit(benchmark::kMillisecond);

}  // namespace

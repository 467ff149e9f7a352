// The collision layer against Bullet on the same triangles: sphere queries,
// nearest hits along segments and sphere moves on a generated octree agree
// with Bullet's contact, ray and sweep tests, and rays find a closed mesh
// wherever they meet it, on its shared edges and corners too.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>

#include "tests/engine/collision/colli_fixture.h"
#include "tests/support/collision_container_writer.h"

namespace ovn {
namespace {

using math::Vector4;

constexpr int kCells = 224;  // 2 x 224 x 224 = 100,352 triangles
constexpr float kHalfSize = 60.0f;

btVector3 bt(const Vector4& v) { return btVector3(v.x, v.y, v.z); }

// Bullet's world of the same triangles as one BVH mesh.
struct BulletTerrain {
  explicit BulletTerrain(test::TriangleSoup& soup)
      : mesh(static_cast<int>(soup.indices.size() / 3), soup.indices.data(), 3 * sizeof(int),
             static_cast<int>(soup.vertices.size()), soup.vertices[0].data(), sizeof(test::Point3)),
        shape(&mesh, true, true),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &configuration) {
    object.setCollisionShape(&shape);
    world.addCollisionObject(&object);
  }
  ~BulletTerrain() { world.removeCollisionObject(&object); }

  // The distance from the sphere's surface to the mesh (negative inside),
  // measured as the depth of a sphere 0.25 larger; 1e30 when farther.
  float clearance(const Vector4& center, float radius) {
    float distance = 0;
    return nearest(center, radius + 0.25f, &distance) && distance <= 0 ? distance + 0.25f : 1e30f;
  }

  // The smallest signed distance from the sphere to the mesh within 0.01 of
  // it; false when nothing is that near.
  bool nearest(const Vector4& center, float radius, float* distance) {
    struct Callback : btCollisionWorld::ContactResultCallback {
      float best = 1e30f;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        best = std::fmin(best, cp.getDistance());
        return 0;
      }
    } callback;
    callback.m_closestDistanceThreshold = 0.01f;
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    world.contactTest(&query, callback);
    *distance = callback.best;
    return callback.best < 1e29f;
  }

  btTriangleIndexVertexArray mesh;
  btBvhTriangleMeshShape shape;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btCollisionWorld world;
  btCollisionObject object;
};

class ColliBulletAgreement : public test::ColliWorld {};

TEST_F(ColliBulletAgreement, QueriesOnAGeneratedOctreeAgreeWithBullet) {
  test::TriangleSoup soup = test::rollingTerrain(kCells, kHalfSize);
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "terrain.hoc", test::treeOf(soup).bytes()), 0);
  ASSERT_NE(tree.root(), nullptr);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  BulletTerrain bullet(soup);

  std::mt19937 random(2024);
  std::uniform_real_distribution<float> across(-kHalfSize + 5, kHalfSize - 5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  ColliResult results[ColliManager::kPoolSize];
  int hits = 0;

  // Spheres near the surface: touching or not, and how near.
  for (int i = 0; i < 400; ++i) {
    const float x = across(random);
    const float z = across(random);
    const float r = 0.2f + 1.8f * unit(random);
    const Vector4 c{x, test::rollingHeight(x, z) + (unit(random) * 3 - 1) * r, z, r};
    const std::int32_t n = manager_->sphereQuery(results, ColliManager::kPoolSize, c, 0, nullptr, -1);
    ASSERT_LT(n, static_cast<std::int32_t>(ColliManager::kPoolSize));
    float ours = 1e30f;
    for (std::int32_t k = 0; k < n; ++k) ours = std::fmin(ours, std::sqrt(lengthSq3(results[k].point - c)));
    float theirs = 0;
    const bool touches = bullet.nearest(c, r, &theirs) && theirs <= 0;
    ASSERT_EQ(n > 0, touches) << "sphere " << i;
    if (touches) {
      EXPECT_NEAR(ours, r + theirs, 1e-4f) << "sphere " << i;
      ++hits;
    }
  }
  EXPECT_GT(hits, 100);

  // Segments from above to below or short of the surface: the nearest hit.
  hits = 0;
  for (int i = 0; i < 400; ++i) {
    const float x = across(random);
    const float z = across(random);
    const Vector4 from{x, test::rollingHeight(x, z) + 0.5f + 4 * unit(random), z, 0};
    const Vector4 to{x + 6 * unit(random) - 3, from.y - 6 * unit(random), z + 6 * unit(random) - 3, 0};
    ColliResult out;
    const bool ours = manager_->rayNearest(&out, from, to, 0, nullptr, -1);
    btCollisionWorld::ClosestRayResultCallback callback(bt(from), bt(to));
    bullet.world.rayTest(bt(from), bt(to), callback);
    ASSERT_EQ(ours, callback.hasHit()) << "segment " << i;
    if (ours) {
      EXPECT_NEAR(std::sqrt(lengthSq3(out.position - from)), callback.m_closestHitFraction * std::sqrt(lengthSq3(to - from)),
                  1e-4f)
          << "segment " << i;
      ++hits;
    }
  }
  EXPECT_GT(hits, 100);

  // Spheres dropped onto the surface: they touch when Bullet's sweep does,
  // never end inside the surface, and end resting on it: within 0.001 (the
  // clearance of a lift) where the deepest face holds them, a little above
  // where the vertical lift carries them off that face's triangle.
  hits = 0;
  int resting = 0;
  for (int i = 0; i < 300; ++i) {
    const float x = across(random);
    const float z = across(random);
    const float r = 0.3f + 0.7f * unit(random);
    const float gap = 0.4f * r * unit(random);
    // From gap above the highest point under the sphere, down by gap + r / 2
    // (or, for a third of them, by less than the gap).
    float top = -1e30f;
    for (float dx = -r; dx <= r; dx += r / 8) {
      for (float dz = -r; dz <= r; dz += r / 8) top = std::fmax(top, test::rollingHeight(x + dx, z + dz));
    }
    const Vector4 start{x, top + r + gap + 0.05f, z, 0};
    const Vector4 move{0, i % 3 == 0 ? -0.5f * gap : -(gap + 0.05f + 0.5f * r), 0, 0};
    ColliResult out;
    const bool touched = manager_->moveSphere(&out, start, move, r, 0, nullptr, -1);
    btSphereShape sphere(r);
    btCollisionWorld::ClosestConvexResultCallback sweep(bt(start), bt(start + move));
    bullet.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), bt(start)),
                                 btTransform(btQuaternion::getIdentity(), bt(start + move)), sweep);
    const float clearance = bullet.clearance(out.position, r);
    if (touched) {
      ASSERT_TRUE(sweep.hasHit()) << "move " << i;
      EXPECT_GE(clearance, -1e-4f) << "move " << i;
      EXPECT_LE(clearance, 0.05f * r) << "move " << i;
      resting += clearance <= 0.001f + 1e-4f;
      ++hits;
    } else {
      // Bullet's sweep may stop a hair early; a miss keeps clear.
      EXPECT_TRUE(!sweep.hasHit() || sweep.m_closestHitFraction > 0.999f) << "move " << i;
      EXPECT_GT(clearance, 0.0f) << "move " << i;
    }
  }
  EXPECT_GT(hits, 100);
  EXPECT_GE(resting, hits * 9 / 10);
}

// Rays down onto a closed grid of 64 x 64 cells never slip through it: not
// between the two triangles of a cell, nor between cells, nor at a corner
// where six triangles meet; and Bullet finds the same first hit. Spheres
// dropped along the same lines come to rest on it.
TEST_F(ColliBulletAgreement, RaysAndSpheresOnSharedEdgesAndCornersMeetAClosedGrid) {
  constexpr int kGridCells = 64;
  constexpr float kGridHalf = 24.0f;
  constexpr float kStep = 2 * kGridHalf / kGridCells;  // 0.75: grid points are exact
  test::TriangleSoup soup = test::rollingTerrain(kGridCells, kGridHalf);
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "grid.hoc", test::treeOf(soup).bytes()), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  BulletTerrain bullet(soup);

  std::mt19937 random(49);
  std::uniform_int_distribution<int> line(1, kGridCells - 1);
  std::uniform_int_distribution<int> cell(1, kGridCells - 2);
  std::uniform_int_distribution<int> sixtyFourths(0, 64);
  std::uniform_real_distribution<float> across(-kGridHalf + 2, kGridHalf - 2);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const auto grid = [&](int k) { return -kGridHalf + kStep * static_cast<float>(k); };
  const char* const kinds[] = {"slanted", "on an x line", "on a z line", "on a diagonal", "on a corner"};
  int misses[5] = {};
  for (int i = 0; i < 10000; ++i) {
    const int kind = i % 5;
    Vector4 from;
    Vector4 to;
    if (kind == 0) {
      // Anywhere, slanted, from above the surface to below it.
      const float x = across(random);
      const float z = across(random);
      const float dx = 4 * unit(random) - 2;
      const float dz = 4 * unit(random) - 2;
      from = Vector4{x, test::rollingHeight(x, z) + 3, z, 0};
      to = Vector4{x + dx, test::rollingHeight(x + dx, z + dz) - 3, z + dz, 0};
    } else {
      // Straight down through a point exactly on a grid line, on the
      // diagonal that two triangles of a cell share, or on a grid point.
      float x = grid(line(random));
      float z = grid(line(random));
      const float t = static_cast<float>(sixtyFourths(random)) / 64;
      if (kind == 1) z = grid(cell(random)) + kStep * t;
      if (kind == 2) x = grid(cell(random)) + kStep * t;
      if (kind == 3) {
        const int cx = cell(random);
        const int cz = cell(random);
        x = grid(cx) + kStep * t;
        z = grid(cz + 1) - kStep * t;
      }
      from = Vector4{x, 10, z, 0};
      to = Vector4{x, -10, z, 0};
    }
    ColliResult out;
    const bool ours = manager_->rayNearest(&out, from, to, 0, nullptr, -1);
    btCollisionWorld::ClosestRayResultCallback callback(bt(from), bt(to));
    bullet.world.rayTest(bt(from), bt(to), callback);
    misses[kind] += !ours;
    EXPECT_TRUE(callback.hasHit()) << "Bullet, ray " << i << " " << kinds[kind];
    if (ours && callback.hasHit()) {
      EXPECT_NEAR(std::sqrt(lengthSq3(out.position - from)),
                  callback.m_closestHitFraction * std::sqrt(lengthSq3(to - from)), 1e-4f)
          << "ray " << i << " " << kinds[kind];
    }
    if (kind > 0 && i % 10 < 5) {
      constexpr float kRadius = 0.3f;
      Vector4 end = to;
      EXPECT_TRUE(manager_->moveSpherePosition(&end, from, to - from, kRadius, 0, nullptr, -1))
          << "sphere " << i << " " << kinds[kind];
      EXPECT_GE(bullet.clearance(end, kRadius), -1e-4f) << "sphere " << i << " " << kinds[kind];
      EXPECT_GT(end.y, out.position.y) << "sphere " << i << " " << kinds[kind];
    }
  }
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(misses[kind], 0) << "rays " << kinds[kind] << " that missed";
}

// A move whose end lies deep below the ground: no sphere query meets the
// ground there, the tunnelling ray does. The sphere is put back above the
// ground and the move counts as touched, so moveSpherePosition hands the
// corrected centre over (a caller that is told "not touched" moves by the
// whole vector, ending below the ground), and with bit 24 the snap runs.
TEST_F(ColliBulletAgreement, AMoveCaughtByTheTunnellingRayTouchedTheGround) {
  test::TriangleSoup soup = test::rollingTerrain(96, 30.0f);
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "terrain.hoc", test::treeOf(soup).bytes()), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  BulletTerrain bullet(soup);

  const Vector4 start{8.2609f, 0.4932f, 13.0456f, 0};
  const Vector4 move{2.9927f, -1.6029f, -1.0677f, 0};
  const float radius = 0.8039f;
  for (std::int32_t flags : {0, 0x1000000}) {
    SCOPED_TRACE(flags);
    Vector4 end = start + move;
    ASSERT_TRUE(manager_->moveSpherePosition(&end, start, move, radius, flags, nullptr, -1));
    EXPECT_GE(bullet.clearance(end, radius), -1e-3f);
    btCollisionWorld::ClosestRayResultCallback down(bt(end), bt(end - Vector4{0, 50, 0, 0}));
    bullet.world.rayTest(bt(end), bt(end - Vector4{0, 50, 0, 0}), down);
    EXPECT_TRUE(down.hasHit()) << "the sphere ended below the ground";
  }
}

// Sphere moves in every direction over rolling ground, from just above it,
// with each way of running them: every sphere ends in front of the ground
// (never behind it) and out of it, as Bullet's contact test on the same
// triangles measures, but for what the move's passes leave when they run out
// (the bound ColliManager states: a fifth of the radius with 4 passes a
// step, a thousandth with 8).
TEST_F(ColliBulletAgreement, SphereMovesInAnyDirectionEndOutsideTheGround) {
  test::TriangleSoup soup = test::rollingTerrain(96, 30.0f);
  ColliTree tree;
  ASSERT_EQ(loadInto(tree, "terrain.hoc", test::treeOf(soup).bytes()), 0);
  tree.flags_ |= ColliBase::kEnabled;
  manager_->update();
  BulletTerrain bullet(soup);

  struct Case {
    std::int32_t flags;
    float depth;  // the deepest end inside the ground allowed, over the radius
  };
  const Case cases[] = {{0, 0.2f}, {0x20, 1e-3f}, {0x800000, 0.2f}, {0x1000000, 0.2f}};
  std::mt19937 random(48);
  std::uniform_real_distribution<float> across(-25.0f, 25.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 600; ++i) {
    const Case& c = cases[i % 4];
    // From clear above the ground (up to two radii) by up to 4 in any
    // direction.
    const float x = across(random);
    const float z = across(random);
    const float r = 0.2f + 0.8f * unit(random);
    float top = -1e30f;
    for (float dx = -r; dx <= r; dx += r / 4) {
      for (float dz = -r; dz <= r; dz += r / 4) top = std::fmax(top, test::rollingHeight(x + dx, z + dz));
    }
    const Vector4 start{x, top + r + 0.05f + 2 * r * unit(random), z, 0};
    const Vector4 direction =
        math::normalize3(Vector4{unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f, 0});
    const Vector4 move = direction * (4 * unit(random));
    Vector4 end = start + move;
    manager_->moveSpherePosition(&end, start, move, r, c.flags, nullptr, -1);
    EXPECT_GE(bullet.clearance(end, r), -c.depth * r) << "move " << i << ", flags " << std::hex << c.flags;
    btCollisionWorld::ClosestRayResultCallback down(bt(end), bt(end - Vector4{0, 50, 0, 0}));
    bullet.world.rayTest(bt(end), bt(end - Vector4{0, 50, 0, 0}), down);
    EXPECT_TRUE(down.hasHit()) << "move " << i << " ended behind the ground";
  }
}

}  // namespace
}  // namespace ovn

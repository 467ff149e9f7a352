#pragma once
// The collision benchmarks' scene: a generated rolling terrain as a
// collision tree in the collider manager, and the same triangles as one
// btBvhTriangleMeshShape in a Bullet collision world.

#include <btBulletCollisionCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/collision/colli_manager.h"
#include "engine/collision/colli_tree.h"
#include "engine/core/memory.h"
#include "tests/support/collision_container_writer.h"

namespace ovn::bench {

inline btVector3 bt(const math::Vector4& v) { return btVector3(v.x, v.y, v.z); }

struct TerrainScene {
  // 2 x cells x cells triangles over the square from -halfSize to halfSize.
  TerrainScene(int cells, float halfSize) : soup(test::rollingTerrain(cells, halfSize)), core("terrain.hoc") {
    // The tree as the loader would leave it, without the loader.
    const std::vector<std::uint8_t> bytes = test::treeOf(soup).bytes();
    auto* buffer = static_cast<std::uint8_t*>(memory::allocateAligned(32, bytes.size() + 1, "bench", 0));
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    core.storeData(buffer, static_cast<std::uint32_t>(bytes.size()));
    core.setState(LOAD_STATE_READ);
    core.process();
    ColliManager::create();
    manager = ColliManager::get();
    tree = std::make_unique<ColliTree>();
    tree->payload_ = core.header();
    tree->bvh_ = &core.bvh();
    tree->flags_ |= ColliBase::kEnabled;
    manager->update();

    mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(soup.indices.size() / 3), soup.indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(soup.vertices.size()), soup.vertices[0].data(), static_cast<int>(sizeof(test::Point3)));
    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
    object.setCollisionShape(shape.get());
    world.addCollisionObject(&object);
  }
  ~TerrainScene() {
    world.removeCollisionObject(&object);
    tree.reset();
    ColliManager::destroy();
  }

  bool ray(const math::Vector4& from, const math::Vector4& to) {
    ColliResult out;
    return manager->rayNearest(&out, from, to, 0, nullptr, -1);
  }
  bool bulletRay(const math::Vector4& from, const math::Vector4& to) {
    btCollisionWorld::ClosestRayResultCallback callback(bt(from), bt(to));
    world.rayTest(bt(from), bt(to), callback);
    return callback.hasHit();
  }

  test::TriangleSoup soup;
  LoadColliTree core;
  ColliManager* manager = nullptr;
  std::unique_ptr<ColliTree> tree;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  btCollisionObject object;
};

}  // namespace ovn::bench

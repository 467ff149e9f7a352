// 200 damped bodies falling on a collision mesh floor for 1,000 frames: two
// runs in fresh worlds end in bit-identical transforms, and every body comes
// to rest on the floor recording its contacts with it.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/collision/physics/blc_file.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/collision_mesh_writer.h"

namespace jux {
namespace {

using PhysicsDeterminism = ovn::test::LoaderFixture;

constexpr int kBodies = 200;
constexpr int kFrames = 1000;

struct RunResult {
  std::vector<float> transforms;  // origin and basis of every body
  // Bodies that recorded a contact with the floor in the last 30 frames
  // (a resting body's contact distance hovers around 0).
  int touchingFloor = 0;
};

RunResult run(BLCFile& floorFile) {
  CollisionManager::create();
  CollisionManager* manager = CollisionManager::instance_;
  floorFile.createCollisionObject();
  CollisionObjectBase* floor = floorFile.getObject(0);
  manager->addObject(floor);

  CollisionShapeSphere small(0.3f);
  CollisionShapeSphere large(0.45f);
  std::vector<std::unique_ptr<CollisionObjectDynamic>> bodies;
  for (int i = 0; i < kBodies; ++i) {
    // A 20 x 10 grid, one body per cell, dropped from heights between 1
    // and 4: neighbours touch and bounce off each other as they land.
    const float x = static_cast<float>(i % 20) * 0.95f - 9.5f;
    const float z = static_cast<float>(i / 20) * 0.95f - 4.75f;
    const float y = 0.6f + 0.15f * static_cast<float>((i * 7) % 8);
    auto body = std::make_unique<CollisionObjectDynamic>(
        i % 3 == 0 ? &large : &small,
        CollisionFilter{CollisionGroup::PHYSICS, CollisionGroup::GROUND | CollisionGroup::PHYSICS, 0}, nullptr, false);
    body->setPosition(ovn::math::Vector4{x, y, z, 0.0f});
    // Damped as the physics parts' bodies are: on the stage's friction a
    // spun sphere would otherwise roll on for ever.
    body->rigidBody()->setDamping(0.2f, 0.2f);
    manager->addObject(body.get());
    bodies.push_back(std::move(body));
  }
  std::vector<bool> touched(bodies.size(), false);
  for (int frame = 0; frame < kFrames; ++frame) {
    manager->step(1.0f / 30.0f);
    for (std::size_t b = 0; frame >= kFrames - 30 && b < bodies.size(); ++b) {
      for (std::uint32_t h = 0; h < bodies[b]->hits_.count_; ++h) {
        if (bodies[b]->hits_.at(h).object == floor) touched[b] = true;
      }
    }
  }

  RunResult result;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    const btTransform& t = bodies[b]->bulletObject()->getWorldTransform();
    for (int k = 0; k < 3; ++k) result.transforms.push_back(t.getOrigin()[k]);
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) result.transforms.push_back(t.getBasis()[r][k]);
    }
    if (touched[b]) ++result.touchingFloor;
  }
  for (const auto& body : bodies) manager->removeObject(body.get());
  manager->removeObject(floor);
  floorFile.destroyObjects();
  CollisionManager::destroy();
  return result;
}

TEST_F(PhysicsDeterminism, TwoRunsOfFallingBodiesEndIdentically) {
  const ovn::test::CollisionKeywords ground{"GROUND", "PHYSICS", "STONE"};
  ASSERT_TRUE(write("collision/floor.blc", ovn::test::writeCollisionMeshFile(
                                               {ground}, ovn::test::writeBulletShapes({ovn::test::gridFloor(20, 16, 0)}))));
  BLCFile floorFile;
  ASSERT_EQ(floorFile.loadSync("collision/floor.blc", 0), ovn::LOAD_STATE_READY);

  const RunResult first = run(floorFile);
  const RunResult second = run(floorFile);
  ASSERT_EQ(first.transforms.size(), second.transforms.size());
  EXPECT_EQ(std::memcmp(first.transforms.data(), second.transforms.data(), first.transforms.size() * sizeof(float)), 0);
  EXPECT_EQ(first.touchingFloor, kBodies);
  for (std::size_t b = 0; b < kBodies; ++b) {
    const float radius = b % 3 == 0 ? 0.45f : 0.3f;
    EXPECT_NEAR(first.transforms[12 * b + 1], radius, 0.02f) << "body " << b << " is not lying on the floor";
  }
}

}  // namespace
}  // namespace jux

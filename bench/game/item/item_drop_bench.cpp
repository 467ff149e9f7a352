// Item boxes: 500 drops spawned over one collision world (each spawn casts
// its ground ray through the collision manager) and one frame of their
// update, beside the same 500 rays cast straight through Bullet's rayTest
// on the same world. Figures per 500 boxes.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/load/loader.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/stage/game_task.h"

namespace {

using ovn::math::Vector4;

// Measures spawning, stepping and destroying 500 item boxes, and separately the cost of 500 bare
// Bullet rays. Both benchmarks take their positions from dropPoint and use one shared World, whose
// static floor lies under the whole grid. The World is built on first use and its tasks hang from
// a single root, which must be emptied before the collision manager goes.
constexpr int kBoxes = 500;
constexpr std::int32_t kArea = 1;

// A grid of 25 columns by 20 rows, 2 apart, at height 3: i = 27 gives x = -21, z = -18, and the
// last, i = 499, gives x = 23, z = 18.
Vector4 dropPoint(int i) {
  return Vector4{static_cast<float>(i % 25) * 2.0f - 25.0f, 3.0f, static_cast<float>(i / 25) * 2.0f - 20.0f, 0.0f};
}

class BenchPlayer final : public vask::ActorBase {
public:
  explicit BenchPlayer(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
};

struct World {
  World() {
    ovn::Loader::create();
    jux::CollisionManager::create();
    collision = jux::CollisionManager::instance_;
    collision->addObject(&floor);
    collision->applyPendingChanges();
    vask::message::MessageSystem::create(&root);
    vask::ActorManager::createInstance(&root);
    game = vask::GameTask::createInstance(&root);
    player = new ("BenchPlayer") BenchPlayer(&root);
    // The work is in the condition: query is called until it returns true, ten times at most.
    for (int query = 0; query < 10 && !player->query(); ++query) {
    }
    player->setActive(true);
    player->setArea(kArea, 1);
    // More than 100 units from the nearest drop point.
    player->setPosition(Vector4{100.0f, 0.0f, 100.0f, 0.0f});
    game->setPlayer(player);
  }
  ~World() {
    root.destroyChildren();
    collision->removeObject(&floor);
    jux::CollisionManager::destroy();
    ovn::Loader::destroy();
  }
  // Declared before floor, which holds its address, so it is built first and destroyed last.
  jux::CollisionShapeBox shape{80.0f, 1.0f, 80.0f};
  jux::CollisionObjectStatic floor{&shape, jux::CollisionFilter{1, 0xFFFFFFFFu, 0}, nullptr};
  jux::CollisionManager* collision = nullptr;
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::GameTask* game = nullptr;
  vask::ActorBase* player = nullptr;
};

World& world() {
  static World instance;
  return instance;
}

void SpawnAndUpdateBoxes(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    // Creation and destruction are inside the timed loop, so every iteration starts with a new
    // manager and pays for both.
    vask::ItemDropManager* drops = vask::ItemDropManager::createInstance(&w.root);
    for (int i = 0; i < kBoxes; ++i) {
      drops->spawnByKind(dropPoint(i), kArea, 22, vask::ItemDropManager::defaultVelocity(), -1, 0, 0, -1);
    }
    drops->execute(1.0f / 30.0f);
    drops->execute(1.0f / 30.0f);
    benchmark::DoNotOptimize(drops->boxes().count());
    drops->destroyNow();
  }
}

void BulletRayTest(benchmark::State& state) {
  World& w = world();
  btDiscreteDynamicsWorld* bullet = w.collision->dynamicsWorld();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kBoxes; ++i) {
      const Vector4 p = dropPoint(i);
      // From y = 4.1 down to y = -26 for a drop at height 3, passing through the floor.
      const btVector3 from(p.x, p.y + 1.1f, p.z);
      const btVector3 to(p.x, p.y - 29.0f, p.z);
      // A new callback for each ray: it remembers the closest hit fraction, and a reused one would
      // reject farther hits of the next ray.
      btCollisionWorld::ClosestRayResultCallback hit(from, to);
      bullet->rayTest(from, to, hit);
      if (hit.hasHit()) sum += hit.m_hitPointWorld.y();
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(SpawnAndUpdateBoxes);
BENCHMARK(BulletRayTest);

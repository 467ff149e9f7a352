// 200 characters walking on a bumpy triangle mesh for 30 frames: our move
// collisions (a kinematic capsule each, the world step, the wall sweep and
// ground probe of every body's ground step) against Bullet's
// btKinematicCharacterController (a ghost capsule each, stepped by its own
// world), with the same mesh, capsule and walk. The second case walks 200
// enemies whose ground step follows a floor map of the same surface (no
// ground probe). Counters: the time of one frame of all 200 on each side
// and the ratio, and how far apart the two sides leave the characters'
// heights (mean absolute difference).
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/enemy_move_collision.h"

namespace {

using ovn::math::Vector4;
using vask::fuzz::DamageFighter;

constexpr int kCharacters = 200;
constexpr int kFrames = 30;
constexpr float kDt = 1.0f / 30.0f;
// At 1/30 s a frame this is 0.1 units a frame, so 3 units over the 30 frames. The last column
// starts at x = 22.5 and ends near 25.5, still inside the mesh, which reaches from -32 to 32.
constexpr float kSpeed = 3.0f;
constexpr float kRadius = 0.4f;
// Full height including both round caps; positions on our side are taken at the feet, Bullet's at
// the capsule's centre.
constexpr float kHeight = 2.0f;
constexpr int kCells = 64;
constexpr float kCellSize = 1.0f;

// Both the mesh vertices and the enemies' floor map sample this, so the two surfaces agree at the
// vertices. Inside a triangle the mesh is flat and the map still curves, so small height
// differences remain there.
float groundHeight(float x, float z) { return 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f); }

// A gently rolling ground of kCells x kCells quads.
struct Ground {
  Ground() {
    for (int z = 0; z <= kCells; ++z) {
      for (int x = 0; x <= kCells; ++x) {
        const float px = (static_cast<float>(x) - kCells / 2.0f) * kCellSize;
        const float pz = (static_cast<float>(z) - kCells / 2.0f) * kCellSize;
        vertices.push_back(px);
        vertices.push_back(groundHeight(px, pz));
        vertices.push_back(pz);
      }
    }
    for (int z = 0; z < kCells; ++z) {
      for (int x = 0; x < kCells; ++x) {
        // Vertices were pushed row by row with x running fastest, 65 to a row. For x = 1, z = 0
        // the corners are a = 1, b = 2, c = 66, d = 67.
        const int a = z * (kCells + 1) + x;
        const int b = a + 1;
        const int c = a + kCells + 1;
        const int d = c + 1;
        // Two triangles share the edge b-c, and both are wound so that their normals point up.
        for (int i : {a, c, b, b, c, d}) indices.push_back(i);
      }
    }
    // Bullet keeps these pointers and copies nothing, so neither vector may grow or go away while
    // the mesh is in use. Strides are in bytes; the counts come to 8192 triangles and 4225
    // vertices.
    mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                        3 * static_cast<int>(sizeof(int)),
                                                        static_cast<int>(vertices.size() / 3), vertices.data(),
                                                        3 * static_cast<int>(sizeof(float)));
    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  }
  // Members die in reverse order: the shape first, then the mesh it reads, then the arrays under
  // that mesh.
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Rows of 20, spaced 2.5 apart, well over the capsule's 0.8 width. For i = 47 the column is 7 and
// the row 2, giving x = -7.5 and z = -20. The height 0.5 is above the ground's peak of 0.3, so
// everyone starts with a short fall.
Vector4 startOf(int i) {
  return Vector4{static_cast<float>(i % 20) * 2.5f - 25.0f, 0.5f, static_cast<float>(i / 20) * 2.5f - 25.0f, 0.0f};
}

// Bullet's own character controllers over the same mesh.
struct PeerWorld {
  explicit PeerWorld(btCollisionShape* ground) : dispatcher(&configuration) {
    // Must be set before the ghosts are added: without it Bullet does not fill their own pair
    // caches, which the controllers read to find what they touch.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
    groundObject.setCollisionShape(ground);
    world->addCollisionObject(&groundObject, btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Bullet's capsule takes the length between the cap centres, here 2.0 - 0.8 = 1.2.
    capsule = std::make_unique<btCapsuleShape>(kRadius, kHeight - 2.0f * kRadius);
    for (int i = 0; i < kCharacters; ++i) {
      auto ghost = std::make_unique<btPairCachingGhostObject>();
      ghost->setCollisionShape(capsule.get());
      ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
      auto controller = std::make_unique<btKinematicCharacterController>(ghost.get(), capsule.get(), 0.35f);
      // Giving gravity as a vector also sets the controller's up axis to the opposite direction,
      // here +y.
      controller->setGravity(btVector3(0.0f, -9.80665f, 0.0f));
      // The mask leaves out CharacterFilter, so the ghosts never pair with one another.
      world->addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
      world->addAction(controller.get());
      ghosts.push_back(std::move(ghost));
      controllers.push_back(std::move(controller));
    }
  }
  // The controllers and ghosts are declared after the world and so are destroyed before it;
  // unregistering them here keeps the world from holding dangling pointers.
  ~PeerWorld() {
    for (int i = 0; i < kCharacters; ++i) {
      world->removeAction(controllers[i].get());
      world->removeCollisionObject(ghosts[i].get());
    }
    world->removeCollisionObject(&groundObject);
  }
  void restart() {
    for (int i = 0; i < kCharacters; ++i) {
      const Vector4 at = startOf(i);
      // The start point is at the feet, so half the height is added: 0.5 becomes 1.5. height()
      // takes the same half off again.
      controllers[i]->warp(btVector3(at.x, at.y + kHeight * 0.5f, at.z));
      controllers[i]->reset(world.get());
      // Bullet reads this as the displacement of one simulation step, not as a velocity, hence the
      // factor kDt.
      controllers[i]->setWalkDirection(btVector3(kSpeed * kDt, 0.0f, 0.0f));
    }
  }
  float height(int i) const {
    return ghosts[i]->getWorldTransform().getOrigin().y() - kHeight * 0.5f;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostCallback;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btCollisionObject groundObject;
  std::unique_ptr<btCapsuleShape> capsule;
  std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
  std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
};

// The floor map of the enemies: the mesh's surface.
class SurfaceFloor final : public vask::EnemyGroundOwner {
public:
  const vask::EnemyPlacement* groundPlacement() const override { return &placement_; }
  bool isWithinHome(float) const override { return false; }
  // Answers for every point, even beyond the mesh's edge, from the formula and not from the
  // triangles.
  bool floorHeightAt(const Vector4& point, float& height) const override {
    height = groundHeight(point.x, point.z);
    return true;
  }
  float raisedGroundDistance(const Vector4&, bool) const override { return -1.0f; }
  float baseFloor() const override { return 0.0f; }
  // What a body reports back is dropped here and in the next two methods, so one floor can serve
  // all the enemies without any of them affecting another.
  void setBaseFloor(float) override {}
  void setHomeOffset(const Vector4&) override {}
  void addEnemyFlags(std::int32_t, std::uint32_t) override {}

private:
  vask::EnemyPlacement placement_;
};

void walk(benchmark::State& state, bool enemies) {
  vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
  // Declared first so that it outlives the stage object and the peer world, which both use its one
  // shape.
  Ground ground;
  jux::BulletShapeHolder holder{ground.shape.get()};
  jux::CollisionShapeBLC stageShape(&holder);
  jux::CollisionObjectStatic stage(&stageShape, jux::CollisionFilter{1, 0xffff, 0}, nullptr);
  jux::CollisionManager::instance_->addObject(&stage);

  SurfaceFloor floor;
  std::vector<DamageFighter*> owners;
  std::vector<std::unique_ptr<vask::CharaMoveCollisionNormal>> bodies;
  for (int i = 0; i < kCharacters; ++i) {
    auto* owner = enemies ? new ("DamageFighter") DamageFighter(world.root, "WALKER", 1, vask::ActorBase::kCategoryEnemy,
                                                                 vask::ActorBase::kClassEnemy)
                          : new ("DamageFighter") DamageFighter(world.root, "WALKER", 0, vask::ActorBase::kCategoryHero,
                                                                 vask::ActorBase::kClassHero);
    owner->setPosition(startOf(i));
    owner->setActive(true);
    owner->setFlags(ovn::TaskBase::kFlagActive);
    vask::CollisionDesc desc;
    desc.filterGroup = enemies ? 8 : 4;
    // Mask 7 lacks the enemies' own group bit 8, while mask 15 includes the heroes' own bit 4.
    desc.filterMask = enemies ? 7 : 15;
    desc.ownerRef = const_cast<vask::CollisionOwnerRef*>(&owner->getAttackOwner());
    desc.radius = kRadius;
    desc.height = kHeight;
    desc.probeRadius = enemies ? 0.0f : 0.001f;
    if (enemies) {
      bodies.emplace_back(new ("moveCollision") vask::CharaMoveCollisionEnemy(owner, desc, &floor));
    } else {
      bodies.emplace_back(new ("moveCollision") vask::CharaMoveCollisionNormal(owner, desc));
    }
    owners.push_back(owner);
  }
  PeerWorld peer(ground.shape.get());

  double seconds[2] = {0.0, 0.0};
  double difference = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      // Each iteration repeats the same walk, untimed up to here. Without the reset the characters
      // would move 3 units farther every time and finally leave the mesh. The airborne flag makes
      // our side begin with the fall too.
      bodies[i]->warp(startOf(i), true);
      owners[i]->addActorFlags(vask::ActorBase::kActorAirborne);
    }
    peer.restart();
    seconds[0] += ovn::bench::seconds([&] {
      for (int frame = 0; frame < kFrames; ++frame) {
        for (auto& body : bodies) {
          // The target starts from the resolved position, so each frame builds on the previous
          // frame's corrections. Only x is advanced; the height is left to the body's ground step.
          Vector4 target = *body->getResolvedPosition();
          target.x += kSpeed * kDt;
          body->update(kDt, kDt, target);
        }
        // One world step per frame, after all bodies have been updated, and counted in our time.
        world.step();
      }
    });
    seconds[1] += ovn::bench::seconds([&] {
      // With the fixed step equal to the frame time, each call runs exactly one substep. Bullet's
      // default of 1/60 would not match our frame.
      for (int frame = 0; frame < kFrames; ++frame) peer.world->stepSimulation(kDt, 1, kDt);
    });
    double sum = 0.0;
    for (int i = 0; i < kCharacters; ++i) sum += std::fabs(bodies[i]->getResolvedPosition()->y - peer.height(i));
    // Overwritten each time, so the counter shows the last iteration's end heights, not an average
    // over iterations.
    difference = sum / kCharacters;
  }
  // The seconds are sums over all iterations: 0.06 s in 10 iterations is 300 frames, or 200 us per
  // frame.
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["ours us per frame"] = seconds[0] * 1e6 / frames;
  state.counters["peer us per frame"] = seconds[1] * 1e6 / frames;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["height difference"] = difference;

  // The bodies were built on the owners and the floor, so they go first and the owners last. The
  // stage object lives on this stack and has to leave the shared manager before the function
  // returns.
  bodies.clear();
  world.step();  // the bodies go at the world's safe point
  jux::CollisionManager::instance_->removeObject(&stage);
  for (DamageFighter* owner : owners) owner->destroyNow();
}
void BM_MoveCollisionsAgainstKinematicCharacterController(benchmark::State& state) { walk(state, false); }
BENCHMARK(BM_MoveCollisionsAgainstKinematicCharacterController)->Unit(benchmark::kMillisecond);

// The flag changes our side only; the peer does the same walk in both cases.
void BM_EnemiesOnFloorMapsAgainstKinematicCharacterController(benchmark::State& state) { walk(state, true); }
BENCHMARK(BM_EnemiesOnFloorMapsAgainstKinematicCharacterController)->Unit(benchmark::kMillisecond);

}  // namespace

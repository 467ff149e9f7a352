// One physics step of 20 characters of 30 bodies each on a 100,352-triangle
// terrain mesh: the physics world (pending pass, contact gathering into hit
// lists, the manager's overlap filter) against a bare Bullet world of the
// same bodies, constraints and mesh stepped directly.
//
// A character is a chain of 30 capsules (mass 0.1) joined by point-to-point
// constraints, its top pinned to a point that circles above the terrain
// (the joint a model's hair or cloth hangs from), so the chain swings and
// drags over the mesh.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_constraint.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"

namespace {

// The 20 characters stand on a grid of five columns and four rows (see anchorOf), so a larger
// count adds rows along z.
constexpr int kCharacters = 20;
constexpr int kBodies = 30;
constexpr int kCells = 224;  // 2 x 224 x 224 = 100,352 triangles
// The anchors reach 43 out from the centre (40 plus the circle's 3) and a chain is 30 x 0.3 = 9
// long, so even a chain swung out flat ends near 52, still over the mesh.
constexpr float kHalfSize = 60.0f;
constexpr float kLink = 0.3f;
constexpr float kStep = 1.0f / 30.0f;

// A rolling terrain over the x-z square.
struct Terrain {
  // Builds 225 x 225 = 50,625 vertices row by row in z, then two triangles per cell. The spacing
  // is 120 / 224, about 0.54.
  Terrain() {
    const float step = 2.0f * kHalfSize / kCells;
    for (int z = 0; z <= kCells; ++z) {
      for (int x = 0; x <= kCells; ++x) {
        const float px = -kHalfSize + step * static_cast<float>(x);
        const float pz = -kHalfSize + step * static_cast<float>(z);
        // The fourth float is padding: it gives each vertex the 16-byte stride passed to Bullet
        // below.
        vertices.insert(vertices.end(), {px, 0.5f * std::sin(px * 0.3f) * std::cos(pz * 0.3f), pz, 0.0f});
      }
    }
    for (int z = 0; z < kCells; ++z) {
      for (int x = 0; x < kCells; ++x) {
        // A row holds kCells + 1 = 225 vertices, so cell x = 1, z = 1 starts at vertex 226 and its
        // neighbour in the next row is 451. Both triangles are wound so that their normals point
        // up.
        const int a = z * (kCells + 1) + x;
        indices.insert(indices.end(), {a, a + kCells + 1, a + 1, a + 1, a + kCells + 1, a + kCells + 2});
      }
    }
    // Bullet keeps pointers into both vectors rather than copying them, so neither may grow or be
    // reassigned after this. The strides are 12 bytes for three ints and 16 for four floats.
    mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(), 12,
                                                        static_cast<int>(vertices.size() / 4), vertices.data(), 16);
    // The two flags ask for a quantized tree and for building it right here, so no step pays for
    // it.
    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
  }
  std::vector<float> vertices;
  std::vector<int> indices;
  // Declared after the arrays it points into and before the shape that uses it, since members are
  // destroyed in reverse order.
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Built on the first call and shared by both worlds, so they collide with the very same mesh and
// tree.
Terrain& terrain() {
  static Terrain instance;
  return instance;
}

// Where character c's chain hangs from at frame f.
btVector3 anchorOf(int c, int frame) {
  // The angle grows by 0.05 a frame, so a full circle takes about 126 frames; adding c puts each
  // character at a different phase.
  const float angle = 0.05f * static_cast<float>(frame) + static_cast<float>(c);
  // Character 7 is in column 2, row 1, so its circle is centred on x = 0, z = -10.
  const float cx = -40.0f + 20.0f * static_cast<float>(c % 5);
  const float cz = -30.0f + 20.0f * static_cast<float>(c / 5);
  return btVector3(cx + 3.0f * std::cos(angle), 4.0f, cz + 3.0f * std::sin(angle));
}

// ---- The physics world ----------------------------------------------------------------

struct ManagedScene {
  // Creates the global CollisionManager that the destructor destroys, so two of these scenes must
  // not be alive at once.
  ManagedScene() {
    jux::CollisionManager::create();
    manager = jux::CollisionManager::instance_;
    holder.shape = terrain().shape.get();
    ground = std::make_unique<jux::CollisionShapeBLC>(&holder);
    floor = std::make_unique<jux::CollisionObjectStatic>(
        ground.get(), jux::CollisionFilter{jux::CollisionGroup::GROUND, jux::CollisionGroup::PHYSICS, 0}, nullptr);
    manager->addObject(floor.get());
    // The radius of 0.08 at both ends plus the 0.14 between them makes a capsule exactly one link
    // (0.3) long.
    capsule = std::make_unique<jux::CollisionShapeCapsule>(0.08f, kLink - 0.16f);
    for (int c = 0; c < kCharacters; ++c) {
      const btVector3 top = anchorOf(c, 0);
      jux::CollisionObjectBase* previous = nullptr;
      for (int b = 0; b < kBodies; ++b) {
        auto body = std::make_unique<jux::CollisionObjectDynamic>(
            capsule.get(), jux::CollisionFilter{jux::CollisionGroup::PHYSICS, jux::CollisionGroup::GROUND, 0},
            &owners[c], false);
        // Centres lie half a link below each joint: body 0 at y = 3.85, body 1 at 3.55. The last
        // starts at -4.85, under the terrain, so the early frames also have to sort out the
        // chain's lower part.
        body->setPosition(ovn::math::Vector4{top.x(), top.y() - kLink * (static_cast<float>(b) + 0.5f), top.z(), 0});
        manager->addObject(body.get());
        const ovn::math::Vector4 up{0, kLink / 2, 0, 0};
        const ovn::math::Vector4 down{0, -kLink / 2, 0, 0};
        // Only the first body hangs from a point in the world; the others join their upper end to
        // the lower end of the body before. For body 1 both ends meet at y = 3.7, so no joint
        // starts out stretched.
        if (!previous) {
          auto pin = std::make_unique<jux::CollisionConstraintPoint2Point>(body.get(), up);
          pin->setPivotB(ovn::math::Vector4{top.x(), top.y(), top.z(), 0});
          // The raw pointer is taken before ownership moves to constraints; it stays valid until
          // that vector is cleared.
          pins.push_back(pin.get());
          constraints.push_back(std::move(pin));
        } else {
          constraints.push_back(std::make_unique<jux::CollisionConstraintPoint2Point>(body.get(), previous, up, down));
        }
        manager->addConstraint(constraints.back().get());
        previous = body.get();
        bodies.push_back(std::move(body));
      }
    }
  }
  // Constraints go first because they refer to the bodies. Everything is out of the manager before
  // it is destroyed; the floor and shapes are freed after that, as members.
  ~ManagedScene() {
    for (auto& constraint : constraints) manager->removeConstraint(constraint.get());
    for (auto& body : bodies) manager->removeObject(body.get());
    manager->removeObject(floor.get());
    constraints.clear();
    bodies.clear();
    jux::CollisionManager::destroy();
  }
  // Moves the anchors before stepping, so the solver pulls the chains towards this frame's
  // positions. BareScene::step does the same, which keeps that cost on both sides.
  void step(int frame) {
    for (int c = 0; c < kCharacters; ++c) {
      const btVector3 top = anchorOf(c, frame);
      pins[static_cast<std::size_t>(c)]->setPivotB(ovn::math::Vector4{top.x(), top.y(), top.z(), 0});
    }
    manager->step(kStep);
  }

  jux::CollisionManager* manager = nullptr;
  jux::BulletShapeHolder holder;
  std::unique_ptr<jux::CollisionShapeBLC> ground;
  std::unique_ptr<jux::CollisionObjectStatic> floor;
  std::unique_ptr<jux::CollisionShapeCapsule> capsule;
  int owners[kCharacters] = {};
  std::vector<std::unique_ptr<jux::CollisionObjectDynamic>> bodies;
  std::vector<std::unique_ptr<jux::CollisionConstraintBase>> constraints;
  std::vector<jux::CollisionConstraintPoint2Point*> pins;
};

// ---- A bare Bullet world ----------------------------------------------------------------

constexpr int kGround = static_cast<int>(jux::CollisionGroup::GROUND);
// Taken from the engine's own groups, so that both worlds filter on the same bits.
constexpr int kBones = static_cast<int>(jux::CollisionGroup::PHYSICS);

struct BareScene {
  BareScene()
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), capsule(0.08f, kLink - 0.16f) {
    // Set explicitly, as a new Bullet world would otherwise use -10.
    world.setGravity(btVector3(0, -9.8f, 0));
    // Zero mass makes the body static, and with no motion state it sits at the origin, where the
    // vertices are already in world coordinates.
    floor = std::make_unique<btRigidBody>(0.0f, nullptr, terrain().shape.get());
    // The same pairs as in the physics world: bones meet the ground only.
    world.addRigidBody(floor.get(), kGround, kBones);
    btVector3 inertia;
    // Computed once, since all links share one shape and mass. With zero inertia Bullet would not
    // let the capsules turn.
    capsule.calculateLocalInertia(0.1f, inertia);
    for (int c = 0; c < kCharacters; ++c) {
      const btVector3 top = anchorOf(c, 0);
      btRigidBody* previous = nullptr;
      for (int b = 0; b < kBodies; ++b) {
        // The body reads its starting place from this motion state and keeps the pointer, so
        // states must outlive bodies.
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), top - btVector3(0, kLink * (static_cast<float>(b) + 0.5f), 0))));
        auto body = std::make_unique<btRigidBody>(0.1f, states.back().get(), &capsule, inertia);
        world.addRigidBody(body.get(), kBones, kGround);
        const btVector3 up(0, kLink / 2, 0);
        if (!previous) {
          auto pin = std::make_unique<btPoint2PointConstraint>(*body, up);
          // With a single body, Bullet takes pivot B as a point in world space.
          pin->setPivotB(top);
          pins.push_back(pin.get());
          constraints.push_back(std::move(pin));
        } else {
          constraints.push_back(std::make_unique<btPoint2PointConstraint>(*body, *previous, up, -up));
        }
        // The flag turns off collisions between the linked pair; the filter masks already keep
        // bones apart.
        world.addConstraint(constraints.back().get(), true);
        previous = body.get();
        bodies.push_back(std::move(body));
      }
    }
  }
  // The bodies and constraints are declared after the world and so are freed before it; they have
  // to be taken out here, constraints first.
  ~BareScene() {
    for (auto& constraint : constraints) world.removeConstraint(constraint.get());
    for (auto& body : bodies) world.removeRigidBody(body.get());
    world.removeRigidBody(floor.get());
  }
  void step(int frame) {
    for (int c = 0; c < kCharacters; ++c) pins[static_cast<std::size_t>(c)]->setPivotB(anchorOf(c, frame));
    // With at most one substep, as long as the frame itself, each call advances exactly one step
    // of 1/30 s instead of Bullet's default 1/60 s substeps.
    world.stepSimulation(kStep, 1, kStep);
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Must stay below the four parts it is constructed from, as members are initialised in
  // declaration order.
  btDiscreteDynamicsWorld world;
  btCapsuleShape capsule;
  std::unique_ptr<btRigidBody> floor;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::vector<btPoint2PointConstraint*> pins;
};

// The chains settle for two seconds before the measured frames.
template <class Scene>
void runSteps(benchmark::State& state) {
  terrain();
  Scene scene;
  int frame = 0;
  // The frame number runs on into the timed loop, so the anchors do not jump when measuring
  // begins.
  for (; frame < 60; ++frame) scene.step(frame);
  for (auto _ : state) scene.step(frame++);
  state.counters["bodies"] = kCharacters * kBodies;
}

void BM_PhysicsStep_CollisionManager(benchmark::State& state) { runSteps<ManagedScene>(state); }
void BM_PhysicsStep_BareBullet(benchmark::State& state) { runSteps<BareScene>(state); }

}  // namespace

BENCHMARK(BM_PhysicsStep_CollisionManager)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond);

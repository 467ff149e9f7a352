// The physics world: set-up, pair filtering and contact gathering, hit
// lists, contacts kept from step to step, deferred membership and the
// pending pass, wind and teardown.
#include "engine/collision/physics/collision_manager.h"

#include <gtest/gtest.h>

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <btBulletDynamicsCommon.h>

#include "engine/collision/physics/kinematic_action.h"
#include "tests/engine/collision/physics/physics_fixture.h"

namespace jux {
namespace {

using ovn::math::Vector4;
using test::point;
using Kind = CollisionObjectBase::Kind;

// Tests of the live world take manager_ and the helpers sphereAt, shape and keep from the fixture;
// the hit list and time step tests do without a manager.
class CollisionManagerTest : public test::PhysicsWorld {};

// ---- invalid input and limits ----

TEST(CollisionHitListTest, NinthHitOverflowsAndStorageIsKeptAfterClear) {
  // The first eight hits live in inline_ and later ones in overflow_, so index 8 is overflow_[0].
  // The fraction carries the index to show which hit landed where.
  CollisionHitList list;
  for (std::uint32_t i = 0; i < 9; ++i) {
    CollisionHit hit;
    hit.fraction = static_cast<float>(i);
    list.add(hit);
  }
  ASSERT_EQ(list.count_, 9u);
  EXPECT_EQ(list.overflowCapacity(), 8u);
  EXPECT_EQ(list.at(8).fraction, 8.0f);
  EXPECT_EQ(&list.at(7), &list.inline_[7]);
  EXPECT_EQ(&list.at(8), &list.overflow_[0]);
  // Seventeen hits leave 17 - 8 = 9 for the overflow, one more than its eight places, so it
  // doubles to 16.
  for (std::uint32_t i = 9; i < 17; ++i) list.add(CollisionHit{});
  EXPECT_EQ(list.overflowCapacity(), 16u);

  // Only the count goes back to zero: the next hit is written to inline_[0] again, and the
  // overflow keeps its 16 places for later steps.
  list.clear();
  EXPECT_EQ(list.count_, 0u);
  CollisionHit again;
  again.fraction = 42.0f;
  list.add(again);
  EXPECT_EQ(list.inline_[0].fraction, 42.0f);
  EXPECT_EQ(list.overflowCapacity(), 16u);
}

TEST(CollisionManagerTimeStep, ClampsToOneThirtieth) {
  struct Case {
    float dt;
    float expected;
  };
  // The clamp works from above only: 0.05 comes down to 1/30, while 0.02 and 0 pass unchanged.
  // Exact comparison holds because 0.033333335f is the float nearest to 1/30.
  const Case cases[] = {{0.05f, 0.033333335f}, {1.0f / 30.0f, 0.033333335f}, {0.02f, 0.02f}, {0.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(CollisionManager::clampTimeStep(c.dt), c.expected) << c.dt;
}

TEST_F(CollisionManagerTest, WorldIsBuiltAsDescribed) {
  EXPECT_EQ(CollisionManager::instance_, manager_);
  CollisionManager::create();  // a second create keeps the instance
  EXPECT_EQ(CollisionManager::instance_, manager_);

  const btVector3 gravity = manager_->dynamicsWorld()->getGravity();
  EXPECT_EQ(gravity.x(), 0.0f);
  EXPECT_EQ(gravity.y(), -9.8f);
  EXPECT_EQ(gravity.z(), 0.0f);
  EXPECT_EQ(manager_->dynamicsWorld()->getSolverInfo().m_erp, 1.0f);
  btDefaultCollisionConfiguration* configuration = manager_->world()->configuration_;
  EXPECT_EQ(configuration->getPersistentManifoldPool()->getMaxCount(), 2048);
  EXPECT_EQ(configuration->getCollisionAlgorithmPool()->getMaxCount(), 2048);
  // Kinds 0 to 3 each have a list with room for 1024 objects; a kind outside that range gives null
  // instead of a list.
  for (std::int32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(manager_->objectsOfKind(kind)->capacity(), 1024u);
  EXPECT_EQ(manager_->objectsOfKind(4), nullptr);

  btRigidBody* fixed = manager_->getFixedBody();
  ASSERT_NE(fixed, nullptr);
  // Bullet treats an inverse mass of zero as immovable. With neither shape nor broadphase handle
  // the body can take no part in collisions.
  EXPECT_EQ(fixed->getInvMass(), 0.0f);
  EXPECT_EQ(fixed->getCollisionShape(), nullptr);
  EXPECT_EQ(fixed->getBroadphaseHandle(), nullptr);
}

// ---- pairs and contacts ----

// Two overlapping kinematic spheres with the given filters and owners after
// one step: whether a pair formed and which side recorded contacts.
TEST_F(CollisionManagerTest, PairsFollowGroupsMasksOwnersAndKinds) {
  // Owners are compared by address only, so two local integers are enough. Two null owners do not
  // count as the same owner: the first case has them and still pairs.
  int ownerA = 0;
  int ownerB = 0;
  struct Case {
    const char* what;
    Kind kindA;
    CollisionFilter a;
    void* ownerOfA;
    Kind kindB;
    CollisionFilter b;
    void* ownerOfB;
    bool pair;
    bool aRecords;
    bool bRecords;
  };
  // A filter starts with group and mask, and a side accepts when its mask shares a bit with the
  // other's group. With {1, 2} against {2, 0}, A accepts since 2 & 2 is not zero, and B does not
  // since 0 & 1 is zero. One accepting side is enough to form the pair, but each side records by
  // its own mask. Static objects are the exception: they record nothing even when their mask
  // accepts.
  const Case cases[] = {
      {"both accept", Kind::kKinematic, {1, 2, 0}, nullptr, Kind::kKinematic, {2, 1, 0}, nullptr, true, true, true},
      {"only A accepts", Kind::kKinematic, {1, 2, 0}, nullptr, Kind::kKinematic, {2, 0, 0}, nullptr, true, true, false},
      {"only B accepts", Kind::kKinematic, {1, 0, 0}, nullptr, Kind::kKinematic, {2, 1, 0}, nullptr, true, false, true},
      {"neither accepts", Kind::kKinematic, {1, 1, 0}, nullptr, Kind::kKinematic, {2, 2, 0}, nullptr, false, false,
       false},
      {"same owner", Kind::kKinematic, {1, 2, 0}, &ownerA, Kind::kKinematic, {2, 1, 0}, &ownerA, false, false, false},
      {"other owners", Kind::kKinematic, {1, 2, 0}, &ownerA, Kind::kKinematic, {2, 1, 0}, &ownerB, true, true, true},
      {"two statics", Kind::kStatic, {1, 2, 0}, nullptr, Kind::kStatic, {2, 1, 0}, nullptr, false, false, false},
      {"static never records", Kind::kStatic, {1, 2, 0}, nullptr, Kind::kKinematic, {2, 1, 0}, nullptr, true, false,
       true},
      {"phantom detects", Kind::kPhantom, {1, 2, 0}, nullptr, Kind::kKinematic, {2, 0, 0}, nullptr, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionObjectBase* a = sphereAt(c.kindA, point(0, 0, 0), 1.0f, c.a, c.ownerOfA);
    CollisionObjectBase* b = sphereAt(c.kindB, point(0.5f, 0, 0), 1.0f, c.b, c.ownerOfB);
    manager_->addObject(a);
    manager_->addObject(b);
    // Pairs and hits come out of a step; adding the objects is not enough to fill the hit lists.
    manager_->step(1.0f / 30.0f);
    const int pairs = manager_->world()->broadphase_->getOverlappingPairCache()->getNumOverlappingPairs();
    EXPECT_EQ(pairs, c.pair ? 1 : 0);
    EXPECT_EQ(a->hits_.count_ > 0, c.aRecords);
    EXPECT_EQ(b->hits_.count_ > 0, c.bRecords);
    if (c.aRecords) {
      EXPECT_EQ(a->hits_.at(0).object, b);
    }
    if (c.bRecords) {
      EXPECT_EQ(b->hits_.at(0).object, a);
    }
    // Both must leave before the next case, because the pair count is for the whole world and is
    // compared with 0 or 1.
    manager_->removeObject(a);
    manager_->removeObject(b);
  }
}

TEST_F(CollisionManagerTest, OnlyTouchingOrPenetratingPointsAreRecordedAndKept) {
  CollisionObjectBase* a = sphereAt(Kind::kKinematic, point(0, 0, 0), 1.0f, {1, 2, 0});
  CollisionObjectBase* b = sphereAt(Kind::kKinematic, point(1.5f, 0, 0), 1.0f, {2, 1, 0});
  manager_->addObject(a);
  manager_->addObject(b);
  manager_->step(1.0f / 30.0f);

  btBroadphasePairArray& pairs =
      manager_->world()->broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  ASSERT_EQ(pairs.size(), 1);
  // Bullet creates the algorithm when the pair first reaches the narrow phase, so the step above
  // is needed before it can be asked for its manifolds.
  ASSERT_NE(pairs[0].m_algorithm, nullptr);
  btManifoldArray manifolds;
  pairs[0].m_algorithm->getAllContactManifolds(manifolds);
  ASSERT_EQ(manifolds.size(), 1);
  btPersistentManifold* manifold = manifolds[0];
  EXPECT_EQ(manifold->getNumContacts(), 1);  // the step's own point is kept for the next step
  EXPECT_EQ(a->hits_.count_, 1u);
  // Bullet decides which object becomes body 0, so the expectations further down are written per
  // body and not per ball.
  const bool aIsBody0 = manifold->getBody0() == a->bulletObject();

  // Swaps the step's own point for three made by hand: one apart by 0.001, one just touching and
  // one 0.25 deep. Three fit within the four points a Bullet manifold can hold.
  manifold->clearManifold();
  const btVector3 normal(-1.0f, 0.0f, 0.0f);
  for (float distance : {0.001f, 0.0f, -0.25f}) {
    // The constructor takes points local to each body, so the world positions are filled in
    // separately. Using the distance as y as well lets a recorded hit be traced back to its point.
    btManifoldPoint contact(btVector3(0, distance, 0), btVector3(0, distance, 1), normal, distance);
    contact.m_positionWorldOnA = btVector3(1.0f, distance, 0.0f);
    contact.m_positionWorldOnB = btVector3(2.0f, distance, 0.0f);
    manifold->addManifoldPoint(contact);
  }
  // The step has already recorded a hit on both sides; without clearing, the counts below would
  // include it.
  a->hits_.clear();
  b->hits_.clear();
  manager_->gatherContacts();

  // Gathering reads the manifold without changing it: the separated point is skipped but stays,
  // which leaves three points and two hits.
  EXPECT_EQ(manifold->getNumContacts(), 3);
  ASSERT_EQ(a->hits_.count_, 2u);
  ASSERT_EQ(b->hits_.count_, 2u);
  CollisionObjectBase* body0 = aIsBody0 ? a : b;
  CollisionObjectBase* body1 = aIsBody0 ? b : a;
  // Hits keep the order of the points, so 0 comes before -0.25. Body 0 gets the position on A and
  // the normal as stored; body 1 gets the position on B and the normal reversed, -1 becoming 1.
  for (std::uint32_t i = 0; i < 2; ++i) {
    const float distance = i == 0 ? 0.0f : -0.25f;
    EXPECT_EQ(body0->hits_.at(i).position.x, 1.0f);
    EXPECT_EQ(body0->hits_.at(i).position.y, distance);
    EXPECT_EQ(body0->hits_.at(i).normal.x, -1.0f);
    EXPECT_EQ(body0->hits_.at(i).fraction, 0.0f);
    EXPECT_EQ(body0->hits_.at(i).object, body1);
    EXPECT_EQ(body1->hits_.at(i).position.x, 2.0f);
    EXPECT_EQ(body1->hits_.at(i).normal.x, 1.0f);
    EXPECT_EQ(body1->hits_.at(i).object, body0);
  }
}

// A bare Bullet world built as the manager builds its own, with copies of
// the manager's bodies (same shapes, mass, inertia, friction, restitution,
// factors and flags), stepped as the manager steps it.
struct PlainBulletWorld {
  // The initialisers hand over addresses of other members, and members are built in the order they
  // are declared, so world has to stay declared after the dispatcher, broadphase, solver and
  // configuration it uses.
  PlainBulletWorld()
      : configuration(info()), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0, CollisionManager::kGravityY, 0));
    world.getSolverInfo().m_erp = CollisionManager::kErp;
  }
  // Members are destroyed in reverse order, so bodies goes before world. Without taking them out
  // here, the world would be torn down holding pointers to deleted bodies.
  ~PlainBulletWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  static btDefaultCollisionConstructionInfo info() {
    btDefaultCollisionConstructionInfo made;
    made.m_defaultMaxPersistentManifoldPoolSize = CollisionManager::kPoolSize;
    made.m_defaultMaxCollisionAlgorithmPoolSize = CollisionManager::kPoolSize;
    made.m_useEpaPenetrationAlgorithm = true;
    return made;
  }
  btRigidBody* copy(const btRigidBody& ours, int group, int mask) {
    // Bullet stores the inverse, so 0.5 stands for a mass of 2. Zero means a body that is not
    // moved by forces and must not be divided by; it stays at mass 0 with no inertia.
    const btScalar mass = ours.getInvMass() > 0 ? 1 / ours.getInvMass() : 0;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) ours.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // The shape is shared, not copied, so the manager's shapes must outlive this world. The cast
    // is needed because the construction info takes a non-const pointer.
    auto* shape = const_cast<btCollisionShape*>(ours.getCollisionShape());
    btRigidBody::btRigidBodyConstructionInfo made(mass, nullptr, shape, inertia);
    // With no motion state given, Bullet starts the body from this transform. It is read now, so
    // the original must be in its place before it is copied.
    made.m_startWorldTransform = ours.getWorldTransform();
    bodies.push_back(std::make_unique<btRigidBody>(made));
    btRigidBody* body = bodies.back().get();
    body->setCollisionFlags(ours.getCollisionFlags());
    body->setFriction(ours.getFriction());
    body->setRestitution(ours.getRestitution());
    body->setLinearFactor(ours.getLinearFactor());
    body->setAngularFactor(ours.getAngularFactor());
    // Equal thresholds keep a body from falling asleep in one world under limits the other does
    // not have, which would spoil the comparison of speeds.
    body->setSleepingThresholds(ours.getLinearSleepingThreshold(), ours.getAngularSleepingThreshold());
    world.addRigidBody(body, group, mask);
    return body;
  }
  // With dt also as the fixed step and at most one substep, each call advances by exactly one step
  // of dt, with no remainder interpolated.
  void step(float dt) { world.stepSimulation(dt, 1, dt); }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Contact points left in a dispatcher's manifolds, and its manifold count.
int contactPoints(btCollisionDispatcher& dispatcher) {
  int points = 0;
  for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
    points += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
  }
  return points;
}

// Ten boxes stacked on a static floor for ten seconds at 60 frames a
// second: the contacts of a step carry into the next (Bullet warm-starts
// its solver from them), so the stack stands as still as it does in a bare
// Bullet world, and every box keeps recording its contacts.
TEST_F(CollisionManagerTest, ContactsPersistAcrossStepsAndAStackStandsAsInBullet) {
  constexpr int kBoxes = 10;
  constexpr int kFrames = 600;
  // The first 120 frames, two seconds, are left for the stack to settle. Motion and recorded hits
  // are judged over the remaining 480.
  constexpr int kSettled = 120;
  constexpr float kDt = 1.0f / 60.0f;
  const CollisionFilter floorFilter{CollisionGroup::GROUND, CollisionGroup::PHYSICS, 0};
  const CollisionFilter boxFilter{CollisionGroup::PHYSICS, CollisionGroup::GROUND | CollisionGroup::PHYSICS, 0};
  PlainBulletWorld plain;

  auto* floor = keep(new CollisionObjectStatic(shape<CollisionShapeBox>(40.0f, 1.0f, 40.0f), floorFilter, nullptr));
  // Half the floor's thickness below zero, which puts its top at y = 0. Box i has its centre at
  // 0.5 + i, so it spans i to i + 1 and just touches its neighbours at the start.
  floor->setPosition(point(0, -0.5f, 0));
  manager_->addObject(floor);
  // Copied after setPosition, since the copy takes over the transform as it is at this moment; the
  // boxes below follow the same order.
  plain.copy(*floor->rigidBody(), CollisionGroup::GROUND, CollisionGroup::PHYSICS);
  CollisionShapeBase* cube = shape<CollisionShapeBox>(1.0f, 1.0f, 1.0f);
  std::vector<CollisionObjectBase*> ours;
  std::vector<btRigidBody*> theirs;
  for (int i = 0; i < kBoxes; ++i) {
    auto* box = keep(new CollisionObjectDynamic(cube, boxFilter, nullptr, false));
    box->setPosition(point(0, 0.5f + static_cast<float>(i), 0));
    manager_->addObject(box);
    ours.push_back(box);
    theirs.push_back(plain.copy(*box->rigidBody(), CollisionGroup::PHYSICS,
                                CollisionGroup::GROUND | CollisionGroup::PHYSICS));
  }

  // Worst speed and worst distance from the start over the settled frames.
  struct Motion {
    float speed = 0;
    float drift = 0;
    // The index must be the one used in stacking, because the start height is worked out again as
    // 0.5 + i.
    void add(const btRigidBody& body, int i) {
      speed = std::max(speed, body.getLinearVelocity().length());
      drift = std::max(drift, (body.getWorldTransform().getOrigin() - btVector3(0, 0.5f + i, 0)).length());
    }
  } ourMotion, theirMotion;
  btCollisionDispatcher* dispatcher = manager_->world()->dispatcher_;
  int fewerPoints = 0;       // steps after which fewer points are left than in Bullet's world
  int manifoldChanges = 0;   // steps that changed the number of manifolds
  int silentBoxes = 0;       // settled boxes that recorded no contact in a step
  int manifolds = -1;
  for (int frame = 1; frame <= kFrames; ++frame) {
    manager_->step(kDt);
    plain.step(kDt);
    const int plainPoints = contactPoints(plain.dispatcher);
    // If the bare world had no contacts, the comparison in the next line could not fail and would
    // prove nothing.
    ASSERT_GT(plainPoints, 0) << "frame " << frame;
    fewerPoints += contactPoints(*dispatcher) < plainPoints;
    // The first frame is left out, as it is the one that creates the manifolds. Later changes
    // would mean that a pair was lost or made anew, and its stored contacts with it.
    manifoldChanges += frame > 1 && dispatcher->getNumManifolds() != manifolds;
    manifolds = dispatcher->getNumManifolds();
    // The frame test sits in the loop condition, so the body is skipped entirely until frame 121.
    for (int i = 0; i < kBoxes && frame > kSettled; ++i) {
      ourMotion.add(*ours[i]->rigidBody(), i);
      theirMotion.add(*theirs[i], i);
      silentBoxes += ours[i]->hits_.count_ == 0;
    }
  }
  EXPECT_EQ(fewerPoints, 0);
  EXPECT_EQ(manifoldChanges, 0);
  // One manifold between the floor and the lowest box and nine between neighbouring boxes make
  // ten, the same as the number of boxes.
  EXPECT_EQ(manifolds, kBoxes);
  EXPECT_EQ(silentBoxes, 0);
  // Held against the bare world and not a fixed figure, so the stack may creep as much as Bullet's
  // own does but no more.
  EXPECT_LE(ourMotion.speed, theirMotion.speed);
  EXPECT_LE(ourMotion.drift, theirMotion.drift);
  // The relative checks would also hold if both stacks fell over; this limit catches that.
  EXPECT_LT(ourMotion.speed, 1.0f);
  for (CollisionObjectBase* box : ours) manager_->removeObject(box);
  manager_->removeObject(floor);
}

// ---- membership and the pending pass ----

TEST_F(CollisionManagerTest, MembershipFollowsRegisteredAndEnabled) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 0, 0), 0.5f, {1, 1, 0});
  manager_->addObject(ball);
  EXPECT_TRUE(ball->registered_);
  EXPECT_TRUE(inBulletWorld(ball));
  EXPECT_EQ(manager_->objectsOfKind(Kind::kDynamic)->count(), 1u);

  // An object is in Bullet's world only while it is both registered and active. Switching it off
  // takes it out of the world without unregistering it.
  ball->setActive(false);
  EXPECT_FALSE(inBulletWorld(ball));
  ball->setActive(false);
  // Registering again must not put a switched-off object back, which is what would happen if the
  // setter added it without looking at the active flag.
  ball->setRegistered(true);  // same value again: nothing changes
  EXPECT_FALSE(inBulletWorld(ball));
  ball->setActive(true);
  EXPECT_TRUE(inBulletWorld(ball));
  // Exactly one: switching on and off has not entered the body twice.
  EXPECT_EQ(bulletObjectCount(), 1);

  manager_->removeObject(ball);
  EXPECT_FALSE(ball->registered_);
  EXPECT_FALSE(inBulletWorld(ball));
  EXPECT_EQ(manager_->objectsOfKind(Kind::kDynamic)->count(), 0u);
}

TEST_F(CollisionManagerTest, DeferredChangesWaitForTheNextStep) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 0, 0), 0.5f, {1, 1, 0});
  ball->setDeferred(true);
  // While deferred, the object enters its kind's list at once, but Bullet's world is left alone
  // until the pending pass of the next step.
  manager_->addObject(ball);
  EXPECT_EQ(manager_->objectsOfKind(Kind::kDynamic)->count(), 1u);
  EXPECT_FALSE(inBulletWorld(ball));
  manager_->step(1.0f / 30.0f);
  EXPECT_TRUE(inBulletWorld(ball));

  // Leaving is staged in the same way as joining, so the body stays in the world until the step
  // after this call.
  ball->setActive(false);
  EXPECT_TRUE(inBulletWorld(ball));
  manager_->step(1.0f / 30.0f);
  EXPECT_FALSE(inBulletWorld(ball));

  // Leaving deferred mode applies what is staged at once.
  ball->setActive(true);
  // The activation just above is still staged here, so it is this call that brings the body back,
  // without a step.
  ball->setDeferred(false);
  EXPECT_TRUE(inBulletWorld(ball));
}

TEST_F(CollisionManagerTest, EnteringDeferredModeKeepsARegisteredObjectInTheWorld) {
  CollisionObjectBase* ball = sphereAt(Kind::kKinematic, point(0, 0, 0), 0.5f, {1, 1, 0});
  manager_->addObject(ball);
  // The staged state has to begin as the object's present one. If it began as unregistered, the
  // next pending pass would take the ball out though nobody asked for it.
  ball->setDeferred(true);
  manager_->step(1.0f / 30.0f);
  EXPECT_TRUE(inBulletWorld(ball));
  EXPECT_TRUE(ball->registered_);
}

// Counts its destructions; the pending pass deletes it.
class WatchedBall : public CollisionObjectDynamic {
public:
  // The counter is written from the destructor, so it must outlive the object.
  WatchedBall(CollisionShapeBase* shape, int* deleted)
      : CollisionObjectDynamic(shape, CollisionFilter{1, 1, 0}, nullptr, false), deleted_(deleted) {}
  ~WatchedBall() override { ++*deleted_; }
  int* deleted_;
};

// The same counter on a kinematic object, so that the pass is also tried on a body that brings an
// action and sits in another kind's list.
class WatchedMover : public CollisionObjectKinematic {
public:
  WatchedMover(CollisionShapeBase* shape, int* deleted)
      : CollisionObjectKinematic(shape, CollisionFilter{1, 1, 0}, nullptr, 1.0f), deleted_(deleted) {}
  ~WatchedMover() override { ++*deleted_; }
  int* deleted_;
};

TEST_F(CollisionManagerTest, PendingPassDeletesRequestedDeferredObjects) {
  CollisionShapeBase* ball = shape<CollisionShapeSphere>(0.5f);
  int deleted = 0;
  // The three watched objects are not handed to keep, because the pending pass deletes them and a
  // second owner would delete them again. The survivor is the one that is kept.
  CollisionObjectBase* staged = new WatchedBall(ball, &deleted);
  CollisionObjectBase* mover = new WatchedMover(ball, &deleted);
  // The owner forgot to stage the removal: it still leaves the world first.
  CollisionObjectBase* careless = new WatchedBall(ball, &deleted);
  CollisionObjectBase* survivor = keep(new CollisionObjectDynamic(ball, {1, 1, 0}, nullptr, false));
  for (CollisionObjectBase* object : {staged, mover, careless, survivor}) {
    object->setDeferred(true);
    manager_->addObject(object);
  }
  // The first step only lets the four deferred objects in; the requests that follow then act on
  // objects that are really in Bullet's world.
  manager_->step(1.0f / 30.0f);
  EXPECT_EQ(bulletObjectCount(), 4);

  for (CollisionObjectBase* object : {staged, mover}) {
    // Nothing happens to the object here. Both the request and the removal wait for the step, so
    // the pointer remains valid until then and must not be used afterwards.
    object->destroyRequested_ = true;
    object->setRegistered(false);
  }
  careless->destroyRequested_ = true;
  survivor->destroyRequested_ = false;
  manager_->step(1.0f / 30.0f);

  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(bulletObjectCount(), 1);
  EXPECT_EQ(manager_->dynamicsWorld()->getNumConstraints(), 0);
  // Of the three dynamic objects two were deleted, and the mover was the only kinematic one, so
  // one list keeps the survivor and the other is empty.
  ASSERT_EQ(manager_->objectsOfKind(Kind::kDynamic)->count(), 1u);
  EXPECT_EQ((*manager_->objectsOfKind(Kind::kDynamic))[0], survivor);
  EXPECT_EQ(manager_->objectsOfKind(Kind::kKinematic)->count(), 0u);
}

TEST_F(CollisionManagerTest, ThePendingPassKeepsTheOrderOfWhatStaysAmongManyDeleted) {
  CollisionShapeBase* ball = shape<CollisionShapeSphere>(0.5f);
  int deleted = 0;
  std::vector<CollisionObjectBase*> all;
  std::vector<CollisionObjectBase*> stay;
  for (int i = 0; i < 40; ++i) {
    // Runs of one, two and three that go between those that stay.
    const bool goes = i % 6 != 0 && i % 6 != 3;
    CollisionObjectBase* object =
        goes ? new WatchedBall(ball, &deleted) : keep(new CollisionObjectDynamic(ball, {1, 1, 0}, nullptr, false));
    object->setDeferred(true);
    manager_->addObject(object);
    all.push_back(object);
    if (!goes) stay.push_back(object);
  }
  manager_->step(1.0f / 30.0f);
  for (CollisionObjectBase* object : all) {
    // Only the request is set, without staging a removal, so the pass has to take these objects
    // out of the world itself before deleting them.
    if (std::find(stay.begin(), stay.end(), object) == stay.end()) object->destroyRequested_ = true;
  }
  manager_->step(1.0f / 30.0f);
  // From here on all holds pointers to deleted objects, so just its size may be used.
  EXPECT_EQ(deleted, static_cast<int>(all.size() - stay.size()));
  EXPECT_EQ(bulletObjectCount(), static_cast<int>(stay.size()));
  const auto& dynamics = *manager_->objectsOfKind(Kind::kDynamic);
  ASSERT_EQ(dynamics.count(), stay.size());
  // Compared position by position: filling a gap with the last element would give the right count
  // but the wrong order.
  for (std::uint32_t i = 0; i < dynamics.count(); ++i) EXPECT_EQ(dynamics[i], stay[i]) << i;
}

TEST_F(CollisionManagerTest, ObjectsWithoutABulletShapeNeverJoinTheWorld) {
  // With nothing to hand to Bullet, registering still sets the flag. The step and the removal that
  // follow must cope with an object that is registered but not in the world.
  CollisionShapeBLC* empty = shape<CollisionShapeBLC>(nullptr);
  CollisionObjectBase* object = keep(new CollisionObjectStatic(empty, {1, 1, 0}, nullptr));
  manager_->addObject(object);
  EXPECT_TRUE(object->registered_);
  EXPECT_FALSE(inBulletWorld(object));
  manager_->step(1.0f / 30.0f);
  manager_->removeObject(object);
}

TEST_F(CollisionManagerTest, TeardownTakesRemainingObjectsAndConstraintsOut) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 0, 0), 0.5f, {1, 1, 0});
  CollisionObjectBase* mover = sphereAt(Kind::kKinematic, point(3, 0, 0), 0.5f, {1, 1, 0});
  manager_->addObject(ball);
  manager_->addObject(mover);
  // The pin ties the ball to a point, so teardown has to deal with a constraint that still refers
  // to one of the bodies.
  auto* pin = keepConstraint(new CollisionConstraintPoint2Point(ball, point(0, 0, 0)));
  manager_->addConstraint(pin);
  manager_->step(1.0f / 30.0f);

  // Destroyed while everything is still registered. The objects and the pin belong to the test and
  // live on, so the manager must clear their flags and not delete them.
  CollisionManager::destroy();
  EXPECT_EQ(CollisionManager::instance_, nullptr);
  EXPECT_FALSE(pin->inWorld_);
  for (CollisionObjectBase* object : {ball, mover}) {
    EXPECT_FALSE(object->registered_);
    EXPECT_FALSE(inBulletWorld(object));
    // instance_ is null by now, so the setter must not reach for the world.
    object->setActive(false);  // without a manager: only the flag changes
  }
  // Bullet keeps constraint references on the body itself; one left over would point from a living
  // ball to a constraint no longer in a world.
  EXPECT_EQ(ball->rigidBody()->getNumConstraintRefs(), 0);
}

// ---- stepping ----

// Bullet runs actions after it has integrated the bodies, so the velocity
// the action sets in one step moves the body in the next; the manager's stop
// after each step means one moveTo moves the body exactly once.
TEST_F(CollisionManagerTest, KinematicObjectsMoveToTheirTargetOnceWithoutGravity) {
  auto* mover = static_cast<CollisionObjectKinematic*>(
      sphereAt(Kind::kKinematic, point(0, 0, 0), 0.5f, {1, 0, 0}));
  int calls = 0;
  // The callback has no captures and gets its state through this pointer, so calls has to live
  // through the steps below.
  mover->callbackUserData_ = &calls;
  mover->postStepCallback_ = [](void* data) { ++*static_cast<int*>(data); };
  manager_->addObject(mover);
  // Read after addObject, because Bullet's addRigidBody gives the world's gravity to bodies that
  // are neither static nor kinematic.
  EXPECT_EQ(mover->rigidBody()->getGravity().length2(), 0.0f);

  // Dividing the distance by zero time would give an endless velocity, so the call leaves the
  // action at rest.
  mover->moveTo(point(1, 2, 3), 0.0f);  // no time: nothing
  EXPECT_EQ(mover->action_->velocity_.x, 0.0f);
  // The time is clamped to 1/30 as in step, so y gets 2 / 0.033333335, about 60 a second. The step
  // of 0.1 is cut to the same length and covers just those 2 units; with different limits the body
  // would miss its target.
  mover->moveTo(point(1, 2, 3), 0.1f);  // velocity for 1/30 s
  EXPECT_FLOAT_EQ(mover->action_->velocity_.y, 2.0f / 0.033333335f);
  manager_->step(0.1f);
  // Back to zero after the step. A velocity left here would carry the body on in the next step.
  EXPECT_EQ(mover->action_->velocity_.y, 0.0f);
  EXPECT_EQ(calls, 1);
  // There within the step, and nothing carries it on.
  Vector4 position;
  mover->getPosition(position);
  EXPECT_NEAR(position.y, 2.0f, 1e-4f);
  EXPECT_EQ(mover->rigidBody()->getLinearVelocity().length2(), 0.0f);

  // Three more steps without a new target must leave the body in place. The callback still runs in
  // each of them, which brings the calls to 1 + 3 = 4.
  for (int frame = 0; frame < 3; ++frame) {
    manager_->step(1.0f / 30.0f);
    mover->getPosition(position);
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
  }
  EXPECT_EQ(mover->rigidBody()->getGravity().length2(), 0.0f);
  EXPECT_EQ(calls, 4);
}

// A held step leaves its callbacks, with the body where the step put it, to
// runPostSteps; held callbacks nobody ran come at the start of the next
// step, before its pending pass, so none is lost or run twice.
TEST_F(CollisionManagerTest, HeldPostStepCallbacksRunOnceAfterTheStep) {
  auto* mover = static_cast<CollisionObjectKinematic*>(
      sphereAt(Kind::kKinematic, point(0, 0, 0), 0.5f, {1, 0, 0}));
  // Records the body's height each time the callback runs, so the list shows both how often it ran
  // and where the body was at that moment.
  struct Seen {
    CollisionObjectKinematic* body;
    std::vector<float> heights;
  } seen{mover, {}};
  mover->callbackUserData_ = &seen;
  mover->postStepCallback_ = [](void* data) {
    auto* s = static_cast<Seen*>(data);
    Vector4 at;
    s->body->getPosition(at);
    s->heights.push_back(at.y);
  };
  manager_->addObject(mover);

  manager_->runPostSteps();  // nothing held yet
  mover->moveTo(point(0, 1, 0), 1.0f / 30.0f);
  // The second argument holds the callbacks back: the body has moved, but heights stays empty
  // until runPostSteps.
  manager_->step(1.0f / 30.0f, true);
  EXPECT_TRUE(seen.heights.empty());
  EXPECT_TRUE(manager_->arePostStepsHeld());
  manager_->runPostSteps();
  // Running the held callbacks also uses them up, so this second call adds nothing and one height
  // is recorded.
  manager_->runPostSteps();
  ASSERT_EQ(seen.heights.size(), 1u);
  EXPECT_NEAR(seen.heights[0], 1.0f, 1e-4f);

  // Held and never run: the next step runs them before it moves the body.
  mover->moveTo(point(0, 2, 0), 1.0f / 30.0f);
  manager_->step(1.0f / 30.0f, true);
  mover->moveTo(point(0, 3, 0), 1.0f / 30.0f);
  // This step first runs the callback held from the last one, with the body still at 2, then moves
  // to 3 and runs its own at once. Together with the first height that makes three.
  manager_->step(1.0f / 30.0f);
  ASSERT_EQ(seen.heights.size(), 3u);
  EXPECT_NEAR(seen.heights[1], 2.0f, 1e-4f);
  EXPECT_NEAR(seen.heights[2], 3.0f, 1e-4f);
  EXPECT_FALSE(manager_->arePostStepsHeld());
}

TEST_F(CollisionManagerTest, DynamicBodiesFallOneClampedStepPerFrame) {
  CollisionObjectBase* ball = sphereAt(Kind::kDynamic, point(0, 10, 0), 0.5f, {1, 1, 0});
  manager_->addObject(ball);
  // The step is cut to 1/30, so the speed gained is 9.8 / 30, about 0.327. Unclamped, 0.05 would
  // give 0.49.
  manager_->step(0.05f);
  const btVector3 velocity = ball->rigidBody()->getLinearVelocity();
  EXPECT_FLOAT_EQ(velocity.y(), -9.8f * 0.033333335f);
  manager_->step(0.0f);  // no time: no Bullet step
  EXPECT_FLOAT_EQ(ball->rigidBody()->getLinearVelocity().y(), -9.8f * 0.033333335f);
}

// ---- wind ----

TEST_F(CollisionManagerTest, WindOscillatesBetweenItsBoundsOverItsPeriod) {
  Vector4 force;
  // A direction of zero length cannot be normalised; the force has to come out as zero and not as
  // invalid numbers.
  manager_->setWind(point(0, 0, 0), 1.0f, 3.0f, 2.0f);
  manager_->setWindEnabled(true);
  manager_->getWindForce(force);
  EXPECT_EQ(force.x, 0.0f);
  EXPECT_EQ(force.y, 0.0f);
  EXPECT_EQ(force.z, 0.0f);

  manager_->setWind(point(0, 0, 2), 1.0f, 3.0f, 2.0f);
  // No time has passed yet, so the strength is halfway between the bounds: (1 + 3) / 2 = 2.
  EXPECT_EQ(manager_->windStrength(), 2.0f);
  // Wind time advances by the clamped step, so this 0.05 counts as 1/30. With the 14 steps below
  // that is 15/30 = 0.5 seconds, a quarter of the two-second period, where the swing reaches its
  // upper bound.
  manager_->step(0.05f);
  EXPECT_FLOAT_EQ(manager_->windTime(), 0.033333335f);
  for (int i = 0; i < 14; ++i) manager_->step(1.0f / 30.0f);  // half a second: the crest
  EXPECT_NEAR(manager_->windStrength(), 3.0f, 1e-4f);
  manager_->getWindForce(force);
  // The direction was given with length 2, yet the force is 3 and not 6: its length does not scale
  // the strength.
  EXPECT_NEAR(force.z, 3.0f, 1e-4f);
  EXPECT_EQ(force.w, 0.0f);

  manager_->setWindEnabled(false);
  manager_->getWindForce(force);
  EXPECT_EQ(force.z, 0.0f);
  // Switching off stops the clock as well as the force, so the step below must leave the wind time
  // exactly as it was.
  const float before = manager_->windTime();
  manager_->step(1.0f / 30.0f);
  EXPECT_EQ(manager_->windTime(), before);
}

}  // namespace
}  // namespace jux

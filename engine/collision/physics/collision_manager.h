#pragma once
// CollisionManager: the physics world.
//
// One Bullet discrete dynamics world (default collision configuration with
// pools of 2,048 manifolds and 2,048 algorithms, DBVT broadphase, sequential
// impulse solver with ERP 1.0, gravity (0, -9.8, 0)) and the registry of the
// collision objects of the four kinds and of the constraints in it. The
// collision task steps it once per frame; each step copies the contacts of
// every colliding pair into the hit lists of the objects involved, where they
// stay until the next step. Game code asks it for ray and sphere-sweep hits
// (queries below) and for the wind force.
//
// An object is in the Bullet world exactly while it is registered (addObject)
// and enabled (CollisionObjectBase::setActive). Objects and constraints are
// created and deleted by their owners, who take them out (removeObject,
// removeConstraint) before deleting them; only a deferred object whose
// destruction was requested is deleted by the manager, in the next step.
//
// Bullet's allocations are routed to heap 3 ("Collision", tag "bullet") for
// the whole process: the hooks are installed during static initialisation
// of this library (and again, idempotently, by the manager's constructor),
// never switched back, so that no block is allocated by one allocator and
// freed by another.
//
// Threads: no lock is taken. Creation, destruction, stepping, registration
// and queries run on the thread that runs the collision task (the task-tree
// walker); an object other code may change while the world is in use is put
// in deferred mode, so its changes take effect in the next step's pending
// pass on that thread. Held post-step callbacks run on the thread that
// calls runPostSteps, after the step (the caller orders the two).

#include <cstdint>

#include "engine/collision/physics/collision_hit.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace jux {

class CollisionObjectBase;
class CollisionConstraintBase;
struct JuxCollisionFilterCallback;

// Routes Bullet's allocations to heap 3; idempotent.
void installBulletAllocationHooks();

class CollisionManager {
public:
  // The Bullet objects of the world, created and destroyed with the manager.
  struct CollisionWorld {
    btDefaultCollisionConfiguration* configuration_ = nullptr;
    btCollisionDispatcher* dispatcher_ = nullptr;
    btDbvtBroadphase* broadphase_ = nullptr;
    btSequentialImpulseConstraintSolver* solver_ = nullptr;
    btDiscreteDynamicsWorld* world_ = nullptr;
  };

  static constexpr float kGravityY = -9.8f;
  static constexpr std::int32_t kPoolSize = 2048;
  static constexpr float kErp = 1.0f;
  static constexpr std::uint32_t kReservedObjects = 1024;

  // The manager; null before create and after destroy.
  static CollisionManager* instance_;

  // Makes the manager (heap 3, tag "CollisionManager") unless it exists.
  static void create();
  // Destroys the manager when it exists and nulls instance_. Objects and
  // constraints still listed are taken out of the Bullet world first (and
  // marked unregistered), not deleted: their owners delete them. Deferred
  // objects whose destruction was requested are deleted.
  static void destroy();

  // One frame of physics: the pending pass, statics stopped, hit lists
  // cleared, one Bullet step of clampTimeStep(dt) ("clearContact",
  // "stepSimulation" and "gatherContact" profiler marks), contact
  // gathering, kinematics stopped and their post-step callbacks, wind.
  // With holdPostSteps the callbacks are left for runPostSteps: a step that
  // runs beside the callbacks' owners (the collision task steps the world in
  // the frame's parallel phase, beside the actors' animation pass) lets them
  // run once that phase is over. Callbacks still held when the next step
  // begins are called first, so none is lost.
  void step(float dt, bool holdPostSteps = false);
  // The callbacks the last step held, on the kinematic objects listed now,
  // in list order; nothing when none are held. A body listed since, or
  // removed since, is taken as it is now (the move collisions' bodies start
  // deferred, so a new one is not in the world yet and its callback does
  // nothing).
  void runPostSteps();
  bool arePostStepsHeld() const { return postStepsHeld_; }

  // Lists obj under its kind, then obj->setRegistered(true).
  void addObject(CollisionObjectBase* obj);
  // When obj is not deferred: takes its first occurrence out of its kind's
  // list (order kept) and, for a kinematic object, its body out of the
  // Bullet world at once. Then obj->setRegistered(false) in every case (a
  // deferred object leaves its list only through the pending pass).
  void removeObject(CollisionObjectBase* obj);
  // Puts obj into or out of the Bullet world to match isInWorld(), given
  // whether it was in before. Called by the objects' flag setters.
  void syncObject(CollisionObjectBase* obj, bool wasInWorld);
  // Lists the constraint and adds it to the Bullet world with collisions
  // between its two bodies disabled; sets its inWorld_.
  void addConstraint(CollisionConstraintBase* constraint);
  // Unlists it, takes it out of the Bullet world, clears inWorld_.
  void removeConstraint(CollisionConstraintBase* constraint);

  // 1/30 (0.033333335) when dt >= 1/30, else dt.
  static float clampTimeStep(float dt);

  // ---- Wind ----------------------------------------------------------------------
  void setWindEnabled(bool enabled) { windEnabled_ = enabled; }
  // Direction normalised when its squared length exceeds 1.1920929e-7 (kept
  // as given otherwise), strength between min and max over period seconds;
  // the phase restarts at the mean strength. The enabled flag is kept.
  void setWind(const ovn::math::Vector4& direction, float min, float max, float period);
  // direction x strength (w 0) when enabled, else zero.
  void getWindForce(ovn::math::Vector4& out) const;
  float windStrength() const { return windStrength_; }
  const ovn::math::Vector4& windDirection() const { return windDirection_; }
  bool isWindEnabled() const { return windEnabled_; }
  float windTime() const { return windTime_; }

  // The mass-0 body without shape, never in the world, whose frame is the
  // world frame: single-body constraints attach their second end to it.
  btRigidBody* getFixedBody() const { return fixedBody_; }

  // ---- Queries -------------------------------------------------------------------
  // Each clears out, fills it and returns whether anything was hit. Only
  // objects in the Bullet world are hit, and only those whose group shares a
  // bit with mask sign-extended to 32 bits and whose owner is not skipOwner
  // (a null skipOwner skips nothing); the objects' own masks play no part.
  // The all-hits forms list hits nearest first. A sphere of radius <= 0 is
  // the ray query of the same name. Positions: w ignored.
  bool rayTestNearest(const ovn::math::Vector4& from, const ovn::math::Vector4& to, std::uint16_t mask,
                      const void* skipOwner, CollisionHitList* out);
  bool sweepSphereNearest(const ovn::math::Vector4& from, const ovn::math::Vector4& to, std::uint16_t mask,
                          float radius, const void* skipOwner, CollisionHitList* out);
  bool rayTestAll(const ovn::math::Vector4& from, const ovn::math::Vector4& to, std::uint16_t mask,
                  const void* skipOwner, CollisionHitList* out);
  bool sweepSphereAll(const ovn::math::Vector4& from, const ovn::math::Vector4& to, std::uint16_t mask,
                      float radius, const void* skipOwner, CollisionHitList* out);

  // ---- Ray targets -------------------------------------------------------------------
  // For each of a few query masks, the objects in the Bullet world whose
  // group shares a bit with it, kept exact as objects enter and leave the
  // world and change group (CollisionObjectBase::setGroup): a nearest-ray
  // query of a mask that few objects answer (the stage's, say, among
  // hundreds of shots) tests those directly instead of walking the
  // broadphase through every object along the ray. Called by syncObject and
  // the objects; idempotent.
  void enterRayTargets(CollisionObjectBase* obj);
  void leaveRayTargets(CollisionObjectBase* obj);
  // The objects a query of mask (sign-extended) may hit, when few enough
  // to test one by one; null when the broadphase serves better.
  const ovn::SimpleVector<CollisionObjectBase*>* rayTargetsOf(std::uint32_t mask32);
  static constexpr std::uint32_t kRayTargetMasks = 4;
  static constexpr std::uint32_t kDirectRayTargets = 16;

  // ---- Inside a step (public for tools and tests) -------------------------------------
  // Applies deferred objects' staged changes and deletes those whose
  // destruction was requested.
  void applyPendingChanges();
  // Copies every contact point of every pair's manifolds (distance <= 0)
  // into the hit lists of the objects whose mask accepts the other's group
  // (statics record none). The points stay in the manifolds for Bullet's
  // next step.
  void gatherContacts();

  CollisionWorld* world() const { return world_; }
  btDiscreteDynamicsWorld* dynamicsWorld() const { return world_ ? world_->world_ : nullptr; }
  // The objects of a kind (0 phantom .. 3 dynamic; null for another kind).
  const ovn::SimpleVector<CollisionObjectBase*>* objectsOfKind(std::int32_t kind) const;
  const ovn::SimpleVector<CollisionConstraintBase*>& constraints() const { return constraints_; }

private:
  CollisionManager();
  ~CollisionManager();
  CollisionManager(const CollisionManager&) = delete;
  CollisionManager& operator=(const CollisionManager&) = delete;

  ovn::SimpleVector<CollisionObjectBase*>* listOfKind(std::int32_t kind);
  void pendingPassOver(ovn::SimpleVector<CollisionObjectBase*>& list, bool kinematic);
  void updateWind(float dt);
  void takeEverythingOutOfWorld();

  // One query mask's targets: count is every object in the world the mask
  // accepts; objects lists them while there are at most kDirectRayTargets
  // (listed), and is made again from the world when an overfull set shrinks.
  struct RayTargets {
    std::uint32_t mask32 = 0;
    std::uint32_t count = 0;
    bool listed = false;
    ovn::SimpleVector<CollisionObjectBase*> objects;
  };
  void listRayTargets(RayTargets& targets);

  CollisionWorld* world_ = nullptr;
  JuxCollisionFilterCallback* filter_ = nullptr;
  ovn::SimpleVector<CollisionObjectBase*> phantoms_;
  ovn::SimpleVector<CollisionObjectBase*> statics_;
  ovn::SimpleVector<CollisionObjectBase*> kinematics_;
  ovn::SimpleVector<CollisionObjectBase*> dynamics_;
  ovn::SimpleVector<CollisionConstraintBase*> constraints_;
  ovn::math::Vector4 windDirection_;
  float windMin_ = 0.0f;
  float windMax_ = 0.0f;
  float windPeriod_ = 0.0f;
  float windTime_ = 0.0f;
  float windStrength_ = 0.0f;
  bool windEnabled_ = false;
  bool postStepsHeld_ = false;
  btRigidBody* fixedBody_ = nullptr;
  RayTargets rayTargets_[kRayTargetMasks];
  std::uint32_t rayTargetMasks_ = 0;  // entries of rayTargets_ in use
};

}  // namespace jux

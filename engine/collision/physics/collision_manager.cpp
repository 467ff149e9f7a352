#include "engine/collision/physics/collision_manager.h"

#include <btBulletDynamicsCommon.h>

#include <cassert>
#include <cmath>

#include "engine/collision/physics/bullet_convert.h"
#include "engine/collision/physics/collision_constraint.h"
#include "engine/collision/physics/collision_heap.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/kinematic_action.h"
#include "engine/diag/profiler.h"

namespace jux {

using ovn::math::Vector4;

CollisionManager* CollisionManager::instance_ = nullptr;

namespace {
void* bulletAllocate(size_t size);
void* bulletAllocateAligned(size_t size, int alignment);
void bulletFree(void* block);
}  // namespace

void installBulletAllocationHooks() {
  btAlignedAllocSetCustom(&bulletAllocate, &bulletFree);
  btAlignedAllocSetCustomAligned(&bulletAllocateAligned, &bulletFree);
}

namespace {

constexpr float kStepLimit = 1.0f / 30.0f;
constexpr float kMarkColor[4] = {0.2f, 0.8f, 1.0f, 1.0f};

// Bullet's allocation hooks: everything Bullet allocates lives on heap 3
// under the tag "bullet" and is returned to the engine's allocator.
void* bulletAllocate(size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "bullet", ovn::memory::getHeap(kCollisionHeap));
}
void* bulletAllocateAligned(size_t size, int alignment) {
  return ovn::memory::allocateOrDie(size, alignment > 16 ? static_cast<std::uint64_t>(alignment) : 16, "bullet",
                                    ovn::memory::getHeap(kCollisionHeap));
}
void bulletFree(void* block) { ovn::memory::release(block); }

// Installed before main, so that no Bullet object can be allocated by
// Bullet's own allocator and later freed through the hooks.
const bool bulletHooksInstalled = (installBulletAllocationHooks(), true);

using detail::objectOf;

CollisionObjectBase* objectOf(const btBroadphaseProxy* proxy) {
  return proxy ? objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// Bullet receives the low 16 bits of the group and mask words.
int bulletFilterWord(std::uint32_t word) { return static_cast<int>(word & 0xFFFFu); }

void removeFirst(ovn::SimpleVector<CollisionObjectBase*>& list, CollisionObjectBase* obj) {
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i] == obj) {
      list.eraseAt(i);
      return;
    }
  }
}

}  // namespace

// The overlap filter of the pair cache: a pair is made when one side's mask
// accepts the other's group, unless both share a non-null owner or both are
// static. Proxies of foreign Bullet objects get Bullet's own rule.
struct JuxCollisionFilterCallback : public btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    CollisionObjectBase* p = objectOf(proxy0);
    CollisionObjectBase* q = objectOf(proxy1);
    if (!p || !q) {
      return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
             (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    }
    if ((p->group_ & q->mask_) == 0 && (p->mask_ & q->group_) == 0) return false;
    if (p->owner_ && p->owner_ == q->owner_) return false;
    if (p->kind_ == CollisionObjectBase::kStatic && q->kind_ == CollisionObjectBase::kStatic) return false;
    return true;
  }
};

// ---- Creation ---------------------------------------------------------------------------

void CollisionManager::create() {
  if (instance_) return;
  void* block = ovn::memory::allocateOrDie(sizeof(CollisionManager), 16, "CollisionManager",
                                           ovn::memory::getHeap(kCollisionHeap));
  instance_ = ::new (block) CollisionManager();
}

void CollisionManager::destroy() {
  if (!instance_) return;
  CollisionManager* manager = instance_;
  instance_ = nullptr;
  manager->~CollisionManager();
  ovn::memory::release(manager);
}

CollisionManager::CollisionManager()
    : phantoms_(ovn::memory::getHeap(kCollisionHeap)),
      statics_(ovn::memory::getHeap(kCollisionHeap)),
      kinematics_(ovn::memory::getHeap(kCollisionHeap)),
      dynamics_(ovn::memory::getHeap(kCollisionHeap)),
      constraints_(ovn::memory::getHeap(kCollisionHeap)) {
  installBulletAllocationHooks();

  world_ = detail::createOnHeap<CollisionWorld>("CollisionManager::CollisionWorld");
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
  info.m_customCollisionAlgorithmMaxElementSize = 0;
  info.m_useEpaPenetrationAlgorithm = true;
  world_->configuration_ =
      detail::createOnHeap<btDefaultCollisionConfiguration>("CollisionManager::btDefaultCollisionConfiguration", info);
  world_->dispatcher_ =
      detail::createOnHeap<btCollisionDispatcher>("CollisionManager::btCollisionDispatcher", world_->configuration_);
  world_->broadphase_ = detail::createOnHeap<btDbvtBroadphase>("CollisionManager::btDbvtBroadphase");
  world_->solver_ =
      detail::createOnHeap<btSequentialImpulseConstraintSolver>("CollisionManager::btSequentialImpulseConstraintSolver");
  world_->world_ = detail::createOnHeap<btDiscreteDynamicsWorld>(
      "CollisionManager::btDiscreteDynamicsWorld", world_->dispatcher_, world_->broadphase_, world_->solver_,
      world_->configuration_);
  world_->world_->setGravity(btVector3(0.0f, kGravityY, 0.0f));

  filter_ = detail::createOnHeap<JuxCollisionFilterCallback>("CollisionManager::JuxCollisionFilterCallback");
  world_->broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_);
  world_->world_->getSolverInfo().m_erp = kErp;

  phantoms_.reserve(kReservedObjects);
  statics_.reserve(kReservedObjects);
  kinematics_.reserve(kReservedObjects);
  dynamics_.reserve(kReservedObjects);

  btRigidBody::btRigidBodyConstructionInfo fixedInfo(0.0f, nullptr, nullptr, btVector3(0.0f, 0.0f, 0.0f));
  fixedBody_ = detail::createOnHeap<btRigidBody>("CollisionObjectDynamic::btobject_", fixedInfo);
  fixedBody_->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
}

CollisionManager::~CollisionManager() {
  takeEverythingOutOfWorld();
  detail::destroyOnHeap(world_->world_);
  world_->world_ = nullptr;
  detail::destroyOnHeap(world_->solver_);
  world_->solver_ = nullptr;
  detail::destroyOnHeap(world_->broadphase_);
  world_->broadphase_ = nullptr;
  detail::destroyOnHeap(world_->dispatcher_);
  world_->dispatcher_ = nullptr;
  detail::destroyOnHeap(world_->configuration_);
  world_->configuration_ = nullptr;
  detail::destroyOnHeap(world_);
  world_ = nullptr;
  detail::destroyOnHeap(filter_);
  filter_ = nullptr;
  detail::destroyOnHeap(fixedBody_);
  fixedBody_ = nullptr;
}

// Objects and constraints their owners have not taken out yet leave the
// world before it goes, so that nothing in Bullet refers to a destroyed
// world and the objects know they are out. Objects whose owners asked for
// their destruction have no owner left: the next pass that would have
// deleted them is this one.
void CollisionManager::takeEverythingOutOfWorld() {
  for (CollisionConstraintBase* constraint : constraints_) {
    if (btTypedConstraint* bullet = constraint->bulletConstraint()) world_->world_->removeConstraint(bullet);
    constraint->inWorld_ = false;
  }
  constraints_.clear();
  for (std::int32_t kind = CollisionObjectBase::kPhantom; kind <= CollisionObjectBase::kDynamic; ++kind) {
    for (CollisionObjectBase* obj : *listOfKind(kind)) {
      const bool wasInWorld = obj->isInWorld();
      obj->registered_ = false;
      obj->pendingRegistered_ = false;
      syncObject(obj, wasInWorld);
      if (obj->deferred_ && obj->destroyRequested_) delete obj;
    }
    listOfKind(kind)->clear();
  }
}

// ---- Registration -----------------------------------------------------------------------

ovn::SimpleVector<CollisionObjectBase*>* CollisionManager::listOfKind(std::int32_t kind) {
  switch (kind) {
    case CollisionObjectBase::kPhantom:
      return &phantoms_;
    case CollisionObjectBase::kStatic:
      return &statics_;
    case CollisionObjectBase::kKinematic:
      return &kinematics_;
    case CollisionObjectBase::kDynamic:
      return &dynamics_;
    default:
      return nullptr;
  }
}

const ovn::SimpleVector<CollisionObjectBase*>* CollisionManager::objectsOfKind(std::int32_t kind) const {
  return const_cast<CollisionManager*>(this)->listOfKind(kind);
}

void CollisionManager::addObject(CollisionObjectBase* obj) {
  if (!obj) return;
  if (auto* list = listOfKind(obj->kind_)) list->push(obj);
  obj->setRegistered(true);
}

void CollisionManager::removeObject(CollisionObjectBase* obj) {
  if (!obj) return;
  if (!obj->deferred_) {
    if (auto* list = listOfKind(obj->kind_)) removeFirst(*list, obj);
    if (obj->kind_ == CollisionObjectBase::kKinematic) {
      if (btRigidBody* body = obj->rigidBody()) world_->world_->removeRigidBody(body);
      leaveRayTargets(obj);
    }
  }
  obj->setRegistered(false);
}

void CollisionManager::syncObject(CollisionObjectBase* obj, bool wasInWorld) {
  btCollisionObject* bullet = obj->bulletObject();
  const bool inWorld = obj->isInWorld();
  if (!bullet || wasInWorld == inWorld) return;
  btDiscreteDynamicsWorld* world = world_->world_;
  btRigidBody* body = obj->rigidBody();
  if (inWorld) {
    // An object without a Bullet shape (a mesh file entry of another kind)
    // would crash Bullet's bounds update: it never joins the world.
    if (!bullet->getCollisionShape()) return;
    const int group = bulletFilterWord(obj->group_);
    const int mask = bulletFilterWord(obj->mask_);
    switch (obj->kind_) {
      case CollisionObjectBase::kPhantom:
        world->addCollisionObject(bullet, group, mask);
        break;
      case CollisionObjectBase::kStatic:
      case CollisionObjectBase::kDynamic:
        if (body) world->addRigidBody(body, group, mask);
        break;
      case CollisionObjectBase::kKinematic:
        if (body) world->addRigidBody(body, group, mask);
        world->addAction(static_cast<CollisionObjectKinematic*>(obj)->action_);
        break;
      default:
        break;
    }
    // Bullet gives an object a broadphase proxy exactly while it holds it.
    if (bullet->getBroadphaseHandle()) enterRayTargets(obj);
    return;
  }
  switch (obj->kind_) {
    case CollisionObjectBase::kPhantom:
      world->removeCollisionObject(bullet);
      break;
    case CollisionObjectBase::kStatic:
    case CollisionObjectBase::kDynamic:
      if (body) world->removeRigidBody(body);
      break;
    case CollisionObjectBase::kKinematic:
      world->removeCollisionObject(bullet);
      world->removeAction(static_cast<CollisionObjectKinematic*>(obj)->action_);
      break;
    default:
      break;
  }
  if (!bullet->getBroadphaseHandle()) leaveRayTargets(obj);
}

// ---- Ray targets ------------------------------------------------------------------------

void CollisionManager::enterRayTargets(CollisionObjectBase* obj) {
  if (!obj || obj->rayListed_) return;
  obj->rayListed_ = true;
  obj->rayListedGroup_ = obj->group_;
  for (std::uint32_t i = 0; i < rayTargetMasks_; ++i) {
    RayTargets& targets = rayTargets_[i];
    if ((targets.mask32 & obj->rayListedGroup_) == 0) continue;
    ++targets.count;
    if (!targets.listed) continue;
    if (targets.count > kDirectRayTargets) {
      targets.listed = false;
      targets.objects.clear();
    } else {
      targets.objects.push(obj);
    }
  }
}

void CollisionManager::leaveRayTargets(CollisionObjectBase* obj) {
  if (!obj || !obj->rayListed_) return;
  obj->rayListed_ = false;
  for (std::uint32_t i = 0; i < rayTargetMasks_; ++i) {
    RayTargets& targets = rayTargets_[i];
    if ((targets.mask32 & obj->rayListedGroup_) == 0) continue;
    if (targets.count > 0) --targets.count;
    if (targets.listed) {
      removeFirst(targets.objects, obj);
    } else if (targets.count <= kDirectRayTargets / 2) {
      // Half the limit, so that a set that swings about the limit is not
      // listed again at every change.
      listRayTargets(targets);
    }
  }
}

void CollisionManager::listRayTargets(RayTargets& targets) {
  targets.objects.clear();
  targets.count = 0;
  const btCollisionObjectArray& objects = world_->world_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    CollisionObjectBase* obj = objectOf(objects[i]);
    if (!obj || !obj->rayListed_ || (targets.mask32 & obj->rayListedGroup_) == 0) continue;
    ++targets.count;
    if (targets.count <= kDirectRayTargets) targets.objects.push(obj);
  }
  targets.listed = targets.count <= kDirectRayTargets;
  if (!targets.listed) targets.objects.clear();
}

const ovn::SimpleVector<CollisionObjectBase*>* CollisionManager::rayTargetsOf(std::uint32_t mask32) {
  for (std::uint32_t i = 0; i < rayTargetMasks_; ++i) {
    if (rayTargets_[i].mask32 == mask32) return rayTargets_[i].listed ? &rayTargets_[i].objects : nullptr;
  }
  // The first masks asked for keep their entries: a game asks with a few
  // fixed masks, and an entry costs a walk over the world when it is made.
  if (rayTargetMasks_ == kRayTargetMasks || !world_ || !world_->world_) return nullptr;
  RayTargets& targets = rayTargets_[rayTargetMasks_++];
  targets.mask32 = mask32;
  listRayTargets(targets);
  return targets.listed ? &targets.objects : nullptr;
}

void CollisionManager::addConstraint(CollisionConstraintBase* constraint) {
  if (!constraint) return;
  btTypedConstraint* bullet = constraint->bulletConstraint();
  assert(bullet && "constraint without a Bullet constraint");
  if (!bullet) return;
  constraints_.push(constraint);
  world_->world_->addConstraint(bullet, true);
  constraint->inWorld_ = true;
}

void CollisionManager::removeConstraint(CollisionConstraintBase* constraint) {
  if (!constraint) return;
  for (std::uint32_t i = 0; i < constraints_.count(); ++i) {
    if (constraints_[i] == constraint) {
      constraints_.eraseAt(i);
      break;
    }
  }
  if (btTypedConstraint* bullet = constraint->bulletConstraint()) world_->world_->removeConstraint(bullet);
  constraint->inWorld_ = false;
}

// ---- Step ---------------------------------------------------------------------------------

float CollisionManager::clampTimeStep(float dt) { return dt >= kStepLimit ? kStepLimit : dt; }

void CollisionManager::pendingPassOver(ovn::SimpleVector<CollisionObjectBase*>& list, bool kinematic) {
  // The objects that stay keep their order and close up as the pass goes;
  // the list is cut once at its end (an erase per deleted object moved all
  // later ones each time, quadratic when a burst of shots ends at once).
  // The pass runs every step over every object, and almost every object has
  // nothing staged: one test says whether it has work, and an object that
  // stays where it is is not written back.
  const std::uint32_t count = list.count();
  CollisionObjectBase** objects = list.data();
  std::uint32_t kept = 0;
  for (std::uint32_t index = 0; index < count; ++index) {
    CollisionObjectBase* obj = objects[index];
    if (obj->hasPendingWork()) {
      if (kinematic && obj->destroyRequested_) {
        if (btRigidBody* body = obj->rigidBody()) world_->world_->removeRigidBody(body);
      }
      obj->applyPending();
      if (obj->destroyRequested_) {
        // An owner that asked for destruction without staging the removal
        // would leave a deleted body in Bullet's world: take it out first.
        if (obj->isInWorld()) {
          obj->registered_ = false;
          syncObject(obj, true);
        }
        delete obj;
        continue;
      }
    }
    if (kept != index) objects[kept] = obj;
    ++kept;
  }
  list.truncate(kept);
}

void CollisionManager::applyPendingChanges() {
  pendingPassOver(phantoms_, false);
  pendingPassOver(statics_, false);
  pendingPassOver(kinematics_, true);
  pendingPassOver(dynamics_, false);
}

void CollisionManager::step(float dt, bool holdPostSteps) {
  runPostSteps();
  applyPendingChanges();
  for (CollisionObjectBase* obj : statics_) {
    obj->stopLinear();
    obj->stopAngular();
  }

  ovn::Profiler::begin(kMarkColor, "clearContact");
  for (std::int32_t kind = CollisionObjectBase::kPhantom; kind <= CollisionObjectBase::kDynamic; ++kind) {
    for (CollisionObjectBase* obj : *listOfKind(kind)) obj->hits_.clear();
  }
  ovn::Profiler::end();

  ovn::Profiler::begin(kMarkColor, "stepSimulation");
  const float stepDt = clampTimeStep(dt);
  // Bullet divides by the fixed step: a zero, negative or non-finite frame
  // time steps nothing.
  if (stepDt > 0.0f && std::isfinite(stepDt)) world_->world_->stepSimulation(stepDt, 1, stepDt);
  ovn::Profiler::end();

  ovn::Profiler::begin(kMarkColor, "gatherContact");
  gatherContacts();
  ovn::Profiler::end();

  for (CollisionObjectBase* obj : kinematics_) obj->stopLinear();
  postStepsHeld_ = true;
  if (!holdPostSteps) runPostSteps();
  updateWind(stepDt);
}

void CollisionManager::runPostSteps() {
  if (!postStepsHeld_) return;
  postStepsHeld_ = false;
  // By index: a callback's owner may list a new body meanwhile.
  for (std::uint32_t i = 0; i < kinematics_.count(); ++i) {
    static_cast<CollisionObjectKinematic*>(kinematics_[i])->callPostStep();
  }
}

void CollisionManager::gatherContacts() {
  btBroadphasePairArray& pairs = world_->broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  btManifoldArray manifolds;
  for (int i = 0; i < pairs.size(); ++i) {
    if (pairs[i].m_algorithm) pairs[i].m_algorithm->getAllContactManifolds(manifolds);
  }
  for (int m = 0; m < manifolds.size(); ++m) {
    btPersistentManifold* manifold = manifolds[m];
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    CollisionObjectBase* a = objectOf(manifold->getBody0());
    CollisionObjectBase* b = objectOf(manifold->getBody1());
    if (a && b) {
      const bool aRecords = (a->mask_ & b->group_) != 0 && a->kind_ != CollisionObjectBase::kStatic;
      const bool bRecords = (b->mask_ & a->group_) != 0 && b->kind_ != CollisionObjectBase::kStatic;
      for (int p = 0; p < points && (aRecords || bRecords); ++p) {
        const btManifoldPoint& point = manifold->getContactPoint(p);
        if (!(point.getDistance() <= 0.0f)) continue;
        const btVector3& onA = point.getPositionWorldOnA();
        const btVector3& onB = point.getPositionWorldOnB();
        const btVector3& normal = point.m_normalWorldOnB;
        if (aRecords) {
          CollisionHit hit;
          hit.position = Vector4{onA.x(), onA.y(), onA.z(), 0.0f};
          hit.normal = Vector4{normal.x(), normal.y(), normal.z(), 0.0f};
          hit.object = b;
          a->hits_.add(hit);
        }
        if (bRecords) {
          CollisionHit hit;
          hit.position = Vector4{onB.x(), onB.y(), onB.z(), 0.0f};
          hit.normal = Vector4{-normal.x(), -normal.y(), -normal.z(), 0.0f};
          hit.object = a;
          b->hits_.add(hit);
        }
      }
    }
    // The points stay: Bullet refreshes them in the next step and warm-starts
    // its solver from their impulses, which resting bodies need to rest.
  }
}

// ---- Wind ---------------------------------------------------------------------------------

void CollisionManager::setWind(const Vector4& direction, float min, float max, float period) {
  const float squared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
  windDirection_ = squared > ovn::math::kSmallNumber ? ovn::math::normalize3(direction) : direction;
  windMin_ = min;
  windMax_ = max;
  windPeriod_ = period;
  windTime_ = 0.0f;
  windStrength_ = (min + max) * 0.5f;
}

void CollisionManager::updateWind(float dt) {
  if (!windEnabled_ || !(windPeriod_ > 0.0f)) return;
  windTime_ += dt;
  if (windTime_ >= windPeriod_) windTime_ -= windPeriod_;
  const float s = (std::sin(ovn::math::kTwoPi * windTime_ / windPeriod_) + 1.0f) * 0.5f;
  windStrength_ = (1.0f - s) * windMin_ + s * windMax_;
}

void CollisionManager::getWindForce(Vector4& out) const {
  if (!windEnabled_) {
    out = Vector4{};
    return;
  }
  out = Vector4{windDirection_.x * windStrength_, windDirection_.y * windStrength_, windDirection_.z * windStrength_,
                0.0f};
}

// ---- Hit lists ----------------------------------------------------------------------------

CollisionHitList::CollisionHitList() : overflow_(ovn::memory::getHeap(kCollisionHeap)) {}

CollisionHit& CollisionHitList::at(std::uint32_t index) {
  assert(index < count_ && "hit index past the count");
  if (index >= count_) return inline_[0];
  return index < kInlineCount ? inline_[index] : overflow_[index - kInlineCount];
}

const CollisionHit& CollisionHitList::at(std::uint32_t index) const {
  return const_cast<CollisionHitList*>(this)->at(index);
}

void CollisionHitList::add(const CollisionHit& hit) {
  if (count_ < kInlineCount) {
    inline_[count_] = hit;
  } else {
    const std::uint32_t slot = count_ - kInlineCount;
    if (slot >= overflow_.count()) overflow_.resize(overflow_.count() + kOverflowStep);
    overflow_[slot] = hit;
  }
  ++count_;
}

}  // namespace jux

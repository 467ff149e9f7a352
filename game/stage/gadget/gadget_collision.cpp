/*
 * Builds a gadget's collision objects, puts them into the physics world and keeps the own
 * collision at the gadget's transform. update() is polled until it returns true and creates the
 * own shape or the mesh file's objects; the role shapes are built on request through buildRole(),
 * which the own shape shares. updateTransform() then moves the own or mesh objects when a cached
 * input changed. Role objects are retired together with their shapes, while mesh objects belong to
 * meshFile_ and are only taken out of the world here.
 */
#include "game/stage/gadget/gadget_collision.h"

#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "engine/core/load/load_core.h"
#include "engine/core/load/loader.h"
#include "engine/core/matrix.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_base.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

using ovn::math::kDegreesToRadians;
constexpr float kEpsilon = ovn::math::kSmallNumber;

Vector4 fromArray(const float (&v)[4]) { return Vector4{v[0], v[1], v[2], v[3]}; }

// w is left out of the comparison, so a change in w alone never counts as a move.
bool differsXyz(const Vector4& a, const Vector4& b) {
  return std::fabs(a.x - b.x) > kEpsilon || std::fabs(a.y - b.y) > kEpsilon || std::fabs(a.z - b.z) > kEpsilon;
}

// Slot group of a shape kind: spheres, boxes, capsules; -1 for others.
std::int32_t shapeGroup(std::uint32_t shape) {
  // The result is the row of shapeSlots_, not the enum value: spheres come first there although
  // kBox is the smaller number.
  switch (shape) {
    case GadgetCollision::kSphere: return 0;
    case GadgetCollision::kBox: return 1;
    case GadgetCollision::kCapsule: return 2;
    default: return -1;
  }
}

// Indexed by role. The own role has no text because buildRole() replaces an own object instead of
// refusing it.
const char* const kAlreadyCreated[4] = {
    nullptr,
    "[ERROR][gadget]Attack Collision Already created : %s",
    "[ERROR][gadget]Check Collision Already created : %s",
    "[ERROR][gadget]Barrier Collision Already created : %s",
};

}  // namespace

GadgetCollisionParams GadgetCollisionParams::fromRecord(const GadgetData* record) {
  GadgetCollisionParams params;
  if (!record) return params;
  params.name.assignCStr(record->col_name);
  params.type = static_cast<std::uint32_t>(record->col_type);
  params.offset = fromArray(record->col_offset);
  params.size = fromArray(record->col_size);
  params.rotation = fromArray(record->col_rot);
  return params;
}

// userData_ is declared before meshFile_, so it is already filled when meshFile_ receives its
// address, and it outlives meshFile_ on destruction.
GadgetCollision::GadgetCollision(GadgetBase* owner)
    : owner_(owner),
      params_(GadgetCollisionParams::fromRecord(owner ? owner->gadgetData_ : nullptr)),
      userData_{1, owner},
      meshFile_(&userData_) {
  if (!owner || !owner->gadgetData_) loadState_ = kDone;
}

// The owner still needs a data record: without one update() returns true at once and builds
// nothing from params.
GadgetCollision::GadgetCollision(GadgetBase* owner, const GadgetCollisionParams& params)
    : owner_(owner), params_(params), userData_{1, owner}, meshFile_(&userData_) {}

GadgetCollision::~GadgetCollision() {
  for (std::int32_t role = kOwn; role <= kBarrier; ++role) retireRole(role);
  // The mesh objects are still alive here because meshFile_ is destroyed after this body. The
  // registered_ test skips objects that were never added to the world or have already left it.
  if (jux::CollisionManager* manager = jux::CollisionManager::instance_; manager && meshHoldsObjects()) {
    for (std::uint32_t i = 0; i < meshFile_.getObjectCount(); ++i) {
      jux::CollisionObjectBase* object = meshFile_.getObject(i);
      if (object->registered_) manager->removeObject(object);
    }
  }
}

bool GadgetCollision::meshHoldsObjects() const { return meshFile_.created_ && meshFile_.getObjectCount() > 0; }

// Returns a reference so that buildRole() and retireRole() can assign through it. A role outside
// the enum falls to the own object, whereas roleShape() answers null for it.
jux::CollisionObjectBase*& GadgetCollision::roleSlot(std::int32_t role) {
  switch (role) {
    case kAttack: return attackObject_;
    case kCheck: return checkObject_;
    case kBarrier: return barrierObject_;
    default: return ownObject_;
  }
}

jux::CollisionObjectBase* GadgetCollision::roleObject(std::int32_t role) const {
  return const_cast<GadgetCollision*>(this)->roleSlot(role);
}

jux::CollisionShapeBase* GadgetCollision::roleShape(std::int32_t role, std::uint32_t shape) const {
  const std::int32_t group = shapeGroup(shape);
  // Each group holds four slots, one per role: the check capsule is group 2, role 2, so slot 2 * 4
  // + 2 = 10.
  return group < 0 || role < kOwn || role > kBarrier ? nullptr : shapeSlots_[group * 4 + role];
}

void GadgetCollision::retireRole(std::int32_t role) {
  jux::CollisionObjectBase*& object = roleSlot(role);
  if (!object) return;
  retireCollisionObject(object);  // its shape goes with it
  object = nullptr;
  // The role's shape may be of any kind, so its slot is cleared in all three groups (1, 5 and 9
  // for the attack role). A slot left set would point at a shape that goes away with its object.
  for (std::int32_t group = 0; group < 3; ++group) shapeSlots_[group * 4 + role] = nullptr;
}

// A simple shape takes two calls: the first builds it and returns false, the second returns true.
// A mesh file also returns false while it loads and on the call that places its objects.
bool GadgetCollision::update() {
  if (!owner_ || !owner_->gadgetData_) return true;
  switch (loadState_) {
    case kNotStarted:
      if (params_.type == kMeshFile) {
        const std::string file = std::string(params_.name.c_str()) + ".blc";
        char path[ovn::LoadCore::kPathCapacity];
        if (ovn::Loader::resolvePath(path, file.c_str())) {
          meshFile_.load(path);
          loadState_ = kMeshLoading;
        } else {
          ovn::ErrorMessage::reportLoadError(file.c_str());
          // An unresolved path ends the load, so whoever polls update() is not kept waiting for a
          // file that was never requested.
          loadState_ = kDone;
        }
      } else {
        if (params_.type >= kBox && params_.type <= kCapsule)
          buildRole(kOwn, params_.size, params_.rotation, params_.offset, params_.type);
        loadState_ = kDone;
      }
      return false;
    case kMeshLoading: {
      if (meshFile_.isLoading()) return false;
      meshFile_.createCollisionObject();
      const Vector4 position = owner_->getPosition();
      // This first placement uses rotation order 0 and leaves out scale and extra offsets. The
      // first updateTransform() always applies, because cachedType_ starts at -1, and brings in
      // those and the gadget's own rotation order.
      const Matrix4 rotation = rotationMatrixInOrder(owner_->getRotation(), 0);
      jux::CollisionManager* manager = jux::CollisionManager::instance_;
      for (std::uint32_t i = 0; i < meshFile_.getObjectCount(); ++i) {
        jux::CollisionObjectBase* object = meshFile_.getObject(i);
        object->setGroup(kSolidFilter.group);
        object->mask_ = kSolidFilter.mask;
        object->attributes_ = 0;
        object->setPosition(Vector4{position.x, position.y, position.z, 0.0f});
        object->setRotation(rotation);
        if (manager) manager->addObject(object);
      }
      loadState_ = kDone;
      return false;
    }
    default:
      return true;
  }
}

void GadgetCollision::buildRole(std::int32_t role, const Vector4& size, const Vector4& rotation,
                                const Vector4& offset, std::uint32_t shape) {
  if (role != kOwn && roleSlot(role)) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      const GadgetData* record = owner_ ? owner_->gadgetData_ : nullptr;
      errors->addFormat(kAlreadyCreated[role], record ? record->name : "");
    }
    return;
  }
  // An unknown shape builds nothing; an object already in the world is
  // never listed with the manager twice.
  const std::int32_t group = shapeGroup(shape);
  if (group < 0 || !owner_) return;
  // The description's angles are in degrees and the gadget's in radians: 90 degrees on a gadget
  // turned by 0.5 gives 1.571 + 0.5 = 2.071.
  const Vector4 angles = rotation * kDegreesToRadians + owner_->getRotation();
  const Matrix4 basis = rotationMatrixInOrder(angles, 0);
  const Vector4& scale = owner_->scale_;
  const Vector4 dimensions = size * scale;
  // One axis above the epsilon is enough, so a sphere of size (2, 0, 0) passes. The test comes
  // before retireRole(), so a size of zero leaves an earlier own object standing.
  if (std::fabs(dimensions.x) <= kEpsilon && std::fabs(dimensions.y) <= kEpsilon &&
      std::fabs(dimensions.z) <= kEpsilon)
    return;
  // The offset is turned first and then scaled per axis: without rotation, offset (1, 0, 0), scale
  // (2, 1, 1) and position (10, 0, 0) give (12, 0, 0).
  const Vector4 position = owner_->getPosition() + scale * ovn::math::transform3x3(offset, basis);
  retireRole(role);

  jux::CollisionShapeBase* body = nullptr;
  switch (shape) {
    case kBox: body = new jux::CollisionShapeBox(dimensions.x, dimensions.y, dimensions.z); break;
    case kSphere: body = new jux::CollisionShapeSphere(dimensions.x); break;
    default: body = new jux::CollisionShapeCapsule(dimensions.x, dimensions.y); break;
  }
  const jux::CollisionFilter filter = role == kAttack ? kAttackFilter : role == kCheck ? kCheckFilter : kSolidFilter;
  jux::CollisionObjectBase* object = nullptr;
  // Attack and check collisions are phantoms; the own and barrier collisions are static objects
  // sharing the solid filter.
  if (role == kAttack || role == kCheck) {
    object = new jux::CollisionObjectPhantom(body, filter, &userData_);
  } else {
    object = new jux::CollisionObjectStatic(body, filter, &userData_);
  }
  // Ties the shape's life to the object; the pointer in shapeSlots_ is only borrowed.
  object->ownsShape_ = true;
  object->setPosition(Vector4{position.x, position.y, position.z, 0.0f});
  object->setRotation(basis);
  shapeSlots_[group * 4 + role] = body;
  roleSlot(role) = object;
  if (jux::CollisionManager* manager = jux::CollisionManager::instance_) manager->addObject(object);
}

void GadgetCollision::createAttack(const Vector4& size, const Vector4& rotation, const Vector4& offset,
                                   std::uint32_t shape) {
  buildRole(kAttack, size, rotation, offset, shape);
}

void GadgetCollision::createCheck(const Vector4& size, const Vector4& rotation, const Vector4& offset,
                                  std::uint32_t shape) {
  buildRole(kCheck, size, rotation, offset, shape);
}

void GadgetCollision::createBarrier(const Vector4& size, const Vector4& rotation, const Vector4& offset,
                                    std::uint32_t shape) {
  buildRole(kBarrier, size, rotation, offset, shape);
}

void GadgetCollision::updateTransform() {
  if (!owner_ || locked_ || !(ownObject_ || meshHoldsObjects())) return;
  // The order must match cache_, since entries are compared by index and the first three are read
  // by number below.
  const Vector4 current[8] = {owner_->getPosition(), owner_->getRotation(), owner_->scale_,   params_.rotation,
                              params_.offset,        params_.size,          extraPosition_, extraRotation_};
  bool changed = cachedType_ == -1 || cachedType_ != static_cast<std::int32_t>(params_.type);
  for (int i = 0; i < 8 && !changed; ++i) changed = differsXyz(current[i], cache_[i]);
  if (!changed) return;
  // The cache holds the last applied values, not those of the last call, so a slow drift below the
  // epsilon adds up until it is applied. Changes made while locked_ is set are likewise picked up
  // on the first call after it is cleared.
  for (int i = 0; i < 8; ++i) cache_[i] = current[i];
  cachedType_ = static_cast<std::int32_t>(params_.type);

  const Vector4 angles = extraRotation_ + current[1];
  const Matrix4 basis = rotationMatrixInOrder(angles, owner_->rotationOrder_);
  const Matrix4 shapeBasis =
      rotationMatrixInOrder(angles + params_.rotation * kDegreesToRadians, owner_->rotationOrder_);
  const Vector4& scale = current[2];
  // Without rotation, offset (0, 1, 0), scale 2, gadget position (5, 0, 0) and extra position (0,
  // 0.5, 0) give (5, 2.5, 0).
  Vector4 position = scale * ovn::math::transform3x3(params_.offset, basis) + current[0] + extraPosition_;
  position.w = 0.0f;
  if (params_.type == kMeshFile) {
    if (!meshHoldsObjects()) return;
    for (std::uint32_t i = 0; i < meshFile_.getObjectCount(); ++i) {
      meshFile_.getObject(i)->setPosition(position);
      meshFile_.getObject(i)->setRotation(basis);
    }
    return;
  }
  if (!ownObject_ || params_.type < kBox || params_.type > kCapsule) return;
  ownObject_->setPosition(position);
  ownObject_->setRotation(shapeBasis);
  if (params_.type == kSphere) {
    // The slot is looked up by the current type. If params_.type changed after the build, the slot
    // is null and no shape is cast to the wrong class.
    if (auto* sphere = static_cast<jux::CollisionShapeSphere*>(roleShape(kOwn, kSphere)))
      sphere->setRadius(params_.size.x * scale.x);
  } else if (params_.type == kCapsule) {
    if (auto* capsule = static_cast<jux::CollisionShapeCapsule*>(roleShape(kOwn, kCapsule)))
      capsule->setSize(params_.size.x * scale.x, params_.size.y * scale.y);
  }
}

// Acts on the objects that exist now; the setting is not stored, so a role built later does not
// take it over.
void GadgetCollision::setEnabled(bool enabled) {
  for (std::int32_t role = kOwn; role <= kBarrier; ++role) {
    if (jux::CollisionObjectBase* object = roleSlot(role)) object->setActive(enabled);
  }
  if (!meshHoldsObjects()) return;
  for (std::uint32_t i = 0; i < meshFile_.getObjectCount(); ++i) meshFile_.getObject(i)->setActive(enabled);
}

bool GadgetCollision::isEnabled() const {
  // Mesh objects decide alone when there are any, and a single disabled one makes the answer
  // false.
  if (meshHoldsObjects()) {
    for (std::uint32_t i = 0; i < meshFile_.getObjectCount(); ++i) {
      if (!meshFile_.getObject(i)->enabled_) return false;
    }
    return true;
  }
  return ownObject_ && ownObject_->enabled_;
}

}  // namespace vask

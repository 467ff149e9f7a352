/*
 * Builds chains of simulated bones, with anchors and pushing attachments, from a file of
 * fixed-size records, and moves data between them and the caller's matrices. The core checks and
 * cleans the records once and derives an offset matrix and shapes for each. The handle turns these
 * into objects and constraints, which borrow the core's shapes and so are destroyed before the
 * core is released. A part's position means its upper end to the caller but its centre to the
 * physics object, so the drive and read methods shift by half a length along the part's down axis.
 * Object sets exist only between createObjectSet and releaseObjects.
 */
#include "engine/collision/physics/blp_file.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>

#include "engine/collision/physics/bullet_convert.h"
#include "engine/collision/physics/collision_constraint.h"
#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_heap.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/load/loader.h"
#include "engine/core/simple_string.h"

namespace jux {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// In the narrow record the direction starts here, and the bytes before it match the full record
// one for one.
constexpr std::uint64_t kNarrowDirectionOffset = 84;
constexpr const char* kShapeTag = "BLPFileCore::makeShape";
constexpr const char* kObjectTag = "BLPFile::createObjectSet";

// NaN and negative sizes become 0.
float atLeastZero(float v) { return v > 0.0f ? v : 0.0f; }

// 10 gives 5; a negative length gives 0, so a bad record shrinks to a point instead of turning its
// pivots over.
float halfLength(float length) { return atLeastZero(length / 2.0f); }

// A value that is not finite means nothing the physics world could use.
void finiteOrZero(float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) values[i] = 0.0f;
  }
}

// The twelve floats from radius on are cleaned as one array, so fields added, moved or retyped in
// that run of the record need this count changed too. The name is cut so that it ends inside its
// buffer whatever the file holds.
void sanitize(BlpBodyRecord& r) {
  r.name[BlpBodyRecord::kNameLength - 1] = '\0';
  finiteOrZero(&r.length, 1);
  finiteOrZero(&r.radius, 12);  // radius to bodyDamping
  finiteOrZero(r.direction, 3);
}

// Relies on sphereRadius and one more float lying side by side in the record.
void sanitize(BlpAttachmentRecord& r) {
  r.name[BlpAttachmentRecord::kNameLength - 1] = '\0';
  finiteOrZero(&r.length, 1);
  finiteOrZero(&r.sphereRadius, 2);
  finiteOrZero(r.direction, 3);
}

// length is measured over both round ends, so they are taken off: radius 1 and length 5 leave 3.
// Radius 1 and length 1.5 leave 0, not a negative height.
CollisionShapeCapsule* capsuleOf(float radius, float length) {
  const float r = atLeastZero(radius);
  return new (kShapeTag) CollisionShapeCapsule(r, atLeastZero(length - 2.0f * r));
}

// The pair is reset so that a second call finds nothing to delete.
void deletePair(BlpShapePair& pair) {
  delete pair.sphere;
  delete pair.capsule;
  pair = BlpShapePair{};
}

// (0, -1, 0) turned by the rotation rows of m, scaled by s.
Vector4 downAxis(const Matrix4& m, float s) {
  // Row 1 is where the rotation takes (0, 1, 0). With an identity matrix and s = 2 the result is
  // (0, -2, 0); adding it leads from an upper end to a centre, subtracting it leads back.
  return Vector4{-m.row[1].x * s, -m.row[1].y * s, -m.row[1].z * s, 0.0f};
}

void nameObject(CollisionObjectBase* object, const char* jointName, const char* suffix) {
  ovn::SimpleString name(jointName);
  const ovn::SimpleString full = name.appendAndCopy(suffix);
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand
  // and long names are cut.
  std::strncpy(object->name_, full.c_str(), CollisionObjectBase::kNameCapacity - 1);
  object->name_[CollisionObjectBase::kNameCapacity - 1] = '\0';
}

void setBodyDamping(CollisionObjectBase* object, float damping) {
  // Bullet clamps both values into [0, 1].
  if (btRigidBody* body = object ? object->rigidBody() : nullptr) body->setDamping(damping, damping);
}

// A constraint whose second end is the world (single-body form).
bool hangsFromWorld(const CollisionConstraintBase* constraint) {
  // Bullet gives a single-body constraint its own fixed body as body B, and no collision object
  // belongs to that one. A missing constraint counts as not hanging.
  const btTypedConstraint* bullet = constraint ? constraint->bulletConstraint() : nullptr;
  return bullet && detail::objectOf(&bullet->getRigidBodyB()) == nullptr;
}

// The offset is subtracted: an object at 10 moved by 3 ends at 7.
void moveObjectBy(CollisionObjectBase* object, const Vector4& offset) {
  if (!object) return;
  Vector4 position;
  object->getPosition(position);
  object->setPosition(position - offset);
}

// Without this, speed and impulse from before a forced placement would carry into the next step.
void stop(CollisionObjectBase* object, CollisionConstraintBase* constraint) {
  if (!object) return;
  object->stopLinear();
  object->stopAngular();
  if (constraint) constraint->resetImpulse();
}

// An object leaves the manager before it is deleted. Constraints are not taken out of the world
// here, so the set must be switched off first, as releaseObjects does.
void blpFileDestroyEntry(BlpPartEntry& entry, CollisionManager* manager) {
  delete entry.jointConstraint;
  if (entry.joint && manager) manager->removeObject(entry.joint);
  delete entry.joint;
  delete entry.boneConstraint;
  if (entry.bone && manager) manager->removeObject(entry.bone);
  delete entry.bone;
  entry = BlpPartEntry{};
}

const Matrix4& identity() {
  // Static because the offset accessors return references and need something lasting to refer to
  // when an index has no matrix.
  static const Matrix4 m = ovn::math::matrixIdentity();
  return m;
}

}  // namespace

Matrix4 blpOffsetMatrix(const float direction[3]) {
  // Finds the rotation that takes (0, -1, 0) to the direction. For (1, 0, 0) the cosine is 0, the
  // angle a quarter turn and the axis (0, 0, 1). A direction straight down needs no turn, and one
  // straight up has no unique axis; both give identity.
  const double x = direction[0], y = direction[1], z = direction[2];
  const double length = std::sqrt(x * x + y * y + z * z);
  // Written as a negated test so that a NaN length is caught along with zero.
  if (!(length > 0.0) || !std::isfinite(length)) return ovn::math::matrixIdentity();
  const double dx = x / length, dy = y / length, dz = z / length;
  // Angle from (0, -1, 0) to d, about (0, -1, 0) x d = (-dz, 0, dx).
  const double cosine = std::fmax(-1.0, std::fmin(1.0, -dy));
  // Rounding can push the cosine just past 1, where acos gives NaN; the clamp above prevents that.
  const double angle = std::acos(cosine);
  const double axisLength = std::sqrt(dz * dz + dx * dx);
  if (angle <= 0.000001 || !(axisLength > 0.0)) return ovn::math::matrixIdentity();
  const Vector4 axis{static_cast<float>(-dz / axisLength), 0.0f, static_cast<float>(dx / axisLength), 0.0f};
  return ovn::math::matrixFromAxisAngle(axis, static_cast<float>(angle));
}

// ---- Core -------------------------------------------------------------------------------------

BLPFileCore::BLPFileCore(const char* path)
    : ovn::LoadCore(path),
      bodies_(ovn::memory::getHeap(kCollisionHeap)),
      attachments_(ovn::memory::getHeap(kCollisionHeap)),
      bodyShapes_(ovn::memory::getHeap(kCollisionHeap)),
      attachmentShapes_(ovn::memory::getHeap(kCollisionHeap)),
      bodyOffsets_(ovn::memory::getHeap(kCollisionHeap)),
      attachmentOffsets_(ovn::memory::getHeap(kCollisionHeap)) {}

BLPFileCore::~BLPFileCore() { clear(); }

void BLPFileCore::clear() {
  // The core owns the shapes and the vectors hold bare pointers, so the shapes are deleted before
  // the vectors are emptied.
  for (BlpShapePair& pair : bodyShapes_) deletePair(pair);
  for (BlpShapePair& pair : attachmentShapes_) deletePair(pair);
  bodies_.clear();
  attachments_.clear();
  bodyShapes_.clear();
  attachmentShapes_.clear();
  bodyOffsets_.clear();
  attachmentOffsets_.clear();
}

std::uint64_t BLPFileCore::bodyRecordSize(std::uint16_t version, std::uint16_t revision) {
  // Only version 1, revision 0 has the narrow record; other versions are read with the full
  // layout.
  return version == 1 && revision == 0 ? kNarrowBodySize : sizeof(BlpBodyRecord);
}

bool BLPFileCore::build(const std::uint8_t* data, std::uint64_t size) {
  clear();
  if (!data || size < kHeaderSize) return false;
  std::uint16_t version, revision;
  std::uint32_t bodyCount, attachmentCount;
  std::memcpy(&version, data + 4, 2);
  std::memcpy(&revision, data + 6, 2);
  std::memcpy(&bodyCount, data + 8, 4);
  std::memcpy(&attachmentCount, data + 12, 4);
  const std::uint64_t bodySize = bodyRecordSize(version, revision);
  // The product is taken in 64 bits, so a 32-bit count cannot wrap it. The test below divides the
  // bytes left instead of multiplying attachmentCount, and its first half keeps the subtraction
  // from going below zero.
  const std::uint64_t attachmentsAt = kHeaderSize + bodyCount * bodySize;
  // Both counts must fit the bytes before anything is sized from them.
  if (attachmentsAt > size || attachmentCount > (size - attachmentsAt) / kAttachmentSize) return false;

  bodies_.resize(bodyCount);
  for (std::uint32_t i = 0; i < bodyCount; ++i) {
    const std::uint8_t* at = data + kHeaderSize + i * bodySize;
    BlpBodyRecord& record = bodies_[i];
    // Fields that the narrow record lacks stay 0.
    std::memset(&record, 0, sizeof record);
    if (bodySize == kNarrowBodySize) {
      // Same fields up to the hinge axis angle, the direction follows it.
      std::memcpy(&record, at, kNarrowDirectionOffset);
      std::memcpy(record.direction, at + kNarrowDirectionOffset, sizeof record.direction);
    } else {
      std::memcpy(&record, at, sizeof record);
    }
    sanitize(record);
  }
  attachments_.resize(attachmentCount);
  for (std::uint32_t k = 0; k < attachmentCount; ++k) {
    std::memcpy(&attachments_[k], data + attachmentsAt + k * kAttachmentSize, kAttachmentSize);
    sanitize(attachments_[k]);
  }

  // A second pass, because offsets and shapes must come from the cleaned records. All these
  // vectors share the record's index.
  bodyOffsets_.resize(bodyCount);
  bodyShapes_.resize(bodyCount);
  for (std::uint32_t i = 0; i < bodyCount; ++i) {
    const BlpBodyRecord& record = bodies_[i];
    bodyOffsets_[i] = blpOffsetMatrix(record.direction);
    BlpShapePair& pair = bodyShapes_[i];
    pair = BlpShapePair{};
    // An anchor has a sphere as well as its capsule; other bodies have the capsule alone.
    if (record.flags & kBlpFlagAnchor) pair.sphere = new (kShapeTag) CollisionShapeSphere(atLeastZero(record.radius));
    pair.capsule = capsuleOf(record.radius, record.length);
  }
  attachmentOffsets_.resize(attachmentCount);
  attachmentShapes_.resize(attachmentCount);
  for (std::uint32_t k = 0; k < attachmentCount; ++k) {
    const BlpAttachmentRecord& record = attachments_[k];
    attachmentOffsets_[k] = blpOffsetMatrix(record.direction);
    BlpShapePair& pair = attachmentShapes_[k];
    pair = BlpShapePair{};
    // A shape value other than the three tested leaves both pointers null, and createObjectSet
    // then makes no object for the attachment.
    if (record.shape == kBlpSphere || record.shape == kBlpSphereAndCapsule) {
      pair.sphere = new (kShapeTag) CollisionShapeSphere(atLeastZero(record.sphereRadius));
    }
    if (record.shape == kBlpCapsule || record.shape == kBlpSphereAndCapsule) {
      pair.capsule = capsuleOf(record.capsuleRadius, record.length);
    }
  }
  return true;
}

ovn::LoadState BLPFileCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  const bool built = build(data(), size());
  // The records have been copied out, so the file's bytes can go whether or not build succeeded.
  freeData();
  return setState(built ? ovn::LOAD_STATE_READY : ovn::LOAD_STATE_FAILED);
}

// ---- Handle -----------------------------------------------------------------------------------

BLPFile::BLPFile()
    : bodies_(ovn::memory::getHeap(kCollisionHeap)), attachments_(ovn::memory::getHeap(kCollisionHeap)) {}

BLPFile::~BLPFile() { unload(); }

void BLPFile::load(const char* path, std::int32_t) {
  unload();
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<BLPFileCore>(path, true, nullptr));
}

void BLPFile::unload() {
  // The objects borrow the core's shapes: they go first.
  releaseObjects();
  release(false);
}

const BLPFileCore* BLPFile::blpCore() const {
  ovn::LoadCore* held = core();
  // Null until loading has finished; the accessors below then answer with zero, null or identity.
  if (!held || held->state() != ovn::LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const BLPFileCore*>(held);
}

bool BLPFile::createObjectSet() {
  const BLPFileCore* blp = blpCore();
  CollisionManager* manager = CollisionManager::instance_;
  // Refusing a second set keeps the existing objects from being overwritten and lost.
  if (!blp || !manager || created_) return false;

  const std::uint32_t bodyCount = blp->bodies().count();
  bodies_.resize(bodyCount);
  // The chain follows the record order: parent is the last object made, and parentHalf the
  // distance from its centre down to where the next bone joins.
  CollisionObjectDynamic* parent = nullptr;
  float parentHalf = 0.0f;
  for (std::uint32_t i = 0; i < bodyCount; ++i) {
    const BlpBodyRecord& record = blp->bodies()[i];
    const BlpShapePair& shapes = blp->bodyShapes()[i];
    BlpPartEntry& entry = bodies_[i];
    entry = BlpPartEntry{};
    const float half = halfLength(record.length);
    if (record.flags & kBlpFlagAnchor) {
      entry.joint = new (kObjectTag) CollisionObjectDynamic(shapes.sphere, CollisionFilter{}, nullptr, true);
      nameObject(entry.joint, record.name, "_joint");
      entry.jointConstraint = new (kObjectTag) CollisionConstraintPoint2Point(entry.joint, Vector4{});
      manager->addObject(entry.joint);
      // The bone joins the anchor at its centre, hence a half length of 0. An anchor in the middle
      // of the list starts a new chain, as the previous bone is no longer the parent.
      parent = entry.joint;
      parentHalf = 0.0f;
    }
    const std::uint32_t group =
        (record.flags & kBlpFlagIgnorePushOut) ? CollisionGroup::PHYSICS_IGNORE_PUSHOUT : CollisionGroup::PHYSICS;
    entry.bone = new (kObjectTag) CollisionObjectDynamic(shapes.capsule, CollisionFilter{group, 0, 0}, nullptr, false);
    nameObject(entry.bone, record.name, "_bone");
    manager->addObject(entry.bone);
    setBodyDamping(entry.joint, record.bodyDamping);
    setBodyDamping(entry.bone, record.bodyDamping);

    // The bone's upper end joins the lower end of the parent bone (or the
    // anchor's centre).
    const Vector4 pivotA{0.0f, half, 0.0f, 0.0f};
    // A bone of length 10 under one of length 6 gets pivotA (0, 5, 0) and pivotB (0, -3, 0), each
    // in its own body's frame.
    const Vector4 pivotB{0.0f, -parentHalf, 0.0f, 0.0f};
    // With another constraint type the bone gets no constraint, yet it still becomes the parent of
    // the next one.
    const bool constrained = record.constraintType == kBlpConeTwist || record.constraintType == kBlpPoint2Point ||
                             record.constraintType == kBlpHinge;
    if (constrained && !parent) {
      // A chain that does not start with an anchor: the bone hangs from the
      // world point where its upper end is.
      auto* single = new (kObjectTag) CollisionConstraintPoint2Point(entry.bone, pivotA);
      // In this form pivot B is a world point. It is only a starting value: driveBody moves it
      // when called with full set.
      single->setPivotB(pivotA);
      single->setDamping(record.damping);
      entry.boneConstraint = single;
    } else if (record.constraintType == kBlpPoint2Point) {
      auto* joint = new (kObjectTag) CollisionConstraintPoint2Point(entry.bone, parent, pivotA, pivotB);
      joint->setDamping(record.damping);
      entry.boneConstraint = joint;
    } else if (record.constraintType == kBlpHinge) {
      const Matrix4 turn = ovn::math::makeRotationY(record.hingeAxisAngle);
      // The axis lies in the horizontal plane, (1, 0, 0) for angle 0, and is given alike for both
      // bodies.
      const Vector4 axis = turn.row[0];  // (cos a, 0, -sin a)
      auto* hinge = new (kObjectTag) CollisionConstraintHinge(entry.bone, parent, pivotA, pivotB, axis, axis);
      hinge->setSoftness(record.softness);
      hinge->setBiasFactor(record.biasFactor);
      hinge->setRelaxation(record.relaxation);
      hinge->setLimit(record.hingeLow, record.hingeHigh);
      entry.boneConstraint = hinge;
    } else if (record.constraintType == kBlpConeTwist) {
      auto* cone = new (kObjectTag) CollisionConstraintConeTwist(entry.bone, parent, pivotA, pivotB, Vector4{}, Vector4{});
      cone->setDamping(record.damping);
      cone->setSoftness(record.softness);
      cone->setBiasFactor(record.biasFactor);
      cone->setRelaxation(record.relaxation);
      // The order is first swing, second swing, twist; the fourth component carries nothing.
      cone->setSpans(Vector4{record.swingSpan1, record.swingSpan2, record.twistSpan, 0.0f});
      entry.boneConstraint = cone;
    }
    parent = entry.bone;
    parentHalf = half;
  }

  const std::uint32_t attachmentCount = blp->attachments().count();
  attachments_.resize(attachmentCount);
  // Attachments belong to no group and name only the PHYSICS group in their mask. Bones flagged
  // kBlpFlagIgnorePushOut are created with a different group for this reason.
  const CollisionFilter pusher{0, CollisionGroup::PHYSICS, 0};
  for (std::uint32_t k = 0; k < attachmentCount; ++k) {
    const BlpAttachmentRecord& record = blp->attachments()[k];
    const BlpShapePair& shapes = blp->attachmentShapes()[k];
    BlpPartEntry& entry = attachments_[k];
    entry = BlpPartEntry{};
    if (shapes.sphere) {
      entry.joint = new (kObjectTag) CollisionObjectDynamic(shapes.sphere, pusher, nullptr, true);
      nameObject(entry.joint, record.name, "_joint");
      entry.jointConstraint = new (kObjectTag) CollisionConstraintPoint2Point(entry.joint, Vector4{});
      manager->addObject(entry.joint);
    }
    if (shapes.capsule) {
      entry.bone = new (kObjectTag) CollisionObjectDynamic(shapes.capsule, pusher, nullptr, true);
      nameObject(entry.bone, record.name, "_bone");
      entry.boneConstraint =
          new (kObjectTag) CollisionConstraintPoint2Point(entry.bone, Vector4{0.0f, halfLength(record.length), 0.0f, 0.0f});
      manager->addObject(entry.bone);
    }
  }
  created_ = true;
  // The constraints have only been created so far; this call puts them into the world, after every
  // object they join has been added.
  setActive(true);
  return true;
}

void BLPFile::setActive(bool active) {
  if (active == enabled_) return;
  enabled_ = active;
  CollisionManager* manager = CollisionManager::instance_;
  const auto constraint = [&](CollisionConstraintBase* c) {
    // inWorld_ keeps a constraint from being added or removed twice. Objects stay registered with
    // the manager in both states and only change their active state.
    if (!c || !manager || c->inWorld_ == active) return;
    if (active) {
      manager->addConstraint(c);
    } else {
      manager->removeConstraint(c);
    }
  };
  const auto object = [&](CollisionObjectBase* o) {
    if (o) o->setActive(active);
  };
  for (ovn::SimpleVector<BlpPartEntry>* list : {&bodies_, &attachments_}) {
    for (BlpPartEntry& entry : *list) {
      constraint(entry.jointConstraint);
      object(entry.joint);
      constraint(entry.boneConstraint);
      object(entry.bone);
    }
  }
}

void BLPFile::releaseObjects() {
  if (!created_) return;
  // Takes the constraints out of the world before the bodies they join are deleted.
  setActive(false);
  CollisionManager* manager = CollisionManager::instance_;
  for (BlpPartEntry& entry : bodies_) blpFileDestroyEntry(entry, manager);
  bodies_.clear();
  for (BlpPartEntry& entry : attachments_) blpFileDestroyEntry(entry, manager);
  attachments_.clear();
  created_ = false;
}

// ---- Records ----------------------------------------------------------------------------------

std::uint32_t BLPFile::getBodyCount() const {
  // Counts come from the core's records, so they are known before any object has been created.
  const BLPFileCore* blp = blpCore();
  return blp ? blp->bodies().count() : 0;
}

std::uint32_t BLPFile::getAttachmentCount() const {
  const BLPFileCore* blp = blpCore();
  return blp ? blp->attachments().count() : 0;
}

const BlpBodyRecord* BLPFile::getBodyRecord(std::uint32_t index) const {
  const BLPFileCore* blp = blpCore();
  // The pointer leads into the core and is valid only while this handle keeps it loaded.
  return blp && index < blp->bodies().count() ? &blp->bodies()[index] : nullptr;
}

const BlpAttachmentRecord* BLPFile::getAttachmentRecord(std::uint32_t index) const {
  const BLPFileCore* blp = blpCore();
  return blp && index < blp->attachments().count() ? &blp->attachments()[index] : nullptr;
}

const Matrix4& BLPFile::bodyOffset(std::uint32_t index) const {
  const BLPFileCore* blp = blpCore();
  return blp && index < blp->bodyOffsets().count() ? blp->bodyOffsets()[index] : identity();
}

const Matrix4& BLPFile::attachmentOffset(std::uint32_t index) const {
  const BLPFileCore* blp = blpCore();
  return blp && index < blp->attachmentOffsets().count() ? blp->attachmentOffsets()[index] : identity();
}

Vector4 BLPFile::getBodyDirection(std::uint32_t index) const {
  const BlpBodyRecord* record = getBodyRecord(index);
  return record ? Vector4{record->direction[0], record->direction[1], record->direction[2], 0.0f} : Vector4{};
}

// ---- Per frame --------------------------------------------------------------------------------

void BLPFile::driveBody(std::uint32_t index, const Vector4& position, const Matrix4& matrix, bool full) {
  // position is the body's upper end and matrix its rotation. The index is tested against the
  // objects as well as the records, since either may be absent.
  const BlpBodyRecord* record = getBodyRecord(index);
  if (!created_ || !record || index >= bodies_.count()) return;
  BlpPartEntry& entry = bodies_[index];
  if (entry.joint) {
    if (entry.jointConstraint) entry.jointConstraint->setPivotB(position);
    entry.joint->setPosition(position);
    entry.joint->setRotation(matrix);
  }
  // Without full only the anchor follows the caller, and the bone is left to the simulation.
  if (!full) return;
  // For an upright bone of length 4 with its upper end at y = 10 the centre is at y = 8.
  const Vector4 centre = position + downAxis(matrix, halfLength(record->length));
  if (entry.bone) {
    entry.bone->setPosition(centre);
    entry.bone->setRotation(matrix);
  }
  // Only a bone hanging from the world has its pin in world space: the pin
  // of a chained bone stays in its parent's frame.
  if (hangsFromWorld(entry.boneConstraint)) {
    // The cast holds because createObjectSet makes no other kind of constraint for a bone without
    // a parent.
    static_cast<CollisionConstraintPoint2Point*>(entry.boneConstraint)->setPivotB(position);
  }
  // The placement is a jump, not a movement, so the motion held from before is dropped.
  stop(entry.joint, entry.jointConstraint);
  stop(entry.bone, entry.boneConstraint);
}

void BLPFile::driveAttachment(std::uint32_t index, const Vector4& position, const Matrix4& matrix) {
  const BlpAttachmentRecord* record = getAttachmentRecord(index);
  if (!created_ || !record || index >= attachments_.count()) return;
  BlpPartEntry& entry = attachments_[index];
  if (entry.joint) {
    entry.joint->setPosition(position);
    entry.joint->setRotation(matrix);
    if (entry.jointConstraint) entry.jointConstraint->setPivotB(position);
  }
  if (entry.bone) {
    // As for a body, position is the upper end and the capsule's centre lies half a length below
    // it.
    const Vector4 centre = position + downAxis(matrix, halfLength(record->length));
    entry.bone->setPosition(centre);
    entry.bone->setRotation(matrix);
    if (entry.boneConstraint && entry.boneConstraint->kind_ == CollisionConstraintBase::kPoint2Point) {
      static_cast<CollisionConstraintPoint2Point*>(entry.boneConstraint)->setPivotB(centre);
    }
  }
}

// Shifts all objects by minus the offset, then sets every chained bone against its parent again,
// keeping its rotation, and applies the wind.
void BLPFile::moveBy(const Vector4& offset) {
  const BLPFileCore* blp = blpCore();
  if (!created_ || !blp) return;
  for (ovn::SimpleVector<BlpPartEntry>* list : {&bodies_, &attachments_}) {
    for (BlpPartEntry& entry : *list) {
      moveObjectBy(entry.joint, offset);
      moveObjectBy(entry.bone, offset);
    }
  }
  Vector4 wind{};
  if (CollisionManager* manager = CollisionManager::instance_) manager->getWindForce(wind);
  // Rising order matters: a parent is placed before the child that reads its position.
  for (std::uint32_t i = 0; i < bodies_.count(); ++i) {
    const btTypedConstraint* bullet = bodies_[i].boneConstraint ? bodies_[i].boneConstraint->bulletConstraint() : nullptr;
    if (!bullet) continue;
    // createObjectSet passes the bone as the first body and the parent as the second.
    CollisionObjectBase* bone = detail::objectOf(&bullet->getRigidBodyA());
    CollisionObjectBase* parent = detail::objectOf(&bullet->getRigidBodyB());
    // A bone hanging from the world has no parent to follow.
    if (!bone || !parent) continue;
    const BlpBodyRecord& record = blp->bodies()[i];
    Vector4 top;
    parent->getPosition(top);
    // Under an anchor the joint is the sphere's centre. Otherwise it is the lower end of the
    // previous bone: an upright parent at y = 10 with length 6 puts it at 7, and a bone of length
    // 4 then has its centre at 5.
    if (!(record.flags & kBlpFlagAnchor) && i > 0) {
      Matrix4 parentRotation;
      parent->getRotation(parentRotation);
      top = top + downAxis(parentRotation, halfLength(blp->bodies()[i - 1].length));
    }
    Matrix4 rotation;
    bone->getRotation(rotation);
    bone->setPosition(top + downAxis(rotation, halfLength(record.length)));
    // Bullet adds up forces until they are cleared after a step, so every call to moveBy before
    // that adds the wind once more.
    if (btRigidBody* body = bone->rigidBody()) body->applyCentralForce(detail::toBullet(wind));
  }
}

void BLPFile::readBody(std::uint32_t index, Matrix4& matrix) const {
  const BlpBodyRecord* record = getBodyRecord(index);
  // The caller's matrix is left as it was when there is no bone to read.
  if (!created_ || !record || index >= bodies_.count() || !bodies_[index].bone) return;
  const CollisionObjectDynamic* bone = bodies_[index].bone;
  Matrix4 rotation;
  bone->getRotation(rotation);
  for (int r = 0; r < 3; ++r) matrix.row[r] = rotation.row[r];
  // An anchored body keeps the caller's position in row 3 and takes only the rotation, since its
  // upper end is where the caller put the anchor.
  if (record->flags & kBlpFlagAnchor) {
    matrix.row[3].w = 1.0f;
    return;
  }
  Vector4 position;
  bone->getPosition(position);
  // The reverse of the step in driveBody: a centre at y = 8 with length 4 gives back an upper end
  // at 10.
  const Vector4 top = position - downAxis(rotation, halfLength(record->length));
  matrix.row[3] = Vector4{top.x, top.y, top.z, 1.0f};
}

}  // namespace jux

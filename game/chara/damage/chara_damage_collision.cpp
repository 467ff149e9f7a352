/*
 * Builds the volumes that attacks hit on a character: either one capsule standing over a given
 * position, or several capsules read from JSON and tied to the joints of a model. Both kinds
 * create phantom objects, register them with the collision manager and give them up through
 * retireCollisionObject. The objects move only when place is called, so it has to be repeated as
 * the character moves or animates. In the multiple kind, entry i describes object i, and a shape
 * reported by its name hash is looked up among the entries for its damage level and mark.
 */
#include "game/chara/damage/chara_damage_collision.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/animation/animation_controller.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

constexpr float kCharaDamageCollisionFlatHeight = 0.001f;
constexpr float kSmallest = 0.01f;
using ovn::math::kDegreesToRadians;

math::Vector4 ownerPosition(const ActorBase* owner) {
  const HitActorOps* ops = HitActorOps::get();
  return owner && ops ? ops->position(*owner) : math::Vector4{};
}

// Keeps NaN and infinities out of sizes and offsets, where they would spread through every later
// calculation.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

math::Vector4 vectorAt(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* value = object->getMember(key);
  // A missing key or a value that is not an object gives the default vector; inside an object,
  // each missing component reads as 0.
  if (!value || !value->asObject()) return math::Vector4{};
  return math::Vector4{jointShapeNumber(value, "x"), jointShapeNumber(value, "y"), jointShapeNumber(value, "z"),
                       0.0f};
}

}  // namespace

// Takes the object out of the world; the manager deletes it with its shape
// at its next safe point (at once without a manager).
void retireCollisionObject(jux::CollisionObjectBase* object) {
  if (!object) return;
  // Set before either way out, so the shape goes with the object whether it is deleted here or by
  // the manager.
  object->ownsShape_ = true;
  jux::CollisionManager* manager = jux::CollisionManager::instance_;
  // A deferred object's registration may still wait for the pending pass.
  const bool listed = object->deferred_ ? object->pendingRegistered_ || object->registered_ : object->registered_;
  // An object the manager does not list would not be reached by its deletion pass, so it is
  // deleted on the spot.
  if (!manager || !listed) {
    delete object;
    return;
  }
  // Deferral comes first so that the removal waits for the safe point as well. In both branches
  // the caller has to treat the pointer as gone afterwards.
  object->setDeferred(true);
  manager->removeObject(object);
  object->destroyRequested_ = true;
}

// object must not be null; readJointShape checks its item before calling.
float jointShapeNumber(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* value = object->getMember(key);
  return value ? finiteOr0(value->getFloat()) : 0.0f;
}

bool readJointShape(const ovn::JsonElement* item, float scale, JointShapeDesc& out) {
  // On false, out is left untouched and the caller skips the item.
  if (!item || !item->asObject()) return false;
  const ovn::JsonElement* node = item->getMember("node_name");
  const std::string_view nodeName = node ? node->getString() : std::string_view{};
  // The view's bytes end with a NUL; a missing name is the empty one.
  out.nodeId = ovn::crc32String(nodeName.empty() ? "" : nodeName.data());
  float radius = jointShapeNumber(item, "radius");
  float height = jointShapeNumber(item, "height");
  // The minimum is applied before the scale: a missing radius with scale 2 ends as 0.02.
  if (radius <= 0.0f) radius = kSmallest;
  if (height <= 0.0f) height = kSmallest;
  // Scaled values may overflow: they too read as 0 when not finite.
  out.radius = finiteOr0(radius * scale);
  out.height = finiteOr0(height * scale);
  const ovn::JsonElement* follow = item->getMember("rot_follow_bone");
  out.rotFollowBone = follow && follow->getBool() ? 1 : 0;
  // The file's angles are degrees and are stored as radians; unlike the offset, they are not
  // scaled.
  out.rotation = vectorAt(item, "rot") * kDegreesToRadians;
  const math::Vector4 offset = vectorAt(item, "offset") * scale;
  out.offset = math::Vector4{finiteOr0(offset.x), finiteOr0(offset.y), finiteOr0(offset.z), 0.0f};
  return true;
}

std::uint32_t jointShapeCount(const ovn::JsonElement* root, std::uint32_t max, const char* what) {
  const ovn::JsonArray* shapes = root ? root->asArray() : nullptr;
  const std::uint32_t total = shapes ? shapes->count() : 0u;
  if (total > max && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[ERROR][damage]%s: %u shapes, %u kept", what, total, max);
  }
  // The count is returned uncut: with max 4 and 6 items the result is 6, so the caller has to stop
  // at its own limit. A null or non-array root gives 0.
  return total;
}

bool placeAtJoint(jux::animation::AnimationController* controller, std::uint32_t nodeId, bool rotFollowBone,
                  const math::Vector4& rotation, const math::Vector4& offset, jux::CollisionObjectBase* object) {
  const std::int32_t joint = controller ? controller->findJointByHash(nodeId) : -1;
  const math::Matrix4* j = joint >= 0 ? controller->getJointMatrix(joint) : nullptr;
  // Without a controller, joint or matrix the object keeps its last transform.
  if (!j) return false;
  const math::Vector4 origin{j->row[3].x, j->row[3].y, j->row[3].z, 0.0f};
  if (rotFollowBone) {
    const math::Matrix4 r = math::makeRotationFromAngles(rotation);
    math::Matrix4 m;
    // Each row of the local rotation is turned by the joint's matrix, so the shape's own rotation
    // applies first and the joint's after it.
    for (int row = 0; row < 3; ++row) m.row[row] = math::transform3x3(r.row[row], *j);
    m.row[3] = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    object->setTransform(m);
    // The position is set after the transform, whose translation is zero. Here the offset turns
    // with the bone: for a joint at (1, 2, 0) whose y axis points along x, and no local rotation,
    // an offset of (0, 0.5, 0) gives (1.5, 2, 0).
    object->setPosition(origin + math::transform3x3(offset, m));
  } else {
    object->setRotation(math::makeRotationFromAngles(rotation));
    // Here the joint gives only its position and the offset stays in world axes, so the same
    // example gives (1, 2.5, 0) however the bone is turned.
    object->setPosition(origin + offset);
  }
  return true;
}

void registerCollisionObject(jux::CollisionObjectBase* object) {
  // Without a manager the object simply stays unregistered, and retireCollisionObject later
  // deletes it directly.
  if (jux::CollisionManager* manager = jux::CollisionManager::instance_) manager->addObject(object);
}

void* CharaDamageCollision::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag, nullptr);
}

void CharaDamageCollision::operator delete(void* block) { ovn::memory::release(block); }

// The counterpart of the tagged operator new, which the language calls if a constructor throws
// after the allocation.
void CharaDamageCollision::operator delete(void* block, const char*) { ovn::memory::release(block); }

// ---- Single shape --------------------------------------------------------------------------------

CharaDamageCollisionNormal::CharaDamageCollisionNormal(ActorBase* owner, const CollisionDesc& desc)
    : CharaDamageCollision(owner, nullptr),
      ownerRef_(desc.ownerRef),
      radius_(desc.radius),
      height_(desc.height),
      offset_(desc.offset),
      position_(ownerPosition(owner)) {
  float cylinder = height_ - 2.0f * radius_;
  // Written as a negated test so that NaN also takes the flat height. Radius 0.5 and height 1.8
  // leave a cylinder of 0.8; height 1.0 leaves nothing and gets 0.001.
  if (!(cylinder > 0.0f)) cylinder = kCharaDamageCollisionFlatHeight;
  shape_ = new ("CharaDamageCollisionNormal::CharaDamageCollisionNormal") jux::CollisionShapeCapsule(radius_, cylinder);
  const jux::CollisionFilter filter{static_cast<std::uint32_t>(desc.filterGroup),
                                    static_cast<std::uint32_t>(desc.filterMask),
                                    static_cast<std::uint32_t>(desc.attribute)};
  object_ = new ("CharaDamageCollisionNormal::CharaDamageCollisionNormal")
      jux::CollisionObjectPhantom(shape_, filter, ownerRef_);
  // Placed before it is registered, so the object enters the world at the owner's position.
  place(position_);
  object_->setDeferred(true);
  registerCollisionObject(object_);
}

CharaDamageCollisionNormal::~CharaDamageCollisionNormal() { retireCollisionObject(object_); }

void CharaDamageCollisionNormal::setActive(bool on) { object_->setActive(on); }

bool CharaDamageCollisionNormal::isActive() const {
  return object_->deferred_ ? object_->pendingEnabled_ : object_->enabled_;
}

void CharaDamageCollisionNormal::place(const math::Vector4& position) {
  position_ = position;
  // position is the feet, while the object is set by its centre: feet at 2.0, an offset of 0.1 and
  // a height of 1.8 put it at 3.0. Only the y part of the offset is used.
  object_->setPosition(math::Vector4{position.x, position.y + offset_.y + height_ * 0.5f, position.z, 0.0f});
}

std::uint32_t CharaDamageCollision::sideMask(std::int32_t team) {
  switch (team) {
    case 0: return 0x80;
    case 1: return 0x100;
    case 2: return 0x200;
    // Any other team gets an empty mask, which shares no bit with any group.
    default: return 0;
  }
}

void CharaDamageCollisionNormal::setGroup(std::uint32_t group) { object_->setGroup(group); }

// ---- Multiple shapes -------------------------------------------------------------------------------

CharaDamageCollisionMulti::CharaDamageCollisionMulti(ActorBase* owner, AnimatedModel* model, const CollisionDesc& desc)
    : CharaDamageCollision(owner, model), ownerRef_(desc.ownerRef), position_(ownerPosition(owner)) {
  // For this kind the description's offset.x carries the scale of the shapes, not a position.
  const float scale = finiteOr0(desc.offset.x);
  const std::uint32_t total = jointShapeCount(desc.source, kMaxShapes, "DamageCollisionMulti");
  // Both limits are needed: total may exceed kMaxShapes, and a skipped item uses no slot, so a
  // later one can take its place. A total above 0 also proves that desc.source is an array, which
  // the next line relies on.
  for (std::uint32_t i = 0; i < total && entries_.count() < kMaxShapes; ++i) {
    const ovn::JsonElement* item = desc.source->asArray()->getItem(i);
    JointShapeDesc shape;
    if (!readJointShape(item, scale, shape)) continue;
    DamageShapeEntry entry;
    entry.nodeId = shape.nodeId;
    entry.radius = shape.radius;
    entry.height = shape.height;
    entry.rotFollowBone = shape.rotFollowBone;
    entry.rotation = shape.rotation;
    entry.offset = shape.offset;
    const ovn::JsonElement* level = item->getMember("damage_lv");
    entry.damageLevel = level ? static_cast<std::int32_t>(level->getInt64()) : 0;
    const ovn::JsonElement* mark = item->getMember("mark");
    // A shape without a mark gets -1, the same value markOf returns for an unknown name.
    entry.mark = mark ? static_cast<std::int32_t>(mark->getInt64()) : -1;
    entries_.push(entry);
  }

  const jux::CollisionFilter filter{static_cast<std::uint32_t>(desc.filterGroup),
                                    static_cast<std::uint32_t>(desc.filterMask),
                                    static_cast<std::uint32_t>(desc.attribute)};
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    DamageShapeEntry& entry = entries_[i];
    auto* shape = new ("CharaDamageCollisionMulti::CharaDamageCollisionMulti")
        jux::CollisionShapeCapsule(entry.radius, entry.height);
    auto* object = new ("CharaDamageCollisionMulti::CharaDamageCollisionMulti")
        jux::CollisionObjectPhantom(shape, filter, ownerRef_);
    // The suffix tells the shapes of one character apart, index 3 giving DamageCollisionMulti3.
    // Other characters use the same names, so the hash below identifies a shape only within its
    // own collision.
    std::snprintf(object->name_, sizeof(object->name_), "DamageCollisionMulti%c", static_cast<char>('0' + i));
    // Object and entry have to be added in step, because the other methods use one index for both.
    shapes_.push(shape);
    objects_.push(object);
    registerCollisionObject(object);
    entry.shapeNameId = ovn::crc32String(object->name_);
  }
}

CharaDamageCollisionMulti::~CharaDamageCollisionMulti() {
  for (jux::CollisionObjectPhantom* object : objects_) retireCollisionObject(object);
}

void CharaDamageCollisionMulti::setActive(bool on) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    // Shapes switched through setActiveByMark have a forcedState of 1 or 2 and are passed over
    // here, so a general switch does not undo them.
    if (entries_[i].forcedState == 0) objects_[i]->setActive(on);
  }
}

void CharaDamageCollisionMulti::setActiveByLevel(bool on, bool negativeLevels) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    // Only the sign of the level counts, and 0 belongs to the non-negative side. forcedState is
    // neither read nor changed.
    if ((entries_[i].damageLevel < 0) == negativeLevels) objects_[i]->setActive(on);
  }
}

void CharaDamageCollisionMulti::setActiveByMark(std::int32_t mark, bool on) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].mark != mark) continue;
    // The forced state is recorded even when the shape is already switched that way, so that later
    // setActive calls leave it alone.
    entries_[i].forcedState = on ? 1 : 2;
    objects_[i]->setActive(on);
  }
}

bool CharaDamageCollisionMulti::isActive() const {
  for (const jux::CollisionObjectPhantom* object : objects_) {
    // One enabled shape is enough for the whole collision to count as active.
    if (object->deferred_ ? object->pendingEnabled_ : object->enabled_) return true;
  }
  return false;
}

void CharaDamageCollisionMulti::place(const math::Vector4& /*position*/) {
  jux::animation::AnimationController* controller = model_ ? model_->controller() : nullptr;
  if (!controller) return;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    const DamageShapeEntry& entry = entries_[i];
    // The result is not needed: a shape whose joint is not found stays where it was, and the
    // others are still placed.
    placeAtJoint(controller, entry.nodeId, entry.rotFollowBone != 0, entry.rotation, entry.offset, objects_[i]);
  }
}

std::int32_t CharaDamageCollisionMulti::damageLevelOf(std::uint32_t shapeNameId) const {
  for (const DamageShapeEntry& entry : entries_) {
    if (entry.shapeNameId == shapeNameId) return entry.damageLevel;
  }
  return -1;
}

std::int32_t CharaDamageCollisionMulti::markOf(std::uint32_t shapeNameId) const {
  for (const DamageShapeEntry& entry : entries_) {
    if (entry.shapeNameId == shapeNameId) return entry.mark;
  }
  return -1;
}

jux::CollisionObjectBase* CharaDamageCollisionMulti::firstObject() const {
  // Null when no usable shape was read, so callers have to check it.
  return objects_.count() > 0 ? objects_[0] : nullptr;
}

math::Vector4 CharaDamageCollisionMulti::offsetOfMark(std::int32_t mark) const {
  math::Vector4 out;
  for (const DamageShapeEntry& entry : entries_) {
    // There is no early exit: when several shapes share the mark, the last one's offset is
    // returned, and without a match the default vector.
    if (entry.mark == mark) out = entry.offset;
  }
  return out;
}

void CharaDamageCollisionMulti::setOffsetOfMark(std::int32_t mark, const math::Vector4& offset) {
  for (DamageShapeEntry& entry : entries_) {
    // Sets every shape with the mark. The offset is taken as already scaled, unlike one from the
    // file, and shows at the next place.
    if (entry.mark == mark) entry.offset = offset;
  }
}

void CharaDamageCollisionMulti::setGroup(std::uint32_t group) {
  // Forced shapes are included, unlike in setActive.
  for (jux::CollisionObjectPhantom* object : objects_) object->setGroup(group);
}

}  // namespace vask

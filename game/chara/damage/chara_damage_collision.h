#pragma once
// The damage collisions of characters: the shapes attacks can hit.
//
// CharaDamageCollisionNormal is one capsule standing on the character's
// feet (heroes, masters and most characters); CharaDamageCollisionMulti is
// the capsules of a collision description file, each following a joint of
// the character's skeleton with a damage level and an optional mark, so
// that hit resolution can tell the struck part by its object's name
// ("DamageCollisionMulti" and '0' + the shape's index).
//
// The owner creates the collision at set-up (disabled), moves it every
// frame, switches it on and off, and destroys it with itself. Destruction
// hands the objects to the collision manager, which deletes them with their
// shapes at its next safe point, so a world step in flight never meets a
// freed object.
//
// The description file is outside input: keys are matched exactly, a
// missing or mistyped value reads as empty, 0 or false, a root that is not
// an array gives no shapes, values that are not finite read as 0, and at
// most 64 shapes are made (the rest are dropped with a notice).
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>

#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/collision_shape_pool.h"

namespace jux::animation {
class AnimationController;
}
namespace ovn {
class JsonElement;
}

namespace vask {

class ActorBase;
class AnimatedModel;

// What an owner fills to create a damage (or move) collision.
struct CollisionDesc {
  std::int32_t filterGroup = 0;
  std::int32_t filterMask = 0;
  std::int32_t attribute = 0;
  CollisionOwnerRef* ownerRef = nullptr;
  // The multi-shape kinds: the root of the loaded description document.
  const ovn::JsonElement* source = nullptr;
  // Single shape: the capsule's offset; multi shape: x is the scale.
  ovn::math::Vector4 offset;
  float radius = 0.0f;
  float height = 0.0f;  // total, caps included (single shape)
  float probeRadius = 0.0f;
};

// Registers a character's collision object with the collision manager
// (nothing without one).
void registerCollisionObject(jux::CollisionObjectBase* object);
// Takes a character's collision object out of the world; the manager
// deletes it with its shape at its next safe point (at once when there is
// no manager or the object was never listed).
void retireCollisionObject(jux::CollisionObjectBase* object);

// One element of a collision description file: a capsule that follows a
// joint. The keys "node_name", "radius", "height", "rot_follow_bone", "rot"
// (degrees) and "offset"; a radius or height of 0 or less reads as 0.01
// before the scale, and values that are not finite read as 0.
struct JointShapeDesc {
  std::uint32_t nodeId = 0;
  float radius = 0.0f;
  float height = 0.0f;  // the cylinder part
  std::uint8_t rotFollowBone = 0;
  ovn::math::Vector4 rotation;  // radians
  ovn::math::Vector4 offset;
};

// Reads item (false when it is not an object) at scale.
bool readJointShape(const ovn::JsonElement* item, float scale, JointShapeDesc& out);
// The elements a description file may give: the root's array length, and
// at most max of them (a notice names what and how many were dropped).
std::uint32_t jointShapeCount(const ovn::JsonElement* root, std::uint32_t max, const char* what);
// The finite float of key (0 when missing or not finite).
float jointShapeNumber(const ovn::JsonElement* object, const char* key);
// Stands object on the joint of nodeId in controller: turned with the joint
// (rotFollowBone) or only by rotation, offset added; false (object left
// where it was) when the joint's matrix is not available.
bool placeAtJoint(jux::animation::AnimationController* controller, std::uint32_t nodeId, bool rotFollowBone,
                  const ovn::math::Vector4& rotation, const ovn::math::Vector4& offset,
                  jux::CollisionObjectBase* object);

class CharaDamageCollision {
public:
  CharaDamageCollision(ActorBase* owner, AnimatedModel* model) : owner_(owner), model_(model) {}
  virtual ~CharaDamageCollision() = default;
  // Tagged allocation (the owners use "damageCollision"), heap 0.
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);
  CharaDamageCollision(const CharaDamageCollision&) = delete;
  CharaDamageCollision& operator=(const CharaDamageCollision&) = delete;

  // The damage group of a team's side: 0x80, 0x100 and 0x200 for teams 0
  // to 2, none for any other.
  static std::uint32_t sideMask(std::int32_t team);

  virtual void update(const ovn::math::Vector4& position) = 0;
  virtual void setActive(bool on) = 0;
  virtual void setActiveByLevel(bool on, bool negativeLevels) = 0;
  virtual bool isActive() const = 0;
  virtual ovn::math::Vector4 getPosition() const = 0;
  virtual void place(const ovn::math::Vector4& position) = 0;
  virtual std::int32_t damageLevelOf(std::uint32_t shapeNameId) const = 0;
  virtual std::int32_t markOf(std::uint32_t shapeNameId) const = 0;
  virtual jux::CollisionObjectBase* firstObject() const = 0;
  virtual ovn::math::Vector4 offsetOfMark(std::int32_t mark) const = 0;
  virtual void setOffsetOfMark(std::int32_t mark, const ovn::math::Vector4& offset) = 0;
  virtual void setGroup(std::uint32_t group) = 0;

protected:
  ActorBase* owner_;
  AnimatedModel* model_;
};

class CharaDamageCollisionNormal final : public CharaDamageCollision {
public:
  CharaDamageCollisionNormal(ActorBase* owner, const CollisionDesc& desc);
  ~CharaDamageCollisionNormal() override;

  void update(const ovn::math::Vector4& position) override { place(position); }
  void setActive(bool on) override;
  void setActiveByLevel(bool, bool) override {}
  bool isActive() const override;
  ovn::math::Vector4 getPosition() const override { return position_; }
  void place(const ovn::math::Vector4& position) override;
  std::int32_t damageLevelOf(std::uint32_t) const override { return -1; }
  std::int32_t markOf(std::uint32_t) const override { return -1; }
  jux::CollisionObjectBase* firstObject() const override { return object_; }
  ovn::math::Vector4 offsetOfMark(std::int32_t) const override { return {}; }
  void setOffsetOfMark(std::int32_t, const ovn::math::Vector4&) override {}
  void setGroup(std::uint32_t group) override;

  jux::CollisionShapeCapsule* shape() const { return shape_; }

private:
  jux::CollisionObjectPhantom* object_ = nullptr;
  jux::CollisionShapeCapsule* shape_ = nullptr;
  CollisionOwnerRef* ownerRef_ = nullptr;
  float radius_ = 0.0f;
  float height_ = 0.0f;
  ovn::math::Vector4 offset_;
  ovn::math::Vector4 position_;
};

struct DamageShapeEntry {
  std::uint32_t nodeId = 0;
  std::uint32_t shapeNameId = 0;
  float radius = 0.0f;
  float height = 0.0f;  // the cylinder part
  std::uint8_t rotFollowBone = 0;
  std::int32_t damageLevel = 0;
  ovn::math::Vector4 rotation;  // radians
  ovn::math::Vector4 offset;
  std::int32_t mark = -1;
  std::int32_t forcedState = 0;  // 0 follows setActive, 1 forced on, 2 forced off
};

class CharaDamageCollisionMulti final : public CharaDamageCollision {
public:
  static constexpr std::uint32_t kMaxShapes = 64;

  CharaDamageCollisionMulti(ActorBase* owner, AnimatedModel* model, const CollisionDesc& desc);
  ~CharaDamageCollisionMulti() override;

  void update(const ovn::math::Vector4& position) override { place(position); }
  void setActive(bool on) override;
  void setActiveByLevel(bool on, bool negativeLevels) override;
  bool isActive() const override;
  ovn::math::Vector4 getPosition() const override { return position_; }
  // Every shape follows its joint; the argument is not used.
  void place(const ovn::math::Vector4& position) override;
  std::int32_t damageLevelOf(std::uint32_t shapeNameId) const override;
  std::int32_t markOf(std::uint32_t shapeNameId) const override;
  jux::CollisionObjectBase* firstObject() const override;
  ovn::math::Vector4 offsetOfMark(std::int32_t mark) const override;
  void setOffsetOfMark(std::int32_t mark, const ovn::math::Vector4& offset) override;
  void setGroup(std::uint32_t group) override;
  // Forces the shapes of mark on (1) or off (2).
  void setActiveByMark(std::int32_t mark, bool on);

  std::uint32_t count() const { return entries_.count(); }
  const DamageShapeEntry& entry(std::uint32_t i) const { return entries_[i]; }
  jux::CollisionObjectPhantom* object(std::uint32_t i) const { return objects_[i]; }
  jux::CollisionShapeCapsule* shape(std::uint32_t i) const { return shapes_[i]; }

private:
  ovn::SimpleVector<jux::CollisionObjectPhantom*> objects_;
  ovn::SimpleVector<jux::CollisionShapeCapsule*> shapes_;
  ovn::SimpleVector<DamageShapeEntry> entries_;
  CollisionOwnerRef* ownerRef_ = nullptr;
  ovn::math::Vector4 position_;
};

}  // namespace vask

#pragma once
// The move collisions of enemies. Enemies stand and fall like every
// character (chara_collision.h), but follow the ground their own way: an
// enemy placed on a map part with a floor-height map follows that map
// instead of the collision world, some keep the height of their first
// landing, none climbs more than a small step in one frame, and near a
// raised-ground point of the gadgets the floor is lifted.
//
// CharaMoveCollisionEnemy is the single capsule with that ground step;
// CharaMoveCollisionMulti is the capsules of a collision description file,
// the first the physical body, the others following skeleton joints (big
// enemies and bosses).
//
// The enemy side sits above this library: it hands each collision an
// EnemyGroundOwner for its placement record, floor map and raised ground.
// A collision without one (or whose owner has no placement) keeps its
// body where the physics step left it.
//
// Destruction hands every object to the collision manager, which deletes
// them at its next safe point: other phantoms' overlap lists may still
// name them until then.
//
// Threads: the task tree's thread, as chara_collision.h.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/chara_collision.h"

namespace vask {

// The raised floor near a raised-ground point at horizontal distance d:
// 1.25 up to 1, falling linearly to 0 at 3; 0 beyond and for d < 0 (no
// point).
float raisedGroundHeight(float d);

// The enemy's placement record, as its move collision reads it.
struct EnemyPlacement {
  // First flag word: 0x40 keeps the height of the first landing.
  std::uint32_t flags = 0;
  // Second flag word: with 0x4000000 a multi-shape enemy 605 stands still.
  std::uint32_t flags2 = 0;
  std::int32_t kind = 0;
  ovn::math::Vector4 home;
  float homeRadius = 0.0f;
  // Set: a wall bump near home does not mark the enemy.
  std::uint8_t wallMark = 0;
  // Name id of the map part the enemy stands on.
  std::uint32_t mapPartId = 0;
};

// What an enemy's move collision asks of its enemy.
class EnemyGroundOwner {
public:
  // Null when the enemy has no placement.
  virtual const EnemyPlacement* groundPlacement() const = 0;
  // Horizontally within factor x home radius + 0.1 of home.
  virtual bool isWithinHome(float factor) const = 0;
  // The floor height of the placement's map part at point: false when the
  // part is gone, has no floor map or the map does not cover the point.
  virtual bool floorHeightAt(const ovn::math::Vector4& point, float& height) const = 0;
  // Horizontal distance from point to the raised ground of the enemy's
  // group, -1 when there is none: the gadget manager's point (single
  // shape) or the last raising gadget of the enemy's gadget group (multi).
  virtual float raisedGroundDistance(const ovn::math::Vector4& point, bool fromGadgets) const = 0;
  // The first landing's height + 0.2.
  virtual float baseFloor() const = 0;
  virtual void setBaseFloor(float height) = 0;
  // Where the enemy stood off home when it first bumped a wall there.
  virtual void setHomeOffset(const ovn::math::Vector4& offset) = 0;
  // Adds bits to the enemy's flag word (numbered as HitActorOps::flagWord).
  virtual void addEnemyFlags(std::int32_t word, std::uint32_t bits) = 0;

protected:
  ~EnemyGroundOwner() = default;
};

class CharaMoveCollisionEnemy final : public CharaMoveCollisionNormal {
public:
  // Enemies describe group 8, mask 7, offset (0, 0.25, 0), their radius and
  // height, probe radius 0 (a ray).
  CharaMoveCollisionEnemy(ActorBase* owner, const CollisionDesc& desc, EnemyGroundOwner* enemy)
      : CharaMoveCollisionNormal(owner, desc), enemy_(enemy) {}

  void groundStep() override;

private:
  template <class Collision>
  friend struct EnemyGroundStep;

  EnemyGroundOwner* enemy_;
};

struct MoveShapeEntry {
  std::uint32_t nodeId = 0;
  std::uint32_t shapeNameId = 0;
  float radius = 0.0f;
  float height = 0.0f;  // the cylinder part
  float probeRadius = 0.0f;
  std::uint8_t rotFollowBone = 0;
  std::uint8_t forced = 0;
  std::uint8_t on = 1;
  ovn::math::Vector4 rotation;  // radians
  ovn::math::Vector4 offset;
  std::int32_t tag = 0;
};

class CharaMoveCollisionMulti final : public CharaMoveCollision {
public:
  static constexpr std::uint32_t kMaxShapes = 64;

  // The shapes of the description file (desc.source, scale desc.offset.x;
  // at most 64, the rest dropped with a notice), each a kinematic capsule
  // named "MoveCollisionMulti" + ('0' + index), registered but neither
  // placed nor deferred.
  CharaMoveCollisionMulti(ActorBase* owner, AnimatedModel* model, const CollisionDesc& desc,
                          EnemyGroundOwner* enemy);
  ~CharaMoveCollisionMulti() override;

  // The first object as the single shape's, while enabled; then the other
  // shapes follow their joints (always).
  void update(float moveTime, float dt, const ovn::math::Vector4& targetFeet) override;
  void groundStep() override;
  void setActive(bool on) override { setEnabled(on); }
  bool isActive() const override { return enabled_ != 0; }
  // Every matching shape forced or not, and on or off.
  void setTagState(bool on, bool forced, std::int32_t tag);
  // The same for every shape on the joint of nodeId (a name id).
  void setNodeState(bool on, bool forced, std::uint32_t nodeId);
  // Every shape not forced follows enabled_ and its own switch.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_ != 0; }
  // Bosses: every matching shape on or off.
  void setTagOn(bool on, std::int32_t tag);
  // Group, mask and attribute of object index (ignored out of range).
  void setObjectFilter(std::uint32_t index, std::uint32_t group, std::uint32_t mask, std::uint32_t attribute);

  const ovn::math::Vector4* getResolvedPosition() const override { return &feet_; }
  void setFeet(const ovn::math::Vector4& position) override { feet_ = position; }
  // The first object at position (raised by centreHeight only with
  // withHeight), the others at their joints.
  void warp(const ovn::math::Vector4& position, bool withHeight) override;
  // Every object at position raised by centreHeight.
  void warpAll(const ovn::math::Vector4& position) override;
  void setGravityOn(bool on) override { gravityOn_ = on ? 1 : 0; }
  bool isGravityOn() const override { return gravityOn_ != 0; }
  void setSnapOn(bool on) override { snapOn_ = on ? 1 : 0; }
  bool isSnapOn() const override { return snapOn_ != 0; }
  bool isOnGround() const override { return onGround_ != 0; }
  // A value of 0 or less also starts the fall from speed, the acceleration
  // set to the owner's gravity.
  void setAirTime(float value, float speed) override;
  void stopFall() override { setAirTime(0.0f, 0.0f); }
  float radiusOf(std::int32_t index) const override;
  float getRadius() const override { return radiusOf(0); }
  float getHeight() const override { return entries_.count() > 0 ? entries_[0].height : 0.0f; }
  void setGravityScale(float value) override { fall_.gravityScale = value; }
  float velocity() const override { return fall_.velocity; }
  float accel() const override { return fall_.accel; }
  float gravityScale() const override { return fall_.gravityScale; }
  bool hitWall() const override { return wallHit_ != 0; }
  float centreHeight() const override;

  std::uint32_t count() const { return entries_.count(); }
  const MoveShapeEntry& entry(std::uint32_t i) const { return entries_[i]; }
  jux::CollisionObjectKinematic* object(std::uint32_t i) const { return objects_[i]; }
  float airTime() const { return airTime_; }

private:
  template <class Collision>
  friend struct EnemyGroundStep;

  jux::CollisionObjectKinematic* body() const { return objects_.count() > 0 ? objects_[0] : nullptr; }
  void placeJointShapes();
  void applySwitch(std::uint32_t i);
  bool sweepMove();

  EnemyGroundOwner* enemy_;
  std::uint8_t enabled_ = 1;
  ovn::SimpleVector<jux::CollisionObjectKinematic*> objects_;
  ovn::SimpleVector<jux::CollisionShapeCapsule*> shapes_;
  ovn::SimpleVector<MoveShapeEntry> entries_;
  CollisionOwnerRef* ownerRef_ = nullptr;
  ovn::math::Vector4 feet_;
  ovn::math::Vector4 prevFeet_;
  ovn::math::Vector4 groundNormal_{0.0f, 1.0f, 0.0f, 0.0f};
  std::uint8_t onGround_ = 0;
  std::uint8_t wallHit_ = 0;
  std::int32_t groundAttr_ = 0;
  std::uint8_t gravityOn_ = 1;
  std::uint8_t snapOn_ = 0;
  float airTime_ = 0.0f;
  MoveBodyFall fall_;
};

}  // namespace vask

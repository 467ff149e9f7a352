#pragma once
// Move collisions: the body with which a character stands, walks, falls and
// bumps into walls and other characters (the damage collisions, the volumes
// attacks hit, are in chara_damage_collision.h).
//
// CharaMoveCollisionNormal is one kinematic capsule in the physics world.
// Every frame its owner asks it to move to a new position (update: the fall
// is added and the body is given the velocity that reaches the target); the
// physics step carries the body there, pushing lighter bodies; after the
// step the collision manager calls back into groundStep, which stops the
// body at walls, finds the ground under it, lands the character or lets it
// fall, and leaves the resulting feet position for the owner to take
// (getResolvedPosition).
//
// The owner's values come through HitActorOps (this library sits below the
// actors). Bit 0x1 of the owner's flags word is the airborne bit: the move
// collision clears it when it lands the character and sets it when the
// ground is gone; onGround_ and that bit are the two halves of the landed
// state.
//
// Destruction hands the object and its shape to the collision manager,
// which deletes them at its next safe point, so a step in flight never
// calls back into a freed move collision.
//
// Threads: the task tree's thread (update in the owner's update, groundStep
// as the collision manager's post-step callback, before the owner reads the
// feet). groundStep writes the owner's flags and may change its state: in
// the game it never runs inside the frame's parallel phase, where the
// owner's animation pass runs (the collision task's step holds it for the
// actor manager's post-execute).

#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/chara_damage_collision.h"

namespace jux {
struct CollisionHit;
class CollisionObjectKinematic;
class CollisionShapeCapsule;
}  // namespace jux

namespace vask {

class ActorBase;
class AnimatedModel;

// ---- Move body rules ----------------------------------------------------------------
// The rules of the move collision's kinematic body that need no physics
// world: its mass, the capsule's cylinder, the fall integration, landing,
// the enemies' wall pre-check and the stop at a wall.

// What the mass of a move body depends on. The numbers are the actors' own:
// class bits (0x1 hero, 0x2 enemy, 0x100 decoy), the flags word (0x1000000
// a player's character) and the type code (getType: 20 NPC, 19).
struct MoveBodyOwner {
  std::uint32_t classBits = 0;
  std::int32_t charaId = 0;
  std::uint32_t flags = 0;
  std::int32_t typeCode = 0;
  bool lightNpc = false;
};

// The first rule that applies: the two giant heroes (301, 302) and enemies
// from id 507 up are immovable (1,000,000); a player's hero 3000, another
// hero 2000, another enemy 1; decoys 5000; NPCs 500 when light, else 10000;
// type 19 2500; anything else 1.
float moveBodyMass(const MoveBodyOwner& owner);
// The mass facts of an actor (through HitActorOps; empty without them).
MoveBodyOwner moveBodyOwnerOf(const ActorBase* owner);

// Height of the capsule's cylinder: the total height less both caps, and
// 0.001 when nothing is left (a capsule of height 0 is not a capsule).
inline float moveBodyCylinderHeight(float radius, float height) {
  const float cylinder = height - 2.0f * radius;
  return cylinder <= 0.0f ? 0.001f : cylinder;
}

// Vertical fall of an airborne move body. One step moves y by the old
// velocity, then the velocity by the old acceleration, then takes the new
// acceleration as gravity with a drag proportional to the new velocity: so
// from rest nothing moves on the first frame, and the body starts dropping
// on the third.
struct MoveBodyFall {
  float velocity = 0.0f;
  float accel = 0.0f;
  float gravityScale = 1.0f;

  // y after one frame of dt under gravity (a positive downward pull).
  float step(float y, float dt, float gravity) {
    y += velocity * dt;
    velocity += accel * dt;
    accel = -gravity - (gravityScale / 60.0f) * velocity;
    return y;
  }
  void stop() {
    velocity = 0.0f;
    accel = 0.0f;
  }
};

// Whether the ground under a move body lands it. gap: the feet's height
// above the ground found; drop: how far the feet went down this frame
// (negative while rising); ownerFlags: the owner's flags word, whose bit 0x1
// is the airborne bit and whose bit 0x2 keeps the wide threshold. The
// threshold is 0.25, narrowed to 0.01 for a body already in the air with
// its airborne bit set and bit 0x2 clear, so a falling character is not
// pulled down from a height. An airborne character never lands while
// rising, nor while the body still counts as on the ground.
bool moveBodyLands(float gap, float drop, bool onGround, std::uint32_t ownerFlags);

// Whether an enemy's body moved so little this frame that its wall sweep
// first looks at the stage objects it already overlaps. The squared
// distance is compared with 0.25 x radius, not with a squared length, so
// for a radius under 4 the reach is wider than a quarter radius. It is kept
// so: the enemies' behaviour against walls is tuned with this reach.
inline bool moveBodyBarelyMoved(const ovn::math::Vector4& from, const ovn::math::Vector4& current, float radius) {
  const float dx = current.x - from.x;
  const float dy = current.y - from.y;
  const float dz = current.z - from.z;
  return dx * dx + dy * dy + dz * dz <= 0.25f * radius;
}

// Where a move body whose sweep from `from` to `current` met a wall at
// fraction ends, and the wall normal it keeps. Touching at the start
// (fraction <= 0) pushes the body out of the wall along the hit normal by
// its radius; otherwise it stops along its path a hair (0.000001) short of
// the hit, and the kept normal is the movement direction.
ovn::math::Vector4 moveBodyWallStop(const ovn::math::Vector4& from, const ovn::math::Vector4& current,
                                    float fraction, const ovn::math::Vector4& hitPoint,
                                    const ovn::math::Vector4& hitNormal, float radius,
                                    ovn::math::Vector4& wallNormal);

// The ground probe of a move body whose feet are at feet: a sphere of
// probeRadius (a ray when it is 0 or less) swept from 0.5 above the feet to
// 2.0 below them against the stage groups (0x1, 0x2), passing over objects
// of ownerRef. The first hit in out; false when nothing is hit or there is
// no collision manager.
bool probeMoveGround(const ovn::math::Vector4& feet, float probeRadius, const void* ownerRef, jux::CollisionHit& out);

// ---- Move collisions ------------------------------------------------------------------

class CharaMoveCollision {
public:
  CharaMoveCollision(ActorBase* owner, AnimatedModel* model) : owner_(owner), model_(model) {}
  virtual ~CharaMoveCollision() = default;
  CharaMoveCollision(const CharaMoveCollision&) = delete;
  CharaMoveCollision& operator=(const CharaMoveCollision&) = delete;

  // Tagged allocation (the owners use "moveCollision"), heap 0.
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // Moves the body towards targetFeet within moveTime (the fall added);
  // dt is kept for the air time.
  virtual void update(float moveTime, float dt, const ovn::math::Vector4& targetFeet) = 0;
  // After the physics step: walls, ground, landing and falling.
  virtual void groundStep() = 0;
  // Switches the body (deferred: from the next physics step).
  virtual void setActive(bool on) = 0;
  virtual bool isActive() const = 0;
  // While set, the character is held on the ground wherever it is.
  virtual void setFallLock(bool /*on*/) {}
  // The feet position the owner takes after the step.
  virtual const ovn::math::Vector4* getResolvedPosition() const = 0;
  virtual void setFeet(const ovn::math::Vector4& position) = 0;
  // Feet and body at position at once, and the fall stopped.
  virtual void warp(const ovn::math::Vector4& position, bool withHeight) = 0;
  virtual void warpAll(const ovn::math::Vector4& position) = 0;
  virtual void setGravityOn(bool on) = 0;
  virtual bool isGravityOn() const = 0;
  // The ground snap: with gravity off, the ground is still probed.
  virtual void setSnapOn(bool on) = 0;
  virtual bool isSnapOn() const = 0;
  virtual bool isOnGround() const = 0;
  // The air time; a value of 0 or less also stops the fall.
  virtual void setAirTime(float value, float speed) = 0;
  virtual void stopFall() = 0;
  // The fall starts over rising at speed (units per second).
  virtual void launch(float /*speed*/) {}
  virtual float radiusOf(std::int32_t index) const = 0;
  virtual float getRadius() const = 0;
  virtual float getHeight() const = 0;
  virtual void setGravityScale(float value) = 0;
  virtual float velocity() const = 0;
  virtual float accel() const = 0;
  virtual float gravityScale() const = 0;
  virtual bool hitWall() const = 0;
  // Height of the body's centre above the feet.
  virtual float centreHeight() const { return 0.0f; }
  // The collision mask of the body.
  virtual void setMask(std::uint32_t /*mask*/) {}

  ActorBase* owner() const { return owner_; }
  float lastDt() const { return lastDt_; }

  // The collision manager's post-step call on a body whose user value is a
  // move collision: its groundStep, while the owner task is active and not
  // paused.
  static void groundStepCallback(void* userData);

protected:
  ActorBase* owner_;
  AnimatedModel* model_;
  float lastDt_ = 0.0f;
};

class CharaMoveCollisionNormal : public CharaMoveCollision {
public:
  // The description's owner record, radius, total height, probe radius,
  // offset and filter words; the body starts at the owner's position.
  CharaMoveCollisionNormal(ActorBase* owner, const CollisionDesc& desc);
  ~CharaMoveCollisionNormal() override;

  void update(float moveTime, float dt, const ovn::math::Vector4& targetFeet) override;
  void groundStep() override;
  void setActive(bool on) override;
  bool isActive() const override;
  void setFallLock(bool on) override { fallLock_ = on ? 1 : 0; }
  const ovn::math::Vector4* getResolvedPosition() const override { return &feet_; }
  void setFeet(const ovn::math::Vector4& position) override { feet_ = position; }
  // The flag is not looked at: the body always stands centreHeight above.
  void warp(const ovn::math::Vector4& position, bool withHeight) override;
  void warpAll(const ovn::math::Vector4& position) override { warp(position, true); }
  void setGravityOn(bool on) override { gravityOn_ = on ? 1 : 0; }
  bool isGravityOn() const override { return gravityOn_ != 0; }
  void setSnapOn(bool on) override { snapOn_ = on ? 1 : 0; }
  bool isSnapOn() const override { return snapOn_ != 0; }
  bool isOnGround() const override { return onGround_ != 0; }
  void setAirTime(float value, float speed) override;
  void stopFall() override { setAirTime(0.0f, 0.0f); }
  float radiusOf(std::int32_t) const override { return radius_; }
  float getRadius() const override { return radius_; }
  float getHeight() const override { return height_; }
  void launch(float speed) override {
    fall_.velocity = speed;
    fall_.accel = 0.0f;
  }
  void setGravityScale(float value) override { fall_.gravityScale = value; }
  float velocity() const override { return fall_.velocity; }
  float accel() const override { return fall_.accel; }
  float gravityScale() const override { return fall_.gravityScale; }
  bool hitWall() const override { return wallHit_ != 0; }
  float centreHeight() const override { return offset_.y + height_ * 0.5f; }
  void setMask(std::uint32_t mask) override;

  float airTime() const { return airTime_; }
  float probeRadius() const { return probeRadius_; }
  std::int32_t groundAttribute() const { return groundAttr_; }
  const ovn::math::Vector4& groundNormal() const { return groundNormal_; }
  const ovn::math::Vector4& wallNormal() const { return wallNormal_; }
  const ovn::math::Vector4& previousFeet() const { return prevFeet_; }
  jux::CollisionObjectKinematic* object() const { return object_; }
  jux::CollisionShapeCapsule* shape() const { return shape_; }

protected:
  // The wall stop after the step; true when a wall was met.
  bool sweepMove();
  // The body's feet: its position lowered by centreHeight.
  ovn::math::Vector4 bodyFeet() const;
  // The owner lands or leaves the ground.
  void setOwnerAirborne(bool on);

  jux::CollisionObjectKinematic* object_ = nullptr;
  jux::CollisionShapeCapsule* shape_ = nullptr;
  CollisionOwnerRef* ownerRef_ = nullptr;
  float radius_ = 0.0f;
  float height_ = 0.0f;
  float probeRadius_ = 0.0f;
  ovn::math::Vector4 offset_;
  ovn::math::Vector4 startOffset_;
  ovn::math::Vector4 feet_;
  ovn::math::Vector4 prevFeet_;
  ovn::math::Vector4 groundNormal_{0.0f, 1.0f, 0.0f, 0.0f};
  ovn::math::Vector4 wallNormal_;
  std::uint8_t onGround_ = 0;
  std::uint8_t wallHit_ = 0;
  std::int32_t groundAttr_ = 0;
  std::uint8_t gravityOn_ = 1;
  std::uint8_t snapOn_ = 0;
  float airTime_ = 0.0f;
  MoveBodyFall fall_;
  std::uint8_t fallLock_ = 0;
};

}  // namespace vask

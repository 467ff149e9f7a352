#pragma once
// The collisions a character body carries: the move collision (it keeps the
// character on the ground and out of walls), described by CharaCollisionDesc
// and held by its owner through a copy of its self handle, and the damage
// collisions (the volumes attacks hit, chara_damage_collision.h).
//
// Least form of the move collision: the description and the switches and
// values the characters set and read (enabled, ground contact, airborne,
// fall value, position); its tests against the stage come with the move
// collisions.
//
// Threads: the owner's (the task tree's).

#include <cstddef>
#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/chara_damage_collision.h"

namespace vask {

struct CharaCollisionDesc {
  // The move collision's collision group and the groups it collides with;
  // the damage collision's camp mask (mask) and flags (group).
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
  ovn::WeakHandle owner;
  float offsetA = 0.0f;
  float offsetB = 0.0f;
  float radius = 0.0f;
  float height = 0.0f;
  float margin = 0.0f;
};

class CharaCollisionBase {
public:
  explicit CharaCollisionBase(const CharaCollisionDesc& desc) : desc_(desc) {}
  virtual ~CharaCollisionBase() = default;
  CharaCollisionBase(const CharaCollisionBase&) = delete;
  CharaCollisionBase& operator=(const CharaCollisionBase&) = delete;

  // Tagged allocation ("moveCollision", "damageCollision"), heap 0.
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  const CharaCollisionDesc& desc() const { return desc_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  // Moves the volume to position; teleported: not swept from the old one.
  void moveTo(const ovn::math::Vector4& position, bool teleported) {
    position_ = position;
    teleported_ = teleported;
  }
  const ovn::math::Vector4& getPosition() const { return position_; }
  bool wasTeleported() const { return teleported_; }

private:
  CharaCollisionDesc desc_;
  ovn::math::Vector4 position_;
  bool enabled_ = true;
  bool teleported_ = false;
};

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
// the fight code reads as airborne and whose bit 0x2 keeps the wide
// threshold. The threshold is 0.25, narrowed to 0.01 for a body already in
// the air with its airborne bit set and bit 0x2 clear, so a falling
// character is not pulled down from a height. An airborne character never
// lands while rising, nor while the body still counts as on the ground.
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

class CharaMoveCollisionNormal final : public CharaCollisionBase {
public:
  explicit CharaMoveCollisionNormal(const CharaCollisionDesc& desc) : CharaCollisionBase(desc) {}

  // Ground contact: while it is off the body does not snap to the ground
  // (a rising jump).
  void setGroundContact(bool on) { groundContact_ = on; }
  bool hasGroundContact() const { return groundContact_; }
  void setAirborne(bool on) { airborne_ = on; }
  bool isAirborne() const { return airborne_; }
  // The body stands on the ground.
  bool isOnGround() const { return groundContact_ && !airborne_; }
  void clearVerticalMotion() { verticalSpeed_ = 0.0f; }
  float getVerticalSpeed() const { return verticalSpeed_; }
  void setFallValue(float value) { fallValue_ = value; }
  float getFallValue() const { return fallValue_; }
  // Starts the body's vertical motion over (a jump's apex, a scripted jump).
  void restart() {
    verticalSpeed_ = 0.0f;
    fallValue_ = 0.0f;
  }

private:
  bool groundContact_ = true;
  bool airborne_ = false;
  float verticalSpeed_ = 0.0f;
  float fallValue_ = 0.0f;
};

}  // namespace vask

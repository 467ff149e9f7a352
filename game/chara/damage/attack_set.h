#pragma once
// Attacks as the characters own them: AttackRequest (what a caller asks
// for), AttackList (the live attacks of one owner) and AttackSet (a
// character's list plus sixteen numbered slots, so that motion commands can
// start and end attack 0 to 15 of a motion).
//
// Least form: an attack is an entry with its id and the request's values;
// ids are handed out by the list itself. The collision shapes the attacks
// borrow, their placement along model nodes, the hit test and the network
// echo of starts and ends join when the collision shape pool and the hit
// resolution exist.
//
// Threads: the task tree's thread (the owner's).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// The owner record an attack list and the owner's collisions share:
// {kind, the owner}; characters use kind 1 with the actor.
struct CollisionOwnerRef {
  std::int32_t kind = 0;
  void* owner = nullptr;
};

struct AttackRequest {
  std::int32_t sourceId = 0;
  std::int8_t slot = 0;
  std::uint32_t nodeId = 0;
  std::int32_t modelSlot = -1;
  ovn::math::Vector4 offset;
  float radius = 0.0f;
  float flatRatio = 0.0f;
  std::uint32_t reactionId = 0;
  std::uint32_t altReactionId = 0;
  float tiltRange = 0.0f;
  float speedPercent = 0.0f;
  std::int8_t hitSide = 0;
  float hitFloat3 = 0.0f;
  std::int8_t attribute = 0;
  std::int16_t hitShort1 = 0;
  std::int32_t hitInt1 = 0;
  float hitFloat4 = 0.0f;
  float hitFloat5 = 0.0f;
  float hitFloat6 = 0.0f;
  std::int8_t hitByte2 = 0;
  std::int16_t alignmentId = 0;
  std::int32_t hitInt2 = 0;
  std::uint8_t hitByte3 = 0;
  std::uint32_t attackFlags = 0;
  std::int32_t hitGroup = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
  std::uint32_t hitMask = 0;
  std::int32_t campIndex = 0;
};

// One live attack (the request's values it keeps so far).
struct AttackEntry {
  std::int32_t shapeId = -1;  // the attack's id
  std::int32_t sourceId = 0;
  std::int8_t slot = 0;
  float radius = 0.0f;
  float flatRatio = 0.0f;
  std::uint32_t reactionId = 0;
  std::int32_t attribute = 0;
  std::uint32_t attackFlags = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
  std::uint8_t removeFlag = 0;
};

class AttackList {
public:
  explicit AttackList(const CollisionOwnerRef* owner);

  // A new attack from request (ended ones are purged first); its id (never
  // negative).
  std::int32_t addAttack(const AttackRequest& request);
  // Marks the first attack with that id for removal; negative ids ignored.
  void remove(std::int32_t shapeId);
  // Erases the marked attacks, keeping the order of the rest.
  void purge();
  // An attack with that id is held and not marked for removal.
  bool contains(std::int32_t shapeId) const;
  const AttackEntry* findBySerial(std::uint32_t hitSerial) const;
  std::uint32_t count() const { return entries_.count(); }
  const AttackEntry& at(std::uint32_t index) const { return entries_[index]; }
  const CollisionOwnerRef* owner() const { return owner_; }
  float lastRadius() const { return lastRadius_; }

private:
  ovn::SimpleVector<AttackEntry> entries_;
  const CollisionOwnerRef* owner_ = nullptr;
  float lastRadius_ = 0.0f;
  std::int32_t nextId_ = 0;
};

// When nameId is an attack-flag keyword's name id ("IGNORE_GUARD" 0x1,
// "IGNORE_DEAD_VANISH" 0x2, "GUARD_BREAK" 0x4, "ENABLE_CANCEL_GUARD" 0x8,
// "IGNORE_KNOCKBACK" 0x10, "IGNORE_PASSIVE" 0x20, "IGNORE_REPELL" 0x40,
// "KIYURA_SP" 0x200000, "KAVERNE_MANEUVER" 0x4000, "RUSH_FINISH" 0x4000000,
// "SHOT_ROTATION_NODE_FORCE" 0x40000000): ORs its bit into flags, true;
// otherwise false, flags unchanged.
bool parseAttackFlag(std::uint32_t nameId, std::uint32_t& flags);

struct AttackSlot {
  std::int32_t attackId = -1;
  float elapsed = 0.0f;
};

class AttackSet {
public:
  static constexpr std::int32_t kSlotCount = 16;

  explicit AttackSet(const CollisionOwnerRef* owner) : list_(owner) {}

  void setOwner(const ovn::WeakHandle& owner) { owner_.assign(owner); }
  // Starts the request's attack in its slot (the slot's previous attack
  // ends); the new attack's id, -1 for a slot outside 0 to 15.
  std::int32_t startAttack(const AttackRequest& request, bool local);
  // Ends the slot's attack; slots outside 0 to 15 and empty slots ignored.
  void endAttack(std::int32_t slot, bool sendEnd);
  // Ends the attacks of the first count slots (all for count <= 0).
  void endAll(std::int32_t count);
  // Empties the first count slots (all for count <= 0) without ending them.
  void resetSlots(std::int32_t count);
  // Adds dt to the elapsed time of every slot holding an attack.
  void update(float dt);
  // The set still holds a live attack with that id.
  bool hasAttack(std::int32_t attackId) const { return attackId >= 0 && list_.contains(attackId); }
  const AttackSlot& slot(std::int32_t index) const { return slots_[index & (kSlotCount - 1)]; }
  AttackList& list() { return list_; }
  const AttackList& list() const { return list_; }

private:
  static std::int32_t slotCount(std::int32_t count) { return count <= 0 || count > kSlotCount ? kSlotCount : count; }

  AttackSlot slots_[kSlotCount];
  ovn::WeakHandle owner_;
  AttackList list_;
};

}  // namespace vask

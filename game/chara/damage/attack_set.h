#pragma once
// Attacks as the characters and shots own them: AttackRequest (what a
// caller asks for), AttackEntry (a live attack), AttackList (the live
// attacks of one owner) and AttackSet (a character's list plus sixteen
// numbered slots, so that motion commands can start and end attack 0 to 15
// of a motion).
//
// An attack borrows a capsule of the CollisionShapePool, follows a model
// node and is swept every frame from its last place to the node's new one:
// an attack that stays put is a sphere of its radius, a moving one a
// capsule over the distance it covered. checkHits (hit_resolution.cpp)
// tests what the shapes overlap, hands the hits to the struck actors and
// the attackers, and purges the ended attacks, whose shapes go back to the
// pool. A locally driven owner tells the peers of every start and end
// (event packets 27 and 28).
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/last_result.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/damage/hit_info.h"

namespace vask {

class ActorBase;
class AnimatedModel;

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

struct AttackEntry {
  std::uint8_t inUse = 0;
  std::int32_t shapeId = -1;  // the attack's id
  PooledShape* shape = nullptr;
  jux::CollisionObjectBase* collision = nullptr;
  std::int32_t sourceId = 0;
  std::int8_t slot = 0;
  float radius = 0.0f;
  float flatRatio = 0.0f;
  AnimatedModel* model = nullptr;
  std::int32_t nodeIndex = -1;
  ovn::math::Vector4 prevPos;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 ownerRotation;
  std::int32_t hitInt2 = 0;
  std::uint8_t hitByte3 = 0;
  float hitFloat4 = 0.0f;
  float hitFloat5 = 0.0f;
  std::int32_t hitByte2 = 0;
  float hitFloat6 = 0.0f;
  std::int16_t attribute = 0;
  std::int16_t alignmentId = 0;
  float alignmentRate = 0.0f;
  std::uint32_t alignmentValue2 = 0;
  std::uint32_t alignmentValue3 = 0;
  std::uint32_t alignmentValue4 = 0;
  std::uint32_t attackFlags = 0;
  std::uint32_t reactionId = 0;
  std::uint32_t altReactionId = 0;
  std::int8_t hitSide = 0;
  std::int32_t hitShort1 = 0;
  float hitFloat3 = 0.0f;
  std::int32_t hitInt1 = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
  std::uint8_t trackPrev = 1;
  std::uint8_t removeFlag = 0;
  std::uint8_t singleHit = 0;
  std::uint8_t active = 0;
  float tiltRange = 0.0f;
  float speedPercent = 0.0f;
  // The shape's turn for the last step it was swept by (sweepShape).
  ovn::math::LastResult<ovn::math::Matrix4> sweptTurn;
};

// The shape's object is enabled, or asked to be at the collision world's
// next safe point (the pool's objects change state only there).
inline bool isAttackEnabled(const jux::CollisionObjectBase* object) {
  return object && (object->deferred_ ? object->pendingEnabled_ : object->enabled_);
}

// The collision filter of an attack shape: group (or 16, 32, 64 for camp
// 0, 1, 2) and mask (or 0x80, 0x100, 0x200 for the hit mask's bits), the
// mask always with 0x400.
std::uint32_t attackGroupOf(std::int32_t campIndex, std::uint32_t group);
std::uint32_t attackMaskOf(std::uint32_t hitMask, std::uint32_t mask);

class AttackList {
public:
  // The vertical extent used when a shape kind has none of its own.
  static constexpr float kDefaultHalfHeight = 1.0f;

  explicit AttackList(const CollisionOwnerRef* owner);
  // Returns every shape to the pool.
  ~AttackList();
  AttackList(const AttackList&) = delete;
  AttackList& operator=(const AttackList&) = delete;

  // A new attack placed at the node (or at basePos when nodeIndex < 0);
  // its shape id, or -1 when no shape is free or the reaction is unknown.
  std::int32_t addAttack(const AttackRequest& request, const ovn::math::Vector4& basePos,
                         const ovn::math::Vector4& baseRotation, AnimatedModel* model, std::int32_t nodeIndex,
                         std::uint32_t group, std::uint32_t mask);
  // Marks the first attack with that id for removal; negative ids ignored.
  void remove(std::int32_t shapeId);
  void removeAll();
  // Returns the shapes of the marked attacks and erases them, keeping the
  // order of the rest.
  void purge();
  // Returns every shape and erases every attack.
  void clear();
  // Places every enabled, active attack at its node (reaching extension
  // further along the node's forward axis) and sweeps it there.
  void updatePositions(const ovn::math::Vector4& basePos, float extension);
  // Every attack whose shape is enabled takes radius (and is a sphere).
  void setRadius(float radius);
  AttackEntry* findBySerial(std::uint32_t hitSerial);

  // ---- Hit resolution (hit_resolution.cpp) ---------------------------------------------
  // Tests every live attack's overlaps, hands the hits on, then purges.
  void checkHits();
  // Whether entry may hit target through target's shape (whose place and
  // height only a flat attack's window reads).
  bool canHit(ActorBase& target, const AttackEntry& entry, const jux::CollisionObjectBase& targetShape);
  void hitCharacter(ActorBase& target, AttackEntry& entry, const ovn::math::Vector4& hitPoint,
                    const ovn::math::Vector4& hitNormal, std::uint32_t shapeNameId,
                    const ovn::math::Vector4& attackPosition);
  void hitGadget(ActorBase& target, AttackEntry& entry, const ovn::math::Vector4& hitPoint,
                 const ovn::math::Vector4& hitNormal);
  void hitDecoy(ActorBase& target, AttackEntry& entry, const ovn::math::Vector4& hitPoint,
                const ovn::math::Vector4& hitNormal);
  void sendNetworkHit(ActorBase& owner, ActorBase& target, const AttackEntry& entry,
                      const ovn::math::Vector4& hitPoint, const ovn::math::Vector4& hitNormal,
                      std::uint32_t shapeNameId, const ovn::math::Vector4& attackPosition);
  // Applies hit, prepared by the caller, to its target by the character
  // path, without a collision test or hit records; the list's owner is the
  // attacker.
  void directHit(const HitInfo& hit);

  std::uint32_t count() const { return entries_.count(); }
  AttackEntry& at(std::uint32_t index) { return entries_[index]; }
  const AttackEntry& at(std::uint32_t index) const { return entries_[index]; }
  // The entry of a live (unmarked) attack id; null when none.
  const AttackEntry* findLive(std::int32_t shapeId) const;
  const CollisionOwnerRef* owner() const { return owner_; }
  float lastRadius() const { return lastRadius_; }

private:
  // The owner's actor (null without one).
  ActorBase* ownerActor() const { return owner_ && owner_->kind == 1 ? owner_->actor : nullptr; }
  void releaseShape(const AttackEntry& entry) const;
  // The gadget (onHitCheck) and decoy (onImpact) paths after their own
  // rules: the hit without hit serial, attacker id and value C.
  void sideHit(ActorBase& target, const AttackEntry& entry, const ovn::math::Vector4& hitPoint,
               const ovn::math::Vector4& hitNormal, std::uint32_t flags, bool decoy);
  void fillHitInfo(HitInfo& hit, ActorBase& target, const AttackEntry& entry, const ovn::math::Vector4& hitPoint,
                   const ovn::math::Vector4& hitNormal, const ovn::math::Vector4& attackPosition);

  ovn::SimpleVector<AttackEntry> entries_;
  const CollisionOwnerRef* owner_ = nullptr;
  float lastRadius_ = 0.0f;
};

// Sweeps entry's shape from from to to: a sphere of its radius (capsule
// height 0.001) when they are closer than 0.01, else a capsule along the
// path centred halfway; with trackPrev, prevPos := to.
void sweepShape(AttackEntry& entry, const ovn::math::Vector4& from, const ovn::math::Vector4& to);

// entry's alignment values from the hero database's "AlignmentTable" row of
// its alignmentId (rate = first value x 0.01); all 0 without a row.
void lookUpAlignment(AttackEntry& entry);

// When nameId is an attack-flag keyword's name id ("IGNORE_GUARD" 0x1,
// "IGNORE_DEAD_VANISH" 0x2, "GUARD_BREAK" 0x4, "ENABLE_CANCEL_GUARD" 0x8,
// "IGNORE_KNOCKBACK" 0x10, "IGNORE_PASSIVE" 0x20, "IGNORE_REPELL" 0x40,
// "KIYURA_SP" 0x200000, "KAVERNE_MANEUVER" 0x4000, "RUSH_FINISH" 0x4000000,
// "SHOT_ROTATION_NODE_FORCE" 0x40000000, "SHOT_ROTATION_SWAP_XZ"
// 0x80000000, "DRAIN_HP" 0x100, "FLASH" 0x200, "POISON_EX" 0x10000000): ORs
// its bit into flags, true; otherwise false, flags unchanged.
bool parseAttackFlag(std::uint32_t nameId, std::uint32_t& flags);

struct AttackSlot {
  std::int32_t attackId = -1;
  float elapsed = 0.0f;
};

class AttackSet {
public:
  static constexpr std::int32_t kSlotCount = 16;

  explicit AttackSet(const CollisionOwnerRef* owner) : list_(owner) {}

  // The owning actor: a counted handle of it is kept.
  void setOwner(ActorBase* actor);
  // Starts the request's attack in its slot (the slot's previous attack
  // ends); local: the attacker id becomes the owner's, a hero in an
  // attacking action takes its alignment, and the peers are told. The
  // slot's new attack id (-1 when none was added, or for a slot outside 0
  // to 15 or without a live owner).
  std::int32_t startAttack(const AttackRequest& request, bool local);
  // Ends the slot's attack (telling the peers with sendEnd); slots outside
  // 0 to 15 and empty slots are ignored.
  void endAttack(std::int32_t slot, bool sendEnd);
  // Ends the attacks of the first count slots (all for count <= 0), telling
  // the peers.
  void endAll(std::int32_t count);
  // Empties the first count slots (all for count <= 0) without ending them.
  void resetSlots(std::int32_t count);
  // Empties one slot without ending its attack (a part that carries the
  // attack on ends it); slots outside 0 to 15 are ignored.
  void resetSlot(std::int32_t slot) {
    if (slot >= 0 && slot < kSlotCount) slots_[slot] = AttackSlot{};
  }
  // Adds dt to the elapsed time of every slot holding an attack, then
  // places the attacks.
  void update(const ovn::math::Vector4& basePos, float dt, float extension);
  void clear();
  void sendAttackStart(const AttackRequest& request) const;
  void sendAttackEnd(std::int32_t slot) const;
  // The set still holds a live attack with that id.
  bool hasAttack(std::int32_t attackId) const { return list_.findLive(attackId) != nullptr; }
  // The set still holds a live attack of that hit serial (a carry lasts
  // while the attack of the carrying hit lives).
  bool hasAttackWithSerial(std::uint32_t hitSerial) const;
  const AttackSlot& slot(std::int32_t index) const { return slots_[index & (kSlotCount - 1)]; }
  AttackList& list() { return list_; }
  const AttackList& list() const { return list_; }

private:
  static std::int32_t slotCount(std::int32_t count) { return count <= 0 || count > kSlotCount ? kSlotCount : count; }
  // The owner while it lives; null otherwise.
  ActorBase* ownerActor() const { return owner_.isAlive() ? ownerActor_ : nullptr; }

  AttackSlot slots_[kSlotCount];
  ovn::WeakHandle owner_;
  ActorBase* ownerActor_ = nullptr;
  AttackList list_;
};

}  // namespace vask

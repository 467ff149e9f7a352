#pragma once
// The records of one hit: HitInfo (what the struck actor receives: who hit,
// with what, where, and the values the attack carried), HitResult (what the
// struck actor answers) and DamageInfo (what the attacker and its shot are
// told). Hit resolution (AttackList::checkHits) fills them.
//
// Threads: plain records.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
struct DamageInfo;

// The ailment a hit carries (its attack's attribute and "AlignmentTable"
// row); HitInfo::ailment reads it.
struct HitAilment {
  std::int32_t kind = 0;   // 1 "FIRE" to 11 "GRAVITY"; other values: none
  float chance = 0.0f;     // 0..1; not positive: the attacker's and the target's level factors decide
  float strength = 0.0f;   // seconds the ailment lasts; 0 or less: it does not take
  float interval = 0.0f;   // seconds between its ticks
  float amount = 0.0f;     // per tick, in percent of the maximum hit points (CharaStatus::setAilment)
};

struct HitInfo {
  ActorBase* attacker = nullptr;  // null when the launcher of a shot is gone
  ActorBase* target = nullptr;
  ActorBase* shot = nullptr;  // the shot when the attack belongs to one
  ovn::math::Vector4 ownerRotation;
  std::uint32_t shapeNameId = 0;
  ovn::math::Vector4 hitPoint;
  ovn::math::Vector4 hitNormal;
  ovn::math::Vector4 attackPosition;
  float radius = 0.0f;
  std::uint32_t attackFlags = 0;
  std::int32_t extraInt1 = 0;
  float hitFloat4 = 0.0f;
  float hitFloat5 = 0.0f;
  std::int32_t hitInt2 = 0;
  std::uint8_t hitByte3 = 0;
  std::int32_t hitByte2 = 0;
  float hitFloat6 = 0.0f;
  std::int32_t hitShort1 = 0;
  std::uint32_t reactionId = 0;
  std::uint32_t altReactionId = 0;
  std::int8_t hitSide = 0;
  float hitFloat3 = 0.0f;
  std::int32_t hitInt1 = 0;
  std::int32_t extraInt2 = 0;
  std::uint32_t hitSerial = 0;
  std::int32_t attackerId = 0;
  // The attack's attribute: the kind of the ailment the hit carries.
  std::int16_t attribute = 0;
  // The attack's "AlignmentTable" key; the row's four values follow as float
  // bits: the ailment's chance (already x 0.01), strength, interval and
  // amount (read them through ailment).
  std::int16_t alignmentId = 0;
  std::uint32_t alignmentRate = 0;
  std::uint32_t alignmentValue2 = 0;
  std::uint32_t alignmentValue3 = 0;
  std::uint32_t alignmentValue4 = 0;
  float tiltRange = 0.0f;
  float speedPercent = 0.0f;

  // Fills damage (zeroed first) from this hit, with reactionId as its
  // reaction. The handles are taken from the actors' self handles.
  void toDamageInfo(DamageInfo& damage, std::uint32_t reactionId) const;
  HitAilment ailment() const;
  // Strength 0: the ailment's roll failed (or it was countered).
  void cancelAilment() { alignmentValue2 = 0; }
};

// The struck actor's answer; the attacker reads it.
struct HitResult {
  std::uint16_t flags = 0;
  float value = 0.0f;
  std::uint32_t reactionId = 0;
};

// What the attacker and its shot receive after a hit.
struct DamageInfo {
  std::uint32_t reactionId = 0;
  float hitFloat4 = 0.0f;
  float hitFloat5 = 0.0f;
  ovn::math::Vector4 hitPoint;
  ovn::math::Vector4 attackPosition;
  ovn::WeakHandle target;
  ovn::WeakHandle attacker;
  ovn::WeakHandle shot;
  std::uint32_t attackFlags = 0;
  std::int32_t attribute = 0;
  std::int16_t hitByte2 = 0;
  std::int32_t hitInt2 = 0;
  std::uint8_t hitByte3 = 0;
  std::int16_t hitShort1 = 0;
  std::int32_t extraInt2 = 0;
  float hitFloat3 = 0.0f;
  std::int32_t hitInt1 = 0;
  // The camera shake of the attack (name id; 0 none). The attack data
  // carries none.
  std::uint32_t shakeId = 0;

  // Lets the three handles go.
  void releaseHandles() {
    target.release();
    attacker.release();
    shot.release();
  }
};

}  // namespace vask

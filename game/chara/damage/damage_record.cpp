/*
 * Copies a reaction, and the hit that set it off, into the record that damage states read, asking
 * HitActorOps for the attacker's position and handle.
 */
#include "game/chara/damage/damage_record.h"

#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/chara/damage/hit_info.h"

namespace vask {

void DamageRecord::fill(const DamageReaction& reaction, const HitInfo& hit, const ovn::math::Vector4& targetPosition) {
  const HitActorOps* ops = HitActorOps::get();
  knockVelocity = reaction.knockVelocity;
  holdOffset = reaction.holdOffset;
  carry = reaction.carry;
  hangTime = reaction.hangTime;
  hitCount = reaction.hitCount + ((hit.attackFlags & kExtraHitFlag) ? 1 : 0);
  // Only the three hold bits are cleared, so other bits of holdAxes survive. The bits are mapped
  // one by one because the two sets differ: 0x1, 0x2, 0x4 in the reaction become 0x2, 0x4, 0x8
  // here.
  holdAxes &= ~(kHoldX | kHoldY | kHoldZ);
  if (reaction.flags & DamageReaction::kHoldX) holdAxes |= kHoldX;
  if (reaction.flags & DamageReaction::kHoldY) holdAxes |= kHoldY;
  if (reaction.flags & DamageReaction::kHoldZ) holdAxes |= kHoldZ;
  useCommonScale = (reaction.flags & DamageReaction::kCommonScale) != 0;
  hitVector = hit.ownerRotation;
  if (hit.shot) {
    sourcePosition = hit.hitPoint;
  } else if (hit.attacker && ops) {
    sourcePosition = ops->position(*hit.attacker);
  }
  tiltRange = hit.tiltRange;
  speedPercent = hit.speedPercent;
  hitSide = hit.hitSide;
  carrySerial = hit.hitSerial;
  ActorBase* source = hit.shot ? hit.shot : hit.attacker;
  if (source && ops) {
    attacker.assign(ops->selfHandle(*source));
  } else {
    attacker.release();
  }
  hitHeight = hit.hitPoint.y - targetPosition.y;
  hitFlags = hit.attackFlags;
}

}  // namespace vask

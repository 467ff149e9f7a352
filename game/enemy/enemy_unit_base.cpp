/*
 * Keeps a unit's members as weak handles, so a slot can outlive its actor, and hands out the
 * unit's target and random waiting and attack times.
 */
#include "game/enemy/enemy_unit_base.h"

#include "engine/core/random.h"
#include "game/actor/actor_base.h"

namespace vask {

void EnemyUnitBase::addMember(const ActorBase* actor) {
  if (!actor || !actor->getSelfHandle().block()) return;
  for (const ovn::WeakHandle& member : members_) {
    if (member.block() == actor->getSelfHandle().block()) return;
  }
  members_.push(actor->getSelfHandle());
}

void EnemyUnitBase::removeMember(const ActorBase* actor) {
  if (!actor) return;
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    if (members_[i].block() == actor->getSelfHandle().block()) {
      members_.eraseAt(i);
      // The vacated last slot lets go of its copy too.
      members_.data()[members_.count()].release();
      // addMember() lets an actor in once, so one removal is enough; going on would also skip the
      // member that moved into slot i.
      return;
    }
  }
}

bool EnemyUnitBase::getTarget(ovn::WeakHandle& out) const {
  if (target_.isAlive()) {
    out = target_;
    return true;
  }
  // Cleared so that the caller does not keep an earlier target.
  out.release();
  return false;
}

float EnemyUnitBase::randomWait() const { return ovn::randomFloatRange(waitRange.low, waitRange.high); }
float EnemyUnitBase::randomAttackTime() const {
  return ovn::randomFloatRange(attackTimeRange.low, attackTimeRange.high);
}

ActorBase* EnemyUnitBase::getMember(std::int32_t index) const {
  if (index < 0 || index >= getMemberCount()) return nullptr;
  const ovn::WeakHandle& member = members_[static_cast<std::uint32_t>(index)];
  // Dead members still count in getMemberCount(), so loops over the members must expect null.
  return member.isAlive() ? member.get<ActorBase>() : nullptr;
}

}  // namespace vask

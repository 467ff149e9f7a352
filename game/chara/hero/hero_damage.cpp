// The hero's hit points under damage: the computer-driven floor, halving,
// and a peer's hit kept until the hero is back on the field.
#include <algorithm>

#include "game/chara/hero/hero.h"

namespace vask {

bool Hero::applyHpFloor(float amount, std::uint32_t flags) {
  if ((status_.getFlags() & CharaStatus::kDead) != 0 || !(aiHpFloorRatio_ > 0.0f)) return false;
  const float floor = status_.getMaxHp() * aiHpFloorRatio_;
  // Above the floor nothing is held: lowering the hit points to it would be
  // damage nobody dealt.
  if (status_.getHp() > floor) return false;
  if ((flags & kHpFloorLift) != 0) {
    status_.setHp(floor + 1.0f, 0);
    return false;
  }
  status_.setHp(std::max(floor, 1.0f), 0);
  if (amount > floor && reportHpFloor_ && !hpFloorReported_) hpFloorReported_ = true;
  return true;
}

void Hero::halveHp(std::int32_t mode) {
  if (mode != 0) return;
  status_.setHp(std::max(status_.getHp() * 0.5f, 1.0f), 0);
}

namespace {

void keepHandle(ovn::WeakHandle& handle, const ActorBase* actor) {
  if (actor) {
    handle.assign(actor->getSelfHandle());
  } else {
    handle.release();
  }
}

ActorBase* lookUp(const ovn::WeakHandle& handle) { return handle.isAlive() ? handle.get<ActorBase>() : nullptr; }

}  // namespace

void Hero::storePendingDamage(const HitInfo& hit, const HitResult& result) {
  pendingHit_ = hit;
  keepHandle(pendingAttacker_, hit.attacker);
  keepHandle(pendingTarget_, hit.target);
  keepHandle(pendingShot_, hit.shot);
  pendingHit_.attacker = nullptr;
  pendingHit_.target = nullptr;
  pendingHit_.shot = nullptr;
  pendingResult_ = result;
  hasPendingDamage_ = true;
}

HitInfo Hero::pendingHit() const {
  HitInfo hit = pendingHit_;
  hit.attacker = lookUp(pendingAttacker_);
  hit.target = lookUp(pendingTarget_);
  hit.shot = lookUp(pendingShot_);
  return hit;
}

void Hero::applyPendingDamage() {
  if (hasPendingDamage_) clearCounterHold();
  pendingHit_ = HitInfo{};
  pendingAttacker_.release();
  pendingTarget_.release();
  pendingShot_.release();
  pendingResult_ = HitResult{};
  hasPendingDamage_ = false;
}

}  // namespace vask

/*
 * Runs a feeler through a cycle of hiding, surfacing near its target and attacking or burrowing
 * again. onUpdate makes sure there is a live target, applies a pending request and hands the frame
 * to the step of the current mode. All three modes count on setMode, which draws the countdown
 * and, on going under, gives back the reserved point. tryEmerge is the one place that reserves a
 * point and brings the feeler up, and the number of points reserved feeds back into how widely the
 * feelers scatter and how far a target may be before they burrow.
 */
#include "game/chara/control/enemy/enemy_controller_boss_feeler.h"

#include <cmath>
#include <cstdlib>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/damage/chara_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// A target with this bit of its class word is placed by its move
// collision's position.
constexpr std::uint32_t kTargetByMoveCollision = 0x400;
// The burrow distance (squared): an independent feeler's, and the others'
// before the crowd scale.
constexpr float kIndependentBurrowSq = 225.0f;
// 49 is a distance of 7. With 12 points reserved the crowd scale is 2, so the limit becomes 98, a
// distance of about 9.9.
constexpr float kBurrowSq = 49.0f;

float feelerDrawFrom(const EnemyUnitBase::Range& range) { return ovn::randomFloatRange(range.low, range.high); }

bool feelerIsDying(const ActorBase& actor) { return actor.hasActorFlag(ActorBase::kActorDefeated); }

// low + a draw up to high, on either side of centre.
float scatter(float centre, const EnemyUnitBase::Range& range, float scale) {
  // The scale stretches the upper end and leaves the lower one, so a crowd spreads outward without
  // coming closer to the centre.
  const float offset = ovn::randomFloatRange(range.low, range.high * scale);
  return ovn::randomRange(0, 1) == 0 ? centre + offset : centre - offset;
}

}  // namespace

bool EnemyControllerBossFeeler::isIndependent() const {
  return (enemy_->getFlags3() & Actor_EnemyBase::kIndependent) != 0;
}

float EnemyControllerBossFeeler::crowdScale(std::int32_t reserved) const {
  // The root keeps the growth slow: 4 reserved points give about 1.15 and 12 give 2.
  return reserved < 4 || isIndependent() ? 1.0f : std::sqrt(static_cast<float>(reserved) / 3.0f);
}

float EnemyControllerBossFeeler::randomUnderground() const {
  const EnemyUnitBase* unit = enemy_->getUnit();
  return unit ? feelerDrawFrom(unit->undergroundRange) : 0.0f;
}

void EnemyControllerBossFeeler::requestMode(std::int32_t mode) {
  // The inherited guard, engage, attack and hold requests use modes 2 to 4 and 1, so they all end
  // here without effect.
  if (mode > 7) EnemyControllerBase::requestMode(mode);
}

void EnemyControllerBossFeeler::setMode(std::int32_t mode) {
  if (mode < 8) return;
  // The base returns early when the mode is already current, but the switch below still runs, so
  // setting the same mode again draws a new countdown.
  EnemyControllerBase::setMode(mode);
  if (!enemy_) return;
  switch (mode) {
    case kModeUnderground:
      if (EnemyManager* enemies = EnemyManager::getInstance()) {
        // The serial is the key tryEmerge reserved the point under.
        enemies->releasePoints(static_cast<std::int32_t>(enemy_->getSerial()));
      }
      // An independent feeler keeps its old countdown. Coming from updateSurfaced that has already
      // run out, so it looks for a new point as soon as its withdrawal is over.
      if (!isIndependent()) modeTimer_ = randomUnderground();
      break;
    case kModeSurfaced: {
      const EnemyUnitBase* unit = enemy_->getUnit();
      modeTimer_ = unit ? feelerDrawFrom(unit->surfacedRange) : 0.0f;
      break;
    }
    default: modeTimer_ = 0.0f; break;
  }
}

void EnemyControllerBossFeeler::onUpdate(float dt) {
  Actor_EnemyBase* f = enemy_;
  if (!f || !f->canThinkNow()) return;
  ovn::WeakHandle handle;
  // Without a target the feeler takes the player, then asks again, since the steps below need a
  // handle that really resolves.
  if (!f->getTarget(handle)) {
    const GameTask* game = GameTask::getInstance();
    ovn::WeakHandle player;
    if (!game || !game->getPlayerRef(player).isAlive()) return;
    f->setTarget(player);
    if (!f->getTarget(handle)) return;
  }
  const ActorBase* target = handle.get<ActorBase>();
  if (!target->isActorActive() || feelerIsDying(*target)) {
    // With the target gone the mode steps stop. An unfinished state is left to end before the mode
    // goes underground and the point is released.
    if (f->getCurrentStateId() != STATE_ENEMY_BASE_WAIT && f->isCurrentStateFinished()) setMode(kModeUnderground);
    return;
  }
  applyModeRequest();
  switch (mode_) {
    case kModeUnderground: updateUnderground(dt); break;
    case kModeSurfaced: updateSurfaced(dt); break;
    case kModeAttacking: updateAttack(dt); break;
    default: break;
  }
}

void EnemyControllerBossFeeler::updateUnderground(float dt) {
  Actor_EnemyBase* f = enemy_;
  // The countdown does not run and collision stays as it is until the withdrawal has finished; the
  // part below then switches collision off.
  if (f->getCurrentStateId() == STATE_ENEMY_BASE_WITHDRAW) {
    if (f->isCurrentStateFinished()) f->changeState(STATE_ENEMY_BASE_RELAX, false, 0);
    return;
  }
  modeTimer_ -= dt;
  if (f->isCollisionEnabled()) f->setCollisionEnabled(false);
  if (modeTimer_ > 0.0f) return;

  const EnemyUnitBase* unit = f->getUnit();
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!unit || !enemies) return;
  const std::int32_t reserved = enemies->getReservedPointCount();
  // Too many feelers are up: wait a whole new interval instead of asking again every frame.
  if (reserved >= unit->maxFeelers && !isIndependent()) {
    modeTimer_ = randomUnderground();
    return;
  }
  ovn::WeakHandle handle;
  if (!f->getTarget(handle)) return;
  const ActorBase* target = handle.get<ActorBase>();
  Vector4 d = target->getPosition();
  if (target->getClassBits() & kTargetByMoveCollision) {
    const auto* model = dynamic_cast<const ActorSimpleModel*>(target);
    if (const CharaMoveCollision* body = model ? model->getMoveCollision() : nullptr) {
      d = *body->getResolvedPosition();
    }
  }

  Vector4 spot;
  // A marker spot that tryEmerge refuses is tried again next time, because emergedOnce_ is set on
  // success alone.
  if (emergedOnce_ || !findMarker(spot)) {
    const float s = crowdScale(reserved);
    spot = d;
    spot.x = scatter(d.x, unit->scatterXRange, s);
    spot.z = scatter(d.z, unit->scatterZRange, s);
  }
  if (tryEmerge(spot, d)) return;
  // After a refusal the next try comes after a fifth of an interval, or on the next frame for an
  // independent feeler.
  modeTimer_ = isIndependent() ? 0.0f : 0.2f * randomUnderground();
}

bool EnemyControllerBossFeeler::findMarker(Vector4& out) const {
  const EnemyUnitBase* unit = enemy_->getUnit();
  const float* number = unit ? unit->findNamedParam(kMarkerParam) : nullptr;
  const GadgetManager* gadgets = GadgetManager::getInstance();
  const GadgetGroup* group = gadgets ? gadgets->findGroup(enemy_->group_) : nullptr;
  if (!number || !group) return false;
  const long wanted = static_cast<long>(*number);
  for (const GadgetBase* gadget : group->collectGadgetsOfType(GadgetGroup::kTypeParmanent)) {
    if (gadget->getDataKind() != GadgetGroup::kKindMarker) continue;
    const char* label = gadget->label_.c_str();
    char* end = nullptr;
    const long value = std::strtol(label, &end, 10);
    // strtol returns 0 for a label without a number, which would match marker 0; comparing end
    // with label rules that out. A label such as 12a still reads as 12.
    if (end != label && value == wanted) {
      out = gadget->getPosition();
      return true;
    }
  }
  return false;
}

// The caller has checked the enemy manager and the unit, which are used here without a test. Each
// refusal comes before the first change, so a false leaves the feeler and the reservations as they
// were.
bool EnemyControllerBossFeeler::tryEmerge(Vector4 spot, const Vector4& d) {
  Actor_EnemyBase* f = enemy_;
  EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyUnitBase* unit = f->getUnit();
  const bool independent = isIndependent();
  if (!enemies->isPointFree(spot, independent)) return false;
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    // Both ends lie 1 above the target's own height, because the ground height at the spot is not
    // known yet.
    const Vector4 from{d.x, d.y + 1.0f, d.z, 0.0f};
    const Vector4 to{spot.x, d.y + 1.0f, spot.z, 0.0f};
    if (collision->rayTestNearest(from, to, 3, nullptr, &hits) && hits.count() > 0) return false;
  }
  float ground = 0.0f;
  if (!probeGroundHeight(unit->collisionId, spot, 10.0f, -10.0f, ground, false)) return false;
  spot.y = ground;
  // Reserved after the ground height is filled in, so the stored point is the one the feeler
  // stands on.
  enemies->reservePoint(static_cast<std::int32_t>(f->getSerial()), spot, independent);
  f->warpTo(spot);
  // The move collision has a position of its own and must be moved along with the actor.
  if (CharaMoveCollision* body = f->getMoveCollision()) body->warp(spot, true);
  const Vector4 toTarget = d - spot;
  Vector4 rotation = f->getRotation();
  const float across = std::sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
  // A feeler exactly on its target keeps its rotation, as there is no direction to take. Otherwise
  // a target 3 across and 3 up gives a pitch of about -0.785.
  if (across > 0.0f || toTarget.y != 0.0f) {
    rotation.x = -std::atan2(toTarget.y, across);
    rotation.y = std::atan2(toTarget.x, toTarget.z);
  }
  f->setRotation(rotation);
  f->changeState(STATE_ENEMY_BASE_THREAT, false, 0);
  setMode(kModeSurfaced);
  f->setCollisionEnabled(true);
  emergedOnce_ = true;
  return true;
}

void EnemyControllerBossFeeler::updateSurfaced(float dt) {
  Actor_EnemyBase* f = enemy_;
  // The surfaced countdown starts after the threat motion has ended.
  if (f->getCurrentStateId() == STATE_ENEMY_BASE_THREAT) {
    f->setFaceTarget(false);
    if (f->isCurrentStateFinished()) f->returnToIdle();
    return;
  }
  f->setFaceTarget(true);
  modeTimer_ -= dt;
  if (modeTimer_ > 0.0f) return;
  ovn::WeakHandle handle;
  if (!f->getTarget(handle)) return;
  const EnemyManager* enemies = EnemyManager::getInstance();
  const std::int32_t reserved = enemies ? enemies->getReservedPointCount() : 0;
  const float limit = isIndependent() ? kIndependentBurrowSq : kBurrowSq * crowdScale(reserved);
  const Vector4 offset = handle.get<ActorBase>()->getPosition() - f->getPosition();
  if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z > limit) {
    f->changeState(STATE_ENEMY_BASE_WITHDRAW, false, 0);
    // The point is free for others from here on, while the withdrawal is still playing.
    setMode(kModeUnderground);
  } else {
    setMode(kModeAttacking);
  }
}

void EnemyControllerBossFeeler::updateAttack(float dt) {
  Actor_EnemyBase* f = enemy_;
  switch (f->getCurrentStateId()) {
    case STATE_ENEMY_BASE_WAIT:
      f->setFaceTarget(true);
      if (f->pickAttackCommand(false, false)) {
        f->changeState(STATE_ENEMY_BASE_ATTACK, false, 0);
      } else {
        // No command fits now, so the feeler stays up for a newly drawn surfaced interval before
        // trying again.
        setMode(kModeSurfaced);
      }
      break;
    case STATE_ENEMY_BASE_ATTACK:
      f->setFaceTarget(false);
      // Facing the target is switched off during the attack, which leaves the turning to this
      // call.
      f->turnToTargetDuringAttack(dt);
      if (f->isCurrentStateFinished()) {
        f->returnToIdle();
        setMode(kModeSurfaced);
      }
      break;
    default:
      f->setFaceTarget(false);
      // Another state may have interrupted the attack. The mode is kept, so a command is picked
      // once the feeler waits again.
      if (f->isCurrentStateFinished()) f->returnToIdle();
      break;
  }
}

}  // namespace vask

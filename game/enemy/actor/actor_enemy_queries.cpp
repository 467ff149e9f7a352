// What the controllers, the enemy states and the battle units ask of an
// enemy: its target, its home in the unit's formation, whether it stands
// near its unit, sending it back, falling and turning.
#include <cmath>

#include "engine/core/vector_math.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Word 1 of an actor's flags: the stage's support character.
constexpr std::uint32_t kSupportCharacter = 0x2000000;
// Closer than this (squared, 3-D) the turn has no bearing to follow.
constexpr float kTurnNearSq = 0.010000001f;
constexpr float kTurnNearAnswer = 0.01f;
// Bearings below this are not worth a turn.
constexpr float kTurnDeadZone = ovn::math::kTwoPi / 360.0f * 5.0f;
constexpr std::uint32_t kStateFallDown = 35;
constexpr std::int32_t kCulledStepValue = 44;
constexpr float kDefaultCulledStep = 0.2f;

// Stays the enemy's target: alive, its task not suspended, not a support
// character (by flag or by its controller) and not refusing targeting.
bool isTargetableHandle(const ovn::WeakHandle& handle) {
  if (!handle.isAlive()) return false;
  const ActorBase* actor = handle.get<ActorBase>();
  return actor && !actor->isSuspended() && !actor->hasActorFlag(kSupportCharacter) &&
         actor->getControllerKind() != CON_SUPPORT_HERO && !actor->isExcludedFromTargeting(0);
}

float horizontalDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// States that carry the enemy themselves: a fall would cut them short.
bool keepsOwnFall(std::uint32_t state) {
  switch (state) {
    case 6: case 8: case 9: case 13: case 15: case 18: case 25: case 26: case 27: case 30: case 31: case 35:
    case 40: case 45: case 46: case 47: case 48: case 50: case 51:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Actor_EnemyBase::getTarget(ovn::WeakHandle& out) {
  if (!isTargetableHandle(target_)) target_.release();
  out = target_;
  return out.isAlive();
}

void Actor_EnemyBase::setTarget(const ovn::WeakHandle& target) {
  if (isTargetableHandle(target)) target_ = target;
}

bool Actor_EnemyBase::getUnitTarget(ovn::WeakHandle& out) {
  if (unit_ && unit_->getTarget(out)) return true;
  return getTarget(out);
}

void Actor_EnemyBase::getHomePosition(Vector4& out) const {
  if (controlFlags_ & kControlApproachPoint) {
    out = approachPoint_;
  } else if (unit_) {
    out = unit_->getAnchor() + formationOffset_;
  } else {
    out = getPosition();
  }
}

bool Actor_EnemyBase::isNearUnit(float scale) const {
  if (!unit_) return false;
  const Vector4& at = getPosition();
  const Vector4& anchor = unit_->getAnchor();
  if (horizontalDistance(at, anchor) > scale * unit_->getRadius() + 0.1f) return false;
  const float dy = at.y - anchor.y;
  return charaId_ != 505 || dy * dy <= 0.09f;
}

void Actor_EnemyBase::returnToUnit() {
  if (!unit_) return;
  std::uint32_t state = STATE_ENEMY_BASE_WALK;
  if (!isBigEnemy()) {
    Vector4 home;
    getHomePosition(home);
    const Vector4 d = home - getPosition();
    if (unit_->getUnitMode() == UnitModeMachine::MODE_ATTACK ||
        d.x * d.x + d.y * d.y + d.z * d.z > runSpeed_ * runSpeed_) {
      state = STATE_ENEMY_BASE_RUN;
    }
  }
  changeState(state, false, 0);
}

void Actor_EnemyBase::startFallDown() {
  if (!keepsOwnFall(getCurrentStateId())) changeState(kStateFallDown, false, 0);
}

bool Actor_EnemyBase::isCulledStepDue() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return culledTime_ >= (enemies ? enemies->getUnitParam().getFloat(kCulledStepValue) : kDefaultCulledStep);
}

float Actor_EnemyBase::turnTowards(float dt, const Vector4& point, float factor) {
  const Vector4 d = point - position_;
  if (d.x * d.x + d.y * d.y + d.z * d.z < kTurnNearSq) return kTurnNearAnswer;
  const float bearing = signedAngleToTarget(position_, rotation_.y, point);
  if (std::fabs(bearing) < kTurnDeadZone) return bearing;
  const float step = std::fmin(std::fabs(factor * turnSpeed_ * dt), std::fabs(bearing));
  float yaw = wrapAngle(rotation_.y + std::copysign(step, bearing));
  if (yaw <= -ovn::math::kPi) yaw = ovn::math::kPi;
  rotation_.y = yaw;
  return yaw;
}

}  // namespace vask

/*
 * Turns a shot toward one attach point of a target actor, which findTarget picks and holds by a
 * weak handle. onFire makes the first search and sets the state; move then goes from waiting to
 * homing to straight, and no branch of move leaves the straight state. While homing, steer changes
 * rotation_ and forward_ before move builds the displacement from forward_, so a turn counts in
 * the same frame.
 */
#include "game/chara/shot/shot_homing.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kHomingDegrees = 2.0f * math::kPi / 360.0f;

// One angle turned toward goal by at most rate per 1/30 s.
float turnToward(float current, float goal, float rate, float dt) {
  const float e = math::wrapAngleToPi(goal - current);
  // An error above rate is closed in steps scaled by dt: rate 0.1 at dt 1/60 turns 0.05. An error
  // within rate is closed at once. Wrapping the difference first makes the turn take the short way
  // across pi.
  const float step = std::fabs(e) > rate ? std::copysign(rate * dt * 30.0f, e) : e;
  return math::wrapAngleToPi(current + step);
}

bool inPlay(const ActorBase& actor) {
  return !(actor.getActorFlags() & ActorBase::kActorDefeated) && actor.isActorActive();
}

}  // namespace

Shot_Homing::Shot_Homing(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  const ShotData data = row();
  homingDelay_ = data.homingDelay();
  homingTime_ = data.homingTime();
  pitchRate_ = data.homingPitchRate() * kHomingDegrees;
  yawRate_ = data.homingYawRate() * kHomingDegrees;
}

Shot_Homing::~Shot_Homing() {
  if (ActorBase* target = getHomingTarget()) {
    AttachPoint* points = target->getAttachPoints();
    if (points && targetPoint_ >= 0 && targetPoint_ < target->getAttachPointCount()) {
      std::uint8_t& claims = points[targetPoint_].flags[1];
      // The test keeps a count that is already zero from wrapping to 255.
      if (claims > 0) --claims;
    }
  }
  target_.release();
}

ActorBase* Shot_Homing::getHomingTarget() const { return target_.isAlive() ? target_.get<ActorBase>() : nullptr; }

void Shot_Homing::onFire() {
  findTarget();
  homingState_ = homingDelay_ <= 0.0f ? kHomingOn : kHomingWait;
}

void Shot_Homing::move(float dt) {
  if (homingState_ == kHomingWait) {
    homingTimer_ += dt;
    if (homingTimer_ >= homingDelay_) {
      // From here the same timer counts the homing time. Steering can begin next frame, since this
      // branch does none.
      homingTimer_ = 0.0f;
      homingState_ = kHomingOn;
    }
  } else if (homingState_ == kHomingOn) {
    bool timeUp = false;
    // A negative time skips the timer; a time of 0 is up on the first homing frame, before any
    // steering.
    if (homingTime_ >= 0.0f) {
      homingTimer_ += dt;
      timeUp = homingTimer_ >= homingTime_;
    }
    if (timeUp || (flags2_ & kShotHasHit)) {
      homingState_ = kHomingStraight;
    } else if (const ActorBase* target = getHomingTarget()) {
      // Checked on each homing frame, so a point that is disabled or taken in flight ends the
      // homing, as does a target that leaves play.
      if (pointState(target, targetPoint_) != 0) {
        homingState_ = kHomingStraight;
      } else {
        steer(dt);
      }
    } else if (targetFound_) {
      homingState_ = kHomingStraight;  // the target is lost for good
    } else {
      // While no target is held the search runs again each frame; a target found here is first
      // steered at on the next one.
      targetFound_ = findTarget() ? 1 : 0;
    }
  }
  Vector4 d = forward_ * (dt * speed_);
  d.w = 0.0f;
  displacement_ = d;
}

void Shot_Homing::steer(float dt) {
  // Not tested for null: move calls this only after it has found the target alive in the same
  // frame.
  ActorBase* target = getHomingTarget();
  Vector4 a = math::normalize3(target->getAttachPointPosition(targetPoint_) - position_);
  math::directionToAngles(a);
  const float yaw = turnToward(rotation_.y, a.y, yawRate_, dt);
  const float pitch = turnToward(rotation_.x, a.x, pitchRate_, dt);
  rotation_ = Vector4{pitch, yaw, rotation_.z, 0.0f};
  forward_ = math::makeRotationFromAngles(rotation_).row[2];
}

std::int32_t Shot_Homing::pointState(const ActorBase* target, std::int32_t index) {
  if (!target || !inPlay(*target) || target->isSuspended()) return -1;
  const std::int32_t count = target->getAttachPointCount();
  const AttachPoint* points = target->getAttachPoints();
  if (count <= 0 || !points) return 0;
  if (index < 0 || index >= count || !points[index].used) return -1;
  return points[index].flags[0] ? 2 : 0;
}

bool Shot_Homing::findTarget() {
  ActorManager* manager = ActorManager::getInstance();
  ActorBase* lockOn = nullptr;
  if (const auto* owner = dynamic_cast<const ActorMajor*>(ownerActor())) lockOn = owner->getLockOnTarget();

  // Whether another live homing shot follows point of candidate (line mode:
  // two shots spread over the points rather than both following the best).
  const auto followed = [this, manager](const ActorBase* candidate, std::int32_t point) {
    const std::int32_t count = manager ? manager->getActorCount(kCategoryShot) : 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto* other = dynamic_cast<const Shot_Homing*>(manager->getActor(kCategoryShot, i, true));
      if (other && other != this && !other->isDead() && other->targetPoint_ == point &&
          other->getHomingTarget() == candidate) {
        return true;
      }
    }
    return false;
  };

  ActorBase* best = nullptr;
  std::int32_t bestPoint = 0;
  float bestMeasure = 0.0f;
  const auto consider = [&](ActorBase* candidate) {
    if (!inPlay(*candidate)) return;
    const std::int32_t points = candidate->getAttachPointCount();
    for (std::int32_t j = 0; j < points; ++j) {
      if (pointState(candidate, j) != 0) continue;
      const Vector4 p = candidate->getAttachPointPosition(j) - position_;
      float m = 0.0f;
      if (lockOn) {
        m = math::dot3Scalar(p, p);
      } else {
        // s is the distance along the line of flight and off is what remains across it. Facing +z
        // from the origin, a point at (3, 0, 4) gives s = 4 and m = 9. A point behind gets -1,
        // which the test below drops.
        const float s = math::dot3Scalar(p, forward_);
        const Vector4 off = p - forward_ * s;
        m = s >= 0.0f ? math::dot3Scalar(off, off) : -1.0f;
      }
      // With a lock-on target, points that other shots follow are still accepted, so several shots
      // may share one.
      if (!(m > 0.0f) || (!lockOn && followed(candidate, j))) continue;
      if (!best || m < bestMeasure) {
        best = candidate;
        bestPoint = j;
        bestMeasure = m;
      }
    }
  };

  if (lockOn) {
    consider(lockOn);
  } else if (manager && manager->beginFighterCursor()) {
    ActorBase* candidate = nullptr;
    while (manager->nextFighter(candidate)) {
      if (!candidate || candidate->isSuspended() || !inPlay(*candidate) || !candidate->isPresent() ||
          candidate->getTeam() == team_) {
        continue;
      }
      consider(candidate);
    }
  }
  if (!best) return false;

  target_.assign(best->getSelfHandle());
  targetPoint_ = bestPoint;
  if (AttachPoint* points = best->getAttachPoints(); points && bestPoint < best->getAttachPointCount()) {
    points[bestPoint].flags[1] = 1;
  }
  return true;
}

}  // namespace vask

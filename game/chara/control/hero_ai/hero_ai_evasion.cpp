// The hero AI's waiting, guarding, evading, climbing and air recovery: the
// wait, guard and evade commands picked from the mode's lists, the wait
// point near the target, the five evade patterns, the special attack with
// its back-off, and the guard the hero asks for when it is hit.
#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::uint16_t kStageFilter = 3;
constexpr std::int32_t kCodeMove = 2;
constexpr std::int32_t kCodeJump = 5;
constexpr std::int32_t kAiEvasionCodeDash = 11;
constexpr float kDegree = ovn::math::kPi / 180.0f;
// The evade kinds of the patterns.
constexpr std::int32_t kEvadeFarAway = 1;
constexpr std::int32_t kEvadeJumpOver = 2;
constexpr std::int32_t kEvadeBackOff = 3;
constexpr std::int32_t kEvadeJumps = 4;
constexpr std::int32_t kEvadeLook = 5;
// Phases of the back-off: the first landing (3), finished (4).
constexpr std::int32_t kBackOffLanded = 3;
constexpr std::int32_t kBackOffDone = 4;
// The owner's flag word 1 bits that keep the special attack unprotected.
constexpr std::uint32_t kProtectBlocked = 0x8 | 0x10;
constexpr std::int32_t kClassDashing = 4;

// Height is ignored and the result stays squared, so callers compare it with squared limits:
// 100.0f stands for 10 units, 25.0f for 5.
float flatDistanceSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The yaw of the horizontal direction from one point to another.
float yawTowards(const Vector4& from, const Vector4& to) { return std::atan2(to.x - from.x, to.z - from.z); }

// A point at distance along yaw from centre, at the centre's height.
Vector4 pointAlong(const Vector4& centre, float yaw, float distance) {
  // Yaw 0 points along +z and a quarter turn along +x, which matches the atan2(x, z) order in
  // yawTowards, so the two can be chained without an offset.
  return Vector4{centre.x + std::sin(yaw) * distance, centre.y, centre.z + std::cos(yaw) * distance, 0.0f};
}

Vector4 headingOf(float yaw) { return Vector4{0.0f, yaw, 0.0f, 0.0f}; }

// A ray from the owner towards point, both at the owner's height plus 1 m:
// true when it hits the stage, point then the hit position.
bool rayFromOwner(const Hero& owner, Vector4& point) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  // Without a collision manager the way counts as clear, and point stays as the caller gave it.
  if (!collision) return false;
  const float height = owner.getPosition().y + 1.0f;
  const Vector4 from{owner.getPosition().x, height, owner.getPosition().z, 0.0f};
  const Vector4 to{point.x, height, point.z, 0.0f};
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kStageFilter, nullptr, &hits) || hits.count() == 0) return false;
  // point is overwritten only on a hit, so callers may ignore the result and use whichever point
  // comes back. After a miss it keeps its own height, not the ray's.
  point = hits.at(0).position;
  return true;
}

// The weighted pick of the command lists: the first command whose running
// sum of weights reaches a draw over their sum; null without candidates.
template <class Command, class Admit>
const Command* pickWeighted(const ovn::SimpleVector<Command>& list, Admit admit) {
  // Two passes over the same list, so admit must give the same answer for a command both times.
  // With weights 1 and 3 the sum is 4; a draw of 2.5 passes over the first command (running 1) and
  // returns the second (running 4).
  float sum = 0.0f;
  const Command* last = nullptr;
  for (const Command& command : list) {
    if (!admit(command)) continue;
    sum += command.weight;
    last = &command;
  }
  const float x = ovn::randomFloatRange(0.0f, sum);
  if (!last) return nullptr;
  float running = 0.0f;
  for (const Command& command : list) {
    if (!admit(command)) continue;
    running += command.weight;
    // The comparison includes equality, so a draw of exactly 0 returns the first admitted command
    // even if its weight is 0.
    if (running >= x) return &command;
  }
  return last;  // rounding never leaves the sum unreached
}

bool motionFinished(const Hero& owner) {
  const MotionCommandRuntime* motion = owner.getMotionCommand();
  // An owner without a motion command counts as finished, so a caller that waits for the end isn't
  // held up by a motion that doesn't exist.
  return !motion || motion->isEnded();
}

}  // namespace

// ---- Choices -----------------------------------------------------------------------------------------------

float ControllerEnemyHeroAi::chooseWaitPoint() {
  // Returns how long to wait and leaves the place in destination_. With no command to pick it
  // returns 0 and touches neither the guard values nor the old destination.
  const HeroAiWaitCommand* chosen =
      pickWeighted(tables_.waitCommands[attackListMode()], [](const HeroAiWaitCommand&) { return true; });
  if (!chosen) return 0.0f;
  const float time = ovn::randomFloatRange(chosen->minTime, chosen->maxTime);
  guardChance_ = chosen->guardChance;
  guardLength_ = chosen->guardLength;
  actionFlags_ &= ~kDestinationKept;
  const Hero* owner = ownerHero();
  if (!owner) return time;
  const Vector4 target = targetPoint();
  // The angle is taken from the target to the owner, so the 60 degrees to either side cover a
  // sector on the hero's own side of the target and the way there doesn't lead past it.
  const float away = yawTowards(target, owner->getPosition());
  const float minimum = chosen->minDistance * chosen->minDistance;
  for (std::int32_t attempt = 0; attempt < 10; ++attempt) {
    const float yaw = away + ovn::randomFloatRange(-60.0f * kDegree, 60.0f * kDegree);
    Vector4 point = pointAlong(target, yaw, ovn::randomFloatRange(chosen->minDistance, chosen->maxDistance));
    if (rayFromOwner(*owner, point)) {
      // Against a wall the point stands on the ground below the hit.
      jux::CollisionHitList hits;
      // The instance needs no null test here, because rayFromOwner returns true only when it
      // exists.
      const Vector4 below{point.x, point.y - 100.0f, point.z, 0.0f};
      if (jux::CollisionManager::instance_->rayTestNearest(point, below, kStageFilter, nullptr, &hits) &&
          hits.count() != 0) {
        point = hits.at(0).position;
        point.y += 1.0f;
      }
    }
    // Measured again after the ray, since a wall may have pulled the point in. With a minimum of 5
    // and a point drawn at 8, a hit 4 from the target gives 16, which is not above 25, and another
    // try follows.
    range_ = flatDistanceSq(point, target);
    if (range_ > minimum) {
      destination_ = point;
      return time;
    }
  }
  // Ten failed tries make the hero's own position the wait point. range_ then still holds the
  // value of the last rejected point.
  destination_ = owner->getPosition();
  return time;
}

void ControllerEnemyHeroAi::chooseGuard() {
  const HeroAiGuardCommand* chosen =
      pickWeighted(tables_.guardCommands[attackListMode()], [](const HeroAiGuardCommand&) { return true; });
  actionFlags_ &= ~kDestinationKept;
  // Without a guard command the previous guardTime_, guardChance_ and guardLength_ stay in force.
  if (!chosen) return;
  guardTime_ = chosen->guardTime;
  guardChance_ = chosen->guardChance;
  guardLength_ = chosen->guardLength;
}

bool ControllerEnemyHeroAi::chooseEvade() {
  evadeKind_ = 0;
  const Hero* owner = ownerHero();
  if (!owner) return false;
  const float distance = flatDistanceSq(owner->getPosition(), targetPoint());
  const HeroAiEvadeCommand* chosen =
      pickWeighted(tables_.evadeCommands[attackListMode()], [distance](const HeroAiEvadeCommand& command) {
        return command.minDistance <= distance && distance <= command.maxDistance;
      });
  if (!chosen) return false;
  for (std::int32_t i = 0; i < kMoveParams; ++i) {
    // Parameters the command doesn't give become 0, so a pattern never reads what an earlier evade
    // left in the array. A list of three values fills entries 0 to 2 and clears the rest.
    moveParams_[i] = static_cast<std::uint32_t>(i) < chosen->params.count() ? chosen->params[i] : 0.0f;
  }
  guardChance_ = chosen->guardChance;
  guardLength_ = chosen->guardLength;
  evadeKind_ = heroAiEvadeKind(chosen->pattern);
  // Kind 0 means no evade. The two patterns that need a point look for it here, so a failed search
  // is reported to the caller at once instead of surfacing while the evade runs. The guard values
  // have already been replaced by then.
  if (evadeKind_ == kEvadeFarAway && !findFarAwayPoint()) evadeKind_ = 0;
  if (evadeKind_ == kEvadeJumps) {
    setUpJumps();
    // Raised before the search because findJumpPoint multiplies step_ by the angle step, which
    // moves the first jump away from the bearing stored by setUpJumps.
    ++step_;
    if (!findJumpPoint()) evadeKind_ = 0;
  }
  return evadeKind_ != 0;
}

bool ControllerEnemyHeroAi::findFarAwayPoint() {
  const Hero* owner = ownerHero();
  if (!owner) return false;
  const Vector4 target = targetPoint();
  // The heading runs from the owner through the target, so an angle of 0 puts the point on the far
  // side of the target. Parameters 0 and 1 bound the angle in radians, 2 and 3 the distance from
  // the target.
  const float heading = yawTowards(owner->getPosition(), target);
  for (std::int32_t attempt = 0; attempt < 3; ++attempt) {
    const float yaw = heading + ovn::randomFloatRange(moveParams_[0], moveParams_[1]);
    Vector4 point = pointAlong(target, yaw, ovn::randomFloatRange(moveParams_[2], moveParams_[3]));
    rayFromOwner(*owner, point);
    range_ = flatDistanceSq(point, target);
    // A wall hit too close to the target fails this test and costs one of the three tries. Only an
    // accepted point reaches destination_, so a failed search leaves the old one.
    if (range_ > moveParams_[2] * moveParams_[2]) {
      destination_ = point;
      return true;
    }
  }
  return false;
}

// Freezes the centre and the starting bearing for the whole series: later jumps are laid around
// storedPoint_ even when the target has moved on.
void ControllerEnemyHeroAi::setUpJumps() {
  const Hero* owner = ownerHero();
  if (targetActor()) {
    storedPoint_ = targetPoint();
    if (owner) angleLimit_ = yawTowards(storedPoint_, owner->getPosition());
  }
  count_ = ovn::randomRange(static_cast<std::int32_t>(moveParams_[0]), static_cast<std::int32_t>(moveParams_[1]));
  // Despite its name sideSign_ holds the full angle between two jumps, in radians. The draw below
  // mirrors it in about half of the cases, so the series can run round the target either way.
  sideSign_ = ovn::randomFloatRange(moveParams_[4], moveParams_[5]);
  if (ovn::randomFloatRange(0.0f, 100.0f) > 50.0f) sideSign_ = -sideSign_;
}

bool ControllerEnemyHeroAi::findJumpPoint() {
  const Hero* owner = ownerHero();
  if (!owner) return false;
  const Vector4 target = targetPoint();
  for (std::int32_t attempt = 0; attempt < 3; ++attempt) {
    // The angle grows with step_: with angleLimit_ 0 and sideSign_ 0.5, step 1 lies at 0.5 and
    // step 2 at 1.0 radians. It is the same for all three tries, which differ only in the distance
    // drawn.
    const float yaw = angleLimit_ + static_cast<float>(step_) * sideSign_;
    Vector4 point = pointAlong(storedPoint_, yaw, ovn::randomFloatRange(moveParams_[2], moveParams_[3]));
    rayFromOwner(*owner, point);
    // Checked against where the target is now, not against the stored centre, so a jump that would
    // land next to a target that has moved is refused.
    range_ = flatDistanceSq(point, target);
    if (range_ > moveParams_[2] * moveParams_[2]) {
      destination_ = point;
      return true;
    }
  }
  return false;
}

void ControllerEnemyHeroAi::faceTarget() {
  Hero* owner = ownerHero();
  const Vector4 point = targetPoint();
  // A target point of exactly zero is treated as no target, and the hero keeps its heading.
  if (!owner || (point.x == 0.0f && point.y == 0.0f && point.z == 0.0f)) return;
  // On the same spot there is no direction: atan2(0, 0) gives 0 and would snap the hero to yaw 0.
  if (flatDistanceSq(point, owner->getPosition()) > 0.0f) {
    owner->setRotation(headingOf(yawTowards(owner->getPosition(), point)));
  }
}

// ---- Steps ---------------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::wait(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  // Three phases: walk to the wait point, turn to the target, then stand until timerA_ runs out.
  // timerA_ isn't set here, so it must hold the waiting time before the last phase begins.
  if (phase_ == 0) {
    bool jumpEdge = false;
    const Vector4 step = stepPointTowards(destination_, dt, jumpEdge);
    // A squared limit: the walk ends once the step point is within about 3.16 units of the
    // destination. The turn then starts in the same frame, as phase 1 is tested right below.
    if (flatDistanceSq(step, destination_) >= 10.0f) {
      writeCode(kCodeMove);
      faceTowards(*owner, step, 1.0f, false);
      return;
    }
    phase_ = 1;
  }
  if (phase_ == 1) {
    const Vector4 point = targetPoint();
    // 70 * 0.2 gives a tolerance of 14 degrees to either side.
    if (std::fabs(signedAngleToTarget(owner->getPosition(), owner->getRotation().y, point)) < 70.0f * 0.2f * kDegree) {
      phase_ = 2;
    } else {
      writeCode(kCodeMove);
      faceTowards(*owner, point, 1.0f, false);
    }
    // Left in both cases, so the waiting time starts to run only in the frame after the hero faces
    // the target.
    return;
  }
  timerA_ -= dt;
  writeCode(0);
  setStick(0.0f, owner->getRotation());
  if (timerA_ <= 0.0f) stopAndSearch();
}

void ControllerEnemyHeroAi::climb(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  const Vector4 point = targetPoint();
  if (point.y - owner->getPosition().y > 0.2f) {
    // The first jump is immediate, later ones need more than 0.25 s since the last, and code 0 is
    // written in between. At 0.1 s a frame the timer reads 0.1, 0.2 and 0.3 after a jump, so every
    // third frame jumps.
    if (step_ == 0 || timerA_ > 0.25f) {
      writeCode(kCodeJump);
      ++step_;
      timerA_ = 0.0f;
    } else {
      writeCode(0);
    }
    timerA_ += dt;
    faceTowards(*owner, point, 1.0f, false);
    return;
  }
  stop();
  resetAttackCommand();
  // A range of practically zero is replaced by 2 before the approach starts.
  if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
  action_ = kActionApproach;
}

void ControllerEnemyHeroAi::guard(float dt) {
  Hero* owner = ownerHero();
  const ActorBase* target = targetActor();
  if (!owner || !target) return;
  // Measured from the target's heading to the hero, so it tells whether the target faces the hero,
  // not the reverse.
  const float a = signedAngleToTarget(target->getPosition(), target->getRotation().y, owner->getPosition());
  // Counts only while the hero really is in its guard, so the time the guard takes to come up
  // doesn't use up guardTime_.
  if (owner->getActionMode() == kClassGuarding) guardElapsed_ += dt;
  commandInput_.addButtons(kButtonGuard);
  // An attack coming from within 65 degrees of the target's front restarts the quiet time, which
  // keeps the guard up as long as the attack lasts.
  if (std::fabs(a) < 65.0f * kDegree && target->getActionMode() == kClassAttacking) {
    timerA_ = 0.0f;
    return;
  }
  timerA_ += dt;
  // Both times must have passed: guardLength_ since the last such attack and guardTime_ in guard
  // overall. With 0.5 and 1.0, an attack that ends after 2 s of guarding lets the guard drop 0.5 s
  // later.
  if (timerA_ < guardLength_ || guardElapsed_ < guardTime_) return;
  commandInput_.clearButtons();
  guardElapsed_ = 0.0f;
  if (target->getActionMode() == kClassAirRecovery) {
    // The attacker recovers: strike back at once.
    resetAttackCommand();
    if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
    changeAction(kActionAttack);
    actionFlags_ |= kReaimNextToken;
  } else {
    stopAndSearch();
  }
}

// Returns true only when this hit starts a new guard. A hit during a guard just extends it, by
// restarting guardElapsed_.
bool ControllerEnemyHeroAi::onDamaged() {
  if (action_ == kActionGuard) {
    // Hits that follow within 0.33 s belong to one repeat, so a fast combo doesn't drive
    // guardRepeats_ up hit by hit.
    if (guardRepeatTime_ > 0.33f) {
      ++guardRepeats_;
      guardRepeatTime_ = 0.0f;
    }
    guardElapsed_ = 0.0f;
    return false;
  }
  const Hero* owner = ownerHero();
  if (!owner) return false;
  const std::int32_t actionClass = owner->getActionMode();
  if (actionClass != kClassWaiting && actionClass != kClassMoving) return false;
  const float r = ovn::randomFloatRange(0.0f, 100.0f);
  // The chance is a percentage plus the bonus: 20 and 15 let a draw up to 35 guard. While
  // getUpGuardTime_ runs the draw can't refuse the guard.
  if (r > guardChanceBonus_ + guardChance_ && !(getUpGuardTime_ > 0.0f)) {
    // Hits in quick succession make the next guard likelier.
    if (guardBonusTimer_ < 0.8f && --guardBonusCountdown_ < 0) {
      guardChanceBonus_ += tables_.decision[attackListMode()].guardBonusStep;
    }
    return false;
  }
  stop();
  chooseGuard();
  faceTarget();
  action_ = lastMainAction_ = kActionGuard;
  // Has to follow chooseGuard, which writes the guard time of the command it picked.
  guardTime_ = 1.0f;
  commandInput_.addButtons(kButtonGuard);
  guardRepeats_ = 1;
  guardBonusTimer_ = 0.0f;
  return true;
}

void ControllerEnemyHeroAi::drawAirRecovery() {
  if (ovn::randomFloatRange(0.0f, 100.0f) > modeBlock_.airRecoverChance) return;
  stop();
  action_ = kActionAirRecovery;
  airRecoverDelay_ = modeBlock_.airRecoverDelay;
  actionFlags_ &= ~kObstacleBehind;
}

void ControllerEnemyHeroAi::airRecover(float dt) {
  const Hero* owner = ownerHero();
  if (!owner) return;
  if (phase_ == 0) {
    // Phase 0 sits out the delay while the hero is still being hit; the press that asks for the
    // recovery comes once, when the delay is used up.
    if (owner->getActionMode() != kClassDamaged) {
      // Down or up before the delay ran out: nothing to recover from.
      stopAndSearch();
      return;
    }
    airRecoverDelay_ -= dt;
    if (airRecoverDelay_ > 0.0f) return;
    clearInput();
    commandInput_.addButtons(kButtonActionPressed);
    phase_ = 1;
    timerA_ = 2.0f;
    return;
  }
  timerA_ -= dt;
  // Goes on when the motion has ended or after 2 s, whichever comes first, so a motion that never
  // reports its end can't hold the hero here.
  if (timerA_ > 0.0f && !motionFinished(*owner)) return;
  // Cleared so that pressureResponse doesn't find the limit still exceeded and answer the next hit
  // with another forced recovery.
  pressure_ = 0.0f;
  const float r = ovn::randomFloatRange(0.0f, 100.0f);
  // One draw splits three ways: 15 percent guard, 15 percent approach, 70 percent search.
  if (r < 15.0f) {
    changeAction(kActionGuard);
  } else if (r < 30.0f) {
    stop();
    resetAttackCommand();
    if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
    action_ = kActionApproach;
  } else {
    stopAndSearch();
  }
}

void ControllerEnemyHeroAi::evade(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  switch (evadeKind_) {
    case kEvadeFarAway:
      evadeFarAway(*owner, dt);
      break;
    case kEvadeJumpOver:
      evadeJumpOver(*owner, dt);
      break;
    case kEvadeBackOff:
      // With one repeat the first landing brings step_ to 0 and ends the back-off, so this evade
      // never enters kBackOffLanded, a phase that doesn't leave by itself.
      backOff(*owner, dt, 1, 7.0f);
      break;
    case kEvadeJumps:
      evadeJumps(*owner, dt);
      break;
    case kEvadeLook: {
      faceTarget();
      writeCode(0);
      setStick(0.0f, owner->getRotation());
      timerA_ += dt;
      const Vector4 apart = targetPoint() - owner->getPosition();
      const bool near = apart.x * apart.x + apart.y * apart.y + apart.z * apart.z < range_;
      // timerB_ is the shortest look and timerC_ the longest: after timerB_ the look ends as soon
      // as the target is near, and after timerC_ wherever it is. Near compares the squared
      // distance, height included, with range_.
      if (timerA_ > timerB_ && (near || timerA_ > timerC_)) stopAndSearch();
      break;
    }
    default:
      stopAndSearch();
      break;
  }
}

void ControllerEnemyHeroAi::evadeFarAway(Hero& owner, float dt) {
  // step_ counts the dashes asked for. Once one has been asked for, an owner no longer in the
  // dashing class has finished or lost it, and the evade ends.
  if (step_ >= 1 && owner.getActionMode() != kClassDashing) {
    stopAndSearch();
    return;
  }
  timerA_ -= dt;
  // A timer at 0 or below on entry dashes at once. While the dash lasts it is asked for again
  // every 3.5 s; only the first one snaps the heading to the destination.
  if (timerA_ <= 0.0f) {
    if (step_ == 0) owner.setRotation(headingOf(yawTowards(owner.getPosition(), destination_)));
    writeCode(kAiEvasionCodeDash);
    ++step_;
    timerA_ = 3.5f;
  } else {
    writeCode(kCodeMove);
  }
  faceTowards(owner, destination_, 1.0f, false);
  storedDirection_ = commandInput_.stickHeading;
}

void ControllerEnemyHeroAi::evadeJumpOver(Hero& owner, float dt) {
  const Vector4 target = targetPoint();
  // Runs in, jumps up, dashes across and lands. Parameter 0 is the distance at which the jump
  // starts, 1 and 2 the angle off the target, 3 and 4 the distance travelled, 5 the height to gain
  // over the target, 6 the time allowed for gaining it and 7 the length of the dash.
  switch (phase_) {
    case 0: {
      if (flatDistanceSq(owner.getPosition(), target) >= moveParams_[0] * moveParams_[0]) {
        writeCode(kCodeMove);
        faceTowards(owner, target, 1.0f, false);
        return;
      }
      const float yaw = yawTowards(owner.getPosition(), target) + ovn::randomFloatRange(moveParams_[1], moveParams_[2]);
      Vector4 point = pointAlong(owner.getPosition(), yaw, ovn::randomFloatRange(moveParams_[3], moveParams_[4]));
      rayFromOwner(owner, point);
      // The ray may have put the point at its own height, so the target's height is set after it.
      point.y = target.y;
      destination_ = point;
      phase_ = 1;
      step_ = 0;
      timerA_ = timerB_ = 0.0f;
      writeCode(kCodeJump);
      return;
    }
    case 1:
      if (owner.getPosition().y - target.y > moveParams_[5]) {
        phase_ = 2;
        timerA_ = 0.0f;
        writeCode(kAiEvasionCodeDash);
        return;
      }
      if (timerA_ > 0.25f) {
        // The time limit is tested only when the next jump is due, so the climb can outlast
        // parameter 6 by about a quarter of a second.
        if (timerB_ >= moveParams_[6]) {
          stopAndSearch();
          return;
        }
        writeCode(kCodeJump);
        ++step_;
        timerA_ = 0.0f;
      }
      timerA_ += dt;
      timerB_ += dt;
      faceTowards(owner, destination_, 1.0f, false);
      return;
    case 2:
      timerA_ += dt;
      faceTowards(owner, destination_, 1.0f, false);
      if (timerA_ > moveParams_[7]) phase_ = 3;
      return;
    default:
      setStick(0.0f, owner.getRotation());
      if (!owner.isOnGround()) return;
      stop();
      resetAttackCommand();
      if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
      action_ = kActionApproach;
      return;
  }
}

// Jumps away from the target with the back to the direction of travel. step_ holds the landings
// left, storedPoint_ the start and range_ the squared reach, so none of them may be used for
// anything else while it runs.
void ControllerEnemyHeroAi::backOff(Hero& owner, float dt, std::int32_t repeats, float reach) {
  switch (phase_) {
    case 0: {
      step_ = repeats;
      storedPoint_ = owner.getPosition();
      range_ = reach * reach;
      storedDirection_ = headingOf(yawTowards(owner.getPosition(), targetPoint()));
      owner.setRotation(storedDirection_);
      setStick(1.0f, storedDirection_);
      writeCode(kCodeJump);
      timerA_ = 0.0f;
      phase_ = 1;
      return;
    }
    case 1: {
      const float towards = yawTowards(owner.getPosition(), targetPoint());
      owner.setRotation(headingOf(towards));
      Vector4 behind = pointAlong(owner.getPosition(), towards + ovn::math::kPi, reach);
      // Only a clear way behind turns the direction away from the target. If the stage blocks it,
      // the direction from phase 0 stays, which points towards the target, and the hero leaves the
      // wall that way.
      if (!rayFromOwner(owner, behind)) storedDirection_ = headingOf(towards + ovn::math::kPi);
      writeCode(kCodeJump);
      setStick(1.0f, storedDirection_);
      timerA_ += dt;
      phase_ = 2;
      return;
    }
    case 2:
      owner.setRotation(headingOf(storedDirection_.y + ovn::math::kPi));
      timerA_ += dt;
      // Ground contact counts only after 0.4 s, since the hero may still be standing at take-off.
      // After more than 3 s without a valid landing the back-off is given up.
      if (!owner.isOnGround() || timerA_ <= 0.4f) {
        if (timerA_ > 3.0f) {
          phase_ = kBackOffDone;
        } else {
          writeCode(kCodeJump);
        }
      } else {
        --step_;
        // With two repeats and a reach of 10, a first landing 6 units away (36 against 100) leaves
        // step_ at 1 and goes to kBackOffLanded; one 11 units away is finished at once.
        if (flatDistanceSq(owner.getPosition(), storedPoint_) >= range_ || step_ <= 0) {
          phase_ = kBackOffDone;
        } else {
          phase_ = kBackOffLanded;
          timerA_ = 0.0f;
          writeCode(kCodeMove);
        }
      }
      setStick(1.0f, storedDirection_);
      return;
    case kBackOffLanded:
      return;  // the special attack takes over from the first landing
    default:
      writeCode(0);
      setStick(0.0f, Vector4{});
      clearScratch();
      stopAndSearch();
      return;
  }
}

void ControllerEnemyHeroAi::evadeJumps(Hero& owner, float dt) {
  switch (phase_) {
    case 0:
      writeCode(kCodeMove);
      faceTowards(owner, destination_, 1.0f, false);
      // 70 * 0.3 gives 21 degrees: the hero turns this far towards the point before it takes off.
      if (std::fabs(signedAngleToTarget(owner.getPosition(), owner.getRotation().y, destination_)) <
          70.0f * 0.3f * kDegree) {
        phase_ = 1;
        writeCode(kCodeJump);
      }
      return;
    case 1:
      // Jumps repeat every 0.25 s, except when the point lies more than 3 units below the hero. At
      // height 3.5 over a point at 0 it simply falls.
      if (timerA_ > 0.25f && !(destination_.y < owner.getPosition().y - 3.0f)) {
        writeCode(kCodeJump);
        timerA_ = 0.0f;
      }
      timerA_ += dt;
      faceTowards(owner, destination_, 1.0f, false);
      if (flatDistanceSq(owner.getPosition(), destination_) < 25.0f) phase_ = 2;
      return;
    default:
      setStick(0.0f, owner.getRotation());
      if (!owner.isOnGround()) return;
      ++step_;
      // As in chooseEvade, step_ goes up before the next point is sought. With count_ 3 and a
      // first jump at step 1, the landing that makes step_ 4 ends the series.
      if (count_ >= step_ && findJumpPoint()) {
        phase_ = 0;
      } else {
        stopAndSearch();
      }
      return;
  }
}

void ControllerEnemyHeroAi::specialAttack(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  // Set again on every frame up to the start of the attack, but only while the blocking bits are
  // clear, so protection can begin late if they clear during the back-off.
  if (work_ <= 2 && !(owner->getActorFlags() & kProtectBlocked)) owner->addActorFlags(kAiProtect);
  switch (work_) {
    case 0:
      // Farther than 10 units from the target there is already room, and the back-off is skipped.
      if (flatDistanceSq(targetPoint(), owner->getPosition()) > 100.0f) {
        work_ = 2;
      } else {
        timerE_ = 0.5f;
        work_ = 1;
      }
      break;
    case 1:
      backOff(*owner, dt, 2, 10.0f);
      // A back-off that ends before its first landing mark (far enough at
      // once, or 3 s in the air) hands over all the same: left to itself it
      // would drop the special attack for a search.
      if (phase_ >= kBackOffLanded) work_ = 2;
      break;
    case 2:
      // The request below is repeated each frame until the owner's class shows that the attack has
      // begun; only then does the state move on. The gauge is refilled before every request.
      if (owner->getActionMode() == kClassSpecialAttack) {
        work_ = 3;
        break;
      }
      owner->getHeroStatus().fillGauge(HeroStatus::kGaugeUltimate);
      owner->startUltimate();
      specialUsed_ = 1;
      halfTimerSwitch_ = 0;
      break;
    case 3:
      if (owner->getActionMode() != kClassSpecialAttack) work_ = 4;
      break;
    default:
      evadeKind_ = kEvadeLook;
      changeAction(kActionEvade);
      break;
  }
}

}  // namespace vask

/*
 * Turns one hit into a reaction: enter copies the damage record, picks a motion label and fixes
 * the knock, friction, gravity and hold target, and update then runs one phase step a frame. The
 * first update loads the knock into the working velocity, after which move integrates it into the
 * frame movement and blends that toward the hold target while carried. Airborne reactions pass
 * from move through land, except a live flying enemy, which leaves once it falls; ground reactions
 * go through finishOnGround. The airborne_ value set in enter outlives the landing, and leave
 * relies on it.
 */
#include "game/chara/damage/state/state_combo_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 (the damage code's flagsD_): guard broken, lying.
constexpr std::uint32_t kGuardBroken = 0x10;
// Cleared in land just before onDeadLanding runs for a dead character that is not an enemy.
constexpr std::uint32_t kLying = 0x10000;
// flags5 (flagsE_): a flying enemy.
constexpr std::uint32_t kFlying = 0x20000000;
// A frame displacement, although enter's knock velocity is compared with it: see phase 0 of
// update.
constexpr float kLaunchLift = 0.22f;
// Squared, to compare without a root: 2.25 is a speed of 1.5, and 6.25 below is a distance of 2.5.
constexpr float kSlideStopSq = 2.25f;
constexpr float kPullReachSq = 6.25f;
// Divisors for the squared distance to the hold target. The ratio snaps below 0.2 and lets go
// above 0.5, so on the ground (100) the carry snaps within about 4.5 and breaks beyond about 7.1;
// in the air (225) the limits are about 6.7 and 10.6.
constexpr float kCarryAirScale = 225.0f;
constexpr float kCarryGroundScale = 100.0f;
constexpr float kCarrySnap = 0.2f;
constexpr float kCarryLetGo = 0.5f;
constexpr float kRelabelTime = 0.1f;
constexpr float kRelabelLift = 0.1f;

const char* const kEnemyLabels[State_ComboDamage::kRowCount][State_ComboDamage::kSubKindCount] = {
    {"NORMAL_DAMAGER", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"FLOATDAMAGE_START", "FLOATDAMAGE_P_START", "FLOATDAMAGE_T_START", nullptr, nullptr, nullptr},
    {"FLOATDAMAGE_DOWN_START", "FLOATDAMAGE_P_DOWN_START", "FLOATDAMAGE_T_DOWN_START", nullptr, nullptr, nullptr},
    {"NORMAL_DAMAGER", nullptr, nullptr, nullptr, "DAMAGE_FR_SHORT", nullptr},
    {"NORMAL_DAMAGEL", nullptr, nullptr, nullptr, "DAMAGE_FL_SHORT", nullptr},
    {"NORMAL_DAMAGEB", nullptr, nullptr, nullptr, "DAMAGE_BA_SHORT", nullptr},
};
// Column 0 must be filled in every row, because labelOf hashes it without a further null check.
const char* const kOtherLabels[State_ComboDamage::kRowCount][State_ComboDamage::kSubKindCount] = {
    {"GBREAK_DAMAGE", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"FLOATDAMAGE_START", nullptr, "FLOATDAMAGE_T_START", nullptr, nullptr, nullptr},
    {"FLOATDAMAGE_DOWN_START", nullptr, "FLOATDAMAGE_T_DOWN_START", nullptr, nullptr, nullptr},
    {"NORMAL_DAMAGER", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"NORMAL_DAMAGEL", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"NORMAL_DAMAGEB", nullptr, nullptr, nullptr, nullptr, nullptr},
};

math::Vector4 turnedByYaw(const math::Vector4& v, float yaw) {
  math::Vector4 out = math::transform3x3(v, math::makeRotationY(yaw));
  out.w = 0.0f;
  return out;
}

float lengthSq(const math::Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

bool isFlying(const ActorBase& actor) { return (actor.getFlags5() & kFlying) != 0; }

// False when there is no runtime, the label is 0 or playback is refused; enter and land choose
// their next phase by this result.
bool play(ActorMajor& chara, std::uint32_t label) {
  MotionCommandRuntime* runtime = chara.getMotionCommand();
  return runtime && label != 0 && runtime->playById(label, 0, true, false);
}

}  // namespace

State_ComboDamage::State_ComboDamage(ActorMajor* owner) : DamageStateBase(owner, "STATE_COMBODAMAGE", kId) {}

// For an enemy hit from the right, sub-kind 4 gives DAMAGE_FR_SHORT, while sub-kind 1 is empty and
// gives NORMAL_DAMAGER. A sub-kind outside the table falls back the same way; a row outside it
// returns 0, which play refuses.
std::uint32_t State_ComboDamage::labelOf(bool enemy, std::int32_t row, std::int32_t subKind) {
  if (row < 0 || row >= kRowCount) return 0;
  const char* name = nullptr;
  if (subKind >= 0 && subKind < kSubKindCount) name = (enemy ? kEnemyLabels : kOtherLabels)[row][subKind];
  if (!name) name = kOtherLabels[row][0];
  return ovn::crc32String(name);
}

// Writes nothing when the character is neither carried nor has a living attacker, so the caller
// must have an attacker first. It reads carried_ and attacker_, which enter sets before the call.
void State_ComboDamage::anchor(math::Vector4& position, float& yaw) const {
  const ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr;
  if (carried_) {
    position = chara().getCatcherPosition();
    yaw = chara().getCatcherRotation().y;
  } else if (attacker) {
    position = attacker->getPosition();
    yaw = attacker->getRotation().y;
  }
}

void State_ComboDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterCommon(true);

  knock_ = record.knockVelocity;
  multiHit_.init(record.hitCount - 1);
  knock_ = scaleKnock(knock_);
  pulled_ = false;
  hangTime_ = record.hangTime;
  fallLabelPlayed_ = false;
  relabelTimer_ = 0.0f;
  // Decided on the scaled knock before rotateKnock tilts it, so the random tilt cannot turn a
  // ground hit into a launch. A character already in the air stays airborne even without an upward
  // knock.
  if (knock_.y > 0.0f) {
    c.addActorFlags(ActorBase::kActorAirborne);
    airborne_ = 1;
  } else {
    knock_.y = 0.0f;
    airborne_ = isAirborne(c) ? 1 : 0;
  }

  // The situation: guard broken, in the air, or where the hit came from.
  const math::Vector4& position = c.getPosition();
  std::int32_t row = kRowRight;
  if (c.getFlags4() & kGuardBroken) {
    row = kRowGuardBroken;
  } else if (airborne_) {
    row = kRowAirborne;
  } else {
    math::Vector4 forward = c.getForward();
    math::Vector4 toSource{record.sourcePosition.x - position.x, 0.0f, record.sourcePosition.z - position.z, 0.0f};
    forward.y = 0.0f;
    const float angle = signedAngleBetween(forward, toSource);
    // A source 90 degrees or more off the facing, to either side, counts as behind. Nearer the
    // front the record's hitSide decides, and a side of 0 is settled by a random draw.
    if (angle >= math::kPi / 2.0f || angle <= -math::kPi / 2.0f) {
      row = kRowBack;
    } else if (record.hitSide > 0) {
      row = kRowRight;
    } else if (record.hitSide < 0) {
      row = kRowLeft;
    } else {
      row = ovn::randomFloatMax(2.0f) > 1.0f ? kRowLeft : kRowRight;
    }
  }
  label_ = labelOf(isEnemy(c), row, record.subKind);
  const bool motion = play(c, label_);

  knock_ = rotateKnock(knock_);
  friction_ = math::Vector4{};
  if (!airborne_) {
    const float horizontal = std::sqrt(knock_.x * knock_.x + knock_.z * knock_.z);
    if (horizontal > 0.0f) {
      // Friction points along the turned knock with the deceleration as its length: a knock of (3,
      // 0, 4) and a deceleration of 10 give scale 2 and friction (6, 0, 8). A purely vertical
      // knock has no direction to divide by and keeps zero friction.
      const float scale = ActorMajor::getTuning().knockBackDeceleration * c.getSlideFactor() / horizontal;
      friction_ = math::Vector4{knock_.x * scale, 0.0f, knock_.z * scale, 0.0f};
    }
  }
  if (airborne_) {
    // The state carries the character through the air itself.
    if (CharaMoveCollision* body = c.getMoveCollision()) body->setGravityOn(false);
  }
  holdOffset_ = record.holdOffset;

  ActorBase* attacker = validAttacker(record.attacker);
  if (!attacker) {
    carried_ = false;
    attacker_.release();
  } else {
    carried_ = record.carry;
    attacker_.assign(record.attacker);
    if (carried_) attacker->catchActor(&c, static_cast<std::int32_t>(record.carrySerial));
  }
  startHeight_ = position.y;
  if (attacker) {
    math::Vector4 at;
    float yaw = 0.0f;
    anchor(at, yaw);
    // Axes the reaction leaves open keep where the character stands from
    // the anchor.
    const math::Vector4 local = turnedByYaw(position - at, -yaw);
    if (!(record.holdAxes & DamageRecord::kHoldX)) holdOffset_.x = local.x;
    if (!(record.holdAxes & DamageRecord::kHoldY)) holdOffset_.y = local.y;
    if (!(record.holdAxes & DamageRecord::kHoldZ)) holdOffset_.z = local.z;
    const math::Vector4 away = position - at;
    // A negative dot product means the knock heads toward the anchor: standing 3 along x from it
    // with a knock of -5 along x gives -15, so the character is being pulled in.
    if (away.x * knock_.x + away.y * knock_.y + away.z * knock_.z < 0.0f) pulled_ = true;
    holdTarget_ = at + turnedByYaw(holdOffset_, yaw);
  } else {
    holdTarget_ = position + turnedByYaw(holdOffset_, c.getRotation().y);
  }
  // The target keeps the entry height whatever the offset's y says; move repeats this when it
  // refreshes the target.
  holdTarget_.y = startHeight_;
  holdTarget_.w = 0.0f;
  // Cleared only after the pull test and the friction have used it. This sub-kind then gets no
  // velocity from the knock.
  if (record.subKind == kSubKindSuck) knock_ = math::Vector4{};

  c.startSpin();
  // The state works on its own copies from here, so the record's knock is consumed.
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};
  gravity_ = c.getDownVector() * c.getDamageGravity();
  gravity_.w = 0.0f;
  velocity_ = math::Vector4{};
  phase_ = motion ? 0 : 4;
}

// Passing the timer lets the common exit restore the layer speeds when the state is left during a
// freeze.
void State_ComboDamage::exit(std::uint32_t nextId) { exitCommon(nextId, &multiHit_); }

void State_ComboDamage::update(float dt) {
  ActorMajor& c = chara();
  if (c.isInHitStop()) dt = 0.0f;
  multiHit_.tick(c, label_, dt);
  // The carrier can become invalid while its object still exists, in which case it must also drop
  // the character from its side. Motion then restarts from the stored knock.
  if (carried_ && !isValidAttacker(attacker_)) {
    if (ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr) {
      attacker->releaseCaughtActor(&c);
    }
    velocity_ = knock_;
    carried_ = false;
  }
  switch (phase_) {
    case 0:
      if (airborne_) {
        // A weak launch gets a fixed first rise: a knock_.y of 0.1 moves the character up 0.22
        // this frame, while one of 3 holds it still until move runs.
        c.frameMovement() = knock_.y > 0.0f && knock_.y < kLaunchLift ? math::Vector4{0.0f, kLaunchLift, 0.0f, 0.0f}
                                                                       : math::Vector4{};
      }
      fallCheck_.start(c.getPosition().y);
      velocity_ = knock_;
      phase_ = 1;
      break;
    case 1:
      move(dt);
      break;
    case 2:
      land();
      break;
    case 3:
      leave();
      break;
    default:
      c.resetToIdle(false);
      break;
  }
  // Running with dt 0 is not enough, because the carry blend and the first-frame lift do not scale
  // with dt.
  if (c.isInHitStop()) c.frameMovement() = math::Vector4{};
}

void State_ComboDamage::move(float dt) {
  ActorMajor& c = chara();
  // During a freeze the velocity, hang and relabel timers do not advance.
  if (multiHit_.update(c, dt)) return;
  const math::Vector4 position = c.getPosition();
  ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr;
  if (carried_) {
    if (attacker && c.isCaught()) {
      holdTarget_ = c.getCatcherPosition() + turnedByYaw(holdOffset_, c.getCatcherRotation().y);
      holdTarget_.y = startHeight_;
    } else {
      velocity_ = knock_;
      carried_ = false;
    }
  }

  bool hanging = false;
  if (airborne_) {
    // Hanging withholds gravity and blanks only the vertical step below. The velocity keeps its y,
    // so the rise resumes when the time runs out.
    if (hangTime_ > 0.0f) {
      hangTime_ -= dt;
      c.stepSpin(dt);
      hanging = true;
    } else {
      velocity_ = velocity_ + gravity_ * dt;
    }
  } else {
    if (lengthSq(velocity_) != 0.0f) {
      // Friction is a constant vector, so subtracting it past rest would reverse the slide; the
      // cut-off below speed 1.5 stops it first.
      velocity_ = velocity_ - friction_ * dt;
      if (lengthSq(velocity_) < kSlideStopSq) velocity_ = math::Vector4{};
    }
    if (pulled_ && validAttacker(attacker_)) {
      const float dx = attacker->getPosition().x - position.x;
      const float dz = attacker->getPosition().z - position.z;
      const float d2 = dx * dx + dz * dz;
      // Brakes a pulled character near the attacker: a squared distance of 7.25 halves the
      // velocity and 8.25 or more leaves it whole. The stored velocity is scaled, so the braking
      // compounds over frames.
      if (d2 > kPullReachSq) velocity_ = velocity_ * std::min((d2 - kPullReachSq) * 0.5f, 1.0f);
    }
  }

  math::Vector4 step = velocity_ * dt;
  if (hanging) step.y = 0.0f;
  step.w = 0.0f;
  if (carried_) {
    math::Vector4 e = holdTarget_ - position;
    if (!airborne_) e.y = 0.0f;
    e.w = 0.0f;
    float g = lengthSq(e) / (airborne_ ? kCarryAirScale : kCarryGroundScale);
    if (g < kCarrySnap) g = 0.0f;
    if (g > kCarryLetGo) {
      g = 1.0f;
      carried_ = false;
      if (attacker) attacker->releaseCaughtActor(&c);
    }
    if (!airborne_) step.y = 0.0f;
    // With g at 0 the step is the whole way to the target; at 1 it is the character's own motion.
    // On the ground a squared distance of 30 gives g 0.3, hence 70% of the way plus 30% of its own
    // step.
    step = step + (e - step) * (1.0f - g);
    relabelTimer_ += dt;
    if (relabelTimer_ > kRelabelTime) {
      relabelTimer_ = 0.0f;
      if (c.getMotionCommand()) play(c, label_);
      if (airborne_) step.y += kRelabelLift;
    }
  }
  step.w = 0.0f;
  c.frameMovement() = step;

  if (airborne_) {
    // No fall or landing test runs while carried; a carry broken above falls through to them in
    // the same frame.
    if (carried_) return;
    const bool stuck = fallStep(fallCheck_, velocity_.y, dt);
    math::Vector4 rotation = c.getRotation();
    // A living flyer never needs to land: it leaves as soon as it starts to fall, and leave
    // returns it to neutral.
    if (isEnemy(c) && isFlying(c) && velocity_.y < 0.0f && !isDead(c)) {
      rotation.z = 0.0f;
      c.setRotation(rotation);
      phase_ = 3;
    } else if (!isAirborne(c) || stuck) {
      c.frameMovement() = math::Vector4{};
      c.removeActorFlags(ActorBase::kActorAirborne);
      velocity_.y = 0.0f;
      // Undoes the switch-off in enter, since the state no longer carries the character through
      // the air.
      if (CharaMoveCollision* body = c.getMoveCollision()) body->setGravityOn(true);
      rotation.z = 0.0f;
      c.setRotation(rotation);
      stopExtraLayers(c);
      phase_ = 2;
    } else if (!fallLabelPlayed_ && step.y < 0.0f) {
      fallLabelPlayed_ = true;
      play(c, labelOf(isEnemy(c), kRowFalling, c.getDamageRecord().subKind));
    }
    return;
  }
  finishOnGround();
}

void State_ComboDamage::finishOnGround() {
  ActorMajor& c = chara();
  if ((c.getClassBits() & ActorBase::kClassHero) && isDead(c)) {
    c.changeState(kStateDownDamage, false, 0);
    return;
  }
  const MotionCommandRuntime* runtime = c.getMotionCommand();
  // Without a runtime the motion counts as ended, so the state cannot wait forever.
  if (carried_ || (runtime && !runtime->isEnded())) return;
  velocity_.y = 0.0f;
  if (CharaMoveCollision* body = c.getMoveCollision()) body->setGravityOn(savedGravityOn_);
  phase_ = 3;
}

void State_ComboDamage::land() {
  ActorMajor& c = chara();
  if (isEnemy(c)) {
    // A played landing label is waited out in leave, where airborne_ is still 1 for this enemy.
    if (play(c, ovn::crc32String("FLOATDAMAGE_LANDING"))) {
      phase_ = 3;
    } else {
      c.resetToIdle(false);
    }
    return;
  }
  // The landing effect of the actor effects (kind 4) joins with them.
  if (isDead(c)) {
    c.removeFlags4(kLying);
    c.onDeadLanding();
  } else {
    c.changeState(kStateGetUp, false, 0);
  }
}

void State_ComboDamage::leave() {
  ActorMajor& c = chara();
  const bool dead = isDead(c);
  if (!isEnemy(c)) {
    if (dead) {
      c.changeState(kStateDownDamage, false, 0);
    } else {
      c.resetToIdle(false);
    }
    return;
  }
  const MotionCommandRuntime* runtime = c.getMotionCommand();
  if (!runtime) {
    c.resetToIdle(false);
    return;
  }
  const bool flying = isFlying(c);
  if (dead && flying) {
    c.changeState(kStateLyingDown, false, 0);
  } else if (dead && !airborne_) {
    c.changeState(kStateDownDamage, false, 0);
  } else if (!dead && (flying || !airborne_)) {
    // What remains after this test is an enemy that was airborne and does not fly, dead or alive:
    // it waits for its motion to end and then lies down.
    c.resetToIdle(false);
  } else if (runtime->isEnded()) {
    c.changeState(kStateLyingDown, false, 0);
  }
}

}  // namespace vask

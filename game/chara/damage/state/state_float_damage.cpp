/*
 * Moves a character through airborne damage: a knock becomes a velocity, gravity bends it, and the
 * result leaves each frame through frameMovement. For the plain and the suction float, enter turns
 * the damage record into a launch and sets phase_, and update steps phase_ from launch through
 * flight to lying. These two share flightStep, afterFlightStep and lie; they differ in how the
 * horizontal part of the movement is made and in how they land. The fake float does its own flight
 * step, and leaves a reduced knock in the record for the state it changes to.
 */
#include "game/chara/damage/state/state_float_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/chara/status/chara_status.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 (the damage code's flagsD_): lying, get-up request, motion frozen.
constexpr std::uint32_t kFloatLying = 0x10000;
constexpr std::uint32_t kGetUpRequest = 0x80000;
// The character kinds with a rule of their own here.
constexpr std::int32_t kAlwaysRandomKind = 501;  // "ENEMY_A1"
constexpr std::int32_t kGravityOnKind = 505;     // "ENEMY_C1"
constexpr std::int32_t kFollowKind = 13;
constexpr std::int32_t kRandomSubKind = 3;
// The attacker's action kind while it attacks.
constexpr std::int32_t kAttacking = 10;
constexpr float kFloatLaunchLift = 0.2f;
constexpr float kLyingBeforeGetUp = 0.2f;
constexpr float kRandomTurnDegrees = 60.0f;
constexpr float kFollowDistance = 2.0f;
constexpr float kFollowDrop = 1.0f;
constexpr float kGroundProbeDepth = -10.0f;

}  // namespace

State_FloatDamage::State_FloatDamage(ActorMajor* owner) : State_FloatDamage(owner, "STATE_FLOATDAMAGE", kId) {}

State_FloatDamage::State_FloatDamage(ActorMajor* owner, const char* name, std::uint32_t id)
    : DamageStateBase(owner, name, id) {}

void State_FloatDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  c.addFlags2(kInDamage);
  enterAirborne(true, multiHit_);
  // The knock must be read before the two lines below clear it in the record, or the launch would
  // start from zero.
  knock_ = launchKnock(record.knockVelocity);
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  const bool played = playStartLabel(record, c.getCharaId() == kAlwaysRandomKind);
  gravity_ = takeOff();
  // Reset on entry, since a flag left from an earlier float would suppress this one's descent
  // label.
  fallLabelPlayed_ = false;
  hangTime_ = record.hangTime;
  c.startSpin();
  // Tests the record's sub-kind, not subKind_, because playStartLabel may have replaced the latter
  // with the drawn one. The yaw then turns by up to 60 degrees, about 1.05 radians, to either
  // side.
  if (record.subKind == kRandomSubKind) {
    math::Vector4 rotation = c.getRotation();
    rotation.y += ovn::randomFloatRange(-kRandomTurnDegrees, kRandomTurnDegrees) * (2.0f * math::kPi / 360.0f);
    c.setRotation(rotation);
  }
  lyingTime_ = 0.0f;
  elapsed_ = 0.0f;
  followAttacker_ = false;
  // Phase 3 has no case of its own in update and falls to the default branch, which resets to
  // idle.
  phase_ = played ? 0 : 3;
  attacker_.release();
  // The handle is taken only when it resolves to an object now; otherwise the hit flies as an
  // ordinary float.
  if (record.kind == kFollowKind && record.attacker.isAlive() && record.attacker.object()) {
    followAttacker_ = true;
    attacker_.assign(record.attacker);
  }
}

void State_FloatDamage::exit(std::uint32_t nextId) {
  // "ENEMY_C1" always leaves with its gravity on.
  exitAirborne(nextId, multiHit_, kInDamage | kAirborneDamage,
               chara().getCharaId() == kGravityOnKind ? true : savedGravityOn_);
}

void State_FloatDamage::update(float dt) {
  ActorMajor& c = chara();
  // A held frame returns before anything else, so the phase, the timers and the velocity all stand
  // still.
  if (holdForMotionLock(c)) return;
  multiHit_.tick(c, label_, dt);
  switch (phase_) {
    case 0:
      // The lift is written as a distance, not scaled by dt, so it is the same at any frame rate.
      // The knock itself first moves the character on the next update.
      c.frameMovement() = knock_.y > 0.0f ? math::Vector4{0.0f, kFloatLaunchLift, 0.0f, 0.0f} : math::Vector4{};
      velocity_ = knock_;
      startFlight(fallCheck_, false);
      phase_ = 1;
      break;
    case 1:
      // A true result skips the flight step: hangTime_ and velocity_ keep their values for that
      // frame, while elapsed_ still counts.
      if (!multiHit_.update(c, dt)) {
        fly(dt);
        // A non-enemy that landed this frame starts lying without the
        // frame counting.
        if (phase_ == 2 && !isEnemy(c)) return;
      }
      break;
    case 2:
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
  elapsed_ += dt;
}

ActorBase* State_FloatDamage::followedAttacker() const {
  ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr;
  if (!attacker || isDead(*attacker) || !attacker->isActorActive() || attacker->isSuspended()) return nullptr;
  if (attacker->getAreaId() != chara().getAreaId() || attacker->getActionMode() != kAttacking) return nullptr;
  return attacker;
}

// The ballistic step is computed even while following, so the hang time runs down and velocity_
// gathers gravity meanwhile. When the follow ends, the flight goes on from that velocity.
void State_FloatDamage::fly(float dt) {
  ActorMajor& c = chara();
  math::Vector4 step = flightStep(dt);
  math::Vector4 movement = step * dt;
  const math::Vector4 position = c.getPosition();
  if (followAttacker_) {
    const ActorBase* attacker = followedAttacker();
    // One failed test ends the follow for the rest of this float; the attacker is not picked up
    // again if it becomes valid later.
    if (!attacker) {
      followAttacker_ = false;
      attacker_.release();
    } else {
      const math::Vector4 target = attacker->getPosition() + attacker->getForward() * kFollowDistance;
      // The direction is measured from where the ballistic step would end, not from the current
      // position, so the correction comes on top of that step.
      math::Vector4 d{target.x - (position.x + movement.x), 0.0f, target.z - (position.z + movement.z), 0.0f};
      const float length = std::sqrt(d.x * d.x + d.z * d.z);
      // A zero length means the character would already stand on the target in x and z; the guard
      // avoids dividing by it.
      if (length > 0.0f) d = d * (1.0f / length);
      // The direction has length 1, so the sideways correction is 1 unit per second whatever the
      // gap: at dt 0.02 it adds 0.02, even if the target is 5 away.
      movement.x += d.x * dt;
      movement.z += d.z * dt;
      movement.y = (target.y - kFollowDrop) - (position.y + movement.y);
    }
  }
  movement.w = 0.0f;
  c.frameMovement() = movement;

  const bool stuck = afterFlightStep(movement, dt, followAttacker_);
  // No landing is tried while following, even if the fall counts as stuck. The flag may have been
  // cleared above, so landing is possible again in the very frame the follow is dropped.
  if (followAttacker_) return;
  if (!isEnemy(c)) {
    if (!isAirborne(c) || stuck) landOther();
    return;
  }
  // Gravity is asked for as on here, whereas landAfterFlight passes the value saved at entry.
  landEnemy(stuck, true);
}

bool State_FloatDamage::playStartLabel(const DamageRecord& record, bool alwaysRandom) {
  ActorMajor& c = chara();
  // Both fields are set before the runtime test, so without a runtime label_ is 0 and not the
  // label of an earlier hit.
  subKind_ = record.subKind;
  label_ = 0;
  MotionCommandRuntime* runtime = c.getMotionCommand();
  if (!runtime) return false;
  const FloatLabelChoice choice = chooseFloatStartLabel(isEnemy(c), record.subKind, alwaysRandom);
  subKind_ = choice.subKind;
  label_ = choice.label;
  return runtime->playById(label_, kStartMode, true, false);
}

// With hangTime_ 0.05 and dt 0.02 the timer goes 0.03, 0.01, -0.01: three frames hang and the
// fourth feels gravity. velocity_.y is only left out of the returned step, not cleared, so an
// upward launch resumes its rise after the hang.
math::Vector4 State_FloatDamage::flightStep(float dt) {
  if (hangTime_ > 0.0f) {
    hangTime_ -= dt;
    chara().stepSpin(dt);
    return math::Vector4{velocity_.x, 0.0f, velocity_.z, 0.0f};
  }
  // Velocity is updated before it is used: at 5 upward with gravity -10 and dt 0.1, the step is 4
  // and the frame rises 0.4.
  velocity_ = velocity_ + gravity_ * dt;
  return velocity_;
}

bool State_FloatDamage::afterFlightStep(const math::Vector4& movement, float dt, bool noDescent) {
  ActorMajor& c = chara();
  // Looks at the movement rather than velocity_, because during the hang the movement has no
  // vertical part even if the velocity points down. The flag is set even without a runtime, so the
  // label gets one chance per float.
  if (!noDescent && !fallLabelPlayed_ && movement.y < 0.0f) {
    fallLabelPlayed_ = true;
    if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
      runtime->playById(floatDescentLabel(isEnemy(c), subKind_), kLaterMode, true, false);
    }
  }
  return fallStep(fallCheck_, velocity_.y, dt);
}

void State_FloatDamage::landOther() {
  downOnGround();
  // Only the vertical speed is dropped; x and z stay for lie to slow down, which lets the body
  // slide after touching ground.
  velocity_.y = 0.0f;
  phase_ = 2;
  stopExtraLayers(chara());
}

bool State_FloatDamage::landEnemy(bool stuck, bool gravityOn) {
  // A stuck fall lands without the ground probe. Otherwise a character resting where the probe
  // finds nothing would stay in the flight phase.
  if (!stuck && !isGrounded(kGroundProbeDepth)) return false;
  downEnemy(gravityOn);
  velocity_.y = 0.0f;
  phase_ = 2;
  playLanding();
  return true;
}

// The landing tests run after afterFlightStep because they need its stuck result for this frame. A
// false return means the flight goes on.
bool State_FloatDamage::landAfterFlight(const math::Vector4& movement, float dt, bool noDescent, bool asEnemy) {
  const bool stuck = afterFlightStep(movement, dt, noDescent);
  if (asEnemy) return landEnemy(stuck, savedGravityOn_);
  if (!stuck && isAirborne(chara())) return false;
  landOther();
  chara().removeFlags4(kFloatLying);
  return true;
}

void State_FloatDamage::lie(float dt) {
  ActorMajor& c = chara();
  velocity_ = slowLyingVelocity(velocity_, dt);
  c.frameMovement() = velocity_ * dt;
  if (isEnemy(c)) {
    // Enemies leave lying when their motion ends, not by the timer below. A missing runtime counts
    // as ended, so they cannot wait forever for it.
    const MotionCommandRuntime* runtime = c.getMotionCommand();
    if (!runtime || runtime->isEnded()) c.changeState(kStateLyingDown, false, 0);
    return;
  }
  lyingTime_ += dt;
  // At dt 0.03 the sixth frame gives 0.18 and still waits; the seventh gives 0.21 and goes on.
  if (lyingTime_ < kLyingBeforeGetUp) return;
  // A null status, whether absent or not to be checked, counts as not down, which leaves death as
  // the only bar to getting up.
  const CharaStatus* status = lyingChecksStatus_ ? c.getStatus() : nullptr;
  if (!isDead(c) && !(status && status->isDown())) {
    c.addFlags4(kGetUpRequest);
    c.changeState(kStateGetUp, false, 0);
  } else {
    // No state change is made here. While this state stays current the test above runs again on
    // each update, so a character whose status stops being down can still get up.
    c.addFlags4(kFloatLying);
    c.onDeadLanding();
  }
}

// ---- Suction float -----------------------------------------------------------------------------

State_SuctionFloatDamage::State_SuctionFloatDamage(ActorMajor* owner)
    : State_FloatDamage(owner, "STATE_SUCTION_FLOATDAMAGE", kId) {
  // Makes lie skip the status check, so only death keeps a suction victim on the ground.
  lyingChecksStatus_ = false;
}

void State_SuctionFloatDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterAirborne(true, multiHit_);

  // A backward knock pulls as a forward one: the sign goes before the
  // weight and the turn.
  knock_ = scaleKnock(record.knockVelocity);
  if (knock_.z < 0.0f) knock_.z = -knock_.z;
  // The weight divides the knock: a speed of 12 at weight 2 launches at 6.
  const float weight = weightOf(c);
  knock_ = rotateKnock(math::Vector4{knock_.x / weight, knock_.y / weight, knock_.z / weight, 0.0f});
  // Drawn once per entry. Drawing it again in computeSuctionPoint would make a carried point jump
  // about every frame.
  suctionSpread_ = math::Vector4{ovn::randomFloatSigned(knock_.x), 0.0f, ovn::randomFloatSigned(knock_.x), 0.0f};
  holdOffset_ = record.holdOffset;

  const ActorBase* attacker = record.attacker.isAlive() ? record.attacker.get<ActorBase>() : nullptr;
  anchorPosition_ = attacker ? attacker->getPosition() : c.getPosition();
  anchorRotation_ = attacker ? attacker->getRotation() : c.getRotation();
  // A carried point is left to pull, which computes it each flight frame before using it.
  // Otherwise it is computed once here and stays fixed even if the attacker walks away. The
  // anchors must be set first, as the point is built from them.
  carriedPoint_ = record.carry;
  attacker_.release();
  if (carriedPoint_ && attacker) attacker_.assign(record.attacker);
  if (!carriedPoint_) computeSuctionPoint();
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};

  const bool played = playStartLabel(record, false);
  gravity_ = takeOff();
  hangTime_ = record.hangTime;
  fallLabelPlayed_ = false;
  c.startSpin();
  phase_ = played ? 0 : 3;
  lyingTime_ = 0.0f;
}

void State_SuctionFloatDamage::exit(std::uint32_t nextId) {
  exitAirborne(nextId, multiHit_, kAirborneDamage, savedGravityOn_);
  attacker_.release();
}

void State_SuctionFloatDamage::computeSuctionPoint() {
  // If the carrying attacker is gone, the anchors keep their last values and the point stays where
  // it was.
  if (carriedPoint_) {
    // The carrying attacker moves the point with it.
    if (const ActorBase* attacker = attacker_.isAlive() ? attacker_.get<ActorBase>() : nullptr) {
      anchorPosition_ = attacker->getPosition();
      anchorRotation_ = attacker->getRotation();
    }
  }
  // holdOffset_.y is left out because pull uses it as a speed factor, not as a height.
  const math::Vector4 offset{suctionSpread_.x + holdOffset_.x, 0.0f, suctionSpread_.z + holdOffset_.z, 0.0f};
  // Only the anchor's yaw turns the offset, so its pitch and roll cannot tilt it. With an offset
  // of 2 in z and a yaw of half a turn, an anchor at z 10 gives a point at z 8.
  const math::Vector4 turned =
      math::transform3x3(offset, math::makeRotationFromAngles(math::Vector4{0.0f, anchorRotation_.y, 0.0f, 0.0f}));
  suctionPoint_ = math::Vector4{anchorPosition_.x + turned.x, anchorPosition_.y, anchorPosition_.z + turned.z, 0.0f};
}

void State_SuctionFloatDamage::update(float dt) {
  ActorMajor& c = chara();
  if (holdFrame(multiHit_, label_, dt)) return;
  switch (phase_) {
    case 0: {
      startFlight(fallCheck_, true);
      const float length = std::sqrt(knock_.x * knock_.x + knock_.y * knock_.y + knock_.z * knock_.z);
      // A knock that does not rise is scaled by its slope instead: (0, -3, 4) has length 5 and
      // gives 0.2 * -3 / 5 = -0.12. A zero knock gives 0 and avoids the division.
      const float rise = knock_.y > 0.0f ? 0.22f : length > 0.0f ? 0.2f * knock_.y / length : 0.0f;
      c.frameMovement() = math::Vector4{0.0f, rise, 0.0f, 0.0f};
      // Only the vertical part of the knock becomes velocity; the horizontal travel is made anew
      // each frame in pull.
      velocity_ = math::Vector4{0.0f, knock_.y, 0.0f, 0.0f};
      pullFactor_ = knock_.z;
      phase_ = 1;
      break;
    }
    case 1:
      pull(dt);
      break;
    case 2:
      lie(dt);
      break;
    default:
      c.resetToIdle(false);
      break;
  }
}

void State_SuctionFloatDamage::pull(float dt) {
  ActorMajor& c = chara();
  math::Vector4 step = flightStep(dt);
  if (carriedPoint_) computeSuctionPoint();
  const math::Vector4 position = c.getPosition();
  math::Vector4 to{suctionPoint_.x - position.x, suctionPoint_.y - position.y, suctionPoint_.z - position.z, 0.0f};
  // With the character at height 30 and the point at 0, to.y is -30 and a rise is cut. The step
  // must be cleared too, as flightStep has already put the old velocity into it. The horizontal
  // pull below still applies.
  if (to.y < kFarBelow && velocity_.y > 0.0f) {
    velocity_ = math::Vector4{};
    step = math::Vector4{};
  }
  to.y = 0.0f;
  const float distance = std::sqrt(to.x * to.x + to.z * to.z);
  // The forward speed is a world z, so its sign follows the knock's
  // heading; the pull always draws towards the point.
  const float pullSpeed = std::max(distance * holdOffset_.y, 0.1f) * std::fabs(pullFactor_);
  // Both values are divisors below. For the speed, a distance of 4, holdOffset_.y 0.5 and a factor
  // of 6 give max(2, 0.1) * 6 = 12; the 0.1 floor keeps the pull from fading out close to the
  // point.
  if (distance > 0.0f && dt > 0.0f) {
    // At distance 0.1, speed 6 and dt 0.02 the pull would cover 0.12 and overshoot, so the speed
    // becomes 0.1 / 0.02 = 5 and the frame covers exactly 0.1.
    const float speed = distance > dt * pullSpeed ? pullSpeed : distance / dt;  // arrives this frame
    step.x += to.x / distance * speed;
    step.z += to.z / distance * speed;
  }
  math::Vector4 movement = step * dt;
  movement.w = 0.0f;
  c.frameMovement() = movement;
  const bool hero = (c.getClassBits() & ActorBase::kClassHero) != 0;
  // landAfterFlight must stay the left operand: it performs the landing, and with the hero test
  // first a hero would never come down.
  if (landAfterFlight(movement, dt, false, !hero) && !hero) label_ = ovn::crc32String("FLOATDAMAGE_LANDING");
}

// ---- Fake float ---------------------------------------------------------------------------------

namespace {

constexpr std::int32_t kDroneD1 = 603;         // "ENEMY_D1"
constexpr std::int32_t kSoulSword = 604;       // "ENEMY_SOUL_SWORD"
constexpr std::int32_t kQueenDrone = 605;      // "ENEMY_QUEEN_DRONE"
// flags4 bits a hero's fake float clears and the one it holds.
constexpr std::uint32_t kFakeFloatCleared = 0x200 | 0x2000 | 0x4000 | 0x10000 | 0x80000;
constexpr std::uint32_t kFakeFloatHeld = 0x1000;
constexpr std::uint32_t kFakeFloatFlags5 = 0x80;
constexpr std::int32_t kPoseDamaged = 2;
constexpr std::int32_t kPoseNormal = 1;

}  // namespace

State_Fake_FloatDamage::State_Fake_FloatDamage(ActorMajor* owner)
    : DamageStateBase(owner, "STATE_FAKE_FLOATDAMAGE", kId) {}

// The kinds with a fixed label return before any sub-kind is drawn.
std::uint32_t State_Fake_FloatDamage::startLabel() const {
  ActorMajor& c = chara();
  const std::int32_t id = c.getCharaId();
  if (id == kDroneD1) return ovn::crc32String("SMASHDAMAGE");
  if (id == kSoulSword || id == kQueenDrone) return ovn::crc32String("LAFLOAT_DAMAGE");
  const bool hero = (c.getClassBits() & ActorBase::kClassHero) != 0;
  std::int32_t subKind = c.getDamageRecord().subKind;
  if (subKind == kRandomSubKind) subKind = ovn::randomInt(2);
  const char* label = nullptr;
  if (subKind == 1) label = hero ? "FLOATDAMAGE_START" : "FLOATDAMAGE_P_START";
  if (subKind == 2) label = "FLOATDAMAGE_T_START";
  if (subKind == 0 && c.getDamageRecord().subKind == kRandomSubKind) label = "FLOATDAMAGE_START";
  const MotionCommandRuntime* runtime = c.getMotionCommand();
  // Sub-kinds without a label, such as 7, and characters whose motion row lacks the chosen list
  // all end up with the plain start label. The null test comes first because the label is hashed
  // in the last test.
  if (!label || !runtime || !runtime->rowHasList(ovn::crc32String(label), 0)) label = "FLOATDAMAGE_START";
  return ovn::crc32String(label);
}

void State_Fake_FloatDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  c.setActionMode(kActionKindDamage);
  setSwitches(c, false, c.getMoveCollision() && c.getMoveCollision()->isSnapOn());
  c.setMoveCollisionEnabled(false);
  c.addActorFlags(ActorBase::kActorAirborne);
  c.addFlags2(State_FloatDamage::kInDamage | State_FloatDamage::kAirborneDamage);
  const bool hero = (c.getClassBits() & ActorBase::kClassHero) != 0;
  if (hero) {
    setSightActive(c, false);
    c.removeFlags4(kFakeFloatCleared);
    c.addFlags4(kFakeFloatHeld);
    c.setPoseVariant(kPoseDamaged);
  }

  phase_ = 0;
  // One factor for all three axes changes the strength but not the direction: (0, 5, 10) at 1.1
  // becomes (0, 5.5, 11).
  const float launch = ovn::randomFloatRange(0.9f, 1.1f);
  knock_ = math::Vector4{record.knockVelocity.x * launch, record.knockVelocity.y * launch,
                         record.knockVelocity.z * launch, 0.0f};
  // Must come before the turn by knockYaw, while z still means forward; afterwards it is a world
  // axis.
  if (knock_.z < 0.0f) knock_.z = 0.0f;
  if (knock_.x * knock_.x + knock_.y * knock_.y + knock_.z * knock_.z > 0.0f) {
    knock_ = math::transform3x3(knock_, math::makeRotationFromAngles(math::Vector4{0.0f, record.knockYaw, 0.0f, 0.0f}));
    knock_.w = 0.0f;
  } else {
    knock_ = math::Vector4{};
  }
  // The float that follows starts from a cut of the knock.
  const float cut = ovn::randomFloatRange(0.3f, 0.5f);
  // The cut applies to the record's own knock, not to the varied knock_: 10 at 0.4 leaves 4.
  // Unlike the other two states this one does not zero it, since State_FloatDamage::enter launches
  // from it.
  record.knockVelocity = math::Vector4{record.knockVelocity.x * cut, record.knockVelocity.y * cut,
                                       record.knockVelocity.z * cut, 0.0f};

  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->playById(startLabel(), kStartMode, true, false);
  gravity_ = c.getDownVector() * c.getDamageGravity();
  gravity_.w = 0.0f;
  fallLabelPlayed_ = false;
  hangTime_ = record.hangTime;
  const std::int32_t id = c.getCharaId();
  bigKind_ = id == kDroneD1 || id == kSoulSword || id == kQueenDrone;
  wobbleTime_ = 0.0f;
  // The swing is centred on the roll at entry, so a character that is already tilted wobbles
  // around that tilt.
  wobbleBase_ = c.getRotation().z;
  const float degrees = 2.0f * math::kPi / 360.0f;
  wobbleSpeed_ = ActorMajor::getTuning().spinSpeed * degrees;
  // The sign of wobbleSpeed_ is the direction of the swing, so this picks the side it starts
  // towards.
  if (ovn::randomRange(0, 1) == 1) wobbleSpeed_ = -wobbleSpeed_;
  if (record.subKind == kRandomSubKind) {
    math::Vector4 rotation = c.getRotation();
    rotation.y += ovn::randomFloatRange(-kRandomTurnDegrees, kRandomTurnDegrees) * degrees;
    c.setRotation(rotation);
  }
}

void State_Fake_FloatDamage::exit(std::uint32_t) {
  ActorMajor& c = chara();
  c.removeFlags2(State_FloatDamage::kInDamage);
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->stop(kStopMode, false, 0);
  stopExtraLayers(c);
  c.removeFlags2(State_FloatDamage::kAirborneDamage);
  const bool hero = (c.getClassBits() & ActorBase::kClassHero) != 0;
  if (hero) {
    c.removeFlags4(kFakeFloatHeld);
    c.removeFlags5(kFakeFloatFlags5);
    c.endDamageMode();
    c.setPoseVariant(kPoseNormal);
  }
  setSwitches(c, true, false);
  if (hero) setSightActive(c, true);
}

void State_Fake_FloatDamage::wobble(float dt) {
  ActorMajor& c = chara();
  const MajorActorTuning tuning = ActorMajor::getTuning();
  const float degrees = 2.0f * math::kPi / 360.0f;
  const float amplitude = tuning.spinRange * degrees;
  wobbleTime_ += dt;
  math::Vector4 rotation = c.getRotation();
  rotation.z += wobbleSpeed_ * dt;
  // A limit only counts when the roll is moving towards it. Without the sign test, a roll still
  // outside after a shorter frame would flip again and get caught at the edge.
  if ((wobbleSpeed_ > 0.0f && rotation.z > wobbleBase_ + amplitude) ||
      (wobbleSpeed_ < 0.0f && rotation.z < wobbleBase_ - amplitude)) {
    wobbleSpeed_ = -wobbleSpeed_;
  }
  if (wobbleTime_ > tuning.spinDuration) {
    // The speed loses size but keeps its direction and stops at 0: 0.3 less 0.5 gives 0, not a
    // swing the other way. At 0, update no longer calls wobble.
    const float slower = std::fabs(wobbleSpeed_) - tuning.spinDeceleration * degrees * dt;
    wobbleSpeed_ = slower > 0.0f ? std::copysign(slower, wobbleSpeed_) : 0.0f;
  }
  c.setRotation(rotation);
}

void State_Fake_FloatDamage::update(float dt) {
  ActorMajor& c = chara();
  if (holdForMotionLock(c)) return;
  // The first update only arms the launch and holds the character still; the single flight step
  // comes in the second.
  if (phase_ == 0) {
    if (AnimatedModel* model = c.getModel(-1)) model->setMotionSpeed(0, 1.0f);
    c.frameMovement() = math::Vector4{};
    velocity_ = knock_;
    phase_ = 1;
    return;
  }
  math::Vector4 step;
  if (hangTime_ > 0.0f) {
    hangTime_ -= dt;
    step = math::Vector4{velocity_.x, 0.0f, velocity_.z, 0.0f};
    if (wobbleSpeed_ != 0.0f) wobble(dt);
  } else {
    velocity_ = velocity_ + gravity_ * dt;
    step = velocity_;
  }
  const std::int32_t id = c.getCharaId();
  MotionCommandRuntime* runtime = c.getMotionCommand();
  // Tests the height the step would reach: from 0.05 at speed -4 and dt 0.02 it is -0.03, so it
  // bounces.
  if (step.y * dt < 0.0f && c.getPosition().y + step.y * dt < 0.0f) {
    // Below height 0 while falling: it bounces.
    velocity_ = velocity_ * -ovn::randomFloatRange(0.6f, 0.8f);
    velocity_.w = 0.0f;
    if (id != kSoulSword && id != kQueenDrone && runtime) {
      runtime->playByName("FLOATDAMAGE_START", kStartMode, true, false);
    }
  }
  math::Vector4 movement = step * dt;
  movement.w = 0.0f;
  c.frameMovement() = movement;
  if (!fallLabelPlayed_ && step.y * dt < 0.0f) {
    fallLabelPlayed_ = true;
    // Read after a possible bounce, which may have restarted the start label. The descent label
    // follows the list that is playing, not the sub-kind, because startLabel may have fallen back
    // to another. The lines below use runtime untested, so the 0 for a missing one must match none
    // of the names.
    const std::uint32_t current = runtime ? runtime->currentListId() : 0u;
    const char* next = nullptr;
    auto has = [&](const char* name) { return runtime->rowHasList(ovn::crc32String(name), 0); };
    if (current == ovn::crc32String("FLOATDAMAGE_START")) {
      next = "FLOATDAMAGE_DOWN_START";
    } else if (current == ovn::crc32String("FLOATDAMAGE_T_START")) {
      next = has("FLOATDAMAGE_T_DOWN_START") ? "FLOATDAMAGE_T_DOWN_START" : "FLOATDAMAGE_DOWN_START";
    } else if (current == ovn::crc32String("FLOATDAMAGE_P_START")) {
      const char* power = (c.getClassBits() & ActorBase::kClassHero) ? "FLOATDAMAGE_DOWN_START" : "FLOATDAMAGE_P_DOWN_START";
      next = has(power) ? power : "FLOATDAMAGE_DOWN_START";
    }
    if (next) runtime->playByName(next, kLaterMode, true, false);
  }
  // The hand-over.
  if (id == kSoulSword && isDead(c)) {
    c.changeState(kSmashDeath, true, 0);
  } else if (id == kDroneD1 || id == kSoulSword) {
    c.changeState(kStateOwnDamage, true, 0);
  } else {
    c.changeState(kStateFloatDamage, true, 0);
  }
}

}  // namespace vask

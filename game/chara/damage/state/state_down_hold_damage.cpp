/*
 * Plays out two damage reactions frame by frame: a knock-down that slides an enemy to a stop, and
 * a hold that brings the motion to a standstill before letting the character go. Each enter turns
 * the damage record's knock into the state's own vectors and then zeroes it in the record, so
 * update works from members alone. Displacement leaves through frameMovement(), as velocity times
 * the frame time. The hold runs on phase_, which passes from falling or waiting to a final phase
 * that hands the character on.
 */
#include "game/chara/damage/state/state_down_hold_damage.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/random.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/status/chara_status.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

namespace math = ovn::math;

// flags4 (the damage code's flagsD_): lying; an enemy that lies down in its
// own down state rather than 36.
constexpr std::uint32_t kDownHoldLying = 0x10000;
constexpr std::uint32_t kUsesDownState = 0x20000000;
// flags5 (flagsE_): cleared on a hero while it is down.
constexpr std::uint32_t kHeroUp = 0x400000;
constexpr std::int32_t kLaterMode = 1;
constexpr float kSpeedSpread = 0.3f;

float layerSpeed(ActorMajor& chara) {
  const AnimatedModel* model = chara.getModel(-1);
  return model ? model->getMotionSpeed(0) : 1.0f;
}

void setLayerSpeed(ActorMajor& chara, float speed) {
  if (AnimatedModel* model = chara.getModel(-1)) model->setMotionSpeed(0, speed);
}

// A character without a command stream counts as ended, so an enemy that cannot play its label
// still moves on to lying down.
bool labelEnded(const ActorMajor& chara) {
  const MotionCommandRuntime* runtime = chara.getMotionCommand();
  return !runtime || runtime->isEnded();
}

}  // namespace

// ---- Down -------------------------------------------------------------------------------------------

State_DOWNDamage::State_DOWNDamage(ActorMajor* owner) : DamageStateBase(owner, "STATE_DOWNDAMAGE", kId) {}

void State_DOWNDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterCommon(false);
  knock_ = scaleKnock(record.knockVelocity);
  if (knock_.x * knock_.x + knock_.y * knock_.y + knock_.z * knock_.z > 0.0f) {
    // Weight acts twice: it divides the starting speed here and multiplies the deceleration below.
    // A knock of 30 at weight 2 starts at 15, and a tuning value of 3 brakes it by 6 per second.
    const float weight = weightOf(c);
    knock_ = math::transform3x3(knock_ * (1.0f / weight), math::makeRotationY(record.knockYaw));
    knock_.y = 0.0f;
    knock_.w = 0.0f;
    const float length = std::sqrt(knock_.x * knock_.x + knock_.z * knock_.z);
    const float slowing = ActorMajor::getTuning().knockBackDeceleration * weight;
    // A purely vertical knock has no flat length left, so the division is skipped and the
    // character stays where it is.
    decel_ = length > 0.0f ? math::Vector4{knock_.x / length * slowing, 0.0f, knock_.z / length * slowing, 0.0f}
                           : math::Vector4{};
  } else {
    knock_ = math::Vector4{};
    decel_ = math::Vector4{};
  }
  // The push now lives in knock_; clearing the record keeps a following state from reading the
  // same knock again.
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};
  firstFrame_ = true;
  MotionCommandRuntime* runtime = c.getMotionCommand();
  if (c.getClassBits() & ActorBase::kClassHero) {
    tilt_ = GroundTilt{};
    math::Vector4 at = c.getPosition();
    tilt_.start(at, c.getRotation());
    c.removeFlags5(kHeroUp);
    setSightActive(c, false);
    if (runtime) runtime->playByName("DIE", kLaterMode, true, false);
  } else if (runtime) {
    runtime->playByName("DOWNDAMAGE_1", kLaterMode, true, false);
  }
}

void State_DOWNDamage::exit(std::uint32_t nextId) {
  ActorMajor& c = chara();
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->stop(kStopMode, false, 0);
  stopExtraLayers(c);
  c.onDamageStateExit(nextId);
  if (c.getClassBits() & ActorBase::kClassHero) c.addFlags5(kHeroUp);
}

void State_DOWNDamage::update(float dt) {
  ActorMajor& c = chara();
  if (!isEnemy(c)) {
    // Only the tilt is applied on this path. It returns before the slide, so knock_ and decel_ do
    // not move a character that is not an enemy.
    c.setRotation(tilt_.step(dt));
    // Down for good: the label ended, or it halted at its STOP command and
    // the character stays lying.
    const MotionCommandRuntime* runtime = c.getMotionCommand();
    if (runtime && runtime->isEnded()) {
      c.removeFlags4(kDownHoldLying);
      c.onDeadLanding();
    } else if (runtime && runtime->isHalted()) {
      c.addFlags4(kDownHoldLying);
      c.onDeadLanding();
    }
    return;
  }
  // The factor multiplies the layer's current speed, so it must be applied once; repeated each
  // frame it would compound. A draw of 0.25 gives 1 + 0.3 * (0.5 - 1) = 0.85.
  if (firstFrame_) {
    firstFrame_ = false;
    setLayerSpeed(c, layerSpeed(c) * (1.0f + kSpeedSpread * (2.0f * ovn::randomFloat() - 1.0f)));
  }
  if (knock_.x != 0.0f || knock_.y != 0.0f || knock_.z != 0.0f) {
    c.frameMovement() = knock_ * dt;
    knock_ = knock_ - decel_ * dt;
    // Slower than the deceleration: stopped, never reversed.
    const float left = knock_.x * knock_.x + knock_.z * knock_.z;
    // Compares squared speed with the squared deceleration, so the slide is cut off at decel_ and
    // does not fade to zero. Starting at 15 and braking by 6, it stops after about 1.5 seconds.
    // Above that limit a frame shorter than one second cannot carry the speed past zero.
    if (left < decel_.x * decel_.x + decel_.z * decel_.z) knock_ = math::Vector4{};
  }
  if (!labelEnded(c)) return;
  // Takes the random factor off the layer again, so that it does not carry over into the next
  // state.
  setLayerSpeed(c, 1.0f);
  c.changeState(kStateLyingDown, false, 0);
}

// ---- Hold -------------------------------------------------------------------------------------------

State_HoldDamage::State_HoldDamage(ActorMajor* owner) : DamageStateBase(owner, "STATE_HOLD_DAMAGE", kId) {}

bool State_HoldDamage::isImmobilised(const CharaStatus& status) {
  for (std::int32_t k : {2, 5, 6, 7, 8, 9, 10}) {
    if (status.ailment(k).active) return true;
  }
  return false;
}

void State_HoldDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  DamageRecord& record = c.getDamageRecord();
  enterCommon(false);
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->stop(kStopMode, false, 0);
  c.addFlags2(kAirborneDamageFlag);
  knock_ = launchKnock(record.knockVelocity);
  hangTime_ = kHang;
  c.startSpin();
  setSwitches(c, false, c.getMoveCollision() && c.getMoveCollision()->isSnapOn());
  gravity_ = c.getDownVector() * c.getDamageGravity();
  gravity_.w = 0.0f;
  record.knockVelocity = math::Vector4{};
  record.hitVector = math::Vector4{};
  // Drops any displacement already set for this frame, so the hold starts from rest.
  c.frameMovement() = math::Vector4{};
  setSightActive(c, false);
  velocity_ = knock_;
  speedDecay_ = ovn::randomFloatRange(18.0f, 22.0f);
  // Limits only the upward part; a knock that points down keeps its full speed.
  if (velocity_.y >= kMaxRise) velocity_.y = kMaxRise;
  bounceStep_ = 0;
  motionSpeed_ = 1.0f;
  holdTime_ = ovn::randomFloatRange(0.4f, 0.7f);
  if (isAirborne(c)) {
    motionSpeed_ = layerSpeed(c);
    if (MotionCommandRuntime* runtime = c.getMotionCommand()) {
      runtime->playByName("NORMAL_DAMAGER", kLaterMode, true, false);
    }
    if (CharaMoveCollision* body = c.getMoveCollision()) body->setSnapOn(true);
    phase_ = 1;
  } else {
    // exit passes savedGravityOn_ back to setSwitches, so a hold that starts on the ground ends
    // with that switch on.
    savedGravityOn_ = true;
    setSwitches(c, true, c.getMoveCollision() && c.getMoveCollision()->isSnapOn());
    setLayerSpeed(c, 0.0f);
    phase_ = 2;
  }
}

void State_HoldDamage::exit(std::uint32_t nextId) {
  ActorMajor& c = chara();
  c.clearDamageFlag();
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->stop(kStopMode, false, 0);
  stopExtraLayers(c);
  c.onDamageStateExit(nextId);
  c.removeActorFlags(ActorBase::kActorAirborne);
  setSwitches(c, savedGravityOn_, false);
  c.removeFlags2(kAirborneDamageFlag);
  setSightActive(c, true);
}

void State_HoldDamage::update(float dt) {
  ActorMajor& c = chara();
  if (motionSpeed_ != 0.0f) {
    // Works on the magnitude and puts the sign back, so a motion running backwards also slows to
    // zero without changing direction. At a decay of 20 and 60 frames per second, a speed of 1
    // reaches zero in about three updates.
    const float slower = std::fabs(motionSpeed_) - dt * speedDecay_;
    motionSpeed_ = slower > 0.0f ? std::copysign(slower, motionSpeed_) : 0.0f;
    setLayerSpeed(c, motionSpeed_);
  }
  switch (phase_) {
    case 1:
      fall(dt);
      break;
    case 2:
      holdTime_ -= dt;
      if (holdTime_ <= 0.0f) phase_ = 3;
      break;
    case 3:
      end();
      break;
    default:
      break;
  }
}

// Moves the character through the air while bounceStep_ counts its ground contacts: 0 before the
// bounce, 1 after the rebound, 2 once grounded and no longer rising. The next grounded update then
// selects phase 3. The steps advance only on the ground, so a rebound that lifts off waits for the
// next landing.
void State_HoldDamage::fall(float dt) {
  ActorMajor& c = chara();
  if (!isAirborne(c)) {
    if (bounceStep_ == 0) {
      savedGravityOn_ = true;
      setSwitches(c, true, c.getMoveCollision() && c.getMoveCollision()->isSnapOn());
      if (hangTime_ <= 0.0f) {
        // Landing at -8 rebounds at 5, landing at -3 rebounds at 3. The bounce waits for the hang
        // to run out, because velocity_.y is not applied until then.
        velocity_.y = std::fmin(kMaxRise, -velocity_.y);
        bounceStep_ = 1;
      }
    } else if (bounceStep_ == 1) {
      if (velocity_.y <= 0.0f) bounceStep_ = 2;
    } else {
      if (CharaMoveCollision* body = c.getMoveCollision()) body->setSnapOn(false);
      phase_ = 3;
    }
  }
  if (hangTime_ > 0.0f) {
    hangTime_ -= dt;
    c.stepSpin(dt);
    c.frameMovement() = math::Vector4{velocity_.x * dt, 0.0f, velocity_.z * dt, 0.0f};
  } else {
    velocity_ = velocity_ + gravity_ * dt;
    math::Vector4 movement = velocity_ * dt;
    movement.w = 0.0f;
    c.frameMovement() = movement;
  }
}

// Runs on every update of phase 3. While an ailment still holds a living character nothing changes
// here, and the check is simply made again next frame; without a status object it goes to idle at
// once.
void State_HoldDamage::end() {
  ActorMajor& c = chara();
  if (!isAirborne(c)) {
    savedGravityOn_ = true;
    setSwitches(c, true, false);
  }
  if (isDead(c)) {
    if (isEnemy(c)) {
      // enter has zeroed the record's knock, so a down state entered from here does not slide
      // unless a new hit has filled it.
      c.changeState((c.getFlags4() & kUsesDownState) ? kStateLyingDown : kStateDownDamage, false, 0);
    } else {
      c.removeFlags4(kDownHoldLying);
      c.onDeadLanding();
    }
    return;
  }
  const CharaStatus* status = c.getStatus();
  if (!status || !isImmobilised(*status)) c.resetToIdle(false);
}

}  // namespace vask

/*
 * Runs the stage obstacles, with kind() choosing the behaviour in placementSetUp(), execute() and
 * draw(): a spell mark, a torii, a cannon, or a plain object whose collision follows its switch.
 * The cannon is a state machine paced by phaseTimer_. A barrage message leads through preparing,
 * firing, reporting and cooling down, a scripted turn through turning, aiming, firing and cooling
 * down, and both end in kTurning. onMessage() mostly sets flags and states that the next execute()
 * acts on. A side_ of 1 silences the spell mark and stops the cannon's free turning.
 */
#include "game/stage/gadget/gimmick_obstacle.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kBarrelTilt = -20.0f * ovn::math::kDegreesToRadians;
constexpr float kBarrelTurn = 45.0f * ovn::math::kDegreesToRadians;

bool isPauseCode(std::int32_t code) { return code == 20001 || code == 20003 || code == 20010; }
bool isResumeCode(std::int32_t code) { return code == 20002 || code == 20004 || code == 20011; }

}  // namespace

Gimmick_Obstacle::Gimmick_Obstacle(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                   std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readCommonRecord(record, 120);
}

// The loops are stopped by owner and id, but the turning sound is reached only through its handle
// and has to be stopped separately.
Gimmick_Obstacle::~Gimmick_Obstacle() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(effectOwner(), kEffectLoop, false);
    effects->stop(effectOwner(), kEffectVanish, false);
  }
  soundHandle_.stop(1.0f, false);
  stopAllEffects();
  subscription_.reset();
}

bool Gimmick_Obstacle::query() {
  if (!GimmickGadgetBase::query()) return false;
  kindFlag_ = 1;
  placementSetUp();
  return true;
}

void Gimmick_Obstacle::placementSetUp() {
  setUpPlacement();
  switch (kind()) {
    case kKindSpellMark:
      enabled_ = ready_ = hiddenAtStart_ ? 0 : 1;
      side_ = groupAreaValue();
      break;
    case kKindCannon:
      // Unlike the other kinds, a cannon ignores hiddenAtStart_ and is always enabled here.
      enabled_ = ready_ = 1;
      side_ = groupAreaValue();
      areaMode_ = 1;
      // The parameter is in degrees per second and is kept in radians: 90 becomes about 1.571.
      turretSpeed_ = getParamFloat("turret_rot_speed") * ovn::math::kDegreesToRadians;
      prepareTime_ = getParamFloat("prepare_time");
      sleepTime_ = getParamFloat("sleep_time");
      playLoopSound();
      break;
    default:
      enabled_ = ready_ = hiddenAtStart_ ? 0 : 1;
      break;
  }
}

void Gimmick_Obstacle::execute(float dt) {
  switch (kind()) {
    case kKindSpellMark:
      // The base class runs only while the mark is active, but executeSpellMark() runs every
      // frame, since it also has to stop the loop once the mark goes inactive.
      if (isActive()) GimmickGadgetBase::execute(dt);
      executeSpellMark();
      break;
    case kKindTorii:
      executeTorii(dt);
      break;
    case kKindCannon:
      executeCannon(dt);
      break;
    default: {
      GimmickGadgetBase::execute(dt);
      const bool on = enabled_ && areaActive_;
      ready_ = on ? 1 : 0;
      setCollisionEnabled(on);
      break;
    }
  }
}

void Gimmick_Obstacle::executeSpellMark() {
  // pauseEffects() has cleared ready_; without this return the next line could set it again in the
  // middle of a pause.
  if (effectsPaused_) return;
  ready_ = side_ != 1 ? 1 : 0;
  if (isActive()) {
    if (!effectOn_ && getParamText("wait_effect")[0]) {
      playLoopEffect(kEffectLoop, "wait_effect");
      effectOn_ = 1;
    }
  } else if (effectOn_) {
    stopEffects(kEffectLoop, false);
    effectOn_ = 0;
  }
}

// Shows the wait loop while active and the break effect once when that ends. effectOn_ remembers
// that the loop was started, so the break effect does not repeat every frame, and a torii without
// a wait effect shows none.
void Gimmick_Obstacle::executeTorii(float dt) {
  ready_ = enabled_ && areaActive_ ? 1 : 0;
  if (isActive()) {
    GimmickGadgetBase::execute(dt);
    stopEffects(kEffectVanish, true);
    if (!effectOn_ && getParamText("wait_effect")[0]) {
      playLoopEffect(kEffectLoop, "wait_effect");
      effectOn_ = 1;
    }
    return;
  }
  stopEffects(kEffectLoop, true);
  if (effectOn_ && getParamText("wait_effect")[0]) {
    // A halted or out-of-range torii drops its loop without the break effect, but the mark below
    // is cleared all the same.
    if (!isHalted() && !outOfArea_) playLoopEffect(kEffectVanish, "break_effect");
    effectOn_ = 0;
  }
}

void Gimmick_Obstacle::playLoopEffect(std::int32_t id, const char* parameter) {
  playEffectAt(getParamText(parameter), getPosition(), getRotation(), scale_.x, id, 0);
}

void Gimmick_Obstacle::executeCannon(float dt) {
  GimmickGadgetBase::execute(dt);
  const bool on = enabled_ && areaActive_;
  // Switching the cannon off cancels whatever it was doing: a prepared shot or scripted turn is
  // dropped, and it comes back in free turning.
  if (!on) cannonState_ = kTurning;
  switch (cannonState_) {
    case kTurning:
      if (side_ != 1 && on) {
        Vector4 rotation = getRotation();
        // Speed times frame time keeps the turn independent of the frame rate: at 90 degrees per
        // second, a dt of 0.1 turns it by 9 degrees.
        rotation.y += turretSpeed_ * dt;
        setRotation(rotation);
        if (!soundHandle_.isActive()) playLoopSound();
      } else {
        stopLoopSound();
      }
      break;
    case kPreparing:
      stopLoopSound();
      if (phaseTimer_ > prepareTime_) {
        fire();
        cannonState_ = kReporting;
      } else {
        phaseTimer_ += dt;
      }
      break;
    case kReporting:
      // Reporting is a state of its own, so the message leaves one frame after the shot. An aimed
      // shot goes straight to cooling down and sends none.
      message::sendMessageData({4, kCodeFired, 0}, message::ROUTE_LOCAL, false);
      cannonState_ = kCoolingDown;
      break;
    case kCoolingDown:
      // After a barrage phaseTimer_ still holds the preparing time, so sleep_time counts from the
      // barrage message: with 1 s to prepare and 3 s of sleep, about 2 s remain here. After an
      // aimed shot it starts at 0.
      if (phaseTimer_ > sleepTime_) {
        cannonState_ = kTurning;
      } else {
        phaseTimer_ += dt;
      }
      break;
    case kScriptedTurn:
      if (!soundHandle_.isActive()) playLoopSound();
      if (phaseTimer_ < turnDuration_) {
        phaseTimer_ += dt;
        Vector4 rotation = getRotation();
        const float step = turnRate_ * dt;
        const float left = turnTo_ - rotation.y;
        // The step never passes the end angle.
        rotation.y = std::fabs(step) >= std::fabs(left) || step * left < 0.0f ? turnTo_ : rotation.y + step;
        setRotation(rotation);
      } else {
        cannonState_ = kAimed;
        playCue(kCueStop);
        phaseTimer_ = 0.0f;
      }
      break;
    case kAimed:
      stopLoopSound();
      if (phaseTimer_ > fireDelay_) {
        fire();
        cannonState_ = kCoolingDown;
        phaseTimer_ = 0.0f;
      } else {
        phaseTimer_ += dt;
      }
      break;
    default:
      break;
  }
}

// Fires four barrels a quarter turn apart. Each muzzle offset is turned by the barrel's angle and
// added to the cannon's position. With the cannon at 0 degrees, the second barrel sits at 90 and
// its effect faces 90 + 45 = 135.
void Gimmick_Obstacle::fire() {
  stopAllEffects();
  playCue(kCueShot);
  const Vector4& origin = getPosition();
  for (std::int32_t k = 0; k < 4; ++k) {
    const float angle = getRotation().y + static_cast<float>(k) * kQuarterTurn;
    const ovn::math::Matrix4 yaw = rotationMatrixInOrder({0.0f, angle, 0.0f, 0.0f}, 0);
    const Vector4 offset =
        ovn::math::transform3x3({kBarrelOffset[0], kBarrelOffset[1], kBarrelOffset[2], 0.0f}, yaw);
    const Vector4 at{origin.x + offset.x, origin.y + offset.y, origin.z + offset.z, 1.0f};
    playEffectAt(kShotEffect, at, {kBarrelTilt, angle + kBarrelTurn, 0.0f, 0.0f}, 1.0f, 0, 0);
  }
}

// The cannon does not use the base class's drawing. While blocked by an event or out of range it
// returns before postUpdate(), so its model is not advanced either.
void Gimmick_Obstacle::draw(float dt) {
  if (kind() != kKindCannon) {
    GimmickGadgetBase::draw(dt);
    return;
  }
  updateAreaTest();
  if (isEventBlocked() || outOfArea_) return;
  if (model_ && model_->isReady()) {
    model_->postUpdate(0, dt, 0);
    model_->draw(fadeDrawKey());
  }
}

void Gimmick_Obstacle::playCue(const char* cue) { playSound(2, ovn::crc32String(cue), nullptr, 1.0f, 0); }

// Overwrites the handle. Frame code tests isActive() first, since a sound still running would
// otherwise lose the handle needed to stop it.
void Gimmick_Obstacle::playLoopSound() {
  soundHandle_ = playSound(2, ovn::crc32String(kCueTurn), nullptr, 1.0f, 0);
}

void Gimmick_Obstacle::stopLoopSound() {
  // The handle is kept, so that turning plays the same sound again.
  if (soundHandle_.isActive()) soundHandle_.stop(0.0f, true);
}

// Also called for kCodePause, which holds only the sound and leaves the effects and ready_ alone.
void Gimmick_Obstacle::kindHookA() { soundHandle_.pause(true); }

void Gimmick_Obstacle::kindHookB() { soundHandle_.pause(false); }

void Gimmick_Obstacle::pauseEffects(bool paused) {
  pauseEffectIds({kEffectLoop, kEffectVanish}, paused);
  effectsPaused_ = paused ? 1 : 0;
  ready_ = paused ? 0 : 1;
  if (paused) {
    kindHookA();
  } else {
    kindHookB();
  }
}

void Gimmick_Obstacle::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const auto firstIs = [&data](std::uint32_t id) {
    return data.intsA.size() > 0 && data.intsA.at(0) == message::idToInt(id);
  };
  if (isPauseCode(message.code)) {
    pauseEffects(true);
    return;
  }
  if (isResumeCode(message.code)) {
    pauseEffects(false);
    return;
  }
  switch (message.code) {
    case kCodePause:
      kindHookA();
      break;
    case kCodeResume:
      kindHookB();
      break;
    case kCodeSwitch:
      if (firstIs(labelId_)) enabled_ = data.bools.at(0) ? 1 : 0;
      break;
    case kCodeSwitchKind:
      // Addresses every obstacle of one kind, whatever its label.
      if (data.intsB.at(0) == kind()) enabled_ = data.bools.at(0) ? 1 : 0;
      break;
    case kCodeBarrage:
      // Accepted in any cannon state, so a barrage also interrupts a scripted turn or restarts the
      // preparation. A cannon on side 1 ignores it.
      if (kind() != kKindCannon || data.intsB.at(0) != 0 || side_ == 1) break;
      soundHandle_.stop(0.0f, true);
      playCue(kCueStop);
      cannonState_ = kPreparing;
      phaseTimer_ = 0.0f;
      break;
    case kCodeScriptedTurn: {
      if (kind() != kKindCannon) break;
      const float from = data.floats.at(0);
      const float to = data.floats.at(1);
      const float duration = data.floats.at(2);
      const float delay = data.floats.at(3);
      // Angles and times from another machine: nothing that is not a number.
      if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(duration) || !std::isfinite(delay)) break;
      turnFrom_ = from;
      turnTo_ = to;
      turnDuration_ = duration;
      fireDelay_ = delay;
      Vector4 rotation = getRotation();
      // A turn without duration is at its end at once.
      if (duration > 0.0f) {
        // The rate carries the sign of the turn: from 0 to 1.571 in 2 s gives about 0.785 radians
        // per second, and the reverse gives the negative.
        turnRate_ = (to - from) / duration;
        rotation.y = from;
      } else {
        // Avoids dividing by zero. With a duration of 0 or less, executeCannon() finds the time
        // already over and goes on to kAimed in its next pass.
        turnRate_ = 0.0f;
        rotation.y = to;
      }
      setRotation(rotation);
      cannonState_ = kScriptedTurn;
      phaseTimer_ = 0.0f;
      break;
    }
    case kCodeMotion:
      if (!firstIs(labelId_)) break;
      // 0 opens and 1 closes; other values leave the motion as it is.
      if (data.intsA.at(1) == 0) {
        playMotionCommand("open", 1, true);
      } else if (data.intsA.at(1) == 1) {
        playMotionCommand("close", 1, true);
      }
      break;
    case kCodeMotionStop:
      if (firstIs(labelId_)) stopMotionCommand();
      break;
    case kCodeAreaSide:
      // The first id has to be 1 and the second this obstacle's group. A change to side 1 stops
      // free turning, but a shot already being prepared is still fired, as that state does not
      // look at side_.
      if (data.intsA.at(0) == 1 && data.intsA.at(1) == message::idToInt(groupId_)) side_ = data.intsB.at(0);
      break;
    default:
      break;
  }
}

}  // namespace vask

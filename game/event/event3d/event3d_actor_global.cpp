/*
 * Applies a cut scene's screen-wide effects and its pad vibration. Event3dGlobal keeps the
 * placement given to begin and offsets later effects by it, so begin has to come before playEffect
 * for the offset to count; it also overrides render settings until restoreNegaPosi.
 * Event3dActorController gathers requests between updates, and update sends the strongest of them
 * through apply.
 */
#include "game/event/event3d/event3d_actor_global.h"

#include "engine/core/matrix.h"
#include "engine/core/relaxed_access.h"
#include "engine/effect/effect_manager.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "game/ui/vibration_control_task.h"

namespace vask {

// ---- Event3dGlobal ----

bool Event3dGlobal::matches(const char* kindWord, const char*, const char*, const char*, const char*,
                            std::int32_t) const {
  return event3dTextEquals(kindWord, "BG") || event3dTextEquals(kindWord, "Global") ||
         event3dTextEquals(kindWord, "PlaySpeed");
}

void Event3dGlobal::begin(const Vector4& position, const Vector4& rotation) {
  Event3dActor::begin(position, rotation);
  placementPosition_ = position;
  placementRotation_ = rotation;
}

std::int32_t Event3dGlobal::playEffect(const char* effect, const Vector4& position, const Vector4& rotation,
                                       float scale, bool, float) {
  // Only the offset is turned, not the placement. With zero angles, a placement of (10, 0, 0) and
  // a position of (1, 2, 3) give (11, 2, 3).
  Vector4 at = placementPosition_ + ovn::math::transform3x3(position, ovn::math::makeRotationFromAngles(placementRotation_));
  // Both terms bring their own w into the sum, so it is set to that of a point.
  at.w = 1.0f;
  const Vector4 turn = rotation + placementRotation_;
  return playPoolEffect(effect, at, turn, scale);
}

void Event3dGlobal::setEffectPaused(std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPaused(this, id, paused);
}

void Event3dGlobal::setNegaPosi(float amount) {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  // The action hands its amount every frame: only the amount found before
  // the first of them is put back.
  if (!negaPosiSet_) savedNegaPosi_ = ovn::readSetting(config->negaPosiWeight);
  negaPosiSet_ = true;
  ovn::writeSetting(config->negaPosiWeight, amount);
  ovn::writeSetting(config->negaPosiEnable, true);
}

void Event3dGlobal::restoreNegaPosi() {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  ovn::writeSetting(config->negaPosiWeight, savedNegaPosi_);
  ovn::writeSetting(config->negaPosiEnable, false);
  // The next setNegaPosi saves afresh. If the setting was 0.2, calls with 0.5 and 0.8 save only
  // 0.2, and that is what returns here.
  negaPosiSet_ = false;
}

// ---- Event3dActorController ----

bool Event3dActorController::matches(const char* kindWord, const char*, const char*, const char*, const char*,
                                     std::int32_t) const {
  return event3dTextEquals(kindWord, "Controller");
}

void Event3dActorController::requestVibration(std::int32_t motor, float power) {
  if (motor < 0 || motor >= kMotorCount) return;
  // Requests of 0.3, 0.7 and 0.5 leave 0.7. As powers start at 0, a request of zero, a negative
  // one or a NaN fails the test and does not mark a change.
  if (power > power_[motor]) {
    power_[motor] = power;
    changed_ = true;
  }
}

void Event3dActorController::clearVibration(std::int32_t motor) {
  if (motor < 0 || motor >= kMotorCount) return;
  power_[motor] = 0.0f;
  // Sends both motors, so a request pending for the other one goes out now as well; clearing
  // changed_ then keeps the next update from sending again.
  apply();
  changed_ = false;
}

void Event3dActorController::update(float) {
  if (!changed_) return;
  apply();
  // Without this the maximum would carry over: after a frame at 0.8, a later request of 0.3 would
  // be dropped and the motor could not weaken.
  power_[0] = power_[1] = 0.0f;
  changed_ = false;
}

void Event3dActorController::giveBack() {
  power_[0] = power_[1] = 0.0f;
  // Sent directly, so the motors are told to stop even if no update follows.
  apply();
}

void Event3dActorController::reset() { power_[0] = power_[1] = 0.0f; }

// A power of 0.5 gives 127.5 and so 127, 1 gives 255, and a negative power gives 0. The
// self-comparison below fails only for a NaN.
std::uint8_t Event3dActorController::motorValue(float power) {
  const float scaled = power * 255.0f;
  // Held before the truncation: a power above 1 or a huge one would wrap.
  if (!(scaled == scaled) || scaled >= 255.0f) return 255;
  if (scaled <= 0.0f) return 0;
  return static_cast<std::uint8_t>(scaled);
}

void Event3dActorController::apply() {
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  const ovn::Controller* controller = ovn::Controller::getInstance();
  // If either is missing nothing is sent, and update still forgets the powers, so the request is
  // not retried.
  if (!vibration || !controller) return;
  // The current pad is asked for at each call, so the vibration follows a change of pad.
  vibration->setVibration(static_cast<std::int32_t>(controller->getCurrentPad()), motorValue(power_[0]),
                          motorValue(power_[1]), false);
}

}  // namespace vask

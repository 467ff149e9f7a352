/*
 * Supplies the default answers a camera kind inherits and the shared steps around its own update.
 * frameUpdate and lateFrameUpdate wrap the kind's update and postUpdate, and both work on the
 * unit's record. startBlendFromView fills the blend state and advanceBlend runs it down to zero.
 * Handles give up a unit through releaseCameraUnit when they are assigned to or destroyed.
 */
#include "game/camera/camera_unit.h"

#include <cstring>

#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"

namespace vask {

using ovn::math::kSmallNumber;
using ovn::math::Vector4;

CameraUnitBase::CameraUnitBase(const char* name, std::int32_t kind) : kindCode_(kind) {
  // A null name leaves the zero-filled array, which reads as an empty string. strncpy adds no
  // terminator when it fills its limit, so the last byte is written separately.
  if (name) {
    std::strncpy(name_, name, kNameCapacity - 1);
    name_[kNameCapacity - 1] = '\0';
  }
}

CameraUnitBase::~CameraUnitBase() = default;

std::int32_t CameraUnitBase::accumulateViewFlags(std::int32_t, float, std::int32_t) { return 0; }
bool CameraUnitBase::setAnimationById(std::uint32_t) { return true; }
bool CameraUnitBase::setAnimation(const char*) { return true; }
void CameraUnitBase::postUpdate(float) {}

// The kind is asked last, so it can only narrow what the controller allows; without a controller
// the answer is false.
bool CameraUnitBase::isPadControlEnabled() const {
  const CameraController* controller = CameraController::getInstance();
  return controller && controller->isPadControlEnabled(0) && acceptsPadControl();
}

bool CameraUnitBase::isTurnControlEnabled() const {
  const CameraController* controller = CameraController::getInstance();
  return controller && controller->isTurnControlEnabled(0) && acceptsTurnControl();
}

void CameraUnitBase::setPadControl(bool) {}
void CameraUnitBase::setTurnControl(bool) {}
bool CameraUnitBase::isFinished() const { return false; }
void CameraUnitBase::setLoop(bool) {}

void CameraUnitBase::setParams(const CameraParams& params) { record_.params = params; }

void CameraUnitBase::reset() {}
void CameraUnitBase::setAngles(float, float) {}
bool CameraUnitBase::isTurning() const { return false; }
void CameraUnitBase::resetAngles() {}
float CameraUnitBase::getPitch() const { return 0.0f; }
float CameraUnitBase::getYaw() const { return 0.0f; }
void CameraUnitBase::startTurn(float, bool) {}
void CameraUnitBase::resetAngle() {}
bool CameraUnitBase::onActivate(bool switchedOn) { return switchedOn; }
void CameraUnitBase::onBlendStart(float) {}
void CameraUnitBase::stop() {}
bool CameraUnitBase::acceptsPadControl() const { return false; }
bool CameraUnitBase::acceptsTurnControl() const { return false; }
void CameraUnitBase::cancelMove(std::int32_t) {}
void CameraUnitBase::setEyeMoveGoal(const Vector4&, std::int32_t) {}
void CameraUnitBase::setTargetMoveGoal(const Vector4&, std::int32_t) {}
void CameraUnitBase::startOscillation(float, float, float, float, float) {}
void CameraUnitBase::stopOscillation() {}
void CameraUnitBase::startEyeMove(const Vector4&, std::int32_t, float, std::int32_t) {}
void CameraUnitBase::startTargetMove(const Vector4&, std::int32_t, float, std::int32_t) {}
bool CameraUnitBase::isMoveTagged(std::int32_t, std::int32_t) const { return false; }
bool CameraUnitBase::isMoving(std::int32_t) const { return false; }
void CameraUnitBase::auxOperation(std::int32_t, std::int32_t, std::int32_t) {}
void CameraUnitBase::startRollChange(float, std::int32_t, float, std::int32_t) {}
void CameraUnitBase::startFovChange(float, std::int32_t, float, std::int32_t) {}
void CameraUnitBase::setFocus(const Vector4&) {}
void CameraUnitBase::setStartTime(float) {}
float CameraUnitBase::getTime() const { return 0.0f; }
void CameraUnitBase::setStopTime(float) {}
void CameraUnitBase::setSpeed(float) {}
float CameraUnitBase::getPlayTime() const { return 0.0f; }

// The change is worked out before active_ is overwritten, and active_ is written before the hook
// runs, so an override sees the new state. The result is the hook's answer, not the state:
// switching on an active unit gives false from the base.
bool CameraUnitBase::setActive(bool on) {
  const bool switchedOn = on && !active_;
  active_ = on;
  return onActivate(switchedOn);
}

bool CameraUnitBase::startBlendFromView(float seconds) {
  CameraController* controller = CameraController::getInstance();
  if (!controller) return false;
  std::int32_t view = -1;
  for (std::int32_t n = 0; n < controller->viewCount(); ++n) {
    // The first set bit wins: mask 6 with two or more views picks view 1. The shift needs a view
    // count of at most 32.
    if (record_.viewMask & (1u << n)) {
      view = n;
      break;
    }
  }
  if (view < 0) return false;
  controller->getViewRecord(view, blend_.current);
  // start and current begin equal, so the blend leaves from the view's camera. The hook comes last
  // and receives the seconds unclamped, so a negative value reaches it.
  blend_.start = blend_.current;
  blend_.duration = seconds > 0.0f ? seconds : 0.0f;
  blend_.elapsed = 0.0f;
  onBlendStart(seconds);
  return true;
}

float CameraUnitBase::advanceBlend(float dt) {
  blend_.elapsed += dt;
  // With duration 1, elapsed 0.9 and dt 0.2, the sum 1.1 passes the end and 0 is returned, not
  // 1.1.
  if (blend_.duration <= blend_.elapsed) blend_.duration = blend_.elapsed = 0.0f;
  return blend_.elapsed;
}

// The order matters: the target ticks before update reads it, the moves act on what update wrote,
// and the eye is remembered with the moves included. A manual unit skips only update.
void CameraUnitBase::frameUpdate(float dt) {
  ovn::SharedRef held;
  if (held.assignFromWeak(record_.targetRef)) held.get<TargetPoint>()->tick(dt);
  if (!manual_) update(dt);
  moves_.apply(record_, dt);
  record_.rememberedEye = record_.params.eye;
}

void CameraUnitBase::lateFrameUpdate(float dt) {
  // Cleared for manual units too, so an offset must be set again after this point in each frame.
  record_.params.targetOffset = Vector4{};
  if (!manual_) postUpdate(dt);
}

void CameraUnitBase::applyShakeAndSway(float dt, Vector4& eye, Vector4& target) {
  shake_.update(dt, eye, target);
  sway_.update(dt);
  Vector4 e = eye + shake_.eyeShake;
  Vector4 t = target + shake_.targetShake;
  const float fov = fovRadians();
  e = e + sway_.swayOffset(e, t, fov);
  // The target's sway is computed from the eye that has already swayed, so swapping these two
  // lines changes the result.
  t = t + sway_.swayOffset(e, t, fov);
  const Vector4 d = e - t;
  if (d.x * d.x + d.y * d.y + d.z * d.z > kSmallNumber) {
    eye = e;
    target = t;
  }
}

// ---- Handle ---------------------------------------------------------------------------------------

CameraUnitPtr& CameraUnitPtr::operator=(const CameraUnitPtr& other) {
  if (this == &other) return *this;
  std::shared_ptr<CameraUnitBase> keep = other.unit_;
  releaseCameraUnit(*this);
  unit_ = std::move(keep);
  return *this;
}

// The source is emptied before the release. An exception from the release would end the program
// because of noexcept.
CameraUnitPtr& CameraUnitPtr::operator=(CameraUnitPtr&& other) noexcept {
  if (this == &other) return *this;
  std::shared_ptr<CameraUnitBase> keep = std::move(other.unit_);
  releaseCameraUnit(*this);
  unit_ = std::move(keep);
  return *this;
}

// Runs for empty and moved-from handles as well, so releaseCameraUnit is also called without a
// unit.
CameraUnitPtr::~CameraUnitPtr() { releaseCameraUnit(*this); }

}  // namespace vask

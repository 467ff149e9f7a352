/*
 * Turns the events' camera commands into moves, animations and shakes of the fader's current unit.
 * setup has to run first, since it creates the fader and its units; before that getUnit answers an
 * empty pointer. Each update refreshes the shared target point according to the follow mode,
 * brings the unit's sway in line with the hand-shake flag and re-aims the blends while tracking is
 * on. finish is a step function: it is called until it answers true, with updates in between so
 * that tracking can run out.
 */
#include "game/event/actor/event_actor_camera.h"

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_fader.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Set by the first constructor to run and cleared by that same object's destructor.
EventActorCamera* instance = nullptr;

CameraController* controller() { return CameraController::getInstance(); }

ActorBase* player() {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->getPlayerActor(false) : nullptr;
}

// Null for a dead handle, so when a followed actor goes away the shared point simply keeps its
// last position.
const TargetPoint* livePoint(const ovn::WeakHandle& handle) {
  return handle.isAlive() ? handle.get<TargetPoint>() : nullptr;
}

}  // namespace

EventActorCamera* EventActorCamera::getInstance() { return instance; }

EventActorCamera::EventActorCamera() : EventActor(kKind, "CAMERA", -1) {
  // The point exists from construction on, so target operations work even before setup has made a
  // fader.
  ovn::makeShared(target_, new TargetPoint());
  if (!instance) instance = this;
}

EventActorCamera::~EventActorCamera() {
  delete fader_;
  // A second actor built while one lives is not the instance, so its destruction must leave the
  // pointer alone.
  if (instance == this) instance = nullptr;
}

TargetPoint* EventActorCamera::target() const { return target_.get<TargetPoint>(); }

// Made on first need and then kept until the destructor; clear() on it removes the units, not the
// fader.
CameraFader* EventActorCamera::ensureFader() {
  if (!fader_) fader_ = new ("Fader") CameraFader(nullptr);
  return fader_;
}

const CameraUnitPtr& EventActorCamera::getUnit() const {
  static const CameraUnitPtr none;
  // Entry -1 asks for the current unit without switching. The static empty pointer lets the
  // function return a reference even when there is no fader.
  return fader_ ? fader_->selectUnit(-1, 0.0f, false) : none;
}

bool EventActorCamera::isUnitOff() const { return !isCameraUnitActive(getUnit()); }

bool EventActorCamera::isValid() const { return controller() != nullptr; }

// Leaves collision_, followActor_ and the fader alone. The old followActor_ does no harm because
// follow mode 0 never reads it.
void EventActorCamera::resetFields() {
  state_ = 0;
  endMode_ = -1;
  interpolation_ = -1;
  endTime_ = 0.0f;
  pairA_[0] = pairA_[1] = 0.0f;
  pairB_[0] = pairB_[1] = 0.0f;
  flag_ = 0;
  handShakeOn_ = 0;
  handShakeA_ = handShakeB_ = handShakeC_ = 0.0f;
  trackingOn_ = 0;
  trackingYaw_ = trackingPitch_ = 0.0f;
  areaName_.assignCStr("");
  fixedTarget_ = Vector4{};
  followMode_ = 0;
  motionPlaying_ = false;
}

void EventActorCamera::resetChannels() {
  const CameraUnitPtr& unit = getUnit();
  // Cancels eye, target, fov and roll on whichever unit is current, so select the intended unit
  // before calling.
  for (std::int32_t channel = 0; channel < 4; ++channel) cancelCameraUnitMove(unit, channel);
}

bool EventActorCamera::isChannelActive(std::int32_t channel) const {
  return isCameraUnitChannelMoving(getUnit(), channel);
}

// Unlike the last step of finish, this does not reset the player's own camera unit.
void EventActorCamera::reset() {
  resetFields();
  if (fader_) fader_->clear();
}

// ---- Lifecycle ----

bool EventActorCamera::setup() {
  if (!controller()) return false;
  CameraFader* fader = ensureFader();
  if (!fader) return false;
  ovn::WeakHandle targetHandle;
  target_.weakHandle(targetHandle);
  // A fader that still holds its units (a setup again without a finish)
  // keeps them rather than stacking a second pair in view 0.
  const bool hadUnits = fader->entryCount() > 0;
  // The units get only a weak handle to the target point; target_ keeps it alive.
  fader->setup(4, targetHandle, 0.0f, 0, hadUnits);
  if (!hadUnits) echoStep("event camera: view 0 taken by %u units", fader->entryCount());
  // Only a start from idle cuts to the event unit; a repeated setup while running keeps the
  // current unit, so a playing animation stays in view.
  if (state_ == 0) activateEventUnit();
  resetChannels();
  state_ = 1;
  return true;
}

void EventActorCamera::update(float dt) {
  EventActor::update(dt);
  TargetPoint* point = target();
  if (isValid() && point) {
    // Modes 1 and 2 have no branch here: their point was written once when the mode was set and
    // must stay as it is.
    if (followMode_ == 0) {
      if (ActorBase* actor = player()) {
        if (const TargetPoint* source = livePoint(actor->getTargetRef())) {
          point->position = source->position;
          point->lockOnOffset = source->lockOnOffset;
        }
      }
    } else if (followMode_ == 3) {
      // Only the position follows every frame; lockOnOffset keeps the value copied by followActor,
      // or a later one from setTargetSecondary.
      if (const TargetPoint* source = livePoint(followActor_)) point->position = source->position;
    }
  }
  if (controller()) {
    const CameraUnitPtr& unit = getUnit();
    const bool on = isCameraUnitSwayOn(unit);
    // Compared with the current unit on every frame rather than set once, so a unit selected after
    // setHandShake picks up the sway as well.
    if (handShakeOn_ && !on) {
      setCameraUnitSway(unit, true);
    } else if (!handShakeOn_ && on) {
      setCameraUnitSway(unit, false);
    }
  }
  if (trackingOn_) {
    const CameraUnitPtr& unit = getUnit();
    bool blending = true;
    for (std::int32_t channel = 0; channel < 3; ++channel) {
      // Tag 0 marks the moves this actor started. A channel that has ended, or that another owner
      // has taken over, makes the whole test false.
      blending = blending && isCameraUnitChannelMoving(unit, channel) && isCameraUnitMoveTagged(unit, channel, 0);
    }
    if (blending) {
      Vector4 eye;
      Vector4 lookAt;
      // The goal is worked out from the view as it stands now, so it shifts as the blend proceeds.
      // If no view can be computed, the earlier goals stay.
      if (computeTrackingView(eye, lookAt, trackingYaw_, trackingPitch_)) {
        setCameraUnitEyeMoveGoal(unit, eye, 0);
        setCameraUnitTargetMoveGoal(unit, lookAt, 0);
      }
    } else {
      trackingOn_ = 0;
      for (std::int32_t channel = 0; channel < 3; ++channel) {
        // Tracking ends as soon as one of the three channels does. If the fov blend finishes
        // first, the eye and target moves still running are cancelled here and do not run on to
        // their goals.
        if (isCameraUnitChannelMoving(unit, channel)) cancelCameraUnitMove(unit, channel);
      }
    }
  }
}

bool EventActorCamera::finish() {
  // With no controller there is nothing to hand back, so the caller is not kept waiting.
  if (!isValid()) return true;
  // An inactive unit means the view is already lost, so the ending steps are skipped: state_
  // becomes 0, neither branch below applies and the result is true.
  if (isUnitOff()) {
    resetFields();
    state_ = 0;
  }
  activateEventUnit();
  if (state_ == 1) {
    resetChannels();
    // endMode_ 1 gives true from this very call, without passing through the branch below that
    // clears the fader and resets the player's unit. Any other mode answers false now and needs
    // another finish.
    state_ = endMode_ == 1 ? 0 : 2;
  } else if (state_ == 2 && !trackingOn_) {
    if (fader_) fader_->clear();
    echoStep("event camera: view 0 released");
    if (ActorBase* actor = player()) resetCameraUnit(actor->getCameraUnit());
    resetFields();
    state_ = 0;
  }
  return state_ == 0;
}

void EventActorCamera::suspend() { resetChannels(); }

// ---- Channels ----

void EventActorCamera::setPosition(const Vector4& point, float time) {
  // The owner tag 0 is what update looks for while tracking; a move under another tag would end
  // the tracking.
  startCameraUnitEyeMoveTagged(getUnit(), point, 0, time, interpolation_);
}

void EventActorCamera::setTargetPosition(const Vector4& point, float time) {
  startCameraUnitTargetMoveTagged(getUnit(), point, 0, time, interpolation_);
}

void EventActorCamera::cameraSetFov(float fov, float time) {
  startCameraUnitFovChange(getUnit(), fov, 0, time, interpolation_);
}

void EventActorCamera::setRoll(float angle, float time) {
  startCameraUnitRollChange(getUnit(), angle, 0, time, interpolation_);
}

// ---- Queries ----

EventActor::Vector4 EventActorCamera::getPosition() const {
  const CameraController* camera = controller();
  return camera ? camera->getViewEye(0) : Vector4{};
}

EventActor::Vector4 EventActorCamera::getRotation() const {
  // The angles come from the shared point, not from the view's own look-at, so they can differ
  // from the picture while a target move is blending.
  Vector4 direction = getTargetPosition() - getPosition();
  ovn::math::directionToAngles(direction);
  return direction;
}

EventActor::Vector4 EventActorCamera::getTargetPosition() const {
  const TargetPoint* point = target();
  return point ? point->position : Vector4{};
}

EventActor::Matrix4 EventActorCamera::getMatrix() const {
  const CameraController* camera = controller();
  if (!camera) return ovn::math::matrixIdentity();
  return ovn::math::matrixInverse(camera->getViewCamera(0).viewMatrix_);
}

bool EventActorCamera::isMoving() const {
  if (!isValid()) return false;
  for (std::int32_t channel = 0; channel < 4; ++channel) {
    if (isChannelActive(channel)) return true;
  }
  return false;
}

bool EventActorCamera::cameraIsIdle() const { return isValid() && isCameraUnitFinished(getUnit()); }

// ---- Units ----

void EventActorCamera::playMotion(const char* name, float blend) {
  // Plays on whichever unit is current. The result is remembered, so a refused motion never counts
  // as running.
  if (isValid()) motionPlaying_ = playCameraUnitAnimation(getUnit(), name, blend, false);
}

void EventActorCamera::stopMotion(float blend) {
  motionPlaying_ = false;
  if (!isValid() || !fader_) return;
  // Stop before selecting: after selectUnit(0) getUnit would answer the event unit, and the
  // animated one would never be told to stop.
  if (CameraUnitBase* unit = getCameraUnit(getUnit())) unit->stop();
  activateCameraUnit(fader_->selectUnit(0, blend, true), true, blend);
}

bool EventActorCamera::isMotionRunning() const {
  if (!motionPlaying_ || !isValid()) return false;
  const CameraUnitBase* unit = getCameraUnit(getUnit());
  return unit && unit->kindCode() != kCameraEvent && !unit->isFinished();
}

void EventActorCamera::playIdleMotion(float blend) {
  if (isValid()) activateCameraUnit(getUnit(), true, blend);
}

void EventActorCamera::cameraActivateDefault(float blend) {
  if (!isValid() || !fader_) return;
  // Drops a fixed or followed target too, so the next update copies the player's target point
  // again.
  followMode_ = 0;
  activateCameraUnit(fader_->selectUnit(0, blend, true), true, blend);
}

void EventActorCamera::cancelBlend() { stopCameraUnitBlend(getUnit()); }

void EventActorCamera::activateEventUnit() {
  if (fader_) activateCameraUnit(fader_->selectUnit(0, 0.0f, true), true, 0.0f);
}

void EventActorCamera::releaseUnitTarget() { setCameraUnitFollowTargetRef(getUnit(), ovn::WeakHandle{}); }

void EventActorCamera::playXsca(const char* name, bool loop, float blend) {
  if (!isValid() || !fader_) return;
  // In mode 2 the point was copied when the follow began and the actor may have moved since, so it
  // is copied afresh before the animation starts.
  if (followMode_ == 2 || followMode_ == 3) {
    const TargetPoint* source = livePoint(followActor_);
    TargetPoint* point = target();
    if (source && point) {
      point->position = source->position;
      point->lockOnOffset = source->lockOnOffset;
    }
  }
  const ovn::SimpleString bare = ovn::removeExtension(ovn::SimpleString(name ? name : ""));
  const CameraUnitPtr& unit = fader_->selectUnit(1, blend, true);
  playCameraUnitAnimation(unit, bare.c_str(), blend, false);
  // getUnit now answers entry 1, selected two lines above, so the loop option lands on the unit
  // that plays.
  setCameraUnitPlayOption(getUnit(), loop);
}

bool EventActorCamera::isXscaRunning() const {
  if (!isValid() || !fader_ || fader_->current() != 1) return false;
  const CameraUnitBase* unit = getCameraUnit(getUnit());
  return unit && unit->kindCode() == kCameraXsca && !unit->isFinished();
}

void EventActorCamera::stopXsca(float blend) {
  // With the event unit in view this does nothing, so stopAnimation can be called when no xsca
  // plays and will not restart the event unit.
  if (!isValid() || !fader_ || fader_->current() != 1) return;
  if (CameraUnitBase* unit = getCameraUnit(getUnit())) unit->stop();
  activateCameraUnit(fader_->selectUnit(0, blend, true), true, blend);
}

void EventActorCamera::stopAnimation() {
  motionPlaying_ = false;
  stopXsca(0.0f);
}

void EventActorCamera::setXscaOrigin(const Vector4& position, const Vector4& rotation) {
  // Sets follow mode 1, which keeps update from overwriting the origin with the player's target.
  setFixedTarget(position, Vector4{});
  if (TargetPoint* point = target()) point->rotation = rotation;
}

void EventActorCamera::clearXscaOrigin() {
  fixedTarget_ = Vector4{};
  areaName_.assignCStr("");
  followMode_ = 0;
  if (TargetPoint* point = target()) point->rotation = Vector4{};
}

void EventActorCamera::shake(float strength, float period, float time, std::int32_t a, std::int32_t b) {
  // The second value is two thirds of the first: 0.3 gives the pair 0.3 and 0.2.
  const float frequency[2] = {period, period / 1.5f};
  startCameraUnitShakeFull(getUnit(), strength, frequency, time, static_cast<float>(a), static_cast<float>(b), 0);
}

void EventActorCamera::stopShake() {
  stopCameraUnitShake(getUnit());
  stopCameraUnitOscillation(getUnit());
}

void EventActorCamera::setShake(float a, float b, float duration, float fadeIn, float fadeOut) {
  // The order changes on the way: duration goes second and b third.
  if (CameraUnitBase* unit = getCameraUnit(getUnit())) unit->startOscillation(a, duration, b, fadeIn, fadeOut);
}

void EventActorCamera::setHandShake(float a, float b, float c) {
  handShakeA_ = a;
  handShakeB_ = b;
  handShakeC_ = c;
  handShakeOn_ = 1;
}

void EventActorCamera::clearHandShake() {
  handShakeOn_ = 0;
  handShakeA_ = handShakeB_ = handShakeC_ = 0.0f;
}

bool EventActorCamera::computeTrackingView(Vector4& eye, Vector4& target, float yaw, float pitch) const {
  const CameraController* camera = controller();
  if (!camera || !player()) return false;
  const Vector4 currentEye = camera->getViewEye(0);
  const Vector4 currentTarget = camera->getViewTarget(0);
  const float distance = ovn::math::vectorLength3(currentTarget - currentEye);
  // Written as a negation so that a NaN distance is refused along with zero.
  if (!(distance > 0.0f)) return false;
  target = currentTarget;
  // No turn asked for: the eye is returned exactly, without the rounding of a trip through angles.
  if (yaw == 0.0f && pitch == 0.0f) {
    eye = currentEye;
    return true;
  }
  Vector4 angles = currentTarget - currentEye;
  ovn::math::directionToAngles(angles);
  angles.x += pitch;
  angles.y += yaw;
  const Vector4 forward = ovn::math::matrixFromAngles(angles).row[2];
  // Steps back from the target along the turned view direction, so the distance is kept. With the
  // target at the origin, distance 10 and forward (0, 0, 1), the eye lands at (0, 0, -10).
  eye = currentTarget - forward * distance;
  // The subtraction also ran over w, so the eye's own w is put back.
  eye.w = currentEye.w;
  return true;
}

// ---- Targets ----

void EventActorCamera::setTargetSecondary(const Vector4& vector) {
  // Lasts only outside follow mode 0, where update copies the player's offset over it while the
  // player has a live target point.
  if (TargetPoint* point = target()) point->lockOnOffset = vector;
}

void EventActorCamera::setFixedTarget(const Vector4& point, const Vector4& vector) {
  fixedTarget_ = point;
  areaName_.assignCStr("FREE");
  followMode_ = 1;
  if (TargetPoint* shared = target()) {
    shared->position = point;
    shared->lockOnOffset = vector;
  }
}

void EventActorCamera::setAreaTarget(const char* name) {
  const AreaLoader* areas = AreaLoader::instance();
  const bool named = name && name[0];
  const AreaInfo* area = nullptr;
  // Without a name the area comes from findLastInsideArea; if that yields none, the call returns
  // without a notice.
  if (areas) area = named ? areas->findArea(ovn::crc32String(name)) : areas->getArea(areas->findLastInsideArea());
  if (!area) {
    if (named) {
      if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
        ovn::SimpleString text("not find AreaResource by ");
        text.appendCStr(name);
        text.appendCStr(".");
        notices->add(text.c_str(), false, false);
      }
    }
    return;
  }
  fixedTarget_ = area->boundsCentre;
  areaName_.assignCStr(named ? name : "");
  followMode_ = 1;
  if (TargetPoint* shared = target()) {
    shared->position = area->boundsCentre;
    shared->lockOnOffset = Vector4{};
  }
}

void EventActorCamera::followActor(const EventActor* actor, bool continuous) {
  if (!actor) return;
  const ovn::WeakHandle handle = actor->getTargetHandle();
  const TargetPoint* source = livePoint(handle);
  // An actor without a live target point leaves the present follow mode and target in force.
  if (!source) return;
  // Kept for a one-time follow as well, because playXsca reads it in mode 2.
  followActor_ = handle;
  followMode_ = continuous ? 3 : 2;
  if (TargetPoint* point = target()) {
    point->position = source->position;
    point->lockOnOffset = source->lockOnOffset;
  }
}

void EventActorCamera::postCameraCut() {
  if (message::MessageSystem::getInstance()) {
    message::sendMessageData({kCameraCutCategory, kCodeCameraCut}, message::ROUTE_LOCAL, false);
  }
}

bool EventActorCamera::getViewRecord(Vector4& eye, Vector4& target, float& fovDegrees) const {
  const CameraController* camera = controller();
  if (!camera) return false;
  CameraParams view;
  // The outs are written only past this point; on false the caller's values are unchanged.
  camera->getViewRecord(0, view);
  eye = view.eye;
  target = view.target;
  fovDegrees = view.fov;
  return true;
}

bool EventActorCamera::setPlayerController(std::int32_t mode) {
  ActorBase* actor = player();
  if (!actor) return false;
  actor->changeController(mode);
  return true;
}

void EventActorCamera::setCollisionFlag(bool on) {
  setCameraUnitProbeMode(getUnit(), on ? 1 : 0);
  // The unit's mode belongs to the unit current at the call, while collision_ remembers the
  // request across unit changes and resetFields. getCollisionFlag chooses between the two.
  collision_ = on ? 1 : 0;
}

bool EventActorCamera::getCollisionFlag(bool fromActor) const {
  return fromActor ? collision_ != 0 : getCameraUnitProbeMode(getUnit()) != 0;
}

}  // namespace vask

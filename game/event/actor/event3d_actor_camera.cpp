/*
 * Drives the event camera and a camera unit for one 3D scene. Eye, target and field of view go
 * straight to the shared event camera, while animations, shake and the view direction belong to
 * the unit held in unit_. takeOver saves the pose and makes the unit, playMotion starts an
 * animation on it, update refreshes its speed from the current cut, and giveBack restores the
 * event camera and removes the unit. Either side may be absent at a call, so the methods look it
 * up each time instead of keeping a pointer.
 */
#include "game/event/actor/event3d_actor_camera.h"

#include <cmath>

#include "engine/core/matrix.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"
#include "engine/effect/effect_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_unit.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

// Camera animations and effects are named without their extension.
ovn::SimpleString event3dCameraBaseName(const char* name) {
  // A null name becomes an empty one here, so callers can pass their argument on unchecked.
  return ovn::removeExtension(ovn::SimpleString(name ? name : ""));
}

// Row 2 of the rotation is its z axis, so zero angles and a distance of 5 give (0, 0, 5). Callers
// use x, y and z only and take w from the point they turn about.
Event3dActor::Vector4 event3dCameraTurn(const Event3dActor::Vector4& angles, float distance) {
  const ovn::math::Matrix4 rotation = ovn::math::makeRotationFromAngles(angles);
  return rotation.row[2] * distance;
}

float event3dCameraDistance(const Event3dActor::Vector4& a, const Event3dActor::Vector4& b) {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

// Covers a scene destroyed without giveBack; after giveBack the unit is gone and nothing is left
// to remove.
Event3dActorCamera::~Event3dActorCamera() {
  if (getCameraUnit(unit_)) removeCameraUnit(unit_);
}

// Falls back to 1 without a task or cut, which leaves the animation's own speed unscaled. With a
// play rate of 0.5 and a delta rate of 2 it returns 1 with the delta and 0.5 without.
float Event3dActorCamera::cutRate(bool withDelta) const {
  const Event3dCut* cut = task_ ? task_->getCut(task_->getCurrentCutIndex()) : nullptr;
  if (!cut) return 1.0f;
  return withDelta ? cut->getPlayRate() * cut->getDeltaRate() : cut->getPlayRate();
}

// unitSpeed_ changes only when a unit took the value, so it never reports a speed that was not
// handed over.
void Event3dActorCamera::setUnitSpeed(float speed) {
  CameraUnitBase* unit = getCameraUnit(unit_);
  if (!unit) return;
  unit->setSpeed(speed);
  unitSpeed_ = speed;
}

// A second call keeps a live unit but overwrites the saved eye and rotation.
void Event3dActorCamera::takeOver() {
  savedEye_ = getPosition();
  savedRotation_ = getRotation();
  CameraController* controller = CameraController::getInstance();
  if (controller && !getCameraUnit(unit_)) controller->createUnit(unit_, kUnitName, kCameraXsca, 3, 0, 0);
}

// The default camera is activated before the saved pose is set, so the pose lands on that camera.
// Blend times of 0 make the return a jump, not a glide.
void Event3dActorCamera::giveBack() {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) {
    camera->cameraActivateDefault(0.0f);
    camera->setPosition(savedEye_, 0.0f);
    camera->setRotation(savedRotation_, true);
    camera->update(0.0f);
  }
  if (getCameraUnit(unit_)) removeCameraUnit(unit_);
  unitSpeed_ = 0.0f;
}

void Event3dActorCamera::begin(const Vector4& position, const Vector4& rotation) {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) camera->setFixedTarget(position, rotation);
  Event3dActor::begin(position, rotation);
}

void Event3dActorCamera::end(bool /*restore*/) { Event3dActor::end(true); }

// Only the hold changes here; unitSpeed_ and motionSpeed_ keep their values for resume.
void Event3dActorCamera::pause(std::uint32_t flags) {
  Event3dActor::pause(flags);
  setCameraUnitHeld(unit_, true);
}

void Event3dActorCamera::resume(std::uint32_t flags) {
  Event3dActor::resume(flags);
  setCameraUnitHeld(unit_, false);
}

void Event3dActorCamera::addMotion(const char* name, std::int32_t /*flag*/) {
  // A motion action without a file names no camera animation.
  if (!name || name[0] == '\0' || !task_) return;
  // playMotion strips the name the same way, so the name collected here and the name played later
  // agree.
  task_->addCameraFile(event3dCameraBaseName(name).c_str());
}

// Recomputed at each update so that a new cut or a changed delta rate reaches a running animation.
// motionSpeed_ itself is set by playMotion alone.
void Event3dActorCamera::update(float /*dt*/) { setUnitSpeed(cutRate(true) * motionSpeed_); }

void Event3dActorCamera::setPosition(const Vector4& eye) {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) camera->setPosition(eye, blendTime_);
}

// The eye stays and the target moves. With the eye at the origin and the target at (3, 0, 4) the
// distance is 5, so zero angles put the target at (0, 0, 5). If eye and target coincide, the
// distance is 0 and the angles have no effect.
void Event3dActorCamera::setRotation(const Vector4& angles) {
  EventActorCamera* camera = EventActorCamera::getInstance();
  if (!camera) return;
  const Vector4 eye = camera->getPosition();
  const float distance = event3dCameraDistance(eye, camera->getTargetPosition());
  const Vector4 turn = event3dCameraTurn(angles, distance);
  camera->setTargetPosition(Vector4{eye.x + turn.x, eye.y + turn.y, eye.z + turn.z, eye.w}, blendTime_);
}

// The counterpart of setRotation: the target stays and the eye moves, with the angles negated.
// Zero angles place the eye on the target's +z side, so a target at the origin and a distance of 5
// give an eye at (0, 0, 5).
void Event3dActorCamera::setOrbitRotation(const Vector4& angles) {
  EventActorCamera* camera = EventActorCamera::getInstance();
  if (!camera) return;
  const Vector4 target = camera->getTargetPosition();
  const float distance = event3dCameraDistance(camera->getPosition(), target);
  const Vector4 turn = event3dCameraTurn(Vector4{-angles.x, -angles.y, -angles.z, 0.0f}, distance);
  camera->setPosition(Vector4{target.x + turn.x, target.y + turn.y, target.z + turn.z, target.w}, blendTime_);
}

// Takes effect without a blend, unlike setPosition and the two rotations, which use blendTime_.
void Event3dActorCamera::setTarget(const Vector4& point) {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) camera->setTargetPosition(point, 0.0f);
}

void Event3dActorCamera::setFreeRotation(const Vector4& vector) {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) camera->setTargetSecondary(vector);
}

void Event3dActorCamera::startShake(const float speed[2], float power, float duration, float fadeIn,
                                    float fadeOut) {
  // Power comes before speed in this call, the reverse of the method's own parameters.
  if (getCameraUnit(unit_)) startCameraUnitShakeFull(unit_, power, speed, duration, fadeIn, fadeOut, 3);
}

void Event3dActorCamera::setFov(float radians) {
  if (EventActorCamera* camera = EventActorCamera::getInstance()) camera->cameraSetFov(radians, 0.0f);
}

Event3dActor::Vector4 Event3dActorCamera::getPosition() const {
  const EventActorCamera* camera = EventActorCamera::getInstance();
  return camera ? camera->getPosition() : Vector4{};
}

// The direction comes from the unit, not from the event camera that getPosition and getTarget
// read. Without a unit it is +z. directionToAngles converts the vector in place.
Event3dActor::Vector4 Event3dActorCamera::getRotation() const {
  Vector4 forward = getCameraUnit(unit_) ? getCameraUnitViewDirection(unit_) : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  ovn::math::directionToAngles(forward);
  return forward;
}

Event3dActor::Vector4 Event3dActorCamera::getTarget() const {
  const EventActorCamera* camera = EventActorCamera::getInstance();
  return camera ? camera->getTargetPosition() : Vector4{};
}

// The frame range and speed are set only once the animation has started, so a failed start leaves
// motionSpeed_ as it was. With a play rate of 0.5 and a speed of 2, motionSpeed_ becomes 1 and the
// unit starts at 0.5.
void Event3dActorCamera::playMotion(std::int32_t /*layer*/, float /*blend*/, const char* name, float poseBlendTime,
                                    float speed, float firstFrame, float lastFrame, bool /*loop*/, bool /*force*/) {
  if (!getCameraUnit(unit_)) return;
  const float rate = cutRate(false);
  if (!playCameraUnitAnimation(unit_, event3dCameraBaseName(name).c_str(), poseBlendTime, false)) return;
  CameraUnitBase* unit = getCameraUnit(unit_);
  unit->setStartTime(firstFrame);
  unit->setStopTime(lastFrame);
  motionSpeed_ = rate * speed;
  setUnitSpeed(rate * motionSpeed_);
}

// The unit is kept and only its speed drops to 0; removing it is left to giveBack.
void Event3dActorCamera::stopMotion(std::int32_t /*layer*/) { setUnitSpeed(0.0f); }

void Event3dActorCamera::setMotionFrame(std::int32_t /*layer*/, float frame) {
  if (CameraUnitBase* unit = getCameraUnit(unit_)) unit->setStartTime(frame);
}

// The speed goes to the unit without the cut's rates, and motionSpeed_ is kept, so the next update
// computes the speed from that again.
void Event3dActorCamera::setMotionSpeed(std::int32_t /*layer*/, float speed) { setUnitSpeed(speed); }

// -1 means there is no unit, which callers can tell from frame 0.
float Event3dActorCamera::getMotionFrame() const {
  const CameraUnitBase* unit = getCameraUnit(unit_);
  return unit ? unit->getTime() : -1.0f;
}

// The effect is played with this actor as owner, and stopEffect and setEffectPaused need the same
// owner with the returned id. Placement and scale are ignored. Returns -1 when the pool or the
// effect is missing.
std::int32_t Event3dActorCamera::playEffect(const char* effect, const Vector4& /*position*/,
                                            const Vector4& /*rotation*/, float /*scale*/, bool /*oneShot*/,
                                            float firstFrame) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(event3dCameraBaseName(effect).c_str(), found) || !found.container) return -1;
  const std::int32_t id = found.container->play(static_cast<std::uint32_t>(found.index), this, nullptr, 0,
                                                EffectFileContainer::kPlaySound, 1.0f, -1, -1);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Skips ahead at 30 frames a second; the cast drops the fraction, so 12.7 forwards 12 frames.
  if (effects && id >= 0 && firstFrame > 0.0f)
    effects->forwardFrames(this, id, static_cast<std::int32_t>(firstFrame), 1.0f / 30.0f);
  return id;
}

void Event3dActorCamera::stopEffect(std::int32_t id, bool atOnce) {
  // The manager's last argument has the opposite sense of atOnce, hence the negation.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, id, !atOnce);
}

void Event3dActorCamera::setEffectPaused(std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPaused(this, id, paused);
}

}  // namespace vask

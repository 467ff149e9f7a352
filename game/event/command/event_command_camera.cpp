/*
 * Puts the camera part of an event on its time line and plays it: shots, moves of position or
 * field of view, and spline flights through stored shots. A script call pushes a command, and the
 * modifier functions then change the command pushed last, so they have to follow it directly. When
 * the scheduler reaches a command, start hands its values to the invoker's camera actor and that
 * actor's control, update tells when the move is over, and a skip applies end values with zero
 * time. Each start also notifies the other commands, and a new shot or spline makes the started
 * ones give up the camera. Shots stored by name in the invoker feed both reuse and splines.
 */
#include "game/event/command/event_command_camera.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/app/script/command_binding.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_camera_control.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using camera_detail::finiteOr0;
using camera_detail::finiteVector;
using camera_detail::pushCameraCommand;
using ovn::math::Vector4;

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = kTwoPi / 2.0f;
constexpr float kDegreesToRadians = kTwoPi / 360.0f;
// The field of view of a reused shot when no camera answers for the game's
// view.
constexpr float kDefaultFov = 40.0f;

// The remainder with the sign of a, then into [-pi, pi].
float wrapPi(float a) {
  // The remainder lies between -2 pi and 2 pi, so one turn added or taken away is enough. For a =
  // 4 the remainder is 4, above pi, and the result is about -2.28; exactly pi stays as it is.
  float r = std::fmod(a, kTwoPi);
  if (r > kPi) r -= kTwoPi;
  if (r < -kPi) r += kTwoPi;
  return r;
}


// The kind number has a meaning only together with the category, so both are tested before the
// cast. Only the very last command counts: once anything else has been pushed after a shot, its
// limits can no longer be set and it can no longer be stored.
EventCommandCamera_SetNewEventCamera* lastShot() {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  if (!last || last->category_ != EventCommandBase::kCategoryCamera ||
      last->getCommandKind() != EventCommandCameraBase::kSetNewEventCamera) {
    return nullptr;
  }
  return static_cast<EventCommandCamera_SetNewEventCamera*>(last);
}

// ---- Modifiers ----

void cameraHandShake(bool on, float a, float b, float c) {
  // Switching off also zeroes the three amounts, so no old values remain in the command. Nothing
  // reaches the camera until the command starts or is skipped.
  EventCommandCameraBase* last = EventCommandCameraBase::lastCameraCommand();
  if (!last) return;
  last->handShakeOn_ = on;
  last->handShake_[0] = on ? finiteOr0(a) : 0.0f;
  last->handShake_[1] = on ? finiteOr0(b) : 0.0f;
  last->handShake_[2] = on ? finiteOr0(c) : 0.0f;
}

// Roll is kept in radians from here on (90 becomes about 1.571), unlike fields of view and yaw
// limits, which stay in degrees until they are used.
void cameraRotateZ(float roll) {
  if (EventCommandCameraBase* last = EventCommandCameraBase::lastCameraCommand()) {
    last->roll_ = finiteOr0(roll) * kDegreesToRadians;
  }
}

void cameraInterpolate(std::int32_t type) {
  if (EventCommandCameraBase* last = EventCommandCameraBase::lastCameraCommand()) last->interpolation_ = type;
}

// The yaw limits are stored in degrees and converted when the shot starts. They take effect only
// if at least one distance limit is 0 or more, see limitShot.
void cameraSetLimits(float minDistance, float maxDistance, float minYaw, float maxYaw) {
  EventCommandCamera_SetNewEventCamera* shot = lastShot();
  if (!shot) return;
  shot->minDistance_ = finiteOr0(minDistance);
  shot->maxDistance_ = finiteOr0(maxDistance);
  shot->minYaw_ = finiteOr0(minYaw);
  shot->maxYaw_ = finiteOr0(maxYaw);
}

// The name is the key under which cameraUseOld and the spline constructor look the shot up, so
// storing has to come earlier in the script than either use.
void cameraStoreCopy(const char* name) {
  EventInvoker* invoker = EventInvoker::getInstance();
  const EventCommandCamera_SetNewEventCamera* shot = lastShot();
  if (invoker && shot) invoker->addNewEventCameraLog(name, *shot);
}

void cameraUseOld(const char* name, float time) {
  EventInvoker* invoker = EventInvoker::getInstance();
  if (!invoker || !EventCommandBase::currentTask()) return;
  if (const EventCommandCamera_SetNewEventCamera_Log* log = invoker->findEventCameraLog(name)) {
    // The reference has the shot's own type, so the new command is built with the shot's copy
    // constructor and keeps limits, roll, hand shake and attached actors. Only the time is
    // replaced.
    const EventCommandCamera_SetNewEventCamera& stored = *log;
    auto* copy =
        pushCameraCommand<EventCommandCamera_SetNewEventCamera>("EventCommandCamera_SetNewEventCamera", stored);
    // Command allocation can yield null when memory is exhausted, hence the test.
    if (copy) copy->time_ = finiteOr0(time);
    return;
  }
  // No such shot: the game's current view, at once.
  Vector4 eye;
  Vector4 target;
  float fov = kDefaultFov;
  // The view is read while the script lays out its commands, not when this command runs, so moves
  // still waiting on the time line do not show in it.
  if (EventCameraControl* control = EventCommandCameraBase::camera()) {
    // After a false answer all three values are reset, so nothing the call may have written is
    // used.
    if (!control->getViewRecord(eye, target, fov)) {
      eye = target = Vector4{};
      fov = kDefaultFov;
    }
  }
  pushCameraCommand<EventCommandCamera_SetNewEventCamera>("EventCommandCamera_SetNewEventCamera", eye, target, fov,
                                                          0.0f);
}

}  // namespace

// ---- EventCommandCameraBase ----

EventCommandCameraBase::EventCommandCameraBase(std::int32_t kindIndex, float time)
    : EventCommandBase(kCategoryCamera), kindIndex_(kindIndex), time_(finiteOr0(time)) {
  // Without this flag notifyOthers would pass the command over, and a newer shot could not
  // supersede it.
  listensToNotify_ = true;
}

// The base copy resets what it does not take over, listensToNotify_ included, so the flag is set
// again here. superseded_ is left out on purpose of reuse: a shot used again starts with its own
// claim to the camera.
EventCommandCameraBase::EventCommandCameraBase(const EventCommandCameraBase& source)
    : EventCommandBase(source),
      kindIndex_(source.kindIndex_),
      time_(source.time_),
      roll_(source.roll_),
      handShakeOn_(source.handShakeOn_),
      interpolation_(source.interpolation_) {
  std::copy(std::begin(source.handShake_), std::end(source.handShake_), std::begin(handShake_));
  listensToNotify_ = true;
}

// The actor is looked up at every use and not kept, so callers test for null each time, also in
// the middle of a command's life.
EventActor* EventCommandCameraBase::cameraActor() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker ? invoker->camera() : nullptr;
}

EventCameraControl* EventCommandCameraBase::camera() {
  EventActor* actor = cameraActor();
  return actor ? actor->cameraControl() : nullptr;
}

// The one-shot shake is refused, so a modifier right after it does nothing; it does not reach back
// to the command before.
EventCommandCameraBase* EventCommandCameraBase::lastCameraCommand() {
  EventCommandBase* last = getLastCommand();
  if (!last || last->category_ != kCategoryCamera || last->getCommandKind() == kShakeOneShot) return nullptr;
  return static_cast<EventCommandCameraBase*>(last);
}

// The attached actors are tested first, so their message is the one reported when the camera is
// missing as well. A false answer here ends the event as failed.
bool EventCommandCameraBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  if (!camera()) {
    reportError("EventActorCamera == NULL");
    return false;
  }
  return true;
}

// A command without hand shake clears the one an earlier camera command left, so the shake has to
// be asked for again on each command that should have it.
void EventCommandCameraBase::applyHandShake() const {
  EventCameraControl* control = camera();
  if (!control) return;
  if (handShakeOn_) {
    control->setHandShake(handShake_[0], handShake_[1], handShake_[2]);
  } else {
    control->clearHandShake();
  }
}

// Derived starts call this first, so the interpolation type is set before their moves, and older
// shots are marked superseded before the new values are written. The notification goes out even
// without a camera control.
void EventCommandCameraBase::start() {
  if (EventCameraControl* control = camera()) {
    control->setInterpolation(interpolation_);
    control->setRoll(roll_, time_);
    applyHandShake();
    control->postCameraCut();
  }
  notifyOthers(0);
}

// A newer shot or spline ends the command before its time is up.
bool EventCommandCameraBase::update(float) { return superseded_ || activeTime() >= time_; }

// Replaces the base skip, which would start a command that never started. Here just the hand shake
// is applied, and no other command is notified; derived classes add their end values.
bool EventCommandCameraBase::onSkip() {
  applyHandShake();
  return true;
}

// Only started commands give way; those further down the time line still get their turn. Only a
// shot or a spline takes over: a field of view command that starts during a shot leaves the shot
// running.
void EventCommandCameraBase::onNotify(EventCommandBase* sender, std::int32_t) {
  if (!started_ || !sender || sender == this || sender->category_ != kCategoryCamera) return;
  const std::int32_t kind = sender->getCommandKind();
  if (kind == kSetNewEventCamera || kind == kSplineMove) superseded_ = true;
}

// ---- SetNewEventCamera ----

EventCommandCamera_SetNewEventCamera::EventCommandCamera_SetNewEventCamera(const Vector4& position,
                                                                           const Vector4& target, float fov,
                                                                           float time)
    : EventCommandCameraBase(kSetNewEventCamera, time),
      position_(finiteVector(position)),
      target_(finiteVector(target)),
      fov_(std::isfinite(fov) ? fov : -1.0f) {}

// The fields are listed by hand, so a new one has to be added here too, or a shot reused by name
// loses it.
EventCommandCamera_SetNewEventCamera::EventCommandCamera_SetNewEventCamera(
    const EventCommandCamera_SetNewEventCamera& source)
    : EventCommandCameraBase(source),
      position_(source.position_),
      target_(source.target_),
      fov_(source.fov_),
      minDistance_(source.minDistance_),
      maxDistance_(source.maxDistance_),
      minYaw_(source.minYaw_),
      maxYaw_(source.maxYaw_) {}

// The unnamed bool is not read, but it is part of the script interface, since the binding takes
// its parameters from this signature.
void EventCommandCamera_SetNewEventCamera::CreateCommand(Vector4 position, Vector4 target, float fov, float time,
                                                         bool) {
  pushCameraCommand<EventCommandCamera_SetNewEventCamera>("EventCommandCamera_SetNewEventCamera", position, target,
                                                          fov, time);
}

// Moves the eye so that its distance to target and its yaw around it stay within the limits;
// target itself never moves. With both distances negative, position comes back unchanged, whatever
// the yaw limits say.
Vector4 EventCommandCamera_SetNewEventCamera::limitShot(const Vector4& position, const Vector4& target,
                                                        float actorYaw, float minDistance, float maxDistance,
                                                        float minYaw, float maxYaw) {
  if (!(minDistance >= 0.0f) && !(maxDistance >= 0.0f)) return position;
  const float d = ovn::math::vectorLength3(ovn::math::subtract(target, position));
  // A negative limit does not bite; when the limits cross the lower wins.
  const float lower = minDistance < 0.0f ? 0.0f : minDistance;
  // With limits 2 and 5, a distance of 8 becomes 5 and a distance of 1 becomes 2. With crossed
  // limits 6 and 5, a distance of 8 first becomes 5, then 6.
  const float f = std::max(lower, maxDistance < 0.0f ? d : std::min(maxDistance, d));

  // The view that looks from position to target, up (0, 1, 0).
  const Vector4 z = ovn::math::normalize3(ovn::math::subtract(position, target));
  const Vector4 x = ovn::math::normalize3(ovn::math::cross3(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, z));
  const Vector4 y = ovn::math::cross3(z, x);
  ovn::math::Matrix4 view = ovn::math::matrixIdentity();
  // The axes stand in the columns and row 3 holds the negated dot products, so multiplying a row
  // vector gives camera space, and position itself lands on the origin.
  view.row[0] = Vector4{x.x, y.x, z.x, 0.0f};
  view.row[1] = Vector4{x.y, y.y, z.y, 0.0f};
  view.row[2] = Vector4{x.z, y.z, z.z, 0.0f};
  view.row[3] = Vector4{-ovn::math::dot3Scalar(x, position), -ovn::math::dot3Scalar(y, position), -ovn::math::dot3Scalar(z, position), 1.0f};
  const Vector4 angles = ovn::math::matrixToEulerAngles(view);

  const float base = actorYaw + kPi;
  // Yaw is measured from the actor's yaw plus half a turn, and is wrapped before the clamp so that
  // the short way round counts. A view yaw of 3.0 against a base of -3.0 differs by 6.0, which
  // wraps to about -0.28; a lower limit of -0.2 then lifts it to -0.2.
  float r = wrapPi(angles.y - base);
  // The lower limit wins when the limits cross.
  r = wrapPi(std::max(minYaw, std::min(r, maxYaw)));
  const ovn::math::Matrix4 turned = ovn::math::makeRotationFromAngles(Vector4{angles.x, base + r, angles.z, 0.0f});
  // Column 2 is where the view above kept its z axis, the direction from target to eye, so the eye
  // goes f units along it. Only the yaw angle was replaced; the other two are passed on as they
  // were.
  const Vector4 axis = ovn::math::normalize3(Vector4{turned.row[0].z, turned.row[1].z, turned.row[2].z, 0.0f});
  return Vector4{target.x + f * axis.x, target.y + f * axis.y, target.z + f * axis.z, 0.0f};
}

void EventCommandCamera_SetNewEventCamera::start() {
  EventCommandCameraBase::start();
  EventActor* actor = cameraActor();
  EventCameraControl* control = camera();
  if (!actor || !control) return;
  control->stopAnimation();
  // Attached entry 0 belongs to the eye and entry 1 to the target. With an attached actor the
  // stored vectors are offsets in its frame; without one they are used unchanged.
  const Vector4 target = getAttachedPosition(1, target_);
  Vector4 position = getAttachedPosition(0, position_);
  // Without an attached target actor this is 0, and the yaw limits then count from a fixed world
  // direction.
  const float actorYaw = getAttachedRotation(1, Vector4{}).y;
  position = limitShot(position, target, actorYaw, minDistance_, maxDistance_, minYaw_ * kDegreesToRadians,
                       maxYaw_ * kDegreesToRadians);
  echoStep("event camera: shot from (%.1f, %.1f, %.1f) at (%.1f, %.1f, %.1f), fov %.1f, %.2f s", position.x,
           position.y, position.z, target.x, target.y, target.z, fov_, time_);
  actor->setPosition(position, time_);
  control->setTargetPosition(target, time_);
  // A negative field of view, which the constructor also sets for a value that is not finite,
  // leaves the camera's as it is.
  if (fov_ >= 0.0f) actor->cameraSetFov(fov_ * kDegreesToRadians, time_);
  // Both targets are cleared first, or a follow set by an earlier shot would stay in force when
  // this one asks for none.
  actor->clearFollowTarget();
  actor->clearLookAtTarget();
  // With option set the camera keeps following the actor after the start, so the raw offset is
  // passed here and not the point worked out above.
  if (const AttachedActor* eye = getAttachedEntry(0); eye && eye->option) {
    actor->setFollowTarget(eye->actorKind, ovn::crc32String(eye->actorName.c_str()), eye->actorIndex,
                           eye->nodeName.c_str(), position_);
  }
  if (const AttachedActor* look = getAttachedEntry(1); look && look->option) {
    actor->setLookAtTarget(look->actorKind, ovn::crc32String(look->actorName.c_str()), look->actorIndex,
                           look->nodeName.c_str(), target_);
  }
}

// The end comes from the camera control and not from time_, and a missing control counts as done
// so that the event is not held up.
bool EventCommandCamera_SetNewEventCamera::update(float) {
  const EventCameraControl* control = camera();
  return superseded_ || !control || !control->isMoving();
}

// Zero times put the shot in place at once, and an earlier shot's follow and look-at targets are
// dropped so that they do not take the camera away from it.
bool EventCommandCamera_SetNewEventCamera::onSkip() {
  applyHandShake();
  EventActor* actor = cameraActor();
  EventCameraControl* control = camera();
  if (!actor || !control) return true;
  actor->setPosition(getAttachedPosition(0, position_), 0.0f);
  control->setTargetPosition(getAttachedPosition(1, target_), 0.0f);
  if (fov_ >= 0.0f) actor->cameraSetFov(fov_ * kDegreesToRadians, 0.0f);
  actor->clearFollowTarget();
  actor->clearLookAtTarget();
  return true;
}

// ---- SetPosition ----

EventCommandCamera_SetPosition::EventCommandCamera_SetPosition(const Vector4& position, float time)
    : EventCommandCameraBase(kSetPosition, time), position_(finiteVector(position)) {}

// The last parameter is not read; it only keeps the script's argument list.
void EventCommandCamera_SetPosition::CreateCommand(Vector4 position, float time, float) {
  pushCameraCommand<EventCommandCamera_SetPosition>("EventCommandCamera_SetPosition", position, time);
}

void EventCommandCamera_SetPosition::start() {
  EventCommandCameraBase::start();
  if (EventActor* actor = cameraActor()) actor->setPosition(position_, time_);
}

// A skipped move still leaves the camera where it would have ended, for whatever follows.
bool EventCommandCamera_SetPosition::onSkip() {
  applyHandShake();
  if (EventActor* actor = cameraActor()) actor->setPosition(position_, 0.0f);
  return true;
}

// ---- SetFov ----

EventCommandCamera_SetFov::EventCommandCamera_SetFov(float fov, float time)
    : EventCommandCameraBase(kSetFov, time), fov_(std::isfinite(fov) ? fov : -1.0f) {}

void EventCommandCamera_SetFov::CreateCommand(float fov, float time, float) {
  pushCameraCommand<EventCommandCamera_SetFov>("EventCommandCamera_SetFov", fov, time);
}

void EventCommandCamera_SetFov::start() {
  EventCommandCameraBase::start();
  EventActor* actor = cameraActor();
  // As with a shot, a negative value changes nothing, but the command still runs for its time.
  if (actor && fov_ >= 0.0f) actor->cameraSetFov(fov_ * kDegreesToRadians, time_);
}

bool EventCommandCamera_SetFov::onSkip() {
  applyHandShake();
  EventActor* actor = cameraActor();
  if (actor && fov_ >= 0.0f) actor->cameraSetFov(fov_ * kDegreesToRadians, 0.0f);
  return true;
}

// ---- SplineMove ----

EventCommandCamera_SplineMove::EventCommandCamera_SplineMove(const char* const names[kNameCount], float time)
    : EventCommandCameraBase(kSplineMove, time) {
  Vector4 positions[kNameCount];
  Vector4 targets[kNameCount];
  // Found shots are packed without gaps in the order of the names. If only the first and third
  // name are known, they fill places 0 and 1 and form one segment.
  std::int32_t found = 0;
  if (const EventInvoker* invoker = EventInvoker::getInstance()) {
    for (std::int32_t i = 0; i < kNameCount; ++i) {
      const EventCommandCamera_SetNewEventCamera_Log* shot = invoker->findEventCameraLog(names[i]);
      if (!shot) continue;
      positions[found] = shot->position_;
      targets[found] = shot->target_;
      splineFov_[found] = shot->fov_;
      ++found;
    }
  }
  // The value selects the mode: -1 means no shot was found and the command does nothing, 0 a
  // single fixed shot, 1 or more a spline.
  segmentCount_ = found - 1;
  if (found == 1) {
    onlyPosition_ = positions[0];
    onlyTarget_ = targets[0];
  } else if (found > 1) {
    positionSpline_.build(positions, found);
    targetSpline_.build(targets, found);
  }
}

void EventCommandCamera_SplineMove::CreateCommand(const char* a, const char* b, const char* c, const char* d,
                                                  const char* e, const char* f, float time) {
  const char* const names[kNameCount] = {a, b, c, d, e, f};
  pushCameraCommand<EventCommandCamera_SplineMove>("EventCommandCamera_SplineMove", names, time);
}

// Sets the camera for u from 0 to 1 over the whole path. The offsets are resolved anew at each
// call, so the path moves along with an attached actor, and the zero times keep the control from
// easing between calls.
void EventCommandCamera_SplineMove::place(float u) {
  EventActor* actor = cameraActor();
  EventCameraControl* control = camera();
  if (!actor || !control || segmentCount_ < 0) return;
  const bool spline = segmentCount_ > 0;
  actor->setPosition(getAttachedPosition(0, spline ? positionSpline_.evaluate(u) : onlyPosition_), 0.0f);
  control->setTargetPosition(getAttachedPosition(1, spline ? targetSpline_.evaluate(u) : onlyTarget_), 0.0f);
  const std::int32_t c = segmentCount_;
  // Shots are spread evenly over u. With three shots c is 2, and u = 0.75 gives s = 1.5, so i is 1
  // and the fraction 0.5: between fields of view 50 and 30 the result is 40.
  const float s = static_cast<float>(c) * u;
  std::int32_t i = static_cast<std::int32_t>(std::floor(s));
  if (i < 0) i = 0;
  float fov = -1.0f;
  // At u = 1, or with a single shot, no next shot exists; the last value is taken instead of
  // reading beyond it.
  if (i + 1 > c) {
    fov = splineFov_[c];
  } else if (splineFov_[i] != splineFov_[i + 1] && splineFov_[i] >= 0.0f && splineFov_[i + 1] >= 0.0f) {
    const float frac = s - static_cast<float>(i);
    fov = splineFov_[i] + (splineFov_[i + 1] - splineFov_[i]) * frac;
  }
  // A shot's negative field of view leaves the camera's, also next to it.
  if (fov >= 0.0f) actor->cameraSetFov(fov * kDegreesToRadians, 0.0f);
}

void EventCommandCamera_SplineMove::start() {
  EventCommandCameraBase::start();
  // The first shot is shown in the starting frame already, after the base start has made older
  // shots give way.
  if (segmentCount_ >= 0) place(0.0f);
}

// With 2 seconds and t = 0.5, u is 0.25. Reaching the end returns before the division, so a time
// of 0 is not divided by, and the final point is left to onFinalize.
bool EventCommandCamera_SplineMove::update(float) {
  if (superseded_ || segmentCount_ < 1) return true;
  const float t = activeTime();
  if (t >= time_) return true;
  const float u = std::min(1.0f, std::max(0.0f, t / time_));
  place(u);
  return false;
}

// A superseded spline must not write here, since a newer shot or spline owns the camera.
bool EventCommandCamera_SplineMove::onSkip() {
  applyHandShake();
  if (!superseded_) place(1.0f);
  return true;
}

// Finalizing follows a normal end, an abort and a skip alike, so in each case the camera comes to
// rest exactly on the last shot, whatever u the last update reached.
void EventCommandCamera_SplineMove::onFinalize() {
  if (!superseded_) place(1.0f);
}

// ---- Registration ----

namespace {

// The handler has lost its type here; only the trampoline stored beside it knows the parameters,
// so the two must come from the same bind call.
struct CameraBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

// The parameter list is deduced from the handler, so changing a bound function's signature also
// changes what scripts have to pass.
template <class... Args>
CameraBinding bind(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

// The script interface: these names, in this order, with these parameters.
const CameraBinding kCameraBindings[] = {
    bind("camera_handShake", &cameraHandShake),
    bind("camera_rotateZ", &cameraRotateZ),
    bind("camera_interpolate", &cameraInterpolate),
    bind("camera_setNewEventCamera", &EventCommandCamera_SetNewEventCamera::CreateCommand),
    bind("camera_setNewEventCamera2", &cameraSetLimits),
    bind("camera_storeCameraCommandCopy", &cameraStoreCopy),
    bind("camera_setCameraPosition", &EventCommandCamera_SetPosition::CreateCommand),
    bind("camera_setFov", &EventCommandCamera_SetFov::CreateCommand),
    bind("camera_setShake", &EventCommandCamera_Shake::CreateCommand),
    bind("camera_playMotionCamera", &EventCommandCamera_PlayMotionCommand::CreateCommand),
    bind("camera_playXSCACamera", &EventCommandCamera_PlayXscaCamera::CreateCommand),
    bind("camera_endEventCamera", &EventCommandCamera_EndEventCamera::CreateCommand),
    bind("camera_resetCamera", &EventCommandCamera_CameraReset::CreateCommand),
    bind("camera_setCollisionFlag", &EventCommandCamera_SetCollisionFlag::CreateCommand),
    bind("camera_useOldCamera", &cameraUseOld),
    bind("camera_SpecificSetup", &EventCommandCamera_SpecificSetup::CreateCommand),
    bind("camera_shakeOneShot", &EventCommandCamera_ShakeOneShot::CreateCommand),
    bind("camera_SplineMove", &EventCommandCamera_SplineMove::CreateCommand),
    bind("camera_setEarthQuake", &EventCommandCamera_SetEarthQuake::CreateCommand),
};

}  // namespace

void registerCameraCommands() {
  for (const CameraBinding& binding : kCameraBindings) {
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

// The count follows the table, so a new binding needs no other change here; with the present 19
// entries the valid positions are 0 to 18.
std::int32_t cameraCommandCount() { return static_cast<std::int32_t>(std::size(kCameraBindings)); }

const char* cameraCommandName(std::int32_t position) {
  if (position < 0 || position >= cameraCommandCount()) return nullptr;
  return kCameraBindings[position].name;
}

}  // namespace vask

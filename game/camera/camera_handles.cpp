/*
 * Turns calls on a shared camera unit handle into work on the unit behind it. A request takes one
 * of four routes: straight into the unit's record, through the unit's own methods, into a
 * component the unit exposes (moves, shake, sway, follow settings), or to the CameraController
 * singleton when the list of units or a view is concerned. Nothing is cached here, and the
 * controller is looked up anew by the helpers that need it, since it may be null. Only the two
 * lifetime helpers change the handle itself; a const handle elsewhere still gives access to a
 * mutable unit.
 */
#include "game/camera/camera_handles.h"

#include <cmath>

#include "game/camera/camera_controller.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/camera_target_owner.h"

namespace vask {

using ovn::math::kTwoPi;
using ovn::math::Vector4;

// ---- Lifetime --------------------------------------------------------------------------------------

void releaseCameraUnit(CameraUnitPtr& handle) {
  if (!handle) return;
  CameraController* controller = CameraController::getInstance();
  // The count includes the controller's list and this handle, so 2 means nobody else holds the
  // unit and it leaves the list. At 3 or more another holder remains, the unit stays listed and
  // only this share goes. The removal must come before dropShare, because the weak reference is
  // taken from the handle while it still refers to the unit.
  if (controller && handle.useCount() < 3) controller->removeUnit(handle.weak());
  handle.dropShare();
}

// Makes no use-count test, unlike releaseCameraUnit: other holders keep the object alive, but the
// controller no longer has it in its list.
void removeCameraUnit(CameraUnitPtr& handle) {
  if (!handle) return;
  if (CameraController* controller = CameraController::getInstance()) controller->removeUnit(handle.weak());
  handle.dropShare();
}

CameraUnitBase* getCameraUnit(const CameraUnitPtr& handle) { return handle.get(); }

// ---- Switching and blending ------------------------------------------------------------------------

bool activateCameraUnit(const CameraUnitPtr& handle, bool on, float seconds) {
  CameraUnitBase* unit = handle.get();
  if (!unit) return false;
  // The unit is switched on before the blend is started. When switching on, this answer is dropped
  // and the blend's result is returned instead; when switching off, seconds is not used.
  const bool answer = unit->setActive(on);
  return on ? unit->startBlendFromView(seconds) : answer;
}

bool isCameraUnitActive(const CameraUnitPtr& handle) {
  const CameraUnitBase* unit = handle.get();
  // Both tests matter: a unit that is switched on but has weight 0 counts as inactive here, and so
  // does a weighted unit that is switched off.
  return unit && unit->isActive() && unit->record().weight > 0.0f;
}

bool startCameraUnitBlend(const CameraUnitPtr& handle, float seconds) {
  CameraUnitBase* unit = handle.get();
  // False has two causes a caller cannot tell apart: an empty handle, or a unit that did not start
  // the blend.
  return unit && unit->startBlendFromView(seconds);
}

void stopCameraUnitBlend(const CameraUnitPtr& handle) {
  if (CameraUnitBase* unit = handle.get()) unit->stopBlend();
}

// Returns the plain pointer behind the handle, null when empty. It carries no share, so it is
// valid only while some handle keeps the unit alive.
CameraUnitBase* setCameraUnitHeld(const CameraUnitPtr& handle, bool held) {
  CameraUnitBase* unit = handle.get();
  if (unit) unit->setHeld(held);
  return unit;
}

bool isCameraUnitHeld(const CameraUnitPtr& handle) { return handle && handle->isHeld(); }

namespace {

// Common second half of both play helpers, run only after the unit has accepted the animation. The
// results of setActive and startBlendFromView are ignored, so the answer is true even when no
// blend starts.
bool playAgreed(CameraUnitBase& unit, float seconds, bool exclusive) {
  if (exclusive) {
    // Holds the units by view mask, which can include this very unit; that is why its own hold is
    // lifted afterwards. In the reverse order the unit would hold itself and its animation would
    // not be updated. Without a controller the other units are left alone and this one still
    // plays.
    if (CameraController* controller = CameraController::getInstance()) controller->setUnitsHeld(unit.viewMask(), true);
  }
  unit.setHeld(false);
  unit.setActive(true);
  unit.startBlendFromView(seconds);
  return true;
}

}  // namespace

bool playCameraUnitAnimation(const CameraUnitPtr& handle, const char* name, float seconds, bool exclusive) {
  CameraUnitBase* unit = handle.get();
  // The order of the && chain is a rule: a unit that refuses the name ends the chain, so no other
  // unit has been held and the current picture is not disturbed.
  return unit && unit->setAnimation(name) && playAgreed(*unit, seconds, exclusive);
}

bool playCameraUnitAnimationById(const CameraUnitPtr& handle, std::uint32_t id, float seconds, bool exclusive) {
  CameraUnitBase* unit = handle.get();
  return unit && unit->setAnimationById(id) && playAgreed(*unit, seconds, exclusive);
}

bool isCameraUnitFinished(const CameraUnitPtr& handle) { return handle && handle->isFinished(); }

void setCameraUnitPlayOption(const CameraUnitPtr& handle, bool on) {
  // The play option is the unit's loop setting.
  if (handle) handle->setLoop(on);
}

// ---- Placement and parameters ----------------------------------------------------------------------

bool stepCameraUnit(const CameraUnitPtr& handle, float /*dt*/) { return static_cast<bool>(handle); }

void setCameraUnitMode(const CameraUnitPtr& handle, std::int32_t mode) {
  if (handle) handle->setMode(mode);
}

std::int32_t getCameraUnitMode(const CameraUnitPtr& handle) { return handle ? handle->mode() : 0; }

void setCameraUnitEyeAndTarget(const CameraUnitPtr& handle, const Vector4& eye, const Vector4& target, float seconds,
                               std::uint32_t flags) {
  if (!handle) return;
  // The flags are stored in both cases, before any move is started or any position written.
  handle->setPlaceFlags(flags);
  // A timed change goes through the move component, eye and target as two separate moves of equal
  // length, both with curve 0. For 0 or negative seconds the points are written into the record
  // directly, with no move started.
  if (seconds > 0.0f) {
    handle->moves().moveEye(handle->record(), seconds, eye, 0);
    handle->moves().moveTarget(handle->record(), seconds, target, 0);
  } else {
    handle->record().params.eye = eye;
    handle->record().params.target = target;
  }
}

// Gives the caller a copy of the parameters, so later edits to out reach the unit only through
// setCameraUnitRecord. For an empty handle out keeps its old content.
bool getCameraUnitRecord(const CameraUnitPtr& handle, CameraParams& out) {
  if (!handle) return false;
  out = handle->record().params;
  return true;
}

bool setCameraUnitRecord(const CameraUnitPtr& handle, const CameraParams& params) {
  if (!handle) return false;
  // The caller may pass a reference into this same unit's record. The local copy keeps the input
  // fixed while setParams changes the unit.
  const CameraParams copy = params;
  handle->setParams(copy);
  return true;
}

Vector4 getCameraUnitEye(const CameraUnitPtr& handle) { return handle ? handle->record().params.eye : Vector4{}; }

Vector4 getCameraUnitTarget(const CameraUnitPtr& handle) {
  return handle ? handle->record().params.target : Vector4{};
}

Vector4 getCameraUnitUp(const CameraUnitPtr& handle) {
  // The fallback is the y axis and not a zero vector, so the result can still serve as an up
  // direction.
  return handle ? handle->record().params.up : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

void setCameraUnitEye(const CameraUnitPtr& handle, const Vector4& eye) {
  // Written straight into the record: the eye jumps, with no move or blend started. The target and
  // up setters below work the same way.
  if (handle) handle->record().params.eye = eye;
}

void setCameraUnitTargetPosition(const CameraUnitPtr& handle, const Vector4& target) {
  if (handle) handle->record().params.target = target;
}

void setCameraUnitUp(const CameraUnitPtr& handle, const Vector4& up) {
  if (handle) handle->record().params.up = up;
}

Vector4 getCameraUnitDirection(const CameraUnitPtr& handle) {
  if (!handle) return Vector4{};
  // The eye goes first because the helper computes second minus first. An eye at (0, 0, 0) and a
  // target at (0, 0, 5) give (0, 0, 1, 0).
  return directionOrForward(handle->record().params.eye, handle->record().params.target);
}

Vector4 getCameraUnitViewDirection(const CameraUnitPtr& handle) {
  // This test cannot be left to getCameraUnitDirection, which answers a zero vector for an empty
  // handle, while callers here get a usable unit direction.
  if (!handle) return Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  return getCameraUnitDirection(handle);
}

Vector4 getCameraUnitAngles(const CameraUnitPtr& handle) {
  if (!handle) return Vector4{};
  // The angles describe the way from target to eye, the opposite of what getCameraUnitDirection
  // returns. Do not mix the two without reversing one.
  return viewAngles(handle->record().params.eye, handle->record().params.target);
}

float getCameraUnitFov(const CameraUnitPtr& handle) { return handle ? handle->record().params.fov : 0.0f; }

float getCameraUnitFovRadians(const CameraUnitPtr& handle) {
  // Degrees to radians: a field of 90 gives 90 x 6.2832 / 360 = about 1.571.
  return handle ? handle->record().params.fov * kTwoPi / 360.0f : 0.0f;
}

void setCameraUnitFov(const CameraUnitPtr& handle, float degrees) {
  if (handle) handle->record().params.fov = degrees;
}

void setCameraUnitFov2(const CameraUnitPtr& handle, float degrees) {
  if (handle) handle->record().params.fov2 = degrees;
}

void setCameraUnitWeight(const CameraUnitPtr& handle, float weight) {
  // The weight goes through the unit's setter, whereas the priority below is written directly into
  // the record.
  if (handle) handle->setWeight(weight);
}

void setCameraUnitPriority(const CameraUnitPtr& handle, std::int32_t priority) {
  if (handle) handle->record().priority = priority;
}

void resetCameraUnitUpAndFov(const CameraUnitPtr& handle, std::int32_t mode) {
  if (!handle) return;
  CameraParams& params = handle->record().params;
  params.up = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  // Stays in effect only when there is no controller to supply the common parameters.
  float fov = 45.0f;
  if (const CameraController* controller = CameraController::getInstance()) {
    fov = mode == 2 ? controller->commonParameters().modeTwoFov : controller->commonParameters().defaultFov;
  }
  // Both fields get the same value, so a later endCameraUnitFov, which returns to the second
  // field, ends at this angle as long as fov2 is not changed in between.
  params.fov = fov;
  params.fov2 = fov;
}

void copyViewToCameraUnit(const CameraUnitPtr& handle) {
  if (CameraController* controller = CameraController::getInstance()) controller->copyViewToUnit(handle);
}

std::int32_t getCameraUnitViewIndex(const CameraUnitPtr& handle) {
  if (!handle) return 0;
  // Scans from bit 0 upwards and stops at the first hit: a mask of binary 110 gives 1. Bits at
  // kMaxViews and above are not looked at. A result of 0 can mean view 0 or no view at all, so it
  // does not prove that the unit belongs to view 0.
  for (std::int32_t n = 0; n < CameraController::kMaxViews; ++n) {
    if (handle->viewMask() & (1u << n)) return n;
  }
  return 0;
}

std::int32_t getCameraUnitId(const CameraUnitPtr& handle) { return handle ? handle->id() : 0; }

bool isCameraUnitOnTop(const CameraUnitPtr& handle) {
  const CameraController* controller = CameraController::getInstance();
  // Only the lowest view of the unit is asked about. A unit shown in views 1 and 2 is judged by
  // view 1 alone, even if it is on top in view 2.
  return handle && controller && controller->isTopUnitOfView(getCameraUnitViewIndex(handle), handle->id());
}

// ---- Targets, input and kind operations ------------------------------------------------------------

void setCameraUnitFollowTarget(const CameraUnitPtr& handle, const CameraTargetOwner* actor) {
  // A null actor leaves the present follow target in place; it does not clear it. The reference
  // variant below passes on whatever reference it is given.
  if (handle && actor) handle->setTargetRef(actor->getTargetRef());
}

void setCameraUnitFollowTargetRef(const CameraUnitPtr& handle, const ovn::WeakHandle& reference) {
  if (handle) handle->setTargetRef(reference);
}

void setCameraUnitFollow(const CameraUnitPtr& handle, bool on) {
  // Changes the flag only; the target reference is set separately and is not touched.
  if (handle) handle->followSettings().follow = on;
}

bool isCameraUnitFollowing(const CameraUnitPtr& handle) { return handle && handle->followSettings().follow; }

void setCameraUnitPad(const CameraUnitPtr& handle, std::int32_t pad) {
  if (handle) handle->setPadIndex(pad);
}

void setCameraUnitPadControl(const CameraUnitPtr& handle, bool on) {
  if (handle) handle->setPadControl(on);
}

void setCameraUnitTurnControl(const CameraUnitPtr& handle, bool on) {
  if (handle) handle->setTurnControl(on);
}

bool isCameraUnitPadControlEnabled(const CameraUnitPtr& handle) { return handle && handle->isPadControlEnabled(); }

bool isCameraUnitTurnControlEnabled(const CameraUnitPtr& handle) { return handle && handle->isTurnControlEnabled(); }

void setCameraUnitProbeMode(const CameraUnitPtr& handle, std::int32_t mode) {
  if (handle) handle->setProbeMode(mode);
}

std::int32_t getCameraUnitProbeMode(const CameraUnitPtr& handle) { return handle ? handle->probeMode() : 0; }

void setCameraUnitManual(const CameraUnitPtr& handle, bool on) {
  if (handle) handle->setManual(on);
}

bool isCameraUnitManual(const CameraUnitPtr& handle) { return handle && handle->isManual(); }

void setCameraUnitInterpolation(const CameraUnitPtr& handle, std::int32_t mode) {
  if (handle) handle->setInterpolationMode(mode);
}

void resetCameraUnit(const CameraUnitPtr& handle) {
  if (handle) handle->reset();
}

std::int32_t computeCameraUnitLookPoint(const CameraUnitPtr& handle, const Vector4& eye, const Vector4& target,
                                        Vector4& out) {
  // The handle serves only as a validity test. The result depends on eye and target alone, and the
  // unit's own placement is neither read nor changed.
  if (!handle) return -1;
  // Points closer than this count as one (the camera's zero direction).
  constexpr float kCoincident = 1.1920929e-7f;
  // With w cleared, stray values in the fourth component cannot make coincident points look apart.
  const Vector4 along = ovn::math::clearW(ovn::math::subtract(target, eye));
  // The limit applies to the squared distance, so it corresponds to about 0.000345 units. Points
  // 0.0003 apart give 0.00000009 and count as one; points 0.001 apart give 0.000001 and pass.
  if (ovn::math::dot3Scalar(along, along) <= kCoincident) return -1;
  // Copies the components singly so that w is 0 whatever the caller's target carried.
  out = Vector4{target.x, target.y, target.z, 0.0f};
  return 0;
}

void setCameraUnitAngles(const CameraUnitPtr& handle, float a, float b) {
  if (handle) handle->setAngles(a, b);
}

void startCameraUnitTurn(const CameraUnitPtr& handle, float seconds, bool byButton) {
  if (handle) handle->startTurn(seconds, byButton);
}

void resetCameraUnitAngle(const CameraUnitPtr& handle) {
  if (handle) handle->resetAngle();
}

void setCameraUnitSway(const CameraUnitPtr& handle, bool on) {
  if (handle) handle->sway().setSwayEnabled(on);
}

bool isCameraUnitSwayOn(const CameraUnitPtr& handle) { return handle && handle->sway().isSwayEnabled(); }

// ---- Shake -----------------------------------------------------------------------------------------

void startCameraUnitShake(const CameraUnitPtr& handle, std::uint32_t shakeId) {
  if (handle) handle->shake().startShakeById(shakeId);
}

void startCameraUnitShakeByName(const CameraUnitPtr& handle, const char* name) {
  if (handle) handle->shake().startShakeByName(name);
}

void startCameraUnitShakeWith(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                              std::uint8_t flags) {
  // The frequency parameter is declared with two elements but arrives as a plain pointer, so the
  // compiler does not check that the caller really supplies two floats. The same holds for the
  // other helpers that take it.
  if (handle) handle->shake().startShake(amplitude, frequency, seconds, flags);
}

void startCameraUnitShakeFull(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                              float fadeIn, float fadeOut, std::uint8_t flags) {
  if (handle) handle->shake().startShakeFull(amplitude, frequency, seconds, fadeIn, fadeOut, flags);
}

void startCameraUnitShakeAt(const CameraUnitPtr& handle, std::uint32_t shakeId, const Vector4& position) {
  if (handle) handle->shake().startShakeAtById(shakeId, position);
}

void startCameraUnitShakeFaded(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                               float fadeIn, float fadeOut) {
  // Takes the same path as startCameraUnitShakeFull, with the flags fixed to kShakeTarget, so
  // callers cannot choose other flags here.
  if (handle) handle->shake().startShakeFull(amplitude, frequency, seconds, fadeIn, fadeOut, CameraShake::kShakeTarget);
}

void stopCameraUnitShake(const CameraUnitPtr& handle) {
  if (handle) handle->shake().stopShake();
}

void pauseCameraUnitShake(const CameraUnitPtr& handle) {
  if (handle) handle->shake().pauseShake();
}

void resumeCameraUnitShake(const CameraUnitPtr& handle) {
  if (handle) handle->shake().resumeShake();
}

void setCameraUnitShakeTimeHold(const CameraUnitPtr& handle, bool on) {
  if (handle) handle->shake().setShakeTimeHold(on);
}

// ---- Move component --------------------------------------------------------------------------------

void moveCameraUnitEye(const CameraUnitPtr& handle, float seconds, const Vector4& goal, std::int32_t curve) {
  // The start calls for eye, target, turn, roll and eye spring hand the unit's record to the move
  // component, because the component is not given it on construction by anything these helpers do.
  // The matching stop and end calls go without it.
  if (handle) handle->moves().moveEye(handle->record(), seconds, goal, curve);
}

void moveCameraUnitTarget(const CameraUnitPtr& handle, float seconds, const Vector4& goal, std::int32_t curve) {
  if (handle) handle->moves().moveTarget(handle->record(), seconds, goal, curve);
}

void turnCameraUnitTo(const CameraUnitPtr& handle, float seconds, const Vector4& angles, float distance) {
  if (handle) handle->moves().turnTo(handle->record(), seconds, angles, distance);
}

// Asks the move component only. Moves on the tagged channels further down are reported by
// isCameraUnitChannelMoving.
bool isCameraUnitMoving(const CameraUnitPtr& handle) { return handle && handle->moves().isMoveRunning(); }

void setCameraUnitTargetChase(const CameraUnitPtr& handle, float factor) {
  if (handle) handle->moves().setTargetChase(factor);
}

void stopCameraUnitTargetChase(const CameraUnitPtr& handle) {
  if (handle) handle->moves().stopTargetChase();
}

bool isCameraUnitTargetChasing(const CameraUnitPtr& handle) { return handle && handle->moves().isTargetChasing(); }

void setCameraUnitCharacterChase(const CameraUnitPtr& handle, std::uint32_t characterId, float factor) {
  if (handle) handle->moves().setCharacterChase(characterId, factor);
}

void stopCameraUnitCharacterChase(const CameraUnitPtr& handle) {
  if (handle) handle->moves().stopCharacterChase();
}

bool isCameraUnitCharacterChasing(const CameraUnitPtr& handle) {
  return handle && handle->moves().isCharacterChasing();
}

void startCameraUnitRoll(const CameraUnitPtr& handle, float seconds, float angle) {
  // Here seconds comes before the angle, while startCameraUnitRollChange takes the angle first.
  // Both are floats, so swapped arguments compile without complaint.
  if (handle) handle->moves().startRoll(handle->record(), seconds, angle);
}

void endCameraUnitRoll(const CameraUnitPtr& handle, float seconds) {
  if (handle) handle->moves().endRoll(seconds);
}

bool isCameraUnitRolling(const CameraUnitPtr& handle) { return handle && handle->moves().isRolling(); }

void startCameraUnitFov(const CameraUnitPtr& handle, float seconds, float fov, std::int32_t curve) {
  if (handle) handle->moves().startFov(seconds, fov, curve);
}

void endCameraUnitFov(const CameraUnitPtr& handle, float seconds, std::int32_t curve) {
  if (handle) handle->moves().endFov(seconds, curve);
}

bool isCameraUnitFovChanging(const CameraUnitPtr& handle) { return handle && handle->moves().isFovChanging(); }

void startCameraUnitDistanceOffset(const CameraUnitPtr& handle, float seconds, float offset, std::int32_t curve) {
  if (handle) handle->moves().startDistanceOffset(seconds, offset, curve);
}

void endCameraUnitDistanceOffset(const CameraUnitPtr& handle, float seconds, std::int32_t curve) {
  if (handle) handle->moves().endDistanceOffset(seconds, curve);
}

bool hasCameraUnitDistanceOffset(const CameraUnitPtr& handle) { return handle && handle->moves().hasDistanceOffset(); }

void startCameraUnitEyeSpring(const CameraUnitPtr& handle, float stiffness, float damping) {
  if (handle) handle->moves().startEyeSpring(handle->record(), stiffness, damping);
}

void stopCameraUnitEyeSpring(const CameraUnitPtr& handle) {
  if (handle) handle->moves().stopEyeSpring();
}

// ---- Kind slots ------------------------------------------------------------------------------------

void cancelCameraUnitMove(const CameraUnitPtr& handle, std::int32_t channel) {
  // From here on the calls go to the unit's own methods and not to its move component, so what
  // they do depends on the unit behind the handle.
  if (handle) handle->cancelMove(channel);
}

void setCameraUnitEyeMoveGoal(const CameraUnitPtr& handle, const Vector4& goal, std::int32_t tag) {
  if (handle) handle->setEyeMoveGoal(goal, tag);
}

void setCameraUnitTargetMoveGoal(const CameraUnitPtr& handle, const Vector4& goal, std::int32_t tag) {
  if (handle) handle->setTargetMoveGoal(goal, tag);
}

void stopCameraUnitOscillation(const CameraUnitPtr& handle) {
  if (handle) handle->stopOscillation();
}

void startCameraUnitEyeMoveTagged(const CameraUnitPtr& handle, const Vector4& goal, std::int32_t tag, float seconds,
                                  std::int32_t curve) {
  // The argument order differs from moveCameraUnitEye: goal and tag come first, then seconds and
  // curve. Tag and seconds convert into each other silently, so check the order when changing a
  // call from one helper to the other.
  if (handle) handle->startEyeMove(goal, tag, seconds, curve);
}

void startCameraUnitTargetMoveTagged(const CameraUnitPtr& handle, const Vector4& goal, std::int32_t tag,
                                     float seconds, std::int32_t curve) {
  if (handle) handle->startTargetMove(goal, tag, seconds, curve);
}

bool isCameraUnitMoveTagged(const CameraUnitPtr& handle, std::int32_t channel, std::int32_t tag) {
  // Channel and tag are judged together by the unit; an empty handle matches no tag.
  return handle && handle->isMoveTagged(channel, tag);
}

bool isCameraUnitChannelMoving(const CameraUnitPtr& handle, std::int32_t channel) {
  // The counterpart of isCameraUnitMoving for a single channel of the unit itself.
  return handle && handle->isMoving(channel);
}

void cameraUnitAuxOperation(const CameraUnitPtr& handle, std::int32_t a, std::int32_t b, std::int32_t c) {
  if (handle) handle->auxOperation(a, b, c);
}

void startCameraUnitRollChange(const CameraUnitPtr& handle, float angle, std::int32_t tag, float seconds,
                               std::int32_t curve) {
  if (handle) handle->startRollChange(angle, tag, seconds, curve);
}

void startCameraUnitFovChange(const CameraUnitPtr& handle, float fov, std::int32_t tag, float seconds,
                              std::int32_t curve) {
  // Takes the field of view first and seconds third, the reverse of startCameraUnitFov, where
  // seconds leads.
  if (handle) handle->startFovChange(fov, tag, seconds, curve);
}

void setCameraUnitFocus(const CameraUnitPtr& handle, const Vector4& focus) {
  if (handle) handle->setFocus(focus);
}

void setCameraUnitStartTime(const CameraUnitPtr& handle, float time) {
  if (handle) handle->setStartTime(time);
}

// A result of 0 may mean an empty handle as well as a unit whose time is 0; test the handle first
// where the difference matters.
float getCameraUnitTime(const CameraUnitPtr& handle) { return handle ? handle->getTime() : 0.0f; }

void setCameraUnitStopTime(const CameraUnitPtr& handle, float time) {
  if (handle) handle->setStopTime(time);
}

void setCameraUnitSpeed(const CameraUnitPtr& handle, float speed) {
  if (handle) handle->setSpeed(speed);
}

// Asks getPlayTime, a separate query from the getTime used by getCameraUnitTime, so the two
// helpers should not be exchanged for one another.
float getCameraUnitPlayTime(const CameraUnitPtr& handle) { return handle ? handle->getPlayTime() : 0.0f; }

}  // namespace vask

#pragma once
// The free helpers through which code outside the camera uses a unit: it
// holds a CameraUnitPtr (made by CameraController::createUnit) and calls
// these on it. Every helper accepts an empty handle: setters then do
// nothing, getters return 0, false, null or the stated default vector;
// helpers that need the controller do only their local part without it.
//
// Threads: the camera pass's thread (main task thread).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_unit.h"

namespace vask {

class CameraTargetOwner;

// ---- Lifetime ------------------------------------------------------------------------------------
// The handle's end: when the controller exists and only its list and this
// handle hold the unit, the unit leaves the list first; then the handle
// drops its share and becomes empty.
void releaseCameraUnit(CameraUnitPtr& handle);
// Removes the unit from the controller's list even while other handles hold
// it; then empties the handle.
void removeCameraUnit(CameraUnitPtr& handle);
CameraUnitBase* getCameraUnit(const CameraUnitPtr& handle);

// ---- Switching and blending ----------------------------------------------------------------------
// The unit's setActive; switching on then blends from its view's camera over
// seconds (negative: 0). Switching off answers onActivate, switching on the
// blend's start; false for an empty handle.
bool activateCameraUnit(const CameraUnitPtr& handle, bool on, float seconds);
// Switched on with a positive weight.
bool isCameraUnitActive(const CameraUnitPtr& handle);
bool startCameraUnitBlend(const CameraUnitPtr& handle, float seconds);
void stopCameraUnitBlend(const CameraUnitPtr& handle);
// A held unit keeps its last state: not updated, still counted for its views.
CameraUnitBase* setCameraUnitHeld(const CameraUnitPtr& handle, bool held);
bool isCameraUnitHeld(const CameraUnitPtr& handle);
// The unit's setAnimation (setAnimationById); when it agrees: with exclusive
// every unit of the same views is held, this one unheld, switched on and
// blended in over seconds; true.
bool playCameraUnitAnimation(const CameraUnitPtr& handle, const char* name, float seconds, bool exclusive);
bool playCameraUnitAnimationById(const CameraUnitPtr& handle, std::uint32_t id, float seconds, bool exclusive);
bool isCameraUnitFinished(const CameraUnitPtr& handle);
void setCameraUnitPlayOption(const CameraUnitPtr& handle, bool on);

// ---- Placement and parameters --------------------------------------------------------------------
// The owner's per-frame step of its unit: true when the unit's lock-on view
// is ready for aim and lock input. The play unit keeps no lock-on view state
// of its own, so any unit is ready; an empty handle is not.
bool stepCameraUnit(const CameraUnitPtr& handle, float dt);
void setCameraUnitMode(const CameraUnitPtr& handle, std::int32_t mode);
std::int32_t getCameraUnitMode(const CameraUnitPtr& handle);
// Moves eye and target to the given points over seconds (at once for 0 or
// less) and keeps the flags with the unit.
void setCameraUnitEyeAndTarget(const CameraUnitPtr& handle, const ovn::math::Vector4& eye,
                               const ovn::math::Vector4& target, float seconds, std::uint32_t flags);
bool getCameraUnitRecord(const CameraUnitPtr& handle, CameraParams& out);
bool setCameraUnitRecord(const CameraUnitPtr& handle, const CameraParams& params);
// Empty handle: (0, 0, 0, 0), (0, 0, 0, 0) and (0, 1, 0, 0).
ovn::math::Vector4 getCameraUnitEye(const CameraUnitPtr& handle);
ovn::math::Vector4 getCameraUnitTarget(const CameraUnitPtr& handle);
ovn::math::Vector4 getCameraUnitUp(const CameraUnitPtr& handle);
void setCameraUnitEye(const CameraUnitPtr& handle, const ovn::math::Vector4& eye);
void setCameraUnitTargetPosition(const CameraUnitPtr& handle, const ovn::math::Vector4& target);
void setCameraUnitUp(const CameraUnitPtr& handle, const ovn::math::Vector4& up);
// Normalised target - eye, (0, 0, 1, 0) when they coincide; zero when empty.
ovn::math::Vector4 getCameraUnitDirection(const CameraUnitPtr& handle);
// The same, but (0, 0, 1, 0) also for an empty handle.
ovn::math::Vector4 getCameraUnitViewDirection(const CameraUnitPtr& handle);
// The angles (pitch, yaw, 0) of eye - target; zero when empty.
ovn::math::Vector4 getCameraUnitAngles(const CameraUnitPtr& handle);
float getCameraUnitFov(const CameraUnitPtr& handle);  // degrees
float getCameraUnitFovRadians(const CameraUnitPtr& handle);
void setCameraUnitFov(const CameraUnitPtr& handle, float degrees);
void setCameraUnitFov2(const CameraUnitPtr& handle, float degrees);
void setCameraUnitWeight(const CameraUnitPtr& handle, float weight);
void setCameraUnitPriority(const CameraUnitPtr& handle, std::int32_t priority);
// Up (0, 1, 0); both fields of view the common parameter word 2 for mode 2,
// word 0 otherwise (45 without a controller).
void resetCameraUnitUpAndFov(const CameraUnitPtr& handle, std::int32_t mode);
void copyViewToCameraUnit(const CameraUnitPtr& handle);
// The lowest view bit set in the view mask (0 when none or empty).
std::int32_t getCameraUnitViewIndex(const CameraUnitPtr& handle);
std::int32_t getCameraUnitId(const CameraUnitPtr& handle);
bool isCameraUnitOnTop(const CameraUnitPtr& handle);

// ---- Targets, input and kind operations ----------------------------------------------------------
// The actor's camera target reference becomes the record's follow target.
void setCameraUnitFollowTarget(const CameraUnitPtr& handle, const CameraTargetOwner* actor);
void setCameraUnitFollowTargetRef(const CameraUnitPtr& handle, const ovn::WeakHandle& reference);
// The unit's follow flag (CameraFollowSettings); false for an empty handle.
void setCameraUnitFollow(const CameraUnitPtr& handle, bool on);
bool isCameraUnitFollowing(const CameraUnitPtr& handle);
void setCameraUnitPad(const CameraUnitPtr& handle, std::int32_t pad);
void setCameraUnitPadControl(const CameraUnitPtr& handle, bool on);
void setCameraUnitTurnControl(const CameraUnitPtr& handle, bool on);
bool isCameraUnitPadControlEnabled(const CameraUnitPtr& handle);
bool isCameraUnitTurnControlEnabled(const CameraUnitPtr& handle);
// Eye probe mode: 0 none, 1 or 2.
void setCameraUnitProbeMode(const CameraUnitPtr& handle, std::int32_t mode);
std::int32_t getCameraUnitProbeMode(const CameraUnitPtr& handle);
// Manual control: the kind's update and post-update and the eye smoothing
// are skipped.
void setCameraUnitManual(const CameraUnitPtr& handle, bool on);
bool isCameraUnitManual(const CameraUnitPtr& handle);
void setCameraUnitInterpolation(const CameraUnitPtr& handle, std::int32_t mode);
void resetCameraUnit(const CameraUnitPtr& handle);
// The point the unit looks at when placed at eye toward target (commanded
// camera moves): the target while the two lie apart. -1 and out unchanged
// for an empty handle or when they coincide; 0 otherwise.
std::int32_t computeCameraUnitLookPoint(const CameraUnitPtr& handle, const ovn::math::Vector4& eye,
                                        const ovn::math::Vector4& target, ovn::math::Vector4& out);
void setCameraUnitAngles(const CameraUnitPtr& handle, float a, float b);
void startCameraUnitTurn(const CameraUnitPtr& handle, float seconds, bool byButton);
void resetCameraUnitAngle(const CameraUnitPtr& handle);
// Switching the sway off also zeroes its drift.
void setCameraUnitSway(const CameraUnitPtr& handle, bool on);
bool isCameraUnitSwayOn(const CameraUnitPtr& handle);

// ---- Shake ---------------------------------------------------------------------------------------
void startCameraUnitShake(const CameraUnitPtr& handle, std::uint32_t shakeId);
void startCameraUnitShakeByName(const CameraUnitPtr& handle, const char* name);
void startCameraUnitShakeWith(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                              std::uint8_t flags);
void startCameraUnitShakeFull(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                              float fadeIn, float fadeOut, std::uint8_t flags);
// A positional shake of the table entry at position (flags 9).
void startCameraUnitShakeAt(const CameraUnitPtr& handle, std::uint32_t shakeId, const ovn::math::Vector4& position);
// startShakeFull with flags 1.
void startCameraUnitShakeFaded(const CameraUnitPtr& handle, float amplitude, const float frequency[2], float seconds,
                               float fadeIn, float fadeOut);
void stopCameraUnitShake(const CameraUnitPtr& handle);
void pauseCameraUnitShake(const CameraUnitPtr& handle);
void resumeCameraUnitShake(const CameraUnitPtr& handle);
void setCameraUnitShakeTimeHold(const CameraUnitPtr& handle, bool on);

// ---- Move component ------------------------------------------------------------------------------
void moveCameraUnitEye(const CameraUnitPtr& handle, float seconds, const ovn::math::Vector4& goal, std::int32_t curve);
void moveCameraUnitTarget(const CameraUnitPtr& handle, float seconds, const ovn::math::Vector4& goal,
                          std::int32_t curve);
void turnCameraUnitTo(const CameraUnitPtr& handle, float seconds, const ovn::math::Vector4& angles, float distance);
bool isCameraUnitMoving(const CameraUnitPtr& handle);
void setCameraUnitTargetChase(const CameraUnitPtr& handle, float factor);
void stopCameraUnitTargetChase(const CameraUnitPtr& handle);
bool isCameraUnitTargetChasing(const CameraUnitPtr& handle);
void setCameraUnitCharacterChase(const CameraUnitPtr& handle, std::uint32_t characterId, float factor);
void stopCameraUnitCharacterChase(const CameraUnitPtr& handle);
bool isCameraUnitCharacterChasing(const CameraUnitPtr& handle);
void startCameraUnitRoll(const CameraUnitPtr& handle, float seconds, float angle);
void endCameraUnitRoll(const CameraUnitPtr& handle, float seconds);
bool isCameraUnitRolling(const CameraUnitPtr& handle);
void startCameraUnitFov(const CameraUnitPtr& handle, float seconds, float fov, std::int32_t curve);
// Always starts the return to the second field of view.
void endCameraUnitFov(const CameraUnitPtr& handle, float seconds, std::int32_t curve);
bool isCameraUnitFovChanging(const CameraUnitPtr& handle);
void startCameraUnitDistanceOffset(const CameraUnitPtr& handle, float seconds, float offset, std::int32_t curve);
void endCameraUnitDistanceOffset(const CameraUnitPtr& handle, float seconds, std::int32_t curve);
bool hasCameraUnitDistanceOffset(const CameraUnitPtr& handle);
void startCameraUnitEyeSpring(const CameraUnitPtr& handle, float stiffness, float damping);
void stopCameraUnitEyeSpring(const CameraUnitPtr& handle);

// ---- Kind slots: the event camera's tagged channels and the xsca player's -------------------------
void cancelCameraUnitMove(const CameraUnitPtr& handle, std::int32_t channel);
void setCameraUnitEyeMoveGoal(const CameraUnitPtr& handle, const ovn::math::Vector4& goal, std::int32_t tag);
void setCameraUnitTargetMoveGoal(const CameraUnitPtr& handle, const ovn::math::Vector4& goal, std::int32_t tag);
void stopCameraUnitOscillation(const CameraUnitPtr& handle);
void startCameraUnitEyeMoveTagged(const CameraUnitPtr& handle, const ovn::math::Vector4& goal, std::int32_t tag,
                                  float seconds, std::int32_t curve);
void startCameraUnitTargetMoveTagged(const CameraUnitPtr& handle, const ovn::math::Vector4& goal, std::int32_t tag,
                                     float seconds, std::int32_t curve);
bool isCameraUnitMoveTagged(const CameraUnitPtr& handle, std::int32_t channel, std::int32_t tag);
bool isCameraUnitChannelMoving(const CameraUnitPtr& handle, std::int32_t channel);
void cameraUnitAuxOperation(const CameraUnitPtr& handle, std::int32_t a, std::int32_t b, std::int32_t c);
void startCameraUnitRollChange(const CameraUnitPtr& handle, float angle, std::int32_t tag, float seconds,
                               std::int32_t curve);
void startCameraUnitFovChange(const CameraUnitPtr& handle, float fov, std::int32_t tag, float seconds,
                              std::int32_t curve);
void setCameraUnitFocus(const CameraUnitPtr& handle, const ovn::math::Vector4& focus);
void setCameraUnitStartTime(const CameraUnitPtr& handle, float time);
float getCameraUnitTime(const CameraUnitPtr& handle);
void setCameraUnitStopTime(const CameraUnitPtr& handle, float time);
void setCameraUnitSpeed(const CameraUnitPtr& handle, float speed);
float getCameraUnitPlayTime(const CameraUnitPtr& handle);

}  // namespace vask

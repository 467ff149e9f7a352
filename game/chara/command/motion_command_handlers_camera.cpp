// MotionCommandPlayer: the camera commands and the camera restore. They
// drive the owner's camera unit through the camera's handle helpers: the
// unit's commanded mode is its manual control (the play camera stops
// following while the commands move its eye and look point), restoring lets
// it follow again and blends back over the restore time.
#include <cmath>

#include "game/chara/command/motion_command_player.h"
#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "game/actor/actor_base.h"
#include "game/camera/camera_handles.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using P = MotionCommandPlayer;

// The eye of CAMERA, from the owner before its yaw.
constexpr Vector4 kCommandEyeOffset{0.5f, 2.0f, -5.0f, 0.0f};
// Passed as the move time of cmdCamera's eye move, while cmdCameraPosition takes its time from the
// command's arguments.
constexpr float kCommandEyeTime = 0.2f;
constexpr float kFlipBackTime = 0.2f;
// The curve of commanded camera moves and their restores.
constexpr std::int32_t kCommandCurve = 12;
// Collision filter of the camera's obstacle rays.
constexpr std::uint16_t kObstacleMask = 3;
// Compared with a squared length, so eye and look point count as coincident when they are closer
// than about 0.00035 units.
constexpr float kCoincident = 1.1920929e-7f;
// RUSH_CAMERA_SHAKE's message.
constexpr std::int32_t kRushShakeCategory = 0x200;
constexpr std::int32_t kRushShakeCode = 180072;
// The bytes of a hero record that allow the camera commands online and in
// the battle scene's special stages.
constexpr std::size_t kRecordOnlineCamera = 243;
constexpr std::size_t kRecordSpecialCamera = 244;

// Command angles arrive in radians and the fov and roll helpers are handed degrees: an argument of
// 0.7854 becomes about 45.
float degrees(float radians) { return radians * 360.0f / ovn::math::kTwoPi; }

// With no collision manager nothing blocks, so the camera command goes ahead. A hit needs both a
// successful test and a non-empty list.
bool rayHits(const Vector4& from, const Vector4& to) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  return collision->rayTestNearest(from, to, kObstacleMask, nullptr, &hits) && hits.count() > 0;
}

// The side of the owner's facing line point lies on (the sign of the
// vertical component of forward x (point - position)).
float sideOfFacing(const Vector4& position, const Vector4& forward, const Vector4& point) {
  // With position at the origin and forward (0, 0, 1), a point at x = 2 gives 2 and one at x = -2
  // gives -2. A point on the line gives 0, which belongs to neither side. Height plays no part.
  return forward.z * (point.x - position.x) - forward.x * (point.z - position.z);
}

}  // namespace

// Only yaw enters the rotation, so an offset keeps its height however the owner is pitched or
// rolled. The result is still relative; callers add the owner's position.
Vector4 P::turnByYaw(const Vector4& offset, float yaw) {
  return ovn::math::transform3x3(offset, ovn::math::makeRotationFromAngles(Vector4{0.0f, yaw, 0.0f, 0.0f}));
}

// A missing battle state counts as no defeat camera, so the local player's actor still qualifies.
bool P::isCameraSubject(const ActorBase* actor) {
  if (!isLocalPlayerActor(actor)) return false;
  const BattleState* scene = BattleState::getInstance();
  return !(scene && scene->isDeadCameraActive());
}

// A name that parses to a negative kind means no filter and passes. Otherwise the kind must be
// among hitKinds_, so with no recorded hits a filtered command does nothing.
bool P::passesDamageKindFilter(std::int32_t nameIndex) const {
  const std::int32_t kind = parseDamageKind(nameAt(nameIndex));
  if (kind < 0) return true;
  for (const std::int32_t hit : hitKinds_) {
    if (hit == kind) return true;
  }
  return false;
}

// Gate shared by the position, fov, roll, distance and continue commands. Null means the command
// must do nothing, yet it still reports itself done. The call is not a pure query: while
// cameraBlocked_ is set it restores the camera.
Hero* P::cameraAllowedHero() {
  if (isCameraSuppressed()) return nullptr;
  ActorBase* actor = owner();
  if (!actor || !(actor->getClassBits() & ActorBase::kClassHero)) return nullptr;
  // Tested before the record lookup, so a blocked camera is restored even for a hero whose record
  // would refuse the command.
  if (cameraBlocked_) {
    restoreCamera();
    return nullptr;
  }
  auto* hero = dynamic_cast<Hero*>(actor);
  const std::uint8_t* record = hero ? findHeroRecord(hero->getHeroRecordId()) : nullptr;
  if (!record) return nullptr;
  // The session test returns either way, so the special stage byte is not consulted online.
  if (NetTask::isSessionActive()) return record[kRecordOnlineCamera] != 0 ? hero : nullptr;
  const BattleState* scene = BattleState::getInstance();
  if (scene && scene->isSpecialStage()) return record[kRecordSpecialCamera] != 0 ? hero : nullptr;
  return hero;
}

// Undoes position, fov, roll and distance separately, each with its own restore time. A time goes
// back to kCameraRestoreTime once used, so a value set by one command does not leak into a later
// restore.
void P::restoreCamera() {
  if (isCameraSuppressed()) return;
  ActorBase* actor = owner();
  if (!actor) return;
  const CameraUnitPtr& unit = actor->getCameraUnit();
  // An inactive unit skips this block, which leaves the pending position time and the flip flag in
  // place for a later restore.
  if (isCameraUnitActive(unit)) {
    setCameraUnitManual(unit, false);
    resetCameraUnitAngle(unit);
    startCameraUnitBlend(unit, cameraRestoreTime_[kRestorePosition]);
    // Set when the commanded view looked against the owner's facing; the turn is started once and
    // the flag cleared.
    if (cameraFlipped_) {
      startCameraUnitTurn(unit, kFlipBackTime, false);
      cameraFlipped_ = 0;
    }
    cameraRestoreTime_[kRestorePosition] = kCameraRestoreTime;
  }
  // Unlike roll and distance, the fov is ended without asking first whether a change is running.
  endCameraUnitFov(unit, cameraRestoreTime_[kRestoreFov], kCommandCurve);
  cameraRestoreTime_[kRestoreFov] = kCameraRestoreTime;
  if (isCameraUnitRolling(unit)) {
    endCameraUnitRoll(unit, cameraRestoreTime_[kRestoreRoll]);
    cameraRestoreTime_[kRestoreRoll] = kCameraRestoreTime;
  }
  if (hasCameraUnitDistanceOffset(unit)) {
    endCameraUnitDistanceOffset(unit, cameraRestoreTime_[kRestoreDistance], kCommandCurve);
    cameraRestoreTime_[kRestoreDistance] = kCameraRestoreTime;
  }
}

// Returns false until the frame in argument 0 is reached. After that it returns true even when
// suppression, the damage filter or the subject test keeps the camera still.
bool P::cmdCamera(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  ActorBase* actor = owner();
  if (isCameraSuppressed() || !passesDamageKindFilter(args.word(5)) || !isCameraSubject(actor)) return true;
  const CameraUnitPtr& unit = actor->getCameraUnit();
  setCameraUnitManual(unit, true);
  // The offset turns with the owner: at yaw 0 and position (10, 0, 10) the eye goes to (10.5, 2,
  // 5).
  const Vector4 eye = ovn::math::add(actor->getPosition(), turnByYaw(kCommandEyeOffset, actor->getRotation().y));
  moveCameraUnitEye(unit, kCommandEyeTime, ovn::math::clearW(eye), 0);
  return true;
}

bool P::cmdXscaCamera(const MotionCommandArgs& args, std::int32_t track) {
  if (!isFrameReached(args.real(0), track, false)) return false;
  ActorBase* actor = owner();
  if (isCameraSuppressed() || !passesDamageKindFilter(args.word(5)) || !isCameraSubject(actor)) return true;
  playCameraUnitAnimationById(actor->getCameraUnit(), static_cast<std::uint32_t>(args.word(1)), 0.0f, false);
  return true;
}

bool P::cmdCameraReset(const MotionCommandArgs&, std::int32_t) {
  ActorBase* actor = owner();
  // The subject test covers the defeat camera.
  if (!isCameraSuppressed() && isCameraSubject(actor)) resetCameraUnit(actor->getCameraUnit());
  return true;
}

// Does nothing while an event or 3D scene is playing, so the play camera is not activated over it.
bool P::cmdCameraNormal(const MotionCommandArgs&, std::int32_t) {
  const EventInvoker* invoker = EventInvoker::getInstance();
  if (invoker && (invoker->eventMode() != 0 || invoker->isPlayingMode(0) || invoker->isPlayingMode(1) ||
                  invoker->isPlayingMode(2))) {
    return true;
  }
  const Event3dManager* scenes = Event3dManager::getInstance();
  if ((scenes && scenes->isPlaying()) || isCameraSuppressed()) return true;
  ActorBase* actor = owner();
  if (isCameraSubject(actor)) activateCameraUnit(actor->getCameraUnit(), true, 0.0f);
  return true;
}

bool P::cmdCameraShake(const MotionCommandArgs& args, std::int32_t) {
  ActorBase* actor = owner();
  if (!actor || isCameraSuppressed()) return true;
  const float frequency[2] = {0.0f, args.real(1)};
  startCameraUnitShakeWith(actor->getCameraUnit(), args.real(0), frequency, args.real(2), CameraShake::kShakeTarget);
  return true;
}

bool P::cmdCameraShakeStart(const MotionCommandArgs& args, std::int32_t) {
  ActorBase* actor = owner();
  if (actor && !isCameraSuppressed()) startCameraUnitShakeByName(actor->getCameraUnit(), nameAt(args.word(1)));
  return true;
}

bool P::cmdCameraShakeStop(const MotionCommandArgs&, std::int32_t) {
  ActorBase* actor = owner();
  if (actor && !isCameraSuppressed()) stopCameraUnitShake(actor->getCameraUnit());
  return true;
}

// Places eye and look point relative to the hero, but only if the view is unobstructed. All checks
// come before the unit is switched to manual, so a rejected command leaves the current camera
// running.
bool P::cmdCameraPosition(const MotionCommandArgs& args, std::int32_t) {
  Hero* hero = cameraAllowedHero();
  if (!hero) return true;
  // Stored ahead of the filter and subject tests, so a command they reject still sets the time of
  // the next position restore.
  cameraRestoreTime_[kRestorePosition] = args.real(3);
  if (!passesDamageKindFilter(args.word(2)) || !hero->hook163() || !isCameraSubject(hero)) return true;
  const CameraUnitPtr& unit = hero->getCameraUnit();
  const float yaw = hero->getRotation().y;
  const Vector4 position = ovn::math::clearW(hero->getPosition());
  Vector4 eyeOffset{args.real(5), args.real(6), args.real(7), 0.0f};
  // Arguments 8 to 10 are relative to the eye, not the hero: eye offset (1, 2, -4) plus (0, 0, 6)
  // gives a target offset of (1, 2, 2).
  Vector4 targetOffset = ovn::math::add(eyeOffset, Vector4{args.real(8), args.real(9), args.real(10), 0.0f});
  Vector4 eye = ovn::math::add(position, turnByYaw(eyeOffset, yaw));
  const Vector4 currentEye = getCameraUnitEye(unit);
  if (args.word(4) != 0) {
    const Vector4 forward = hero->getForward();
    // The camera keeps the side of the facing line it is on.
    if (sideOfFacing(position, forward, currentEye) * sideOfFacing(position, forward, eye) < 0.0f) {
      eyeOffset.x = -eyeOffset.x;
      targetOffset.x = -targetOffset.x;
      eye = ovn::math::add(position, turnByYaw(eyeOffset, yaw));
    }
  }
  const Vector4 target = ovn::math::add(position, turnByYaw(targetOffset, yaw));
  Vector4 look;
  if (computeCameraUnitLookPoint(unit, eye, target, look) < 0) return true;
  const Vector4 along = ovn::math::clearW(ovn::math::subtract(look, eye));
  // Eye and look point this close give no usable view direction.
  if (ovn::math::dot3Scalar(along, along) <= kCoincident) return true;
  const Vector4 raised{position.x, position.y + 1.0f, position.z, 0.0f};
  // The look point must be visible from both the current and the new eye, and the new eye must be
  // reachable from one unit above the hero's position, so that the ray does not start at the
  // position itself.
  if (rayHits(currentEye, look) || rayHits(eye, look) || rayHits(raised, eye)) {
    // Later camera commands restore the camera instead.
    cameraBlocked_ = 1;
    return true;
  }
  // Cleared only once the move is certain; the early returns above keep the flag of the move still
  // in effect.
  cameraFlipped_ = 0;
  setCameraUnitManual(unit, true);
  // Eye and look point share time and curve so that they travel together.
  moveCameraUnitEye(unit, args.real(0), eye, kCommandCurve);
  moveCameraUnitTarget(unit, args.real(0), look, kCommandCurve);
  // A view along (0, 0, -3) against forward (0, 0, 1) gives -3: the camera faces the hero's front,
  // and restoreCamera must turn it back.
  if (ovn::math::dot3Scalar(along, hero->getForward()) < 0.0f) cameraFlipped_ = 1;
  return true;
}

// Skips cameraAllowedHero, so a restore does not depend on the hero's record.
bool P::cmdCameraEnd(const MotionCommandArgs&, std::int32_t) {
  restoreCamera();
  return true;
}

// Argument 3 is kept for the later restore, while argument 4 goes to the change started now; the
// roll and distance commands use the same layout.
bool P::cmdCameraFov(const MotionCommandArgs& args, std::int32_t) {
  Hero* hero = cameraAllowedHero();
  if (!hero) return true;
  cameraRestoreTime_[kRestoreFov] = args.real(3);
  startCameraUnitFov(hero->getCameraUnit(), args.real(4), degrees(args.real(0)), kCommandCurve);
  return true;
}

bool P::cmdCameraZRot(const MotionCommandArgs& args, std::int32_t) {
  Hero* hero = cameraAllowedHero();
  if (!hero) return true;
  cameraRestoreTime_[kRestoreRoll] = args.real(3);
  startCameraUnitRoll(hero->getCameraUnit(), args.real(4), degrees(args.real(0)));
  return true;
}

bool P::cmdCameraDistanceOffset(const MotionCommandArgs& args, std::int32_t) {
  Hero* hero = cameraAllowedHero();
  // Returning here leaves the distance restore time untouched, unlike cmdCameraPosition, which
  // stores its time before the hook163 test.
  if (!hero || !hero->hook163()) return true;
  cameraRestoreTime_[kRestoreDistance] = args.real(3);
  startCameraUnitDistanceOffset(hero->getCameraUnit(), args.real(4), args.real(0), kCommandCurve);
  return true;
}

// The id is kept only when the gate passes; a blocked camera is restored instead.
bool P::cmdCameraContinue(const MotionCommandArgs& args, std::int32_t) {
  if (cameraAllowedHero()) cameraContinueId_ = args.word(0);
  return true;
}

// Posts a message carrying the owner's name hash instead of shaking the owner's camera unit
// directly. There is no subject test, so owners other than the local player post it too.
bool P::cmdRushCameraShake(const MotionCommandArgs& args, std::int32_t) {
  const ActorBase* actor = owner();
  if (!actor || isCameraSuppressed()) return true;
  message::postMessageIntInt(message::MessageHeader{kRushShakeCategory, kRushShakeCode, -1},
                             static_cast<std::int32_t>(actor->getNameHash()), args.word(0), false);
  return true;
}

}  // namespace vask

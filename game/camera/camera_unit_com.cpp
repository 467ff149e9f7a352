/*
 * Runs a camera program made of integer words and writes the resulting eye, target, up and field
 * of view into the unit's record. While a play or a keep lasts, update only places the camera;
 * otherwise runCommands executes commands until one waits or the program ends. Set commands change
 * the channels directly, while move commands store goals that the next play eases toward together.
 * applyPlacement turns the channels into a placement, as an orbit around the followed point or
 * along a spline, and then smooths it. Orbit angles are relative to the followed point's rotation,
 * or to a locked copy of it.
 */
#include "game/camera/camera_unit_com.h"

#include <cmath>
#include <cstdio>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/value_packing.h"
#include "engine/diag/debug_print.h"
#include "engine/render/draw/draw_helper.h"
#include "game/camera/camera_command_list.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/target_point.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::math::kTwoPi;

namespace {

// One callback shared by all units of this kind; while it is null the culling command does
// nothing.
void (*enemyCulling)(bool) = nullptr;

// Program words are fixed-point thousandths: 1500 becomes 1.5.
float unitComThousandths(std::int32_t word) { return static_cast<float>(word) / 1000.0f; }
float radians(float degrees) { return degrees * kTwoPi / 360.0f; }
float degrees(float radians) { return radians * 360.0f / kTwoPi; }
float wrap(float angle) { return ovn::math::wrapAngleToPi(angle); }

// Reads three consecutive words, so the caller must have checked that the command is complete;
// runCommands does this by word count.
Vector4 point3(const std::int32_t* args) {
  return Vector4{unitComThousandths(args[0]), unitComThousandths(args[1]), unitComThousandths(args[2]), 0.0f};
}

// A SET_DELAY factor: outside 0..1 it follows at once.
float delayFactor(float value) { return value < 0.0f || value > 1.0f ? 1.0f : value; }

// (pitch, yaw, 0) as the row-vector rotation of the camera maths.
Matrix4 rotationOf(float pitch, float yaw) {
  return ovn::math::makeRotationFromAngles(Vector4{pitch, yaw, 0.0f, 0.0f});
}

// The followed TargetPoint while it lives (held keeps it alive).
const TargetPoint* lockTarget(const CameraRecord& record, ovn::SharedRef& held) {
  return held.assignFromWeak(record.targetRef) ? held.get<TargetPoint>() : nullptr;
}

}  // namespace

// ---- Ease curves -----------------------------------------------------------------------------

float easeDefault(float a, float b, float t, float d) { return a + (b - a) * t * (2.0f * d - t + 1.0f) / (d * (d + 1.0f)); }

float easeQuartInOut(float a, float b, float t, float d) {
  const float v = 2.0f * t / d;
  if (v < 1.0f) return a + (b - a) / 2.0f * v * v * v * v;
  const float w = v - 2.0f;
  return a - (b - a) / 2.0f * (w * w * w * w - 2.0f);
}

// Fast at first, then settling: half the time covers 0.9375 of the way.
float easeQuartOut(float a, float b, float t, float d) {
  const float w = t / d - 1.0f;
  return a - (b - a) * (w * w * w * w - 1.0f);
}

// Like the quartic version but flatter at the ends: a quarter of the time covers 0.015625 of the
// way.
float easeQuintInOut(float a, float b, float t, float d) {
  const float v = 2.0f * t / d;
  if (v < 1.0f) return a + (b - a) / 2.0f * v * v * v * v * v;
  const float w = v - 2.0f;
  return a + (b - a) / 2.0f * (w * w * w * w * w + 2.0f);
}

// Starts fast and slows toward the goal: at half time u * (u - 2) is -0.75, so 0.75 of the way is
// done.
float easeQuadIn(float a, float b, float t, float d) {
  const float u = t / d;
  return a - (b - a) * u * (u - 2.0f);
}

// ---- The unit --------------------------------------------------------------------------------

void CameraUnitCOM::setEnemyCulling(void (*cull)(bool on)) { enemyCulling = cull; }

CameraUnitCOM::CameraUnitCOM(const char* name) : CameraUnitBase(name, kCameraCom) {}

// An unknown id or a missing controller leaves the current command running.
void CameraUnitCOM::selectCommand(std::uint32_t nameId) {
  const CameraController* controller = CameraController::getInstance();
  if (const CameraCommand* found = controller ? controller->findCommand(nameId) : nullptr) setCommand(found);
}

void CameraUnitCOM::setCommand(const CameraCommand* command) {
  // Only the pointer is kept, so the command must outlive its use here. Null is accepted and makes
  // the next runCommands report the end.
  command_ = command;
  resetRun();
  // An inactive unit keeps its finished state, because onActivate does its setup only when the
  // unit is finished.
  if (isActive()) finished_ = false;
}

// Clears what belongs to one program run. The channels, goals, delays, ease curve and freeze flag
// stay, so a new command on a running unit carries on from the present camera; onActivate resets
// those.
void CameraUnitCOM::resetRun() {
  programCounter_ = 0;
  dirLocked_ = 0;
  clearPlay();
  lastProgress_ = 0.0f;
  splinePoints_.clear();
  spline_.clear();
  splineMode_ = 0;
  keepSeconds_ = 0.0f;
  keepElapsed_ = 0.0f;
  positionFreeze_ = 0;
  zRotType_ = 0;
}

void CameraUnitCOM::clearPlay() {
  playElapsed_ = 0.0f;
  playSeconds_ = 0.0f;
  // A flag left set would make the next play pull its channel back to the old goal, even after a
  // set command gave it another value.
  for (std::uint8_t& flag : moveFlags_) flag = 0;
}

float CameraUnitCOM::getPlaySeconds() const {
  float seconds = 0.0f;
  if (!command_ || !command_->program) return seconds;
  const std::int32_t* program = command_->program;
  const std::uint32_t length = command_->length;
  // Steps by whole commands, so an argument that happens to equal an opcode is not counted. Two
  // plays of 1500 and 500 give 2 seconds; spline plays and keeps are not included. The walk stops
  // at the same malformed or cut-off command where runCommands would.
  for (std::uint32_t pc = 0; pc < length;) {
    const std::int32_t opcode = program[pc];
    const std::uint32_t words = static_cast<std::uint32_t>(cameraCommandWordCount(opcode));
    if (words == 0 || words > length - pc || opcode == kComEnd) break;
    if (opcode == kComPlay) seconds += unitComThousandths(program[pc + 1]);
    pc += words;
  }
  return seconds;
}

Vector4 CameraUnitCOM::getFollowedRotation() const {
  ovn::SharedRef held;
  const TargetPoint* target = lockTarget(record(), held);
  return target ? target->rotation : Vector4{};
}

// The lock fixes only the direction the angles count from; the camera still follows the target's
// position.
Vector4 CameraUnitCOM::baseRotation() const { return dirLocked_ ? lockedRotation_ : getFollowedRotation(); }

void CameraUnitCOM::setEyeAndTarget(const Vector4& eye, const Vector4& target) {
  record().params.eye = eye;
  record().params.target = target;
  const Vector4 base = getFollowedRotation();
  // The orbit's forward runs from the eye to the look-at point, so these
  // angles keep the camera where it is.
  const Vector4 angles = viewAngles(target, eye);
  // Angles are stored relative to the followed rotation and wrapped: a view yaw of 170 degrees
  // over a base of -170 gives 340, stored as -20.
  channels_.rotX = wrap(angles.x - base.x);
  channels_.rotY = wrap(angles.y - base.y);
  channels_.length = ovn::math::vectorLength3(eye - target);
  // With the goals equal to the channels, a move still in progress has nowhere left to go.
  moveTargets_ = channels_;
}

// Repeats placeOrbit's formula with the goals in place of the eased channels, so a change to one
// needs the same change in the other. It alters no state and leaves out smoothing, position freeze
// and spline mode.
void CameraUnitCOM::getMoveEndPlacement(Vector4& eye, Vector4& lookAt) const {
  ovn::SharedRef held;
  const TargetPoint* target = lockTarget(record(), held);
  const Vector4 base = target ? target->rotation : Vector4{};
  const Vector4 point = target ? target->getPoint(1.0f) : record().params.target;
  const Matrix4 m = rotationOf(wrap(base.x + moveTargets_.rotX), wrap(base.y + moveTargets_.rotY));
  const Vector4 forward = m.row[2];
  lookAt = point + ovn::math::transform3x3(moveTargets_.targetOffset, rotationOf(base.x, base.y));
  // The eye sits behind the look-at point along forward: look-at (0, 1, 0), forward (0, 0, 1) and
  // length 5 give (0, 1, -5).
  eye = lookAt - forward * moveTargets_.length;
}

bool CameraUnitCOM::onActivate(bool switchedOn) {
  // A unit switched off in the middle of a program skips the setup and resumes where it stopped.
  if (!switchedOn || !isFinished()) return switchedOn;
  resetRun();
  const CameraParams& params = record().params;
  const Vector4 base = getFollowedRotation();
  // The channels are derived from the camera now in the record, so a program that sets only some
  // of them starts the others from that view.
  const Vector4 angles = viewAngles(params.target, params.eye);
  channels_.rotX = wrap(angles.x - base.x);
  channels_.rotY = wrap(angles.y - base.y);
  channels_.rotZ = 0.0f;
  channels_.fov = radians(params.fov);
  channels_.length = ovn::math::vectorLength3(params.eye - params.target);
  channels_.targetOffset = Vector4{};
  moveTargets_ = channels_;
  heldEye_ = params.eye;
  frozen_ = 0;
  // The smoothed eye and target may be left from an earlier run; the first placement must
  // overwrite them, or the camera would drift in from there.
  skipSmoothingOnce_ = 1;
  eyeDelay_ = 1.0f;
  targetDelay_ = 1.0f;
  // The default curve slows toward the end: with a duration of 1, half the time covers 0.5 * 2.5 /
  // 2 = 0.625 of the way.
  currentEase_ = &easeDefault;
  followedRotation_ = base;
  followedPosition_ = params.target;
  // Gives the collision command and debugDraw a valid last placement before the first one is
  // applied.
  lastEye_ = params.eye;
  lastTarget_ = params.target;
  lastUp_ = params.up;
  finished_ = false;
  return switchedOn;
}

void CameraUnitCOM::update(float dt) {
  if (isFinished()) return;
  playElapsed_ += dt;
  {
    ovn::SharedRef held;
    if (const TargetPoint* target = lockTarget(record(), held)) {
      // Taken before any command runs, because sweepHits places its points with these values. If
      // the target dies, the last ones stay.
      followedPosition_ = target->getPoint(1.0f);
      followedRotation_ = target->rotation;
    }
  }
  if (playSeconds_ > 0.0f) {
    // The closing step is placed before clearPlay drops the move flags; that step, with progress
    // held to 1, is where the channels take their goals. Time past the end is discarded: a
    // 1-second play at 1.02 lets the next one start from 0.
    applyPlacement(dt);
    if (playElapsed_ < playSeconds_) return;
    clearPlay();
  }
  // The exact comparison works because applyPlacement writes a literal 0 when the keep ends.
  // Commands then resume on the following update.
  if (keepSeconds_ == 0.0f) {
    if (!runCommands(dt)) stop();
  } else {
    applyPlacement(dt);
  }
}

bool CameraUnitCOM::runCommands(float dt) {
  // Every command advances the counter, so the loop ends with the program.
  for (;;) {
    if (!command_ || !command_->program || programCounter_ < 0) return false;
    const std::uint32_t pc = static_cast<std::uint32_t>(programCounter_);
    const std::uint32_t length = command_->length;
    if (pc >= length) return false;
    const std::int32_t opcode = command_->program[pc];
    const std::uint32_t words = static_cast<std::uint32_t>(cameraCommandWordCount(opcode));
    // An opcode without a word count or a command cut off by the program's end stops the run, so
    // execute never reads arguments past the program.
    if (words == 0 || words > length - pc || opcode == kComEnd) return false;
    // The counter moves on first, so a command that waits is not executed again on the next
    // update.
    programCounter_ += static_cast<std::int32_t>(words);
    const std::int32_t result = execute(opcode, command_->program + pc + 1, dt);
    if (result != 0) return result > 0;
  }
}

// Returns 0 to go on with the next command, 1 to wait for the next update and -1 to end the
// program. Changing a channel does not move the camera by itself; that takes a placement.
std::int32_t CameraUnitCOM::execute(std::int32_t opcode, const std::int32_t* args, float dt) {
  constexpr std::int32_t kGoOn = 0;
  constexpr std::int32_t kWait = 1;
  constexpr std::int32_t kEnd = -1;
  // Commands without arguments may end the program: their args point past it.
  const float a = cameraCommandWordCount(opcode) > 1 ? unitComThousandths(args[0]) : 0.0f;
  switch (opcode) {
    case kComFov: channels_.fov = a; break;
    case kComLength: channels_.length = a; break;
    case kComTargetOffset: channels_.targetOffset = point3(args); break;
    case kComRotX: channels_.rotX = radians(a); break;
    case kComRotY: channels_.rotY = radians(a); break;
    case kComRotZ: channels_.rotZ = radians(a); break;
    case kComMoveFov: moveTargets_.fov = a; startMove(kFov); break;
    // Only the goal changes; the channel keeps its value as the start of the ease.
    case kComMoveLength: moveTargets_.length = a; startMove(kLength); break;
    case kComMoveTargetOffset: moveTargets_.targetOffset = point3(args); startMove(kTargetOffset); break;
    case kComMoveRotX: moveTargets_.rotX = radians(a); startMove(kRotX); break;
    case kComMoveRotY: moveTargets_.rotY = radians(a); startMove(kRotY); break;
    case kComMoveRotZ: moveTargets_.rotZ = radians(a); startMove(kRotZ); break;
    case kComAddFov: channels_.fov += radians(a); break;
    case kComAddLength: channels_.length += a; break;
    case kComAddTargetOffset: channels_.targetOffset = channels_.targetOffset + point3(args); break;
    case kComAddRotX: channels_.rotX += radians(a); break;
    case kComAddRotY: channels_.rotY += radians(a); break;
    case kComAddRotZ: channels_.rotZ += radians(a); break;
    case kComAddMoveFov: moveTargets_.fov = channels_.fov + a; startMove(kFov); break;
    // The goal counts from the channel, not from a goal already pending: at length 4, adding 1 and
    // then 2 before a play ends at 6, not 7.
    case kComAddMoveLength: moveTargets_.length = channels_.length + a; startMove(kLength); break;
    case kComAddMoveTargetOffset:
      moveTargets_.targetOffset = channels_.targetOffset + point3(args);
      startMove(kTargetOffset);
      break;
    case kComAddMoveRotX: moveTargets_.rotX = channels_.rotX + radians(a); startMove(kRotX); break;
    case kComAddMoveRotY: moveTargets_.rotY = channels_.rotY + radians(a); startMove(kRotY); break;
    case kComAddMoveRotZ: moveTargets_.rotZ = channels_.rotZ + radians(a); startMove(kRotZ); break;
    case kComPlay:
      splineMode_ = 0;
      // progressSeconds_ outlives clearPlay, which zeroes only playSeconds_. Even a play of 0
      // seconds waits, so later commands run on the next update at the earliest.
      playSeconds_ = progressSeconds_ = a;
      applyPlacement(dt);
      return kWait;
    case kComDirLock:
      // Reads the live rotation rather than baseRotation, so a second lock captures the direction
      // anew.
      lockedRotation_ = getFollowedRotation();
      dirLocked_ = 1;
      break;
    case kComDirUnlock: dirLocked_ = 0; break;
    case kComBlendReset: stopBlend(); break;
    case kComSplinePoint: splinePoints_.push(point3(args)); break;
    case kComSplinePlay:
      // With fewer than three points the play is skipped without waiting and the next command runs
      // at once.
      if (splinePoints_.count() < 3) break;
      spline_.build(splinePoints_);
      splineMode_ = 1;
      playSeconds_ = progressSeconds_ = a;
      applyPlacement(dt);
      return kWait;
    // Playing a spline leaves its points in the list, so points added later extend the same path
    // until this clears them.
    case kComSplineReset: splinePoints_.clear(); break;
    case kComSplineKeep:
      keepSeconds_ = a;
      keepElapsed_ = 0.0f;
      return kWait;
    // Flags are read as raw words, not thousandths: 1 means on.
    case kComPositionFreeze: positionFreeze_ = args[0] != 0 ? 1 : 0; break;
    case kComFreeze: frozen_ = args[0] != 0 ? 1 : 0; break;
    case kComSetDelay:
      eyeDelay_ = delayFactor(a);
      targetDelay_ = delayFactor(unitComThousandths(args[1]));
      break;
    case kComEaseDefault: currentEase_ = &easeDefault; break;
    case kComEaseQuartInOut: currentEase_ = &easeQuartInOut; break;
    case kComEaseQuartOut: currentEase_ = &easeQuartOut; break;
    case kComEaseQuintInOut: currentEase_ = &easeQuintInOut; break;
    case kComEaseQuadIn: currentEase_ = &easeQuadIn; break;
    case kComEnemyCulling:
      if (enemyCulling) enemyCulling(args[0] != 0);
      break;
    case kComStartCollisionCheck:
      // On a hit the record returns to the last applied placement and the program ends; without
      // one the next command follows.
      if (!sweepHits(args)) break;
      record().params.eye = lastEye_;
      record().params.target = lastTarget_;
      record().params.up = lastUp_;
      return kEnd;
    case kComZRotType: zRotType_ = args[0]; break;
    default:  // accepted without effect: EXITBLEND, BLURON/OFF, TARGET_*, COLL*, ZOOM
      break;
  }
  return kGoOn;
}

// The arguments are two points relative to the followed point, turned by its yaw only, and then a
// radius. With yaw 0 and the target at (10, 0, 5), the point (0, 1, -3) becomes (10, 1, 2).
// Without a collision manager nothing is hit.
bool CameraUnitCOM::sweepHits(const std::int32_t* args) const {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  const Matrix4 r = ovn::math::makeRotationY(followedRotation_.y);
  const Vector4 p1 = ovn::math::transform3x3(point3(args), r) + followedPosition_;
  const Vector4 p2 = ovn::math::transform3x3(point3(args + 3), r) + followedPosition_;
  float radius = unitComThousandths(args[6]);
  // A negative radius selects 0.2; a word of 0 stays 0.
  if (radius < 0.0f) radius = 0.2f;
  jux::CollisionHitList hits;
  return collision->sweepSphereNearest(p2, p1, 1, radius, nullptr, &hits);
}

// The channel holds its start value until the move lands, since the curve is evaluated from start
// to goal each time; storing the eased value would compound it. From 2 to 6 at t 0.5 the default
// curve returns 4.5 while the channel stays 2. Past 0.999 the exact goal is stored.
float CameraUnitCOM::easeChannel(Channel channel, float& value, float target, float t) {
  if (!moveFlags_[channel]) return value;
  if (t > 0.999f) {
    value = target;
    return value;
  }
  return currentEase_(value, target, t, 1.0f);
}

Vector4 CameraUnitCOM::easedTargetOffset(float t) {
  Vector4& offset = channels_.targetOffset;
  if (!moveFlags_[kTargetOffset]) return offset;
  const Vector4& goal = moveTargets_.targetOffset;
  if (t > 0.999f) {
    offset = goal;
    return offset;
  }
  return Vector4{currentEase_(offset.x, goal.x, t, 1.0f), currentEase_(offset.y, goal.y, t, 1.0f),
                 currentEase_(offset.z, goal.z, t, 1.0f), 0.0f};
}

void CameraUnitCOM::applyPlacement(float dt) {
  // The record keeps its last placement while frozen, but the play clock in update runs on.
  if (frozen_) return;
  Vector4 lookAt;
  {
    ovn::SharedRef held;
    const TargetPoint* target = lockTarget(record(), held);
    lookAt = target ? target->getPoint(1.0f) : record().params.target;
  }
  Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  Vector4 eye;
  float t = 0.0f;
  if (playElapsed_ > 0.0f) {
    t = playElapsed_ / progressSeconds_;
    // A PLAY of 0 (or fewer) seconds is over at once.
    if (!(t >= 0.0f && t <= 1.0f)) t = 1.0f;
  }
  if (keepSeconds_ != 0.0f) {
    keepElapsed_ += dt;
    if (keepElapsed_ >= keepSeconds_) keepSeconds_ = 0.0f;
    // A keep holds the progress of the last placement, whatever the play clock says.
    t = lastProgress_;
  }
  // Saved before the target offset is added; debugDraw draws the spline around this point.
  liveLookAt_ = lookAt;
  if (splineMode_) {
    placeSpline(eye, lookAt, up, t);
  } else {
    placeOrbit(eye, lookAt, up, t);
  }
  // Stored before smoothing, so a position freeze holds the eye the channels asked for, not the
  // delayed one.
  heldEye_ = eye;

  if (skipSmoothingOnce_) {
    skipSmoothingOnce_ = 0;
    smoothedTarget_ = lookAt;
    smoothedEye_ = eye;
  } else {
    // Each placement covers a fixed share of the remaining distance: 10 units away with factor
    // 0.25, it moves 2.5 and then 1.875. A factor of 1 follows at once. dt does not enter, and w
    // keeps its smoothed value.
    smoothedTarget_ = ovn::math::mergeXyzW(smoothedTarget_ + (lookAt - smoothedTarget_) * targetDelay_, smoothedTarget_);
    smoothedEye_ = ovn::math::mergeXyzW(smoothedEye_ + (eye - smoothedEye_) * eyeDelay_, smoothedEye_);
  }
  CameraParams& params = record().params;
  params.target = smoothedTarget_;
  params.eye = smoothedEye_;
  params.up = up;
  lastProgress_ = t;
  lastEye_ = params.eye;
  lastTarget_ = params.target;
  lastUp_ = params.up;
}

void CameraUnitCOM::placeOrbit(Vector4& eye, Vector4& lookAt, Vector4& up, float t) {
  const Vector4 base = baseRotation();
  const float rotX = easeChannel(kRotX, channels_.rotX, moveTargets_.rotX, t);
  const float rotY = easeChannel(kRotY, channels_.rotY, moveTargets_.rotY, t);
  const float rotZ = easeChannel(kRotZ, channels_.rotZ, moveTargets_.rotZ, t);
  const Matrix4 m = rotationOf(wrap(base.x + rotX), wrap(base.y + rotY));
  const Vector4 forward = m.row[2];
  // Roll tilts the up vector within the camera's own frame: 0 gives local (0, 1, 0), 90 degrees
  // gives (1, 0, 0). For other types up stays the world y axis set by applyPlacement.
  if (zRotType_ == 0) up = ovn::math::transform3x3(Vector4{std::sin(rotZ), std::cos(rotZ), 0.0f, 0.0f}, m);
  const float length = easeChannel(kLength, channels_.length, moveTargets_.length, t);
  const Vector4 offset = easedTargetOffset(t);
  // The offset turns with the base rotation alone, so orbiting the camera does not swing the
  // look-at point.
  lookAt = lookAt + ovn::math::transform3x3(offset, rotationOf(base.x, base.y));
  // Under a position freeze the eye stays put while the look-at point keeps following, so the
  // camera pans.
  eye = positionFreeze_ ? heldEye_ : lookAt - forward * length;
  record().params.fov = degrees(easeChannel(kFov, channels_.fov, moveTargets_.fov, t));
}

void CameraUnitCOM::placeSpline(Vector4& eye, Vector4& lookAt, Vector4& up, float t) {
  // Taken before the offset is added: the offset's x and z shift both eye and look-at point, its y
  // only the look-at point. With a followed height of 2 and an offset y of 1, the camera looks at
  // 3 while the path is still based at 2.
  const float height = lookAt.y;
  const float rotZ = easeChannel(kRotZ, channels_.rotZ, moveTargets_.rotZ, t);
  up = Vector4{std::sin(rotZ), std::cos(rotZ), 0.0f, up.w};
  record().params.fov = degrees(easeChannel(kFov, channels_.fov, moveTargets_.fov, t));
  const Vector4 base = baseRotation();
  const Vector4 offset = ovn::math::transform3x3(easedTargetOffset(t), rotationOf(base.x, base.y));
  const Matrix4 yaw = ovn::math::makeRotationY(base.y);
  // Spline points are relative to the followed point and turn with the base yaw; the orbit angles
  // and the length play no part here.
  const Vector4 point = ovn::math::transform3x3(spline_.evaluate(t), yaw);
  up = ovn::math::transform3x3(up, yaw);
  lookAt = lookAt + offset;
  eye = point + Vector4{lookAt.x, height, lookAt.z, lookAt.w};
}

void CameraUnitCOM::debugDraw() {
  constexpr float kX = 480.0f;
  constexpr float kLine = 11.0f;
  constexpr float kGlyph = 10.0f;
  constexpr std::uint32_t kWhite = 0xffffffffu;
  float y = 450.0f;
  char text[320];
  const auto print = [&](const char* line) {
    ovn::debugPrint(kX, y, 0.0f, kGlyph, kGlyph, line, kWhite);
    y += kLine;
  };
  const CameraParams& params = record().params;
  print(command_ && command_->comment ? command_->comment : "");
  std::snprintf(text, sizeof text, "[POS]%.3f %.3f %.3f", params.eye.x, params.eye.y, params.eye.z);
  print(text);
  std::snprintf(text, sizeof text, "[TAR]%.3f %.3f %.3f", params.target.x, params.target.y, params.target.z);
  print(text);
  std::snprintf(text, sizeof text, "[%d] FOV:%.3f LEN:%.3f", 0, degrees(channels_.fov), channels_.length);
  print(text);
  const Vector4& offset = channels_.targetOffset;
  std::snprintf(text, sizeof text, "[OFFSET]%.3f %.3f %.3f", offset.x, offset.y, offset.z);
  print(text);
  std::snprintf(text, sizeof text, "[ROT]%.3f %.3f %.3f", degrees(channels_.rotX), degrees(channels_.rotY),
                degrees(channels_.rotZ));
  print(text);

  ovn::DrawHelper* draw = ovn::DrawHelper::getInstance();
  if (draw) {
    draw->drawSphere(lastEye_, 0.1f, 0.0f, 0xffc020ffu);
    const Vector4 d = lastTarget_ - lastEye_;
    // A line between nearly coincident points would show nothing useful, so the target is drawn
    // only beyond a squared distance of 0.001.
    if (ovn::math::dot3Scalar(d, d) > 0.001f) {
      draw->drawSphere(lastTarget_, 0.1f, 0.0f, 0xff20ff20u);
      draw->drawLine3D(lastEye_, lastTarget_, 0.0f, 0xffff0000u);
    }
  }
  // The opposite yaw brings the placement into the followed point's frame, the same one sweepHits
  // reads its points in.
  const Matrix4 intoFrame = ovn::math::makeRotationY(-followedRotation_.y);
  const Vector4 eyeInFrame = ovn::math::transform3x3(lastEye_ - followedPosition_, intoFrame);
  const Vector4 targetInFrame = ovn::math::transform3x3(lastTarget_ - followedPosition_, intoFrame);
  std::snprintf(text, sizeof text, "[CPos] %.3f %.3f %.3f", eyeInFrame.x, eyeInFrame.y, eyeInFrame.z);
  print(text);
  std::snprintf(text, sizeof text, "[CTar] %.3f %.3f %.3f", targetInFrame.x, targetInFrame.y, targetInFrame.z);
  print(text);

  if (!draw || !splineMode_) return;
  const Matrix4 yaw = ovn::math::makeRotationY(baseRotation().y);
  Vector4 previous = ovn::math::transform3x3(spline_.evaluate(0.0f), yaw) + liveLookAt_;
  // The curve is drawn as short segments with the yaw placeSpline uses, but without the target
  // offset.
  for (float t = 0.02f; t <= 1.0f; t += 0.02f) {
    const Vector4 next = ovn::math::transform3x3(spline_.evaluate(t), yaw) + liveLookAt_;
    draw->drawLine3D(previous, next, 0.0f, 0xff00ffffu);
    previous = next;
  }
}

}  // namespace vask

// The hero's lock-on answers, the aim and lock input handed to its lock-on
// component, the warp next to the locked target, and the area-jump probe.
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/lock_on_component.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_area_jump_state.h"
#include "game/database/hero_db.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Used only when nothing is locked: the warp then goes this far along the hero's forward
// direction.
constexpr float kWarpAhead = 20.0f;
// Multiplies the summed radii, so the centres end up about twice touching distance apart: radii of
// 0.5 and 0.5 give 1.0 * 2.01 = 2.01.
constexpr float kWarpSpacing = 2.01f;
constexpr float kGroundTop = 5.1f;
constexpr float kGroundBottom = -100.0f;
constexpr std::uint16_t kLockOnStageMask = 3;
// flags3: the hero is in an area jump; flags5: the AI's area-jump flag.
constexpr std::uint32_t kAreaJumping = 0x4000000;
constexpr std::uint32_t kAiAreaJump = 0x10;
constexpr std::uint32_t kLockButton = 0x200;
// A change of camera mode returns the field of view over this time.
constexpr float kCameraModeBlend = 0.1f;
// The mode and placement flags of a camera placed by offsets.
constexpr std::int32_t kOffsetCameraMode = 1;
constexpr std::uint32_t kOffsetCameraFlags = 12;

// Gives null when the hero carries no lock-on component, so every caller tests the result. The
// lookup by kind is what makes the static cast valid; the const_cast lets the const answers below
// share it.
LockOnComponent* lockOnOf(const ActorBase& actor) {
  return static_cast<LockOnComponent*>(
      const_cast<ActorBase&>(actor).getComponents().find(LockOnComponent::kKind, 0));
}

// Drops the height and scales the rest to length 1: (3, 7, 4) becomes (0.6, 0, 0.8). A vector with
// almost no horizontal length gives zero instead of a division by nearly zero, and callers rely on
// that zero meaning "no direction".
Vector4 horizontalUnit(const Vector4& v) {
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  if (!(length > ovn::math::kSmallNumber)) return Vector4{};
  return Vector4{v.x / length, 0.0f, v.z / length, 0.0f};
}

}  // namespace

// ---- Lock-on answers -----------------------------------------------------------------------------------

bool Hero::hasLockOnTarget() const {
  const LockOnComponent* lockOn = lockOnOf(*this);
  ovn::WeakHandle target;
  return lockOn && lockOn->getTargetHandle(target).isAlive();
}

bool Hero::isLockOnActive() const {
  const LockOnComponent* lockOn = lockOnOf(*this);
  return lockOn && lockOn->isActive();
}

// Resolves the handle at each call, so a target that has since gone comes back as null rather than
// as a stale pointer.
ActorBase* Hero::getLockOnTarget() const {
  ovn::WeakHandle target;
  copyLockOnTarget(target);
  return target.isAlive() ? target.get<ActorBase>() : nullptr;
}

const std::vector<ActorBase*>& Hero::getLockOnCandidates() const {
  if (const LockOnComponent* lockOn = lockOnOf(*this)) return lockOn->candidates();
  return ActorMajor::getLockOnCandidates();
}

void Hero::copyLockOnTarget(ovn::WeakHandle& out) const {
  if (const LockOnComponent* lockOn = lockOnOf(*this)) {
    lockOn->getTargetHandle(out);
  } else {
    // Without a component the caller's handle is emptied, so it can't keep a target from an
    // earlier use.
    out.release();
  }
}

Vector4 Hero::getLockPosition() const {
  const LockOnComponent* lockOn = lockOnOf(*this);
  return lockOn ? lockOn->lockPosition() : Vector4{};
}

// Stricter than hasLockOnTarget: a component that is in its soft-only mode doesn't count as locked
// even while it holds a living target.
bool Hero::isLocked() const {
  const LockOnComponent* lockOn = lockOnOf(*this);
  return lockOn && !lockOn->softOnly() && hasLockOnTarget();
}

bool Hero::isOnlineLockActive() const {
  const GameTask* game = GameTask::getInstance();
  const BattleState* scene = BattleState::getInstance();
  return game && game->isPlayer(this) && scene && scene->isOnlineLock() && hasLockOnTarget();
}

void Hero::stepLockOnInput(float dt) {
  LockOnComponent* lockOn = lockOnOf(*this);
  if (!lockOn || !stepCameraUnit(cameraUnit_, dt)) return;
  ControllerBase* controller = getController();
  if (!controller) return;
  // Requests are rebuilt from the current input on each pass, so a switch or toggle asked for
  // earlier doesn't repeat by itself.
  lockOn->requests = 0;
  Vector4 look;
  controller->getLookInput(look);
  if (controller->isLookStarted()) {
    lockOn->requests |= LockOnComponent::kRequestSwitch;
    // Turns the look angles into a direction vector by taking the third row of their rotation.
    lockOn->switchDirection = ovn::math::makeRotationFromAngles(look).row[2];
  }
  if (controller->getCommandInput().getButtons() & kLockButton) lockOn->requests |= LockOnComponent::kRequestToggle;
}

void Hero::followCameraTarget() {
  ovn::SharedRef held;
  // The shared reference holds the target point for the rest of the function while it is written
  // to.
  if (!held.assignFromWeak(getTargetRef())) return;
  auto* target = held.get<TargetPoint>();
  if (!target) return;
  target->position = getPosition();
  target->rotation = getRotation();
  const BattleState* scene = BattleState::getInstance();
  const std::int32_t mode = scene ? scene->getCameraMode() : 0;
  // Offsets and field of view are applied only when the mode differs from the one last shown;
  // position, rotation and lock state are written on every call.
  if (mode != cameraModeShown_) {
    HeroCameraValues values;
    const HeroDB* heroes = HeroDB::getInstance();
    if (heroes && heroes->getCameraValues(getCharaId(), mode, &values)) {
      target->setTargetOffset(0.0f, values.a, 0.0f);
      target->setValueB(values.b);
      target->setValueC(values.c);
    }
    if (const CameraController* cameras = CameraController::getInstance()) {
      const CameraCommonParameters& common = cameras->commonParameters();
      setCameraUnitFov2(cameraUnit_, mode != 0 ? common.heroFov : common.defaultFov);
      if (!isCameraUnitFovChanging(cameraUnit_)) endCameraUnitFov(cameraUnit_, kCameraModeBlend, 0);
    }
    cameraModeShown_ = static_cast<std::uint8_t>(mode);
  }
  if (hasLockOnTarget()) {
    target->setLockOn(true);
    target->setLookPoint(getLockPosition());
  } else {
    target->setLockOn(false);
  }
}

// The withdrawal and the return to the field name ActorBase::activateCamera explicitly, so they
// bypass this choice between the two camera units.
void Hero::activateCamera(bool own, float blend) {
  activateCameraUnit(own ? ownCameraUnit_ : cameraUnit_, true, blend);
}

void Hero::setCameraOffsets(const Vector4& eyeOffset, const Vector4& targetOffset, float time, bool mirror) {
  setCameraUnitMode(cameraUnit_, kOffsetCameraMode);
  float eyeSide = eyeOffset.x;
  float targetSide = targetOffset.x;
  // Sides of the facing plane are the offsets' x before the turn.
  if (mirror && eyeSide * targetSide < 0.0f) {
    eyeSide = -eyeSide;
    targetSide = -targetSide;
  }
  const float yaw = getRotation().y;
  const Vector4 forward{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
  // Forward turned a quarter about the vertical: at yaw 0 forward is (0, 0, 1) and right is (1, 0,
  // 0).
  const Vector4 right{forward.z, 0.0f, -forward.x, 0.0f};
  const Vector4 position = getPosition();
  const auto place = [&](float side, const Vector4& offset) {
    Vector4 point = position + right * side + forward * offset.z;
    point.y += offset.y;
    point.w = 0.0f;
    return point;
  };
  setCameraUnitEyeAndTarget(cameraUnit_, place(eyeSide, eyeOffset), place(targetSide, targetOffset), time,
                            kOffsetCameraFlags);
}

// ---- The warp ------------------------------------------------------------------------------------------

bool Hero::warpToTarget() {
  const float radius = getCollisionRadius();
  const float lift = radius;
  const Vector4 position = getPosition();
  const ActorBase* target = getLockOnTarget();
  Vector4 point;
  if (target) {
    float spacing = 2.0f * radius;
    if (target->getClassBits() & kClassModel) {
      const auto* model = dynamic_cast<const ActorSimpleModel*>(target);
      spacing = radius + (model ? model->getCollisionRadius() : 0.0f);
    }
    // Keeps the hero on the side of the target it already stands on. Straight above or below, the
    // unit vector is zero and the point is the target's own position.
    point = target->getPosition() + horizontalUnit(position - target->getPosition()) * (spacing * kWarpSpacing);
  } else {
    point = position + getForward() * kWarpAhead;
  }
  Vector4 start = position;
  float ground = point.y;
  if (probeGroundHeight(getAreaId(), point, kGroundTop, kGroundBottom, ground, false)) {
    // Must compare before point.y is overwritten. When the destination's ground is higher, the ray
    // starts above that ground: hero at 0, ground at 3 and radius 0.5 give a start height of 3.5,
    // level with the raised end.
    if (ground > point.y) start.y = std::max(start.y, ground) + lift;
    point.y = ground;
  }
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  const Vector4 raised = point + Vector4{0.0f, lift, 0.0f, 0.0f};
  jux::CollisionHitList hits;
  if (collision && collision->rayTestNearest(start, raised, kLockOnStageMask, nullptr, &hits) && hits.count() > 0) {
    const Vector4 along = ovn::math::normalize3(raised - start);
    // Something blocks the way, so the hero stops one radius short of the hit. The ground is
    // probed again because the point has moved sideways.
    point = hits.at(0).position - along * radius;
    if (probeGroundHeight(getAreaId(), point, kGroundTop, kGroundBottom, ground, false)) point.y = ground;
  }
  point.w = 0.0f;
  warpTo(point);
  if (target) {
    Vector4 facing = horizontalUnit(target->getPosition() - point);
    // Taken from the final point, which the ray may have moved. A zero direction leaves the
    // rotation unchanged.
    if (facing.x != 0.0f || facing.z != 0.0f) {
      ovn::math::directionToAngles(facing);
      setRotation(facing);
    }
  }
  return true;
}

// ---- Area jumps ---------------------------------------------------------------------------------------

void Hero::probeJumpPoint(float /*dt*/) {
  // Cleared first, so each early return below means no jump; the other jump fields are then left
  // over from an earlier probe.
  jumpPointFound_ = 0;
  const AreaLoader* loader = AreaLoader::instance();
  if ((flags3_ & kAreaJumping) || !loader || isActionLocked()) return;
  const PathBoxHit hit = loader->findPathBoxAt(getPosition() + Vector4{0.0f, 0.2f, 0.0f, 0.0f}, false);
  if (hit.path < 0 || !loader->isPathForTeam(hit.path, this)) return;
  const ovn::SimpleVector<Vector4>* points = loader->getPathPoints(hit.path);
  // A path of fewer than two points, or of no length, has nothing to run
  // along: it offers no jump.
  if (!hero::State_AREAJUMP::usablePath(points)) return;
  const std::uint32_t last = points->count() - 1;
  // The path can be entered from either end. With five points, entering at the end runs from point
  // 4 towards point 3, otherwise from 0 towards 1.
  const Vector4& from = hit.end ? (*points)[last] : (*points)[0];
  const Vector4& to = hit.end ? (*points)[last - 1] : (*points)[1];
  const Vector4 direction = horizontalUnit(to - from);
  // The hero must face roughly along the path, within about 78 degrees (cosine 0.2). The AI's flag
  // waives this test.
  if (!(ovn::math::dot3Scalar(direction, getForward()) > 0.2f) && !(flags5_ & kAiAreaJump)) return;
  jumpPointFound_ = 1;
  jumpPointIndex_ = hit.path;
  jumpPointKind_ = hit.end ? 1 : 0;
  jumpPointTag_ = loader->isBossPath(hit.path) ? 1 : 0;
  jumpPointStart_ = from;
  jumpPointDirection_ = direction;
}

std::uint8_t Hero::canAreaJump() const {
  if (ActorManager::inEventMode() || isBusy()) return 0;
  // The dead camera and a jump already under way refuse only pad-controlled heroes and those with
  // the AI's flag; others get the probe's answer directly.
  if (getControllerKind() == CON_PAD || (flags5_ & kAiAreaJump)) {
    const BattleState* scene = BattleState::getInstance();
    if ((scene && scene->isDeadCameraActive()) || (flags3_ & kAreaJumping)) return 0;
  }
  return jumpPointFound_;
}

// Replaces the direction with Euler angles in place. The third row is the negated forward, so a
// direction of (0, 0, -1) with up (0, 1, 0) builds the identity matrix.
void Hero::facingFromDirection(Vector4& direction, const Vector4& up) {
  const Vector4 forward = ovn::math::normalize3(direction);
  const Vector4 upright = ovn::math::normalize3(up);
  ovn::math::Matrix4 rotation = ovn::math::matrixIdentity();
  rotation.row[0] = ovn::math::cross3(forward, upright);
  rotation.row[1] = upright;
  rotation.row[2] = Vector4{-forward.x, -forward.y, -forward.z, 0.0f};
  direction = ovn::math::matrixToEulerAngles(rotation);
}

}  // namespace vask

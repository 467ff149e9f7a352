/*
 * Runs a pillar-mounted cannon as two nested state machines: cannonState_ for the pillar as a
 * whole and, while that is kActive, firePhase_ for one shot after another. execute steps both,
 * then applies the fade, tests for the boss and turns the collision to match. updateActive drives
 * the shot: yaw_ and pitch_ chase the player, target_ is rewritten during aiming and then frozen,
 * and fire launches at it. Messages change cannonState_ between frames, and a hit or touch of the
 * boss leads to collapse. Four flags record which aiming effects are playing, so each is started
 * once and then moved or stopped.
 */
#include "game/stage/gadget/gimmick_pillar_cannon.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_subscription.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/database/difficulty_db.h"
#include "game/database/gadget_db.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr float kPi = 3.1415927f;
constexpr float kPillarCannonTwoPi = 6.2831855f;
constexpr float kPillarCannonQuarterTurn = 1.5707964f;
constexpr float kTargetLift = 0.1f;
constexpr float kGroundBelow = 20.0f;
constexpr std::uint16_t kGroundMask = 3;
// Negative because the barrel points against the axis that firstAxis returns: the shot starts 7
// units out from the muzzle on the side the barrel faces. updateAimLine and the target mark
// subtract the axis for the same reason.
constexpr float kShotBack = -7.0f;
constexpr float kAimLineLength = 52.0f;
constexpr std::uint32_t kModelFlags = 0x4004;
// The difficulty entry that sets the cannon's attack.
constexpr std::int32_t kDifficultyEntry = 4160;
constexpr const char* kBossBones[8] = {"Head",      "LeftArm1", "LeftHand", "RightArm1",
                                       "RightHand", "LeftFoot", "RightFoot", "Hips"};

// One correction is enough only while the angle stays within three half turns either way, which
// holds for the difference of two wrapped angles. For example, 3.5 becomes 3.5 - 6.2831855, about
// -2.783.
float pillarCannonWrapAngle(float angle) {
  if (angle > kPi) return angle - kPillarCannonTwoPi;
  if (angle < -kPi) return angle + kPillarCannonTwoPi;
  return angle;
}

// Moves angle towards wanted by at most maxStep, the short way round.
float turnTowards(float angle, float wanted, float maxStep) {
  // The difference is wrapped before it is clamped, or a turn across the half-turn seam would go
  // the long way round. From 3.0 to -3.0 the raw difference is -6.0, which wraps to about 0.283;
  // with maxStep 0.1 the result is 3.1.
  const float step = std::clamp(pillarCannonWrapAngle(wanted - angle), -maxStep, maxStep);
  return pillarCannonWrapAngle(angle + step);
}

// Leaves out the height, so the range and bone tests built on it treat the pillar as an upright
// cylinder without top or bottom.
float horizontalDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// directionToAngles overwrites its argument, so the by-value parameter serves as the working copy.
// Callers here read the yaw from y and the pitch from x.
Vector4 anglesOf(Vector4 direction) {
  ovn::math::directionToAngles(direction);
  return direction;
}

// The first axis of the rotation of angles (row vectors, order 0).
Vector4 firstAxis(const Vector4& angles) { return rotationMatrixInOrder(angles, 0).row[0]; }

}  // namespace

Gimmick_PillarCannon::Gimmick_PillarCannon(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                           std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  keepSkeleton_ = 1;
  readCommonRecord(record);
  const char* state = record ? gadgetRecordText(record, 112) : nullptr;
  const std::uint32_t stateId = ovn::crc32String(state ? state : "");
  if (stateId == ovn::crc32String("SLEEP")) {
    cannonState_ = kSleeping;
  } else if (stateId == ovn::crc32String("ACTIVE")) {
    cannonState_ = kActive;
  }
}

Gimmick_PillarCannon::~Gimmick_PillarCannon() {
  stopAllEffects();
  for (auto& model : models_) model.reset();
  // The slot stays -1 until query has loaded the sheet, so a cannon destroyed before that has
  // nothing to release.
  if (SoundManager* sound = SoundManager::getInstance(); sound && cueSheetSlot_ >= 0) {
    sound->releaseCueSheet(cueSheetSlot_);
  }
  // The message handler captures this, so the subscription goes while the object's members still
  // exist.
  subscription_.reset();
}

// Nothing of the cannon is set up until the base query succeeds. The parameters and effects read
// in placementSetUp therefore come after the base's part, and the cue sheet is not requested on a
// failed attempt.
bool Gimmick_PillarCannon::query() {
  if (!GimmickGadgetBase::query()) return false;
  if (SoundManager* sound = SoundManager::getInstance()) cueSheetSlot_ = sound->loadCueSheetFile(kCueSheet);
  placementSetUp();
  return true;
}

bool Gimmick_PillarCannon::loadModel() {
  if (!gadgetData_) return false;
  const std::uint32_t flags = kModelFlags | (gadgetData_->shadow ? AnimatedModel::kFlagShadow : 0u);
  // The order is fixed by getModel, which picks by index: 0 for the active model, 1 for the
  // sleeping one, 2 for the broken one.
  const char* names[3] = {gadgetData_->mdl_name, getParamText("wait_mdl_name"), getParamText("break_mdl_name")};
  return loadNamedModels(models_, names, flags);
}

bool Gimmick_PillarCannon::bindMotionSet() {
  bindModels(models_);
  return true;
}

bool Gimmick_PillarCannon::isModelLoading() { return updateModelLoading(models_); }

void Gimmick_PillarCannon::updateModelTransform() { transformModels(models_); }

AnimatedModel* Gimmick_PillarCannon::getModel() const {
  switch (cannonState_) {
    case kInvisible:
    case kSleeping: return models_[1].get();
    case kActive: return models_[0].get();
    case kCollapseStarted:
    case kBreaking:
    case kFading: return models_[2].get();
    default: return nullptr;
  }
}

// Acts only from the start of the collapse to the end of the fade. collapse zeroes fade_, so the
// broken model stays opaque through the break motion and turns transparent only in kFading; a
// fade_ of 0.25 gives an opacity of 0.75.
void Gimmick_PillarCannon::applyFade() {
  if (cannonState_ < kCollapseStarted || cannonState_ > kFading) return;
  const float alpha = std::clamp(1.0f - fade_, 0.0f, 1.0f);
  if (AnimatedModel* model = getModel()) model->setModelOpacity(alpha);
  alpha_ = alpha;
}

// The two turning speeds are given in degrees per time unit and kept in radians, since turnYaw and
// turnPitch multiply them by dt to get the largest step of a frame. A speed of 90 becomes about
// 1.571.
void Gimmick_PillarCannon::readParameters() {
  checkRadius_ = getParamFloat("check_radius");
  aimTime_ = getParamFloat("aim_time");
  prepareTime_ = getParamFloat("prepare_time");
  sleepTime_ = getParamFloat("sleep_time");
  turretSpeed_ = getParamFloat("turret_rot_speed") * ovn::math::kDegreesToRadians;
  barrelSpeed_ = getParamFloat("barrel_rot_speed") * ovn::math::kDegreesToRadians;
  standardRad_ = getParamFloat("standard_rad");
}

void Gimmick_PillarCannon::placementSetUp() {
  setUpPlacement();
  ready_ = 1;
  enabled_ = 1;
  registerEffects(kAimLine, 0);
  registerEffects("xg_com_210_01,xg_com_210_04,xg_com_210_06,xg_com_210_07", 1);
  readParameters();
  ActorBase::setTeam(1);
  onTeamChanged();
  setCollisionEnabled(true);
  if (const DifficultyDB* difficulty = DifficultyDB::getInstance()) {
    // Only the attack base is replaced by the difficulty's value; the defence base is passed back
    // unchanged because setBases takes both.
    status_.setBases(difficulty->scaledAttack(kDifficultyEntry, 0), status_.defenceBase());
  }
}

void Gimmick_PillarCannon::execute(float dt) {
  if (isHalted()) {
    // Halting freezes the phase and its timer but clears the effect flags, so an interrupted aim
    // or lock starts its effects again when the cannon resumes.
    stopAimEffects();
    return;
  }
  GimmickGadgetBase::execute(dt);
  switch (cannonState_) {
    case kActive:
      updateActive(dt);
      break;
    // Lasts a single frame so that the break motion is started exactly once, here rather than in
    // collapse, which can be called from a damage handler outside the frame step.
    case kCollapseStarted:
      playMotionCommand("break", 0, true);
      transformDirty_ = 1;
      cannonState_ = kBreaking;
      break;
    case kBreaking:
      if (isMotionCommandDone("break")) {
        cannonState_ = kFading;
      } else if (AnimatedModel* model = getModel()) {
        model->animate(dt);
        model->computeJointMatrices();
      }
      transformDirty_ = 1;
      break;
    case kFading:
      // fade_ grows by dt and stops at 1, where draw skips the model. The state stays kFading from
      // then on, as no step here leaves it.
      fade_ = std::min(fade_ + dt, 1.0f);
      break;
    case kScriptedTurn:
      stepTurn(dt);
      break;
    default:
      break;
  }
  applyFade();
  // Tested after the state step, so a cannon that has just begun to collapse is not collapsed
  // again. An invisible or turning cannon is not tested.
  if ((cannonState_ == kSleeping || cannonState_ == kActive) && isBossTouching()) collapse();
  if (collision_) {
    // Covers kInvisible and kSleeping, whose collision stands unrotated. The active one follows
    // the turret, and the later states keep the last rotation they were given.
    if (cannonState_ <= kSleeping) {
      collision_->setExtraRotation({});
    } else if (cannonState_ == kActive) {
      collision_->setExtraRotation({0.0f, turretYaw(), 0.0f, 0.0f});
    }
  }
}

void Gimmick_PillarCannon::draw(float dt) {
  updateAreaTest();
  // The fade test compares the remaining opacity with the float epsilon, so a model faded to 1.0
  // is not submitted at all.
  if (cannonState_ < kSleeping || cannonState_ > kFading || 1.0f - fade_ < 1.1920929e-7f || !isActive()) return;
  AnimatedModel* model = getModel();
  if (model && model->isReady()) {
    model->postUpdate(0, dt, 0);
    model->draw(fadeDrawKey());
  }
  drawHook();
}

float Gimmick_PillarCannon::turretYaw() const { return getRotation().y + yaw_ + kPillarCannonQuarterTurn; }

// Lies straight above the gadget's position, so horizontal distances measured from the muzzle and
// from the position are equal.
Vector4 Gimmick_PillarCannon::muzzle() const {
  const Vector4& p = getPosition();
  return {p.x, p.y + kMuzzleHeight, p.z, p.w};
}

// Steps the firing cycle once per frame: tracking until the shared cooldown has run out, aiming
// for aimTime_, locked for prepareTime_, then one frame of firing and back to tracking. The joints
// are updated after the angles so that the model shows this frame's pose.
void Gimmick_PillarCannon::updateActive(float dt) {
  const GameTask* game = GameTask::getInstance();
  if (!game) return;
  const PlayerActor* player = game->getPlayer();
  const bool inRange = player && horizontalDistance(player->getPlayerPosition(), getPosition()) < checkRadius_;
  // Losing the player only cancels the phases that still follow it. A locked or firing cannon
  // finishes its shot, because those phases use target_ alone. The same test guarantees a non-null
  // player in the tracking and aiming cases below, which dereference it unchecked.
  if (!inRange && (firePhase_ == kTracking || firePhase_ == kAiming)) {
    stopAimEffects();
    firePhase_ = kTracking;
    phaseTimer_ = 0.0f;
    updateJoints();
    return;
  }
  switch (firePhase_) {
    case kTracking: {
      stopAimEffects();
      turnYaw(dt, player->getPlayerPosition());
      turnPitch(dt, player->getPlayerPosition());
      const GadgetManager* manager = GadgetManager::getInstance();
      // The cannon goes on turning while the cooldown is positive, so it is already facing the
      // player when aiming begins. Without a manager there is no cooldown to wait for.
      if (!manager || !(manager->sharedCooldown() > 0.0f)) {
        firePhase_ = kAiming;
        phaseTimer_ = 0.0f;
      }
      break;
    }
    case kAiming: {
      const Vector4& at = player->getPlayerPosition();
      turnYaw(dt, at);
      turnPitch(dt, at);
      updateAimLine(playerAimPoint(*player));
      // The target mark: the ground point under the barrel at the player's
      // distance.
      const Vector4 forward = firstAxis({0.0f, turretYaw(), 0.0f, 0.0f});
      const float reach = horizontalDistance(muzzle(), at);
      const Vector4& p = getPosition();
      // Placed along the turret's facing, not on the player: while the turret lags behind, so does
      // the mark. The height is that of the pillar's base plus 0.1.
      target_ = {p.x - forward.x * reach, p.y - forward.y * reach + kTargetLift, p.z - forward.z * reach, 1.0f};
      showMark(kEffectTarget, targetMarkOn_, kTargetMark);
      // The target mark is stopped here and the locked mark takes its place next frame. target_ is
      // not written again until the next aiming phase, which gives the player prepareTime_ to
      // leave the spot.
      if (phaseTimer_ > aimTime_) {
        stopMarked(kEffectAimLine, aimLineOn_);
        stopMarked(kEffectGlow, glowOn_);
        stopMarked(kEffectTarget, targetMarkOn_);
        firePhase_ = kLocked;
        phaseTimer_ = 0.0f;
      }
      break;
    }
    case kLocked:
      showMark(kEffectLocked, lockedMarkOn_, kLockedMark);
      // The yaw is held from here on; only the barrel goes on settling towards the frozen target.
      turnPitch(dt, target_);
      if (phaseTimer_ > prepareTime_) {
        firePhase_ = kFiring;
        phaseTimer_ = 0.0f;
      }
      break;
    case kFiring:
      fire();
      // The locked mark is still lit at this point. The next tracking frame puts it out through
      // stopAimEffects.
      firePhase_ = kTracking;
      phaseTimer_ = 0.0f;
      break;
    default:
      break;
  }
  updateJoints();
  // Runs after a phase change too, so a new phase begins its first frame with one dt already
  // counted. With dt 0.1 and aimTime_ 0.25, the timer reads 0.1, 0.2 and 0.3 on the first three
  // aiming frames, and the third one locks.
  phaseTimer_ += dt;
}

// The height difference is zeroed so that the yaw depends on the ground direction alone; turnPitch
// deals with the height.
void Gimmick_PillarCannon::turnYaw(float dt, const Vector4& point) {
  const Vector4& p = getPosition();
  const float wanted = anglesOf({point.x - p.x, 0.0f, point.z - p.z, 0.0f}).y;
  yaw_ = turnTowards(yaw_, wanted, turretSpeed_ * dt);
}

// Aims at the ground under the point instead of the point itself, so a jumping player does not
// pull the barrel up. The sweep runs from 0.1 above the point to 20 below it; if it finds nothing,
// the point itself is used.
void Gimmick_PillarCannon::turnPitch(float dt, const Vector4& point) {
  Vector4 aim = point;
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    const Vector4 from{point.x, point.y + kTargetLift, point.z, 0.0f};
    const Vector4 to{point.x, point.y - kGroundBelow, point.z, 0.0f};
    if (collision->sweepSphereNearest(from, to, kGroundMask, 0.0f, nullptr, &hits) && hits.count() > 0) {
      aim = hits.at(0).position;
    }
  }
  if (firePhase_ == kAiming) aim.y += kTargetLift;
  const Vector4 from = muzzle();
  // Reduces the aim to a vertical plane, height against horizontal distance, so that the pitch
  // does not depend on the yaw.
  const float wanted = anglesOf({0.0f, aim.y - from.y, horizontalDistance(from, aim), 0.0f}).x;
  // The limits apply after the step, so a target too near or too high leaves the barrel resting at
  // -20 or 10 degrees instead of overshooting.
  pitch_ = std::clamp(turnTowards(pitch_, wanted, barrelSpeed_ * dt), kPitchMin, kPitchMax);
}

// Lays the line along the barrel's real direction, with the length of the muzzle's distance to the
// aim point, so it sweeps onto the player as the turret catches up. aimMatrix_ holds the result:
// the rotation faces back from the far end to the muzzle, and row 3 is the far end.
void Gimmick_PillarCannon::updateAimLine(const Vector4& aimPoint) {
  const Vector4 from = muzzle();
  const Vector4 barrel = firstAxis({0.0f, turretYaw(), pitch_, 0.0f});
  const float dx = aimPoint.x - from.x;
  const float dy = aimPoint.y - from.y;
  const float dz = aimPoint.z - from.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const Vector4 end{from.x - barrel.x * distance, from.y - barrel.y * distance, from.z - barrel.z * distance, 1.0f};
  const Vector4 back = anglesOf({from.x - end.x, from.y - end.y, from.z - end.z, 0.0f});
  aimMatrix_ = rotationMatrixInOrder(back, 0);
  // The line's length comes from scaling row 2 alone, 52 units being scale 1: a distance of 26
  // gives 0.5. The width is left as it is.
  const float lengthScale = distance / kAimLineLength;
  aimMatrix_.row[2] = {aimMatrix_.row[2].x * lengthScale, aimMatrix_.row[2].y * lengthScale,
                       aimMatrix_.row[2].z * lengthScale, 0.0f};
  aimMatrix_.row[3] = end;
  if (!aimLineOn_) {
    playEffectAt(kAimLine, end, back, 1.0f, kEffectAimLine, 0);
    aimLineOn_ = 1;
  }
  if (!glowOn_) {
    playEffectAt(kGlow, getPosition(), getRotation(), 1.0f, kEffectGlow, 0);
    glowOn_ = 1;
  }
}

// Starts the mark on the first call and afterwards only moves the running effect to target_; on is
// the caller's flag for that id and must be the one later passed to stopMarked.
void Gimmick_PillarCannon::showMark(std::int32_t id, std::uint8_t& on, const char* name) {
  if (!on) {
    playEffectAt(name, target_, {}, standardRad_, id, 0);
    on = 1;
  } else if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPosition(effectOwner(), id, target_);
  }
}

// The flag makes repeated calls free, which matters because tracking calls stopAimEffects every
// frame.
void Gimmick_PillarCannon::stopMarked(std::int32_t id, std::uint8_t& on) {
  if (!on) return;
  stopEffects(id, false);
  on = 0;
}

void Gimmick_PillarCannon::stopAimEffects() {
  stopMarked(kEffectGlow, glowOn_);
  stopMarked(kEffectAimLine, aimLineOn_);
  stopMarked(kEffectTarget, targetMarkOn_);
  stopMarked(kEffectLocked, lockedMarkOn_);
}

void Gimmick_PillarCannon::fire() {
  const Vector4 from = muzzle();
  const Vector4 axis = firstAxis({pitch_, turretYaw(), 0.0f, 0.0f});
  const Vector4 origin{from.x + kShotBack * axis.x, from.y + kShotBack * axis.y, from.z + kShotBack * axis.z, 1.0f};
  const std::uint32_t hitAll = ~0u;
  hostileTeams_ = hitAll;
  ShotLaunchParam request;
  request.shotId = ovn::crc32String(kShot);
  request.owner.assign(getSelfHandle());
  request.position = origin;
  // The heading runs from the starting point to target_ and not along the barrel, so the shot is
  // directed at the mark even if the barrel has not reached its angle or is held by the pitch
  // limits.
  request.rotation = anglesOf({target_.x - origin.x, target_.y - origin.y, target_.z - origin.z, 0.0f});
  request.hitMask = hitAll;
  request.modelSlot = -1;
  request.nodeId = 0;
  request.attackFlags = 1;
  // A negative index is raised to 0 before it goes into the request.
  request.extraWord = std::max(shotIndex(request.shotId), 0);
  request.hitFloat4 = 1.0f;
  request.hitByte2 = 10;
  request.hitByte3 = 1;
  request.launch();
  playEffectAt(kMuzzleFlash, from, {0.0f, turretYaw(), pitch_, 0.0f}, 1.0f, 0, 0);
  GadgetManager* manager = GadgetManager::getInstance();
  // A running cooldown is not extended.
  if (manager && !(manager->sharedCooldown() > 0.0f)) manager->setSharedCooldown(sleepTime_);
}

void Gimmick_PillarCannon::updateJoints() {
  // The joints take the angles in each model's joint pass: their world
  // rotation becomes the turret's (the barrel's tilted), their place and
  // scale stay. A model keeps the first callback of a joint, so each is
  // installed once and reads the cannon's current angles; the models die
  // with the cannon.
  if (AnimatedModel* model = getModel()) {
    model->setJointCallback([this](Matrix4* joint, std::uint32_t) { turnJoint(*joint, 0.0f); }, "p1_joint");
    model->setJointCallback([this](Matrix4* joint, std::uint32_t) { turnJoint(*joint, pitch_); }, "p2_joint");
  }
  transformDirty_ = 1;
}

// The length of each of the first three rows is the joint's scale on that axis, so the new
// rotation row is multiplied by it: a row of (0, 2, 0) has length 2 and yields the turret's row
// doubled. Row 3, the position, is not touched.
void Gimmick_PillarCannon::turnJoint(Matrix4& joint, float pitch) const {
  const Matrix4 rotation = rotationMatrixInOrder({0.0f, turretYaw(), pitch, 0.0f}, 0);
  for (std::int32_t i = 0; i < 3; ++i) {
    const Vector4& row = joint.row[i];
    const float length = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
    joint.row[i] = {rotation.row[i].x * length, rotation.row[i].y * length, rotation.row[i].z * length, row.w};
  }
}

bool Gimmick_PillarCannon::bossJointPosition(ActorBase& boss, std::uint32_t joint, Vector4& out) const {
  const Matrix4* matrix = jointMatrix(boss.getModel(-1), joint);
  if (!matrix) return false;
  out = matrix->row[3];
  return true;
}

Vector4 Gimmick_PillarCannon::playerAimPoint(const PlayerActor& player) const {
  auto* actor = dynamic_cast<ActorBase*>(const_cast<PlayerActor*>(&player));
  const Matrix4* hips = actor ? jointMatrix(actor->getModel(-1), ovn::crc32String("Hips")) : nullptr;
  return hips ? hips->row[3] : player.getPlayerPosition();
}

// Two tests per boss. In its approach state the full distance, height included, is compared
// squared: 420.25 is 20.5 squared, so a boss 20 units away (400) counts. In any state, a listed
// bone within 3.5 units horizontally counts, however high it is.
bool Gimmick_PillarCannon::isBossTouching() {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return false;
  const Vector4& p = getPosition();
  const std::int32_t count = actors->getActorCount(kCategoryEnemy);
  for (std::int32_t i = 0; i < count; ++i) {
    ActorBase* boss = actors->getActor(kCategoryEnemy, i, true);
    if (!boss || boss->getCharaKind() != kBossKind || !boss->getModel(-1)) continue;
    const Vector4& b = boss->getPosition();
    const float dx = b.x - p.x;
    const float dy = b.y - p.y;
    const float dz = b.z - p.z;
    if (boss->getCurrentStateId() == kBossApproachState && dx * dx + dy * dy + dz * dz <= kBossApproachSq) return true;
    for (const char* bone : kBossBones) {
      Vector4 at;
      if (bossJointPosition(*boss, ovn::crc32String(bone), at) && horizontalDistance(at, p) < kBossContact) {
        return true;
      }
    }
  }
  return false;
}

// The state is set first because getModel then returns the broken model. Collision is dropped at
// once, before the break motion has played, so the pillar no longer blocks while it falls apart.
void Gimmick_PillarCannon::collapse() {
  cannonState_ = kCollapseStarted;
  setRotation({0.0f, yaw_, 0.0f, 0.0f});
  stopAimEffects();
  updateModelTransform();
  setCollisionEnabled(false);
  playVoice(cueSheetSlot_, kCollapseCue, nullptr, 1.0f, 0);
  fade_ = 0.0f;
}

void Gimmick_PillarCannon::onDamage(const HitInfo& hit, HitResult&) {
  if (!enabled_ || !areaActive_ || !hit.attacker || hit.attacker->getCharaKind() != kBossKind) return;
  // Includes the scripted turn, which the touch test in execute leaves out. States from
  // kCollapseStarted to kFading are ignored, so further hits do not restart the break.
  if (cannonState_ == kSleeping || cannonState_ == kActive || cannonState_ == kScriptedTurn) collapse();
}

std::int32_t Gimmick_PillarCannon::playAttachedEffect(const EffectRequest& request) {
  if (isEffectAttached(request.effect)) {
    EffectRequest flagged = request;
    flagged.effectFlags |= 1;
    return ActorBase::playAttachedEffect(flagged);
  }
  // The aim line is the one unattached effect handled here. It is played straight from the pool at
  // the far end of aimMatrix_, with angles taken from row 2, whose length scaling does not alter
  // its direction.
  if (request.effect != ovn::crc32String(kAimLine)) return 0;
  EffectPool::Found found;
  const EffectPool* pool = EffectPool::getInstance();
  if (!pool || !pool->find(request.effect, found) || !found.container) return 0;
  const Vector4 angles = anglesOf(aimMatrix_.row[2]);
  const float at[4] = {aimMatrix_.row[3].x, aimMatrix_.row[3].y, aimMatrix_.row[3].z, 0.0f};
  const float rotation[4] = {angles.x, angles.y, angles.z, 0.0f};
  const std::int32_t id = found.container->playWithOffset(
      static_cast<std::uint32_t>(found.index), effectOwner(), nullptr, at, rotation, 1.0f,
      static_cast<std::int32_t>(request.key), static_cast<std::uint32_t>(request.effectFlags | 1), 1.0f, -1, -1);
  return id < 0 ? 0 : id;
}

// Switching on wakes an invisible or sleeping cannon; switching off always leads to sleeping,
// never back to invisible. Collapsing and turning cannons ignore both, so a script cannot revive a
// broken pillar this way.
void Gimmick_PillarCannon::switchOn(bool on) {
  if (on && cannonState_ < kActive) {
    cannonState_ = kActive;
  } else if (!on && cannonState_ == kActive) {
    cannonState_ = kSleeping;
  }
}

// The turret jumps to the starting angle at once and the barrel is levelled; stepTurn then covers
// the rest and restores the saved state.
void Gimmick_PillarCannon::startTurn(float fromDegrees, float toDegrees, float duration) {
  savedState_ = cannonState_;
  turnFrom_ = fromDegrees * ovn::math::kDegreesToRadians;
  turnTo_ = toDegrees * ovn::math::kDegreesToRadians;
  turnDuration_ = duration;
  turnTimer_ = 0.0f;
  pitch_ = 0.0f;
  yaw_ = turnFrom_;
  cannonState_ = kScriptedTurn;
  updateJoints();
}

void Gimmick_PillarCannon::stepTurn(float dt) {
  turnTimer_ += dt;
  // A turn without duration (or with a negative one) ends on the next frame.
  if (turnDuration_ < turnTimer_ || !(turnDuration_ > 0.0f)) {
    cannonState_ = savedState_;
    yaw_ = turnTo_;
  } else {
    yaw_ += (turnTo_ - turnFrom_) / turnDuration_ * dt;
  }
  updateJoints();
}

void Gimmick_PillarCannon::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const bool on = data.bools.at(0) != 0;
  switch (message.code) {
    // This code addresses one cannon by its label, the next one every cannon of the same data
    // kind.
    case kCodeSwitch:
      if (data.intsA.size() > 0 && data.intsA.at(0) == message::idToInt(labelId_)) switchOn(on);
      break;
    case kCodeSwitchKind:
      if (data.intsB.at(0) == getDataKind()) switchOn(on);
      break;
    case kCodeScriptedTurn: {
      if (data.intsA.size() == 0 || data.intsA.at(0) != message::idToInt(labelId_)) break;
      const float from = data.floats.at(0);
      const float to = data.floats.at(1);
      const float duration = data.floats.at(2);
      // Angles and times from another machine: nothing that is not a number.
      if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(duration)) break;
      startTurn(from, to, duration);
      break;
    }
    default:
      break;
  }
}

}  // namespace vask

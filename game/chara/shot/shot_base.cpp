/*
 * Runs one shot from launch to removal. The constructor copies the launch request and the shot's
 * data row, and fire adds the attack and starts a launch motion or the flight. After that execute
 * counts the lifetime and steps the motion sequence, updateModel moves the shot and its effects,
 * and postUpdate checks hits, places the attack and model and tests the stage. state_ carries the
 * motion sequence, while kShotEnding in flags2_ marks a shot that has ended and waits for its
 * effects to fade. Within a frame updateModel belongs before postUpdate, which uses its position
 * and radius flag.
 */
#include "game/chara/shot/shot_base.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_handles.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/hit_serial.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"
#include "game/stage/battle_state.h"
#include "game/ui/vibration_control_task.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kDegrees = 2.0f * math::kPi / 360.0f;
constexpr std::uint16_t kShotBaseStageMask = 3;
// The request rotation's up axis.
constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
// A cross product shorter than this has no usable direction, and dividing by its length would blow
// up the result.
constexpr float kTinyLength = 1.0e-6f;
// A status-effect slot of one character that keeps its special flight
// effects plain.
constexpr std::int32_t kEffectBitChara = 6;
constexpr std::int32_t kEffectBitSlot = 18;

// One counter serves all shots. Ids run 33, 65, 97 and so on, and 0 is kept to mean no effect in
// the id arrays.
std::uint32_t effectCounter = 1;

Vector4 radians(const Vector4& degrees) {
  return Vector4{degrees.x * kDegrees, degrees.y * kDegrees, degrees.z * kDegrees, 0.0f};
}

Vector4 wrapToPi(const Vector4& v) {
  return Vector4{math::wrapAngleToPi(v.x), math::wrapAngleToPi(v.y), math::wrapAngleToPi(v.z), 0.0f};
}

// Null and empty text both give 0, which callers read as "no such effect, model or row" and skip.
std::uint32_t nameIdOf(const char* text) { return text && text[0] ? ovn::crc32String(text) : 0; }

// The rotation of angles placed at position.
math::Matrix4 placed(const Vector4& angles, const Vector4& position) {
  math::Matrix4 m = math::makeRotationFromAngles(angles);
  m.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  return m;
}

// The special flight effects whose user bits are set while the character's
// status slot is not active: {effect name id, bit mask}.
struct EffectBits {
  std::uint32_t effectId;
  std::uint32_t mask;
};
// The names are hashed once, on the first call. Mask 2 is bit 1, so startFlight sets user bit 1
// for these effects. Null means the effect has no special bits.
const EffectBits* effectBitsOf(std::uint32_t effectId) {
  static const EffectBits table[] = {{ovn::crc32String("xb_ch006_act_106_04"), 2},
                                     {ovn::crc32String("xb_ch006_act_106_05"), 2}};
  for (const EffectBits& row : table) {
    if (row.effectId == effectId) return &row;
  }
  return nullptr;
}

}  // namespace

std::uint32_t ShotBase::nextEffectId() {
  effectCounter += 32;
  if (effectCounter == 0) effectCounter = 1;
  return effectCounter;
}

ShotBase::ShotBase(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request)
    : ActorBase(parent, name, kCategoryShot) {
  classBits_ |= kClassShot;
  effectRotation_ = request.rotation;
  drawRotation_ = request.rotation;
  shotPreviousPosition_ = request.position;
  shotId_ = request.shotId;
  collisionOwner_ = CollisionOwnerRef{1, this};
  ownerHandle_ = request.owner;
  targetHandle_ = request.target;
  hitSerial_ = request.hitSerial;
  hitFloat4_ = request.hitFloat4;
  hitFloat6_ = request.hitFloat6;
  hitFloat5_ = request.hitFloat5;
  reservedWord_ = request.reserved;
  alignmentId_ = request.alignmentId;
  hitByte2_ = request.hitByte2;
  hitInt2_ = request.hitInt2;
  hitByte3_ = request.hitByte3;
  extraWord_ = request.extraWord;
  childDepth_ = request.childDepth;
  // The whole word, the request's own bits included, is handed on to child shots by launchChild.
  attackFlags_ = request.attackFlags | kAttackShot;

  const ActorBase* owner = ownerActor();
  // Without a live owner the team is -1, but the hostile teams still come from the request.
  team_ = owner ? owner->getTeam() : -1;
  effectFlags_ = (owner ? owner->getEffectFlags() : 0) | 0x10;
  hostileTeams_ = request.hitMask;

  for (math::Matrix4& m : beamMatrices_) math::matrixIdentity(m);
  flags2_ |= kShotEffectFollowsDraw;
  position_ = request.position;
  rotation_ = request.rotation;

  rowIndex_ = shotIndex(shotId_);
  const ShotData data = row();
  if (const char* shotName = data.name()) setName(shotName);
  kind_ = data.kind();
  if (data.groundSnap()) flags_ |= kShotGroundSnap;
  if (data.orientation() == 1) flags_ |= kShotOrientationFixed;
  if (data.stageCollision() != 0) flags_ |= kShotStageCollision;
  if (data.orientation() != 2) flags2_ |= kShotEffectFollows;
  if (data.childInheritsSpin()) flags2_ |= kShotChildSpin;
  stageCollision_ = data.stageCollision();
  attackOffset_ = data.attackOffset();
  resolveBeamEffects(data);
  charaId_ = hitInt2_;

  // A hero owner's attack bonus widens its shots as it widens its attacks.
  const auto* major = owner && (owner->getClassBits() & kClassHero) ? dynamic_cast<const ActorMajor*>(owner) : nullptr;
  const float bonus = major ? major->getAttackBonus() : 0.0f;
  // The bonus counts only when the row has a radius, so it cannot give an attack to a shot that
  // has none. Radii 0 and 1 with a bonus of 0.5 become 0.5 and 1.5.
  if (data.radiusStart() > 0.0f || data.radiusEnd() > 0.0f) {
    radiusStart_ = bonus + data.radiusStart();
    radiusEnd_ = bonus + data.radiusEnd();
  }
  radius_ = radiusStart_;

  attribute_ = parseAttackAttribute(data.attribute());
  lifetime_ = data.lifetime();
  speed_ = data.speed();
  hitsLeft_ = data.hitCount();
  childShotId_ = nameIdOf(data.childShot());

  // Kind 10 is an ordinary shot: no hero timing table gives it a
  // duration.
  if (radiusEnd_ > 0.0f && !(request.attackFlags & kRequestNoAttack)) {
    if (void* block = ovn::memory::allocate(sizeof(AttackList), "ATTACK_COLLISION", 0)) {
      attackList_ = new (block) AttackList(&collisionOwner_);
    }
  }

  // forward: the x axis a of the rotation, the up vector turned about a by
  // the pitch, and their cross product, made unit length: with a roll, a
  // leaves the horizontal plane and the product is shorter than 1, which
  // would slow every step along it. (a along the up vector gives no
  // product: the rotation's own forward row then.)
  const math::Matrix4 turn = math::makeRotationFromAngles(rotation_);
  // With no rotation a is (1, 0, 0) and u is (0, 1, 0), so the product is (0, 0, 1), straight
  // ahead.
  const Vector4 a = turn.row[0];
  const Vector4 u = math::transform3x3(kUp, math::matrixFromAxisAngle(a, rotation_.x));
  const Vector4 product = math::cross3(a, u);
  const float length = std::sqrt(math::dot3Scalar(product, product));
  forward_ = length > kTinyLength ? product * (1.0f / length) : turn.row[2];
  forward_.w = 0.0f;

  // Shots of the actor that holds the scene still keep flying.
  const BattleState* scene = BattleState::getInstance();
  // This is tested at construction, so the shot earns the exemption only if the freeze is already
  // on and its owner meets one of the conditions at that moment.
  if (scene && scene->getFreezeWord() != 0 && owner) {
    const bool heroHeld = (owner->getClassBits() & kClassHero) && (owner->getFlags3() & 0x1000);
    if ((owner->getActorFlags() & 0x3000000) || heroHeld || owner->getControllerKind() == CON_SUPPORT_HERO) {
      flags_ |= kShotFreezeExempt;
    }
  }
}

// Beam effects go first because they read beamMatrices_, which dies with the shot. The release
// steps clear what they free, so running them again after onHandleReleased does no harm.
ShotBase::~ShotBase() {
  stopBeamEffectsNow();
  deleteAttackList();
  releaseModel();
  targetHandle_.release();
  ownerHandle_.release();
}

// The list was built by placement new in a block from ovn::memory, so it takes an explicit
// destructor call and a release to the same allocator; a plain delete would not match.
void ShotBase::deleteAttackList() {
  if (!attackList_) return;
  attackList_->~AttackList();
  ovn::memory::release(attackList_);
  attackList_ = nullptr;
}

ShotData ShotBase::row() const { return shotParameter(rowIndex_); }

// The handle is checked on each call, so an owner that dies in mid-flight turns into null here.
// Callers fetch it again each time and do not store the pointer.
ActorBase* ShotBase::ownerActor() const { return ownerHandle_.isAlive() ? ownerHandle_.get<ActorBase>() : nullptr; }

ActorBase* ShotBase::targetActor() const {
  return targetHandle_.isAlive() ? targetHandle_.get<ActorBase>() : nullptr;
}

// The model is looked up by id each time. Null can also come back while modelId_ is set, and
// runModelSequence treats that case as a lost model.
AnimatedModel* ShotBase::model() const { return modelId_ ? shotModel(modelId_) : nullptr; }

void ShotBase::releaseModel() {
  if (modelId_) releaseShotModel(modelId_);
  modelId_ = 0;
}

bool ShotBase::isGlobalStop() const { return isFrozenByScene(); }

// The extra offset is added before the turn, so it is measured along the shot's own axes, like
// attackOffset_.
Vector4 ShotBase::turnedAttackOffset(const Vector4& extra) const {
  const math::Matrix4& turn =
      attackTurn_.get(rotation_, [](const Vector4& angles) { return math::makeRotationFromAngles(angles); });
  return math::transform3x3(attackOffset_ + extra, turn);
}

// A flight effect with "_beam" in its name stands for three effects: "x_beam" gives "x_beam_S",
// "x_beam_L" and "x_beam_E", in the order of beamEffectIds_. The buffer holds 63 characters and
// the terminator, so a base name over 61 characters leaves the ids at 0 instead of hashing a cut
// name.
void ShotBase::resolveBeamEffects(const ShotData& data) {
  const char* flight = data.flightEffect();
  if (flight && std::strcmp(flight, "xb_sv0000_skl_002_01") == 0) flags_ |= kShotQuarterTurn;
  for (std::uint32_t& id : beamEffectIds_) id = 0;
  if (!flight || !std::strstr(flight, "_beam")) return;
  static const char* const kSuffix[3] = {"%s_S", "%s_L", "%s_E"};
  for (int i = 0; i < 3; ++i) {
    char composed[64];
    const int length = std::snprintf(composed, sizeof(composed), kSuffix[i], flight);
    if (length > 0 && length < static_cast<int>(sizeof(composed))) beamEffectIds_[i] = ovn::crc32String(composed);
  }
}

// With a model given, the effect is mounted on it with no offset, and position and angles are
// ignored. Returns the id that later calls use together with this shot as the key, or 0 when
// nothing was played. A scale other than 1 is applied after the start, since the size is set on a
// running effect.
std::uint32_t ShotBase::playEffect(std::uint32_t effectId, AnimatedModel* on, const Vector4& position,
                                   const Vector4& angles, float scale) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!effectId || !pool || !pool->find(effectId, found)) return 0;
  const std::uint32_t id = nextEffectId();
  const Vector4 at = on ? Vector4{} : position;
  const Vector4 turn = on ? Vector4{} : angles;
  const std::int32_t serial = found.container->playWithOffsetForSoundActor(
      static_cast<std::uint32_t>(found.index), ownerActor(), this, on, &at.x, &turn.x, 1.0f,
      static_cast<std::int32_t>(id), static_cast<std::uint32_t>(effectFlags_), 1.0f);
  if (serial == 0) return 0;
  if (scale != 1.0f) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      effects->setSize(this, static_cast<std::int32_t>(id), scale);
    }
  }
  return id;
}

// ---- Fire and flight --------------------------------------------------------------------------------

void ShotBase::fire() {
  const ShotData data = row();
  if (targetActor()) attackFlags_ |= kAttackOnTarget;
  onFire();
  flags2_ |= kShotAttackFollows;
  const ActorBase* owner = ownerActor();
  const Vector4 ownerRotation = owner ? owner->getRotation() : rotation_;
  // Kind 18 gets no attack here. Kind 16 gets one that stays where it was placed, because without
  // kShotAttackFollows postUpdate neither moves nor resizes it. Other kinds get an attack that
  // follows the shot.
  if (kind_ == 18) {
    flags2_ &= ~kShotAttackFollows;
  } else {
    if (kind_ == 16) flags2_ &= ~kShotAttackFollows;
    attackId_ = addAttack(position_, ownerRotation, 0);
  }
  // The state must be reset before the launch model is tried: if it is still kStateNone at the
  // end, the flight starts at once.
  state_ = kStateNone;
  flags2_ &= ~kShotHasModel;
  modelId_ = 0;

  angleOffset_ = radians(data.angleOffset());
  spinRate_ = radians(data.spinRate());
  const std::int32_t orientation = data.orientation();
  // Orientation 1 draws the shot unrotated, whatever way it flies.
  drawRotation_ = orientation == 1 ? Vector4{} : wrapToPi(rotation_ + angleOffset_);
  const Vector4 effectAngles = radians(data.effectAngles());
  // Orientation 1 leaves the effect unrotated. Orientation 3 takes the owner's yaw and roll with
  // no pitch, and 4 keeps the request's rotation as it came. The others add the row's effect
  // angles to the request's rotation.
  switch (orientation) {
    case 1:
      effectRotation_ = Vector4{};
      break;
    case 3:
      effectRotation_ = Vector4{0.0f, owner ? owner->getRotation().y : 0.0f, owner ? owner->getRotation().z : 0.0f,
                                0.0f};
      effectRotation_.y = math::wrapAngleToPi(effectRotation_.y + effectAngles.y);
      effectRotation_.z = math::wrapAngleToPi(effectRotation_.z + effectAngles.z);
      break;
    case 4:
      break;
    default:
      effectRotation_ = wrapToPi(effectRotation_ + effectAngles);
      break;
  }
  if (const std::uint32_t flight = nameIdOf(data.flightEffect())) flightEffectId_ = flight;

  // Camera shake and vibration are for shots owned by a player. The pad index is -1 when the
  // owner's controller is not a pad.
  if (owner && (owner->getActorFlags() & kActorPlayer)) {
    if (const std::uint32_t shake = nameIdOf(data.cameraShake())) {
      startCameraUnitShakeAt(owner->getCameraUnit(), shake, position_);
    }
    VibrationControlTask* vibration = VibrationControlTask::getInstance();
    const std::uint32_t row = nameIdOf(data.vibration());
    if (vibration && row) {
      const ControllerBase* controller = owner->getController();
      const std::int32_t pad = controller && controller->getKind() == CON_PAD ? controller->getPadIndex() : -1;
      vibration->requestVibration(pad, row, 0);
    }
  }

  const float launchScale = data.launchScale();
  if (const std::uint32_t launchModel = nameIdOf(data.launchModel())) {
    modelScale_ = Vector4{launchScale, launchScale, launchScale, 0.0f};
    modelId_ = acquireShotModel(owner, launchModel);
    if (AnimatedModel* m = model()) {
      flags2_ |= kShotHasModel;
      // Without this motion the state stays kStateNone, and the launch model is simply kept for
      // the flight.
      if (m->hasMotion(data.launchMotion())) {
        m->stopMotion(0);
        m->playMotion(0, data.launchMotion(), 1.0f, 0.0f, -1.0f, false, true);
        m->setMotionFrame(0, 0.0f);
        m->update();
        flags2_ |= kShotMotionRuns;
        if (data.holdInLaunch()) held_ = 1;
        state_ = kStateLaunchMotion;
      }
    }
  }
  // An effect mounted on the model plays at scale 1; a free one takes the launch scale itself.
  playEffect(nameIdOf(data.launchEffect()), model(), position_, effectRotation_, model() ? 1.0f : launchScale);
  // With a launch motion running, startFlight waits until runModelSequence sees the motion end.
  if (state_ == kStateNone) startFlight();
}

// Reached from fire at once, or from runModelSequence after the launch motion. In the second case
// modelId_ is already set, so the flight model is not loaded over it. The current position becomes
// origin_, the fixed root from which a beam's length is measured.
void ShotBase::startFlight() {
  const ShotData data = row();
  attachedToTarget_ = 0;
  const float f = data.flightScale();
  if (const std::uint32_t flightModel = nameIdOf(data.flightModel()); flightModel && !modelId_) {
    modelScale_ = Vector4{f, f, f, 0.0f};
    flags2_ |= kShotHasModel;
    modelId_ = acquireShotModel(ownerActor(), flightModel);
    AnimatedModel* m = model();
    if (m && m->hasMotion(data.flightMotion())) {
      m->playMotion(0, data.flightMotion(), 1.0f, 0.0f, -1.0f, !data.motionOnce(), true);
      m->setMotionFrame(0, 0.0f);
      flags2_ |= kShotMotionRuns;
      state_ = kStateFlightMotion;
    }
  }
  for (std::int32_t& request : beamRequests_) request = 0;
  origin_ = position_;
  if (isBeam()) {
    playBeamEffects(origin_);
  } else {
    EffectPool* pool = EffectPool::getInstance();
    EffectPool::Found found;
    if (flightEffectId_ && pool && pool->find(flightEffectId_, found)) {
      ActorBase* target = targetActor();
      AnimatedModel* own = model();
      std::uint32_t id = 0;
      // With a live target the flight effect is mounted on the target's model. Otherwise it goes
      // on the shot's own model if that has a controller or the row asks for mount 2, and
      // kShotEffectFollows is cleared so updateModel leaves its placement alone. Failing both, it
      // plays free at the shot's position with the flight scale.
      if (target) {
        attachedToTarget_ = 1;
        id = playEffect(flightEffectId_, target->getModel(-1), position_, effectRotation_, 1.0f);
      } else if ((own && own->controller()) || data.effectMount() == 2) {
        id = playEffect(flightEffectId_, own, position_, effectRotation_, 1.0f);
        flags2_ &= ~kShotEffectFollows;
      } else {
        id = playEffect(flightEffectId_, nullptr, position_, effectRotation_, f);
      }
      effectIds_[0] = id;
    }
  }
  // One character's special flight effects keep some nodes off while its
  // status slot is not active.
  ActorBase* owner = ownerActor();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (owner && effects && effectIds_[0] && owner->getCharaId() == kEffectBitChara) {
    const StatusEffectBlock* block = owner->getStatusEffectBlock();
    const EffectBits* bits = block && !block->isActive(kEffectBitSlot) ? effectBitsOf(flightEffectId_) : nullptr;
    // Tests each bit of the mask in turn; a null row ends the loop before its first step.
    for (std::int32_t n = 0; bits && n < 32; ++n) {
      if (bits->mask & (1u << n)) effects->setUserBit(this, static_cast<std::int32_t>(effectIds_[0]), n);
    }
  }
}

// The start and end effects share one placed matrix, while the length effect has its forward row
// cut to 0.01, so the beam begins almost without length. updateModel stretches it as the tip moves
// away from the root.
void ShotBase::playBeamEffects(const Vector4& root) {
  direction_ = math::transform3x3(math::vectorUnitZ(), math::makeRotationFromAngles(effectRotation_));
  flightEffectId_ = beamEffectIds_[0];
  const math::Matrix4 turned = placed(effectRotation_, root);
  math::Matrix4 length = turned;
  length.row[2] = length.row[2] * 0.01f;
  const math::Matrix4* placedAs[3] = {&turned, &length, &turned};
  const ActorBase* owner = ownerActor();
  EffectPool* pool = EffectPool::getInstance();
  for (int i = 0; i < 3; ++i) {
    EffectPool::Found found;
    if (!beamEffectIds_[i] || !pool || !pool->find(beamEffectIds_[i], found)) continue;
    // The beam's effects follow its matrices, which updateModel rewrites
    // every frame.
    math::matrixIdentity(beamMatrices_[i]);
    effectIds_[i] = nextEffectId();
    // The effect is given the address of the shot's own matrix, not a copy of its values. That is
    // why a beam's effects must be stopped before the shot is destroyed.
    beamRequests_[i] = found.container->playWithMatrix(
        static_cast<std::uint32_t>(found.index), this, &beamMatrices_[i], static_cast<std::int32_t>(effectIds_[i]),
        static_cast<std::uint32_t>(effectFlags_) | EffectFileContainer::kPlayReturnSerial, 1.0f,
        owner ? owner->soundEffectBank() : -1, owner ? owner->voiceBank() : -1);
    beamMatrices_[i] = *placedAs[i];
  }
}

// ---- The frame ---------------------------------------------------------------------------------------

void ShotBase::execute(float dt) {
  // A frozen shot neither ages nor advances its end sequence, and its removal waits too.
  if (isFrozen()) return;
  if (checkExpire(dt) != 0) {
    // A shot without a flight motion ends here. One with a flight motion first goes through the
    // end effect and end motion. A launch motion is in neither branch, so it is not cut short.
    if (state_ == kStateNone) {
      end(false, kEndExpired);
    } else if (state_ == kStateFlightMotion) {
      state_ = kStateEndEffectDue;
    }
  }
  if (flags2_ & kShotEnding) {
    // The effects told to stop fade out first.
    const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
    // Removal waits while any faded-out effect still plays, since those effects are keyed by this
    // shot.
    for (std::uint32_t id : fadingIds_) {
      if (id && effects && effects->isPlaying(this, static_cast<std::int32_t>(id))) return;
    }
    if (ActorManager* manager = ActorManager::getInstance()) {
      manager->removeActor(this);
    } else {
      onHandleReleased();
    }
    return;
  }
  runModelSequence();
  ActorBase::execute(dt);
  if (kind_ == ShotData::kHeroTimedKind) updateTick(dt);
}

// Steps the motions: launch, flight, end effect, end motion, end. The end effect is played one
// step before the end motion, so the later calls to end are silent where it has had its turn.
void ShotBase::runModelSequence() {
  const ShotData data = row();
  AnimatedModel* m = model();
  switch (state_) {
    case kStateLaunchMotion:
      if (!modelId_) break;
      if (!m) {
        end(false, kEndExpired);
      } else if (m->isMotionEnd(0)) {
        // The flight motion is started here because startFlight plays it only on a model that it
        // loads itself. The state is set after that call for the same reason, and clearing held_
        // lets move take over from holdStep.
        m->playMotion(0, data.flightMotion(), 1.0f, 0.0f, -1.0f, !data.motionOnce(), true);
        m->setBlendTime(0.0f);
        m->setMotionFrame(0, 0.0f);
        startFlight();
        state_ = kStateFlightMotion;
        held_ = 0;
      }
      break;
    case kStateEndEffectDue:
      if (nameIdOf(data.endEffect()) && m) playEffect(nameIdOf(data.endEffect()), m, position_, effectRotation_, 1.0f);
      state_ = kStateEndMotionDue;
      break;
    case kStateEndMotionDue:
      if (!m || !data.hasEndMotion() || !m->hasMotion(data.endMotion())) {
        end(true, kEndExpired);
      } else {
        m->playMotion(0, data.endMotion(), 1.0f, 0.0f, -1.0f, false, true);
        m->setMotionFrame(0, 0.0f);
        state_ = kStateEndMotion;
      }
      break;
    case kStateEndMotion:
      if (!modelId_) {
        end(false, kEndExpired);
      } else if (!m || m->isMotionEnd(0)) {
        end(true, kEndExpired);
      }
      break;
    default:
      break;
  }
}

void ShotBase::updateTick(float /*dt*/) {
  // The interval comes from the hero timing table once it is read.
  tick_ = 0;
}

std::int32_t ShotBase::checkExpire(float dt) {
  const ActorBase* owner = ownerActor();
  // A beam is cut off as soon as its owner enters action mode 12 or 13, whatever lifetime it has
  // left.
  if (isBeam() && owner && (owner->getActionMode() == 12 || owner->getActionMode() == 13)) {
    lifetime_ = 0.0f;
    return 1;
  }
  // An owner that went (a shot fired with one) ends its shots as one that
  // stopped does.
  const bool ownerGone = ownerHandle_.block() && !owner;
  // A handle with a block but no live actor means that the owner existed and is gone; a shot
  // launched without an owner has no block and flies on. A live owner ends its shots when paused,
  // or when it has neither class bit 0x8 nor the active flag.
  if (ownerGone ||
      (owner && (owner->isPaused() || !((owner->getClassBits() & 0x8) || (owner->getActorFlags() & kActorActive))))) {
    lifetime_ = 0.0f;
    return 2;
  }
  // A negative lifetime means no limit, so an expired one is set to 0 and not left below it; the
  // next check then reports it again. From 1.0 with steps of 0.4 it goes to 0.6, 0.2, then 0 and
  // returns 1.
  if (state_ < kStateEndEffectDue && lifetime_ >= 0.0f) {
    lifetime_ -= dt;
    if (lifetime_ <= 0.0f) {
      lifetime_ = 0.0f;
      return 1;
    }
  }
  return 0;
}

// Takes the movement step, then derives from the new position the draw rotation, effect placement
// and radius. The radius flag is cleared first, so postUpdate sees it only in a frame that changed
// the radius.
void ShotBase::updateModel(float dt) {
  if (isDead()) return;
  flags2_ &= ~kShotRadiusChanged;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (isFrozen()) {
    dt = 0.0f;
    // effectsPaused_ makes the pause and the resume happen once per change, not every frame. The
    // rest of the method still runs with a dt of 0.
    if (!effectsPaused_) {
      effectsPaused_ = 1;
      for (std::uint32_t id : effectIds_) {
        if (id && effects) effects->setPaused(this, static_cast<std::int32_t>(id), true);
      }
    }
  } else if (effectsPaused_) {
    effectsPaused_ = 0;
    for (std::uint32_t id : effectIds_) {
      if (id && effects) effects->setPaused(this, static_cast<std::int32_t>(id), false);
    }
  }
  const ShotData data = row();
  if (held_) {
    holdStep(dt);
  } else {
    move(dt);
  }
  // A step may place the shot itself (the ground hugger sets its height)
  // before its displacement is added.
  Vector4 p = position_ + displacement_;
  // Acceleration is added after the step, so it first shows in the next frame's movement.
  speed_ += data.acceleration() * dt;
  // For a beam, position_ is the tip and origin_ the root. With a limit of 20, a tip that reaches
  // 25 is put back to 20 along the same direction.
  if (isBeam()) {
    const Vector4 d = p - origin_;
    const float length = math::vectorLength3(d);
    if (length > 0.01f) {
      direction_ = d * (1.0f / length);
      const float beam = data.kindParam(0);
      if (length >= beam) p = origin_ + direction_ * beam;
    }
  }
  position_ = p;

  drawRotation_ = wrapToPi(rotation_ + angleOffset_);
  float* spin = &spinAngle_.x;
  const float* rate = &spinRate_.x;
  float* draw = &drawRotation_.x;
  for (int axis = 0; axis < 3; ++axis) {
    // An axis with a spin rate shows the accumulated spin in place of rotation plus offset; axes
    // with rate 0 keep the value set above.
    if (rate[axis] == 0.0f) continue;
    spin[axis] = math::wrapAngleToPi(dt * rate[axis] + spin[axis]);
    draw[axis] = spin[axis];
  }
  const bool fixed = (flags_ & kShotOrientationFixed) != 0;
  // The quarter turn starts again from rotation_, so it replaces the angle offset and spin just
  // worked out.
  if ((flags_ & kShotQuarterTurn) && !fixed) {
    drawRotation_ = rotation_;
    drawRotation_.z += math::kPi / 2.0f;
  }
  const std::int32_t orientation = data.orientation();
  // Orientations 3 and 4 keep the effect angles they had from fire, and a fixed shot keeps its
  // zero rotation.
  if (!fixed && (flags2_ & kShotEffectFollowsDraw) && orientation != 3 && orientation != 4) {
    effectRotation_ = wrapToPi(drawRotation_ + radians(data.effectAngles()));
  }

  if (isBeam()) {
    // The length scale is a tenth of the distance from root to tip, so a beam 5 long gives 0.5.
    // The lower limit keeps the forward row from collapsing to zero. The first two matrices stay
    // at the root and the third sits at the tip.
    const float l = std::fmax(0.001f, 0.1f * math::vectorLength3(p - origin_));
    const math::Matrix4 turned = placed(drawRotation_, origin_);
    math::Matrix4 length = turned;
    length.row[2] = length.row[2] * l;
    if (effectIds_[0]) beamMatrices_[0] = turned;
    if (effectIds_[1]) beamMatrices_[1] = length;
    if (effectIds_[2]) beamMatrices_[2] = placed(drawRotation_, p);
  } else if ((flags2_ & kShotEffectFollows) && effectIds_[0] && effects) {
    const auto id = static_cast<std::int32_t>(effectIds_[0]);
    effects->setPosition(this, id, p);
    if (data.effectMount() != 1) effects->setRotation(this, id, effectRotation_);
  }

  if (!radiusDone_) {
    flags2_ |= kShotRadiusChanged;
    const float grow = data.radiusGrowTime();
    // Grows linearly: from 0.2 to 1.0 over a time of 0.5, the radius is 0.6 at 0.25. Without a
    // grow time it jumps to the end radius in the first step. radiusDone_ then stops further
    // changes.
    if (grow > 0.0f) {
      radiusTimer_ += dt;
      if (radiusTimer_ >= grow) {
        radiusTimer_ = grow;
        radiusDone_ = 1;
      }
      radius_ = radiusStart_ + (radiusEnd_ - radiusStart_) * std::fmin(1.0f, radiusTimer_ / grow);
    } else {
      radiusDone_ = 1;
      radius_ = radiusEnd_;
    }
  }
}

void ShotBase::postUpdate(float dt) {
  if (isFrozen()) dt = 0.0f;
  if (!isDead() && attackList_) {
    // Hits are checked before the attack is moved to this frame's position.
    attackList_->checkHits();
    if (flags2_ & kShotAttackFollows) {
      const Vector4 at = position_ + turnedAttackOffset();
      if (flags2_ & kShotRadiusChanged) attackList_->setRadius(radius_);
      attackList_->updatePositions(at, 0.0f);
    }
  }
  const ShotData data = row();
  // Read after checkHits, so a shot that ended during the hit check launches no delayed child
  // below.
  const bool ending = (flags2_ & kShotEnding) != 0;
  AnimatedModel* m = (flags2_ & kShotHasModel) ? model() : nullptr;
  if (m) {
    math::Matrix4 world = math::makeRotationFromAngles(effectRotation_);
    world.row[0] = world.row[0] * modelScale_.x;
    world.row[1] = world.row[1] * modelScale_.y;
    world.row[2] = world.row[2] * modelScale_.z;
    world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
    m->setWorldMatrix(world);
    if (flags2_ & kShotMotionRuns) {
      m->animate(dt);
      // A flight motion that plays once ends the shot with its last frame. The early return skips
      // the delayed child and the stage check for this frame.
      if (data.motionOnce() && state_ == kStateFlightMotion && m->isMotionEnd(0)) {
        state_ = kStateEndEffectDue;
        return;
      }
      // While a motion runs, the child delay is compared with the motion's frame; without one, the
      // branch further down compares it with summed time. Clearing childShotId_ keeps the child
      // from being launched again, here or by finish. A delay of 0 leaves the child to finish.
      if (!ending && data.childDelay() > 0.0f && m->getMotionFrame(0) >= data.childDelay()) {
        launchChild(position_, rotation_);
        childShotId_ = 0;
      }
    }
    m->update();
  }
  if (!ending && !(m && (flags2_ & kShotMotionRuns)) && data.childDelay() > 0.0f) {
    childTimer_ += dt;
    if (childTimer_ >= data.childDelay()) {
      launchChild(position_, rotation_);
      childShotId_ = 0;
      childTimer_ = 0.0f;
    }
  }
  // The stage check needs last frame's position as the start of its ray, so shotPreviousPosition_
  // is updated after it. For a beam the start is the root, which makes the ray cover the whole
  // length.
  if (!isDead()) checkStage(dt);
  shotPreviousPosition_ = isBeam() ? origin_ : position_;
}

void ShotBase::checkStage(float dt) {
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  // Nothing is tested in a frozen frame, where dt is 0.
  if (!(dt > 0.0f) || !world) return;
  jux::CollisionHitList hits;
  if (flags_ & kShotGroundSnap) {
    if (kind_ == ShotData::kHeroTimedKind) {
      // Looks for ground from 1 above to 9 below the shot and sets it 0.06 over the hit point,
      // clear of the surface. With no hit it keeps its height.
      if (world->rayTestNearest(position_ + Vector4{0.0f, 1.0f, 0.0f, 0.0f},
                                position_ + Vector4{0.0f, -9.0f, 0.0f, 0.0f}, kShotBaseStageMask, nullptr, &hits)) {
        position_ = hits.at(0).position + Vector4{0.0f, 0.06f, 0.0f, 0.0f};
      }
    } else {
      // The sweep reaches at least 0.5 up and down, and further for a large shot: a radius of 1.0
      // gives 1.1.
      const float h = std::fmax(0.5f, radius_ + 0.1f);
      if (world->sweepSphereNearest(position_ + Vector4{0.0f, h, 0.0f, 0.0f}, position_ - Vector4{0.0f, h, 0.0f, 0.0f},
                                    kShotBaseStageMask, 0.5f, nullptr, &hits)) {
        const jux::CollisionHit& hit = hits.at(0);
        // Keeps the height difference but measures it along the normal, on the outer side. Over
        // flat ground at 1.0, a shot at 1.2 stays at 1.2, and one sunk to 0.8 comes up to 1.2.
        position_ = hit.position + hit.normal * std::fabs(hit.position.y - position_.y);
      }
    }
  }
  if (!(flags_ & kShotStageCollision)) return;
  // The list may still hold the ground hit from above.
  hits.clear();
  if (!world->rayTestNearest(shotPreviousPosition_, position_, kShotBaseStageMask, nullptr, &hits)) return;
  const Vector4 q = hits.at(0).position;
  const Vector4 n = hits.at(0).normal;
  if (isBeam()) {
    const Vector4 d = position_ - origin_;
    const float length = math::vectorLength3(d);
    // A beam is shortened, not ended: with a length of 10 and a hit 4 from the root, the tip moves
    // back to 4. The 0.01 minimum keeps some length for its direction.
    if (length > 0.0f) position_ = origin_ + d * (std::fmax(0.01f, math::vectorLength3(q - origin_)) / length);
    return;
  }
  // Surfaces tilted up to about 41 degrees from level count as floor; the absolute value puts
  // ceilings in the same group.
  const bool floor = std::fabs(n.y) > 0.75f;
  const Vector4 m = position_ - shotPreviousPosition_;
  const float m2 = math::dot3Scalar(m, m);
  if (m2 > 1.1920929e-7f) {
    const Vector4 u = m * (1.0f / std::sqrt(m2));
    // Since u has unit length, this holds up to about 38 degrees of climb or fall. Such a shot
    // ignores a floor it merely skims (vertical part below 0.01) but stops at walls. A steeper
    // shot ignores walls and stops at floors. A shot that hardly moved skips this filter.
    const bool horizontal = std::fabs(u.y) <= u.x * u.x + u.z * u.z;
    if (horizontal ? (floor && std::fabs(u.y) < 0.01f) : !floor) return;
  }
  if ((flags2_ & kShotFloorKeeps) && floor) return;
  // A shot with a flight motion halts and plays its end effect and end motion first; one already
  // in that sequence is left alone.
  if (state_ == kStateFlightMotion) {
    stop();
    state_ = kStateEndEffectDue;
  } else if (state_ < kStateEndEffectDue) {
    endAtSurface(q, n, false, floor ? kEndFloor : kEndWall);
  }
}

bool ShotBase::onHit(const DamageInfo& damage, HitResult& /*result*/) {
  const ActorBase* target = targetActor();
  // Contact with the shot's own target is accepted without a hit effect and without using up a
  // hit.
  if (target && damage.target.object() == target) return true;
  if (damage.hitFloat4 > 0.0f) {
    const ShotData data = row();
    if (const std::uint32_t hit = nameIdOf(data.hitEffect())) {
      playEffect(hit, model(), damage.hitPoint, drawRotation_, model() ? 1.0f : data.landScale());
    }
    flags2_ |= kShotHasHit;
  }
  // A negative count means unlimited hits. A count of 3 ends the shot on the third contact, and 0
  // and 1 both end it on the first. Contacts with no positive hitFloat4 are counted too.
  if (hitsLeft_ >= 0) {
    hitsLeft_ -= 1;
    if (hitsLeft_ < 1) {
      if (state_ == kStateFlightMotion) {
        stop();
        state_ = kStateEndEffectDue;
      } else if (state_ < kStateEndEffectDue) {
        end(false, kEndUsedUp);
      }
    }
  }
  return true;
}

// ---- Ending ------------------------------------------------------------------------------------------

void ShotBase::end(bool silent, std::int32_t endKind) {
  // Once ending, later contacts and hits change nothing (a second end
  // would play its effect and launch its child again).
  if (isDead() || (flags2_ & kShotEnding)) return;
  onEnd(silent, endKind);
  // Below orientation 3 the end effect takes the drawn pitch and yaw but no roll, so a spinning
  // shot does not tilt it sideways.
  const Vector4 angles = row().orientation() < 3 ? Vector4{drawRotation_.x, drawRotation_.y, 0.0f, 0.0f}
                                                 : effectRotation_;
  finish(position_, angles, silent, endKind);
  // The model is released last because finish may still mount the end effect on it.
  releaseModel();
}

// Ends the shot at a contact point. Below orientation 3 the end effect is stood on the surface: up
// is the normal, and forward is the flight direction with its part along the normal removed. On a
// floor with normal (0, 1, 0), a flight of (0, -0.6, 0.8) leaves (0, 0, 0.8), which becomes (0, 0,
// 1).
void ShotBase::endAtSurface(const Vector4& point, const Vector4& normal, bool silent, std::int32_t endKind) {
  if (isDead() || (flags2_ & kShotEnding)) return;
  onEnd(silent, endKind);
  Vector4 q = point;
  Vector4 angles = effectRotation_;
  if (row().orientation() < 3) {
    const Vector4 f = math::makeRotationFromAngles(drawRotation_).row[2];
    Vector4 t = f - normal * math::dot3Scalar(f, normal);
    if (math::dot3Scalar(t, t) < 1e-12f) {
      // Flying straight into the surface: any forward along it serves.
      t = std::fabs(normal.x) < 0.9f ? math::cross3(normal, math::vectorUnitX()) : math::cross3(normal, kUp);
    }
    t = math::normalize3(t);
    math::Matrix4 frame;
    frame.row[0] = math::cross3(normal, t);
    frame.row[1] = normal;
    frame.row[2] = t;
    frame.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    angles = math::matrixToEulerAngles(frame);
    // Lifts the effect, and a child launched from this point, slightly off the surface.
    q = q + normal * 0.06f;
  }
  finish(q, angles, silent, endKind);
  releaseModel();
}

void ShotBase::vanish() { end(true, kEndVanish); }

void ShotBase::playEndEffect(const Vector4& point, const Vector4& angles, std::int32_t endKind) {
  const ShotData data = row();
  const std::uint32_t endEffect = nameIdOf(data.endEffect());
  const std::uint32_t landEffect = nameIdOf(data.landEffect());
  std::uint32_t effect = 0;
  float scale = data.endScale();
  switch (endKind) {
    case kEndExpired:
      effect = endEffect;
      break;
    case kEndFloor:
      effect = landEffect;
      scale = data.landScale();
      break;
    case kEndWall:
    case kEndUsedUp:
      // Wall and used-up ends try their own effect, then the end effect, then the landing effect,
      // and the scale changes only with the last. A floor end has no such fallback.
      effect = nameIdOf(endKind == kEndWall ? data.wallEffect() : data.hitEffect());
      if (!effect) effect = endEffect;
      if (!effect) {
        effect = landEffect;
        scale = data.landScale();
      }
      break;
    default:
      return;
  }
  AnimatedModel* m = model();
  playEffect(effect, m, point, angles, m ? 1.0f : scale);
}

// Shared last step of both end methods. The flight effects are stopped before the end effect
// plays, whose id is not stored, so it is free to play out. Silent suppresses that effect but not
// the child shot; vanishing suppresses both.
void ShotBase::finish(const Vector4& point, const Vector4& angles, bool silent, std::int32_t endKind) {
  if (attackList_) attackList_->remove(attackId_);
  stopEffects(endKind == kEndVanish);
  if (!silent && endKind != kEndVanish) playEndEffect(point, angles, endKind);
  flags2_ |= kShotEnding;
  // childShotId_ is 0 here if the delayed launch already happened. Stage collision 2 also gives no
  // child when the shot ends at a wall.
  if (childShotId_ && endKind != kEndVanish && !(stageCollision_ == 2 && endKind == kEndWall)) {
    launchChild(point, rotation_);
  }
}

// Effects are resumed before they are stopped, so one paused by a freeze can still fade. Unless
// the shot vanishes, each id moves to fadingIds_, where execute waits for it. Ids already moved
// are not touched by a second call.
void ShotBase::stopEffects(bool vanish) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (int i = 0; i < 3; ++i) {
    if (!effectIds_[i]) continue;
    if (effects) {
      const auto key = static_cast<std::int32_t>(effectIds_[i]);
      effects->clearFlags(this, key, 0x2);
      effects->setPaused(this, key, false);
      effects->stop(this, key, !vanish);
    }
    fadingIds_[i] = vanish ? 0 : effectIds_[i];
    effectIds_[i] = 0;
  }
}

// Covers both the effects still in use and those already fading, because either kind may still
// read the beam matrices.
void ShotBase::stopBeamEffectsNow() {
  if (!isBeam()) return;
  stopEffects(true);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::uint32_t& id : fadingIds_) {
    if (id && effects) effects->stop(this, static_cast<std::int32_t>(id), false);
    id = 0;
  }
}

// Halts the shot without ending it: with held_ set, updateModel calls holdStep in place of move.
void ShotBase::stop() {
  displacement_ = Vector4{};
  held_ = 1;
  forward_ = math::makeRotationFromAngles(rotation_).row[2];
}

void ShotBase::onHandleReleased() {
  // A beam's effects follow the shot's matrices, which go with it.
  stopBeamEffectsNow();
  stopEffects(false);
  releaseModel();
  deleteAttackList();
  kill();
}

// ---- Child shots and the attack ----------------------------------------------------------------------

void ShotBase::launchChild(const Vector4& position, const Vector4& rotation) {
  // Needs a live owner, a chain shorter than kMaxChildDepth and room among the shots; otherwise
  // nothing is launched. The depth limit stops shots whose children launch each other without end.
  ActorBase* owner = ownerActor();
  if (!childShotId_ || !owner || childDepth_ >= kMaxChildDepth || !childRoomLeft()) return;
  // The new serial replaces the parent's own, so later children of this shot start from it as
  // well.
  if (row().childNewSerial()) hitSerial_ = nextHitSerial();
  ShotLaunchParam request;
  request.shotId = childShotId_;
  request.owner = ownerHandle_;
  request.target = targetHandle_;
  request.position = position;
  // A child of orientation 4 keeps its request's rotation for its effect, so it is given the
  // parent's effect rotation.
  request.rotation = shotParameterByNameId(childShotId_).orientation() == 4 ? effectRotation_ : rotation;
  request.hitMask = hostileTeams_;
  request.hitSerial = hitSerial_;
  request.attackFlags = attackFlags_;
  request.hitFloat4 = hitFloat4_;
  request.hitFloat6 = hitFloat6_;
  request.hitFloat5 = hitFloat5_;
  request.reserved = reservedWord_;
  request.alignmentId = alignmentId_;
  request.hitByte2 = hitByte2_;
  request.hitInt2 = hitInt2_;
  request.hitByte3 = hitByte3_;
  request.extraWord = extraWord_;
  request.modelSlot = -1;
  request.nodeId = 0;
  request.childDepth = childDepth_ + 1;
  ShotBase* child = request.launch();
  if (child && (flags2_ & kShotChildSpin)) child->setRotationVectors(drawRotation_, spinAngle_, spinRate_);
}

// Limits the total number of shot actors, which the depth limit alone does not do. Without a
// manager there is no count to check, and the launch goes on.
bool ShotBase::childRoomLeft() {
  const ActorManager* manager = ActorManager::getInstance();
  return !manager || manager->getActorCount(kCategoryShot) < kMaxShotsForChildren;
}

// Returns the attack's index in the list, which fire keeps in attackId_ for finish to remove, or
// -1 without a list or a live owner. Team and hit mask are read from the owner at this moment. The
// attack begins at the start radius, and postUpdate passes on later growth for attacks that
// follow.
std::int32_t ShotBase::addAttack(const Vector4& position, const Vector4& rotation, std::int32_t slot) {
  const ActorBase* owner = ownerActor();
  if (!attackList_ || !owner) return -1;
  if (targetActor()) attackFlags_ |= kAttackOnTarget;
  const ShotData data = row();
  AttackRequest request;
  request.sourceId = static_cast<std::int32_t>(shotId_);
  request.slot = static_cast<std::int8_t>(slot);
  request.nodeId = 0;
  request.modelSlot = -1;
  request.radius = radiusStart_;
  request.flatRatio = data.flatRatio();
  request.reactionId = nameIdOf(data.reaction());
  request.altReactionId = nameIdOf(data.altReaction());
  request.tiltRange = data.tiltRange();
  request.speedPercent = data.speedPercent();
  request.hitSide = data.hitSide();
  request.hitFloat3 = data.hitFloat3();
  request.hitShort1 = data.hitShort1();
  request.attribute = static_cast<std::int8_t>(attribute_);
  request.hitInt1 = static_cast<std::int32_t>(nameIdOf(data.hitName()));
  request.hitFloat4 = hitFloat4_;
  request.hitFloat5 = hitFloat5_;
  request.hitFloat6 = hitFloat6_;
  request.hitByte2 = hitByte2_;
  request.alignmentId = alignmentId_;
  request.hitInt2 = hitInt2_;
  request.hitByte3 = hitByte3_;
  request.attackFlags = attackFlags_;
  request.hitGroup = 0;
  request.hitSerial = hitSerial_;
  request.attackerId = static_cast<std::int32_t>(owner->getNameHash());
  request.hitMask = owner->getHostileTeams();
  request.campIndex = owner->getTeam();
  return attackList_->addAttack(request, position, rotation, nullptr, -1, 0, 0);
}

// ---- Drawing -----------------------------------------------------------------------------------------

void ShotBase::setEffectFlagOnAll(std::uint32_t bits, bool on) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (std::uint32_t id : effectIds_) {
    if (!id) continue;
    if (on) {
      effects->setFlags(this, static_cast<std::int32_t>(id), bits);
    } else {
      effects->clearFlags(this, static_cast<std::int32_t>(id), bits);
    }
  }
}

void ShotBase::draw(float dt) {
  if (isPaused() || isDead()) return;
  const bool stopped = isGlobalStop();
  // effectsShown_ remembers the last state, so flag 0x4 is written only when the scene's stop
  // begins or ends. This has to come before the return for a stopped shot.
  if (stopped && effectsShown_) {
    setEffectFlagOnAll(0x4, true);
    effectsShown_ = 0;
  } else if (!stopped && !effectsShown_) {
    setEffectFlagOnAll(0x4, false);
    effectsShown_ = 1;
  }
  // A shot that is frozen but not under the global stop is still drawn, with no time passing.
  if (isFrozen()) dt = 0.0f;
  if (stopped) return;
  drawHook(dt);
  if (AnimatedModel* m = (flags2_ & kShotHasModel) ? model() : nullptr) m->draw(dt);
}

}  // namespace vask

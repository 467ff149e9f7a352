/*
 * Runs a device that the owner drops ahead of itself: it falls, lands, opens with its attacks
 * running, closes, crushes the captives the owner holds and hides again. start() places the part
 * and enters kFalling, update() moves state_ onward from there, and finish() is the common way
 * back to kIdle. The record ids and the area are saved at the start, and the special position
 * record is read again by its id on landing. Attacks, landing shot and crush are skipped for a
 * network-driven owner; the shot is sent to the peers as a packet instead.
 */
#include "game/chara/parts/kinds/parts_iron_maiden.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_packets.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/database/hero_db.h"
#include "game/database/hero_skill_levels.h"
#include "game/database/motion_table.h"
#include "game/net/event_packet_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr std::int32_t kAllMembers = 8;
constexpr std::uint16_t kStageMask = 3;
// Record angles are in degrees, the rotation helpers take radians: 90 becomes about 1.571.
constexpr float kRadiansPerDegree = 2.0f * ovn::math::kPi / 360.0f;
// The ground probe reaches this far above and below the part; a hit less
// than kContact below it is ground, and the part stands kStandHeight above.
constexpr float kProbeReach = 5.0f;
constexpr float kContact = 0.1f;
constexpr float kStandHeight = 0.06f;
// The clear-distance rays start this high above the owner.
constexpr float kLowRay = 0.5f;
constexpr float kHighRay = 1.0f;
constexpr float kDefaultHold = 0.5f;
constexpr float kCaptiveCloseDelay = 0.2f;
constexpr float kEndTime = 0.3f;
// The attacks are the first records of the timed-attack list.
constexpr std::size_t kAttackRecords = 2;
// The cue sheet -1 is the owner's own; 2: not relayed to the peers.
constexpr std::int32_t kOwnSheet = -1;
constexpr std::uint32_t kSoundNoEcho = 0x2;
constexpr std::int32_t kAllEffects = ovn::EffectManager::kAllIds;

// One action's values of the owner's skill record (its per-level tables by
// action index), the ones the owner's attack values are set from.
struct ActionValues {
  // In the crush hit, a, b and c end up in hitFloat4, hitFloat6 and hitFloat5, in that order; the
  // landing shot takes just b and c.
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  std::int32_t byteD = 0;
  std::int16_t alignmentId = 0;
};

// The landing shot asks for index 0 and the crush for index 1. A record id of 0 or less, as saved
// when start() had no owner, gives all zeros.
ActionValues actionValuesOf(std::int32_t recordId, std::int32_t index) {
  ActionValues out;
  if (recordId <= 0) return out;
  out.a = static_cast<float>(heroSkillLevelValue(recordId, HeroSkillLevels::kPower, index));
  out.c = static_cast<float>(heroSkillLevelValue(recordId, HeroSkillLevels::kPower2, index));
  out.byteD = heroSkillLevelValue(recordId, HeroSkillLevels::kValue3, index);
  out.b = static_cast<float>(heroSkillLevelValue(recordId, HeroSkillLevels::kCount, index));
  out.alignmentId = static_cast<std::int16_t>(heroSkillLevelValue(recordId, HeroSkillLevels::kCount2, index));
  return out;
}

// The position in this table is the index playEffect takes: 0 at the drop, 1 at the first contact,
// 2 for the open loop, 3 for closing on captives, 5 while held shut and 6 for the crush.
// Reordering the names changes which effect each step plays.
constexpr const char* kEffectNames[] = {"xb_ch004_act_006_00", "xb_ch004_act_006_10", "xb_ch004_act_006_01",
                                        "xb_ch004_act_006_02", "xb_ch004_act_006_03", "xb_ch004_act_006_04",
                                        "xb_ch004_act_006_05"};
constexpr std::int32_t kEffectCount = static_cast<std::int32_t>(sizeof kEffectNames / sizeof kEffectNames[0]);

// The nearest stage hit on the segment; false without one.
bool nearestHit(const Vector4& from, const Vector4& to, jux::CollisionHit& hit) {
  // No collision manager, a failed test and an empty list all count as no hit, and hit is then
  // left as the caller passed it.
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kStageMask, nullptr, &hits) || hits.count() == 0) return false;
  hit = hits.at(0);
  return true;
}

}  // namespace

// The names are hashed once, at the first call. An index outside the table gives 0 instead of
// reading past it.
std::uint32_t PartsIronMaiden::effectId(std::int32_t index) {
  static const struct Ids {
    std::uint32_t id[kEffectCount];
    Ids() {
      for (std::int32_t i = 0; i < kEffectCount; ++i) id[i] = ovn::crc32String(kEffectNames[i]);
    }
  } ids;
  return index >= 0 && index < kEffectCount ? ids.id[index] : 0;
}

PartsIronMaiden::PartsIronMaiden(const PartsDescriptor& descriptor) : CharaPartsModel(descriptor) {}

PartsIronMaiden::~PartsIronMaiden() { stopEffects(kAllEffects); }

void PartsIronMaiden::cancel() { stopEffects(kAllEffects); }

// Null when the owner is gone and also when it is not an ActorMajor. It is looked up anew in each
// method because the owner can vanish while the device is still out.
ActorMajor* PartsIronMaiden::ownerCharacter() const {
  PartsOwner* live = liveOwner();
  return live ? dynamic_cast<ActorMajor*>(live) : nullptr;
}

bool PartsIronMaiden::holdsCaptives() const {
  const ActorMajor* owner = ownerCharacter();
  return owner && owner->getHeldActorCount() > 0;
}

// ---- Start ---------------------------------------------------------------------------------

void PartsIronMaiden::start(std::uint32_t specialPositionId) {
  // Cuts the part loose from the owner's joint, so that it stays at position_ while the owner
  // walks on; finish() sets the flag again.
  flags_ &= ~kFlagFollowsJoint;
  held_ = 1;
  ActorMajor* owner = ownerCharacter();
  ownerRecordId_ = owner ? owner->getValue148() : 0;
  specialPositionId_ = specialPositionId;
  // update() compares this with the owner's present area and ends the device once they differ.
  areaId_ = owner ? owner->getAreaId() : 0;
  const HeroDB* heroes = HeroDB::getInstance();
  HeroSpecialPosition record;
  if (!heroes || !heroes->readSpecialPosition(specialPositionId, record) || !owner) return;
  facesMovement_ = 0;

  // Dropped along the record's horizontal offset, turned with the owner,
  // but never through what stands in the way.
  const Vector4& origin = owner->getPosition();
  const Matrix4 turn = ovn::math::makeRotationFromAngles(owner->getRotation());
  const Vector4& offset = record.offset;
  // The height is left out here so that length and the rays measure horizontal distance; offset.y
  // is added back when position_ is set.
  const Vector4 flat{offset.x, 0.0f, offset.z, 0.0f};
  const float length = std::sqrt(ovn::math::dot3Scalar(flat, flat));
  Vector4 direction = ovn::math::transform3x3(ovn::math::normalize3(flat), turn);
  direction.w = 0.0f;
  // A record without a horizontal offset casts no rays and drops the part at the owner's own x and
  // z.
  const float distance = length > 0.0f ? std::fmin(length, clearDistance(origin, direction, length)) : 0.0f;
  position_ = Vector4{origin.x + direction.x * distance, origin.y + offset.y, origin.z + direction.z * distance, 0.0f};
  previousPosition_ = position_;

  const Vector4 recordAngles = record.angles * kRadiansPerDegree;
  Vector4 facing = ovn::math::transform3x3(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, turn);
  // The owner's turn is applied to the forward axis first and the record's angles after it;
  // swapping the two gives another facing when the rotations are not about one axis.
  facing = ovn::math::transform3x3(facing, ovn::math::makeRotationFromAngles(recordAngles));
  facing.w = 0.0f;
  ovn::math::directionToAngles(facing);
  angles_ = facing;

  setVisible(true, false, ownerSlot_);
  // Held at its first frame while it falls.
  playMotion("WEP_1251", false);
  // Must come after playMotion, which sets the speed to 1.0 itself. prepareHold later plays the
  // same motion again, and that lets it run.
  model_.setMotionSpeed(0, 0.0f);
  updateTransform(0.001f, true);
  playEffect(0, kEffectId);
  // Phase 1 waits for the first contact, phase 2 for the one after the bounce.
  landPhase_ = 1;
  fallTime_ = 0.0f;
  fallSpeed_ = 0.0f;
  fallAccel_ = 0.0f;
  state_ = kFalling;
}

// Casts one ray at each of the two heights, twice as long as the drop, and returns the shortest
// hit distance, capped at length. For length 3, hits at 4 and 2.5 give 2.5, while a single hit at
// 4 leaves 3.
float PartsIronMaiden::clearDistance(const Vector4& origin, const Vector4& direction, float length) {
  float nearest = length;
  for (const float lift : {kLowRay, kHighRay}) {
    const Vector4 from{origin.x, origin.y + lift, origin.z, 0.0f};
    const Vector4 to{from.x + direction.x * 2.0f * length, from.y + direction.y * 2.0f * length,
                     from.z + direction.z * 2.0f * length, 0.0f};
    jux::CollisionHit hit;
    if (!nearestHit(from, to, hit)) continue;
    const Vector4 d{hit.position.x - from.x, hit.position.y - from.y, hit.position.z - from.z, 0.0f};
    nearest = std::fmin(nearest, std::sqrt(ovn::math::dot3Scalar(d, d)));
  }
  return nearest;
}

// ---- Per frame ----------------------------------------------------------------------------

void PartsIronMaiden::update(float dt) {
  ActorMajor* owner = ownerCharacter();
  // A lost owner or one in another area ends the device early. finish() sets kIdle, so the state
  // test keeps later frames from ending it again.
  if (!owner || owner->getAreaId() != areaId_) {
    if (state_ >= kFalling) finish();
    return;
  }
  updateTransform(dt, hasMotions_ != 0);
  switch (state_) {
    case kFalling: {
      // fallStep returns 0 while still falling, 1 at the second contact and 2 when no ground was
      // met in time.
      const std::int32_t fall = fallStep(dt);
      if (fall == 1) {
        prepareHold();
      } else if (fall == 2) {
        finish();
      }
      break;
    }
    case kOpening:
      if (model_.isMotionEnd(0)) {
        playSound("CH004_AS6_2");
        playEffect(2, kLoopEffectId);
        playMotion("WEP_1252", true);
        startAttacks();
        loopFrame_ = 0.0f;
        state_ = kOpen;
      }
      break;
    case kOpen: {
      if (dt == 0.0f) break;
      const float frame = model_.getMotionFrame(0);
      // A frame lower than the last one means the looping motion wrapped, and just then is the
      // counter lowered. With loopsLeft_ at 3, the third wrap closes the device; with 0 or less,
      // the first one does.
      if (loopFrame_ > frame && --loopsLeft_ <= 0) {
        // Holds the open pose on its last frame until the closing motion starts, however long the
        // delay lasts.
        model_.setMotionFrame(0, model_.getMotionEndFrame(0));
        model_.setMotionSpeed(0, 0.0f);
        stopEffects(kLoopEffectId);
        // With captives the lid waits 0.2 s. Without any the timer is 0, so the next update
        // already starts the closing.
        timer_ = holdsCaptives() ? kCaptiveCloseDelay : 0.0f;
        endAttacks();
        state_ = kClosingDelay;
      }
      loopFrame_ = frame;
      break;
    }
    case kClosingDelay:
      timer_ -= dt;
      if (timer_ <= 0.0f) {
        playSound("CH004_AS6_3");
        playMotion("WEP_1253", false);
        if (holdsCaptives()) playEffect(3, kEffectId);
        state_ = kClosing;
      }
      break;
    case kClosing:
      if (model_.isMotionEnd(0)) {
        playEffect(5, kLoopEffectId);
        playMotion("WEP_1254", true);
        // From here the timer counts up, first to holdTime_ and then, after another reset, to
        // kEndTime; in the closing delay it counted down.
        timer_ = 0.0f;
        state_ = kHolding;
      }
      break;
    case kHolding:
      timer_ += dt;
      if (timer_ >= holdTime_) {
        playSound("CH004_AS6_4");
        // The absorb orbs need the owner's orb emitter, which characters
        // do not carry: nothing is emitted.
        crush();
        stopEffects(kLoopEffectId);
        timer_ = 0.0f;
        state_ = kEnding;
      }
      break;
    case kEnding:
      timer_ += dt;
      if (timer_ >= kEndTime) finish();
      break;
    default:
      break;
  }
}

// Moves by the old speed before updating it, and updates the speed from the old acceleration.
// Since start() sets both to 0, the part first moves on the third step: the first sets the
// acceleration, the second the speed.
std::int32_t PartsIronMaiden::fallStep(float dt) {
  position_.y += fallSpeed_ * dt;
  fallSpeed_ += fallAccel_ * dt;
  // Gravity with a drag that holds the fall at 98 units per second.
  fallAccel_ = kGravity - fallSpeed_;
  fallTime_ += dt;
  if (landPhase_ == 1) {
    // The time limit applies just until the first contact and covers a drop where no ground is
    // found.
    if (fallTime_ >= kFallLimit) return 2;
    if (groundContact()) {
      // The first contact does not end the fall: the speed is scaled by kBounce and a second
      // contact is awaited.
      fallSpeed_ *= kBounce;
      playEffect(1, kEffectId);
      playSound("CH004_AS6_1");
      landPhase_ = 2;
    }
    return 0;
  }
  // The first contact left the part 0.06 above the ground and contact means less than 0.1, so this
  // can succeed on the very next step unless the bounce lifts it by 0.04 or more.
  if (!groundContact()) return 0;
  launchLandingShot();
  return 1;
}

// Changes position_ on success. With ground at 2.0, a part at 2.08 is in contact and is set to
// 2.06. One that sank to 1.2 in a long step counts too, as the ray starts 5 above it and the
// difference is negative.
bool PartsIronMaiden::groundContact() {
  const Vector4 from{position_.x, position_.y + kProbeReach, position_.z, 0.0f};
  const Vector4 to{position_.x, position_.y - kProbeReach, position_.z, 0.0f};
  jux::CollisionHit hit;
  if (!nearestHit(from, to, hit) || position_.y - hit.position.y >= kContact) return false;
  position_.y = hit.position.y + kStandHeight;
  return true;
}

void PartsIronMaiden::prepareHold() {
  // The orb percentages are not mapped in the hero record: they stay 0, as
  // without a record.
  orbRate_ = 0.0f;
  orbCap_ = 0.0f;
  holdTime_ = kDefaultHold;
  const HeroDB* heroes = HeroDB::getInstance();
  HeroSpecialPosition record;
  if (!heroes || !heroes->readSpecialPosition(specialPositionId_, record)) {
    // The record went with its database: nothing left to open for.
    finish();
    return;
  }
  // "value1" the open loops, "value2" the seconds held closed.
  loopsLeft_ = static_cast<std::int32_t>(record.values[0]);
  // Replaces the default of 0.5 s set above.
  holdTime_ = record.values[1];
  // Plays the motion from start() again, now at normal speed; its end is what kOpening waits for.
  playMotion("WEP_1251", false);
  loopFrame_ = 0.0f;
  state_ = kOpening;
}

// ---- Attacks, shot and crush ----------------------------------------------------------------

void PartsIronMaiden::startAttacks() {
  ActorMajor* owner = ownerCharacter();
  // For a network-driven owner this machine starts no attacks of its own; endAttacks has the same
  // test, so the two stay paired.
  if (!owner || owner->isNetworkDriven()) return;
  // Bounded by the list as well, so a part with fewer than two timed attacks starts the ones it
  // has.
  for (std::size_t i = 0; i < timedAttacks_.size() && i < kAttackRecords; ++i) {
    PartsTimedAttack& attack = timedAttacks_[i];
    attack.request.modelSlot = getId();
    attack.request.hitFloat4 = 0.0f;
    attack.request.hitFloat6 = 0.0f;
    // Read from the owner as the device opens, whereas the landing shot and the crush use
    // ownerRecordId_ saved at the start.
    attack.request.hitInt2 = owner->getValue148();
    attack.request.hitByte2 = static_cast<std::int8_t>(owner->getValue158());
    attack.request.alignmentId = static_cast<std::int16_t>(owner->getValue160());
    owner->getAttackSet().startAttack(attack.request, true);
    attack.state = PartsTimedAttack::kRunning;
  }
}

// Also reached through finish(), so it can run a second time, or after a fall that never got as
// far as startAttacks.
void PartsIronMaiden::endAttacks() {
  ActorMajor* owner = ownerCharacter();
  if (!owner || owner->isNetworkDriven()) return;
  for (std::size_t i = 0; i < timedAttacks_.size() && i < kAttackRecords; ++i) {
    PartsTimedAttack& attack = timedAttacks_[i];
    owner->getAttackSet().endAttack(attack.request.slot, true);
    attack.state = PartsTimedAttack::kFinished;
  }
}

void PartsIronMaiden::launchLandingShot() {
  ActorMajor* owner = ownerCharacter();
  const HeroDB* heroes = HeroDB::getInstance();
  if (!owner || owner->isNetworkDriven() || !heroes || !heroes->findSpecialPosition(specialPositionId_)) return;
  const char* shot = heroes->findSpecialPositionName(specialPositionId_, 1);
  const ActionValues values = actionValuesOf(ownerRecordId_, 0);
  ShotLaunchParam request;
  // A record that names no shot gives id 0.
  request.shotId = shot ? ovn::crc32String(shot) : 0;
  request.owner.assign(owner->getSelfHandle());
  request.position = position_;
  request.rotation = angles_;
  request.hitMask = owner->getHostileTeams();
  // Drawn once and also put in the packet, so the peers' copy of the shot carries the same serial
  // as the one launched here.
  request.hitSerial = nextHitSerial();
  request.attackFlags = 0;
  request.hitFloat4 = 0.0f;
  request.hitFloat6 = values.b;
  request.hitFloat5 = values.c;
  request.reserved = -1;
  request.alignmentId = values.alignmentId;
  request.hitByte2 = static_cast<std::int8_t>(values.byteD);
  request.hitInt2 = ownerRecordId_;
  request.modelSlot = -1;
  request.nodeId = 0;
  request.launch();
  // The shot has been launched here by now; what follows just tells the peers, and is skipped
  // unless the owner is the network's local one.
  if (!owner->isNetworkLocal()) return;
  ShotLaunchPacket packet;
  packet.netIndex = static_cast<std::uint8_t>(owner->getNetIndex());
  packet.kind = static_cast<std::int32_t>(request.shotId);
  packet.joint = 0;
  packet.part = -1;
  packet.valueC = static_cast<std::int32_t>(request.hitSerial);
  packet.position = request.position;
  packet.angles = request.rotation;
  // The packet's values do not follow the numbering of the request: shotValue3 carries hitFloat6,
  // then shotValue4 and shotValue5 carry hitFloat4 and hitFloat5. Keep this order in step with
  // whatever reads the packet.
  packet.shotValue1 = request.hitInt2;
  packet.shotValue2 = request.hitByte3;
  packet.shotValue3 = request.hitFloat6;
  packet.shotValue4 = request.hitFloat4;
  packet.shotValue5 = request.hitFloat5;
  packet.shotValue6 = request.hitByte2;
  packet.shotValue7 = request.alignmentId;
  std::uint8_t payload[kShotLaunchPacketSize];
  writeShotLaunchPacket(payload, packet);
  EventPacketManager::send(kAllMembers, kEventTypeShotLaunch, kShotLaunchPacketSize, payload);
}

void PartsIronMaiden::crush() {
  ActorMajor* owner = ownerCharacter();
  const HeroDB* heroes = HeroDB::getInstance();
  // Leaves before the effect, the hits and the release, so for a network-driven owner none of them
  // happens here.
  if (!owner || owner->isNetworkDriven() || !heroes || !heroes->findSpecialPosition(specialPositionId_)) return;
  playEffect(6, kCrushEffectId);
  static const std::uint32_t kShapeName = ovn::crc32String("IronMaiden");
  static const std::uint32_t kReaction = ovn::crc32String(kCrushReaction);
  const ActionValues values = actionValuesOf(ownerRecordId_, 1);
  for (std::uint32_t i = 0; i < owner->getHeldActorCount(); ++i) {
    const ovn::WeakHandle& handle = owner->getHeldActor(i);
    // A captive can be destroyed while the device is shut; its handle is then passed over and the
    // others are still hit.
    if (!handle.isAlive()) continue;
    auto* captive = handle.get<ActorBase>();
    HitInfo hit;
    hit.attacker = owner;
    hit.target = captive;
    hit.shapeNameId = kShapeName;
    hit.hitPoint = captive->getPosition();
    hit.hitNormal = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    hit.attackPosition = position_;
    hit.radius = kCrushRadius;
    hit.attackFlags = kCrushFlags;
    hit.hitFloat4 = values.a;
    hit.hitFloat5 = values.c;
    hit.hitFloat6 = values.b;
    hit.hitInt2 = ownerRecordId_;
    hit.hitByte2 = values.byteD;
    hit.reactionId = kReaction;
    hit.altReactionId = kReaction;
    // A new serial for each captive, so the hits of one crush stay distinct.
    hit.hitSerial = nextHitSerial();
    hit.attackerId = static_cast<std::int32_t>(owner->getNameHash());
    hit.attribute = 0;
    hit.alignmentId = values.alignmentId;
    // Applied directly rather than through a collision shape, so each living captive is hit
    // wherever its body stands.
    owner->getAttackSet().list().directHit(hit);
  }
  // After the loop, because clearing the list earlier would change what the index and the count
  // refer to.
  owner->clearHeldActors(true);
}

// Undoes what start() set up and is used for the normal end, a fall without ground, a missing
// record and a lost owner. It therefore must work from any state and without an owner, in which
// case endAttacks simply returns.
void PartsIronMaiden::finish() {
  flags_ |= kFlagFollowsJoint;
  held_ = 0;
  endAttacks();
  endTimedAttacks();
  stopEffects(kLoopEffectId);
  setVisible(false, false, ownerSlot_);
  state_ = kIdle;
}

// ---- Motions, effects, sounds ---------------------------------------------------------------

void PartsIronMaiden::playMotion(const char* name, bool loop) {
  const std::int32_t motion = MotionTable::findPartsIndex(name);
  // A name the table lacks leaves the current motion and its speed as they are.
  if (motion < 0) return;
  model_.playMotion(0, motion, 1.0f, 0.0f, -1.0f, loop, true);
  // Needed because start() and the end of the open loop set the speed to 0; without it the next
  // motion would stand still.
  model_.setMotionSpeed(0, 1.0f);
  model_.setBlendTime(0.0f);
}

// Played with this part as owner, the same key stopEffects uses. A missing pool, effect or
// container means no effect, and the state machine goes on regardless.
void PartsIronMaiden::playEffect(std::int32_t index, std::int32_t id) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(effectId(index), found) || !found.container) return;
  const ActorMajor* owner = ownerCharacter();
  const auto flags = static_cast<std::uint32_t>(owner ? owner->getEffectFlags() : 0);
  found.container->play(static_cast<std::uint32_t>(found.index), this, &model_, id, flags, 1.0f, -1, -1);
}

void PartsIronMaiden::stopEffects(std::int32_t id) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, id, false);
}

void PartsIronMaiden::playSound(const char* cue) {
  // The sound comes from the owner's position, not from the device's, and without an owner there
  // is none.
  if (ActorMajor* owner = ownerCharacter()) owner->playVoice(kOwnSheet, cue, &owner->getPosition(), 1.0f, kSoundNoEcho);
}

}  // namespace vask

/*
 * Fires bursts of weapons along a yaw taken from the owner and bounds each flight by a wall
 * distance measured beforehand. poseHook sets yaw_ and writes the turned joints; spawnPoint and
 * the muzzle effects turn the same rest translations by the same yaw, so pose, spawns and effects
 * agree. burst() first refreshes sideDistance_ through probeWalls, then spawnWeapon copies the
 * matching entry into each weapon, and isFlightOver compares the weapon's offset with it. active_
 * gates the bursts, the muzzle effects and both early ends; burst() clears it once the owner plays
 * the end motion.
 */
#include "game/chara/shot/shot_quz_gatling.h"

#include <cmath>
#include <vector>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "engine/online/matching.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/database/motion_table.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace math = ovn::math;
using jux::animation::JointTransform;
using math::Vector4;

namespace {

const std::uint32_t kGatlingModel = ovn::crc32String("ch008_w32_00.mdl");
const std::uint32_t kMuzzleEffect = ovn::crc32String("xb_ch008_act_105_00");
const std::uint32_t kShotQuzGatlingWaist = ovn::crc32String("Waist");
const std::uint32_t kHead = ovn::crc32String("Head");
constexpr const char* kEndMotion = "MOT_1245";
constexpr std::uint16_t kShotQuzGatlingStageMask = 3;
constexpr float kShotQuzGatlingFirstBurstTimer = 1.4f;
// The joints the pose follows the yaw on: the base and the barrels.
constexpr std::int32_t kTurnedJoints = 10;
constexpr Vector4 kProbeOffsets[4] = {
    {0.0f, 1.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 2.0f, 0.0f}, {0.0f, -1.0f, 2.0f, 0.0f}, {-1.0f, 0.0f, 2.0f, 0.0f}};
// Barrel joint 2 half of the time, 3 to 6 an eighth each.
constexpr std::int32_t kBarrels[8] = {0, 1, 2, 3, 4, 0, 0, 0};

}  // namespace

Shot_QuzGatling::Shot_QuzGatling(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request)
    : Shot_QuzBase(parent, name, request) {
  // Muzzles 0 to 7 sit on joints 2 to 9, all below kTurnedJoints, so poseHook turns every one of
  // them. More muzzles would need a larger kTurnedJoints.
  for (std::int32_t i = 0; i < kMuzzles; ++i) muzzles_[i].joint = i + 2;
  if (const ShotData data = row()) {
    burstInterval_ = data.kindParam(0);
    probeLength_ = data.kindParam(1);
  }
  // A length that is not a number would reach the ray tests and keep every
  // weapon flying.
  if (!std::isfinite(probeLength_)) probeLength_ = 0.0f;
  // Until the first probe the full length stands for all four sides, so getSideDistance has a
  // usable answer before any burst.
  for (float& d : sideDistance_) d = probeLength_;
  yaw_ = rotation_.y;
  headPosition_ = position_;
  if (const ActorBase* owner = ownerActor()) ownerStart_ = owner->getPosition();
  burstTimer_ = kShotQuzGatlingFirstBurstTimer;
}

Shot_QuzGatling::~Shot_QuzGatling() = default;

std::uint32_t Shot_QuzGatling::weaponModelName() const { return kGatlingModel; }

// ---- The frame ----------------------------------------------------------------------------------------

void Shot_QuzGatling::frameHook() {
  const ActorBase* owner = ownerActor();
  // Once burst() has cleared active_, leaving the attack state neither ends the shot here nor
  // sends a packet. A peer-driven owner is skipped because its end arrives by packet instead.
  if (!active_ || !owner || owner->getCurrentStateId() == kAttackState || owner->isNetworkDriven()) return;
  end(false, kEndExpired);
  if (owner->isNetworkLocal()) {
    // The bytes carry nothing: the receiver ignores the payload and finds the owner from the
    // sender alone.
    const std::uint8_t zeros[kVanishPacketLength] = {};
    EventPacketManager::send(ovn::Matching::kAllMembers, kVanishPacket, kVanishPacketLength, zeros);
  }
}

void Shot_QuzGatling::setVanishReceiver(bool on) {
  EventPacketManager::setReceiver(kVanishPacket, on ? &receiveVanishPacket : nullptr);
}

void Shot_QuzGatling::receiveVanishPacket(std::int32_t sender, const void*, std::uint32_t) {
  const NetMatching* matching = NetMatching::getInstance();
  ActorManager* manager = ActorManager::getInstance();
  if (!matching || !manager) return;
  const ovn::WeakHandle handle = matching->netActor(sender);
  const ActorBase* owner = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (!owner || !(owner->getClassBits() & ActorBase::kClassHero)) return;
  // Ended after the walk: an end may change the list.
  std::vector<Shot_QuzGatling*> owned;
  const std::int32_t count = manager->getActorCount(ActorBase::kCategoryShot);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* gatling = dynamic_cast<Shot_QuzGatling*>(manager->getActor(ActorBase::kCategoryShot, i, true));
    if (gatling && gatling->active_ && gatling->ownerActor() == owner) owned.push_back(gatling);
  }
  for (Shot_QuzGatling* gatling : owned) gatling->end(false, kEndExpired);
}

Vector4 Shot_QuzGatling::yawQuaternion() const {
  // A quaternion takes half angles: a yaw of 1.5708 gives (0, 0.7071, 0, 0.7071), a quarter turn
  // about Y.
  return Vector4{0.0f, std::sin(yaw_ * 0.5f), 0.0f, std::cos(yaw_ * 0.5f)};
}

Vector4 Shot_QuzGatling::turnedRest(AnimatedModel* model, std::int32_t j) const {
  JointTransform rest = jux::animation::identityJointTransform();
  restEntry(model, j, rest);
  Vector4 t = math::transform3x3(rest.translation, math::makeRotationY(yaw_));
  // w is cleared because callers add the result to positions as an offset; poseHook puts 1 back
  // for the joint entry.
  t.w = 0.0f;
  return t;
}

void Shot_QuzGatling::poseHook() {
  AnimatedModel* m = weaponModel();
  // The acceleration itself grows by 0.002 per call, so the speed after n calls is 0.001 * n * (n
  // + 1): 0.11 after 10, 0.992 after 31, and the cap of 1 at the 32nd. It counts calls, not
  // seconds.
  if (!firstBurst_) {
    spinAccel_ += 0.002f;
    spinSpeed_ = std::fmin(spinSpeed_ + spinAccel_, 1.0f);
  }
  m->setMotionSpeed(0, spinSpeed_);
  if (ActorBase* owner = ownerActor()) {
    Vector4 waist;
    // After the first burst a special attack aims by the waist's yaw less 0.8 rad. If the waist
    // cannot be read, the owner's own yaw serves; without an owner yaw_ keeps its last value.
    if (!firstBurst_ && owner->isSpecialAttackActive() &&
        getModelNodeAngles(owner->getModel(-1), kShotQuzGatlingWaist, waist)) {
      yaw_ = waist.y - 0.8f;
    } else {
      yaw_ = owner->getRotation().y;
    }
  }
  Vector4 facing = math::transform3x3(math::vectorUnitZ(), math::makeRotationY(yaw_));
  math::directionToAngles(facing);
  rotation_ = Vector4{facing.x, facing.y, 0.0f, 0.0f};
  // The pose holds what the shot wrote: each frame the rest pose is turned
  // anew, never the last frame's turned one.
  const Vector4 q = yawQuaternion();
  for (std::int32_t j = 0; j < kTurnedJoints; ++j) {
    JointTransform* entry = jointEntry(m, j);
    if (!entry) continue;
    const Vector4 t = turnedRest(m, j);
    entry->translation = Vector4{t.x, t.y, t.z, 1.0f};
    entry->rotation = q;
  }
}

void Shot_QuzGatling::afterWeaponsHook(float dt) {
  AnimatedModel* m = weaponModel();
  if (!m || !active_) return;
  muzzleTimer_ -= dt;
  // One muzzle lights per step, at about 0.2 s, 0.3 s, 0.4 s and so on: litFrom_ falls from 4 to 0
  // and lights 3, 2, 1, 0, then litFromUpper_ falls from 8 to 4 and lights 7, 6, 5, 4. Time past
  // zero is dropped, so a long frame still lights only one.
  if (muzzleTimer_ <= 0.0f) {
    muzzleTimer_ = 0.1f;
    if (litFrom_ >= 1) {
      --litFrom_;
    } else if (litFromUpper_ > 4) {
      --litFromUpper_;
    }
  }
  const ActorBase* owner = ownerActor();
  const Vector4 base = owner ? owner->getPosition() : position_;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = 0; i < kMuzzles; ++i) {
    const bool lit = i < 4 ? i >= litFrom_ : i >= litFromUpper_;
    if (!lit) continue;
    Muzzle& muzzle = muzzles_[i];
    attachEffect(muzzle.handle, kMuzzleEffect, base + turnedRest(m, muzzle.joint), muzzle.joint, m);
    if (muzzle.handle && effects) {
      Vector4 angles = jointAngles(m, muzzle.joint);
      angles.y = yaw_;
      effects->setRotation(this, static_cast<std::int32_t>(muzzle.handle), angles);
    }
  }
}

// ---- Bursts -------------------------------------------------------------------------------------------

std::int32_t Shot_QuzGatling::chooseSourceJoint(std::int32_t& /*extra*/, std::int32_t /*index*/) {
  return kBarrels[ovn::randomInt(7)] + 2;
}

std::int32_t Shot_QuzGatling::spawnPoint(Vector4& position, Vector4& rotation, Vector4& direction,
                                         std::int32_t& extra, std::int32_t index) {
  AnimatedModel* m = weaponModel();
  if (!m) return 0;
  const std::int32_t s = chooseSourceJoint(extra, index);
  // This is a yaw-turned offset, not a world position.
  position = turnedRest(m, s);
  rotation = yawQuaternion();
  direction = math::transform3x3(math::vectorUnitZ(), math::makeRotationY(yaw_));
  return s;
}

void Shot_QuzGatling::burst() {
  if (!active_) return;
  const ActorBase* owner = ownerActor();
  if (owner) {
    AnimatedModel* body = const_cast<ActorBase*>(owner)->getModel(-1);
    // A table without the end motion must not match a model without motion
    // (both answer -1).
    const std::int32_t endMotion = MotionTable::findIndex(kEndMotion);
    if (body && endMotion >= 0 && body->getMotionId(0) == endMotion) {
      // Nothing sets active_ again, so every later burst returns at once.
      active_ = 0;
      return;
    }
  }
  probeWalls();
  const float t = ovn::randomFloatRange(burstInterval_ - 0.005f, burstInterval_);
  const std::int32_t count = ovn::randomRange(2, 5);
  // From here on poseHook spins the model up and may aim by the waist.
  firstBurst_ = 0;
  // A failed claim is not retried, so a burst may release fewer weapons than count.
  for (std::int32_t i = 0; i < count; ++i) spawnWeapon(0);
  burstTimer_ = t;
}

void Shot_QuzGatling::probeWalls() {
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  ActorBase* owner = ownerActor();
  const math::Matrix4 turn = math::makeRotationY(yaw_);
  for (std::int32_t k = 0; k < 4; ++k) {
    Vector4 start = position_;
    if (owner) {
      // Kept in a member because sideOf measures against it when the weapons spawn.
      getModelNodePosition(owner->getModel(-1), kHead, headPosition_);
      start.y = headPosition_.y;
    }
    start = start + math::transform3x3(kProbeOffsets[k], turn);
    start.w = 0.0f;
    // Set before the test, so a missing collision world, a length of 0 or less, or a ray that hits
    // nothing leaves the full length. With a length of 30 and a wall 12 from the start, the side
    // gets 12.
    sideDistance_[k] = probeLength_;
    if (!world || !(probeLength_ > 0.0f)) continue;
    const Vector4 end = start + math::transform3x3(Vector4{0.0f, 0.0f, probeLength_, 0.0f}, turn);
    jux::CollisionHitList hits;
    if (world->rayTestNearest(start, end, kShotQuzGatlingStageMask, nullptr, &hits)) {
      sideDistance_[k] = math::vectorLength3(hits.at(0).position - start);
    }
  }
}

// Height is tested first, so a point both high and far to one side counts as up. With the head
// exactly 1 above the shot, y over 1.707 gives 0 and y under 0.293 gives 2; between them x below
// -0.707 gives 1, and the rest, the middle included, gives 3.
std::int32_t Shot_QuzGatling::sideOf(const Vector4& p) const {
  const Vector4 d = headPosition_ - position_;
  constexpr float kHalf = 0.70710678f;  // sin and cos of 45 degrees
  if (p.y > kHalf + d.y) return 0;
  if (p.y < -kHalf + d.y) return 2;
  if (p.x < -kHalf + d.x) return 1;
  return 3;
}

bool Shot_QuzGatling::spawnWeapon(std::int32_t index) {
  QuzWeapon w;
  std::int32_t extra = 0;
  if (!claimWeaponSpawn(w, extra, index)) return false;
  // The side comes from the spawn offset as claimed; adding the owner's travel first could change
  // the answer.
  w.side = sideOf(w.offset);
  if (const ActorBase* owner = ownerActor()) {
    // The owner's travel since construction carries the spawn along: an owner gone from x = 2 to x
    // = 5 adds 3 to the offset's x.
    const Vector4 moved = owner->getPosition() - ownerStart_;
    if (moved.x != 0.0f || moved.y != 0.0f || moved.z != 0.0f) {
      w.offset = w.offset + Vector4{moved.x, moved.y, moved.z, 0.0f};
    }
  }
  // Waiting 0 s and no delay: the weapon flies from the next update on.
  w.state = QuzWeapon::kWaiting;
  w.flightEffectId = weaponFlightEffect();
  // Fixed at spawn: later probes do not alter weapons already flying.
  w.flightLimit = sideDistance_[w.side];
  w.speed = ovn::randomFloatRange(65.0f, 70.0f);
  w.noLaunchHook = 1;
  weapons_.push(w);
  return true;
}

bool Shot_QuzGatling::isFlightOver(QuzWeapon& weapon, float /*dt*/) {
  // The test is on distance, not time, and includes equality, so a limit of 0 ends even a weapon
  // at offset zero.
  return weapon.flightLimit <= math::vectorLength3(weapon.offset);
}

void Shot_QuzGatling::onEndHook() {
  for (Muzzle& muzzle : muzzles_) stopEffect(this, muzzle.handle);
}

}  // namespace vask

#include "game/chara/parts/kinds/parts_weapon_kinds.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/attack_set.h"
#include "game/database/hero_db.h"
#include "game/database/motion_table.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr std::uint16_t kWeaponStageMask = 3;
// How far the thrown weapon may lie below the ground it slides on before
// it is stood on it.
constexpr float kSinkTolerance = 0.01f;
// A surface whose normal rises less than this is a face, not ground (a
// slope of 60 degrees).
constexpr float kGroundNormal = 0.5f;
// The thrown weapon and the charge meet a face this far above the ground
// they are on: just under the height of a step they climb, so that such a
// step is climbed, not met. Within the short piece of a move probed, only
// a face or a slope steeper than ground rises so high.
constexpr float kFaceProbeHeight = 0.995f;
// Stage shapes are rounded at their edges by the collision margin: where
// a sphere touches an edge the contact lies up to this much below the top.
constexpr float kEdgeRounding = 0.04f;
// The contact's own error: a top read this close under the climb limit is
// at it.
constexpr float kTopTolerance = 0.002f;
// They stop this far short of a face, so that the next probe does not
// start on it.
constexpr float kFaceGap = 0.05f;
// The most pieces one frame's drive is taken in.
constexpr std::int32_t kMostDrivePieces = 64;
constexpr std::int32_t kWeaponAllEffects = ovn::EffectManager::kAllIds;
// The network controller's kind.
constexpr std::int32_t kNetworkController = 4;

ActorBase* weaponActorOf(PartsOwner* owner) { return owner ? dynamic_cast<ActorBase*>(owner) : nullptr; }

// Plays the pool's effect name under part, attached to model, with the
// owner's effect flags; nothing for a null name or an effect not resident.
void playNamedEffect(const CharaPartsModel& part, const PartsOwner* owner, const char* name, AnimatedModel* model,
                     std::int32_t id) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!name || !pool || !pool->find(ovn::crc32String(name), found) || !found.container) return;
  const auto flags = static_cast<std::uint32_t>(owner ? owner->partsOwnerEffectFlags() : 0);
  found.container->play(static_cast<std::uint32_t>(found.index), &part, model, id, flags, 1.0f, -1, -1);
}

void stopPartEffects(const CharaPartsModel& part, std::int32_t id, bool soft) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(&part, id, soft);
}

// The owner keeps a part out of its joint while it is active, shown and
// visible and its task is not suspended.
bool ownerHoldsAction(const ActorBase& owner) {
  return owner.isActorActive() && owner.isPresent() && owner.isActorControllable() &&
         !owner.hasFlags(ovn::TaskBase::kFlagSuspended);
}

// The nearest stage hit of a ray; false without one.
bool stageBelow(const Vector4& from, const Vector4& to, jux::CollisionHit& hit) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  if (!collision || !collision->rayTestNearest(from, to, kWeaponStageMask, nullptr, &hits) || hits.count() == 0)
    return false;
  hit = hits.at(0);
  return true;
}

// The share (0 to 1) of the move from at by move that meets nothing
// kFaceProbeHeight above the path, ending kFaceGap short of what it
// meets; 1 without a hit. The probe reaches kFaceGap past the move, so
// that no move ends closer to a face than that (a probe starting on a
// face does not meet it).
float freeShare(const Vector4& at, const Vector4& move) {
  const float length = std::sqrt(ovn::math::dot3(move, move).x);
  if (!(length > 0.0f)) return 1.0f;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  const float reach = length + kFaceGap;
  const Vector4 from{at.x, at.y + kFaceProbeHeight, at.z, 0.0f};
  const Vector4 to = ovn::math::clearW(ovn::math::add(from, move * (reach / length)));
  jux::CollisionHitList hits;
  if (!collision || !collision->rayTestNearest(from, to, kWeaponStageMask, nullptr, &hits) || hits.count() == 0) {
    return 1.0f;
  }
  return std::clamp((hits.at(0).fraction * reach - kFaceGap) / length, 0.0f, 1.0f);
}

}  // namespace

// ---- PartsThrownWeapon ---------------------------------------------------------------------

PartsThrownWeapon::PartsThrownWeapon(const PartsDescriptor& descriptor, CharaPartsModel* partner)
    : CharaPartsModel(descriptor) {
  bindPartner(partner);
  static const std::uint32_t kFirst = ovn::crc32String("CH005_AS3_1");
  static const std::uint32_t kSecond = ovn::crc32String("CH005_AS3_2");
  static const std::uint32_t kLone = ovn::crc32String("CH028_ATK5");
  switch (descriptor.id) {
    case 9: placementId_ = kFirst; break;
    case 10: placementId_ = kSecond; break;
    case 15: placementId_ = kLone; break;
    default: placementId_ = 0; break;
  }
}

PartsThrownWeapon::~PartsThrownWeapon() { stopEffects(kWeaponAllEffects); }

void PartsThrownWeapon::bindPartner(CharaPartsModel* partner) {
  if (!partner) return;
  partner_ = partner;
  constexpr float kQuarterTurn = 2.0f * ovn::math::kPi / 360.0f * 90.0f;
  partner->attachTo(ovn::crc32String("Weapon_B"), Vector4{-kQuarterTurn, 0.0f, 0.0f, 0.0f},
                    Vector4{0.0f, 0.0f, -0.023f, 0.0f}, Vector4{0.5f, 0.5f, 0.5f, 0.0f});
  partner->setFollowModel(&model_);
}

void PartsThrownWeapon::slideValues(float& seconds, float& distance) const {
  seconds = kDefaultTime;
  distance = kDefaultDistance;
  const HeroDB* heroes = HeroDB::getInstance();
  HeroSpecialPosition record;
  if (!heroes || !heroes->readSpecialPosition(placementId_, record)) return;
  seconds = record.values[0];
  distance = record.values[1];
}

const char* PartsThrownWeapon::recordName(std::int32_t index) const {
  const HeroDB* heroes = HeroDB::getInstance();
  return heroes ? heroes->findSpecialPositionName(placementId_, index) : nullptr;
}

void PartsThrownWeapon::throwStart() {
  active_ = 1;
  const ActorBase* owner = weaponActorOf(liveOwner());
  if (!owner || !owner->isNetworkDriven()) raiseEvent(kEventThrown);
  float seconds = 0.0f;
  float distance = 0.0f;
  slideValues(seconds, distance);
  // A record without a positive time slides nowhere (it ends at once)
  // instead of dividing by it.
  speed_ = seconds > 0.0f ? distance / seconds : 0.0f;
  // The throw starts on the ground, whatever an earlier one fell.
  fallSpeed_ = 0.0f;
  // A throw before the weapon was set down (a peer's snapshot can bring it
  // before its copy's set-down) goes the owner's way, neither nowhere nor
  // the last throw's way.
  if (phase_ == kWaiting && owner) direction_ = ovn::math::clearW(owner->getForward());
  phase_ = kSliding;
}

void PartsThrownWeapon::clearThrow() {
  release();
  runTime_ = 0.0f;
  active_ = 0;
  phase_ = kWaiting;
  motionStep_ = 0;
  fallSpeed_ = 0.0f;
  stopEffects(kEffectId);
}

void PartsThrownWeapon::recall(bool quiet) {
  clearThrow();
  if (PartsOwner* owner = liveOwner()) {
    if (owner->partsOwnerDrivenLocally()) raiseEvent(kEventRecalled);
    if (!quiet) playEffect(kEffectReturn, kReturnEffectId);
  }
  setVisible(false, false, ownerSlot_);
  if (partner_) partner_->setVisible(false, false, ownerSlot_);
  followAttachNode();
}

void PartsThrownWeapon::onOwnerDown() {
  if (active_) recall(false);
}

void PartsThrownWeapon::cancel() { stopEffects(kWeaponAllEffects); }

void PartsThrownWeapon::raiseEvent(std::uint8_t event) {
  // The same event again says nothing new; a full queue keeps the newest.
  if (pendingCount_ > 0 && pendingEvents_[pendingCount_ - 1] == event) return;
  if (pendingCount_ == kEventQueueSize) --pendingCount_;
  pendingEvents_[pendingCount_++] = event;
}

std::uint8_t PartsThrownWeapon::takeNetworkEvent() {
  if (pendingCount_ == 0) return 0;
  const std::uint8_t event = pendingEvents_[0];
  std::copy(pendingEvents_ + 1, pendingEvents_ + pendingCount_, pendingEvents_);
  --pendingCount_;
  return event;
}

void PartsThrownWeapon::applyNetworkEvent(std::uint8_t event, std::uint8_t state) {
  switch (event) {
    case kEventThrown: throwStart(); break;
    case kEventEffect: playEffect(state, kEffectId); break;
    case kEventVisibility:
      setVisible(state != 0, false, ownerSlot_);
      if (state == 0) clearThrow();
      break;
    case kEventRecalled: recall(false); break;
    default: break;
  }
}

void PartsThrownWeapon::update(float dt) {
  ActorBase* owner = weaponActorOf(liveOwner());
  if (!owner) {
    if (isVisible()) clearThrow();
    return;
  }
  const bool authority = !owner->isNetworkDriven();
  if (authority) {
    if (isVisible() != (lastVisible_ != 0)) raiseEvent(kEventVisibility);
    lastVisible_ = isVisible() ? 1 : 0;
  }
  if (!isVisible()) return;
  runMotionStep();
  const bool attacking = owner->getActionKind() == kAttackingAction;
  switch (phase_) {
    case kWaiting:
      if (!attacking && authority) {
        recall(false);
        return;
      }
      // The owner stood it at its special position: it is set down.
      if (!(flags_ & kFlagFollowsJoint)) {
        hideAtMotionEnd_ = 0;
        motionStep_ = 1;
        if (partner_) partner_->setVisible(true, false, ownerSlot_);
        float distance = 0.0f;
        slideValues(runTime_, distance);
        phase_ = kSetDown;
      }
      break;
    case kSetDown: {
      angles_ = owner->getRotation();
      extraOffset_ = ovn::math::clearW(
          ovn::math::transform3x3(placementOffset_, ovn::math::makeRotationFromAngles(owner->getRotation())));
      direction_ = ovn::math::clearW(owner->getForward());
      if (!attacking && authority) {
        recall(false);
        return;
      }
      break;
    }
    case kSliding: slide(dt, authority); break;
    case kEnding:
      if (motionStep_ == kStepEndDone) {
        recall(false);
        return;
      }
      break;
    default: break;
  }
  CharaPartsModel::update(dt);
  if (partner_) partner_->updateTransform(dt, false);
  if (!ownerHoldsAction(*owner)) recall(false);
}

void PartsThrownWeapon::slide(float dt, bool authority) {
  const float startY = position_.y;
  // A face ahead of the weapon as drawn stops it where it meets it; it
  // still falls along it.
  Vector4 move = direction_ * (speed_ * dt);
  const Vector4 drawn{position_.x + extraOffset_.x, position_.y, position_.z + extraOffset_.z, 0.0f};
  move = move * freeShare(drawn, move);
  position_.x += move.x;
  position_.y += move.y + fallSpeed_ * dt;
  position_.z += move.z;
  runTime_ -= dt;
  if (runTime_ <= 0.0f && authority) {
    phase_ = kEnding;
    motionStep_ = 10;
    return;
  }
  fallSpeed_ = 0.0f;
  // The ground is probed under the weapon as drawn (its offset from the
  // placement ahead of the owner), from above where it was before this
  // step, so that neither a ledge passed under the weapon nor a fall
  // through a floor within one step goes unseen.
  const float x = position_.x + extraOffset_.x;
  const float z = position_.z + extraOffset_.z;
  const Vector4 from{x, std::max(startY, position_.y) + 1.0f, z, 0.0f};
  const Vector4 to{x, position_.y - 2.0f, z, 0.0f};
  jux::CollisionHit hit;
  if (stageBelow(from, to, hit) && position_.y - hit.position.y < kGroundReach) {
    // Along the surface, so the weapon follows slopes.
    const Vector4 n = hit.normal;
    direction_ = ovn::math::clearW(ovn::math::cross3(n, ovn::math::cross3(direction_, n)));
    // Ground above the weapon (it sank into a rise or fell past the
    // floor): it stands on it. Within the ray's noise it stays, so the
    // noise does not lift it step by step.
    if (hit.position.y > position_.y + kSinkTolerance) position_.y = hit.position.y;
    return;
  }
  direction_.y = 0.0f;
  direction_ = ovn::math::normalize3(direction_);
  facesMovement_ = 0;
  fallSpeed_ = kFallSpeed;
}

void PartsThrownWeapon::runMotionStep() {
  const ActorBase* owner = weaponActorOf(liveOwner());
  const bool authority = owner && !owner->isNetworkDriven();
  switch (motionStep_) {
    case 1:
      if (authority) playMotion(recordName(1), true);
      playEffect(kEffectStart, kEffectId);
      motionStep_ = 2;
      break;
    case 2:
      if (authority) playMotion(recordName(3), true);
      playEffect(kEffectRun, kEffectId);
      motionStep_ = 3;
      break;
    case 10:
      if (authority) playMotion(recordName(5), false);
      playEffect(kEffectEnd, kEffectId);
      motionStep_ = 11;
      break;
    case 11: {
      // An end motion the model cannot play counts as none: the weapon
      // would wait for it forever.
      const char* name = recordName(5);
      const std::int32_t motion = name ? MotionTable::findPartsIndex(name) : -1;
      if (motion < 0 || !model_.hasMotion(motion) || model_.isMotionEnd(0)) motionStep_ = kStepEndDone;
      break;
    }
    default: break;
  }
}

bool PartsThrownWeapon::playMotion(const char* name, bool loop) {
  const std::int32_t motion = name ? MotionTable::findPartsIndex(name) : -1;
  if (motion < 0 || !model_.hasMotion(motion)) return false;
  model_.playMotion(0, motion, 1.0f, 0.0f, -1.0f, loop, true);
  model_.setMotionFrame(0, 0.0f);
  model_.setMotionSpeed(0, 1.0f);
  return true;
}

void PartsThrownWeapon::playEffect(std::int32_t kind, std::int32_t id) {
  const char* name = nullptr;
  switch (kind) {
    case kEffectStart: name = recordName(2); break;
    case kEffectRun: name = recordName(4); break;
    case kEffectEnd: name = recordName(6); break;
    case kEffectReturn: name = returnEffect(); break;
    default: return;
  }
  playNamedEffect(*this, liveOwner(), name, &model_, id);
}

void PartsThrownWeapon::stopEffects(std::int32_t id) { stopPartEffects(*this, id, false); }

// ---- PartsChargeRide -----------------------------------------------------------------------

PartsChargeRide::~PartsChargeRide() {
  // A slot rebuilt under a riding hero does not leave it shifted.
  if (state_ == kCharging) {
    if (PartsOwner* owner = liveOwner()) owner->partsOwnerSetRiding(false);
  }
  stopPartEffects(*this, kWeaponAllEffects, false);
}

void PartsChargeRide::clearGlow() { setColour(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f); }

void PartsChargeRide::startCharge(float seconds, std::int32_t attackId, bool send) {
  if (isVisible() && attackId_ >= 0) {
    endCharge(true);
    // The new charge rides on: the old one's fade-out would hide the part
    // under it.
    fadePending_ = 0;
  }
  PartsOwner* owner = liveOwner();
  if (!owner) {
    endCharge(false);
    return;
  }
  timeLeft_ = seconds;
  attackId_ = attackId;
  state_ = kCharging;
  effectOn_ = 0;
  speed_ = kStartSpeed;
  acceleration_ = kAcceleration;
  const Vector4 at = owner->partsOwnerPosition();
  startPoint_ = Vector4{at.x, at.y + kSetDownHeight, at.z, 0.0f};
  flags_ &= ~kFlagFollowsJoint;
  forward_ = ovn::math::clearW(ovn::math::makeRotationFromAngles(angles_).row[2]);
  travel_ = Vector4{};
  owner->partsOwnerSetRideOffset(travel_);
  owner->partsOwnerSetRiding(true);
  heightBase_ = position_.y;
  if (send) pendingEvent_ = 1;
  clearGlow();
}

void PartsChargeRide::fade(bool show, bool silent) {
  fadeShow_ = show ? 1 : 0;
  fadeDelay_ = kFadeDelay;
  fadePending_ = 1;
  if (!silent) playNamedEffect(*this, liveOwner(), show ? appearEffect() : vanishEffect(), &model_, kFadeEffectId);
  if (!show && effectOn_) {
    effectOn_ = 0;
    stopPartEffects(*this, kChargeEffectId, !silent);
  }
  setColour(Vector4{1.0f, 1.0f, 1.0f, 0.3f}, 0.6f);
}

void PartsChargeRide::setVisible(bool visible, bool force, std::int32_t slot) {
  fadePending_ = 0;
  if (!visible) {
    clearGlow();
    flags_ |= kFlagFollowsJoint;
  }
  CharaPartsModel::setVisible(visible, force, slot);
}

void PartsChargeRide::update(float dt) {
  PartsOwner* owner = liveOwner();
  if (!owner) return;
  ActorBase* actor = weaponActorOf(owner);
  if (fadePending_) {
    fadeDelay_ -= dt;
    if (fadeDelay_ <= 0.0f) {
      fadePending_ = 0;
      clearGlow();
      // A peer's copy takes its visibility from the owner's snapshot.
      if (actor && actor->getControllerKind() == kNetworkController) {
        flags_ |= kFlagFollowsJoint;
      } else {
        setVisible(fadeShow_ != 0, false, ownerSlot_);
      }
    }
  }
  if (state_ == kCharging) {
    if (isVisible() && !effectOn_) {
      playNamedEffect(*this, owner, chargeEffect(), &model_, kChargeEffectId);
      effectOn_ = 1;
    }
    forward_ = ovn::math::clearW(ovn::math::makeRotationFromAngles(angles_).row[2]);
    // Each step moves by the speed before it rises. The hero is drawn as
    // far as the part got: a wall stops both.
    travel_.z += drive(speed_ * dt);
    speed_ += acceleration_ * dt;
    timeLeft_ -= dt;
    if (timeLeft_ <= 0.0f) {
      endCharge(false);
    } else {
      owner->partsOwnerSetRideOffset(Vector4{travel_.x, position_.y - heightBase_, travel_.z, 0.0f});
    }
  } else if (state_ == kEndEffect) {
    playNamedEffect(*this, owner, endEffect(), owner->partsOwnerModel(), kChargeEffectId);
    state_ = kIdle;
  }
  CharaPartsModel::update(dt);
  if (!actor || !ownerHoldsAction(*actor)) endCharge(true);
}

float PartsChargeRide::drive(float distance) {
  if (!jux::CollisionManager::instance_) {
    position_ = ovn::math::add(position_, forward_ * distance);
    return distance;
  }
  // In pieces, each on the ground it reaches: a slope that rises or falls
  // by more than the sweep reaches within one fast frame is still
  // followed, neither driven into nor left in the air.
  std::int32_t pieces = 1;
  if (distance > kDrivePiece) {
    pieces = std::min(kMostDrivePieces, static_cast<std::int32_t>(std::ceil(distance / kDrivePiece)));
  }
  const float piece = distance > 0.0f ? distance / static_cast<float>(pieces) : 0.0f;
  float driven = 0.0f;
  for (std::int32_t i = 0; i < pieces; ++i) {
    // A face too high to climb ends the drive where the part meets it.
    const float share = freeShare(position_, forward_ * piece);
    position_ = ovn::math::add(position_, forward_ * (piece * share));
    driven += piece * share;
    followGround();
    if (share < 1.0f) break;
  }
  return driven;
}

void PartsChargeRide::followGround() {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return;
  sweepFrom_ = Vector4{position_.x, position_.y + kSweepAbove, position_.z, 0.0f};
  sweepTo_ = Vector4{position_.x, position_.y - kSweepBelow, position_.z, 0.0f};
  jux::CollisionHitList hits;
  if (!collision->sweepSphereAll(sweepFrom_, sweepTo_, kWeaponStageMask, kSweepRadius, nullptr, &hits)) return;
  // The nearest ground within reach. A roof over the part or the top of a
  // step too high is passed over, so the ground under it is still
  // followed. A face is no ground (the sphere meets a step's face before
  // its top), or every step would be climbed from where its face was
  // touched. On an edge the top is the contact raised by the rounding its
  // tilt leaves below it, so a step of 1 is not climbed at its edge.
  for (std::uint32_t i = 0; i < hits.count(); ++i) {
    const jux::CollisionHit& hit = hits.at(i);
    if (hit.normal.y < kGroundNormal) continue;
    const float top = hit.position.y + kEdgeRounding * (1.0f - hit.normal.y);
    if (top - position_.y >= kClimb - kTopTolerance) continue;
    position_.y = hit.position.y;
    return;
  }
}

void PartsChargeRide::endCharge(bool quiet) {
  if (state_ == kIdle) return;
  state_ = kIdle;
  PartsOwner* owner = liveOwner();
  ActorBase* actor = weaponActorOf(owner);
  if (actor && (actor->getClassBits() & ActorBase::kClassHero)) {
    timeLeft_ = 0.0f;
    AttackSet* attacks = owner->partsOwnerAttackSet();
    if (attackId_ >= 0) {
      if (attacks) attacks->list().remove(attackId_);
      attackId_ = -1;
    }
    if (attacks && actor->getControllerKind() == kNetworkController) attacks->list().removeAll();
    owner->partsOwnerSetRiding(false);
    if (auto* model = dynamic_cast<ActorSimpleModel*>(actor)) {
      model->setPartShown(false, kWeaponA);
      model->setPartShown(false, kWeaponB);
    }
    actor->warpTo(startPoint_);
    if (!quiet) state_ = kEndEffect;
  }
  fade(false, quiet);
  clearGlow();
}

std::uint8_t PartsChargeRide::takeNetworkEvent() {
  const std::uint8_t event = pendingEvent_;
  pendingEvent_ = 0;
  return event;
}

void PartsChargeRide::applyNetworkEvent(std::uint8_t event, std::uint8_t) {
  if (event != 0) startCharge(kPeerChargeTime, -1, false);
}

void PartsChargeRide::cancel() {
  // A reset hero is not left drawn where the charge had taken it.
  if (state_ == kCharging) {
    if (PartsOwner* owner = liveOwner()) owner->partsOwnerSetRiding(false);
  }
  state_ = kIdle;
  attackId_ = -1;
  fadePending_ = 0;
  effectOn_ = 0;
  clearGlow();
  followAttachNode();
  stopPartEffects(*this, kWeaponAllEffects, false);
}

}  // namespace vask

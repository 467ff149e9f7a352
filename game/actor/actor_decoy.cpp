/*
 * Loads the decoy in small steps, then moves it through several passes of a frame that share
 * walkDirection_, lifetime_ and the hop values. updateModel turns walk and hop into a target for
 * the move collision; postUpdate takes back the resolved position, builds the model's matrix from
 * it and turns the walk at walls; animate swings the body after the walk. setAppear is the switch
 * for showing and hiding: registerStates uses it to start hidden, and update uses it when the
 * lifetime runs out.
 */
#include "game/actor/actor_decoy.h"

#include <cmath>
#include <numbers>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/ui/game_timers.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

constexpr float kDegree = 2.0f * std::numbers::pi_v<float> / 360.0f;
// 300 degrees a second, as a step per frame of dt.
constexpr float kTurnRate = kDegree * 10.0f * 30.0f;
constexpr float kSwayAmplitude = kDegree * 30.0f;
constexpr float kHopDecay = 2.5f;
constexpr std::uint32_t kModelFlags = 0x252;
constexpr std::uint32_t kEffectKey = 0x120;
// The shared flags bit a placed decoy sets (nothing reads it).
constexpr std::uint32_t kPlacedFlag = 0x2;
constexpr const char* kAppearEffect = "xb_cord_st_decoy_000_00";
constexpr const char* kVanishEffect = "xb_cord_st_decoy_000_01";
constexpr const char* kVanishCue = "SYS_CC_DECOY_DISAPPEAR";

}  // namespace

Actor_Decoy* Actor_Decoy::create(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("Actor_Decoy") Actor_Decoy(parent);
}

Actor_Decoy::Actor_Decoy(ovn::TaskBase* parent)
    : ActorBase(parent, "Actor_Decoy", kCategoryDecoy), collisionOwner_{1, this} {
  classBits_ |= kClassDecoy;
  charaId_ = kCharaId;
}

Actor_Decoy::~Actor_Decoy() {
  // The shapes were built with pointers to this actor and its collisionOwner_, so they go before
  // anything else; the definition goes last because record_ came from it.
  deleteCollisions();
  if (model_) ovn::memory::destroyTagged(model_);
  model_ = nullptr;
  definition_.release(false);
}

// ---- Set-up ------------------------------------------------------------------------------------

bool Actor_Decoy::query() {
  // One step a call. With the definition and the model ready at the first look, the calls run
  // load, record, model, motions, skeleton, finish, so the sixth returns true; later calls stay in
  // the default case.
  switch (setupStep_) {
    case 0:
      definition_.load(kDefinitionPath);
      setupStep_ = 1;
      return false;
    case 1:
      if (definition_.isLoading()) return false;
      // A null record here falls into buildModel's step branch, which returns false at once
      // because record_ is still null, so set-up moves on either way.
      buildModel(definition_.record());
      setupStep_ = 2;
      return false;
    case 2:
      if (buildModel(nullptr)) return false;
      registerStates();
      setupStep_ = 3;
      return true;
    default:
      return true;
  }
}

bool Actor_Decoy::buildModel(const ChrData* record) {
  if (record) {
    record_ = record;
    setActive(false);
    collisionRadius_ = record->collision[0];
    collisionHeight_ = record->collision[1];
    scale_ = Vector4{record->scale[0], record->scale[1], record->scale[2], record->scale[3]};
    buildStep_ = 0;
    return false;
  }
  // A definition that could not be read, or names no model file, builds no
  // model (and asks for no load); the decoy still gets its collisions.
  if (!record_ || record_->modelPath.empty()) return false;
  switch (buildStep_) {
    case 0:
      model_ = ovn::memory::createTagged<AnimatedModel>("MODEL", ovn::memory::getHeap(0), kModelFlags);
      if (model_) model_->loadModel(record_->modelPath.c_str(), 0);
      buildStep_ = 1;
      return true;
    case 1:
      if (model_ && model_->update()) return true;
      // File and name alternate; a name the motion table lacks gives slot
      // -1, which the model ignores.
      for (std::uint32_t i = 0; model_ && i + 1 < record_->motions.count(); i += 2) {
        // An unpaired last string is dropped: with five strings the pairs 0-1 and 2-3 load and
        // string 4 is left out.
        model_->loadMotion(MotionTable::findIndex(record_->motions[i + 1].c_str()), record_->motions[i].c_str(),
                           false);
      }
      buildStep_ = 2;
      return true;
    case 2:
      if (model_ && !record_->skeletonPath.empty()) model_->loadSkeleton(record_->skeletonPath.c_str());
      buildStep_ = 3;
      return true;
    default:
      return false;
  }
}

void Actor_Decoy::deleteCollisions() {
  delete moveCollision_;
  moveCollision_ = nullptr;
  delete damageCollision_;
  damageCollision_ = nullptr;
}

void Actor_Decoy::createCollisions() {
  deleteCollisions();
  // Both capsules stand on the same offset with the definition's size.
  CollisionDesc desc;
  desc.ownerRef = &collisionOwner_;
  desc.offset = Vector4{0.0f, 0.25f, 0.0f, 0.0f};
  desc.radius = collisionRadius_;
  desc.height = collisionHeight_;
  desc.filterGroup = 4;
  desc.filterMask = 15;
  moveCollision_ = new ("MoveCollision") CharaMoveCollisionNormal(this, desc);
  // The descriptor is reused, so these two may change only after the move collision has been built
  // from it.
  desc.filterGroup = 128;
  desc.filterMask = 0;
  damageCollision_ = new ("damageCollision") CharaDamageCollisionNormal(this, desc);
  warpTo(position_);
}

void Actor_Decoy::registerStates() {
  createCollisions();
  // After createCollisions, so that the hide also switches the new shapes off.
  setAppear(false, false, nullptr, nullptr, 0.0f);
  lifetime_ = 0.0f;
}

// ---- Appearance --------------------------------------------------------------------------------

void Actor_Decoy::playEffect(const char* name) const {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(ovn::crc32String(name), found) || !found.container) return;
  const float at[4] = {position_.x, position_.y + 0.2f, position_.z, position_.w};
  const float rotation[4] = {rotation_.x, rotation_.y, rotation_.z, rotation_.w};
  found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), this, nullptr, at, rotation,
                                          1.0f, static_cast<std::int32_t>(kEffectKey),
                                          static_cast<std::uint32_t>(getEffectFlags()), 1.0f);
}

void Actor_Decoy::setAppear(bool appear, bool withSound, const Vector4* position, const Vector4* rotation,
                            float lifetime) {
  // Read before setActive below changes it: hiding a decoy that is already inactive plays neither
  // the effect nor the cue.
  const bool wasActive = isActorActive();
  setCollisionEnabled(appear);
  setPresent(appear);
  if (position && rotation) {
    rotation_ = *rotation;
    rotationOffset_ = Vector4{};
    const Matrix4 turn = ovn::math::makeRotationFromAngles(*rotation);
    // The turned forward axis with its height removed, so the walk stays level; a rotation about
    // the vertical alone leaves its length at 1.
    walkDirection_ = Vector4{turn.row[2].x, 0.0f, turn.row[2].z, 0.0f};
    warpTo(*position);
  }
  // An expired timer makes the next postUpdate that is not held probe for a wall at once, so a
  // decoy placed facing one turns away early.
  wallCheckTimer_ = 0.0f;
  riseSpeed_ = kHopSpeed;
  riseOffset_ = 0.0f;
  flags_ |= kPlacedFlag;
  lifetime_ = lifetime;
  if (appear) {
    playEffect(kAppearEffect);
  } else if (wasActive) {
    playEffect(kVanishEffect);
    // The cue plays even when the effect is not resident.
    ActorManager* manager = ActorManager::getInstance();
    ActorBase* player = withSound && manager ? manager->getPlayerActor(false) : nullptr;
    if (player) player->playVoice(0, kVanishCue, nullptr, 1.0f, 0);
  }
  setActive(appear);
}

// update returns early while held_ is set, so lifetime_ does not run down during a hold.
void Actor_Decoy::setHeld(bool held) {
  held_ = held ? 1 : 0;
  setCollisionEnabled(!held);
}

void Actor_Decoy::setCollisionEnabled(bool on) {
  if (moveCollision_) moveCollision_->setActive(on);
  if (damageCollision_) damageCollision_->setActive(on);
}

bool Actor_Decoy::hook45() { return moveCollision_ && moveCollision_->isActive(); }

ModelObject* Actor_Decoy::getModelObject(std::int32_t) { return model_; }

void Actor_Decoy::resetAll() {
  reset();
  resetExtra();
}

void Actor_Decoy::warpTo(const Vector4& position) {
  ActorBase::warpTo(position);
  // Without this the next postUpdate would copy the old resolved position back over position_.
  if (moveCollision_) moveCollision_->warp(position, true);
  if (damageCollision_) damageCollision_->place(position);
}

void Actor_Decoy::onLanded() {
  // A landing reported while the hop still rises is ignored; otherwise ground contact at take-off
  // would restart the hop over and over.
  if (riseSpeed_ > 0.0f) return;
  riseSpeed_ = kHopSpeed;
  riseOffset_ = 0.0f;
}

// ---- The frame ---------------------------------------------------------------------------------

void Actor_Decoy::update(float dt) {
  if (!isActorActive() || held_) return;
  const float scaled = dt * frameTimeScale_;
  ActorBase::update(scaled);
  lifetime_ = GameTimer::remainingAfter(lifetime_, scaled);
  // The hide makes the actor inactive, so the test above stops later calls and the vanishing plays
  // once.
  if (lifetime_ <= 0.0f) setAppear(false, true, nullptr, nullptr, 0.0f);
}

void Actor_Decoy::animate(float dt) {
  if (!isActorActive() || held_) return;
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->step(dt);
  if (model_ && isPresent()) model_->animate(dt);
  Vector4 angles = walkDirection_;
  ovn::math::directionToAngles(angles);
  // At 60 frames a second the step is 300 / 60 = 5 degrees, so the body turns gradually after a
  // wall has changed the walk at once.
  rotation_.y = turnAngleToward(rotation_.y, angles.y, kTurnRate * dt);
}

void Actor_Decoy::updateModel(float dt) {
  if (held_) return;
  const float scaled = dt * frameTimeScale_;
  // A swing of two seconds driven by the remaining lifetime: 2.5 seconds left gives sin(2.5 pi) =
  // 1, the full 30 degrees, and 1.5 left gives -30. It goes into rotationOffset_, so rotation_ and
  // the walk are untouched.
  rotationOffset_.y = std::sin(lifetime_ * std::numbers::pi_v<float>) * kSwayAmplitude;
  if (!model_ || !model_->isReady() || !isActorActive()) return;
  Vector4 target = position_;
  target.x += walkDirection_.x * scaled * walkSpeed_;
  target.z += walkDirection_.z * scaled * walkSpeed_;
  riseSpeed_ = std::fmax(riseSpeed_ - kHopDecay * scaled, 0.0f);
  riseOffset_ += riseSpeed_ * scaled;
  target.y += riseOffset_;
  if (moveCollision_ && moveCollision_->isActive()) {
    // Grounded once the hop has spent its rise.
    moveCollision_->setGravityOn(riseSpeed_ <= 0.0f);
    moveCollision_->update(dt, scaled, target);
  } else {
    position_ = target;
  }
}

void Actor_Decoy::postUpdate(float dt) {
  if (held_) return;
  if (moveCollision_ && moveCollision_->isActive()) {
    position_ = *moveCollision_->getResolvedPosition();
    if (damageCollision_ && damageCollision_->isActive()) damageCollision_->place(position_);
  }
  hook161();
  if (model_) {
    const Matrix4 turn = ovn::math::makeRotationFromAngles(rotation_ + rotationOffset_);
    const Matrix4 tilt =
        ovn::math::matrixFromQuaternion(ovn::math::quaternionFromTo(Vector4{0.0f, -1.0f, 0.0f, 0.0f}, getDownVector()));
    Matrix4 scaledTurn = turn;
    scaledTurn.row[0] = turn.row[0] * scale_.x;
    scaledTurn.row[1] = turn.row[1] * scale_.y;
    scaledTurn.row[2] = turn.row[2] * scale_.z;
    // Vectors are rows here, so the scale acts first, then the turn, then the tilt; the
    // translation is written afterwards so that the tilt does not rotate it.
    Matrix4 world = ovn::math::matrixMultiply(scaledTurn, tilt);
    world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
    model_->setWorldMatrix(world);
  }
  // The wall probe: half a metre behind to a metre ahead, knee high; a hit
  // reflects the walk about the wall's normal.
  wallCheckTimer_ -= dt;
  if (wallCheckTimer_ > 0.0f) return;
  wallCheckTimer_ = kWallCheckInterval;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return;
  const Vector4 from = moveCollision_ ? *moveCollision_->getResolvedPosition() : position_;
  // Starting behind the decoy lets the ray still cross a wall it is pressed against.
  const Vector4 start = from - walkDirection_ * 0.5f + Vector4{0.0f, 0.5f, 0.0f, 0.0f};
  const Vector4 end = start + walkDirection_ * 1.5f;
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(start, end, 3, nullptr, &hits) || hits.count() == 0) return;
  const Vector4 n = hits.at(0).normal;
  // Reflection is d - 2(d.n)n: walk (0, 0, 1) against normal (0.6, 0, -0.8) gives along = -1.6 and
  // a new walk of (0.96, 0, -0.28).
  const float along = 2.0f * ovn::math::dot3Scalar(walkDirection_, n);
  walkDirection_ = ovn::math::normalize3(walkDirection_ - n * along);
  walkDirection_.y = 0.0f;
  walkDirection_.w = 0.0f;
}

void Actor_Decoy::drawBody(float) {
  if (!held_ && isPresent() && model_) model_->draw(0.0f);
}

}  // namespace vask

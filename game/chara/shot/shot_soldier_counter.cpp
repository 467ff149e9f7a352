/*
 * Runs six small state machines, one per soldier, from postUpdate. Each soldier holds a pooled
 * model handle and three effect handles, and updateSoldier carries it from waiting through
 * starting, walking and leaving to gone. startSoldier fills in the place, direction and stop
 * height that the walk relies on, so it has to succeed before any later state. Both ways of ending
 * meet in dismissSoldiers, which must stop the effects and return the models.
 */
#include "game/chara/shot/shot_soldier_counter.h"

#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr std::uint16_t kShotSoldierCounterStageMask = 3;
// Parking place for models and effects that should not be seen. Parked models are still drawn by
// drawHook, so only the distance hides them.
constexpr Vector4 kHidden{10000.0f, -10000.0f, 10000.0f, 0.0f};
// Seconds between the soldiers' start delays.
constexpr float kDelayStep = 0.06f;
// The soldiers' walking motion.
constexpr std::int32_t kWalkMotion = 2;
const std::uint32_t kSoldierModelId = ovn::crc32String(Shot_SoldierCounter::kSoldierModel);
const std::uint32_t kEffects[3] = {ovn::crc32String("xb_ch014_act_005_00"), ovn::crc32String("xb_ch014_act_005_02"),
                                   ovn::crc32String("xb_ch014_act_005_01")};

}  // namespace

Shot_SoldierCounter::Shot_SoldierCounter(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  std::int32_t remaining[kSoldierCount] = {0, 1, 2, 3, 4, 5};
  std::int32_t left = kSoldierCount;
  // Draws without repeats: the chosen entry is removed and the rest close up. If the first two
  // picks are both 2, the first soldier gets 2 (0.12 s) and the second gets 3 (0.18 s), as 3 has
  // moved into that place.
  for (CounterSoldier& s : soldiers_) {
    const std::int32_t pick = ovn::randomInt(left - 1);
    s.timer = static_cast<float>(remaining[pick]) * kDelayStep;
    for (std::int32_t k = pick; k + 1 < left; ++k) remaining[k] = remaining[k + 1];
    --left;
  }
}

Shot_SoldierCounter::~Shot_SoldierCounter() { releaseSoldiers(); }

// Clearing the handle makes a second call do nothing. That matters because the destructor calls
// this again after a normal end.
void Shot_SoldierCounter::releaseSoldiers() {
  for (CounterSoldier& s : soldiers_) {
    if (s.model) releaseShotModel(s.model);
    s.model = 0;
  }
}

Vector4 Shot_SoldierCounter::yawFacing() const {
  // Half-angle quaternion about the y axis; pitch is ignored. A yaw of 90 degrees gives about (0,
  // 0.707, 0, 0.707).
  return Vector4{0.0f, std::sin(rotation_.y * 0.5f), 0.0f, std::cos(rotation_.y * 0.5f)};
}

void Shot_SoldierCounter::onEnd(bool /*silent*/, std::int32_t /*endKind*/) { dismissSoldiers(); }

void Shot_SoldierCounter::onHandleReleased() {
  dismissSoldiers();
  ShotBase::onHandleReleased();
}

void Shot_SoldierCounter::dismissSoldiers() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (CounterSoldier& s : soldiers_) {
    // Handles are forgotten even when there is no effect manager, so none is stopped twice.
    for (std::uint32_t& handle : s.effects) {
      if (handle && effects) effects->stop(this, static_cast<std::int32_t>(handle), false);
      handle = 0;
    }
  }
  releaseSoldiers();
}

void Shot_SoldierCounter::postUpdate(float dt) {
  ShotBase::postUpdate(dt);
  // An ending shot has given its soldiers back: none starts again.
  if (isDead() || (flags2_ & kShotEnding)) return;
  // A step of 0 holds the running delays and keeps walkers in place.
  if (isFrozen()) dt = 0.0f;
  for (std::int32_t i = 0; i < kSoldierCount; ++i) {
    updateSoldier(soldiers_[i], i, dt);
    // startSoldier ends the shot when it gets no model, so the soldiers after it must not start in
    // the same pass.
    if (flags2_ & kShotEnding) return;
  }
}

void Shot_SoldierCounter::updateSoldier(CounterSoldier& s, std::int32_t index, float dt) {
  // The handle is looked up anew on each update. Without a model the states still advance; just
  // the model and effect work is skipped.
  AnimatedModel* m = s.model ? shotModel(s.model) : nullptr;
  switch (s.state) {
    case kWaiting:
      s.timer -= dt;
      if (s.timer <= 0.0f) {
        if (!startSoldier(s, index)) return;
        showEffect(s, kStartEffect, &s.position, false);
      }
      break;
    // startSoldier leaves the timer at 0, so this state lasts until the next update. The start
    // effect is thus begun before the model appears.
    case kStarting:
      s.timer -= dt;
      if (s.timer <= 0.0f) {
        s.state = kWalking;
        if (m) placeModel(m, s.position, s.rotation);
      }
      showEffect(s, kStartEffect, nullptr, false);
      break;
    case kWalking: {
      if (m) m->animate(dt);
      // The walk is a straight line along the joint's facing, so a soldier gets lower only if that
      // facing points downward.
      s.position = s.position + s.direction * (s.speed * dt);
      if (m) placeModel(m, s.position, s.rotation);
      showEffect(s, kWalkEffect, &s.position, true);
      if (s.position.y <= s.stopHeight) {
        s.state = kLeaving;
        s.timer = 0.0f;
        if (s.effects[kWalkEffect]) {
          if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
            effects->stop(this, static_cast<std::int32_t>(s.effects[kWalkEffect]), false);
          }
          // Cleared so that dismissSoldiers does not stop the same effect again.
          s.effects[kWalkEffect] = 0;
        }
        // Flattened before it is normalised, so the end point lies a full 2 units away on the
        // level however steep the walk was.
        Vector4 ahead = s.direction;
        ahead.y = 0.0f;
        ahead.w = 0.0f;
        s.endPoint = s.position + math::normalize3(ahead) * 2.0f;
        s.endPoint.y = groundHeightAt(s.endPoint);
        showEffect(s, kEndEffect, &s.endPoint, false);
      }
      break;
    }
    // The timer was set to 0 on entry, so the model is parked on the next update. It stays
    // acquired until the shot gives back all the soldiers.
    case kLeaving:
      s.timer -= dt;
      if (s.timer <= 0.0f) {
        if (m) placeModel(m, kHidden, yawFacing());
        s.state = kGone;
      }
      break;
    case kGone:
      showEffect(s, kEndEffect, nullptr, false);
      break;
    default:
      break;
  }
}

// Acquires the model first and changes the state only once there is one. Without an owner no model
// is acquired either, and the shot ends in the same way.
bool Shot_SoldierCounter::startSoldier(CounterSoldier& s, std::int32_t index) {
  if (ActorBase* owner = ownerActor()) s.model = acquireShotModel(owner, kSoldierModelId);
  AnimatedModel* m = s.model ? shotModel(s.model) : nullptr;
  if (!m) {
    end(false, kEndExpired);
    return false;
  }
  const jux::animation::AnimationController* soldierJoints = m->controller();
  if (soldierJoints && soldierJoints->getJointCount() > 1) {
    m->stopMotion(0);
    m->changeMotion(0, kWalkMotion, 1.0f, true, true);
  }
  // Kept out of sight until the change to walking places it at its joint.
  placeModel(m, kHidden, yawFacing());
  s.timer = 0.0f;
  s.state = kStarting;
  s.speed = ovn::randomFloatRange(18.0f, 20.0f);

  // The soldier starts at its joint of the shot's own model: the joint's
  // entry is relative to the model's origin.
  s.position = Vector4{};
  s.rotation = Vector4{};
  AnimatedModel* own = model();
  jux::animation::AnimationController* joints = own ? own->controller() : nullptr;
  // Soldier 0 uses joint 2 and soldier 5 uses joint 7. If the joint is missing, the cleared
  // position and rotation above stand.
  const std::int32_t joint = index + 2;
  if (joints && joint < joints->getJointCount()) {
    if (const jux::animation::JointTransform* entry = joints->getJointMotion(joints->trackOfJoint(joint))) {
      s.position = position_ + Vector4{entry->translation.x, entry->translation.y, entry->translation.z, 0.0f};
      s.rotation = entry->rotation;
    }
  }
  s.position.w = 0.0f;
  s.stopHeight = stopHeightAt(s.position);
  // The model's local +z axis, turned by the joint's rotation, is the walking direction.
  s.direction = rotateByQuaternion(s.rotation, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  s.direction.w = 0.0f;
  for (std::uint32_t& handle : s.effects) handle = 0;
  s.endPoint = s.position;
  return true;
}

void Shot_SoldierCounter::placeModel(AnimatedModel* m, const Vector4& position, const Vector4& rotation) {
  math::Matrix4 world = math::matrixFromQuaternion(rotation);
  // The translation goes into row 3, over the pure rotation matrix.
  world.row[3] = Vector4{position.x, position.y, position.z, 1.0f};
  m->setWorldMatrix(world);
  m->update();
}

void Shot_SoldierCounter::showEffect(CounterSoldier& s, std::int32_t slot, const Vector4* position, bool followJoint) {
  AnimatedModel* m = s.model ? shotModel(s.model) : nullptr;
  if (!m) return;
  Vector4 angles;
  if (followJoint) {
    // Only the joint's angles are used; the place always comes from the caller.
    Vector4 at;
    getModelNodePosAngles(m, 1, at, angles);
  }
  std::uint32_t& handle = s.effects[slot];
  // A handle of 0 means the slot has not started, so the first call plays and later ones adjust. A
  // null position then leaves a running effect where it is.
  if (!handle) {
    handle = playEffect(kEffects[slot], nullptr, position ? *position : kHidden, angles, modelScale_.x);
    return;
  }
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  if (position) effects->setPosition(this, static_cast<std::int32_t>(handle), *position);
  if (followJoint) effects->setRotation(this, static_cast<std::int32_t>(handle), angles);
}

float Shot_SoldierCounter::stopHeightAt(const Vector4& p) const {
  // The probe point lies 4 units farther from the world origin in x and z, at the same height as
  // p.
  const Vector4 q = p + math::normalize3(Vector4{p.x, 0.0f, p.z, 0.0f}) * 4.0f;
  // The stop height never exceeds the start height. With ground at 1, a start at 5 stops at 3.3,
  // while a start at 2 has its stop height at 2.
  return std::fmin(groundHeightAt(q) + 2.3f, q.y);
}

// Looks at most 10 units straight down. No collision world and no hit both give 0, which callers
// use as a ground height.
float Shot_SoldierCounter::groundHeightAt(const Vector4& p) {
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  if (!world ||
      !world->rayTestNearest(p, p - Vector4{0.0f, 10.0f, 0.0f, 0.0f}, kShotSoldierCounterStageMask, nullptr, &hits)) {
    return 0.0f;
  }
  return hits.at(0).position.y;
}

void Shot_SoldierCounter::drawHook(float dt) {
  for (const CounterSoldier& s : soldiers_) {
    if (AnimatedModel* m = s.model ? shotModel(s.model) : nullptr) m->draw(dt);
  }
}

}  // namespace vask

/*
 * Cycles strikes through placing, falling and standing, and lays a delayed wave attack for a
 * group. In updateModel the firing state restarts one group per interval and hands its number and
 * origin to the wave timer, which calls addWave once the fall time has passed; the ending state
 * stops one group per interval until no strike is active. checkExpire and a failed place() both
 * switch to ending, and nothing switches back. Strikes already placed keep falling in either
 * state.
 */
#include "game/chara/shot/shot_ray.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/attack_set.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr std::uint16_t kShotRayStageMask = 3;

// Effect names of even and odd strikes.
const std::uint32_t kStartEffect[2] = {ovn::crc32String("xb_ch024_act_100_10"),
                                       ovn::crc32String("xb_ch024_act_100_11")};
const std::uint32_t kEndEffect[2] = {ovn::crc32String("xb_ch024_act_100_20"), ovn::crc32String("xb_ch024_act_100_21")};
const std::uint32_t kImpactEffect[2] = {ovn::crc32String("xb_ch024_act_103_01"),
                                        ovn::crc32String("xb_ch024_act_103_02")};

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

Shot_Ray::Shot_Ray(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : Shot_Normal(parent, tag, request) {
  speed_ = 0.0f;
  if (const ShotData data = row()) {
    interval_ = data.kindParam(1);
    height_ = finiteOr(data.kindParam(2), 0.0f);
    width_ = finiteOr(data.kindParam(3), 0.0f);
    if (data.speed() > 0.0f) fallTime_ = std::fmax(data.speed(), kShortestFall);
    // The lifetime divides the advance: one that is 0 or unlimited takes
    // the default.
    const float lifetime = data.lifetime() > 0.0f ? data.lifetime() : kDefaultLifetime;
    // A distance of 6 over a lifetime of 3 s advances 2 units per second; with a lifetime of 0 the
    // default 2 s gives 3.
    speed_ = finiteOr(data.kindParam(0) / lifetime, 0.0f);
  }
  // Starting with a full timer makes the first update with a positive dt place group 0 at once.
  intervalTimer_ = interval_;
}

Shot_Ray::~Shot_Ray() { releaseStrikes(); }

// Answering 0 whatever the base says keeps expiry from ending the shot, so updateModel can put the
// strikes out group by group.
std::int32_t Shot_Ray::checkExpire(float dt) {
  if (ShotBase::checkExpire(dt) != 0 && rayState_ != kEnding) rayState_ = kEnding;
  return 0;
}

std::int32_t Shot_Ray::liveWaveAttacks() const {
  std::int32_t n = 0;
  for (const AttackSlot& slot : slots_) n += slot.attackId != -1 ? 1 : 0;
  return n;
}

// ---- The frame ----------------------------------------------------------------------------------------

void Shot_Ray::updateModel(float dt) {
  if (isDead() || isFrozen()) return;
  move(dt);
  setPosition(position_ + displacement_);
  if (rayState_ == kFiring) {
    // The wave comes before the interval, so one laid now frees the timer for a group starting in
    // the same update. Only one wave can be pending: with an interval of 0.5 and a fall time of 1,
    // group 0 gets a wave, group 1 starts meanwhile and gets none, and group 2 gets the next.
    if (waveActive_) {
      waveTimer_ += dt;
      if (waveTimer_ >= fallTime_) {
        waveActive_ = 0;
        addWave();
      }
    }
    intervalTimer_ += dt;
    // The dt test keeps a paused update from placing a group even when the interval is 0. Excess
    // time is dropped, so a long frame places one group at most.
    if (dt > 0.0f && intervalTimer_ >= interval_) {
      intervalTimer_ = 0.0f;
      restartGroup(group_);
      if (!waveActive_) {
        waveActive_ = 1;
        waveGroup_ = group_;
        waveTimer_ = 0.0f;
        // Saved now because the shot moves on before the wave is laid.
        waveOrigin_ = position_;
      }
      group_ = (group_ + 1) % kGroups;
    }
    for (AttackSlot& slot : slots_) {
      if (slot.attackId != -1) slot.age += dt;
    }
  } else {
    intervalTimer_ += dt;
    if (dt > 0.0f && intervalTimer_ >= interval_) {
      intervalTimer_ = 0.0f;
      // group_ carries on from the firing state, so the group that has stood longest goes first. A
      // group without active strikes still uses up its turn.
      stopGroup(group_);
      group_ = (group_ + 1) % kGroups;
    }
    bool any = false;
    for (const RayStrike& s : strikes_) any = any || s.active;
    if (!any) {
      end(false, kEndExpired);
      return;
    }
  }
  fall(dt);
}

// ---- Strikes ------------------------------------------------------------------------------------------

void Shot_Ray::playStrikeEffect(std::uint32_t nameId, std::int32_t id, const RayStrike& strike) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(nameId, found)) return;
  found.container->playWithOffsetForSoundActor(static_cast<std::uint32_t>(found.index), ownerActor(), this, nullptr,
                                               &strike.position.x, &strike.rotation.x, 1.0f, id,
                                               static_cast<std::uint32_t>(effectFlags_), 1.0f);
}

void Shot_Ray::restartGroup(std::int32_t g) {
  for (std::int32_t i = g * kStrikesPerGroup; i < (g + 1) * kStrikesPerGroup; ++i) {
    if (strikes_[i].active) {
      freeSlots(g);
      // Played before place() overwrites the strike, so it shows where the strike stood. The
      // strike stays active and its start effect is not restarted; fall() moves that effect along
      // the new path.
      playStrikeEffect(kEndEffect[i & 1], endEffectId(i), strikes_[i]);
    }
    place(i);
  }
}

void Shot_Ray::stopGroup(std::int32_t g) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = g * kStrikesPerGroup; i < (g + 1) * kStrikesPerGroup; ++i) {
    RayStrike& s = strikes_[i];
    if (!s.active) continue;
    freeSlots(g);
    playStrikeEffect(kEndEffect[i & 1], endEffectId(i), s);
    if (effects) effects->stop(this, startEffectId(i), true);
    s.active = 0;
  }
}

void Shot_Ray::place(std::int32_t i) {
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  RayStrike& s = strikes_[i];
  const math::Matrix4 turn = math::makeRotationY(rotation_.y);
  const float x = ovn::randomFloatRange(-width_ / 2.0f, width_ / 2.0f);
  const float z = ovn::randomFloatRange(-kDepth / 2.0f, kDepth / 2.0f);
  Vector4 b = position_ + math::transform3x3(Vector4{x, 0.0f, z, 0.0f}, turn);
  b.w = 0.0f;
  jux::CollisionHitList hits;
  if (!world ||
      !world->rayTestNearest(b + Vector4{0.0f, height_, 0.0f, 0.0f}, b - Vector4{0.0f, kGroundReach, 0.0f, 0.0f},
                             kShotRayStageMask, nullptr, &hits)) {
    // The strike is left as it was, so one already active stands until the ending state stops its
    // group.
    rayState_ = kEnding;
    return;
  }
  const Vector4 h = hits.at(0).position;
  s.position = h + Vector4{0.0f, height_, 0.0f, 0.0f};
  s.position.w = 0.0f;
  const float x2 = ovn::randomFloatRange(-width_, width_);
  const float z2 = ovn::randomFloatRange(-kDepth, kDepth);
  // The second point takes the first hit's height without another ray; higher ground on the way is
  // met in fall().
  Vector4 t = h + math::transform3x3(Vector4{x2, 0.0f, z2, 0.0f}, turn);
  t.w = 0.0f;
  const float length = math::vectorLength3(t - s.position);
  // A strike with nowhere to fall (no height, no slant) stands landed.
  s.fallDirection = length > 0.0f ? (t - s.position) * (1.0f / length) : Vector4{0.0f, -1.0f, 0.0f, 0.0f};
  // The whole slant takes one fall time: with height 8 and the second point 6 to the side, the
  // length is 10, the direction (0.6, -0.8, 0) and, for a fall time of 1, the speed 10.
  s.fallSpeed = length / fallTime_;
  s.fallTimer = 0.0f;
  const Vector4 d = s.fallDirection;
  // a is perpendicular to d, and a quarter turn about it swings the facing away from the fall
  // line: for d = (0, -1, 0), a is (-1, 0, 0) and the turned vector lies along the Z axis.
  const Vector4 a = math::cross3(math::cross3(math::vectorUnitX(), d), d);
  constexpr float kHalf = 0.70710678f;  // sin and cos of 45 degrees
  Vector4 turned = math::transform3x3(d, math::matrixFromQuaternion(Vector4{a.x * kHalf, a.y * kHalf, a.z * kHalf, kHalf}));
  math::directionToAngles(turned);
  s.rotation = Vector4{turned.x, turned.y, 0.0f, 0.0f};
  if (!s.active) playStrikeEffect(kStartEffect[i & 1], startEffectId(i), s);
  s.active = 1;
}

void Shot_Ray::fall(float dt) {
  if (!(dt > 0.0f)) return;
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = 0; i < kStrikes; ++i) {
    RayStrike& s = strikes_[i];
    if (!s.active || !(s.fallSpeed > 0.0f)) continue;
    const Vector4 old = s.position;
    s.position = s.position + s.fallDirection * (s.fallSpeed * dt);
    s.position.w = 0.0f;
    s.fallTimer += dt;
    jux::CollisionHitList hits;
    // Testing the whole step from the old to the new position keeps a fast strike from passing
    // through ground between two frames.
    bool landed = world && world->rayTestNearest(old, s.position, kShotRayStageMask, nullptr, &hits);
    if (landed) {
      s.position = hits.at(0).position;
    } else if (s.fallTimer >= fallTime_) {
      // Its landing point lies on the ground itself, where a ray ending
      // there may miss it: the fall ends there after its fall time.
      s.position = s.position - s.fallDirection * (s.fallSpeed * (s.fallTimer - fallTime_));
      landed = true;
    }
    if (landed) {
      s.position.w = 0.0f;
      // Speed 0 marks the strike as landed, so later calls skip it. It stays active until its
      // group is placed again or stopped.
      s.fallSpeed = 0.0f;
      playStrikeEffect(kImpactEffect[i & 1], impactEffectId(i), s);
    }
    if (effects) effects->setPosition(this, startEffectId(i), s.position);
  }
}

// ---- Wave attacks -------------------------------------------------------------------------------------

void Shot_Ray::freeSlot(AttackSlot& slot) {
  if (slot.attackId != -1 && attackList_) attackList_->remove(slot.attackId);
  slot = AttackSlot{};
}

void Shot_Ray::freeSlots(std::int32_t g) {
  for (AttackSlot& slot : slots_) {
    if (slot.attackId != -1 && slot.group == g) freeSlot(slot);
  }
}

void Shot_Ray::addWave() {
  if (rayState_ == kEnding) return;
  float y = 0.0f;
  for (std::int32_t i = waveGroup_ * kStrikesPerGroup; i < (waveGroup_ + 1) * kStrikesPerGroup; ++i) {
    // With even frame steps the strikes have landed by now, since they already fall in the update
    // that places them while the wave timer starts one update later. Landings at 1.0, 1.3 and 1.6
    // put the wave at 1.3.
    y += strikes_[i].position.y;
  }
  const Vector4 at{waveOrigin_.x, y / kStrikesPerGroup, waveOrigin_.z, 0.0f};
  AttackSlot* slot = nullptr;
  for (AttackSlot& s : slots_) {
    if (s.attackId == -1) {
      slot = &s;
      break;
    }
  }
  if (!slot) {
    // The oldest gives way; attacks laid this very frame do not.
    for (AttackSlot& s : slots_) {
      if (s.age > 0.0f && (!slot || s.age > slot->age)) slot = &s;
    }
    if (!slot) return;
    // The old attack must be removed before its id is overwritten, or nothing could remove it by
    // that id afterwards.
    freeSlot(*slot);
  }
  slot->attackId = addAttack(at, rotation_, 0);
  slot->age = 0.0f;
  slot->group = waveGroup_;
}

// ---- The end ------------------------------------------------------------------------------------------

void Shot_Ray::releaseStrikes() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = 0; i < kStrikes; ++i) {
    if (!strikes_[i].active) continue;
    if (effects) effects->stop(this, startEffectId(i), false);
    strikes_[i].active = 0;
  }
  for (AttackSlot& slot : slots_) freeSlot(slot);
}

void Shot_Ray::onEnd(bool /*silent*/, std::int32_t /*endKind*/) { releaseStrikes(); }

}  // namespace vask

/*
 * Runs healing drops through a small state machine: the spawn calls queue waiting drops, and the
 * per-frame update starts them, flies them and retires them. Each drop carries its share of the
 * heal from the moment it is queued, so the way it ends does not change the amount. The owner must
 * be set before spawning, because the shares come from its maximum hit points; it is held weakly
 * and looked up again at each use. Retiring goes through one function, which the destructor
 * shares.
 */
#include "game/actor/blood_drop.h"

#include <algorithm>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/chara_status.h"
#include "game/resource/effect_pool.h"

namespace vask {

using ovn::math::Vector4;

namespace {

// Far above kArrivalDistanceSq, so a frame with no time in it can never count as an arrival.
constexpr float kFarAway = 99999.0f;
// Even at kTopSpeed this limits one step to 700 x 0.048 = 33.6 metres.
constexpr float kLongestStep = 0.048f;  // seconds; a slow frame moves no farther
constexpr float kTopSpeed = 700.0f;
constexpr float kSteerRangeSq = 25.0f;  // horizontal; closer drops steer harder
constexpr float kLeastSteer = 0.3f;

Vector4 along(const Vector4& from, const Vector4& direction, float length) {
  return Vector4{from.x + direction.x * length, from.y + direction.y * length, from.z + direction.z * length, from.w};
}

Vector4 between(const Vector4& from, const Vector4& to) {
  return Vector4{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
}

float maxHpOf(ActorBase& owner) {
  const CharaStatus* status = owner.getStatus();
  return status ? status->getMaxHp() : 0.0f;
}

}  // namespace

BloodDrop::BloodDrop(ovn::TaskBase* parent) : TaskBase(parent, kTaskName, 0, 0) {}

BloodDrop::~BloodDrop() {
  // Runs in the destructor body, while owner_ and the list still exist; finish needs both the
  // handle and this task's address.
  for (const BloodDropParticle& drop : drops_) finish(drop);
  drops_.clear();
}

void BloodDrop::setOwner(const ActorBase* actor) {
  if (actor) {
    owner_ = actor->getSelfHandle();
  } else {
    owner_.release();
  }
}

ActorBase* BloodDrop::liveOwner() const { return owner_.isAlive() ? owner_.get<ActorBase>() : nullptr; }

void BloodDrop::add(std::uint32_t effectId, const Vector4& position, float delay, float amount) {
  BloodDropParticle drop;
  drop.effectId = effectId;
  drop.timer = delay;
  drop.position = position;
  // Stepped before use: the first drop gets 21, the next 31. The id, together with this task,
  // names the effect in later setPosition and stop calls.
  nextInstanceId_ += 10;
  drop.instanceId = static_cast<std::uint32_t>(nextInstanceId_);
  drop.amount = amount;
  drops_.push(drop);
}

void BloodDrop::spawnBurst(std::uint32_t effectId, std::int32_t count, const Vector4& position, float percent,
                           float capPercent) {
  ActorBase* owner = liveOwner();
  if (!owner || count <= 0) return;
  const std::int32_t n = std::min(count, kMaxBurst);
  const float maxHp = maxHpOf(*owner);
  // The total uses the requested count, not the capped one, so a large request is shared among
  // fewer drops. With 1000 maximum hit points, percent 2, count 30 and cap 50, the total is
  // min(600, 500) = 500; 20 drops give 25 each and the last starts after 0.304 s.
  const float total = std::min(percent * 0.01f * maxHp * static_cast<float>(count), capPercent * 0.01f * maxHp);
  const float each = total / static_cast<float>(n);
  for (std::int32_t i = 0; i < n; ++i) add(effectId, position, static_cast<float>(i) * kStartInterval, each);
  burstSize_ = n;
}

void BloodDrop::spawnOne(std::uint32_t effectId, const Vector4& position, float percent) {
  ActorBase* owner = liveOwner();
  if (!owner) return;
  add(effectId, position, 0.0f, percent * 0.01f * maxHpOf(*owner));
}

bool BloodDrop::start(BloodDropParticle& drop) {
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  // Tested before anything is played; the caller ends a drop that fails here, and its heal is
  // still posted.
  if (!pool || !pool->find(drop.effectId, found) || !found.container) return false;
  // A random, mostly upward direction.
  const float r1 = ovn::randomFloat();
  const float r2 = ovn::randomFloat();
  const float r3 = ovn::randomFloat();
  drop.direction = ovn::math::normalize3(Vector4{4.0f * r1 - 2.0f, 0.3f * r2 + 0.7f, 4.0f * r3 - 2.0f, 0.0f});
  drop.speed = 10.0f + 5.0f * ovn::randomFloat();
  drop.acceleration = 20.0f + 80.0f * ovn::randomFloat();
  // Up to half a second of free flight before steering begins, different for each drop so that a
  // burst spreads out.
  drop.homingDelay = 0.5f * ovn::randomFloat();
  const ActorBase* owner = liveOwner();
  const float at[4] = {drop.position.x, drop.position.y, drop.position.z, drop.position.w};
  const float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  found.container->playWithOffsetForSoundActor(static_cast<std::uint32_t>(found.index), owner, this, nullptr, at,
                                               rotation, 1.0f, static_cast<std::int32_t>(drop.instanceId),
                                               owner ? static_cast<std::uint32_t>(owner->getEffectFlags()) : 0u,
                                               1.0f);
  // The same timer that counted the start delay now counts the flight, so it has to be refilled
  // before the next update, which would otherwise end the drop at zero.
  drop.timer = kFlightTime;
  return true;
}

float BloodDrop::move(BloodDropParticle& drop, float dt) const {
  if (dt == 0.0f) return kFarAway;
  const ActorBase* owner = liveOwner();
  // Zero is below the arrival distance, so a drop without an owner reads as arrived.
  if (!owner) return 0.0f;
  const Vector4 ownerPosition = owner->getPosition();
  const Vector4 target{ownerPosition.x, ownerPosition.y + 1.0f, ownerPosition.z, ownerPosition.w};

  const Vector4 toTarget = between(drop.position, target);
  // The length test keeps normalize3 away from a vector of almost no length when the drop sits on
  // the target.
  if (drop.homingDelay == 0.0f && ovn::math::dot3Scalar(toTarget, toTarget) > ovn::math::kSmallNumber) {
    const float horizontalSq = toTarget.x * toTarget.x + toTarget.z * toTarget.z;
    const float t = std::clamp(horizontalSq / kSteerRangeSq, 0.0f, 1.0f);
    // The blend grows as the horizontal distance shrinks: at 3 metres t is 9 / 25 = 0.36 and k is
    // 0.64, from about 4.2 metres outwards k stays at 0.3, and straight above or below the target
    // it is 1. Height plays no part.
    const float k = std::max(1.0f - t, kLeastSteer);
    const Vector4 wanted = ovn::math::normalize3(toTarget);
    drop.direction = ovn::math::normalize3(Vector4{drop.direction.x + (wanted.x - drop.direction.x) * k,
                                        drop.direction.y + (wanted.y - drop.direction.y) * k,
                                        drop.direction.z + (wanted.z - drop.direction.z) * k, 0.0f});
  }

  const float step = std::min(dt, kLongestStep);
  const Vector4 from = drop.position;
  drop.position = along(from, drop.direction, drop.speed * step);
  // Speed changes after the move, so this step used the old speed and the new one applies from the
  // next frame.
  if (drop.acceleration != 0.0f) drop.speed = std::clamp(drop.speed + drop.acceleration * step, 0.0f, kTopSpeed);

  // A drop that passed the target this step counts its closest approach.
  const Vector4 path = between(from, drop.position);
  const float pathSq = ovn::math::dot3Scalar(path, path);
  const Vector4 fromStart = between(from, target);
  if (pathSq > 0.0f) {
    const float s = ovn::math::dot3Scalar(fromStart, path) / pathSq;
    // s is where along the step the target lies nearest. Outside 0 to 1 that point is not on the
    // path, and the distance from the step's end is used instead. Without this a fast drop could
    // jump across the arrival radius unnoticed.
    if (s > 0.0f && s < 1.0f) {
      const Vector4 offset = between(along(from, path, s), target);
      return ovn::math::dot3Scalar(offset, offset);
    }
  }
  const Vector4 left = between(drop.position, target);
  return ovn::math::dot3Scalar(left, left);
}

void BloodDrop::finish(const BloodDropParticle& drop) const {
  // Only the handle is tested, so an owner that is defeated but still exists is sent the message
  // too.
  if (const ActorBase* owner = liveOwner()) {
    message::appendData data;
    data.pushFloat(drop.amount);
    data.pushId(owner->getNameHash());
    message::postMessageWithData(message::MessageHeader{kMessageCategory, kMessageHeal, -1}, data);
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(this, static_cast<std::int32_t>(drop.instanceId), false);
  }
}

void BloodDrop::postExecute(float dt) {
  const ActorBase* owner = liveOwner();
  const bool ownerInPlay =
      owner && !owner->hasActorFlag(ActorBase::kActorDefeated) && owner->hasActorFlag(ActorBase::kActorActive);
  for (std::uint32_t i = 0; i < drops_.count();) {
    BloodDropParticle& drop = drops_[i];
    // Clamped at zero, which is what makes the exact comparisons with 0.0f below reliable;
    // homingDelay is treated the same way.
    drop.timer = std::max(drop.timer - dt, 0.0f);
    if (!ownerInPlay) {
      drop.state = BloodDropParticle::kEnded;
    } else if (drop.state == BloodDropParticle::kWaiting) {
      if (drop.timer == 0.0f) drop.state = start(drop) ? BloodDropParticle::kFlying : BloodDropParticle::kEnded;
    } else if (drop.state == BloodDropParticle::kFlying) {
      drop.homingDelay = std::max(drop.homingDelay - dt, 0.0f);
      if (drop.timer == 0.0f) {
        drop.state = BloodDropParticle::kEnded;
      } else {
        const float leftSq = move(drop, dt);
        // Arrival counts only once steering has begun, so a drop spawned right beside its hero
        // still flies its opening arc.
        if (drop.homingDelay == 0.0f && leftSq < kArrivalDistanceSq) drop.state = BloodDropParticle::kEnded;
        if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
          effects->setPosition(this, static_cast<std::int32_t>(drop.instanceId), drop.position);
        }
      }
    }
    if (drop.state == BloodDropParticle::kEnded) {
      finish(drop);
      // The index stays put because another drop may now occupy this slot. The reference to the
      // erased drop must not be used afterwards, hence finish comes first.
      drops_.eraseAt(i);
    } else {
      ++i;
    }
  }
}

}  // namespace vask

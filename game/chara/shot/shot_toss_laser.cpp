/*
 * Sweeps a beam tip through an arc, keeps the points it touched and later launches a child from
 * each. The constructor turns the row's yaw and lifetime into a start angle, a rate and an end
 * angle; move advances the angle, finds the tip, cuts it short at reach and walls, and stores it
 * in points_. Once the angle hits its end, the phase changes to waiting, where only the timer runs
 * until fireChildren is called and the shot ends.
 */
#include "game/chara/shot/shot_toss_laser.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr float kShotTossLaserDegrees = 2.0f * math::kPi / 360.0f;
constexpr std::uint16_t kShotTossLaserStageMask = 3;
const std::uint32_t kTrailEffect = ovn::crc32String("xb_ch007_act_005_02");

}  // namespace

Shot_TossLaser::Shot_TossLaser(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  const ShotData data = row();
  float a = data.launchAngles().y;
  const float lifetime = data.lifetime();
  const float sweepTime = lifetime > 0.0f && std::isfinite(lifetime) ? lifetime : 1.0f;
  // With a = 30 and a lifetime of 2, the angle runs from 30 to -30 at -30 degrees per second.
  float rate = -2.0f * a / sweepTime;
  if (!std::isfinite(a) || !std::isfinite(rate)) {
    a = 0.0f;
    rate = 0.0f;
  }
  sweepAngle_ = a;
  sweepRate_ = rate;
  sweepEnd_ = -a;
  // Each frame turns this fixed direction afresh, so rounding does not build up in forward_.
  baseDirection_ = forward_;
  // The sweep decides the end.
  lifetime_ = -1.0f;
}

Shot_TossLaser::~Shot_TossLaser() { stopTrail(false); }

void Shot_TossLaser::stopTrail(bool soft) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  effects->clearFlags(this, kTrailId, 0x2);
  effects->stop(this, kTrailId, soft);
}

void Shot_TossLaser::onEnd(bool silent, std::int32_t endKind) {
  // After an end that is not silent, the marks are left to the destructor.
  if (silent) stopTrail(endKind != kEndVanish);
}

void Shot_TossLaser::fireChildren() {
  const std::uint32_t n = points_.count();
  if (n == 0) return;
  // Four points are fired in the order 0, 3, 1, 2.
  launchChild(points_[0].position, points_[0].rotation);
  // One point is one child.
  if (n > 1) launchChild(points_[n - 1].position, points_[n - 1].rotation);
  for (std::uint32_t i = 1; i + 1 < n; ++i) launchChild(points_[i].position, points_[i].rotation);
}

void Shot_TossLaser::move(float dt) {
  const Vector4 p0 = position_;
  bool swept = false;
  if (laserPhase_ == kSweeping) {
    sweepAngle_ += sweepRate_ * dt;
    // The side to test depends on the sign of the rate. The clamp makes the last direction exact
    // whatever the frame time.
    if (sweepRate_ > 0.0f ? sweepAngle_ > sweepEnd_ : sweepAngle_ < sweepEnd_) {
      sweepAngle_ = sweepEnd_;
      swept = true;
    }
    // The sum is the turn since launch: for a = 30 it goes from -30 + 30 = 0 to -30 - 30 = -60
    // degrees.
    forward_ =
        math::transform3x3(baseDirection_, math::makeRotationY((sweepEnd_ + sweepAngle_) * kShotTossLaserDegrees));
  }
  // The first call does not sweep, so the first point lies along the launch direction.
  if (laserPhase_ == kStart) {
    laserPhase_ = kSweeping;
  } else if (laserPhase_ == kWaiting) {
    displacement_ = Vector4{};
    fireTimer_ -= dt;
    if (fireTimer_ <= 0.0f) {
      stopTrail(false);
      fireChildren();
      childShotId_ = 0;
      end(false, kEndExpired);
    }
    return;
  }

  Vector4 d = forward_ * (dt * speed_);
  d.w = 0.0f;
  displacement_ = isFinite3(d) ? d : Vector4{};
  if (math::dot3Scalar(d, d) > 0.001f) {
    Vector4 angles = math::normalize3(d);
    math::directionToAngles(angles);
    rotation_ = Vector4{angles.x, angles.y, 0.0f, 0.0f};
  }
  Vector4 tip = p0 + d;
  const float reach = kindParam(0);
  const Vector4 out = tip - origin_;
  // A tip 12 away with a reach of 10 is pulled back to 10 along the same line.
  if (math::vectorLength3(out) > reach) tip = origin_ + math::normalize3(out) * reach;
  tip.w = 0.0f;
  if (isFinite3(tip)) {
    jux::CollisionHitList hits;
    jux::CollisionManager* world = jux::CollisionManager::instance_;
    // The ray starts at the origin, not at the last tip, so a wall anywhere along the beam stops
    // it.
    if (world && world->rayTestNearest(origin_, tip, kShotTossLaserStageMask, nullptr, &hits)) {
      tip = hits.at(0).position;
      tip.w = 0.0f;
      // The step is cut as well, so that it leads to the hit point.
      displacement_ = tip - p0;
      displacement_.w = 0.0f;
    }
    EffectPool* pool = EffectPool::getInstance();
    EffectPool::Found found;
    if (pool && pool->find(kTrailEffect, found)) {
      const ActorBase* owner = ownerActor();
      // All marks share one id, so stopTrail needs no list of them.
      found.container->playWithOffsetForSoundActor(static_cast<std::uint32_t>(found.index), owner, this, nullptr,
                                                   &tip.x, &rotation_.x, 1.0f, kTrailId,
                                                   static_cast<std::uint32_t>(effectFlags_), 1.0f);
    }
    // Once the list is full the tip is still marked, but no further child is added.
    if (points_.count() < kMaxPoints) points_.push(Point{tip, rotation_});
  }
  // Comes after the point is stored, so the end of the arc gets its child too.
  if (swept) {
    stopEffects(false);
    // A wait that is not finite would never run out, and the shot has no
    // lifetime to end it: it fires at once.
    fireTimer_ = std::isfinite(kindParam(2)) ? kindParam(2) : 0.0f;
    laserPhase_ = kWaiting;
  }
}

}  // namespace vask

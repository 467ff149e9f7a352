/*
 * Raises a chain of animated segments one after another along the stage surface, while the shot
 * itself stands still. The constructor takes a model for each segment; updateBody() then drives
 * three phases: raising, standing for a set time, and finishing. While raising, a segment that has
 * emerged far enough leaves the next position and rotation and sets spawnPending_, and
 * raiseSegment() bends that heading to the ground, walls and edges it finds by rays. onEnd() gives
 * back models, attacks and effects.
 */
#include "game/chara/shot/shot_crawling.h"

#include <cmath>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"

namespace vask {

namespace math = ovn::math;
using math::Vector4;

namespace {

constexpr std::uint16_t kShotCrawlingStageMask = 3;
constexpr Vector4 kShotCrawlingUp{0.0f, 1.0f, 0.0f, 0.0f};
// A segment emerges far enough for the next one at this motion frame.
constexpr float kNextSegmentFrame = 4.0f;
constexpr float kFinishTime = 0.5f;
// The chain keeps within this cosine of its first heading.
constexpr float kHeadingCosine = 0.75f;
// The character whose chain is variant 0.
constexpr std::int32_t kVariantZeroChara = 28;

struct Variant {
  std::uint32_t model;
  std::uint32_t spawn1;
  std::uint32_t spawn2;
  std::uint32_t finish;
};
// Name ids per variant; in the second row spawn2 and finish are the same effect.
const Variant kVariants[2] = {
    {ovn::crc32String("ch028_w10_00_as4.chr"), ovn::crc32String("xb_ch028_act_104_02"),
     ovn::crc32String("xb_ch028_act_104_03"), ovn::crc32String("xb_ch028_act_104_04")},
    {ovn::crc32String("ch021_w13_00_atk4.chr"), ovn::crc32String("xb_ch021_act_004_01"),
     ovn::crc32String("xb_ch021_act_004_02"), ovn::crc32String("xb_ch021_act_004_02")},
};

// Pitch and yaw of a direction; roll is dropped, so a segment never banks sideways.
Vector4 shotCrawlingAnglesOf(const Vector4& direction) {
  Vector4 a = math::normalize3(direction);
  math::directionToAngles(a);
  return Vector4{a.x, a.y, 0.0f, 0.0f};
}

}  // namespace

Shot_Crawling::Shot_Crawling(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : ShotBase(parent, tag, request) {
  if (const ActorBase* owner = ownerActor()) {
    variant_ = owner->getCharaId() == kVariantZeroChara ? 0 : 1;
    // Without an owner no models are taken, and raiseSegment() then places nothing.
    for (CrawlSegment& s : segments_) s.modelId = acquireShotModel(owner, kVariants[variant_].model);
  }
  nextPosition_ = position_;
  nextRotation_ = effectRotation_;
  // An endless spacing would carry infinities into the stage rays.
  if (kindParam(1) > 0.0f && std::isfinite(kindParam(1))) spacing_ = kindParam(1);
  heading_ = math::makeRotationFromAngles(effectRotation_).row[2] * modelScale_.z;
  heading_.w = 0.0f;
  // As its own owner the shot can receive its own deletion in onOwnedTaskDeleted(), which runs the
  // cleanup.
  setOwner(this);
}

Shot_Crawling::~Shot_Crawling() {
  for (CrawlSegment& s : segments_) {
    if (s.modelId) releaseShotModel(s.modelId);
    s.modelId = 0;
  }
}

void Shot_Crawling::onOwnedTaskDeleted(ovn::TaskBase* task) {
  if (task == this) onEnd(false, kEndExpired);
}

void Shot_Crawling::move(float /*dt*/) { displacement_ = Vector4{}; }

// Each id is reset as it is given up, so a second run, or the destructor afterwards, releases
// nothing twice.
void Shot_Crawling::onEnd(bool /*silent*/, std::int32_t /*endKind*/) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (CrawlSegment& s : segments_) {
    if (s.modelId) releaseShotModel(s.modelId);
    s.modelId = 0;
    if (attackList_ && s.attackId >= 0) attackList_->remove(s.attackId);
    s.attackId = -1;
    if (s.effectId && effects) {
      effects->clearFlags(this, static_cast<std::int32_t>(s.effectId), 0x2);
      effects->stop(this, static_cast<std::int32_t>(s.effectId), true);
    }
    s.effectId = 0;
  }
}

// A segment's effects all play under its one effectId, the id onEnd() stops, so that id must be
// set before the first call.
void Shot_Crawling::playOnSegment(const CrawlSegment& segment, std::uint32_t effect) {
  AnimatedModel* m = segment.modelId ? shotModel(segment.modelId) : nullptr;
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!m || !effect || !pool || !pool->find(effect, found)) return;
  const Vector4 zero;
  found.container->playWithOffsetForSoundActor(static_cast<std::uint32_t>(found.index), ownerActor(), this, m,
                                               &zero.x, &zero.x, 1.0f, static_cast<std::int32_t>(segment.effectId),
                                               static_cast<std::uint32_t>(effectFlags_), 1.0f);
}

// Leaving kRaising also blocks further spawns, even when one is pending.
void Shot_Crawling::stopRaising() {
  phase_ = kStanding;
  // A standing time that is not finite would never run out, and a row
  // without lifetime would keep the segment models for good.
  timer_ = std::isfinite(kindParam(2)) ? kindParam(2) : 0.0f;
}

void Shot_Crawling::updateBody(float dt) {
  if (phase_ == kStanding) {
    timer_ -= dt;
    if (timer_ <= 0.0f) {
      timer_ = kFinishTime;
      for (const CrawlSegment& s : segments_) {
        if (s.state != kFree) playOnSegment(s, kVariants[variant_].finish);
      }
      phase_ = kFinishing;
    }
  } else if (phase_ == kFinishing) {
    timer_ -= dt;
    if (timer_ <= 0.0f) {
      end(false, kEndExpired);
      return;
    }
  }
  const float wanted = kindParam(0);
  // At most one segment is raised per frame. The count is compared as a float, so a wanted value
  // of 4.5 still lets a fifth start when spawned_ is 4.
  if (phase_ == kRaising && spawnPending_ && static_cast<float>(spawned_) < wanted) {
    spawned_ += 1;
    spawnPending_ = 0;
    for (std::int32_t i = 0; i < kSegmentCount; ++i) {
      if (segments_[i].state != kFree) continue;
      raiseSegment(i, nextPosition_, nextRotation_);
      break;
    }
  }
  for (CrawlSegment& s : segments_) {
    AnimatedModel* m = s.state != kFree && s.modelId ? shotModel(s.modelId) : nullptr;
    if (!m) continue;
    // The change to kEmerged happens once per segment, so each segment asks for a single
    // successor.
    if (s.state == kEmerging && m->getMotionFrame(0) > kNextSegmentFrame) {
      s.state = kEmerged;
      // With model scale 1 and spacing 2 the next segment starts 2 units ahead along this one's z
      // axis.
      nextPosition_ = s.position + math::makeRotationFromAngles(s.rotation).row[2] * (modelScale_.z * spacing_);
      nextPosition_.w = 0.0f;
      nextRotation_ = s.rotation;
      spawnPending_ = 1;
    }
    math::Matrix4 world = math::makeRotationFromAngles(s.rotation);
    world.row[0] = world.row[0] * modelScale_.x;
    world.row[1] = world.row[1] * modelScale_.y;
    world.row[2] = world.row[2] * modelScale_.z;
    world.row[3] = Vector4{s.position.x, s.position.y, s.position.z, 1.0f};
    m->setWorldMatrix(world);
    m->animate(dt);
    m->update();
    // Once the count is reached, a segment whose motion is over starts the standing time; the
    // phase test keeps later frames from restarting the timer.
    if (m->isMotionEnd(0) && phase_ == kRaising && static_cast<float>(spawned_) >= wanted) stopRaising();
  }
}

void Shot_Crawling::postUpdate(float /*dt*/) {
  if (!isDead() && attackList_) attackList_->checkHits();
}

void Shot_Crawling::drawHook(float dt) {
  for (const CrawlSegment& s : segments_) {
    AnimatedModel* m = s.state != kFree && s.modelId ? shotModel(s.modelId) : nullptr;
    if (m) m->draw(dt);
  }
}

// ---- Placing a segment ----------------------------------------------------------------------------

Vector4 Shot_Crawling::upOf(const Vector4& a) {
  // Turns world up about the segment's own x axis by its pitch, giving the up direction of the
  // slope; at pitch 0 it stays (0, 1, 0).
  const Vector4 axis = math::makeRotationFromAngles(a).row[0];
  Vector4 v = math::transform3x3(kShotCrawlingUp, math::matrixFromAxisAngle(axis, a.x));
  v.w = 0.0f;
  return v;
}

Shot_Crawling::Probe Shot_Crawling::ray(const Vector4& from, const Vector4& to) {
  Probe out;
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  jux::CollisionHitList hits;
  if (world && world->rayTestNearest(from, to, kShotCrawlingStageMask, nullptr, &hits)) {
    out.hit = true;
    out.point = hits.at(0).position;
    out.point.w = 0.0f;
    out.normal = hits.at(0).normal;
    out.normal.w = 0.0f;
  }
  return out;
}

// Looks for ground along the slope's up direction, not straight down: up 1 and down 2 cover the
// line from 1 above b to 2 below it.
Shot_Crawling::Probe Shot_Crawling::probe(const Vector4& b, const Vector4& a, float up, float down) {
  const Vector4 v = upOf(a);
  return ray(b + v * up, b - v * down);
}

void Shot_Crawling::raiseSegment(std::int32_t index, Vector4 p, Vector4 a) {
  CrawlSegment& segment = segments_[index];
  AnimatedModel* m = segment.modelId ? shotModel(segment.modelId) : nullptr;
  if (!m) return;
  m->playMotion(0, 0, 1.0f, 0.0f, -1.0f, false, true);
  m->setMotionFrame(0, 0.0f);
  m->setMotionSpeed(0, 1.0f);

  const Vector4 v = upOf(a);
  // Forward along the slope, at right angles to both the x axis and v.
  Vector4 f = math::cross3(math::makeRotationFromAngles(a).row[0], v);
  f.w = 0.0f;
  if (firstSegment_) {
    firstSegment_ = 0;
    const Probe ground = probe(p, a, 1.0f, 2.0f);
    if (ground.hit) {
      // Removing the part along the normal lays the first heading on the ground: (0, 0, 1) on
      // normal (0, 0.8, 0.6) becomes (0, -0.6, 0.8).
      f = math::normalize3(f - ground.normal * math::dot3Scalar(f, ground.normal));
      a = shotCrawlingAnglesOf(f);
    }
  }
  const Vector4 start = p;  // the attack sits ahead of the unadjusted start
  // The forward ray starts half a unit off the surface so that it does not graze the ground it
  // follows.
  const Vector4 h = p + v * 0.5f;
  const Vector4 e = h + f * spacing_;
  const Probe obstacle = ray(h, e);
  Vector4 d;
  if (!obstacle.hit) {
    const Probe g1 = probe(h, a, 1.0f, 2.0f);
    const Probe g2 = probe(e, a, 1.0f, 2.0f);
    if (g1.hit && g2.hit) {
      // The far ground point is lifted by the height of h above its own ground, so flat ground
      // gives a level direction. While raising, a turn of more than about 41 degrees from the
      // first heading (cosine 0.75) is not accepted.
      Vector4 w = (g2.point + g2.normal * math::vectorLength3(g1.point - h)) - h;
      if (phase_ == kRaising &&
          math::dot3Scalar(math::normalize3(w), math::normalize3(heading_)) < kHeadingCosine) {
        // Bent back to the first heading, keeping the slope.
        w = Vector4{heading_.x, w.y, heading_.z, 0.0f};
      }
      d = w;
    } else if (g2.hit) {
      // Ground only at the far end: the heading is kept across the gap.
      d = f;
    } else if (f.y >= 0.2f) {
      stopRaising();  // climbing over an edge: the ground ends
      return;
    } else if (f.y <= -0.5f) {
      // Already heading down by 30 degrees or more: the chain goes on without ground.
      d = f;
    } else {
      // Level over an edge: look back under it for ground.
      const Vector4 below = e + Vector4{0.0f, -2.0f, 0.0f, 0.0f};
      // The ray starts 2 units below the far end and runs back one spacing, so it can meet the
      // face under the edge; the chain then bends down toward that point.
      const Probe under = ray(below, below - f * spacing_);
      if (!under.hit) {
        stopRaising();
        return;
      }
      d = under.point - p;
    }
  } else {
    // On a steep heading the segment itself moves to half a unit off the obstacle's surface.
    if (std::fabs(f.y) > 0.5f) p = obstacle.point + obstacle.normal * 0.5f;
    // Only the part of the heading parallel to the obstacle is left, so the chain turns along it.
    Vector4 slide = f - obstacle.normal * math::dot3Scalar(f, obstacle.normal);
    slide.w = 0.0f;
    const Vector4 along = h + slide * spacing_;
    d = slide;
    // With no ground within 1 unit of the slid point, a search 5 units down aims the segment just
    // above what it finds.
    if (!probe(along, a, 1.0f, 1.0f).hit) {
      const Probe lower = probe(along, a, 0.0f, 5.0f);
      if (lower.hit) d = (lower.point + lower.normal * 0.1f) - h;
    }
  }
  d = math::normalize3(d);
  d.w = 0.0f;
  // Nothing of the segment's placement is stored before this test, so a rejected one keeps its
  // free state and no bad position reaches the attack.
  if (!isFinite3(d) || !isFinite3(p)) return;
  a = shotCrawlingAnglesOf(d);
  segment.position = p;
  segment.rotation = a;
  segment.state = kEmerging;
  // Half a spacing ahead centres the attack on the stretch the segment covers: spacing 2 puts it 1
  // unit forward. A result of -1 means no attack, which onEnd() skips.
  segment.attackId = addAttack(start + d * (spacing_ * 0.5f), a, 0);
  segment.effectId = nextEffectId();
  playOnSegment(segment, kVariants[variant_].spawn1);
  playOnSegment(segment, kVariants[variant_].spawn2);
}

}  // namespace vask

/*
 * Holds a character caught by a device that belongs to its attacker. enter records the holder from
 * the hit; update then asks holderPoint for the device's point before it picks a phase. pull draws
 * the character in with growing speed, and stayInside keeps it near the point after arrival. When
 * holderPoint fails, the character is released for a short time and then reset to idle, and exit
 * restores what the capture switched off.
 */
#include "game/chara/damage/state/state_iron_maiden_damage.h"

#include <cmath>

#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/parts/kinds/parts_iron_maiden.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

namespace math = ovn::math;

constexpr std::int32_t kAllMembers = 8;
constexpr std::uint32_t kIronMaidenHeldFlag = 0x4;
// flags4 of a hero: the action bookkeeping the capture resets and the one
// it holds; of an enemy: what the capture clears.
constexpr std::uint32_t kIronMaidenHeroFlags4Cleared = 0x200 | 0x800 | 0x4000 | 0x10000 | 0x80000;
constexpr std::uint32_t kHeroFlags4Held = 0x1000;
constexpr std::uint32_t kEnemyFlags4Cleared = 0x100000 | 0x4000000;
// flags5 of a hero: cleared on leaving; the float mark of a hero that
// leaves for the float state.
constexpr std::uint32_t kHeroFlags5Cleared = 0x80;
constexpr std::uint32_t kHeroFlags5Float = 0x400;
constexpr std::int32_t kIronMaidenPoseDamaged = 2;
constexpr std::int32_t kIronMaidenPoseNormal = 1;
// The device's point is raised by this; inside, the character stays this
// far from it, unless it is within the squared distance.
constexpr float kPointLift = 0.5f;
constexpr float kInsideGap = 1.0f;
constexpr float kStillSq = 0.001f;
constexpr std::int32_t kDevicePart = 2;

bool isHero(const ActorBase& actor) { return (actor.getClassBits() & ActorBase::kClassHero) != 0; }

}  // namespace

State_IronMaidenDamage::State_IronMaidenDamage(ActorMajor* owner)
    : DamageStateBase(owner, "STATE_IRONMAIDEN_DAMAGE", kId) {}

// Resolves the holder and its part afresh on each call, so a holder that dies, changes area or
// loses the part ends the capture at the next update. out is written only when the result is true.
bool State_IronMaidenDamage::holderPoint(math::Vector4& out) const {
  if (!holder_.isAlive()) return false;
  auto* holder = dynamic_cast<ActorSimpleModel*>(holder_.get<ActorBase>());
  if (!holder || !holder->isActorActive() || isDead(*holder) || holder->getAreaId() != chara().getAreaId()) {
    return false;
  }
  const auto* device = dynamic_cast<const PartsIronMaiden*>(holder->getPart(kDevicePart, -1));
  if (!device || device->state() == PartsIronMaiden::kIdle) return false;
  out = device->position();
  out.y += kPointLift;
  out.w = 0.0f;
  return true;
}

void State_IronMaidenDamage::enter(std::int32_t) {
  ActorMajor& c = chara();
  c.setActionMode(kActionKindDamage);
  // Heroes are moved by the state from here on.
  c.onDamageStateEnter();
  setSwitches(c, false, false);
  c.addActorFlags(kIronMaidenHeldFlag);
  c.addFlags4(kCapturedFlag);

  // Without an entering hit an empty one is stored; with no attacker holder_ stays released, and
  // the first update goes straight to the release phase.
  hit_ = c.enteringHit() ? *c.enteringHit() : HitInfo{};
  entryPosition_ = c.getPosition();
  holder_.release();
  if (ActorBase* holder = hit_.attacker) {
    holder_.assign(holder->getSelfHandle());
    // A holder driven by the network keeps no captives.
    holder->holdActor(&c);
    // Only the machine on which the character is local sends, so the others do not repeat the
    // message. A holder without a network index is not announced.
    if (NetTask::isOnlineActive() && c.isNetworkLocal()) {
      const std::int32_t index = NetMatching::netIndexOf(holder);
      if (index >= 0) {
        std::uint8_t payload[kCaughtPacketSize];
        // Writes four bytes in a fixed order whatever the machine: index 3 becomes 3, 0, 0, 0.
        ovn::storeLittleEndian32(payload, static_cast<std::uint32_t>(index));
        EventPacketManager::send(kAllMembers, kEventTypeCaught, kCaughtPacketSize, payload);
      }
    }
  }
  static const std::uint32_t kLabel = ovn::crc32String("NORMAL_DAMAGEL");
  label_ = kLabel;
  // pull raises this speed as it runs, so each capture has to start again from the base value.
  pullSpeed_ = kPullSpeed;
  pullAccel_ = kPullAccel;
  releasedTime_ = 0.0f;

  if (isHero(c)) {
    c.removeFlags4(kIronMaidenHeroFlags4Cleared);
    c.addFlags4(kHeroFlags4Held);
    c.setPoseVariant(kIronMaidenPoseDamaged);
  } else {
    c.setPresent(true);
    c.removeFlags4(kEnemyFlags4Cleared);
  }
  c.frameMovement() = math::Vector4{};
  if (MotionCommandRuntime* runtime = c.getMotionCommand()) runtime->playById(label_, kStartMode, true, false);
  phase_ = kPulled;
}

void State_IronMaidenDamage::exit(std::uint32_t nextId) {
  ActorMajor& c = chara();
  c.removeFlags4(kCapturedFlag);
  if (isHero(c)) {
    c.removeFlags5(kHeroFlags5Cleared);
    c.removeFlags4(kHeroFlags4Held);
    if (nextId == kStateFloatDamage) c.addFlags5(kHeroFlags5Float);
    c.setPoseVariant(kIronMaidenPoseNormal);
    c.onDamageStateExit(nextId);
  }
  // pull turned collision off and arrival took control away. Both come back here whatever the
  // phase, since the state can be left at any moment.
  c.setCollisionEnabled(true);
  setSwitches(c, true, true);
  c.setControllable(true);
  c.removeActorFlags(kIronMaidenHeldFlag);
}

void State_IronMaidenDamage::update(float dt) {
  ActorMajor& c = chara();
  math::Vector4 point;
  // The phase is tested first, so a released character is not caught again if the device becomes
  // valid once more. point is filled whenever the pulled or the inside case uses it.
  if (phase_ != kReleased && !holderPoint(point)) {
    c.removeActorFlags(kIronMaidenHeldFlag);
    phase_ = kReleased;
    releasedTime_ = 0.0f;
  }
  switch (phase_) {
    case kPulled:
      pull(point, dt);
      break;
    case kInside:
      stayInside(point);
      break;
    default:
      c.frameMovement() = math::Vector4{};
      releasedTime_ += dt;
      if (releasedTime_ > kReleaseTime) c.resetToIdle(false);
      break;
  }
}

void State_IronMaidenDamage::pull(const math::Vector4& point, float dt) {
  ActorMajor& c = chara();
  c.setCollisionEnabled(false);
  if (CharaMoveCollision* body = c.getMoveCollision()) body->setGravityOn(false);
  const math::Vector4& at = c.getPosition();
  const math::Vector4 d{point.x - at.x, point.y - at.y, point.z - at.z, 0.0f};
  // The step uses the speed from before this frame's gain: at speed 2, gain 10 and dt 0.1 the
  // first step is 0.2 and the next 0.3.
  const float step = pullSpeed_ * dt;
  pullSpeed_ += dt * pullAccel_;
  const float length = std::sqrt(math::dot3Scalar(d, d));
  // At distance 5 and step 0.2 the share is 0.04 of the way. With a step of zero or more, passing
  // this test also means length is above zero, so the division holds.
  if (length > step) {
    const float share = step / length;
    c.frameMovement() = math::Vector4{d.x * share, d.y * share, d.z * share, 0.0f};
    return;
  }
  // The rest of the way fits in this frame, so the character lands exactly on the point without
  // overshooting.
  c.frameMovement() = d;
  c.setControllable(false);
  phase_ = kInside;
}

void State_IronMaidenDamage::stayInside(const math::Vector4& point) {
  ActorMajor& c = chara();
  const math::Vector4& at = c.getPosition();
  const math::Vector4 d{point.x - at.x, point.y - at.y, point.z - at.z, 0.0f};
  const float lengthSq = math::dot3Scalar(d, d);
  // Covers the frame after arrival, when the distance is about 0, and keeps the square root below
  // from being a zero divisor.
  if (lengthSq <= kStillSq) {
    c.frameMovement() = math::Vector4{};
    return;
  }
  // At distance 4 the factor is 0.75, so it moves 3 and ends 1 away. At 0.5 the factor is -1,
  // which pushes it back by 0.5 to the same gap.
  const float keep = 1.0f - kInsideGap / std::sqrt(lengthSq);
  c.frameMovement() = math::Vector4{d.x * keep, d.y * keep, d.z * keep, 0.0f};
}

}  // namespace vask

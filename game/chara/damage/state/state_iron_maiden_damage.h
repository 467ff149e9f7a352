#pragma once
// State_IronMaidenDamage (id 45, damage kind 9): caught by an iron maiden.
// The hit's attacker holds the character as a captive; its device (the
// attacker's part 2, PartsIronMaiden) pulls it in at 20 units per second,
// 10 more each second, hides it inside once it arrives and keeps it one
// unit short of the device's point until the device's crush (another
// damage state) or the end of the action. When the attacker dies, leaves
// the character's area or its device goes idle, the character stands 2 s
// where it is and returns to neutral.
//
// Online, a character driven here tells the members who holds it (event
// packet 38: the holder's net index as a 32-bit value); a holder driven by
// the network keeps no captives.
//
// Threads: the task tree's thread (the character's update).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class State_IronMaidenDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateIronMaidenDamage;
  static constexpr std::int32_t kEventTypeCaught = 38;
  static constexpr std::uint32_t kCaughtPacketSize = 4;
  static constexpr float kPullSpeed = 20.0f;
  static constexpr float kPullAccel = 10.0f;
  static constexpr float kReleaseTime = 2.0f;
  // flags4: caught by an iron maiden.
  static constexpr std::uint32_t kCapturedFlag = 0x40;

  enum Phase : std::int32_t { kPulled = 0, kInside = 1, kReleased = 2 };

  explicit State_IronMaidenDamage(ActorMajor* owner);

  // The hit comes through the character's entering hit.
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;
  void draw(float /*dt*/) override {}

  // The point the device pulls to: its part's position raised by 0.5;
  // false while the holder is gone, inactive, dead, in another area, or
  // its device is missing or idle.
  bool holderPoint(ovn::math::Vector4& out) const;

  std::int32_t phase() const { return phase_; }
  float pullSpeed() const { return pullSpeed_; }
  float releasedTime() const { return releasedTime_; }
  const ovn::math::Vector4& entryPosition() const { return entryPosition_; }
  const HitInfo& hit() const { return hit_; }

private:
  void pull(const ovn::math::Vector4& point, float dt);
  void stayInside(const ovn::math::Vector4& point);

  std::int32_t phase_ = kPulled;
  std::uint32_t label_ = 0;
  HitInfo hit_;
  ovn::WeakHandle holder_;
  ovn::math::Vector4 entryPosition_;
  float pullSpeed_ = kPullSpeed;
  float pullAccel_ = kPullAccel;
  float releasedTime_ = 0.0f;
};

}  // namespace vask

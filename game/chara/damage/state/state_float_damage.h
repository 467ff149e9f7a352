#pragma once
// State_FloatDamage (id 25): a character launched into the air by a hit
// (damage kinds 3 FLOAT, 10 SPSTART and 13, a float that follows its
// attacker). It flies along its knock velocity, hangs for the reaction's
// hang time (wobbling in roll), falls under its damage gravity, lands,
// lies on the ground and then gets up (state 37) or, for enemies, goes on
// to lying down (state 36). A new float hit restarts it.
//
// Phases: 0 start (one frame: a launch with an upward speed lifts the
// character by 0.2), 1 flight, 2 lying, 3 no start label (back to neutral
// at the first update). A fall that drops less than 0.01 in 0.5 s counts
// as landed. A kind-13 float keeps the character 2 m in front of its
// attacker while that attacker is alive, active, in the same area and
// attacking.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/float_damage_rules.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class State_FloatDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateFloatDamage;
  // flags2: in damage (set by the float states) and airborne damage.
  static constexpr std::uint32_t kInDamage = 0x8000000;
  static constexpr std::uint32_t kAirborneDamage = 0x4000;

  explicit State_FloatDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t phase() const { return phase_; }
  std::int32_t subKind() const { return subKind_; }
  std::uint32_t label() const { return label_; }
  const ovn::math::Vector4& knock() const { return knock_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }
  float lyingTime() const { return lyingTime_; }
  bool isFollowingAttacker() const { return followAttacker_; }

private:
  void fly(float dt);
  // The attacker a kind-13 float keeps in front of; null drops the follow.
  ActorBase* followedAttacker() const;
  // Non-enemies: down on the ground, lying from the next update.
  void landOther();
  // Enemies: down once grounded (or stuck), lying when their landing label
  // plays, else back to neutral.
  void landEnemy(bool stuck);
  void lie(float dt);

  std::int32_t phase_ = 0;
  bool fallLabelPlayed_ = false;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 gravity_;
  float hangTime_ = 0.0f;
  float lyingTime_ = 0.0f;
  float elapsed_ = 0.0f;
  FallStuckCheck fallCheck_;
  std::int32_t subKind_ = 0;
  std::uint32_t label_ = 0;
  MultiHitTimer multiHit_;
  bool followAttacker_ = false;
};

}  // namespace vask

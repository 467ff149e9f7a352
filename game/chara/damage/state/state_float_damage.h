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
// Two variants share its flight and landing: the suction float (id 26)
// and the fake float (id 29), below.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/damage_record.h"
#include "game/chara/damage/float_damage_rules.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class State_FloatDamage : public DamageStateBase {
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

protected:
  State_FloatDamage(ActorMajor* owner, const char* name, std::uint32_t id);

  // The record's start label by its sub-kind (alwaysRandom draws the
  // sub-kind whatever it is); subKind_ and label_ follow the choice. False
  // without a runtime or when the label does not play.
  bool playStartLabel(const DamageRecord& record, bool alwaysRandom);
  // A flight frame's step: sideways only (the roll wobble advancing) while
  // the hang lasts, else the velocity under gravity.
  ovn::math::Vector4 flightStep(float dt);
  // P3 and P4 of a flight frame whose movement is set: the descent label
  // the first time it points down (unless noDescent), the ground snap once
  // falling, and the stuck check; true when stuck.
  bool afterFlightStep(const ovn::math::Vector4& movement, float dt, bool noDescent);
  // Non-enemies: down on the ground, lying from the next update.
  void landOther();
  // Enemies: down once grounded (or stuck), lying when their landing label
  // plays, else back to neutral; the gravity switch on or restored. True
  // when it came down.
  bool landEnemy(bool stuck, bool gravityOn);
  // A pulled or whirled flight frame whose movement is set: P3 and P4, then
  // down as an enemy (the gravity switch as saved) or as landOther, which
  // also drops the lying flag. True when it came down.
  bool landAfterFlight(const ovn::math::Vector4& movement, float dt, bool noDescent, bool asEnemy);
  void lie(float dt);

  std::int32_t phase_ = 0;
  bool fallLabelPlayed_ = false;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 gravity_;
  float hangTime_ = 0.0f;
  float lyingTime_ = 0.0f;
  FallStuckCheck fallCheck_;
  std::int32_t subKind_ = 0;
  std::uint32_t label_ = 0;
  MultiHitTimer multiHit_;
  // Lying: a non-enemy gets up unless dead, or (when set) also unless its
  // status is down.
  bool lyingChecksStatus_ = true;

private:
  void fly(float dt);
  // The attacker a kind-13 float keeps in front of; null drops the follow.
  ActorBase* followedAttacker() const;

  float elapsed_ = 0.0f;
  bool followAttacker_ = false;
};

// State_SuctionFloatDamage (id 26, damage kind 4): the character rises and
// falls like a float, but instead of flying along its knock it is pulled
// horizontally towards a suction point beside its attacker: the attacker's
// position (its own without a live attacker) plus the hold offset and a
// random spread, turned by the attacker's yaw. While the hit carries, the
// point follows the attacker. The pull speed is max(distance x holdOffset.y,
// 0.1) x the knock's forward speed; a point within one frame's pull is
// reached exactly. A point more than 25 below a rising character stops it
// where it is.
class State_SuctionFloatDamage final : public State_FloatDamage {
public:
  static constexpr std::uint32_t kId = kStateSuctionFloatDamage;
  static constexpr float kFarBelow = -25.0f;

  explicit State_SuctionFloatDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  const ovn::math::Vector4& suctionPoint() const { return suctionPoint_; }
  float pullFactor() const { return pullFactor_; }

private:
  void computeSuctionPoint();
  void pull(float dt);

  bool carriedPoint_ = false;
  ovn::math::Vector4 suctionPoint_;
  ovn::math::Vector4 suctionSpread_;
  ovn::math::Vector4 holdOffset_;
  ovn::math::Vector4 anchorPosition_;
  ovn::math::Vector4 anchorRotation_;
  float pullFactor_ = 0.0f;
};

// State_Fake_FloatDamage (id 29, entered only by its id): a two-update
// prelude that plays a float start label, launches the character with its
// knock (the forward part never backwards), cuts the knock the next state
// reads to 30 to 50 percent, makes one flight step (bouncing off height 0)
// and hands over, forced: to the float (25), or for the big enemies 603
// and 604 to their own damage state (22), a dead 604 to its smash death
// (38). Its move collision stays off after it (the float turns it on when
// it lands).
class State_Fake_FloatDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateFakeFloatDamage;
  static constexpr std::uint32_t kSmashDeath = 38;

  explicit State_Fake_FloatDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t phase() const { return phase_; }
  const ovn::math::Vector4& knock() const { return knock_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }

private:
  // The start label by kind and sub-kind (0 for none).
  std::uint32_t startLabel() const;
  void wobble(float dt);

  std::int32_t phase_ = 0;
  bool fallLabelPlayed_ = false;
  bool bigKind_ = false;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 gravity_;
  float hangTime_ = 0.0f;
  float wobbleTime_ = 0.0f;
  float wobbleBase_ = 0.0f;
  float wobbleSpeed_ = 0.0f;
};

}  // namespace vask

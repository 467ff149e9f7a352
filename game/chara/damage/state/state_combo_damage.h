#pragma once
// State_ComboDamage (id 23): the flinch and knock-back of combo hits (kind
// 1) and grabs (kind 6). It plays a damage label chosen by the situation
// (guard broken, airborne, hit from the right, left or behind) and the
// damage sub-kind, knocks the character along the knock heading on the
// ground or launches it into the air, may carry it along with the attacker,
// deals the reaction's repeated hits, and ends in the neutral state, the
// getting-up state (37) or the lying-down states (24, 36).
//
// Phases: 0 start (one frame), 1 moving, 2 landed from the air, 3
// finishing, 4 no damage motion (leaves on the first update). While the
// character is in hit-stop the update runs with dt 0 and its frame
// movement ends zero.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/float_damage_rules.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class State_ComboDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateComboDamage;
  // Rows of the label tables.
  enum Row : std::int32_t { kRowGuardBroken, kRowAirborne, kRowFalling, kRowRight, kRowLeft, kRowBack, kRowCount };
  static constexpr std::int32_t kSubKindCount = 6;
  static constexpr std::int32_t kSubKindSuck = 5;

  explicit State_ComboDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  // The label of (row, sub-kind) for an enemy or another character: an
  // empty cell falls back to column 0 of the other characters' table.
  static std::uint32_t labelOf(bool enemy, std::int32_t row, std::int32_t subKind);

  std::int32_t phase() const { return phase_; }
  std::int32_t airborne() const { return airborne_; }
  bool isCarried() const { return carried_; }
  bool isPulled() const { return pulled_; }
  std::uint32_t label() const { return label_; }
  const ovn::math::Vector4& knock() const { return knock_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }
  const ovn::math::Vector4& friction() const { return friction_; }
  const MultiHitTimer& multiHit() const { return multiHit_; }

private:
  void move(float dt);
  void finishOnGround();
  void land();
  void leave();
  // The anchor the hold offset is measured from: the attacker's hold hand
  // over while carried, else the attacker's own transform.
  void anchor(ovn::math::Vector4& position, float& yaw) const;

  std::int32_t phase_ = 0;
  std::int32_t airborne_ = 0;
  float hangTime_ = 0.0f;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 friction_;
  ovn::math::Vector4 gravity_;
  ovn::math::Vector4 holdOffset_;
  ovn::math::Vector4 holdTarget_;
  FallStuckCheck fallCheck_;
  std::uint32_t label_ = 0;
  bool fallLabelPlayed_ = false;
  float relabelTimer_ = 0.0f;
  float startHeight_ = 0.0f;
  MultiHitTimer multiHit_;
  bool pulled_ = false;
};

}  // namespace vask

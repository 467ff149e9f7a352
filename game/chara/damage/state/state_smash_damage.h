#pragma once
// State_SmashDamage (id 27, damage kind 5): a character hurled by a
// smashing hit. It flies along its knock with its back to the flight (big
// enemies turn only about the vertical axis); a wall met nearly head-on
// (a surface whose normal's y is within +-0.4 and whose normal meets the
// flight at a cosine of -0.85 or less) slams it: "SMASHWALL" and the
// effect "xb_common_any_009_00", 0.3 s held on the wall, then a slide
// down under gravity (heroes loop "SMASHWALL_LOOP" once "SMASHWALL" ends)
// and a landing. Without a wall it lands like a float. Big enemies (ids
// 603 to 605 and 701, flags5 0x40000000) never play "SMASHWALL" or the
// landing label and stand up at once unless dead.
//
// Phases: 0 start, 1 flight, 2 on the wall, 3 sliding down (heroes),
// 4 lying, 5 no start label.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/float_damage_rules.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class State_SmashDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateSmashDamage;
  // flags2: smashed, and airborne damage.
  static constexpr std::uint32_t kSmashed = 0x10000000;
  static constexpr std::uint32_t kAirborneDamage = 0x4000;
  // flags5: a big enemy.
  static constexpr std::uint32_t kBigEnemy = 0x40000000;
  static constexpr float kWallHold = 0.3f;

  explicit State_SmashDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  // Whether a surface of normal n stops a character flying along velocity:
  // a wall (|n.y| <= 0.4) met nearly head-on (n against the flight's
  // horizontal direction at a cosine of -0.85 or less).
  static bool holdsOnWall(const ovn::math::Vector4& normal, const ovn::math::Vector4& velocity);

  std::int32_t phase() const { return phase_; }
  std::uint32_t label() const { return label_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }
  float wallTime() const { return wallTime_; }

private:
  bool isBig() const;
  void fly(float dt);
  // The wall test of a flight frame's movement; true when the character
  // was slammed against a wall.
  bool testWall(const ovn::math::Vector4& movement);
  void onWall(float dt);
  void slideDown(float dt);
  // A non-enemy down from the wall (not lying).
  void landFromWall();
  void lie(float dt);

  std::int32_t phase_ = 0;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 gravity_;
  float hangTime_ = 0.0f;
  float wallTime_ = 0.0f;
  float lyingTime_ = 0.0f;
  FallStuckCheck fallCheck_;
  std::uint32_t label_ = 0;
  MultiHitTimer multiHit_;
};

}  // namespace vask

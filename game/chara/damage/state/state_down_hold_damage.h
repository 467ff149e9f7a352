#pragma once
// The ground-bound damage states.
//
// State_DOWNDamage (id 24, damage kind 2): knocked flat. The character
// slides along its knock and slows by the enemy manager's down
// deceleration x its weight, stopping (never reversing) once slower than
// that. A hero plays "DIE", settles onto the ground's slope and hands over
// to its dead-landing hook when the label ends; an enemy plays
// "DOWNDAMAGE_1" at a random 70 to 130 % speed and lies down (36, at
// speed 1) when it ends.
//
// State_HoldDamage (id 28, damage kind 11): held by a binding hit. Its
// motion slows to a stop; in the air it hangs 0.05 s, falls (rising at 5
// at most), bounces once off the ground and settles; on the ground it
// stays 0.4 to 0.7 s. Then it returns to neutral unless a freezing or
// stunning ailment (2 ICE, 5 STONE, 6 to 10) still holds it; a dead
// character goes on to its down or lying state (enemies) or its
// dead-landing hook.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class CharaStatus;

class State_DOWNDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateDownDamage;

  explicit State_DOWNDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  const ovn::math::Vector4& knock() const { return knock_; }
  const ovn::math::Vector4& deceleration() const { return decel_; }

private:
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 decel_;
  GroundTilt tilt_;
  bool firstFrame_ = false;
};

class State_HoldDamage final : public DamageStateBase {
public:
  static constexpr std::uint32_t kId = kStateHoldDamage;
  static constexpr float kMaxRise = 5.0f;
  static constexpr float kHang = 0.05f;

  explicit State_HoldDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  // A freezing or stunning ailment is running: 2 ICE, 5 STONE or 6 to 10.
  static bool isImmobilised(const CharaStatus& status);

  std::int32_t phase() const { return phase_; }
  std::uint8_t bounceStep() const { return bounceStep_; }
  float holdTime() const { return holdTime_; }
  float motionSpeed() const { return motionSpeed_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }

private:
  void fall(float dt);
  void end();

  std::int32_t phase_ = 0;
  float motionSpeed_ = 1.0f;
  ovn::math::Vector4 knock_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 gravity_;
  float hangTime_ = 0.0f;
  std::uint8_t bounceStep_ = 0;
  float speedDecay_ = 0.0f;
  float holdTime_ = 0.0f;
};

}  // namespace vask

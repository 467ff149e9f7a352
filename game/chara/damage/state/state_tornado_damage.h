#pragma once
// The tornado damage states, which whirl a character around its attacker
// and land it as the float does (state_float_damage.h).
//
// State_TornadoDamage (id 30, damage kind 7): the character circles the
// hit source on a horizontal circle drawn out to holdOffset.z, rising with
// the knock's up speed but never above the source + holdOffset.y, for as
// long as the attacker carries it (5 s at most). Released, it is flung
// outwards with the speed that leaves the circle, falls, and its turn
// slows to 5 degrees per second (either way round).
//
// State_HorTornadoDamage (id 31, damage kind 8): the character turns on a
// vertical circle (radius up to holdOffset.y) around an axis along the
// attacker's facing, rolling with it and drifting forward; after 1 s, or
// once farther than holdOffset.z from the attacker, it is thrown off along
// the circle's tangent (rising at most 1.5 x the turn speed) and falls.
// Without a live attacker it circles the character's own place and is
// thrown off at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/damage/state/state_float_damage.h"

namespace vask {

class State_TornadoDamage final : public State_FloatDamage {
public:
  static constexpr std::uint32_t kId = kStateTornadoDamage;
  static constexpr float kLongest = 5.0f;
  static constexpr float kGrowth = 10.0f;
  // The slowest turn after release, 5 degrees per second.
  static constexpr float kSlowestTurn = 5.0f * 2.0f * 3.14159265f / 360.0f;

  explicit State_TornadoDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  bool isReleased() const { return released_; }
  float radius() const { return radius_; }
  float radialSpeed() const { return radialSpeed_; }
  float angularSpeed() const { return angularSpeed_; }

private:
  void whirl(float dt);
  // The point of the circle at the current angle and radius (x, z).
  ovn::math::Vector4 circlePoint() const;

  bool released_ = false;
  // Released while circling: the outward speed is still to be taken.
  bool releasePending_ = false;
  bool carriedBy_ = false;
  ovn::math::Vector4 spinParams_;
  ovn::math::Vector4 source_;
  ovn::math::Vector4 holdOffset_;
  float radialSpeed_ = 0.0f;
  float spinAngle_ = 0.0f;
  float angularSpeed_ = 0.0f;
  float radius_ = 0.0f;
  float elapsed_ = 0.0f;
};

class State_HorTornadoDamage final : public State_FloatDamage {
public:
  static constexpr std::uint32_t kId = kStateHorTornadoDamage;

  explicit State_HorTornadoDamage(ActorMajor* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  bool isReleased() const { return released_; }
  float radius() const { return radius_; }
  std::int32_t phase() const { return phase_; }

private:
  void circle(float dt);
  void thrown(float dt);

  bool released_ = false;
  ovn::math::Vector4 spinParams_;
  ovn::math::Vector4 holdOffset_;
  float spinAngle_ = 0.0f;
  float roll_ = 0.0f;
  float radius_ = 0.0f;
  float forwardOffset_ = 0.0f;
  float radiusRate_ = 0.0f;
  ovn::math::Vector4 anchorPosition_;
  ovn::math::Vector4 anchorRotation_;
  ovn::math::Vector4 anchorForward_;
  float releaseTime_ = 0.0f;
};

}  // namespace vask

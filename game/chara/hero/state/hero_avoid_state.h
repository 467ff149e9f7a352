#pragma once
// State_Avoid (15): the hero's dodge, a short dash forward, back or around
// the aim target (straight ahead without one), slowing to a stop over the
// dodge distance and time of the hero parameter row of its form. Its combo
// window chains into attacks, skills, a second dodge, a jump or the guard;
// a dash that slows below running speed with the stick held hands over to
// the walk. Entered from the command dispatch and the attack states'
// dodge cancel (command 28).
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/state_base.h"

namespace vask {

class Hero;

class State_Avoid final : public StateBase {
public:
  static constexpr std::uint32_t kId = 15;
  // Directions: forward, back, around the target to the left or right.
  enum Direction : std::int32_t { kForward, kBack, kLeft, kRight };
  // A stick further than this (cosine) towards or away from the target
  // dodges forward or back; anything between circles the target.
  static constexpr float kStraightCosine = 0.85f;
  // Without the hero data.
  static constexpr float kDefaultSpeed = 20.0f;
  static constexpr float kDefaultDeceleration = 30.0f;
  static constexpr std::int32_t kMaxChain = 10;
  explicit State_Avoid(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void control(float dt) override;
  void update(float dt) override;

  // Starts a dash (also a chained one): direction, speeds, label, effect.
  void startDodge();

  std::int32_t getDirection() const { return direction_; }
  const ovn::math::Vector4& getDodgeDirection() const { return dodgeDirection_; }
  float getSpeed() const { return speed_; }
  float getDeceleration() const { return deceleration_; }
  float getDodgeTime() const { return dodgeTime_; }

private:
  // The speeds from the form's distance D and time T: deceleration 2D/T²,
  // a starting speed that stops after T.
  void loadSpeeds();
  void chooseDirection();
  // The combo window's chains; true when the state was left or restarted.
  bool chain();

  Hero& hero_;
  float dodgeTime_ = 0.0f;
  ovn::math::Vector4 dodgeDirection_;
  float speed_ = 0.0f;
  float deceleration_ = 0.0f;
  std::int32_t direction_ = kForward;
  ovn::math::Vector4 targetDirection_;
  float verticalSpeed_ = 0.0f;
  float verticalAcceleration_ = 0.0f;
  ovn::math::Vector4 moveDelta_;
  bool heavyHold_ = false;
  bool invincible_ = false;
  bool air_ = false;
};

}  // namespace vask

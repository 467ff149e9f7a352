#pragma once
// The hero's time in the air: State_JUMPSTART (5) plays the take-off and
// starts the jump, State_JUMP (6) plays the rise and fall of every jump,
// fall and cancel jump and watches for the landing, State_LANDING (7) plays
// the touch-down, and State_AIR_PASSIVE (13) is the recovery in the air
// after a hit. The vertical motion itself (speed, gravity, air time, jump
// count) is the hero's start-jump and movement code's; these states choose
// the labels and hand the hero back to idle.
//
// They sit in namespace vask::hero: the home-base master actor has its own
// jump states.
//
// Threads: the task tree's thread (the hero's update).

#include <cstdint>

#include "game/actor/state_base.h"

namespace vask {

class Hero;

namespace hero {

class State_JUMPSTART final : public StateBase {
public:
  static constexpr std::uint32_t kId = 5;
  explicit State_JUMPSTART(Hero* owner);

  void enter(std::int32_t argument) override;
  // Once the take-off finished: a jump from the ground.
  void control(float dt) override;

private:
  Hero& hero_;
};

class State_JUMP final : public StateBase {
public:
  static constexpr std::uint32_t kId = 6;
  // Early in the air only the move collision's ground contact counts as a
  // landing (the hero may not have left the ground yet).
  static constexpr float kEarlyAirTime = 0.3f;
  explicit State_JUMP(Hero* owner);

  // "CANCEL_JUMP_START" for a cancel jump, "FALL" for a fall or a hero not
  // jumping, else "JUMP" (first jump) or "JUMP2", then "FALL".
  void enter(std::int32_t argument) override;
  // A running hero keeps running after the landing.
  void exit(std::uint32_t nextId) override;
  // The landing test.
  void control(float dt) override;
  // The rising motions fitted to the jump's rise time (once each per
  // jump), the cancel jump's second label and the label after the rise.
  void update(float dt) override;

  bool keepsRun() const { return keepRun_; }

private:
  // The rising motions: their numbers in the base motion table (-1 when
  // absent) and whether this jump fitted them already.
  static constexpr std::int32_t kRisingMotions = 3;
  std::int32_t risingMotions_[kRisingMotions] = {};
  bool risingFitted_[kRisingMotions] = {};
  Hero& hero_;
  std::uint32_t nextLabel_ = 0;
  bool playNext_ = false;
  bool keepRun_ = false;
};

class State_LANDING final : public StateBase {
public:
  static constexpr std::uint32_t kId = 7;
  explicit State_LANDING(Hero* owner);

  void enter(std::int32_t argument) override;
  void update(float dt) override;

private:
  Hero& hero_;
};

class State_AIR_PASSIVE final : public StateBase {
public:
  static constexpr std::uint32_t kId = 13;
  // For this long the hero counts as recovering (action class 9), then as
  // moving (3).
  static constexpr float kRecoveryClassTime = 0.25f;
  // The AI's recovery jump when an obstacle stands behind the hero.
  static constexpr float kRecoveryGravity = 9.8f;
  static constexpr float kRecoveryJumpSpeed = 6.0f;
  // The fall lands within this height above the ground (probed 0.5 above
  // and below the hero).
  static constexpr float kProbeReach = 0.5f;
  static constexpr float kLandingGap = 0.2f;
  explicit State_AIR_PASSIVE(Hero* owner);

  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;

  std::int32_t getStep() const { return step_; }

private:
  Hero& hero_;
  std::int32_t step_ = 0;
  float elapsed_ = 0.0f;
};

}  // namespace hero
}  // namespace vask

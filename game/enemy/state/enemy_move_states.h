#pragma once
// The enemy states that move an enemy: the turn in place (59), the walk to
// its home position (4), the flying kinds' walk (4 for kinds 505 and 605),
// the run (9), the warp back into its unit (44) and the withdrawal from the
// field (34). The controller or the battle unit sets the destination (the
// enemy's home position, or its turn target) and changes the state; these
// states steer, choose the motion labels and report done.
//
// Walk, fly walk, run and turn announce that the enemy is moving (action
// kind 3) and carry the moving flag while they last; the walk, the run and
// the fly walk move the enemy by writing the frame's displacement into its
// knock displacement, which the movement applies. Turn, walk and run go back
// to wait without a motion-command runtime; the warp and the withdrawal
// still scale the model.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

// The walk labels by the signed angle from the facing to the travel
// direction, with the angle the walk turns its travel by so that the body
// faces along it (the side steps and the back step keep the facing).
struct EnemyWalkLabel {
  const char* label;
  float strafe;
  std::int32_t number;  // 1 forward, 2 left, 3 back, 4 right
};
EnemyWalkLabel enemyWalkLabel(float angle);
// "TURN_RIGHT_1" below 0, "TURN_LEFT_1" from 0 up.
const char* enemyTurnLabel(float amount);

// Id 59: turns toward the enemy's turn target while the turn motion plays
// (kind 604 at half its turn speed instead). A member of a unit with option
// bit 10 that is not the leader measures the turn from its leader.
class State_EnemyBase_Turn final : public EnemyState {
public:
  explicit State_EnemyBase_Turn(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }
  float getTurnAmount() const { return turnAmount_; }

private:
  // 1 start, 2 the motion turns, 3 kind 604 turns at its rate, 0 done.
  std::int32_t phase_ = 0;
  float startYaw_ = 0.0f;
  float turnAmount_ = 0.0f;
  float turned_ = 0.0f;
  ovn::math::Vector4 turnPoint_;
};

// Id 4: to the home position at the move speed (times the unit's speed
// factor). The enemy first turns to its path (or, keeping its face on the
// target, to the target); an engaged unit's member that is not big strafes
// with the side and back steps. It ends (wait) within 0.1 of home, or when
// it moved too little in a second.
class State_EnemyBase_Walk final : public EnemyState {
public:
  static constexpr float kArriveSq = 0.010000001f;

  explicit State_EnemyBase_Walk(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }
  const char* getLabel() const { return label_; }
  float getStrafeAngle() const { return strafe_; }

private:
  // The walk label for the home direction, its play rate; phase 2.
  void startWalking();
  // The direction label for angle, its strafe angle, continued; without a
  // runtime back to wait (false).
  bool chooseDirection(float angle);
  void walk(float dt);
  // False when the state was left.
  bool checkProgress(float dt);

  // 0 start, 1 turning to the path, 2 walking.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 velocity_;
  float replanTimer_ = 0.0f;
  float strafe_ = 0.0f;
  const char* label_ = "";
  ovn::math::Vector4 startPosition_;
  float progressTimer_ = 0.0f;
  float speed_ = 0.0f;
  float acceleration_ = 0.0f;
  float slowingDistance_ = 0.0f;
  float startYaw_ = 0.0f;
  float turnAmount_ = 0.0f;
};

// Id 4 of the flying kinds 505 and 605: flies to the unit point, easing in
// over 0.3 s and never faster than the unit's speed cap. Near the point of a
// holding unit it glides straight in and slows to a stop; the queen rises or
// sinks by its guard phase and, recovering, runs ("RUN") facing the point.
// The walk labels follow the flight against the target (or the unit point).
class State_EnemyBase_FlyWalk final : public EnemyState {
public:
  explicit State_EnemyBase_FlyWalk(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  float getSpeed() const { return speed_; }
  bool isStraightApproach() const { return straight_ != 0; }
  bool isRunning() const { return run_ != 0; }
  std::int32_t getLabelNumber() const { return labelNumber_; }

private:
  std::int32_t labelNumber_ = 0;
  float speed_ = 0.0f;
  std::uint8_t straight_ = 0;
  std::uint8_t run_ = 0;
  ovn::math::Vector4 approach_;
};

// Id 9: "RUN" to the home position, at the walk speed within the walk
// distance, the run speed beyond the run distance and blended between
// (times the unit's speed factor). It ends (wait) within 0.5 of home, 5.0
// while the enemy's arrive-loosely flag (kControlRun) is set; an enemy that
// makes too little headway in half a second is marked done and runs on.
class State_EnemyBase_Run final : public EnemyState {
public:
  explicit State_EnemyBase_Run(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  float getSpeed() const { return speed_; }
  // The speed at distance from home, before the unit's speed factor.
  static float speedAt(float distance, float walkSpeed, float runSpeed, float walkDistance, float runDistance);

private:
  std::int32_t phase_ = 0;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 startPosition_;
  float progressTimer_ = 0.0f;
  float slowingDistance_ = 0.0f;
  float speed_ = 0.0f;
  float acceleration_ = 0.0f;
  float speedFactor_ = 1.0f;
};

// Id 44: the enemy shrinks away over 0.2 s where it stands, reappears near
// its unit's spawn point facing the player and grows back over 0.2 s (a big
// enemy at once); then wait. Untouchable meanwhile; held during an event
// stop.
class State_EnemyBase_WarpToUnit final : public EnemyState {
public:
  static constexpr float kShrinkSeconds = 0.2f;
  static constexpr float kScatter = 10.0f;

  explicit State_EnemyBase_WarpToUnit(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }

private:
  // At the unit: placed, shown, facing the player.
  void reappear();

  // 0 start, 1 shrinking, 2 growing, 3 done.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 savedScale_;
  ovn::math::Vector4 savedRotation_;
  float elapsed_ = 0.0f;
};

// Id 34: the enemy shrinks away over 0.45 s with the vanish effect and is
// removed from play (vanish).
class State_EnemyBase_Withdraw final : public EnemyState {
public:
  static constexpr float kShrinkSeconds = 0.45f;

  explicit State_EnemyBase_Withdraw(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }

private:
  // 0 start, 1 shrinking, 2 gone.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 savedScale_;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
};

}  // namespace vask

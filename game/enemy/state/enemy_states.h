#pragma once
// The enemy states: one id space for every enemy kind (the shared damage
// states of the damage code sit inside it). The controllers, the battle units
// and the enemy itself change the state by id (Actor_EnemyBase::changeState);
// the state object plays the motion labels of its action, moves the enemy and
// sets its finished flag when its work is done.
//
// Every state announces on entry what the enemy is doing through the action
// kind (ActorBase::setActionMode; EnemyActionClass below), which the culling
// pass, the controllers and the return to idle read. A state that needs a
// label and cannot play it (no motion-command runtime, or a label missing
// from the enemy's set) goes back to wait (id 2) at once, inside its entry;
// wait itself never fails.
//
// Here: the idle states, spawn (the growing appearance), wait, relax, the
// big enemies' relax and the threat. The movement states are in
// enemy_move_states.h, the attacks in enemy_attack_states.h.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/state_base.h"

namespace vask {

class Actor_EnemyBase;
class MotionCommandRuntime;

// The enemy state ids.
enum EnemyStateId : std::uint32_t {
  STATE_ENEMY_BASE_SPAWN = 1,
  STATE_ENEMY_BASE_WAIT = 2,
  STATE_ENEMY_BASE_RELAX = 3,
  STATE_ENEMY_BASE_WALK = 4,
  STATE_ENEMY_BASE_RUN = 9,
  STATE_ENEMY_BASE_ATTACK = 14,
  STATE_ENEMY_BASE_COUNTER = 17,
  STATE_ENEMY_BASE_JUMP_ATTACK = 18,
  STATE_ENEMY_BASE_HOMING_ATTACK = 19,
  STATE_ENEMY_BASE_WITHDRAW = 34,
  STATE_ENEMY_BASE_THREAT = 39,
  STATE_ENEMY_BASE_WARP_TO_UNIT = 44,
  STATE_ENEMY_BASE_TURN = 59,
};

// The action kinds the enemy states set on entry (0: no state).
enum EnemyActionClass : std::int32_t {
  kEnemyClassSpawning = 1,
  kEnemyClassStanding = 2,
  kEnemyClassMoving = 3,
  kEnemyClassAttacking = 10,
  kEnemyClassDamaged = 12,
  kEnemyClassDown = 13,
  kEnemyClassWarping = 16,
};

// What the enemy states share: the owner as an enemy and the label steps.
// To play a label is to start it anew (stop mode 1, restart, main command);
// to continue it keeps a label that is already playing.
class EnemyState : public StateBase {
protected:
  EnemyState(Actor_EnemyBase* owner, const char* name, std::uint32_t id);

  Actor_EnemyBase& enemy() const;
  MotionCommandRuntime* runtime() const;
  // False without a runtime or when the runtime does not play it.
  bool play(const char* label) const;
  // play, and back to wait when it fails; the result of play.
  bool playOrWait(const char* label) const;
  // The runtime reports the label ended; true without a runtime.
  bool isLabelFinished() const;
  void stopRuntime() const;
  // Layer 0 of the current model to a random frame of its motion.
  void randomStartFrame() const;
};

// A least state: stores its action kind on entry, nothing more.
class EnemyClassState : public StateBase {
public:
  EnemyClassState(ActorBase* owner, const char* name, std::uint32_t id, std::int32_t actionClass)
      : StateBase(owner, name, id), actionClass_(actionClass) {}
  void enter(std::int32_t argument) override;

private:
  std::int32_t actionClass_;
};

// Id 1: the appearance. Invisible (scale 0) and without its damage collision
// until it has grown: after the spawn delay (the value handed to spawn) the
// enemy fades in over 0.2 s; a member of a unit the manager did not create
// from its sector table, or a respawn inside its unit, takes its full scale
// at once; any other enemy plays its appearance effect and grows to its full
// scale over 0.2 s from a random frame of its wait motion (a big enemy takes
// it at once). Then wait (kind 603 without unit option bit 14: relax), the
// damage collision on and the move collision placed where the enemy stands.
// Paused while a special attack runs. Leaving it marks the enemy for its
// camp's outcome when the enemy manager's camp mark names its area and team.
class State_EnemyBase_Spawn final : public EnemyState {
public:
  static constexpr float kGrowSeconds = 0.2f;

  explicit State_EnemyBase_Spawn(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }

private:
  // The effect, the enemy awake, and the wait label (kind 603's relax one).
  void appear();
  void markCampOutcome();

  // 0 delay, 1 start, 2 first frame, 3 growth, 4 done.
  std::int32_t phase_ = 1;
  ovn::math::Vector4 savedRotation_;
  ovn::math::Vector4 fullScale_;
  float delay_ = 0.0f;
  float elapsed_ = 0.0f;
  std::uint8_t suspended_ = 0;
};

// Id 2: standing. Done on every update, so a controller may leave it at
// once; the first update moves the motion to a random frame.
class State_EnemyBase_Wait final : public EnemyState {
public:
  explicit State_EnemyBase_Wait(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

private:
  std::uint8_t randomise_ = 0;
};

// Id 3: one of the enemy's wait motions to its end, then wait. An enemy
// with n extra wait motions (minion parameter column 17) plays "WAIT_2" to
// "WAIT_<n+1>" with equal chances, else "WAIT_1"; the break-relax flag ends
// it early.
class State_EnemyBase_Relax final : public EnemyState {
public:
  explicit State_EnemyBase_Relax(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  // The number of the wait label for a draw in [0, 100] among extra wait
  // motions: the first i below extra with draw <= 100 / extra x (i + 1)
  // gives i + 2; 1 without extra motions (or no such i).
  static std::int32_t waitLabelNumber(std::int32_t extra, float draw);

private:
  std::uint8_t randomise_ = 0;
};

// Id 3 of the big enemies: "WAIT_2" (kind 604 holds frame 70 of its base
// motion "MOT_3011" instead), done at once.
class State_EnemyBase_BigEnemyRelax final : public EnemyState {
public:
  explicit State_EnemyBase_BigEnemyRelax(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

// Id 39: "THREAT", done when it has played.
class State_EnemyBase_Threat final : public EnemyState {
public:
  explicit State_EnemyBase_Threat(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

// A move state toward the goal its controller gives it (its work block).
class EnemyMoveState : public EnemyClassState {
public:
  using EnemyClassState::EnemyClassState;
  void* getWork() override { return &goal_; }
  const ovn::math::Vector4& getGoal() const { return goal_; }
  void setGoal(const ovn::math::Vector4& goal) { goal_ = goal; }

private:
  ovn::math::Vector4 goal_;
};

}  // namespace vask

#pragma once
// The enemy states the enemy controllers ask for by id: 1 spawn (the
// emergence), 2 wait, 3 relax, 4 walk, 9 run, 14 attack, 17 counter, 18 jump
// attack, 19 homing attack, 34 withdraw, 39 threat and 59 turn. Every enemy
// registers them (Actor_EnemyBase).
//
// Built so far: each state stores its action class as it is entered (1
// spawning for the spawn, 2 standing for wait, relax, threat and turn, 3
// moving for walk and run, 10 attacking for the attacks and the counter, 13
// down for the withdraw); the walk and run states keep the goal their
// controller gives them. Their motions, the moving toward the destination
// and the ends of the states (a controller may end one early by marking it
// finished) come with the enemy states.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/state_base.h"

namespace vask {

// The enemy state ids the controllers use.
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
  STATE_ENEMY_BASE_TURN = 59,
};

// The actions classes the enemy states store (ActorBase::setActionMode).
enum EnemyActionClass : std::int32_t {
  kEnemyClassSpawning = 1,
  kEnemyClassStanding = 2,
  kEnemyClassMoving = 3,
  kEnemyClassAttacking = 10,
  kEnemyClassDamaged = 12,
  kEnemyClassDown = 13,
};

// A state that stores its action class on entry.
class EnemyClassState : public StateBase {
public:
  EnemyClassState(ActorBase* owner, const char* name, std::uint32_t id, std::int32_t actionClass)
      : StateBase(owner, name, id), actionClass_(actionClass) {}
  void enter(std::int32_t argument) override;

private:
  std::int32_t actionClass_;
};

class State_EnemyBase_Spawn final : public EnemyClassState {
public:
  explicit State_EnemyBase_Spawn(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Spawn", STATE_ENEMY_BASE_SPAWN, kEnemyClassSpawning) {}
};

class State_EnemyBase_Wait final : public EnemyClassState {
public:
  explicit State_EnemyBase_Wait(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Wait", STATE_ENEMY_BASE_WAIT, kEnemyClassStanding) {}
};

class State_EnemyBase_Relax final : public EnemyClassState {
public:
  explicit State_EnemyBase_Relax(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Relax", STATE_ENEMY_BASE_RELAX, kEnemyClassStanding) {}
};

// Walk and run: toward the goal (their work block).
class EnemyMoveState : public EnemyClassState {
public:
  using EnemyClassState::EnemyClassState;
  void* getWork() override { return &goal_; }
  const ovn::math::Vector4& getGoal() const { return goal_; }
  void setGoal(const ovn::math::Vector4& goal) { goal_ = goal; }

private:
  ovn::math::Vector4 goal_;
};

class State_EnemyBase_Walk final : public EnemyMoveState {
public:
  explicit State_EnemyBase_Walk(ActorBase* owner)
      : EnemyMoveState(owner, "State_EnemyBase_Walk", STATE_ENEMY_BASE_WALK, kEnemyClassMoving) {}
};

class State_EnemyBase_Run final : public EnemyMoveState {
public:
  explicit State_EnemyBase_Run(ActorBase* owner)
      : EnemyMoveState(owner, "State_EnemyBase_Run", STATE_ENEMY_BASE_RUN, kEnemyClassMoving) {}
};

// The attacks and the counter, the threat and the turn (toward the
// enemy's turn target).
class State_EnemyBase_Attack final : public EnemyClassState {
public:
  explicit State_EnemyBase_Attack(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Attack", STATE_ENEMY_BASE_ATTACK, kEnemyClassAttacking) {}
};

class State_EnemyBase_Counter final : public EnemyClassState {
public:
  explicit State_EnemyBase_Counter(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Counter", STATE_ENEMY_BASE_COUNTER, kEnemyClassAttacking) {}
};

class State_EnemyBase_JumpAttack final : public EnemyClassState {
public:
  explicit State_EnemyBase_JumpAttack(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_JumpAttack", STATE_ENEMY_BASE_JUMP_ATTACK, kEnemyClassAttacking) {}
};

class State_EnemyBase_HomingAttack final : public EnemyClassState {
public:
  explicit State_EnemyBase_HomingAttack(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_HomingAttack", STATE_ENEMY_BASE_HOMING_ATTACK, kEnemyClassAttacking) {}
};

// The enemy shrinks away (a feeler burrows).
class State_EnemyBase_Withdraw final : public EnemyClassState {
public:
  explicit State_EnemyBase_Withdraw(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Withdraw", STATE_ENEMY_BASE_WITHDRAW, kEnemyClassDown) {}
};

class State_EnemyBase_Threat final : public EnemyClassState {
public:
  explicit State_EnemyBase_Threat(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Threat", STATE_ENEMY_BASE_THREAT, kEnemyClassStanding) {}
};

class State_EnemyBase_Turn final : public EnemyClassState {
public:
  explicit State_EnemyBase_Turn(ActorBase* owner)
      : EnemyClassState(owner, "State_EnemyBase_Turn", STATE_ENEMY_BASE_TURN, kEnemyClassStanding) {}
};

}  // namespace vask

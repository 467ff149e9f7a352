#pragma once
// The enemy states that attack: the plain attack (14), the counter (17),
// the jump attack (18), the homing rush (19) and the snipers' aimed shot
// (14 of kinds 504 and 606). The controller picks an attack command and
// makes it current (Actor_EnemyBase::setCurrentAttack); these states play
// the command's motion-command sequences (the command's own, then the ones
// its "COMMAND2" to "COMMAND4" parameters name), move the enemy where the
// attack needs it and fire the sniper's shot, and report done when the last
// sequence has played. Every one announces that the enemy attacks (action
// kind 10); a sequence that cannot be played sends the enemy back to wait.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

class Actor_EnemyBase;

// An attack that starts is a step of the flow: "enemy: <unit> attacks,
// <command>" (the unit's name, "-" without one; the command's name, "-"
// when the enemy's sets no longer hold it).
void echoEnemyAttack(const Actor_EnemyBase& e);

// Id 14: the current attack's sequence against a valid target, done when it
// has played. Leaving it ends a counter window that was collecting damage.
class State_EnemyBase_Attack final : public EnemyState {
public:
  explicit State_EnemyBase_Attack(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

// Id 17: "COUNTER_ATTACK", done when it has played.
class State_EnemyBase_Counter final : public EnemyState {
public:
  explicit State_EnemyBase_Counter(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

// Id 18: a leap along a ballistic path. The take-off sequence, then the
// enemy flies forward at "ADV_SPEED" and up at "UP_SPEED" under its fall
// acceleration with the rising sequence ("COMMAND2"), the falling one
// ("COMMAND3") from the top of the arc, and the landing one ("COMMAND4")
// once it is on the ground. Ground contact is off while it flies.
class State_EnemyBase_JumpAttack final : public EnemyState {
public:
  explicit State_EnemyBase_JumpAttack(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }
  const ovn::math::Vector4& getVelocity() const { return velocity_; }

private:
  // The sequence of the integer parameter key; on failure back to wait,
  // done, and false.
  bool playNext(const char* key);

  // 0 take-off, 1 rising, 2 falling, 3 landing.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 fall_;
};

// Id 19: a rush that keeps turning toward the target for "MOVE_TIME"
// seconds, looping "COMMAND2", then "COMMAND3". It steers by turning the
// enemy ("HOMING_BY_ANGLE") or by running at the run speed along a
// direction that takes the wanted one at once when more than 10 degrees
// off and otherwise blends toward it by "HOMING_RATE".
class State_EnemyBase_HomingAttack final : public EnemyState {
public:
  explicit State_EnemyBase_HomingAttack(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }
  const ovn::math::Vector4& getDirection() const { return direction_; }
  float getMoveTime() const { return moveTime_; }

private:
  void home(float dt);

  // 0 first sequence, 1 rushing, 2 last sequence.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 direction_;
  float moveTime_ = 0.0f;
};

// The sniper's shot by its shot element (0 and anything unlisted: the
// plain one).
const char* sniperShotName(std::int32_t shotElement);

// Id 14 of the snipers: aims at its target while the first sequence plays,
// shows its sight after the unit's sight delay, fires one shot at the unit's
// fire time and plays its last sequence. The aim turns the sniper at the
// unit's turn rate (a member far from its target faces as its nearby
// leader does) and raises its head when the target is more than 10 degrees
// above or below; unit option bit 11 holds the aim.
class State_EnemySniper_Attack final : public EnemyState {
public:
  static constexpr const char* kSightEffect = "xb_zk0100_act_001_00";
  // The poison sniper's sight.
  static constexpr const char* kPoisonSightEffect = "xb_zk0110_act_001_00";

  explicit State_EnemySniper_Attack(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  std::int32_t getPhase() const { return phase_; }
  std::int32_t getTurnSide() const { return turnSide_; }
  std::uint32_t getSightEffectId() const { return sightEffect_; }
  const ovn::math::Vector4& getShotDirection() const { return shotDirection_; }

private:
  void aim(float dt);
  void showSight();
  void stopSight();
  void fire();
  // A sequence failed: back to wait and done.
  void giveUp();

  // 0 first sequence, 1 sight, 2 shot, 3 last sequence.
  std::int32_t phase_ = 0;
  ovn::math::Vector4 muzzle_;
  ovn::math::Vector4 shotDirection_;
  std::uint8_t looking_ = 0;
  std::uint32_t sightEffect_ = 0;
  float aimTime_ = 0.0f;
  std::int32_t turnSide_ = -1;
};

}  // namespace vask

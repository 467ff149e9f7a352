#pragma once
// The enemy's own damage and down states: the flinch (22), lying down and
// dying (36; kind 603 also under 24), falling from a height (35; the queen
// drone's own fall for kind 605), getting up (37) and the push back of a
// repelled attack (12). The other reactions are the damage states every
// character shares; registerEnemyDamageStates puts both into an enemy's
// state list under their ids.
//
// The hit reaction fills the character's damage record before it asks for a
// state: the flinch takes the knock along the record's heading (its sideways
// value picks the left or right flinch) and clears the record's two reaction
// vectors once it has them. The states move the enemy through its knock
// displacement (Actor_EnemyBase::knockDisplacement), which the frame's
// movement adds to the position. A state that cannot play its label returns
// the enemy to wait inside its entry.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

enum EnemyDamageStateId : std::uint32_t {
  STATE_ENEMY_BASE_REPELLED = 12,
  STATE_ENEMY_BASE_DAMAGE = 22,
  STATE_ENEMY_BASE_DOWN_DAMAGE = 24,
  STATE_ENEMY_BASE_FLOAT_DAMAGE = 25,
  STATE_ENEMY_BASE_FALL_DOWN = 35,
  STATE_ENEMY_BASE_DOWN = 36,
  STATE_ENEMY_BASE_GETUP = 37,
};

// The enemy's damage and down states and the shared damage states, in the
// enemy's registration order (kind 603 lies down under 24 too, kind 605
// falls as the queen drone, kinds 603 to 605 take the plain event damage
// under 47).
void registerEnemyDamageStates(Actor_EnemyBase& enemy);

// Id 22: the flinch. "NORMAL_DAMAGER" or "NORMAL_DAMAGEL" for a hit from in
// front (by the record's sideways value, an even draw when it is 0),
// "NORMAL_DAMAGEB" from behind. The knock slides the enemy along the
// record's heading (3 degrees further when the reaction holds its x axis),
// slowing by the enemy manager's tuning value 39 x knockbackScale per
// second, and stops below a speed of 1.5. Then wait, or the down damage
// (24) for a defeated enemy.
class State_EnemyBase_Damage final : public EnemyState {
public:
  static constexpr float kStopSpeedSq = 2.25f;

  explicit State_EnemyBase_Damage(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  // The flinch for the unsigned angle (radians) between the enemy's facing
  // and the damage source and the record's sideways value; draw in [0, 2]
  // decides a sideways value of 0 (above 1: left).
  static const char* labelFor(float angle, float sideways, float draw);
  const ovn::math::Vector4& getKnockVelocity() const { return knockVelocity_; }
  const ovn::math::Vector4& getDeceleration() const { return deceleration_; }

private:
  ovn::math::Vector4 knockVelocity_;
  ovn::math::Vector4 deceleration_;
};

// Id 36 (and 24 of kind 603): a living enemy plays "DOWN_1" and gets up
// (37); a defeated one lies untouchable for a draw of 0 to 0.4 seconds,
// plays "DEATH", launches the bomb planted on it ("AB_BOMB_ENEMY", owned by
// the player) and asks for its removal once "DEATH" has played. While it
// lies, the player is pushed away from the enemy's down positions that have
// begun (their start frame reached by the motion) and reach it.
class State_EnemyBase_Down final : public EnemyState {
public:
  static constexpr float kDeathDelayMax = 0.4f;
  static constexpr float kPushSpeed = 7.0f;
  static constexpr float kPushDeceleration = 14.0f;

  State_EnemyBase_Down(Actor_EnemyBase* owner, std::uint32_t id);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  // 0 draw the delay, 1 the delay runs, 2 the label plays.
  std::int32_t getPhase() const { return phase_; }
  float getDeathDelay() const { return deathDelay_; }

private:
  void launchPlantedBomb();
  void pushPlayerAway();

  ovn::math::Vector4 startPosition_;
  std::int32_t phase_ = 2;
  float deathDelay_ = 0.0f;
};

// Id 35: the fall from a height. While airborne "FALLDOWN_ST" plays; an
// enemy that stops descending looks once per standstill for a way off its
// ledge (four probes 2 ahead, each off the ground and in clear view) and
// then pushes toward it, 8 x dt every 0.5 seconds, lifting itself while it
// makes no headway; after 4 seconds of falling it is marked stuck (flags4
// kStuckFalling) for the enemy's update. Landed: "FALLDOWN_ED", then wait.
// A defeated enemy goes to the float damage (25) in the air and to the down
// damage (24) on the ground. The fall-down pending flag keeps the ground
// contact off while it is set and is cleared on exit.
class State_EnemyBase_FallDown final : public EnemyState {
public:
  static constexpr std::uint32_t kFallDownPending = 0x1;    // flags3
  static constexpr std::uint32_t kStuckFalling = 0x800000;  // flags4
  static constexpr float kProbeDistance = 2.0f;
  static constexpr float kEscapeInterval = 0.5f;
  static constexpr float kEscapeSpeed = 8.0f;
  static constexpr float kLiftRate = 3.0f;
  static constexpr float kStuckSeconds = 4.0f;

  explicit State_EnemyBase_FallDown(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  bool isEscaping() const { return escape_ != 0; }
  const ovn::math::Vector4& getEscapePoint() const { return escapePoint_; }
  float getLift() const { return lift_; }

private:
  // The escape point from the probes that count; false when none does.
  bool findEscape();
  void updateAirborne(float dt);

  float lastHeight_ = 0.0f;
  float lastDistanceSq_ = 0.0f;
  float lift_ = 0.0f;
  ovn::math::Vector4 escapePoint_;
  std::uint8_t escape_ = 0;
  float escapeTimer_ = 0.0f;
  float fallTime_ = 0.0f;
  std::uint8_t landed_ = 0;
};

// Id 35 of kind 605: the queen drone drops from the air, lies stunned for a
// draw from its unit's ninth kind range with its stun effect
// ("xb_ZA0100_act_003_00" under effect id kind x 10 + 701) and gets up
// (37); defeated, it goes to the down damage (24) once landed. An event
// stop holds it in the air (ground contact off).
class State_EnemyGenerator_FallDown final : public EnemyState {
public:
  static constexpr std::int32_t kStunRange = 8;

  explicit State_EnemyGenerator_FallDown(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  float getStunTime() const { return stunTime_; }
  std::int32_t stunEffectId() const;

private:
  void stopStunEffect() const;

  float stunTime_ = 0.0f;
  std::uint8_t landed_ = 0;
};

// Id 37: "GETUP_1", done when it has played; kind 505 takes to the air again
// (ground contact off) as it leaves.
class State_EnemyBase_Getup final : public EnemyState {
public:
  explicit State_EnemyBase_Getup(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

// Id 12: the enemy's attack was repelled. It slides back against its
// facing at 4.0, stopping within one second, while "REPELLED" plays (kind
// 604 plays "REPELLED_1" to "REPELLED_3" after its attacks "ATTACK_1" to
// "ATTACK_3"); then wait.
class State_EnemyBase_Repelled final : public EnemyState {
public:
  static constexpr float kPushSpeed = 4.0f;
  static constexpr float kPushSeconds = 1.0f;

  explicit State_EnemyBase_Repelled(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  // The label for a kind and its current attack (a name id).
  static const char* labelFor(std::int32_t kind, std::uint32_t attackId);
  const ovn::math::Vector4& getVelocity() const { return velocity_; }

private:
  ovn::math::Vector4 position_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 deceleration_;
};

}  // namespace vask

#pragma once
// Actor_QueenDrone: the generator kind 605, which the enemy manager builds
// under the name "Enemy_Plant". The enemy base driven by the queen drone
// controller (kind 10), which lands it to call reinforcements and releases
// the drones it has produced.
//
// Beyond the enemy base it has a guard cycle (the base's guard phase: 0
// open, 1 guarding, 2 broken, 3 resting): during a guard (phase 1) ordinary
// hits are refused for the manager's guard time; counted hits (guard mode
// 1) or damage (mode 2), or a guard-breaking hit, put an open queen into a
// guard; a hit during a guard past the guard time while it reels knocks it
// down. Counts decay by one hit, or 5% of the maximum hit points, per decay
// time. Its produced actors (the base's child list) die with it. Below
// level 200 five orbiting effects mark it, from 200 a shield while engaged.
//
// Tuning: the enemy manager's values 110 (second hit-reaction time), 111
// (guard time), 112 (decay time), 113 (damage percent for a guard), 114
// (guard mode), 115 (hits for a reaction).
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

class Actor_QueenDrone : public Actor_EnemyBase {
public:
  static constexpr std::int32_t kKind = 605;
  // Levels from this one wear the shield instead of the orbiting effects.
  static constexpr std::int32_t kShieldLevel = 200;
  // Effect ids: the five orbiting effects, and the kind's own (kind x 10 +
  // 700 and following): shield, hit, death.
  static constexpr std::int32_t kOrbitEffect = 430;
  static constexpr std::int32_t kOrbitCount = 5;
  static constexpr std::int32_t kShieldEffect = kKind * 10 + 700;
  static constexpr std::int32_t kHitEffect = kShieldEffect + 1;
  static constexpr std::int32_t kDeathEffect = kShieldEffect + 2;
  // Attack flags of a hit: unlocalised, guard-breaking.
  static constexpr std::uint32_t kHitUnlocalised = 0x800;
  static constexpr std::uint32_t kHitGuardBreaking = 0x4000;

  Actor_QueenDrone(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair = 0);
  // Releases the child handles and stops the queen's effects.
  ~Actor_QueenDrone() override;

  // The guard cycle's refusal and counting around the enemy base's
  // reaction; a queen defeated, reeling or down drops its shield.
  bool receiveHit(HitInfo& hit, HitResult& result) override;
  // Open or resting: a guard begins; guarding: it is knocked down (state
  // 35, phase 2). Then as a hit's end.
  void onGuardBreakingDamage() override;
  // The orbiting effects, the guard phase's timers and the cooldown, the
  // enemy base's update, the shield by the event stop, and the decay.
  void updateBody(float dt) override;
  // Drops the orbiting effects and the shield, then the enemy base's.
  void suspend() override;
  // The death effect with the queen's rotation, then the enemy base's.
  void onDeath(std::uint32_t damageFlags) override;
  // Every live child is drained to 0 hit points and let go; then the enemy
  // base's defeat.
  void defeat(std::uint32_t reasonId, bool effect) override;
  // Levels 200 and above: the shield ("xg_com_209_00") while engaged.
  void onEngaged() override;
  void onDisengaged() override;
  // The guard cycle, its counts and the effect switches start over.
  void reset() override;
  // The controller's shield while calling ("xb_ZA0100_act_001_00").
  void startShield() override;
  void stopShield() override;

  bool isOrbitOn() const { return orbitOn_; }
  std::int32_t getHitCount() const { return guardHitCount_; }
  float getDamageSum() const { return guardDamageSum_; }
  float getCounterTimer() const { return guardCounterTimer_; }
  // A time the controller sets; the queen counts it down.
  float getCooldown() const { return cooldown_; }
  void setCooldown(float seconds) { cooldown_ = seconds; }

private:
  bool isEffectPlaying(std::int32_t id) const;
  void playEffect(const char* name, std::int32_t id, std::int32_t attach);
  void stopEffectSoft(std::int32_t id);
  void stopOrbit();
  // Down from a guard: the hit stop and the second hit-reaction timer end,
  // the state is finished and the fall (35) begins; phase 2.
  void fallFromGuard(bool endTimers);
  // The guard and phase timers step; phase 1 and 3 end when theirs runs out.
  void stepGuardPhase(float dt);
  void stepDecay(float dt);
  void dropShieldIfHit();

  bool orbitOn_ = false;
  float cooldown_ = 0.0f;
};

}  // namespace vask

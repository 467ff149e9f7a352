#pragma once
// EnemyControllerNormal (kind 7, allocation tag
// "EnemyControllerNormal::setDefaultController"): the controller of the
// ordinary enemy soldiers, one for every member of an EnemyUnit_Normal.
//
// It never moves the enemy itself: each frame it reads the enemy, its unit
// and its target, asks the enemy for states by id, sets its destination and
// steering flags and picks attack commands. Modes: 0 idle, 1 guard (the
// base's), 2 engage (stand with the unit facing its target), 3 hold (stay
// inside the unit area), 4 attack (approach and attack in series up to the
// unit's attack limit), 5 return (back into the unit area), 6 wander.
//
// The base's three kind timers are the chase delay (while a forced target
// is kept before the next attack), the outside time and the moving time
// (the stuck test of modes 2 and 4, which warps a stuck soldier of kind 501
// back to its unit).
//
// Threads: the task tree's thread; draw (the return's way-point sphere
// while the debug switch "DrawEnemyWayPoint" is on) reads what the update
// kept and writes nothing.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/enemy/enemy_controller_base.h"

namespace vask {

class ActorBase;

class EnemyControllerNormal : public EnemyControllerBase {
public:
  static constexpr const char* kTag = "EnemyControllerNormal::setDefaultController";

  explicit EnemyControllerNormal(Actor_EnemyBase* owner) : EnemyControllerBase(owner, CON_AI_NORMAL) {}

  void onUpdate(float dt) override;
  void draw(float dt) const override;
  // Spawned again: no mode, none requested.
  void reset() override {
    mode_ = kModeNone;
    requestedMode_ = kModeNone;
  }
  void updateHold(float dt) override;
  void updateEngage(float dt) override;
  void updateAttack(float dt) override;
  void updateWander(float dt) override;
  virtual void updateReturn(float dt);

  // After an attack, or when the attack cannot go on: counts it, then keeps
  // or changes the mode (a forced target may give way to a nearer hero);
  // the enemy waits with no command chosen.
  void finishAttack();

  float getAttackReach() const { return attackReach_; }
  float getChaseDelay() const { return kindTimers_[kChaseDelay]; }
  float getOutsideTime() const { return kindTimers_[kOutsideTime]; }
  float getMovingTime() const { return kindTimers_[kMovingTime]; }
  void setMovingTime(float seconds) { kindTimers_[kMovingTime] = seconds; }

private:
  enum KindTimer { kChaseDelay = 0, kOutsideTime = 1, kMovingTime = 2 };

  // Turns toward target's aim point when it is more than 30 degrees off,
  // and keeps facing it; without one stops facing.
  void faceToward(const ActorBase* target);
  // The squared reach of the chosen command against target.
  void drawReach(const ActorBase& target);
  // The stuck test of modes 2 and 4 (true: warp), and the warp.
  bool isStuck(float dt);
  void warp(const ActorBase* target);
  // The enemy's depth in front of the view it is judged from is at least
  // the enemy manager's view distance.
  bool isInFrontOfView(const ActorBase& target) const;
  // The signed angle from the enemy's facing (or its leader's) to point.
  float angleTo(const ovn::math::Vector4& point) const;
  // The attack state of the chosen command.
  void startAttack();

  float attackReach_ = 0.0f;
  // The return's way point, kept for draw.
  ovn::math::Vector4 wayPoint_;
};

}  // namespace vask

#pragma once
// EnemyUnit_Normal: the battle unit of ordinary enemy soldiers. Every member
// is driven by a normal enemy controller (kind 7): the member's own when it
// has one, else a new one; either is made current as the member joins.
//
// Its mode machine holds thirteen modes. After its members have spawned
// the unit takes one of seven behaviours by its behaviour type (0 and 7
// hold, 1 guard, 2 ambush, 3 defend, 4 hunt, 5 follow a unit, 6 follow the
// player); once the manager engages it, it approaches its target and then
// attacks in phases in which the members take turns, at most attackBurst
// of them (kinds 503, 504 and 606 do not count) per phase. A wiped-out unit
// counts its respawns and waits for its spawn again (or to be re-armed).
// Each frame the unit's point moves towards its goal at the leader's speed.
//
// A route's legs lead from way point to way point (the area's navigation;
// straight to the end without an area manager); an ally unit counts itself
// in its sub area as it spawns, and a counted sector unit leaves its sub
// area's target count as it is wiped out. It reads no attackable marks of
// the sub areas, keeps no live-unit count of an ally and takes no named
// wake-ups or guard units: every sub area may be attacked.
//
// Threads: the task tree's thread.

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/way_point.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

class EnemyUnit_Normal : public EnemyUnitBase {
public:
  explicit EnemyUnit_Normal(std::int32_t level, ovn::TaskBase* parent = nullptr);

  // Fills and starts the mode machine, then the base set-up; the unit takes
  // part in engagement and draws its formation (0 to 7).
  void setup() override;
  // The change callback records the mode instead.
  bool recordMode(std::int32_t /*mode*/) override { return false; }
  void setDefaultController(Actor_EnemyBase& member) override { member.useEnemyController(CON_AI_NORMAL); }
  // The next jump (follow) or re-orientation (hold) in 4 to 8 s.
  void rearmRelocation() override;
  void addWayPoint(const ovn::math::Vector4& point) override { wayPoints_.push(point); }
  std::int32_t wayPointCount() const override { return static_cast<std::int32_t>(wayPoints_.count()); }
  ovn::math::Vector4 wayPoint(std::int32_t index) const override;
  // Nothing while the manager has frozen the enemies; otherwise the defend
  // rule of behaviour type 3, the current mode's update, the point's step
  // towards the goal and the wipe-out test.
  void updateMode(float dt) override;

  // A route ends at destination; its first leg leads to the first point
  // towards it. The route mode is entered with setMode(MODE_ROUTE).
  void setRouteDestination(const ovn::math::Vector4& destination);
  const ovn::math::Vector4& getRoutePoint() const { return routePoint_; }
  float getLegTimer() const { return legTimer_; }

  float getAttackWait() const { return attackWait_; }
  float getAttackPhaseLength() const { return attackPhaseLength_; }
  float getRelocateTimer() const { return relocateTimer_; }
  void setRelocateTimer(float seconds) { relocateTimer_ = seconds; }
  const ovn::math::Vector4& getGoal() const { return goal_; }
  const ovn::math::Vector4& getSpawnedAt() const { return spawnPoint_; }

private:
  void registerModes();

  // The modes' updates and entries.
  void updateSpawnWait(float dt);
  void updateHold(float dt);
  void updateApproach(float dt);
  void enterAttack();
  void updateAttack(float dt);
  void updateGuard(float dt);
  void updateAmbush(float dt);
  void updateDefend(float dt);
  void updateHunt(float dt);
  void updateFollow(float dt);
  void updateRoute(float dt);

  // The unit's live target (null when none).
  ActorBase* liveTarget() const;
  // Where the unit aims at target (the decoy for the player's actor).
  ovn::math::Vector4 targetPoint(const ActorBase& target) const;
  // goal, previous and current point take point.
  void standAt(const ovn::math::Vector4& point);
  // The approach's reach test; false also when the target is no hero.
  bool canReach(const ActorBase& target) const;
  // The member nearest to reference of the unit nearest to it that this
  // unit may hunt; null when none.
  ActorBase* findHuntCandidate(const ActorBase& reference) const;
  // The follow mode's refill of the members missing.
  void refillMembers();
  float drawAttackWait() const;
  // The next point towards the route's end.
  ovn::math::Vector4 nextRoutePoint();

  float attackWait_ = 0.0f;
  float attackPhaseLength_ = 0.0f;
  float relocateTimer_ = 0.0f;
  ovn::math::Vector4 spawnPoint_;
  ovn::math::Vector4 routePoint_;
  ovn::math::Vector4 routeDestination_;
  ovn::math::Vector4 goal_;
  float legTimer_ = 0.0f;
  RouteState routeState_;
  ovn::SimpleVector<ovn::math::Vector4> wayPoints_;
};

}  // namespace vask

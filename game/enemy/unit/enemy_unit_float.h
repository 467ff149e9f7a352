#pragma once
// EnemyUnit_Float: the battle unit of flying enemies (minion type 7). Its
// point hovers above the ground and flies along way-point routes to the
// destinations stage scripts and commands order (moveTo); its members keep
// the controllers of their own kind, and it takes no part in engagement.
//
// Its mode machine holds the spawn wait, hold, flight (MODE_APPROACH),
// attack (no steps of its own), wipe-out and re-arm wait. The unit's
// members ask it to hold by firing EVENT_HOLD: a flight ends, and a unit
// wiped out and joined again holds. Scouts (kind 505, variants 300 and
// 301) never hold and never fly: they engage every frame and move
// themselves.
//
// Threads: the task tree's thread.

#include "engine/core/vector_math.h"
#include "game/enemy/area/way_point.h"
#include "game/enemy/unit/enemy_unit_way_points.h"

namespace vask {

class EnemyUnit_Float : public EnemyUnitWayPoints {
public:
  explicit EnemyUnit_Float(std::int32_t level, ovn::TaskBase* parent = nullptr);

  // Fills and starts the mode machine, then the base set-up; the unit keeps
  // out of engagement, and a scout unit's members may not be locked on
  // (option bit 25).
  void setup() override;
  // The line of the flight to its destination while flying.
  void drawDebug() override;
  // The change callback records the mode instead.
  bool recordMode(std::int32_t /*mode*/) override { return false; }
  void setDefaultController(Actor_EnemyBase& /*member*/) override {}
  // The base's; an enemy that joins gives the unit its move speed.
  bool addMember(ActorBase* actor) override;

  // Flies to point at height above the ground: the flight starts from the
  // spawn wait and hold (and a flight under way takes the new destination);
  // the wiped-out and re-arm modes only keep the destination.
  void moveTo(const ovn::math::Vector4& point, float height) override;
  // A flight ends in MODE_HOLD.
  void stopMove() override { fireEvent(EVENT_HOLD); }
  void setMoveSpeed(float speed) override { moveSpeed_ = speed; }
  // Nothing while the manager has frozen the enemies; otherwise the current
  // mode's update, the point's step towards the goal (height included, at
  // most the leader's speed) and the wipe-out test.
  void updateMode(float dt) override;

  float getMoveSpeed() const { return moveSpeed_; }
  float getAttackWait() const { return attackWait_; }
  float getStallTimer() const { return stallTimer_; }
  float getHoverHeight() const { return hoverHeight_; }
  float getFlightGround() const { return flightGround_; }
  const ovn::math::Vector4& getDestination() const { return destination_; }
  const ovn::math::Vector4& getRoutePoint() const { return routePoint_; }
  const ovn::math::Vector4& getGoal() const { return goal_; }

  // Kind 505 in variant 300 or 301.
  bool isScoutUnit() const;

private:
  void registerModes();
  void updateSpawnWait(float dt);
  void updateHold(float dt);
  void enterFly();
  void updateFly(float dt);
  // The next point from from towards the destination (the destination
  // itself without an area manager).
  ovn::math::Vector4 nextRoutePoint(const ovn::math::Vector4& from);

  float attackWait_ = 0.0f;
  float moveSpeed_ = 0.0f;
  float stallTimer_ = 0.0f;
  ovn::math::Vector4 destination_;
  ovn::math::Vector4 routePoint_;
  float hoverHeight_ = 0.0f;
  float flightGround_ = 0.0f;
  float probeTimer_ = 0.0f;
  ovn::math::Vector4 goal_;
  // Where the point stood at the last mode update: the stall test measures
  // the whole frame's move from it, with or without a target.
  ovn::math::Vector4 lastPosition_;
  RouteState routeState_;
};

}  // namespace vask

#pragma once
// EnemyUnit_Mid_Boss: the battle unit of the large enemies that fight alone
// or in small numbers (minion types 8, 10, 11 and 12). It gives its members
// no movement, attack or controller orders: once they have spawned it only
// hands them the unit's target every frame (not for the boss, kind 701,
// whose unit reads its member's own target) and leaves the fighting to
// their own controllers. Its point stays where it is, at its own height.
//
// Its modes: the spawn wait, then MODE_BATTLE until it is wiped out; the
// engagement's hold and engage events do not reach it. Wiped out it counts
// its respawns (or waits to be re-armed), or holds when a member joins
// again, until it respawns. It keeps way points and way-point groups for
// its members' use.
//
// Threads: the task tree's thread.

#include "engine/core/vector_math.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/enemy/unit/unit_way_points.h"

namespace vask {

class EnemyUnit_Mid_Boss : public EnemyUnitBase {
public:
  explicit EnemyUnit_Mid_Boss(std::int32_t level, ovn::TaskBase* parent = nullptr);

  // Fills and starts the mode machine, then the base set-up; the unit takes
  // part in engagement.
  void setup() override;
  // The base reset, then a change to the spawn wait that the change
  // callback records.
  void reset() override;
  // The change callback records the mode instead.
  bool recordMode(std::int32_t /*mode*/) override { return false; }
  void setDefaultController(Actor_EnemyBase& /*member*/) override {}

  // The way points and groups (UnitWayPoints; the groups' gadgets are
  // looked up in the unit's area). A way point outside the list reads as
  // the zero vector.
  void addWayPoint(const ovn::math::Vector4& point) override { wayPoints_.add(point); }
  std::int32_t wayPointCount() const override { return wayPoints_.count(); }
  std::int32_t nearestWayPoint(const ovn::math::Vector4& point) const override { return wayPoints_.nearest(point); }
  ovn::math::Vector4 wayPoint(std::int32_t index) const override { return wayPoints_.at(index); }
  void addWayPointGroup(std::int32_t groupId, std::int32_t key) override { wayPoints_.addGroup(groupId, key); }
  void addWayPointToGroup(std::int32_t groupId, std::int32_t pointId) override {
    wayPoints_.addToGroup(groupId, pointId);
  }
  void chooseWayPointGroup(std::int32_t key) override { wayPoints_.choose(key, getAreaId()); }
  std::int32_t chosenGroupKey() const override { return wayPoints_.chosenKey(); }
  const UnitWayPoints& wayPoints() const { return wayPoints_; }

  // A gate keeper unit (kind 603) first sends every member back to its post
  // (the controller's resetToPost); then the handle is let go.
  void onTargetReleased(ovn::WeakHandle& handle) override;
  // Nothing while the manager has frozen the enemies; otherwise the members
  // take the unit's target (or lose theirs), then the current mode's update
  // and the wipe-out test.
  void updateMode(float dt) override;

private:
  void registerModes();
  void updateSpawnWait(float dt);

  UnitWayPoints wayPoints_;
};

}  // namespace vask

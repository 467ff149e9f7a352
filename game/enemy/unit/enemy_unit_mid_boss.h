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
#include "game/enemy/unit/enemy_unit_way_points.h"

namespace vask {

class EnemyUnit_Mid_Boss : public EnemyUnitWayPoints {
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

};

}  // namespace vask

#pragma once
// EnemyUnitWayPoints: the battle-unit kinds that keep way points and
// way-point groups for their flights and their members' use (the flying
// and the mid-boss units). A group names gadgets of the unit's area by
// number; choosing a group by key adds the positions of the gadgets found
// as way points.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

struct WayPointGroup {
  std::int32_t id = 0;
  std::int32_t key = 0;
  ovn::SimpleVector<std::int32_t> pointIds;
};

class EnemyUnitWayPoints : public EnemyUnitBase {
public:
  explicit EnemyUnitWayPoints(std::int32_t level, ovn::TaskBase* parent = nullptr);

  void addWayPoint(const ovn::math::Vector4& point) override { wayPoints_.push(point); }
  std::int32_t wayPointCount() const override { return static_cast<std::int32_t>(wayPoints_.count()); }
  // Index of the way point nearest point in 3D (the first of equals; 0 when
  // the list is empty).
  std::int32_t nearestWayPoint(const ovn::math::Vector4& point) const override;
  // The way point at index; the zero vector outside the list.
  ovn::math::Vector4 wayPoint(std::int32_t index) const override;

  // A new group of id and key with no point ids.
  void addWayPointGroup(std::int32_t groupId, std::int32_t key) override;
  // Appends pointId to the first group of groupId; nothing when none has it.
  void addWayPointToGroup(std::int32_t groupId, std::int32_t pointId) override;
  // Picks one of the groups of key at random and adds, in order, the
  // position of each of its gadgets found in the gadget group of the unit's
  // area (a point id without a gadget is skipped). Nothing when no group
  // has key: the chosen key stays too.
  void chooseWayPointGroup(std::int32_t key) override;
  std::int32_t chosenGroupKey() const override { return chosenGroupKey_; }
  std::int32_t wayPointGroupCount() const { return static_cast<std::int32_t>(wayPointGroups_.count()); }
  // The group at index; null outside the list.
  const WayPointGroup* getWayPointGroup(std::int32_t index) const;

private:
  ovn::SimpleVector<ovn::math::Vector4> wayPoints_;
  ovn::SimpleVector<WayPointGroup> wayPointGroups_;
  std::int32_t chosenGroupKey_ = 0;
};

}  // namespace vask

#pragma once
// UnitWayPoints: the way points and way-point groups a flying or mid-boss
// battle unit keeps for its flights and its members' use. A group names
// gadgets of the unit's area by number; choosing a group by key adds the
// positions of the gadgets found as way points.
//
// Threads: the owning unit's (the task tree's).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

struct WayPointGroup {
  std::int32_t id = 0;
  std::int32_t key = 0;
  ovn::SimpleVector<std::int32_t> pointIds;
};

class UnitWayPoints {
public:
  UnitWayPoints();

  void add(const ovn::math::Vector4& point) { points_.push(point); }
  std::int32_t count() const { return static_cast<std::int32_t>(points_.count()); }
  // The point at index; the zero vector outside the list.
  ovn::math::Vector4 at(std::int32_t index) const;
  // Index of the point nearest point in 3D (the first of equals; 0 when the
  // list is empty).
  std::int32_t nearest(const ovn::math::Vector4& point) const;

  // A new group of id and key with no point ids.
  void addGroup(std::int32_t id, std::int32_t key);
  // Appends pointId to the first group of id; nothing when none has it.
  void addToGroup(std::int32_t id, std::int32_t pointId);
  // Picks one of the groups of key at random and adds, in order, the
  // position of each of its gadgets found in the gadget group of areaId
  // (a point id without a gadget is skipped). Nothing when no group has
  // key: the chosen key stays too.
  void choose(std::int32_t key, std::int32_t areaId);
  std::int32_t chosenKey() const { return chosenKey_; }
  std::int32_t groupCount() const { return static_cast<std::int32_t>(groups_.count()); }
  // The group at index; null outside the list.
  const WayPointGroup* group(std::int32_t index) const;

private:
  ovn::SimpleVector<ovn::math::Vector4> points_;
  ovn::SimpleVector<WayPointGroup> groups_;
  std::int32_t chosenKey_ = 0;
};

}  // namespace vask

/*
 * Keeps a unit's way points as one flat list, plus named groups of gadget numbers that can be
 * turned into points later. The calls build on each other: a group has to be added before ids can
 * go into it, and its ids before it is chosen. Choosing resolves the ids through the gadgets of
 * the unit's area at that moment and appends their positions behind the points already held.
 */
#include "game/enemy/unit/enemy_unit_way_points.h"

#include <vector>

#include "engine/core/random.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

EnemyUnitWayPoints::EnemyUnitWayPoints(std::int32_t level, ovn::TaskBase* parent) : EnemyUnitBase(level, parent) {
  wayPoints_.setGrowth(2.0f);
  wayPointGroups_.setGrowth(2.0f);
}

ovn::math::Vector4 EnemyUnitWayPoints::wayPoint(std::int32_t index) const {
  if (index < 0 || index >= wayPointCount()) return {};
  return wayPoints_[static_cast<std::uint32_t>(index)];
}

std::int32_t EnemyUnitWayPoints::nearestWayPoint(const ovn::math::Vector4& point) const {
  std::int32_t best = 0;
  float bestSq = 0.0f;
  for (std::uint32_t i = 0; i < wayPoints_.count(); ++i) {
    const ovn::math::Vector4 d = wayPoints_[i] - point;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    // The i == 0 test seeds the search; bestSq starts at 0, which no squared distance could
    // undercut. Squared distances 9, 4, 4 give index 1.
    if (i == 0 || sq < bestSq) {
      best = static_cast<std::int32_t>(i);
      bestSq = sq;
    }
  }
  return best;
}

void EnemyUnitWayPoints::addWayPointGroup(std::int32_t groupId, std::int32_t key) {
  WayPointGroup group;
  group.id = groupId;
  group.key = key;
  group.pointIds.setGrowth(2.0f);
  wayPointGroups_.push(group);
}

void EnemyUnitWayPoints::addWayPointToGroup(std::int32_t groupId, std::int32_t pointId) {
  for (WayPointGroup& group : wayPointGroups_) {
    // Adding a group does not check for an id already in use, so with two groups of one id the
    // later one receives nothing here.
    if (group.id != groupId) continue;
    group.pointIds.push(pointId);
    return;
  }
}

const WayPointGroup* EnemyUnitWayPoints::getWayPointGroup(std::int32_t index) const {
  return index >= 0 && index < wayPointGroupCount() ? &wayPointGroups_[static_cast<std::uint32_t>(index)] : nullptr;
}

void EnemyUnitWayPoints::chooseWayPointGroup(std::int32_t key) {
  std::vector<std::uint32_t> matching;
  for (std::uint32_t i = 0; i < wayPointGroups_.count(); ++i) {
    if (wayPointGroups_[i].key == key) matching.push_back(i);
  }
  if (matching.empty()) return;
  const std::int32_t pick = ovn::randomInt(static_cast<std::int32_t>(matching.size()) - 1);
  // Recorded before the gadgets are looked up, so the key changes even when the area has no gadget
  // group and no point is added.
  chosenGroupKey_ = key;
  const ovn::SimpleVector<std::int32_t>& ids = wayPointGroups_[matching[static_cast<std::size_t>(pick)]].pointIds;
  const GadgetManager* gadgets = GadgetManager::getInstance();
  const GadgetGroup* area = gadgets ? gadgets->findGroup(static_cast<std::uint32_t>(getAreaId())) : nullptr;
  if (!area) return;
  for (const std::int32_t id : ids) {
    if (const GadgetBase* gadget = area->findGadgetByNumber(static_cast<std::uint32_t>(id))) {
      addWayPoint(gadget->getPosition());
    }
  }
}

}  // namespace vask

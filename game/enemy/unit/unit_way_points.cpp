/*
 * Holds way points and groups of gadget numbers as a self-contained object, with no unit behind
 * it: the caller passes the area id when choosing. Groups are filled first by id and later
 * selected by key, and a selection converts gadget numbers to positions that join the same list
 * that at and nearest read.
 */
#include "game/enemy/unit/unit_way_points.h"

#include <vector>

#include "engine/core/random.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

UnitWayPoints::UnitWayPoints() {
  points_.setGrowth(2.0f);
  groups_.setGrowth(2.0f);
}

ovn::math::Vector4 UnitWayPoints::at(std::int32_t index) const {
  // The range test comes before the cast, as -1 would turn into a huge unsigned index. A caller
  // cannot tell the zero vector returned here from a point at the origin.
  if (index < 0 || index >= count()) return {};
  return points_[static_cast<std::uint32_t>(index)];
}

std::int32_t UnitWayPoints::nearest(const ovn::math::Vector4& point) const {
  std::int32_t best = 0;
  float bestSq = 0.0f;
  for (std::uint32_t i = 0; i < points_.count(); ++i) {
    const ovn::math::Vector4 d = points_[i] - point;
    const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (i == 0 || sq < bestSq) {
      best = static_cast<std::int32_t>(i);
      bestSq = sq;
    }
  }
  // An empty list also gives 0, so a caller has to check the count before treating the result as a
  // point.
  return best;
}

void UnitWayPoints::addGroup(std::int32_t id, std::int32_t key) {
  WayPointGroup group;
  group.id = id;
  group.key = key;
  group.pointIds.setGrowth(2.0f);
  groups_.push(group);
}

void UnitWayPoints::addToGroup(std::int32_t id, std::int32_t pointId) {
  for (WayPointGroup& group : groups_) {
    if (group.id != id) continue;
    group.pointIds.push(pointId);
    return;
  }
}

const WayPointGroup* UnitWayPoints::group(std::int32_t index) const {
  return index >= 0 && index < groupCount() ? &groups_[static_cast<std::uint32_t>(index)] : nullptr;
}

void UnitWayPoints::choose(std::int32_t key, std::int32_t areaId) {
  // Collects positions in groups_, not group ids, so the pick below indexes this list and is then
  // mapped back. With keys 5, 7, 5 and key 5 wanted it holds 0 and 2, and a pick of 1 selects
  // group 2.
  std::vector<std::uint32_t> matching;
  for (std::uint32_t i = 0; i < groups_.count(); ++i) {
    if (groups_[i].key == key) matching.push_back(i);
  }
  if (matching.empty()) return;
  const std::int32_t pick = ovn::randomInt(static_cast<std::int32_t>(matching.size()) - 1);
  chosenKey_ = key;
  const ovn::SimpleVector<std::int32_t>& ids = groups_[matching[static_cast<std::size_t>(pick)]].pointIds;
  const GadgetManager* gadgets = GadgetManager::getInstance();
  const GadgetGroup* area = gadgets ? gadgets->findGroup(static_cast<std::uint32_t>(areaId)) : nullptr;
  // Without a gadget manager or a group for the area the points stay as they were, though the
  // chosen key has already changed.
  if (!area) return;
  for (const std::int32_t id : ids) {
    if (const GadgetBase* gadget = area->findGadgetByNumber(static_cast<std::uint32_t>(id))) {
      add(gadget->getPosition());
    }
  }
}

}  // namespace vask

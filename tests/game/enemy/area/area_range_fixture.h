#pragma once
// Gives an area of the enemy area manager a range circle in one of its
// sub-areas, creating the area and the sub-area when they are missing: the
// least a test needs to place a point in an area.

#include "game/enemy/area/enemy_area_manager.h"

namespace vask::test {

inline void addAreaCircle(EnemyAreaManager& areas, std::int32_t areaId, std::int32_t index,
                          const ovn::math::Vector4& centre, float radius, std::int32_t type = RANGE_NORMAL) {
  areas.setSubArea(areaId);
  if (!areas.findSubAreaByMask(areaId, 1u << index)) areas.addSubArea(areaId, index);
  areas.addRangeCircle(areaId, index, centre, radius, type);
}

}  // namespace vask::test

#pragma once
// Gives an area of the enemy area manager a range circle in one of its
// sub-areas, creating the area and the sub-area when they are missing: the
// least a test needs to place a point in an area. And a sub area with a
// hero standing in its trigger, which lets its units appear.

#include "game/enemy/area/enemy_area_manager.h"

namespace vask::test {

inline void addAreaCircle(EnemyAreaManager& areas, std::int32_t areaId, std::int32_t index,
                          const ovn::math::Vector4& centre, float radius, std::int32_t type = RANGE_NORMAL) {
  areas.setSubArea(areaId);
  if (!areas.findSubAreaByMask(areaId, 1u << index)) areas.addSubArea(areaId, index);
  areas.addRangeCircle(areaId, index, centre, radius, type);
}

// Sub area index of the area, with its trigger bit 0 latched as the hero
// tracking leaves it while a hero stands in a trigger; the area manager (a
// child of parent), the area and the sub area are made when missing.
inline EnemySubArea* standInTrigger(ovn::TaskBase* parent, std::int32_t areaId, std::int32_t index) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(parent);
  areas->setSubArea(areaId);
  EnemySubArea* subArea = areas->findSubAreaByMask(areaId, 1u << index);
  if (!subArea) subArea = areas->addSubArea(areaId, index);
  subArea->triggerWord |= 0x1;
  return subArea;
}

}  // namespace vask::test

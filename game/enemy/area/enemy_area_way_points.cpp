// The enemy area manager's way points: reading an area's file, resolving
// its neighbours, removing by type, the one-time ground snap and the two
// placement checks.
#include <cstdio>
#include <string>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_geometry.h"
#include "game/enemy/area/enemy_area_manager.h"

namespace vask {

namespace {

void addNotice(const char* text) {
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) errors->add(text, false, false);
}

ovn::math::Vector4 areaWayPointsRaised(const ovn::math::Vector4& point, float dy) {
  return ovn::math::Vector4{point.x, point.y + dy, point.z, point.w};
}

}  // namespace

// Replaces the area's way points with what its file holds. The list is cleared before the data is
// checked, so an area whose file has no data ends with none. Resolving the neighbours is a
// separate call.
void EnemyAreaManager::loadWayPoints(std::int32_t areaId) {
  EnemyArea* subArea = findArea(areaId);
  if (!subArea) return;
  subArea->wayPointList.clear();
  const std::uint8_t* data = subArea->wayPointFile.getData();
  if (!data) return;
  // The loaded bytes end with a zero byte, but a NUL inside the file would
  // end the text early either way; the copy keeps the reader within size.
  const std::string text(reinterpret_cast<const char*>(data), subArea->wayPointFile.getSize());
  readWayPoints(text.c_str(), subArea->transform, areaId, subArea->wayPointList);
}

bool EnemyAreaManager::resolveWayPointNeighbours(std::int32_t areaId) {
  EnemyArea* subArea = findArea(areaId);
  if (!subArea) return false;
  resolveWayPoints(subArea->wayPointList);
  return true;
}

// trackHeroes calls this when a hero comes into an area, so the flag is set first and later calls
// return at once.
void EnemyAreaManager::snapWayPointsToGround(std::int32_t areaId) {
  EnemyArea* subArea = findArea(areaId);
  if (!subArea || subArea->groundSnapped) return;
  subArea->groundSnapped = true;
  for (WayPoint& point : subArea->wayPointList) {
    float height = point.position.y;
    probeGroundHeight(areaId, point.position, 1.0f, -3.0f, height, true);
    // The point ends half a unit above the height found: ground at 2.0 gives 2.5. height starts as
    // the point's own, so an unchanged value lifts the point by 0.5.
    point.position.y = height + 0.5f;
  }
}

void EnemyAreaManager::removeWayPointsOfType(std::int32_t areaId, std::int32_t type) {
  if (EnemyArea* subArea = findArea(areaId)) removeWayPointsByType(subArea->wayPointList, type);
}

// Reports only and moves nothing. At most one notice is given per point.
void EnemyAreaManager::checkWayPointHeights(std::int32_t areaId) {
  const EnemyArea* subArea = findArea(areaId);
  if (!subArea) return;
  for (const WayPoint& point : subArea->wayPointList) {
    float ground = point.position.y;
    probeGroundHeight(areaId, point.position, 1.0f, -10.0f, ground, false);
    char text[128];
    // A radius has to reach the ground, since navigate measures arrival in all three axes. A point
    // 3 above it needs a radiusSq of 9; 4 gives the notice.
    const float above = point.position.y - ground;
    if (ground > point.position.y) {
      std::snprintf(text, sizeof text, "[Enemy Set Miss]No.%d Way Point Is Underground!!!", point.number);
    } else if (point.radiusSq < above * above) {
      std::snprintf(text, sizeof text, "[Enemy Set Miss]No.%d Way Point's Radius Too Short!!!", point.number);
    } else {
      continue;
    }
    addNotice(text);
  }
}

// Casts one ray per neighbour entry, so a blocked pair that lists each other is tested once each
// way. Without a collision manager nothing is checked.
void EnemyAreaManager::checkWayPointPaths(std::int32_t areaId) {
  const EnemyArea* subArea = findArea(areaId);
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!subArea || !collision) return;
  const ovn::SimpleVector<WayPoint>& list = subArea->wayPointList;
  jux::CollisionHitList hits;
  for (const WayPoint& from : list) {
    for (const std::int32_t position : from.neighbours) {
      // neighbours holds list positions, and one outside the list is skipped.
      if (position < 0 || static_cast<std::uint32_t>(position) >= list.count()) continue;
      const WayPoint& to = list[static_cast<std::uint32_t>(position)];
      if (!collision->rayTestNearest(areaWayPointsRaised(from.position, 0.2f), areaWayPointsRaised(to.position, 0.2f),
                                     3, nullptr, &hits)) {
        continue;
      }
      char text[128];
      std::snprintf(text, sizeof text, "[Enemy Set Miss]Way Point No.%d To No.%d Is Block!!!", from.number, to.number);
      addNotice(text);
    }
  }
}

std::uint32_t EnemyAreaManager::getWayPointCount(std::int32_t areaId) const {
  const EnemyArea* subArea = findArea(areaId);
  return subArea ? subArea->wayPointList.count() : 0;
}

// The pointer leads into the area's own list; don't keep it across loadWayPoints or
// removeWayPointsOfType.
const WayPoint* EnemyAreaManager::getWayPoint(std::int32_t areaId, std::int32_t position) const {
  const EnemyArea* subArea = findArea(areaId);
  if (!subArea || position < 0 || static_cast<std::uint32_t>(position) >= subArea->wayPointList.count()) {
    return nullptr;
  }
  return &subArea->wayPointList[static_cast<std::uint32_t>(position)];
}

// The search uses numbers and list positions as one and the same, so findRoute refuses a start or
// goal whose number differs from its place.
bool EnemyAreaManager::isWayPointIndexValid(std::int32_t areaId, std::int32_t position) const {
  const WayPoint* point = getWayPoint(areaId, position);
  return point && point->number == position;
}

}  // namespace vask

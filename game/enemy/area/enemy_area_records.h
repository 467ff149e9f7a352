#pragma once
// The record the enemy area manager keeps per area (EnemyArea): its
// placement, its two files, its sub-areas (enemy_sub_area.h) and its way
// points (way_point.h), and the per-frame marks of the heroes.
//
// Threads: the task tree's thread (the enemy area manager's).

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/enemy/area/enemy_sub_area.h"
#include "game/enemy/area/way_point.h"

namespace vask {

// The file states of an area's enemy area file and way-point file.
enum class AreaFileState : std::int32_t { NONE = 0, LOADING = 1, LOADED = 2 };

// Everything the enemy side knows of one stage area; owns its sub-areas.
struct EnemyArea {
  EnemySubAreaList subAreaList;  // in file order
  ovn::SimpleVector<WayPoint> wayPointList;
  ovn::math::Matrix4 transform;       // rows x, y, z, translation
  bool loaded = false;                // both files have been processed once
  std::int32_t nextUnitNumber = 0;
  bool heroInside = false;
  bool heroInsideLastFrame = false;
  bool groundSnapped = false;  // kept across reloads
  bool allPlains = false;
  std::int32_t modelVariant = 0;  // the enemies' model variant (0 to 2)
  ovn::LH_Binary areaFile;
  ovn::LH_Binary wayPointFile;
  ovn::SimpleString areaFilePath;
  ovn::SimpleString wayPointFilePath;
  AreaFileState areaFileState = AreaFileState::NONE;
  AreaFileState wayPointFileState = AreaFileState::NONE;

  EnemyArea() { ovn::math::matrixIdentity(transform); }
  EnemyArea(const EnemyArea&) = delete;
  EnemyArea& operator=(const EnemyArea&) = delete;
};

}  // namespace vask

#pragma once
// AreaEnemyLink: what the enemy-data area resources ask of the enemy side,
// the enemy area manager (sub areas and their files) and the enemy manager
// (area readiness). The enemy side sits above the area loader (enemies are
// actors, and actors ask the area loader for the ground), so it installs
// its implementation here; without one the enemy resources have nothing to
// load and count as loaded at once.
//
// Threads: installed at start-up and shutdown; called on the task tree's
// thread.

#include <cstdint>

#include "engine/core/matrix.h"

namespace vask {

class AreaEnemyLink {
public:
  // The installed link, or null.
  static AreaEnemyLink* installed();
  // Installs link (null removes it).
  static void install(AreaEnemyLink* link);

  // ---- The enemy area manager's sub areas (each false or nothing when the
  // manager does not exist) ----
  virtual bool hasSubArea(std::uint32_t areaId) = 0;
  virtual void setSubArea(std::uint32_t areaId) = 0;
  virtual void setSubAreaTransform(std::uint32_t areaId, const ovn::math::Matrix4& transform) = 0;
  virtual void loadEnemyFile(std::uint32_t areaId, const char* path) = 0;
  virtual void loadWayPointFile(std::uint32_t areaId, const char* path) = 0;
  // True when there is nothing to wait for.
  virtual bool isSubAreaLoaded(std::uint32_t areaId) = 0;
  virtual void removeSubArea(std::uint32_t areaId) = 0;

  // ---- The enemy manager ----
  virtual void updatePendingAreas(bool flag) = 0;
  // True when there is nothing to wait for.
  virtual bool isAreaReady(std::uint32_t areaId) = 0;

protected:
  AreaEnemyLink() = default;
  ~AreaEnemyLink() = default;
};

}  // namespace vask

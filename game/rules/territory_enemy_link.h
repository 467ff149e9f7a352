#pragma once
// TerritoryEnemyLink: what the territory asks of the enemy side, the enemy
// manager (the units of an area) and the enemy area manager (the areas'
// enemy data). The enemy side sits above the stage rules (enemies are
// actors that read the territory), so it installs its implementation here;
// without one the territory has nothing to wait for and nobody to tell.
//
// Threads: installed at start-up and shutdown; called on the task tree's
// thread.

#include <cstdint>

namespace ovn {
class JsonElement;
}

namespace vask {

class MinionSectorTable;

class TerritoryEnemyLink {
public:
  // The installed link, or null.
  static TerritoryEnemyLink* installed();
  // Installs link (null removes it).
  static void install(TerritoryEnemyLink* link);

  // EnemyAreaManager::isReady: true when there is nothing to wait for.
  virtual bool isAreaDataReady() = 0;
  // EnemyManager::refreshArea: the area's units follow its special
  // characters (an ownership decision, a revival, a defeat).
  virtual void refreshArea(std::uint32_t areaId) = 0;
  // EnemyManager::setAreaUnitFlag: the area changed owner.
  virtual void setAreaUnitFlag(std::uint32_t areaId, std::int32_t mask, std::int32_t value) = 0;
  // The player entered the area: the enemy manager's area notifications.
  virtual void onPlayerEnteredArea(std::uint32_t areaId) = 0;
  // The player entered an area of side 2: its active units of type 5 whose
  // top state bit is set are dismissed member by member and removed
  // (EnemyManager::removeUnit).
  virtual void removeEnteredAreaUnits(std::uint32_t areaId) = 0;
  // The stage's unit table (EnemyAreaManager::sectorTable), null while it
  // is not loaded or there is no enemy area manager.
  virtual const MinionSectorTable* unitTable() = 0;
  // EnemyAreaManager::rowDifficultyValue (negative without a value).
  virtual std::int32_t unitTableValue(std::int32_t row) = 0;
  // EnemyAreaManager::takeAreaData: a loaded main area's data.
  virtual void takeAreaData(const ovn::JsonElement* data, std::uint32_t areaId) = 0;

protected:
  TerritoryEnemyLink() = default;
  ~TerritoryEnemyLink() = default;
};

}  // namespace vask

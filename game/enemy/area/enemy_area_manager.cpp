/*
 * Keeps one heap record per announced stage area and carries it from announcement through file
 * loading to removal. EnemyAreaLink forwards the area resources' calls: setSubArea makes the
 * record, the transform and file requests fill it in, and updateAreaLoad, run from execute and
 * isAreaReady, reads the files when neither is still loading. The point-in-range queries then walk
 * areas_ in list order and stop at the first match. Queries about the player rest on marks left by
 * trackHeroes, so they are as fresh as its last run.
 */
#include "game/enemy/area/enemy_area_manager.h"

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "game/actor/actor_major.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/area/area_enemy_link.h"

namespace vask {

namespace {

EnemyAreaManager* instance_ = nullptr;

// Holds no state and looks the managers up on each call, so it can be installed before they exist
// and stay after they are gone. The two polls answer true without a manager, which keeps a waiting
// area loader from stalling.
class EnemyAreaLink final : public AreaEnemyLink {
public:
  static std::int32_t id(std::uint32_t areaId) { return static_cast<std::int32_t>(areaId); }
  bool hasSubArea(std::uint32_t areaId) override {
    EnemyAreaManager* manager = EnemyAreaManager::getInstance();
    return manager && manager->hasArea(id(areaId));
  }
  void setSubArea(std::uint32_t areaId) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->setSubArea(id(areaId));
  }
  void setSubAreaTransform(std::uint32_t areaId, const ovn::math::Matrix4& transform) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->setAreaTransform(id(areaId), transform);
  }
  void loadEnemyFile(std::uint32_t areaId, const char* path) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->requestAreaFile(id(areaId), path);
  }
  void loadWayPointFile(std::uint32_t areaId, const char* path) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->requestWayPointFile(id(areaId), path);
  }
  bool isSubAreaLoaded(std::uint32_t areaId) override {
    EnemyAreaManager* manager = EnemyAreaManager::getInstance();
    // More than a query: isAreaReady runs the load step, so this poll can be the call that reads
    // the area's files and makes its units.
    return !manager || manager->isAreaReady(id(areaId));
  }
  void removeSubArea(std::uint32_t areaId) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->removeArea(id(areaId));
  }
  void updatePendingAreas(bool flag) override {
    if (EnemyManager* manager = EnemyManager::getInstance()) manager->flushSpawnRequests(flag);
  }
  bool isAreaReady(std::uint32_t areaId) override {
    EnemyManager* manager = EnemyManager::getInstance();
    return !manager || manager->isAreaSettled(static_cast<std::int32_t>(areaId));
  }
};

float areaManagerHorizontalDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

float distanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dy = a.y - b.y;
  return areaManagerHorizontalDistanceSq(a, b) + dy * dy;
}

bool circleHolds(const RangeCircle& circle, const ovn::math::Vector4& point) {
  // Strictly less: a point exactly on the rim is outside, and a circle of radius 0 holds nothing.
  return areaManagerHorizontalDistanceSq(point, circle.centre) < circle.radius * circle.radius;
}

// The point is on the same side of every edge in the x-z plane: each edge
// counts +1 when the cross product is negative and -1 otherwise.
bool polygonHolds(const ovn::SimpleVector<ovn::math::Vector4>& vertices, const ovn::math::Vector4& point) {
  const std::uint32_t count = vertices.count();
  // Without this return an empty list would end with total 0 equal to n 0 and hold each point
  // asked about.
  if (count == 0) return false;
  std::int32_t total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const ovn::math::Vector4& a = vertices[i];
    const ovn::math::Vector4& b = vertices[(i + 1) % count];
    const float cross = (point.z - a.z) * (b.x - a.x) - (point.x - a.x) * (b.z - a.z);
    // For the square (0,0), (2,0), (2,2), (0,2) in x and z, point (1,1) gives -1 four times, total
    // -4, held; point (3,1) gives -1, +1, -1, -1, total -2, not held. A cross product of 0 counts
    // as -1, so whether a point on an edge is held depends on the winding.
    total += cross < 0.0f ? 1 : -1;
  }
  const auto n = static_cast<std::int32_t>(count);
  return total == n || total == -n;
}

// The nearest of points to point (3D), the first of equals; best carries
// the distance across calls.
void nearestOf(ovn::SimpleVector<EnemySpawnPoint>& points, const ovn::math::Vector4& point,
               EnemySpawnPoint*& nearest, float& best) {
  for (EnemySpawnPoint& candidate : points) {
    const float d = distanceSq(candidate.position, point);
    // A null nearest takes the first candidate whatever best holds, so callers may start best at
    // 0. The strict comparison keeps the earlier of two equally near points, across calls as well.
    if (!nearest || d < best) {
      nearest = &candidate;
      best = d;
    }
  }
}

}  // namespace

EnemyAreaManager* EnemyAreaManager::createInstance(ovn::TaskBase* parent) {
  if (!instance_ && parent) {
    instance_ = new ("EnemyAreaManager") EnemyAreaManager(parent);
    ActorMajor::setRouteSearch(&EnemyAreaManager::searchRoute);
  }
  return instance_;
}

EnemyAreaManager* EnemyAreaManager::getInstance() { return instance_; }

void EnemyAreaManager::destroy() {
  if (!instance_) return;
  // kill leaves the deletion to the task tree; dropping the pointer at once makes getInstance
  // return null even before the destructor runs.
  instance_->kill();
  instance_ = nullptr;
}

EnemyAreaManager::~EnemyAreaManager() {
  // The list holds raw pointers to records this manager owns, so they are freed one by one here.
  for (AreaEntry& entry : areas_) destroyArea(entry.area);
  if (instance_ == this) {
    instance_ = nullptr;
    ActorMajor::setRouteSearch(nullptr);
  }
}

void EnemyAreaManager::destroyArea(EnemyArea* area) {
  if (area) ovn::memory::destroyTagged(area);
}

// Records are allocated one by one, so the returned pointer survives growth of areas_ and stays
// good until removeArea or the destructor frees the record.
EnemyArea* EnemyAreaManager::findArea(std::int32_t areaId) const {
  for (const AreaEntry& entry : areas_) {
    if (entry.areaId == areaId) return entry.area;
  }
  return nullptr;
}

void EnemyAreaManager::setSubArea(std::int32_t areaId) {
  // Announcing an area again keeps its record with whatever it has loaded.
  if (findArea(areaId)) return;
  EnemyArea* area = ovn::memory::createTagged<EnemyArea>("EnemyAreaManager::setSubArea", ovn::memory::getHeap(0));
  // A null record is never listed. The scans over areas_ rely on this and use entry.area without
  // testing it.
  if (!area) return;
  areas_.push(AreaEntry{areaId, area});
}

void EnemyAreaManager::setAreaTransform(std::int32_t areaId, const ovn::math::Matrix4& transform) {
  if (EnemyArea* area = findArea(areaId)) area->transform = transform;
}

// Leaves the loaded mark alone. updateAreaLoad returns early for a record already marked, so a
// file is read only if it was requested before that mark was set, or after reloadAll has cleared
// it.
void EnemyAreaManager::requestAreaFile(std::int32_t areaId, const char* path) {
  EnemyArea* area = findArea(areaId);
  if (!area) return;
  area->areaFile.load(path);
  // The path is kept beside the load handle so that reloadAll can ask for the same file again.
  area->areaFilePath = ovn::SimpleString(path);
  area->areaFileState = AreaFileState::LOADING;
}

void EnemyAreaManager::requestWayPointFile(std::int32_t areaId, const char* path) {
  EnemyArea* area = findArea(areaId);
  if (!area) return;
  area->wayPointFile.load(path);
  area->wayPointFilePath = ovn::SimpleString(path);
  area->wayPointFileState = AreaFileState::LOADING;
}

bool EnemyAreaManager::findSubAreaAt(const ovn::math::Vector4& point, std::int32_t& areaId,
                                     std::int32_t& subAreaIndex) const {
  for (const AreaEntry& entry : areas_) {
    for (const EnemySubAreaList::Entry& sub : entry.area->subAreaList.entries()) {
      bool held = false;
      for (const RangeCircle& circle : sub.subArea->rangeCircles) held = held || circleHolds(circle, point);
      for (const RangePolygon& polygon : sub.subArea->rangePolygons) {
        held = held || polygonHolds(polygon.vertices, point);
      }
      // All ranges of one sub-area are combined before the decision, so overlapping ranges inside
      // it make no difference; where two sub-areas overlap, the one listed earlier is reported.
      if (!held) continue;
      areaId = entry.areaId;
      subAreaIndex = sub.subArea->subAreaIndex;
      return true;
    }
  }
  return false;
}

// The index is a number within its area and does not tell which area matched; findSubAreaAt gives
// both, but ignores heights.
std::int32_t EnemyAreaManager::findSubAreaIndexAt(const ovn::math::Vector4& point) const {
  for (const AreaEntry& entry : areas_) {
    for (const EnemySubAreaList::Entry& sub : entry.area->subAreaList.entries()) {
      for (const RangeCircle& circle : sub.subArea->rangeCircles) {
        // Height is bounded from below alone: with a centre at y 10 a point at y 5 fails, one at
        // 5.1 passes, and so does one at 500.
        if (point.y > circle.centre.y - 5.0f && circleHolds(circle, point)) return sub.subArea->subAreaIndex;
      }
      for (const RangePolygon& polygon : sub.subArea->rangePolygons) {
        if (point.y > polygon.centre.y - 30.0f && polygonHolds(polygon.vertices, point)) {
          return sub.subArea->subAreaIndex;
        }
      }
    }
  }
  return -1;
}

bool EnemyAreaManager::isInSubAreaRange(std::int32_t areaId, std::uint32_t mask,
                                        const ovn::math::Vector4& point) const {
  const EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return false;
  for (const RangeCircle& circle : subArea->rangeCircles) {
    if (circleHolds(circle, point) && point.y > circle.centre.y - 5.0f) return true;
  }
  for (const RangePolygon& polygon : subArea->rangePolygons) {
    // The margin for polygons is 5 here against 30 in findSubAreaIndexAt, so a point 20 below a
    // polygon's centre can be found by that scan and still be refused here.
    if (polygonHolds(polygon.vertices, point) && point.y > polygon.centre.y - 5.0f) return true;
  }
  return false;
}

EnemySubArea* EnemyAreaManager::findPlayerSubArea() const {
  for (const AreaEntry& entry : areas_) {
    for (const EnemySubAreaList::Entry& sub : entry.area->subAreaList.entries()) {
      if (sub.subArea->playerInside) return sub.subArea;
    }
  }
  return nullptr;
}

// Const covers the manager's own lists, not the records they point to, so this method does change
// spawn points.
void EnemyAreaManager::disableSpawnPointsNear(const ovn::math::Vector4& centre, float radius) const {
  EnemySubArea* subArea = findPlayerSubArea();
  if (!subArea) return;
  for (EnemySpawnPoint& point : subArea->spawnPoints) {
    const float dx = point.position.x - centre.x;
    const float dz = point.position.z - centre.z;
    // The rim counts as inside, unlike in circleHolds. A point already disabled keeps its value
    // instead of being overwritten with 1.
    if (!point.disabled && dx * dx + dz * dz <= radius * radius) point.disabled = 1;
  }
}

bool EnemyAreaManager::isPlayerInSubAreas(std::int32_t areaId, std::int32_t mask, bool includeOthers) const {
  const EnemyArea* area = findArea(areaId);
  // Tested before the negative mask, so even a question about the whole area is false while no
  // hero stands in it.
  if (!area || !area->heroInside) return false;
  if (mask < 0) return true;
  const auto bits = static_cast<std::uint32_t>(mask);
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    // A mask of 5 (binary 101) selects sub-areas 0 and 2. Indices above 31 are skipped first,
    // because shifting a 32-bit value that far is undefined.
    if (sub.index > 31 || !(bits & (1u << sub.index))) continue;
    if (sub.subArea->playerInside || (includeOthers && sub.subArea->heroHasEntered)) return true;
  }
  return false;
}

bool EnemyAreaManager::isAttackableSubArea(std::int32_t areaId, std::int32_t mask) const {
  const EnemyArea* area = findArea(areaId);
  if (!area) return false;
  // Unlike isPlayerInSubAreas, a negative mask is answered without looking at where the heroes
  // are.
  if (mask < 0) return true;
  const auto bits = static_cast<std::uint32_t>(mask);
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    if (sub.index <= 31 && (bits & (1u << sub.index)) && sub.subArea->attackable) return true;
  }
  return false;
}

bool EnemyAreaManager::isTriggerSet(std::int32_t areaId, std::uint32_t mask, std::int32_t bit) const {
  const EnemyArea* area = findArea(areaId);
  // The range test on bit guards the shift below. The mask is unsigned here, so it has no special
  // whole-area value; all bits set simply selects indices 0 to 31.
  if (!area || bit < 0 || bit > 31) return false;
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    if (sub.index > 31 || !(mask & (1u << sub.index))) continue;
    if (sub.subArea->active && (sub.subArea->triggerWord & (1u << bit))) return true;
  }
  return false;
}

EnemySpawnPoint* EnemyAreaManager::findNearestSpawnPoint(std::int32_t areaId, const ovn::math::Vector4& point) const {
  const EnemyArea* area = findArea(areaId);
  if (!area) return nullptr;
  EnemySpawnPoint* nearest = nullptr;
  float best = 0.0f;
  // One nearest and best pair runs through all sub-areas, so the result is the nearest of the
  // whole area, not of the last list. Disabled points take part like the others.
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) nearestOf(sub.subArea->spawnPoints, point, nearest, best);
  return nearest;
}

EnemySpawnPoint* EnemyAreaManager::findNearestSpawnPointInSubArea(std::int32_t areaId, std::uint32_t mask,
                                                                  const ovn::math::Vector4& point) const {
  EnemySubArea* subArea = findSubAreaByMask(areaId, mask);
  if (!subArea) return nullptr;
  EnemySpawnPoint* nearest = nullptr;
  float best = 0.0f;
  nearestOf(subArea->spawnPoints, point, nearest, best);
  return nearest;
}

// The draw is even between sub-areas, not between points: with one sub-area of 1 point and another
// of 4, the lone point comes up half the time and each of the four one time in eight.
EnemySpawnPoint* EnemyAreaManager::pickRandomSpawnPoint(std::int32_t areaId) const {
  const EnemyArea* area = findArea(areaId);
  // The empty cases must leave before the draws, which pass count - 1 as the last valid index: 3
  // sub-areas give randomInt(2), while 0 would give -1.
  if (!area || area->subAreaList.count() == 0) return nullptr;
  const auto subCount = static_cast<std::int32_t>(area->subAreaList.count());
  EnemySubArea* subArea =
      area->subAreaList.entries()[static_cast<std::uint32_t>(ovn::randomInt(subCount - 1))].subArea;
  const auto pointCount = static_cast<std::int32_t>(subArea->spawnPoints.count());
  if (pointCount == 0) return nullptr;
  return &subArea->spawnPoints[static_cast<std::uint32_t>(ovn::randomInt(pointCount - 1))];
}

EnemySpawnPoint* EnemyAreaManager::findSpawnPointByName(std::int32_t areaId, std::uint32_t nameId) const {
  const EnemyArea* area = findArea(areaId);
  if (!area) return nullptr;
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    for (EnemySpawnPoint& point : sub.subArea->spawnPoints) {
      if (point.nameId == nameId) return &point;
    }
  }
  return nullptr;
}

bool EnemyAreaManager::findHeroAppearPoint(std::int32_t areaId, std::uint32_t pointId, ovn::math::Vector4& position,
                                           std::int32_t& subAreaIndex) const {
  const EnemyArea* area = findArea(areaId);
  // The stage rules' hero points are not consulted either for an area without a record.
  if (!area) return false;
  // Writes both outputs together, so they stay untouched when the search ends in false.
  auto take = [&](const EnemySpawnPoint& point) {
    position = point.position;
    subAreaIndex = point.subAreaIndex;
    return true;
  };
  // An id of 0 means no particular point. A nonzero id that matches nothing does not fail: it
  // falls through to the default points below.
  if (pointId != 0) {
    if (const EnemySpawnPoint* point = findSpawnPointByName(areaId, pointId)) return take(*point);
    for (const HeroSpawnPoint& point : heroSpawnPoints_) {
      if (point.areaId == areaId && point.nameId == pointId) return take(point);
    }
  }
  for (const HeroSpawnPoint& point : heroSpawnPoints_) {
    if (point.areaId == areaId && point.forHero) return take(point);
  }
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    for (const EnemySpawnPoint& point : sub.subArea->spawnPoints) {
      if (point.forHero) return take(point);
    }
  }
  return false;
}

bool EnemyAreaManager::findSubAreaStart(std::int32_t areaId, ovn::math::Vector4& position) const {
  const EnemyArea* area = findArea(areaId);
  if (!area) return false;
  for (const EnemySubAreaList::Entry& sub : area->subAreaList.entries()) {
    // Empty sub-areas are passed over, which also keeps the index 0 below within the list.
    if (sub.subArea->spawnPoints.count() == 0) continue;
    position = sub.subArea->spawnPoints[0].position;
    return true;
  }
  return false;
}

void EnemyAreaManager::setLiveUnitCount(std::int32_t areaId, std::uint32_t mask, std::int32_t count) {
  if (EnemySubArea* subArea = findSubAreaByMask(areaId, mask)) subArea->liveUnitCount = count;
}

// Takes a snapshot: points added later, or areas loaded later, do not show in the ranges until
// this runs again.
void EnemyAreaManager::computeAreaHeightRanges() {
  for (const AreaEntry& entry : areas_) {
    HeightRange range;
    bool any = false;
    float low = 0.0f;
    float high = 0.0f;
    for (const EnemySubAreaList::Entry& sub : entry.area->subAreaList.entries()) {
      for (const EnemySpawnPoint& point : sub.subArea->spawnPoints) {
        // The first point seeds both bounds. Starting from 0 would pull the range to height 0 even
        // when all points lie far above it.
        low = any ? std::min(low, point.position.y) : point.position.y;
        high = any ? std::max(high, point.position.y) : point.position.y;
        any = true;
      }
    }
    // Points at heights 3 and 12 give a range from -7 to 62. Without points, range keeps its
    // defaults and still replaces an older stored range below.
    if (any) range = HeightRange{low - 10.0f, high + 50.0f};
    bool stored = false;
    for (StoredHeightRange& known : heightRanges_) {
      if (known.areaId != entry.areaId) continue;
      known.range = range;
      stored = true;
    }
    if (!stored) heightRanges_.push(StoredHeightRange{entry.areaId, range});
  }
}

EnemyAreaManager::HeightRange EnemyAreaManager::getAreaHeightRange(std::int32_t areaId) const {
  for (const StoredHeightRange& known : heightRanges_) {
    if (known.areaId == areaId) return known.range;
  }
  return HeightRange{};
}

bool EnemyAreaManager::hasWayPoints(std::int32_t areaId) const {
  const EnemyArea* area = findArea(areaId);
  // Goes by the request, not the result: true as soon as a way-point file was asked for, even
  // while it loads or when it yields no way points.
  return area && area->wayPointFileState != AreaFileState::NONE && !area->wayPointFilePath.empty();
}

bool EnemyAreaManager::retreatArea(const ovn::math::Vector4& point, std::int32_t camp, AreaGraphNode& out) const {
  std::int32_t area = -1;
  std::int32_t subIndex = 0;
  // The order matters: the graph is asked only after findSubAreaAt has filled in area, so the
  // starting -1 is never looked up.
  return findSubAreaAt(point, area, subIndex) && areaGraph_.retreatOf(area, camp, out);
}

namespace {

// Activates (EnemyManager::activateUnitsByNameId, extra) every sector unit
// of the area, each name once.
void activateSectorUnits(EnemyManager& enemies, std::int32_t areaId) {
  // Names are gathered first and activated after the scan, so nothing activation does to the unit
  // list can upset the walk by index. Units sharing a name lead to one call.
  std::vector<std::uint32_t> names;
  for (std::int32_t i = 0; i < enemies.getBattleUnitCount(); ++i) {
    const EnemyUnitBase* unit = enemies.getBattleUnit(i);
    if (!unit || unit->getAreaId() != areaId || !(unit->hasOptionBit(15) || unit->hasOptionBit(17))) continue;
    if (std::find(names.begin(), names.end(), unit->getNameId()) == names.end()) names.push_back(unit->getNameId());
  }
  for (std::uint32_t name : names) enemies.activateUnitsByNameId(name, true);
}

}  // namespace

// Shares its load step with execute. Whichever reaches a finished load first reads the files, and
// the loaded mark turns later calls into a plain true.
bool EnemyAreaManager::isAreaReady(std::int32_t areaId) {
  const TerritoryManager* territory = TerritoryManager::instance();
  if (!territory) return true;
  if (territory->preparePhase() != TerritoryManager::kPhaseReady) return false;
  return updateAreaLoad(areaId, findArea(areaId));
}

bool EnemyAreaManager::updateAreaLoad(std::int32_t areaId, EnemyArea* area) {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!area || !enemies || !enemies->isActive()) return false;
  if (area->loaded) return true;
  // Records the finished area file without reading it: if the way-point file is still loading, the
  // step returns below and both are read together on a later call.
  if (area->areaFileState == AreaFileState::LOADING && !area->areaFile.isLoading()) {
    area->areaFileState = AreaFileState::LOADED;
  }
  if (area->wayPointFileState == AreaFileState::LOADING) {
    if (area->wayPointFile.isLoading()) return false;
    area->wayPointFileState = AreaFileState::LOADED;
  }
  // A file that was never requested does not hold the area back; with neither requested, the
  // record is marked loaded with nothing read.
  if (area->areaFile.isLoading()) return false;
  // Set before the files are read, so a nested call of this step would return true instead of
  // reading them a second time.
  area->loaded = true;
  if (area->areaFileState == AreaFileState::LOADED) {
    // Must come before the arming below, which would otherwise run before the new rows' units
    // exist.
    loadAreaFile(areaId);
    // The units the file's rows made, and those the area had, wake.
    enemies->armSpawnRequests(areaId, -1, true);
    // In an online match (its battle flag comes later) a sector unit
    // spawns once activated with the extra mark (option bit 23): the
    // area's are, as its file made them.
    if (NetTask::isOnlineActive()) activateSectorUnits(*enemies, areaId);
  }
  // Way points are read after the sub-areas, and neighbours are resolved last because that works
  // on the array the load has filled.
  if (area->wayPointFileState == AreaFileState::LOADED) {
    loadWayPoints(areaId);
    resolveWayPointNeighbours(areaId);
  }
  // Heroes already standing in the new sub-areas count from this frame.
  if (area->areaFileState == AreaFileState::LOADED) trackHeroes();
  return true;
}

void EnemyAreaManager::execute(float) {
  EnemyManager* enemies = EnemyManager::getInstance();
  // Reloading comes first, so the files it requests are already polled by this frame's load steps.
  if (enemies && enemies->takeAreaReloadRequests()) reloadAll();
  // Walked by index with the count read anew each turn, so the loop does not hold an iterator into
  // a list that a load step might change.
  for (std::uint32_t i = 0; i < areas_.count(); ++i) updateAreaLoad(areas_[i].areaId, areas_[i].area);
  // Freezing stops the per-frame tracking and ranking but not the load steps above, so areas still
  // finish loading meanwhile.
  if (enemies && enemies->isFrozen()) return;
  trackHeroes();
  // Runs after trackHeroes because the ranking works on the sub-area that tracking marks as the
  // player's.
  rankSpawnPoints();
}

void EnemyAreaManager::reloadAll() {
  EnemyManager* enemies = EnemyManager::getInstance();
  for (AreaEntry& entry : areas_) {
    EnemyArea* area = entry.area;
    // The files' rows make the units again, numbered from 0 and afresh.
    if (enemies) enemies->removeAreaUnits(entry.areaId, false);
    area->subAreaList.clear();
    area->wayPointList.clear();
    area->loaded = false;
    area->nextUnitNumber = 0;
    area->heroInside = false;
    area->heroInsideLastFrame = false;
    // A file still loading is not requested twice; its load simply runs on. The path passed here
    // points into areaFilePath itself, which works because requestAreaFile builds the new string
    // before assigning it.
    if (area->areaFileState == AreaFileState::LOADED) requestAreaFile(entry.areaId, area->areaFilePath.c_str());
    if (area->wayPointFileState == AreaFileState::LOADED) {
      requestWayPointFile(entry.areaId, area->wayPointFilePath.c_str());
    }
  }
}

void EnemyAreaManager::addAnchor(std::int32_t areaId, const ovn::math::Vector4& position) {
  anchors_.push(Anchor{areaId, position});
}

// The result points into anchors_, so use it before anchors are added or an area is removed.
const ovn::math::Vector4* EnemyAreaManager::nearestAnchor(std::int32_t areaId,
                                                          const ovn::math::Vector4& position) const {
  const ovn::math::Vector4* nearest = nullptr;
  float best = 0.0f;
  for (const Anchor& anchor : anchors_) {
    if (anchor.areaId != areaId) continue;
    const float dx = anchor.position.x - position.x;
    const float dy = anchor.position.y - position.y;
    const float dz = anchor.position.z - position.z;
    const float d = dx * dx + dy * dy + dz * dz;
    if (!nearest || d < best) {
      nearest = &anchor.position;
      best = d;
    }
  }
  return nearest;
}

void EnemyAreaManager::removeArea(std::int32_t areaId) {
  if (!findArea(areaId)) return;
  // The units go; their records stay, so the area's units come back as they
  // were when the area loads again.
  if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->removeAreaUnits(areaId, true);
  // Has to run while the record exists, since the active values it stores are read from the
  // sub-areas freed below.
  storeSubAreaStates(areaId);
  // Runs backwards because eraseAt closes the gap: going forwards, the element moving into the
  // freed place would be skipped. With 2 anchors it visits 1, then 0, and an empty list ends at
  // the first test before the unsigned index can wrap.
  for (std::uint32_t i = anchors_.count(); i-- > 0;) {
    if (anchors_[i].areaId == areaId) anchors_.eraseAt(i);
  }
  for (std::uint32_t i = heightRanges_.count(); i-- > 0;) {
    if (heightRanges_[i].areaId == areaId) heightRanges_.eraseAt(i);
  }
  for (std::uint32_t i = 0; i < areas_.count(); ++i) {
    if (areas_[i].areaId != areaId) continue;
    // The record is freed before its entry is erased, as the entry holds the pointer needed to
    // free it. Ids are unique in the list, so the search ends here.
    destroyArea(areas_[i].area);
    areas_.eraseAt(i);
    return;
  }
}

const char* EnemyAreaManager::enemyFilePath(std::int32_t areaId) const {
  const EnemyArea* area = findArea(areaId);
  // The text belongs to the record: a new request for the file or removal of the area ends its
  // life, so callers that keep it need a copy.
  return area && !area->areaFilePath.empty() ? area->areaFilePath.c_str() : "";
}

std::int32_t EnemyAreaManager::rowDifficultyValue(std::int32_t row) const {
  static constexpr MinionSectorTable::Column kByDifficulty[4] = {
      MinionSectorTable::kEasyKind, MinionSectorTable::kNormalKind, MinionSectorTable::kHardKind,
      MinionSectorTable::kVeryHardKind};
  const GameTask* game = GameTask::getInstance();
  const std::int32_t difficulty = game ? game->getDifficulty() : 0;
  // Guards the array index below; difficulty 2, for example, reads the kHardKind column. A stored
  // -1 cannot be told apart from the failures that return -1.
  if (difficulty < 0 || difficulty > 3) return -1;
  std::int32_t value = -1;
  if (!sectorTable_.cellInt(kByDifficulty[difficulty], row, &value)) return -1;
  return value;
}

// Notes just the id and does not look at the data, so a null root counts as handed over too.
// removeArea leaves this list alone, and the id stays known after the area is gone.
void EnemyAreaManager::takeAreaData(const ovn::JsonElement*, std::uint32_t areaId) {
  if (!hasAreaData(areaId)) dataAreas_.push(areaId);
}

bool EnemyAreaManager::hasAreaData(std::uint32_t areaId) const {
  for (std::uint32_t id : dataAreas_) {
    if (id == areaId) return true;
  }
  return false;
}

AreaEnemyLink& EnemyAreaManager::areaLink() {
  // Built on the first call and kept until the program ends, so the reference stays good across
  // managers being destroyed and made again.
  static EnemyAreaLink link;
  return link;
}

}  // namespace vask

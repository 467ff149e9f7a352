#include "game/enemy/area/enemy_area_manager.h"

#include <bit>

#include "engine/core/tagged_object.h"
#include "game/actor/actor_major.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/area/area_enemy_link.h"

namespace vask {

namespace {

EnemyAreaManager* instance_ = nullptr;

class EnemyAreaLink final : public AreaEnemyLink {
public:
  bool hasSubArea(std::uint32_t areaId) override {
    EnemyAreaManager* manager = EnemyAreaManager::getInstance();
    return manager && manager->hasSubArea(areaId);
  }
  void setSubArea(std::uint32_t areaId) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->setSubArea(areaId);
  }
  void setSubAreaTransform(std::uint32_t areaId, const ovn::math::Matrix4& transform) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->setSubAreaTransform(areaId, transform);
  }
  void loadEnemyFile(std::uint32_t areaId, const char* path) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->loadEnemyFile(areaId, path);
  }
  void loadWayPointFile(std::uint32_t areaId, const char* path) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->loadWayPointFile(areaId, path);
  }
  bool isSubAreaLoaded(std::uint32_t areaId) override {
    EnemyAreaManager* manager = EnemyAreaManager::getInstance();
    return !manager || manager->isSubAreaLoaded(areaId);
  }
  void removeSubArea(std::uint32_t areaId) override {
    if (EnemyAreaManager* manager = EnemyAreaManager::getInstance()) manager->removeSubArea(areaId);
  }
  void updatePendingAreas(bool flag) override {
    if (EnemyManager* manager = EnemyManager::getInstance()) manager->flushSpawnRequests(flag);
  }
  bool isAreaReady(std::uint32_t areaId) override {
    EnemyManager* manager = EnemyManager::getInstance();
    return !manager || manager->isAreaSettled(static_cast<std::int32_t>(areaId));
  }
};

}  // namespace

EnemyAreaManager* EnemyAreaManager::createInstance(ovn::TaskBase* parent) {
  if (!instance_ && parent) {
    instance_ = new ("EnemyAreaManager") EnemyAreaManager(parent);
    ActorMajor::setRouteSearch(&EnemyAreaManager::searchRoute);
  }
  return instance_;
}

EnemyAreaManager* EnemyAreaManager::getInstance() { return instance_; }

EnemyAreaManager::~EnemyAreaManager() {
  for (SubArea*& subArea : subAreas_) ovn::memory::destroyTagged(subArea);
  if (instance_ == this) {
    instance_ = nullptr;
    ActorMajor::setRouteSearch(nullptr);
  }
}

EnemyAreaManager::SubArea* EnemyAreaManager::find(std::uint32_t areaId) const {
  for (SubArea* subArea : subAreas_) {
    if (subArea->areaId == areaId) return subArea;
  }
  return nullptr;
}

void EnemyAreaManager::setSubArea(std::uint32_t areaId) {
  if (find(areaId)) return;
  SubArea* subArea = ovn::memory::createTagged<SubArea>("EnemySubArea", ovn::memory::getHeap(0));
  if (!subArea) return;
  subArea->areaId = areaId;
  ovn::math::matrixIdentity(subArea->transform);
  subAreas_.push(subArea);
}

void EnemyAreaManager::setSubAreaTransform(std::uint32_t areaId, const ovn::math::Matrix4& transform) {
  if (SubArea* subArea = find(areaId)) subArea->transform = transform;
}

void EnemyAreaManager::loadEnemyFile(std::uint32_t areaId, const char* path) {
  if (SubArea* subArea = find(areaId)) subArea->enemyFile.load(path);
}

void EnemyAreaManager::loadWayPointFile(std::uint32_t areaId, const char* path) {
  SubArea* subArea = find(areaId);
  if (!subArea) return;
  subArea->wayPointFile.load(path);
  subArea->wayPoints = path && *path;
}

void EnemyAreaManager::setActiveSubAreas(std::uint32_t areaId, std::uint32_t mask) {
  if (SubArea* subArea = find(areaId)) subArea->activeMask = mask;
}

bool EnemyAreaManager::hasActiveSubArea(std::int32_t areaId, std::int32_t mask) const {
  if (mask < 0) return true;
  const SubArea* subArea = find(static_cast<std::uint32_t>(areaId));
  return subArea && (subArea->activeMask & static_cast<std::uint32_t>(mask)) != 0;
}

bool EnemyAreaManager::isInsideSubArea(std::int32_t areaId, std::uint32_t mask,
                                       const ovn::math::Vector4& point) const {
  if (mask == 0) return false;
  const std::int32_t index = std::countr_zero(mask);
  for (const Zone& zone : zones_) {
    if (zone.areaId != static_cast<std::uint32_t>(areaId) || zone.subIndex != index || point.y < zone.y - 5.0f) {
      continue;
    }
    const float dx = point.x - zone.x;
    const float dz = point.z - zone.z;
    if (dx * dx + dz * dz <= zone.radiusSq) return true;
  }
  return false;
}

bool EnemyAreaManager::hasWayPoints(std::int32_t areaId) const {
  const SubArea* subArea = find(static_cast<std::uint32_t>(areaId));
  return subArea && subArea->wayPoints;
}

void EnemyAreaManager::addZone(std::uint32_t areaId, std::int32_t subIndex, const ovn::math::Vector4& centre,
                               float radius) {
  if (!(radius > 0.0f)) return;
  zones_.push(Zone{areaId, subIndex, centre.x, centre.z, radius * radius, centre.y});
}

bool EnemyAreaManager::findZone(const ovn::math::Vector4& position, std::int32_t& areaId,
                                std::int32_t& subIndex) const {
  for (const Zone& zone : zones_) {
    const float dx = position.x - zone.x;
    const float dz = position.z - zone.z;
    if (dx * dx + dz * dz > zone.radiusSq) continue;
    areaId = static_cast<std::int32_t>(zone.areaId);
    subIndex = zone.subIndex;
    return true;
  }
  return false;
}

bool EnemyAreaManager::retreatArea(const ovn::math::Vector4& point, std::int32_t camp, AreaGraphNode& out) const {
  std::int32_t area = -1;
  std::int32_t subIndex = 0;
  return findZone(point, area, subIndex) && areaGraph_.retreatOf(area, camp, out);
}

bool EnemyAreaManager::isSubAreaLoaded(std::uint32_t areaId) const {
  const TerritoryManager* territory = TerritoryManager::instance();
  if (!territory) return true;
  if (territory->preparePhase() != TerritoryManager::kPhaseReady) return false;
  const SubArea* subArea = find(areaId);
  return subArea && !subArea->enemyFile.isLoading() && !subArea->wayPointFile.isLoading();
}

void EnemyAreaManager::setAreaHeightBounds(std::int32_t areaId, float lower, float upper) {
  for (HeightBounds& bounds : heightBounds_) {
    if (bounds.areaId == areaId) {
      bounds.lower = lower;
      bounds.upper = upper;
      return;
    }
  }
  heightBounds_.push(HeightBounds{areaId, lower, upper});
}

void EnemyAreaManager::areaHeightBounds(std::int32_t areaId, float& lower, float& upper) const {
  lower = kDefaultLowerBound;
  upper = kDefaultUpperBound;
  for (const HeightBounds& bounds : heightBounds_) {
    if (bounds.areaId == areaId) {
      lower = bounds.lower;
      upper = bounds.upper;
      return;
    }
  }
}

void EnemyAreaManager::addAnchor(std::int32_t areaId, const ovn::math::Vector4& position) {
  anchors_.push(Anchor{areaId, position});
}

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

void EnemyAreaManager::removeSubArea(std::uint32_t areaId) {
  storeSubAreaStates(static_cast<std::int32_t>(areaId));
  for (std::uint32_t i = zones_.count(); i-- > 0;) {
    if (zones_[i].areaId == areaId) zones_.eraseAt(i);
  }
  const auto id = static_cast<std::int32_t>(areaId);
  for (std::uint32_t i = anchors_.count(); i-- > 0;) {
    if (anchors_[i].areaId == id) anchors_.eraseAt(i);
  }
  for (std::uint32_t i = heightBounds_.count(); i-- > 0;) {
    if (heightBounds_[i].areaId == id) heightBounds_.eraseAt(i);
  }
  for (std::uint32_t i = 0; i < subAreas_.count(); ++i) {
    if (subAreas_[i]->areaId != areaId) continue;
    ovn::memory::destroyTagged(subAreas_[i]);
    subAreas_.eraseAt(i);
    return;
  }
}

const ovn::math::Matrix4* EnemyAreaManager::subAreaTransform(std::uint32_t areaId) const {
  const SubArea* subArea = find(areaId);
  return subArea ? &subArea->transform : nullptr;
}

const char* EnemyAreaManager::enemyFilePath(std::uint32_t areaId) const {
  const SubArea* subArea = find(areaId);
  const char* path = subArea ? subArea->enemyFile.getPath() : nullptr;
  return path ? path : "";
}

std::int32_t EnemyAreaManager::rowDifficultyValue(std::int32_t row) const {
  static constexpr MinionSectorTable::Column kByDifficulty[4] = {
      MinionSectorTable::kEasyKind, MinionSectorTable::kNormalKind, MinionSectorTable::kHardKind,
      MinionSectorTable::kVeryHardKind};
  const GameTask* game = GameTask::getInstance();
  const std::int32_t difficulty = game ? game->getDifficulty() : 0;
  if (difficulty < 0 || difficulty > 3) return -1;
  std::int32_t value = -1;
  if (!sectorTable_.cellInt(kByDifficulty[difficulty], row, &value)) return -1;
  return value;
}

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
  static EnemyAreaLink link;
  return link;
}

}  // namespace vask

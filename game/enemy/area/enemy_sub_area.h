#pragma once
// The records of an area's sub areas, read from its enemy area file
// (".enmy"): up to 32 numbered sub areas, each with its ranges (ground
// circles and polygons with a range type), its triggers (circles and
// polygons that set a trigger bit while a hero stands in them), its named
// spawn points, its enemy limits and the requests of the battle units
// waiting to spawn into it. Positions are in world space (the area's
// transform placed them when the file was read).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

// A range's "type".
enum RangeType : std::int32_t {
  RANGE_NORMAL = 0,
  RANGE_ATTACK_ONLY = 1,
  RANGE_SHOOT_ONLY = 2,
};

struct RangeCircle {
  ovn::math::Vector4 centre;
  float radius = 0.0f;
  std::int32_t type = RANGE_NORMAL;
};

struct RangePolygon {
  ovn::SimpleVector<ovn::math::Vector4> vertices;
  std::int32_t type = RANGE_NORMAL;
  // The mean of the vertices and the largest 3D distance from it to a
  // vertex, both 0 until the sub area's polygons are finished.
  ovn::math::Vector4 centre;
  float radius = 0.0f;
};

struct TriggerCircle {
  ovn::math::Vector4 centre;
  float radius = 0.0f;
  std::int32_t bit = 0;
  std::int64_t value = 0;
};

struct TriggerPolygon {
  ovn::SimpleVector<ovn::math::Vector4> vertices;
  std::int32_t bit = 0;
  std::int64_t value = 0;
};

// A named point enemies (or, for hero, heroes) appear at.
struct EnemySpawnPoint {
  ovn::SimpleString name;
  std::uint32_t nameId = 0;
  std::int32_t areaId = -1;
  std::int32_t subAreaIndex = -1;
  ovn::math::Vector4 position;
  std::uint8_t forHero = 0;
  // Rewritten each frame by the spawn-point ranking.
  std::uint8_t usable = 0;
  std::uint8_t disabled = 0;
};
using HeroSpawnPoint = EnemySpawnPoint;

// A battle unit's request to spawn into a sub area.
struct SpawnRequest {
  std::int32_t order = 0;
  std::int32_t unitNumber = 0;
  std::int32_t taken = 0;
  ovn::math::Vector4 position;
};

// A sub area's active value, kept by the manager across reloads of its area.
struct SubAreaState {
  std::int32_t areaId = 0;
  std::int32_t subAreaIndex = 0;
  std::uint32_t nameId = 0;
  std::uint8_t active = 0;
};

struct EnemySubArea {
  EnemySubArea();

  std::int32_t areaId = 0;
  std::int32_t subAreaIndex = 0;
  std::int32_t attackingUnitLimit = 0;
  std::int32_t createLimit = 0;
  std::int32_t showLimit = 0;
  std::int32_t targetExistLimit = 0;
  // Never below 0.
  std::int32_t targetCount = 0;
  ovn::SimpleVector<RangeCircle> rangeCircles;
  ovn::SimpleVector<RangePolygon> rangePolygons;
  // The largest range circle or range polygon radius.
  float extent = 0.0f;
  ovn::SimpleVector<TriggerCircle> triggerCircles;
  ovn::SimpleVector<TriggerPolygon> triggerPolygons;
  ovn::SimpleVector<EnemySpawnPoint> spawnPoints;
  ovn::SimpleVector<SpawnRequest> spawnRequests;
  // Kept by the hero tracking; heroHasEntered is never cleared.
  std::uint8_t playerInside = 0;
  std::uint8_t heroHasEntered = 0;
  std::uint8_t attackable = 0;
  std::uint32_t triggerWord = 0;
  std::int64_t triggerValue = 0;
  ovn::SimpleString comment;
  // The guardee file's name with ".enmy" appended; empty without one.
  ovn::SimpleString guardeePath;
  std::int32_t active = 1;
  std::int32_t liveUnitCount = 0;
  std::uint32_t nameId = 0;
  ovn::LH_Binary guardeeFile;
  // 0 none, 1 loading, 2 loaded.
  std::int32_t guardeeState = 0;
};

// An area's sub areas in file order; owns the records.
class EnemySubAreaList {
public:
  struct Entry {
    std::uint32_t index = 0;
    EnemySubArea* subArea = nullptr;
  };

  EnemySubAreaList() = default;
  EnemySubAreaList(const EnemySubAreaList&) = delete;
  EnemySubAreaList& operator=(const EnemySubAreaList&) = delete;
  ~EnemySubAreaList() { clear(); }

  // A fresh record (tag "EnemyAreaManager::setSubArea") appended; null for
  // an index outside 0 to 31, which has no bit of the mask.
  EnemySubArea* add(std::int32_t areaId, std::int32_t index);
  void clear();
  // The first record whose index bit is in mask; null when none.
  EnemySubArea* findByMask(std::uint32_t mask) const;
  EnemySubArea* findByIndex(std::int32_t index) const;
  const ovn::SimpleVector<Entry>& entries() const { return entries_; }
  std::uint32_t count() const { return entries_.count(); }

private:
  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask

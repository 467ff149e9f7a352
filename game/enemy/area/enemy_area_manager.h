#pragma once
// EnemyAreaManager: the enemy side of the stage's areas. Each sub area (one
// per enemy-data area resource, named by its id) keeps its placement and
// the enemy (".enmy") and way-point (".wp") files the area resources hand
// it; the enemy manager spawns an area's enemies from them.
//
// Built so far: the instance, the sub areas with their placement, the file
// loads (shared requests of the raw files) and the loaded test, the stage's
// sector table with each row's kind for the current difficulty (the
// territory makes its unit characters from it), the main areas' data the
// territory hands over, and the link through which the area resources below
// the enemy side reach this manager and the enemy manager (areaLink,
// installed by the game at start-up), and the areas' circle zones with the
// zone lookup. Reading the files, way points, zones, spawn lists and the
// enemy manager's area passes come with enemy management.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "game/database/minion_param.h"
#include "game/enemy/area/enemy_area_graph.h"
#include "game/enemy/area/way_point.h"
#include "game/enemy/area/enemy_sub_area.h"

namespace ovn {
class JsonElement;
}

namespace vask {

class AreaEnemyLink;
struct RouteRecord;

class EnemyAreaManager final : public ovn::TaskBase {
public:
  // Nothing when one exists; otherwise a manager (tag "EnemyAreaManager")
  // under parent. The instance (null without either).
  static EnemyAreaManager* createInstance(ovn::TaskBase* parent);
  static EnemyAreaManager* getInstance();
  ~EnemyAreaManager() override;

  bool query() override { return true; }

  // A sub area with that id exists.
  bool hasSubArea(std::uint32_t areaId) const { return find(areaId) != nullptr; }
  // Creates the sub area unless one with that id exists.
  void setSubArea(std::uint32_t areaId);
  // Each nothing when no sub area has that id.
  void setSubAreaTransform(std::uint32_t areaId, const ovn::math::Matrix4& transform);
  void loadEnemyFile(std::uint32_t areaId, const char* path);
  void loadWayPointFile(std::uint32_t areaId, const char* path);
  // True without a territory manager; false while its set-up is not done;
  // otherwise whether the sub area's files have finished loading (false
  // when no sub area has that id).
  bool isSubAreaLoaded(std::uint32_t areaId) const;
  // What the territory makes its characters from is ready: the sector table
  // has loaded (or none was asked for). Polls its load.
  bool isReady() { return sectorTable_.updateLoading(); }
  // Drops the sub area, its files and the area's zones.
  void removeSubArea(std::uint32_t areaId);
  std::uint32_t subAreaCount() const { return subAreas_.count(); }
  // The sub area's placement, null when none has that id.
  const ovn::math::Matrix4* subAreaTransform(std::uint32_t areaId) const;
  // The path of the sub area's enemy file ("" when none).
  const char* enemyFilePath(std::uint32_t areaId) const;
  // The sub areas of an area that are active (as a mask of sub-area bits).
  // The area passes that switch them come with enemy management; until
  // then whoever runs the area sets them.
  void setActiveSubAreas(std::uint32_t areaId, std::uint32_t mask);
  // One of the mask's sub areas of the area is active; a negative mask
  // always passes.
  bool hasActiveSubArea(std::int32_t areaId, std::int32_t mask) const;
  // The area has a way-point graph: its sub area was given a way-point
  // file.
  bool hasWayPoints(std::int32_t areaId) const;
  // The circle zones of the areas (horizontal circles of a sub area).
  // Reading them from the area data comes with enemy management; until then
  // whoever runs the area adds them. A radius that is not above 0 adds none.
  void addZone(std::uint32_t areaId, std::int32_t subIndex, const ovn::math::Vector4& centre, float radius);
  // The first zone (in the order added) whose circle holds the position
  // horizontally: its area id and sub-area index; false when none does.
  bool findZone(const ovn::math::Vector4& position, std::int32_t& areaId, std::int32_t& subIndex) const;
  // point lies in a zone of the first sub area of mask (its lowest bit):
  // horizontally inside its circle and not lower than its centre's height
  // less 5.
  bool isInsideSubArea(std::int32_t areaId, std::uint32_t mask, const ovn::math::Vector4& point) const;

  // The height bounds and anchor points of the areas (a hero out of its
  // area is brought back to an anchor). Reading them from the area data
  // comes with enemy management; until then whoever runs the area sets
  // them. An area without bounds has (-600, 600).
  static constexpr float kDefaultLowerBound = -600.0f;
  static constexpr float kDefaultUpperBound = 600.0f;
  void setAreaHeightBounds(std::int32_t areaId, float lower, float upper);
  void areaHeightBounds(std::int32_t areaId, float& lower, float& upper) const;
  void addAnchor(std::int32_t areaId, const ovn::math::Vector4& position);
  // The area's anchor nearest to position (squared distance, the first of
  // equals); null when the area has none.
  const ovn::math::Vector4* nearestAnchor(std::int32_t areaId, const ovn::math::Vector4& position) const;

  // ---- The area graph (routes across the stage) ----
  // Replaces the graph (the way-point data's; see AreaGraph).
  void setAreaGraph(const AreaGraph& graph) { areaGraph_ = graph; }
  const AreaGraph& areaGraph() const { return areaGraph_; }
  const ovn::SimpleVector<AreaGraphEdge>& edgeTable(std::int32_t gate) const { return areaGraph_.edgeTable(gate); }
  std::int32_t findGateNode(const ovn::math::Vector4& position) const { return areaGraph_.findGateNode(position); }
  // The node the heroes of camp fall back to from the zone holding point
  // (the retreat of the zone's area); false outside every zone or when the
  // area gives that camp none.
  bool retreatArea(const ovn::math::Vector4& point, std::int32_t camp, AreaGraphNode& out) const;

  // The stage's sector table (MINION_SECTOR): loaded from path; ready once
  // loaded, and when nothing was asked for.
  void loadSectorTable(const char* path) { sectorTable_.load(path); }
  bool isSectorTableReady() { return sectorTable_.updateLoading(); }
  const MinionSectorTable& sectorTable() const { return sectorTable_; }
  // A row's kind for the game task's difficulty (0 without a game task; one
  // of the four difficulty columns); -1 when the cell is missing or the
  // difficulty is not 0-3.
  std::int32_t rowDifficultyValue(std::int32_t row) const;
  // The territory hands over a loaded main area's data (its JSON root; null
  // when it did not parse).
  void takeAreaData(const ovn::JsonElement* data, std::uint32_t areaId);
  bool hasAreaData(std::uint32_t areaId) const;

  // ---- Way points (way_point.h) ----
  // Reads the area's way-point file (replacing the way points read before);
  // a missing file or a root that is not an array leaves none.
  void loadWayPoints(std::int32_t areaId);
  // Fills the array positions and resolved neighbours; false for an
  // unknown area.
  bool resolveWayPointNeighbours(std::int32_t areaId);
  // Puts each way point 0.5 above the ground under it; once per area.
  void snapWayPointsToGround(std::int32_t areaId);
  void removeWayPointsOfType(std::int32_t areaId, std::int32_t type);
  // Placement checks: notices "[Enemy Set Miss]..." on the error list.
  void checkWayPointHeights(std::int32_t areaId);
  void checkWayPointPaths(std::int32_t areaId);
  std::uint32_t getWayPointCount(std::int32_t areaId) const;
  // Null for an unknown area or a position outside 0..count-1.
  const WayPoint* getWayPoint(std::int32_t areaId, std::int32_t position) const;
  // The position is within the array and the way point there has that
  // number.
  bool isWayPointIndexValid(std::int32_t areaId, std::int32_t position) const;

  // ---- Routes over an area's way points ----
  // The first step of a route: a way-point number (-1 for none) and whether
  // it is a jump edge of the start.
  struct RouteStep {
    std::int32_t step = -1;
    std::uint8_t jump = 0;
  };
  // Fills count candidates, nearest first (horizontally, the earlier way
  // point first among equals), with the way points within maxDistance of
  // point; with sameHeight only those within 3 of its height, and way points
  // with jump edges but no walk edges only with includeJumpOnly. False for
  // an unknown area (the candidates are then empty).
  bool findNearestWayPoints(std::int32_t areaId, RouteCandidate* candidates, std::int32_t count,
                            const ovn::math::Vector4& point, float maxDistance, bool sameHeight,
                            bool includeJumpOnly) const;
  // A* from start to goal (numbers that must be valid positions), aimed at
  // target; jump edges only with allowJumps, which also reports a search
  // that found nothing on the error list.
  RouteStep findRoute(std::int32_t areaId, const ovn::math::Vector4& target, std::int32_t start, std::int32_t goal,
                      bool allowJumps) const;
  // The first candidate with a number, and with checkLine a clear line from
  // point to it (both raised by 1.5); -1 when none.
  static std::int32_t pickVisibleCandidate(const RouteCandidate* candidates, const ovn::math::Vector4& point,
                                           std::int32_t count, bool checkLine);
  // One step of an actor's way towards destination: where to steer now.
  void navigate(std::int32_t areaId, NavigationResult& result, RouteState& state, const ovn::math::Vector4& current,
                const ovn::math::Vector4& destination, bool allowJumps) const;
  // The actors' route search (installed while the manager exists): one
  // navigation step of the instance, the route record keeping the start and
  // goal (its 64-bit value, start in the low half), the target way point
  // and what the actor steers to. False when the area has no way points.
  static bool searchRoute(std::int32_t areaId, RouteRecord& route, const ovn::math::Vector4& position,
                          const ovn::math::Vector4& goal, bool jumpEdges, ovn::math::Vector4& out);

  // ---- Messages (category 0x10) ----
  static constexpr std::int32_t kMessageCategories = 0x10;
  // A stage rule's switch of a sub area: area id (first of the first
  // integers), sub-area index (first of the second; 0 to 31, else dropped
  // with a notice), active value (first byte, 0 without one).
  static constexpr std::int32_t kMessageSubAreaActive = 80024;
  void onMessage(const message::messageData& message);

  // ---- Sub areas (the area's enemy area file) ----
  // Reads the area's loaded enemy area file into its sub areas (nothing
  // for an unknown area, a file that did not load or does not parse).
  void loadAreaFile(std::int32_t areaId);
  // The same from a parsed file's root.
  void readAreaFile(std::int32_t areaId, const ovn::JsonElement* root);
  // A sub area with the defaults appended to the area's list; null for an
  // unknown area or an index outside 0 to 31.
  EnemySubArea* addSubArea(std::int32_t areaId, std::int32_t index);
  // The area's sub areas in file order; null for an unknown area.
  const EnemySubAreaList* subAreaList(std::int32_t areaId) const;
  // The first sub area of the area whose index bit is in mask.
  EnemySubArea* findSubAreaByMask(std::int32_t areaId, std::uint32_t mask) const;
  // The last sub area's "all_plains" of the area (false when unknown).
  bool isAllPlains(std::int32_t areaId) const;
  // Setters of the first sub area of mask; nothing without one.
  void setSubAreaLimits(std::int32_t areaId, std::uint32_t mask, std::int32_t attackingUnitLimit,
                        std::int32_t createLimit, std::int32_t showLimit, std::int32_t targetExistLimit);
  void setSubAreaComment(std::int32_t areaId, std::uint32_t mask, const char* comment);
  void setSubAreaName(std::int32_t areaId, std::uint32_t mask, std::uint32_t nameId);
  void setSubAreaActive(std::int32_t areaId, std::uint32_t mask, std::int32_t value);
  // Stores name with ".enmy" appended; an empty name clears the path.
  void setSubAreaGuardee(std::int32_t areaId, std::uint32_t mask, const char* name);
  // Ranges go to the sub area of that index, triggers and spawn points to
  // the first of mask; dropped when there is none. Polygons of fewer than
  // three vertices enclose nothing and are dropped with a notice.
  void addRangeCircle(std::int32_t areaId, std::int32_t index, const ovn::math::Vector4& centre, float radius,
                      std::int32_t type);
  void addRangePolygon(std::int32_t areaId, std::int32_t index, const ovn::SimpleVector<ovn::math::Vector4>& vertices,
                       std::int32_t type);
  // Each range polygon's centre (the mean of its vertices) and radius; the
  // sub area's extent raised to the radii.
  void finishRangePolygons(std::int32_t areaId, std::int32_t index);
  void addTriggerCircle(std::int32_t areaId, std::uint32_t mask, std::int32_t bit, const ovn::math::Vector4& centre,
                        float radius, std::int64_t value);
  void addTriggerPolygon(std::int32_t areaId, std::uint32_t mask, std::int32_t bit,
                         const ovn::SimpleVector<ovn::math::Vector4>& vertices, std::int64_t value);
  // position is local to the area (placed by its transform).
  void addSpawnPoint(std::int32_t areaId, std::uint32_t mask, const char* name, const ovn::math::Vector4& position,
                     bool forHero);

  // ---- Sub-area states (active values kept across reloads) ----
  // The stored state replaces the sub area's active value; without one the
  // sub area's state is stored.
  void syncSubAreaState(std::int32_t areaId, std::int32_t index);
  // Every state of the area's sub areas takes their active values.
  void storeSubAreaStates(std::int32_t areaId);
  // The loaded area's sub areas of that name, else the stored states.
  void setSubAreaActiveByName(std::int32_t areaId, std::uint32_t nameId, std::int32_t value);
  // Appended unless one with its area and index exists.
  void addSubAreaState(const SubAreaState& state);
  const ovn::SimpleVector<SubAreaState>& subAreaStates() const { return subAreaStates_; }

  // ---- Hero spawn points (the stage rules' sub-area definitions) ----
  // The definition object's spawn points (positions as given) and states.
  void addSubAreaDefinitions(const ovn::JsonElement* definitions, std::int32_t areaId);
  void addHeroSpawnPoint(std::int32_t areaId, std::int32_t index, const char* name,
                         const ovn::math::Vector4& position, bool forHero);
  // Appends the list indices of the area's points of that sub area (any for
  // a negative index) and for-hero value.
  void collectHeroSpawnPoints(std::int32_t areaId, std::int32_t index, bool forHero,
                              ovn::SimpleVector<std::int32_t>& out) const;
  // Null outside the list.
  const HeroSpawnPoint* getHeroSpawnPoint(std::int32_t index) const;
  std::uint32_t heroSpawnPointCount() const { return heroSpawnPoints_.count(); }

  // ---- Spawn requests of waiting battle units ----
  // The taken value of the unit's request of that order; else a new
  // request (taken 0) and 0. 0 without the sub area.
  std::int32_t requestSpawnSlot(std::int32_t areaId, std::uint32_t mask, std::int32_t order, std::int32_t unitNumber,
                                const ovn::math::Vector4& position);
  // The untaken request of the smallest order (the first of equals).
  SpawnRequest* takeSpawnRequest(std::int32_t areaId, std::uint32_t mask);
  void removeSpawnRequests(std::int32_t areaId, std::uint32_t mask, std::int32_t unitNumber);

  // ---- Counters ----
  // Never below 0.
  void addTargetCount(std::int32_t areaId, std::uint32_t mask, std::int32_t delta);
  void incrementUnitCount(std::int32_t areaId, std::uint32_t mask);
  // The enemy manager's units of the area in mask that carry option bit 7
  // and are not wiped out, stored as the first sub area's live-unit count.
  void updateLiveUnitCount(std::int32_t areaId, std::uint32_t mask);

  // ---- Guardee files ----
  // Starts every named guardee file of the area not yet asked for.
  void requestGuardeeFiles(std::int32_t areaId);
  // Moves finished loads to loaded; true when none still loads (true for an
  // unknown area).
  bool areGuardeeFilesReady(std::int32_t areaId);

  // The area resources' way to the enemy side: forwards to this manager and
  // the enemy manager when they exist (nothing to wait for when they do not).
  static AreaEnemyLink& areaLink();

private:
  struct SubArea {
    std::uint32_t areaId = 0;
    ovn::math::Matrix4 transform;
    ovn::LH_Binary enemyFile;
    ovn::LH_Binary wayPointFile;
    std::uint32_t activeMask = 0;
    bool wayPoints = false;
    ovn::SimpleVector<WayPoint> wayPointList;
    bool groundSnapped = false;  // kept across reloads
    EnemySubAreaList subAreaList;
    std::uint8_t allPlains = 0;
  };

  struct Zone {
    std::uint32_t areaId = 0;
    std::int32_t subIndex = 0;
    float x = 0.0f;
    float z = 0.0f;
    float radiusSq = 0.0f;
    float y = 0.0f;
  };

  explicit EnemyAreaManager(ovn::TaskBase* parent) : TaskBase(parent, "EnemyAreaManager", 0, 0) {}
  SubArea* find(std::uint32_t areaId) const;

  ovn::SimpleVector<SubArea*> subAreas_;  // tagged "EnemySubArea"
  MinionSectorTable sectorTable_;
  ovn::SimpleVector<std::uint32_t> dataAreas_;  // areas whose data were handed over
  ovn::SimpleVector<Zone> zones_;
  struct HeightBounds {
    std::int32_t areaId = 0;
    float lower = kDefaultLowerBound;
    float upper = kDefaultUpperBound;
  };
  struct Anchor {
    std::int32_t areaId = 0;
    ovn::math::Vector4 position;
  };
  ovn::SimpleVector<HeightBounds> heightBounds_;
  ovn::SimpleVector<Anchor> anchors_;
  AreaGraph areaGraph_;
  ovn::SimpleVector<HeroSpawnPoint> heroSpawnPoints_;
  ovn::SimpleVector<SubAreaState> subAreaStates_;
  message::MessageSubscription subscription_{kMessageCategories,
                                              [this](const message::messageData& m) { onMessage(m); }};
};

}  // namespace vask

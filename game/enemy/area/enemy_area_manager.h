#pragma once
// EnemyAreaManager: the enemy side of the stage's areas. One record per
// area (EnemyArea, by the area's id, in the order the areas were first
// announced) holds its placement, its enemy (".enmy") and way-point (".wp")
// files and its numbered sub-areas with their ranges, triggers and spawn
// points; the manager answers where a point lies, which sub-areas the
// player stands in and how high an area reaches. It handles message 80024
// (a sub-area's active value) of category 0x10.
//
// Also kept: the stage's sector table with each row's kind for the current
// difficulty (the territory makes its unit characters from it), the main
// areas' data the territory hands over, the link through which the area
// resources below the enemy side reach this manager and the enemy manager
// (areaLink, installed by the game at start-up), the areas' anchors and
// the area graph.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/minion_param.h"
#include "game/enemy/area/area_connection_graph.h"
#include "game/enemy/area/enemy_area_graph.h"
#include "game/enemy/area/enemy_area_records.h"

namespace ovn {
class JsonElement;
}

namespace vask {

class ActorBase;
class AreaEnemyLink;
struct PathGate;
struct RouteRecord;

// Name id of a zone level's setting: "default" for 0, else "zoc<level>".
std::uint32_t zoneSettingId(std::int32_t level);
// The name id of each text.
void toNameIds(const ovn::SimpleVector<ovn::SimpleString>& texts, ovn::SimpleVector<std::uint32_t>& out);

class EnemyAreaManager final : public ovn::TaskBase {
public:
  // Nothing when one exists; otherwise a manager (tag "EnemyAreaManager")
  // under parent. The instance (null without either).
  static EnemyAreaManager* createInstance(ovn::TaskBase* parent);
  static EnemyAreaManager* getInstance();
  // Kills the instance (the task tree deletes it) and forgets it.
  static void destroy();
  ~EnemyAreaManager() override;

  bool query() override { return true; }

  // ---- Areas and sub-areas (unknown area ids are ignored: nothing
  // happens, false or null is returned) ----
  bool hasArea(std::int32_t areaId) const { return findArea(areaId) != nullptr; }
  // Creates the area's record (identity transform, nothing loaded) unless
  // it has one.
  void setSubArea(std::int32_t areaId);
  void setAreaTransform(std::int32_t areaId, const ovn::math::Matrix4& transform);
  // Start loading the area's enemy area file / way-point file from path.
  void requestAreaFile(std::int32_t areaId, const char* path);
  void requestWayPointFile(std::int32_t areaId, const char* path);
  // True without a territory manager; false while its set-up is not done;
  // otherwise the area's load step (false for an unknown area).
  bool isAreaReady(std::int32_t areaId);
  // The area's load step, run for every area each frame: false while there
  // is no active enemy manager or a file still loads; once both files are
  // idle the record is marked loaded and the files that loaded are read
  // (an enemy area file makes its rows' units, then the area's spawn
  // requests are armed, which wakes its units). True from then on.
  bool updateAreaLoad(std::int32_t areaId, EnemyArea* area);
  // Every area loses its units and unit records to the enemy manager and
  // forgets what its files gave (sub-areas, way points, the loaded mark,
  // the unit numbers and the hero-inside marks), then asks again for each
  // file that had loaded.
  void reloadAll();
  // Each frame: a reload when the enemy manager was asked for one, the
  // areas' load steps, then (unless the enemies are frozen) the heroes'
  // tracking and the ranking of the spawn points around the player.
  void execute(float dt) override;

  // ---- Heroes (nothing without an actor manager) ----
  // Which areas and sub-areas the tracked heroes stand in (their area id
  // and mask; the sub-areas' player-inside, attackable, entered and trigger
  // marks); a hero that moved wakes the engage timers and spawn requests of
  // its new sub-areas, and the sub-areas no hero holds or entered stop
  // theirs. A sub-area once entered by a hero stays entered.
  void trackHeroes();
  // Marks usable at most nine spawn points of the player's sub-area: those
  // ahead from 10 to about 25 away first, then beside or behind up to 20,
  // then farther ones, nearer first in each; those within 10 last.
  void rankSpawnPoints();
  // The enemy manager removes the area's units (their records saved and
  // kept), the active values of its sub-areas are stored, then its record
  // goes with its sub-areas and way points, and its anchors and height
  // range.
  void removeArea(std::int32_t areaId);
  std::uint32_t areaCount() const { return areas_.count(); }
  // The area's record, or null (two names for the same lookup).
  EnemyArea* findArea(std::int32_t areaId) const;
  EnemyArea* findSubArea(std::int32_t areaId) const { return findArea(areaId); }
  // The path last asked for the area's enemy area file ("" when none).
  const char* enemyFilePath(std::int32_t areaId) const;
  // The area has a way-point graph: it was given a way-point file.
  bool hasWayPoints(std::int32_t areaId) const;

  // ---- Where a point lies ----
  // A circle holds a point when the horizontal (x, z) distance squared is
  // below the radius squared; a polygon when the point is on the same side
  // of each of its edges in the x-z plane (convex polygons).
  // The first range (areas and sub-areas in list order; in each sub-area
  // its circles, then its polygons) holding point, heights ignored: its
  // area id and sub-area index; false (outputs untouched) when none.
  bool findSubAreaAt(const ovn::math::Vector4& point, std::int32_t& areaId, std::int32_t& subAreaIndex) const;
  // The same scan, but a circle counts only when point is higher than its
  // centre less 5 and a polygon when higher than its centre less 30: the
  // sub-area index, -1 when none.
  std::int32_t findSubAreaIndexAt(const ovn::math::Vector4& point) const;
  // A range of the first sub-area of mask holds point and point is higher
  // than that range's centre less 5.
  bool isInSubAreaRange(std::int32_t areaId, std::uint32_t mask, const ovn::math::Vector4& point) const;

  // ---- The player and the triggers ----
  // The first sub-area (areas and sub-areas in list order) with the player
  // inside, or null.
  EnemySubArea* findPlayerSubArea() const;
  // The spawn points of the player's sub-area within radius of centre,
  // measured in x and z, are disabled (a warp hole stands there).
  void disableSpawnPointsNear(const ovn::math::Vector4& centre, float radius) const;
  // False unless a hero stands in the area; true for a negative mask;
  // otherwise whether a sub-area of mask has the player inside or, with
  // includeOthers, has had a hero enter.
  bool isPlayerInSubAreas(std::int32_t areaId, std::int32_t mask, bool includeOthers) const;
  // False for an unknown area; true for a negative mask; otherwise whether
  // the player may be attacked in a sub-area of mask.
  bool isAttackableSubArea(std::int32_t areaId, std::int32_t mask) const;
  // A sub-area of mask is active and has bit (0 to 31) set in its trigger
  // word.
  bool isTriggerSet(std::int32_t areaId, std::uint32_t mask, std::int32_t bit) const;

  // ---- Spawn points (nearest by 3D distance, the first of equals) ----
  EnemySpawnPoint* findNearestSpawnPoint(std::int32_t areaId, const ovn::math::Vector4& point) const;
  EnemySpawnPoint* findNearestSpawnPointInSubArea(std::int32_t areaId, std::uint32_t mask,
                                                  const ovn::math::Vector4& point) const;
  // A sub-area drawn uniformly, then one of its spawn points; null when the
  // area has no sub-areas or the drawn one has no points (no second draw).
  EnemySpawnPoint* pickRandomSpawnPoint(std::int32_t areaId) const;
  // The first spawn point (sub-areas in order) named nameId, or null.
  EnemySpawnPoint* findSpawnPointByName(std::int32_t areaId, std::uint32_t nameId) const;
  // Where a hero appears in the area: the point named pointId (the enemy
  // area file's, then the stage rules' hero points of the area) when
  // pointId is not 0 and one exists, else the area's default point (its
  // first hero point for heroes, else the first of its file marked for
  // heroes): its position and sub-area index. False for none.
  bool findHeroAppearPoint(std::int32_t areaId, std::uint32_t pointId, ovn::math::Vector4& position,
                           std::int32_t& subAreaIndex) const;
  // The start of the area's first sub area with spawn points: its first
  // point. False when no sub area has one.
  bool findSubAreaStart(std::int32_t areaId, ovn::math::Vector4& position) const;

  // ---- Counters of the first sub-area of mask ----
  void setLiveUnitCount(std::int32_t areaId, std::uint32_t mask, std::int32_t count);

  // ---- Heights ----
  struct HeightRange {
    float low = -600.0f;
    float high = 600.0f;
  };
  // For every area: the lowest spawn point of its sub-areas less 10 and
  // the highest plus 50; (-600, 600) without spawn points. Replaces what
  // was stored.
  void computeAreaHeightRanges();
  // The stored range; (-600, 600) for an area without one.
  HeightRange getAreaHeightRange(std::int32_t areaId) const;

  // The anchor points of the areas (a hero out of its area is brought back
  // to an anchor): those added here; the area data gives none.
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
  // The node the heroes of camp fall back to from the area holding point
  // (findSubAreaAt); false outside every range or when the area gives that
  // camp none.
  bool retreatArea(const ovn::math::Vector4& point, std::int32_t camp, AreaGraphNode& out) const;

  // ---- The area connection graph (areas and gate clusters) ----
  // Once per stage: the connection ends of the area loader's two-box paths
  // are placed in the area whose range holds them, the others gathered
  // into gate clusters (ends whose 20-unit boxes overlap), and the graph's
  // nodes and neighbours made from them. Nothing without an area loader.
  void buildConnectionGraph();
  // The same from the given connections (what the loader hands over).
  void buildConnectionGraph(const ovn::SimpleVector<PathGate>& connections);
  // The first cluster whose region holds point (x-z); -1 when none.
  std::int32_t findGateClusterAt(const ovn::math::Vector4& point) const;
  // The gate ends by area (kind 0) or by cluster (kind 1); null otherwise.
  const ovn::SimpleVector<GateEndList>* getGateEndMap(std::int32_t kind) const;
  // The ends lying in the area; null when it has none.
  const ovn::SimpleVector<GateEnd>* findAreaGateEnds(std::int32_t areaId) const;
  // Some end of the area lies within factor times its radius of point (3D).
  bool isNearAreaGateEnd(std::int32_t areaId, const ovn::math::Vector4& point, float factor) const;
  // Of the ends of the node holding point (its area, else its cluster)
  // whose target is target or -1, the nearest (3D, the first of equals):
  // its other node id, its other node kind in otherKind. -1 when point is
  // in no node or no end qualifies.
  std::int32_t findNearestGateEnd(const ovn::math::Vector4& point, std::int32_t target, std::int32_t& otherKind) const;
  const ovn::SimpleVector<GateClusterRegion>& gateClusters() const { return gateClusters_; }
  // The two stored ends of a connection; null when the record is unknown.
  const GateConnection* findConnection(std::int32_t recordId) const;
  const AreaConnectionGraph& connectionGraph() const { return connectionGraph_; }

  // What the territory makes its characters from is ready: the sector table
  // has loaded (or none was asked for). Polls its load.
  bool isReady() { return sectorTable_.updateLoading(); }
  // The stage's sector table (MINION_SECTOR): loaded from path; ready once
  // loaded, and when nothing was asked for.
  void loadSectorTable(const char* path) { sectorTable_.load(path); }
  bool isSectorTableReady() { return sectorTable_.updateLoading(); }
  const MinionSectorTable& sectorTable() const { return sectorTable_; }
  // A row's kind for the game task's difficulty (0 without a game task; one
  // of the four difficulty columns); -1 when the cell is missing or the
  // difficulty is not 0-3.
  std::int32_t rowDifficultyValue(std::int32_t row) const;
  // ---- Sector units and zones (the sector table's rows) ----
  // The unit kind of a row for the game task's difficulty: the difficulty
  // column's value when given and not negative; else 100 for classes 1 to
  // 12 (class 5: 0 with kind-flag bit 2, else 300), -1 for other classes.
  std::int32_t getRowKind(std::int32_t row, std::int32_t unitClass, std::uint16_t kindFlags) const;
  // Makes the battle units of the rows of (area, sub area, setting): each
  // row gives "unit_count" units (at least one), placed at one of its named
  // spawn points. Counts are cut to the member limit (tuning value 32).
  void createSectorUnits(std::int32_t areaId, std::int32_t subAreaIndex, bool allPlains, std::uint32_t settingId,
                         std::int32_t zoneLevel, bool extra);
  // Once at stage set-up: for each (character kind, kind) of the rows whose
  // "minion_count" is given and 0 or less, every row adds the enemy
  // manager's pool step to its sector's sum; the largest sum of the key
  // (cut to the member budget, tuning value 32) becomes the enemy manager's
  // pool of the key, unless it has one.
  void computeUnitPools();
  // The units of the setting of level for each sub area of the area.
  void createZoneUnits(std::int32_t areaId, std::int32_t level);
  // Updates or appends the area's zone level; 0 for an unknown area.
  void setZoneLevel(std::int32_t areaId, std::int32_t level);
  std::int32_t getZoneLevel(std::int32_t areaId) const;
  // Splits a copy of text at any of delimiters (empty tokens skipped);
  // double quotes become blanks and, with trim, outer blanks are cut.
  static void workstr(const char* text, const char* delimiters, bool trim, ovn::SimpleVector<ovn::SimpleString>& out);

  // ---- Member actors of units ----
  // The bits the unit flags object sets: the boss flag (flags2), the
  // enter-scene mark (flags3) and the two class-change marks the hero AI
  // reads (flags4).
  static constexpr std::uint32_t kMemberBoss = 0x40000000;
  static constexpr std::uint32_t kMemberEntersScene = 0x8;
  static constexpr std::uint32_t kMemberClassChange = 0x10;
  static constexpr std::uint32_t kMemberInitialChange = 0x20;
  // The unit flags object on actor (nothing unless flags is an object; a
  // key of another type reads as false or 0): "no_damage" and "undead" set
  // or clear their actor flags when given; "boss" true sets the boss flag;
  // "item_drop" is the item dropped (-1 when absent or outside 32 bits);
  // "enter_scene" absent or true sets its mark, false clears it;
  // "class_change" and "initial_change" set theirs only when true and the
  // actor's character id is 1 or 2, else clear them.
  static void applyUnitFlags(ActorBase& actor, const ovn::JsonElement* flags);
  // How a member is made: the creation kind handed to the actor manager,
  // and whether a pooled actor may serve.
  struct MemberRequest {
    std::int32_t kind = 0;
    std::uint8_t noPooling = 0;
  };
  static constexpr std::int32_t kMemberRequestNow = 3;
  // The member of the enemy manager's hero unit record unitId, placed by
  // transform: nothing without the record, while it is unloaded (it waits
  // to be called) or when its hero is already listed; otherwise the
  // record's creation kind becomes kMemberRequestNow and the member is
  // made (pooling allowed, no unit flags).
  void spawnUnitMembersNow(std::int32_t unitId, const ovn::math::Matrix4& transform);
  // The record's member on the side of the battle scene's player for a
  // record placed at creation, else on the other side (1 without the
  // scene): a pooled hero of its kind when pooling is allowed (its side
  // and hostile teams set, reset, then set up), else a new hero from the
  // actor manager with the request's kind, set up. Null when none was
  // made.
  ActorBase* spawnUnitMembers(std::int32_t unitId, const ovn::math::Matrix4& transform,
                              const ovn::JsonElement* unitFlags, const MemberRequest& request);
  // The record's placement of actor: the record's index, name, area and
  // sub-area bit (an index outside 0 to 31 adds none), AI level, position
  // (local, placed by transform) and rotation, boss flag and dress as the
  // spawn pair; the unit flags when given; then actor flag 0x8, no
  // controller, and the actor listed with the enemy manager's heroes.
  // Nothing without the record.
  void setUpMember(std::int32_t unitId, ActorBase& actor, const ovn::math::Matrix4& transform,
                   const ovn::JsonElement* unitFlags);
  static constexpr std::uint32_t kMemberPlaced = 0x8;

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
  // The enemy manager's hero spawn record spawnIndex faces as the
  // transform's rotation rows turn (angles as matrixToEulerAngles gives
  // them; its position and any scale are not taken). False, nothing
  // changed, without the enemy manager or such a record.
  bool setSpawnTransform(std::int32_t spawnIndex, const ovn::math::Matrix4& transform);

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
  struct AreaEntry {
    std::int32_t areaId = 0;
    EnemyArea* area = nullptr;
  };
  struct StoredHeightRange {
    std::int32_t areaId = 0;
    HeightRange range;
  };

  explicit EnemyAreaManager(ovn::TaskBase* parent) : TaskBase(parent, "EnemyAreaManager", 0, 0) {}
  static void destroyArea(EnemyArea* area);
  // One hero's ranges and triggers over every area.
  void trackHero(ActorBase& hero, bool isPlayer);

  MinionSectorTable sectorTable_;
  ovn::SimpleVector<AreaEntry> areas_;  // records tagged "EnemyAreaManager::setSubArea"
  ovn::SimpleVector<SubAreaState> subAreaStates_;
  ovn::SimpleVector<StoredHeightRange> heightRanges_;
  ovn::SimpleVector<std::uint32_t> dataAreas_;  // areas whose data were handed over
  struct Anchor {
    std::int32_t areaId = 0;
    ovn::math::Vector4 position;
  };
  ovn::SimpleVector<Anchor> anchors_;
  AreaGraph areaGraph_;
  ovn::SimpleVector<GateEndList> gateEnds_[2];
  ovn::SimpleVector<GateClusterRegion> gateClusters_;
  ovn::SimpleVector<GateConnection> connections_;
  AreaConnectionGraph connectionGraph_;
  ovn::SimpleVector<HeroSpawnPoint> heroSpawnPoints_;
  struct ZoneLevel {
    std::int32_t areaId = 0;
    std::int32_t level = 0;
  };
  ovn::SimpleVector<ZoneLevel> zoneLevels_;
  message::MessageSubscription subscription_{kMessageCategories,
                                             [this](const message::messageData& m) { onMessage(m); }};
};

}  // namespace vask

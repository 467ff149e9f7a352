#pragma once
// AreaLoader: the task that streams a stage area by area. A stage is cut
// into areas (named volumes made of boxes, the regions), each listing area
// resources (area_resource.h). Every frame the loader takes one activation
// point (normally the eye of camera view 0): an area is wanted while the
// point lies in one of its regions or while it is a neighbour of such an
// area, and only while its load group is switched on and it is enabled.
// Areas no longer wanted release their resources first; newly wanted areas
// request theirs once nothing is still being released. While the point
// stands in an area whose resources are not ready, the loader holds pause
// bit 4 and shows the loading display (kind 3).
//
// Two forms: from an area description file (createInstance; a json2bin
// document read by AreaDescCore, area_desc.h), or from a plain list of
// resource files (createInstanceFromFiles), which makes one area covering
// the whole stage (a cube of +-500000).
//
// Singleton: the stage set-up creates it as a child of the stage sequence;
// every user checks instance() for null. Its execute and post-execute also
// run while the stage is paused, which is how it ends its own pause.
//
// Checked input: the description's resource, common, neighbour and type
// indices must name entries, and resource types one of the five kinds;
// anything else is dropped at parse with a notice, so every slot the passes
// walk holds a resource. A load group above 32 uses bit (n - 1) mod 32.
//
// Threads: the task tree's thread (ready query, execute, post-execute and
// the message handler); map parts read the frame token and the queries in
// their own steps on the same thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/json2bin_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/stage/area/area_desc.h"
#include "game/stage/area/area_path.h"

namespace vask {

class AreaResource;
class AreaResourceMap;
class MapTask;
class PlayerActor;

// One box of an area: full edge lengths and the world-to-local matrix.
struct AreaRegion {
  ovn::math::Vector4 size;
  ovn::math::Matrix4 matrix;
};

// The point lies in the region's box scaled by scale (faces count).
bool containsAreaPoint(const AreaRegion& region, const ovn::math::Vector4& point, float scale);
// The box around the corners of every region (zero without regions).
void areaRegionBounds(const ovn::SimpleVector<AreaRegion>& regions, ovn::math::Vector4& centre,
                      ovn::math::Vector4& size);

struct AreaInfo {
  AreaInfo();

  // What the per-frame passes read and write comes first, in one cache line.
  // loaded, inside, near and the type counts are the loader's own: only its
  // passes write them (it keeps lists of the areas that hold them).
  bool loaded = true;  // this area holds its resources
  bool inside = true;  // the activation point is in a region (this frame)
  bool near = true;    // a neighbour of an inside area (this frame)
  bool bossMap = false;
  bool enabled = true;
  std::int32_t type0Count = 0;
  std::int32_t type1Count = 0;
  std::uint32_t loadGroupMask = 0;
  std::uint32_t nameId = 0;  // 0 for the empty name
  ovn::SimpleVector<AreaRegion> regions;
  ovn::SimpleVector<AreaResource*> resources;  // not owned; may repeat across areas
  ovn::SimpleVector<std::int32_t> neighbours;
  ovn::SimpleVector<std::int32_t> neighbourTypes;  // one per neighbour
  ovn::math::Vector4 boundsCentre;
  ovn::math::Vector4 boundsSize;
  char name[256] = {};
};

// The resource files of a stage without an area description.
struct AreaFileList {
  char name[256] = {};
  ovn::SimpleVector<ovn::SimpleString> files;
};

class AreaLoader final : public ovn::TaskBase {
public:
  // Message codes the loader acts on (category 2, the focus in 512).
  static constexpr std::int32_t kMessageStopStreaming = 20003;
  static constexpr std::int32_t kMessageResumeStreaming = 20004;
  static constexpr std::int32_t kMessageIsolateMap = 20010;
  static constexpr std::int32_t kMessageRestoreMaps = 20011;
  static constexpr std::int32_t kMessageEnableArea = 20023;
  static constexpr std::int32_t kMessageLoadGroup = 20026;
  static constexpr std::int32_t kMessageFocusPoint = 180118;
  // The pause bit of area loading and the loading display's kind.
  static constexpr std::uint32_t kPauseBit = 4;
  static constexpr std::int32_t kLoadingKind = 3;
  // Post-execute frames streaming waits after it is switched back on.
  static constexpr std::int32_t kSettleFrames = 7;
  // Half the edge of a file-list stage's one area.
  static constexpr float kFileListHalfSize = 500000.0f;

  // The running loader, or null.
  static AreaLoader* instance();

  // Nothing when a loader exists. Otherwise a loader under parent (tag
  // "AreaLoader") that loads the description at path (shared request) and
  // switches on load group loadGroup (0: groups 1 to 16).
  static AreaLoader* createInstance(ovn::TaskBase* parent, const char* path, const ovn::math::Vector4& startPoint,
                                    std::int32_t loadGroup);
  // Nothing when a loader exists. Otherwise a loader of one area holding
  // every listed file ("map", "gdt", "enmy", "ensp", "wp"; others skipped),
  // built at once.
  static AreaLoader* createInstanceFromFiles(ovn::TaskBase* parent, const AreaFileList& files,
                                             const ovn::math::Vector4& startPoint);

  // Deletes every resource, then the rest.
  ~AreaLoader() override;

  // The ready query: parse the description once it has loaded, stream the
  // first areas around the start point, then ready.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  // The settle counter: 7 while streaming is off, counted down otherwise.
  void postExecute(float dt) override;
  void postExecutePaused(float dt) override { postExecute(dt); }

  // ---- Areas (n an area index, id a name id; defaults out of range) ----
  std::uint32_t areaCount() const { return areas_.count(); }
  const AreaInfo* getArea(std::int32_t n) const;
  AreaInfo* getArea(std::int32_t n);
  std::uint32_t getAreaNameId(std::int32_t n) const;
  std::int32_t findAreaIndex(std::uint32_t id) const;
  std::int32_t findAreaAt(const ovn::math::Vector4& point, float scale) const;
  std::int32_t findLastInsideArea() const;
  bool isAreaInside(std::uint32_t id) const;
  bool isAreaEnabledById(std::uint32_t id) const;
  bool isAreaInLoadGroup(std::uint32_t id) const;
  bool isAreaShown(std::int32_t n, bool type0Only) const;
  bool isMapTaskInShownArea(const MapTask* mapTask) const;
  // The point, scaled boxes included (faces count as inside).
  bool testAreaRegions(std::int32_t n, const ovn::math::Vector4& point, float scale) const;
  // The id of area n's first resource; -1 as an unsigned value when none.
  std::uint32_t getAreaResourceId(std::int32_t n) const;
  std::uint32_t findResourceIdAt(const ovn::math::Vector4& point, float scale, bool skipPathAreas) const;
  void setAreaEnabled(std::uint32_t id, bool enabled);
  const AreaInfo* findArea(std::uint32_t id) const;
  void copyAreaNeighbours(std::uint32_t id, ovn::SimpleVector<std::int32_t>& out) const;
  bool areaHasResource(std::int32_t n, std::uint32_t id) const;
  bool isAreaInfoInLoadGroup(const AreaInfo& area) const { return (area.loadGroupMask & loadGroupMask_) != 0; }
  bool areInsideAreasReady() const;
  void clearNearFlags();
  // Pause bit 4 and the loading display, both asked of their tasks when
  // both exist.
  void setLoadingPause(bool on);

  // ---- Resources ----
  std::uint32_t resourceCount() const { return resources_.count(); }
  AreaResource* getResource(std::uint32_t i) const { return i < resources_.count() ? resources_[i] : nullptr; }
  AreaResource* findResource(const char* idText) const;
  AreaResourceMap* findMapResource(std::uint32_t id) const;
  bool isCommonResource(const AreaResource* resource) const;
  void blendMaps(std::uint64_t value, float seconds);
  void addMapResource(const char* fileName, const char* idText, const ovn::math::Matrix4& matrix);
  void addGadgetResource(const char* fileName, const char* idText, const ovn::math::Matrix4& matrix);
  // Group loads (a stage event's gadgets): every listed resource, of either
  // list, whose id is the name id of groupName and that no area holds takes
  // a reference, so it loads with the next resource pass; one already held
  // is left as it is, so asking again takes no second reference.
  void loadGroupResources(const char* groupName);
  // A listed resource of that id is held and still on its way in (idle or
  // loading); a failed load counts as done, so the test ends.
  bool isGroupPending(std::uint32_t groupId) const;
  AreaResourceMap* findExtraMapResource(const char* idText) const;
  AreaResource* findExtraGadgetResource(const char* idText) const;
  void releaseExtraResources(const char* idText);
  void releaseAllExtraResources();
  bool hasExtraResource(std::uint32_t id) const;
  bool areExtraResourcesReady() const;
  bool isAnyExtraResourceLoading() const;
  bool isExtraResourceReady(std::uint32_t id) const;
  bool areExtraResourcesIdle() const;
  void setExtraMapPartsEnabled(std::uint32_t id, bool on);
  // The extra-list half of the resource pass.
  void updateExtraResources(float dt);
  std::uint32_t extraResourceCount() const { return extraResources_.count(); }
  bool isStreamingActive(bool ignoreCounter) const;
  AreaResource* findResourceById(std::uint32_t id) const;
  bool isAnyResourceReleasing() const;
  void collectEnemyResourceIndices(ovn::SimpleVector<std::int32_t>& out) const;
  bool hasCommonResource(std::uint32_t id) const;

  // ---- Paths (area_path.h; n a path index, out of range: the defaults) ----
  std::uint32_t pathCount() const { return paths_.count(); }
  const PathInfo* getPath(std::int32_t n) const;
  // The last enabled path (any path with includeDisabled) with a box
  // holding the point, and that box's end flag.
  PathBoxHit findPathBoxAt(const ovn::math::Vector4& point, bool includeDisabled) const;
  // The curve of path n; null for an n out of range.
  const ovn::SimpleVector<ovn::math::Vector4>* getPathPoints(std::int32_t n) const;
  bool isBossPath(std::int32_t n) const;
  // Null when empty.
  const char* getPathEventId(std::int32_t n) const;
  std::int32_t getPathTeam(std::int32_t n) const;
  // False when the event id's sixth character bars the actor's team (team
  // 0: '1', team 1: '0') or the path belongs to another team; true for a
  // null actor or an n out of range.
  bool isPathForTeam(std::int32_t n, const PlayerActor* actor) const;
  // The first path of that exact name; "Not Found Path: <name>" on the
  // error list when none.
  void setPathEnabled(const char* name, bool enabled);
  // One gate per path of exactly two boxes, in path order.
  void buildPathGates(ovn::SimpleVector<PathGate>& out) const;
  // Stops the path effects and replaces the paths by those of a JSON array
  // of path objects; "[path] path parse error" (old paths kept) for text
  // that is not JSON.
  void reloadPaths(const char* jsonText);
  // Where a box's marker effect stands: the centre of its floor, or its
  // edge toward the curve; turned to face the box (yaw + pi).
  void placePathEffect(const PathBox& box, const ovn::math::Vector4& direction, ovn::math::Vector4& position,
                       ovn::math::Vector4& rotation, bool atCentre) const;
  // The marker effects of every frame (the end of execute): a box of a
  // usable, enabled path other than a boss path starts its two markers and
  // the sound "BG_MONO_SECTOR" once the player is within 90 units of its
  // second marker while streaming runs; it stops when the player reaches
  // 90 units, the path is switched off or streaming stops (softly while
  // streaming runs).
  void updatePathEffects();
  // Stops every running box's markers and sound.
  void stopPathEffects();

  // ---- State others write directly ----
  std::uint32_t loadGroupMask() const { return loadGroupMask_; }
  void setLoadGroupMask(std::uint32_t mask) { loadGroupMask_ = mask; }
  std::int32_t settleCounter() const { return settleCounter_; }
  void setSettleCounter(std::int32_t frames) { settleCounter_ = frames; }
  bool isStreamingEnabled() const { return streamingEnabled_; }
  // Set by the first map model that steps its set-up in a frame; cleared at
  // the start of every resource pass.
  bool frameToken() const { return frameToken_; }
  void setFrameToken(bool taken) { frameToken_ = taken; }
  // 0 after creation; the stage sequence sets 1 or 2 (2: the camera's eye).
  std::int32_t pointMode() const { return pointMode_; }
  void setPointMode(std::int32_t mode) { pointMode_ = mode; }
  const ovn::math::Vector4& focusPoint() const { return focusPoint_; }
  bool isLoadingBlocked() const { return loadingBlocked_; }
  std::int32_t loadStep() const { return loadStep_; }
  const AreaInfo& commonArea() const { return commonArea_; }

  // ---- Steps (public for the tools and tests that drive them) ----
  void parseAreaDescription();
  void loadCommonResources();
  void updateAreas(float dt);
  void updateResources(float dt);
  // Finds the point entry of a list for message 180118 (the actor manager,
  // above this library, installs it; null: the focus stays).
  using PointEntryFinder = bool (*)(std::int32_t list, ovn::math::Vector4& position);
  static void setPointEntryFinder(PointEntryFinder finder);

  // ---- Debug (the game flow does not call them) ----
  void addDebugMap(const char* path, const ovn::math::Vector4& position, const ovn::math::Vector4& angles);
  void detachStageMaps();
  // One debug line per resource of list: "<id text>/<file name>::<state>".
  static void drawResourceStates(const ovn::SimpleVector<AreaResource*>& list, float x, float y, float lineHeight);
  const ovn::SimpleVector<AreaResource*>& resources() const { return resources_; }
  const ovn::SimpleVector<AreaResource*>& extraResources() const { return extraResources_; }

private:
  AreaLoader(ovn::TaskBase* parent, const ovn::math::Vector4& startPoint);

  void messageReceiver(const vask::message::messageData& message);
  void buildFromFileList(const AreaFileList& files);
  void parseResources(const AreaDescRoot& root);
  void parseCommonResources(const AreaDescRoot& root);
  void parseAreas(const AreaDescRoot& root);
  struct PathEffectOffset {
    bool use = false;
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;  // degrees
  };
  void parsePaths(const AreaDescRoot& root);
  // Places the boxes' marker effects once the curve is known.
  void finishPath(PathInfo& path, const ovn::SimpleVector<PathEffectOffset>& offsets);
  // A box's two markers and its sound; the box turns active once its second
  // marker plays.
  void startPathBox(PathBox& box);
  // The resource of a description index, null (with a notice naming what)
  // when the index names no resource.
  AreaResource* resourceAt(std::int32_t index, const char* what);
  ovn::math::Vector4 activationPoint() const;
  // The streaming passes and the loading test of a frame, after its marks
  // (insideAreas_ holds the inside areas).
  void updateStreaming(const ovn::math::Vector4& point);
  bool updateLoadingBlock(const ovn::math::Vector4& point);
  // The point lies within area n's reach (any n without one: true).
  bool mayHoldAreaPoint(std::uint32_t n, const ovn::math::Vector4& point) const {
    if (n >= areaReach_.count()) return true;
    const AreaReach& r = areaReach_[n];
    const auto within = [](float offset, float reach) { return offset <= reach && -offset <= reach; };
    return within(point.x - r.centre[0], r.reach[0]) && within(point.y - r.centre[1], r.reach[1]) &&
           within(point.z - r.centre[2], r.reach[2]);
  }
  static void computeAreaBounds(AreaInfo& area);
  // Remakes areaReach_, the grid and the lists of marked and loaded areas
  // from the areas; run wherever areas_ is built.
  void rebuildAreaIndex();
  // Calls visit(n) for every area n whose reach may hold the point, in
  // rising n, once each, until a call returns true; areas whose reach cannot
  // hold it may be visited too.
  template <class Visit>
  void forEachAreaNear(const ovn::math::Vector4& point, Visit&& visit) const;

  ovn::SimpleVector<AreaResource*> resources_;
  ovn::SimpleVector<AreaResource*> extraResources_;
  AreaInfo commonArea_;
  ovn::SimpleVector<AreaInfo> areas_;
  // Per area, in areas_'s order: its bounds' centre and the reach around it
  // within which a point may lie in one of its regions (half the size, widened
  // by a thousandth of size and place for the rounding of the corners). Apart
  // from the records so the inside tests walk 24 bytes an area, not the whole
  // record.
  struct AreaReach {
    float centre[3];
    float reach[3];
  };
  ovn::SimpleVector<AreaReach> areaReach_;
  // The areas' reaches over a grid of the two axes along which the areas
  // spread widest: each cell lists, in rising index, the areas whose reach
  // (widened for rounding) meets it. Areas over many cells, or whose reach
  // is not finite, are listed in wide and met by every point.
  struct AreaGrid {
    std::uint32_t axis[2] = {0, 2};
    float low[2] = {0.0f, 0.0f};
    float high[2] = {-1.0f, -1.0f};  // empty: no point lies in the grid
    float cellsPerUnit[2] = {0.0f, 0.0f};
    std::uint32_t cells[2] = {1, 1};
    ovn::SimpleVector<std::uint32_t> start;  // cells + 1 offsets into items
    ovn::SimpleVector<std::uint32_t> items;
    ovn::SimpleVector<std::uint32_t> wide;
    // The cell along grid axis k of a coordinate within [low, high].
    std::uint32_t cellOf(std::uint32_t k, float v) const {
      const float f = (v - low[k]) * cellsPerUnit[k];
      return f >= static_cast<float>(cells[k]) ? cells[k] - 1 : static_cast<std::uint32_t>(f);
    }
  };
  AreaGrid areaGrid_;
  // The areas that hold a mark (inside, near or a type count) and the loaded
  // areas, each in rising index; no other area holds one.
  ovn::SimpleVector<std::uint32_t> markedAreas_;
  ovn::SimpleVector<std::uint32_t> loadedAreas_;
  // The inside areas of the frame, in rising index.
  ovn::SimpleVector<std::uint32_t> insideAreas_;
  ovn::SimpleVector<PathInfo> paths_;
  ovn::math::Vector4 focusPoint_;
  ovn::math::Vector4 startPoint_;
  bool loadingBlocked_ = false;
  std::uint32_t loadGroupMask_ = 0;
  std::int32_t loadStep_ = 0;
  ovn::Json2binHandle<AreaDescCore> areaFile_;
  vask::message::MessageSubscription* subscription_ = nullptr;
  bool streamingEnabled_ = true;
  std::int32_t settleCounter_ = 0;
  struct DebugMap {
    ovn::SimpleString path;
    AreaResource* resource = nullptr;
  };
  ovn::SimpleVector<DebugMap> debugMaps_;
  bool frameToken_ = false;
  std::int32_t pointMode_ = 0;
};

// The load-group bit of group n of a creation or a message: bit (n - 1)
// mod 32 (taken as 0 to 31 also below 0), every bit of 0xFFFF for n = 0.
// Areas of a description with a group of 0 or below take 0xFFFF.
std::uint32_t areaLoadGroupBit(std::int32_t n);

}  // namespace vask

#pragma once
// GadgetManager: the task singleton that owns every gadget group of the
// running scene. It creates, finds and removes groups; starts the loading
// of placement files into groups for the area loader, the map parts and
// event commands; keeps the permanent group "SYSTEM_GADGET_GROUP"; answers
// queries over all groups; keeps the gadget state registry that the minimap
// reads; records the scene-wide switches gadgets read every frame (halt,
// event mode); and runs the warp fade and the pillar cannons' shared
// cooldown.
//
// The stage set-up creates it under its scene task (through the flow
// services). A scene without gadgets has none: every user tests
// getInstance for null.
//
// Messages (category mask 0x226: 2, 4, 32 and 512): 20001/20003 halt the
// gadgets and 20002/20004 let them go, as 100015 and 100006/100016 do;
// 20010/20011 and 180008/180010 set and clear the two switches of the event
// block; 100001 enters event mode (and answers 100004), 100005 leaves it;
// 40005 switches a group's "LOST_MATRIX" gadgets; 40007 and 40009 reset
// item folders and answer 40008 and 40010; 40079 gives the warp point;
// 40084 and 40085 start the warp fade and 40086 ends its covered phase. The
// mask lacks category 1, so code 3 (which would clear the halt) never
// arrives.
//
// Threads: the task tree's thread (message dispatch runs there too).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/id_index.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

struct GadgetSide;
struct RulesGadgetLink;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class AreaGadgetLink;
class GadgetBase;
class GadgetGroup;
class StageData;
struct SupportBarrageRecord;

// One gadget in the state registry (the minimap builds one icon per
// record). Keyed by actorId.
// What a scene places a model gadget from: the actor code (the gadget data
// row's name), where the gadget stands, its scale, and the record's own
// name, which becomes the gadget's label. The texts are read while the
// gadget is made, not kept.
struct GadgetSpawnRecord {
  const char* actorCode = "";
  ovn::math::Vector4 position;
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  const char* recordName = "";
};

struct GadgetStateRecord {
  std::int32_t kind = -1;  // the gadget data record's kind, -1 without one
  std::int32_t groupId = 0;
  std::uint32_t actorId = 0;  // the gadget actor's name hash
  ovn::SimpleString label;
  std::int32_t labelId = 0;
  ovn::math::Vector4 position;
  ovn::math::Vector4 scale;
  float yaw = 0.0f;
  std::uint8_t flag = 0;
  std::int32_t state = 0;
  std::int32_t team = -1;
  // The gadget's own progress value (100: complete), as the minimap's
  // magic-base panel reads it; written with the other fields at each
  // registration and update.
  std::int32_t progress = 0;
  std::uint8_t extra[16] = {};
  // The name id of the sector the gadget stands in; 0 for none.
  std::int32_t sectorId = 0;
  // The value the minimap's gadget messages carry for it: the gadget's name
  // hash (the id the rules name it by).
  std::int32_t messageValue = 0;
};

class GadgetManager final : public ovn::TaskBase {
public:
  static constexpr const char* kGadgetFolder = "resource/common/gadget/";
  static constexpr const char* kSystemGroupName = "SYSTEM_GADGET_GROUP";
  static constexpr std::int32_t kMessageCategory = 0x226;
  static constexpr float kWarpFadeSeconds = 1.5f;
  // Seconds the warp keeps the screen covered before it uncovers.
  static constexpr float kWarpCoverSeconds = 5.0f;
  static constexpr std::int32_t kWarpFadeChannel = 1;

  using HandleList = ovn::SimpleVector<ovn::WeakHandle>;

  // The instance; when none exists and parent is given, a new one (tag
  // "GadgetManager") as parent's last child. Null parent: the instance, or
  // null.
  static GadgetManager* createInstance(ovn::TaskBase* parent);
  static GadgetManager* getInstance();
  // What the area resources call through their link (installed by the
  // game's start-up): this manager's group and file operations.
  static AreaGadgetLink& areaLink();
  // What the characters ask of this manager (installed by the game's
  // start-up with setGadgetSide).
  static const GadgetSide& actorSide();
  // What the stage rules ask of the gadgets (installed by the game's
  // start-up with installRulesGadgetLink): the first gadget actor, in the
  // actor manager's order, whose label id is the rules' gadget id, with its
  // data kind, group id, state and whether it lives.
  static const RulesGadgetLink& rulesLink();
  ~GadgetManager() override;

  // The system group exists from the first query on.
  bool query() override;
  // The per-frame update: nothing while busy; the warp fade; the cooldown.
  void execute(float dt) override;
  void executePaused(float) override { isLoading(); }
  void draw(float) override {}

  // ---- Groups ----
  // The group whose id is the name id of name, or a new one (tag
  // "GadgetManager", the name copied) appended last; a new group makes the
  // manager busy.
  GadgetGroup* addGroup(const char* name);
  std::int32_t findGroupIndex(std::uint32_t id) const;
  GadgetGroup* findGroup(std::uint32_t id) const;
  // Every group with the id is cleared, killed and taken out of the list.
  void removeGroup(std::uint32_t id);
  // The first gadget with the label id over the groups in list order
  // (suspended gadgets skipped); null when none.
  GadgetBase* findGadgetById(std::uint32_t labelId) const;
  // Takes every group but the system group out of the list (they die with
  // the scene), then removes the system group. The stage sequence's end.
  void clearGroups();
  std::uint32_t groupCount() const { return groups_.count(); }
  GadgetGroup* groupAt(std::uint32_t index) const { return index < groups_.count() ? groups_[index] : nullptr; }

  // ---- Placement files ----
  // The group of groupName (created when absent) loads kGadgetFolder +
  // fileName; returns the data id the group assigns (0 when the path does
  // not fit 255 characters: nothing is loaded).
  std::uint32_t loadGadgetFile(const char* groupName, const char* fileName);
  // Name id of kGadgetFolder + fileName, prefixes kept (0 when it does not
  // fit): the callers' fallback data id.
  std::uint32_t getDataId(const char* fileName) const;
  // Runs the load-state step: busy from a group's creation until one step
  // after every group is ready.
  bool isLoading();

  // ---- Queries over the groups ----
  // Live handles of the gadgets of that kind, over the ready groups in group
  // order, each in actor-list order.
  HandleList collectGadgetsOfKind(std::int32_t kind) const;
  // Appends the live gadgets of that kind of every group, ready or not.
  void appendGadgetsOfKind(HandleList& list, std::int32_t kind) const;
  HandleList collectGadgetsByLabel(std::uint32_t labelId) const;
  // In the group of groupId: the first unsuspended "PARMANENT" gadget of
  // kind "MARKER" labelled labelId (a place the stage names: an event's
  // point, a team's spot); null when none.
  GadgetBase* findMarker(std::uint32_t groupId, std::uint32_t labelId) const;
  // The marker labelled "event_0".
  GadgetBase* findEventGadget(std::uint32_t groupId) const;
  // Some group holds a live sound gadget of another label than labelText
  // with value as its shared value (GadgetGroup::hasOtherTypedGadget).
  bool hasOtherTypedGadget(std::int32_t value, const char* labelText) const;

  // ---- State registry (records are never removed while the manager lives) ----
  // False when the gadget's actor is registered; else appends its record.
  bool addGadgetState(const GadgetBase& gadget, std::uint8_t flag);
  // Refreshes the record (position, scale, yaw, state, team, extra, flag);
  // adds one for an unknown gadget.
  bool updateGadgetState(const GadgetBase& gadget, std::uint8_t flag);
  const ovn::SimpleVector<GadgetStateRecord>& gadgetStates() const { return gadgetStates_; }

  // ---- Stage set-up ----
  // Keeps the stage's set record for the gadget kinds and puts the stage's
  // support barrage into the system group.
  void addSupportBarrage(const StageData* setRecord);
  // A support barrage made from record under the group of groupId (0: the
  // system group), which then gathers its effects again; null without
  // that group.
  GadgetBase* createSupportBarrage(const SupportBarrageRecord& record, const char* name, std::uint32_t groupId,
                                   std::uint32_t dataId);
  // A model accessory made the same way from a record (the 144-byte model
  // record, texts as pointers) the stage sequence holds; it must outlive
  // the gadget.
  GadgetBase* createModelAccessory(const std::uint8_t* record, const char* name, std::uint32_t groupId,
                                   std::uint32_t dataId);

  // A model accessory (Accessories_Model, not turned) made from a scene's
  // spawn record into the group of groupId (0: the system group, the
  // manager's own) as the task name; the group then lets go of the effect
  // lists it preloaded under preloadId and gathers its gadgets' effects
  // again. Null, with nothing changed, without that group.
  GadgetBase* spawnModelGadget(const GadgetSpawnRecord& record, const char* name, std::uint32_t groupId,
                               std::uint32_t preloadId);

  // The manager's message handler.
  void onMessage(const message::messageData& message);

  // ---- Read by gadgets, hero states and warp holes ----
  bool isHalted() const { return haltGadgets_ != 0; }
  // Event mode with either stop switch.
  bool isEventBlocked() const { return eventMode_ != 0 && (switchA_ != 0 || switchD_ != 0); }
  bool isFadeBusy() const { return fadeBusy_ != 0; }
  bool isFadeCovered() const { return fadeCovered_ != 0; }
  float fadeTimer() const { return fadeTimer_; }
  std::int32_t loadState() const { return loadState_; }
  std::uint32_t systemGroupId() const { return systemGroupId_; }
  const ovn::math::Vector4& warpPoint() const { return warpPoint_; }
  std::uint8_t warpFlag() const { return warpFlag_; }
  std::int32_t warpValue() const { return warpValue_; }
  const StageData* stageSet() const { return stageSet_; }
  // The raised-ground point: near it the enemies of its group stand on a
  // lifted floor.
  struct RaisedGround {
    ovn::math::Vector4 position;
    std::uint8_t active = 0;
    std::uint32_t groupId = 0;
  };
  const RaisedGround& raisedGround() const { return raisedGround_; }
  void setRaisedGround(const RaisedGround& point) { raisedGround_ = point; }
  // Pillar cannons start the cooldown when it is not above 0.
  float sharedCooldown() const { return sharedCooldown_; }
  void setSharedCooldown(float seconds) { sharedCooldown_ = seconds; }

private:
  explicit GadgetManager(ovn::TaskBase* parent);

  // Requests (a, b, c) of messages 40084 and 40085.
  void startWarpFade(std::int32_t a, std::int32_t b, std::int32_t c);
  void updateWarpFade(float dt);
  void uncoverEarly();
  void postWarpArrival() const;
  void switchLostMatrix(std::uint32_t groupId, std::uint8_t enabled) const;
  // 40007: the item folders of the label and team; 40009: those of the team
  // whose item id is 10 or 11. Each is reset with its drops notified.
  void resetItemFolders(bool byLabel, std::int32_t labelId, std::int32_t team) const;
  GadgetStateRecord* findGadgetState(std::uint32_t actorId);
  // Appends to out the live handles of the gadgets keep takes, over the
  // groups in group order (only the ready ones when readyOnly), each group's
  // in actor-list order.
  template <class Keep>
  void gatherByGroup(HandleList& out, bool readyOnly, Keep keep) const;
  // The gadgets of one kind in kindRuns_ (see below), the index rebuilt
  // first when it is out of date; null when no gadget of a listed group has
  // that kind, and without an actor manager or a group.
  struct KindSpan;
  const KindSpan* findKind(std::int32_t kind) const;
  void rebuildKindIndex() const;
  // Calls emit with each live gadget's handle of span, over the groups in
  // group order (only the ready ones when readyOnly), each group's in
  // actor-list order.
  template <class Emit>
  void eachOfKind(const KindSpan& span, bool readyOnly, Emit emit) const;
  static void fillGadgetState(GadgetStateRecord& record, const GadgetBase& gadget, std::uint8_t flag);

  const char* systemGroupName_ = kSystemGroupName;
  std::uint32_t systemGroupId_ = 0;
  ovn::SimpleVector<GadgetGroup*> groups_;  // child tasks, in creation order
  std::int32_t loadState_ = 0;              // 0 idle, 1 groups loading, 2 finished this frame
  std::uint8_t haltGadgets_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
  ovn::SimpleVector<GadgetStateRecord> gadgetStates_;
  // Where each actorId's record is in gadgetStates_ (appended with it; when
  // its memory is short the lookups scan).
  ovn::IdIndex gadgetStateIndex_;
  // The gadget category's gadgets by kind, then by group in the order of
  // groups_ (a gadget of no listed group is left out), each group's in
  // actor-list order: so a query walks its kind's runs once and reads no
  // other kind's. Built at a kind query when the actor lists, some gadget's
  // record or the group list changed since the last build
  // (ActorManager::listChanges, GadgetBase::recordChanges, groupChanges_).
  struct KindRun {
    const GadgetGroup* group;
    std::uint32_t begin;  // in kindGadgets_
    std::uint32_t end;
  };
  struct KindSpan {
    std::int32_t kind;
    std::uint32_t begin;  // in kindRuns_
    std::uint32_t end;
    std::uint32_t gadgets;  // over its runs
  };
  mutable std::vector<const GadgetBase*> kindGadgets_;
  mutable std::vector<KindRun> kindRuns_;
  mutable std::vector<KindSpan> kindSpans_;
  // Where each kind's span is in kindSpans_; when its memory is short the
  // lookups scan.
  mutable ovn::IdIndex kindIndex_;
  mutable std::uint64_t kindIndexLists_ = 0;
  mutable std::uint64_t kindIndexRecords_ = 0;
  mutable std::uint64_t kindIndexGroups_ = 0;
  mutable bool kindIndexBuilt_ = false;
  // Counts the changes of groups_ (a group added or taken out).
  std::uint64_t groupChanges_ = 0;
  ovn::math::Vector4 warpPoint_;
  std::uint8_t warpFlag_ = 0;
  std::int32_t warpValue_ = 0;
  std::int32_t fadeArgA_ = 0;
  std::int32_t fadeArgB_ = 0;
  std::int32_t fadeArgC_ = 0;
  std::uint8_t fadeBusy_ = 0;
  std::uint8_t fadeCovered_ = 0;
  float fadeTimer_ = 0.0f;
  const StageData* stageSet_ = nullptr;
  float sharedCooldown_ = 0.0f;
  RaisedGround raisedGround_;
  std::uint8_t switchA_ = 0;
  std::uint8_t eventMode_ = 0;
  std::uint8_t switchD_ = 0;
};

}  // namespace vask

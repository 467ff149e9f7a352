#pragma once
// MessageControlScriptManager: the task that runs one stage's mission
// script, and the keeper of the per-stage data that script functions and
// commands read. The stage-rule manager creates it (once per stage) under
// its MessageControlParent when the stage's set record names a script, then
// hands it the roster and the initial sides of the areas.
//
// Life: the constructor registers the script functions as globals of the
// shared Lua state (mission_script_functions.h) and starts loading the
// script (the ".luac" rule of LH_Script, path resolved). The task tree's
// query pass asks query() every frame; once the chunk has loaded, it runs
// the script's global "startRegisterMission" as a coroutine on the script
// object's thread, resumed again each frame it yields. When it returns or
// fails (a failure, a missing function among them, is reported on the
// error list as "ScriptError: <path>: startRegisterMission: <Lua
// message>"), the script object goes, every mission the script made is
// armed, and the start message {1, 17} (empty payload, scopeKey the name id
// of the starting mission name, routing 1 on the host or offline, else 2)
// is posted when a starting mission name was set; the task is
// active from then on. A script that does not load runs nothing.
//
// Sides: roles 0-9 and 30-49 are side 1, 10-29 and 60-69 side 2, every
// other role none. getSide(nameId, areaId): 1 for the lead character; else
// the side of the role of the first roster entry with that unique-name id;
// else (no entry, or a role without a side) the side of the first area
// entry of areaId; else -1.
//
// Stage-starting events: entries {event id, set id, state 0 requested, 1
// ready, 2 played}. Messages (mask 32): 100029 and 100030 make the entries
// of event id U0 in state 0 ready; 100031 plays every entry of event id U0
// whatever its state. Playing posts {1, 70} with U [set id], routing 1.
//
// One instance: getInstance() is null while there is none, and every
// script function does nothing then.
//
// Threads: the task-tree thread only (construction in the stage build,
// query in the query pass, onMessage in the dispatch, script functions in
// the coroutine's resume).

#include <cstdint>
#include <map>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/stage_data.h"
#include "game/resource/script_handle.h"
#include "game/rules/values/text_rotation_manager.h"

namespace vask {

class MessageControlScriptWork;
class StageTextCtrl;

class MessageControlScriptManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 32;
  // The presentation channel the missions queue their starts on; the host
  // opens it.
  static constexpr std::int32_t kMissionChannel = 15;
  static constexpr std::int32_t kCodeMissionStart = 17;
  static constexpr std::int32_t kCodePlayStartingEvents = 70;
  static constexpr std::int32_t kCodeEventRequest = 100029;
  static constexpr std::int32_t kCodeEventQuickRequest = 100030;
  static constexpr std::int32_t kCodeEventDone = 100031;
  static constexpr const char* kStartFunction = "startRegisterMission";

  struct AreaSideEntry {
    std::int32_t areaId = 0;
    std::int32_t side = -1;  // 1, 2 or -1
  };
  // What "AddCommandReserveSummaryInfo" keeps for the next war-situation
  // command: the summary's text id, its int (the summary's mode) and its
  // number (its time limit in seconds).
  struct ReservedSummary {
    bool reserved = false;
    std::uint32_t textId = 0;
    std::int32_t value = 0;
    float number = 0.0f;
  };
  struct StageStartingEvent {
    enum State : std::int32_t { kRequested = 0, kReady = 1, kPlayed = 2 };
    std::int32_t eventId = 0;
    std::int32_t setId = 0;
    std::int32_t state = kRequested;
  };
  using StageTable = std::map<std::int32_t, std::int32_t>;

  // The host (tag "MessageControlScriptManager") under parent, unless one
  // exists, parent is null or scriptName is null or empty; the instance
  // (null without one). leadCharaName: the lead character's unique name
  // (null: empty); baseTextOnly: stage texts are looked up without their
  // "_f" variant; challengeMissionsDisabled: the stage's challenge is the
  // random one (its stage record has no lookup index), so
  // "AddCommandStartChallengeMission" creates nothing and
  // "AddCommandStartRandomChallengeMission" creates its command (clear:
  // the reverse); stageTable: copied.
  static MessageControlScriptManager* createInstance(ovn::TaskBase* parent, const char* scriptName,
                                                     const char* leadCharaName, std::int32_t leadCharaId,
                                                     bool baseTextOnly, bool challengeMissionsDisabled,
                                                     const StageTable& stageTable);
  static MessageControlScriptManager* getInstance();
  ~MessageControlScriptManager() override;

  // False while the script loads or yields; see the header's Life.
  bool query() override;
  void onMessage(const message::messageData& message);

  // The roster becomes a copy of list; each unique name is cut to its
  // field and ends in a NUL whatever the list held.
  void setCharaRoster(const ovn::SimpleVector<CharaData>& list);
  void addAreaSide(std::int32_t areaId, std::int32_t side) { areaSides_.push(AreaSideEntry{areaId, side}); }
  std::int32_t getSide(std::uint32_t nameId, std::int32_t areaId) const;
  // 1 for roles 0-9 and 30-49, 2 for 10-29 and 60-69, else -1.
  static std::int32_t sideOfRole(std::int32_t role);
  // The first roster entry of that unique-name id; null when none.
  const CharaData* findRosterEntry(std::uint32_t nameId) const;
  // The character kind id of a unique-name id: the lead character's kind
  // for its name, else that of its first roster entry; -1 when unknown.
  std::int32_t findRoleCharaId(std::uint32_t nameId) const;
  // The value under key in the stage table; 0 when absent.
  std::int32_t lookupStageTable(std::int32_t key) const;

  void addStageStartingEvent(std::int32_t eventId, std::int32_t setId);
  // Plays every entry in state 1, in order.
  void playReadyStageStartingEvents();

  // A later reservation replaces an earlier one that no command took.
  void reserveSummary(std::uint32_t textId, std::int32_t value, float number) {
    reservedSummary_ = ReservedSummary{true, textId, value, number};
  }
  // The reservation, taken: reserved is false when there is none.
  ReservedSummary takeReservedSummary() {
    const ReservedSummary taken = reservedSummary_;
    reservedSummary_ = ReservedSummary{};
    return taken;
  }
  const ReservedSummary& reservedSummary() const { return reservedSummary_; }

  // The mission started once the script has run; null or empty: none.
  void setStartingMissionName(const char* name) { startingMissionName_.assignCStr(name); }

  // The missions the script made, in order; each is a child task of the
  // host, which the tree deletes.
  void addMission(MessageControlScriptWork* mission) { missions_.push(mission); }
  // The first mission of that name; null when none.
  MessageControlScriptWork* findMission(const char* name) const;
  MessageControlScriptWork* findMissionById(std::uint32_t nameId) const;
  const ovn::SimpleVector<MessageControlScriptWork*>& missions() const { return missions_; }
  // The group and mode the routes of the next mission watches take.
  std::int32_t groupId() const { return groupId_; }
  // Later mission watches form a new group.
  void shiftGroupId() { ++groupId_; }
  bool notTriggerMode() const { return notTriggerMode_; }
  void setNotTriggerMode(bool on) { notTriggerMode_ = on; }

  // The targets the script's area tags for events name.
  void addEventAreaTag(const char* target) {
    ovn::SimpleString copy;
    copy.assignCStr(target);
    eventAreaTags_.push(copy);
  }
  void clearEventAreaTags() { eventAreaTags_.clear(); }
  const ovn::SimpleVector<ovn::SimpleString>& eventAreaTags() const { return eventAreaTags_; }

  const LH_Script& scriptHandle() const { return scriptHandle_; }
  const ovn::SimpleVector<CharaData>& charaRoster() const { return charaRoster_; }
  const ovn::SimpleVector<AreaSideEntry>& areaSides() const { return areaSides_; }
  const ovn::SimpleVector<StageStartingEvent>& stageStartingEvents() const { return stageStartingEvents_; }
  const ovn::SimpleString& startingMissionName() const { return startingMissionName_; }
  std::int32_t leadCharaId() const { return leadCharaId_; }
  const ovn::SimpleString& leadCharaName() const { return leadCharaName_; }
  std::uint32_t leadCharaNameId() const { return leadCharaNameId_; }
  bool baseTextOnly() const { return baseTextOnly_; }
  bool challengeMissionsDisabled() const { return challengeMissionsDisabled_; }
  TextRotationManager& textRotation() { return textRotation_; }
  // The host's child that resolves stage texts; null once the tree has
  // deleted it.
  const StageTextCtrl* stageTextCtrl() const { return stageTextCtrl_; }
  // out = the stage text to show for key and the lead character (the "_f"
  // form preferred unless baseTextOnly); key itself without the control.
  void resolveStageText(ovn::SimpleString& out, const char* key) const;
  // True once the script has run (or could not) and the start was posted.
  bool hasStarted() const { return started_; }

private:
  MessageControlScriptManager(ovn::TaskBase* parent, const char* scriptName, const char* leadCharaName,
                              std::int32_t leadCharaId, bool baseTextOnly, bool challengeMissionsDisabled,
                              const StageTable& stageTable);
  void registerScriptFunctions();
  // False only when the script yielded.
  bool startMissions();
  void reportScriptError(const char* what);
  void playStartingEvent(StageStartingEvent& entry);

  LH_Script scriptHandle_;
  message::MessageSubscription subscription_;
  ovn::SimpleVector<MessageControlScriptWork*> missions_;
  ovn::SimpleVector<CharaData> charaRoster_;
  ovn::SimpleString startingMissionName_;
  std::int32_t groupId_ = 0;
  bool notTriggerMode_ = false;
  ovn::SimpleVector<ovn::SimpleString> eventAreaTags_;
  std::int32_t leadCharaId_ = -1;
  ovn::SimpleString leadCharaName_;
  std::uint32_t leadCharaNameId_ = 0;
  TextRotationManager textRotation_;
  StageTextCtrl* stageTextCtrl_ = nullptr;  // a child task, owned by the tree
  bool baseTextOnly_ = false;
  bool challengeMissionsDisabled_ = false;
  StageTable stageTable_;
  ovn::SimpleVector<AreaSideEntry> areaSides_;
  ovn::SimpleVector<StageStartingEvent> stageStartingEvents_;
  ReservedSummary reservedSummary_;
  bool started_ = false;
};

}  // namespace vask

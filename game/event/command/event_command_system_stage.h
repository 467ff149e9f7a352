#pragma once
// The system commands that change the stage around an event: the area
// loader's paths, load groups and activation delay, the maps' UV scroll and
// named parts, the special scene effect and the physics world's wind; and
// the territory and battle requests that scripts make but that change
// nothing here. Each acts once at its start and completes in the same
// frame; nothing is undone when the command or the event ends. A skipped
// event still applies them (the family's skip starts a command that never
// started).
//
//   "system_setEnableAreaLoad" (enable): the event manager's area-load
//       flag, and the area loader's activation delay cleared, so its next
//       area update acts at once (also when the flag goes off).
//   "system_setMapUVScroll" ({u, v}, seconds): every active map of the
//       loader's list restarts its UV scroll toward (u, v) over the time
//       (the maps' blend value: u's bits low, v's high).
//   "system_setMapPartsShow" (map, part, show): 20019 (show) or 20020
//       (hide) on mask 2, queued, with the two name ids in the second list;
//       the map of that name shows or hides the part in its first model
//       that has it.
//   "system_SetSpecialSceneEffect" (id): 20024 on mask 2 with the id in the
//       first list, for the stage's message triggers.
//   "system_ChangeMapLoadGroup" (group, enable): 20026 on mask 2 with the
//       group in the first list and the flag as its byte; the area loader
//       sets or clears bit group - 1 (every bit of 0xFFFF for group 0).
//   "system_setWindow" (enable, {x, y, z}, minimum, maximum, period): the
//       collision manager's wind switch and wind (a direction longer than
//       2^-23 squared normalised, the strength restarting at the mean).
//   "system_setPathEnable" (path, enable): the area loader's path of that
//       name; "Not Found Path: <name>" on the error list when none has it.
//       A name of more than 63 characters is refused (a notice; it changes
//       no path), never cut.
//   "system_setActiveLoadGroup" (group from 1, enable): bit (group - 1)
//       mod 32 of the loader's load-group mask; group 0 is bit 31.
//   "system_startGateOfAshkarat" (name): fails its check ("TerritoryManager
//       == NULL") without the territory manager; no other effect. Its
//       companion "_setExtraParam" ({x, y, z}, value) marks and fills the
//       extra values of the last pushed gate command.
//   "system_appearAscendancy" (name, second name) keeps both; its companion
//       "system_appearAscendancyEx" (value, flag) sets the extra value
//       (30.0) and flag (true) of the last pushed one.
//   "system_rejoinAscendancy" (...): a skip of the event stops at it.
//   "system_translateAscendancy" (three names): keeps their name ids; a
//       hold.
//   The other territory names keep what their class holds and do nothing.
//
// Missing services (event manager, area loader, collision manager) leave
// their step out.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/app/script/command_binding.h"
#include "game/event/command/event_command_system.h"

namespace vask {

// What the stage commands ask of the floors above the event commands (the
// area loader and the gadget manager). The composition root installs the
// table; a missing table or entry stands for an absent service: the step
// is left out and a question gets its absent answer.
struct EventStageServices {
  // ---- The area loader ----
  bool (*areaLoaderExists)() = nullptr;
  void (*setPathEnabled)(const char* name, bool enabled) = nullptr;
  std::uint32_t (*loadGroupMask)() = nullptr;
  void (*setLoadGroupMask)(std::uint32_t mask) = nullptr;
  // The activation delay (the settle counter) to 0.
  void (*clearActivationDelay)() = nullptr;
  // Every active map of the list: the blend value and its time.
  void (*blendMaps)(std::uint64_t value, float seconds) = nullptr;
  void (*loadGroupResources)(const char* groupName) = nullptr;
  bool (*isGroupPending)(std::uint32_t groupId) = nullptr;
  void (*addGadgetResource)(const char* fileName, const char* groupName, const ovn::math::Matrix4& matrix) = nullptr;
  // The player's actor exists with actor flag bit 0 set: its world matrix
  // (its rotation's matrix, translated to its position).
  bool (*playerWorldMatrix)(ovn::math::Matrix4* out) = nullptr;
  // Every run-time resource is in.
  bool (*areExtraResourcesReady)() = nullptr;
  void (*updateResources)(float dt) = nullptr;
  // ---- The gadget manager ----
  bool (*gadgetManagerExists)() = nullptr;
  void (*removeGadgetGroup)(std::uint32_t groupId) = nullptr;
  // The load state (3 ready) of the group of that id; -1 without one.
  std::int32_t (*gadgetGroupState)(std::uint32_t groupId) = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventStageServices(const EventStageServices* services);
const EventStageServices* getEventStageServices();

// The entry of the installed table, or null.
template <class Entry>
Entry eventStageService(Entry EventStageServices::* entry) {
  const EventStageServices* services = getEventStageServices();
  return services ? services->*entry : nullptr;
}

class EventCommandSystem_SetEnableAreaLoad final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 57;
  explicit EventCommandSystem_SetEnableAreaLoad(bool enable) : EventCommandSystemBase(kKind), enable_(enable ? 1 : 0) {}
  void start() override;
  std::int32_t enable_;
};

class EventCommandSystem_SetMapUVScroll final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 67;
  EventCommandSystem_SetMapUVScroll(const ovn::script::Pair& uv, float duration)
      : EventCommandSystemBase(kKind), uvScroll_{uv.x, uv.y}, duration_(duration) {}
  // The maps' blend value of a UV pair: u's bits low, v's high.
  static std::uint64_t packUv(float u, float v);
  void start() override;
  float uvScroll_[2];
  float duration_;
};

class EventCommandSystem_SetMapPartsShow final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 69;
  static constexpr std::int32_t kCodeShow = 20019;
  static constexpr std::int32_t kCodeHide = 20020;
  // Null names are the empty name (id 0).
  EventCommandSystem_SetMapPartsShow(const char* mapName, const char* partName, bool show);
  void start() override;
  std::uint32_t mapNameId_;
  std::uint32_t partNameId_;
  bool show_;
};

class EventCommandSystem_ChangeSceneEffect final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 78;
  static constexpr std::int32_t kCodeSceneEffect = 20024;
  explicit EventCommandSystem_ChangeSceneEffect(std::int32_t id) : EventCommandSystemBase(kKind), sceneEffectId_(id) {}
  void start() override;
  std::int32_t sceneEffectId_;
};

class EventCommandSystem_SetActiveMapLoadGroup final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 78;
  static constexpr std::int32_t kCodeLoadGroup = 20026;
  EventCommandSystem_SetActiveMapLoadGroup(std::int32_t group, bool enable)
      : EventCommandSystemBase(kKind), loadGroup_(group), enable_(enable) {}
  void start() override;
  std::int32_t loadGroup_;
  bool enable_;
};

class EventCommandSystem_SetWindow final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 60;
  EventCommandSystem_SetWindow(bool enable, const ovn::math::Vector4& direction, float minimum, float maximum,
                               float period)
      : EventCommandSystemBase(kKind), windEnabled_(enable ? 1 : 0),
        windDirection_{direction.x, direction.y, direction.z, 0.0f}, windMin_(minimum), windMax_(maximum),
        windPeriod_(period) {}
  void start() override;
  std::int32_t windEnabled_;
  ovn::math::Vector4 windDirection_;
  float windMin_;
  float windMax_;
  float windPeriod_;
};

class EventCommandSystem_SetPathEnable final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 43;
  static constexpr std::size_t kNameSize = 64;
  static constexpr const char* kLongNameNotice = "[EventCommandSystem_SetPathEnable] path name over 63 characters";
  // A null name is the empty name; a longer one is refused.
  EventCommandSystem_SetPathEnable(const char* name, bool enable);
  void start() override;
  char pathName_[kNameSize] = {};
  bool enable_;
  bool nameRefused_ = false;
};

class EventCommandSystem_SetLoadGroup final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 48;
  EventCommandSystem_SetLoadGroup(std::int32_t group, bool enable)
      : EventCommandSystemBase(kKind), groupIndex_(static_cast<std::int32_t>(static_cast<std::uint32_t>(group) - 1u)),
        enable_(enable) {}
  // The mask bit of the group index: index mod 32 (-1: bit 31).
  std::uint32_t bit() const { return 1u << (static_cast<std::uint32_t>(groupIndex_) & 31u); }
  void start() override;
  std::int32_t groupIndex_;
  bool enable_;
};

class EventCommandSystem_StartGateOfAshkarat final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 41;
  explicit EventCommandSystem_StartGateOfAshkarat(const char* name);
  // Replaces the family's check: the territory manager alone.
  bool checkAttachedActors() override;
  std::int32_t nameId_;
  bool extraSet_ = false;
  ovn::math::Vector4 extraVector_{0.0f, 0.0f, 0.0f, 0.0f};
  float extraValue_ = 0.0f;
};

// A territory command with nothing to keep.
template <std::int32_t Kind>
class EventCommandSystemTerritory final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = Kind;
  EventCommandSystemTerritory() : EventCommandSystemBase(kKind) {}
};

using EventCommandSystem_AddTerritoryValue = EventCommandSystemTerritory<27>;
using EventCommandSystem_ChangeAttackReturnParam = EventCommandSystemTerritory<30>;
using EventCommandSystem_SetAutoInavsion = EventCommandSystemTerritory<36>;
using EventCommandSystem_SetAutoRebornGeneretorParameter = EventCommandSystemTerritory<37>;
using EventCommandSystem_StartAutoRebornGeneretor = EventCommandSystemTerritory<38>;
using EventCommandSystem_SetEnableTerritorySpSkill = EventCommandSystemTerritory<39>;
using EventCommandSystem_AddWithdrawBorder = EventCommandSystemTerritory<40>;
using EventCommandSystem_ReplaceMarchingEvent = EventCommandSystemTerritory<42>;
using EventCommandSystem_TerritorySystemCallback = EventCommandSystemTerritory<45>;
using EventCommandSystem_SetTerritoryAreaBattleDiffenceParam = EventCommandSystemTerritory<13>;

class EventCommandSystem_OccurTerritoryRescue final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 28;
  // Null names are empty.
  EventCommandSystem_OccurTerritoryRescue(const char* a, const char* b, const char* c, float first, float second);
  ovn::SimpleString names_[3];
  float values_[2];
};

class EventCommandSystem_SendRescueSuccessKey final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 29;
  explicit EventCommandSystem_SendRescueSuccessKey(const char* name)
      : EventCommandSystemBase(kKind), name_(name ? name : "") {}
  ovn::SimpleString name_;
};

class EventCommandSystem_AppearAscendancy final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 49;
  EventCommandSystem_AppearAscendancy(const char* name, const char* secondName);
  ovn::SimpleString name_;
  std::int32_t nameId_;
  ovn::SimpleString secondName_;
  float extraValue_ = 30.0f;
  bool extraFlag_ = true;
};

class EventCommandSystem_RejoinAscendancy final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 51;
  EventCommandSystem_RejoinAscendancy() : EventCommandSystemBase(kKind) { skippable_ = false; }
};

class EventCommandSystem_TranslateAscendancy final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 52;
  // Null names are the empty name (id 0).
  EventCommandSystem_TranslateAscendancy(const char* a, const char* b, const char* c);
  std::int32_t nameIds_[3];
};

// "system_playStageEvent" (stage event name): the stage set's record of
// the name gives the event's script (its script file without extension),
// its gadget group (the record's resource id) and the gadget files among
// its file names (extension "gdt"). The validation prepares it, one step a
// call: the stage-event transform (at attached actor 0 turned by the angle
// offset and moved by the position offset; else the player's world matrix
// turned by the angle offset; else the identity) becomes the invoker's
// event origin; the group's listed resources load and are waited for, the
// gadget group is removed, the files are listed for the group at the
// origin, and the command waits until the group is ready (or gone). An
// empty group switches to the script at once. Then the script is called
// (priority inherited) and the command is done once it has started. A
// name the stage set does not know fails the check ("EventStage [%s] is
// not found"); without an area loader or stage set nothing is prepared or
// called. A skip runs the same steps as a switch and is refused until the
// script is called and started. "system_playStageEvent_setParamOffset"
// ({x, y, z}, degrees) sets the offsets of the last pushed one.
class EventCommandSystem_PlayStageEvent final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 46;
  static constexpr std::int32_t kGroupReady = 3;
  enum Preparation : std::int32_t {
    kFindStage = 0,
    kWaitGroup = 1,
    kAddGadgets = 2,
    kWaitGadgets = 3,
    kPrepared = 4,
    kScriptRunning = 5,
    kNothing = 6,
  };
  // A null name is the empty name.
  explicit EventCommandSystem_PlayStageEvent(const char* stageEventName);
  bool validate() override;
  bool checkAttachedActors() override;
  bool update(float) override { return scriptStep(false); }
  bool onSkip() override;

  ovn::SimpleString scriptName_;
  ovn::SimpleString gadgetGroupName_;
  std::int32_t gadgetGroupId_ = 0;
  ovn::SimpleVector<ovn::SimpleString> gadgetFiles_;
  ovn::SimpleString stageEventName_;
  std::int32_t preparation_ = kFindStage;
  std::int32_t switchResult_ = -1;
  ovn::math::Vector4 positionOffset_{0.0f, 0.0f, 0.0f, 0.0f};
  float angleOffset_ = 0.0f;  // radians

private:
  // One step of the preparation; true once prepared (or nothing to do).
  bool prepareStep();
  // The script's call and its start; a preparation step in the states
  // before; true when done.
  bool scriptStep(bool skipping);
  ovn::math::Matrix4 stageEventTransform() const;
};

// The script functions of these names (registered by the system family).
struct SystemStageCommands {
  using V = ovn::math::Vector4;
  using S = const char*;
  static void setEnableAreaLoad(bool enable);
  static void setMapUVScroll(ovn::script::Pair uv, float duration);
  static void setMapPartsShow(S mapName, S partName, bool show);
  static void setSpecialSceneEffect(std::int32_t id);
  static void changeMapLoadGroup(std::int32_t group, bool enable);
  static void setWindow(bool enable, V direction, float minimum, float maximum, float period);
  static void setPathEnable(S name, bool enable);
  static void setActiveLoadGroup(std::int32_t group, bool enable);
  static void startGateOfAshkarat(S name);
  static void startGateOfAshkaratSetExtraParam(V vector, float value);
  static void addTerritoryValue(std::int32_t ignored);
  static void occurTerritoryRescue(S a, S b, S c, float first, float second, bool flag);
  static void occurTerritoryRescueSetExParam(bool flag);
  static void sendRescueSuccessNotification(S name);
  static void setAutoInvasionPattern(S a, S b, std::int32_t value);
  static void setAutoRebornGenParam(float a, float b, std::int32_t c, std::int32_t d, bool e);
  static void startAutoRebornGeneretor();
  static void changeAttackReturnParam(S a, S b, float value);
  static void replaceMarchingEvent(std::int32_t value, S name, bool flag);
  static void territorySystemCallback1();
  static void setAreaBattleDiffenceParam(S name, float value);
  static void setEnableTerritorySpSkill(S a, S b, bool flag);
  static void appearAscendancy(S name, S secondName);
  static void appearAscendancyEx(float value, bool flag);
  static void rejoinAscendancy(S a, S b, float c, bool d, float e, bool f);
  static void rejoinAscendancySetExParam(std::int32_t value);
  static void translateAscendancy(S a, S b, S c);
  static void addWithdrawBorder(S name, std::int32_t value);
  static void playStageEvent(S stageEventName);
  static void playStageEventSetParamOffset(V offset, float degrees);
};

}  // namespace vask

/*
 * Lets mission scripts add events, music, area switches and the stage end to a control. Script
 * names are bound to small functions that reach the controls of a label through addSteps; addStep
 * puts a step in the current phase and addStepInGroup0 puts it at position 0. The steps wait for
 * the mission to reach them, but database lookups, 3D event loads and the challenge test happen at
 * once, while the script runs. What those lookups depend on must therefore be set up before the
 * script calls.
 */
#include "game/rules/mission_stage_functions.h"

#include <cstdint>

#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/database/event_sequence_db.h"
#include "game/database/hero_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_script_functions.h"
#include "game/sound/bgm.h"

namespace vask {

// A null cue is stored as "", so hasCue_ is what keeps "no cue" apart from an empty cue name.
ControlCommandPlayStageBgm::ControlCommandPlayStageBgm(const char* cueName, float a, float b, float c)
    : MessageControlTrigger(1, 0), cueName_(cueName ? cueName : ""), hasCue_(cueName != nullptr), values_{a, b, c} {}

// Acts directly instead of asking through the query, so the music changes when the step is armed,
// not when the script adds it. A null cue is passed on to playStageBgm as null.
void ControlCommandPlayStageBgm::arm(MessageQuery&) {
  playStageBgm(hasCue_ ? cueName_.c_str() : nullptr, values_[0], values_[1], values_[2]);
}

namespace {

namespace steps = mission_steps;

// The hero entry's texts that name a character's events.
constexpr std::int32_t kEncounterEventText = 2;
// Text 4 is tried first and text 0 only when it is empty.
constexpr std::int32_t kShortSpAttackEventText = 4;
constexpr std::int32_t kShortSpAttackEventFallback = 0;
// These kinds are the second argument of loadEvent; the texts above are fields of the hero entry.
// The two sets of numbers are unrelated even where they are equal.
constexpr std::int32_t kEncounterEventKind = 3;
constexpr std::int32_t kShortSpAttackEventKind = 1;
constexpr std::int32_t kReservedEventKind = 3;

MessageControlScriptManager* missionStageFunctionsHost() { return MessageControlScriptManager::getInstance(); }

// make runs once for each control of the label and must create a new step every time, never hand
// the same one to two commands. It is called before addSteps returns, so its lambda may capture by
// reference.
template <class Make>
void addSteps(const char* mission, const char* control, Make&& make) {
  forEachScriptControl(mission, control,
                       [&](MessageControlScriptWork&, MessageControlActionWork& target) { make(target.command()); });
}

// One plain posting step of the script's arguments, in order.
template <class Step, class... A>
void addStep(const char* mission, const char* control, A... args) {
  addSteps(mission, control, [&](ControlCommand& command) { command.attach(new ("ControlCommandSimple") Step(0, args...)); });
}

// The same step in group 0.
template <class Step, class... A>
void addStepInGroup0(const char* mission, const char* control, A... args) {
  // When position 0 is already taken in the current phase a new phase is opened, so events added
  // one after another play in turn, not together.
  addSteps(mission, control,
           [&](ControlCommand& command) { command.attachAtPosition(new ("ControlCommandSimple") Step(0, args...), 0); });
}

// ---- Events ----

template <class Step>
void playEventGroup(const char* mission, const char* control, const char* group) {
  MessageControlScriptManager* h = missionStageFunctionsHost();
  const EventSequenceDB* events = EventSequenceDB::getInstance();
  if (!h || !events || !group) return;
  const std::uint32_t groupId = ovn::crc32String(group);
  // An unknown group ends here, with no step made and nothing kept for the stage start.
  if (!events->containsEvent(groupId)) return;
  // The steps are the database's own texts, each bounded by its record.
  bool made = false;
  std::uint32_t last = 0;
  for (std::uint32_t i = 0; i < EventSequenceEntry::kSteps; ++i) {
    const char* name = events->getStepText(groupId, i);
    // A blank slot is skipped, not read as the end: names in slots 0 and 2 give two steps, in that
    // order, each at position 0.
    if (!name || name[0] == '\0') continue;
    addStepInGroup0<Step>(mission, control, name);
    last = ovn::crc32String(name);
    made = true;
  }
  // One entry stands for the whole group, made of the id of its last named step and the id of the
  // group, the same pair SetStageStartingEventName registers. Here a last id of 0 counts as none.
  if (made && last != 0) h->addStageStartingEvent(message::idToInt(last), message::idToInt(groupId));
}

// The event text field of the role character's hero entry (its costume
// from the stage table); "" when there is none.
const char* roleEventName(const MessageControlScriptManager& h, std::int32_t chara, std::int32_t field) {
  const char* name = heroEntryName(chara, static_cast<std::uint32_t>(h.lookupStageTable(chara)), field);
  // Turning null into "" lets callers test just the first character.
  return name ? name : "";
}

void addCommandPlayCharaEncounterEvent(const char* mission, const char* control, const char* role,
                                       const char* second) {
  const MessageControlScriptManager* h = missionStageFunctionsHost();
  if (!h) return;
  const std::int32_t chara = h->findRoleCharaId(ovn::crc32String(role));
  // One copy of the name serves both the step and the load, so the two cannot end up with
  // different events.
  const ovn::SimpleString event(roleEventName(*h, chara, kEncounterEventText));
  addStepInGroup0<steps::CommandPlayCharaEncounterEvent>(mission, control, event.c_str(), role, second);
  // The load is requested once, now, however many controls the label has, so it starts ahead of
  // the step that plays the event.
  if (Event3dManager* events = Event3dManager::getInstance()) events->loadEvent(event.c_str(), kEncounterEventKind, 0);
}

void addCommandShortSpAttackEvent(const char* mission, const char* control, const char* role) {
  const MessageControlScriptManager* h = missionStageFunctionsHost();
  if (!h) return;
  const std::uint32_t roleId = ovn::crc32String(role);
  const std::int32_t chara = h->findRoleCharaId(roleId);
  // A role without a character gives neither a load nor a step, and the hero lookup is never made
  // with -1.
  if (chara == -1) return;
  const char* name = roleEventName(*h, chara, kShortSpAttackEventText);
  // With text 4 empty and text 0 "ev" the event is "ev"; with both empty the call ends below
  // without a load or a step.
  if (name[0] == '\0') name = roleEventName(*h, chara, kShortSpAttackEventFallback);
  if (name[0] == '\0') return;
  const ovn::SimpleString event(name);
  // The load is filed with the role's id, where the encounter event passes 0. Without the event
  // manager the step is still attached.
  if (Event3dManager* events = Event3dManager::getInstance()) {
    events->loadEvent(event.c_str(), kShortSpAttackEventKind, message::idToInt(roleId));
  }
  addStepInGroup0<steps::CommandShortSpAttackEvent>(mission, control, event.c_str(), role, "", chara);
}

// Makes no step: mission and control are ignored, and the event is loaded at once with the hash of
// key as its third argument.
void addCommandReserveAEvent(const char*, const char*, const char* event, const char* key) {
  if (!missionStageFunctionsHost()) return;
  if (Event3dManager* events = Event3dManager::getInstance()) {
    events->loadEvent(event, kReservedEventKind, message::idToInt(ovn::crc32String(key)));
  }
}

// ---- Sound and scene ----

void addCommandChangeStageBgm(const char* mission, const char* control, const char* cue, float a, float b, float c) {
  addSteps(mission, control, [&](ControlCommand& command) {
    command.attach(new ("ControlCommandPlayStageBgm") ControlCommandPlayStageBgm(cue, a, b, c));
  });
}

// ---- Areas ----

void addCommandActivateAllAreaReijuWarp(const char* mission, const char* control) {
  const MessageControlScriptManager* h = missionStageFunctionsHost();
  if (!h) return;
  addSteps(mission, control, [h](ControlCommand& command) {
    // The tags are read at the call, so an area registered later gets no step. Three tags and a
    // label with two controls make six steps, all plain ones that join the current phase.
    for (const ovn::SimpleString& area : h->eventAreaTags()) {
      command.attach(new ("ControlCommandSimple") steps::CommandActivateAllAreaReijuWarp(0, area.c_str(), true));
    }
  });
}

void addCommandActivateMagicBase(const char* mission, const char* control, const char* name) {
  addStep<steps::CommandActivateMagicBase>(mission, control, name, true);
}

void addCommandActivateAreaReijuWarp(const char* mission, const char* control, const char* area) {
  addStep<steps::CommandActivateAllAreaReijuWarp>(mission, control, area, true);
}

void addCommandResetAreaHpDecrementCoefficient(const char* mission, const char* control, const char* area) {
  // Resetting is setting the coefficient to 1: AddCommandSetAreaHpDecrementCoefficient uses the
  // same step class with the script's own value.
  addStep<steps::CommandResetAreaHpDecrementCoefficient>(mission, control, area, 1.0f);
}

template <class Step>
void areaRoleType(const char* mission, const char* control, const char* area, std::int32_t type) {
  // The script gives area then type, but the step takes type first, which is why these two names
  // are not bound to addStep directly. The type becomes unsigned, so -1 would be sent as
  // 4294967295.
  addStep<Step>(mission, control, static_cast<std::uint32_t>(type), area);
}

// ---- Stage end ----

void startChallenge(const char* mission, const char* control, bool random) {
  const MessageControlScriptManager* h = missionStageFunctionsHost();
  // The host's flag must agree with the variant asked for. With the flag false only the plain call
  // makes a step, carrying 0; with it true only the random call does, carrying 1. A script can
  // call both and get exactly one of them.
  if (!h || h->challengeMissionsDisabled() != random) return;
  addStep<steps::CommandStartChallengeMission>(mission, control, random ? 1u : 0u);
}

void addCommandStartChallengeMission(const char* mission, const char* control) {
  startChallenge(mission, control, false);
}

void addCommandStartRandomChallengeMission(const char* mission, const char* control) {
  startChallenge(mission, control, true);
}

// Does nothing, but stays bound so that a script calling it does not fail on a missing global.
void addCommandStopGame(const char*, const char*) {}

}  // namespace

// For the names bound straight to addStep or addStepInGroup0, the types listed after the step
// class are the script's arguments, in order, and are passed unchanged to the step's constructor
// after a leading 0. Changing a constructor therefore means changing the list here and the scripts
// that call it.
void registerMissionStageFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  using Text = const char*;
  using Int = std::int32_t;
  using UInt = std::uint32_t;

  // Events.
  defineGlobal(state, "AddCommandPlayAEvent", &addStepInGroup0<steps::CommandPlayAEvent, Text, Text, Text>);
  defineGlobal(state, "AddCommandPlayBEvent", &addStepInGroup0<steps::CommandPlayBEvent, Text>);
  // Uses the same step class as the quick group below, but takes the event name from the script
  // instead of the event sequence database, and keeps nothing for the stage start.
  defineGlobal(state, "AddCommandPlayBEventQuick", &addStepInGroup0<steps::CommandPlayBEventGroupQuick, Text>);
  defineGlobal(state, "AddCommandPlayBEventGroup", &playEventGroup<steps::CommandPlayBEvent>);
  defineGlobal(state, "AddCommandPlayBEventGroupQuick", &playEventGroup<steps::CommandPlayBEventGroupQuick>);
  defineGlobal(state, "AddCommandPlayCharaEncounterEvent", &addCommandPlayCharaEncounterEvent);
  defineGlobal(state, "AddCommandShortSpAttackEvent", &addCommandShortSpAttackEvent);
  defineGlobal(state, "AddCommandReserveAEvent", &addCommandReserveAEvent);
  defineGlobal(state, "AddCommandSetEnableEncountEvent", &addStep<steps::CommandSetEnableEncountEvent, Text, bool>);

  // Sound and scene.
  defineGlobal(state, "AddCommandChangeStageBgm", &addCommandChangeStageBgm);
  defineGlobal(state, "AddCommandRevertStageBgm", &addStep<steps::CommandRevertStageBgm>);
  defineGlobal(state, "AddCommandChangeSceneEffect", &addStep<steps::CommandChangeSceneEffect, UInt>);
  defineGlobal(state, "AddCommandSetActiveMapLoadGroup", &addStep<steps::CommandSetActiveMapLoadGroup, UInt, bool>);

  // Gimmicks, doors, areas and sectors.
  defineGlobal(state, "AddCommandSetActiveGimmick", &addStep<steps::CommandSetActiveGimmick, Text, bool>);
  // Picks gimmicks by an integer kind, where the line above takes a name.
  defineGlobal(state, "AddCommandSetActiveGimmickByKind", &addStep<steps::CommandSetActiveGimmickByKind, Int, bool>);
  defineGlobal(state, "AddCommandActivateMagicBase", &addCommandActivateMagicBase);
  defineGlobal(state, "AddCommandControlDoor", &addStep<steps::CommandControlDoor, Text, bool>);
  defineGlobal(state, "AddCommandActivateSubArea", &addStep<steps::CommandActivateSubArea, Text, Int, bool>);
  defineGlobal(state, "AddCommandActivateAreaReijuWarp", &addCommandActivateAreaReijuWarp);
  defineGlobal(state, "AddCommandActivateAllAreaReijuWarp", &addCommandActivateAllAreaReijuWarp);
  defineGlobal(state, "AddCommandSetAreaRoleType", &areaRoleType<steps::CommandSetAreaRoleType>);
  defineGlobal(state, "AddCommandClearAreaRoleType", &areaRoleType<steps::CommandClearAreaRoleType>);
  defineGlobal(state, "AddCommandRegisterIgnoreArea", &addStep<steps::CommandRegisterIgnoreArea, Text, Text>);
  defineGlobal(state, "AddCommandClearIgnoreArea", &addStep<steps::CommandClearIgnoreArea, Text>);
  defineGlobal(state, "AddCommandSetAreaHpDecrementCoefficient",
               &addStep<steps::CommandResetAreaHpDecrementCoefficient, Text, float>);
  defineGlobal(state, "AddCommandResetAreaHpDecrementCoefficient", &addCommandResetAreaHpDecrementCoefficient);
  defineGlobal(state, "AddCommandBreakSector", &addStep<steps::CommandBreakSector, Text>);
  defineGlobal(state, "AddCommandStartJamming", &addStep<steps::CommandStartJamming>);
  defineGlobal(state, "AddCommandStopJamming", &addStep<steps::CommandStopJamming>);
  defineGlobal(state, "AddCommandClearAreaJamming", &addStep<steps::CommandClearAreaJamming, Text>);

  // Stage end and challenge missions.
  defineGlobal(state, "AddCommandEndSequence", &addStepInGroup0<steps::CommandEndSequence>);
  defineGlobal(state, "AddCommandGameOverEffect", &addStepInGroup0<steps::CommandGameOverEffect>);
  defineGlobal(state, "AddCommandStartChallengeMission", &addCommandStartChallengeMission);
  defineGlobal(state, "AddCommandStartRandomChallengeMission", &addCommandStartRandomChallengeMission);
  defineGlobal(state, "AddCommandStopGame", &addCommandStopGame);
}

}  // namespace vask

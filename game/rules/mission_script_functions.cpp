/*
 * Builds a stage's missions from script calls: missions and controls are looked up by name in the
 * one script host and changed on the spot, so the order of the calls becomes the order of phases,
 * conditions and steps. Settings kept in a mission's routes go through missionOf and controlKeyOf,
 * while changes to commands go through forEachScriptControl, which reaches all controls of a
 * label. The stage-start functions post local messages instead of adding steps.
 * registerMissionStructureFunctions must have run before a script uses any of this.
 */
#include "game/rules/mission_script_functions.h"

#include <cstdint>

#include "engine/app/message/message_send.h"
#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/database/event_sequence_db.h"
#include "game/database/stage_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/stage_text_ctrl.h"

namespace vask {
namespace {

using mission_steps::CommandGameClearEffect100041;
using mission_steps::CommandGameClearEffect160034;
using mission_steps::CommandGameClearEffect220095;

constexpr const char* kStageClearText = "SYS_MES_info_stg_clear";
constexpr const char* kEveryValue = "EVERYVALUE";
constexpr std::int32_t kCategoryEvents = 32;
constexpr std::int32_t kCodeStageBgm = 81;

MessageControlScriptManager* missionScriptFunctionsHost() { return MessageControlScriptManager::getInstance(); }

// Null stands both for a missing host and for a mission the host does not know, so callers need
// one test. No notice is left, unlike in forEachScriptControl.
MessageControlScriptWork* missionOf(const char* mission) {
  MessageControlScriptManager* h = missionScriptFunctionsHost();
  return h ? h->findMission(mission) : nullptr;
}

// Mission and control are hashed together, so controls of the same name in two missions keep
// separate route settings.
std::int32_t controlKeyOf(const char* mission, const char* control) {
  return message::idToInt(missionKey(mission, control));
}

// ---- Missions and controls ----

void createNewMission(const char* name) {
  MessageControlScriptManager* h = missionScriptFunctionsHost();
  if (!h) return;
  h->addMission(new ("MessageControlScriptWork") MessageControlScriptWork(h, name));
}

// The text and the number are unnamed because they have no effect; they only hold their places
// among the script's arguments.
void createNewControl(const char* mission, const char* control, const char*, std::int32_t startValue, float,
                      std::int32_t kind) {
  MessageControlScriptManager* h = missionScriptFunctionsHost();
  if (!h) return;
  if (MessageControlScriptWork* work = h->findMission(mission)) work->addControl(control, startValue, kind);
  // Cleared after addControl, so the new control is still added under the mode set before this
  // call. The mode is cleared even when the mission is unknown.
  h->setNotTriggerMode(false);
}

void setStartingMissionName(const char* name) {
  if (MessageControlScriptManager* h = missionScriptFunctionsHost()) h->setStartingMissionName(name);
}

void setMissionTimeLimit(const char* mission, std::int32_t value) {
  if (MessageControlScriptWork* work = missionOf(mission)) work->setTimeLimit(value);
}

void addCommandCallMission(const char* mission, const char* control, const char* target) {
  forEachScriptControl(mission, control, [target](MessageControlScriptWork& work, MessageControlActionWork& c) {
    // Each control of the label gets its own new element. The target is passed as a key and not
    // looked up here, while the calling mission is the one just found.
    c.command().attachAtPosition(
        new ("ControlCommandCallMission") ControlCommandCallMission(missionKey(target), work.nameId()), 0);
  });
}

// ---- Flow inside a control ----

void separateCommandPhase(const char* mission, const char* control) {
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().separatePhase(); });
}

// Or, Else and Endif act on the command as it stands at the call, so a script must write them
// between its conditions in reading order.
void addConditionOr(const char* mission, const char* control) {
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().conditionOr(); });
}

void addConditionElse(const char* mission, const char* control) {
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().conditionElse(); });
}

void addConditionEndif(const char* mission, const char* control) {
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().conditionEndif(); });
}

void addConditionLoopCounter(const char* mission, const char* control, const char*) {
  forEachScriptControl(mission, control, [control](MessageControlScriptWork& work, MessageControlActionWork& c) {
    // The number in the key is the trigger count before this condition is attached, plus one: a
    // command with no triggers gives 1, one with two gives 3. Reading the count after the attach
    // would change the key.
    const std::int32_t counter = message::idToInt(missionKey(work.name().c_str(), control, c.command().triggerCount() + 1));
    c.command().attachCondition(new ("ControlCommandQueryCounterCounter") ControlCommandQueryCounterCounter(c.key(), counter));
  });
}

void shiftAndGroupId() {
  if (MessageControlScriptManager* h = missionScriptFunctionsHost()) h->shiftGroupId();
}

void shiftNotTriggerMode() {
  if (MessageControlScriptManager* h = missionScriptFunctionsHost()) h->setNotTriggerMode(true);
}

// ---- Control settings ----

void setTriggerNeedClearCount(const char* mission, const char* control, std::int32_t count) {
  // Only the mission is looked up. A control name that matches nothing still reaches the routes
  // under its key, without a notice; the three setters after this one work the same way.
  if (MessageControlScriptWork* work = missionOf(mission)) work->command().routes().setNeeded(controlKeyOf(mission, control), count);
}

void setTriggerConditionCount(const char* mission, const char* control, std::int32_t count) {
  if (MessageControlScriptWork* work = missionOf(mission)) work->command().routes().setLimit(controlKeyOf(mission, control), count);
}

void setTriggerControlDelay(const char* mission, const char* control, float seconds) {
  if (MessageControlScriptWork* work = missionOf(mission)) work->command().routes().setDelay(controlKeyOf(mission, control), seconds);
}

void setTriggerContinuousLabel(const char* mission, const char* control, const char* label) {
  if (MessageControlScriptWork* work = missionOf(mission)) work->command().routes().setLabel(controlKeyOf(mission, control), label);
}

void setActionControlDisableAbortFlag(const char* mission, const char* control) {
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().setAbortAllowed(false); });
}

void setActionControlEnableSkipFlag(const char* mission, const char* control) {
  // To affect the lines of AddCommandSeamlessCharaTalkRandom this must be called before it, since
  // that function takes the skip flag as it is at its own call.
  forEachScriptControl(mission, control, [](MessageControlScriptWork&, MessageControlActionWork& c) { c.command().enableSkip(); });
}

// ---- Stage start, events and sound ----

void postEventRequest(std::uint32_t eventId) {
  message::sendMessageWithInt({kCategoryEvents, MessageControlScriptManager::kCodeEventRequest, 0},
                              message::ROUTE_LOCAL, false, message::idToInt(eventId));
}

void setStartingEventName(const char* mission, const char*, const char* event) {
  MessageControlScriptWork* work = missionOf(mission);
  // An unknown mission ends the call before the request, so its event is not asked for either.
  if (!work) return;
  work->command().setFadeOnStart();
  postEventRequest(ovn::crc32String(event));
}

void setStageStartingEventName(const char* setName) {
  MessageControlScriptManager* h = missionScriptFunctionsHost();
  const EventSequenceDB* events = EventSequenceDB::getInstance();
  if (!h || !events || !setName) return;
  const std::uint32_t count = events->countStepsByName(setName);
  std::uint32_t last = 0;
  // A separate flag is needed because a CRC can itself be 0, so last cannot tell whether a request
  // went out.
  bool posted = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    ovn::SimpleString step;
    events->getStepByName(step, setName, i);
    // An empty step is skipped without ending the loop. Steps "a", "" and "b" give two requests,
    // and the host is then given the id of "b" with the id of the set.
    if (step.empty()) continue;
    last = ovn::crc32String(step.c_str());
    postEventRequest(last);
    posted = true;
  }
  if (posted) h->addStageStartingEvent(message::idToInt(last), message::idToInt(ovn::crc32String(setName)));
}

void startStageBgmPlaying() {
  if (!missionScriptFunctionsHost()) return;
  message::sendMessageWithInt({1, kCodeStageBgm, 0}, message::ROUTE_LOCAL, false, 4);
}

void addMessageControlLoadEvent3dFile(const char* name) {
  if (Event3dManager* events = Event3dManager::getInstance()) events->loadEvent(name, 3, 0);
}

void clearAreaTagDictionalyForEvent() {
  // The event manager and the host are cleared independently, so one being absent does not stop
  // the other. Clear before registering a new set, as registering adds to what is there.
  if (EventManager* events = EventManager::getInstance()) events->clearEventAliases();
  if (MessageControlScriptManager* h = missionScriptFunctionsHost()) h->clearEventAreaTags();
}

void registerAreaTagDictionalyForEvent(const char* tag, const char* target) {
  if (EventManager* events = EventManager::getInstance()) events->setEventAlias(tag, target);
  // The event manager gets the pair, the host only the target.
  if (MessageControlScriptManager* h = missionScriptFunctionsHost()) h->addEventAreaTag(target);
}

// ---- Queries ----

const char* getCharaUniqueNameFromRoleId(std::int32_t roleId) {
  // Both special roles are settled before the roster search, and this one is answered even without
  // the host.
  if (roleId == -2) return kEveryValue;
  const MessageControlScriptManager* h = missionScriptFunctionsHost();
  if (!h) return "";
  if (roleId == -1) return h->leadCharaName().c_str();
  for (const CharaData& entry : h->charaRoster()) {
    // The role is compared with the list index, not with charaId_, and the first match wins. The
    // text is not copied here, so use it before the roster changes.
    if (entry.charaListIndex_ == roleId) return entry.charaName;
  }
  return "";
}

std::int32_t getMasterCharaId() {
  const MessageControlScriptManager* h = missionScriptFunctionsHost();
  if (!h) return -1;
  for (const CharaData& entry : h->charaRoster()) {
    // Roster order decides between the two: with 302 listed ahead of 301 the answer is 302.
    if (entry.charaId_ == 301 || entry.charaId_ == 302) return entry.charaId_;
  }
  return -1;
}

std::int32_t getAreaSituationFromScriptText(const char* name) { return areaSituationOf(name); }
std::int32_t getCharaSituationFromScriptText(const char* name) { return charaSituationOf(name); }

// ---- The first play's stage rules ----

void addCommandGameClearEffect(const char* mission, const char* control) {
  MessageControlScriptManager* h = missionScriptFunctionsHost();
  const std::uint32_t text = ovn::crc32String(kStageClearText);
  // h needs no test of its own: the lambda runs only once forEachScriptControl has found the same
  // host.
  forEachScriptControl(mission, control, [h, text](MessageControlScriptWork&, MessageControlActionWork& target) {
    ControlCommand& command = target.command();
    // Closes whatever phase the script was filling, so the clear flag and the banner do not join
    // its earlier steps.
    command.separatePhase();
    command.attach(new ("ControlCommandSimple") CommandGameClearEffect160034(0));
    // Position 2 is still free in the phase just opened, so the banner stays in the same phase as
    // the clear flag.
    command.attachAtPosition(new ("ControlCommandSimple") CommandGameClearEffect220095(0, text, 0), 2);
    command.separatePhase();
    // The lead's ids are read while the script runs, not when this phase is reached, so the lead
    // must be known by then.
    command.attachAtPosition(
        new ("ControlCommandSimple") CommandGameClearEffect100041(0, h->leadCharaNameId(), h->leadCharaId()), 0);
  });
}

}  // namespace

// Scripts call these strings, so their spelling must stay, "Dictionaly" included. The binding is
// given nothing but a function pointer, which makes a handler's parameter list the script's
// argument list: dropping an unused parameter would shift the ones after it.
void registerMissionStructureFunctions(lua_State* state) {
  ovn::script::defineGlobal(state, "CreateNewMission", &createNewMission);
  ovn::script::defineGlobal(state, "CreateNewControl", &createNewControl);
  ovn::script::defineGlobal(state, "SetStartingMissionName", &setStartingMissionName);
  ovn::script::defineGlobal(state, "SetMissionTimeLimit", &setMissionTimeLimit);
  ovn::script::defineGlobal(state, "AddCommandCallMission", &addCommandCallMission);
  ovn::script::defineGlobal(state, "SeparateCommandPhase", &separateCommandPhase);
  ovn::script::defineGlobal(state, "AddConditionOr", &addConditionOr);
  ovn::script::defineGlobal(state, "AddConditionElse", &addConditionElse);
  ovn::script::defineGlobal(state, "AddConditionEndif", &addConditionEndif);
  ovn::script::defineGlobal(state, "AddConditionLoopCounter", &addConditionLoopCounter);
  ovn::script::defineGlobal(state, "ShiftAndGroupId", &shiftAndGroupId);
  ovn::script::defineGlobal(state, "ShiftNotTriggerMode", &shiftNotTriggerMode);
  ovn::script::defineGlobal(state, "SetTriggerNeedClearCount", &setTriggerNeedClearCount);
  ovn::script::defineGlobal(state, "SetTriggerConditionCount", &setTriggerConditionCount);
  ovn::script::defineGlobal(state, "SetTriggerControlDelay", &setTriggerControlDelay);
  ovn::script::defineGlobal(state, "SetTriggerContinuousLabel", &setTriggerContinuousLabel);
  ovn::script::defineGlobal(state, "SetActionControlDisableAbortFlag", &setActionControlDisableAbortFlag);
  ovn::script::defineGlobal(state, "SetActionControlEnableSkipFlag", &setActionControlEnableSkipFlag);
  ovn::script::defineGlobal(state, "SetStartingEventName", &setStartingEventName);
  ovn::script::defineGlobal(state, "SetStageStartingEventName", &setStageStartingEventName);
  ovn::script::defineGlobal(state, "StartStageBgmPlaying", &startStageBgmPlaying);
  ovn::script::defineGlobal(state, "AddMessageControlLoadEvent3dFile", &addMessageControlLoadEvent3dFile);
  ovn::script::defineGlobal(state, "ClearAreaTagDictionalyForEvent", &clearAreaTagDictionalyForEvent);
  ovn::script::defineGlobal(state, "RegisterAreaTagDictionalyForEvent", &registerAreaTagDictionalyForEvent);
  ovn::script::defineGlobal(state, "GetCharaUniqueNameFromRoleId", &getCharaUniqueNameFromRoleId);
  ovn::script::defineGlobal(state, "GetMasterCharaId", &getMasterCharaId);
  ovn::script::defineGlobal(state, "GetAreaSituationFromScriptText", &getAreaSituationFromScriptText);
  ovn::script::defineGlobal(state, "GetCharaSituationFromScriptText", &getCharaSituationFromScriptText);
  ovn::script::defineGlobal(state, "AddCommandGameClearEffect", &addCommandGameClearEffect);
}

}  // namespace vask

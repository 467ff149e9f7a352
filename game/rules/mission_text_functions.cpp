/*
 * Builds the script globals that assign and clear situation texts and drive subtitle rotations.
 * Most of them go through attachEach, which walks the controls of a label and attaches a newly
 * built step to each, so the script call only prepares the posting and the step does it.
 * Registering a rotation is the exception: it fills the host's rotation manager and the event
 * manager during the call. The play step refers to a rotation only by the CRC-32 of its key, so
 * registering and playing must be given the same key string.
 */
#include "game/rules/mission_text_functions.h"

#include <cstdint>

#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_manager.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_script_functions.h"
#include "game/rules/stage_text_ctrl.h"

namespace vask {
namespace {

using mission_steps::AssignAlertAreaSituationTextCommand;
using mission_steps::AssignCharaAlertTextCommand;
using mission_steps::AssignRemoteAttackAreaTextCommand;
using mission_steps::ClearAllAssingedAreaTextCommand;
using mission_steps::ClearAreaAssingedTextCommand;
using mission_steps::ClearCharaAssingedTextCommand;
using mission_steps::ClearStopAreaAutoTextCommand;
using mission_steps::ClearStopCharaAutoTextCommand;
using mission_steps::CommandOverwriteSubtitleType;
using mission_steps::StopAreaAutoTextCommand;
using mission_steps::StopCharaAutoTextCommand;

// Fills the second text slot of the remote attack step, whose script function offers no argument
// for that slot.
constexpr const char* kDefault = "DEFAULT";

// A null name is hashed as an empty string, so callers may pass a missing script argument straight
// through. The cast keeps all 32 bits: a hash of 0x80000000 or more comes out negative, and
// comparing ids for equality still works.
std::int32_t nameKey(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name ? name : "")); }

// One step made by make() for every control of the label, attached to it.
template <class Make>
void attachEach(const char* mission, const char* control, Make&& make) {
  // make() runs inside the walk, once per control, so a label with three controls gets three
  // separate steps and none is shared. The makers capture their arguments by reference, so they
  // must run before the script call returns.
  forEachScriptControl(mission, control,
                       [&](MessageControlScriptWork&, MessageControlActionWork& target) { target.command().attach(make()); });
}

// ---- Situation texts ----

template <std::uint32_t Situation, std::int32_t Side>
void assignArea(const char* mission, const char* control, const char* area, const char* text, const char* text2,
                std::int32_t number, std::int32_t number2) {
  // Situation and Side are template arguments so that each script name binds to its own function
  // with those values fixed. number turns unsigned here, so -1 travels as 4294967295, while
  // number2 keeps its sign.
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") AssignAlertAreaSituationTextCommand(
        0, Situation, area, Side, text, text2, static_cast<std::uint32_t>(number), number2);
  });
}

void assignRemoteAttackArea(const char* mission, const char* control, const char* area, const char* text,
                            const char* text2) {
  // text2 is the last constructor argument here, not the one after text as in assignArea; kDefault
  // takes that place. The script has no say in side (-1), number (1) or number2 (-1).
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") AssignRemoteAttackAreaTextCommand(0, 13u, area, -1, text, kDefault, 1u, -1, text2);
  });
}

template <std::uint32_t Situation>
void assignChara(const char* mission, const char* control, const char* chara, const char* text, const char* text2,
                 std::int32_t number, std::int32_t number2) {
  // The empty string is the slot for a second character, which these situations do not have;
  // assignCharaMeetsChara fills it.
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple")
        AssignCharaAlertTextCommand(0, Situation, chara, "", text, text2, static_cast<std::uint32_t>(number), number2);
  });
}

void assignCharaMeetsChara(const char* mission, const char* control, const char* chara, const char* other,
                           const char* text, std::int32_t number) {
  // The script's single number goes into the signed last slot, the one assignChara calls number2.
  // The unsigned slot before it stays 0, so the two functions' number arguments are not
  // interchangeable.
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") AssignCharaAlertTextCommand(0, 15u, chara, other, text, "", 0u, number);
  });
}

// The script passes the number before the area, and the payload keeps that order.
void clearAreaAssigned(const char* mission, const char* control, std::int32_t number, const char* area) {
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") ClearAreaAssingedTextCommand(0, static_cast<std::uint32_t>(number), area);
  });
}

void clearCharaAssigned(const char* mission, const char* control, std::int32_t number, const char* chara) {
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") ClearCharaAssingedTextCommand(0, static_cast<std::uint32_t>(number), chara);
  });
}

void clearAllAssignedArea(const char* mission, const char* control) {
  attachEach(mission, control,
             []() { return new ("ControlCommandSimple") ClearAllAssingedAreaTextCommand(0); });
}

// Stopping and its clearing post the same message and differ only in payload: a name id here, a
// flag in clearStopAreaAuto. The clearing therefore names no area.
void stopAreaAuto(const char* mission, const char* control, const char* area) {
  attachEach(mission, control,
             [&]() { return new ("ControlCommandSimple") StopAreaAutoTextCommand(0, area); });
}

void clearStopAreaAuto(const char* mission, const char* control) {
  attachEach(mission, control,
             []() { return new ("ControlCommandSimple") ClearStopAreaAutoTextCommand(0, true); });
}

// Works as the area pair does, with one message for both directions: the character's name id
// stops, the flag clears.
void stopCharaAuto(const char* mission, const char* control, const char* chara) {
  attachEach(mission, control,
             [&]() { return new ("ControlCommandSimple") StopCharaAutoTextCommand(0, chara); });
}

void clearStopCharaAuto(const char* mission, const char* control) {
  attachEach(mission, control,
             []() { return new ("ControlCommandSimple") ClearStopCharaAutoTextCommand(0, true); });
}

// ---- Subtitle rotation ----

void addRegisterSubtitleRotationTextCommand(const char*, const char*, ovn::script::TextList texts, const char* key) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  TextRotationManager& rotation = host->textRotation();
  const std::int32_t id = nameKey(key);
  // A second registration of the same key ends here, before either manager is touched, so texts
  // are never appended to an existing rotation.
  if (rotation.find(id)) return;
  // The group has to exist before addEntry can refer to it by id, and the event manager likewise
  // gets the key before its texts.
  rotation.addGroup(key);
  EventManager* events = EventManager::getInstance();
  // The event manager is optional: without it the host's rotation is still filled completely.
  if (events) events->addRotationKey(key);
  for (const ovn::SimpleString& text : texts) {
    ovn::SimpleString resolved;
    host->resolveStageText(resolved, text.c_str());
    // The id is taken from the resolved text, not from the string the script passed, and the event
    // manager gets that same resolved text, so both sides describe the same line.
    rotation.addEntry(id, nameKey(resolved.c_str()), 0);
    if (events) events->addRotationText(id, resolved.c_str());
  }
}

void addPlaySubtitleCommandRotation(const char* mission, const char* control, const char* key) {
  forEachScriptControl(mission, control, [key](MessageControlScriptWork&, MessageControlActionWork& target) {
    ControlCommand& command = target.command();
    // The skip setting is read while the step is built, so a script that enables skipping for the
    // control after this call does not change this step. The key is not checked against the
    // registered rotations here.
    command.attachAtPosition(new ("ControlCommandPlaySubtitleRotation")
                                 ControlCommandPlaySubtitleRotation(command.skipEnabled() ? 1 : 0, nameKey(key)),
                             0);
  });
}

void addCommandOverwriteSubtitleType(const char* mission, const char* control, const char* name, std::int32_t kind) {
  // Any kind other than 1 or 2, including 0 and negative values, falls through to 2: kind 1 gives
  // 0, kind 2 gives 1, kind 7 gives 2.
  const std::uint32_t type = kind == 1 ? 0u : (kind == 2 ? 1u : 2u);
  attachEach(mission, control, [&]() {
    return new ("ControlCommandSimple") CommandOverwriteSubtitleType(0, name, type);
  });
}

}  // namespace

// Scripts find these functions by the exact global name, so changing a string here breaks the
// scripts that call it. The parameter list of each bound function sets which arguments a script
// passes and in what order.
void registerMissionTextFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  defineGlobal(state, "AddAssignGetAreaSituationTextCommand", &assignArea<1, 1>);
  defineGlobal(state, "AddAssignProtectAreaSituationTextCommand", &assignArea<2, 1>);
  defineGlobal(state, "AddAssignAlertAreaSituationTextCommand", &assignArea<3, -1>);
  defineGlobal(state, "AddAssignDangerAreaSituationTextCommand", &assignArea<4, -1>);
  defineGlobal(state, "AddAssignStartFightAreaSituationTextCommand", &assignArea<7, -1>);
  defineGlobal(state, "AddAssignRemoteAttackAreaTextCommand", &assignRemoteAttackArea);
  // The template number is the situation value put in the payload. Situation 15 is absent from
  // this run because it needs two characters and is fixed inside assignCharaMeetsChara.
  defineGlobal(state, "AddAssignCharaWarningTextCommand", &assignChara<0>);
  defineGlobal(state, "AddAssignCharaAlertTextCommand", &assignChara<1>);
  defineGlobal(state, "AddAssignCharaDangerTextCommand", &assignChara<2>);
  defineGlobal(state, "AddAssignCharaTranslateTextCommand", &assignChara<6>);
  defineGlobal(state, "AddAssignCharaAppearTextCommand", &assignChara<7>);
  defineGlobal(state, "AddAssignCharaDefeatedTextCommand", &assignChara<9>);
  defineGlobal(state, "AddAssignCharaWithdrawTextCommand", &assignChara<10>);
  defineGlobal(state, "AddAssignCharaTempWithdrawTextCommand", &assignChara<11>);
  defineGlobal(state, "AddAssignCharaMeetPlayerTextCommand", &assignChara<13>);
  defineGlobal(state, "AddAssignCharaStartFightTextCommand", &assignChara<16>);
  defineGlobal(state, "AddAssignCharaAttackAreaTextCommand", &assignChara<17>);
  defineGlobal(state, "AddAssignCharaReadyAttackAreaTextCommand", &assignChara<18>);
  defineGlobal(state, "AddAssignCharaEndAttackAreaTextCommand", &assignChara<19>);
  defineGlobal(state, "AddAssignCharaLeaveTextCommand", &assignChara<21>);
  defineGlobal(state, "AddAssignCharaMeetsCharaTextCommand", &assignCharaMeetsChara);
  defineGlobal(state, "AddClearAreaAssingedTextCommand", &clearAreaAssigned);
  defineGlobal(state, "AddClearCharaAssingedTextCommand", &clearCharaAssigned);
  defineGlobal(state, "AddClearAllAssingedAreaTextCommand", &clearAllAssignedArea);
  defineGlobal(state, "AddStopAreaAutoTextCommand", &stopAreaAuto);
  defineGlobal(state, "AddClearStopAreaAutoTextCommand", &clearStopAreaAuto);
  defineGlobal(state, "AddStopCharaAutoTextCommand", &stopCharaAuto);
  defineGlobal(state, "AddClearStopCharaAutoTextCommand", &clearStopCharaAuto);
  defineGlobal(state, "AddRegisterSubtitleRotationTextCommand", &addRegisterSubtitleRotationTextCommand);
  defineGlobal(state, "AddPlaySubtitleCommandRotation", &addPlaySubtitleCommandRotation);
  defineGlobal(state, "AddCommandOverwriteSubtitleType", &addCommandOverwriteSubtitleType);
}

}  // namespace vask

#pragma once
// The mission-script functions that build a stage's missions: the globals a
// mission script calls while its "startRegisterMission" runs, each reaching
// the one script host (message_control_script_manager.h) and doing nothing
// (or answering -1 or "") without it or when the mission it names does not
// exist. A function that makes an element for a control that does not
// exist makes none and leaves a notice ("MissionError: no control M/C").
// "control" names a control of the mission and serves as its label.
//
// Missions and controls
//   CreateNewMission(name); CreateNewControl(mission, control, text,
//   startValue, number, kind) (clears the not-trigger mode);
//   SetStartingMissionName(name); SetMissionTimeLimit(mission, value);
//   AddCommandCallMission(mission, control, target): at position 0, starts
//   target and aborts mission.
// Flow inside a control
//   SeparateCommandPhase, AddConditionOr, AddConditionElse,
//   AddConditionEndif (mission, control); AddConditionLoopCounter(mission,
//   control, text): a condition on the stage's loop counter;
//   ShiftAndGroupId(): later mission watches form a new group;
//   ShiftNotTriggerMode(): later watches block instead of start, until the
//   next CreateNewControl.
// Control settings (mission, control, value)
//   SetTriggerNeedClearCount, SetTriggerConditionCount,
//   SetTriggerControlDelay (seconds), SetTriggerContinuousLabel (label),
//   SetActionControlDisableAbortFlag, SetActionControlEnableSkipFlag.
// Stage start, events and sound
//   SetStartingEventName(mission, text, event): the mission starts on a
//   black screen; {32, 100029} U [#event]. SetStageStartingEventName(set):
//   {32, 100029} for each event of the set in the event sequence database,
//   the last one kept by the host to play the set once ready.
//   StartStageBgmPlaying(): {1, 81} U [4]. AddMessageControlLoadEvent3dFile
//   (name); ClearAreaTagDictionalyForEvent(); RegisterAreaTagDictionaly
//   ForEvent(tag, target): the event manager's alias of tag.
// Queries
//   GetCharaUniqueNameFromRoleId(role): -2 "EVERYVALUE", -1 the lead's
//   name, else the first roster entry of that role's name, or "";
//   GetMasterCharaId(): the first roster kind 301 or 302, else -1;
//   GetAreaSituationFromScriptText(name), GetCharaSituationFromScriptText
//   (name): stage_text_ctrl.h's numbers.
// The first play's stage rules
//   AddCommandGameClearEffect(mission, control)
//       the stage clear: a new phase of {256, 160034} (the battle's clear
//       flag) with the victory banner {2048, 220095 -> 220096} U0
//       #"SYS_MES_info_stg_clear" I0 0, then a phase of the clear event
//       {32, 100041 -> 100042} U0 the lead's name id, I0 its character id
//
// Threads: the script thread (the task tree's).

#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"

struct lua_State;

namespace vask {

// f(mission, control) for every control of the label control in the
// mission the host finds by name; nothing without the host, and a notice
// ("MissionError: no mission M for C", "MissionError: no control M/C")
// when the mission or every control is missing, so that an element made
// for them is never made.
template <class F>
void forEachScriptControl(const char* mission, const char* control, F&& f) {
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  if (!host) return;
  MessageControlScriptWork* work = host->findMission(mission);
  if (!work) {
    missionNotice("MissionError: no mission %s for %s", mission ? mission : "(null)", control ? control : "(null)");
    return;
  }
  bool found = false;
  work->forEachControl(control, [&](MessageControlActionWork& target) {
    found = true;
    f(*work, target);
  });
  if (!found) missionNotice("MissionError: no control %s/%s", work->name().c_str(), control ? control : "(null)");
}

// make(work, command) with the command of every control of the label, so
// that the steps it attaches follow in order.
template <class Make>
void addScriptSteps(const char* mission, const char* control, Make&& make) {
  forEachScriptControl(mission, control,
                       [&](MessageControlScriptWork& work, MessageControlActionWork& target) { make(work, target.command()); });
}

// One plain posting step (tag "ControlCommandSimple") of the script's
// arguments, in order.
template <class Step, class... A>
void addScriptStep(const char* mission, const char* control, A... args) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") Step(0, args...));
  });
}

// Defines the functions above as globals of state.
void registerMissionStructureFunctions(lua_State* state);

}  // namespace vask

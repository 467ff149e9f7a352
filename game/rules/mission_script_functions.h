#pragma once
// The mission-script functions that build a stage's missions: the globals a
// mission script calls while its "startRegisterMission" runs, each reaching
// the one script host (message_control_script_manager.h) and doing nothing
// without it or when the mission it names does not exist.
//
//   CreateNewMission(name)
//   CreateNewControl(mission, control, text, startValue, number, kind)
//   SetStartingMissionName(name)
//   AddDefeatReachKOCount(mission, control, count, unused)
//       the player's KO count reaches count: {256, 160025} U0 count, answered
//       160026 by the battle scene; a watch of the mission for the control
//   AddCommandGameClearEffect(mission, control)
//       the stage clear: a new phase of {256, 160034} (the battle's clear
//       flag) with the victory banner {2048, 220095 -> 220096} U0
//       #"SYS_MES_info_stg_clear" I0 0, then a phase of the clear event
//       {32, 100041 -> 100042} U0 the lead's name id, I0 its character id
//
// Threads: the script thread (the task tree's).

struct lua_State;

namespace vask {

// Defines the functions above as globals of state.
void registerMissionStructureFunctions(lua_State* state);

}  // namespace vask

// Seeds of event_system_flow: frame controls (with and without the stage
// flag), then event function bodies that call the stage-flow, switch and
// master names with their types, wrong types, holes, the int range's ends,
// NaN, long names and '%'; every name of the family with no, too few and
// wrongly typed arguments; and the flag, wait, branch, fade and 3D event
// commands with ids over the whole int range; the stage names with long
// names, the int range, NaN and infinities; and the character family's
// placement names with every type, NaN, infinities, holes and '%'.
#include <string>
#include <vector>

#include "fuzz/game/event/event_seed_lua.h"
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed body(std::uint8_t head, const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(head | controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

const char* const kAt = " EventCommandBase_SetCommonParameter(1, 0, 0)\n";

// Calls every name of the family (found in the globals, in sorted order)
// with the Lua argument list args, each with its own id.
std::string everySystemName(const std::string& args) {
  return vask::fuzz::callEveryName({"system_", "syste_", "gadget_set", "network_", "territory_"}, args, "0");
}

}  // namespace

OVN_FUZZ_SEEDS(event_system_flow) {
  const std::string longName = "local t = {} for i = 1, 300 do t[i] = '%' end local long = table.concat(t)\n";
  return {
      body(0, {16, 16, 16, 16},
           std::string("system_stageGameOver(0)") + kAt + "system_stageGameOver(1)" + kAt +
               "system_stageGameOver(-2147483648)" + kAt + "system_stageClear()" + kAt + "system_returnSupportHero()" +
               kAt + "system_startMission('m') system_abortMission(nil) system_startSubMission(1e10)" + kAt +
               "system_changeStage({}) system_changeSequence('%s%n') system_sendMissionKey(0/0)" + kAt +
               "system_setPauseMissionTimer('x') system_startStageClearEffect(nil)" + kAt),
      body(0x80, {16, 208, 16, 16}, std::string("system_playResult()") + kAt + "system_stopSkip(true)" + kAt),
      body(0, {16, 208, 16, 255}, std::string("system_playResult()") + kAt + "system_stageClear()" + kAt),
      body(0, {16, 80, 144, 16},
           longName + "system_RequestPause(32, true)" + kAt + "system_RequestPause(-1, false)" + kAt +
               "system_stopGame(1, 2)" + kAt + "system_setEnableFastForward(false)" + kAt +
               "system_setEnableLiveStream(1)" + kAt + "system_setPadVibration(long, true)" + kAt +
               "system_setPadVibration(nil, false)" + kAt + "system_setPadVibration('VIB', true)" + kAt +
               "system_setVoiceEffect(-1, 65537, true)" + kAt + "system_setVoiceEffect(2147483647, -1, false)" +
               kAt + "system_directGetItem(12) system_directDeleteItem() syste_directDeleteAllItem('x')" + kAt +
               "system_unlockCharmSkill() system_registerWarSituationProgress(1, 'x', true, false, 2)" + kAt),
      body(0, {16, 16, 16, 208, 16},
           std::string("system_PlayMasterInOut('master', 'hero', true, 1)") + kAt +
               "system_PlayMasterInOut('master', 'hero', false, 2147483647)" + kAt +
               "system_PlayMasterInOut('master', nil, true, -2147483648)" + kAt +
               "system_startEncounterEvent('hero', 'ev_talk', true)" + kAt +
               "system_startEncounterEvent(nil, nil, false)" + kAt + "system_setAutoStartENEventFlag('en', false)" +
               kAt + "system_waitEvent3dMarker('SP', 'MK')" + kAt + "system_waitEvent3dMarker(nil, 5)" + kAt),
      body(0, {},
           "for i = 1, 40 do system_setVoiceEffect(i, i * 4099, i % 2 == 0) "
           "EventCommandBase_SetCommonParameter(i, i / 10, 0) system_RequestPause(i, i % 3 == 0) end\n"),
      // Every name, without arguments, with arguments of every type, and
      // with the ends of the int range, NaN, holes and '%'.
      body(0, {16, 16, 16, 16}, everySystemName("")),
      body(0, {16, 80, 144, 16, 208, 16}, everySystemName("1, 'SP', {1, 2, 3}, true, 0.5, 'ev_other'")),
      body(0, {16, 16, 255}, everySystemName("0/0, 1e10, '%s%n', {nil, 1}, {1, 2}, false, -2147483648, 2147483647")),
      // Flag ids, waited ids, fade kinds and branch modes over the int range.
      body(0, {16, 208, 16, 16},
           "for i, id in ipairs({-2147483648, -1, 0, 3, 31, 32, 40, 2147483647, 1e10, 0/0}) do\n"
           "  system_setEventFlag('grp', id, i % 2 == 0) EventCommandBase_SetCommonParameter(i, 0, 0)\n"
           "  system_startBranchingScript('grp', id, 'ev_other', 'COMMACRO_EVENT_END')\n"
           "  EventCommandBase_SetCommonParameter(20 + i, 0, 0)\n"
           "  system_waitCommandEnd(id) EventCommandBase_SetCommonParameter(40 + i, 0, 0)\n"
           "  system_waitCommandEnd2(id, 99999, id, 3, 4) EventCommandBase_SetCommonParameter(60 + i, 0, 0)\n"
           "  system_startFade(id, id, {1, 1, 1}, id) EventCommandBase_SetCommonParameter(80 + i, 0, 0)\n"
           "  system_generalBranchingBoolean(id, 'ev_other', '')\n"
           "  system_generalBranchingInt(id, id, id, id, 'SP', 'EN')\n"
           "  system_branchingAreaState('area', id, 'CH') system_branchingRoot(id, 'VI', true)\n"
           "end\n"),
      // The script runners, the time scale, the background and the 3D events.
      body(0, {16, 16, 16},
           std::string("system_startEventScript('ev_other')") + kAt + "system_runScriptBase_setWaitFlag(true)" +
               "system_setDeltaRate(0.25)" + kAt + "system_setDeltaRate(0/0)" + kAt +
               "system_setShowBackGround(false) system_setShowBackGround(true) system_setShowBackGround(true)" + kAt +
               "system_waitButtonPushed(0, 0.5)" + kAt + "system_setEnableControl(false)" + kAt +
               "system_startEvent3dTask('VI', {1, 2, 3}, 270)" + kAt + "system_startEvent3dTask_setParamRot(0/0)" +
               "system_startEvent3dTask_setEndCutName(nil) system_resumeEvent3dTask() system_abortEvent3dTask()" +
               kAt + "system_loadEvent3dTask('EN', 'PLAYER')" + kAt),
      // The stage names: long and '%' path names, load groups over the int
      // range, NaN and huge UV, wind and offset values, stage events known
      // and unknown, and the companions after other kinds.
      body(0, {16, 80, 144, 16, 208, 16},
           longName +
               "for i, v in ipairs({0, 1, 32, 33, -1, -2147483648, 2147483647, 1e10, 0/0, 1/0}) do\n"
               "  system_setActiveLoadGroup(v, i % 2 == 0) EventCommandBase_SetCommonParameter(i, 0, 0)\n"
               "  system_ChangeMapLoadGroup(v, i % 3 == 0) system_SetSpecialSceneEffect(v)\n"
               "  system_setMapUVScroll({v, v}, v) system_setWindow(i % 2 == 1, {v, v, v}, v, v, v)\n"
               "  EventCommandBase_SetCommonParameter(20 + i, 0, 0)\n"
               "  system_playStageEvent(i % 2 == 0 and 'ev_other' or long)\n"
               "  system_playStageEvent_setParamOffset({v, v, v}, v) EventCommandBase_SetCommonParameter(40 + i, 0, 0)\n"
               "end\n"
               "system_setPathEnable(long, true)" + kAt + "system_setPathEnable('%s%n', false)" + kAt +
               "system_setMapPartsShow(nil, long, true)" + kAt + "system_setEnableAreaLoad(false)" + kAt +
               "system_startGateOfAshkarat_setExtraParam({1, 2, 3}, 0/0) system_appearAscendancyEx(0/0, true)" +
               "system_startGateOfAshkarat(long)" + kAt + "system_appearAscendancy(nil, long)" + kAt +
               "system_rejoinAscendancy('a', 'b', 1, true, 2, false)" + kAt +
               "system_translateAscendancy(long, nil, '%')" + kAt),
      // Character placement: without stage characters every command fails
      // its actor check; the arguments still reach the constructors.
      body(0, {16, 80, 144, 16, 208, 16},
           "for i, v in ipairs({0, 0/0, 1/0, -1/0, 1e10, -2147483648, '%s%n', {}, {1, 2}, {'a', 2, 3}}) do\n"
           "  local p = {v, v, v} if type(v) == 'table' then p = v end\n"
           "  character_setVisible(i % 2 == 0 and 'ALL' or 'PLAYER', i % 3 == 0) "
           "EventCommandBase_SetCommonParameter(i, 0, 0)\n"
           "  character_setPosition('PLAYER', p, v) EventCommandBase_SetCommonParameter(20 + i, 0, v)\n"
           "  character_setRotation('hero', p, v, i % 2 == 0) common_attachPosition(0, 'PLAYER', '', '', true)\n"
           "  character_setPosRot(v, p, p) character_worp('PLAYER', v, v) character_spin('PLAYER', p, i % 2 == 1)\n"
           "  EventCommandBase_SetCommonParameter(40 + i, 0, 0.5)\n"
           "  character_setScale(nil, p, v) character_skipReset('PLAYER', p, p, p, v, v)\n"
           "  EventCommandBase_SetCommonParameter(60 + i, 0, 0)\n"
           "end\n"),
  };
}

// Seeds of event_system_flow: frame controls (with and without the stage
// flag), then event function bodies that call the stage-flow, switch and
// master names with their types, wrong types, holes, the int range's ends,
// NaN, long names and '%'.
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed body(std::uint8_t head, const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(head | controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

const char* const kAt = " EventCommandBase_SetCommonParameter(1, 0, 0)\n";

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
  };
}

// Seeds of event_minimap_sync: offline and in rooms as host and client,
// frame controls (skips, pauses and a stop among them), arriving releases
// from the host, from other members and with other tags, marks, intro steps
// and minimap codes, then event function bodies that call the minimap
// names, the mission targets, the scene's requests and the synchronisation
// point with their types, with wrong types, holes and extreme numbers.
#include <string>
#include <vector>

#include "fuzz/game/event/event_seed_lua.h"
#include "fuzz/seeds.h"

namespace {

struct Arrival {
  std::uint8_t sender;
  std::uint8_t code;  // an index into the target's codes below 200
  std::uint8_t tag;   // 0 below 192
  std::uint8_t lists;
  std::int32_t value;
};

ovn::fuzz::Seed syncBody(bool online, std::uint8_t own, std::uint8_t host, const std::vector<std::uint8_t>& controls,
                         const std::vector<Arrival>& arrivals, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size() | (online ? 0x80 : 0)),
                       static_cast<std::uint8_t>(own | (host << 3)), static_cast<std::uint8_t>(arrivals.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  for (const Arrival& a : arrivals) {
    seed.insert(seed.end(), {a.sender, a.code, a.tag, a.lists});
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(a.value) >> (8 * i)));
  }
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

const char* const kMinimap =
    "ui_showEventMinimap(true) ui_playEventMinimapAreaGoalEmphasis('AREA_FZ', true) "
    "ui_playEventMinimapCharaGoalEmphasis(7, false) ui_playEventMinimapGadgetGoalEmphasis('G', true) "
    "ui_playEventMinimapCharaGeneralEmphasis(55) ui_playEventMinimapAreaGeneralEmphasis('AREA_FZ') "
    "ui_playEventMinimapGadgetGeneralEmphasis('G') ui_playEventMinimapCharaOuterInfo(7, 511) "
    "ui_playEventMinimapCharaOuterInfo(7, 12345) ui_playEventMinimapAreaOuterInfo('AREA_FZ', 3) "
    "ui_playEventMinimapGadgetOuterInfo('G', -2147483648)\n";
const char* const kRequests =
    "system_AddMissionTargetCharaDefeat(7) system_AddMissionTargetGetArea('AREA_FZ', true) "
    "system_AddMissionTargetDestructGimmick('x', false) gadget_setActiveHeroPod('P', true) "
    "territory_RequestAppearCharacter(7, 'AREA_FZ', '', 2.5) system_SetNextStageId('st002') "
    "system_SetNextEventSequence('', false) system_TrophyCheck(3) network_SendRequestNetworkIntroStage(1) "
    "network_SendRequestNetworkVsResult()\n";
const char* const kSync = "network_SetTimingSyncPoint() EventCommandBase_SetCommonParameter(1, 0, 0)\n";

// Every name that starts with one of prefixes (found in the globals, in
// sorted order) called with the Lua argument list args.
std::string callEveryMatching(std::initializer_list<const char*> prefixes, const std::string& args) {
  return vask::fuzz::callEveryName(prefixes, args, nullptr);
}

}  // namespace

OVN_FUZZ_SEEDS(event_minimap_sync) {
  return {
      syncBody(false, 0, 0, {16, 16, 16, 16}, {}, std::string(kMinimap) + kRequests + kSync),
      syncBody(false, 0, 0, {16, 208, 16}, {{0, 0, 0, 0, 0}}, std::string(kSync) + kMinimap),
      syncBody(true, 2, 0, {16, 16, 16, 16, 16, 16},
               {{3, 0, 0, 0, 0}, {0, 0, 200, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, std::string(kSync) + kRequests),
      syncBody(true, 0, 0, {16, 16, 16, 16}, {{1, 1, 0, 4, 1}, {2, 1, 0, 4, 2}, {3, 1, 0, 4, 3}, {0, 0, 0, 0, 0}},
               kSync),
      syncBody(true, 5, 1, {16, 80, 144, 255}, {{1, 2, 0, 1, 1}, {1, 3, 0, 1, 3}, {7, 7, 0, 21, -1}, {4, 230, 255, 63, 1}},
               std::string(kMinimap) + kSync),
      syncBody(false, 0, 0, {16, 16, 16}, {}, callEveryMatching({"ui_showEventMinimap", "ui_playEventMinimap"}, "")),
      syncBody(true, 1, 0, {16, 16, 16}, {{0, 0, 0, 0, 0}},
               callEveryMatching({"network_"}, "1, 'x'") + callEveryMatching({"ui_showEventMinimap", "ui_playEventMinimap"}, "0/0, 1e10, {1, 2}, true, -2147483648")),
      syncBody(false, 0, 0, {63, 63, 63}, {},
               "for i = 1, 60 do ui_playEventMinimapCharaOuterInfo(i, 500 + i % 20) "
               "system_AddMissionTargetCharaDefeat(i) end\n"),
  };
}

// Seeds of event_battle_commands: frame controls, then event function bodies
// that spawn, remove, steer and hold enemies by unit and area names ("ALL",
// "all", "", "SUPPORT"), play known and unknown motion commands with waits
// across pauses, make and drive enemy teams (no members, negative counts
// and delays), post minions with and without their modifiers, turn the
// gimmicks, with NaN, infinite and wrong-typed arguments; and every name of
// the families (by prefix and name, found in the globals in sorted order)
// with no, mixed and extreme arguments.
#include <string>
#include <vector>

#include "fuzz/game/event/event_seed_lua.h"
#include "fuzz/seeds.h"

// Named apart: the seed files share unity files.
namespace battle_command_seeds {

ovn::fuzz::Seed body(const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

std::string at(int id, const char* start = "0") { return vask::fuzz::commonParameterAt(id, start); }

// Calls every name of the families with the Lua argument list args.
std::string everyName(const std::string& args) {
  return vask::fuzz::callEveryName({"enemy_", "gadget_", "titan_", "delete_ready_enemy", "set_enemy_", "set_sub_area", "call_player",
                                    "delete_way"},
                                   args);
}

}  // namespace battle_command_seeds

OVN_FUZZ_SEEDS(event_battle_commands) {
  using battle_command_seeds::at;
  using battle_command_seeds::body;
  using battle_command_seeds::everyName;
  return {
      body({16, 16, 16, 16, 16, 16},
           "enemy_spawn('u')" + at(1) + "enemy_stopSpawn('')" + at(2) + "enemy_all_delete('ALL')" + at(3) +
               "enemy_all_delete('all')" + at(4, "0.5") + "enemy_all_kill('')" + at(5) + "enemy_kill(nil)" + at(6) +
               "enemy_all_withdraw('area')" + at(7) + "delete_ready_enemy('area')" + at(8) +
               "set_enemy_hp('SUPPORT', 150) set_enemy_hp('u', -2147483648)" + at(9) +
               "enemy_set_pos('u', {0/0, 1/0, -1/0}) enemy_set_rot('u', {1, nil, 3})" + at(10) +
               "set_sub_area_active('area', '', true) set_enemy_control_mode_id('u', 1e10)" + at(11) +
               "call_player_guard() enemy_drawAllHero(false) enemy_setVisible(false) enemy_setVisible_ex(true, 7)" +
               at(12)),
      body({16, 16, 80, 16, 144, 16, 208, 16},
           "enemy_playMotionCommand('A_unit', 'ATTACK', 0.5)" + at(1) + "enemy_playMotionCommand('b', 'X', 0)" +
               at(2) + "enemy_playMotionCommand('A_unit', '', 0/0)" + at(3, "0.25") +
               "enemy_stopMotionCommand('A_unit')" + at(4, "1")),
      body({16, 16, 16, 16, 255},
           "enemy_addEventEnemyTeam('band', 'label', 3, {0, 0, 0}, 4.0, {5, 0, 0}, 1)" + at(1) +
               "enemy_addEventEnemyTeam('none', nil, -5, nil, 0/0, nil, 0)" + at(2) +
               "enemy_teamEventFloatDamageStart('band', {1, 0, 0}, 0/0, 1e10, -1e10)" + at(3) +
               "enemy_teamEventDeadStart('band') enemy_teamEventSpawnStart('ghost')" + at(4) +
               "enemy_teamEventShow('band', true)" + at(5) +
               "enemy_teamEventPlayMotionCommand('band', 'WAVE', -3)" + at(6) +
               "enemy_teamEventPlayMotionCommand('band', 'CHEER', 1/0)" + at(7)),
      body({16, 16, 16},
           "enemy_appearMinion('squad', {1, 2, 3}, {4, 5, 6}, 3, true) enemy_appearMinion_SetSpawnRange(0/0)"
           " enemy_appearMinion_SetModelType(2) enemy_appearMinion_SetContinueStateFlag(true)" +
               at(1) + "enemy_appearMinion_SetSpawnRange(5) enemy_disappearMinion('squad', true)" + at(2) +
               "enemy_appearMinion(nil, nil, nil, -1, nil)" + at(3) +
               "titan_brannoc_change_aura() titan_brannoc_stand_up() enemy_coreDeadStart()" + at(4) +
               "gadget_wakeUp('') gadget_sleep('gate') gadget_controlCurlGimmick('c', 0, 90, 0)" +
               " gadget_controlPillarGimmick(nil, 0/0, 1/0, -1)" + at(5)),
      body({16, 16, 16, 16}, everyName("")),
      body({16, 80, 144, 16, 208, 16}, everyName("'A', 'b', 2, {1, 2, 3}, 0.5, {4, 5, 6}, 1, true")),
      body({16, 16, 255}, everyName("0/0, 1/0, '%s%n', {nil, 1}, {1, 2}, false, -2147483648, 2147483647")),
  };
}

// Seeds of event_character: every name of the character family with no
// arguments, with one of every type, and with NaN, infinities, the int
// range's ends, holes and '%', on the stand-ins and on missing characters,
// attached to the gadget and the camera, under pauses, skips and an abort;
// and the walks, motions and turns of a plain event.
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace event_character_seeds {

ovn::fuzz::Seed body(const std::vector<std::uint8_t>& controls, const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size())};
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

const char* const kAt = " EventCommandBase_SetCommonParameter(1, 0, 0)\n";

// The family's names in their registration order (the event scripts have
// no string library to find them by prefix).
const char* const kNames =
    "'character_setVisible', 'character_setPosition', 'character_setRotation', 'character_setPosRot', "
    "'character_playMotionCommand', 'character_stopMotionCommand', 'character_startClassChange', "
    "'character_worp', 'character_setWeaponView', 'character_setWeaponViewConfig', 'character_setWeaponView2', "
    "'character_changeModel', 'character_setInvincible', 'character_changeControllerMode', "
    "'character_generalFunction', 'character_spin', 'character_sightcontrolon', 'character_sightcontrolon2', "
    "'character_sightcontroloff', 'character_setScale', 'character_stateBranchingScript', "
    "'character_setStayMotionCommand', 'character_setEventSwitch', 'character_changeFace', "
    "'character_startPursue', 'character_addTemporaryCharacter', 'character_setRampageLevel', "
    "'character_setDamageLockHpPercent', 'character_SetSVTPowerUpRender', 'character_playAdditionalMotion', "
    "'character_stopAdditionalMotion', 'enemy_addEventEnemy', 'character_setPartsVisible', "
    "'character_setTransparency', 'character_setAlignmentMode', 'character_setPhysics', 'character_setGravity', "
    "'character_eventFloatDamageStart', 'character_eventDeadStart', 'character_SetAutoBlink', "
    "'character_SetShowBloodTempleSky', 'character_StartJamming', 'character_unloadHero', "
    "'character_callNoLoadHero', 'character_eventEnemySetCampColor', 'character_eyeaimcontrolon', "
    "'character_eyeaimcontrolon2', 'character_eyeaimcontroloff', 'character_skipReset', "
    "'character_setCharaStatus', 'character_actionWalk', 'character_MotionCommandCall', "
    "'character_SetEnableMotionInterpolate', 'character_SetEnableCollision', 'character_CircleWalk', "
    "'character_SetShowSkyCube', 'character_StopPlayerMove', ";

// Calls every name of the family with the Lua argument list args, each
// with its own id and a window, its target attached first to attach.
std::string everyName(const std::string& args, const std::string& attach = "hero") {
  return std::string("local names = {") + kNames + "}\n"
         "for i, name in ipairs(names) do\n"
         "  _G[name](" + args + ") EventCommandBase_SetCommonParameter(i, i / 20, i / 10)\n"
         "  common_attachPosition(0, '" + attach + "', '', 'Head', i % 2 == 0)\n"
         "end\n";
}

}  // namespace event_character_seeds

OVN_FUZZ_SEEDS(event_character) {
  using event_character_seeds::body;
  using event_character_seeds::everyName;
  using event_character_seeds::kAt;
  return {
      body({16, 16, 16, 16}, everyName("")),
      body({16, 80, 144, 16, 208, 16}, everyName("'hero', {1, 2, 3}, 2, true, 'EVT_WALK', 1, 0.5, 'guest'")),
      body({16, 16, 255}, everyName("'guest', {0/0, 1/0, -1/0}, 0/0, 1/0, -1/0, 1e10, -2147483648", "camera")),
      body({16, 208, 16, 16}, everyName("'ghost', {nil, 1}, '%s%n', {}, false, 2147483647", "gadget")),
      body({16, 16, 16, 16, 16, 16, 16, 16},
           std::string("character_actionWalk('hero', {0, 0, 0}, {10, 0, 0}, 1, 0)") + kAt +
               "character_actionWalk('hero', {0, 0, 5}, {0, 0, 7}, 0/0, 0)" + kAt +
               "character_CircleWalk('guest', {0, 0, 0}, {0, 3, 4}, 1/0)" + kAt +
               "character_playMotionCommand('hero', 'EVT_WAVE', 2)" + kAt +
               "character_setRotation('guest', {0, 1/0, 0}, 0/0, false)" + kAt +
               "common_attachPosition(0, 'hero', '', '', true)" +
               "character_spin('guest', {0/0, 1e30, 0}, true)" + kAt +
               "character_sightcontrolon('hero', 1/0, '', 0/0, 1, 1)" + kAt +
               "common_attachPosition(0, 'camera', '', '', false)" +
               "character_eventFloatDamageStart('hero', {1/0, 0, 0}, 0/0, 1e30, -1/0)" + kAt +
               "character_setTransparency('guest', 0/0, 1/0, -1/0)" + kAt +
               "character_addTemporaryCharacter('temp', 60, 1/0)" + kAt +
               "character_stateBranchingScript('guest', 2147483647, 'fz_ev', '')" + kAt),
  };
}

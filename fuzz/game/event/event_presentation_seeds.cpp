// Seeds of event_presentation: argument entries and frame controls, then
// event function bodies that place, store, reuse and string shots (0 to 6
// names, missing and repeated ones), shake, animate and hand over the
// camera, fade, wipe and cross-fade on every channel and type, with NaN
// and infinite times, wrong types and holes, skipped, paused and aborted;
// BGM, sound effects and voices, effects by key (empty, shared, long),
// accessories and curves, debug prints, layouts (two, the female variant,
// long names), spell steps and pictures, movies (names leaving their
// folder, too long) and staff rolls; and every name of the presentation
// families (by prefix, found in the
// globals in sorted order) with no, mixed and extreme arguments.
#include <string>
#include <vector>

#include "fuzz/game/event/event_seed_lua.h"
#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed body(const std::vector<std::uint8_t>& entries, const std::vector<std::uint8_t>& controls,
                     const std::string& source) {
  ovn::fuzz::Seed seed{static_cast<std::uint8_t>(controls.size()), static_cast<std::uint8_t>(entries.size() / 4)};
  seed.insert(seed.end(), entries.begin(), entries.end());
  seed.insert(seed.end(), controls.begin(), controls.end());
  seed.insert(seed.end(), source.begin(), source.end());
  return seed;
}

std::string at(int id, const char* start = "0") { return vask::fuzz::commonParameterAt(id, start); }

// Calls every name of the families with the Lua argument list args.
std::string everyName(const std::string& args) {
  return vask::fuzz::callEveryName({"camera_", "transition_", "sound_", "effect_", "debug_", "ui_"}, args);
}

}  // namespace

OVN_FUZZ_SEEDS(event_presentation) {
  const std::string shots =
      "camera_setNewEventCamera({0, 2, -6}, {0, 1, 0}, 40, 0.5, false)" + at(1) +
      " camera_setNewEventCamera2(5, 8, -30, 30) camera_handShake(true, 1, 2, 3) camera_rotateZ(15)"
      " camera_interpolate(1) camera_storeCameraCommandCopy('a')"
      " camera_setNewEventCamera({4, 2, 0}, {0, 1, 0}, -1, 0, false)" + at(2, "0.5") +
      " camera_storeCameraCommandCopy('b') camera_storeCameraCommandCopy('a')"
      " camera_setNewEventCamera({0, 0, 0}, {0, 0, 0}, 0/0, 1/0, true)" + at(3, "1") +
      " camera_storeCameraCommandCopy('c')\n";
  return {
      body({}, {16, 16, 16, 16, 16, 16},
           shots + "camera_SplineMove('a', 'b', 'c', 'a', 'b', 'c', 1)" + at(4, "1") +
               "camera_SplineMove('a', 'none', nil, 5, {}, 'b', 0/0)" + at(5, "1.5") +
               "camera_SplineMove('a', '', '', '', '', '', 1)" + at(6, "1.5") +
               "camera_SplineMove(nil, nil, nil, nil, nil, nil, -1)" + at(7, "1.5") + "camera_SplineMove()" +
               at(8, "2") + "camera_useOldCamera('a', 2) camera_useOldCamera('never', 0/0) camera_useOldCamera()" +
               at(9, "2")),
      body({}, {16, 80, 144, 16, 208, 16},
           "camera_setShake(2.0, 1.0, 0.5, 0, 0, false)" + at(1) + "camera_setShake(0/0, 1/0, -1)" + at(2) +
               "camera_playMotionCamera('CAM_A', 0)" + at(3) + "camera_playXSCACamera('cut01.xsca', {1, 0, 0}, 90, 0)" +
               at(4) + "camera_playXSCACamera(nil, nil, 0/0, 1/0)" + at(5) + "camera_shakeOneShot(3)" + at(6) +
               "camera_handShake(true, 1, 1, 1) camera_setEarthQuake(true)" + at(7) +
               "camera_setCollisionFlag(false)" + at(8) + "camera_resetCamera(0.5)" + at(9) +
               "camera_endEventCamera(0)" + at(10, "1")),
      // The event's argument names the animation for kind 5 and fills others.
      body({0, 5, 0, 7, 0, 5, 5, 1, 11, 0, 3, 1, 13, 2, 2, 9}, {16, 16, 16, 255},
           "camera_playXSCACamera('cut01.xsca', {0, 0, 0}, 0, 0)" + at(1) + "camera_SpecificSetup(true)" + at(2) +
               "camera_setFov(30, 0.5, 0)" + at(3) + "camera_setCameraPosition({1, 2, 3}, 0.5)" + at(4) +
               "camera_SpecificSetup(false)" + at(5, "0.5")),
      body({}, {16, 16, 208, 16, 16},
           "for t = 0, 4 do transition_fadein({1, 1, 1}, t, t, 0.5)" + at(1) + "transition_fadeout({0, 0, 0}, t, -t, 1)" +
               at(2) + "transition_immEnd() end\n"
               "transition_wipein(0.5, 0.25)" + at(3) + "transition_wipeout(2, 0/0)" + at(4) +
               "for c = -1, 3 do transition_crossfade(0.5, c)" + at(5) + " end\n"
               "transition_fadein(nil, nil, nil, nil) transition_crossfade(1/0, 2147483647)" + at(6) +
               "camera_setFov(10, 0, 0) transition_immEnd()" + at(7)),
      body({}, {16, 16, 80, 144, 208, 16},
           "sound_playBgm('BGM_A', 0.5, 0.25, 0.75, true)" + at(1) + "sound_playEventBgm('BGM_B', 150, 3, 0/0, 1/0, true, true)" +
               at(2) + "sound_changeVolumeBgm('BGM_B', -5, 0/0)" + at(3) + "sound_stopBgm(nil, -1)" + at(4) +
               "sound_playSe('SE_A') sound_playSystemSe('SE_A')" + at(5) + "sound_playPosSe('SE_B', {1, nil, 3})" + at(6) +
               "sound_stopSe('SE_A')" + at(7, "0.5") + "sound_playVoice('V_1') sound_playVoice('V_1')" + at(8) +
               "sound_playPosVoice('', {0, 0, 5})" + at(9) + "sound_setBgmBoxEnable('box', -1, false)" + at(10) +
               "sound_restoreBgm(1/0)" + at(11)),
      body({}, {16, 16, 208, 16, 16},
           "effect_startEffect('fx_a', 'k', false, {0, 0, 0}, {0, 0, 0}, 1.0, 0)" + at(1) +
               "effect_startEffect2('fx_a.efp', '', {0, 0, 0}, {0, 0, 0}, 0/0, 1)" + at(2) +
               "effect_startEffect('fx_a', 'k', false, {1, 1, 1}, {90, 0, 0}, 0, 0)" + at(3) +
               "effect_stopEffect('k', false) effect_stopEffect('', true)" + at(4, "0.5") +
               "effect_startEffect2D('fx_a', {10, 20, 0}, {0, 0, 0}, 0, '" + std::string(300, 'k') + "', true)" + at(5) +
               "effect_SplineCurveEffect('fx_a', 'c', {0, 0, 0}, {4, 0, 0}, 1, 0/0, 1/0)" + at(6) +
               "effect_SplineCurveEffect('fx_a', 'c', {0, 0, 0}, {4, 0, 0}, 1, 0.5, 2)" + at(7) +
               "effect_showAccessoriesEffect('torch', false) effect_showAccessoriesGroup('g', nil, true)" + at(8) +
               "debug_debugPrint('') debug_debugPrint('error') debug_debugPrint('%s%n%x')" + at(9)),
      body({}, {16, 16, 16, 80, 144, 16, 255},
           "ui_loadD2a('lay_a', true)" + at(1) + "ui_loadD2a('" + std::string(126, 'l') + "', true)" + at(2) +
               "ui_playD2aSection('in', '', {0, 0}, false, true, false, true)" + at(3) + "ui_unloadD2a()" + at(4) +
               "ui_startSpell()" + at(5) + "ui_loopSpell()" + at(6) + "ui_executeSpell() ui_endSpell()" + at(7) +
               "ui_showImage('bg_a', 0, 0, 0, 0, false)" + at(8) + "ui_hideImage()" + at(9)),
      body({}, {16, 16, 16, 208, 16},
           "system_playMovie('title_op')" + at(1) + "system_playMovie('../../save/user')" + at(2) +
               "system_playMovie('" + std::string(200, 'm') + "')" + at(3) + "system_playMovie(nil)" + at(4) +
               "system_playStaffRoll(1)" + at(5) + "system_playStaffRoll(0/0)" + at(6) +
               "system_costumeChange() system_changeKizunaLevel(1/0, -1, nil)" + at(7)),
      body({}, {16, 16, 16, 16}, everyName("")),
      body({}, {16, 80, 144, 16, 208, 16}, everyName("'a', {1, 2, 3}, 0.5, true, 'b', 'c', 'd', 2")),
      body({2, 0, 0, 1}, {16, 16, 255},
           everyName("0/0, 1/0, '%s%n', {nil, 1}, {1, 2}, false, -2147483648, 2147483647")),
  };
}

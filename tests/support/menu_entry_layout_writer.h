#pragma once
// The main menu's and the stage select's widget layouts in the binary D2a
// form, each named by its file:
//
// Main menu "mainmenu_l_mainmenu_00.d2b" ("in" 0-10, "loop" 10-40, "out"
// 40-50) with five buttons "mainmenu_g_btn_00" in a column at the screen's
// left (their files, menu_layout_writer.h, are written too; they show the
// common cursor and highlight of menuLayoutFiles) and the references of its
// five entries (nothing that draws): "mainmenu_p_story_00", "mainmenu_g_extra_00" (holding
// the emblem "mainmenu_p_extra_hougu_00"), "mainmenu_g_multi_00" (holding
// "mainmenu_p_multi_network_00" to "_03"), "mainmenu_p_gallery_00" and
// "mainmenu_g_option_00" (holding "mainmenu_p_option_gear_00" to "_02").
// Entries play "in" 0-10, "loop" 10-40, "out" 40-50; the emblem and the
// network parts "loop" 0-60; the gears "in" 0-6, "loop" 6-30 (shorter than
// their entry's labels, so that they drive the option entry).
//
// Stage locator "story_g_stage_locator_00.d2b" ("in" 0-55, "loop" 55-85,
// "out" 85-95): "n_locator_left", "n_locator_right", "t_line_00_anim" (x
// keys at frames 0, 45 and 55, y and rotation at 0, x scale at 0 and 55),
// "m_name_place_00" and two references "story_p_stage_locator_00" (that
// layout is the command-spell warp list's, reiju_layout_writer.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using MenuEntryLayouts = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

MenuEntryLayouts writeMainMenuEntryLayouts();
MenuEntryLayouts writeStageLocatorLayouts();

}  // namespace ovn::test

#pragma once
// The command-spell menu's layouts in the binary D2a form, each named by
// its file ("hud_l_reiju_00.d2b" and the child layouts its references
// load): the whole menu (labels "in_caption", "in_btn", "loop", "out_btn",
// "out", the header texts and squares, the filter, the mark set, three
// buttons and three detail panels), the filter ("in", "loop", "out"; its
// "t_bg_00"), the mark set (two "hud_p_reiju_large_00", one "_01", one
// "_02"), the marks ("in", "loop_passive", "loop_active", "exe_use",
// "after_use"; "t_reiju_before_00_anim", "t_reiju_after_00_anim" with
// alpha keys at frames 0 and 230), the button (its eight button labels,
// texts and the reference "com_g_cursor_00", whose layouts are the list
// windows' of list_layout_writer) and the detail panel ("loop";
// "m_detail_00", "m_detail_01", "t_bg_00").
//
// Every label is kReijuLabelFrames long except the marks' "exe_use",
// kReijuUseFrames (shorter than the menu's 0.3 s wait).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

inline constexpr std::uint32_t kReijuLabelFrames = 12;
inline constexpr std::uint32_t kReijuUseFrames = 4;

using NamedLayouts = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

NamedLayouts writeReijuMenuLayouts();

// The warp list's own layouts (the list window's are list_layout_writer's):
// "hud_l_reiju_list_00.d2b" ("in", "loop", "out"; "t_bg_00" and the hidden
// reference "list_g_window_00"), the locator "hud_g_reiju_locator_00.d2b"
// ("in", "loop", "out"; "n_locator_left", "n_locator_right_anim",
// "t_line_00_anim" with x-scale keys at frames 0 and 45, the mark
// "story_p_stage_locator_00", which loops: the ring kLocatorMarkPicture
// centred on its point) and the pointer "pause_p_map_pointer_00.d2b"
// ("in", "loop", "out"; "_root_"). The stage select's locator ends in the
// same mark.
NamedLayouts writeReijuWarpLayouts();
inline constexpr const char* kLocatorMarkPicture = "ui_com_locator_mark_00_00";
inline constexpr float kLocatorMarkSize = 72.0f;

// The command-spell HUD "hud_reiju.d2b" ("in", "loop", "out"; in 960 x 544
// units the group "_root_" holding the caption "Command spells" and three
// references "hud_reiju_tag_01" to "_03" in a row) and its tag layouts
// ("before", "use", "after": a red stroke of kReijuHudStroke units while
// fresh, fading to grey over "use").
inline constexpr float kReijuHudStroke = 56.0f;
NamedLayouts writeReijuHudLayouts();

// The picture of a stroke the menu's marks, its header's two marks and the
// HUD's tags show (the tree's ui_picture_writer makeUiSpellStrokeDds),
// tinted red while fresh and grey once used.
inline constexpr const char* kReijuStrokePicture = "ui_hud_reiju_stroke_00_00";

}  // namespace ovn::test

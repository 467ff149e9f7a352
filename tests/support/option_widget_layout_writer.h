#pragma once
// The option rows' value-widget layouts in the binary form (.d2b), small
// enough to read in a test:
// - the select boxes "list_g_option_one_00" .. "list_g_option_quarter_00"
//   with 1 to 4 buttons "list_p_option_one_00" .. "list_p_option_quarter_00"
//   (the single button, the text field's, on a framed field "t_field" in
//   its rim "t_field_rim", greyed while disabled);
// - the check bar "option_g_checkbar_00" with eleven cells
//   "option_g_checkbar_num_00" and its grey-out
//   "option_p_checkbar_grayout_00";
// - the float bar "option_g_floatbar_00" (its track "t_bar_track" along the
//   stops, "n_bar" at y kFloatBarY, the attach points
//   "n_attach_floatbox_00", "_05", "_10" at x kFloatBoxLeftX,
//   kFloatBoxCentreX, kFloatBoxRightX), its grey-out
//   "option_g_floatbar_grayout_00" and the number box
//   "option_g_floatbox_num_00" with its part "option_p_floatbox_00" (the
//   number on a plate "t_floatbox_plate");
// - the side selector "list_g_option_side_00" with "list_p_option_side_00"
//   and its arrows "com_p_cursor_side_00".
// Buttons, cells and the side selector carry the eleven button labels of
// 5 frames each ("loop_passive" 0-5 ... "none" 50-55), the text
// "m_name_00_anim" (cells "m_num_00"), the cursor "com_g_cursor_00" (the
// list window's, list_layout_writer.h) and the check mark
// "option_p_checkbox_00" (the button labels too).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

inline constexpr float kFloatBarY = 12.0f;
inline constexpr float kFloatBoxLeftX = 100.0f;
inline constexpr float kFloatBoxCentreX = 350.0f;
inline constexpr float kFloatBoxRightX = 600.0f;

std::vector<MenuLayoutFile> optionWidgetLayoutFiles();

// The option row "option_g_list_all_00" ("n_pos_pattern" at x
// kOptionRowPatternX) with its underline "option_p_underline_00", caption
// "option_g_list_caption_00" (the title "m_left_text_00" and the icon
// "option_p_list_caption_icon_00") and line cursor "option_g_linecursor_00"
// ("option_p_linecursor_00" inside: a gold line "t_cursor" under the
// title while the row has the focus), each with its state labels. The value
// widgets stand from the pattern's x to kOptionValueRight.
inline constexpr float kOptionRowPatternX = 720.0f;
inline constexpr float kOptionValueRight = 1860.0f;
std::vector<MenuLayoutFile> optionRowLayoutFiles();

// The option list view "option_l_com_00" ("in" 0-25, "out" 340-350) with
// its background "t_bg_00_anim" (a dark panel of "sys_white", placed by
// its centre, kOptionBgY + kOptionBgScale / 2; vertical scale
// kOptionBgScale at frames
// 25 and 340, kOptionBgScale - kOptionBgDrop at 342) and its window
// "list_g_window_checkbox_00" ("in", "loop", "out"; "n_attach_item_vertical"
// at (0, 0), rows kOptionRowPitch apart from "n_vertical_00" to
// "n_vertical_01", the list window's scroll bar "com_p_scrollbar_00").
inline constexpr float kOptionBgScale = 925.0f;
inline constexpr float kOptionBgDrop = 825.0f;
inline constexpr float kOptionBgY = 100.0f;
inline constexpr float kOptionRowPitch = 92.0f;
std::vector<MenuLayoutFile> optionListLayoutFiles();

// The option top page's layout "option_l_top_00" ("in" 0-10, "loop"
// 10-40, "out" 40-50): the preview's alpha source "n_option_top_anim_a",
// its anchor "n_bace_00" at (kOptionPreviewX, kOptionPreviewY) and the
// confirm window's overlay "multi_g_detail_rule_overlay_00" (the confirm
// window's own file, dialog_layout_writer.h).
inline constexpr float kOptionPreviewX = 900.0f;
inline constexpr float kOptionPreviewY = 160.0f;
std::vector<MenuLayoutFile> optionTopLayoutFiles();

// The choice popups of the controller screens "option_l_assign_nx_00" and
// "option_l_assign_00" ("in" 0-10, "loop" 10-40, "out" 40-50): a framed
// window across the screen's middle ("n_window_anim", clear before "in"
// and after "out") with the title "m_name_act_00", the key glyph
// "t_key_00" and eight rows "list_p_option_assign_00" kAssignRowPitch
// apart, each its text (a button's glyph, kAssignGlyphSize high), the
// check mark and the cursor under them.
inline constexpr float kAssignRowPitch = 60.0f;
inline constexpr float kAssignGlyphSize = 40.0f;
std::vector<MenuLayoutFile> optionAssignLayoutFiles();

// The pad diagram "option_l_controller_00" ("in", "loop", "out"; the
// picture "option_g_controller_ps4_00" with the labels
// "option_g_controller_set_left_00" (4), "_left_01", "_right_00" (7) and
// "_right_01", each with "n_locator", its locator
// "option_g_controller_locator_00" ("option_p_controller_locator_00",
// "t_line_00") and one or two rows "list_g_item_option_controller_00" (the
// button labels, "m_name_00_anim", "t_icon_00", the cursor); the attach
// points "n_attach_locator_left_01" .. "_05" and "_right_01" .. "_08"; the
// hidden "option_g_controller_vita_00", the frame
// "option_p_frame_controller_00" and seven option rows).
std::vector<MenuLayoutFile> padDiagramLayoutFiles();

}  // namespace ovn::test

#pragma once
// The save and load page's layouts in the binary form (.d2b), small enough
// to read in a test: the screen "startup_l_dataselect_00" ("in" 0-10,
// "loop" 10-40, "out" 40-50) with its list part
// "startup_g_list_dataselect_00" ("n_pos_vertical" at (kDataSelectListX,
// kDataSelectListY), "n_list_dataselect_anim", two row groups
// "list_g_dataselect_vertical_00", each with a caption "m_caption_00" and
// a row "list_g_item_vertical_00" of the list window, the first's row
// centred on (kDataSelectAutoRowX, kDataSelectAutoRowY)) and its detail panel
// "startup_g_detail_dataselect_00" (the caption "m_caption_data_00" and
// the text part "startup_p_detail_dataselect_00": the day, the name data,
// the four labels "m_msg_list_data_%02d_left_00", the values
// "m_msg_list_data_%02d_right_%02d", the gender icon "t_icon_gender_00"
// (kDataSelectGenderPicture), the hero icon "t_charaicon_00" and the
// resources
// "com_p_resource_player_00" with "m_qp_00", "m_qp_number_00",
// "m_resource_number_00" to "_02", "m_resource_x_00" to "_02" and each
// material row's fixed caption "m_resource_name_00" to "_02"; "in",
// "loop", "out", "loop_short").
// The row and the slot mark "com_p_icon_dataselect_00" are the list
// window's (list_layout_writer.h).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

// The slots' window ("n_pos_vertical") under the auto-save row, whose
// icon the page centres on (139, 232): the row's icon anchor there, on the
// row's middle line. The window stands just under that row (whose foot is
// at 252), so that its ground, as tall as the window's fourteen rows, ends
// at 944, well above the help bar at the screen's foot (from 1008).
inline constexpr float kDataSelectListX = 82.0f;
inline constexpr float kDataSelectListY = 264.0f;
inline constexpr float kDataSelectAutoRowX = 123.0f;
inline constexpr float kDataSelectAutoRowY = 232.0f;
inline constexpr float kDataSelectDetailWidth = 660.0f;
// Where the resources "com_p_resource_player_00" stand when a page draws
// the layout alone (the hero customise hub, right of its buttons): its
// texts are placed from here, so a layout that hangs it offsets its
// reference by the same amount.
inline constexpr float kPlayerResourceX = 770.0f;
inline constexpr float kPlayerResourceY = 180.0f;
// The gender mark's picture: the male mark on its left half, the female one
// on its right.
inline constexpr const char* kDataSelectGenderPicture = "ui_icon_gender_00_00";
// The hero icon's picture until the page gives it the save's hero's.
inline constexpr const char* kDataSelectBlankIconPicture = "ui_com_charaicon_blank_00_00";

std::vector<MenuLayoutFile> dataSelectLayoutFiles();

}  // namespace ovn::test

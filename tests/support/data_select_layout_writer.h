#pragma once
// The save and load page's layouts in the binary form (.d2b), small enough
// to read in a test: the screen "startup_l_dataselect_00" ("in" 0-10,
// "loop" 10-40, "out" 40-50) with its list part
// "startup_g_list_dataselect_00" ("n_pos_vertical" at (kDataSelectListX,
// kDataSelectListY), "n_list_dataselect_anim", two row groups
// "list_g_dataselect_vertical_00", each with a caption "m_caption_00" and
// a row "list_g_item_vertical_00" of the list window) and its detail panel
// "startup_g_detail_dataselect_00" (the caption "m_caption_data_00" and
// the text part "startup_p_detail_dataselect_00": the day, the name data,
// the four labels "m_msg_list_data_%02d_left_00", the values
// "m_msg_list_data_%02d_right_%02d", the gender icon "t_icon_gender_00",
// the hero icon "t_charaicon_00" and the resources
// "com_p_resource_player_00" with "m_qp_00", "m_qp_number_00",
// "m_resource_number_00" to "_02" and "m_resource_x_00" to "_02"; "in",
// "loop", "out", "loop_short").
// The row and the slot mark "com_p_icon_dataselect_00" are the list
// window's (list_layout_writer.h).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

inline constexpr float kDataSelectListX = 300.0f;
inline constexpr float kDataSelectListY = 180.0f;

std::vector<MenuLayoutFile> dataSelectLayoutFiles();

}  // namespace ovn::test

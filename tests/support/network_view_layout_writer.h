#pragma once
// The layouts of the online menu's views in the binary form (.d2b):
//
// - the network status view "multi_g_status_network_00" ("in" 0-10,
//   "loop" 10-40, "to_count" 40-50, "loop_count" 50-80, "out_count"
//   80-90, "out" 90-100; "m_status_network_00" and "_01") and its timer
//   "multi_p_status_count_00" ("loop" 0-30; "n_pos_num", "m_num_min_00",
//   "m_num_colon_00", "m_num_sec_00");
// - the room view's "multi_l_room_match_00" and the member select dialog's
//   "multi_l_dialog_setting_team_00" ("in" 0-10, "loop" 10-40, "out"
//   40-50; "m_caption_00", the frames "com_l_btn_menu_00" and
//   "multi_g_setting_00", and the room widget "multi_g_room_00" ("in",
//   "loop", "out"; the room information and both team columns of
//   menu_layout_writer.h's roomLayoutFiles, not written here).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

std::vector<MenuLayoutFile> networkStatusLayoutFiles();
std::vector<MenuLayoutFile> networkRoomLayoutFiles();

}  // namespace ovn::test

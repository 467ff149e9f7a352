#pragma once
// The dormitory room select's layouts in the binary D2a form (the common
// menu's button area, picture holder and detail panel, the hero icon frame
// and the list window's cursor are the writers' of menu_layout_writer.h and
// list_layout_writer.h):
//
// "basecamp_l_dormitory_room_00": "in" 0-10, "loop" 10-40, "out" 40-50;
// the references "com_g_charapic_menu_00" and "com_g_detail_svnt_00".
// "basecamp_g_dormitory_shift_00": "position" 0-20; "n_all" (a node, shown
// at alpha 0: it places, it shows nothing) and the
// floor panel "basecamp_g_dormitory_00" ("in" 0-10, "loop" 10-40, "out"
// 40-50) with the floor "basecamp_g_dormitory_floor_00" ("m_floor_00",
// "m_floor_f_00", the stair and floor pictures "t_stair_right_00",
// "t_stair_left_00" and "t_bg_floor_00"), the corridor lines (three "basecamp_p_dormitory_line_00"
// and "_01", two "_02" and "_03"; "t_frame_00") and iconCount hero icon
// frames "com_g_icon_chara_00". The floor holds five rooms
// "basecamp_g_dormitory_room_00", five "basecamp_g_dormitory_room_01"
// ("m_room_active_00", "m_room_number_00", the occupant button
// "basecamp_p_dormitory_room_01" and the balloon
// "basecamp_g_dormitory_msg_00" with its cursor "com_g_cursor_00") and ten
// door plates "basecamp_p_dormitory_room_00". Buttons and balloons carry the
// six active-passive button labels of 5 frames each from "to_active" 0-5
// to "exe_active_btnup" 25-30; plates their seven labels, lines their six.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct DormitoryLayoutFile {
  std::string name;  // with ".d2b"
  std::vector<std::uint8_t> bytes;
};

std::vector<DormitoryLayoutFile> dormitoryLayoutFiles(std::int32_t iconCount = 10);

}  // namespace ovn::test

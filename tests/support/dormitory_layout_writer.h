#pragma once
// The dormitory room select's layouts in the binary D2a form (the common
// menu's button area, picture holder and detail panel, the hero icon frame
// and the list window's cursor are the writers' of menu_layout_writer.h and
// list_layout_writer.h), in the screen's 1920 x 1080 units:
//
// "basecamp_l_dormitory_room_00": "in" 0-10, "loop" 10-40, "out" 40-50;
// the right shadow, the anchor "n_dormitory_floor" (700, 190), the picture
// holder "com_g_charapic_menu_00" at (1300, 0) and the detail panel
// "com_g_detail_svnt_00" at (1220, 700).
// "basecamp_g_dormitory_shift_00": "position" 0-20; "n_all" (a node, shown
// at alpha 0: it places, it shows nothing) and the floor panel
// "basecamp_g_dormitory_00" at y 190, its x keyed from 700 (beside the floor
// buttons) at the start of "position" to 40 at its end (the right left to
// the hero's picture and detail panel).
// "basecamp_g_dormitory_00" ("in" 0-10, "loop" 10-40, "out" 40-50): the
// floor "basecamp_g_dormitory_floor_00" (1100 x 700: its background
// "t_bg_floor_00", the corridor, the stair pictures "t_stair_left_00" and
// "t_stair_right_00", the texts "m_floor_00" and "m_floor_f_00"), the
// corridor lines (three "basecamp_p_dormitory_line_00" for rooms 0, 2, 4,
// three "_01" for 5, 7, 9, two "_02" for 1, 3 and two "_03" for 6, 8; each
// "t_frame_00" and a light "t_line_00") and iconCount hero icon frames
// "com_g_icon_chara_00", the n-th in room n % 10. The floor holds rooms 0-4
// along its top row and 5-9 along its bottom, left to right: five
// "basecamp_g_dormitory_room_00" (the n-th is room 4 - n), five
// "basecamp_g_dormitory_room_01" (the n-th is room n + 5), each with
// "m_room_number_00", "m_room_active_00" (clear), the occupant button
// "basecamp_p_dormitory_room_01" (a panel lit while active) and the balloon
// "basecamp_g_dormitory_msg_00" (a mark under the room while active, and its
// cursor "com_g_cursor_00"), and ten door plates
// "basecamp_p_dormitory_room_00" on the corridor side (the n-th is room
// 4 - n, then 14 - n). Buttons and balloons carry the six active-passive
// button labels of 5 frames each from "to_active" 0-5 to "exe_active_btnup"
// 25-30; plates their seven labels, lines their six.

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

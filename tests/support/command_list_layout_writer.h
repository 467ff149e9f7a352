#pragma once
// The command list's layouts in the binary D2a form, each named by its
// file: the list "command_l_list_00.d2b" ("in" 0-10, "loop" 10-40, "out"
// 40-50; "m_mode" at x 1000, y 150, the slots "n_pos_01" to "n_pos_06" at
// x 1000, y 220 + 100 n (n from 0) at scale 1, right of the tutorial list's
// window, "n_pos_01" with alpha keys 0 at frame 0 and 255 at 10, and the
// preview reference "command_g_listtag_00"); the item
// "command_g_listtag_00.d2b" (labels "0" to "4", 5 frames each; "_root_", "m_title_anim" (its
// characters 24 high), "command_p_msg_00" and the tree "command_p_tree_00" at x 20, y 30) and
// the tree "command_p_tree_00.d2b" ("loop" 0-30; the rows "n_01" to "n_04"
// at y 100 r (r from 0), one list slot apart, the nodes "n_b_<row>_<column>" (1 to 4, 1 to 8) at
// x 60 (column - 1), the frames "t_c_1_0" to "t_c_1_7" and the connectors
// "t_d_<row>_<c>" (1 to 4, 1 to 9, with mask UVs)); the HUD host
// "hud_command_listtag.d2b" (labels "0" to "4"; "_root_", "m_title",
// "n_hud_command_tree", the tree and the message "command_p_msg_00.d2b"
// ("loop"; "m_msg" and the mark "hud_ms_icon.d2b": "none", "new",
// "clear")).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using CommandListLayouts = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

CommandListLayouts writeCommandListLayouts();

}  // namespace ovn::test

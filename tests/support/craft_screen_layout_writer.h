#pragma once
// The layouts of the home base's workshop screens in the binary form
// (.d2b): the install-skill craft screen, the item disassembly screen and
// the item craft top, with the panels they hold (the workshop panels of
// craftPanelLayoutFiles under their screens' names). Every screen plays
// "in" 0-10, "loop" 10-40, "out" 40-50 (the craft top only "loop" 0-40);
// panels "loop" 0-10.
//
// The screens stand right of their page's list (which takes the left up to
// x 950 of the 1920 x 1080 screen), their resources at the top right.
// "basecamp_l_craft_iskill_00": the resources "com_p_resource_player_00",
// the materials "basecamp_g_craft_iskill_resource_00" (captions, two
// "basecamp_g_craft_item_iskill_00", the QP counter and the date part
// "basecamp_p_craft_date_00" with "m_date_00"), the result
// "basecamp_g_craft_iskill_result_00" (the gallery writer's) and the arrow
// "com_p_icon_arrow_00" ("in", "loop", "out").
// "basecamp_l_disassemble_00": the item "basecamp_g_disassemble_resource_00"
// (captions, the talisman and the install-skill entries), the value
// "basecamp_g_disassemble_qp_00" (caption and QP counter), the arrow and
// the resources.
// "basecamp_l_craft_top_00": the master's profile "com_p_detail_master_00"
// ("in", "loop", "out", fading in and out; on its panel "t_bg_00" the
// master's words, then rows of captions, colons and values) at (700, 190)
// beside the menu's buttons and the resources at (1500, 120).
// The resources, icons and the result panel are other writers' (the data
// select's, the list writer's and the gallery's).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using CraftScreenLayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

CraftScreenLayoutFiles craftScreenLayoutFiles();

}  // namespace ovn::test

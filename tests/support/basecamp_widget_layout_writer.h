#pragma once
// The layouts of the home base's small widgets in the binary form (.d2b),
// small enough to read in a test: the craft cost, talisman and date panels,
// the workshop's craft and disassembly panels and the master profile. Every
// position, colour and text channel is keyed at frame 0 (a reference at
// scale 1); objects show 10 frames past the last label. Names starting
// "m_" are messages, "t_" textures, the others frames; references are
// named for the file they load. The icons they hold are the list writer's
// (listLayoutFiles).
//
// Counters: "basecamp_p_craft_item_qp_00" ("loop" 0-10, "disable" 10-20;
// the five "m_qp_*" texts) and "basecamp_p_craft_item_resource_00"
// ("loop" 0-10; the five "m_resource_*" texts and the strip
// "t_icon_resource_craft_00").
// Panels ("loop" 0-10 unless stated): "test_craft_cost_00" (the two
// captions, the QP counter, three resource counters), "test_mcode_panel_00"
// ("m_name_00", "m_caption_00", "com_g_icon_mcode_00"),
// "test_date_panel_00" ("m_date_title_00" of text size 24,
// "m_date_coron_00", "m_date_00", "t_bg_00" at x 400, 300 wide),
// "basecamp_p_disassemble_item_iskill_00" ("loop", "disable"; "m_name_00",
// "m_detail_00", "com_g_icon_iskill_00"), "test_disassemble_skill_00",
// "basecamp_p_craft_item_iskill_00" (the ten labels of the full button;
// "m_name_00_anim", "com_g_icon_iskill_00"),
// "basecamp_g_craft_item_iskill_00" ("loop", "disable"; the two
// "m_resource_have_0*", "t_grayout_00", the item),
// "test_craft_material_00" (two rows and the QP counter),
// "test_qp_panel_00", "com_g_mcode_custom_00" ("t_bg_00"),
// "basecamp_p_disassemble_item_mcode_00" ("m_name_00", the frame, the
// talisman icon), "test_disassemble_item_00" and "test_master_profile_00"
// ("in" 0-10, "loop" 10-40, "out" 40-50; its captions, colons and values).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using BasecampWidgetLayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The craft cost and info panels with their counters.
BasecampWidgetLayoutFiles craftCostLayoutFiles();
// The workshop panels (with the counters and the talisman frame).
BasecampWidgetLayoutFiles craftPanelLayoutFiles();

}  // namespace ovn::test

#pragma once
// The skill customise screens of the home base in the binary form: the
// active-skill screen "basecamp_l_askill_custom_00.d2b" ("in" 0-10, "loop"
// 10-40, "out" 40-50) with, right of the page's list, the detail panel
// "askill_g_detail_00" and under it the set panel "askill_g_set_00" ("loop"
// 0-30; on its ground "t_bg_00" its title "m_name_00" and the set list
// "askill_g_set_setlist_00") and the list placeholder
// "list_g_window_00" (a frame); and the install-skill screen
// "basecamp_l_iskill_custom_00.d2b" ("in" 0-10, "out" 10-20) with the side
// shadow "com_p_bg_shadow_right_00" (the menu writer's), the info panel
// "com_p_detail_iskill_00" ("in" 0-10, "loop" 10-40, "out" 40-50;
// "m_name_00", "m_detail_00") and the circuit "basecamp_g_circuit_00". The
// parts they reference are the menu writer's (activeSkillLayoutFiles) and
// the circuit writer's (circuitLayoutFiles).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using SkillCustomizeLayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

SkillCustomizeLayoutFiles activeSkillCustomizeLayoutFiles();
SkillCustomizeLayoutFiles installSkillCustomizeLayoutFiles();
// The install-skill detail window "basecamp_l_iskill_detail_00.d2b" ("in"
// 0-10, "loop" 10-40, "out" 40-50): the status panel
// "com_p_detail_status_00" (the hero caption's captions and texts), the
// three captions "m_caption_skill_00", "m_caption_equip_00",
// "m_caption_bonus_00", eight rows "list_g_item_detail_iskill_00" (the list
// writer's grid item, the boost row "list_p_iskill_boost_00" and the buff
// row "list_p_iskill_detail_00", as the detail row writer makes them) and
// eight hero skill rows "list_g_skill_00" (the gallery writer's).
SkillCustomizeLayoutFiles installSkillDetailLayoutFiles();

}  // namespace ovn::test

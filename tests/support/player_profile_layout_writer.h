#pragma once
// The player profile screens' layouts in the binary D2a form.
// "hud_vaskage_player_prof.d2b" ("in", "loop", "out") refers to nine
// "hud_vaskage_player_listtag_A" rows (the button labels, "m_title",
// "m_subject_r1", "m_subject_r2", "n_grd" and two "hud_ss_yajirushilist"
// arrows with "in", "loop" and "not_ready_loop"), one
// "hud_vaskage_player_listtag_B" and holds "t_master_m" and "t_master_f".
// "hud_vaskage_prof_list.d2b" refers to the bubble "hud_eff_bubble", the
// scroll bar "hud_charmskill_scroll", two "hud_keyhelp_lr" hints ("loop",
// "input", "t_keyhelp_lr_1"), nine "hud_vaskage_prof_list_listtag" rows
// ("m_name", "t_base_grd") and sideTags "hud_vaskage_prof_list_listtag_r"
// tags ("m_title", "m_name", "t_base_grd"), and holds the sort captions and
// the four master icons. Labels run 10 frames each.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct ProfileLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<ProfileLayoutFile> playerProfileLayoutFiles(std::uint32_t sideTags = 8);

}  // namespace ovn::test

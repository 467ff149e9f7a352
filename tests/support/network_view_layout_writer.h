#pragma once
// The layouts of the online menu's views in the binary form (.d2b):
//
// - the network status view "multi_g_status_network_00" ("in" 0-10,
//   "loop" 10-40, "to_count" 40-50, "loop_count" 50-80, "out_count"
//   80-90, "out" 90-100; "m_status_network_00" and "_01") and its timer
//   "multi_p_status_count_00" ("loop" 0-30; the group "n_pos_num" and
//   under it "m_num_min_00", "m_num_colon_00", "m_num_sec_00");
// - the room view's "multi_l_room_match_00" and the member select dialog's
//   "multi_l_dialog_setting_team_00" ("in" 0-10, "loop" 10-40, "out"
//   40-50; "m_caption_00", the frames "com_l_btn_menu_00" and
//   "multi_g_setting_00", and the room widget "multi_g_room_00" ("in",
//   "loop", "out"; the room information and both team columns of
//   menu_layout_writer.h's roomLayoutFiles, not written here);
// - the hero customise view's "multi_l_custom_svnt_00" (in, loop, out;
//   "n_charapic", "n_rule" at (300, 200), the frame
//   "com_p_detail_costume_00", and the references "com_g_charapic_menu_00"
//   (at kNetworkHeroCustomizePictureAt)
//   and "multi_g_setting_00" of menuLayoutFiles, "multi_g_detail_rule_overlay_00"
//   of dialog_layout_writer.h's confirmLayoutFiles, and these:)
//   "multi_g_setting_left_00" (in, loop, out; "multi_g_setting_00") at
//   (60, 150), the captions at kNetworkHeroCustomizeDetailAt, each clear
//   but between its "in" and "out": "multi_g_detail_askill_00" (its
//   "com_g_askill_custom_00", holding activeSkillLayoutFiles' set list
//   "askill_g_set_setlist_00"), "multi_g_detail_iskill_00" (the group
//   "n_iskill_anim", "n_pos_iskill" at (0, 50), "com_p_iskill_custom_00"
//   with "n_attach_iskill" at (40, 60)) and "multi_g_detail_mcode_00" (its
//   "com_g_mcode_custom_00"), each with "m_caption_page_00" and "in",
//   "loop", "out";
// - the room select page's detail panel "multi_l_room_list_00" (in, loop,
//   out) with its list group "multi_g_room_list_00" ("loop"; "m_caption_00",
//   the lock icon "multi_p_icon_rock_00" (in 0-10, loop, out) and four each
//   of "multi_g_room_player_left_00" and "multi_g_room_player_right_00":
//   "loop_passive", "loop_blank", "passive_to_blank", "blank_to_passive";
//   "m_psn_id_00", "m_title_00" and the hero icon frame
//   "com_g_icon_chara_00" of menu_layout_writer.h, not written here);
// - the online stage introduction "multi_l_intro_stage_00" (in, loop, out;
//   the teams "multi_g_room_intro_stage_00" over roomLayoutFiles' team
//   columns and "m_side_blue_00", "m_side_red"), the rule, stage name and
//   tips panels "multi_p_intro_stage_rule_00" ("m_regulation_00",
//   "m_rule_00", "m_caption_00", "t_icon_rule_00"),
//   "multi_p_intro_stage_name_00" ("m_stage_00") and
//   "multi_p_intro_stage_tips_00" ("m_tips_00"), the header
//   "t_bg_header_00" and the map keys "n_pos_intro_stage_map" at
//   (1200, 300) and "n_attach_map" at (40, 20));
// - the hero select view's "multi_l_select_player_00" (in, loop, out;
//   "n_select_chara_00_anim" at (960, 540), menuLayoutFiles' setting menu
//   "multi_g_setting_00" and the grid's menu "multi_g_select_player_00"
//   (in, loop, out; "n_dialog_select_player" at (0, 40) and heroSelectLayoutFiles'
//   "multi_g_dialog_select_player_00", written here too).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

std::vector<MenuLayoutFile> networkStatusLayoutFiles();
std::vector<MenuLayoutFile> networkRoomLayoutFiles();
// Where the hero customise view's detail parts stand, and how far the rule
// caption moves the rule list's window and rows (from the confirm window's
// place beside the options' buttons to the detail parts' column, under the
// header).
inline constexpr float kNetworkHeroCustomizeDetailAt[2] = {1000.0f, 150.0f};
inline constexpr float kNetworkHeroCustomizeRuleOverlayAt[2] = {350.0f, 70.0f};
// Where the view shows the hero's picture (its figure about 145 to 385
// right of it: inside the screen's right edge).
inline constexpr float kNetworkHeroCustomizePictureAt[2] = {1530.0f, 16.0f};
std::vector<MenuLayoutFile> networkHeroCustomizeLayoutFiles();
std::vector<MenuLayoutFile> networkRoomListLayoutFiles();
std::vector<MenuLayoutFile> networkStageIntroLayoutFiles();
std::vector<MenuLayoutFile> selectPlayerLayoutFiles();

}  // namespace ovn::test

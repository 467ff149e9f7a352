#include "tests/support/pause_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/support_hero_layout_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
const std::vector<D2bSection> kColoured = {
    {"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_blue", 50, 60}, {"loop_red", 60, 70}};

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pauseLayoutFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  auto add = [&](const char* name, const std::vector<D2bSection>& sections, std::vector<D2bWidgetObject> objects) {
    files.emplace_back(std::string(name) + ".d2b", writeD2bWidgetLayout(sections, objects));
  };
  add("pause_g_top_00", kInLoopOut,
      {{"n_attach_map", {1200, 300}}, "m_stage_title_00", "m_difficulty_00", "m_lv_rec_00", "m_number_rec_00",
       "m_lv_rec_01", "m_name_00", "m_number_chara_00", "m_lv_chara_00", "m_number_time_minute_00",
       "m_number_time_second_00", "m_time_progress_00", "n_mission_anim", "m_mission_00", "n_time_limit",
       "m_time_limit_00", "m_number_limit_minute_00", "m_number_limit_second_00", "n_achieve", "m_achieve_00",
       "m_number_achieve_left_00", "m_achieve_slash_00", "m_number_achieve_right_00", "m_remain_00",
       "m_number_remain_00", "m_header_00", "m_caption_00", "m_defeat_00", "t_icon_chara",
       d2bWidgetRef("basecamp_g_support_chara_00")});
  add("pause_l_battle_detail_top_00", kInLoopOut, {"pause_g_top_00", "t_bg_00"});
  add("pause_p_map_pointer_00", kInLoopOut, {"n_top_pointer"});
  add("pause_g_list_sector_vertical_00", kInLoopOut,
      {"m_stage_no_00", "m_sector_00", "com_p_rank_sector_00", "m_rank_num_00_anim", "m_rank_00",
       "pause_p_msg_status_00", "m_status_00", "pause_p_frame_accent_small_00", "m_accent_00", "t_frame_square_00",
       "t_bg_00", "n_icon_00", "n_icon_04"});
  add("pause_p_icon_margin_info_00", kInLoopOut, {"n_icon", "t_icon_00", "t_bg_icon_00"});
  add("pause_p_map_large_00", kInLoopOut, {{"n_attach_map", {1000, 500}}, {"t_bg_map_00", {900, 450}}});
  add("pause_l_battle_detail_icon_00", kInLoopOut, {"t_bg_00", d2bWidgetRef("pause_p_map_large_00")});
  add("pause_p_list_icon_vertical_00", kInLoopOut, {"t_icon_00", "t_icon_01", "m_name_00"});
  add("pause_l_battle_detail_sector_00", kInLoopOut,
      {"m_stage_no_00", "m_sector_00", "com_p_rank_sector_00", "pause_g_top_00", "com_p_caption_00",
       "com_g_underbar_00", "n_detail_anim"});
  add("pause_g_detail_chara_left_00", kInLoopOut, {"m_name_00", "t_bg_00", "n_detail_anim"});
  add("pause_g_detail_chara_right_00", kInLoopOut, {"m_name_00", "t_bg_00", "n_detail_anim"});
  add("pause_l_zoc_detail_00", kInLoopOut, {"t_filter_bk_00", d2bWidgetRef("pause_p_map_large_00")});
  add("pause_g_zoc_rank_sector_00", kColoured, {"n_zoc_rank", "com_p_rank_sector_00", "m_rank_num_00_anim"});
  add("pause_g_zoc_liner_00", kColoured, {"n_top_line", "t_line_red_00", "t_line_blue_00"});
  add("pause_l_info_player_00", kInLoopOut,
      {"m_name_caption_00", "m_lv_caption_00", "m_bond_caption_00", "m_name_00", "m_lv_num_00", "m_bond_number_00",
       "m_caption_00", "m_caption_01", "m_caption_02", "m_askill_name_00", "m_askill_name_01", "m_askill_name_02",
       "m_askill_name_03", d2bWidgetRef("com_p_resource_player_00"), d2bWidgetRef("com_g_mcode_custom_00"),
       d2bWidgetRef("com_g_askill_custom_00"), d2bWidgetRef("com_p_iskill_custom_00", {40.0f, 60.0f})});
  add("basecamp_g_circuit_00", kInLoopOut, {"n_board"});
  // The summary's support panel; its caption bar and icon frames are the
  // common ones the other menus' writers give the tree.
  std::vector<SupportHeroLayoutFile> support = supportHeroLayoutFiles("basecamp_g_support_chara_00.d2b", true);
  files.emplace_back(support[0].name, std::move(support[0].bytes));
  return files;
}

}  // namespace ovn::test

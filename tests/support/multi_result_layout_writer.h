#pragma once
// The online result's layouts in the binary D2a form:
// - "multi_l_result_00.d2b", the screen: "in" 0-10, "loop" 10-40, "out"
//   40-50; the header background "t_bg_header_00", the banners
//   "t_win_bg_00" and "t_lose_bg_00" with their font objects
//   ("t_win_font_00_anim", "_01_anim", "t_lose_font_00_anim", "_01_anim"),
//   the anchors "n_pos_bg_result_01" to "_04" (at x = 100, 400, 700,
//   1000, y = 600; alpha kMultiResultAnchorAlpha) and the references
//   "multi_g_result_bg_00", "multi_g_result_light_00" and four
//   "multi_p_bg_result_00";
// - the record table: "multi_g_result_bg_00" (in, loop, out; six caption
//   rows "list_g_multi_result_caption_00" with "m_caption_00" and
//   "t_icon_result_00", six number rows "list_g_multi_result_num_00"
//   ("active" 0-10) of four cells "list_p_multi_result_num_00" ("loop"
//   0-10, "loop_better" 10-20; "m_num_00")) and "multi_g_result_light_00"
//   (in, loop, out; six rows "list_g_multi_result_light_00" ("active") of
//   four lights "list_p_multi_result_light_00");
// - a player panel "multi_p_bg_result_00" (in, loop, out; the icon holder
//   "multi_g_icon_player_result_00" ("loop_passive" 0-10, the hero icon
//   frame "com_g_icon_chara_00") and the account plate
//   "multi_p_player_account_00");
// - the MVP mark "multi_p_mvp_00.d2b" (in, loop, out; "n_all").
// The hero icon frame and the account plate are the menus' own
// (menu_layout_writer.h: heroIconFrameLayout, roomLayoutFiles) and are not
// written here.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr float kMultiResultAnchorAlpha = 128.0f;

struct MultiResultLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<MultiResultLayoutFile> multiResultLayoutFiles();

}  // namespace ovn::test

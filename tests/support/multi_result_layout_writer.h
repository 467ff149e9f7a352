#pragma once
// The online result's layouts in the binary D2a form, laid out on the
// 1920 x 1080 screen as a table: a row per player of the team (its panel
// at the left, its six records right of it under their categories'
// captions), under the header and the win or lose banner.
// - "multi_l_result_00.d2b", the screen: "in" 0-10, "loop" 10-40, "out"
//   40-50; the dark ground "t_bg_result_00" over the whole screen, the
//   header background "t_bg_header_00", the banner groups
//   "t_win_bg_00" and "t_lose_bg_00" (each its band and its two font
//   objects: "t_win_font_00_anim", "_01_anim", "t_lose_font_00_anim",
//   "_01_anim"), the anchors "n_pos_bg_result_01" to "_04" (groups at
//   (multiResultAnchorX, multiResultAnchorY(player)); alpha
//   kMultiResultAnchorAlpha) and the references "multi_g_result_bg_00",
//   "multi_g_result_light_00" and four "multi_p_bg_result_00", one at each
//   row;
// - the record table: "multi_g_result_bg_00" (in, loop, out; six caption
//   layouts "list_g_multi_result_caption_00" with "m_caption_00" and the
//   marker "t_icon_result_00", six category columns
//   "list_g_multi_result_num_00" ("active" 0-10) of four cells
//   "list_p_multi_result_num_00" ("loop" 0-10, "loop_better" 10-20, gold;
//   "m_num_00"), one at each player's row) and "multi_g_result_light_00"
//   (in, loop, out; six columns "list_g_multi_result_light_00" ("active")
//   of four lights "list_p_multi_result_light_00");
// - a player panel "multi_p_bg_result_00" (in, loop, out; the icon holder
//   "multi_g_icon_player_result_00" ("loop_passive" 0-10, the hero icon
//   frame "com_g_icon_chara_00") and the account plate
//   "multi_p_player_account_00" right of it);
// - the MVP mark "multi_p_mvp_00.d2b" (in, loop, out; the group "n_all"
//   holding "MVP" on a gold plate).
// The hero icon frame and the account plate are the menus' own
// (menu_layout_writer.h: heroIconFrameLayout, roomLayoutFiles) and are not
// written here. The banners' pictures are the words "VICTORY" and
// "DEFEAT" (multiResultBannerPictures, in the language's "_jp" names).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr float kMultiResultAnchorAlpha = 255.0f;

struct MultiResultLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<MultiResultLayoutFile> multiResultLayoutFiles();
std::vector<MultiResultLayoutFile> multiResultBannerPictures();
// The top of player's row (0-3) and the MVP anchor of a row.
float multiResultRowTop(int player);
float multiResultAnchorX();
float multiResultAnchorY(int player);

}  // namespace ovn::test

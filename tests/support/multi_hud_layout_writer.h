#pragma once
// The online battle's HUD layouts in the binary D2a form. Every label is
// kMultiHudLabelFrames frames long, in the order listed.
// - "hud_multi_l_count_00.d2b", the countdown: "in_num", "loop_num",
//   "in_start", "loop_start", "out_start", "in_end", "loop_end", "out_end",
//   "in_extra", "loop_extra", "out_extra"; the number "m_num_count_03" and
//   the messages "m_num_count_start_00", "m_num_count_end_00" and
//   "m_num_count_extra_00".
// - "hud_multi_l_info_player_00.d2b", the player panel ("in", "loop") with
//   eight references to the slot "hud_multi_g_info_player_00.d2b" ("in",
//   "out"; the name "m_name_player_00", the numbers "m_num_pt_00",
//   "m_num_kill_00", "m_num_death_00"), which refers to its four parts:
//   the character icon, class icon, buff marks and chat balloon layouts
//   with their labels and texture objects.
// - "hud_multi_l_koh_gauge_00.d2b", the area gauge ("in", "loop_stop",
//   "loop_blue", "loop_red", "out"; the name "m_name_gauge_00") with its
//   timer "hud_l_timer_00.d2b" ("in", "loop", "out"; "m_num_timer_min_00",
//   "m_num_timer_sec_00") and the bars "hud_multi_p_koh_gauge_00.d2b" and
//   "_01.d2b" ("stop", "in_flash", "loop_flash", "out_flash", "loop"; the
//   fill marker "n_pos_percent_anim_x" keyed at frame 110, the caps
//   "t_frame_start_00_anim_a" and "t_frame_end_00_anim_a" coloured at
//   frames 11 and 110), whose pictures show kKohGaugeTexture.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr std::uint32_t kMultiHudLabelFrames = 6;
// The area gauge bars' picture (".dds" in the texture folder).
inline constexpr const char* kKohGaugeTexture = "ui_hud_multi_koh_gauge_00_00";
// The member slots' part pictures (with their extension): the character
// icon's stand-in face until the member's own loads, its team ring, the
// class icon's atlas (4 x 2 cells, the class cells the slot cuts) and the
// chat balloon.
inline constexpr const char* kMultiHudCharaPicture = "ui_hud_multi_chara_00_00.dds";
inline constexpr const char* kMultiHudCirclePicture = "ui_hud_multi_circle_00_00.dds";
inline constexpr const char* kMultiHudClassPicture = "ui_hud_multi_class_00_00.dds";
inline constexpr const char* kMultiHudChatPicture = "ui_hud_multi_chat_00_00.dds";

struct MultiHudLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<MultiHudLayoutFile> multiHudLayoutFiles();

}  // namespace ovn::test

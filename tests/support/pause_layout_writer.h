#pragma once
// The layouts of the battle pause pages in the binary form (.d2b), small
// enough to read in a test and written into the sample tree. Every layout
// plays "in" 0-10, "loop" 10-40, "out" 40-50 (the rank badge and the line
// also "loop_blue" 50-60 and "loop_red" 60-70); names starting "m_" are
// messages, "t_" textures, the others frames, and every position and
// colour channel is keyed at frame 0:
// - "pause_g_top_00": the summary's texts and numbers, "n_attach_map" (the
//   map frame, at (1200, 300)), the mission, time and counter groups and
//   the support panel "basecamp_g_support_chara_00" (a reference; its file
//   is written here, its caption and icon frames are the common ones);
// - "pause_l_battle_detail_top_00" with "pause_g_top_00" (a frame);
//   "pause_p_map_pointer_00" with "n_top_pointer";
// - the sector row "pause_g_list_sector_vertical_00" with its rank
//   "com_p_rank_sector_00" ("loop_red_rank"), two status lines
//   "pause_p_msg_status_00" ("m_status_00"), its mark
//   "pause_p_frame_accent_small_00" and three gauges
//   "pause_p_gauge_sector_00" ("t_bg_00", "t_gauge_00": empty at frame 25,
//   full at 30), and the character icon "pause_p_icon_margin_info_00"
//   ("n_icon", "t_icon_00", "t_bg_icon_00");
// - "pause_l_battle_detail_icon_00" and "pause_l_zoc_detail_00", each with
//   the map frame "pause_p_map_large_00" ("n_attach_map" at (1000, 500),
//   "t_bg_map_00" at (900, 450)); the legend row
//   "pause_p_list_icon_vertical_00";
// - "pause_l_battle_detail_sector_00" (the sector row at its top) and the
//   character panels "pause_g_detail_chara_left_00" and "_right_00" (each
//   with its gauge "pause_p_gauge_chara_left_00" or "_right_00", as the
//   sector's, and the mark "pause_p_frame_accent_large_00");
// - the badge "pause_g_zoc_rank_sector_00" and the line
//   "pause_g_zoc_liner_00";
// - "pause_l_info_player_00" (its texts and the references of its widgets,
//   written by their own writers: "com_p_resource_player_00",
//   "com_g_mcode_custom_00", "com_g_askill_custom_00" and the circuit frame
//   "com_p_iskill_custom_00" at (1120, 320)) and a plain circuit
//   "basecamp_g_circuit_00" ("n_board").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pauseLayoutFiles();

// The pictures of our own the pause layouts name (file names with ".dds"):
// the sector rows' and panels' plate, the objective mark's frame, the
// frame atlas of the character icons, the legend's marks, the enlarged
// map's plate and the zone of control's line.
inline constexpr const char* kPausePlatePicture = "ui_pause_plate_sector_00_00";
inline constexpr const char* kPauseFramePicture = "ui_pause_frame_square_00_00";
inline constexpr const char* kPauseIconFramePicture = "ui_pause_icon_frame_00_00";
inline constexpr const char* kPauseLegendPicture = "ui_pause_icon_legend_00_00";
inline constexpr const char* kPauseMapFramePicture = "ui_pause_frame_map_00_00";
inline constexpr const char* kPauseLinePicture = "ui_pause_line_zoc_00_00";
// The strength gauges' track, which darkens the side's colour it is given.
inline constexpr const char* kPauseTrackPicture = "ui_pause_track_gauge_00_00";
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pausePictureFiles();

}  // namespace ovn::test

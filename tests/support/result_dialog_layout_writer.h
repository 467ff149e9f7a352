#pragma once
// The layouts of the stage result's dialogs in the binary form (.d2b),
// small enough to read in a test and written into the sample tree. Every
// position, colour and text channel is keyed at frame 0; objects show 10
// frames past the last label. Names starting "m_" are messages, "t_"
// textures, the others frames; references are named for the file they
// load (without extension, no start section: each child plays on its own).
//
// Dialogs ("in" 0-10, "loop" 10-40, "out" 40-50 unless stated):
// - "result_l_dialog_askill_00": "m_caption_00", "m_page_00", the card
//   "askill_g_detail_00", the glow "result_p_eff_askill_cross_00" and
//   "_01", the ripple anchors "n_askill_new" (100, 200),
//   "n_attach_eff_get_star" (300, 220), "n_attach_eff_get_power"
//   (320, 300), "n_attach_eff_get_cooldown" (320, 340);
// - "result_l_dialog_iskill_00": "m_caption_00", "m_page_00", eight
//   "list_g_item_grid_00" and the card anchors "n_list_00" to "n_list_07"
//   at (100 + 200 (i mod 4), 300 + 150 (i div 4));
// - "result_l_dialog_sidemis_00" ("in" 0-10, "loop" 10-16, "out" 16-26, a
//   loop as long as a slide): a dark panel (kSidemisDialog*) with
//   "m_caption_00" and a rule at its top, the received orders
//   "sidemis_g_received_order_00" (at kSidemisOrdersX/Y) and the judged
//   order's item "sidemis_g_list_vertical_00" (at the origin of the group
//   "n_item_00", which stands at kSidemisItemX/Y).
// Parts: the glows ("loop_A" resp. "loop_B"
// 0-60); the ripple "result_p_eff_get_ripple_00" ("in" 0-12); the received
// orders, which the briefing shows too ("loop" 0-30; "m_header_00" and
// five rows of "com_g_icon_chara_00" and "result_p_eff_sidemis_complete_00"
// at (84 i, 44), the placeholder "result_p_msg_sidemis_progress_00" under
// them at (84 i, 112)); the completion effect ("in" 0-10, "loop" 10-30);
// the row mark "result_p_msg_sidemis_progress_00" ("in" 0-8, "loop" 8-20;
// "m_complete_00" in green, "m_failure_00" in red, over a bar
// "t_icon_00").
//
// The parts the dialogs share with the menus (the card "askill_g_detail_00"
// with its looks, the grid item, the icons, the side-mission item and the hero icon
// frames) are the menu and list writers'.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct ResultDialogLayoutFile {
  std::string name;  // file name with ".d2b"
  std::vector<std::uint8_t> bytes;
};

// The side-mission dialog's places, in screen units (1920 x 1080).
inline constexpr float kSidemisDialogX = 300.0f;
inline constexpr float kSidemisDialogY = 210.0f;
inline constexpr float kSidemisDialogW = 1320.0f;
inline constexpr float kSidemisDialogH = 540.0f;
inline constexpr float kSidemisOrdersX = 340.0f;
inline constexpr float kSidemisOrdersY = 310.0f;
inline constexpr float kSidemisItemX = 340.0f;
inline constexpr float kSidemisItemY = 590.0f;

std::vector<ResultDialogLayoutFile> resultDialogLayoutFiles();
// The received orders' completion glow and its picture (".dds" name).
inline constexpr const char* kSidemissionGlowPicture = "ui_sidemis_eff_complete_00_00";
std::vector<ResultDialogLayoutFile> resultDialogPictureFiles();
// The dialogs' layouts and every layout they load of the menu and list
// writers (the parts named above, the hero icons and their frame), for the
// tests and the fuzz target that load the dialogs from memory files.
std::vector<ResultDialogLayoutFile> resultDialogFilesWithParts();

}  // namespace ovn::test

#pragma once
// The layouts of the stage-select and name-entry widgets in the binary form
// (.d2b), small enough to read in a test. Every position, colour and text
// channel a widget sets is keyed at frame 0; objects show 10 frames past
// the last label, so a label played by jumping the frame runs its whole
// range. Names starting "m_" are messages, "t_" textures, others frames.
//
// Text input: "dialog_g_input_00" ("_root_", the markers "n_input_wide_00"
// at x -42 and "n_input_wide_01" at x -2 (narrow: -32 and -2), both at y
// kTextInputLayoutCellsY, "t_underline_00" and two frames each named "com_p_input_msg_wide_00"
// and "com_p_input_msg_narrow_00"); the cells "com_p_input_msg_%s_00"
// ("_root_", "m_msg_00", "t_underline_00" and the background
// "com_p_input_bg_%s_00": "in" 0-10, "loop" 10-40, "out" 40-90).
//
// Stage button "story_g_btn_stage_00": the face labels of the active,
// passive and disable button (5 frames each), "m_lv_00", "m_boss_00",
// "m_stage_title_00", "m_number_rec_00", "m_stage_no_00", "t_bg_00",
// "t_active_00", "t_flash_00", three "com_g_icon_chara_00" (the common hero
// icon's frame), "com_p_icon_complete_frame_00" and "com_p_icon_new_00"
// (in, to_active, loop_active, to_passive, loop_passive, out; 5 frames
// each) and "com_g_cursor_00" ("in" 0-5, "out" 5-10) holding
// "com_p_cursor_00" (loop_active, to_disable, loop_disable,
// disable_to_active; 5 frames each).
//
// Master locator "story_p_icon_mstr_00": "in" 0-10, "loop" 10-40, "out"
// 40-50; the group "n_all" and under it "t_icon_chara_00" (32 x 32 at 60,
// 14 from n_all's point).
// Stage thumbnail part "story_p_thumb_stage_00": "in" 0-10, "loop" 10-30,
// "loop_none_arrow" 30-50, "out" 50-60; "t_thumb_00".
// Caption and preview panels "com_p_caption_page_00", "multi_p_preview_
// rule_00", "multi_p_preview_stage_00", "multi_p_preview_tips_00",
// "story_p_preview_unlock_00": "in" 0-10, "loop" 10-40, "out" 40-50 and
// their message and texture objects.
// Clear mark "story_p_icon_clear_00": "passive_loop" 0-10, "active_loop"
// 10-30; "m_clear_n", "m_clear".

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct StageWidgetLayoutFile {
  std::string name; // file name with ".d2b"
  std::vector<std::uint8_t> bytes;
};

// The text input dialog's cells' top below the dialog's place: the IME's
// text input box, 56 tall from 45 below the place, covers the 60-unit cells.
inline constexpr float kTextInputLayoutCellsY = 43.0f;
std::vector<StageWidgetLayoutFile> textInputLayoutFiles();
// The stage button and its own parts (not the hero icon's parts, which
// heroIconLayoutFiles writes; the frame "com_g_icon_chara_00" is included).
std::vector<StageWidgetLayoutFile> stageButtonLayoutFiles();
StageWidgetLayoutFile masterLocatorLayoutFile();
StageWidgetLayoutFile stageThumbnailLayoutFile();
std::vector<StageWidgetLayoutFile> previewPanelLayoutFiles();
StageWidgetLayoutFile clearMarkLayoutFile();

// The story stage select's two views and their own parts (not the hero
// icon's, the locator's or the shared cursor and new mark's):
// "story_l_stage_small_00" ("in" 0-10, "loop" 10-40, "out" 40-50;
// "t_bg_sample_00" and references to the detail panel, the unlock panel, the
// tree at (160, 360), the day counter and the rank record, on a 1920 x 1080
// screen; textures are untextured coloured panels, texts have glyph sizes,
// anchors draw nothing); the tree
// "story_g_stage_small_tree_00" ("loop" 0-30; "t_bg_line_00",
// "t_light_00_mask", every line of kStageMapLines, the day columns'
// "m_number_0%d"/"m_days_0%d" with "_us" twins, and kStageMapNodes nodes
// "story_g_stage_btn_small_00" in columns of four, 120 apart, rows 80
// apart); a node (the button labels, 5 frames each; "m_stage_no_00_anim",
// "n_attach_icon_mstr" at (20, -30), "t_passive_ complete_00",
// "t_passive_ incomplete_00", the new mark, the complete frame, the cursor
// group); the stage panel "story_g_stage_list_vertical_00" (the stage
// button's objects with "n_all" and "t_line_00"); "story_p_stage_unlock_00"
// ("m_unlock_caption_00", "m_unlock_00", clear at the start of "in" and the
// end of "out"); the day part
// "story_p_stage_days_00"; the rank record "com_g_info_difficulty_00" with
// its rows; "story_l_stage_large_00" (in, loop, out, out_day_change,
// in_day_change; the thumbnail "story_p_stage_thumb_00" (240 x 135) and the
// locator under the group "n_locator_00" at kStageLocatorPlace, the days and
// the rank record, and five panels each under its group
// "n_list_stage_0%d_anim" at (400, 150 + 240 n)).
inline constexpr int kStageMapNodes = 28;
// Where the stage panel's first boss icon stands (its top-left corner, in
// the panel), right of the boss row's caption, and its scale (of a hero
// icon's 64 units); the next two follow a stage button's icon pitch apart.
inline constexpr float kStagePanelBossIcons[2] = {120.0f, 160.0f};
inline constexpr float kStagePanelIconScale = 0.8f;
inline constexpr float kStagePanelIconPitch = 96.0f;
// Where the large view's locator stands: the view measures the locator's
// end from the stage's place on the screen less this.
inline constexpr float kStageLocatorPlace[2] = {944.0f, 450.0f};
// The stage panel's picture (stagePanelPicture), which its background and
// active face show tinted.
inline constexpr const char* kStagePanelPicture = "ui_story_stage_panel_00_00.dds";
// A white picture of 64 x 4 texels, opaque over its first 37 columns,
// fading to clear by column 45 and clear beyond: a 1024-unit background
// shows 600 units and is gone by 720.
std::vector<std::uint8_t> stagePanelPicture();
inline constexpr const char* kStageMapLines[] = {
    "t_line_none_00", "t_line_a_00",    "t_line_a_01_00", "t_line_a_01_01", "t_line_a_01_02", "t_line_a_02_00",
    "t_line_a_02_01", "t_line_a_02_02", "t_line_a_03_00", "t_line_a_03_01", "t_line_a_03_02", "t_line_a_03_03",
    "t_line_a_04_00", "t_line_a_04_01", "t_line_a_04_02", "t_line_a_04_03", "t_line_a_05_00", "t_line_a_05_01",
    "t_line_a_06_00", "t_line_a_06_01", "t_line_a_07_00", "t_line_a_07_01", "t_line_a_08_00", "t_line_a_08_01",
    "t_line_a_09_00", "t_line_b_00_00", "t_line_b_01_00", "t_line_b_01_01", "t_line_b_02_00", "t_line_b_02_01",
    "t_line_b_03_00", "t_line_b_04_00", "t_line_c_00_00", "t_line_c_01_00", "t_line_c_02_00", "t_line_c_02_01",
    "t_line_c_03_00", "t_line_c_03_01", "t_line_c_04_00", "t_line_c_04_01", "t_line_c_05_00", "t_line_c_05_01",
    "t_line_c_06_00"};
// The tree's line textures and masks, with and without the extra route.
inline constexpr const char* kStageMapLineTextures[] = {
    "ui_story_stage_tree_line_00_00.dds", "ui_story_stage_tree_line_00_01.dds",
    "ui_story_stage_tree_line_mask_00_00.dds", "ui_story_stage_tree_line_mask_00_01.dds"};
std::vector<StageWidgetLayoutFile> stageMapLayoutFiles();

// The another-battle view "anotherbattle_l_top_00" ("in" 0-10, "loop"
// 10-40, "out" 40-50; "t_bg_stage_00", "m_name_place_00", "n_attach_map"
// at kAnotherBattleMapAnchor, and references to the stage map's unlock
// panel, stage panel and thumbnail, the detail header and the rank record
// "com_g_info_difficulty_01", right of the page's list), and that record
// (its header and rows are the stage map's files).
inline constexpr float kAnotherBattleMapAnchor[2] = {1200.0f, 610.0f};
std::vector<StageWidgetLayoutFile> anotherBattleLayoutFiles();
// Two map background pictures of the sample tree's another-battle stages.
inline constexpr const char* kAnotherBattleBackgrounds[] = {"ui_anotherbattle_map_bg_00.dds",
                                                            "ui_anotherbattle_map_bg_01.dds"};

} // namespace ovn::test

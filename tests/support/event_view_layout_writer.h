#pragma once
// The D2a layouts of the 2D events' views, in the binary form: the theater
// screen frame "event_g_frame_00.d2b" with its part "event_p_frame_00.d2b"
// (the part's depth, blend and mask objects), and a small message window.
// The sample tree, the view tests and the message fuzz target's seeds use
// them.

#include <cstdint>
#include <vector>

namespace ovn::test {

// "in" 0-10, "loop" 10-40, "out" 40-50; a reference to "event_p_frame_00"
// shown over the whole timeline.
std::vector<std::uint8_t> writeTheaterFrameLayout();
// "loop" 0-30; the frame objects "t_frame_00", "t_frame_add_00" to
// "t_frame_add_05", "t_num_0N_right_anim" and "t_num_0N_left_anim" (N 0 to
// 2) and the masks "t_mask_num_0N_right" and "t_mask_num_0N_left", each
// clear, with a depth key and a blend key 1 at frame 0.
std::vector<std::uint8_t> writeTheaterFramePartLayout();
// "in" 0-10, "loop" 10-20, "out" 20-30; the message object textName (an
// empty text) shown for 40 frames.
std::vector<std::uint8_t> writeMessageWindowLayout(const char* textName);
// The events' prompt "com_l_skip_00.d2b": "in" 0-10, "loop" 10-20, "out"
// 20-30, with references to its two prompts "com_p_skip_00" and
// "com_p_skip_auto_00" shown over the whole timeline.
std::vector<std::uint8_t> writeSkipPromptLayout();
// The skip prompt "com_p_skip_00.d2b" at the screen's top right (a dark
// plate, the key picture "t_key_00", a texture object without a file: the
// game gives it the key-help sheet, and the text "m_skip_00" right of it)
// and the fast-forward prompt "com_p_skip_auto_00.d2b" (the arrow picture
// "t_arrow_00" right of them, showing kFastForwardArrowTexture), each "in"
// 0-10, "loop" 10-20, "out" 20-30.
std::vector<std::uint8_t> writeSkipPromptPartLayout();
std::vector<std::uint8_t> writeFastForwardPromptPartLayout();
inline constexpr const char* kFastForwardArrowTexture = "com_skip_arrow_00";
// The fast-forward arrow's sheet (".dds", 32 x 32 RGBA): 2 x 2 cells of
// 16 x 16, the first three a white double arrow pointing right whose second
// head grows from cell to cell, the fourth clear.
std::vector<std::uint8_t> writeFastForwardArrowPicture();
// The boss-appearance caption "hud_btl_chara_appear_00.d2b": "in" 0-10,
// "in_stay" 10-20, "fix_loop" 20-50; its message objects (the class,
// nickname, warning, name, boss name and sub-line texts and their shadows)
// and its pictures (the band, its light and the boss icon, textures without
// a file), all shown for 60 frames.
inline constexpr const char* kEncounterCaptionTexts[] = {
    "m_class_text_00",      "m_class_text_01",        "m_class_shadow_00",   "m_caption_text_00",
    "m_caption_shadow_00",  "m_warning_text_00_anim", "m_warning_shadow_00", "m_name_text_up_00",
    "m_name_shadow_up_00",  "m_text_small_00_anim",   "m_name_text_up_01",   "m_name_shadow_up_01",
    "m_name_text_under_00", "m_name_shadow_under_00", "m_text_small_01_anim", "m_boss_text_00",
    "m_boss_shadow_00",
};
inline constexpr const char* kEncounterCaptionPictures[] = {"t_band_under_00", "t_band_under_light_00_anim",
                                                            "t_boss_icon_00"};
std::vector<std::uint8_t> writeEncounterCaptionLayout();

}  // namespace ovn::test

#pragma once
// The D2a layouts of the tutorial pages, in the binary form: the backdrop
// "tutorial_l_com_00.d2b" ("in" 0-10, "out" 10-20) with its group
// "tutorial_g_main" at (kTutorialBackdropX, 0); the page "tutorial_g_main.d2b"
// ("in", "out", "loop", "change_next" 30-40, "change_back" 40-50) with its
// root group "n_all" holding the window "t_bg_00" (kTutorialWindow*), the
// pictures "t_image" and "t_img_00", the texts "m_title_00", "m_text_00"
// (glyphs kTutorialBodyTextSize units, lines broken within the window's
// right part from kTutorialBodyX), "m_keyhelp", the three caption groups
// "n_image_text_01".."03" with "m_image_text_01".."03" under the picture's
// corner "n_image_00", and the group "tutorial_g_page_00", which holds two
// side arrows "com_p_cursor_side_00" ("loop", "loop_passive", "active_1",
// "to_loop", "to_passive", "active": the screens' common side arrow, the
// picture kSideArrowPicture pointing right, the page before's mirrored),
// the counter "tutorial_p_page_00" ("m_page_00", "m_page_01", the change
// labels) and "m_page_slash". The sample tree and the tests use them.

#include <cstdint>
#include <vector>

#include "tests/support/theater_layout_writer.h"

namespace ovn::test {

// The common side arrow's picture (a pointer to the right, white, tinted
// by its layouts).
inline constexpr const char* kSideArrowPicture = "ui_com_cursor_side_00_00";
inline constexpr float kTutorialBackdropX = 12.0f;
// The page's window, relative to "n_all" (with the backdrop's x, centred on
// the screen), and the picture at its left (16:9).
inline constexpr float kTutorialWindowX = 216.0f;
inline constexpr float kTutorialWindowY = 150.0f;
inline constexpr float kTutorialWindowWidth = 1464.0f;
inline constexpr float kTutorialWindowHeight = 780.0f;
inline constexpr float kTutorialPictureWidth = 720.0f;
inline constexpr float kTutorialPictureHeight = 405.0f;
inline constexpr float kTutorialBodyX = kTutorialWindowX + 40.0f + kTutorialPictureWidth + 40.0f;
// The body's glyph size (its position's w and h channels).
inline constexpr float kTutorialBodyTextSize = 32.0f;
inline constexpr std::uint32_t kTutorialChangeStart = 30;
inline constexpr std::uint32_t kTutorialChangeEnd = 40;

std::vector<TheaterLayoutFile> tutorialLayoutFiles();

}  // namespace ovn::test

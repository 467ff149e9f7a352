#pragma once
// The D2a layouts of the tutorial pages, in the binary form: the backdrop
// "tutorial_l_com_00.d2b" ("in" 0-10, "out" 10-20) with its frame
// "tutorial_g_main" at (kTutorialBackdropX, 0); the page "tutorial_g_main.d2b"
// ("in", "out", "loop", "change_next" 30-40, "change_back" 40-50) with its
// root "n_all", pictures "t_image" and "t_img_00", texts "m_title_00",
// "m_text_00" (kTutorialBodyWidth x kTutorialBodyHeight), "m_keyhelp", the
// three captions "n_image_text_01".."03" with "m_image_text_01".."03" and the
// group "tutorial_g_page_00", which holds two side arrows
// "com_p_cursor_side_00" ("loop", "loop_passive", "active_1"), the counter
// "tutorial_p_page_00" ("m_page_00", "m_page_01", the change labels) and
// "m_page_slash". The sample tree and the tests use them.

#include <cstdint>
#include <vector>

#include "tests/support/theater_layout_writer.h"

namespace ovn::test {

inline constexpr float kTutorialBackdropX = 12.0f;
inline constexpr float kTutorialBodyWidth = 800.0f;
inline constexpr float kTutorialBodyHeight = 300.0f;
inline constexpr std::uint32_t kTutorialChangeStart = 30;
inline constexpr std::uint32_t kTutorialChangeEnd = 40;

std::vector<TheaterLayoutFile> tutorialLayoutFiles();

}  // namespace ovn::test

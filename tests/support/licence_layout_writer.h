#pragma once
// The licence page's layouts in the binary form (.d2b): the window
// "gallery_l_copyright_00" ("in" 0-10, "loop" 10-40, "out" 40-50) holding
// the text box "com_g_textbox_00" ("in" 0-10, "out" 10-20) with the text
// "m_contents_00" (a message in glyphs of kLicenceTextSize in a window of
// kLicenceContentsWidth x kLicenceContentsHeight, made to shrink into it), the top of the contents "n_pos_contents" at
// kContentsTop, the scroll bar's place "n_attach_scrollbar" and the
// backgrounds "t_bg_00" and "t_base_00". The scroll bar is the list
// window's "com_p_scrollbar_00" (list_layout_writer.h).

#include <vector>

#include "tests/support/menu_layout_writer.h"

namespace ovn::test {

inline constexpr float kLicenceContentsTop = 180.0f;
inline constexpr float kLicenceContentsWidth = 1400.0f;
inline constexpr float kLicenceContentsHeight = 680.0f;
// The contents' glyph size (their position's w and h).
inline constexpr float kLicenceTextSize = 28.0f;
inline constexpr float kLicenceScrollBarX = 1660.0f;
inline constexpr float kLicenceScrollBarY = 190.0f;

std::vector<MenuLayoutFile> licenceLayoutFiles();

}  // namespace ovn::test

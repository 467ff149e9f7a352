#pragma once
// The help bar's three layouts (D2AScrollInfo): the caption part
// "com_p_caption_00.d2b" (the caption text, the two lines under it and the
// icon kCaptionIconPicture before it, at the top of a 1920 x 1080 screen), the underbar part
// "com_g_underbar_00.d2b" (its two bars, 72 units high at the screen's
// bottom: the whole width's, nine-sliced with borders of 4, and the short
// one under the key help alone, which grows leftwards from the right edge;
// the animated line at their top whose alpha the message takes; and the
// key help's reference 40 units left of the right edge, on the line that
// centres a text of size 32 in the bars) and the key help inside it,
// "com_p_keyhelp_underbar_00.d2b" (its text "m_msg_00" in font 1,
// right-aligned on the reference). The texts are near white. Both parts
// play "in" over frames 0 to 10, then "loop" to 40.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct HelpBarLayoutFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// The caption's icon picture (a texture name without its extension): an
// emblem, drawn 48 units square before the caption.
inline constexpr const char* kCaptionIconPicture = "ui_com_icon_caption_00_00";

// The three files; the bars show barPicture (a texture name without its
// extension, a picture of 16 x 64 texels; empty: none).
std::vector<HelpBarLayoutFile> helpBarLayoutFiles(const std::string& barPicture);

}  // namespace ovn::test

#pragma once
// The help bar's three layouts (D2AScrollInfo): the caption part
// "com_p_caption_00.d2b" (the caption text, the two lines under it and the
// icon before it, at the top of a 1920 x 1080 screen), the underbar part
// "com_g_underbar_00.d2b" (its two bars, the first nine-sliced with borders
// of 4, the animated frame whose alpha the message takes, and the key
// help's reference 40 units left of the right edge, at y 1040) and the key
// help inside it, "com_p_keyhelp_underbar_00.d2b" (its text "m_msg_00" in
// font 1, right-aligned on the reference). Both parts play "in" over frames 0 to 10, then "loop" to 40.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct HelpBarLayoutFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

// The three files; the bars show barPicture (a texture name without its
// extension; empty: none).
std::vector<HelpBarLayoutFile> helpBarLayoutFiles(const std::string& barPicture);

}  // namespace ovn::test

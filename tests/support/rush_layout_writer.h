#pragma once
// The rush HUD's layouts in the binary D2a form: "hud_l_rush_00.d2b"
// refers to the main part "hud_g_rush_00" (with the key icon "t_icon_00"
// and the two flash layouts "hud_g_rush_flash_00" and "..._01", each over
// "hud_p_rush_flash_00"), the message "hud_p_rush_msg_00" ("m_rush_00"),
// the cursor "hud_p_rush_cursor_00", three each of "hud_p_rush_cyber_00"
// and "hud_p_rush_cyber_01", and the gauge "hud_p_showdown_gauge_00",
// whose needle "n_percent_move" has x keys at 110, 159 and 220.
//
// Labels run 10 frames each in the order the parts name them, except the
// cursor's "in" (cursorIntro frames) and the gauge's, which lie over the
// needle's keys: "in" 100-110, "loop" 110-150, "flash_blue" 150-180,
// "flash_red" 180-210, "out" 210-225.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct RushLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

inline constexpr std::uint32_t kRushCursorIntroFrames = 15;

std::vector<RushLayoutFile> rushLayoutFiles(std::uint32_t cursorIntro = kRushCursorIntroFrames);

}  // namespace ovn::test

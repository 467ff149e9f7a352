#pragma once
// The battle HUD's banner layouts in the binary D2a form, each under its
// own file name: the mission, conquer, target, victory and game-over
// banners (each a third of a second "in", a second of "loop" and a third
// of a second "out") with the text objects, colour targets and child
// layouts their panel writes, and the child layouts: the flash, the two
// target effects, the battle icon (its labels "none", "loop_ag",
// "loop_boss", "loop_target", "loop_escort") and the two effect squares.
// The colour targets show "sys_white"; every text starts empty.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct BannerLayoutFile {
  std::string name;  // "hud_p_principal_info_mission_00.d2b", ...
  std::vector<std::uint8_t> bytes;
};

std::vector<BannerLayoutFile> principalInfoLayoutFiles();

}  // namespace ovn::test

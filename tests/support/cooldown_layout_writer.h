#pragma once
// The active-skill cool-down gauge's layouts in the binary D2a form: the
// gauge "hud_g_cooldown_00_00.d2b" (the selector's) or
// "hud_g_cooldown_01_00.d2b" (the player panel's), each with its two
// additive objects and two references to the child layouts
// "hud_p_gauge_cooldown_00_00.d2b" and "hud_p_gauge_cooldown_01_00.d2b",
// which hold the two gauge objects. The timelines run 240 frames, past the
// ready flash's last frame 230.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct CooldownLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The two gauges' layouts and the two child layouts.
std::vector<CooldownLayoutFile> cooldownLayoutFiles();

}  // namespace ovn::test

#pragma once
// The active-skill cool-down gauge's layouts in the binary D2a form: the
// gauge "hud_g_cooldown_00_00.d2b" (the selector's) or
// "hud_g_cooldown_01_00.d2b" (the player panel's), each with its two
// additive objects and two references to the child layouts
// "hud_p_gauge_cooldown_00_00.d2b" and "hud_p_gauge_cooldown_01_00.d2b",
// which hold the two gauge objects. The timelines run 240 frames, past the
// ready flash's last frame 230.
//
// What a player sees, about the icon's centre: from frame 140 (just used)
// to 220 (ready) a dark veil over the icon whose top sinks to its foot,
// a bright line on that top and a ring about the icon, in the gauge's
// colour; from 220 to 230 a glow over the icon and a ring swelling out of
// it, fading.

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

// The pictures they show (bare names; the files add ".dds"): the veil, a
// dark disc fading at its rim; the ring; the glow, a white soft disc.
inline constexpr const char* kCooldownVeilPicture = "ui_hud_gauge_cooldown_veil_00_00";
inline constexpr const char* kCooldownRingPicture = "ui_hud_gauge_cooldown_ring_00_00";
inline constexpr const char* kCooldownFlashPicture = "ui_hud_gauge_cooldown_glow_00_00";
std::vector<CooldownLayoutFile> cooldownPictureFiles();

}  // namespace ovn::test

#pragma once
// The player panel's layouts in the binary D2a form: the panel
// "hud_l_player_gauge_00.d2b" with its three gauge layouts and their key
// helps and message, each under its own file name. The panel's origin
// object "n_top_player" stands at kPlayerPanelOrigin on frame 0; every
// object a gauge writes carries a key at the frame the gauge writes it,
// so that its values can be read back.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr float kPlayerPanelOrigin[2] = {180.0f, 880.0f};
// The HP gauge's track (x, y, w, h) and its bar's picture, a plate whose
// clear border ends the bar.
inline constexpr float kPlayerPanelHpBar[4] = {40.0f, 978.0f, 282.0f, 16.0f};
inline constexpr const char* kPlayerPanelHpFill = "ui_hud_player_gauge_hp_00";
// The drive gauge's track, over the panel's drive background (the gauge
// moves its bar 200 units from empty to full), and its bar's picture.
inline constexpr float kPlayerPanelDriveBar[4] = {40.0f, 1000.0f, 200.0f, 10.0f};
inline constexpr const char* kPlayerPanelDriveFill = "ui_hud_player_gauge_drive_00";
// The ultimate gauge's dial: its centre (x, y), where the gauge plays its
// full glow (the panel's origin less (100, 26)), and its radius. Its two
// needles (the long "n_rot_anim_150x160", the short "n_rot_anim_135x122")
// point up and left when it is empty (-95 and -116 degrees) and right
// when it is full (0); its face and the ring a full gauge lights are
// pictures of their own.
inline constexpr float kPlayerPanelDial[3] = {kPlayerPanelOrigin[0] - 100.0f, kPlayerPanelOrigin[1] - 26.0f, 50.0f};
inline constexpr const char* kPlayerPanelDialFace = "ui_hud_player_gauge_ultimate_00";
inline constexpr const char* kPlayerPanelDialFull = "ui_hud_player_gauge_ultimate_01";
// The class icon's picture, an atlas of the eight class icons in 4 x 2
// cells in the order the panel picks them by class (saber, archer,
// lancer, rider above; assassin, caster, berserker, ruler below), and
// its UVs in the layout (the first cell, which a hero without a class
// keeps).
inline constexpr const char* kPlayerPanelClassIcons = "ui_hud_class_icon_00_00";
inline constexpr std::int32_t kPlayerPanelClassCells[8] = {0, 2, 4, 6, 3, 1, 5, 7};
inline constexpr float kPlayerPanelClassUv[4] = {0.0f, 0.0f, 0.25f, 0.5f};

// The effect packages of the panel's resident group "PlayerHUDEffect".
inline constexpr const char* kPlayerPanelEffects[12] = {
    "xu_drivegage_000_00", "xu_drivegage_000_01", "xu_drivegage_000_02", "xu_drivegage_000_03",
    "xu_drivegage_001_00", "xu_drivegage_001_01", "xu_drivechara_000_00", "xu_hougugage_000_00",
    "xu_hougugage_000_01", "xu_hougugage_000_02", "xu_hougugage_000_03", "xu_button_000_00"};
// The panel's background and cool-down panel textures.
inline constexpr const char* kPlayerPanelTextures[2] = {"ui_hud_player_bg_00_00.dds", "ui_hud_askill_info_00_00.dds"};

struct PlayerPanelFile {
  std::string name;  // "hud_l_player_gauge_00.d2b", ...
  std::vector<std::uint8_t> bytes;
};

// withOrigin false leaves "n_top_player" out of the panel.
std::vector<PlayerPanelFile> playerPanelLayoutFiles(bool withOrigin = true);

}  // namespace ovn::test

#pragma once
// The boss part gauges' layouts in the binary D2a form: the window
// "hud_l_boss_gauge_00.d2b" ("in", "loop", "out") with two references to
// the gauge "hud_g_boss_gauge_00.d2b" (the same labels; the name
// "m_name_boss_00" at glyph size kBossGaugeNameSize, its plate
// "t_bg_name_00", the icon "t_icon_boss_00" and a reference to the bar),
// and the bar "hud_p_boss_gauge_00.d2b" ("in", "in_flash", "loop_flash",
// "out_flash", "stop") with the bar, damage band and frame-end objects.
// Every label is 10 frames long. And "hud_enemy_gage_hp.d2b", the single
// boss gauge's and the team gauges' layout ("t_hp" over the plate "t_hp_bg",
// "m_name"; "in" to frame 15, "loop" to 155, "out" to 170).

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr float kBossGaugeNameSize = 24.0f;

struct BossGaugeLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<BossGaugeLayoutFile> bossGaugeLayoutFiles();

}  // namespace ovn::test

#pragma once
// The support cut-in's layout "hud_p_support_cutin_00.d2b" in the binary
// D2a form: a third of a second "in", a second of "loop" and a third of a
// second "out" (frames 0-10, 10-40, 40-50 at 30 frames a second), the icon
// object "t_chara_00" (showing "sys_white" until the panel sets the icon)
// and the empty texts "m_mission_00", "m_mission_01" and
// "m_mission_shadow_00".

#include <cstdint>
#include <vector>

namespace ovn::test {

std::vector<std::uint8_t> writeSupportCutInLayout();

}  // namespace ovn::test

#pragma once
// The chain-combo HUD's counter layouts in the binary D2a form: the combo
// counter "hud_g_counter_combo_00.d2b" with its unit text
// "m_combo_unit_00" and the number layout "hud_p_combo_num_00.d2b"
// ("m_num_combo_00"), and the skill-kill counter
// "hud_g_counter_skill_kill_00.d2b" with "hud_p_skill_kill_num_00.d2b"
// ("m_num_skill_kill_00"). Each counter's labels are 10 frames long, in the
// order "in", "loop", "count", "out", "instant_in".

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct CounterLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<CounterLayoutFile> counterLayoutFiles();

}  // namespace ovn::test

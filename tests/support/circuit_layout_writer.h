#pragma once
// The layouts of the composite widgets and the install-skill circuit in the
// binary form. Every object has its position and colour channels keyed at
// frame 0 (textures also their UVs), so the setters of the game reach
// them; layouts hold their labels as stated, references load the files of
// their names.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using LayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// "com_g_day_counter_00.d2b": "in" 0-10, "loop" 10-40; the messages
// "m_number_00", "m_number_00_us", "m_days_00", "m_days_00_us".
std::vector<std::uint8_t> dayCounterLayout();

// "com_g_deco_window_00.d2b" ("in" 0-10, "loop" 10-40, "out" 40-50) with
// the references "com_p_deco_delta_01" (the same labels) and the four
// circuits "com_p_deco_circuit_left_00", "_left_01", "_right_00",
// "_right_01" ("loop_A" 0-20, "loop_B" 20-40).
LayoutFiles decoWindowLayoutFiles();

}  // namespace ovn::test

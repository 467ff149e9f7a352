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

// The install-skill circuit slot "basecamp_g_circuit_slot_00.d2b": the
// plate's labels "to_catch" 0-5, "loop_catch" 5-15, "add_slot" 15-20,
// "loop_active" 20-30, "loop_disable" 30-40; "n_attach_icon" at (4, 8,
// 64, 64), "n_icon_anim" at (10, 20, 30, 40) and the references
// "basecamp_p_circuit_slot_00" (the mark: "open_slot" 0-5, "loop_passive"
// 5-15, "loop_active" 15-25, "loop_disable" 25-35), "com_p_icon_iskill_00"
// (the list layouts' skill slot), "basecamp_p_keyhelp_00" ("t_key_mark_00",
// "m_msg_00"), "basecamp_p_boost_00" ("t_number_00" to "_02", "n_up"),
// "basecamp_p_detail_iskill_00" ("m_msg_00"), each "in" 0-10, "loop"
// 10-40, "out" 40-50, and "com_g_cursor_00" (the list layouts' cursor),
// placed over a 96-unit socket: the icon in its middle, the name under
// it, the boost and the key mark above it (both shown in their "loop"),
// the cursor over it.
LayoutFiles circuitSlotLayoutFiles();

// The circuit "basecamp_g_circuit_00.d2b" ("loop" 0-60) with the slot
// files above and its references, in order: per slot k (0 to 7)
// "basecamp_p_circuit_main0k_00" (the frame flash: "to_active" 0-5,
// "loop_active" 5-15, "to_passive" 15-20; "t_active_flash_00") and
// "basecamp_p_circuit_main0k_01" (the socket: "open_slot" 0-5,
// "loop_passive" 5-15, "to_active" 15-20, "loop_active" 20-30,
// "to_passive" 30-35, "loop_disable" 35-45; "t_active_00" and the circle
// "basecamp_p_eff_circle_00": "loop_active" 0-10, "t_eff_circle_00"); per
// connection k (0 to 6) "basecamp_p_circuit_sub0k_00" (the flash's labels;
// "t_circuit_sub_flash_00", "t_circuit_connect_flash_00") and
// "basecamp_p_circuit_sub0k_01" (the line: "open_connect" 0-5,
// "loop_passive" 5-15, "to_active" 15-20, "loop_active" 20-30,
// "to_passive" 30-35, "to_disable" 35-40, "loop_disable" 40-50;
// "t_connect_active_00", "t_active_00"); then the slots (slots fewer than
// 8 leave the last ones out) and seven "basecamp_g_eff_cyber_00"
// ("to_active" 0-10, with "basecamp_p_eff_cyber_00" of the same label).
// The sockets stand in two rows of four (the second back from right to
// left), each connection between its two sockets, in about 700 x 440
// units; the parts are coloured boxes the widget tints, the flashes clear
// at rest, a locked socket dark.
LayoutFiles circuitLayoutFiles(int slots = 8);

}  // namespace ovn::test

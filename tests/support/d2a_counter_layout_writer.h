#pragma once
// Number-widget layouts in the binary D2a form.
//
// The digit part: labels "up" 0-10, "down" 10-20, "place_up" 20-30 and
// "place_down" 30-40; the front faces "t_01", "t_waku_01" and the back
// faces "t_b_01", "t_waku_b_01", shown from frame 0 to 35, so a digit
// resting on the end of "place_down" is hidden.
//
// The eight-place number: the texture objects "t_suji_1" to "t_suji_8"
// over a timeline of 70 frames with the labels of the colour number
// ("murasaki", "grey", "white", "yellow", "black", "orange",
// "orange_flash") 10 frames each from frame 0, and of the flash number
// ("loop" 0-10, "flash_loop" 10-20).

#include <cstdint>
#include <vector>

namespace ovn::test {

std::vector<std::uint8_t> digitCounterLayout();
std::vector<std::uint8_t> colourNumberLayout();
std::vector<std::uint8_t> flashNumberLayout();

}  // namespace ovn::test

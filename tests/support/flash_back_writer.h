#pragma once
// The flash-back's files: its layout "he_flashback_10times.d2b", whose one
// reference names the sub-layout "he_flashback_10" (its own file, not
// bound to the parent's frame), with the ten picture slots "t_pic_N" and
// "t_pic_N_eff" and the labels "in" (frames 0-10), "fls1" to "flsN" (each
// 10 frames after the one before) and "out" (the 10 frames after the last
// "fls"); and the picture lists the event commands give.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct FlashBackFiles {
  std::vector<std::uint8_t> layout;     // "he_flashback_10times.d2b"
  std::vector<std::uint8_t> subLayout;  // "he_flashback_10.d2b"
};

// A layout with "fls1" to "fls<flsLabels>" (0 to 10).
FlashBackFiles writeFlashBackFiles(std::int32_t flsLabels = 10);

// The names joined by separator (a blank or a tab), as an event gives them.
std::string flashBackList(const std::vector<std::string>& names, char separator = ' ');

}  // namespace ovn::test

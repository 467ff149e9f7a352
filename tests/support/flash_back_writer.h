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
// The game's scene of pictures pictures (1 to 10): "in" (frames 0-15), one
// "fls" label of 30 frames a picture, "out" (15 frames); over a shade that
// darkens the screen through "in" and clears through "out", picture n
// stands in the middle of the 1920 x 1080 screen (1120 x 630) during its
// "fls" label only, its "_eff" slot over it faintly.
FlashBackFiles writeFlashBackScene(std::int32_t pictures);

// The names joined by separator (a blank or a tab), as an event gives them.
std::string flashBackList(const std::vector<std::string>& names, char separator = ' ');

}  // namespace ovn::test

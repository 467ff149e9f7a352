// road_frame_check: compares a frame the game's program captured with its
// stored image (tests/support/expected_image.h: its tolerance, and on a
// failure the picture and a difference image in $TMPDIR or /tmp), and checks
// that the frame shows more than its background (at least 2% of its pixels
// differ from it).
//
//   road_frame_check NAME FRAME.png [X,Y,W,H]
//
// A rectangle, when given, is made black in the frame before both checks: a
// part whose look follows the loads' timing, not the road. OVN_UPDATE_IMAGES=1
// rewrites the stored image NAME from the frame (so blanked). Exit
// code 0 when both hold, 1 otherwise (the reason on standard error), 2 on a
// bad command line.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/window/png.h"
#include "tests/support/expected_image.h"

int main(int argc, char** argv) {
  unsigned x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  if ((argc != 3 && argc != 4) ||
      (argc == 4 && std::sscanf(argv[3], "%u,%u,%u,%u%c", &x, &y, &w, &h, &end) != 4)) {
    std::fprintf(stderr, "usage: %s NAME FRAME.png [X,Y,W,H]\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  platform::window::Picture frame;
  if (!platform::window::readPng(argv[2], &frame)) {
    std::fprintf(stderr, "%s: cannot read the frame %s\n", name.c_str(), argv[2]);
    return 1;
  }
  // The rectangle, cut to the frame.
  for (std::uint64_t row = y; row < std::uint64_t{y} + h && row < frame.height; ++row) {
    for (std::uint64_t column = x; column < std::uint64_t{x} + w && column < frame.width; ++column) {
      std::uint8_t* pixel = frame.rgba.data() + (row * frame.width + column) * 4;
      pixel[0] = pixel[1] = pixel[2] = 0;
      pixel[3] = 0xFF;
    }
  }
  bool good = true;
  const double share = ovn::test::offBackgroundShare(frame);
  if (share < 0.02) {
    std::fprintf(stderr, "%s: only %.2f%% of the frame's pixels differ from its background (%s)\n", name.c_str(),
                 share * 100.0, argv[2]);
    good = false;
  }
  const ::testing::AssertionResult match = ovn::test::matchesExpectedImage(name, frame);
  if (!match) {
    std::fprintf(stderr, "%s\n", match.message());
    good = false;
  }
  return good ? 0 : 1;
}

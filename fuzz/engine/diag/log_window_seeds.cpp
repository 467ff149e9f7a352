// Seeds of the log-window fuzz target: a ring of four with five prints, a
// scroll back, a coloured line, a window of height 170 and font size 24
// drawn, and a font size of 0 and a height past the ring drawn.
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(log_window) {
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back({4, 0, 1, 0, 'a', 0, 1, 0, 'b', 0, 1, 0, 'c', 0, 1, 0, 'd', 0, 1, 0, 'e', 4, 1, 0, 0, 0, 9});
  seeds.push_back({32, 1, 0xC0, 0xFF, 0, 0xFF, 0, 3, 0, 'z', 5, 4, 0x00, 0x0A, 4, 0x50, 0x05, 6, 4, 0xC0, 0, 9, 3});
  seeds.push_back({8, 6, 0, 9, 5, 4, 0x00, 0x10, 3, 9, 6, 2, 9, 7, 20, 9});
  return seeds;
}

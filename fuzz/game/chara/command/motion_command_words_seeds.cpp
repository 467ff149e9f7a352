#include <cstring>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed wordsSeed(std::uint8_t tracks, const std::vector<std::int32_t>& words) {
  ovn::fuzz::Seed seed(1 + words.size() * 4);
  seed[0] = tracks;
  if (!words.empty()) std::memcpy(seed.data() + 1, words.data(), words.size() * 4);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(motion_command_words) {
  // MOTION (no name), LOOPLABEL 1 x3, FRAMEWAIT 0.5, GOTO 1; WAIT, BREAK,
  // COMBO_NEXT, STOP.
  const std::vector<std::int32_t> flow = {1, 5, 0, 0, 1, 0, -1000, 62, 2, 1, 3, 19, 1, 500, 13, 1, 1,
                                          14, 0, 95, 0, 49, 0, 44, 0};
  // LANDCANCEL, HITBRANCHSET, an unknown id, a count past the stream.
  const std::vector<std::int32_t> odd = {39, 1, 7, 52, 3, 9, 0, 16, 300, 0, 19, 40, 1};
  // Every command id with the words its longest layouts read (w0 a time at
  // once, then small values), spread over the sixteen tracks.
  std::vector<std::int32_t> every;
  for (std::int32_t id = 0; id < 126; ++id) {
    every.push_back(id);
    every.push_back(28);
    every.push_back(-1000);
    for (std::int32_t w = 1; w < 28; ++w) every.push_back(w % 5 == 0 ? 1500 : w % 3);
  }
  return {wordsSeed(1, flow), wordsSeed(3, flow), wordsSeed(2, odd), wordsSeed(16, {}), wordsSeed(16, every)};
}

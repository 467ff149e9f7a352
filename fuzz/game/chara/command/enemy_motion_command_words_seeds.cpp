#include <cstring>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed wordsSeed(const std::vector<std::int32_t>& words) {
  ovn::fuzz::Seed seed(words.size() * 4);
  if (!words.empty()) std::memcpy(seed.data(), words.data(), words.size() * 4);
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(enemy_motion_command_words) {
  // MOTION 0 looping, LOOPLABEL 1 x3, FRAMEWAIT 0.5, GOTO 1, COMBO_LOOP_START
  // 2 x2, COMBO_LOOP 2, WAIT, BREAK, STOP.
  const std::vector<std::int32_t> flow = {1,  4, 0, 1, 0, -1000, 62, 2, 1, 3, 19, 1, 500, 13, 1, 1,
                                          51, 2, 2, 2, 50, 1, 2, 14, 0, 95, 0, 44, 0};
  // LANDCANCEL, HITBRANCHSET, an unknown id, GOTO past the labels, a count
  // past the list.
  const std::vector<std::int32_t> odd = {39, 1, 7, 52, 2, 9, 0, 300, 0, 13, 1, 40, 19, 40, 1};
  // Every command id with small words (the first a time at once).
  std::vector<std::int32_t> every;
  for (std::int32_t id = 0; id < 126; ++id) {
    every.push_back(id);
    every.push_back(28);
    every.push_back(-1000);
    for (std::int32_t w = 1; w < 28; ++w) every.push_back(w % 5 == 0 ? 1500 : w % 3);
  }
  return {wordsSeed(flow), wordsSeed(odd), wordsSeed({}), wordsSeed(every)};
}

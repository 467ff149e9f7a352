#include "game/save/playable_chara.h"

#include <iterator>

namespace vask {

bool isAdditionalCharaId(std::int32_t id) { return id == kAdditionalCharaId; }

std::int32_t additionalCharaIdAt(std::int32_t index) { return index == 0 ? kAdditionalCharaId : -1; }

bool isPlayableCharaId(std::int32_t id) { return (id >= 1 && id <= 17) || (id >= 21 && id <= 30); }

namespace {

// The playable index of each id from 0 to 30, -1 for none. The records of
// a character are looked up by id for every field they hold, so the index
// is one bounded read rather than a chain of range tests.
constexpr std::int8_t kIndexOfId[31] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                        15, 26, -1, -1, -1, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

}  // namespace

std::int32_t playableCharaIndex(std::int32_t id) {
  return static_cast<std::uint32_t>(id) < std::size(kIndexOfId) ? kIndexOfId[id] : -1;
}

std::int32_t playableCharaIdAt(std::int32_t index) {
  if (index >= 0 && index <= 15) return index + 1;
  if (index >= 16 && index < kPlayableCharaCount - 1) return index + 5;
  return index == kPlayableCharaCount - 1 ? kAdditionalCharaId : -1;
}

}  // namespace vask

#include "game/save/playable_chara.h"

namespace vask {

bool isAdditionalCharaId(std::int32_t id) { return id == kAdditionalCharaId; }

bool isPlayableCharaId(std::int32_t id) { return (id >= 1 && id <= 17) || (id >= 21 && id <= 30); }

std::int32_t playableCharaIndex(std::int32_t id) {
  if (id >= 1 && id <= 16) return id - 1;
  if (id >= 21 && id <= 30) return id - 5;
  return id == kAdditionalCharaId ? kPlayableCharaCount - 1 : -1;
}

std::int32_t playableCharaIdAt(std::int32_t index) {
  if (index >= 0 && index <= 15) return index + 1;
  if (index >= 16 && index < kPlayableCharaCount - 1) return index + 5;
  return index == kPlayableCharaCount - 1 ? kAdditionalCharaId : -1;
}

}  // namespace vask

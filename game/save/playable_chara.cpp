#include "game/save/playable_chara.h"

namespace vask {

bool isAdditionalCharaId(std::int32_t id) { return id == kAdditionalCharaId; }

bool isPlayableCharaId(std::int32_t id) { return (id >= 1 && id <= 17) || (id >= 21 && id <= 30); }

}  // namespace vask

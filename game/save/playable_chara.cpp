#include "game/save/playable_chara.h"

namespace vask {

bool isAdditionalCharaId(std::int32_t id) { return id == kAdditionalCharaId; }

}  // namespace vask

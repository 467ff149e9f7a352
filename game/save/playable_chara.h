#pragma once
// The playable characters of the save data: which character numbers the
// user data keeps records for.
//
// The playable characters are 1 to 16, 21 to 30 and the additional
// character 17 (ids 18 to 20 are not playable).

#include <cstdint>

namespace vask {

// The additional character is character 17.
inline constexpr std::int32_t kAdditionalCharaId = 17;

// True only for the additional character.
bool isAdditionalCharaId(std::int32_t id);
// True for the 27 playable ids.
bool isPlayableCharaId(std::int32_t id);

}  // namespace vask

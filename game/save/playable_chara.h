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
// The additional character table holds one id: 17 at index 0; -1 for any
// other index.
std::int32_t additionalCharaIdAt(std::int32_t index);
inline constexpr std::int32_t kPlayableCharaCount = 27;
// The roster of playable characters: its length and the id at an index.
constexpr std::int32_t playableCharaCount() { return kPlayableCharaCount; }

// True for the 27 playable ids.
bool isPlayableCharaId(std::int32_t id);
// The playable index of an id: 1-16 are 0-15, 21-30 are 16-25 and the
// additional character 17 is 26 (per-character data is kept in this order);
// -1 for any other id.
std::int32_t playableCharaIndex(std::int32_t id);
// The id at a playable index; -1 outside 0-26.
std::int32_t playableCharaIdAt(std::int32_t index);

}  // namespace vask

#pragma once
// The playable characters of the save data: which character numbers the
// user data keeps records for.
//
// So far the test of the additional character; the table of the playable
// characters joins it with the user-data image.

#include <cstdint>

namespace vask {

// The additional character is character 17.
inline constexpr std::int32_t kAdditionalCharaId = 17;

// True only for the additional character.
bool isAdditionalCharaId(std::int32_t id);

}  // namespace vask

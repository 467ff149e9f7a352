#pragma once
// The game's achievement unlocks through the store's achievement service
// (jux::userservice::SteamAchievement): numbers 0 to 43; any other number,
// or no service, is ignored.
//
// Threads: the main thread (the service's records are its).

#include <cstdint>

namespace vask {

inline constexpr std::int32_t kMaxLevelAchievement = 26;

void unlockAchievement(std::int32_t number);
// Achievement 26 once a hero's level reaches the maximum; the hero id is
// not read.
void unlockMaxLevelAchievement(std::int32_t id, std::int32_t level, std::int32_t maximum);

}  // namespace vask

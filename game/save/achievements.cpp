/*
 * Passes achievement numbers to the store service after a range check, and turns a hero's level
 * into the unlock of one fixed number.
 */
#include "game/save/achievements.h"

#include "engine/online/steam_achievement.h"

namespace vask {

void unlockAchievement(std::int32_t number) {
  using jux::userservice::SteamAchievement;
  if (number < 0 || number >= SteamAchievement::kAchievementCount) return;
  if (SteamAchievement* service = SteamAchievement::getInstance()) service->unlock(number);
}

void unlockMaxLevelAchievement(std::int32_t, std::int32_t level, std::int32_t maximum) {
  // Reaching the maximum again repeats the request; no state is kept here.
  if (level >= maximum) unlockAchievement(kMaxLevelAchievement);
}

}  // namespace vask

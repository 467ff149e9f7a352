/*
 * Takes the achievement unlocks through the service's life: a call before the instance exists,
 * numbers out of range, then accepted unlocks, read back as held after the store's callbacks have
 * run.
 */
#include <gtest/gtest.h>

#include "engine/online/steam_achievement.h"
#include "game/save/achievements.h"
#include "platform/store/store.h"
#include "platform/store/user.h"

namespace vask {
namespace {

using jux::userservice::SteamAchievement;

TEST(Achievements, UnlocksReachTheStoreWithinItsNumbers) {
  platform::store::resetUserStats();
  unlockAchievement(3);  // no service: ignored
  SteamAchievement::createInstance();
  SteamAchievement* store = SteamAchievement::getInstance();
  for (std::int32_t n : {-1, 44}) unlockAchievement(n);
  EXPECT_EQ(store->trophyCount(), 0);
  unlockAchievement(3);
  platform::store::runCallbacks();
  EXPECT_TRUE(store->isHeld(3));
  // Level 149 of 150 is one short and unlocks nothing; 150 of 150 does.
  unlockMaxLevelAchievement(5, 149, 150);
  EXPECT_FALSE(store->isHeld(kMaxLevelAchievement));
  unlockMaxLevelAchievement(5, 150, 150);
  platform::store::runCallbacks();
  EXPECT_TRUE(store->isHeld(kMaxLevelAchievement));
  SteamAchievement::destroyInstance();
}

}  // namespace
}  // namespace vask

/*
 * Checks how achievement grants travel between SteamAchievement and the store. unlock sends a
 * grant, but the held flags and the trophy count change only when runCallbacks delivers the
 * store's report; storeTrophyCount then writes a pending count back. The store's statistics and
 * queued reports outlive each instance, so the fixture clears them around every test.
 */
#include "engine/online/steam_achievement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/store.h"
#include "platform/store/user.h"

namespace {

using jux::userservice::SteamAchievement;
using Log = std::vector<std::string>;

class SteamAchievementTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Pumped before the reset and before the new instance exists, so an old report cannot mark
    // anything as held in this test.
    platform::store::runCallbacks();  // reports left by earlier tests
    platform::store::resetUserStats();
    SteamAchievement::createInstance();
  }
  void TearDown() override {
    SteamAchievement::destroyInstance();
    platform::store::runCallbacks();
    platform::store::resetUserStats();
  }
  SteamAchievement& achievement() { return *SteamAchievement::getInstance(); }
};

// The digits are the number plus one, so 8 gives S009, while the letter varies from entry to
// entry. Valid numbers end at 43; 44 and -1 give null.
TEST_F(SteamAchievementTest, ApiNamesFollowTheTable) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "P001"},  {1, "B002"},  {8, "S009"},  {10, "S011"}, {18, "S019"}, {19, "S020"},
               {32, "S033"}, {12, "G013"}, {25, "G026"}, {41, "G042"}, {23, "B024"}, {43, "B044"}};
  for (const auto& c : cases) EXPECT_STREQ(achievement().apiName(c.number), c.name) << c.number;
  EXPECT_EQ(achievement().apiName(44), nullptr);
  EXPECT_EQ(achievement().apiName(-1), nullptr);
}

TEST_F(SteamAchievementTest, AGrantIsSentUntilTheStoreReportsItStored) {
  achievement().unlock(23);
  achievement().unlock(23);
  achievement().unlock(44);  // unknown: nothing
  // Two sends are logged because the second unlock came before any report. After the report a
  // further unlock sends nothing, so the log stays at two.
  EXPECT_EQ(platform::store::achievementLog(), (Log{"B024", "B024"}));
  EXPECT_FALSE(achievement().isHeld(23)) << "held only once the store reports it";
  platform::store::runCallbacks();
  EXPECT_TRUE(achievement().isHeld(23));
  EXPECT_TRUE(achievement().isReceived());
  achievement().unlock(23);
  EXPECT_EQ(platform::store::achievementLog().size(), 2u);
}

// Achievements 0 and 5 are both granted, yet the count is 1 because number 0 is not counted.
TEST_F(SteamAchievementTest, TheTrophyCountLeavesOutTheFirstAndIsStored) {
  achievement().unlock(0);
  achievement().unlock(5);
  platform::store::runCallbacks();
  EXPECT_EQ(achievement().trophyCount(), 1);
  EXPECT_TRUE(achievement().isStorePending());
  const std::int32_t stores = platform::store::storeStatsCount();
  achievement().storeTrophyCount();
  EXPECT_FALSE(achievement().isStorePending());
  std::int32_t stored = -1;
  ASSERT_TRUE(platform::store::GetStat("trophycnt", &stored));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(platform::store::storeStatsCount(), stores + 1);
  achievement().storeTrophyCount();  // nothing pending: no store
  EXPECT_EQ(platform::store::storeStatsCount(), stores + 1);
}

TEST_F(SteamAchievementTest, ThePlayersStatisticsAreReadAtConstruction) {
  // The fixture's instance has to go first, since the statistics must be in place before the
  // constructor asks for them.
  SteamAchievement::destroyInstance();
  platform::store::SetAchievement("B010");
  platform::store::SetStat("trophycnt", 0);
  SteamAchievement::createInstance();
  EXPECT_FALSE(achievement().isHeld(9));
  platform::store::runCallbacks();
  EXPECT_TRUE(achievement().isHeld(9));
  // B010 is number 9 and counts as one trophy, while the stored value is 0; that difference is
  // what makes a store pending.
  EXPECT_EQ(achievement().trophyCount(), 1);
  EXPECT_TRUE(achievement().isStorePending()) << "the stored count was behind";
}

TEST_F(SteamAchievementTest, IgnoredAfterTheFrameLoopEnds) {
  achievement().ignoreFurtherUnlocks();
  achievement().unlock(5);
  platform::store::runCallbacks();
  EXPECT_FALSE(achievement().isHeld(5));
  EXPECT_TRUE(platform::store::achievementLog().empty());
}

}  // namespace

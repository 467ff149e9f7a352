#include "engine/online/steam_achievement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using jux::userservice::SteamAchievement;

class SteamAchievementTest : public ::testing::Test {
protected:
  void SetUp() override { SteamAchievement::createInstance(); }
  void TearDown() override { SteamAchievement::destroyInstance(); }
  SteamAchievement& achievement() { return *SteamAchievement::getInstance(); }
};

TEST_F(SteamAchievementTest, ApiNamesFollowTheTable) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "P001"}, {1, "B002"}, {8, "S009"}, {12, "G013"}, {23, "B024"}, {41, "G042"}, {43, "B044"}};
  for (const auto& c : cases) EXPECT_STREQ(achievement().apiName(c.number), c.name) << c.number;
  EXPECT_EQ(achievement().apiName(44), nullptr);
  EXPECT_EQ(achievement().apiName(-1), nullptr);
}

TEST_F(SteamAchievementTest, UnlockSetsOnceAndCountsAllButTheFirst) {
  achievement().unlock(23);
  achievement().unlock(23);
  achievement().unlock(0);
  achievement().unlock(44);  // unknown: nothing
  EXPECT_TRUE(achievement().isHeld(23));
  EXPECT_TRUE(achievement().isHeld(0));
  EXPECT_EQ(achievement().trophyCount(), 1);
  EXPECT_TRUE(achievement().isStorePending());
  achievement().storeTrophyCount();
  EXPECT_FALSE(achievement().isStorePending());
  achievement().unlock(23);  // held: no new store
  EXPECT_FALSE(achievement().isStorePending());
}

TEST_F(SteamAchievementTest, IgnoredAfterTheFrameLoopEnds) {
  achievement().ignoreFurtherUnlocks();
  achievement().unlock(5);
  EXPECT_FALSE(achievement().isHeld(5));
  EXPECT_EQ(achievement().trophyCount(), 0);
}

}  // namespace

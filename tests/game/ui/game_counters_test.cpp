// The capped usage counters with their achievements, and the occupancy of
// a save-data entry table.
#include "game/ui/game_counters.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/online/steam_achievement.h"
#include "platform/store/store.h"
#include "platform/store/user.h"

namespace vask {
namespace {

using jux::userservice::SteamAchievement;

class CappedCounterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The store's stats outlive a single test, so they are cleared before the service is made; an
    // achievement left from an earlier test would make the trophy count below wrong.
    platform::store::resetUserStats();
    SteamAchievement::createInstance();
  }
  void TearDown() override { SteamAchievement::destroyInstance(); }
  // Held once the store has reported it stored.
  static bool held(std::int32_t n) {
    platform::store::runCallbacks();
    return SteamAchievement::getInstance()->isHeld(n);
  }
};

TEST_F(CappedCounterTest, CountersReachTheirAchievementsAndStopAtTheCap) {
  // Each counter has its own goal: counter 0 gets achievement 23 at 4, counter 1 gets 24 at 2, and
  // counter 2 gets 27 at 8.
  std::int32_t counters[3] = {3, 0, 0};
  incrementCappedCounter(counters, 0);  // 3 becomes 4
  EXPECT_EQ(counters[0], 4);
  EXPECT_TRUE(held(23));
  incrementCappedCounter(counters, 0);
  // Counting on from 4 to 5 adds no second trophy.
  EXPECT_EQ(SteamAchievement::getInstance()->trophyCount(), 1);

  incrementCappedCounter(counters, 1);
  EXPECT_FALSE(held(24));
  incrementCappedCounter(counters, 1);
  EXPECT_TRUE(held(24));
  for (int i = 0; i < 7; ++i) incrementCappedCounter(counters, 2);
  EXPECT_FALSE(held(27));
  incrementCappedCounter(counters, 2);
  EXPECT_TRUE(held(27));

  incrementCappedCounter(counters, 3);  // ignored
  incrementCappedCounter(counters, -1);
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  // Below the cap a counter goes up by one and at 99999999 it stays. A value already above it,
  // such as 2147483647, is brought down to the cap instead of overflowing.
  for (const Case& c : {Case{99999997, 99999998}, Case{99999998, 99999999}, Case{99999999, 99999999},
                        Case{2147483647, 99999999}}) {
    counters[1] = c.before;
    incrementCappedCounter(counters, 1);
    EXPECT_EQ(counters[1], c.after) << c.before;
  }
}

TEST(CappedCounter, WithoutTheAchievementServiceTheCountersStillCount) {
  std::int32_t counters[3] = {};
  for (int i = 0; i < 5; ++i) incrementCappedCounter(counters, 0);
  EXPECT_EQ(counters[0], 5);
}

TEST(EntryTable, OccupiedEntriesAreThoseWithAFirstWordAndRoomEndsPast300) {
  auto table = std::make_unique<EntryTable>();
  EXPECT_EQ(countOccupiedEntries(*table), 0);
  table->records[0].head = 7;           // heads do not count
  table->records[0].entries[0][1] = 9;  // nor do the other words
  // Any first word other than zero marks an entry as occupied, negative ones included.
  table->records[99].entries[4][0] = -1;
  EXPECT_EQ(countOccupiedEntries(*table), 1);
  // Five entries to a record: n = 7 is entry 2 of record 1, and n = 299 is entry 4 of record 59.
  // Together with the one in record 99 that makes 301, which leaves no room, while exactly 300
  // still does.
  for (std::int32_t n = 0; n < 300; ++n) table->records[n / 5].entries[n % 5][0] = 1;
  EXPECT_EQ(countOccupiedEntries(*table), 301);
  EXPECT_FALSE(hasRoomForEntries(*table));
  table->records[99].entries[4][0] = 0;
  EXPECT_TRUE(hasRoomForEntries(*table));
}

}  // namespace
}  // namespace vask

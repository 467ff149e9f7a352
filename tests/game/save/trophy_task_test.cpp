// The achievement rules of the trophy task: which numbers each operation
// grants (one table), the stage counts it reads of a record, the bond level
// it needs and the gallery percentage it reads.
#include "game/save/trophy_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/steam_achievement.h"
#include "game/save/collection_rates.h"
#include "game/save/playable_chara.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "platform/store/user.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace trophy_task_test {
namespace {

using jux::userservice::SteamAchievement;

// Stage ids are CRC-32 values of the stage names, so the tests can write names and hash them the
// same way.
std::uint32_t id(const std::string& name) { return ovn::crc32String(name.c_str()); }

// The main stages "st001" to "st027" at 0 to 26, the extra stages at 27 to
// 68, sound ids 1000 + i at i.
std::int32_t stagePlace(std::uint32_t stageId) {
  // A hash cannot be turned back into its name, so each known name is built and hashed until one
  // matches.
  char name[16];
  for (int i = 0; i < 27; ++i) {
    std::snprintf(name, sizeof name, "st%03d", i + 1);
    if (id(name) == stageId) return i;
  }
  // The extra stages have two name forms: i 0 to 17 gives "st101" to "st118", i 18 to 41 gives
  // "st001ex" to "st024ex". So "st005ex" is i 22, place 49.
  for (int i = 0; i < 42; ++i) {
    if (i < 18) {
      std::snprintf(name, sizeof name, "st%03d", 101 + i);
    } else {
      std::snprintf(name, sizeof name, "st%03dex", i - 17);
    }
    if (id(name) == stageId) return 27 + i;
  }
  // A name in neither group, such as "st000", has no place.
  return -1;
}
std::int32_t soundPlace(std::uint32_t soundId) {
  // The range is checked before subtracting, since the id is unsigned and 999 - 1000 would wrap to
  // a huge number.
  return soundId >= 1000 && soundId < 1003 ? static_cast<std::int32_t>(soundId - 1000) : -1;
}

// Three sounds beside the 27 character events.
void threeSounds(CollectionCatalogue& out) {
  out.hasGallery = true;
  // With the 27 events these make 30 gallery items, the total behind the percentages in the
  // gallery test.
  for (std::uint32_t sound : {1000u, 1001u, 1002u}) out.soundIds.push(sound);
}

class TrophyTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    UserDataHooks hooks;
    hooks.stageIndex = stagePlace;
    hooks.musicIndex = soundPlace;
    registerUserDataHooks(hooks, nullptr);
    installCollectionCatalogue(threeSounds);
    // One level per 100 points, capped at 30: 2999 gives 29, while 3000 and 3100 both give 30.
    TrophyTask::setBondLevelFunction([](std::int32_t points) { return points / 100 < 30 ? points / 100 : 30; });
    platform::store::resetUserStats();
    trophies_ = TrophyTask::createInstance(&root_);
    SteamAchievement::createInstance();
  }
  // The task goes first, while the service and the functions set for it still exist. Those are
  // process-wide, so they are cleared here to keep them from reaching other tests.
  void TearDown() override {
    root_.destroyChildren();
    SteamAchievement::destroyInstance();
    TrophyTask::setBondLevelFunction(nullptr);
    installCollectionCatalogue(nullptr);
    registerUserDataHooks(UserDataHooks{}, nullptr);
  }
  // The numbers sent to the store since the last call, in order.
  std::vector<std::int32_t> granted() {
    std::vector<std::int32_t> out;
    // A store name is one leading character and a number one higher than the task's: a name ending
    // in 44 after that character stands for 43.
    for (const std::string& name : platform::store::achievementLog()) out.push_back(std::stoi(name.substr(1)) - 1);
    // Sorted, so the expected lists can be ascending whatever order a rule grants in.
    std::sort(out.begin(), out.end());
    // Emptying the log lets the next case start afresh; numbers such as 13 and 14 are expected in
    // more than one case.
    platform::store::resetUserStats();
    return out;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  TrophyTask* trophies_ = nullptr;
};

using V = std::vector<std::int32_t>;

TEST_F(TrophyTaskTest, EachRuleGrantsItsNumbers) {
  struct Case {
    const char* what;
    std::function<void(TrophyTask&)> call;
    V expected;
  };
  // Several cases call a rule on both sides of its limit and expect a single grant: 999 and 1000
  // for number 28, 2 and 3 for number 32. Number 43 is accepted, while 44 and -1 are dropped
  // without effect.
  const Case cases[] = {
      {"grant 43", [](TrophyTask& t) { t.grant(43); }, {43}},
      {"grant 44 and -1", [](TrophyTask& t) { t.grant(44), t.grant(-1); }, {}},
      {"event kinds", [](TrophyTask& t) { t.unlockForEvent(3), t.unlockForEvent(17), t.unlockForEvent(-1); }, {10}},
      {"st003 after 7 extra stages", [](TrophyTask& t) { t.onStageCleared(id("st003"), 7, false); }, {3, 13, 14}},
      {"st000 uncounted, all V-HARD", [](TrophyTask& t) { t.onStageCleared(id("st000"), -1, true); }, {1, 25}},
      {"41 extra stages before",
       [](TrophyTask& t) { t.onStageCleared(id("st118"), 41, false); },
       {13, 14, 15, 16, 17, 18}},
      {"level pair", [](TrophyTask& t) { t.checkPair(150, 150), t.checkPair(149, 150); }, {26}},
      {"dress made", [](TrophyTask& t) { t.onDressMade(); }, {20}},
      {"count 32", [](TrophyTask& t) { t.checkCount32(2), t.checkCount32(3); }, {32}},
      {"count 28", [](TrophyTask& t) { t.checkCount28(999), t.checkCount28(1000); }, {28}},
      {"defeats",
       [](TrophyTask& t) { t.onDefeat(9, 25), t.onDefeat(26, 7), t.onDefeat(29, 14), t.onDefeat(23, 16); },
       {33, 34, 36, 37}},
      {"defeat of 701", [](TrophyTask& t) { t.onDefeat(4, 701), t.onDefeat(9, 24); }, {19}},
      {"pair 35", [](TrophyTask& t) { t.checkPair35(7, 305), t.checkPair35(6, 300), t.checkPair35(7, 10324); }, {35}},
      {"modes",
       [](TrophyTask& t) {
         // Seven calls yield five numbers; the loop runs from a negative value upwards to cover
         // arguments outside the known modes too.
         for (std::int32_t k = -1; k <= 5; ++k) t.onModeCleared(k);
       },
       {1, 8, 10, 11, 12}},
      {"bond level 30", [](TrophyTask& t) { t.checkBondLevel(2999, 3000), t.checkBondLevel(3000, 3100); }, {31}},
  };
  for (const Case& c : cases) {
    c.call(*trophies_);
    EXPECT_EQ(granted(), c.expected) << c.what;
  }
  // The result tells whether this change reached level 30: from 3000 points the level was there
  // already, from 0 to 3000 it is crossed.
  EXPECT_FALSE(trophies_->checkBondLevel(3000, 3100)) << "already at 30";
  EXPECT_TRUE(trophies_->checkBondLevel(0, 3000));
}

TEST_F(TrophyTaskTest, StageCountsReadTheRecord) {
  auto record = std::make_unique<UserSlotData>();
  record->recordStageResult(id("st101"), 1, 0, 1);
  record->recordStageResult(id("st005ex"), 1, 2, 1);
  record->recordStageResult(id("st001"), 1, 3, 1);  // a main stage
  // Three results are stored but "st001" is at place 0, below the extra stages' 27, so two count.
  // The one stored with 0 as its third argument counts as cleared too.
  EXPECT_EQ(trophies_->countClearedExtraStages(*record), 2);
  char name[16];
  for (int i = 1; i <= 27; ++i) {
    std::snprintf(name, sizeof name, "st%03d", i);
    if (i != 5) record->recordStageResult(id(name), 1, 3, 1);
  }
  // Only "st005" lacks the result. The stage asked about is left out of the check, so asking for
  // it succeeds, while asking for "st006" still finds "st005" missing.
  EXPECT_TRUE(trophies_->otherMainStagesAtVHard(id("st005"), *record));
  EXPECT_FALSE(trophies_->otherMainStagesAtVHard(id("st006"), *record));
}

TEST_F(TrophyTaskTest, GalleryGrantsByPercentage) {
  struct Case {
    std::int32_t events;  // character events held, of 27
    std::int32_t sounds;  // of 3
    V expected;
  };
  // 18 of 30 is 60 %; 8 of 30 is 26 %; 23 of 30 is 76 %; all of them 100 %.
  for (const Case& c : {Case{15, 3, {38, 39}}, Case{8, 0, {38}}, Case{7, 0, {}}, Case{20, 3, {38, 39, 40}},
                        Case{27, 3, {38, 39, 40, 41}}}) {
    auto record = std::make_unique<UserSlotData>();
    // Each character holds one event, and character ids are not simply 0 to 26, so the index is
    // turned into an id first.
    for (std::int32_t i = 0; i < c.events; ++i) record->hero(playableCharaIdAt(i)).galleryEvents.unlock();
    for (std::int32_t s = 0; s < c.sounds; ++s) record->musicFlag(1000 + s).unlock();
    trophies_->checkGallery(*record);
    EXPECT_EQ(granted(), c.expected) << c.events << " " << c.sounds;
  }
}

TEST_F(TrophyTaskTest, WithoutTheServiceGrantsDoNothing) {
  // The task outlives the service here; its calls must cope with a missing instance and send
  // nothing to the store.
  SteamAchievement::destroyInstance();
  trophies_->grant(3);
  trophies_->onDressMade();
  EXPECT_EQ(granted(), V{});
}

TEST_F(TrophyTaskTest, EachFrameStoresAPendingTrophyCount) {
  trophies_->grant(4);
  // Without a pending store at this point the last check would pass even if the frame did nothing.
  ASSERT_TRUE(SteamAchievement::getInstance()->isStorePending());
  ovn::test::runExecuteFrame(&root_);
  EXPECT_FALSE(SteamAchievement::getInstance()->isStorePending());
}

}  // namespace
}  // namespace trophy_task_test
}  // namespace vask

// The player work record: only the player's hero holds one; the dress it
// loads sets the active skills and their uses; its counter 0 reaches
// achievement 23 once.
#include "game/chara/hero/player_work.h"

#include <gtest/gtest.h>

#include "engine/online/steam_achievement.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"
#include "platform/store/store.h"
#include "platform/store/user.h"

namespace vask {
namespace {

using jux::userservice::SteamAchievement;

TEST(PlayerWorkTest, InitialValues) {
  PlayerWork* work = PlayerWork::create();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->cap, 99999999);
  EXPECT_FALSE(work->skills.skillsEnabled);
  // The four rates start at exactly 1.0, a value float holds without rounding, so a plain equality
  // check is enough.
  for (float rate : {work->ultimateGainRate, work->ultimateLossRate, work->driveGainRate, work->driveLossRate})
    EXPECT_EQ(rate, 1.0f);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    // A fresh dress slot already carries one use, while the skills report 0 because no dress has
    // been loaded into them yet.
    EXPECT_EQ(work->dress.slots[slot].uses, 1);
    EXPECT_EQ(work->skills.getUses(slot), 0);
  }
  PlayerWork::destroy(work);
  PlayerWork::destroy(nullptr);
}

TEST(PlayerWorkTest, DressSetsTheCharmSkillsAndTheirUses) {
  PlayerWork work;
  DressInstance dress;
  dress.dressId = 4;
  // The values are skill id, uses and level: slot 0 gets one use at level 2, slot 2 three uses at
  // level 0. Slots 1 and 3 keep their defaults.
  dress.slots[0] = {20021, 1, 2};
  dress.slots[2] = {20111, 3, 0};
  dress.bonus[0] = {30001, {50, 0}};

  const ActiveSkillUser user;
  // Without a dress nothing is usable.
  work.loadDress(dress, false);
  EXPECT_EQ(work.charmSkillId(0), 0);
  for (std::int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(work.skills.getUseState(user, slot), 0);

  work.loadDress(dress, true);
  EXPECT_EQ(work.charmSkillId(0), 20021);
  EXPECT_EQ(work.charmSkillId(2), 20111);
  // Slots run from 0 to 3, so index 4 is past the end and yields 0 rather than a skill id.
  EXPECT_EQ(work.charmSkillId(4), 0);
  EXPECT_EQ(work.skills.getUses(2), 3);
  EXPECT_EQ(work.skills.activeSkills[0].level, 2);
  EXPECT_EQ(work.skills.getUseState(user, 0), 1);
  // Slot 0 was loaded with a single use, so spending it turns its use state from 1 to 0.
  work.skills.consumeUse(0);
  EXPECT_EQ(work.skills.getUseState(user, 0), 0);

  // Loading again clears the skills and their uses.
  work.loadDress(dress, false);
  EXPECT_EQ(work.skills.getUses(2), 0);
  EXPECT_EQ(work.skills.activeSkills[2].id, 0);
}

TEST(PlayerWorkTest, OverdriveCounterUnlocksItsAchievementOnce) {
  // The store's statistics and log outlive a single test, so they are reset for the log size below
  // to count this test's sends only.
  platform::store::resetUserStats();
  SteamAchievement::createInstance();
  PlayerWork work;
  // Three uses still leave the achievement unheld; the fourth and fifth follow with the store's
  // callbacks run between them.
  for (int i = 0; i < 3; ++i) work.countUse(0);
  EXPECT_FALSE(SteamAchievement::getInstance()->isHeld(23));
  work.countUse(0);
  platform::store::runCallbacks();  // the store reports what it stored
  work.countUse(0);
  EXPECT_TRUE(SteamAchievement::getInstance()->isHeld(23));
  EXPECT_EQ(platform::store::achievementLog().size(), 1u) << "a held achievement is not sent again";
  EXPECT_EQ(SteamAchievement::getInstance()->trophyCount(), 1);
  SteamAchievement::destroyInstance();
}

TEST(PlayerWorkTest, OnlyThePlayersHeroHasOne) {
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  ActorManager* manager = ActorManager::createInstance(root);
  // The class must be set before the heroes are created, since the manager is asked for them
  // without being told a type.
  ActorManager::setHeroClass(&Hero::kManagerClass);
  GameTask::createInstance(root);
  manager->resetForStage();
  auto* player = dynamic_cast<Hero*>(manager->createHeroWithoutSetup(1, 0, 0, Hero::kSpawnPlayer, 0));
  // This hero lacks the kSpawnPlayer flag, so it must end up without a work record.
  auto* other = dynamic_cast<Hero*>(manager->createHeroWithoutSetup(2, 0, 0, 0, 0));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(player->getPlayerWork(), nullptr);
  EXPECT_FALSE(player->getPlayerWork()->skills.skillsEnabled);
  EXPECT_EQ(other->getPlayerWork(), nullptr);
  // The hero class is static state, so it is cleared to keep it from reaching later tests.
  ActorManager::setHeroClass(nullptr);
  root->destroyNow();
}

}  // namespace
}  // namespace vask

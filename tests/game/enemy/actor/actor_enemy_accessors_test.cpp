// The enemy's removal and corpse marks beside the other bits of its flag
// word, the damage-collision hold, and the timed show of its HP bar.
#include <gtest/gtest.h>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/task_frames.h"

namespace vask::test::actor_enemy_accessors_test {

class EnemyAccessorsTest : public ActorFixture {
protected:
  Actor_EnemyBase* makeEnemy() { return new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN"); }
};

TEST_F(EnemyAccessorsTest, RemovalMarksLeaveTheOtherBitsAloneAndGoWhenTheEnemyLeaves) {
  Actor_EnemyBase* enemy = makeEnemy();
  // The bits the framework, the feelers and the enemy manager keep in the
  // same word.
  const std::uint32_t others = Actor_EnemyBase::kIndependent | Actor_EnemyBase::kEventHold |
                               Actor_EnemyBase::kSpawnedFlag | EnemyManager::kEnemyPlaced |
                               EnemyManager::kEnemyUnitOption | EnemyManager::kEnemyCounted;
  enemy->addFlags3(others);
  enemy->setQuickRemoval(true);
  enemy->setCorpseReady(true);
  enemy->setInstantRemoval(true);
  EXPECT_TRUE(enemy->isQuickRemoval());
  EXPECT_TRUE(enemy->isCorpseReady());
  EXPECT_TRUE(enemy->isInstantRemoval());
  EXPECT_TRUE(enemy->isRemovalWithEffect());
  EXPECT_EQ(enemy->getFlags3(), others | Actor_EnemyBase::kRemovalFlags);
  // Unlike the removal request, a later call takes its own effect choice.
  enemy->setInstantRemoval(false);
  EXPECT_TRUE(enemy->isInstantRemoval());
  EXPECT_FALSE(enemy->isRemovalWithEffect());
  enemy->setCorpseReady(false);
  EXPECT_FALSE(enemy->isCorpseReady());
  EXPECT_TRUE(enemy->isQuickRemoval());
  EXPECT_TRUE(enemy->isOnEventHold());

  // A kept defeated member spawns again through the reset, a pooled enemy
  // leaves its unit: neither comes back marked for removal.
  enemy->reset();
  EXPECT_EQ(enemy->getFlags3() & Actor_EnemyBase::kRemovalFlags, 0u);
  enemy->setQuickRemoval(true);
  enemy->setInstantRemoval(true);
  enemy->addLifeFlags(Actor_EnemyBase::kLifeStayInPlace);
  enemy->leaveUnit(false);
  EXPECT_EQ(enemy->getFlags3() & Actor_EnemyBase::kRemovalFlags, 0u);
  EXPECT_TRUE(enemy->isOnEventHold());
}

TEST_F(EnemyAccessorsTest, TheDamageCollisionHoldIsTheFlagTheControllersSet) {
  Actor_EnemyBase* enemy = makeEnemy();
  enemy->addBehaviourFlags(Actor_EnemyBase::kBehaviourNoHit);
  EXPECT_TRUE(enemy->isDamageCollisionHeld());
  enemy->setDamageCollisionHold(false);
  EXPECT_FALSE(enemy->hasBehaviourFlag(Actor_EnemyBase::kBehaviourNoHit));
  enemy->setDamageCollisionHold(true);
  EXPECT_TRUE(enemy->hasBehaviourFlag(Actor_EnemyBase::kBehaviourNoHit));
}

TEST_F(EnemyAccessorsTest, TheHpBarStaysMarkedForItsTimeUnlessPinned) {
  Actor_EnemyBase* enemy = makeEnemy();
  enemy->setHpBarShowTime(2.0f);  // no bar: nothing made
  EXPECT_EQ(enemy->getHpBar(), nullptr);
  // The frames reach the bar through its set-up enemy.
  for (int step = 0; step < 10 && !enemy->query(); ++step) {
  }
  enemy->resetHpBar(4);
  MdlEnemyHP* bar = enemy->getHpBar();
  ASSERT_NE(bar, nullptr);
  // The bar's frames take the game timer's unscaled channel: stepped here.
  enemy->setHpBarShowTime(2.0f);
  EXPECT_FLOAT_EQ(bar->getShowTime(), 2.0f);
  EXPECT_TRUE(bar->isShowMarked());
  bar->execute(1.5f);
  EXPECT_TRUE(bar->isShowMarked());
  EXPECT_FLOAT_EQ(bar->getShowTime(), 0.5f);
  bar->execute(1.0f);
  EXPECT_FALSE(bar->isShowMarked());
  EXPECT_FLOAT_EQ(bar->getShowTime(), 0.0f);

  bar->setPinned(true);
  enemy->setHpBarShowTime(3.0f);
  EXPECT_FLOAT_EQ(bar->getShowTime(), 3.0f);
  EXPECT_FALSE(bar->isShowMarked());
}

}  // namespace vask::test::actor_enemy_accessors_test

// The enemy's answers to the actor framework: hiding for an event and
// showing again, the event hold (apart from the feelers' independent bit),
// which flags refuse hits, the warp that keeps the knock origin, the
// lock-on's visibility test and a destroyed member leaving its unit.
#include <gtest/gtest.h>

#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask::test::actor_enemy_answers_test {

using ovn::math::Vector4;

class EnemyAnswersTest : public ActorFixture {
protected:
  Actor_EnemyBase* makeEnemy() { return new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN"); }
};

TEST_F(EnemyAnswersTest, EventHidingAndShowingFollowTheFrameworksCalls) {
  Actor_EnemyBase* enemy = makeEnemy();
  ActorBase& actor = *enemy;  // as the actor manager calls it
  enemy->addActorFlags(Actor_EnemyBase::kUntouchable);
  actor.eventHideIf(false);
  EXPECT_FALSE(enemy->isEventHidden());
  EXPECT_TRUE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));
  actor.eventHide();
  EXPECT_TRUE(enemy->isEventHidden());
  EXPECT_FALSE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));

  // In the actor manager's event mode the enemy stays hidden.
  manager_->setEndOfBattleSwitch(1);
  actor.eventShow();
  EXPECT_TRUE(enemy->isEventHidden());
  manager_->setEndOfBattleSwitch(0);
  enemy->addActorFlags(Actor_EnemyBase::kUntouchable);
  actor.eventShow();
  EXPECT_FALSE(enemy->isEventHidden());
  EXPECT_FALSE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));

  // A defeated enemy is not hidden, and showing it keeps it untouchable.
  enemy->addActorFlags(ActorBase::kActorDefeated | Actor_EnemyBase::kUntouchable);
  actor.eventHideIf(true);
  EXPECT_FALSE(enemy->isEventHidden());
  enemy->addActorFlags(Actor_EnemyBase::kEventHidden);
  actor.show();
  EXPECT_FALSE(enemy->isEventHidden());
  EXPECT_TRUE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));
}

TEST_F(EnemyAnswersTest, AnEventModeHidesTheEnemyAndItsEndShowsItAgain) {
  Actor_EnemyBase* enemy = makeEnemy();
  message::messageData m;
  m.code = 100001;
  manager_->onMessage(m);
  manager_->stepBattleEnd();
  EXPECT_TRUE(enemy->isEventHidden());
  m.code = 100005;
  manager_->onMessage(m);
  EXPECT_FALSE(ActorManager::inEventMode());
  EXPECT_FALSE(enemy->isEventHidden());
}

TEST_F(EnemyAnswersTest, TheEventHoldIsNotTheFeelersIndependentBit) {
  Actor_EnemyBase* enemy = makeEnemy();
  ActorBase& actor = *enemy;
  enemy->addFlags3(Actor_EnemyBase::kIndependent);
  EXPECT_FALSE(actor.isOnEventHold());
  enemy->holdForEvent();
  EXPECT_TRUE(actor.isOnEventHold());
  actor.releaseEventHold();
  EXPECT_FALSE(actor.isOnEventHold());
  EXPECT_NE(enemy->getFlags3() & Actor_EnemyBase::kIndependent, 0u);  // the feeler keeps its bit
}

TEST_F(EnemyAnswersTest, TheFrameworksQueriesReachTheEnemysAnswers) {
  Actor_EnemyBase* enemy = makeEnemy();
  ActorBase& actor = *enemy;
  actor.setLastAttackerId(7);
  EXPECT_EQ(actor.lastAttackerId(), 7);
  EXPECT_EQ(make()->lastAttackerId(), 0);  // other actors keep none
  EXPECT_EQ(actor.buffObject(), nullptr);  // until the states are registered
  // The kind picks the sound set (601 and 602 share set 6).
  const struct {
    std::int32_t kind;
    std::int32_t sheet;
    std::int32_t set;
  } sounds[] = {{601, 2, 6}, {602, 0, 6}, {603, 2, 2}, {501, 4, 4}};
  for (const auto& c : sounds) {
    Actor_EnemyBase* kind = makeEnemy();
    kind->setCharaKind(c.kind);
    EXPECT_EQ(static_cast<ActorBase&>(*kind).mapCueSheet(c.sheet), c.set) << c.kind;
  }
  // The feelers' independent bit and the event-hidden flag start clear;
  // the model actor's placement in the post-update is not the enemy's.
  EXPECT_EQ(enemy->getFlags3(), 0u);
  EXPECT_EQ(enemy->getFlags2() & ActorSimpleModel::kPlaceInPostUpdate, 0u);
}

TEST_F(EnemyAnswersTest, TheStatusSetUpRevivesAtTheNewMaximum) {
  Actor_EnemyBase* enemy = makeEnemy();
  enemy->setUpStatus(120.0f, 9);
  const EnemyCharaStatus& status = enemy->getEnemyStatus();
  EXPECT_EQ(status.owner(), enemy);
  EXPECT_FLOAT_EQ(status.getMaxHp(), 120.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 120.0f);
  EXPECT_EQ(status.getExp(), 9);
  enemy->getStatus()->setHp(0.0f, 0);
  ASSERT_NE(status.getFlags() & CharaStatus::kDead, 0u);
  enemy->setStatusMaximum(50.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 50.0f);
  EXPECT_EQ(status.getFlags() & (CharaStatus::kDead | CharaStatus::kDown), 0u);
  EXPECT_EQ(status.getExp(), 9);  // kept
  enemy->setStatusModifierActive(3, true);
  EXPECT_TRUE(status.ailment(3).active);
  enemy->setStatusModifierActive(3, false);
  EXPECT_FALSE(status.ailment(3).active);
}

TEST_F(EnemyAnswersTest, OnlyAnActiveEnemyWithoutTheUntouchableFlagsIsHittable) {
  const struct {
    std::uint32_t flags;
    bool hittable;
  } cases[] = {{ActorBase::kActorActive, true},
               {0, false},
               {ActorBase::kActorActive | 0x4, false},
               {ActorBase::kActorActive | 0x8, false},
               {ActorBase::kActorActive | 0x10, false},
               {ActorBase::kActorActive | Actor_EnemyBase::kEventHidden, true}};
  for (const auto& c : cases) {
    Actor_EnemyBase* enemy = makeEnemy();
    enemy->removeActorFlags(~0u);
    enemy->addActorFlags(c.flags);
    EXPECT_EQ(enemy->isHittable(), c.hittable) << std::hex << c.flags;
  }
}

TEST_F(EnemyAnswersTest, AWarpIsKeptAsTheKnockOrigin) {
  Actor_EnemyBase* enemy = makeEnemy();
  enemy->setPosition(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  static_cast<ActorBase&>(*enemy).warpTo(Vector4{5.0f, 2.0f, -3.0f, 1.0f});
  EXPECT_FLOAT_EQ(enemy->getPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(enemy->getPreviousPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(enemy->getKnockOrigin().x, 5.0f);
  EXPECT_FLOAT_EQ(enemy->getKnockOrigin().y, 2.0f);
  EXPECT_FLOAT_EQ(enemy->getKnockOrigin().z, -3.0f);
  enemy->setPosition(Vector4{9.0f, 0.0f, 0.0f, 1.0f});  // a move is no warp
  EXPECT_FLOAT_EQ(enemy->getKnockOrigin().x, 5.0f);
}

TEST_F(EnemyAnswersTest, AVisibleTargetIsAwakeShownAndNotFadedOut) {
  const struct {
    std::uint32_t flags;
    float fade;
    bool visible;
  } cases[] = {{ActorBase::kActorPresent | ActorBase::kActorControllable, 1.0f, true},
               {ActorBase::kActorPresent | ActorBase::kActorControllable, 0.5f, true},
               {ActorBase::kActorPresent | ActorBase::kActorControllable, 0.0f, false},
               {ActorBase::kActorPresent, 1.0f, false},
               {ActorBase::kActorControllable, 1.0f, false}};
  for (const auto& c : cases) {
    Actor_EnemyBase* enemy = makeEnemy();
    enemy->setFade(c.fade);
    enemy->removeActorFlags(~0u);
    enemy->addActorFlags(c.flags);
    EXPECT_EQ(enemy->isVisibleTarget(), c.visible) << std::hex << c.flags << " " << c.fade;
  }
}

TEST_F(EnemyAnswersTest, ADestroyedMemberLeavesItsUnit) {
  EnemyUnitBase unit(1);
  Actor_EnemyBase* enemy = makeEnemy();
  unit.addMember(enemy);
  ASSERT_EQ(unit.getMemberCount(), 1);
  ASSERT_EQ(enemy->getUnit(), &unit);
  enemy->destroyNow();
  EXPECT_EQ(unit.getMemberCount(), 0);
}

}  // namespace vask::test::actor_enemy_answers_test

// The hero as the actor manager makes it: its category, class bit, camp,
// costume and player flag; the support holder of a player hero on a stage
// with support characters, whose heroes go with the player.
#include "game/chara/hero/hero.h"

#include <gtest/gtest.h>

#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

class HeroTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    ActorManager::setHeroClass(&Hero::kManagerClass);
    game_ = GameTask::createInstance(root_);
    manager_->resetForStage();
  }
  void TearDown() override {
    ActorManager::setHeroClass(nullptr);
    root_->destroyNow();
  }
  Hero* hero(std::int32_t charaId, std::uint32_t flags, std::int32_t value = 0) {
    return dynamic_cast<Hero*>(manager_->createHeroWithoutSetup(charaId, 0, value, flags, 0));
  }

  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  GameTask* game_ = nullptr;
};

TEST_F(HeroTest, TheManagerMakesAHeroOfItsCharacter) {
  Hero* made = hero(9, 0, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getName(), "HALDORAN_1");
  EXPECT_EQ(made->getCategory(), ActorBase::kCategoryHero);
  EXPECT_TRUE(made->getClassBits() & ActorBase::kClassHero);
  // A fighting character: a model actor with the major actor's class bit.
  EXPECT_EQ(made->getClassBits() & (ActorBase::kClassModel | ActorBase::kClassMajor),
            ActorBase::kClassModel | ActorBase::kClassMajor);
  EXPECT_EQ(made->getCharaId(), 9);
  EXPECT_EQ(made->getTeam(), 1);
  EXPECT_EQ(made->getHostileTeams(), ~2u);
  EXPECT_EQ(made->getType(), Hero::kTypeCode);
  EXPECT_FALSE(made->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_EQ(made->getSupportHero(), nullptr);
  made->setCostume(77);
  EXPECT_EQ(made->getCostume(), 77);

  // Spawn flag 0x200 marks the player's character, a support hero too.
  EXPECT_TRUE(hero(1, ActorManager::kHeroPlayerFlags)->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_TRUE(hero(1, Hero::kSpawnPlayer | Hero::kSpawnSupport)->hasActorFlag(ActorBase::kActorPlayer));
}

TEST_F(HeroTest, APlayerHeroHoldsTheStagesSupportCharacters) {
  EXPECT_EQ(hero(1, ActorManager::kHeroPlayerFlags)->getSupportHero(), nullptr);  // no battle scene
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  EXPECT_EQ(hero(1, ActorManager::kHeroPlayerFlags)->getSupportHero(), nullptr);  // it names none
  scene->setSupportCharaId(1, 4);
  scene->setSupportCharaId(2, 5);  // no third slot
  EXPECT_EQ(scene->getSupportCharaId(2), -1);
  EXPECT_EQ(hero(1, Hero::kSpawnPlayer | Hero::kSpawnSupport)->getSupportHero(), nullptr);  // a support: none

  manager_->spawnPlayerActor(1, 0, 0, SpawnDescription{}, false, false);
  auto* player = dynamic_cast<Hero*>(manager_->getPlayerActor(false));
  ASSERT_NE(player, nullptr);
  SupportHero* holder = player->getSupportHero();
  ASSERT_NE(holder, nullptr);
  Hero* support = hero(4, ActorManager::kHeroSupportFlags);
  Hero* bystander = hero(5, 0);
  holder->setSupportCharacter(1, support);
  holder->setSupportCharacter(3, bystander);  // ignored
  EXPECT_EQ(holder->getSupportCharacter(3), nullptr);
  EXPECT_EQ(holder->getSupportCharacter(1)->get<ActorBase>(), support);
  const ovn::WeakHandle supportHandle = support->getSelfHandle();
  const ovn::WeakHandle bystanderHandle = bystander->getSelfHandle();

  manager_->removePlayerActor();
  EXPECT_EQ(game_->getPlayer(), nullptr);
  EXPECT_FALSE(supportHandle.isAlive());
  EXPECT_TRUE(bystanderHandle.isAlive());
}

}  // namespace
}  // namespace vask

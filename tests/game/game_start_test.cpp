// The game's start-up parts around the game task: with them installed the
// game task makes the loading screen under itself, and the boot's last step
// has it make the before-actor task, the actor manager and the cache
// manager, in this order, under itself.
#include "game/game_start.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"
#include "game/flow/now_loading_task.h"
#include "game/resource/cache/cache_manager.h"
#include "game/stage/before_actor.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

class GameStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    installGameStart();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    message::MessageSystem::create(root_);
  }
  void TearDown() override {
    root_->destroyNow();
    uninstallGameStart();
    EXPECT_EQ(GameTask::getInstance(), nullptr);
    EXPECT_EQ(ActorManager::getInstance(), nullptr);
    EXPECT_EQ(CacheManager::getInstance(), nullptr);
  }
  ovn::TaskBase* root_ = nullptr;
};

TEST_F(GameStartTest, TheGameTaskMakesTheLoadingScreenAndThenTheActorSystemTasks) {
  createActorSystemTasks();  // nothing without a game task
  EXPECT_EQ(ActorManager::getInstance(), nullptr);

  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(NowLoadingTask::getInstance(), nullptr);
  EXPECT_EQ(NowLoadingTask::getInstance()->parent(), game);

  ovn::TaskBase* last = game->firstChild();
  while (last->nextSibling()) last = last->nextSibling();
  createActorSystemTasks();
  ASSERT_NE(BeforeActor::getInstance(), nullptr);
  ASSERT_NE(ActorManager::getInstance(), nullptr);
  ASSERT_NE(CacheManager::getInstance(), nullptr);
  EXPECT_EQ(last->nextSibling(), BeforeActor::getInstance());
  EXPECT_EQ(BeforeActor::getInstance()->nextSibling(), ActorManager::getInstance());
  EXPECT_EQ(ActorManager::getInstance()->nextSibling(), CacheManager::getInstance());
  EXPECT_EQ(CacheManager::getInstance()->nextSibling(), nullptr);
}

}  // namespace
}  // namespace vask

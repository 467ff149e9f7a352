// Cache actors of the actor manager: held by the manager alone (their self
// handles die with its reference), run only while the cache container is
// enabled, and step through their load stages: a character taken while
// idle starts loading, a new one while loaded drops the old first and waits
// 5 frames, one handed in while loading follows the load, ids outside 1 to
// 30 are ignored.
#include "game/actor/actor_manager.h"

#include <gtest/gtest.h>

#include "game/actor/actor_cache_model.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

class ActorManagerTest : public test::ActorFixture {
protected:
  int framesUntilIdle(const ActorCacheModel* actor) {
    return ovn::test::framesWhile(root_, [actor] { return actor->isLoading(); });
  }
  void runFrame() { ovn::test::runExecuteFrame(root_); }
};

TEST_F(ActorManagerTest, OneInstanceUnderAParent) {
  EXPECT_EQ(ActorManager::createInstance(root_), manager_);
  int containers = 0;
  for (ovn::TaskBase* child = manager_->firstChild(); child; child = child->nextSibling()) ++containers;
  EXPECT_EQ(containers, ActorManager::kContainerCount);
}

TEST_F(ActorManagerTest, CacheActorsLiveWhileTheManagerHoldsThem) {
  ActorCacheModel* actor = manager_->createCacheActor("A");
  ovn::WeakHandle handle = actor->getSelfHandle();
  EXPECT_EQ(actor->parent(), manager_->container(ActorManager::kCacheContainer));
  EXPECT_EQ(actor->getCategory(), ActorBase::kCategoryCache);
  EXPECT_TRUE(actor->getClassBits() & ActorCacheModel::kClassCacheActor);
  ASSERT_TRUE(handle.isAlive());
  EXPECT_EQ(handle.get<ActorBase>(), actor);

  manager_->releaseAll(false);  // cache actors stay
  EXPECT_TRUE(handle.isAlive());
  manager_->removeActor(actor);
  EXPECT_FALSE(handle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryCache), 0);
  manager_->removeActor(actor);  // no longer held: ignored
  for (int i = 0; i < ovn::TaskBase::kDeleteCountdown + 1; ++i) runFrame();
  EXPECT_EQ(manager_->container(ActorManager::kCacheContainer)->firstChild(), nullptr);

  // An actor the tree destroys leaves the list.
  ActorCacheModel* second = manager_->createCacheActor("B");
  ovn::WeakHandle secondHandle = second->getSelfHandle();
  second->destroyNow();
  EXPECT_FALSE(secondHandle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryCache), 0);
}

TEST_F(ActorManagerTest, CacheActorsStepOnlyWhileTheirContainerIsEnabled) {
  ActorCacheModel* actor = manager_->createCacheActor("A");
  actor->setCharaAndCostume(3, 0);
  for (int frame = 0; frame < 3; ++frame) runFrame();
  EXPECT_EQ(actor->loadStage(), 0);
  manager_->setCacheContainerEnabled(true);
  EXPECT_EQ(framesUntilIdle(actor), 2);
  manager_->setCacheContainerEnabled(false);
  actor->requestUnload();
  runFrame();
  EXPECT_TRUE(actor->unloadRequested());
}

TEST_F(ActorManagerTest, CacheActorLoadStages) {
  manager_->setCacheContainerEnabled(true);
  ActorCacheModel* actor = manager_->createCacheActor("A");
  for (std::int32_t id : {0, 31, -1}) actor->setCharaAndCostume(id, 2);
  EXPECT_FALSE(actor->isLoading());
  EXPECT_EQ(actor->getCharaId(), -1);

  // Nothing loaded before: stage 0, the wait for the model, idle.
  actor->setCharaAndCostume(3, 1);
  EXPECT_EQ(actor->loadStage(), 0);
  EXPECT_EQ(actor->getCostume(), 1);
  EXPECT_EQ(framesUntilIdle(actor), 2);
  EXPECT_EQ(actor->loadDelay(), 0);

  // A new character while loaded: the old one goes first, 5 frames' pause.
  actor->setCharaAndCostume(5, 0);
  EXPECT_EQ(actor->loadStage(), 0);
  EXPECT_FALSE(actor->unloadRequested());
  runFrame();
  EXPECT_EQ(actor->loadDelay(), ActorCacheModel::kUnloadDelay);
  EXPECT_EQ(framesUntilIdle(actor), ActorCacheModel::kUnloadDelay + 1);
  EXPECT_EQ(actor->getCharaId(), 5);

  // A character handed in while loading: the load ends, is dropped, and
  // the new one loads after the pause.
  actor->requestUnload();
  runFrame();
  EXPECT_EQ(actor->loadDelay(), ActorCacheModel::kUnloadDelay);
  actor->setCharaAndCostume(6, 0);
  actor->setCharaAndCostume(7, 2);
  EXPECT_TRUE(actor->unloadRequested());
  EXPECT_EQ(framesUntilIdle(actor), ActorCacheModel::kUnloadDelay + 2);
  runFrame();  // the requested unload, then the reload
  EXPECT_FALSE(actor->unloadRequested());
  EXPECT_EQ(actor->loadStage(), 0);
  EXPECT_EQ(framesUntilIdle(actor), ActorCacheModel::kUnloadDelay + 2);
  EXPECT_EQ(actor->getCharaId(), 7);
  EXPECT_EQ(actor->getCostume(), 2);

  // An unload request while nothing was ever set up does nothing.
  ActorCacheModel* fresh = manager_->createCacheActor("B");
  fresh->requestUnload();
  runFrame();
  EXPECT_EQ(fresh->loadDelay(), 0);
}

}  // namespace
}  // namespace vask

// The cache manager and its controllers over real cache actors: one
// manager, the controllers in their order with their cache actors, the
// player's hero cached once per pair and released, selections by message,
// the support cache held back in multiplayer, and the "still loading"
// answer following the cache actors' load stages as the task tree runs.
#include "game/resource/cache/cache_manager.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_manager.h"
#include "game/flow/network_room_task.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "game/resource/cache/player_actor_cache_controller.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

// Each test gets a fresh task tree. The message system and the actor manager hang below the root,
// and the cache manager joins them when a test asks for it.
class CacheManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages_ = message::MessageSystem::create(root_);
    ASSERT_NE(messages_, nullptr);
    // The actor manager must exist before a cache manager is made, because the controllers create
    // their cache actors through it as they are built.
    ASSERT_NE(ActorManager::createInstance(root_), nullptr);
  }
  void TearDown() override {
    // Destroying the root takes its children with it. The checks below make sure that no singleton
    // still points at a destroyed task, which the next test would otherwise pick up.
    root_->destroyNow();
    EXPECT_EQ(CacheManager::getInstance(), nullptr);
    EXPECT_EQ(ActorManager::getInstance(), nullptr);
    EXPECT_EQ(NetworkRoomTask::getInstance(), nullptr);
  }

  CacheManager* makeManager() {
    CacheManager* manager = CacheManager::createInstance(root_);
    EXPECT_NE(manager, nullptr);
    return manager;
  }
  // The cast is unchecked and relies on the fixed order of the controllers, in which the player's
  // is at index 0.
  PlayerActorCacheController* player(CacheManager* manager) {
    return static_cast<PlayerActorCacheController*>(manager->controller(0));
  }
  SupportActorCacheController* support(CacheManager* manager) {
    return static_cast<SupportActorCacheController*>(manager->controller(1));
  }

  // Runs whole frames until no controller reports loading and returns how many were needed, which
  // lets the tests check the length of a load exactly.
  int framesWhileCaching(const CacheManager* manager) {
    return ovn::test::framesWhile(root_, [manager] { return manager->isAnyCaching(); });
  }
  void runFrame() { ovn::test::runExecuteFrame(root_); }
  // Fills the two integer lists of a message, posts it and dispatches at once, so the controllers
  // have reacted by the time this returns and no frame needs to run.
  void post(std::int32_t code, std::initializer_list<std::int32_t> first, std::initializer_list<std::int32_t> second) {
    message::appendData data;
    for (std::int32_t v : first) data.intsA.push(v);
    for (std::int32_t v : second) data.intsB.push(v);
    messages_->post(CacheManager::kMessageCategory, code, &data, 0, -1);
    messages_->dispatchMain(0.0f);
  }

  ovn::TaskBase* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
};

TEST_F(CacheManagerTest, OneManagerWithItsFiveControllersAndTheirCacheActors) {
  // A null parent is refused before any manager exists, whereas a later call with a parent returns
  // the existing manager instead of making a second one.
  EXPECT_EQ(CacheManager::createInstance(nullptr), nullptr);
  CacheManager* manager = makeManager();
  EXPECT_EQ(CacheManager::createInstance(root_), manager);
  EXPECT_EQ(CacheManager::getInstance(), manager);
  // The count includes a sixth slot that is never filled, so code that walks the controllers has
  // to expect a null entry.
  EXPECT_EQ(manager->controllerCount(), 6u);
  for (std::uint64_t i = 0; i < 5; ++i) {
    ASSERT_NE(manager->controller(i), nullptr) << i;
    // The kind of a controller equals its index, which is what the fixed-index casts in this file
    // rest on.
    EXPECT_EQ(manager->controller(i)->getKind(), static_cast<std::int32_t>(i));
    EXPECT_EQ(manager->controller(i)->parent(), manager);
  }
  EXPECT_EQ(manager->controller(5), nullptr);
  manager->clearSixth();  // the empty slot is skipped
  // Player 1, support 2, stage 10, multiplayer 8.
  EXPECT_EQ(ActorManager::getInstance()->getActorCount(ActorBase::kCategoryCache), 21);
  EXPECT_NE(player(manager)->getActor(), nullptr);
  // The cache container runs from now on, so the actors step.
  runFrame();
  EXPECT_TRUE(ActorManager::getInstance()->container(ActorManager::kCacheContainer)->isActive());
  EXPECT_FALSE(manager->isAnyCaching());
}

TEST_F(CacheManagerTest, PlayerHeroLoadsOncePerPairAndAgainAfterAClear) {
  CacheManager* manager = makeManager();
  PlayerActorCacheController* cache = player(manager);
  ActorCacheModel* actor = cache->getActor();
  ASSERT_NE(actor, nullptr);
  runFrame();

  manager->setHeroAll(3, 1);
  EXPECT_EQ(actor->getCharaId(), 3);
  EXPECT_EQ(actor->getCostume(), 1);
  EXPECT_TRUE(manager->isAnyCaching());
  // A costume load passes nine stages, one a frame while nothing is found.
  EXPECT_EQ(framesWhileCaching(manager), 9);

  // The same pair, and hero -1, change nothing.
  manager->setHeroAll(3, 1);
  manager->setHeroAll(-1, 4);
  EXPECT_FALSE(manager->isAnyCaching());
  EXPECT_EQ(cache->heroId(), 3);

  // The clear resets the remembered pair at once, but the actor only notes the request and unloads
  // in its next step. Without the reset, asking for (3, 1) again would be taken for an unchanged
  // pair and load nothing.
  manager->clearAll();
  EXPECT_TRUE(actor->unloadRequested());
  EXPECT_EQ(cache->heroId(), -1);
  EXPECT_EQ(cache->costume(), 0);
  runFrame();  // unloads, then waits 5 frames
  EXPECT_FALSE(actor->unloadRequested());
  manager->setHeroAll(3, 1);
  EXPECT_TRUE(manager->isAnyCaching());
  // The new load has to sit out the unload delay first, so it takes 5 + 9 = 14 frames instead of
  // 9.
  EXPECT_EQ(framesWhileCaching(manager), ActorCacheModel::kUnloadDelay + 9);
}

TEST_F(CacheManagerTest, UserDataSelectsThePlayersHeroInItsCostume) {
  CacheManager* manager = makeManager();
  UserSlotData user;
  user.selectHero(7);
  // The costume is stored per hero, so it must be set for the hero that is selected, here 7.
  user.setHeroCostume(7, 2);
  manager->updateFromUserData(UserOptions{}, user);
  EXPECT_EQ(player(manager)->heroId(), 7);
  EXPECT_EQ(player(manager)->getActor()->getCostume(), 2);
  // No hero selected: nothing changes.
  manager->updateFromUserData(UserOptions{}, UserSlotData());
  EXPECT_EQ(player(manager)->heroId(), 7);
}

TEST_F(CacheManagerTest, SelectionMessagesReachTheControllers) {
  CacheManager* manager = makeManager();
  // 96: hero from the second list, costume from the first.
  post(CacheManager::kMessageSetHero, {2}, {5});
  // The lists are crossed compared with setHeroAll(hero, costume): the hero 5 came from the second
  // list and the costume 2 from the first.
  EXPECT_EQ(player(manager)->heroId(), 5);
  EXPECT_EQ(player(manager)->costume(), 2);
  // 97 with one value per list: the second pair reads (0, 0).
  post(CacheManager::kMessageSetHeroes, {1}, {9});
  SupportActorCacheController* supports = support(manager);
  EXPECT_EQ(supports->slotCharaId(0), 9);
  EXPECT_EQ(supports->slotVariant(0), 1);
  EXPECT_EQ(supports->slotCharaId(1), 0);
  EXPECT_EQ(supports->slotVariant(1), 0);
  // The slot remembers what was asked for, while its actor is only given a real character. For
  // slot 1 the two therefore differ: 0 in the slot, -1 in the actor.
  EXPECT_EQ(supports->slotActor(0)->getCharaId(), 9);
  EXPECT_EQ(supports->slotActor(1)->getCharaId(), -1);  // 0 is no character
  // Other codes are ignored.
  post(95, {3}, {4});
  EXPECT_EQ(player(manager)->heroId(), 5);
}

TEST_F(CacheManagerTest, SupportCacheHoldsStillInMultiplayerAndMultiplayerCacheTakesMembers) {
  CacheManager* manager = makeManager();
  // The mere existence of the room task holds the support cache; no connection or member is
  // needed.
  NetworkRoomTask* room = NetworkRoomTask::createInstance(root_);
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(CacheController::isCachingHeld());
  manager->setHeroesAll(4, 1, 6, 0);
  // A request made during the hold is dropped and not queued, so the same call has to be repeated
  // after the room is gone.
  EXPECT_EQ(support(manager)->slotCharaId(0), -1);
  manager->setMultiHero(7, 12, 3);
  manager->setMultiHero(8, 12, 3);  // no slot 8
  auto* multi = static_cast<MultiActorCacheController*>(manager->controller(3));
  EXPECT_EQ(multi->slotCharaId(7), 12);
  // The hold applies to the support cache only: the multiplayer cache loads its member while the
  // room exists.
  EXPECT_TRUE(manager->isAnyCaching());
  manager->clearMulti();
  EXPECT_EQ(multi->slotCharaId(7), -1);
  EXPECT_TRUE(multi->slotActor(7)->unloadRequested());

  room->destroyNow();
  EXPECT_FALSE(CacheController::isCachingHeld());
  manager->setHeroesAll(4, 1, 6, 0);
  EXPECT_EQ(support(manager)->slotCharaId(0), 4);
  EXPECT_EQ(support(manager)->slotCharaId(1), 6);
}

TEST_F(CacheManagerTest, ControllersOutliveTheirCacheActorsSafely) {
  CacheManager* manager = makeManager();
  // Releasing the actors takes effect with the next frame. From then on the controller must report
  // no actor instead of handing out a stale pointer.
  ActorManager::getInstance()->releaseAll(true);
  runFrame();
  EXPECT_EQ(player(manager)->getActor(), nullptr);
  manager->setHeroAll(3, 1);
  manager->setHeroesAll(4, 1, 6, 0);
  // Without an actor the pair is not remembered. Otherwise the request after recreateActor would
  // look unchanged and nothing would load.
  EXPECT_EQ(player(manager)->heroId(), -1);
  EXPECT_FALSE(manager->isAnyCaching());
  // A new actor on request.
  player(manager)->recreateActor();
  manager->setHeroAll(3, 1);
  EXPECT_TRUE(manager->isAnyCaching());
}

// This does not use the fixture, whose SetUp always creates an actor manager, so it has to destroy
// the root itself. The manager and its controllers are still made, but every request is ignored.
TEST(CacheManagerAlone, WithoutAnActorManagerNothingIsCached) {
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  CacheManager* manager = CacheManager::createInstance(root);
  ASSERT_NE(manager, nullptr);
  auto* cache = static_cast<PlayerActorCacheController*>(manager->controller(0));
  EXPECT_EQ(cache->getActor(), nullptr);
  manager->setHeroAll(3, 1);
  EXPECT_EQ(cache->heroId(), -1);
  EXPECT_FALSE(manager->isAnyCaching());
  root->destroyNow();
  EXPECT_EQ(CacheManager::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask

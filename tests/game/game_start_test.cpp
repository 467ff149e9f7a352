// The game's start-up parts around the game task: with them installed the
// game task makes the loading screen under itself, and the boot's last step
// has it make the before-actor task, the actor manager and the cache
// manager, in this order, under itself.
#include "game/game_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/message/message_system.h"
#include "engine/core/load/loader.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/database/stage_data.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/flow/flow_services.h"
#include "game/flow/now_loading_task.h"
#include "game/net/online_battle_services.h"
#include "game/resource/cache/cache_manager.h"
#include "game/stage/before_actor.h"
#include "game/stage/game_task.h"
#include "game/ui/game_timers.h"
#include "platform/file/file.h"
#include "tests/support/minion_sector_writer.h"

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

TEST_F(GameStartTest, AnotherMembersHeroIsMadeBoundAndStoodInFor) {
  GameTask::createInstance(root_);
  createActorSystemTasks();
  const OnlineBattleServices& online = onlineBattleServices();
  ASSERT_NE(online.createMemberHero, nullptr);
  EXPECT_FALSE(online.createMemberHero(1, 27, 1, 0).isAlive());  // no playable character 27
  const ovn::WeakHandle handle = online.createMemberHero(3, 4, 1, 0);
  ASSERT_TRUE(handle.isAlive());
  auto* hero = dynamic_cast<Hero*>(handle.get<ActorBase>());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getTeam(), 1);
  EXPECT_EQ(hero->getCharaId(), 5);
  EXPECT_NE(std::string(hero->getName()).find("_N3"), std::string::npos);
  online.setHeroTeam(handle, 0);
  EXPECT_EQ(hero->getTeam(), 0);
  EXPECT_EQ(hero->getHostileTeams(), ~1u);

  OnlineHero seen;
  ASSERT_TRUE(online.heroOf(handle, seen));
  EXPECT_EQ(seen.teamMemberNumber, -1);
  online.setTeamMemberNumber(handle, 2);
  hero->getHeroStatus().setNetKills(3);
  hero->getHeroStatus().setNetDeaths(120);  // kept at 99
  ASSERT_TRUE(online.heroOf(handle, seen));
  EXPECT_EQ(seen.teamMemberNumber, 2);
  EXPECT_EQ(seen.netKills, 3);
  EXPECT_EQ(seen.netDeaths, 99);

  online.bindMemberHero(handle, 3, false);
  EXPECT_EQ(hero->getNetIndex(), 3);
  EXPECT_EQ(hero->getNetIndex2(), 0);
  online.substituteMemberHero(handle, 0, true);
  EXPECT_EQ(hero->getNetIndex(), 0);
  EXPECT_EQ(hero->getNetIndex2(), 1);  // driven by the host's AI
  online.removeHero(handle);
}

// A stage's enemy areas: the sector table the stage names is asked for;
// the set-up finishes once it is ready, and then the areas' height ranges
// (and the pools and the connection graph) are made.
TEST_F(GameStartTest, TheEnemyAreasFinishTheirSetUpOnceTheSectorTableIsReady) {
  ovn::Loader::create();
  ovn::test::MinionSectorRow row;
  row.text("setting_id", "default").text("sector_id", "st01_a").integer("subarea", 0).integer("unit_kind", 1);
  const auto table = ovn::test::writeMinionSectorFile({row});
  StageData stage;
  std::snprintf(stage.ensecFileName, sizeof stage.ensecFileName, "%s", "st01.ensec");
  char path[ovn::Loader::kPathCapacity];
  ASSERT_TRUE(ovn::Loader::resolvePath(path, stage.ensecFileName));
  platform::file::addMemoryFile(path, table.bytes.data(), table.bytes.size());
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(7);
  areas->addSubArea(7, 0);
  areas->addSpawnPoint(7, 1u, "p0", ovn::math::Vector4{0.0f, 12.0f, 0.0f, 1.0f}, false);
  const FlowServices& flow = flowServices();
  ASSERT_NE(flow.beginEnemyAreas, nullptr);
  ASSERT_NE(flow.finishEnemyAreas, nullptr);
  flow.beginEnemyAreas(&stage);
  EXPECT_FALSE(flow.finishEnemyAreas());  // the table still loads
  EXPECT_FLOAT_EQ(areas->getAreaHeightRange(7).low, -600.0f);
  ovn::Loader* loader = ovn::Loader::getInstance();
  bool finished = false;
  for (int frame = 0; frame < 100 && !finished; ++frame) {
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    finished = flow.finishEnemyAreas();
  }
  ASSERT_TRUE(finished);
  EXPECT_EQ(areas->sectorTable().rows(), 1);
  EXPECT_FLOAT_EQ(areas->getAreaHeightRange(7).low, 2.0f);
  EXPECT_FLOAT_EQ(areas->getAreaHeightRange(7).high, 62.0f);
  EnemyAreaManager::destroy();
  root_->destroyNow();
  root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
}

// A stage that names no sector table asks for none and waits for none.
TEST_F(GameStartTest, AStageWithoutASectorTableFinishesItsEnemyAreasAtOnce) {
  ovn::Loader::create();
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  const StageData stage;
  flowServices().beginEnemyAreas(&stage);
  EXPECT_EQ(ovn::Loader::getInstance()->activeCount(), 0);
  EXPECT_TRUE(flowServices().finishEnemyAreas());
  EnemyAreaManager::destroy();
  root_->destroyNow();
  root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  ovn::Loader::destroy();
}

// The game timers ask the event manager: a quick event holds a status
// duration, a seamless one lets it run.
TEST_F(GameStartTest, AQuickEventHoldsTheGameTimersAndASeamlessOneDoesNot) {
  EventManager* events = EventManager::createInstance(root_);
  ASSERT_NE(events, nullptr);
  EventTask* event = EventInvoker::getInstance()->addEventTask("ev.lua", 0, 0, nullptr, false, {});
  ASSERT_NE(event, nullptr);
  event->setState(EventTask::kStateRunning);
  event->setCoroutineMode(EventTask::kModeQuick);
  EXPECT_FLOAT_EQ(GameTimer::remainingAfter(5.0f, 1.0f), 5.0f);
  EXPECT_FLOAT_EQ(GameTimer::advance(5.0f, 1.0f), 5.0f);
  event->setCoroutineMode(EventTask::kModeSeamless);
  EXPECT_FLOAT_EQ(GameTimer::remainingAfter(5.0f, 1.0f), 4.0f);
  EXPECT_FLOAT_EQ(GameTimer::advance(5.0f, 1.0f), 6.0f);
}

}  // namespace
}  // namespace vask

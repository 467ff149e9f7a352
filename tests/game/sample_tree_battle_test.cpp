// Into a stage: the game booted in this process over the sample tree, its
// sequence controller given a battle of a sample stage and then the title.
// The controller launches the battle, the battle loads through its steps
// and starts with its tasks and rules; the end request ends it ({1, 11}),
// the controller writes the record back, saves and launches the next entry.
// No notice beyond the accepted ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/chara/parts/kinds/lockon_arrow.h"
#include "game/chara/status/battle_components.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/hud/battle_huds.h"
#include "game/item/get_item_message_manager.h"
#include "game/item/gold_drop_manager.h"
#include "game/item/item_drop_manager.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/territory_manager.h"
#include "game/save/save_load_process.h"
#include "game/save/save_storage.h"
#include "game/save/user_slot_data.h"
#include "game/stage/area/area_loader.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

// On the engine's manual clock, 1/30 s a frame.
class SampleTreeBattle : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override { platform::clock::setManual(wasManual_); }
  // Frames until done answers true, at most limit.
  static bool runUntil(SampleBoot& boot, const std::function<bool()>& done, std::int32_t limit) {
    for (std::int32_t i = 0; i < limit && !done(); ++i) {
      platform::clock::advanceNs(1000000000 / 30);
      boot.runFrames(1);
    }
    return done();
  }
  ovn::test::TempDirectory tree_;
  bool wasManual_ = false;
};

TEST_F(SampleTreeBattle, TheControllerRunsABattleOfASampleStageAndGoesOn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  // Once the boot has made the actor manager (after its logos), which the
  // stage's enemies are made by.
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && ActorManager::getInstance();
      },
      3000));

  std::vector<std::int32_t> heard;
  const std::int32_t listener = message::MessageSystem::getInstance()->subscribe(
      1, [&heard](const message::messageData& m) { heard.push_back(m.code); });

  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(sample::kStages[0].id);
  battle.setName.assignCStr(sample::kStages[0].setName);
  battle.characterFixed = true;
  battle.characterKind = sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();

  ActionPartTask* scene = nullptr;
  ASSERT_TRUE(runUntil(
      boot,
      [&scene] {
        scene = ActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the battle never started";
  EXPECT_TRUE(controller->currentUnitName().equals("SEQUENCE_TYPE_ACTION_PART_DIRECT_STAGEID"));
  EXPECT_EQ(scene->loadStepIndex(), 6);
  EXPECT_TRUE(scene->setName().equals(sample::kStages[0].setName));
  EXPECT_NE(MessageControlManager::getInstance(), nullptr);
  // The lock-on arrow is the scene's own child, its model loaded.
  const LockonArrow* arrow = nullptr;
  for (ovn::TaskBase* child = scene->firstChild(); child && !arrow; child = child->nextSibling()) {
    arrow = dynamic_cast<const LockonArrow*>(child);
  }
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->isReady());
  EXPECT_NE(goldDropManager::getInstance(), nullptr);
  EXPECT_NE(ItemDropManager::getInstance(), nullptr);
  EXPECT_NE(GetItemMessageManager::getInstance(), nullptr);
  EXPECT_NE(D2aActionKeyhelp::getInstance(), nullptr);
  // The player set-up of the stage start: 81 asks the scene for the start
  // positions (82 -> 83) and for control (84 -> 85), which lets the
  // information works run.
  auto wasHeard = [&heard](std::int32_t code) { return std::find(heard.begin(), heard.end(), code) != heard.end(); };
  ASSERT_TRUE(runUntil(boot, [&] { return wasHeard(85); }, 60));
  for (std::int32_t code : {81, 82, 83, 84, 9}) EXPECT_TRUE(wasHeard(code)) << code;
  EXPECT_FALSE(MessageControlManager::getInstance()->parentWork()->hasFlags(ovn::TaskBase::kFlagPauseRequest));
  // The stage's two areas, one a side: the territory runs them.
  const TerritoryManager* territory = TerritoryManager::instance();
  ASSERT_NE(territory, nullptr);
  EXPECT_EQ(territory->areaCount(), 2u);
  EXPECT_TRUE(territory->isStarted());
  EXPECT_EQ(territory->allAreasOwner(), -1);
  // The area loader read the stage's area description; the enemy side read
  // the enemy area and way-point files of the area the player starts in.
  const AreaLoader* areaLoader = AreaLoader::instance();
  ASSERT_NE(areaLoader, nullptr);
  EnemyAreaManager* enemyAreas = EnemyAreaManager::getInstance();
  ASSERT_NE(enemyAreas, nullptr);
  const auto startArea = static_cast<std::int32_t>(ovn::crc32String(sample::kStages[0].areaName));
  ASSERT_TRUE(runUntil(
      boot, [&] { return enemyAreas->findArea(startArea) && enemyAreas->findArea(startArea)->loaded; }, 600));
  const EnemySubAreaList* subAreas = enemyAreas->subAreaList(startArea);
  ASSERT_NE(subAreas, nullptr);
  EXPECT_EQ(subAreas->count(), 2u + std::size(sample::kEnemySquads));
  EXPECT_NE(enemyAreas->findSpawnPointByName(startArea, ovn::crc32String(sample::kEnemySpawnPoints[0])), nullptr);
  EXPECT_EQ(enemyAreas->getWayPointCount(startArea),
            static_cast<std::uint32_t>(sample::kEnemyWayPointColumns * sample::kEnemyWayPointColumns));

  message::sendMessageData({1, 10, 0}, message::ROUTE_LOCAL, false);
  ASSERT_TRUE(runUntil(boot, [] { return TitleTask::getInstance() != nullptr; }, 3000)) << "the flow did not go on";
  EXPECT_EQ(ActionPartTask::getInstance(), nullptr);
  EXPECT_EQ(TerritoryManager::instance(), nullptr);
  EXPECT_NE(std::find(heard.begin(), heard.end(), 11), heard.end());
  // Saved, with the stage the battle wrote into the record.
  EXPECT_TRUE(SaveStorage::instance().exists());
  ASSERT_NE(controller->currentRecord(), nullptr);
  EXPECT_EQ(controller->currentRecord()->lastStageId(0), ovn::crc32String(sample::kStages[0].id));
  message::MessageSystem::getInstance()->unsubscribe(listener);
  // The stage's decoy asks for its model by an empty path: the loader
  // reports it.
  std::vector<std::string> notices = boot.unexpectedNotices();
  std::erase(notices, "LoadError: (NULL)");
  EXPECT_EQ(notices, std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

// 3D scenes in the booted game over the sample tree: the battle's stage
// loads its characters' scenes ahead (placed scenes, prepared on request),
// every one a document of the tree, and a special attack of the player's
// hero prepares the hero's scene before the actor manager answers 180009.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/stage/game_task.h"
#include "platform/clock/clock.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class SampleTreeEvent3d : public SampleTreeTest {
protected:
};

TEST_F(SampleTreeEvent3d, TheStageLoadsItsScenesAheadAndASpecialAttackPreparesItsHerosScene) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return controller && controller->isActive() && ActorManager::getInstance();
      },
      3000));
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(sample::kStages[0].id);
  battle.setName.assignCStr(sample::kStages[0].setName);
  battle.characterFixed = true;
  battle.characterKind = sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] { return ActionPartTask::getInstance() && ActionPartTask::getInstance()->loadState() == 5; }, 3000));

  Event3dManager* events = Event3dManager::getInstance();
  ASSERT_NE(events, nullptr);
  const std::string heroScene = std::string("sp_") + sample::kHeroes[0].code;
  const Event3dLoaderRefCounter* loader = events->findLoader((heroScene + ".event").c_str());
  ASSERT_NE(loader, nullptr);
  // Every scene the stage loads ahead is a document of the tree: each
  // builds its task; the hero's is placed and waits for a request to
  // prepare.
  ASSERT_TRUE(boot.runUntil([events] { return !events->isLoading(nullptr); }, 300));
  for (std::uint32_t i = 0; i < events->loaderCount(); ++i) {
    const Event3dLoaderRefCounter* listed = events->loaderAt(i);
    SCOPED_TRACE(i);
    EXPECT_FALSE(listed->hasFailed());
    EXPECT_NE(listed->getTask(), nullptr);
  }
  const Event3dTask* scene = loader->getTask();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getKind(), Event3dTask::kKindAbsolute);
  EXPECT_EQ(scene->getState(), Event3dTask::kStateIdle);

  // The special attack of the player's hero: 180009 comes once the hero's
  // scene is prepared for it.
  const GameTask* game = GameTask::getInstance();
  ASSERT_TRUE(game && game->getPlayer());
  const std::uint32_t hero = static_cast<const ActorBase*>(game->getPlayer())->getNameHash();
  bool answered = false;
  std::int32_t preparedWhenAnswered = -1;
  message::MessageSubscription listener(32, [&](const message::messageData& m) {
    if (m.code != 180009 || answered) return;
    answered = true;
    preparedWhenAnswered = scene->getState();
  });
  message::appendData data;
  data.pushId(hero);
  message::sendMessage({32, 180008, 0}, message::ROUTE_LOCAL, false, data);
  ASSERT_TRUE(boot.runUntil([&answered] { return answered; }, 300));
  EXPECT_EQ(preparedWhenAnswered, Event3dTask::kStatePrepared);
  EXPECT_EQ(scene->getMainActorId(), static_cast<std::int32_t>(hero));
  EXPECT_EQ(ActorManager::getInstance()->getCutInFlag(), 1);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

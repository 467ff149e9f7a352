// The enemy manager's culling pass under the root task, whose draw phase
// runs on the two distribution threads: the pass suspends, deactivates and
// wakes the members of units while those members' own draw steps run in
// the draw phase, so it must stay on the tree's thread. Meant for the TSan
// build.
#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/app/timer.h"
#include "engine/core/date_time.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "platform/clock/clock.h"
#include "tests/engine/app/task_frame.h"

namespace vask {
namespace enemy_culling_threads_test {

constexpr std::int64_t kFrameNs = 50'000'000;  // 50 ms frames: a pass every fourth
constexpr int kFrames = 120;

// An actor whose draw step writes its own state only.
class DrawnActor final : public ActorBase {
public:
  DrawnActor(ovn::TaskBase* parent, std::int32_t category) : ActorBase(parent, "DRAWN", category) {}
  void registerStates() override {}
  void drawBody(float) override { ++draws; }
  int draws = 0;
};

class EnemyCullingThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::clock::setManual(true);
    ovn::startPerformanceClock();
    ovn::Timer::create(30);
    ovn::startTaskDistThreads();
  }
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    ovn::releaseTaskDistThreads();
    ovn::Timer::destroy();
    platform::clock::setManual(false);
  }
  static void frame(ovn::RootTask& root) {
    platform::clock::advanceNs(kFrameNs);
    ovn::Timer::getInstance()->wait(true);
    ovn::Timer::getInstance()->update();
    ovn::test::runTaskFrame(root, ovn::getTimeChannelDelta(0));
  }
};

TEST_F(EnemyCullingThreadsTest, MembersAreCulledAndWokenWhileTheTreeDrawsOnTheDistributionThreads) {
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(ActorManager::createInstance(root), nullptr);
  GameTask* game = GameTask::createInstance(root);
  CameraController::createInstance(root);
  EnemyManager* manager = EnemyManager::create(root);
  ASSERT_NE(manager, nullptr);
  auto* player = new ("DrawnActor") DrawnActor(root, ActorBase::kCategoryHero);
  player->setActive(true);
  player->setArea(1, 0x1);
  game->setPlayer(player);
  EnemyUnitBase* unit = manager->createBattleUnit(2, 1, 1);
  DrawnActor* members[6] = {};
  for (auto*& member : members) {
    member = new ("DrawnActor") DrawnActor(root, ActorBase::kCategoryEnemy);
    member->setActive(true);
    member->addFlags3(0x80000);  // resumes once its unit is inside
    unit->addMember(member);
  }

  const std::uint32_t framesBefore = frameCounter;
  int culledFrames = 0;
  int awakeFrames = 0;
  int drawsWhileCulled = 0;
  for (int i = 0; i < kFrames; ++i) {
    // The player changes area every 20 frames.
    player->setArea((i / 20) % 2 == 0 ? 1 : 2, 0x1);
    const int drawsBefore = members[0]->draws;
    frame(*root);
    if (members[0]->isSuspended()) {
      ++culledFrames;
      // Suspended before this frame's draw: it was not drawn.
      if (members[0]->draws != drawsBefore) ++drawsWhileCulled;
    } else {
      ++awakeFrames;
    }
  }
  EXPECT_GT(culledFrames, kFrames / 4);
  EXPECT_GT(awakeFrames, kFrames / 4);
  EXPECT_GT(members[5]->draws, 0);
  EXPECT_EQ(drawsWhileCulled, 0);
  EXPECT_EQ(frameCounter - framesBefore, static_cast<std::uint32_t>(kFrames));
}

}  // namespace enemy_culling_threads_test
}  // namespace vask

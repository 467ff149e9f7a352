// The character viewer in the booted game, brought up as the program's
// viewer option brings it up with the tool window in mode 1: the battle of
// the debug stage starts, the character viewer comes up in it
// (marked open) and is activated once ready, opening no resource file.
// Asked by the tool window for an enemy unit of the first kind (enemy
// number 0), it spawns one unit of one member in front of the camera from
// the sample tree's minion data, and the host reports it; asked for the hero
// of row 0 as the player, it makes it and places it at the camera's target,
// the camera following it (its own camera unit on, the viewer camera off)
// until the mode is Free, its detail listing its motion commands and
// playing them; the enemy detail and a mob's detail list and play theirs; asked for an enemy hero of that row, it adds its
// record and its hero and starts it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/core/name_id.h"
#include "engine/diag/chara_viewer_state.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tools/debug/chara_viewer.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer_host.h"

namespace vask::test {
namespace viewer_chara_boot {

namespace sample = ovn::test::sample;

std::vector<std::string> echoed;
void echo(const char* line) { echoed.emplace_back(line); }

bool echoedLine(const std::string& line) {
  for (const std::string& l : echoed) {
    if (l == line) return true;
  }
  return false;
}

class ViewerCharaBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    echoed.clear();
    GameSequenceController::clearProgramUnits();
    ovn::ViewerHost::install(sample::kViewerConfiguration);
    ovn::ViewerHost::setEcho(&echo);
    ovn::BootTask::setDebugTaskCreator(&ovn::ViewerHost::createTask);
  }
  void TearDown() override {
    ovn::BootTask::setDebugTaskCreator(nullptr);
    ovn::ViewerHost::remove();
    GameSequenceController::clearProgramUnits();
    SampleTreeTest::TearDown();
  }
};

TEST_F(ViewerCharaBoot, ModeOneBringsUpTheCharacterViewerWhichSpawnsTheAskedEnemyUnit) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  // The tool window's setting, taken before its set-up (the host's next
  // step after it made the tool).
  ASSERT_TRUE(boot.runUntil([] { return ovn::ViewUI::getInstance() != nullptr; }, 6000));
  ovn::ViewUI::getInstance()->setViewerMode(ovn::ViewUI::kModeChara);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ovn::CharaViewer* viewer = ovn::CharaViewer::getInstance();
        return viewer && viewer->isViewerActive();
      },
      600));
  ovn::CharaViewer* viewer = ovn::CharaViewer::getInstance();
  EXPECT_EQ(viewer->parent(), ActionPartTask::getInstance());
  EXPECT_TRUE(ovn::isCharaViewerOpen());
  EXPECT_TRUE(echoedLine("viewer: chara viewer active"));
  // No resource file is opened in this mode.
  for (const std::string& line : echoed) EXPECT_EQ(line.rfind("viewer: open ", 0), std::string::npos) << line;
  EXPECT_EQ(viewer->state(), ovn::CharaViewer::kIdle);

  // The tool window's enemy request: the first kind, its variations
  // listed, enemy number 0.
  EnemyManager* enemies = EnemyManager::getInstance();
  ASSERT_NE(enemies, nullptr);
  const std::int32_t unitsBefore = enemies->getBattleUnitCount();
  viewer->setEnemyIndex(0);
  ASSERT_GT(viewer->enemyVariations(0).count(), 0u);
  viewer->setEnemyNumber(0);
  ASSERT_TRUE(viewer->requestState(ovn::CharaViewer::kEnemyUnit));
  ASSERT_TRUE(boot.runUntil(
      [&] {
        if (viewer->state() != ovn::CharaViewer::kIdle || enemies->getBattleUnitCount() != unitsBefore + 1) return false;
        const EnemyUnitBase* unit = enemies->getBattleUnit(unitsBefore);
        return unit && unit->getMemberCount() > 0;
      },
      3000))
      << (echoed.empty() ? "" : echoed.back());
  const EnemyUnitBase* unit = enemies->getBattleUnit(unitsBefore);
  EXPECT_STREQ(unit->getName(), "ENEMY_A1");
  EXPECT_EQ(unit->getUnitKind(), 501);
  EXPECT_EQ(unit->getMemberCountWanted(), 1);
  EXPECT_EQ(unit->getMemberCount(), 1);
  EXPECT_EQ(viewer->lastSpawnedUnit(), unit);
  boot.runFrames(2);
  EXPECT_TRUE(echoedLine("viewer: enemy unit ENEMY_A1 members 1")) << (echoed.empty() ? "" : echoed.back());

  // The direct player road: the hero of row 0 is made the player and placed
  // at the camera's target (the viewer camera stands still meanwhile).
  ASSERT_GT(viewer->characterCount(), 0);
  viewer->setHeroRow(0);
  const ovn::math::Vector4 target = viewer->cameraTarget();
  ASSERT_TRUE(viewer->requestState(ovn::CharaViewer::kPlayerDirect));
  ASSERT_TRUE(boot.runUntil(
      [&] {
        const ActorManager* actors = ActorManager::getInstance();
        return viewer->state() == ovn::CharaViewer::kIdle && actors && actors->getPlayerActor(false);
      },
      3000))
      << "state " << viewer->state() << " player "
      << (ActorManager::getInstance()->getPlayerActor(false) ? "yes" : "no") << " flags2 "
      << (ActorManager::getInstance()->getPlayerActor(false)
              ? ActorManager::getInstance()->getPlayerActor(false)->getFlags2()
              : 0u)
      << " id " << viewer->characterIdAt(0);
  const ActorBase* player = ActorManager::getInstance()->getPlayerActor(false);
  EXPECT_EQ(player->getCharaId(), viewer->characterIdAt(0));
  EXPECT_NEAR(player->getPosition().x, target.x, 0.5f);
  EXPECT_NEAR(player->getPosition().z, target.z, 0.5f);
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorActive));

  // The player detail lists the hero's motion commands; choosing one plays
  // it, an attack first setting the action mode 10; a face is taken.
  viewer->buildPlayerDetail("player");
  const ovn::SimpleVector<const char*>& motions = viewer->playerMotionNames();
  const auto indexOf = [](const ovn::SimpleVector<const char*>& names, const char* name) {
    for (std::uint32_t i = 0; i < names.count(); ++i) {
      if (std::string(names[i]) == name) return static_cast<std::int32_t>(i);
    }
    return -1;
  };
  ASSERT_GE(indexOf(motions, "WALK"), 0);
  ASSERT_GE(indexOf(motions, "ATTACK_A1"), 0);
  EXPECT_TRUE(viewer->choosePlayerMotion(indexOf(motions, "WALK")));
  ASSERT_NE(player->getMotionCommand(), nullptr);
  EXPECT_STREQ(player->getMotionCommand()->lastStartedListName(), "WALK");
  EXPECT_NE(player->getActionMode(), 10);
  EXPECT_TRUE(viewer->choosePlayerMotion(indexOf(motions, "ATTACK_A1")));
  EXPECT_STREQ(player->getMotionCommand()->lastStartedListName(), "ATTACK_A1");
  EXPECT_EQ(player->getActionMode(), 10);
  EXPECT_FALSE(viewer->choosePlayerMotion(static_cast<std::int32_t>(motions.count())));
  EXPECT_TRUE(viewer->chooseFace(1));
  EXPECT_EQ(viewer->faceChoice(), 1);
  EXPECT_FALSE(viewer->chooseFace(4));
  boot.runFrames(2);

  // The enemy detail of the first kind lists its members' motions and
  // plays one on them.
  viewer->setEnemyDetailKind(0);
  viewer->buildEnemyDetail();
  EXPECT_TRUE(viewer->enemyDetailFilled());
  ASSERT_GT(viewer->motionNames().count(), 0u);
  EXPECT_TRUE(viewer->chooseEnemyMotion(0));

  // A mob of the first row: made at the camera target, listed, its motions
  // in its detail; removed again.
  viewer->setMobRow(0);
  ASSERT_TRUE(viewer->requestState(ovn::CharaViewer::kMob));
  ASSERT_TRUE(boot.runUntil([&] { return viewer->state() == ovn::CharaViewer::kIdle; }, 3000));
  ASSERT_EQ(viewer->mobListSize(), 1);
  ActorBase* mob = viewer->mobAt(0);
  ASSERT_NE(mob, nullptr);
  EXPECT_STREQ(mob->getName(), ovn::CharaViewer::mobRow(0)->name);
  EXPECT_TRUE(mob->hasActorFlag(ActorBase::kActorActive));
  viewer->setMobDetail(0);
  viewer->buildMobDetail();
  EXPECT_TRUE(viewer->mobDetailFilled());
  ASSERT_GE(indexOf(viewer->motionNames(), "WALK"), 0);
  EXPECT_TRUE(viewer->chooseMobMotion(indexOf(viewer->motionNames(), "WALK")));
  EXPECT_STREQ(mob->getMotionCommand()->lastStartedListName(), "WALK");
  EXPECT_FALSE(viewer->removeMob(1));
  EXPECT_TRUE(viewer->removeMob(0));
  EXPECT_EQ(viewer->mobListSize(), 0);
  boot.runFrames(2);

  // The camera follows the player (mode 0): the player's own camera unit is
  // on and the viewer camera off; Free switches them round.
  const CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  if (player->getCameraUnit()) {
    boot.runFrames(2);
    EXPECT_TRUE(isCameraUnitActive(player->getCameraUnit()));
    EXPECT_FALSE(isCameraUnitActive(camera->defaultUnit()));
    ovn::ViewUI::getInstance()->setCharaCameraMode(ovn::CharaViewer::kCameraFree);
    boot.runFrames(2);
    EXPECT_FALSE(isCameraUnitActive(player->getCameraUnit()));
    EXPECT_TRUE(isCameraUnitActive(camera->defaultUnit()));
    ovn::ViewUI::getInstance()->setCharaCameraMode(ovn::CharaViewer::kCameraFollow);
    boot.runFrames(2);
    EXPECT_TRUE(isCameraUnitActive(player->getCameraUnit()));
  } else {
    ADD_FAILURE() << "the sample hero has no camera unit";
  }

  // An enemy hero of row 0 ("SV_ENEMY"): its record and its hero, which is
  // started with the hero AI once it is set up.
  ASSERT_TRUE(viewer->requestState(ovn::CharaViewer::kEnemyHero));
  // Read on the frame the request ends. The enemy manager runs the hero as
  // its own from then on: its culling pass (which may come in that very
  // frame) switches a hero outside the player's area off, so only what the
  // viewer's start leaves for good is read: the hero AI controller.
  std::int32_t heroes = -1;
  std::string heroName;
  std::int32_t heroChara = -1;
  std::int32_t controller = -1;
  ASSERT_TRUE(boot.runUntil(
      [&] {
        if (viewer->state() != ovn::CharaViewer::kIdle) return false;
        heroes = enemies->getHeroActorCount();
        if (const ActorBase* hero = heroes > 0 ? enemies->getHeroActor(0) : nullptr) {
          heroName = hero->getName();
          heroChara = hero->getCharaId();
          controller = hero->getControllerKind();
        }
        return true;
      },
      3000));
  ASSERT_EQ(heroes, 1);
  EXPECT_EQ(heroName, ovn::CharaViewer::kEnemyHeroName);
  EXPECT_EQ(heroChara, viewer->characterIdAt(0));
  EXPECT_EQ(controller, 2);
  EXPECT_EQ(enemies->findHeroRecord(viewer->characterIdAt(0), ovn::crc32String(ovn::CharaViewer::kEnemyHeroName)), 0);
}

}  // namespace viewer_chara_boot
}  // namespace vask::test

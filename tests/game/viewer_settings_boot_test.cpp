// The viewer's tool window in the booted game, brought up as the program's
// viewer option brings it up, over a sample tree whose working directory
// holds an imgui_config.ini: set-up reads it (the sky shown and collided
// off, a grid size), the tool then keeps the debug stage as the settings
// say: area 0 (the sky) loses its models and its floor's collision with
// "DrawDebugSky", area 1 (the ground) its collision with
// "DebugGroundCollision" only, and when the game ends the file holds the
// settings as they were last. With "ViewerMode" 1 in the file the character
// viewer comes up instead, and the tool window's enemy list asks it for
// units: an entry of a name is listed once, and deleting it removes the
// units of that name.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/boot_task.h"
#include "engine/collision/physics/collision_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/game_sequence_controller.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_resource.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/area/map_task.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tools/debug/chara_viewer.h"
#include "tools/debug/viewer/view_common.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"
#include "tools/debug/viewer/viewer_host.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
using ovn::math::Vector4;

class ViewerSettingsBoot : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    GameSequenceController::clearProgramUnits();
    ovn::ViewerHost::install(sample::kViewerConfiguration);
    ovn::BootTask::setDebugTaskCreator(&ovn::ViewerHost::createTask);
  }
  void TearDown() override {
    ovn::BootTask::setDebugTaskCreator(nullptr);
    ovn::ViewerHost::remove();
    GameSequenceController::clearProgramUnits();
    SampleTreeTest::TearDown();
  }
};

// The active map task of an area of the running loader, or null.
MapTask* mapOf(std::int32_t area) {
  AreaLoader* loader = AreaLoader::instance();
  const AreaInfo* info = loader ? loader->getArea(area) : nullptr;
  if (!info || static_cast<std::uint32_t>(area) >= loader->areaCount()) return nullptr;
  for (std::uint32_t i = 0; i < info->resources.count(); ++i) {
    const AreaResource* resource = info->resources[i];
    if (!resource || resource->kind() != AreaResource::kKindMap) continue;
    MapTask* map = static_cast<const AreaResourceMap*>(resource)->mapTask();
    if (map && map->isActive()) return map;
  }
  return nullptr;
}

// The height of the nearest floor a ray straight down meets at (x, z), or
// none. The debug stage's ground floor stands at y 0 within its edges, the
// sky's floor under it and past them.
constexpr float kNoFloor = -1000.0f;
float floorAt(float x, float z) {
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  if (!world) return kNoFloor;
  jux::CollisionHitList hits;
  if (!world->rayTestNearest(Vector4{x, 50.0f, z, 0.0f}, Vector4{x, -50.0f, z, 0.0f}, 0xFFFF, nullptr, &hits) ||
      hits.count() == 0) {
    return kNoFloor;
  }
  return hits.at(0).position.y;
}
// Beside the origin, where no character stands, and past the ground's edge.
float floorOnGround() { return floorAt(20.0f, 20.0f); }
float floorPastGround() { return floorAt(sample::kDebugGroundHalf + 20.0f, 20.0f); }

bool modelsShown(const MapTask* map) {
  for (std::int32_t i = 0; i < map->countModels(); ++i) {
    if (!static_cast<const MapPartsModel*>(map->modelAt(i))->visible_) return false;
  }
  return map->countModels() > 0;
}

TEST_F(ViewerSettingsBoot, TheFileSetsTheDebugStageAndKeepsTheLastSettings) {
  ASSERT_TRUE(tree_.writeFile(ovn::ViewUI::kSettingsFile, "DrawDebugSky\tfalse\r\nGridBoxNumber\t40\r\n"));
  {
    SampleBoot boot(tree_.path());
    ASSERT_TRUE(boot.started());
    ASSERT_TRUE(boot.runUntil(
        [] {
          const ovn::ViewUI* ui = ovn::ViewUI::getInstance();
          return ui && ui->isReady() && mapOf(0) && mapOf(1);
        },
        6000));
    ovn::ViewUI* ui = ovn::ViewUI::getInstance();
    EXPECT_EQ(ui->settings().drawDebugSky, 0);
    EXPECT_EQ(ui->settings().gridBoxNumber, 40);
    EXPECT_EQ(ui->settings().debugGroundCollision, 1);
    boot.runFrames(2);
    EXPECT_EQ(floorPastGround(), kNoFloor);
    EXPECT_FALSE(modelsShown(mapOf(0)));
    EXPECT_NEAR(floorOnGround(), 0.0f, 1e-3f);
    EXPECT_TRUE(modelsShown(mapOf(1)));

    // The ground's collision has its own switch; the sky's follows its
    // visibility, not the ground's collision switch.
    ui->settings().debugGroundCollision = 0;
    ui->settings().drawDebugSky = 1;
    boot.runFrames(2);
    EXPECT_NEAR(floorPastGround(), sample::kDebugSkyFloor, 1e-3f);
    EXPECT_TRUE(modelsShown(mapOf(0)));
    EXPECT_NEAR(floorOnGround(), sample::kDebugSkyFloor, 1e-3f);  // the sky's, under the ground
    EXPECT_TRUE(modelsShown(mapOf(1)));
  }
  std::string written;
  ASSERT_TRUE(tree_.readFile(ovn::ViewUI::kSettingsFile, written));
  ovn::ViewSettings expected;
  expected.gridBoxNumber = 40;
  expected.debugGroundCollision = 0;
  EXPECT_EQ(written, ovn::ViewUI::formatSettings(expected));
}

TEST_F(ViewerSettingsBoot, ModeOneFromTheFileAndTheEnemyEntries) {
  ASSERT_TRUE(tree_.writeFile(ovn::ViewUI::kSettingsFile, "ViewerMode\t1\r\n"));
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ovn::CharaViewer* chara = ovn::CharaViewer::getInstance();
        return chara && chara->isViewerActive();
      },
      6000));
  boot.runFrames(1);
  ovn::ViewUI* ui = ovn::ViewUI::getInstance();
  ovn::CharaViewer* chara = ovn::CharaViewer::getInstance();
  ASSERT_EQ(ui->viewerMode(), ovn::ViewUI::kModeChara);
  EnemyManager* enemies = EnemyManager::getInstance();
  ASSERT_NE(enemies, nullptr);
  ASSERT_GT(chara->enemyNames().count(), 0u);
  const std::string name = chara->enemyNames()[0];
  const std::int32_t before = enemies->getBattleUnitCount();
  const auto idleWithUnits = [&](std::int32_t count) {
    return [&, count] { return chara->state() == ovn::CharaViewer::kIdle && enemies->getBattleUnitCount() == count; };
  };

  ui->pressEnemyButton(0);
  EXPECT_EQ(chara->enemyIndex(), 0);
  ui->setDressSelection(0);
  ui->chooseEnemyVariation(0);
  ASSERT_TRUE(boot.runUntil(idleWithUnits(before + 1), 3000));
  ASSERT_EQ(ui->charaEntryCount(), 1u);
  EXPECT_EQ(ui->charaEntryName(0), name);
  EXPECT_EQ(ui->charaEntryKind(0), ovn::ViewUI::kCharaNamedEnemy);
  // A second unit of that name: spawned, but not listed again.
  ui->chooseEnemyVariation(0);
  ASSERT_TRUE(boot.runUntil(idleWithUnits(before + 2), 3000));
  EXPECT_EQ(ui->charaEntryCount(), 1u);

  // Its delete button removes every unit of the name.
  ui->pressCharaDeleteButton(0);
  EXPECT_FALSE(ui->hasCharaButtons(0));
  ASSERT_TRUE(boot.runUntil(idleWithUnits(before), 600)) << enemies->getBattleUnitCount();
}

}  // namespace
}  // namespace vask::test

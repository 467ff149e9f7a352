// The character viewer over the enemy manager, the camera and the game
// task: the member count of a spawned unit (0 read as 1, -1 endless only
// for minion kind 1 whose column 27 is 0, with a pool of 200), the spawn
// point lifted to the ground, the sub-area bit (none from 32 on), the viewer
// camera's first and later switch-on, the hold of the player under the
// bridge's mode 2 and the lock, the player lifted to 0.01, the mob list
// and mob detail indices that name no entry, the keyboard chords (reset,
// drop), removal by name, one enemy hero record per character, and the
// player's removal; the model physics run before the player or an enemy
// hero is activated, a mob's motions listed and played from its detail, the
// panels' actions without their characters; the enemy manager's unit
// refresh, parameter release and controller stop, the spawn transform of an
// enemy hero, and the game task resumed when the viewer goes.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/core/name_id.h"
#include "engine/diag/chara_viewer_state.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/keyboard.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_mob.h"
#include "game/chara/command/motion_command_player.h"
#include "game/database/hero_ai_param.h"
#include "game/database/minion_param.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_sub_area.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/camera/camera_fixture.h"
#include "tests/game/enemy/minion_cells.h"
#include "tests/support/motion_command_file_writer.h"
#include "tests/support/task_frames.h"
#include "tools/debug/chara_viewer.h"
#include "tools/debug/viewer/view_ui.h"

namespace ovn {
namespace chara_viewer_test {

namespace minion_cells = vask::test::minion_cells;

using vask::ActorBase;
using vask::EnemyManager;
using vask::EnemyUnitBase;

constexpr std::int32_t kArea = 0x51A;

// A minion row of (kind, level) whose column 27 holds endless.
std::vector<vask::test::minion_cells::KeyedCell> minionRow(std::int32_t kind, std::int32_t level,
                                                          std::int32_t endless) {
  using namespace vask::test::minion_cells;
  std::vector<KeyedCell> row(93, f(0.0f));
  row[0] = i(kind);
  row[1] = i(level);
  for (std::int32_t c : {3, 4, 17, 18, 20, 24, 28, 29, 30, 60, 61}) row[static_cast<std::size_t>(c)] = i(0);
  row[27] = i(endless);
  row[55] = f(2.0f);
  row[56] = f(3.0f);
  row[57] = f(0.5f);
  return row;
}

class CharaViewerTest : public vask::test::CameraFixture {
protected:
  void SetUp() override {
    CameraFixture::SetUp();
    using namespace vask::test::minion_cells;
    std::vector<std::string> columns;
    for (std::int32_t c = 0; c < 93; ++c) columns.push_back("c" + std::to_string(c));
    const std::int32_t kindA1 = vask::minionEquipmentKind(501);
    const std::int32_t kindA2 = vask::minionEquipmentKind(502);
    ASSERT_EQ(kindA1, 1);
    ASSERT_NE(kindA2, 1);
    minion_cells::addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
            {dbCellTable("MINION_PARAM", columns,
                         {minionRow(kindA1, 1, 0), minionRow(kindA1, 2, 1), minionRow(kindA2, 1, 0)})});
    for (EnemyManager::MinionFile file : {EnemyManager::kModelFile, EnemyManager::kSectorFile,
                                          EnemyManager::kAttackCommandFile, EnemyManager::kEqsFile,
                                          EnemyManager::kConfigFile}) {
      minion_cells::addFile(EnemyManager::kMinionFilePaths[file], {});
    }
    const std::string json = "{}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json.data(), json.size());
    ImguiManager::createInstance();
    ASSERT_NE(vask::ActorManager::createInstance(&root_), nullptr);
    enemies_ = EnemyManager::create(&root_);
    for (int pass = 0; pass < 1000 && !enemies_->query(); ++pass) settle();
    ASSERT_TRUE(enemies_->query());
    game_ = vask::GameTask::createInstance(&root_);
    areas_ = vask::EnemyAreaManager::createInstance(&root_);
    camera_ = &start();
    camera_->setViewEyeAndTarget(math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, math::Vector4{0.0f, 2.0f, 0.0f, 1.0f}, 0);
    ui_ = ViewUI::create(&root_);
    ui_->setViewerMode(ViewUI::kModeChara);
    viewer_ = CharaViewer::create(&root_);
    ASSERT_NE(viewer_, nullptr);
    bool ready = false;
    for (int step = 0; step < 3 && !ready; ++step) ready = viewer_->query();
    ASSERT_TRUE(ready);
    viewer_->activate();
  }
  void TearDown() override {
    EnemyManager::destroy();
    vask::EnemyAreaManager::destroy();
    root_.destroyChildren();
    vask::Actor_Mob::setMotionCommandMaker(nullptr);
    if (MotionCommandPool::getInstance()) MotionCommandPool::destroy();
    ImguiManager::destroyInstance();
    CameraFixture::TearDown();
  }
  void frame() { test::runExecuteFrame(&root_); }
  EnemyUnitBase* lastUnit() const {
    const std::int32_t n = enemies_->getBattleUnitCount();
    return n > 0 ? enemies_->getBattleUnit(n - 1) : nullptr;
  }
  // A ready actor of the hero category as the game task's player.
  vask::test::RecordingActor* player() {
    auto* made = new ("RecordingActor") vask::test::RecordingActor(&root_, "PLAYER", ActorBase::kCategoryHero, log_);
    made->addFlags2(CharaViewer::kReadyFlag);
    game_->setPlayer(made);
    return made;
  }

  EnemyManager* enemies_ = nullptr;
  vask::GameTask* game_ = nullptr;
  vask::EnemyAreaManager* areas_ = nullptr;
  vask::CameraController* camera_ = nullptr;
  ViewUI* ui_ = nullptr;
  CharaViewer* viewer_ = nullptr;
  vask::test::Log log_;
};

TEST_F(CharaViewerTest, TheViewerIsMarkedOpenWhileItExists) {
  EXPECT_EQ(CharaViewer::create(nullptr), viewer_);
  EXPECT_EQ(CharaViewer::create(&root_), viewer_);  // one instance
  EXPECT_TRUE(isCharaViewerOpen());
  viewer_->destroyNow();
  EXPECT_EQ(CharaViewer::getInstance(), nullptr);
  EXPECT_FALSE(isCharaViewerOpen());
}

TEST_F(CharaViewerTest, TheEnemyNumberGivesTheUnitsMembersAndOnlyKindOneWithColumn27AtZeroStaysEndless) {
  struct Case {
    std::int32_t enemyNumber;
    std::int32_t kindId;
    std::int32_t variation;
    std::int32_t members;
  };
  const Case cases[] = {
      {0, 501, 1, 1},    // 0 reads as one member
      {5, 501, 1, 5},    //
      {-1, 502, 1, 1},   // another minion kind: one member
      {-1, 501, 2, 1},   // kind 1 whose column 27 is set: one member
      {-1, 501, 1, -1},  // endless
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enemyNumber << " " << c.kindId << " " << c.variation);
    viewer_->setEnemyNumber(c.enemyNumber);
    const std::int32_t requestsBefore = enemies_->getSpawnRequestCount();
    ASSERT_TRUE(viewer_->spawnEnemyUnit(c.kindId, c.variation, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
    const EnemyUnitBase* unit = lastUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getMemberCountWanted(), c.members);
    EXPECT_EQ(unit->getUnitKind(), c.kindId);
    EXPECT_STREQ(unit->getName(), "ENEMY_A1");  // the chosen enemy index's name (index 0)
    ASSERT_EQ(enemies_->getSpawnRequestCount(), requestsBefore + 1);
    EXPECT_EQ(enemies_->getSpawnRequest(requestsBefore)->count, c.members);
    const bool endless = c.members < 0;
    EXPECT_EQ((unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn) != 0, endless);
    EXPECT_EQ(unit->isQueryEnabled(), endless);
    EXPECT_EQ(enemies_->hasPoolBucket(c.kindId, c.variation), endless);
    if (endless) {
      EXPECT_EQ(unit->getRespawnsLeft(), 0);
      EXPECT_EQ(vask::ActorManager::getInstance()->getActorCount(ActorBase::kCategoryEnemy),
                CharaViewer::kEndlessPoolSize);
    }
  }
  // A second endless unit of the same pair adds no pool.
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  EXPECT_EQ(vask::ActorManager::getInstance()->getActorCount(ActorBase::kCategoryEnemy), CharaViewer::kEndlessPoolSize);
}

TEST_F(CharaViewerTest, SpawnsWithoutMinionKindOrRowMakeNothing) {
  EXPECT_FALSE(viewer_->spawnEnemyUnit(12345, 1, math::Vector4{}));  // no minion kind
  EXPECT_FALSE(viewer_->spawnEnemyUnit(501, 77, math::Vector4{}));   // no row of that variation
  EXPECT_EQ(enemies_->getBattleUnitCount(), 0);
  // An enemy index outside the table: the request runs and ends, nothing spawned.
  viewer_->setEnemyIndex(12);
  ASSERT_TRUE(viewer_->requestState(CharaViewer::kEnemyUnit));
  frame();
  frame();
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
  EXPECT_EQ(enemies_->getBattleUnitCount(), 0);
}

TEST_F(CharaViewerTest, TheEnemyUnitRequestSpawnsEighteenAheadOfTheEyeAndLiftsAPointBelowGroundToZero) {
  // The camera looks down: 18 along the view from (0, 2, -10) lies below y 0.
  camera_->setViewEyeAndTarget(math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, math::Vector4{0.0f, -2.0f, -7.0f, 1.0f}, 0);
  const math::Vector4 point = viewer_->spawnPoint();
  EXPECT_NEAR(point.y, 2.0f - 18.0f * 0.8f, 1e-4f);
  EXPECT_NEAR(point.z, -10.0f + 18.0f * 0.6f, 1e-4f);
  // The tool window lists the kind's variations (the last one is taken)
  // before it asks.
  viewer_->setEnemyIndex(0);
  viewer_->enemyVariations(0);
  ASSERT_TRUE(viewer_->requestState(CharaViewer::kEnemyUnit));
  EXPECT_FALSE(viewer_->requestState(CharaViewer::kMob));  // busy
  frame();
  ASSERT_EQ(enemies_->getBattleUnitCount(), 1);
  const EnemyUnitBase* unit = lastUnit();
  EXPECT_FLOAT_EQ(unit->getPosition().y, 0.0f);
  EXPECT_NEAR(unit->getPosition().z, point.z, 1e-4f);
  EXPECT_FLOAT_EQ(unit->getHomePosition().y, 0.0f);
  EXPECT_EQ(unit->getMemberCountWanted(), 1);  // the default enemy number
  EXPECT_EQ(unit->getRespawnsLeft(), -1);      // the default respawn count
}

TEST_F(CharaViewerTest, TheSubAreaBitIsAddedOnlyForSubAreasZeroTo31) {
  areas_->setSubArea(kArea);
  vask::EnemySubArea* sub = areas_->addSubArea(kArea, 3);
  ASSERT_NE(sub, nullptr);
  areas_->addRangeCircle(kArea, 3, math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 50.0f, 0);
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{1.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(lastUnit()->getSubAreaMask(), 1u << 3);
  for (const std::int32_t index : {32, 40, 1000}) {
    SCOPED_TRACE(index);
    sub->subAreaIndex = index;  // a record no mask bit can name
    ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(lastUnit()->getSubAreaMask(), 0u);
  }
  // Outside every sub area (-1): no bit either.
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{500.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(lastUnit()->getSubAreaMask(), 0u);
}

TEST_F(CharaViewerTest, TheFirstSwitchOfTheViewerCameraKeepsItsViewAndLaterOnesStartFromTheCurrentView) {
  const vask::CameraUnitPtr& unit = camera_->defaultUnit();
  ASSERT_TRUE(unit);
  auto setUnitEye = [&](float x) {
    vask::CameraParams record;
    camera_->getDefaultUnitRecord(record);
    record.eye = math::Vector4{x, 7.0f, 7.0f, 1.0f};
    camera_->setDefaultUnitRecord(record);
  };
  auto unitEyeX = [&] {
    vask::CameraParams record;
    camera_->getDefaultUnitRecord(record);
    return record.eye.x;
  };
  ASSERT_FALSE(vask::isCameraUnitActive(unit));
  setUnitEye(33.0f);
  viewer_->applyCameraMode(CharaViewer::kCameraFree);
  EXPECT_TRUE(vask::isCameraUnitActive(unit));
  EXPECT_FLOAT_EQ(unitEyeX(), 33.0f);  // first switch-on: left where it was
  EXPECT_TRUE(viewer_->cameraSwitchedBefore());

  // While it stays on nothing is reset.
  setUnitEye(44.0f);
  viewer_->applyCameraMode(CharaViewer::kCameraFree);
  EXPECT_FLOAT_EQ(unitEyeX(), 44.0f);

  // Off, then on again: it starts from the current view (eye x 0).
  camera_->deactivateDefaultUnit();
  setUnitEye(55.0f);
  viewer_->applyCameraMode(CharaViewer::kCameraFree);
  EXPECT_TRUE(vask::isCameraUnitActive(unit));
  EXPECT_FLOAT_EQ(unitEyeX(), 0.0f);

  // Pause holds every unit.
  viewer_->applyCameraMode(CharaViewer::kCameraPause);
  EXPECT_TRUE(vask::isCameraUnitHeld(unit));
  // Free clears the hold of the viewer camera.
  viewer_->applyCameraMode(CharaViewer::kCameraFree);
  EXPECT_FALSE(vask::isCameraUnitHeld(unit));
}

TEST_F(CharaViewerTest, BridgeModeTwoOrTheLockHoldsThePlayer) {
  vask::test::RecordingActor* actor = player();
  ImguiManager* bridge = ImguiManager::instance_;
  ASSERT_NE(bridge, nullptr);
  struct Case {
    std::int32_t mode;
    bool lock;
    bool held;
  };
  for (const Case c : {Case{1, false, false}, Case{2, false, true}, Case{1, true, true}, Case{2, true, true},
                       Case{0, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.lock);
    bridge->setMode(c.mode);
    viewer_->setCharacterLock(c.lock);
    frame();
    EXPECT_EQ(actor->hasActorFlag(CharaViewer::kHoldFlag), c.held);
  }
  // Not in the character mode: the per-frame work does nothing.
  bridge->setMode(2);
  ui_->setViewerMode(ViewUI::kModeResource);
  actor->removeActorFlags(CharaViewer::kHoldFlag);
  frame();
  EXPECT_FALSE(actor->hasActorFlag(CharaViewer::kHoldFlag));
}

TEST_F(CharaViewerTest, ThePlayerIsPlacedAtTheCameraTargetLiftedTo0_01WhenBelowGround) {
  vask::test::RecordingActor* actor = player();
  actor->addActorFlags(CharaViewer::kHoldFlag);
  for (const float y : {-3.0f, 4.0f}) {
    SCOPED_TRACE(y);
    camera_->setViewEyeAndTarget(math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, math::Vector4{1.0f, y, 2.0f, 1.0f}, 0);
    // The direct road's last step places the player once it is set up.
    ASSERT_TRUE(viewer_->requestState(14));
    frame();
    EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
    EXPECT_FLOAT_EQ(actor->getPosition().y, y < 0.0f ? 0.01f : y);
    EXPECT_FLOAT_EQ(actor->getPosition().x, 1.0f);
    EXPECT_FALSE(actor->hasActorFlag(CharaViewer::kHoldFlag));
  }
}

TEST_F(CharaViewerTest, MobIndicesThatNameNoEntryDoNothing) {
  EXPECT_EQ(viewer_->mobListSize(), 0);
  for (const std::int32_t n : {-1, 0, 1, 50}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(viewer_->removeMob(n));
    EXPECT_FALSE(viewer_->releaseMob(n));
    EXPECT_EQ(viewer_->mobAt(n), nullptr);
    viewer_->setMobDetail(n);
    viewer_->buildMobDetail();
    EXPECT_FALSE(viewer_->mobDetailFilled());
  }
  // The mob request with the count at the end of the list (no entry there)
  // releases nothing; a row outside the table makes no mob and the request
  // ends.
  viewer_->setMobRow(CharaViewer::kMobRowCount);
  ASSERT_TRUE(viewer_->requestState(CharaViewer::kMob));
  frame();
  frame();
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
  EXPECT_EQ(viewer_->mobCount(), 0);
  EXPECT_EQ(viewer_->mobListSize(), 0);
}

TEST_F(CharaViewerTest, TheMobTableCoversTheCharactersTwiceWithTheirFiles) {
  const CharaViewer::MobRow* first = CharaViewer::mobRow(0);
  const CharaViewer::MobRow* gallery = CharaViewer::mobRow(28 + 26);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(CharaViewer::mobRow(CharaViewer::kMobRowCount), nullptr);
  EXPECT_EQ(CharaViewer::mobRow(-1), nullptr);
  EXPECT_EQ(first->charaId, 1);
  EXPECT_STREQ(first->characterFile, "resource/common/character/ch001_m01_00.chr");
  EXPECT_STREQ(first->motionFile, "mc_event_ch001.bin");
  EXPECT_EQ(gallery->charaId, 301);
  EXPECT_STREQ(gallery->motionFile, "mc_gallery_ch301.bin");
  EXPECT_EQ(std::string(gallery->name).find("_GALLERY"), std::string(gallery->name).size() - 8);
  EXPECT_EQ(viewer_->mobNames().count(), 56u);
  EXPECT_EQ(viewer_->enemyNames().count(), 12u);
  EXPECT_EQ(viewer_->enemyNames()[11], "BOSS_ROBO");
}

TEST_F(CharaViewerTest, EnemyVariationsListTheKindsRowsAndTheLastBecomesTheVariation) {
  const SimpleStringVector& list = viewer_->enemyVariations(0);
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list[0], "1");
  EXPECT_EQ(list[1], "2");
  EXPECT_EQ(viewer_->variationOf(0), 2);
  viewer_->setEnemyIndex(0);
  viewer_->setEnemyVariation(0, 0);
  EXPECT_EQ(viewer_->variationOf(0), 1);
  viewer_->setEnemyVariation(0, 9);  // no such row: kept
  EXPECT_EQ(viewer_->variationOf(0), 1);
  EXPECT_EQ(viewer_->enemyVariations(20).count(), 0u);
  EXPECT_EQ(viewer_->enemyVariations(-1).count(), 0u);
}

TEST_F(CharaViewerTest, TheKeyboardChordsResetEveryUnitOrDropTheEnemies) {
  Keyboard::create();
  Keyboard* keyboard = Keyboard::getInstance();
  ASSERT_NE(keyboard, nullptr);
  auto hold = [&](std::initializer_list<std::uint8_t> slots) {
    for (std::uint8_t& slot : keyboard->held_) slot = 0;
    for (const std::uint8_t s : slots) keyboard->held_[s] = 0x80;
  };
  // Ctrl + F: every enemy drops and the units give no attack orders.
  hold({0x1D, 0x21});
  frame();
  EXPECT_TRUE(enemies_->isAttackStop());
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);

  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{5.0f, 0.0f, 18.0f, 1.0f}));
  ASSERT_EQ(enemies_->getBattleUnitCount(), 2);
  // Ctrl + left Alt + Z: the reset runs step by step and ends idle.
  hold({0x1D, 0x38, 0x2C});
  frame();
  EXPECT_EQ(viewer_->state(), CharaViewer::kReset);
  hold({});
  for (int i = 0; i < 10 && viewer_->state() != CharaViewer::kIdle; ++i) frame();
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
  EXPECT_EQ(enemies_->getBattleUnitCount(), 0);
  EXPECT_EQ(enemies_->getSpawnRequestCount(), 0);
  Keyboard::destroy();
}

TEST_F(CharaViewerTest, NamedEnemiesGoByNameAndASecondEnemyHeroOfOneCharacterIsNotAdded) {
  viewer_->setEnemyIndex(0);
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  viewer_->setEnemyIndex(1);
  ASSERT_TRUE(viewer_->spawnEnemyUnit(502, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  ASSERT_STREQ(lastUnit()->getName(), "ENEMY_A2");
  viewer_->removeNamedEnemies("ENEMY_A1");
  ASSERT_EQ(enemies_->getBattleUnitCount(), 1);
  EXPECT_STREQ(lastUnit()->getName(), "ENEMY_A2");
  viewer_->removeNamedEnemies(nullptr);
  EXPECT_EQ(enemies_->getBattleUnitCount(), 1);

  const math::Vector4 point{0.0f, 1.0f, 18.0f, 1.0f};
  EXPECT_TRUE(viewer_->spawnEnemyHero(1, point, 200, 3, true, 2, 0));
  EXPECT_FALSE(viewer_->spawnEnemyHero(1, point, 300, 0, false, 0, 0));
  EXPECT_TRUE(viewer_->spawnEnemyHero(2, point, 300, 0, false, 0, 0));
  ASSERT_EQ(enemies_->getHeroRecordCount(), 2);
  const EnemyManager::HeroUnitRecord* record = enemies_->getHeroRecord(0);
  EXPECT_EQ(record->nameId, crc32String(CharaViewer::kEnemyHeroName));
  EXPECT_EQ(record->charaId, 1);
  EXPECT_EQ(record->aiLevel, 200);
  EXPECT_EQ(record->rampageLevel, 2);
  EXPECT_TRUE(record->isBoss);
  EXPECT_FLOAT_EQ(record->position.z, 18.0f);
}

TEST_F(CharaViewerTest, ThePlayerRemovalWaitsElevenFramesAndSwitchesTheViewerCameraOn) {
  player();
  ASSERT_NE(game_->getPlayer(), nullptr);
  ASSERT_TRUE(viewer_->removePlayer());
  ui_->setCharaCameraMode(CharaViewer::kCameraPause);  // the per-frame step leaves the camera alone
  for (int i = 0; i < 11; ++i) frame();
  EXPECT_NE(game_->getPlayer(), nullptr);
  frame();
  EXPECT_EQ(game_->getPlayer(), nullptr);
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
  EXPECT_TRUE(vask::isCameraUnitActive(camera_->defaultUnit()));
}

TEST_F(CharaViewerTest, MobsJoinTheListAndANewRequestLeavesTheListedMobsAlone) {
  // The mobs' motion-command files, run as the game runs them: their lists
  // are the mob detail's motions.
  MotionCommandPool::create();
  vask::Actor_Mob::setMotionCommandMaker([](ActorBase& owner) -> vask::MotionCommandRuntime* {
    return new vask::MotionCommandPlayer(&owner, 0, true, 0);
  });
  const std::vector<std::uint8_t> commands = test::writeMotionCommandLists({{"WAVE", {}}, {"BOW", {}}});
  for (const std::int32_t row : {0, 1, 28}) {
    const std::string path = std::string("resource/common/database/hero/") + CharaViewer::mobRow(row)->motionFile;
    platform::file::addMemoryFile(path.c_str(), commands.data(), commands.size());
  }
  camera_->setViewEyeAndTarget(math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, math::Vector4{3.0f, 1.5f, 4.0f, 1.0f}, 0);
  auto spawnMob = [&](std::int32_t row) {
    viewer_->setMobRow(row);
    ASSERT_TRUE(viewer_->requestState(CharaViewer::kMob));
    for (int i = 0; i < 300 && viewer_->state() != CharaViewer::kIdle; ++i) {
      frame();
      settle();
    }
    ASSERT_EQ(viewer_->state(), CharaViewer::kIdle);
  };
  spawnMob(0);
  spawnMob(28);
  ASSERT_EQ(viewer_->mobListSize(), 2);
  EXPECT_EQ(viewer_->mobCount(), 2);
  ActorBase* first = viewer_->mobAt(0);
  ActorBase* second = viewer_->mobAt(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->getName(), CharaViewer::mobRow(0)->name);
  EXPECT_STREQ(second->getName(), CharaViewer::mobRow(28)->name);
  // At the camera target on the ground, turned half round.
  EXPECT_FLOAT_EQ(first->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(first->getPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(first->getRotation().y, std::numbers::pi_v<float>);

  // The count names no entry (one past the last): a third mob takes a new
  // entry and the listed ones stay.
  spawnMob(1);
  ASSERT_EQ(viewer_->mobListSize(), 3);
  EXPECT_EQ(viewer_->mobAt(0), first);
  EXPECT_EQ(viewer_->mobAt(1), second);
  EXPECT_TRUE(first->hasActorFlag(ActorBase::kActorActive));

  viewer_->setMobDetail(1);
  viewer_->buildMobDetail();
  EXPECT_TRUE(viewer_->mobDetailFilled());
  ASSERT_EQ(viewer_->motionNames().count(), 2u);
  EXPECT_STREQ(viewer_->motionNames()[1], "BOW");
  EXPECT_TRUE(viewer_->chooseMobMotion(1));
  EXPECT_STREQ(second->getMotionCommand()->lastStartedListName(), "BOW");
  EXPECT_FALSE(viewer_->chooseMobMotion(2));
  // Removing entry 0 moves the others down; the detail index follows the
  // list's end.
  EXPECT_TRUE(viewer_->removeMob(0));
  ASSERT_EQ(viewer_->mobListSize(), 2);
  EXPECT_EQ(viewer_->mobAt(0), second);
  EXPECT_EQ(viewer_->mobCount(), 2);
  EXPECT_TRUE(viewer_->removeMob(1));
  EXPECT_TRUE(viewer_->removeMob(0));
  EXPECT_EQ(viewer_->mobListSize(), 0);
  EXPECT_EQ(viewer_->mobCount(), 0);
  viewer_->buildMobDetail();
  EXPECT_FALSE(viewer_->mobDetailFilled());
}

}  // namespace chara_viewer_test
}  // namespace ovn

namespace ovn {
namespace chara_viewer_test {

// Units of the asked engage state start over; those left with at most the
// limit's respawns go, endless ones (-1) and those with more stay.
TEST_F(CharaViewerTest, RefreshUnitsTakesTheUnitsOfThatEngageStateAndRemovesOnlyThoseOutOfRespawns) {
  struct Made {
    bool engaged;
    std::int32_t respawns;
  };
  const Made made[] = {{false, 0}, {false, 3}, {true, 0}, {true, -1}, {true, 1}};
  std::vector<EnemyUnitBase*> units;
  for (const Made& m : made) {
    ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
    EnemyUnitBase* unit = lastUnit();
    if (m.engaged) unit->addStatusBits(EnemyUnitBase::kStatusEngaged);
    unit->setRespawnsLeft(m.respawns);
    units.push_back(unit);
  }
  ASSERT_EQ(enemies_->getSpawnRequestCount(), 5);
  enemies_->refreshUnits(0, false);
  ASSERT_EQ(enemies_->getBattleUnitCount(), 4);
  EXPECT_EQ(enemies_->getBattleUnit(0), units[1]);
  enemies_->refreshUnits(1, true);
  ASSERT_EQ(enemies_->getBattleUnitCount(), 2);
  EXPECT_EQ(enemies_->getBattleUnit(0), units[1]);
  EXPECT_EQ(enemies_->getBattleUnit(1), units[3]);
  EXPECT_EQ(enemies_->getSpawnRequestCount(), 0);
  EXPECT_EQ(units[1]->getRespawnsLeft(), 3);
}

// The minion tables go only with no unit left, and come back on request.
TEST_F(CharaViewerTest, ParamDataIsReleasedOnlyWithoutUnitsAndLoadsAgainOnRequest) {
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  EXPECT_FALSE(enemies_->releaseParamData());
  EXPECT_EQ(enemies_->getMinionParamTable().rowCount(), 3);
  lastUnit()->setRespawnsLeft(0);
  enemies_->refreshUnits(0, false);
  ASSERT_EQ(enemies_->getBattleUnitCount(), 0);
  EXPECT_TRUE(enemies_->releaseParamData());
  EXPECT_EQ(enemies_->getMinionParamTable().rowCount(), 0);
  EXPECT_FALSE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
  EXPECT_EQ(enemies_->getBattleUnitCount(), 0);
  enemies_->requestDatabases();
  for (int pass = 0; pass < 1000 && !enemies_->query(); ++pass) settle();
  ASSERT_TRUE(enemies_->query());
  EXPECT_EQ(enemies_->getMinionParamTable().rowCount(), 3);
  EXPECT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));
}

// The boxes reach the manager when they change; a chord's stop attack
// stays set over later frames.
TEST_F(CharaViewerTest, TheStopBoxesSetTheManagersSwitchesAndTheControllerStopHoldsEveryEnemy) {
  viewer_->setEnemyNumber(-1);
  ASSERT_TRUE(viewer_->spawnEnemyUnit(501, 1, math::Vector4{0.0f, 0.0f, 18.0f, 1.0f}));  // a pool of enemies
  vask::ActorManager* actors = vask::ActorManager::getInstance();
  ASSERT_GT(actors->getActorCount(ActorBase::kCategoryEnemy), 0);
  const ActorBase* enemy = actors->getActor(ActorBase::kCategoryEnemy, 0, true);
  ASSERT_NE(dynamic_cast<const vask::Actor_EnemyBase*>(enemy), nullptr);
  EXPECT_FALSE(enemy->areControllersHeld());

  viewer_->setStopEnemyController(true);
  frame();
  EXPECT_TRUE(enemies_->isControllerStop());
  EXPECT_TRUE(enemy->areControllersHeld());
  EXPECT_FALSE(enemies_->isAttackStop());
  viewer_->setStopEnemyController(false);
  viewer_->setStopAttack(true);
  frame();
  EXPECT_FALSE(enemies_->isControllerStop());
  EXPECT_FALSE(enemy->areControllersHeld());
  EXPECT_TRUE(enemies_->isAttackStop());
  viewer_->setStopAttack(false);
  frame();
  EXPECT_FALSE(enemies_->isAttackStop());
  // Set elsewhere, the switch is left alone while the box does not change.
  enemies_->setAttackStop(true);
  frame();
  EXPECT_TRUE(enemies_->isAttackStop());
}

TEST_F(CharaViewerTest, TheEnemyHerosSpawnTakesTheTransformsTurnAndUnknownSpawnsAreRefused) {
  EXPECT_FALSE(areas_->setSpawnTransform(0, math::matrixIdentity()));  // no record yet
  ASSERT_TRUE(viewer_->spawnEnemyHero(1, math::Vector4{0.0f, 1.0f, 18.0f, 1.0f}, 200, 0, false, 0, 0));
  vask::EnemyManager::HeroUnitRecord* record = enemies_->getHeroRecord(0);
  ASSERT_NE(record, nullptr);
  EXPECT_FLOAT_EQ(record->rotation.y, 0.0f);
  ASSERT_TRUE(areas_->setSpawnTransform(0, math::makeRotationFromAngles(math::Vector4{0.0f, 1.25f, 0.0f, 0.0f})));
  EXPECT_NEAR(record->rotation.y, 1.25f, 1e-5f);
  EXPECT_FLOAT_EQ(record->position.z, 18.0f);  // the place is the record's own
  ASSERT_TRUE(areas_->setSpawnTransform(0, math::matrixIdentity()));
  EXPECT_NEAR(record->rotation.x, 0.0f, 1e-6f);
  EXPECT_NEAR(record->rotation.y, 0.0f, 1e-6f);
  EXPECT_NEAR(record->rotation.z, 0.0f, 1e-6f);
  EXPECT_FALSE(areas_->setSpawnTransform(1, math::matrixIdentity()));
  EXPECT_FALSE(areas_->setSpawnTransform(-1, math::matrixIdentity()));
}

// The player's placement and an enemy hero's start run the model physics
// before the activation; the hero is made present first (the activation
// leaves an active actor alone).
TEST_F(CharaViewerTest, PlacingThePlayerAndStartingAnEnemyHeroRunTheirPhysicsBeforeTheyActivate) {
  const auto indexOf = [&](const std::string& line) {
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (log_[i] == line) return static_cast<std::int32_t>(i);
    }
    return -1;
  };
  vask::test::RecordingActor* actor = player();
  ASSERT_TRUE(viewer_->requestState(14));
  frame();
  ASSERT_EQ(viewer_->state(), CharaViewer::kIdle);
  ASSERT_GE(indexOf("setModelPhysicsPaused 0"), 0);
  EXPECT_LT(indexOf("setModelPhysicsPaused 0"), indexOf("setPresent 1"));
  EXPECT_TRUE(actor->hasActorFlag(ActorBase::kActorActive));

  log_.clear();
  auto* hero = new ("RecordingActor") vask::test::RecordingActor(&root_, "SV_ENEMY", ActorBase::kCategoryHero, log_);
  hero->addFlags2(CharaViewer::kReadyFlag);
  enemies_->addHeroActor(hero);
  // The hero waits for the hero AI parameters to load (again) first.
  vask::HeroAiParam::createInstance();
  ASSERT_TRUE(viewer_->requestState(8));
  frame();
  EXPECT_EQ(viewer_->state(), 8);
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorActive));
  for (int pass = 0; pass < 300 && viewer_->state() != CharaViewer::kIdle; ++pass) {
    settle();
    frame();
  }
  vask::HeroAiParam::destroyInstance();
  EXPECT_EQ(viewer_->state(), CharaViewer::kIdle);
  ASSERT_GE(indexOf("setModelPhysicsPaused 0"), 0);
  EXPECT_LT(indexOf("setModelPhysicsPaused 0"), indexOf("setPresent 1"));
  EXPECT_LT(indexOf("setPresent 1"), indexOf("setControllable 1"));
  EXPECT_TRUE(hero->hasActorFlag(ActorBase::kActorActive | ActorBase::kActorPresent));
  enemies_->removeHeroActor(hero);
}

// The panels' actions on what exists: nothing without a player, a mob or
// motions; indices outside the lists play nothing.
TEST_F(CharaViewerTest, PanelActionsWithoutTheirCharactersOrOutsideTheListsDoNothing) {
  EXPECT_FALSE(viewer_->choosePlayerMotion(0));
  EXPECT_FALSE(viewer_->chooseFace(1));
  EXPECT_FALSE(viewer_->chooseMobMotion(0));
  EXPECT_FALSE(viewer_->chooseEnemyMotion(0));
  viewer_->movePlayerToTarget();
  viewer_->resetPlayerPosition(true);
  viewer_->startSpecialMove();
  // A player without motions lists none and plays none; a face outside
  // the four is refused.
  vask::test::RecordingActor* actor = player();
  SimpleVector<const char*> names;
  names.push("stale");
  EXPECT_EQ(CharaViewer::collectMotionNames(*actor, names, CharaViewer::kMotionLimit), 0);
  EXPECT_EQ(names.count(), 0u);
  EXPECT_FALSE(viewer_->choosePlayerMotion(3));
  EXPECT_FALSE(viewer_->chooseFace(4));
  EXPECT_FALSE(viewer_->chooseFace(-1));
  // The player is moved to the target, and reset to the air and the ground.
  camera_->setViewEyeAndTarget(math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, math::Vector4{6.0f, 1.0f, 2.0f, 1.0f}, 0);
  viewer_->movePlayerToTarget();
  EXPECT_FLOAT_EQ(actor->getPosition().x, 6.0f);
  actor->setRotation(math::Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  viewer_->resetPlayerPosition(true);
  EXPECT_FLOAT_EQ(actor->getPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(actor->getPosition().y, 5.0f);
  EXPECT_FLOAT_EQ(actor->getRotation().y, 0.0f);
  viewer_->resetPlayerPosition(false);
  EXPECT_FLOAT_EQ(actor->getPosition().y, 0.0f);
}

TEST_F(CharaViewerTest, TheGameTaskRunsAgainOnceTheViewerGoes) {
  game_->suspend();
  viewer_->destroyNow();
  EXPECT_FALSE(game_->isSuspended());
}

}  // namespace chara_viewer_test
}  // namespace ovn

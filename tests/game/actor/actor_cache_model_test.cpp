// The cache actor: its load machine over a character of the hero tables
// (model by costume, parts, resident effect container, motion-command file,
// cue sheets), the unload and reload with their pause, the loading-screen
// gate, and what it does not take part in.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/boot_pools.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_cache_model.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/flow/d2a_now_loading.h"
#include "game/flow/now_loading_task.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

using test::ModelActorFixture;

constexpr std::int32_t kChara = 3;
constexpr const char* kDefaultChr = "resource/common/character/ch003.msr";
constexpr const char* kCostumeChr = "resource/common/character/ch003_c01.msr";
constexpr const char* kMotionFile = "resource/common/database/hero/ch003_mc.bin";
constexpr const char* kResident = "CH003_RESIDENT";

class ActorCacheModelTest : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // Character 3: default costume "ch003_c00", costume "ch003_c01" with a
    // file of its own, a resident effect container, a motion-command file
    // and two cue sheets.
    ovn::test::DbRecord path(760);
    path.text(0, "ch003").text(8, "CS_CH003").text(16, "CS_CH003_VOICE").text(24, kResident);
    path.text(32, "ch003.msr").text(40, "ch003_c01.msr").text(112, "ch003_c00").text(120, "ch003_c01");
    path.text(440, "KIZUNA").text(616, "ch003_mc.bin");
    addFile(HeroDB::kParameterPath,
            ovn::test::writeKeyedRecordFile(
                10, {ovn::test::heroParameterTable({ovn::test::DbRecord(256).text(0, "ch003"),
                                                    ovn::test::DbRecord(256).text(0, "ch003_f")}),
                     ovn::test::heroPathTable({path, ovn::test::DbRecord(760)})})
                .bytes);
    startDatabaseLoad();
    bool loaded = false;
    for (int frame = 0; frame < 1000 && !loaded; ++frame) {
      loaded = !loadHeroDatabases();
      settle();
    }
    ASSERT_TRUE(loaded && areHeroDatabasesLoaded());
    addFile(kDefaultChr, setupFile(0.5f));
    addFile(kCostumeChr, setupFile(0.7f));
    ovn::MotionCommandPool::create();
    EffectPool::createInstance();
    SoundManager::createInstance(root_);
    manager_->setCacheContainerEnabled(true);
    ActorCacheModel::setMotionCommandMaker([](ActorBase&) -> MotionCommandRuntime* { return new test::FakeMotionRuntime(); });
  }
  void TearDown() override {
    destroyActors();
    ActorCacheModel::setMotionCommandMaker(nullptr);
    EffectPool::destroyInstance();
    ovn::MotionCommandPool::destroy();
    destroyHeroData();
    ModelActorFixture::TearDown();
  }
  static std::vector<std::uint8_t> setupFile(float radius) {
    ovn::test::ModelSetupSpec spec;
    spec.modelFile = "hero.mdl";
    spec.motions = {{"m0.mtb", "MOT_0001"}};
    spec.radius = radius;
    spec.height = 2.0f;
    return ovn::test::writeModelSetup(spec);
  }
  static std::int32_t costume(const char* idText) { return static_cast<std::int32_t>(ovn::crc32String(idText)); }

  // One frame of the tree, the loader working after it.
  void runFrame() {
    ovn::test::runExecuteFrame(root_);
    settle();
  }
  void loadFully(const ActorCacheModel* actor) {
    for (int frame = 0; actor->isLoading() && frame < 200; ++frame) runFrame();
    ASSERT_FALSE(actor->isLoading());
  }
  // The 5 frames after an unload: the stage stays.
  void expectPause(const ActorCacheModel* actor, std::int32_t stage) {
    for (std::int32_t left = ActorCacheModel::kUnloadDelay; left > 0; --left) {
      EXPECT_EQ(actor->loadDelay(), left);
      EXPECT_EQ(actor->loadStage(), stage);
      runFrame();
    }
    EXPECT_EQ(actor->loadDelay(), 0);
  }
  // The stages the machine passes until idle.
  std::vector<std::int32_t> stages(const ActorCacheModel* actor) {
    std::vector<std::int32_t> seen{actor->loadStage()};
    for (int frame = 0; actor->isLoading() && frame < 200; ++frame) {
      runFrame();
      if (seen.back() != actor->loadStage()) seen.push_back(actor->loadStage());
    }
    return seen;
  }
};

TEST_F(ActorCacheModelTest, LoadsTheCostumesModelThenTheCharactersFiles) {
  ActorCacheModel* actor = manager_->createCacheActor("CACHE");
  EXPECT_EQ(actor->getType(), 21);
  EXPECT_EQ(actor->getStatus(), nullptr);
  EXPECT_EQ(actor->getCategory(), ActorBase::kCategoryCache);
  EXPECT_TRUE(actor->getClassBits() & ActorCacheModel::kClassCacheActor);
  EXPECT_TRUE(actor->getClassBits() & ActorBase::kClassModel);

  // Costume 0: the default costume's file.
  actor->setCharaAndCostume(kChara, 0);
  EXPECT_EQ(stages(actor), (std::vector<std::int32_t>{0, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  EXPECT_STREQ(actor->getModelFile(0)->path, kDefaultChr);
  EXPECT_FLOAT_EQ(actor->getCollisionRadius(), 0.5f);
  ASSERT_NE(actor->getModel(0), nullptr);
  EXPECT_TRUE(actor->getModel(0)->isReady());
  EXPECT_FALSE(actor->isActorActive());
  EXPECT_EQ(actor->residentEffectId(), ovn::crc32String(kResident));
  EXPECT_EQ(EffectPool::getInstance()->residentCount(), 1u);
  EXPECT_EQ(actor->motionCommandFileId(), ovn::crc32String(kMotionFile));
  auto* runtime = static_cast<test::FakeMotionRuntime*>(actor->getMotionCommand());
  ASSERT_NE(runtime, nullptr);  // made with the actor, the file's id handed to it
  EXPECT_EQ(runtime->container, actor->motionCommandFileId());
  EXPECT_GE(actor->cueSheet(0), 0);
  EXPECT_GE(actor->cueSheet(1), 0);

  // A costume with a record: its own file, after the unload and its pause.
  actor->setCharaAndCostume(kChara, costume("ch003_c01"));
  runFrame();
  EXPECT_EQ(EffectPool::getInstance()->residentCount(), 0u);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 0u);
  EXPECT_EQ(actor->cueSheet(0), -1);
  expectPause(actor, 1);
  EXPECT_EQ(stages(actor), (std::vector<std::int32_t>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_STREQ(actor->getModelFile(0)->path, kDefaultChr);  // the entry keeps the default
  EXPECT_FLOAT_EQ(actor->getCollisionRadius(), 0.7f);

  // Unloaded, everything goes, and the actor goes quietly afterwards.
  actor->requestUnload();
  runFrame();
  EXPECT_FALSE(actor->isLoading());
  EXPECT_FALSE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  EXPECT_EQ(actor->residentEffectId(), 0u);
  EXPECT_EQ(actor->motionCommandFileId(), 0u);
  EXPECT_EQ(EffectPool::getInstance()->residentCount(), 0u);
  ASSERT_NE(actor->getModel(0), nullptr);  // a fresh, empty slot
  EXPECT_FALSE(actor->getModel(0)->isReady());
}

TEST_F(ActorCacheModelTest, ANewCharacterWhileLoadedUnloadsWaitsFiveFramesAndLoadsFromStageZero) {
  ActorCacheModel* actor = manager_->createCacheActor("CACHE");
  for (std::int32_t id : {0, 31, -1}) actor->setCharaAndCostume(id, 2);
  EXPECT_FALSE(actor->isLoading());
  EXPECT_EQ(actor->getCharaId(), -1);

  actor->setCharaAndCostume(kChara, 0);
  loadFully(actor);
  EXPECT_EQ(actor->loadDelay(), 0);

  // Handed in while loaded: stage 0 drops the old one, then the pause.
  // Character 5 has no costumes or files: its load finishes with nothing.
  actor->setCharaAndCostume(5, 0);
  EXPECT_EQ(actor->loadStage(), 0);
  EXPECT_FALSE(actor->unloadRequested());
  runFrame();
  EXPECT_EQ(actor->getCharaId(), 5);
  expectPause(actor, 3);
  EXPECT_EQ(stages(actor), (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(actor->getModelFile(0)->path[0], 0);
  EXPECT_FALSE(actor->getModel(0)->isReady());  // nothing of character 3 is left
  EXPECT_EQ(actor->residentEffectId(), 0u);
  EXPECT_EQ(actor->motionCommandFileId(), 0u);
  EXPECT_EQ(actor->cueSheet(0), -1);

  // Handed in while loading: the load ends, is dropped, then the new one.
  actor->setCharaAndCostume(kChara, 0);
  runFrame();
  actor->setCharaAndCostume(kChara, costume("ch003_c01"));
  EXPECT_TRUE(actor->unloadRequested());
  loadFully(actor);
  EXPECT_FLOAT_EQ(actor->getCollisionRadius(), 0.5f);  // the first load finished
  runFrame();  // the requested unload, then the reload
  EXPECT_FALSE(actor->unloadRequested());
  expectPause(actor, 0);
  EXPECT_EQ(stages(actor), (std::vector<std::int32_t>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FLOAT_EQ(actor->getCollisionRadius(), 0.7f);

  // An unload request while nothing was ever set up does nothing.
  ActorCacheModel* fresh = manager_->createCacheActor("FRESH");
  fresh->requestUnload();
  runFrame();
  EXPECT_EQ(fresh->loadDelay(), 0);
  EXPECT_TRUE(fresh->unloadRequested());

  // An actor that goes half way through a load lets its files go.
  actor->requestUnload();
  runFrame();
  fresh->setCharaAndCostume(kChara, 0);
  for (int frame = 0; frame < 200 && fresh->loadStage() != 9; ++frame) runFrame();
  ASSERT_EQ(fresh->loadStage(), 9);
  EXPECT_EQ(EffectPool::getInstance()->residentCount(), 1u);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 1u);
  fresh->destroyNow();
  EXPECT_EQ(EffectPool::getInstance()->residentCount(), 0u);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 0u);
}

TEST_F(ActorCacheModelTest, NothingRunsWhileTheLoadingScreenIsUp) {
  ovn::TextDatabaseSystem::createInstance();
  addFile(D2ANowLoading::kLayoutFile, ovn::test::writeD2bLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}));
  NowLoadingTask* screen = NowLoadingTask::create(root_);
  ASSERT_NE(screen, nullptr);
  for (int i = 0; i < 10 && !screen->screen()->isSetUp(); ++i) runFrame();
  ASSERT_TRUE(screen->screen()->isSetUp());

  ActorCacheModel* actor = manager_->createCacheActor("CACHE");
  actor->setCharaAndCostume(kChara, 0);
  loadFully(actor);  // kind 1: loading goes on
  actor->requestUnload();
  screen->show(2, 0, false);
  ASSERT_FALSE(screen->isIdle());
  for (int frame = 0; frame < 3; ++frame) runFrame();
  EXPECT_TRUE(actor->unloadRequested());
  EXPECT_TRUE(actor->getFlags2() & ActorSimpleModel::kSetupDone);

  screen->requestClose();
  for (int frame = 0; frame < 100 && !screen->isIdle(); ++frame) runFrame();
  ASSERT_TRUE(screen->isIdle());
  runFrame();
  EXPECT_FALSE(actor->unloadRequested());
  EXPECT_FALSE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  destroyActors();
  ovn::TextDatabaseSystem::destroyInstance();
}

TEST_F(ActorCacheModelTest, AMotionCommandPathThatWouldBeCutIsRefusedWithANotice) {
  ovn::test::DbRecord path(760);
  const std::string longName(40, 'm');
  path.text(0, "ch004").text(32, "ch004.msr").text(112, "ch004_c00").text(616, longName.c_str());
  destroyHeroData();
  addFile(HeroDB::kParameterPath,
          ovn::test::writeKeyedRecordFile(
              10, {ovn::test::heroParameterTable(
                       {ovn::test::DbRecord(256).text(0, "ch004"), ovn::test::DbRecord(256).text(0, "ch004_f")}),
                   ovn::test::heroPathTable({path, ovn::test::DbRecord(760)})})
              .bytes);
  startDatabaseLoad();
  for (int frame = 0; frame < 1000 && loadHeroDatabases(); ++frame) settle();
  ASSERT_STREQ(heroMotionFile(4, 0, 0), longName.c_str());

  ActorCacheModel* actor = manager_->createCacheActor("CACHE");
  actor->setCharaAndCostume(4, 0);
  loadFully(actor);
  EXPECT_TRUE(actor->getFlags2() & ActorSimpleModel::kSetupDone);
  EXPECT_EQ(actor->motionCommandFileId(), 0u);
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->count(), 0u);
  bool noticed = false;
  for (std::uint64_t i = 0; i < ovn::ErrorMessage::instance_->count(); ++i) {
    noticed = noticed || std::string(ovn::ErrorMessage::instance_->entry(i)->text).rfind(
                             "[ActorCacheModel]motion command file name too long", 0) == 0;
  }
  EXPECT_TRUE(noticed);
}

}  // namespace
}  // namespace vask

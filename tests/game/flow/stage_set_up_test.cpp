// The stage sequence's set-up step: the area loader of the stage's set
// record, from its area description file or from its stage resource files,
// none when the record names neither; and the point mode at stage start.
#include <string>

#include "engine/diag/crash_info.h"
#include "game/database/stage_set.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/action_part_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "game/stage/step_echo.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

using ovn::test::KeyedCell;

struct AreaLoaderCall {
  int descriptions = 0;
  int fileLists = 0;
  std::string path;
  std::string name;
  std::vector<std::string> files;
  ovn::math::Vector4 start;
  std::int32_t loadGroup = 0;
  std::int32_t pointMode = 0;
  ovn::TaskBase* parent = nullptr;
};
AreaLoaderCall calls;

class StageSetUpTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    calls = AreaLoaderCall{};
    services_.createAreaLoader = [](ovn::TaskBase* parent, const char* path, const ovn::math::Vector4& start,
                                    std::int32_t loadGroup) {
      ++calls.descriptions;
      calls.parent = parent;
      calls.path = path;
      calls.start = start;
      calls.loadGroup = loadGroup;
    };
    services_.createAreaLoaderFromFiles = [](ovn::TaskBase* parent, const char* name,
                                             const ovn::SimpleVector<ovn::SimpleString>& files,
                                             const ovn::math::Vector4& start) {
      ++calls.fileLists;
      calls.parent = parent;
      calls.name = name;
      for (const ovn::SimpleString& file : files) calls.files.push_back(file.c_str());
      calls.start = start;
    };
    services_.setAreaPointMode = [](std::int32_t mode) { calls.pointMode = mode; };
    setFlowServices(&services_);
  }
  void TearDown() override {
    Set::destroyInstance();
    SoundStream::destroyInstance();
    FlowTest::TearDown();
  }
  // The set database holding one record (the event map's set file, which is
  // always read) with the given common-base cells; a battle of that set.
  // charas: {kind, group} rows of its character table.
  ActionPartTask* battleOf(const std::vector<std::string>& names, const std::vector<KeyedCell>& cells,
                           const std::vector<std::pair<std::int32_t, std::int32_t>>& charas = {}) {
    std::vector<std::vector<KeyedCell>> charaRows;
    for (const auto& [kind, group] : charas) charaRows.push_back({KeyedCell::integer(kind), KeyedCell::integer(group)});
    std::vector<ovn::test::KeyedCellTable> tables = {ovn::test::dbCellTable("CommonBaseData", names, {cells})};
    if (!charaRows.empty()) tables.push_back(ovn::test::dbCellTable("CharaData", {"charaId_", "charaListIndex_"}, charaRows));
    addFile((std::string("resource/common/database/set/") + Set::kEventMapName + ".bin").c_str(),
            ovn::test::writeKeyedCellFile(9, tables).bytes);
    Set* set = Set::createInstance();
    EXPECT_TRUE(load(*set));
    ActionPartSequenceParam param;
    param.setName.assignCStr(Set::kEventMapName);
    return ActionPartTask::createInstance(&root_, param);
  }

  FlowServices services_;
};

TEST_F(StageSetUpTest, AnAreaDescriptionMakesTheLoaderWithTheSetsStartAndGroup) {
  ActionPartTask* battle =
      battleOf({"laFileName_", "areaLoadGroup_", "initPosX_", "initPosY_", "initPosZ_", "initRotX_", "initRotY_",
                "initRotZ_", "SLAResouceId_"},
               {KeyedCell::string("stage/st01.la"), KeyedCell::integer(3), KeyedCell::number(1.5f),
                KeyedCell::number(2), KeyedCell::number(-3), KeyedCell::number(0), KeyedCell::number(0),
                KeyedCell::number(0), KeyedCell::string("IGNORED")});
  ASSERT_NE(battle, nullptr);
  battle->setUpStage();
  EXPECT_EQ(calls.descriptions, 1);
  EXPECT_EQ(calls.fileLists, 0);
  EXPECT_EQ(calls.parent, battle);
  EXPECT_EQ(calls.path, "stage/st01.la");
  EXPECT_EQ(calls.loadGroup, 3);
  EXPECT_FLOAT_EQ(calls.start.x, 1.5f);
  EXPECT_FLOAT_EQ(calls.start.y, 2.0f);
  EXPECT_FLOAT_EQ(calls.start.z, -3.0f);

  battle->resetStageCamera();  // every stage scene follows the camera's eye
  EXPECT_EQ(calls.pointMode, 2);
}

TEST_F(StageSetUpTest, WithoutADescriptionTheStageResourceFilesMakeOneArea) {
  ActionPartTask* battle = battleOf({"SLAResouceId_", "SLASkyMapFileName_", "SLAGroundMapFileName_"},
                                    {KeyedCell::string("ST_ARENA"), KeyedCell::string("sky.map"),
                                     KeyedCell::string("ground.map")});
  battle->setUpStage();
  EXPECT_EQ(calls.descriptions, 0);
  ASSERT_EQ(calls.fileLists, 1);
  EXPECT_EQ(calls.name, "ST_ARENA");
  EXPECT_EQ(calls.files, (std::vector<std::string>{"sky.map", "ground.map"}));
}

TEST_F(StageSetUpTest, ARecordNamingNeitherOrNoRecordMakesNoLoader) {
  ActionPartTask* battle = battleOf({"bgmFileName_"}, {KeyedCell::string("bgm")});
  battle->setUpStage();
  ActionPartSequenceParam other;
  other.setName.assignCStr("no_such_set");
  battle->destroyNow();
  ActionPartTask::createInstance(&root_, other)->setUpStage();
  EXPECT_EQ(calls.descriptions + calls.fileLists, 0);
}

// The set's masters (as the user's master selection makes them) get their
// "de_ch<kind>.event" ahead of the stage, once per kind; groups 30-39 and
// 50-59 are not made at the stage, so their kinds load nothing.
TEST_F(StageSetUpTest, MastersMadeAtTheStageLoadTheirEventFiles) {
  struct Case {
    std::int32_t masterSelection;
    std::int32_t group;
    std::vector<std::string> loaded;
  };
  const std::vector<Case> cases = {{0, 0, {"de_ch301.event", "de_ch302.event"}},
                                   {1, 0, {"de_ch302.event"}},
                                   {0, 33, {}},
                                   {0, 55, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group + 100 * c.masterSelection);
    Event3dManager* events = Event3dManager::createInstance(&root_);
    ActionPartTask* battle = battleOf({"bgmFileName_"}, {KeyedCell::string("bgm")}, {{301, c.group}, {302, c.group + 1}, {7, 12}});
    UserOptions options;
    UserSlotData record;
    record.setMasterGender(c.masterSelection);
    battle->applyUserData(options, record);
    battle->setUpStage();
    battle->setUpStage();  // asked again: still once per file
    std::vector<std::string> loaded;
    for (const char* name : {"de_ch301.event", "de_ch302.event"}) {
      if (events->hasLoader(name)) loaded.emplace_back(name);
    }
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(events->loaderCount(), c.loaded.size());
    endTasks();
    Set::destroyInstance();
  }
}

// A stage whose set names no music, or whose scene defers it (the battle
// starts it on message 77), starts by stopping the music that plays.
TEST_F(StageSetUpTest, AStageWithoutMusicOrDeferringItStartsSilent) {
  SoundStream* stream = SoundStream::createInstance();
  ActionPartTask* battle = battleOf({"bgmFileName_"}, {KeyedCell::string("bgm_stage")});
  battle->start();
  ASSERT_GE(stream->queuedCount(), 1u);
  const SoundStream::BgmRequest last = stream->queuedAt(stream->queuedCount() - 1);
  EXPECT_FALSE(last.isPlay);
  EXPECT_EQ(last.layer, -1);  // the current layer
  EXPECT_FLOAT_EQ(last.fadeOut, 1.0f);
}

std::vector<std::string> stageCalls;
bool enemyAreasReady = false;

// The enemy areas are begun before the area loader is made (the areas'
// files read the sector table) and the stage stays in load state 2 until
// they finish.
TEST_F(StageSetUpTest, TheStageWaitsForTheEnemyAreasInLoadState2) {
  stageCalls.clear();
  enemyAreasReady = false;
  services_.createAreaLoader = [](ovn::TaskBase*, const char*, const ovn::math::Vector4&, std::int32_t) {
    stageCalls.emplace_back("loader");
  };
  services_.beginEnemyAreas = [](const StageData* record) {
    stageCalls.emplace_back(record ? "begin" : "begin without record");
  };
  services_.finishEnemyAreas = [] {
    stageCalls.emplace_back("finish");
    return enemyAreasReady;
  };
  ActionPartTask* battle = battleOf({"laFileName_"}, {KeyedCell::string("stage/st01.la")});
  ASSERT_NE(battle, nullptr);
  battle->loadStep();
  EXPECT_EQ(battle->stageLoadState(), 2);
  battle->loadStep();
  battle->loadStep();
  EXPECT_EQ(battle->stageLoadState(), 2);
  enemyAreasReady = true;
  battle->loadStep();
  EXPECT_EQ(battle->stageLoadState(), 3);
  EXPECT_EQ(stageCalls, (std::vector<std::string>{"begin", "loader", "finish", "finish", "finish"}));
}

// The begin of a stage scene makes the enemy managers. Its end: the event
// manager's stage data go first, then the player and the other actors, the music's layers, the actors' stage
// state (reset as the scene was made, too) and the gadgets.
TEST_F(StageSetUpTest, TheEndReleasesEventsActorsMusicAndGadgetsInOrder) {
  stageCalls.clear();
  services_.releaseStageActors = [] { stageCalls.emplace_back("actors"); };
  services_.resetActorStage = [] { stageCalls.emplace_back("reset"); };
  services_.clearGadgets = [] { stageCalls.emplace_back("gadgets"); };
  services_.createEnemyManagers = [](ovn::TaskBase*) { stageCalls.emplace_back("enemies"); };
  Event3dManager* events = Event3dManager::createInstance(&root_);
  EventManager* eventManager = EventManager::createInstance(&root_);
  SoundStream* stream = SoundStream::createInstance();
  eventManager->textRotation().addGroup("hints");
  ActionPartTask* battle = battleOf({"bgmFileName_"}, {KeyedCell::string("bgm_stage")});
  EXPECT_EQ(stageCalls, std::vector<std::string>{"reset"});
  battle->begin();
  events->acquireLoader("de_ch301.event", 3, 0, 0);
  stream->requestBgm("bgm_stage", 1, 1, true, 1.0f, 1.0f, 1.0f, false);
  stream->update(0.0f);
  battle->destroyNow();
  EXPECT_EQ(stageCalls, (std::vector<std::string>{"reset", "enemies", "actors", "reset", "gadgets"}));
  EXPECT_EQ(events->loaderCount(), 0u);
  EXPECT_FALSE(eventManager->textRotation().find(static_cast<std::int32_t>(nameId("hints"))));
  ASSERT_EQ(stream->queuedCount(), 1u);
  EXPECT_FALSE(stream->queuedAt(0).isPlay);
  EXPECT_FLOAT_EQ(stream->queuedAt(0).fadeOut, -1.0f);
  // Nothing sounds: releasing the layers asks for nothing.
  stream->update(0.0f);
  EXPECT_STREQ(stream->currentBgmName(), "");
  releaseBgmLayers();
  EXPECT_EQ(stream->queuedCount(), 0u);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

std::vector<std::string> echoed;

// A stage scene steps through its load states one a frame, logs each and
// its start, and writes its stage and character into the crash record.
TEST_F(StageSetUpTest, LoadStatesRunInOrderAndTheCrashRecordNamesTheStage) {
  echoed.clear();
  setStepEcho([](const char* line) { echoed.emplace_back(line); });
  ovn::COREDUMPED_INFO crash;
  ovn::COREDUMPED_INFO::current.store(&crash);
  loadStages({{"st001", "", "", "", "b1", "", ""}});
  ActionPartSequenceParam param;
  param.stageName.assignCStr("st404");  // unknown: the record of "st001" stands in
  param.characterKind = 7;
  EventManager* events = EventManager::createInstance(&root_);
  ActionPartTask* battle = ActionPartTask::createInstance(&root_, param);
  EXPECT_STREQ(crash.stageName, "st001");
  EXPECT_EQ(crash.playerCharacter, 7);
  ovn::COREDUMPED_INFO::current.store(nullptr);
  UserOptions options;
  UserSlotData record;
  record.setHeroCostume(7, 2);
  for (std::int32_t i = 0; i < 4; ++i) record.setAbilityId(7, i, 40 + i);
  battle->applyUserData(options, record);
  // The offline battle plays the heroes' abilities as their skills.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(battle->getCharaRecord(7).skills[i], 40 + i);
  EXPECT_EQ(battle->getCharaRecord(8).skills[0], 0);
  battle->onLaunched();
  EXPECT_TRUE(battle->hasBegun());
  EXPECT_EQ(battle->stageLoadState(), 1);
  ASSERT_TRUE(runUntil([battle] { return battle->loadState() == 5; }));
  EXPECT_EQ(battle->stageLoadState(), StageSequenceBase::kLoadStarted);
  const std::vector<std::string> expected = {"stage: load state 1", "stage: load state 2", "stage: load state 3", "stage: load state 4",
                                             "stage: load state 5", "stage: load state 6", "stage: load state 7",
                                             "stage: load state 8", "stage: difficulty row 0", "stage: start st001"};
  EXPECT_EQ(echoed, expected);
  // The events know the player's entry and the heroes' costumes.
  EXPECT_STREQ(events->stageEventConfig().name.c_str(), StageSequenceBase::kPlayerMobEventName);
  EXPECT_EQ(events->stageEventConfig().charaId, 7);
  EXPECT_EQ(events->getEventFlag(7), 2);
  EXPECT_EQ(StageSequenceBase::returnButtonTextId(2), nameId("SYS_COMMON_return_mainmenu"));
  EXPECT_EQ(StageSequenceBase::returnButtonTextId(4), 0u);
}

}  // namespace
}  // namespace vask::test

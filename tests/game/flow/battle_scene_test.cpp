// The battle scene over a plain task tree: its start (the tasks it makes
// through the battle services, in order, and its start messages), its
// loading steps, the messages that steer it, its end, its result and what it
// writes into the user record. The services record what the scene asks of
// the parts above the flow.
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_rule_db.h"
#include "game/database/item_data.h"
#include "game/database/running_stage.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "game/flow/action_part_task.h"
#include "game/flow/battle_services.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_vask_data.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/rules/mission/challenge_mission_manager.h"
#include "game/rules/mission/mission_observer.h"
#include "game/rules/mission/side_mission_handle.h"
#include "game/rules/values/message_observable.h"
#include "game/save/trophy_task.h"
#include "game/save/user_options.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::KeyedCell;

constexpr std::uint32_t kPlayerActor = 0x5150;

// What the scene asked of the battle services.
struct Asked {
  std::vector<BattleTask> tasks;
  MessageControlSetup control;
  int controls = 0;
  int startingEventPlays = 0;
  int interrupts = 0;
  bool ultimateIdle = true;
  PlayerHudSetup hud;
  int huds = 0;
  int hudReadies = 0;  // after the HUD's creation
  std::vector<std::int32_t> keyhelpShown;  // slots
  std::vector<std::int32_t> keyhelpHidden;
  float keyhelpY = -1.0f;
  std::vector<std::int32_t> supports;  // chara ids
  int heroLevel = -1;
  TerritorySetup territory;
  int territories = 0;
  std::vector<std::uint32_t> excludedAreas;
  const StageData* heroUnitSet = nullptr;
  std::int32_t heroUnitPlayer = -1;
  int heroUnitCalls = 0;
};
Asked asked;

BattleServices recordingServices() {
  BattleServices services;
  services.createTask = [](BattleTask kind, ovn::TaskBase*) { asked.tasks.push_back(kind); };
  services.createPlayerHud = [](ovn::TaskBase*, const PlayerHudSetup& setup) {
    asked.hud = setup;
    ++asked.huds;
  };
  services.isPlayerHudAllReady = [] {
    if (asked.huds == 1) ++asked.hudReadies;
    return true;
  };
  services.showKeyhelp = [](std::uint32_t, float, float y, std::int32_t slot) {
    asked.keyhelpShown.push_back(slot);
    asked.keyhelpY = y;
  };
  services.hideKeyhelp = [](std::int32_t slot) { asked.keyhelpHidden.push_back(slot); };
  services.createMessageControl = [](const MessageControlSetup& setup) {
    asked.control = setup;
    ++asked.controls;
  };
  services.playReadyStageStartingEvents = [] { ++asked.startingEventPlays; };
  services.interruptUltimate = [] { ++asked.interrupts; };
  services.isUltimateIdle = [] { return asked.ultimateIdle; };
  services.spawnPlayer = [](std::int32_t, std::int32_t, const StageCharaRecord&, bool) { return kPlayerActor; };
  services.spawnSupport = [](std::int32_t, std::int32_t charaId, const StageCharaRecord&) {
    asked.supports.push_back(charaId);
  };
  services.heroLevel = [](const PlayerActor*) { return asked.heroLevel; };
  services.createHeroUnits = [](const StageData& set, std::int32_t playerCharaId, bool) {
    asked.heroUnitSet = &set;
    asked.heroUnitPlayer = playerCharaId;
    ++asked.heroUnitCalls;
  };
  services.createTerritory = [](const TerritorySetup& setup) {
    asked.territory = setup;
    ++asked.territories;
  };
  services.countTerritoryAreas = [](const ovn::SimpleVector<std::uint32_t>& excluded, std::int32_t& held,
                                    std::int32_t& total) {
    asked.excludedAreas.assign(excluded.begin(), excluded.end());
    held = 2;
    total = 3;
    return true;
  };
  return services;
}

// An actor of the player's team.
class Actor final : public PlayerActor {
public:
  Actor() {
    ovn::makeShared(owner_, this, [](void*) {});
    owner_.weakHandle(handle_);
  }
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  void release() { owner_.release(); }

private:
  ovn::SharedRef owner_;
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_;
};

// A battle that counts the messages it passes on to its mode and reads its
// respawn table from row 0.
class CountingBattle final : public ActionPartTask {
public:
  CountingBattle(ovn::TaskBase* parent, const ActionPartSequenceParam& param) : ActionPartTask(parent, param) {}
  void onModeMessage(const messageData& message) override { modeCodes.push_back(message.code); }
  std::int32_t getRespawnRow() const override { return respawnRow; }

  std::vector<std::int32_t> modeCodes;
  std::int32_t respawnRow = -1;
};

class BattleSceneTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    asked = Asked{};
    services_ = recordingServices();
    setBattleServices(&services_);
    trophies_ = TrophyTask::createInstance(&root_);
  }
  void TearDown() override {
    root_.destroyChildren();
    setBattleServices(nullptr);
    registerUserDataHooks(UserDataHooks{}, nullptr);
    Set::destroyInstance();
    ItemData::destroyInstance();
    GameRuleDB::destroyInstance();
    CostumeManager::destroyInstance();
    SideMissionDatabaseImple::destroyInstance();
    FlowTest::TearDown();
  }

  // Stage "st001" playing set "field_a" (its set file holds its name text
  // and two areas, the second left out of the result, and the extra tables),
  // "st025" with its own set, and "st000", the first play's, on "field_a".
  void loadStageData(const std::vector<ovn::test::KeyedCellTable>& extra = {}) {
    loadStages({{"st001", "", "", "", "field_a", "", ""},
                {"st025", "", "", "", "st025", "", ""},
                {"st000", "", "", "", "field_a", "", ""}});
    for (const char* set : {"field_a", "st025"}) {
      std::vector<ovn::test::KeyedCellTable> tables = {
          ovn::test::dbCellTable("CommonBaseData", {"stageNameId_"}, {{KeyedCell::string("ST_NAME")}}),
          ovn::test::dbCellTable("MapSizeData", {"meterWidth_"}, {{KeyedCell::number(100.0f)}}),
          ovn::test::dbCellTable("StageMapData", {"resourceName_", "areaSide_", "ignoreEvaluateResult_"},
                                 {{KeyedCell::string("area_a"), KeyedCell::integer(1), KeyedCell::integer(0)},
                                  {KeyedCell::string("area_b"), KeyedCell::integer(2), KeyedCell::integer(1)}})};
      if (std::string(set) == "field_a") tables.insert(tables.end(), extra.begin(), extra.end());
      addFile((std::string("resource/common/database/set/") + set + ".bin").c_str(),
              ovn::test::writeKeyedCellFile(9, tables).bytes);
    }
    ASSERT_TRUE(load(*Set::createInstance()));
  }
  // The item table: items 1 and 2, and dresses 700+i each with the given
  // flags for stage st001 on every difficulty.
  void loadItems(const std::vector<std::uint8_t>& dressFlags) {
    std::vector<ovn::test::DbRecord> dresses;
    for (std::size_t i = 0; i < dressFlags.size(); ++i) {
      ovn::test::DbRecord dress = ovn::test::itemTableRecord("DRESS").i32(0, 700 + static_cast<std::int32_t>(i));
      for (std::uint32_t d = 0; d < 4; ++d) dress.i8(100 + d, static_cast<std::int8_t>(dressFlags[i]));
      dresses.push_back(dress);
    }
    addRecordFile(ItemData::kPath,
                  {ovn::test::itemRecordTable("ITEM", {ovn::test::itemTableRecord("ITEM").i32(0, 1),
                                                       ovn::test::itemTableRecord("ITEM").i32(0, 2)}),
                   ovn::test::itemRecordTable("ABCODE", {ovn::test::itemTableRecord("ABCODE").i32(0, 3)}),
                   ovn::test::itemRecordTable("DRESS", dresses)});
    ItemData* items = ItemData::createInstance();
    for (int i = 0; i < 1000 && items->isLoading(); ++i) settle();
    ASSERT_FALSE(items->isLoading());
  }

  // A battle of param created, handed record, started and loaded until its
  // battle runs.
  template <class Battle = ActionPartTask>
  Battle* startBattle(UserSlotData& record, ActionPartSequenceParam param = ActionPartSequenceParam()) {
    if (param.stageName.empty()) param.stageName.assignCStr("st001");
    if (param.setName.empty()) param.setName.assignCStr("field_a");
    param.characterKind = param.characterKind < 0 ? 3 : param.characterKind;
    Battle* battle = nullptr;
    if constexpr (std::is_same_v<Battle, ActionPartTask>) {
      battle = ActionPartTask::createInstance(&root_, param);
    } else {
      battle = new ("Battle") Battle(&root_, param);
    }
    UserOptions options;
    battle->applyUserData(options, record);
    battle->onLaunched();
    EXPECT_TRUE(runUntil([battle] { return battle->loadState() == 5; }));
    deliver();
    return battle;
  }
  // The values the hero's status record sends, as the scene mirrors them.
  void sendStatus(std::int32_t member, std::int32_t value) {
    message::appendData data;
    data.intsA.push(member);
    data.intsB.push(value);
    data.bools.push(1);
    message::sendMessage({PlayerStatusRecord::kMask, PlayerStatusRecord::kCode, static_cast<std::int32_t>(kPlayerActor)},
                         message::ROUTE_LOCAL, false, data);
  }
  // Posts and delivers it, then what its handlers posted.
  void post(std::int32_t category, std::int32_t code, message::appendData data = {}) {
    message::sendMessage({category, code, 0}, message::ROUTE_LOCAL, false, data);
    deliver();
    deliver();
  }
  static message::appendData ints(std::vector<std::int32_t> a, std::vector<std::int32_t> b = {}) {
    message::appendData data;
    for (std::int32_t v : a) data.intsA.push(v);
    for (std::int32_t v : b) data.intsB.push(v);
    return data;
  }
  static std::vector<std::int32_t> codes(const std::vector<message::messageData>& heard) {
    std::vector<std::int32_t> out;
    for (const message::messageData& m : heard) out.push_back(m.code);
    return out;
  }
  static std::int32_t count(const std::vector<message::messageData>& heard, std::int32_t code) {
    return static_cast<std::int32_t>(
        std::count_if(heard.begin(), heard.end(), [code](const message::messageData& m) { return m.code == code; }));
  }

  BattleServices services_;
  TrophyTask* trophies_ = nullptr;
};

TEST_F(BattleSceneTest, StartMakesTheBattleTasksInOrderLoadsAndStartsTheBattle) {
  loadStageData();
  std::vector<message::messageData>& system = listen(1);
  std::vector<message::messageData>& hud = listen(2048);
  UserSlotData record;
  ActionPartSequenceParam param;
  param.origin = 1;
  ActionPartTask* battle = startBattle(record, param);

  using T = BattleTask;
  const std::vector<BattleTask> order = {
      T::kActionKeyhelp, T::kGetItemMessageManager, T::kPlayerInfoHud, T::kItemDropManager, T::kLockonArrow,
      T::kIngameHud,     T::kMasterEffect,          T::kCameraEffect,  T::kMagicResidue,    T::kWordEffect,
      T::kSlowEffect,    T::kRushManager,           T::kGoldDropManager, T::kVaskAttackManager};
  EXPECT_EQ(asked.tasks, order);
  // The mission observer is the scene's own child.
  bool observer = false;
  for (ovn::TaskBase* child = battle->firstChild(); child; child = child->nextSibling()) {
    observer = observer || dynamic_cast<MissionObserver*>(child) != nullptr;
  }
  EXPECT_TRUE(observer);
  EXPECT_EQ(battle->loadStepIndex(), 6);
  EXPECT_TRUE(battle->setName().equals("field_a"));
  ASSERT_EQ(asked.controls, 1);
  EXPECT_EQ(asked.control.parent, battle);
  EXPECT_STREQ(asked.control.stageName, "st001");
  EXPECT_EQ(asked.control.set, battle->getSetRecord());
  EXPECT_EQ(asked.control.playerCharaId, 3);
  EXPECT_FALSE(asked.control.online);
  // The territory, offline: team 0 against team 1, ally mask 1, enemy mask 0.
  ASSERT_EQ(asked.territories, 1);
  EXPECT_EQ(asked.territory.parent, battle);
  EXPECT_EQ(asked.territory.set, battle->getSetRecord());
  EXPECT_STREQ(asked.territory.stageName, "st001");
  EXPECT_FALSE(asked.territory.online);
  EXPECT_FALSE(asked.territory.isHost);
  EXPECT_EQ(asked.territory.team, 0);
  EXPECT_EQ(asked.territory.otherTeam, 1);
  EXPECT_EQ(asked.territory.allyMask, 1);
  EXPECT_EQ(asked.territory.enemyMask, 0);
  EXPECT_EQ(asked.huds, 1);
  EXPECT_EQ(asked.hudReadies, 1);
  EXPECT_EQ(asked.hud.actorId, kPlayerActor);
  // The set's AI-driven heroes are made once, after the player's hero.
  EXPECT_EQ(asked.heroUnitCalls, 1);
  EXPECT_EQ(asked.heroUnitSet, battle->getSetRecord());
  EXPECT_EQ(asked.heroUnitPlayer, 3);
  ASSERT_NE(battle->getScoreReceiver(), nullptr);
  ASSERT_NE(IngamePauseMenuTask::getInstance(), nullptr);
  EXPECT_EQ(IngamePauseMenuTask::getInstance()->quitTextId(), ovn::crc32String("SYS_MENU_2-2_button_8"));

  // The offline start, then the stage clock every frame.
  ASSERT_EQ(count(system, 81), 1);
  const auto start = std::find_if(system.begin(), system.end(), [](const message::messageData& m) { return m.code == 81; });
  EXPECT_EQ(start->data.intsA.at(0), 3);
  const std::int32_t clocks = count(hud, 220056);
  frame();
  frame();
  deliver();
  EXPECT_EQ(count(hud, 220056), clocks + 2);
  EXPECT_GT(hud.back().data.floats.at(0), 0.0f);
}

// The scene keeps no record of a set database that is gone: it looks its
// record up again in the one there is now, and the floors below read that.
TEST_F(BattleSceneTest, ALiveSceneTakesItsSetRecordFromANewSetDatabase) {
  loadStageData();
  ActionPartSequenceParam param;
  param.stageName.assignCStr("st001");
  param.setName.assignCStr("field_a");
  ActionPartTask* battle = ActionPartTask::createInstance(&root_, param);
  ASSERT_NE(battle->getSetRecord(), nullptr);
  EXPECT_EQ(battle->getSetRecord(), Set::getInstance()->findStageData("field_a"));
  const std::uint32_t nameHash = battle->getSetNameHash();
  EXPECT_NE(nameHash, 0u);

  Set::destroyInstance();
  battle->refreshSetRecord();
  EXPECT_EQ(battle->getSetRecord(), nullptr);
  RunningStage running;
  ASSERT_TRUE(findRunningStage(running));
  EXPECT_EQ(running.set, nullptr);
  EXPECT_EQ(battle->getSetNameHash(), 0u);

  ASSERT_TRUE(load(*Set::createInstance()));
  EXPECT_EQ(battle->getSetRecord(), nullptr);  // until it looks again
  battle->refreshSetRecord();
  const StageData* fresh = Set::getInstance()->findStageData("field_a");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(battle->getSetRecord(), fresh);
  ASSERT_TRUE(findRunningStage(running));
  EXPECT_EQ(running.set, fresh);
  EXPECT_EQ(battle->getSetNameHash(), nameHash);
}

TEST_F(BattleSceneTest, EndRequestIsTakenOnceAndLeavesForwardOrBack) {
  loadStageData();
  std::vector<message::messageData>& system = listen(1);
  UserSlotData record;
  ActionPartTask* battle = startBattle(record);
  post(1, 10);
  message::appendData flagged;
  flagged.bools.push(1);
  post(1, 10, flagged);  // a second request changes nothing, not even the flag
  EXPECT_EQ(battle->endState(), 1);
  EXPECT_FALSE(battle->endsWithFlag());
  EXPECT_EQ(asked.startingEventPlays, 1);
  frame();
  deliver();
  EXPECT_EQ(count(system, 11), 1);
  EXPECT_EQ(battle->endState(), 2);
  EXPECT_EQ(battle->exitKind(), ProgressSequenceBase::kExitForward);
  EXPECT_EQ(count(system, 6), 1);

  // Retired: a flagged end, leaving backwards.
  root_.destroyChildren();
  trophies_ = TrophyTask::createInstance(&root_);
  messages_ = message::MessageSystem::create(&root_);
  ActionPartTask* retired = startBattle(record);
  retired->retire();
  EXPECT_TRUE(retired->endsWithFlag());
  EXPECT_EQ(retired->exitKind(), ProgressSequenceBase::kExitBack);
}

TEST_F(BattleSceneTest, MessagesSteerTheBattle) {
  loadStageData();
  loadItems({});
  std::vector<message::messageData>& system = listen(1);
  std::vector<message::messageData>& answers = listen(256);
  UserSlotData record;
  record.setStockCounter(1, 5);
  auto* battle = startBattle<CountingBattle>(record);

  // Halt kinds.
  for (auto [code, value, kind] : {std::tuple{46, 1, 1}, std::tuple{46, 0, 8}, std::tuple{47, 0, 3},
                                   std::tuple{48, 0, 4}, std::tuple{49, 0, 0}}) {
    post(1, code, ints({}, {value}));
    EXPECT_EQ(battle->battleState().getHaltKind(), kind) << code;
  }

  // Key help: slots 0 and 1 only; another slot ends the message there.
  battle->modeCodes.clear();
  message::appendData show = ints({77, 2});
  show.floats.push(3.0f);
  post(256, 160029, show);
  post(256, 160029, ints({77, -1}));
  post(256, 160030, ints({-1}));
  post(256, 160030, ints({2}));
  EXPECT_TRUE(asked.keyhelpShown.empty());
  EXPECT_TRUE(asked.keyhelpHidden.empty());
  EXPECT_TRUE(battle->modeCodes.empty());
  show = ints({77, 1});
  show.floats.push(3.0f);
  post(256, 160029, show);
  post(256, 160030, ints({0}));
  EXPECT_EQ(asked.keyhelpShown, std::vector<std::int32_t>{1});
  EXPECT_EQ(asked.keyhelpHidden, std::vector<std::int32_t>{0});
  EXPECT_EQ(asked.keyhelpY, 0.0f);  // no screen here; the ratio is clamped to 1
  EXPECT_EQ(battle->modeCodes.size(), 2u);

  // Pick-ups: an install skill is listed; an item the hero uses at once
  // (2) is not; 31 raises its counter up to 999 over its start value, and is
  // still announced; an unknown item is not.
  system.clear();
  post(512, 180033, ints({}, {2}));
  EXPECT_EQ(battle->pickedItems().count(), 0u);
  post(512, 180033, ints({}, {3}));
  ASSERT_EQ(battle->pickedItems().count(), 1u);
  EXPECT_EQ(battle->pickedItems()[0].key, 3);
  for (int i = 0; i < 1000; ++i) post(512, 180033, ints({}, {31}));
  EXPECT_EQ(battle->stock(1), 5 + 999);
  EXPECT_EQ(battle->getStockGained(1), 999);
  EXPECT_EQ(count(system, 73), 1001);
  EXPECT_EQ(system.back().data.intsB.at(0), 7);
  post(512, 180033, ints({}, {99}));
  post(512, 180033, ints({}, {INT32_MIN}));  // far below the stock items
  EXPECT_EQ(count(system, 73), 1001);

  // 160027 with the player's character, in the second list as the mission
  // scripts' player condition asks (another character, or the id in the
  // first list, is no); 160025 held until the kill count reaches it (no
  // count: the next change).
  post(256, 160027, ints({}, {3}));
  post(256, 160027, ints({}, {4}));
  post(256, 160027, ints({3}));
  std::vector<std::int32_t> verdicts;
  for (const message::messageData& m : answers) {
    if (m.code == 160028) verdicts.push_back(m.data.bools.at(0));
  }
  EXPECT_EQ(verdicts, (std::vector<std::int32_t>{1, 0, 0}));
  post(256, 160025);
  post(256, 160025, ints({5}));
  frame();
  deliver();
  EXPECT_EQ(count(answers, 160026), 0);
  sendStatus(4, 2);  // totalKill
  deliver();
  frame();
  deliver();
  EXPECT_EQ(count(answers, 160026), 1);
  sendStatus(4, 5);
  deliver();
  frame();
  deliver();
  EXPECT_EQ(count(answers, 160026), 2);

  // 89: the ultimate is interrupted, 90 once it is idle.
  asked.ultimateIdle = false;
  post(1, 89);
  EXPECT_EQ(asked.interrupts, 1);
  frame();
  deliver();
  EXPECT_EQ(count(system, 90), 0);
  asked.ultimateIdle = true;
  frame();
  frame();
  deliver();
  EXPECT_EQ(count(system, 90), 1);
}

TEST_F(BattleSceneTest, ResultAndRecordWriteBack) {
  loadStageData();
  loadItems({0x4, 0x3});  // dress 700: kind 1 (first group); 701: kind 0 in both groups
  CostumeManager* costumes = CostumeManager::createInstance();
  CostumeEntry won;
  std::snprintf(won.idText, sizeof won.idText, "ch017_c05");
  std::snprintf(won.unlockKind, sizeof won.unlockKind, "STAGE");
  std::snprintf(won.unlockParam, sizeof won.unlockParam, "st001");
  costumes->addEntry(17, won);
  std::vector<message::messageData>& hud = listen(2048);
  std::vector<message::messageData>& system = listen(1);
  // Stage ranks are kept by the stage's slot in the stage list.
  UserDataHooks hooks;
  hooks.stageIndex = &stageIndexHook;
  registerUserDataHooks(hooks, nullptr);
  UserSlotData record;
  record.setMoney(99999990);
  record.setStockCounter(0, 998);
  ActionPartSequenceParam param;
  param.characterKind = 17;
  ActionPartTask* battle = startBattle(record, param);
  ASSERT_EQ(battle->rewards().count, 3u);
  ASSERT_EQ(battle->newCostumes().count, 1u);

  sendStatus(2, 50);  // money earned
  deliver();
  post(512, 180033, ints({}, {30}));
  post(512, 180033, ints({}, {30}));
  post(1, 50);
  ASSERT_NE(battle->stageResult(), nullptr);
  // The territory counts the areas the stage does not leave out.
  EXPECT_EQ(battle->stageResult()->scores().sectorsHeld, 2);
  EXPECT_EQ(battle->stageResult()->scores().sectorsCounted, 3);
  EXPECT_EQ(asked.excludedAreas, std::vector<std::uint32_t>{ovn::crc32String("area_b")});
  // The stage has no rows in a result table: every rank is none, overall B.
  for (int i = 0; i < 100 && battle->stageResult()->readyState() != 4; ++i) frame();
  EXPECT_EQ(battle->stageResult()->readyState(), 4);
  ASSERT_EQ(battle->stageResult()->getOverallRank(), StageResult::kRankB);
  post(1, 51);
  EXPECT_FALSE(battle->isResultFinished());
  post(1, 10);
  frame();
  battle->onFinish(0);
  battle->writeUserData(record);
  deliver();

  // Character 17 stores its result for 24 as well.
  EXPECT_EQ(record.stageResultRank(ovn::crc32String("st001"), 17, battle->getDifficulty()), StageResult::kRankB);
  EXPECT_EQ(record.stageResultRank(ovn::crc32String("st001"), 24, battle->getDifficulty()), StageResult::kRankB);
  // Not EX: only the kind-0 rewards, one notice each.
  EXPECT_FALSE(record.itemFlag(0, 0));
  EXPECT_TRUE(record.itemFlag(1, 0));
  EXPECT_TRUE(record.itemFlag(1, 1));
  ASSERT_EQ(count(hud, 220117), 2);
  EXPECT_EQ(hud.back().data.intsA.at(0), static_cast<std::int32_t>(ovn::crc32String("SYS_UNLOCK_043")));
  ASSERT_EQ(count(system, 67), 1);
  // Money and stock are clamped; the sortie counted.
  EXPECT_EQ(record.money(), 99999999);
  EXPECT_EQ(record.stockCounter(0), 999);
  EXPECT_EQ(record.sortieCount(17), 1);

  // Written again (a save before the scene is gone): no reward is announced twice.
  battle->writeUserData(record);
  deliver();
  EXPECT_EQ(count(hud, 220117), 2);
}

// The first play's first stage sets the record's first-stage flag when it
// is cleared, and only then; no other stage sets it.
TEST_F(BattleSceneTest, ClearingTheFirstPlaysFirstStageSetsTheFirstStageFlag) {
  loadStageData();
  const struct {
    const char* stage;
    bool cleared;
    std::uint8_t flag;
  } cases[] = {{"st000", true, 1}, {"st000", false, 0}, {"st001", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + (c.cleared ? " cleared" : " left"));
    UserSlotData record;
    ActionPartSequenceParam param;
    param.stageName.assignCStr(c.stage);
    ActionPartTask* battle = startBattle(record, param);
    if (c.cleared) post(256, 160034);
    post(1, 50);
    post(1, 10);
    frame();
    battle->onFinish(0);
    battle->writeUserData(record);
    EXPECT_EQ(record.flagAt(UserSlotData::kFlagFirstStageDone), c.flag);
    battle->destroyNow();
    deliver();
  }
}

std::vector<std::string> flowSteps;
void recordFlowStep(const char* line) { flowSteps.emplace_back(line); }

// The battle's start, its clear (once, however often it is confirmed) and
// its result on the screen are lines of the flow, naming the stage.
TEST_F(BattleSceneTest, StartClearAndResultAreStepsOfTheFlow) {
  loadStageData();
  flowSteps.clear();
  setStepEcho(&recordFlowStep);
  UserSlotData record;
  startBattle(record);
  post(256, 160034);
  post(256, 160034);
  post(1, 50);
  post(1, 51);
  post(1, 51);
  setStepEcho(nullptr);
  std::vector<std::string> stage;
  for (const std::string& line : flowSteps) {
    if (line.rfind("stage: load state", 0) != 0) stage.push_back(line);
  }
  EXPECT_EQ(stage, (std::vector<std::string>{"stage: difficulty row 0", "stage: start st001", "stage: clear st001",
                                              "stage: result st001"}));
}

TEST_F(BattleSceneTest, AcceptedSideMissionsCountAndGrantTheirBondPoints) {
  loadStageData();
  std::vector<std::uint32_t> texts = {8, 16, 24};
  for (std::uint32_t at = 64; at <= 184; at += 8) texts.push_back(at);
  std::vector<ovn::test::DbRecord> rows;
  for (std::int32_t id : {5, 6}) {
    rows.push_back(ovn::test::DbRecord(SideMissionDatabaseImple::kRecordSize)
                       .i32(0, id).text(8, "SM_TEXT").text(16, "NP_COUNT").text(24, "1").f32(48, -1.0f));
  }
  addRecordFile(SideMissionDatabaseImple::kPath,
                {ovn::test::dbRecordTable("SideMissionData", SideMissionDatabaseImple::kRecordSize, texts, rows)});
  SideMissionDatabaseImple::createInstance();
  ASSERT_TRUE(runUntil([] { return !SideMissionDatabaseImple::updateLoading(); }));
  std::vector<message::messageData>& missions = listen(256);
  UserSlotData record;
  record.setBondPoints(7, 100);
  record.setFlagAt(9, 1);
  ActionPartTask* battle = startBattle(record);
  SequenceVaskData data;
  data.entries.push(SequenceVaskData::Entry{7, 5, false});
  data.entries.push(SequenceVaskData::Entry{8, 6, true});
  data.entries.push(SequenceVaskData::Entry{9, 404, false});  // no such row: never completes
  battle->receiveSequenceData(data);
  ASSERT_EQ(battle->sideMissions().count(), 3u);
  deliver();
  EXPECT_EQ(count(missions, 160020), 2);
  char key[40];
  ovn::TextDatabaseSystem::formatCharaNameKey(7, key, sizeof key);
  EXPECT_EQ(missions.front().data.intsA.at(0), static_cast<std::int32_t>(ovn::crc32String(key)));

  post(512, 180005);
  post(1, 50);
  ASSERT_NE(battle->stageResult(), nullptr);
  const SideMissionResultList& results = battle->stageResult()->sideMissions();
  ASSERT_EQ(results.count, 3u);
  EXPECT_TRUE(results.rows[0].success);
  EXPECT_EQ(results.rows[0].sideMissionId, 5);
  EXPECT_TRUE(results.rows[1].doubled);
  EXPECT_FALSE(results.rows[2].success);
  ASSERT_EQ(battle->bondBonuses().count(), 2u);
  EXPECT_EQ(battle->bondBonuses()[0].charaId, 7);
  EXPECT_EQ(battle->bondBonuses()[0].points, 50);
  EXPECT_EQ(battle->bondBonuses()[1].points, 100);

  // The challenge missions were set up with the stage (which lists none):
  // 160031 announces nothing, but tells the HUD the outcome.
  ASSERT_NE(battle->challengeMissions(), nullptr);
  std::vector<message::messageData>& events = listen(32);
  post(256, 160031);
  EXPECT_EQ(count(events, 100013), 1);
  EXPECT_EQ(battle->challengeMissions()->state(), 0);
}

TEST_F(BattleSceneTest, AClearedChallengeDrawsFiveRewardItemsFromTheStagesDrops) {
  // One challenge: defeat character 5 of slot 10.
  loadStageData({ovn::test::dbCellTable("CharaData", {"charaId_", "charaListIndex_"},
                                        {{KeyedCell::integer(5), KeyedCell::integer(10)}}),
                 ovn::test::dbCellTable("ChallengeMission", {"missionType_", "targetCharIndex00_"},
                                        {{KeyedCell::integer(1), KeyedCell::integer(10)}})});
  // Install skill 40 is the stage's only drop on every difficulty.
  ovn::test::DbRecord skill = ovn::test::itemTableRecord("ABCODE").i32(0, 40);
  for (std::uint32_t d = 0; d < 4; ++d) skill.i8(109 + d, 1);
  addRecordFile(ItemData::kPath, {ovn::test::itemRecordTable("ABCODE", {skill})});
  ItemData* items = ItemData::createInstance();
  for (int i = 0; i < 1000 && items->isLoading(); ++i) settle();
  ASSERT_FALSE(items->isLoading());
  UserSlotData record;
  record.setFlagAt(9, 1);
  ActionPartTask* battle = startBattle(record);
  ASSERT_NE(battle->challengeMissions(), nullptr);
  ASSERT_EQ(battle->challengeMissions()->challengeList().count(), 1u);

  post(256, 160031);  // the challenges begin
  post(2048, ChallengeMissionManager::kCodeStart);
  post(1024, 200097, ints({10, 0, 0, static_cast<std::int32_t>(ovn::crc32String("chara_ch005_idx010"))}));
  for (int i = 0; i < 120; ++i) {
    frame();
    deliver();
  }
  ASSERT_EQ(battle->challengeMissions()->clearedCount(), 1);
  post(1, 50);
  ASSERT_NE(battle->stageResult(), nullptr);
  const InstallSkillGainList& rewards = battle->stageResult()->challengeSkills();
  ASSERT_EQ(rewards.pairs.count(), 5u);
  for (const ItemSlotTable::Pair& pair : rewards.pairs) EXPECT_EQ(pair.id, 40);
  EXPECT_EQ(rewards.before.findLevel(40, false), -1);
  std::int32_t copies = 0;
  for (const ItemSlotTable::Entry& entry : battle->inventory().entries) copies += entry.id == 40 ? 1 : 0;
  EXPECT_EQ(copies, 5);  // level 0 of maximum 0: no copy merges into another
}

TEST_F(BattleSceneTest, RewardsStopAtEightAndNewCostumesAtSixteen) {
  loadStageData();
  loadItems({0xF, 0xF, 0xF});
  CostumeManager* costumes = CostumeManager::createInstance();
  for (int i = 0; i < 20; ++i) {
    CostumeEntry entry;
    std::snprintf(entry.idText, sizeof entry.idText, "ch003_c%02d", i);
    std::snprintf(entry.unlockKind, sizeof entry.unlockKind, "STAGE");
    std::snprintf(entry.unlockParam, sizeof entry.unlockParam, "st001");
    costumes->addEntry(3, entry);
  }
  UserSlotData record;
  ActionPartTask* battle = startBattle(record);
  EXPECT_EQ(battle->rewards().count, 8u);
  EXPECT_EQ(battle->rewards().entries[7].itemId, 701);
  EXPECT_EQ(battle->newCostumes().count, 16u);
}

TEST_F(BattleSceneTest, SpecialStagesRespawnTimesAndSortedPairs) {
  loadStageData();
  UserSlotData record;
  ActionPartSequenceParam special;
  special.stageName.assignCStr("st025");
  special.setName.assignCStr("st025");
  auto* battle = startBattle<CountingBattle>(record, special);
  EXPECT_TRUE(battle->isSpecialStage());
  post(1, 50);
  post(1, 51);
  EXPECT_NE(battle->stageResult(), nullptr);
  root_.destroyChildren();
  messages_ = message::MessageSystem::create(&root_);
  battle = startBattle<CountingBattle>(record);
  EXPECT_FALSE(battle->isSpecialStage());

  // Respawn: 30 s without the rule database; its row -1 is empty: 0 s; row
  // 0 gives the first step whose level reaches the hero's, else the last.
  Actor hero;
  EXPECT_EQ(battle->getRespawnTime(&hero), 30.0f);
  addRecordFile(GameRuleDB::kPath,
                {ovn::test::dbRecordTable("groupA", 8, {},
                                          {ovn::test::DbRecord(8).i32(0, 5).f32(4, 2.0f),
                                           ovn::test::DbRecord(8).i32(0, 10).f32(4, 4.0f)})});
  ASSERT_TRUE(load(*GameRuleDB::createInstance()));
  EXPECT_EQ(battle->getRespawnTime(&hero), 0.0f);
  battle->respawnRow = 0;
  asked.heroLevel = 7;
  EXPECT_EQ(battle->getRespawnTime(&hero), 4.0f);
  asked.heroLevel = 30;
  EXPECT_EQ(battle->getRespawnTime(&hero), 4.0f);
  EXPECT_EQ(battle->getRespawnTime(nullptr), 2.0f);

  // Sorting keeps every pair, however many.
  ovn::SimpleVector<ActionPartTask::ItemPair> pairs;
  for (std::int32_t i = 0; i < 600; ++i) pairs.push({(i * 7919) % 600, i});
  ovn::SimpleVector<ActionPartTask::ItemPair> sorted;
  ActionPartTask::sortPairsByKey(sorted, pairs);
  ASSERT_EQ(sorted.count(), 600u);
  for (std::uint32_t i = 1; i < sorted.count(); ++i) EXPECT_LE(sorted[i - 1].key, sorted[i].key);

  // Special-attack slots follow their actor's life.
  battle->battleState().setUltimateActor(&hero);
  EXPECT_TRUE(battle->battleState().isUltimateActive(nullptr));
  EXPECT_TRUE(battle->battleState().isUltimateActive(&hero));
  hero.release();
  EXPECT_FALSE(battle->battleState().isUltimateActive(nullptr));
  battle->battleState().setUltimateActorAt(2, &hero);  // no third slot
  EXPECT_FALSE(battle->battleState().isUltimateActiveAt(2, nullptr));
}

}  // namespace
}  // namespace vask::test

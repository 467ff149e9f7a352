// The online battle scene: its managers, the member set-up with AI
// stand-ins and leavers, ready marks, magic-base waves and the reminder,
// the winner and combo packets.

#include "game/flow/network_action_part_task.h"

#include "game/database/user_title_db.h"
#include "game/flow/battle_log_manager.h"
#include "game/flow/sequence_param.h"
#include "game/flow/symbol_chat_manager.h"
#include "game/flow/team_point_manager.h"
#include "game/menu/result/stage_result_multi.h"
#include "game/net/net_matching.h"
#include "game/net/point_mamager.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_battle_count_down.h"
#include "game/ui/d2a_network_views.h"
#include "game/ui/team_information.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/flow/online_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

class NetworkBattleTest : public OnlineFixture {
protected:
  void TearDown() override {
    root_.destroyChildren();
    UserTitleDB::destroyInstance();
    NetMatching::destroyInstance();
    OnlineFixture::TearDown();
  }
  // A room of members 0-3 (3 absent), this machine member own on team,
  // member 0 hosting.
  NetworkActionPartTask* makeScene(std::int32_t own = 0, std::int32_t team = 0) {
    openSession(own, 0, {0, 1, 2});
    net_->setSessionFlag(true);
    NetMatching* match = NetMatching::createInstance();
    for (std::int32_t m = 0; m < 4; ++m) {
      match->listMember(m, m & 1);
      storeMemberRecord(*match, m, 0, 0, "m");
      match->setMemberReady(m, m != 3);
    }
    NetworkActionPartSequenceParam param;
    param.firstValue = team;
    param.secondValue = 300;
    param.setCharacter(5, 0);
    return NetworkActionPartTask::createInstance(&root_, param);
  }
  bool load(NetworkActionPartTask* scene) {
    for (int i = 0; i < 40; ++i) {
      loader_->update();  // the countdown's layout (missing here) answers its query
      frame();
      if (scene->stepLoad()) return true;
    }
    return false;
  }
  static message::messageData modeMessage(std::int32_t code, std::vector<std::int32_t> l0 = {},
                                 std::vector<std::int32_t> l1 = {}) {
    message::messageData m;
    m.category = 1;
    m.code = code;
    for (std::int32_t v : l0) m.data.intsA.push(v);
    for (std::int32_t v : l1) m.data.intsB.push(v);
    return m;
  }
  // The match clock at time seconds (as the host's own sync would set it).
  static void setClock(float seconds) {
    std::uint8_t packet[8] = {};
    const std::uint32_t limit = 300;
    std::memcpy(packet, &seconds, 4);
    std::memcpy(packet + 4, &limit, 4);
    TeamPointManager::getInstance()->applyClock(0, packet, 8);
  }
};

TEST_F(NetworkBattleTest, TheSceneMakesItsManagersAndSetsUpTheMembers) {
  NetworkActionPartTask* scene = makeScene();
  EXPECT_EQ(NetworkActionPartTask::getInstance(), scene);
  EXPECT_NE(PointMamager::getInstance(), nullptr);
  EXPECT_NE(SymbolChatManager::getInstance(), nullptr);
  EXPECT_NE(BattleLogManager::getInstance(), nullptr);
  ASSERT_NE(TeamPointManager::getInstance(), nullptr);
  EXPECT_EQ(TeamPointManager::getInstance()->timeLimit(), 300u);
  EXPECT_EQ(scene->getBattleTimeLimit(), 300);
  EXPECT_TRUE(scene->isOnline());
  EXPECT_EQ(scene->presence(2), 1);
  EXPECT_EQ(scene->presence(3), 0);

  loadRules({});
  ASSERT_TRUE(load(scene));
  ASSERT_EQ(hud_.teamBases.size(), 2u);  // no set record: no base areas
  EXPECT_EQ(hud_.teamBases[1], (std::pair<std::int32_t, std::uint32_t>{1, 0}));
  EXPECT_EQ(scene->getAllyMemberMask(), 0x5);
  EXPECT_EQ(scene->getEnemyMemberMask(), 0xA);
  ASSERT_EQ(memberHeroes_.size(), 3u);  // members 1, 2 and 3
  EXPECT_EQ(memberHero(1)->controllerKind, 4);
  EXPECT_EQ(memberHero(1)->boundTo, 1);
  // The absent member's hero is an AI stand-in under the host, once.
  EXPECT_EQ(memberHero(3)->controllerKind, 2);
  EXPECT_EQ(memberHero(3)->substituted, 1);
  EXPECT_EQ(memberHero(3)->boundTo, 0);
  EXPECT_TRUE(NetMatching::getInstance()->isAbsent(3));
  EXPECT_TRUE(scene->getMemberActor(2).isAlive());
  EXPECT_FALSE(scene->getMemberActor(8).isAlive());

  // The team gauge follows the point race's switch.
  PointMamager::getInstance()->setGaugeShown(true);
  scene->updateWhileRunning(0.1f);
  EXPECT_TRUE(hud_.teamGaugeOpen);
  PointMamager::getInstance()->setGaugeShown(false);
  scene->updateWhileRunning(0.1f);
  EXPECT_FALSE(hud_.teamGaugeOpen);

  // A member who leaves is labelled once, and only once.
  session_->setPresent(2, false);
  scene->updateWhileRunning(0.1f);
  scene->updateWhileRunning(0.1f);
  EXPECT_EQ(memberHero(2)->substituted, 1);
  EXPECT_EQ(scene->presence(2), 2);
  EXPECT_EQ(memberHero(1)->substituted, 0);
}

TEST_F(NetworkBattleTest, TheLocalHeroIsThisMachinesPlayerAndEveryHeroGetsItsTeamsNextNumber) {
  NetworkActionPartTask* scene = makeScene(2);
  MemberHero* player = makePlayerHandle(0);
  TeamInformation::create();  // (made when the scene launches)
  loadRules({dbRecordTable("spawnPoint", 8, {0},
                           {DbRecord(8).text(0, "spot_a"), DbRecord(8).text(0, ""), DbRecord(8).text(0, "spot_b")})});
  ASSERT_TRUE(load(scene));
  // Each team's base asks for the named spots in the table's order.
  const std::pair<std::uint32_t, std::uint32_t> a{0, ovn::crc32String("spot_a")};
  const std::pair<std::uint32_t, std::uint32_t> b{0, ovn::crc32String("spot_b")};
  EXPECT_EQ(hud_.baseSpots, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{a, b, a, b, a, b}));
  EXPECT_EQ(player->boundTo, 2);
  EXPECT_EQ(NetMatching::getInstance()->playerActor(2).object(), player->handle.object());
  EXPECT_EQ(scene->getMemberActor(2).object(), player->handle.object());
  // The local hero is registered first, the others in the match's order.
  EXPECT_EQ(player->teamMemberNumber, 0);
  EXPECT_EQ(memberHero(0)->teamMemberNumber, 1);
  EXPECT_EQ(memberHero(1)->teamMemberNumber, 0);
  EXPECT_EQ(memberHero(3)->teamMemberNumber, 1);
}

TEST_F(NetworkBattleTest, ThePlayersHeroJoinsThisMachinesTeam) {
  NetworkActionPartTask* scene = makeScene(1, 1);
  MemberHero* player = makePlayerHandle(0);  // the player spawns on team 0
  TeamInformation::create();
  loadRules({});
  ASSERT_TRUE(load(scene));
  EXPECT_EQ(player->team, 1);
  // Team 1's numbers: the player first, then member 3.
  EXPECT_EQ(player->teamMemberNumber, 0);
  EXPECT_EQ(memberHero(3)->teamMemberNumber, 1);
  EXPECT_EQ(memberHero(0)->teamMemberNumber, 0);
}

TEST_F(NetworkBattleTest, TheBattleStartMakesTheSideCommandersAndTheStartReadyEnablesThem) {
  NetworkActionPartTask* scene = makeScene();
  loadRules({});
  ASSERT_TRUE(load(scene));
  EXPECT_EQ(hud_.towerAisCreated, 0);
  scene->startBattle();
  EXPECT_EQ(hud_.towerAisCreated, 1);
  EXPECT_FALSE(hud_.towerAisEnabled);
  scene->onStartReady();
  EXPECT_TRUE(hud_.towerAisEnabled);
}

TEST_F(NetworkBattleTest, ReadyMarksCountTheirSenderAndReachTheHostsAnnouncement) {
  NetworkActionPartTask* scene = makeScene();
  auto& heard = listen(1);
  const auto from = [](std::int32_t sender, std::vector<std::int32_t> claimed = {}) {
    message::messageData m = modeMessage(61, {}, std::move(claimed));
    m.data.sender = sender;
    return m;
  };
  scene->onModeMessage(from(0));
  EXPECT_EQ(scene->readyBits(), 1);
  scene->onModeMessage(from(1, {2}));  // member 1 claiming member 2 marks only itself
  scene->onModeMessage(from(9));
  scene->onModeMessage(from(-1));
  EXPECT_EQ(scene->readyBits(), 3);
  scene->updateWhileRunning(0.1f);
  deliver();
  EXPECT_TRUE(withCode(heard, 62).empty());
  scene->onModeMessage(from(2));
  scene->updateWhileRunning(0.1f);
  deliver();
  EXPECT_EQ(withCode(heard, 62).size(), 1u);
  EXPECT_EQ(scene->readyBits(), 0);
}

TEST_F(NetworkBattleTest, WavesFollowThePhaseRowsAndWaitForTheLastWaveToFinish) {
  loadRules({dbRecordTable("magicBasePhase", 72, {0, 8, 16, 24},
                           {DbRecord(72).text(0, "0").text(8, "INFINITY").text(16, "10").text(24, "5"),
                            DbRecord(72).text(0, "100").text(8, "200").text(16, "10").text(24, "0")})});
  NetworkActionPartTask* scene = makeScene();
  auto& heard = listen(1);
  const auto step = [&](float time) {
    setClock(time);
    scene->updateWhileRunning(0.0f);
    deliver();
    std::vector<std::int32_t> codes;
    for (const auto& m : heard) {
      if (m.code == 31 || m.code == 33) codes.push_back(m.code == 31 ? 100 + m.data.intsB.at(0) : 33);
    }
    heard.clear();
    return codes;
  };
  EXPECT_EQ(step(1.0f), std::vector<std::int32_t>{100});  // the first wave needs no 60
  EXPECT_EQ(step(5.0f), std::vector<std::int32_t>{});
  EXPECT_EQ(step(11.0f), std::vector<std::int32_t>{33});
  EXPECT_EQ(step(16.0f), std::vector<std::int32_t>{33});  // no 60 yet: no new wave
  scene->onModeMessage(modeMessage(60));
  EXPECT_EQ(step(16.0f), std::vector<std::int32_t>{100});
  // The open-ended row ends when the next row's start passes; the next row
  // waits for 60.
  EXPECT_EQ(step(101.0f), std::vector<std::int32_t>{33});
  EXPECT_EQ(step(102.0f), std::vector<std::int32_t>{});
  EXPECT_EQ(scene->wavePhase(), 1);
  scene->onModeMessage(modeMessage(60));
  EXPECT_EQ(step(103.0f), std::vector<std::int32_t>{101});
  // Held waves do nothing.
  scene->onModeMessage(modeMessage(180008));
  EXPECT_EQ(step(250.0f), std::vector<std::int32_t>{});
}

TEST_F(NetworkBattleTest, RemindersNeedAPositiveInterval) {
  for (const char* interval : {"0", "30"}) {
    SCOPED_TRACE(interval);
    loadRules({dbRecordTable("reminderInterval", 8, {0}, {DbRecord(8).text(0, interval)})});
    NetworkActionPartTask* scene = makeScene();
    auto& heard = listen(4);
    std::size_t sent = 0;
    for (float time : {1.0f, 2.0f, 31.0f, 45.0f, 62.0f}) {
      setClock(time);
      scene->updateWhileRunning(0.0f);
      deliver();
      sent = withCode(heard, 40047).size();
    }
    EXPECT_EQ(sent, interval[0] == '0' ? 0u : 2u);
    scene->onModeMessage(modeMessage(57));
    setClock(200.0f);
    scene->updateWhileRunning(0.0f);
    deliver();
    EXPECT_EQ(withCode(heard, 40047).size(), sent);
    root_.destroyChildren();
    closeSession();
    NetMatching::destroyInstance();
    GameRuleDB::destroyInstance();
    platform::file::clearMemoryFiles();
    messages_ = message::MessageSystem::create(&root_);
  }
}

TEST_F(NetworkBattleTest, ResultPacketsAreCheckedAndKeepWhatArrived) {
  NetworkActionPartTask* scene = makeScene(1);  // a client, on team 0
  // Before a winner is declared, the end screen's team names it.
  auto& hud = listen(2048);
  scene->onModeMessage(modeMessage(220063, {}, {0}));
  deliver();
  EXPECT_EQ(withCode(hud, 220095).size(), 1u);
  const std::int32_t team = 1;
  EventPacketManager::dispatch(12, 2, &team, 4);  // not the host
  EXPECT_EQ(scene->winnerTeam(), 0);
  const std::int32_t two[2] = {1, 1};
  EventPacketManager::dispatch(12, 0, two, 8);  // not 4 bytes
  EXPECT_EQ(scene->winnerTeam(), 0);
  EventPacketManager::dispatch(12, 0, &team, 4);
  EXPECT_EQ(scene->winnerTeam(), 1);
  // The game clear then hands on the winners' member mask: the host's
  // winner stands.
  scene->createResult(2);
  EXPECT_EQ(scene->winnerTeam(), 1);

  scene->storeComboAt(3, 7);
  std::int32_t values[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  EventPacketManager::dispatch(14, 0, values, 28);  // short: dropped
  EventPacketManager::dispatch(14, 2, values, 32);  // not the host
  EXPECT_FALSE(scene->comboValue(0).received);
  EventPacketManager::dispatch(14, 0, values, 32);
  EXPECT_EQ(scene->comboValue(0).value, 10);
  EXPECT_EQ(scene->comboValue(3).value, 7);  // already received: kept
  EXPECT_EQ(scene->comboValue(7).value, 17);
  scene->storeComboAt(8, 1);
  scene->storeComboAt(-1, 1);

  // Once the host has declared team 1 the winner, the banner agrees with
  // it whatever the end screen's team: this side lost.
  scene->onModeMessage(modeMessage(220063, {}, {0}));
  deliver();
  EXPECT_EQ(withCode(hud, 220095).size(), 1u);
  EXPECT_EQ(withCode(hud, 220097).size(), 1u);
  EXPECT_TRUE(NetworkActionPartTask::isCountDownPending());
  scene->onModeMessage(modeMessage(220061, {3, 1}));
  EXPECT_EQ(scene->countDown()->count(), 3);
  EXPECT_TRUE(NetworkActionPartTask::isCountDownPending());
  scene->onModeMessage(modeMessage(220061, {0, 2}, {1}));
  EXPECT_FALSE(NetworkActionPartTask::isCountDownPending());
  EXPECT_EQ(scene->countDown()->messageKind(), 2);
  EXPECT_EQ(scene->countDown()->answerValue(), 1);
  EXPECT_EQ(scene->stageIntro(), nullptr);  // no set record
  scene->onModeMessage(modeMessage(71, {0}));
  // Once its result shows, an end message gone late shows no banner over
  // it.
  scene->updateWhileRunning(0.0f);  // the result asked for above
  ASSERT_NE(scene->multiResult(), nullptr);
  scene->onModeMessage(modeMessage(220063, {}, {0}));
  deliver();
  EXPECT_EQ(withCode(hud, 220095).size(), 1u);
  EXPECT_EQ(withCode(hud, 220097).size(), 1u);
}

TEST_F(NetworkBattleTest, TheHostDistributesTheCombosOnceEveryMemberSentOne) {
  NetworkActionPartTask* scene = makeScene();
  heroes_ = {{1, 0, 10, 0, true, false, true, 12}, {2, 1, 10, 1, true, false, true, 0},
             {3, 0, 10, 2, true, false, true, 0}, {4, 1, 10, 0, false, true, true, 0}};
  heroes_[0].level = 7;
  heroes_[0].netDeaths = 3;
  // Member 0 shows title 1, whose text is longer than a row holds.
  addRecordFile(UserTitleDB::kPath, {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                                                   {DbRecord(40).text(0, "t0"), DbRecord(40).text(0, "t1")})});
  ASSERT_TRUE(DatabaseFixture::load(*UserTitleDB::createInstance()));
  texts({{"t1", std::u16string(80, u'T')}});
  NetMatching::getInstance()->setMemberTitle(0, 1);
  NetMatching::getInstance()->setMemberTitle(2, 5);  // no such title
  scene->createResult(0);
  scene->updateWhileRunning(0.0f);
  EXPECT_EQ(scene->comboValue(0).value, 12);  // the host's own hero
  EXPECT_EQ(scene->comboValue(3).value, 0);   // the stand-in under the host
  const std::int32_t combo = 30;
  EventPacketManager::dispatch(13, 1, &combo, 4);
  EXPECT_EQ(scene->comboValue(1).value, 30);
  scene->showResult();
  takeSent();
  scene->updateWhileRunning(0.0f);
  EXPECT_FALSE(scene->resultFilled());  // member 2 has not sent its combo
  session_->setPresent(2, false);
  scene->updateWhileRunning(0.0f);  // it left: the wait is over
  EXPECT_TRUE(scene->resultFilled());
  const auto sent = ofType(takeSent(), ovn::KIND_EVENT, 14);
  ASSERT_EQ(sent.size(), 1u);  // to member 1, the one still present
  ASSERT_EQ(sent[0].payload.size(), 32u);

  // The result gets this team's rows (members 0 and 2: rows 0 and 1), ranks
  // them and, once closed, lets the battle send {1, 52}.
  StageResultMulti* result = scene->multiResult();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(scene->isResultFinished());
  auto& heard = listen(1);
  // (The scene has not loaded here, so its children do not run: the
  // result is stepped by hand; its layouts are missing, so it opens and
  // closes without them.)
  for (int i = 0; i < 40 && !scene->isResultFinished(); ++i) {
    loader_->update();
    result->execute(1.0f);
  }
  EXPECT_TRUE(scene->isResultFinished());
  EXPECT_TRUE(result->won());
  EXPECT_EQ(result->player(0).isSelf, 1);
  EXPECT_EQ(result->player(0).valid, 1);
  EXPECT_EQ(result->player(0).heroKind, 10);
  EXPECT_EQ(result->player(0).heroValue, 7);
  EXPECT_EQ(result->player(0).scores[0], 12);
  EXPECT_EQ(result->player(0).scores[1], 3);
  EXPECT_EQ(std::u16string(result->player(0).title), std::u16string(63, u'T'));
  EXPECT_EQ(result->player(1).title[0], u'\0');
  EXPECT_EQ(result->player(1).isAi, 1);  // member 2 left
  EXPECT_EQ(result->player(2).valid, 0);
  TeamInformation::create();  // (made when the scene launches)
  auto& hud = listen(2048);
  scene->updateBattle(0.0f);
  deliver();
  EXPECT_EQ(withCode(heard, 52).size(), 1u);

  // Every frame the members' status reaches the panel: hero 1 (member 0,
  // present, this team) and hero 4 (the other team, AI-driven).
  const auto status = withCode(hud, TeamInformation::kCodeStatus);
  ASSERT_EQ(status.size(), 1u);
  ASSERT_EQ(status[0].data.intsA.at(0), 4);
  ASSERT_EQ(status[0].data.bools.size(), 20u);
  EXPECT_EQ(status[0].data.intsB.at(1), 3);  // hero 1's times defeated
  EXPECT_EQ(status[0].data.bools.at(0), 1);
  EXPECT_EQ(status[0].data.bools.at(1), 1);
  EXPECT_EQ(status[0].data.bools.at(15), 0);
  EXPECT_EQ(status[0].data.bools.at(16), 0);
}

TEST_F(NetworkBattleTest, AMatchCountsIntoTheOnlineRecordAndGrantsTheTitlesItReaches) {
  addRecordFile(UserTitleDB::kPath,
                {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                               {DbRecord(40).text(0, "t0").text(8, "total").text(16, "USE_NUM").i32(24, 3),
                                DbRecord(40).text(0, "t1").text(8, "ch005").text(16, "WIN_NUM").i32(24, 1),
                                DbRecord(40).text(0, "t2").text(8, "total").text(16, "LOSE_NUM").i32(24, 1),
                                DbRecord(40).text(0, "t3").text(8, "total").text(16, "USE_NUM").i32(24, 4),
                                DbRecord(40).text(0, "t4").text(8, "total").text(16, "OTHER").i32(24, 0)})});
  UserTitleDB* titles = UserTitleDB::createInstance();
  ASSERT_TRUE(DatabaseFixture::load(*titles));
  NetworkActionPartTask* scene = makeScene();
  UserOptions options;
  scene->onWriteOptions(options);  // no result yet: nothing counted
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalUses), 0);

  scene->createResult(0);  // this machine's team wins
  scene->updateWhileRunning(0.0f);
  ASSERT_NE(scene->multiResult(), nullptr);
  heroes_ = {{1, 0, 5, 0, true, false, true, 0}};
  heroes_[0].netKills = 4;
  heroes_[0].netDeaths = 2;
  playerId_ = 1;
  options.setOnlineTotal(UserOptions::kTotalSecondLevelSum, 10);
  options.setOnlineTotal(UserOptions::kTotalUses, 2);
  options.setOnlineTotal(UserOptions::kTotalLevelSum, UserOptions::kCharaCountCap);
  options.setOnlineTotal(UserOptions::kTotalWins, NetworkActionPartTask::kCountCap);
  options.setCharaWins(5, 2000000);  // kept at 999,999
  EXPECT_EQ(options.charaWins(5), UserOptions::kCharaCountCap);
  options.setCharaWins(5, 0);
  scene->onWriteOptions(options);
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalUses), 3);
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalWins), NetworkActionPartTask::kCountCap);  // capped
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalLosses), 0);
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalLevelSum), UserOptions::kCharaCountCap + 4);  // heroes defeated
  EXPECT_EQ(options.onlineTotal(UserOptions::kTotalSecondLevelSum), 12);                        // times defeated
  EXPECT_EQ(options.charaUses(5), 1);
  EXPECT_EQ(options.charaWins(5), 1);
  // Three battles and a win of character 5 reach titles 0 and 1; no loss,
  // no fourth battle, and an unknown condition grants nothing.
  EXPECT_TRUE(options.isTitleOwned(0));
  EXPECT_TRUE(options.isTitleOwned(1));
  EXPECT_FALSE(options.isTitleOwned(2));
  EXPECT_FALSE(options.isTitleOwned(3));
  EXPECT_FALSE(options.isTitleOwned(4));
  EXPECT_EQ(options.titleDate(0).year, todaySaveDate().year);

  // The hero's online battle count goes back to the record, capped.
  UserSlotData record;
  record.setOnlineBattleCount(5, NetworkActionPartTask::kCountCap);
  scene->readUserRecord(record);
  EXPECT_EQ(scene->onlineBattleCount(), NetworkActionPartTask::kCountCap);
  scene->onFinish(0);
  record.setOnlineBattleCount(5, 0);
  scene->writeModeRecord(record);
  EXPECT_EQ(record.onlineBattleCount(5), NetworkActionPartTask::kCountCap);
}

TEST_F(NetworkBattleTest, CharactersPlayTheirOnlinePresetsAndCostumes) {
  NetworkActionPartTask* scene = makeScene();
  UserSlotData record;
  record.setHeroCostume(5, 1);
  record.setHeroOnlineCostume(5, 3);
  record.setActiveSkillPresetNumber(5, 2);
  for (std::int32_t i = 0; i < 4; ++i) {
    record.setActiveSkillPresetSkill(5, 0, i, 90 + i);  // not the selected one
    record.setActiveSkillPresetSkill(5, 2, i, 10 + i);
  }
  record.setExperience(5, 77);
  UserOptions options;
  scene->onApplyUserData(options, record);
  const StageCharaRecord& chara = scene->getCharaRecord(5);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(chara.skills[i], 10 + i);
  EXPECT_EQ(chara.exp, 77);
  bool found = false;
  for (const CharaMapEntry& entry : scene->getCharaMap()) {
    if (entry.charaId != 5) continue;
    found = true;
    EXPECT_EQ(entry.costume, 3);
  }
  EXPECT_TRUE(found);
  // A selected preset number outside 0-13 (as a file may hold it) plays no
  // skills.
  record.hero(5).activePreset = 14;
  scene->onApplyUserData(options, record);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(scene->getCharaRecord(5).skills[i], 0);
}

// Online play keeps an item table of its own in the slot record.
TEST_F(NetworkBattleTest, OnlinePlayReadsTheOnlineItemTable) {
  NetworkActionPartTask* scene = makeScene();
  auto record = std::make_unique<UserSlotData>();
  record->itemSlotTable(0).entries[0].id = 11;
  record->itemSlotTable(1).entries[0].id = 22;
  record->itemSlotTable(1).serialCounter = 9;
  UserOptions options;
  scene->onApplyUserData(options, *record);
  EXPECT_EQ(scene->inventory().entries[0].id, 22);
  EXPECT_EQ(scene->inventory().serialCounter(), 9);
}

TEST_F(NetworkBattleTest, ListedMembersBecomeEventCharactersNumberedPerTeam) {
  NetworkActionPartTask* scene = makeScene();
  ASSERT_TRUE(load(scene));  // the player's hero comes, then the members'
  EXPECT_EQ(hud_.eventCharas,
            (std::vector<std::string>{"EX_CHARA_NETMEMBER_TEAM0_INDEX0", "EX_CHARA_NETMEMBER_TEAM1_INDEX0",
                                      "EX_CHARA_NETMEMBER_TEAM0_INDEX1", "EX_CHARA_NETMEMBER_TEAM1_INDEX1"}));
  EXPECT_EQ(scene->eventCharaCount(0), 2);
  EXPECT_EQ(scene->eventCharaCount(1), 2);
  scene->declareWinner(1);  // no victory event named: only the winner is kept
  EXPECT_EQ(scene->winnerTeam(), 1);
}

TEST_F(NetworkBattleTest, StartPositionsListTheMembersHeroesInMemberOrder) {
  NetworkActionPartTask* scene = makeScene(1);  // this machine is member 1
  ASSERT_TRUE(load(scene));
  heroes_ = {{7, 1, 10, 1, true, false, true, 0}};
  playerId_ = 7;
  ovn::SimpleVector<StageSequenceBase::StartPosition> starts;
  scene->collectStartPositions(starts);
  // Members 0, 2 and 3 through their slots, member 1 through the player;
  // no area map named for the set: every position is zero.
  ASSERT_EQ(starts.count(), 4u);
  EXPECT_EQ(starts[0].actorId, 100u);
  EXPECT_EQ(starts[1].actorId, 7u);
  EXPECT_EQ(starts[2].actorId, 102u);
  EXPECT_EQ(starts[3].actorId, 103u);
  EXPECT_EQ(starts[1].position.x, 0.0f);
}

TEST(OnlineRecord, CharacterCountsAndTitlesKeepTheirBounds) {
  UserOptions options;
  options.setCharaUses(18, 5);  // not playable
  EXPECT_EQ(options.charaUses(18), 0);
  options.setCharaLosses(17, -3);
  EXPECT_EQ(options.charaLosses(17), 0);
  EXPECT_EQ(options.selectedTitle(0), -1);
  options.markTitle(650);
  options.markTitle(700);
  options.markTitle(-1);
  EXPECT_TRUE(options.isTitleOwned(650));
  EXPECT_FALSE(options.isTitleOwned(700));
  options.setCharaValue(5, UserOptions::kCharaRankingPoints, 1LL << 40);
  EXPECT_EQ(options.charaValue(5, UserOptions::kCharaRankingPoints), 1LL << 40);
  EXPECT_EQ(options.charaValue(5, 3), 0);
}

}  // namespace
}  // namespace vask::test

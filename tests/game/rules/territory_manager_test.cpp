// The territory manager: its areas from the stage's records (sides as the
// local team sees them, checked link lists, jamming groups), preparation
// and start, the victory check, the result report, the pinch notices, the
// network gauge sync and the pauses.
#include "game/rules/territory_manager.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/rules/area_invasion_effect.h"
#include "game/rules/territory_enemy_link.h"
#include "tests/game/rules/territory_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

using TerritoryManagerTest = TerritoryTest;

TEST_F(TerritoryManagerTest, AreasComeFromTheRecordsAsTheLocalTeamSeesThem) {
  addArea("area_a", 1, 2, {1});
  addArea("area_b", 2, 1, {0, 7, 2, -5, 0});  // 7 names no area; -5 ends the list
  addArea("area_c", 2, 2);
  set_.areas[2].areaChangeableSideFlag_ = false;
  set_.jammingGroups[0].nameId = 55;
  set_.jammingGroups[0].sectorIds[3] = ovn::crc32String("area_c");
  set_.jammingGroupCount_ = 1;

  TerritoryManager* manager = create();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(create(), manager);  // one at a time
  ASSERT_EQ(manager->areaCount(), 3u);
  EXPECT_EQ(manager->findMainArea(ovn::crc32String("area_b")), area(1));
  EXPECT_EQ(manager->findMainArea(1234), nullptr);
  EXPECT_EQ(manager->getAreaOwner(1234), 0);
  EXPECT_EQ(area(1)->neighbours().count(), 2u);
  EXPECT_EQ(area(1)->neighbours()[1], 2);
  EXPECT_FALSE(area(2)->isChangeable());
  EXPECT_EQ(area(2)->jammingGroupId(), 55u);
  EXPECT_EQ(area(2)->jammingMode(), 2);
  EXPECT_EQ(area(0)->jammingMode(), 0);
  // The area invasion effect is the manager's child.
  EXPECT_NE(dynamic_cast<MessageControlAreaInvasionEffect*>(manager->firstChild()), nullptr);

  // Preparation: the areas are initialised (kind 0), ascendancies made for
  // sides 1 and 2; side 1's rank starts at 0, the gauge follows the rank.
  steps(2);
  EXPECT_EQ(manager->preparePhase(), TerritoryManager::kPhaseReady);
  EXPECT_TRUE(manager->isPreparedForAreas());
  EXPECT_EQ(area(0)->rank(), 0);
  EXPECT_EQ(area(0)->gauge().max, 200);
  EXPECT_EQ(area(1)->gauge().max, 240);
  EXPECT_EQ(area(2)->gauge().max, 300);
  EXPECT_EQ(area(0)->invasions().count(), 1u);
  EXPECT_EQ(statusKinds(area(1)).front(), area_status::kInitialised);
  EXPECT_FALSE(manager->isStarted());
  step();
  EXPECT_TRUE(manager->isStarted());
  EXPECT_EQ(seen(200104).size(), 3u);  // each area's rank at the start

  root_.destroyChildren();
  EXPECT_EQ(TerritoryManager::instance(), nullptr);

  // Team index 1: the record's side 1 is the other side.
  manager = create(1);
  EXPECT_EQ(area(0)->getOwner(), 2);
  EXPECT_EQ(area(0)->rank(), 2);
  EXPECT_EQ(area(1)->getOwner(), 1);
  EXPECT_EQ(manager->relativeSide(0, 1), 2);
  EXPECT_EQ(manager->relativeSide(1, 1), 1);
  EXPECT_EQ(manager->relativeSide(0, 3), 3);
  EXPECT_EQ(manager->relativeSide(1, 9), 0);
}

TEST_F(TerritoryManagerTest, PreparationWaitsForTheEnemyAreaData) {
  struct Link final : TerritoryEnemyLink {
    bool isAreaDataReady() override { return ready; }
    void refreshArea(std::uint32_t) override {}
    void setAreaUnitFlag(std::uint32_t areaId, std::int32_t mask, std::int32_t value) override {
      flags.push_back({static_cast<std::int32_t>(areaId), mask, value});
    }
    void onPlayerEnteredArea(std::uint32_t) override {}
    void removeEnteredAreaUnits(std::uint32_t) override {}
    const MinionSectorTable* unitTable() override { return nullptr; }
    std::int32_t unitTableValue(std::int32_t) override { return -1; }
    void takeAreaData(const ovn::JsonElement*, std::uint32_t) override {}
    bool ready = false;
    std::vector<std::vector<std::int32_t>> flags;
  } link;
  TerritoryEnemyLink::install(&link);
  addArea("area_a", 2);
  TerritoryManager* manager = create();
  steps(5);
  EXPECT_EQ(manager->preparePhase(), 0);
  link.ready = true;
  steps(3);
  EXPECT_TRUE(manager->isStarted());
  EXPECT_TRUE(area(0)->changeOwner(1, false));
  ASSERT_EQ(link.flags.size(), 1u);
  EXPECT_EQ(link.flags[0][1], -1);
  TerritoryEnemyLink::install(nullptr);
}

TEST_F(TerritoryManagerTest, VictoryNeedsEveryCapturableAreaOfOneSide) {
  // No area record: no area, no owner, no result.
  TerritoryManager* manager = start();
  EXPECT_EQ(manager->areaCount(), 0u);
  EXPECT_EQ(manager->allAreasOwner(), -1);
  post(1, 15);
  steps(2);
  EXPECT_TRUE(seen(16).empty());
  root_.destroyChildren();

  // Neutral, excluded and base areas aside, side 2 holds the rest.
  addArea("area_a", 2);
  addArea("area_b", 3);
  addArea("area_c", 1);
  addArea("area_d", 1);
  addArea("area_e", 2);
  manager = start();
  manager->setBaseArea(1, ovn::crc32String("area_d"));
  EXPECT_EQ(manager->getBaseArea(1), ovn::crc32String("area_d"));
  EXPECT_EQ(manager->getBaseArea(2), 0u);
  EXPECT_EQ(manager->allAreasOwner(), -1);
  appendData exclude;
  exclude.pushInt(static_cast<std::int32_t>(ovn::crc32String("area_c")));
  post(1024, 200058, 0, exclude);
  post(1, 15);
  step();
  EXPECT_TRUE(area(2)->isExcludedFromEvaluation());
  EXPECT_EQ(manager->allAreasOwner(), 2);
  step();
  const std::vector<messageData> results = seen(16);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].data.intsA.at(0), kSideTwoValue);
  EXPECT_EQ(results[0].data.intsA.at(1), kSideOneValue);
  EXPECT_EQ(results[0].data.intsA.at(2), 0);
}

TEST_F(TerritoryManagerTest, ResultReportWaitsForBusyInvasions) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* guard = addChara(area(0), "guard", 1, 1);
  addChara(area(0), "raider", 2, 2);
  makePlayer(area(0)->id());
  step();
  guard->defeat(false);
  steps(2);  // the result arrives, the area blow is asked for and awaited
  ASSERT_EQ(seen(200020).size(), 1u);
  EXPECT_TRUE(area(0)->isInvasionBusy());
  post(1024, 200011);
  steps(3);
  EXPECT_TRUE(seen(200012).empty());

  post(1024, 200021, static_cast<std::int32_t>(area(0)->id()));
  step();
  const std::vector<messageData> reports = seen(200012);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].data.intsA.at(0), kSideOneValue);
  EXPECT_EQ(reports[0].data.intsA.at(1), kSideTwoValue);
  EXPECT_EQ(reports[0].data.intsA.at(2), 0);  // side 1 lost its area
  EXPECT_EQ(reports[0].data.intsA.at(3), 2);
  EXPECT_EQ(manager->getAreaOwner(area(0)->id()), 2);
}

TEST_F(TerritoryManagerTest, PinchNoticeWhileOneAreaIsLeftAtMostEveryFiveMinutes) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  addArea("area_c", 2);
  addArea("area_d", 1);
  TerritoryManager* manager = start();
  manager->setBaseArea(0, ovn::crc32String("area_d"));  // side 1 holds one area besides its base
  step(1.0f);
  std::vector<messageData> pinches = seen(40015);
  ASSERT_EQ(pinches.size(), 1u);
  EXPECT_EQ(pinches[0].data.intsB.at(0), 0);  // the local team's index
  steps(30, 10.0f);  // its timer passes 300 s, then it counts again
  EXPECT_EQ(seen(40015).size(), 1u);
  steps(2, 10.0f);
  EXPECT_EQ(seen(40015).size(), 2u);
  // Side 1 holding two non-base areas gets none.
  manager->setBaseArea(0, 0);
  steps(32, 10.0f);
  EXPECT_EQ(seen(40015).size(), 2u);
}

TEST_F(TerritoryManagerTest, PausesStopTheAreasButNotTheVictoryCheck) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* enemy = addChara(area(0), "enemy", 3, 2);
  step();
  for (std::int32_t code : {1, 46}) {
    const std::size_t statuses = seen(200094).size();
    post(1, code);
    step();
    enemy->hpRatio = enemy->hpRatio * 0.5f;
    post(1, 15);
    step();
    EXPECT_EQ(seen(200094).size(), statuses) << code;  // no strength update
    EXPECT_EQ(seen(16).size(), code == 1 ? 1u : 2u) << code;
    post(1, code == 1 ? 4 : 49);
    step();
    EXPECT_GT(seen(200094).size(), statuses) << code;
    enemy->hpRatio = 1.0f;
    step();
  }
}

// The gauge sync: online with a session, once a second, the idle areas'
// gauges in area order, ten at most, their pending points cleared. Here
// this machine is a client: its points wait in the pending values.
TEST_F(TerritoryManagerTest, GaugeSyncSendsTenIdleAreasOnceASecond) {
  ovn::test::MatchingStub session(1, 0, {0, 1});
  ovn::PacketManager::createInstance(1024, false);
  EventPacketManager::createInstance();
  NetTask* net = NetTask::create(&root_);
  net->setSessionFlag(true);
  net->setHostFlag(false);
  static const char* kNames[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11"};
  for (const char* name : kNames) addArea(name, 2);
  set_.areas[1].areaChangeableSideFlag_ = false;
  TerritoryManager* manager = start(0, true, false);
  EXPECT_FALSE(manager->authority());
  // The host's result for area 1, which cannot change hands, keeps its
  // invasion busy; the same from a member that is not the host is not
  // taken.
  auto result = [&](std::int32_t sender, std::uint32_t areaId) {
    appendData data;
    data.intsB.push(0);
    data.intsB.push(1);
    data.tag = static_cast<std::int32_t>(areaId);
    data.sender = sender;
    system_->post(1024, 200008, &data, 0, -1);
  };
  result(1, area(2)->id());
  result(0, area(1)->id());
  for (std::uint32_t i = 0; i < manager->areaCount(); ++i) {
    appendData points;
    points.pushInt(static_cast<std::int32_t>(area(i)->id()));
    points.intsB.push(static_cast<std::int32_t>(10 + i));
    post(1024, 200002, 0, points);
  }
  step();
  EXPECT_TRUE(area(1)->isInvasionBusy());
  EXPECT_FALSE(area(2)->isInvasionBusy());
  EXPECT_EQ(area(3)->gauge().value, 0);
  EXPECT_EQ(area(3)->gauge().pendingValue, 13);

  auto packets = [] {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto* e = ovn::PacketManager::getInstance()->queueHead(); e; e = e->next()) {
      if (ovn::packet_record::type(e->record()) != TerritoryManager::kGaugeSyncPacket) continue;
      const std::uint8_t* payload = ovn::packet_record::payload(e->record());
      out.emplace_back(payload, payload + (e->recordSize() - ovn::kRecordHeaderSize));
    }
    return out;
  };
  for (std::int32_t i = 0; i < 40 && packets().empty(); ++i) step();
  std::vector<std::vector<std::uint8_t>> sent = packets();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), TerritoryManager::kGaugeSyncBytes);
  auto entry = [&](std::uint32_t n, std::uint32_t& id, std::int32_t (&values)[2]) {
    std::memcpy(&id, sent[0].data() + n * 12, 4);
    std::memcpy(values, sent[0].data() + n * 12 + 4, 8);
  };
  std::uint32_t id = 0;
  std::int32_t values[2] = {};
  entry(2, id, values);  // area 1 is busy: area 3 is the third entry
  EXPECT_EQ(id, area(3)->id());
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 13);
  entry(9, id, values);
  EXPECT_EQ(id, area(10)->id());
  EXPECT_EQ(area(3)->gauge().pendingValue, 0);
  EXPECT_EQ(area(1)->gauge().pendingValue, 11);
  EXPECT_EQ(area(11)->gauge().pendingValue, 21);  // the eleventh idle area was left out
  steps(29);
  EXPECT_EQ(packets().size(), 1u);  // at most one a second
  steps(3);
  EXPECT_EQ(packets().size(), 2u);

  root_.destroyChildren();
  EventPacketManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
}

// A received gauge sync becomes the territory messages: on a guest the
// host's held values (200003), on the host the members' charges of at least
// 1 (200002); unused entries and a guest's packet to a guest give nothing.
TEST_F(TerritoryManagerTest, GaugeSyncPacketsPostTheHeldValuesOrTheCharges) {
  ovn::test::MatchingStub session(1, 0, {0, 1, 2});
  NetTask* net = NetTask::create(&root_);
  net->setSessionFlag(true);
  addArea("a0", 2);
  start(0, true, false);
  std::uint8_t packet[TerritoryManager::kGaugeSyncBytes] = {};
  const std::int32_t entries[2][3] = {{11, 40, 0}, {12, 50, 3}};
  std::memcpy(packet, entries, sizeof entries);
  auto posted = [&](std::int32_t code) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const messageData& m : seen(code)) out.emplace_back(m.data.intsA.at(0), m.data.intsB.at(0));
    return out;
  };
  EventPacketManager::dispatch(TerritoryManager::kGaugeSyncPacket, 2, packet, sizeof packet);  // not the host
  EventPacketManager::dispatch(TerritoryManager::kGaugeSyncPacket, 0, packet, sizeof packet - 1);  // short
  step();
  EXPECT_TRUE(posted(200003).empty());
  EventPacketManager::dispatch(TerritoryManager::kGaugeSyncPacket, 0, packet, sizeof packet);
  step();
  EXPECT_EQ(posted(200003), (std::vector<std::pair<std::int32_t, std::int32_t>>{{11, 40}, {12, 50}}));

  session.setHostRole(1);
  EventPacketManager::dispatch(TerritoryManager::kGaugeSyncPacket, 2, packet, sizeof packet);
  step();
  EXPECT_EQ(posted(200002), (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, 3}}));
  root_.destroyChildren();
}

}  // namespace
}  // namespace vask::test

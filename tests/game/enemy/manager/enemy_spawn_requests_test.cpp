// The enemy manager's spawn-request queue (allowing, arming, dropping and
// counting), the settled test of an area, the two refills of the stage
// rules and the engage timers of the sub areas the player enters.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/area/area_enemy_link.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_spawn_requests_test {

class EnemySpawnRequestsTest : public test::EnemyManagerFixture {
protected:
  // A set-up enemy listed in owner.
  void addEnemyMember(EnemyUnitBase& owner) {
    auto* made = new ("Actor_EnemyBase") Actor_EnemyBase(manager_->container(0), "MEMBER");
    made->addFlags2(ActorSimpleModel::kSetupDone);
    owner.addMember(made);
  }
  EnemyUnitBase* unit(std::int32_t area, std::int32_t id, std::uint32_t mask = 0x1) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 2);
    made->setUnitId(id);
    made->setSubAreaMask(mask);
    made->setUnitKind(501);
    return made;
  }
  // A territory of the named areas and their owners, prepared.
  TerritoryManager* territory(std::initializer_list<std::pair<const char*, std::int32_t>> areas) {
    for (const auto& [name, side] : areas) {
      AreaData& area = stage_.areas[stage_.areaCount_++];
      area.resourceName_ = name;
      area.resourceId = ovn::crc32String(name);
      area.areaSide_ = side;
    }
    TerritoryManager* made = TerritoryManager::create(root_, &stage_, "stage", 0, false, true, 0, 1, 0, 0);
    for (std::int32_t i = 0; i < 4 && made && made->preparePhase() != TerritoryManager::kPhaseReady; ++i) {
      made->isPreparedForAreas();
    }
    return made;
  }
  static std::int32_t areaId(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }
  const EnemyManager::SpawnRequest& request(std::int32_t index) { return *manager->getSpawnRequest(index); }

  StageData stage_;
};

TEST_F(EnemySpawnRequestsTest, ARequestOfAnAreaOwnedBySideThreeWaitsUntilAllowed) {
  ASSERT_NE(territory({{"HELD", 1}, {"NEUTRAL", 3}}), nullptr);
  manager->queueSpawnRequest(areaId("NEUTRAL"), 0x1, 1, 501, 2, 1, -1, 1, true);
  manager->queueSpawnRequest(areaId("HELD"), 0x1, 2, 501, 2, 1, 4, 1, false);
  EXPECT_EQ(request(0).allowed, 0);
  EXPECT_EQ(request(0).armed, 1);
  EXPECT_EQ(request(0).placeMode, 0);
  EXPECT_EQ(request(1).allowed, 1);
  EXPECT_EQ(request(1).placeMode, 2);
  EXPECT_EQ(request(1).usePoint, 1u);
  manager->allowSpawnRequests(areaId("NEUTRAL"), 0x2, true);  // another sub area
  EXPECT_EQ(request(0).allowed, 0);
  // The territory lets them place once the area changes owner.
  EnemyManager::territoryLink().setAreaUnitFlag(static_cast<std::uint32_t>(areaId("NEUTRAL")), -1, 1);
  EXPECT_EQ(request(0).allowed, 1);
  manager->allowSpawnRequests(areaId("NEUTRAL"), -1, false);
  EXPECT_EQ(request(0).allowed, 0);
}

TEST_F(EnemySpawnRequestsTest, ArmingDroppingAndCountingFollowAreaMaskAndUnit) {
  EnemyUnitBase* waking = unit(1, 2, 0x2);
  waking->setMode(EnemyUnitBase::MODE_HOLD);
  EnemyUnitBase* first = unit(1, 1);
  manager->queueSpawnRequest(1, 0x1, 1, 501, 2, 1, -1, 1, true);
  manager->queueSpawnRequest(1, 0x2, 2, 501, 3, 1, -1, 1, true);
  manager->queueSpawnRequest(2, 0x1, 1, 501, 4, 1, -1, 1, true);
  manager->queueSpawnRequest(1, 0x1, 1, 501, 5, 1, -1, 1, true);

  manager->armSpawnRequests(-1, -1, false);  // area -1: nothing
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(request(i).armed, 1) << i;
  manager->armSpawnRequests(1, 0x2, false);
  EXPECT_EQ(request(0).armed, 1);
  EXPECT_EQ(request(1).armed, 0);
  // Arming wakes an inactive unit outside its spawn wait.
  manager->armSpawnRequests(1, 0x2, true);
  EXPECT_EQ(request(1).armed, 1);
  EXPECT_NE(waking->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  manager->armUnitRequests(*first, false);
  EXPECT_EQ(request(0).armed + request(0).allowed + request(3).armed + request(3).allowed, 0);
  EXPECT_EQ(request(2).armed, 1);  // the same unit id in another area

  EXPECT_EQ(manager->countPendingMembers(1, -1), 2 + 3 + 5);
  EXPECT_EQ(manager->countPendingMembers(1, 1), 7);
  manager->dropUnitRequests(1, 1);
  ASSERT_EQ(manager->getSpawnRequestCount(), 2);
  EXPECT_EQ(request(0).count, 3);
  EXPECT_EQ(request(1).count, 4);
  manager->dropAreaRequests(1);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(request(0).area, 2);
}

TEST_F(EnemySpawnRequestsTest, AnAreaIsSettledOnceNoArmedAllowedRequestIsLeft) {
  EnemyUnitBase* here = unit(areaId("HELD"), 1);
  EnemyUnitBase* elsewhere = unit(areaId("OTHER"), 1);
  manager->queueSpawnRequest(areaId("HELD"), 0x1, 1, 501, 2, 1, -1, 1, true);
  EXPECT_TRUE(manager->isAreaSettled(areaId("HELD")));  // no territory
  here->clearStatusBits(EnemyUnitBase::kStatusActive);

  TerritoryManager* rules = territory({{"HELD", 1}});
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->preparePhase(), TerritoryManager::kPhaseReady);
  EXPECT_FALSE(manager->isAreaSettled(areaId("HELD")));
  manager->getSpawnRequest(0)->allowed = 0;
  test::RecordingActor* hero = makeReady(ActorBase::kCategoryHero, "HERO");
  manager->addHeroActor(hero);
  hero->removeFlags2(0x20);
  EXPECT_FALSE(manager->isAreaSettled(areaId("HELD")));  // a hero still sets up
  hero->addFlags2(0x20);
  EXPECT_EQ(here->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  // The area resources ask through the enemy area manager's link.
  manager->getSpawnRequest(0)->allowed = 1;
  EXPECT_FALSE(EnemyAreaManager::areaLink().isAreaReady(static_cast<std::uint32_t>(areaId("HELD"))));
  manager->getSpawnRequest(0)->allowed = 0;
  EXPECT_TRUE(EnemyAreaManager::areaLink().isAreaReady(static_cast<std::uint32_t>(areaId("HELD"))));
  here->clearStatusBits(EnemyUnitBase::kStatusActive);
  EXPECT_TRUE(manager->isAreaSettled(areaId("HELD")));
  EXPECT_NE(here->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  EXPECT_EQ(elsewhere->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
}

TEST_F(EnemySpawnRequestsTest, SectorRefillQueuesWhatTheTargetLacksAndArmsTheArea) {
  constexpr std::int32_t kArea = 3;
  struct Case {
    std::int32_t target;
    std::int32_t queued;   // before the refill
    bool member;           // a listed member
    std::uint64_t options;
    std::int32_t expectQueued;  // members queued for the unit afterwards
  };
  const Case cases[] = {
      {3, 1, false, 0, 3},                    // two more queued
      {2, 2, false, 0, 2},                    // already reached: nothing
      {0, 2, false, 0, 0},                    // target 0: its requests go
      {0, 2, false, 0x10, 2},                 // ... kept with option bit 4
      {2, 0, true, 0, 0},                     // members and no wipe-out: left alone
      {2, 0, false, std::uint64_t{1} << 23, 2},
      {0, 0, true, 0, 0},  // target 0: its members are taken away
  };
  constexpr std::int32_t kCases = static_cast<std::int32_t>(std::size(cases));
  TerritorySector sectors[kCases];
  EnemyUnitBase* units[kCases];
  for (std::int32_t i = 0; i < kCases; ++i) {
    units[i] = unit(kArea, i);
    units[i]->setOptionBits(cases[i].options);
    sectors[i].memberTarget = cases[i].target;
    units[i]->setSector(&sectors[i]);
    if (cases[i].member) addEnemyMember(*units[i]);
    units[i]->clearStatusBits(EnemyUnitBase::kStatusActive);
    if (cases[i].queued) manager->queueSpawnRequest(kArea, 0x1, i, 501, cases[i].queued, 2, -1, 1, true);
  }
  EnemyUnitBase* unbound = unit(kArea, 9);
  unbound->setMemberCountWanted(4);
  manager->armSpawnRequests(kArea, -1, false);
  // The territory refreshes the area after a decision, a revival or a
  // defeat.
  EnemyManager::territoryLink().refreshArea(kArea);
  for (std::int32_t i = 0; i < kCases; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(manager->countPendingMembers(kArea, i), cases[i].expectQueued);
  }
  EXPECT_EQ(units[4]->getMemberCount(), 1);
  EXPECT_EQ(units[6]->getMemberCount(), 0);
  EXPECT_EQ(manager->countPendingMembers(kArea, 9), 0);
  // The new request of unit 0, its unit woken; every request of the area
  // armed.
  const EnemyManager::SpawnRequest& added = request(manager->getSpawnRequestCount() - 2);
  EXPECT_EQ(added.unit, 0);
  EXPECT_EQ(added.count, 2);
  EXPECT_EQ(added.charaKind, 501);
  EXPECT_EQ(added.level, 2);
  EXPECT_EQ(added.side, 1);
  EXPECT_EQ(added.placeMode, 0);
  EXPECT_NE(units[0]->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  EXPECT_EQ(units[1]->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  EXPECT_EQ(units[5]->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  EXPECT_NE(units[0]->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  for (std::int32_t i = 0; i < manager->getSpawnRequestCount(); ++i) EXPECT_EQ(request(i).armed, 1) << i;
}

TEST_F(EnemySpawnRequestsTest, RefillByRuleFollowsTheMainAreasOwnerAndSkipsSectorUnits) {
  ASSERT_NE(territory({{"HELD", 1}, {"LOST", 2}}), nullptr);
  struct Case {
    const char* area;
    std::uint64_t options;
    bool refilled;
  };
  const Case cases[] = {
      {"LOST", 0, true},
      {"HELD", 0, false},
      {"HELD", 1u << 7, true},
      {"HELD", 1u << 16, false},  // needs the main area's reference value
      {"LOST", 1u << 16, false},
      {"HELD", 1u << 20, false},
      {"LOST", 1u << 20, true},
      {"LOST", 1u << 15, false},  // a sector unit
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    EnemyUnitBase* made = unit(areaId(c.area), id);
    made->setOptionBits(c.options);
    made->setMemberCountWanted(4);
    manager->queueSpawnRequest(areaId(c.area), 0x1, id, 501, 1, 2, -1, 1, true);
    manager->refillBattleUnitsByRule(areaId(c.area));
    EXPECT_EQ(manager->countPendingMembers(areaId(c.area), id), c.refilled ? 4 : 1);
    ++id;
  }
  // A single-respawn unit is never refilled; a full one queues nothing.
  EnemyUnitBase* single = unit(areaId("LOST"), 50);
  single->setMemberCountWanted(2);
  single->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  EnemyUnitBase* full = unit(areaId("LOST"), 51);
  full->setMemberCountWanted(1);
  addEnemyMember(*full);
  const std::int32_t before = manager->getSpawnRequestCount();
  manager->refillBattleUnitsByRule(areaId("LOST"));
  EXPECT_EQ(manager->getSpawnRequestCount(), before);
  EXPECT_EQ(full->getMemberCount(), 1);
  // Offline a unit that may not be refilled loses its members.
  EnemyUnitBase* held = unit(areaId("HELD"), 52);
  addEnemyMember(*held);
  manager->refillBattleUnitsByRule(areaId("HELD"));
  EXPECT_EQ(held->getMemberCount(), 0);
}

TEST_F(EnemySpawnRequestsTest, EngageTimersStartPerSubAreaRestartKeepsTheirTimeAndStopRemovesAdjacentOnes) {
  constexpr std::int32_t kArea = 12;
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  EnemyUnitBase* one = unit(kArea, 1, 0x2);
  EnemyUnitBase* two = unit(kArea, 2, 0x4);
  EnemyUnitBase* zero = unit(kArea, 3, 0x1);
  for (EnemyUnitBase* u : {one, two, zero}) u->addStatusBits(EnemyUnitBase::kStatusActive);
  const auto engaged = [](const EnemyUnitBase* u) { return (u->getStatusBits() & EnemyUnitBase::kStatusEngaged) != 0; };

  manager->startEngageTimers(kArea, 0x6, nullptr, false);  // no area record: nothing
  EXPECT_EQ(manager->getEngageTimerCount(), 0);
  areas->setSubArea(kArea);
  // The player stands in the area and has entered its three sub areas.
  for (std::int32_t index = 0; index < 3; ++index) areas->addSubArea(kArea, index)->heroHasEntered = true;
  areas->findArea(kArea)->heroInside = true;
  manager->startEngageTimers(kArea, 0x1, nullptr, false);
  manager->startEngageTimers(kArea, 0x6, nullptr, false);
  ASSERT_EQ(manager->getEngageTimerCount(), 3);
  EXPECT_TRUE(engaged(one) && engaged(two) && engaged(zero));
  // A bit no listed sub area has starts no timer.
  manager->startEngageTimers(kArea, 0x8, nullptr, false);
  EXPECT_EQ(manager->getEngageTimerCount(), 3);
  const float interval = manager->getUnitParam().engageInterval();
  EXPECT_FLOAT_EQ(manager->getEngageTimer(1)->seconds, interval);

  manager->execute(0.1f);
  one->clearStatusBits(EnemyUnitBase::kStatusEngaged);
  manager->startEngageTimers(kArea, 0x2, nullptr, false);  // running: left alone
  EXPECT_FALSE(engaged(one));
  manager->startEngageTimers(kArea, 0x2, nullptr, true);  // units again, the time kept
  EXPECT_TRUE(engaged(one));
  ASSERT_EQ(manager->getEngageTimerCount(), 3);
  EXPECT_FLOAT_EQ(manager->getEngageTimer(1)->seconds, interval - 0.1f);

  EXPECT_TRUE(manager->hasEngageTimer(kArea, 0x4));
  manager->stopEngageTimers(kArea, 0x6);
  ASSERT_EQ(manager->getEngageTimerCount(), 1);
  EXPECT_EQ(manager->getEngageTimer(0)->subAreaIndex, 0);
  EXPECT_FALSE(manager->hasEngageTimer(kArea, 0x6));
  EXPECT_FALSE(engaged(one) || engaged(two));
  EXPECT_TRUE(engaged(zero));
}

}  // namespace enemy_spawn_requests_test
}  // namespace vask

// The manager's engage choice (which units of a sub area engage the player
// and which fall back), the guard and escort units it makes, the hand-over
// of a unit's members to the nearest unit, and the crowd's respawn delay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "game/chara/status/chara_status.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_engagement_test {

using ovn::math::Vector4;

constexpr std::int32_t kArea = 0x3A;
constexpr std::int32_t kOtherArea = 0x3B;

// The player's hero stands at the origin in sub area 0 of kArea; it is also
// every ranked unit's target.
class EnemyEngagementTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    areas_ = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas_, nullptr);
    areas_->setSubArea(kArea);
    areas_->addSubArea(kArea, 0)->playerInside = true;
    areas_->findArea(kArea)->heroInside = true;
    player_ = makeReady(ActorBase::kCategoryHero, "PLAYER");
    player_->setArea(kArea, 0x1);
    game_->setPlayer(player_);
  }
  // A set-up, active normal unit of kArea, sub area 0, in mode at point,
  // fighting the player when aimed.
  EnemyUnitBase* unit(const Vector4& point, EnemyUnitBase::MODE mode, bool aimed = true) {
    EnemyUnitBase* made = manager->createBattleUnit(kArea, 1, 1);
    made->setUnitId(nextId_++);
    made->setUnitKind(501);
    made->setSubAreaMask(0x1);
    made->query();
    made->addStatusBits(EnemyUnitBase::kStatusActive);
    made->setMode(mode);
    made->setPosition(point);
    if (aimed) made->setTarget(player_->getSelfHandle());
    return made;
  }
  // A unit straight behind the player as the camera looks (+z from it), or
  // in front of the camera (on -z), at distance.
  EnemyUnitBase* behind(float distance, EnemyUnitBase::MODE mode) { return unit({0.0f, 0.0f, distance, 1.0f}, mode); }
  EnemyUnitBase* inFront(float distance, EnemyUnitBase::MODE mode) {
    return unit({0.0f, 0.0f, -distance, 1.0f}, mode);
  }
  void setSlots(std::int32_t slots) { manager->getUnitParam().setInt(0, slots); }
  static bool picked(const EnemyUnitBase* u) {
    return (u->getStatusBits() & EnemyUnitBase::kStatusPickedToEngage) != 0;
  }

  GameTask* game_ = nullptr;
  EnemyAreaManager* areas_ = nullptr;
  RecordingActor* player_ = nullptr;
  std::int32_t nextId_ = 1;
};

TEST_F(EnemyEngagementTest, TheThirteenNearestEngageFrontUnitsCountingLessAndTheOtherApproachingUnitsHold) {
  ASSERT_EQ(manager->getUnitParam().engageSlots(), 13);
  // Ten units in front of the camera at 30 to 48 and ten behind at 25 to
  // 43, listed farthest first. Counting 0.6 of their squared distance the
  // front ones at 30 to 44 rank among the 13 best with the ones behind at
  // 25 to 33; the nearest starts held.
  std::vector<EnemyUnitBase*> front;
  std::vector<EnemyUnitBase*> back;
  for (int i = 9; i >= 0; --i) {
    front.push_back(inFront(30.0f + 2.0f * static_cast<float>(i), EnemyUnitBase::MODE_APPROACH));
    back.push_back(behind(25.0f + 2.0f * static_cast<float>(i),
                          i == 0 ? EnemyUnitBase::MODE_HOLD : EnemyUnitBase::MODE_APPROACH));
  }
  manager->resetBattleUnit(kArea, 0x1);

  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const int at = 9 - i;  // the list runs from the farthest
    const bool frontChosen = i <= 7;
    const bool backChosen = i <= 4;
    EXPECT_EQ(front[at]->getUnitMode(), frontChosen ? EnemyUnitBase::MODE_APPROACH : EnemyUnitBase::MODE_HOLD);
    EXPECT_EQ(back[at]->getUnitMode(), backChosen ? EnemyUnitBase::MODE_APPROACH : EnemyUnitBase::MODE_HOLD);
    EXPECT_TRUE(front[at]->getStatusBits() & EnemyUnitBase::kStatusEngaged);
    EXPECT_NEAR(front[at]->getEngageAngle(), 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(back[at]->getEngageAngle()), std::numbers::pi_v<float>, 1e-3f);
    // Only a unit that the engage event moved on is picked.
    EXPECT_EQ(picked(back[at]), i == 0);
    EXPECT_FALSE(picked(front[at]));
  }
  EXPECT_FLOAT_EQ(back[9]->getEngageTimer(), 0.0f);
}

TEST_F(EnemyEngagementTest, AUnitMustBeatASlotByMoreThanTenAndAPickedUnitKeepsItsSlot) {
  // One slot; two held units behind the player, listed in order.
  const struct {
    const char* what;
    float firstScore;
    bool firstPicked;
    float secondScore;
    bool firstWins;
  } cases[] = {
      {"100 before 105", 100.0f, false, 105.0f, true},
      {"105 before 100", 105.0f, false, 100.0f, true},
      {"109 before 100", 109.0f, false, 100.0f, true},
      {"111 before 100", 111.0f, false, 100.0f, false},
      {"a picked unit far away", 2500.0f, true, 100.0f, true},
  };
  setSlots(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyUnitBase* first = behind(std::sqrt(c.firstScore), EnemyUnitBase::MODE_HOLD);
    if (c.firstPicked) first->addStatusBits(EnemyUnitBase::kStatusPickedToEngage);
    EnemyUnitBase* second = behind(std::sqrt(c.secondScore), EnemyUnitBase::MODE_HOLD);
    manager->resetBattleUnit(kArea, 0x1);
    EXPECT_EQ(first->getUnitMode(), c.firstWins ? EnemyUnitBase::MODE_APPROACH : EnemyUnitBase::MODE_HOLD);
    EXPECT_EQ(second->getUnitMode(), c.firstWins ? EnemyUnitBase::MODE_HOLD : EnemyUnitBase::MODE_APPROACH);
    manager->removeBattleUnit(first);
    manager->removeBattleUnit(second);
  }
}

TEST_F(EnemyEngagementTest, ASlotCountFromTheTuningFileOutsideTheUnitsIsHeldToThem) {
  // The count comes from the unit parameter file: none engages for a
  // negative count, every unit (and no more memory) for a vast one.
  const struct {
    std::int32_t slots;
    bool engaged;
  } cases[] = {{-5, false}, {0, false}, {0x7FFFFFFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slots);
    setSlots(c.slots);
    EnemyUnitBase* first = behind(3.0f, EnemyUnitBase::MODE_HOLD);
    EnemyUnitBase* second = inFront(30.0f, EnemyUnitBase::MODE_APPROACH);
    manager->resetBattleUnit(kArea, 0x1);
    EXPECT_EQ(first->getUnitMode(), c.engaged ? EnemyUnitBase::MODE_APPROACH : EnemyUnitBase::MODE_HOLD);
    EXPECT_EQ(second->getUnitMode(), c.engaged ? EnemyUnitBase::MODE_APPROACH : EnemyUnitBase::MODE_HOLD);
    manager->removeBattleUnit(first);
    manager->removeBattleUnit(second);
  }
}

TEST_F(EnemyEngagementTest, SectorTableUnitsEngageOrHoldByTheirTargetWithoutTakingASlot) {
  setSlots(1);
  EnemyUnitBase* aimed = behind(5.0f, EnemyUnitBase::MODE_HOLD);
  aimed->setOptionBit(25);
  EnemyUnitBase* idle = unit({0.0f, 0.0f, 6.0f, 1.0f}, EnemyUnitBase::MODE_APPROACH, false);
  idle->setOptionBit(25);
  EnemyUnitBase* ranked = behind(40.0f, EnemyUnitBase::MODE_HOLD);
  // Left out: another sub area, an inactive unit, one whose engage passes
  // are off, one out of battle and one on its route.
  EnemyUnitBase* elsewhere = behind(1.0f, EnemyUnitBase::MODE_HOLD);
  elsewhere->setSubAreaMask(0x2);
  EnemyUnitBase* inactive = behind(1.0f, EnemyUnitBase::MODE_HOLD);
  inactive->clearStatusBits(EnemyUnitBase::kStatusActive);
  EnemyUnitBase* noEngage = behind(1.0f, EnemyUnitBase::MODE_APPROACH);
  noEngage->addStatusBits(EnemyUnitBase::kStatusNoEngage);
  EnemyUnitBase* waiting = behind(1.0f, EnemyUnitBase::MODE_SPAWN_WAIT);
  EnemyUnitBase* routed = behind(1.0f, EnemyUnitBase::MODE_ROUTE);

  manager->resetBattleUnit(kArea, 0x1);
  EXPECT_EQ(aimed->getUnitMode(), EnemyUnitBase::MODE_APPROACH);
  EXPECT_FALSE(picked(aimed));
  EXPECT_EQ(idle->getUnitMode(), EnemyUnitBase::MODE_HOLD);
  EXPECT_EQ(ranked->getUnitMode(), EnemyUnitBase::MODE_APPROACH);
  EXPECT_TRUE(picked(ranked));
  EXPECT_EQ(elsewhere->getUnitMode(), EnemyUnitBase::MODE_HOLD);
  EXPECT_EQ(inactive->getUnitMode(), EnemyUnitBase::MODE_HOLD);
  EXPECT_EQ(noEngage->getUnitMode(), EnemyUnitBase::MODE_APPROACH);
  EXPECT_EQ(waiting->getUnitMode(), EnemyUnitBase::MODE_SPAWN_WAIT);
  EXPECT_EQ(routed->getUnitMode(), EnemyUnitBase::MODE_ROUTE);
  EXPECT_TRUE(waiting->getStatusBits() & EnemyUnitBase::kStatusEngaged);  // considered all the same
  EXPECT_FALSE(inactive->getStatusBits() & EnemyUnitBase::kStatusEngaged);
}

TEST_F(EnemyEngagementTest, NothingIsChosenWhileThePlayerIsOutsideTheSubAreas) {
  EnemyUnitBase* near = behind(5.0f, EnemyUnitBase::MODE_HOLD);
  areas_->addSubArea(kArea, 1);
  manager->resetBattleUnit(kArea, 0x2);  // the player stands in sub area 0 only
  near->setSubAreaMask(0x3);
  manager->resetBattleUnit(kArea, 0x2);
  EXPECT_EQ(near->getUnitMode(), EnemyUnitBase::MODE_HOLD);
  EXPECT_FALSE(near->getStatusBits() & EnemyUnitBase::kStatusEngaged);
  areas_->findArea(kArea)->heroInside = false;
  manager->resetBattleUnit(kArea, 0x1);
  EXPECT_EQ(near->getUnitMode(), EnemyUnitBase::MODE_HOLD);
}

TEST_F(EnemyEngagementTest, ASecondGuardForAnAreaOnlyWakesTheGuardThere) {
  EnemyUnitBase* wanting = behind(8.0f, EnemyUnitBase::MODE_HOLD);
  wanting->setSubAreaMask(0x5);
  wanting->setAttackBurst(4);
  areas_->findArea(kArea)->nextUnitNumber = 7;
  const EnemyUnitParam& param = manager->getUnitParam();

  manager->spawnGuard(wanting);
  char name[32];
  std::snprintf(name, sizeof name, "GUARD_%x_%d", static_cast<unsigned>(kArea), 7);
  EnemyUnitBase* guard = manager->findBattleUnit(kArea, 7);
  ASSERT_NE(guard, nullptr);
  EXPECT_STREQ(guard->getName(), name);
  EXPECT_EQ(areas_->findArea(kArea)->nextUnitNumber, 8);
  EXPECT_EQ(guard->getBehaviourType(), 5);
  EXPECT_EQ(guard->getFollowUnitId(), wanting->getUnitId());
  EXPECT_EQ(guard->getSubAreaMask(), 0x5u);
  EXPECT_EQ(guard->getMemberCountWanted(), param.guardMembers());
  EXPECT_EQ(guard->getUnitKind(), 501);
  EXPECT_EQ(guard->getVariant(), param.guardVariant());
  EXPECT_EQ(guard->getLevel(), param.guardVariant());
  EXPECT_EQ(guard->getAttackBurst(), 4);
  EXPECT_EQ(guard->getRespawnsLeft(), 0);
  EXPECT_FLOAT_EQ(guard->getRadiusSq(), 625.0f);
  EXPECT_FLOAT_EQ(guard->getPosition().z, 8.0f);
  EXPECT_TRUE(guard->getStatusBits() & EnemyUnitBase::kStatusFromSectorTable);
  EXPECT_TRUE(guard->hasOptionBit(6) && guard->hasOptionBit(7));
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  const EnemyManager::SpawnRequest& request = *manager->getSpawnRequest(0);
  EXPECT_EQ(request.unit, 7);
  EXPECT_EQ(request.charaKind, 501);
  EXPECT_EQ(request.count, param.guardMembers());
  EXPECT_EQ(request.level, param.guardVariant());
  EXPECT_EQ(request.spawnPoint, -1);
  EXPECT_EQ(request.usePoint, 0u);
  EXPECT_EQ(request.placeMode, 0);
  EXPECT_EQ(request.armed, 1);

  guard->query();
  const std::int32_t units = manager->getBattleUnitCount();
  EnemyUnitBase* another = behind(9.0f, EnemyUnitBase::MODE_HOLD);
  manager->spawnGuard(another);
  EXPECT_EQ(manager->getBattleUnitCount(), units + 1);  // only the unit made above
  EXPECT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(guard->getFollowUnitId(), another->getUnitId());
  EXPECT_EQ(guard->getUnitMode(), EnemyUnitBase::MODE_FOLLOW_UNIT);
  EXPECT_TRUE(guard->getStatusBits() & EnemyUnitBase::kStatusActive);

  // An area the area manager does not know gets no guard.
  EnemyUnitBase* stray = manager->createBattleUnit(kOtherArea, 1, 1);
  manager->spawnGuard(stray);
  manager->spawnGuard(nullptr);
  EXPECT_EQ(manager->getBattleUnitCount(), units + 2);
}

TEST_F(EnemyEngagementTest, ThePlayersEscortStandsAtThePlayerAndASecondAskOnlyCallsItBack) {
  player_->setPosition(Vector4{3.0f, 0.0f, 4.0f, 1.0f});
  const EnemyUnitParam& param = manager->getUnitParam();
  manager->spawnPlayerEscort();
  ASSERT_EQ(manager->getBattleUnitCount(), 1);
  EnemyUnitBase* escort = manager->getBattleUnit(0);
  EXPECT_EQ(escort->getBehaviourType(), 6);
  EXPECT_EQ(escort->getFollowUnitId(), 0);
  EXPECT_EQ(escort->getSubAreaMask(), 0x1u);
  EXPECT_EQ(escort->getMemberCountWanted(), param.escortMembers());
  EXPECT_EQ(escort->getLevel(), param.escortVariant());
  EXPECT_EQ(escort->getAttackBurst(), 3);
  EXPECT_FLOAT_EQ(escort->getRadiusSq(), 100.0f);
  EXPECT_FLOAT_EQ(escort->getAnchor().x, 3.0f);
  EXPECT_FLOAT_EQ(escort->getSpawnPoint().z, 4.0f);
  EXPECT_STREQ(escort->getName(), "");
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(manager->getSpawnRequest(0)->spawnPoint, -1);
  EXPECT_EQ(manager->getSpawnRequest(0)->usePoint, 0u);
  EXPECT_EQ(manager->getSpawnRequest(0)->count, param.escortMembers());

  escort->query();
  manager->spawnPlayerEscort();
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(escort->getUnitMode(), EnemyUnitBase::MODE_FOLLOW_PLAYER);

  player_->setArea(kOtherArea, 0x1);  // no area record there
  manager->spawnPlayerEscort();
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
}

TEST_F(EnemyEngagementTest, AUnitGivesItsMembersToTheNearestSingleRespawnUnitAroundThePlayer) {
  EnemyUnitBase* giver = behind(0.0f, EnemyUnitBase::MODE_HOLD);
  RecordingActor* members[2] = {makeReady(), makeReady()};
  for (RecordingActor* member : members) ASSERT_TRUE(giver->addMember(member));
  CharaStatus poisoned(nullptr);
  poisoned.setAilment(3, 10.0f, 0.0f, 1.0f);
  members[1]->status = &poisoned;
  ASSERT_GT(poisoned.getAilmentRemaining(3), 0.0f);
  const auto single = [&](float distance) {
    EnemyUnitBase* made = behind(distance, EnemyUnitBase::MODE_HOLD);
    made->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
    return made;
  };
  EnemyUnitBase* far = single(9.0f);
  EnemyUnitBase* near = single(4.0f);
  EnemyUnitBase* tie = single(4.0f);  // equally near, listed later
  behind(1.0f, EnemyUnitBase::MODE_HOLD);  // nearest, but not single respawn
  single(2.0f)->setSubAreaMask(0x2);       // away from the player's sub area
  giver->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);  // never itself

  manager->joinNearestUnit(giver);
  EXPECT_EQ(giver->getMemberCount(), 0);
  ASSERT_EQ(near->getMemberCount(), 2);
  EXPECT_EQ(near->getMember(0), members[0]);
  EXPECT_EQ(poisoned.getAilmentRemaining(3), 0.0f);  // timed modifiers end as they go
  EXPECT_EQ(tie->getMemberCount(), 0);
  EXPECT_EQ(far->getMemberCount(), 0);
  manager->joinNearestUnit(nullptr);
}

TEST_F(EnemyEngagementTest, TheRespawnDelayRisesWithTheAreasMembersUpToItsMost) {
  const struct {
    int members;
    float seconds;
  } cases[] = {{30, -1.0f}, {31, 15.0f / 320.0f}, {190, 7.5f}, {349, 15.0f * 319.0f / 320.0f}, {350, 15.0f},
               {400, 15.0f}};
  EnemyUnitBase* crowd = behind(1.0f, EnemyUnitBase::MODE_HOLD);
  // Members of another area do not count.
  EnemyUnitBase* away = manager->createBattleUnit(kOtherArea, 1, 1);
  for (int i = 0; i < 50; ++i) away->addMember(make());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    while (crowd->getMemberCount() < c.members) ASSERT_TRUE(crowd->addMember(make()));
    EXPECT_FLOAT_EQ(manager->getRespawnDelay(kArea), c.seconds);
  }
}

}  // namespace vask::test::enemy_engagement_test

// The enemy manager's battle units: the kind made for each minion type, the
// holders that own the units (removal, release of all, a unit destroyed on
// its own), the finders, and the unit records a re-created unit resumes
// from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemy/manager/enemy_manager.h"
#include "game/flow/game_sequence_controller.h"
#include "game/enemy/unit/enemy_unit_float.h"
#include "game/enemy/unit/enemy_unit_mid_boss.h"
#include "game/enemy/unit/enemy_unit_normal.h"
#include "game/stage/step_echo.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_unit_registry_test {

// Units come from the manager and its holders own them; the tests keep plain pointers and delete
// nothing. Several tests read a unit after its removal, which works because removal marks the task
// dead and leaves the object readable within the test.
class EnemyUnitRegistryTest : public test::EnemyManagerFixture {
protected:
  // Makes a unit of minion type 1, so a normal one, at level 1. The id is set after creation, and
  // the finders and unit records go by it, so a test must not look up or register the unit before
  // this returns.
  EnemyUnitBase* unit(std::int32_t area, std::int32_t id) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    made->setUnitId(id);
    return made;
  }
};

TEST_F(EnemyUnitRegistryTest, EachMinionTypeGetsItsKindAndTypesOutsideOneToTwelveNone) {
  enum Kind { kNone, kNormal, kFloat, kMidBoss };
  // Indexed by minion type: 7 floats, 8 and 10 to 12 are mid-bosses, and 0 and 13 lie just outside
  // the valid range and give no unit.
  const Kind kinds[14] = {kNone,   kNormal,  kNormal, kNormal,  kNormal,  kNormal,  kNormal,
                          kFloat,  kMidBoss, kNormal, kMidBoss, kMidBoss, kMidBoss, kNone};
  for (std::int32_t type = 0; type < 14; ++type) {
    SCOPED_TRACE(type);
    // Doubles as the index of the new unit, since units are appended. By type 7 the count has
    // grown by six, from types 1 to 6, so the floating unit is expected six places after the
    // first.
    const std::int32_t before = manager->getBattleUnitCount();
    EnemyUnitBase* made = manager->createBattleUnit(5, type, 3);
    if (kinds[type] == kNone) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(manager->getBattleUnitCount(), before);
      EXPECT_EQ(manager->getUnitHolderCount(), before);
      continue;
    }
    ASSERT_NE(made, nullptr);
    // Each cast is compared with the expected kind in both directions, so a unit that also passed
    // as a second kind would fail here.
    EXPECT_EQ(dynamic_cast<EnemyUnit_Normal*>(made) != nullptr, kinds[type] == kNormal);
    EXPECT_EQ(dynamic_cast<EnemyUnit_Float*>(made) != nullptr, kinds[type] == kFloat);
    EXPECT_EQ(dynamic_cast<EnemyUnit_Mid_Boss*>(made) != nullptr, kinds[type] == kMidBoss);
    // Relies on the enumerator order: kFloat is 2 and kNormal is 1, so a floating unit has move
    // type 1. Reordering Kind breaks this line.
    EXPECT_EQ(made->getMoveType(), kinds[type] - kNormal);  // 0 ground, 1 floating, 2 mid-boss
    EXPECT_EQ(made->getAreaId(), 5);
    EXPECT_EQ(made->getLevel(), 3);
    EXPECT_EQ(manager->getBattleUnit(before), made);
    EXPECT_EQ(manager->getUnitHolderCount(), before + 1);
    // The unit's weak handle is to its holder's block.
    EXPECT_TRUE(made->getSelfHandle().isAlive());
    EXPECT_EQ(made->getSelfHandle().get<EnemyUnitBase>(), made);
  }
}

TEST_F(EnemyUnitRegistryTest, RemovalReleasesTheHolderWhoseDeleterKillsTheTask) {
  EnemyUnitBase* first = unit(1, 1);
  EnemyUnitBase* second = unit(1, 2);
  EnemyUnitBase* third = unit(1, 3);
  manager->removeBattleUnit(nullptr);
  // The middle unit goes, so the index checks below show that the rest close up in their old
  // order.
  manager->removeBattleUnit(second);
  EXPECT_TRUE(second->isDead());
  // The weak handle ends with the holder, even though the task object can still be read.
  EXPECT_FALSE(second->getSelfHandle().isAlive());
  EXPECT_EQ(manager->getBattleUnitCount(), 2);
  EXPECT_EQ(manager->getBattleUnit(0), first);
  EXPECT_EQ(manager->getBattleUnit(1), third);
  EXPECT_EQ(manager->getUnitHolderCount(), 2);
  // Removed again: neither listed nor held, nothing changes.
  manager->removeBattleUnit(second);
  EXPECT_EQ(manager->getUnitHolderCount(), 2);
  EXPECT_EQ(manager->findBattleUnit(1, 2), nullptr);
}

TEST_F(EnemyUnitRegistryTest, ReleasingAllUnitsMarksNoTaskAndEmptiesBothLists) {
  std::vector<EnemyUnitBase*> made;
  for (std::int32_t id = 0; id < 3; ++id) made.push_back(unit(2, id));
  manager->releaseAllBattleUnits();
  EXPECT_FALSE(manager->isReleasingUnits());
  EXPECT_EQ(manager->getBattleUnitCount(), 0);
  EXPECT_EQ(manager->getUnitHolderCount(), 0);
  // Unlike removeBattleUnit, the release of all units leaves the tasks unmarked; their handles
  // still expire because the holders are gone.
  for (EnemyUnitBase* u : made) {
    EXPECT_FALSE(u->isDead());
    EXPECT_FALSE(u->getSelfHandle().isAlive());
  }
}

TEST_F(EnemyUnitRegistryTest, AUnitDestroyedOnItsOwnLeavesTheListsAndItsHolder) {
  EnemyUnitBase* kept = unit(3, 1);
  EnemyUnitBase* gone = unit(3, 2);
  // This bypasses removeBattleUnit, so the unit's own destruction has to clear both lists. The
  // pointer is not used again afterwards.
  gone->destroyNow();
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getUnitHolderCount(), 1);
  EXPECT_EQ(manager->findBattleUnit(3, 2), nullptr);
  // The remaining holder still runs its deleter on its own unit.
  manager->removeBattleUnit(kept);
  EXPECT_TRUE(kept->isDead());
  EXPECT_EQ(manager->getUnitHolderCount(), 0);
}

TEST_F(EnemyUnitRegistryTest, FindersReadinessAndTheEnemyCampQuery) {
  EnemyUnitBase* a = unit(4, 7);
  // Shares area and id with the first unit, so the lookup by id must return the earlier one, while
  // the lookup by name can still reach this one.
  EnemyUnitBase* b = unit(4, 7);
  EnemyUnitBase* c = unit(9, 7);
  b->setName("second");
  EXPECT_EQ(manager->findBattleUnit(4, 7), a);
  EXPECT_EQ(manager->findBattleUnit(9, 7), c);
  EXPECT_EQ(manager->findBattleUnit(4, 8), nullptr);
  EXPECT_EQ(manager->findBattleUnitByName(b->getNameId()), b);
  EXPECT_EQ(manager->getBattleUnit(-1), nullptr);
  // With three units listed the valid indices are 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(manager->getBattleUnit(3), nullptr);

  EXPECT_FALSE(manager->areBattleUnitsReady());
  for (EnemyUnitBase* u : {a, b, c}) u->setFlags(ovn::TaskBase::kFlagActive);
  EXPECT_TRUE(manager->areBattleUnitsReady());

  // Camp 1 units of area 4: only one with a member that is not suspended
  // stands against camp 0.
  test::RecordingActor* member = makeReady(ActorBase::kCategoryEnemy, "M");
  EXPECT_FALSE(manager->hasEnemyCampUnit(4, 0));
  a->addMember(member);
  EXPECT_TRUE(manager->hasEnemyCampUnit(4, 0));
  EXPECT_FALSE(manager->hasEnemyCampUnit(4, a->getCamp()));
  // The member stays listed; suspending its unit is enough to take the unit out of the query.
  a->suspend();
  EXPECT_FALSE(manager->hasEnemyCampUnit(4, 0));
  EXPECT_FALSE(manager->canUnitAccept(4, 99, member));
}

TEST_F(EnemyUnitRegistryTest, ANewRecordCountsQueuedMembersAsLiving) {
  EnemyUnitBase* made = unit(6, 4);
  made->setRespawnsLeft(2);
  made->setOptionBits(0x41);
  test::RecordingActor* living = makeReady(ActorBase::kCategoryEnemy, "L");
  test::RecordingActor* defeated = makeReady(ActorBase::kCategoryEnemy, "D");
  defeated->addActorFlags(ActorBase::kActorDefeated);
  made->addMember(living);
  made->addMember(defeated);
  manager->queueSpawnRequest(6, 1, 4, 501, 3, 1, -1, 1, true);
  manager->queueSpawnRequest(6, 1, 4, 501, -2, 1, -1, 1, true);  // from the pool: not counted
  manager->queueSpawnRequest(6, 1, 5, 501, 9, 1, -1, 1, true);   // another unit
  // The requests must be queued before this call, because the living count is taken while
  // registering.
  manager->registerUnitRecord(made);
  ASSERT_EQ(manager->getUnitRecordCount(), 1);
  const EnemyManager::UnitRecord* record = manager->getUnitRecord(*made);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->area, 6);
  EXPECT_EQ(record->unit, 4);
  // One living member plus the three queued. The defeated member, the request of -2 and the nine
  // for unit 5 add nothing.
  EXPECT_EQ(record->liveMembers, 1 + 3);
  EXPECT_EQ(record->respawns, 2);
  EXPECT_EQ(record->optionBits, 0x41u);

  // Saving takes the unit's values as they are now.
  made->setRespawnsLeft(0);
  made->setOptionBits(0x50);
  // With the three queued members gone, the next save of area 6 brings the living count from 4
  // down to 1.
  manager->dropUnitRequests(6, 4);
  manager->saveUnitRecords(7, false);  // another area: unchanged
  EXPECT_EQ(record->respawns, 2);
  manager->saveUnitRecords(6, false);
  EXPECT_EQ(record->liveMembers, 1);
  EXPECT_EQ(record->respawns, 0);
  EXPECT_EQ(record->optionBits, 0x50u);
}

TEST_F(EnemyUnitRegistryTest, ARecreatedUnitResumesFromItsRecord) {
  constexpr std::uint64_t kBit0 = 0x1, kBit4 = 0x10, kBit5 = 0x20, kBit6 = 0x40;
  struct Case {
    std::uint64_t saved;
    std::int32_t living;
    std::uint64_t options;  // after registering
    bool armed;
    std::int32_t members;   // the wanted member count; -1 kept
  };
  // Bit 6 makes the new unit take its wanted count from the record; the last row lacks it, so -1
  // stays and bit 5 is dropped. Among the rows with bit 6, those that also have bit 0 or bit 5
  // come back armed, and bit 0 is used up: 0x41 with one living member returns as 0x40, armed,
  // wanting 1.
  const Case cases[] = {
      {kBit6 | kBit4, 0, kBit6 | kBit4, false, 0},
      {kBit6 | kBit4 | kBit5, 2, kBit6 | kBit4 | kBit5, true, 2},
      {kBit6 | kBit0, 1, kBit6, true, 1},
      {kBit6, 3, kBit6, false, 3},
      {kBit5 | kBit0, 3, kBit0, false, -1},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    EnemyUnitBase* first = unit(8, id);
    first->setOptionBits(c.saved);
    first->setRespawnsLeft(5);
    // The queued members stand for living ones, as the unit lists none; the record counts both.
    manager->queueSpawnRequest(8, 1, id, 501, c.living, 1, -1, 1, true);
    manager->registerUnitRecord(first);
    manager->dropUnitRequests(8, id);
    manager->removeBattleUnit(first);

    EnemyUnitBase* again = unit(8, id);
    // The wanted count and the armed bit get known values first, so a change seen below comes from
    // registering.
    again->setMemberCountWanted(-1);
    again->clearStatusBits(EnemyUnitBase::kStatusArmed);
    const std::int32_t records = manager->getUnitRecordCount();
    manager->registerUnitRecord(again);
    // The record is found again by area and unit id; a second one would raise the count.
    EXPECT_EQ(manager->getUnitRecordCount(), records);
    EXPECT_EQ(again->getUnitRecordIndex(), first->getUnitRecordIndex());
    // The new unit was never given a respawn count here, so the 5 can come from the record alone.
    EXPECT_EQ(again->getRespawnsLeft(), 5);
    EXPECT_EQ(again->getOptionBits(), c.options);
    EXPECT_EQ((again->getStatusBits() & EnemyUnitBase::kStatusArmed) != 0, c.armed);
    EXPECT_EQ(again->getMemberCountWanted(), c.members);
    ++id;
  }
}

// Kept outside the test because the echo hook is a plain function pointer and cannot carry a
// capture.
std::vector<std::string> echoed;
void recordStep(const char* line) { echoed.emplace_back(line); }

// The stage's enemies are the members its units were made with, each unit
// once: a unit made again from its record, a unit without a record (a guard)
// and a negative count add nothing. Each defeat is a line of the flow.
TEST_F(EnemyUnitRegistryTest, DefeatsCountAgainstTheMembersOfTheStagesUnits) {
  echoed.clear();
  setStepEcho(&recordStep);
  const std::int32_t wanted[] = {3, 2, -4};
  for (std::int32_t id = 0; id < 3; ++id) {
    EnemyUnitBase* made = unit(2, id);
    // Must precede registering, which is when the unit's members are added to the stage's total.
    made->setMemberCountWanted(wanted[id]);
    manager->registerUnitRecord(made);
  }
  unit(2, 7)->setMemberCountWanted(6);  // a guard: no record
  EnemyUnitBase* again = unit(2, 1);
  again->setMemberCountWanted(2);
  manager->registerUnitRecord(again);
  // 3 from unit 0 and 2 from unit 1; the -4, the guard's 6 and the repeated unit 1 add nothing.
  EXPECT_EQ(manager->getStageEnemyCount(), 5);
  manager->countEnemyDefeat();
  manager->countEnemyDefeat();
  // The hook is global, so it is taken off before the test ends; otherwise later tests would go on
  // adding lines.
  setStepEcho(nullptr);
  EXPECT_EQ(echoed, (std::vector<std::string>{"defeat: 1 of 5", "defeat: 2 of 5"}));
  EXPECT_EQ(manager->getEnemyDefeatCount(), 2);
}

TEST_F(EnemyUnitRegistryTest, EveryUnitKeepsItsOwnRecordPastTheReserveOf512) {
  constexpr std::int32_t kUnits = 600;
  std::vector<EnemyUnitBase*> made;
  for (std::int32_t id = 0; id < kUnits; ++id) {
    // Spreads the units over areas 10 to 12 with unique ids; unit 599, for example, is in area 12.
    EnemyUnitBase* u = unit(10 + id % 3, id);
    u->setRespawnsLeft(id);
    manager->registerUnitRecord(u);
    made.push_back(u);
  }
  ASSERT_EQ(manager->getUnitRecordCount(), kUnits);
  // A new value per unit exposes shared or mixed-up records: unit 599 registered with 599 and must
  // be saved as 1599.
  for (EnemyUnitBase* u : made) u->setRespawnsLeft(u->getUnitId() + 1000);
  // No unit is in area 0, so it is the true that makes the save cover the units of the other
  // areas.
  manager->saveUnitRecords(0, true);
  for (const EnemyUnitBase* u : made) {
    const EnemyManager::UnitRecord* record = manager->getUnitRecord(*u);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->unit, u->getUnitId());
    EXPECT_EQ(record->area, u->getAreaId());
    EXPECT_EQ(record->respawns, u->getUnitId() + 1000);
  }
}

}  // namespace enemy_unit_registry_test
}  // namespace vask

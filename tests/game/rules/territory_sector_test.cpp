// Territory sectors: found by name among the manager's, their standing
// kinds, the open test with its overrides, its owner record and the
// manager's flag, the refill that a locked and marked sector refuses, the
// gauge a bound unit's defeat empties, and the owner record's count of
// living entries.
#include "game/rules/territory_sector.h"

#include <gtest/gtest.h>

#include "game/rules/territory_manager.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

using TerritorySectorTest = TerritoryTest;

TEST_F(TerritorySectorTest, SectorsAreFoundByNameAndABoundUnitsDefeatEmptiesTheGauge) {
  TerritoryManager* manager = create();
  ASSERT_NE(manager, nullptr);
  TerritorySector* first = manager->addSector(11);
  TerritorySector* second = manager->addSector(22);
  manager->addSector(11);
  EXPECT_EQ(manager->findSectorByName(11), first);
  EXPECT_EQ(manager->findSectorByName(22), second);
  EXPECT_EQ(manager->findSectorByName(33), nullptr);

  second->value = 40.0f;
  EXPECT_TRUE(second->hasDurability());
  EXPECT_TRUE(manager->onBoundUnitDefeated(second));
  EXPECT_FALSE(second->hasDurability());
  EXPECT_FALSE(manager->onBoundUnitDefeated(second));  // no change: nothing to tell
  EXPECT_FALSE(manager->onBoundUnitDefeated(nullptr));
}

TEST_F(TerritorySectorTest, StandingKindsAndTheOpenTest) {
  TerritorySector sector;
  struct KindCase {
    std::int32_t kind;
    std::uint8_t locked;
    bool standing;
  };
  for (const KindCase c : {KindCase{2, 0, false}, KindCase{3, 0, true}, KindCase{4, 0, false}, KindCase{5, 0, true},
                           KindCase{5, 1, false}}) {
    sector.kind = c.kind;
    sector.locked = c.locked;
    EXPECT_EQ(sector.isStandingKind(), c.standing) << c.kind << " " << int{c.locked};
  }

  // Without an owner record nothing opens it, not even an override.
  sector.overrides[1] = 1;
  EXPECT_FALSE(sector.isOpen());
  TerritoryRecord record;
  sector.record = &record;
  EXPECT_TRUE(sector.isOpen());
  sector.overrides[1] = 0;
  EXPECT_FALSE(sector.isOpen());
  record.open = true;
  EXPECT_TRUE(sector.isOpen());
  // State 1 opens it while the manager's flag is clear (or no manager runs).
  record.open = false;
  record.state = 1;
  EXPECT_TRUE(sector.isOpen());
  TerritoryManager* manager = create();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(sector.isOpen());
  manager->setSectorFlag(true);
  EXPECT_FALSE(sector.isOpen());
}

TEST_F(TerritorySectorTest, RefillsRestoreTheValueUnlessLockedAndMarked) {
  TerritorySector sector;
  sector.maxValue = 100.0f;
  sector.value = 10.0f;
  sector.scales[0] = 0.5f;
  sector.scales[1] = 0.25f;
  sector.spawnFlag = 1;
  EXPECT_TRUE(sector.refill(false));
  EXPECT_EQ(sector.value, 100.0f);
  EXPECT_EQ(sector.marked, 1);
  EXPECT_EQ(sector.scales[0], 0.5f);
  sector.value = 0.0f;
  sector.locked = 1;  // locked and marked: refused
  EXPECT_FALSE(sector.refill(true));
  EXPECT_EQ(sector.value, 0.0f);
  EXPECT_EQ(sector.scales[1], 0.25f);
  sector.marked = 0;  // locked alone refills
  EXPECT_TRUE(sector.refill(true));
  EXPECT_EQ(sector.value, 100.0f);
  EXPECT_EQ(sector.scales[0], 1.0f);
  EXPECT_EQ(sector.scales[1], 1.0f);
  sector.clearSpawnFlag();
  EXPECT_EQ(sector.spawnFlag, 0);
  sector.ownerValue = 2;
  EXPECT_EQ(sector.owner(), 2);
}

TEST(TerritoryRecord, CountsTheLivingEntriesOfAValue) {
  TerritoryRecord record;
  record.entries.push({1, true, 5.0f});
  record.entries.push({1, true, 0.0f});
  record.entries.push({1, false, 5.0f});
  record.entries.push({2, true, 5.0f});
  EXPECT_EQ(record.countAlive(1, false), 2);
  EXPECT_EQ(record.countAlive(1, true), 1);
  EXPECT_EQ(record.countAlive(2, true), 1);
  EXPECT_EQ(record.countAlive(3, false), 0);
}

}  // namespace
}  // namespace vask::test

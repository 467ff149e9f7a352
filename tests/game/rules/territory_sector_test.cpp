// Territory sectors: found by name among the manager's, their standing
// kinds, the open test with its overrides, its owner record and the
// manager's flag, the refill that a locked and marked sector refuses, the
// gauge a bound unit's defeat empties, the owner record's count of
// living entries, and a unit character's sector following its character.
#include "game/rules/territory_sector.h"

#include <gtest/gtest.h>

#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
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

// The sector of a unit character takes its kind, camp and hold at every
// update, its presence (the member target) and health (the gauge) when
// they change, and its area's record, which opens it and lists the area's
// characters. What the battle did to the sector (a bound unit's defeat)
// stands until the character changes.
TEST_F(TerritorySectorTest, AUnitCharactersSectorFollowsItsCharacter) {
  addArea("area_a", 2);
  TerritoryManager* manager = start();
  MainAreaInfo* where = area(0);
  SpCharaInfo* unit = addChara(where, "area_a_guard", 501, 2, false);
  addChara(where, "hero", 3, 1);
  unit->kind = 3;
  unit->sector = manager->addSector(unit->charaId);
  where->setSectorRecord(manager->addRecord());
  TerritorySector* sector = unit->sector;
  step();
  EXPECT_EQ(sector->kind, 3);
  EXPECT_EQ(sector->owner(), 2);
  EXPECT_EQ(sector->memberTarget, 0);
  EXPECT_FLOAT_EQ(sector->value, 1.0f);
  ASSERT_EQ(sector->record, where->sectorRecord());
  EXPECT_TRUE(sector->isOpen());
  EXPECT_TRUE(sector->isStandingKind());
  EXPECT_EQ(sector->record->countAlive(1, true), 1);  // the hero
  EXPECT_EQ(sector->record->countAlive(2, false), 0);  // the guard, absent

  ASSERT_TRUE(unit->appearNow(true));
  step();
  EXPECT_EQ(sector->memberTarget, 1);
  EXPECT_EQ(sector->record->countAlive(2, true), 1);
  // The bound unit's defeat empties the gauge; it stays empty while the
  // character's health stands, and follows the character's next change.
  EXPECT_TRUE(manager->onBoundUnitDefeated(sector));
  steps(3);
  EXPECT_FALSE(sector->hasDurability());
  unit->setHpRatio(0.5f);
  step();
  EXPECT_FLOAT_EQ(sector->value, 0.5f);
  unit->held = true;
  step();
  EXPECT_FALSE(sector->isStandingKind());
  // A character without a sector is left alone.
  TerritoryManager::syncSector(*where->charas()[1]);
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

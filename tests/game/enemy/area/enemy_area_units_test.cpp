// The battle units of an area over its life: the load step makes the units
// of its sector rows and wakes the area's units; removing the area takes its
// units and spawn requests and keeps their records, so units made again
// resume; a reload (asked through the enemy manager) drops units and
// records and makes them afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/sample_tree.h"

namespace vask {
namespace enemy_area_units_test {

using Row = ovn::test::MinionSectorRow;

const std::int32_t kArea = static_cast<std::int32_t>(ovn::crc32String("st03_c"));
constexpr std::int32_t kOtherArea = 0x5151;

class EnemyAreaUnitsTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    ovn::Loader::create();
    areas = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas, nullptr);
    manager->setFlags(ovn::TaskBase::kFlagActive);
    Row row;
    row.text("setting_id", "default").text("sector_id", "st03_c").integer("subarea", 0).integer("unit_kind", 1);
    row.integer("unit_count", 2).integer("minion_count", 3);
    const auto table = ovn::test::writeMinionSectorFile({row});
    platform::file::addMemoryFile("stage/c.ensec", table.bytes.data(), table.bytes.size());
    areas->loadSectorTable("stage/c.ensec");
    for (int frame = 0; frame < 100 && !areas->isSectorTableReady(); ++frame) pump();
    ASSERT_TRUE(areas->isSectorTableReady());
    ovn::test::EnmySubArea sub;
    sub.spawnPoints = {{"p0", {4, 0, 0}, false}};
    const std::string text = ovn::test::writeEnemyAreaFile({sub});
    platform::file::addMemoryFile("stage/c.enmy", text.data(), text.size());
  }
  void TearDown() override {
    EnemyAreaManager::destroy();
    EnemyManagerFixture::TearDown();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  static void pump() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // The area loader's announcement, the file's load and one frame.
  void announceAndLoad() {
    areas->setSubArea(kArea);
    areas->requestAreaFile(kArea, "stage/c.enmy");
    pump();
    areas->execute(0.0f);
    ASSERT_TRUE(areas->findArea(kArea)->loaded);
  }
  std::vector<EnemyUnitBase*> unitsOf(std::int32_t area) const {
    std::vector<EnemyUnitBase*> out;
    for (std::int32_t i = 0; i < manager->getBattleUnitCount(); ++i) {
      if (manager->getBattleUnit(i)->getAreaId() == area) out.push_back(manager->getBattleUnit(i));
    }
    return out;
  }

  EnemyAreaManager* areas = nullptr;
};

TEST_F(EnemyAreaUnitsTest, TheLoadStepMakesTheRowsUnitsAndWakesTheAreasUnits) {
  // A unit the area had before its file came, holding, inactive, with a
  // disarmed request: the load step arms the area's requests and wakes it.
  EnemyUnitBase* earlier = manager->createBattleUnit(kArea, 1, 100);
  ASSERT_NE(earlier, nullptr);
  earlier->setUnitId(40);
  earlier->setSubAreaMask(0x4);
  earlier->setMode(EnemyUnitBase::MODE_HOLD);
  earlier->clearStatusBits(EnemyUnitBase::kStatusActive);
  manager->queueSpawnRequest(kArea, 0x4, 40, 501, 1, 100, -1, 1, true);
  manager->armSpawnRequests(kArea, -1, false);

  announceAndLoad();
  const std::vector<EnemyUnitBase*> made = unitsOf(kArea);
  ASSERT_EQ(made.size(), 3u);  // the earlier one and the row's two
  EXPECT_EQ(made[1]->getUnitId(), 0);
  EXPECT_EQ(made[2]->getUnitId(), 1);
  EXPECT_FLOAT_EQ(made[1]->getPosition().x, 4.0f);
  EXPECT_NE(earlier->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  ASSERT_EQ(manager->getSpawnRequestCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(manager->getSpawnRequest(i)->armed, 1) << i;
}

TEST_F(EnemyAreaUnitsTest, ARemovedAreaTakesItsUnitsAndTheirRecordsBringThemBack) {
  EnemyUnitBase* other = manager->createBattleUnit(kOtherArea, 1, 100);
  manager->registerUnitRecord(other);
  manager->queueSpawnRequest(kOtherArea, 0x1, 0, 501, 2, 100, -1, 1, true);
  announceAndLoad();
  std::vector<EnemyUnitBase*> made = unitsOf(kArea);
  ASSERT_EQ(made.size(), 2u);
  made[1]->setRespawnsLeft(7);
  made[1]->setOptionBit(9);
  ASSERT_EQ(manager->getUnitRecordCount(), 3);

  areas->removeArea(kArea);
  EXPECT_FALSE(areas->hasArea(kArea));
  EXPECT_TRUE(unitsOf(kArea).empty());
  EXPECT_EQ(unitsOf(kOtherArea).size(), 1u);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);  // the other area's only
  EXPECT_EQ(manager->getSpawnRequest(0)->area, kOtherArea);
  ASSERT_EQ(manager->getUnitRecordCount(), 3);  // saved, kept
  EXPECT_EQ(manager->getUnitRecord(2)->respawns, 7);
  areas->removeArea(kArea);  // unknown now: nothing
  EXPECT_EQ(manager->getBattleUnitCount(), 1);

  // Loaded again: the units of the same numbers resume from their records
  // (their option bits; the row sets the respawn count after).
  announceAndLoad();
  made = unitsOf(kArea);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->getUnitId(), 1);
  EXPECT_EQ(made[1]->getUnitRecordIndex(), 2);
  EXPECT_TRUE(made[1]->hasOptionBit(9));
  EXPECT_FALSE(made[0]->hasOptionBit(9));
  EXPECT_EQ(manager->getUnitRecordCount(), 3);
}

TEST_F(EnemyAreaUnitsTest, AReloadAskedOfTheEnemyManagerMakesTheUnitsAfresh) {
  announceAndLoad();
  // A unit of an area the area manager does not hold, its record after the
  // area's two.
  EnemyUnitBase* other = manager->createBattleUnit(kOtherArea, 1, 100);
  other->setUnitId(5);
  manager->registerUnitRecord(other);
  ASSERT_EQ(other->getUnitRecordIndex(), 2);
  unitsOf(kArea)[1]->setOptionBit(9);

  manager->requestAreaReload(5);  // no such request
  areas->execute(0.0f);
  EXPECT_TRUE(areas->findArea(kArea)->loaded);
  manager->requestAreaReload(1);
  areas->execute(0.0f);  // reloads; the file is asked for again
  EXPECT_FALSE(manager->takeAreaReloadRequests());  // both cleared
  EXPECT_FALSE(areas->findArea(kArea)->loaded);
  EXPECT_TRUE(unitsOf(kArea).empty());
  ASSERT_EQ(manager->getUnitRecordCount(), 1);
  // The other unit's record moved down with it.
  EXPECT_EQ(other->getUnitRecordIndex(), 0);
  EXPECT_EQ(manager->getUnitRecord(*other)->area, kOtherArea);
  EXPECT_EQ(manager->getUnitRecord(*other)->unit, 5);

  pump();
  areas->execute(0.0f);
  const std::vector<EnemyUnitBase*> made = unitsOf(kArea);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->getUnitId(), 0);  // numbered from 0 again
  EXPECT_FALSE(made[1]->hasOptionBit(9));  // a new record, not the old
  EXPECT_EQ(manager->getUnitRecordCount(), 3);
}

// The sample tree's sector table and enemy area file of each battle stage,
// read through the manager's loaders: the first area's default row makes
// its unit, whose members the stage rules bring (none queued), and zone 1
// adds the reserve.
TEST_F(EnemyAreaUnitsTest, TheSampleStagesSectorTablesMakeTheirUnits) {
  const std::vector<ovn::test::SampleFile> tree = ovn::test::buildSampleTree();
  auto addFile = [&tree](const std::string& path) {
    for (const ovn::test::SampleFile& file : tree) {
      if (file.path == path) {
        platform::file::addMemoryFile(path.c_str(), file.bytes.data(), file.bytes.size());
        return true;
      }
    }
    return false;
  };
  for (const ovn::test::sample::Stage& stage : ovn::test::sample::kStages) {
    SCOPED_TRACE(stage.id);
    const std::string table = std::string("resource/common/database/minion/") + stage.setName + ".ensec";
    const std::string areaFile = std::string("resource/common/enemy_area/") + stage.areaName + ".enmy";
    ASSERT_TRUE(addFile(table));
    ASSERT_TRUE(addFile(areaFile));
    areas->loadSectorTable(table.c_str());
    for (int frame = 0; frame < 100 && !areas->isSectorTableReady(); ++frame) pump();
    ASSERT_EQ(areas->sectorTable().rows(), 2);
    const auto area = static_cast<std::int32_t>(ovn::crc32String(stage.areaName));
    areas->setSubArea(area);
    areas->requestAreaFile(area, areaFile.c_str());
    pump();
    areas->execute(0.0f);
    ASSERT_TRUE(areas->findArea(area)->loaded);
    std::vector<EnemyUnitBase*> made = unitsOf(area);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(std::string(made[0]->getName()), std::string(stage.areaName) + "_watch");
    EXPECT_FLOAT_EQ(made[0]->getPosition().x, 10.0f);  // its named spawn point
    EXPECT_EQ(manager->getSpawnRequestCount(), 0);
    areas->createZoneUnits(area, 1);
    made = unitsOf(area);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(std::string(made[1]->getName()), std::string(stage.areaName) + "_reserve");
    EXPECT_EQ(manager->getSpawnRequestCount(), 1);
    areas->removeArea(area);
  }
}

}  // namespace enemy_area_units_test
}  // namespace vask

// Battle units made from the stage's sector table: the row filters, the
// unit count and member count (cut to the member limit), the generated
// name, the spawn point chosen, the kind for the difficulty, the zone
// settings, and the splitting of the spawn point list; an area's units over
// its load, removal and reload; the sample stages' sector tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/minion_sector_writer.h"
#include "tests/support/sample_tree.h"

namespace vask {
namespace enemy_sector_units_test {

using Row = ovn::test::MinionSectorRow;

const std::int32_t kArea = static_cast<std::int32_t>(ovn::crc32String("st01_a"));

class SectorUnitsTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    ovn::Loader::create();
    areas = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas, nullptr);
    areas->setSubArea(kArea);
    areas->addSubArea(kArea, 0);
    areas->addSpawnPoint(kArea, 1u, "p0", ovn::math::Vector4{1.0f, 0.0f, 0.0f, 1.0f}, false);
    areas->addSpawnPoint(kArea, 1u, "p1", ovn::math::Vector4{2.0f, 0.0f, 0.0f, 1.0f}, false);
  }
  void TearDown() override {
    // The tasks go with the root, and their table handles go back to the
    // loader: the loader goes last.
    EnemyAreaManager::destroy();
    EnemyManagerFixture::TearDown();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  static Row row(const char* setting, std::int32_t subArea, std::int32_t unitKind) {
    Row made;
    made.text("setting_id", setting).text("sector_id", "st01_a").integer("subarea", subArea);
    made.integer("unit_kind", unitKind);
    return made;
  }
  void load(const std::vector<Row>& rows, const std::vector<std::string>& omit = {}) {
    const auto file = ovn::test::writeMinionSectorFile(rows, omit);
    platform::file::addMemoryFile("stage/sector.bin", file.bytes.data(), file.bytes.size());
    areas->loadSectorTable("stage/sector.bin");
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int frame = 0; frame < 100 && !areas->isSectorTableReady(); ++frame) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_TRUE(areas->isSectorTableReady());
    ASSERT_EQ(areas->sectorTable().rows(), static_cast<std::int32_t>(rows.size()));
  }
  std::vector<EnemyUnitBase*> units() const {
    std::vector<EnemyUnitBase*> out;
    for (std::int32_t i = 0; i < manager->getBattleUnitCount(); ++i) out.push_back(manager->getBattleUnit(i));
    return out;
  }

  EnemyAreaManager* areas = nullptr;
};

TEST_F(SectorUnitsTest, RowsOfTheAreaSubAreaAndSettingBecomeUnits) {
  manager->getUnitParam().setInt(32, 4);  // the member limit
  load({
      row("default", 0, 1).integer("easy_kind", 2).text("spawn_points", " p9 , p1 ").integer("must_spawn", 1),
      row("default", 0, 1).text("unit_name", "guards").integer("unit_count", 40).integer("minion_count", 500),
      row("default", 0, 1).integer("unit_count", 0).integer("minion_count", -1).integer("must_spawn", 1),
      row("default", 1, 1),                                // another sub area
      row("zoc1", 0, 1),                                   // another setting
      row("default", 0, 1).integer("platform_flag", 0),    // not for this platform
      row("default", 0, 1).integer("platform_flag", 3).integer("create_timing", 1).integer("minion_count", 9),
  });
  areas->createSectorUnits(kArea, 0, true, zoneSettingId(0), 0, false);
  const std::vector<EnemyUnitBase*> made = units();
  ASSERT_EQ(made.size(), 1u + 4u + 1u + 1u);

  // An unnamed unit: generated name; the one listed spawn point that exists.
  const EnemyUnitBase& first = *made[0];
  char name[100];
  std::snprintf(name, sizeof name, "%x:0 chara_id:501 type2", static_cast<unsigned>(kArea));
  EXPECT_STREQ(first.getName(), name);
  EXPECT_EQ(first.getNameId(), ovn::crc32String(name));
  EXPECT_EQ(first.getUnitId(), 0);
  EXPECT_EQ(first.getUnitKind(), 501);
  EXPECT_EQ(first.getVariant(), 2);
  EXPECT_FLOAT_EQ(first.getPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(first.getAnchor().x, 2.0f);
  EXPECT_FLOAT_EQ(first.getSpawnPoint().x, 2.0f);
  EXPECT_EQ(first.getSubAreaMask() & 1u, 1u);
  EXPECT_TRUE(first.hasOptionBit(25));
  EXPECT_EQ(first.getStateFlags() & 0x60u, 0x60u);  // always 0x20; 0x40 for all plains
  EXPECT_EQ(first.getMemberCountWanted(), 1);
  EXPECT_EQ(first.getSpawnCount(), 1);  // its first spawn brings them all
  EXPECT_TRUE(first.sectorRow().mustSpawn);
  EXPECT_FLOAT_EQ(first.getRadiusSq(), 625.0f);
  EXPECT_EQ(first.getCamp(), 1);

  // "unit_count" and "minion_count" are cut to the member limit; units are
  // numbered in order; no listed point: any of the sub area's.
  for (std::size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(made[i]->getName(), "guards");
    EXPECT_EQ(made[i]->getUnitId(), static_cast<std::int32_t>(i));
    EXPECT_EQ(made[i]->getMemberCountWanted(), 4);
    EXPECT_EQ(made[i]->getSpawnCount(), 4);
    const float x = made[i]->getPosition().x;
    EXPECT_TRUE(x == 1.0f || x == 2.0f);
    EXPECT_EQ(made[i]->getStateFlags() & 0x200u, 0u);
  }

  // "unit_count" 0 makes one unit; a class-1 count of -1 marks a query
  // buffer unit with state flag 0x200 and no must-spawn.
  const EnemyUnitBase& buffered = *made[5];
  EXPECT_EQ(buffered.getMemberCountWanted(), -1);
  EXPECT_TRUE(buffered.sectorRow().queryBufferUnit);
  EXPECT_TRUE(buffered.isQueryEnabled() && buffered.getQueryBuffer());
  EXPECT_EQ(made[0]->getQueryBuffer(), nullptr);
  EXPECT_EQ(buffered.getStateFlags() & 0x200u, 0x200u);
  EXPECT_FALSE(buffered.sectorRow().mustSpawn);
  EXPECT_EQ(buffered.getRespawnsLeft(), 0);

  // Timing 1 (property bit 15) holds one member.
  const EnemyUnitBase& timed = *made[6];
  EXPECT_TRUE(timed.hasOptionBit(15));
  EXPECT_EQ(timed.getMemberCountWanted(), 1);
  EXPECT_EQ(timed.sectorRow().createTiming, 1);

  // Each unit with members queues their spawn: its area, sub area, number,
  // kind and count (the query-buffer unit's negative count included).
  ASSERT_EQ(manager->getSpawnRequestCount(), 7);
  const EnemyManager::SpawnRequest* request = manager->getSpawnRequest(5);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->area, kArea);
  EXPECT_EQ(request->subAreaMask, 1u);
  EXPECT_EQ(request->unit, 5);
  EXPECT_EQ(request->charaKind, 501);
  EXPECT_EQ(request->count, -1);
  EXPECT_EQ(request->side, 1);

  // An area without a record, or the table of another area: nothing.
  areas->createSectorUnits(kArea + 1, 0, false, zoneSettingId(0), 0, false);
  EXPECT_EQ(manager->getBattleUnitCount(), 7);
}

TEST_F(SectorUnitsTest, TheKindFollowsTheDifficultyColumnOrTheClass) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  game->setDifficulty(3);
  // Codes 2 (class 5, flag bit 2), 6 (class 5, flag bit 1), 1 (class 1) and
  // 13 (class 12); the very hard column is absent. A row with a hard value
  // reads the hard column only at difficulty 2.
  load({row("default", 0, 2), row("default", 0, 6), row("default", 0, 1), row("default", 0, 13),
        row("default", 0, 1).integer("hard_kind", 7)},
       {"very_hard_kind"});
  areas->createSectorUnits(kArea, 0, false, zoneSettingId(0), 0, false);
  const std::vector<EnemyUnitBase*> made = units();
  ASSERT_EQ(made.size(), 5u);
  const std::int32_t expected[5][2] = {{601, 0}, {601, 300}, {501, 100}, {701, 100}, {501, 100}};
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i]->getUnitKind(), expected[i][0]);
    EXPECT_EQ(made[i]->getVariant(), expected[i][1]);
  }
  game->setDifficulty(2);
  EXPECT_EQ(areas->getRowKind(4, 1, 0), 7);
  EXPECT_EQ(areas->getRowKind(0, 0, 0), -1);  // no class, no value
}

TEST_F(SectorUnitsTest, RaisingTheZoneAddsTheUnitsOfEachLevelInOrder) {
  areas->addSubArea(kArea, 3);
  load({row("zoc2", 3, 1).text("unit_name", "second"), row("zoc1", 0, 1).text("unit_name", "first"),
        row("zoc1", 3, 1).text("unit_name", "first3"), row("default", 0, 1)});
  EXPECT_EQ(zoneSettingId(0), ovn::crc32String("default"));
  EXPECT_EQ(zoneSettingId(12), ovn::crc32String("zoc12"));
  EXPECT_EQ(areas->getZoneLevel(kArea), 0);
  EXPECT_EQ(areas->getZoneLevel(kArea + 1), 0);
  // The stage rules raise the zone from 0 to 2; the same level again and a
  // fall add nothing.
  const auto zoneMessage = [](std::int32_t from, std::int32_t to) {
    message::messageData message;
    message.code = EnemyManager::kMessageZoneLevel;
    message.data.intsA.push(kArea);
    message.data.intsB.push(from);
    message.data.intsB.push(to);
    return message;
  };
  areas->setZoneLevel(kArea, 0);
  manager->onMessage(zoneMessage(0, 2));
  EXPECT_EQ(areas->getZoneLevel(kArea), 2);
  manager->onMessage(zoneMessage(2, 2));
  manager->onMessage(zoneMessage(2, 1));
  EXPECT_EQ(areas->getZoneLevel(kArea), 1);
  const std::vector<EnemyUnitBase*> made = units();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_STREQ(made[0]->getName(), "first");
  EXPECT_STREQ(made[1]->getName(), "first3");
  EXPECT_EQ(made[1]->getSubAreaMask() & (1u << 3), 1u << 3);
  EXPECT_STREQ(made[2]->getName(), "second");
  EXPECT_EQ(made[2]->sectorRow().zoneLevel, 2);
}

TEST_F(SectorUnitsTest, ReadingAnAreaFileMakesItsDefaultUnits) {
  const std::int32_t area = static_cast<std::int32_t>(ovn::crc32String("st02_b"));
  Row placed;
  placed.text("setting_id", "default").text("sector_id", "st02_b").integer("subarea", 4).integer("unit_kind", 1);
  placed.text("spawn_points", "p5");
  Row zone = placed;
  zone.text("setting_id", "zoc1");
  load({placed, zone});
  ovn::test::EnmySubArea sub;
  sub.index = "4";
  sub.allPlains = "true";
  sub.spawnPoints = {{"p4", {1, 0, 0}, false}, {"p5", {3, 0, 0}, false}};
  const std::string text = ovn::test::writeEnemyAreaFile({sub});
  platform::file::addMemoryFile("stage/b.enmy", text.data(), text.size());
  areas->setSubArea(area);
  areas->requestAreaFile(area, "stage/b.enmy");
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  areas->loadAreaFile(area);
  const std::vector<EnemyUnitBase*> made = units();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->getAreaId(), area);
  EXPECT_EQ(made[0]->getSubAreaMask(), 1u << 4);
  EXPECT_FLOAT_EQ(made[0]->getPosition().x, 3.0f);
  EXPECT_EQ(made[0]->getStateFlags() & 0x40u, 0x40u);
}

// The pools made at stage set-up: per (character kind, kind), the largest
// sum of pool steps over one sector's rows of pooled members.
TEST_F(SectorUnitsTest, PoolsHoldTheLargestSectorSumOfEachKind) {
  manager->setPoolStep(2);
  manager->getUnitParam().setInt(32, 5);  // the member budget caps a pool
  const auto pooled = [](const char* sector, std::int32_t unitKind, std::int32_t count) {
    Row made;
    made.text("setting_id", "default").text("sector_id", sector).integer("subarea", 0);
    made.integer("unit_kind", unitKind).integer("minion_count", count);
    return made;
  };
  Row noCount = pooled("a", 4, 0);  // 503
  noCount.cells.erase("minion_count");
  load({
      pooled("a", 1, -1), pooled("a", 1, 0), pooled("b", 1, -1),  // 501/100: a 4, b 2
      pooled("c", 3, -1), pooled("c", 3, -1), pooled("c", 3, -1),  // 502/100: 6, cut to 5
      pooled("a", 1, 3),                                           // members of its own
      noCount,                                                     // no count given
      pooled("a", 1, -1).integer("easy_kind", 7),                  // 501/7: 2
  });
  areas->computeUnitPools();
  const auto countOf = [this](std::int32_t kind, std::int32_t level) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < manager->getEnemyCount(); ++i) {
      const Actor_EnemyBase* enemy = manager->getEnemy(i);
      if (enemy->getCharaKind() == kind && enemy->getLevel() == level) ++count;
    }
    return count;
  };
  EXPECT_EQ(countOf(501, 100), 4);
  EXPECT_EQ(countOf(502, 100), 5);
  EXPECT_EQ(countOf(501, 7), 2);
  EXPECT_EQ(manager->getEnemyCount(), 11);
  EXPECT_FALSE(manager->hasPoolBucket(503, 100));
  // A second run finds the pools there and makes nothing.
  areas->computeUnitPools();
  EXPECT_EQ(manager->getEnemyCount(), 11);
}

TEST(SectorWorkstrTest, SplitsAtAnyDelimiterAndKeepsNoStateAcrossCalls) {
  struct Case {
    const char* text;
    const char* delimiters;
    bool trim;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {" a , b,,\"c\" ", ",", true, {"a", "b", "c"}},
      {" a , b", ",", false, {" a ", " b"}},
      {"x;y|z", ";|", true, {"x", "y", "z"}},
      {",,,", ",", true, {}},
      {"", ",", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ovn::SimpleVector<ovn::SimpleString> out;
    EnemyAreaManager::workstr(c.text, c.delimiters, c.trim, out);
    ASSERT_EQ(out.count(), c.parts.size());
    for (std::uint32_t i = 0; i < out.count(); ++i) EXPECT_EQ(std::string(out[i].c_str()), c.parts[i]);
  }
  // A split inside a split: each keeps its own place.
  ovn::SimpleVector<ovn::SimpleString> outer;
  EnemyAreaManager::workstr("a:b,c:d", ",", false, outer);
  ASSERT_EQ(outer.count(), 2u);
  std::string joined;
  for (const ovn::SimpleString& piece : outer) {
    ovn::SimpleVector<ovn::SimpleString> inner;
    EnemyAreaManager::workstr(piece.c_str(), ":", false, inner);
    for (const ovn::SimpleString& part : inner) joined += part.c_str();
  }
  EXPECT_EQ(joined, "abcd");
  ovn::SimpleVector<std::uint32_t> ids;
  toNameIds(outer, ids);
  ASSERT_EQ(ids.count(), 2u);
  EXPECT_EQ(ids[1], ovn::crc32String("c:d"));
}

// A peer may send any levels: a rise walks only up to the table's highest
// "zoc" setting, and a fall releases the units above the new level.
TEST_F(SectorUnitsTest, AZoneChangeWalksToTheHighestSettingAndAFallReleasesTheUnitsAbove) {
  load({row("zoc3", 0, 1).text("unit_name", "third"), row("zoc2", 0, 1).text("unit_name", "second"),
        row("zoc1", 0, 1).text("unit_name", "first"), row("zoc4x", 0, 1), row("zoc", 0, 1)});
  const auto change = [&](std::int32_t from, std::int32_t to) {
    message::messageData message;
    message.code = EnemyManager::kMessageZoneLevel;
    message.data.intsA.push(kArea);
    message.data.intsB.push(from);
    message.data.intsB.push(to);
    manager->onMessage(message);
  };
  areas->setZoneLevel(kArea, 5);
  change(3, 3);
  EXPECT_EQ(areas->getZoneLevel(kArea), 5);
  EXPECT_EQ(manager->getBattleUnitCount(), 0);
  change(1, 3);
  std::vector<EnemyUnitBase*> made = units();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_STREQ(made[0]->getName(), "second");
  EXPECT_STREQ(made[1]->getName(), "third");
  change(3, INT32_MAX);
  change(INT32_MIN, -1);
  EXPECT_EQ(manager->getBattleUnitCount(), 2);
  EXPECT_EQ(areas->getZoneLevel(kArea), -1);
  change(3, 2);
  EXPECT_EQ(made[0]->getStatusBits() & EnemyUnitBase::kStatusReleaseWhenEmpty, 0u);
  EXPECT_NE(made[1]->getStatusBits() & EnemyUnitBase::kStatusReleaseWhenEmpty, 0u);
}

// The battle units of an area over its life: the load step makes the units
// of its sector rows and wakes the area's units; removing the area takes its
// units and spawn requests and keeps their records, so units made again
// resume; a reload (asked through the enemy manager) drops units and
// records and makes them afresh.
const std::int32_t kLifeArea = static_cast<std::int32_t>(ovn::crc32String("st03_c"));
constexpr std::int32_t kOtherArea = 0x5151;

class EnemyAreaUnitsTest : public SectorUnitsTest {
protected:
  void SetUp() override {
    SectorUnitsTest::SetUp();
    if (HasFatalFailure()) return;
    manager->setFlags(ovn::TaskBase::kFlagActive);
    Row made;
    made.text("setting_id", "default").text("sector_id", "st03_c").integer("subarea", 0).integer("unit_kind", 1);
    load({made.integer("unit_count", 2).integer("minion_count", 3)});
    ovn::test::EnmySubArea sub;
    sub.spawnPoints = {{"p0", {4, 0, 0}, false}};
    const std::string text = ovn::test::writeEnemyAreaFile({sub});
    platform::file::addMemoryFile("stage/c.enmy", text.data(), text.size());
  }
  static void pump() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // The area loader's announcement, the file's load and one frame.
  void announceAndLoad() {
    areas->setSubArea(kLifeArea);
    areas->requestAreaFile(kLifeArea, "stage/c.enmy");
    pump();
    areas->execute(0.0f);
    ASSERT_TRUE(areas->findArea(kLifeArea)->loaded);
  }
  std::vector<EnemyUnitBase*> unitsOf(std::int32_t area) const {
    std::vector<EnemyUnitBase*> out;
    for (EnemyUnitBase* unit : units()) {
      if (unit->getAreaId() == area) out.push_back(unit);
    }
    return out;
  }
};

TEST_F(EnemyAreaUnitsTest, TheLoadStepMakesTheRowsUnitsAndWakesTheAreasUnits) {
  // A unit the area had before its file came, holding, inactive, with a
  // disarmed request: the load step arms the area's requests and wakes it.
  EnemyUnitBase* earlier = manager->createBattleUnit(kLifeArea, 1, 100);
  ASSERT_NE(earlier, nullptr);
  earlier->setUnitId(40);
  earlier->setSubAreaMask(0x4);
  earlier->setMode(EnemyUnitBase::MODE_HOLD);
  earlier->clearStatusBits(EnemyUnitBase::kStatusActive);
  manager->queueSpawnRequest(kLifeArea, 0x4, 40, 501, 1, 100, -1, 1, true);
  manager->armSpawnRequests(kLifeArea, -1, false);

  announceAndLoad();
  const std::vector<EnemyUnitBase*> made = unitsOf(kLifeArea);
  ASSERT_EQ(made.size(), 3u);  // the earlier one and the row's two
  EXPECT_EQ(made[1]->getUnitId(), 0);
  EXPECT_EQ(made[2]->getUnitId(), 1);
  EXPECT_FLOAT_EQ(made[1]->getPosition().x, 4.0f);
  EXPECT_NE(earlier->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  ASSERT_EQ(manager->getSpawnRequestCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(manager->getSpawnRequest(i)->armed, 1) << i;
}

// In an online match the load step activates the area's sector units
// (bound to their sectors by their creation timing) with the extra mark,
// which is what lets them spawn while the match runs; the area's other
// units keep theirs.
TEST_F(EnemyAreaUnitsTest, OnlineTheLoadStepActivatesTheAreasSectorUnitsWithTheExtraMark) {
  Row plain;
  plain.text("setting_id", "default").text("sector_id", "st03_c").integer("subarea", 0).integer("unit_kind", 1);
  Row guard = plain;
  guard.text("unit_name", "st03_c_guard").integer("create_timing", 1).integer("no_spawn", 1);
  load({plain, guard});
  NetTask* net = NetTask::create(root_);
  net->setOnlineFlag(0, true);
  announceAndLoad();
  const std::vector<EnemyUnitBase*> made = unitsOf(kLifeArea);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_FALSE(made[0]->hasOptionBit(23));
  EXPECT_TRUE(made[1]->hasOptionBit(15));
  EXPECT_TRUE(made[1]->hasOptionBit(23));
  EXPECT_FALSE(made[1]->hasOptionBit(0));  // activated: its no-spawn mark goes
  EXPECT_NE(made[1]->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  // Once the battle runs it may appear; before the mark it could not.
  net->setSessionFlag(true);
  EXPECT_TRUE(made[1]->canSpawn());
  made[1]->clearOptionBit(23);
  EXPECT_FALSE(made[1]->canSpawn());
}

TEST_F(EnemyAreaUnitsTest, ARemovedAreaTakesItsUnitsAndTheirRecordsBringThemBack) {
  EnemyUnitBase* other = manager->createBattleUnit(kOtherArea, 1, 100);
  manager->registerUnitRecord(other);
  manager->queueSpawnRequest(kOtherArea, 0x1, 0, 501, 2, 100, -1, 1, true);
  announceAndLoad();
  std::vector<EnemyUnitBase*> made = unitsOf(kLifeArea);
  ASSERT_EQ(made.size(), 2u);
  made[1]->setRespawnsLeft(7);
  made[1]->setOptionBit(9);
  ASSERT_EQ(manager->getUnitRecordCount(), 3);

  areas->removeArea(kLifeArea);
  EXPECT_FALSE(areas->hasArea(kLifeArea));
  EXPECT_TRUE(unitsOf(kLifeArea).empty());
  EXPECT_EQ(unitsOf(kOtherArea).size(), 1u);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);  // the other area's only
  EXPECT_EQ(manager->getSpawnRequest(0)->area, kOtherArea);
  ASSERT_EQ(manager->getUnitRecordCount(), 3);  // saved, kept
  EXPECT_EQ(manager->getUnitRecord(2)->respawns, 7);
  areas->removeArea(kLifeArea);  // unknown now: nothing
  EXPECT_EQ(manager->getBattleUnitCount(), 1);

  // Loaded again: the units of the same numbers resume from their records
  // (their option bits and the respawns they had left).
  announceAndLoad();
  made = unitsOf(kLifeArea);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->getUnitId(), 1);
  EXPECT_EQ(made[1]->getUnitRecordIndex(), 2);
  EXPECT_TRUE(made[1]->hasOptionBit(9));
  EXPECT_EQ(made[1]->getRespawnsLeft(), 7);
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
  unitsOf(kLifeArea)[1]->setOptionBit(9);

  manager->requestAreaReload(5);  // no such request
  areas->execute(0.0f);
  EXPECT_TRUE(areas->findArea(kLifeArea)->loaded);
  manager->requestAreaReload(1);
  areas->execute(0.0f);  // reloads; the file is asked for again
  EXPECT_FALSE(manager->takeAreaReloadRequests());  // both cleared
  EXPECT_FALSE(areas->findArea(kLifeArea)->loaded);
  EXPECT_TRUE(unitsOf(kLifeArea).empty());
  ASSERT_EQ(manager->getUnitRecordCount(), 1);
  // The other unit's record moved down with it.
  EXPECT_EQ(other->getUnitRecordIndex(), 0);
  EXPECT_EQ(manager->getUnitRecord(*other)->area, kOtherArea);
  EXPECT_EQ(manager->getUnitRecord(*other)->unit, 5);

  pump();
  areas->execute(0.0f);
  const std::vector<EnemyUnitBase*> made = unitsOf(kLifeArea);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->getUnitId(), 0);  // numbered from 0 again
  EXPECT_FALSE(made[1]->hasOptionBit(9));  // a new record, not the old
  EXPECT_EQ(manager->getUnitRecordCount(), 3);
}

// The sample tree's sector table and enemy area file of each battle stage,
// read through the manager's loaders: the first area's default rows make
// the squads and the watch, whose members the stage rules bring (none
// queued), and on the harbor the sniper; zone 1 adds the reserve, but for
// the first play's stages, whose units are their squads alone.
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
    const auto squads = static_cast<std::int32_t>(std::size(ovn::test::sample::kEnemySquads));
    const std::int32_t ruled = stage.opening ? 0 : 1;  // the watch (and the reserve)
    // The horde and the robot boss stand in the second area: rows of the
    // table, no unit here; the sniper in the first.
    const std::int32_t horde = &stage == &ovn::test::sample::kHordeStage ? 1 : 0;
    const std::int32_t sniper = horde;
    const std::int32_t robo = horde;
    // The other kinds' units stand in the first area after the sniper.
    const std::int32_t kinds = horde ? static_cast<std::int32_t>(std::size(ovn::test::sample::kKindUnits)) : 0;
    ASSERT_EQ(areas->sectorTable().rows(), 2 * ruled + squads + horde + sniper + robo + kinds);
    const auto area = static_cast<std::int32_t>(ovn::crc32String(stage.areaName));
    areas->setSubArea(area);
    areas->requestAreaFile(area, areaFile.c_str());
    pump();
    areas->execute(0.0f);
    ASSERT_TRUE(areas->findArea(area)->loaded);
    // The squads, each on its ground with its members queued, and the
    // watch, waiting for the rules at the last squad's ground.
    std::vector<EnemyUnitBase*> made = unitsOf(area);
    ASSERT_EQ(made.size(), static_cast<std::size_t>(ruled + squads + sniper + kinds));
    for (std::int32_t k = 0; k < kinds; ++k) {
      // Each on the kinds' ground, named by its area and kind.
      const EnemyUnitBase& unit = *made[made.size() - static_cast<std::size_t>(kinds - k)];
      EXPECT_EQ(std::string(unit.getName()), std::string(stage.areaName) + "_" + ovn::test::sample::kKindUnits[k].name);
      EXPECT_EQ(unit.getSubAreaMask(), 1u << ovn::test::sample::kKindsGround.subArea);
    }
    if (sniper) {
      // On its ground's centre (it has no spawn point), the one member of
      // its unit, queued as the squads' are.
      const ovn::test::sample::SniperGround& ground = ovn::test::sample::kSniperGround;
      const EnemyUnitBase& unit = *made[made.size() - 1 - static_cast<std::size_t>(kinds)];
      EXPECT_EQ(std::string(unit.getName()), std::string(stage.areaName) + "_" + ovn::test::sample::kSniperUnit);
      EXPECT_EQ(unit.getSubAreaMask(), 1u << ground.subArea);
      EXPECT_FLOAT_EQ(unit.getPosition().x, ground.x);
      EXPECT_FLOAT_EQ(unit.getPosition().z, ground.z);
      EXPECT_EQ(unit.getSpawnCount(), 1);
      const EnemyManager::SpawnRequest* request = manager->getSpawnRequest(squads);
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->unit, unit.getUnitId());
      EXPECT_EQ(request->charaKind, 504);
    }
    if (ruled) {
      const ovn::test::sample::EnemySquad& last = ovn::test::sample::kEnemySquads[squads - 1];
      EXPECT_EQ(std::string(made[squads]->getName()), std::string(stage.areaName) + "_watch");
      EXPECT_FLOAT_EQ(made[squads]->getPosition().x, last.x);  // its named spawn point
      EXPECT_TRUE(made[squads]->hasOptionBit(15));  // bound to its sector: its soldier carries an HP gauge
    }
    for (std::int32_t q = 0; q < squads; ++q) {
      const ovn::test::sample::EnemySquad& squad = ovn::test::sample::kEnemySquads[q];
      const EnemyUnitBase& unit = *made[q];
      EXPECT_EQ(std::string(unit.getName()), std::string(stage.areaName) + "_" + squad.name);
      EXPECT_EQ(unit.getSubAreaMask(), 1u << squad.subArea);
      EXPECT_FLOAT_EQ(unit.getPosition().x, squad.x);
      EXPECT_EQ(unit.getSpawnCount(), squad.members);
      const EnemyManager::SpawnRequest* request = manager->getSpawnRequest(q);
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->unit, unit.getUnitId());
      EXPECT_EQ(request->count, squad.members);
      EXPECT_EQ(request->charaKind, 501);
      EXPECT_EQ(request->level, 1);
    }
    EXPECT_EQ(manager->getSpawnRequestCount(), squads + sniper + kinds);
    areas->createZoneUnits(area, 1);
    made = unitsOf(area);
    ASSERT_EQ(made.size(), static_cast<std::size_t>(2 * ruled + squads + sniper + kinds));
    if (ruled) {
      EXPECT_EQ(std::string(made.back()->getName()), std::string(stage.areaName) + "_reserve");
    }
    EXPECT_EQ(manager->getSpawnRequestCount(), squads + ruled + sniper + kinds);
    areas->removeArea(area);
    if (!robo) continue;
    // The second area's robot boss: one member of kind 701 in its first
    // form, on its ground's centre.
    const std::string second = ovn::test::sample::secondAreaName(stage);
    const std::string secondFile = "resource/common/enemy_area/" + second + ".enmy";
    ASSERT_TRUE(addFile(secondFile));
    const auto boss = static_cast<std::int32_t>(ovn::crc32String(second.c_str()));
    areas->setSubArea(boss);
    areas->requestAreaFile(boss, secondFile.c_str());
    pump();
    areas->execute(0.0f);
    ASSERT_TRUE(areas->findArea(boss)->loaded);
    const ovn::test::sample::SniperGround& ground = ovn::test::sample::kBossRoboGround;
    bool found = false;
    for (const EnemyUnitBase* unit : unitsOf(boss)) {
      if (std::string(unit->getName()) != second + "_" + ovn::test::sample::kBossRoboUnit) continue;
      found = true;
      EXPECT_EQ(unit->getSubAreaMask(), 1u << ground.subArea);
      EXPECT_FLOAT_EQ(unit->getPosition().x, ground.x);
      EXPECT_FLOAT_EQ(unit->getPosition().z, ground.z);
      EXPECT_EQ(unit->getSpawnCount(), 1);
      bool requested = false;
      for (std::int32_t r = 0; r < manager->getSpawnRequestCount(); ++r) {
        const EnemyManager::SpawnRequest* request = manager->getSpawnRequest(r);
        if (!request || request->unit != unit->getUnitId()) continue;
        requested = true;
        EXPECT_EQ(request->charaKind, 701);
        EXPECT_EQ(request->level, ovn::test::sample::kBossRoboForms[0]);
      }
      EXPECT_TRUE(requested);
    }
    EXPECT_TRUE(found);
    areas->removeArea(boss);
  }
}

}  // namespace enemy_sector_units_test
}  // namespace vask

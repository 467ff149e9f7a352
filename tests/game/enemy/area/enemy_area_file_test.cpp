// An area's enemy area file read into its sub areas (placement, limits,
// range types, polygons, spawn points, states kept across reloads), the
// stage rules' definition objects, the battle units' spawn requests and the
// guardee files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "platform/file/file.h"
#include "tests/support/enemy_area_file_writer.h"
#include "tests/support/error_notice.h"

namespace vask::test::enemy_area_file_test {

using ovn::test::EnmyCircle;
using ovn::test::EnmyPolygon;
using ovn::test::EnmySpawnPoint;
using ovn::test::EnmySubArea;

// Error notices print the area in hex, so this one appears in them as area:51.
constexpr std::int32_t kArea = 0x51;

// Each test feeds JSON text through the real loading path: readArea registers it as a memory file,
// requests it, runs the loader and has the manager build the sub areas, which sub then looks up by
// index. The manager and the message system are tasks under root_.
class EnemyAreaFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    messages_ = message::MessageSystem::create(&root_);
    manager_ = EnemyAreaManager::createInstance(&root_);
    ASSERT_NE(manager_, nullptr);
  }
  // The tasks go first, while the loader and the error log they were made after still exist. The
  // memory files go last, once no load can be reading them.
  void TearDown() override {
    root_.destroyChildren();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Runs the loader until no load is active. The pass limit turns a load that never finishes into
  // a failed check instead of a hang.
  void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // The area (placed at offset) reads text as its enemy area file.
  void readArea(const std::string& text, const ovn::math::Vector4& offset = {}) {
    // The count of texts read so far numbers the path, so the first read uses stage/area1.enmy and
    // a reload of the same text in one test still gets a new name.
    files_.push_back(text);
    const std::string path = "stage/area" + std::to_string(files_.size()) + ".enmy";
    platform::file::addMemoryFile(path.c_str(), files_.back().data(), files_.back().size());
    // The area must exist and be placed before its file is read, because reading turns the file's
    // positions into placed ones. loadAreaFile comes only after settle, when the requested file
    // has arrived.
    manager_->setSubArea(kArea);
    manager_->setAreaTransform(kArea, ovn::math::translationMatrix(offset));
    manager_->requestAreaFile(kArea, path.c_str());
    settle();
    manager_->loadAreaFile(kArea);
  }
  // The manager looks sub areas up by mask, not index: sub(3) asks for mask 0x8. The index must
  // lie in 0 to 31.
  EnemySubArea* sub(std::int32_t index) { return manager_->findSubAreaByMask(kArea, 1u << index); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  EnemyAreaManager* manager_ = nullptr;
  std::vector<std::string> files_;
};

// The w check matters for placed points: the area's offset may carry w = 1, yet a stored position
// must keep w at 0.
void expectAt(const ovn::math::Vector4& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_EQ(v.w, 0.0f);
}

TEST_F(EnemyAreaFileTest, SubAreasTakeTheirPlacedRangesTriggersAndSpawnPoints) {
  EnmySubArea first;
  first.index = "3";
  first.allPlains = "true";
  // The second circle names no type and so takes ATTACK_ONLY from the one before it.
  first.rangeCircles = {{{1, 2, 3}, 5.0f, "ATTACK_ONLY"}, {{0, 0, 0}, 2.0f, ""}};
  // An unknown type keeps the circle's ATTACK_ONLY; the second polygon names its own.
  first.rangePolygons = {{{{0, 0, 0}, {12, 0, 0}, {0, 0, 12}}, "BOGUS"}, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, "SHOOT_ONLY"}};
  first.triggerCircles = {{{4, 0, 4}, 3.0f, ""}};
  first.triggerPolygons = {{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, ""}};
  first.spawnPoints = {{"gate", {1, 1, 1}, false}, {"", {2, 0, 0}, true}};
  // These fields hold raw JSON text, so a string brings its own quotes while numbers and booleans
  // stand bare. That lets other tests write values such as 5.5 or -1 for an integer key.
  first.comment = "\"left side\"";
  first.name = "\"yard\"";
  first.active = "false";
  first.guardee = "\"guard_a\"";
  EnmySubArea second;
  second.index = "0";
  second.rangeCircles = {{{0, 0, 0}, 1.0f, "BOGUS"}};
  readArea(ovn::test::writeEnemyAreaFile({first, second}), {100, 0, 0, 1});

  const EnemySubAreaList* list = manager_->subAreaList(kArea);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2u);
  // The list keeps the file's order and is not sorted by index: 3 was written before 0.
  EXPECT_EQ(list->entries()[0].index, 3u);
  EnemySubArea* a = sub(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->areaId, kArea);
  ASSERT_EQ(a->rangeCircles.count(), 2u);
  expectAt(a->rangeCircles[0].centre, 101, 2, 3);
  EXPECT_EQ(a->rangeCircles[0].type, RANGE_ATTACK_ONLY);
  EXPECT_EQ(a->rangeCircles[1].type, RANGE_ATTACK_ONLY);
  ASSERT_EQ(a->rangePolygons.count(), 2u);
  EXPECT_EQ(a->rangePolygons[0].type, RANGE_ATTACK_ONLY);
  EXPECT_EQ(a->rangePolygons[1].type, RANGE_SHOOT_ONLY);
  // The centre is the mean of the vertices plus the offset: x is (0 + 12 + 0) / 3 + 100 = 104 and
  // z is 12 / 3 = 4.
  expectAt(a->rangePolygons[0].centre, 104, 0, 4);
  // The radius reaches the farthest vertex: from (4, 4) to (12, 0) is 8 across and 4 along, the
  // root of 80. The extent below equals it, as it is larger than the circles' radii of 5 and 2.
  EXPECT_FLOAT_EQ(a->rangePolygons[0].radius, std::sqrt(64.0f + 16.0f));
  EXPECT_FLOAT_EQ(a->extent, std::sqrt(80.0f));
  ASSERT_EQ(a->triggerCircles.count(), 1u);
  expectAt(a->triggerCircles[0].centre, 104, 0, 4);
  EXPECT_EQ(a->triggerPolygons.count(), 1u);
  ASSERT_EQ(a->spawnPoints.count(), 2u);
  expectAt(a->spawnPoints[0].position, 101, 1, 1);
  EXPECT_EQ(a->spawnPoints[0].nameId, ovn::crc32String("gate"));
  EXPECT_EQ(a->spawnPoints[0].subAreaIndex, 3);
  EXPECT_EQ(a->spawnPoints[0].usable, 1);
  EXPECT_EQ(a->spawnPoints[1].nameId, 0u);
  EXPECT_EQ(a->spawnPoints[1].forHero, 1);
  EXPECT_STREQ(a->comment.c_str(), "left side");
  EXPECT_EQ(a->nameId, ovn::crc32String("yard"));
  EXPECT_EQ(a->active, 0);
  // The file gives the guardee name without an extension; reading adds .enmy.
  EXPECT_STREQ(a->guardeePath.c_str(), "guard_a.enmy");
  EXPECT_EQ(a->targetExistLimit, 3);
  // The first sub area of the next file starts again from NORMAL.
  EXPECT_EQ(sub(0)->rangeCircles[0].type, RANGE_NORMAL);
  EXPECT_TRUE(sub(0)->guardeePath.empty());
  // all_plains: the last sub area read wins.
  EXPECT_FALSE(manager_->isAllPlains(kArea));
  // Reading also stores one state per sub area, in file order. These states outlive the sub areas
  // and are applied when the area is read again.
  ASSERT_EQ(manager_->subAreaStates().count(), 2u);
  EXPECT_EQ(manager_->subAreaStates()[0].nameId, ovn::crc32String("yard"));
  EXPECT_EQ(manager_->subAreaStates()[0].active, 0);
}

TEST_F(EnemyAreaFileTest, ExplicitLimitsCountOnlyWithDefaultLimitFalse) {
  struct Case {
    const char* defaultLimit;
    const char* createLimit;
    std::int32_t create;
    std::int32_t show;
  };
  // Without an enemy manager the defaults are 30 and 30; integer keys
  // written with a fraction read as 0.
  const Case cases[] = {{"", "5", 30, 30}, {"true", "5", 30, 30}, {"false", "5", 5, 7}, {"false", "5.5", 0, 7}};
  std::vector<EnmySubArea> subAreas;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EnmySubArea s;
    s.index = std::to_string(i);
    s.defaultLimit = cases[i].defaultLimit;
    s.createLimit = cases[i].createLimit;
    s.showLimit = "7";
    // The target limit is taken in all four cases, whatever default_limit says; only the create
    // and show limits depend on it.
    s.targetExistLimit = "9";
    subAreas.push_back(s);
  }
  readArea(ovn::test::writeEnemyAreaFile(subAreas));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const EnemySubArea* s = sub(static_cast<std::int32_t>(i));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->createLimit, cases[i].create);
    EXPECT_EQ(s->showLimit, cases[i].show);
    EXPECT_EQ(s->targetExistLimit, 9);
    EXPECT_EQ(s->targetCount, 0);
  }
}

TEST_F(EnemyAreaFileTest, BadIndicesAndPolygonsWithoutAnEdgeAreDroppedWithANotice) {
  EnmySubArea outside;
  outside.index = "32";
  EnmySubArea negative;
  negative.index = "-1";
  EnmySubArea huge;
  // This is 2^32 + 1, which cut to 32 bits would become the valid index 1. It has to be refused by
  // its full value.
  huge.index = "4294967297";
  EnmySubArea kept;
  kept.index = "31";
  kept.rangePolygons = {{{{0, 0, 0}, {1, 0, 0}}, ""}};
  kept.triggerPolygons = {{{}, ""}};
  readArea(ovn::test::writeEnemyAreaFile({outside, negative, huge, kept}) + "");
  const EnemySubAreaList* list = manager_->subAreaList(kArea);
  ASSERT_EQ(list->count(), 1u);
  EXPECT_EQ(list->entries()[0].index, 31u);
  EXPECT_EQ(sub(31)->rangePolygons.count(), 0u);
  EXPECT_EQ(sub(31)->triggerPolygons.count(), 0u);
  // One notice for each refused index: 32, -1 and the huge one. The sub area with index 31 is kept
  // even though both its polygons are dropped.
  EXPECT_EQ(ovn::test::countErrorNotices("[Enemy Set Miss]area:51 subarea ", true), 3);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[Enemy Set Miss]area:51 range polygon of subarea 31 has fewer than 3 vertices"));
  EXPECT_TRUE(ovn::test::hasErrorNotice("[Enemy Set Miss]area:51 trigger polygon of subarea 31 has fewer than 3 vertices"));
  // Neither a mask bit beyond 31 nor a shift past the word is ever made.
  EXPECT_EQ(manager_->addSubArea(kArea, 32), nullptr);
  // A sub area can't be added to an area that was never set up, even with a valid index.
  EXPECT_EQ(manager_->addSubArea(kArea + 1, 0), nullptr);
}

TEST_F(EnemyAreaFileTest, MalformedFilesLeaveTheAreaWithoutSubAreas) {
  // In turn: entries that are not objects, no subarea key, an array as the root, text cut off
  // midway, and an empty file.
  for (const char* text : {"{\"subarea\": [1, \"x\", null]}", "{\"other\": []}", "[1, 2]", "{\"subarea\": [", ""}) {
    SCOPED_TRACE(text);
    // Clears what the previous round left, so an empty list can only come from this text. readArea
    // then sets the area up again, which is why the list exists even when it holds nothing.
    manager_->removeArea(kArea);
    readArea(text);
    EXPECT_EQ(manager_->subAreaList(kArea)->count(), 0u);
  }
  // Position arrays: missing elements stay 0, extra ones overwrite z.
  manager_->removeArea(kArea);
  readArea("{\"subarea\": [{\"subarea_index\": 2, \"spawn_point\": [{\"position\": [1]}, "
           "{\"position\": [1, 2, 3, 4, 5]}, 7]}]}");
  // The bare 7 in the array is no object and adds no spawn point, so two remain. In the second, 3,
  // 4 and 5 are written to z in turn and 5 stays.
  ASSERT_EQ(sub(2)->spawnPoints.count(), 2u);
  expectAt(sub(2)->spawnPoints[0].position, 1, 0, 0);
  expectAt(sub(2)->spawnPoints[1].position, 1, 2, 5);
}

TEST_F(EnemyAreaFileTest, ActiveValuesSurviveReloadsAndFollowNames) {
  EnmySubArea yard;
  yard.index = "1";
  yard.name = "\"yard\"";
  const std::string file = ovn::test::writeEnemyAreaFile({yard});
  readArea(file);
  EXPECT_EQ(sub(1)->active, 1);
  // Mask 0x2 is bit 1, the sub area with index 1.
  manager_->setSubAreaActive(kArea, 0x2, 0);
  manager_->removeArea(kArea);  // stores the active values
  readArea(file);
  EXPECT_EQ(sub(1)->active, 0);
  // Set by name while unloaded: kept in the stored state, applied on reading.
  manager_->removeArea(kArea);
  manager_->setSubAreaActiveByName(kArea, ovn::crc32String("yard"), 1);
  readArea(file);
  EXPECT_EQ(sub(1)->active, 1);
  // With the area loaded, a change by name reaches the sub area at once, without another read.
  manager_->setSubAreaActiveByName(kArea, ovn::crc32String("yard"), 0);
  EXPECT_EQ(sub(1)->active, 0);
  // Repeated reads and switches reuse the one stored state instead of adding a new one each time.
  EXPECT_EQ(manager_->subAreaStates().count(), 1u);
}

TEST_F(EnemyAreaFileTest, StageRuleMessagesSwitchOneSubAreaAndDropBadIndices) {
  EnmySubArea low;
  low.index = "0";
  EnmySubArea high;
  high.index = "31";
  readArea(ovn::test::writeEnemyAreaFile({low, high}));
  ASSERT_NE(messages_, nullptr);
  // Builds the message a stage rule sends: the area, the sub area's index and an optional byte for
  // on or off. Dispatching right after posting delivers it before the checks that follow.
  const auto post = [&](std::int32_t index, const std::vector<std::uint8_t>& bytes) {
    message::appendData data;
    data.pushInt(kArea);
    data.intsB.push(index);
    for (std::uint8_t b : bytes) data.bools.push(b);
    message::postMessageWithData({EnemyAreaManager::kMessageCategories, EnemyAreaManager::kMessageSubAreaActive}, data);
    messages_->dispatchMain(0.0f);
  };
  post(31, {});  // no byte: switched off
  EXPECT_EQ(sub(31)->active, 0);
  EXPECT_EQ(sub(0)->active, 1);
  post(31, {1});
  EXPECT_EQ(sub(31)->active, 1);
  // Shifting by 32 or -1 is undefined in C++ and on common processors wraps round to bit 0 or bit
  // 31. Those are the two sub areas in the file, so an index used unchecked would show up as one
  // of them switched off.
  post(32, {0});
  post(-1, {0});
  EXPECT_EQ(sub(0)->active, 1);
  EXPECT_EQ(sub(31)->active, 1);
  EXPECT_EQ(ovn::test::countErrorNotices("[Enemy Set Miss]area:51 subarea switch for index ", true), 2);
}

TEST_F(EnemyAreaFileTest, DefinitionsKeepTheirPositionsAndTheFirstState) {
  EnmySubArea first;
  first.index = "2";
  first.spawnPoints = {{"hero_a", {1, 2, 3}, true}, {"enemy_a", {4, 5, 6}, false}};
  first.name = "\"gate\"";
  first.active = "false";
  // A second definition of index 2 that asks for the opposite active value. The first one's state
  // must stand, and the repeat is reported.
  EnmySubArea again = first;
  again.spawnPoints = {};
  again.active = "true";
  EnmySubArea other;
  // The index lies beyond the 32 sub areas an area can have, yet its hero spawn point is still
  // stored.
  other.index = "40";
  other.spawnPoints = {{"lost", {}, true}};
  ovn::JsonDocument document;
  document.parse(ovn::test::writeSubAreaDefinitions({first, again, other}).c_str());
  ASSERT_FALSE(document.error());
  manager_->setSubArea(kArea);
  manager_->setAreaTransform(kArea, ovn::math::translationMatrix({100, 0, 0, 1}));
  manager_->addSubAreaDefinitions(document.root(), kArea);

  // Only hero points are counted, so enemy_a is left out. Unlike those of an area file, their
  // positions stay as written: x is 1, not 101.
  ASSERT_EQ(manager_->heroSpawnPointCount(), 2u);
  const HeroSpawnPoint* hero = manager_->getHeroSpawnPoint(0);
  expectAt(hero->position, 1, 2, 3);
  EXPECT_EQ(hero->subAreaIndex, 2);
  EXPECT_EQ(hero->nameId, ovn::crc32String("hero_a"));
  EXPECT_EQ(manager_->getHeroSpawnPoint(2), nullptr);
  EXPECT_EQ(manager_->getHeroSpawnPoint(-1), nullptr);
  ovn::SimpleVector<std::int32_t> found;
  manager_->collectHeroSpawnPoints(kArea, -1, false, found);
  ASSERT_EQ(found.count(), 1u);
  // The result holds numbers for getHeroSpawnPoint, not points: 1 is "lost", the second one
  // stored.
  EXPECT_EQ(found[0], 1);
  ASSERT_EQ(manager_->subAreaStates().count(), 1u);
  EXPECT_EQ(manager_->subAreaStates()[0].active, 0);
  EXPECT_EQ(ovn::test::countErrorNotices("[Enemy Set Miss]area:51 subarea definition 2 ", true), 1);
  // The stored state rules the sub area once the area's file is read.
  EnmySubArea filed;
  filed.index = "2";
  readArea(ovn::test::writeEnemyAreaFile({filed}));
  EXPECT_EQ(sub(2)->active, 0);
}

TEST_F(EnemyAreaFileTest, SpawnRequestsQueueByOrderAndCountersStayAboveZero) {
  readArea(ovn::test::writeEnemyAreaFile({EnmySubArea{}}));
  // Units 10, 11 and 12 ask with orders 5, 2 and 2. The lower order goes first and equal orders go
  // by time of asking, so they come out as 11, 12, 10. The answer is 0 while a request waits.
  EXPECT_EQ(manager_->requestSpawnSlot(kArea, 1, 5, 10, {}), 0);
  EXPECT_EQ(manager_->requestSpawnSlot(kArea, 1, 2, 11, {}), 0);
  EXPECT_EQ(manager_->requestSpawnSlot(kArea, 1, 2, 12, {}), 0);
  SpawnRequest* next = manager_->takeSpawnRequest(kArea, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->unitNumber, 11);
  // The caller marks the request as taken. Only then does asking again for unit 11 return 1, and
  // the queue moves on to unit 12.
  next->taken = 1;
  EXPECT_EQ(manager_->requestSpawnSlot(kArea, 1, 2, 11, {}), 1);
  EXPECT_EQ(manager_->takeSpawnRequest(kArea, 1)->unitNumber, 12);
  // Unit 12 was looked at but not marked, so it would stay at the head of the queue. Removing its
  // request lets unit 10 through.
  manager_->removeSpawnRequests(kArea, 1, 12);
  EXPECT_EQ(manager_->takeSpawnRequest(kArea, 1)->unitNumber, 10);
  EXPECT_EQ(manager_->takeSpawnRequest(kArea, 2), nullptr);

  manager_->addTargetCount(kArea, 1, 2);
  // 2 - 5 would be -3; the count stops at 0.
  manager_->addTargetCount(kArea, 1, -5);
  EXPECT_EQ(sub(0)->targetCount, 0);
  manager_->incrementUnitCount(kArea, 1);
  EXPECT_EQ(sub(0)->liveUnitCount, 1);
}

TEST_F(EnemyAreaFileTest, NamedGuardeeFilesAreRequestedOnceAndWaitedFor) {
  EnmySubArea named;
  named.index = "0";
  named.guardee = "\"stage/guard\"";
  EnmySubArea unnamed;
  unnamed.index = "1";
  unnamed.guardee = "\"\"";
  const std::string guard = "{}";
  platform::file::addMemoryFile("stage/guard.enmy", guard.data(), guard.size());
  readArea(ovn::test::writeEnemyAreaFile({named, unnamed}));
  EXPECT_TRUE(sub(1)->guardeePath.empty());
  manager_->requestGuardeeFiles(kArea);
  // The state goes from 0, nothing requested, through 1, loading, to 2, loaded. A sub area without
  // a guardee path stays at 0 and holds nothing up.
  EXPECT_EQ(sub(0)->guardeeState, 1);
  EXPECT_EQ(sub(1)->guardeeState, 0);
  EXPECT_FALSE(manager_->areGuardeeFilesReady(kArea));
  settle();
  EXPECT_TRUE(manager_->areGuardeeFilesReady(kArea));
  EXPECT_EQ(sub(0)->guardeeState, 2);
  // Asking again after the file has arrived must not start a second load, which would put the
  // state back to 1.
  manager_->requestGuardeeFiles(kArea);
  EXPECT_EQ(sub(0)->guardeeState, 2);
  // An area the manager doesn't know has no files to wait for and counts as ready.
  EXPECT_TRUE(manager_->areGuardeeFilesReady(kArea + 1));
}

}  // namespace vask::test::enemy_area_file_test

// The territory's special characters as a whole: placement, swaps, the
// watched-target notices, the relay and the owned-area bits.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/minion_param.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_post.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/game/rules/territory_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

// Checks how the territory moves special characters between its unplaced list and the areas, and
// what follows from it: swaps, summons, notices, escorts and the relay. Tests make characters with
// addChara (in an area) or addSpCharaInfo (unplaced), send() a message by code and read the
// manager's state after delivery; steps are added where the result comes from the running update.
// The last tests build characters from the stage's unit table, which they write as an in-memory
// file, load, and offer through an installed TerritoryEnemyLink.
class TerritoryCharactersTest : public TerritoryTest {
protected:
  // Each list fills its own part of the message: ints, floats and flag bytes. Delivery follows at
  // once, so a test sees the direct effects without a step; values for intsB need a message built
  // by hand, as in the summon test.
  void send(std::int32_t code, std::initializer_list<std::int32_t> ints, std::initializer_list<float> floats = {},
            std::initializer_list<std::uint8_t> bools = {}) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (float v : floats) data.pushFloat(v);
    for (std::uint8_t v : bools) data.bools.push(v);
    message::sendMessage({territory::categoryOf(code), code, 0}, message::ROUTE_LOCAL, false, std::move(data));
    deliver();
  }
  // A character's id is the crc32 of its name, which lets tests address it without holding the
  // pointer, and makes equal names share one id.
  static std::int32_t id(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }
};

TEST_F(TerritoryCharactersTest, PlaceTakesUnplacedCharactersAndKeepsTheFloor) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* chara = manager->addSpCharaInfo("hero", 3, false, false, 0.0f, 0, 0);
  EXPECT_EQ(manager->findUnplaced(chara->charaId), chara);

  // An unknown area fails without side effects: null comes back and the character stays in the
  // unplaced list.
  EXPECT_EQ(manager->place(ovn::crc32String("nowhere"), chara->charaId, 0, false, 1.0f), nullptr);
  EXPECT_EQ(manager->findUnplaced(chara->charaId), chara);
  EXPECT_EQ(chara->area, nullptr);

  chara->floorRatio = 0.5f;
  // The asked ratio of 0.3 is below the floor of 0.5 and is raised to it. With the start mark the
  // character is put in the area but does not appear yet.
  EXPECT_EQ(manager->place(area(0)->id(), chara->charaId, 0, true, 0.3f), chara);
  EXPECT_EQ(chara->area, area(0));
  EXPECT_EQ(manager->findUnplaced(chara->charaId), nullptr);
  EXPECT_FLOAT_EQ(chara->hpRatio, 0.5f);
  EXPECT_TRUE(chara->appearAtStart);
  EXPECT_FALSE(chara->isPresent());

  // Placed again elsewhere without the start mark: moved and appearing.
  send(200043, {static_cast<std::int32_t>(chara->charaId), static_cast<std::int32_t>(area(1)->id()), 0});
  EXPECT_EQ(chara->area, area(1));
  EXPECT_TRUE(chara->isPresent());
  EXPECT_EQ(manager->areaOfCharacter(chara->charaId, true), area(1)->id());
  EXPECT_TRUE(manager->hasNumberInArea(area(1)->id(), 3, true));
  EXPECT_EQ(manager->campInArea(area(0)->id(), chara->charaId), -1);
}

TEST_F(TerritoryCharactersTest, ASummonPlacesAnAbsentCalledCharacterInTheSummonersArea) {
  addArea("area_a", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* summoner = addChara(area(0), "summoner", 3, 2);
  SpCharaInfo* called = manager->addSpCharaInfo("called", 5, false, false, 0.0f, 0, 0);
  called->hpRatio = 0.2f;
  const std::int32_t summonerId = static_cast<std::int32_t>(summoner->charaId);
  send(200033, {summonerId, static_cast<std::int32_t>(called->charaId)});
  // From here on this local hides the fixture's start(), which has already run.
  appendData start;
  start.pushInt(summonerId);
  start.intsB.push(1);      // one at a time
  start.pushFloat(0.25f);  // seconds between calls
  message::sendMessage({territory::categoryOf(200034), 200034, 0}, message::ROUTE_LOCAL, false, std::move(start));
  deliver();
  steps(3);
  EXPECT_EQ(manager->findUnplaced(called->charaId), nullptr);
  EXPECT_EQ(called->area, area(0));
  EXPECT_TRUE(called->isPresent());
  // A summons restores full health: the 0.2 set above is not kept.
  EXPECT_FLOAT_EQ(called->hpRatio, 1.0f);
  EXPECT_EQ(seen(200103).size(), 1u);
}

TEST_F(TerritoryCharactersTest, ATimeBombPlacesItsCharacterAtOneOfTheAreasSpawnPoints) {
  AreaData& record = addArea("area_a", 2);
  // Set before start(), as the area is built from this record. With a single point filled in, the
  // choice among the points has one possible outcome.
  record.svtSpawnPoints[0] = ovn::crc32String("point_a");
  TerritoryManager* manager = start();
  SpCharaInfo* chara = manager->addSpCharaInfo("bomber", 5, false, false, 0.0f, 0, 0);
  send(200152, {static_cast<std::int32_t>(area(0)->id()), static_cast<std::int32_t>(chara->charaId), 9}, {30.0f});
  EXPECT_TRUE(chara->held);
  EXPECT_EQ(chara->area, area(0));
  EXPECT_TRUE(chara->isPresent());
  EXPECT_FLOAT_EQ(chara->hpRatio, 1.0f);
  ASSERT_EQ(chara->spawnPoints.points.count(), 1u);
  EXPECT_EQ(chara->spawnPoints.points[0].point, ovn::crc32String("point_a"));
}

TEST_F(TerritoryCharactersTest, SetEntriesBecomeCharactersBySlot) {
  addArea("area_a", 2);
  struct Entry {
    std::int32_t slot;
    const char* name;
    bool placed;
  };
  const Entry entries[] = {{3, "side_one", false}, {22, "uncontrolled", true}, {55, "summoned", true}, {61, "", true}};
  for (const Entry& e : entries) {
    CharaData& data = set_.charas[set_.charaCount_++];
    // The slot decides what an entry becomes: here 3 gives side 1, 22 an uncontrolled character of
    // side 2 and 55 a summoned one.
    data.charaListIndex_ = e.slot;
    data.charaId_ = 5;
    std::strncpy(data.charaName, e.name, sizeof data.charaName);
    // An initArea of 0 leaves the entry unplaced, so it has to be looked up with findUnplaced
    // instead of findInAreas.
    data.initArea = e.placed ? ovn::crc32String("area_a") : 0;
  }
  // A name filling its whole field is still read within it.
  CharaData& full = set_.charas[set_.charaCount_++];
  full.charaListIndex_ = 12;
  // No terminator is left in the field, so a reader must stop at its size; the last check expects
  // exactly 32 characters.
  std::memset(full.charaName, 'x', sizeof full.charaName);
  TerritoryManager* manager = start();
  manager->addSetCharacters(set_);
  const SpCharaInfo* one = manager->findUnplaced(ovn::crc32String("side_one"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->camp, 1);
  const SpCharaInfo* free = manager->findInAreas(ovn::crc32String("uncontrolled"));
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->uncontrolled);
  EXPECT_EQ(free->camp, 2);
  EXPECT_TRUE(free->appearAtStart);
  const SpCharaInfo* summon = manager->findInAreas(ovn::crc32String("summoned"));
  ASSERT_NE(summon, nullptr);
  EXPECT_TRUE(summon->summoned);
  EXPECT_NE(manager->findUnplaced(ovn::crc32String(std::string(32, 'x').c_str())), nullptr);
}

TEST_F(TerritoryCharactersTest, SwapPutsTheNewCharacterInTheOldOnesPlace) {
  addArea("area_a", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* old = addChara(area(0), "old", 3, 2);
  old->hpRatio = 0.4f;
  SpCharaInfo* follower = addChara(area(0), "follower", 4, 2);
  // The follower refers to the old character by id, so the swap has to rewrite that id or the
  // follower would stay tied to someone who has gone.
  follower->followedCharaId = old->charaId;
  SpCharaInfo* next = manager->addSpCharaInfo("next", 5, false, false, 0.0f, 0, 0);
  send(200030, {id("old"), id("next")}, {}, {0});
  EXPECT_FALSE(old->isPresent());
  EXPECT_TRUE(next->isPresent());
  EXPECT_EQ(next->area, area(0));
  EXPECT_FLOAT_EQ(next->hpRatio, 0.4f);
  EXPECT_EQ(follower->followedCharaId, next->charaId);
}

TEST_F(TerritoryCharactersTest, CharacterNoticeClosesOnceAndALatchedAreaNoticeStaysSatisfied) {
  addArea("area_a", 2);
  addArea("area_b", 1);
  TerritoryManager* manager = start();
  SpCharaInfo* enemy = addChara(area(0), "enemy", 3, 2);
  send(200036, {static_cast<std::int32_t>(enemy->charaId)});
  // The flag of 1 latches this area notice. It is the second entry in the list, behind the
  // character's notice, and both report on the next step.
  send(200035, {static_cast<std::int32_t>(area(1)->id())}, {}, {1});
  step();
  EXPECT_EQ(seen(220038).size(), 1u);
  EXPECT_EQ(seen(220014).size(), 1u);  // the area is side 1's already
  EXPECT_TRUE(manager->isWatchedCharacter(enemy->charaId));

  seen_.clear();
  enemy->defeat(false);
  steps(3);
  EXPECT_EQ(seen(220039).size(), 1u);
  ASSERT_FALSE(seen(220081).empty());
  EXPECT_EQ(seen(220081).back().data.intsA.at(0), 2);

  seen_.clear();
  ASSERT_TRUE(area(1)->changeOwner(2, false));
  steps(3);
  // Side 1 has lost the area, but the latched notice keeps its earlier result and sends no 220013.
  // It is still found at index 1, so the closed character notice has stayed in the list.
  EXPECT_TRUE(seen(220013).empty());
  EXPECT_TRUE(manager->notices()[1].satisfied);

  seen_.clear();
  // Clearing sends 220039 and 220014 once more, one for each notice, and then empties the list
  // without a further 220081.
  send(200037, {0});
  step();
  EXPECT_EQ(seen(220039).size(), 1u);
  EXPECT_EQ(seen(220014).size(), 1u);
  EXPECT_TRUE(seen(220081).empty());
  EXPECT_EQ(manager->notices().count(), 0u);
}

TEST_F(TerritoryCharactersTest, EscortEndingThroughItsRatioHandsOverToTheSuccessor) {
  addArea("area_a", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* target = addChara(area(0), "target", 3, 1);
  SpCharaInfo* escort = addChara(area(0), "escort", 4, 2);
  SpCharaInfo* successor = manager->addSpCharaInfo("successor", 5, false, false, 0.0f, 0, 0);
  escort->previousRatio = 1.0f;
  send(200068, {id("escort"), static_cast<std::int32_t>(target->charaId), id("successor"), 0}, {0.5f});
  EXPECT_EQ(escort->behaviour.mode, 5);
  EXPECT_TRUE(escort->withdrawOnOwnArea);
  EXPECT_FLOAT_EQ(escort->floorRatio, 0.5f);
  EXPECT_EQ(manager->countEscorts(target->charaId), 2);  // with the prepared successor
  // The successor already knows its target while still unplaced, so that it can take over without
  // another order.
  EXPECT_EQ(successor->escort.targetId, target->charaId);
  EXPECT_TRUE(successor->escort.escortLocked);
  send(200069, {static_cast<std::int32_t>(target->charaId), 0, 0});
  // The order raised the floor to 0.5; it is lowered again so the ratio can fall to 0.4, past the
  // point where the escort ends.
  escort->floorRatio = 0.0f;
  escort->setHpRatio(0.4f);
  deliver();
  deliver();
  EXPECT_EQ(seen(200079).size(), 1u);
  EXPECT_TRUE(escort->escort.ended);
  EXPECT_FALSE(escort->isPresent());
  EXPECT_TRUE(successor->isPresent());
  EXPECT_EQ(successor->area, area(0));
  EXPECT_EQ(manager->countEscorts(target->charaId), 1);  // the successor's
}

TEST_F(TerritoryCharactersTest, RelayStopsAfterItsLastTry) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* target = addChara(area(0), "target", 3, 2);
  for (const char* name : {"c1", "c2", "c3"}) {
    addChara(area(1), name, 4, 1);
    send(200081, {id(name), static_cast<std::int32_t>(target->charaId), 0});
  }
  EXPECT_EQ(manager->relay().candidates.count(), 3u);
  EXPECT_EQ(target->escort.mode, 2);
  send(200083, {static_cast<std::int32_t>(target->charaId), 2, 5}, {1.0f});
  ASSERT_TRUE(manager->relay().active);

  send(200082, {0});
  EXPECT_EQ(manager->relay().currentPick, ovn::crc32String("c1"));
  // A swap whose old character does not exist fails. It uses up a try and clears the pick, so the
  // next 200082 moves on to c2 rather than repeating c1.
  send(200030, {id("nobody"), 0}, {}, {0});  // a failed attempt
  EXPECT_EQ(manager->relay().tries, 1);
  EXPECT_TRUE(manager->relay().active);
  EXPECT_EQ(manager->relay().currentPick, 0u);

  send(200082, {0});
  EXPECT_EQ(manager->relay().currentPick, ovn::crc32String("c2"));
  target->aliveCount = 1;
  target->defeat(false);
  steps(2);
  // Stopping also resets the count, which stood at 1 after the failed attempt.
  EXPECT_FALSE(manager->relay().active);
  EXPECT_EQ(manager->relay().tries, 0);
}

TEST_F(TerritoryCharactersTest, OwnedAreaBitsIgnoreEntriesPastThirtyTwo) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  ovn::SimpleVector<std::uint32_t> ids;
  // Even entries are side 1's area, odd ones side 2's. Bit n answers for entry n, so entries 32 to
  // 39 have no bit; shifting a 32-bit value that far is undefined in C++.
  for (std::uint32_t i = 0; i < 40; ++i) ids.push(i % 2 == 0 ? area(0)->id() : area(1)->id());
  // Starting from all ones shows that the bits of areas that do not match are cleared, not just
  // left alone.
  std::uint32_t bits = 0xFFFFFFFFu;
  manager->markOwnedAreas(bits, ids, true);
  EXPECT_EQ(bits, 0x55555555u);
  manager->markOwnedAreas(bits, ids, false);
  EXPECT_EQ(bits, 0xAAAAAAAAu);
  EXPECT_EQ(manager->areaIndex(area(1)->id()), 1);
  // Two areas have the indexes 0 and 1; past either end the id is 0.
  EXPECT_EQ(manager->areaIdAt(2), 0u);
  EXPECT_EQ(manager->areaIdAt(-1), 0u);
}

TEST_F(TerritoryCharactersTest, EventQueriesReadTheMainAreasListsOnly) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* alive = addChara(area(0), "ch005", 5, 1);
  SpCharaInfo* fallen = addChara(area(1), "ch007", 7, 2);
  fallen->hpRatio = 0.0f;
  SpCharaInfo* twin = addChara(area(1), "ch005", 5, 2);
  auto* unplaced = new ("SpCharaInfo") SpCharaInfo("ch009");
  unplaced->setup("ch009", 9, 2, false, 0.0f);
  manager->addUnplaced(unplaced);

  EXPECT_TRUE(manager->hasCharacter(5, true));
  EXPECT_TRUE(manager->hasCharacter(7, false));
  // The second argument asks for a living character; the health of 0 rules number 7 out while it
  // is still listed in its area.
  EXPECT_FALSE(manager->hasCharacter(7, true));
  // An unplaced character is in no main area's list.
  EXPECT_FALSE(manager->hasCharacter(9, false));

  // Both entries named ch005 (in two areas) take the byte; others keep 0.
  manager->setAutoStartSuppressed(ovn::crc32String("ch005"), true);
  EXPECT_EQ(alive->autoStartSuppressed, 1);
  EXPECT_EQ(twin->autoStartSuppressed, 1);
  EXPECT_EQ(fallen->autoStartSuppressed, 0);
  manager->setAutoStartSuppressed(ovn::crc32String("ch005"), false);
  EXPECT_EQ(twin->autoStartSuppressed, 0);
}

TEST_F(TerritoryCharactersTest, AreaValuesAndRatiosByAreaAndThePlayersMoves) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  const std::uint32_t a = area(0)->id();
  SpCharaInfo* ally = addChara(area(0), "ally", 3, 1);
  SpCharaInfo* foe = addChara(area(0), "foe", 4, 2);
  addChara(area(0), "gone", 5, 2, false);
  EXPECT_EQ(manager->areaState(a), 0);  // initialised
  EXPECT_EQ(manager->areaCountValue(a, 2), 1);
  EXPECT_EQ(manager->areaCountValue(ovn::crc32String("nowhere"), 2), 0);
  // An unknown area gives the same 0 as an initialised one, so the value alone does not show that
  // an area exists.
  EXPECT_EQ(manager->areaState(ovn::crc32String("nowhere")), 0);
  step();  // two camps: a fight starts (status 9), strengths are reported
  // areaState holds the last status kind sent for the area, here compared with the last of the
  // step's messages.
  EXPECT_EQ(manager->areaState(a), statusKinds(area(0)).back());

  manager->setAreaRatio(a, 0.6f, 0.3f);
  EXPECT_FLOAT_EQ(ally->hpRatio, 0.6f);
  EXPECT_FLOAT_EQ(foe->hpRatio, 0.3f);
  manager->setAreaRatio(ovn::crc32String("nowhere"), 0.1f, 0.1f);

  // Only a change of area enters or leaves one; 200100 either way.
  seen_.clear();
  // With false the move is announced, 0 for entering and 1 for leaving, while the area's own
  // player state stays as it was.
  manager->onPlayerEnteredArea(false, a);
  manager->onPlayerLeftArea(false, a);
  deliver();
  EXPECT_FALSE(area(0)->isPlayerInArea());
  ASSERT_EQ(seen(200100).size(), 2u);
  EXPECT_EQ(seen(200100)[0].data.intsA.at(0), 0);
  EXPECT_EQ(seen(200100)[1].data.intsA.at(0), 1);
  manager->onPlayerEnteredArea(true, a);
  EXPECT_TRUE(area(0)->isPlayerInArea());
  EXPECT_EQ(manager->areaState(a), area_status::kPlayerEntered);
  manager->onPlayerLeftArea(true, a);
  EXPECT_FALSE(area(0)->isPlayerInArea());
  EXPECT_EQ(manager->areaState(a), area_status::kPlayerLeft);
}

// The enemy side as the territory sees it: the stage's unit table, each
// row's value the "easy_kind" cell, and the areas' data handed over.
class UnitTableLink final : public TerritoryEnemyLink {
public:
  bool isAreaDataReady() override { return true; }
  void refreshArea(std::uint32_t) override {}
  void setAreaUnitFlag(std::uint32_t, std::int32_t, std::int32_t) override {}
  void onPlayerEnteredArea(std::uint32_t) override {}
  void removeEnteredAreaUnits(std::uint32_t) override {}
  // No table is offered until loading has finished, so a test must call loadTable before the
  // territory needs it.
  const MinionSectorTable* unitTable() override { return table.state() == kParamReady ? &table : nullptr; }
  std::int32_t unitTableValue(std::int32_t row) override {
    std::int32_t value = -1;
    // -1 marks a cell that gave no value, which is different from a value of 0.
    return table.cellInt(MinionSectorTable::kEasyKind, row, &value) ? value : -1;
  }
  void takeAreaData(const ovn::JsonElement* data, std::uint32_t areaId) override {
    handed.push_back({areaId, data != nullptr});
  }
  MinionSectorTable table;
  std::vector<std::pair<std::uint32_t, bool>> handed;
};

class UnitTableTest : public TerritoryCharactersTest {
protected:
  using Cell = ovn::test::KeyedCell;
  void SetUp() override {
    TerritoryCharactersTest::SetUp();
    // The loader must exist before a table or area file is requested, and the link before the
    // territory first asks for it.
    ovn::Loader::create();
    TerritoryEnemyLink::install(&link_);
  }
  void TearDown() override {
    // The link goes first so that nothing reaches link_ while the territory is torn down, and the
    // table is reset while the loader it was read through still exists.
    TerritoryEnemyLink::install(nullptr);
    TerritoryCharactersTest::TearDown();
    link_.table.reset();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  // The table's rows: sector, unit kind code, easy value, type, count,
  // name, and the three marks and the label.
  struct Row {
    const char* sector;
    std::int32_t unitKind;
    Cell value;
    std::int32_t type;
    Cell count;
    const char* name = "";
    std::int32_t onetime = 0, mustSpawn = 0, noSpawn = 0;
    const char* label = nullptr;
  };
  void loadTable(const std::vector<Row>& rows) {
    std::vector<std::vector<Cell>> cells;
    for (const Row& r : rows) {
      // The order must match the column names below. type goes into create_timing, and subarea is
      // 3 in every row, which shows up later in the name made for an unnamed unit.
      cells.push_back({Cell::string(r.sector), Cell::integer(3), Cell::integer(r.type), Cell::integer(r.unitKind),
                       r.value, Cell::string(r.name), r.count, Cell::integer(r.onetime), Cell::integer(r.mustSpawn),
                       Cell::integer(r.noSpawn), r.label ? Cell::string(r.label) : Cell::raw(0, 0)});
    }
    addFile("stage/units.bin",
            ovn::test::writeKeyedCellFile(
                9, {ovn::test::dbCellTable("MINION_SECTOR",
                                           {"sector_id", "subarea", "create_timing", "unit_kind", "easy_kind",
                                            "unit_name", "unit_count", "onetime_appear", "must_spawn", "no_spawn",
                                            "hp_text_id1"},
                                           cells)})
                .bytes);
    link_.table.load("stage/units.bin");
    // Loading takes turns: updateLoading() advances the table and settle() runs the loader until
    // its reads are done. The limit ends the loop if the table never becomes ready, and the
    // assertion then reports it.
    for (int i = 0; i < 100 && !(link_.table.updateLoading() && link_.table.state() == kParamReady); ++i) settle();
    ASSERT_EQ(link_.table.state(), kParamReady);
  }
  std::vector<SpCharaInfo*> charas(const MainAreaInfo* of) const {
    return {of->charas().begin(), of->charas().end()};
  }

  UnitTableLink link_;
};

TEST_F(UnitTableTest, RowsOfTheAreaMakeUnitsByTypeAndCount) {
  const std::string label(80, 'L');
  const Cell none = Cell::raw(0, 0);
  // The characters in made[] below follow the order of these rows: index 0 comes from the first, 1
  // and 2 from the second, 3 from the third, and 4 onwards from the capped one.
  loadTable({
      {"area_a", 1, Cell::integer(0), 1, none, "first", 1, 1, 1, label.c_str()},  // 501, one, all marks
      {"area_a", 3, Cell::integer(5), 2, Cell::integer(2), "ally"},              // 502 twice, side 1
      {"area_a", 11, Cell::integer(0), 8, Cell::integer(1), ""},                 // 605: kind 4, no name
      {"area_a", 4, none, 4, Cell::integer(500), "many", 2, 2, 2},                // 503 -> 501 (no value), capped
      {"area_a", 5, Cell::integer(0), 3, Cell::integer(1), "typeThree"},          // 602: creates nothing
      {"area_a", 9, Cell::integer(0), 9, Cell::integer(0), "none"},               // count 0: skipped
      {"area_a", 14, Cell::integer(0), 1, Cell::integer(1), "unknownKind"},       // no such kind
      {"area_b", 1, Cell::integer(0), 1, Cell::integer(1), "elsewhere"},
  });
  addArea("area_a", 2);
  addArea("area_b", 2);
  SoundManager::createInstance(&root_);
  TerritoryManager* manager = start();  // no area data loaded: nothing made yet
  EXPECT_EQ(area(0)->charas().count(), 0u);

  // Requests made up to here are dropped, so that the sheet list at the end belongs to this one
  // call.
  SoundManager::getInstance()->clearCharacterSheetRequests();
  manager->createFromUnitTable(area(0)->id(), *area(0), true);
  const std::vector<SpCharaInfo*> made = charas(area(0));
  ASSERT_EQ(made.size(), 1u + 2u + 1u + TerritoryManager::kMaxUnitsPerRow);

  SpCharaInfo* first = made[0];
  EXPECT_STREQ(first->name.c_str(), "first");
  EXPECT_EQ(first->charaId, ovn::crc32String("first"));
  EXPECT_EQ(first->charaNumber, 501);
  EXPECT_EQ(first->kind, 3);
  EXPECT_EQ(first->camp, 2);
  EXPECT_TRUE(first->appearOnce && first->alwaysActive && first->respawnPending);
  // The 80 characters are cut to 63, leaving room for the terminator.
  EXPECT_EQ(std::strlen(first->label), 63u);
  EXPECT_EQ(first->area, area(0));
  EXPECT_FALSE(first->isPresent());

  EXPECT_EQ(made[1]->camp, 1);
  EXPECT_EQ(made[1]->charaNumber, 502);
  EXPECT_EQ(made[1]->tableValue, 5);
  // Units of one row share name and id, so an id can stand for several characters in an area.
  EXPECT_EQ(made[2]->charaId, made[1]->charaId);

  SpCharaInfo* unnamed = made[3];
  char expected[64];
  // A unit without a name gets one from the area id in hex, the subarea and its number.
  std::snprintf(expected, sizeof(expected), "%x:%d chara_id:%d", ovn::crc32String("area_a"), 3, 605);
  EXPECT_STREQ(unnamed->name.c_str(), expected);
  EXPECT_EQ(unnamed->kind, 4);
  EXPECT_TRUE(unnamed->unitMark8);
  EXPECT_FALSE(unnamed->countsAsUnit());
  ASSERT_EQ(manager->summoners().count(), 1u);
  EXPECT_EQ(manager->summoners()[0].charaId, unnamed->charaId);
  EXPECT_EQ(manager->summoners()[0].areaId, area(0)->id());

  SpCharaInfo* many = made[4];
  EXPECT_EQ(many->charaNumber, 501);  // no value for the difficulty
  EXPECT_EQ(many->kind, 3);
  EXPECT_TRUE(many->countsAsUnit());
  EXPECT_FALSE(many->appearOnce || many->alwaysActive || many->respawnPending);  // cells of 2 are no marks
  EXPECT_STREQ(many->label, "");

  // The numbers' character sheets, once each, in row order (the skipped
  // rows' aside): 501 and 502 share sheet 200, 605 has 204, 602 202.
  const SoundManager* sound = SoundManager::getInstance();
  std::vector<std::int32_t> sheets;
  for (std::int32_t id : sound->characterSheetIds()) sheets.push_back(id);
  // The list is in row order, not sorted. 602 is here although its type makes no unit, so a sheet
  // request does not depend on one being made; 503 was replaced by 501 and adds nothing new.
  EXPECT_EQ(sheets, (std::vector<std::int32_t>{200, 204, 202}));
}

TEST_F(UnitTableTest, ThePreparationMakesTheLoadedAreasUnitsAndHandsTheirDataOver) {
  loadTable({{"area_a", 1, Cell::integer(0), 1, Cell::integer(1), "guard"},
             {"area_b", 1, Cell::integer(0), 1, Cell::integer(1), "notLoaded"},
             {"area_c", 1, Cell::integer(0), 1, Cell::integer(1), "broken"}});
  const std::string json = R"({"subarea": []})";
  addFile("area/a.enmy", std::vector<std::uint8_t>(json.begin(), json.end()));
  // area_a gets readable data and area_c text that is not JSON, while area_b is never announced as
  // loaded.
  const std::string bad = "{ not json";
  addFile("area/c.enmy", std::vector<std::uint8_t>(bad.begin(), bad.end()));
  addArea("area_a", 2);
  addArea("area_b", 2);
  addArea("area_c", 2);
  TerritoryManager* manager = create();
  manager->onAreaLoaded(area(0)->id(), "area_a", "area/a.enmy");
  manager->onAreaLoaded(area(2)->id(), "area_c", "area/c.enmy");
  for (int i = 0; i < 10 && !manager->isStarted(); ++i) {
    // Pending file reads finish before each step, so the manager finds its loads complete when it
    // looks.
    settle();
    step();
  }
  ASSERT_TRUE(manager->isStarted());
  ASSERT_EQ(area(0)->charas().count(), 1u);
  EXPECT_EQ(area(0)->charas()[0]->charaId, ovn::crc32String("guard"));
  // The owner's units appear when the area is initialised.
  EXPECT_TRUE(area(0)->charas()[0]->isPresent());
  EXPECT_EQ(area(1)->charas().count(), 0u);
  // The broken file costs the area its data but not its units, which come from the table.
  EXPECT_EQ(area(2)->charas().count(), 1u);
  ASSERT_NE(area(0)->dataRoot(), nullptr);
  EXPECT_EQ(area(2)->dataRoot(), nullptr);
  using Handed = std::pair<std::uint32_t, bool>;
  EXPECT_EQ(link_.handed, (std::vector<Handed>{{area(0)->id(), true}, {area(2)->id(), false}}));
}

}  // namespace
}  // namespace vask::test

// The territory's special characters as a whole: placement, swaps, the
// watched-target notices, the relay and the owned-area bits.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_post.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

class TerritoryCharactersTest : public TerritoryTest {
protected:
  void send(std::int32_t code, std::initializer_list<std::int32_t> ints, std::initializer_list<float> floats = {},
            std::initializer_list<std::uint8_t> bools = {}) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (float v : floats) data.pushFloat(v);
    for (std::uint8_t v : bools) data.bools.push(v);
    message::sendMessage({territory::categoryOf(code), code, 0}, message::ROUTE_LOCAL, false, std::move(data));
    deliver();
  }
  static std::int32_t id(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }
};

TEST_F(TerritoryCharactersTest, PlaceTakesUnplacedCharactersAndKeepsTheFloor) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  SpCharaInfo* chara = manager->addSpCharaInfo("hero", 3, false, false, 0.0f, 0, 0);
  EXPECT_EQ(manager->findUnplaced(chara->charaId), chara);

  EXPECT_EQ(manager->place(ovn::crc32String("nowhere"), chara->charaId, 0, false, 1.0f), nullptr);
  EXPECT_EQ(manager->findUnplaced(chara->charaId), chara);
  EXPECT_EQ(chara->area, nullptr);

  chara->floorRatio = 0.5f;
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
    data.charaListIndex_ = e.slot;
    data.charaId_ = 5;
    std::strncpy(data.charaName, e.name, sizeof data.charaName);
    data.initArea = e.placed ? ovn::crc32String("area_a") : 0;
  }
  // A name filling its whole field is still read within it.
  CharaData& full = set_.charas[set_.charaCount_++];
  full.charaListIndex_ = 12;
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
  EXPECT_TRUE(seen(220013).empty());
  EXPECT_TRUE(manager->notices()[1].satisfied);

  seen_.clear();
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
  EXPECT_EQ(successor->escort.targetId, target->charaId);
  EXPECT_TRUE(successor->escort.escortLocked);
  send(200069, {static_cast<std::int32_t>(target->charaId), 0, 0});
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
  send(200030, {id("nobody"), 0}, {}, {0});  // a failed attempt
  EXPECT_EQ(manager->relay().tries, 1);
  EXPECT_TRUE(manager->relay().active);
  EXPECT_EQ(manager->relay().currentPick, 0u);

  send(200082, {0});
  EXPECT_EQ(manager->relay().currentPick, ovn::crc32String("c2"));
  target->aliveCount = 1;
  target->defeat(false);
  steps(2);
  EXPECT_FALSE(manager->relay().active);
  EXPECT_EQ(manager->relay().tries, 0);
}

TEST_F(TerritoryCharactersTest, OwnedAreaBitsIgnoreEntriesPastThirtyTwo) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  TerritoryManager* manager = start();
  ovn::SimpleVector<std::uint32_t> ids;
  for (std::uint32_t i = 0; i < 40; ++i) ids.push(i % 2 == 0 ? area(0)->id() : area(1)->id());
  std::uint32_t bits = 0xFFFFFFFFu;
  manager->markOwnedAreas(bits, ids, true);
  EXPECT_EQ(bits, 0x55555555u);
  manager->markOwnedAreas(bits, ids, false);
  EXPECT_EQ(bits, 0xAAAAAAAAu);
  EXPECT_EQ(manager->areaIndex(area(1)->id()), 1);
  EXPECT_EQ(manager->areaIdAt(2), 0u);
  EXPECT_EQ(manager->areaIdAt(-1), 0u);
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
  EXPECT_EQ(manager->areaState(ovn::crc32String("nowhere")), 0);
  step();  // two camps: a fight starts (status 9), strengths are reported
  EXPECT_EQ(manager->areaState(a), statusKinds(area(0)).back());

  manager->setAreaRatio(a, 0.6f, 0.3f);
  EXPECT_FLOAT_EQ(ally->hpRatio, 0.6f);
  EXPECT_FLOAT_EQ(foe->hpRatio, 0.3f);
  manager->setAreaRatio(ovn::crc32String("nowhere"), 0.1f, 0.1f);

  // Only a change of area enters or leaves one; 200100 either way.
  seen_.clear();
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

}  // namespace
}  // namespace vask::test

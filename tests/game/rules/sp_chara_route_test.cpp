// Special character routes: the path search against a breadth-first
// oracle, and the moves the route steps make.
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

// Checks the territory's path search and the route steps of special characters. The search tests
// call findPath and nearestArea directly on small link graphs, one of them against results worked
// out independently. The movement tests build areas, start the territory, send a route order
// through order(), advance time with step or steps, and then read the character's state and the
// messages seen. An order has to follow start(), since the character and the area ids it carries
// come from the running territory.
class SpCharaRouteTest : public TerritoryTest {
protected:
  // A route order for chara: kind, the go-to areas or the value, times.
  void order(const SpCharaInfo* chara, std::int32_t kind, std::initializer_list<std::int32_t> values,
             float own = 2.0f, float other = 2.0f) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(chara->charaId));
    data.intsB.push(kind);
    for (std::int32_t v : values) {
      // Kind 2 carries a plain value, which travels behind the kind in intsB; the other kinds name
      // go-to areas, which follow the character's id in the first list.
      if (kind == 2) {
        data.intsB.push(v);
      } else {
        data.pushInt(v);
      }
    }
    data.pushFloat(own);
    data.pushFloat(other);
    data.pushFloat(30.0f);
    message::sendMessage({territory::categoryOf(200013), 200013, 0}, message::ROUTE_LOCAL, false, std::move(data));
    deliver();
  }
  std::int32_t areaId(std::uint32_t index) const { return static_cast<std::int32_t>(area(index)->id()); }
};

// Shortest path length (areas) by breadth-first search; 0 when unreachable.
std::uint32_t oracle(const std::vector<std::vector<std::int32_t>>& links, std::int32_t from, std::int32_t to,
                     const std::vector<bool>& excluded) {
  // The target is tested before the search begins, so an excluded area is unreachable even from
  // itself, while an excluded start with another target is still searched from.
  if (excluded[static_cast<std::size_t>(to)]) return 0;
  std::vector<std::uint32_t> dist(links.size(), 0);
  std::deque<std::int32_t> open{from};
  // Distances count areas, not links, so the start has 1 and 0 stays free to mean not yet visited.
  // With links 0 -> 2 -> 3, area 3 gets 3.
  dist[static_cast<std::size_t>(from)] = 1;
  while (!open.empty()) {
    const std::int32_t at = open.front();
    open.pop_front();
    if (at == to) return dist[static_cast<std::size_t>(at)];
    for (std::int32_t next : links[static_cast<std::size_t>(at)]) {
      if (dist[static_cast<std::size_t>(next)] != 0 || excluded[static_cast<std::size_t>(next)]) continue;
      dist[static_cast<std::size_t>(next)] = dist[static_cast<std::size_t>(at)] + 1;
      open.push_back(next);
    }
  }
  return 0;
}

TEST_F(SpCharaRouteTest, PathSearchFindsTheShortestPathOfTheOracle) {
  std::mt19937 random(12345);
  for (const std::uint32_t areas : {2u, 6u, 13u, 20u}) {
    for (const double density : {0.08, 0.25, 1.0}) {
      // Each graph needs a fresh territory. The framework has already run SetUp once and will run
      // TearDown once more at the end, so the pair goes in this order.
      TearDown();
      SetUp();
      set_ = StageData();
      std::vector<std::vector<std::int32_t>> links(areas);
      std::vector<std::string> names;
      for (std::uint32_t i = 0; i < areas; ++i) names.push_back("area_" + std::to_string(i));
      std::bernoulli_distribution edge(density);
      for (std::uint32_t i = 0; i < areas; ++i) {
        // The size test comes before the draw, so a full list uses up no more random numbers. At
        // density 1.0 each area is linked to the lowest-numbered others until kMaxLinks or the
        // last area is reached.
        for (std::uint32_t j = 0; j < areas && links[i].size() < AreaData::kMaxLinks; ++j) {
          if (i != j && edge(random)) links[i].push_back(static_cast<std::int32_t>(j));
        }
        AreaData& record = addArea(names[i].c_str(), 2);
        std::copy(links[i].begin(), links[i].end(), record.neighbors);
      }
      TerritoryManager* manager = create();
      for (std::int32_t i = 0; i < 4 && manager->preparePhase() != TerritoryManager::kPhaseReady; ++i) step();
      ASSERT_EQ(manager->areaCount(), areas);
      std::vector<bool> excluded(areas, false);
      ovn::SimpleVector<std::int32_t> avoided;
      if (areas > 4) {
        // Area 3 is avoided in the graphs of 6 areas and more, as start and as target too, because
        // the loops below run over every pair.
        excluded[3] = true;
        avoided.push(static_cast<std::int32_t>(manager->areaAt(3)->id()));
      }
      for (std::uint32_t from = 0; from < areas; ++from) {
        for (std::uint32_t to = 0; to < areas; ++to) {
          TerritoryManager::AreaPath path;
          const bool found = manager->findPath(manager->areaAt(from)->id(), manager->areaAt(to)->id(), avoided, path);
          const std::uint32_t expected = oracle(links, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to),
                                                excluded);
          // Lengths are compared rather than the paths themselves, since several shortest paths
          // may exist. The assertion also guards the index reads below; from an allowed area to
          // itself the length is 1 and both ends are the same entry.
          ASSERT_EQ(path.length, expected) << areas << " areas, " << from << " -> " << to;
          ASSERT_EQ(found, expected != 0);
          if (!found) continue;
          EXPECT_EQ(path.index[0], from);
          EXPECT_EQ(path.index[path.length - 1], to);
          for (std::uint32_t k = 1; k < path.length; ++k) {
            const auto& out = links[path.index[k - 1]];
            EXPECT_NE(std::find(out.begin(), out.end(), path.index[k]), out.end());
          }
        }
      }
    }
  }
}

// Of the shortest paths the one through the first listed links; the
// nearest of several areas the first by index on ties; excluded areas are
// neither passed nor reached, the start excepted.
TEST_F(SpCharaRouteTest, TiesGoToTheFirstListedLinkAndTheFirstArea) {
  // Area 0 lists 2 before 1, which sets link order against index order; nothing links to area 4.
  addArea("tie_0", 2, 0, {2, 1});
  addArea("tie_1", 2, 0, {3});
  addArea("tie_2", 2, 0, {3});
  addArea("tie_3", 2, 0, {0});
  addArea("tie_4", 2, 0, {0});
  TerritoryManager* manager = start();
  const auto id = [&](std::uint32_t index) { return manager->areaAt(index)->id(); };
  const auto path = [&](std::uint32_t from, std::uint32_t to, const ovn::SimpleVector<std::int32_t>& avoided) {
    TerritoryManager::AreaPath found;
    manager->findPath(id(from), id(to), avoided, found);
    return std::vector<std::uint32_t>(found.index, found.index + found.length);
  };
  const auto excluding = [&](std::initializer_list<std::uint32_t> indexes) {
    ovn::SimpleVector<std::int32_t> out;
    for (std::uint32_t i : indexes) out.push(static_cast<std::int32_t>(id(i)));
    return out;
  };
  const ovn::SimpleVector<std::int32_t> none;
  EXPECT_EQ(path(0, 3, none), (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_EQ(path(0, 3, excluding({2})), (std::vector<std::uint32_t>{0, 1, 3}));
  EXPECT_EQ(path(3, 1, none), (std::vector<std::uint32_t>{3, 0, 1}));
  EXPECT_EQ(path(4, 3, excluding({4, 2})), (std::vector<std::uint32_t>{4, 0, 1, 3}));
  EXPECT_TRUE(path(4, 3, excluding({1, 2})).empty());
  EXPECT_TRUE(path(0, 4, none).empty());

  // Bit n of the mask stands for area n: 0b00110 offers 1 and 2, both one link away. Here the
  // lower index wins, although area 0 lists 2 first.
  EXPECT_EQ(manager->nearestArea(id(0), 0b00110, none), id(1));
  EXPECT_EQ(manager->nearestArea(id(0), 0b00110, excluding({1})), id(2));
  EXPECT_EQ(manager->nearestArea(id(0), 0b01001, none), id(0));
  // An excluded start no longer counts as its own nearest area, but the search still sets out from
  // it and finds 3.
  EXPECT_EQ(manager->nearestArea(id(0), 0b01001, excluding({0})), id(3));
  EXPECT_EQ(manager->nearestArea(id(4), 0b01000, excluding({4, 1})), id(3));
  EXPECT_EQ(manager->nearestArea(id(0), 0b10000, none), 0u);
  EXPECT_EQ(manager->nearestArea(id(4), 0b01000, excluding({1, 2})), 0u);
}

TEST_F(SpCharaRouteTest, GoToTheCurrentAreaRestsAndTriesAgain) {
  addArea("area_a", 2, 0, {1});
  addArea("area_b", 2, 0, {0});
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  chara->reset();
  // The first area is where the character already stands, so the first try leads nowhere and it
  // rests; the retry goes on to the second.
  order(chara, 0, {areaId(0), areaId(1)});
  step();
  EXPECT_EQ(chara->route.state, SpCharaRoute::kResting);
  EXPECT_TRUE(seen(200105).empty());
  // Side 2 runs at 0.7 of the game's time: 6.5 s are 4.55 s of rest.
  steps(65, 0.1f);
  EXPECT_EQ(chara->route.state, SpCharaRoute::kResting);
  EXPECT_EQ(chara->area, area(0));
  steps(10, 0.1f);  // past 5 s: the next step sets out
  ASSERT_FALSE(seen(200105).empty());
  EXPECT_EQ(seen(200105)[0].data.intsA.at(1), areaId(1));
  // The 4 s are 2.8 s of the character's time, enough for the 2 s journey but not for the 5 s rest
  // after it.
  steps(40, 0.1f);
  EXPECT_EQ(chara->area, area(1));
  EXPECT_TRUE(chara->isPresent());
  EXPECT_EQ(chara->route.state, SpCharaRoute::kResting);
}

TEST_F(SpCharaRouteTest, TravelTimeZeroArrivesAtOnceWithoutProgress) {
  addArea("area_a", 2, 0, {1});
  addArea("area_b", 2, 0, {0});
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  order(chara, 0, {areaId(1)}, 0.0f, 0.0f);
  step();
  step();
  EXPECT_EQ(seen(200105).size(), 1u);
  EXPECT_TRUE(seen(200106).empty());
  EXPECT_EQ(seen(200107).size(), 1u);
  step();
  EXPECT_EQ(chara->area, area(1));
  std::vector<std::int32_t> kinds;
  for (const messageData& m : seen(200097)) kinds.push_back(m.data.intsA.at(0));
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), SpCharaInfo::kEventHandedOver), kinds.end());
}

TEST_F(SpCharaRouteTest, TargetAreaZeroSendsTheCharacterAway) {
  addArea("area_a", 2, 0, {1});
  addArea("area_b", 2, 0, {0});
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  order(chara, 0, {0}, 1.0f, 1.0f);
  steps(20, 0.1f);
  EXPECT_TRUE(seen(200105).empty());
  EXPECT_TRUE(seen(200106).empty());
  for (const messageData& m : seen(200097)) EXPECT_NE(m.data.intsA.at(0), SpCharaInfo::kEventSetOut);
  EXPECT_TRUE(chara->withdrawn);
  EXPECT_FALSE(chara->isPresent());
  // The withdrawn character keeps its area pointer, so a non-null area does not mean that it is
  // present.
  EXPECT_EQ(chara->area, area(0));
}

TEST_F(SpCharaRouteTest, TwoCharactersNeverHeadForOneFreeArea) {
  addArea("area_a", 2, 0, {1, 2});
  addArea("area_b", 1, 0, {0});
  addArea("area_c", 1, 0, {0});
  start();
  SpCharaInfo* first = addChara(area(0), "first", 3, 2);
  SpCharaInfo* second = addChara(area(0), "second", 4, 2);
  // Kind 2 gives a value instead of areas, so the destination is left to the route step. The 10 s
  // journeys keep both characters under way when their destinations are compared.
  order(first, 2, {1}, 10.0f, 10.0f);
  order(second, 2, {1}, 10.0f, 10.0f);
  step();
  ASSERT_TRUE(first->route.isMoving());
  ASSERT_TRUE(second->route.isMoving());
  EXPECT_NE(first->route.destination, second->route.destination);
}

}  // namespace
}  // namespace vask::test

// The territory's answers to the mission scripts' questions: immediate
// answers, and waiting requests answered by the events that match them.
#include <vector>

#include "engine/core/name_id.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_post.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

// Asks the territory questions as messages and checks which are answered, and when. ask() sends a
// tagged request and delivers it, so immediate answers are visible on its return; a request that
// does not hold yet waits until a later event, such as a defeat, a fall in health or a placement,
// matches it. Answers carry the request's tag, and answered() lists the tags in order, which would
// also show a request answered twice.
class TerritoryAnswersTest : public TerritoryTest {
protected:
  // A request with its tag; delivered, with what it answers at once.
  void ask(std::int32_t code, std::int32_t tag, std::initializer_list<std::int32_t> ints,
           std::initializer_list<std::int32_t> second = {}, std::initializer_list<float> floats = {}) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (std::int32_t v : second) data.intsB.push(v);
    for (float v : floats) data.pushFloat(v);
    message::sendMessage({territory::categoryOf(code), code, tag}, message::ROUTE_LOCAL, false, std::move(data));
    deliver();
    // The second delivery brings in answers posted while the request was being handled.
    deliver();
  }
  // The tags of the answers of code seen so far.
  std::vector<std::int32_t> answered(std::int32_t code) const {
    std::vector<std::int32_t> tags;
    for (const messageData& m : seen(code)) tags.push_back(m.data.tag);
    return tags;
  }
  static std::int32_t id(const SpCharaInfo* chara) { return static_cast<std::int32_t>(chara->charaId); }
  // Stands for any area when given in a request's area field.
  static std::int32_t every() { return static_cast<std::int32_t>(ovn::crc32String("EVERYVALUE")); }
};

TEST_F(TerritoryAnswersTest, ImmediateAnswersTellOwnersAndCharacterFacts) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "enemy", 3, 2);
  ask(200114, 1, {static_cast<std::int32_t>(area(0)->id())}, {2});
  ask(200114, 2, {static_cast<std::int32_t>(area(0)->id())}, {1});
  ask(200136, 3, {id(chara), 1});
  ask(200136, 4, {id(chara), 2});
  ask(200136, 5, {12345, 0});  // unknown character
  std::vector<bool> results;
  // The two answer codes are read one after the other, so the list is grouped by code: two owner
  // answers, then three character answers. The unknown character gets false, not silence.
  for (const messageData& m : seen(200115)) results.push_back(m.data.bools.at(0) != 0);
  for (const messageData& m : seen(200137)) results.push_back(m.data.bools.at(0) != 0);
  EXPECT_EQ(results, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(TerritoryAnswersTest, HealthRequestIsAnsweredAtOnceOrAtTheFirstFallBelowIt) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "enemy", 3, 2);
  chara->setHpRatio(0.5f);
  ask(200146, 1, {id(chara)}, {}, {0.6f});
  // 0.5 is already below 0.6 but not 0.4, so tag 2 waits. The limit itself counts: 0.45 leaves the
  // request waiting and exactly 0.4 answers it.
  ask(200146, 2, {id(chara)}, {}, {0.4f});
  EXPECT_EQ(answered(200147), (std::vector<std::int32_t>{1}));
  chara->setHpRatio(0.45f);
  deliver();
  EXPECT_EQ(answered(200147), (std::vector<std::int32_t>{1}));
  chara->setHpRatio(0.4f);
  deliver();
  EXPECT_EQ(answered(200147), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(TerritoryAnswersTest, DefeatCountAndAnyDefeatRequests) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* first = addChara(area(0), "first", 3, 2);
  SpCharaInfo* second = addChara(area(0), "second", 4, 2);
  // A count of 0 is reached before anyone falls, so it is answered at once; a count of 2 waits for
  // both defeats.
  ask(200140, 1, {0});
  ask(200140, 2, {2});
  EXPECT_EQ(answered(200141), (std::vector<std::int32_t>{1}));
  ask(200124, 3, {0, 0});
  // A zero matches any character, so the first defeat answers tag 3; tag 4 waits for the second
  // character and tag 5 for number 99.
  ask(200124, 4, {0, id(second)});
  ask(200124, 5, {0, 0}, {99});  // another number
  first->defeat(false);
  deliver();
  EXPECT_EQ(answered(200125), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(answered(200141), (std::vector<std::int32_t>{1}));
  // Visible characters are not reported.
  second->visibility = 1;
  second->defeat(false);
  deliver();
  EXPECT_EQ(answered(200125), (std::vector<std::int32_t>{3}));
  // The unreported defeat still raises the count to 2, though tag 4, which names this very
  // character, stays unanswered.
  EXPECT_EQ(answered(200141), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(TerritoryAnswersTest, TogetherWithThePlayerInAnyArea) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  start();
  TerritoryPlayer* player = makePlayer(area(0)->id());
  player->setName("PLAYER");
  step();
  const auto playerId = static_cast<std::int32_t>(TerritoryManager::playerCharaId());
  // Without a player id the request would name nobody and the wait below would prove nothing.
  ASSERT_NE(playerId, 0);
  SpCharaInfo* chara = addChara(area(1), "enemy", 3, 2, false);
  ask(200120, 1, {playerId, id(chara), every()});
  EXPECT_TRUE(answered(200121).empty());
  TerritoryManager::instance()->place(area(0)->id(), chara->charaId, 0, false, 1.0f);
  deliver();
  EXPECT_EQ(answered(200121), (std::vector<std::int32_t>{1}));
  (void)player;
}

TEST_F(TerritoryAnswersTest, PresenceIsAnsweredAtOnceButTheOnceFormWaitsForAnArrival) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  start();
  SpCharaInfo* chara = addChara(area(1), "enemy", 3, 2, false);
  const auto a = static_cast<std::int32_t>(area(0)->id());
  const auto b = static_cast<std::int32_t>(area(1)->id());
  TerritoryManager::instance()->place(area(1)->id(), chara->charaId, 0, false, 1.0f);
  deliver();
  ask(200122, 1, {id(chara), b});  // already there: at once
  ask(200132, 2, {id(chara), b});  // the once form waits
  ask(200122, 3, {id(chara), a});
  ask(200132, 4, {id(chara), a});
  EXPECT_EQ(answered(200123), (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(answered(200133).empty());
  TerritoryManager::instance()->place(area(0)->id(), chara->charaId, 0, false, 1.0f);
  deliver();
  deliver();
  EXPECT_EQ(answered(200123), (std::vector<std::int32_t>{1, 3}));
  // Tag 2 stays open: the character came to area_b before the question and then left for area_a,
  // so no arrival in area_b followed.
  EXPECT_EQ(answered(200133), (std::vector<std::int32_t>{4}));
}

}  // namespace
}  // namespace vask::test

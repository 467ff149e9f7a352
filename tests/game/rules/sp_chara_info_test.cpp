// Special characters: health thresholds and the floor, the summoned
// variant, the attack timer, defeat reports and the message table.
#include "game/rules/sp_chara_info.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/rules/territory_post.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

// Drives special characters inside a small territory and checks them mostly through the messages
// they raise. A test builds its areas, calls start(), adds characters, then acts on them directly
// or through send(). deliver() hands out the queued messages and step() lets time pass. events()
// then reads back the 200097 messages of a single character, in order. Since seen_ keeps
// collecting, tests clear it just before the action whose events they compare.
class SpCharaInfoTest : public TerritoryTest {
protected:
  // The event kinds chara raised so far, in order.
  std::vector<std::int32_t> events(const SpCharaInfo* chara) const {
    std::vector<std::int32_t> kinds;
    // In a 200097 message the first integer is the event kind and the fourth is the id of the
    // character that raised it; events of other characters are skipped.
    for (const messageData& m : seen(200097)) {
      if (static_cast<std::uint32_t>(m.data.intsA.at(3)) == chara->charaId) kinds.push_back(m.data.intsA.at(0));
    }
    return kinds;
  }
  // A message for chara with its id first, delivered through the manager.
  void send(std::int32_t code, const SpCharaInfo* chara, appendData data = {}) {
    appendData full;
    full.pushInt(static_cast<std::int32_t>(chara->charaId));
    // The id takes index 0, so the caller's integers each move up by one, while intsB, floats and
    // bools keep their positions.
    for (std::uint32_t i = 0; i < data.intsA.size(); ++i) full.pushInt(data.intsA.at(i));
    full.intsB = data.intsB;
    full.floats = data.floats;
    full.bools = data.bools;
    message::sendMessage({territory::categoryOf(code), code, 0}, message::ROUTE_LOCAL, false, std::move(full));
    deliver();
    deliver();
  }
};

TEST_F(SpCharaInfoTest, ThresholdsAreVisitedInOrderAndAnEqualRatioRaisesNothing) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  struct Case {
    float from, to;
    std::vector<std::int32_t> kinds;
  };
  // Falling raises 0, 1 and 2, rising raises 4 and 5, and 22 closes each change. Kind 2 comes at
  // 0.25 but not at 0.3, so its threshold lies between those two.
  const Case cases[] = {
      {0.8f, 0.3f, {0, 1, 22}},
      {0.2f, 0.5f, {4, 5, 22}},
      {0.5f, 0.5f, {}},
      {1.0f, 0.25f, {0, 1, 2, 22}},
  };
  for (const Case& c : cases) {
    // Both ratios are set directly, so the starting point raises no events itself and setHpRatio
    // sees only the move from c.from to c.to.
    chara->previousRatio = c.from;
    chara->hpRatio = c.from;
    seen_.clear();
    chara->setHpRatio(c.to);
    deliver();
    EXPECT_EQ(events(chara), c.kinds) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(chara->previousRatio, c.to);
  }
}

TEST_F(SpCharaInfoTest, RatioBelowTheFloorStoresTheFloor) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  chara->floorRatio = 0.5f;
  chara->setHpRatio(0.3f);
  EXPECT_FLOAT_EQ(chara->hpRatio, 0.5f);
}

TEST_F(SpCharaInfoTest, SummonedCharacterIsNeverControllableAndFallsWithItsArea) {
  addArea("area_a", 2);
  start();
  // The area is handed this object and the test doesn't delete it afterwards.
  auto* summon = new ("SummonSpCharaInfo") SummonSpCharaInfo("summon");
  summon->setup("summon", 3, 2, false, 0.0f);
  area(0)->addCharacter(summon);
  summon->aliveCount = 1;
  EXPECT_FALSE(summon->isControllable());
  // With camp 2 on both sides the summon stays; with 2 and 1 it leaves and also counts as
  // defeated.
  summon->onOwnerChanged(2, 2);
  EXPECT_TRUE(summon->isPresent());
  summon->onOwnerChanged(2, 1);
  EXPECT_FALSE(summon->isPresent());
  EXPECT_TRUE(summon->defeated);
}

TEST_F(SpCharaInfoTest, DefeatReportsItsModeAndCountsOnlySideTwoNonOtherKinds) {
  addArea("area_a", 2);
  TerritoryManager* manager = start();
  struct Case {
    std::int32_t number, camp, mode, event;
    std::int32_t countedKind;  // -1: no counter grows
  };
  // The event is 9 plus the mode: 1 gives 10, 2 gives 11, and 7 falls back to 0 and gives 9. The
  // last two cases grow no counter for different reasons: 500 because of its kind, 4 because of
  // its camp.
  const Case cases[] = {
      {3, 2, 1, 10, 0},
      {291, 2, 7, 9, 1},  // a mode outside 0-2 reports as 0
      {500, 2, 2, 11, -1},
      {4, 1, 0, 9, -1},
  };
  for (const Case& c : cases) {
    SpCharaInfo* chara = addChara(area(0), "fighter", c.number, c.camp);
    chara->defeatMode = c.mode;
    std::int32_t before[5];
    // The manager is shared by all cases and its counters carry over, so each case compares growth
    // against this snapshot instead of absolute values.
    for (std::int32_t k = 0; k < 5; ++k) before[k] = manager->defeatCount(k);
    seen_.clear();
    chara->defeat(false);
    deliver();
    const std::vector<std::int32_t> kinds = events(chara);
    ASSERT_FALSE(kinds.empty());
    // Only the last event is compared, because a defeat can raise others first, such as 24 when an
    // attack timer is running.
    EXPECT_EQ(kinds.back(), c.event) << c.number;
    EXPECT_EQ(chara->defeatMode, 0);
    for (std::int32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(manager->defeatCount(k), before[k] + (k == c.countedKind ? 1 : 0)) << c.number << " kind " << k;
    }
    seen_.clear();
    chara->defeat(false);  // absent: nothing
    deliver();
    EXPECT_TRUE(events(chara).empty());
  }
}

TEST_F(SpCharaInfoTest, AttackTimerNeedsAFiniteIntervalFiresOnItsAnswerAndStopsOnDefeat) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  // NaN and positive infinity need their own cases: NaN compares false with everything, so a plain
  // "<= 0" test would let it through, and infinity passes as a positive number.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    appendData data;
    data.pushInt(2);
    data.pushFloat(0.3f);
    data.pushFloat(bad);
    send(200065, chara, data);
    EXPECT_FALSE(chara->attackTimer.active) << bad;
  }
  appendData target;
  target.pushInt(77);
  send(200064, chara, target);
  appendData start;
  start.pushInt(2);
  start.pushFloat(0.3f);
  start.pushFloat(1.0f);
  send(200065, chara, start);
  ASSERT_TRUE(chara->attackTimer.active);
  seen_.clear();
  // Twenty steps of 0.1 cover twice the interval of 1.0, yet a single 23 is expected. The attack
  // itself comes only after the answer sent below.
  steps(20, 0.1f);
  EXPECT_EQ(events(chara), (std::vector<std::int32_t>{23}));
  // Built by hand because the answer has the event's layout, kind first and character id fourth,
  // whereas send() would put the id first.
  appendData answer;
  answer.pushInt(23);
  answer.pushInt(0);
  answer.pushInt(0);
  answer.pushInt(static_cast<std::int32_t>(chara->charaId));
  message::sendMessage({territory::categoryOf(200098), 200098, 0}, message::ROUTE_LOCAL, false, answer);
  deliver();
  deliver();
  std::vector<messageData> attacks;
  for (const messageData& m : seen(200052)) {
    if (m.data.tag == 0) attacks.push_back(m);
  }
  ASSERT_EQ(attacks.size(), 1u);
  // The target comes from the 200064 message; the 2 and the 0.3 are carried over from the 200065
  // message that started the timer.
  EXPECT_EQ(attacks[0].data.intsA.at(0), 77);
  EXPECT_EQ(attacks[0].data.intsB.at(1), 2);
  EXPECT_FLOAT_EQ(attacks[0].data.floats.at(0), 0.3f);
  seen_.clear();
  chara->defeat(false);
  deliver();
  // The running timer reports its stop (24) before the defeat itself (9).
  EXPECT_EQ(events(chara), (std::vector<std::int32_t>{24, 9}));
  EXPECT_FALSE(chara->attackTimer.active);
}

// Another character's defeat (of any mode) or withdrawal takes it off the
// attack's targets; the other kinds of the event leave them alone.
TEST_F(SpCharaInfoTest, AnotherCharactersDefeatOrWithdrawalEndsItsTargeting) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  struct Case {
    std::int32_t kind;
    bool dropped;
  };
  // 9 to 11 are the defeats of modes 0 to 2 and 21 is the withdrawal; 8 and 12 probe both edges of
  // the defeat range.
  const Case cases[] = {{9, true}, {10, true}, {11, true}, {21, true}, {8, false}, {12, false}, {22, false}};
  for (const Case& c : cases) {
    chara->attackTimer.targets.clear();
    for (const std::int32_t target : {77, 78}) {
      appendData data;
      data.pushInt(target);
      send(200064, chara, data);
    }
    appendData event;
    event.pushInt(c.kind);
    event.pushInt(0);
    event.pushInt(0);
    event.pushInt(77);
    message::sendMessage({territory::categoryOf(200097), 200097, 0}, message::ROUTE_LOCAL, false, event);
    deliver();
    ASSERT_EQ(chara->attackTimer.targets.count(), c.dropped ? 1u : 2u) << c.kind;
    // The list keeps its order: 78 moves to index 0 once 77 is dropped, and otherwise stays at
    // index 1.
    EXPECT_EQ(chara->attackTimer.targets[c.dropped ? 0 : 1], 78) << c.kind;
  }
}

TEST_F(SpCharaInfoTest, MessagesVanishRespawnAndSetTheFloorWithItsMode) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "hero", 3, 2);
  send(200028, chara);
  EXPECT_FALSE(chara->isPresent());
  EXPECT_EQ(seen(80022).size(), 1u);
  chara->respawnPending = true;
  send(200027, chara);
  EXPECT_TRUE(chara->isPresent());
  EXPECT_FALSE(chara->respawnPending);
  EXPECT_EQ(seen(80023).size(), 1u);

  appendData floor;
  floor.pushInt(1);
  floor.pushFloat(0.4f);
  send(200063, chara, floor);
  EXPECT_EQ(chara->defeatMode, 1);
  EXPECT_FLOAT_EQ(chara->floorRatio, 0.4f);
  // 0.2 lies below the floor, so 0.4 is stored and the next step finds the ratio exactly at the
  // floor.
  chara->setHpRatio(0.2f);
  seen_.clear();
  step();  // at the floor with mode 1: the actor leaves, the character is defeated
  EXPECT_EQ(seen(180019).size(), 1u);
  EXPECT_TRUE(chara->defeated);
  EXPECT_FLOAT_EQ(chara->floorRatio, 0.0f);

  appendData mode;
  mode.intsB.push(-5);
  send(200025, chara, mode);
  // A negative mode such as -5 is stored as -1.
  EXPECT_EQ(chara->behaviour.mode, -1);

  // Its camp in its area takes the ratio.
  SpCharaInfo* mate = addChara(area(0), "mate", 4, 2);
  appendData ratio;
  ratio.pushFloat(0.6f);
  send(200156, mate, ratio);
  EXPECT_FLOAT_EQ(mate->hpRatio, 0.6f);
}

TEST_F(SpCharaInfoTest, AnIntruderStartsTakingTheAreaAndMeetsItsFightWhenOneRuns) {
  addArea("area_a", 1);
  start();
  SpCharaInfo* guard = addChara(area(0), "guard", 2, 1);
  SpCharaInfo* home = addChara(area(0), "home", 4, 1, false);
  // The last argument keeps the character from appearing yet, so that appearNow() below raises its
  // events under observation.
  SpCharaInfo* raider = addChara(area(0), "raider", 3, 2, false);
  SpCharaInfo* escort = addChara(area(0), "escort", 5, 2, false);
  escort->escort.targetId = guard->charaId;

  // Its own camp's area without a fight: neither 16 nor 17.
  home->appearNow(false);
  deliver();
  EXPECT_EQ(events(home), (std::vector<std::int32_t>{15, 7}));

  raider->appearNow(false);
  deliver();
  // One 15 comes for each character already present: one for home, two for raider, three for
  // escort. There is no 16 here, as the fight only starts in the step below.
  EXPECT_EQ(events(raider), (std::vector<std::int32_t>{15, 15, 17, 7}));
  const std::vector<messageData> raised = seen(200097);
  // 7 is raised last, so 17 is the next to last message. Its fifth integer names a character of
  // the other camp, and either of the two present will do.
  const messageData& starts = raised[raised.size() - 2];
  EXPECT_EQ(starts.data.intsA.at(0), 17);
  const auto other = static_cast<std::uint32_t>(starts.data.intsA.at(4));
  EXPECT_TRUE(other == guard->charaId || other == home->charaId);

  // Two camps present: the area's fight runs, and the next intruder (an
  // escort, which never takes the area) is told so before it starts taking.
  step();
  ASSERT_TRUE(area(0)->isFightRunning());
  seen_.clear();
  escort->appearNow(false);
  deliver();
  EXPECT_EQ(events(escort), (std::vector<std::int32_t>{15, 15, 15, 16, 17, 7}));
}

TEST_F(SpCharaInfoTest, SightingNeedsThePlayerInPlayAndCountsOnce) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  start();
  TerritoryPlayer* player = makePlayer(area(0)->id());
  step();
  SpCharaInfo* seenOne = addChara(area(0), "seen", 3, 2, false);
  SpCharaInfo* hidden = addChara(area(0), "hidden", 4, 2, false);
  SpCharaInfo* away = addChara(area(1), "away", 5, 2, false);
  hidden->sightingSuppressed = true;

  // Out of play (neither present nor controllable), nobody is sighted on
  // appearing, and only a forced sighting counts.
  seenOne->appearNow(false);
  EXPECT_FALSE(seenOne->seenByPlayer);
  EXPECT_FALSE(seenOne->firstSighting(false));
  EXPECT_TRUE(seenOne->firstSighting(true));
  EXPECT_TRUE(seenOne->seenByPlayer);
  // Even a forced sighting counts only once.
  EXPECT_FALSE(seenOne->firstSighting(true));

  player->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
  hidden->appearNow(false);
  away->appearNow(false);
  EXPECT_FALSE(hidden->seenByPlayer);
  // Suppression outweighs the forced sighting that worked for seenOne.
  EXPECT_FALSE(hidden->firstSighting(true));
  EXPECT_FALSE(away->seenByPlayer);
  EXPECT_FALSE(away->firstSighting(false));
  SpCharaInfo* late = addChara(area(0), "late", 6, 2, false);
  late->appearNow(false);
  EXPECT_TRUE(late->seenByPlayer);
  // Appearing before the player sets seenByPlayer but doesn't use up the first sighting, so this
  // call still returns true.
  EXPECT_TRUE(late->firstSighting(false));
}

TEST_F(SpCharaInfoTest, ActiveInItsAreaWhenRevivedAlwaysActiveOrItsGaugeCountsFull) {
  addArea("area_a", 1);
  addArea("area_b", 2, 1);  // a gauge of one step, not full
  start();
  auto* loose = new ("SpCharaInfo") SpCharaInfo("loose");
  loose->alwaysActive = true;
  // Without an area even alwaysActive doesn't help. This object was never added to one, so the
  // test deletes it itself.
  EXPECT_FALSE(loose->isActiveInArea());
  delete loose;
  SpCharaInfo* ally = addChara(area(0), "ally", 3, 1);
  SpCharaInfo* foe = addChara(area(1), "foe", 4, 2);
  EXPECT_TRUE(ally->isActiveInArea());
  EXPECT_FALSE(foe->isActiveInArea());
  foe->alwaysActive = true;
  EXPECT_TRUE(foe->isActiveInArea());
  // Cleared again so that the next result rests on revived alone.
  foe->alwaysActive = false;
  foe->revived = true;
  EXPECT_TRUE(foe->isActiveInArea());
}

}  // namespace
}  // namespace vask::test

// The main areas: strength notices, the fight of the camps away from the
// player, the capture gauge, the time bomb, the remote attack's interval and
// the player entering and leaving.
#include "game/rules/territory_main_area.h"

#include <cmath>
#include <limits>

#include "tests/game/rules/territory_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

using TerritoryAreaTest = TerritoryTest;

appendData areaPayload(const MainAreaInfo* of) {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(of->id()));
  return data;
}

TEST_F(TerritoryAreaTest, StrengthFallingThroughBothThresholdsSendsThreeFourThenEleven) {
  addArea("area_a", 2);
  start();
  SpCharaInfo* enemy = addChara(area(0), "enemy", 3, 2);
  enemy->hpRatio = 0.8f;
  step();
  EXPECT_FLOAT_EQ(area(0)->ownerStrength(), 0.8f);
  seen_.clear();
  enemy->hpRatio = 0.4f;
  step();
  EXPECT_EQ(statusKinds(area(0)), (std::vector<std::int32_t>{3, 4, 11}));
  seen_.clear();
  enemy->hpRatio = 0.5f;  // rising: only the change
  step();
  EXPECT_EQ(statusKinds(area(0)), (std::vector<std::int32_t>{11}));
}

// One side-1 and one side-2 fighter: the leader (highest behaviour mode)
// sets the pace, a hit a second of its camp's time; held and uncontrolled
// characters are never hit.
TEST_F(TerritoryAreaTest, FightAwayFromThePlayerHitsOncePerSecondOfTheLeadersCamp) {
  struct Case {
    std::int32_t sideTwoNumber;  // a hero (mode 6, leads) or a shadow hero (mode 3)
    float frames;                // frames of 0.1 s for seven hits
  };
  for (const Case& c : {Case{3, 95}, Case{291, 65}}) {
    addArea("area_a", 2);
    start();
    SpCharaInfo* ally = addChara(area(0), "ally", 1, 1);
    SpCharaInfo* held = addChara(area(0), "held", 2, 1);
    held->held = true;
    SpCharaInfo* still = addChara(area(0), "still", 4, 1);
    still->behaviour.mode = -1;  // uncontrolled
    SpCharaInfo* enemy = addChara(area(0), "enemy", c.sideTwoNumber, 2);
    enemy->reset();
    ally->decayTarget = -100.0f;
    enemy->decayTarget = -100.0f;
    ally->floorRatio = enemy->floorRatio = -100.0f;  // never defeated here
    std::int32_t hitsOnAlly = 0;
    std::int32_t hitsOnEnemy = 0;
    float allyBefore = ally->hpRatio;
    float enemyBefore = enemy->hpRatio;
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(c.frames); ++f) {
      step(0.1f);
      hitsOnAlly += ally->hpRatio < allyBefore ? 1 : 0;
      hitsOnEnemy += enemy->hpRatio < enemyBefore ? 1 : 0;
      allyBefore = ally->hpRatio;
      enemyBefore = enemy->hpRatio;
    }
    const bool enemyLeads = c.sideTwoNumber == 3;
    EXPECT_EQ(enemyLeads ? hitsOnAlly : hitsOnEnemy, 7) << c.sideTwoNumber;
    EXPECT_EQ(enemyLeads ? hitsOnEnemy : hitsOnAlly, 0) << c.sideTwoNumber;
    EXPECT_EQ(held->hpRatio, 1.0f);
    EXPECT_EQ(still->hpRatio, 1.0f);
    EXPECT_TRUE(area(0)->isFightRunning());
    EXPECT_EQ(area(0)->fightLeaderId(), enemyLeads ? enemy->charaId : ally->charaId);
    const std::vector<std::int32_t> kinds = statusKinds(area(0));
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), enemyLeads ? 10 : 9), kinds.end());
    // The fight ends with the last opponent: kind 8.
    (enemyLeads ? ally : enemy)->defeat(false);
    step(0.1f);
    EXPECT_FALSE(area(0)->isFightRunning());
    const std::vector<std::int32_t> after = statusKinds(area(0));
    EXPECT_EQ(std::count(after.begin(), after.end(), area_status::kFightEnded), 1);
    root_.destroyChildren();
    set_ = StageData();
    seen_.clear();
  }
}

TEST_F(TerritoryAreaTest, GaugePointsStopAtTheCapAndWaitOnAMachineThatDoesNotDecide) {
  addArea("area_a", 2);
  start();
  auto give = [&](std::int32_t points) {
    appendData data = areaPayload(area(0));
    data.intsB.push(points);
    post(1024, 200002, 0, data);
    step();
  };
  give(99999990);
  give(20);
  EXPECT_EQ(area(0)->gauge().value, MainAreaInfo::kGaugeCap);
  give(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(area(0)->gauge().value, MainAreaInfo::kGaugeCap);
  give(std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(area(0)->gauge().value, 0);
  root_.destroyChildren();

  ovn::test::PeerSimulator peers(1, 0, {0, 1});
  start(0, true, false);
  give(50);
  EXPECT_EQ(area(0)->gauge().value, 0);
  EXPECT_EQ(area(0)->gauge().pendingValue, 50);
}

TEST_F(TerritoryAreaTest, TimeBombWaitsWhileThePlayerIsInTheArea) {
  addArea("area_a", 2);
  addArea("area_b", 1);
  start();
  SpCharaInfo* enemy = addChara(area(0), "enemy", 3, 2);
  TerritoryPlayer* player = makePlayer(area(0)->id());
  step();
  EXPECT_TRUE(area(0)->isPlayerInArea());
  appendData bomb = areaPayload(area(0));
  bomb.pushInt(0);   // no character to place
  bomb.pushInt(77);  // bomb id
  bomb.pushFloat(1.0f);
  post(1024, 200152, 0, bomb);
  steps(20, 0.1f);
  EXPECT_TRUE(area(0)->bomb().armed);
  EXPECT_TRUE(enemy->isPresent());
  player->setArea(static_cast<std::int32_t>(area(1)->id()), 1);
  step(0.1f);
  EXPECT_FALSE(area(0)->isPlayerInArea());
  steps(8, 0.1f);  // its second starts when the player has left
  EXPECT_TRUE(area(0)->bomb().armed);
  steps(3, 0.1f);
  EXPECT_FALSE(area(0)->bomb().armed);
  EXPECT_FALSE(enemy->isPresent());  // the owner's camp lost its health
  const std::vector<messageData> ended = seen(200153);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].data.intsA.at(0), 77);
  EXPECT_EQ(ended[0].data.bools.at(0), 1);
  // Entering and leaving were announced with the gauge report.
  EXPECT_EQ(seen(200112).size(), 2u);  // area_a, then area_b
  EXPECT_EQ(seen(200113).size(), 1u);
  EXPECT_FALSE(seen(200108).empty());
  const std::vector<std::int32_t> kinds = statusKinds(area(0));
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), area_status::kPlayerEntered), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), area_status::kPlayerLeft), kinds.end());
}

TEST_F(TerritoryAreaTest, RemoteAttackStartsOnlyWithAnIntervalThatWaits) {
  addArea("area_a", 2);
  start();
  for (float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
    appendData attack = areaPayload(area(0));
    attack.pushInt(3);
    attack.pushFloat(0.2f);
    attack.pushFloat(interval);
    post(1024, 200067, 0, attack);
    step();
    EXPECT_FALSE(area(0)->remoteAttack().active) << interval;
  }
  appendData attack = areaPayload(area(0));
  attack.pushInt(3);
  attack.pushFloat(0.2f);
  attack.pushFloat(2.0f);
  post(1024, 200067, 0, attack);
  steps(10, 0.5f);
  EXPECT_TRUE(area(0)->remoteAttack().active);
  // Due once (kind 13), then it waits for its firing.
  const std::vector<std::int32_t> kinds = statusKinds(area(0));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), area_status::kRemoteAttackDue), 1);
}

}  // namespace
}  // namespace vask::test

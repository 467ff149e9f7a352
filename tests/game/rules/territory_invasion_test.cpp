// Invasions and the area blow: a camp wiped out asks the deciding machine
// for a result, the result turns the area over (after the blow when the
// player is near), an unchangeable area keeps its owner; the area invasion
// effect's effect, shake, sound, report and reply.
#include "game/rules/territory_invasion.h"

#include "engine/core/name_id.h"
#include "game/rules/area_invasion_effect.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/sound/sound_manager.h"
#include "tests/game/rules/territory_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

using TerritoryInvasionTest = TerritoryTest;

std::vector<messageData> resultsFor(const std::vector<messageData>& results, const MainAreaInfo* of) {
  std::vector<messageData> out;
  for (const messageData& m : results) {
    if (static_cast<std::uint32_t>(m.data.tag) == of->id()) out.push_back(m);
  }
  return out;
}

TEST_F(TerritoryInvasionTest, LastSideOneDefenderDefeatedTurnsTheAreaOverAtOnceAwayFromThePlayer) {
  addArea("area_a", 1, 0, {1});
  addArea("area_b", 2, 0, {0});  // both camps empty: never decided
  addArea("area_c", 2);
  start(1);  // team index 1: the record's side 2 is side 1 here
  SpCharaInfo* guard = addChara(area(1), "guard", 1, 1);
  step();
  guard->defeat(false);
  step();
  std::vector<messageData> results = resultsFor(seen(200008), area(1));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].data.intsB.at(0), 1);  // ownTeamIndex
  EXPECT_EQ(results[0].data.intsB.at(1), 2);
  EXPECT_EQ(results[0].data.routing, message::ROUTE_LOCAL_AND_HOST);
  step();
  EXPECT_EQ(area(1)->getOwner(), 2);
  EXPECT_TRUE(seen(200020).empty());  // the player is neither in it nor next to it
  EXPECT_FALSE(area(1)->isInvasionBusy());
  std::vector<std::int32_t> kinds = statusKinds(area(1));
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), area_status::kOwnerChanged), kinds.end());
  // Its neighbour, not owned by 1, sees an owner change to its own side.
  EXPECT_EQ(area(0)->rank(), 1);
  EXPECT_TRUE(resultsFor(seen(200008), area(0)).empty());
  EXPECT_EQ(seen(200008).size(), 1u);
}

TEST_F(TerritoryInvasionTest, PlayerNextToTheAreaWaitsForTheBlow) {
  addArea("area_a", 1, 0, {1});
  addArea("area_b", 2, 0, {0});
  start();
  SpCharaInfo* guard = addChara(area(0), "guard", 1, 1);
  makePlayer(area(1)->id());
  step();
  guard->defeat(false);
  steps(3);
  const std::vector<messageData> blows = seen(200020);
  ASSERT_EQ(blows.size(), 1u);
  EXPECT_EQ(blows[0].data.tag, static_cast<std::int32_t>(area(0)->id()));
  EXPECT_EQ(blows[0].data.intsA.at(0), static_cast<std::int32_t>(area(0)->id()));
  EXPECT_EQ(blows[0].data.intsB.at(0), 2);  // result
  EXPECT_EQ(blows[0].data.intsB.at(1), 1);  // owner
  EXPECT_EQ(blows[0].data.intsB.at(2), 0);  // the owner's team index
  EXPECT_EQ(blows[0].data.bools.at(0), 0);  // the player is next to it, not in it
  EXPECT_EQ(area(0)->getOwner(), 1);
  EXPECT_TRUE(area(0)->isInvasionBusy());
  post(1024, 200021, 99);  // another area's blow
  steps(2);
  EXPECT_EQ(area(0)->getOwner(), 1);
  post(1024, 200021, static_cast<std::int32_t>(area(0)->id()));
  steps(2);
  EXPECT_EQ(area(0)->getOwner(), 2);
  EXPECT_EQ(seen(200008).size(), 1u);
}

TEST_F(TerritoryInvasionTest, UnchangeableAreaKeepsItsOwnerAndStaysBusy) {
  addArea("area_a", 1);
  addArea("area_b", 2);
  set_.areas[0].areaChangeableSideFlag_ = false;
  start();
  SpCharaInfo* guard = addChara(area(0), "guard", 1, 1);
  step();
  guard->defeat(false);
  steps(3);
  EXPECT_EQ(area(0)->getOwner(), 1);
  EXPECT_TRUE(area(0)->isInvasionBusy());
  EXPECT_EQ(area(0)->effectiveOwner(), 2);
  // A second wipe-out asks nothing more.
  guard->aliveCount = 1;
  step();
  guard->defeat(false);
  steps(3);
  EXPECT_EQ(seen(200008).size(), 1u);
  EXPECT_EQ(area(0)->getOwner(), 1);
}

TEST_F(TerritoryInvasionTest, OnlyTheHostDecidesAndOnlyItsResultsCount) {
  ovn::test::PeerSimulator peers(1, 0, {0, 1, 2});
  addArea("area_a", 1);
  addArea("area_b", 2);
  start(0, true, false);
  SpCharaInfo* guard = addChara(area(0), "guard", 1, 1);
  step();
  guard->defeat(false);
  steps(2);
  EXPECT_TRUE(seen(200008).empty());  // a client asks nothing
  appendData result;
  result.intsB.push(1);  // the host's team index: side 1 there is side 2 here
  result.intsB.push(1);
  peers.inject(2, {1024, 200008, static_cast<std::int32_t>(area(0)->id())}, result);
  steps(2);
  EXPECT_EQ(area(0)->getOwner(), 1);
  peers.inject(0, {1024, 200008, static_cast<std::int32_t>(area(0)->id())}, result);
  steps(2);
  EXPECT_EQ(area(0)->getOwner(), 2);
}

// ---- The area invasion effect ----

class AreaInvasionEffectTest : public TerritoryTest {
protected:
  void SetUp() override {
    TerritoryTest::SetUp();
    SoundManager::createInstance(&root_);
  }
  // Asks for the blow of area 5 and counts the frames to its reply.
  std::int32_t blow(std::int32_t resultSide, std::int32_t owner, std::int32_t teamIndex, bool withByte, bool inArea) {
    appendData request;
    request.pushInt(5);
    request.intsB.push(resultSide);
    request.intsB.push(owner);
    request.intsB.push(teamIndex);
    if (withByte) request.pushBool(inArea);
    post(1024, MessageControlAreaInvasionEffect::kRequest, 3, request);
    for (std::int32_t frames = 1; frames <= 60; ++frames) {
      step(0.125f);
      if (!seen(MessageControlAreaInvasionEffect::kReply).empty()) return frames;
    }
    return -1;
  }
};

TEST_F(AreaInvasionEffectTest, EffectNamesByWhereThePlayerIsAndWhoWon) {
  EXPECT_STREQ(AreaBlowEffect::effectName(1, false), "xg_com_091_41");
  EXPECT_STREQ(AreaBlowEffect::effectName(2, false), "xg_com_091_40");
  EXPECT_STREQ(AreaBlowEffect::effectName(1, true), "xg_com_091_45");
  EXPECT_STREQ(AreaBlowEffect::effectName(3, true), "xg_com_091_44");

  auto* effect = new ("MessageControlAreaInvasionEffect") MessageControlAreaInvasionEffect(&root_);
  EXPECT_EQ(blow(1, 1, 0, false, false), 8);  // one second of task time
  EXPECT_TRUE(effect->isPlayerAway());         // no byte: the player is away
  EXPECT_EQ(seen(MessageControlAreaInvasionEffect::kReply)[0].data.tag, 3);
  seen_.clear();
  blow(2, 1, 0, true, true);
  EXPECT_FALSE(effect->isPlayerAway());
}

TEST_F(AreaInvasionEffectTest, HoldingASideOneAreaReportsTheOtherTeamShakesAndBlasts) {
  TerritoryPlayer* player = makePlayer(0);
  new ("MessageControlAreaInvasionEffect") MessageControlAreaInvasionEffect(&root_);
  EXPECT_EQ(blow(1, 1, 0, true, true), 8);
  std::vector<messageData> reports = seen(MessageControlAreaInvasionEffect::kCodeReport);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].category, 16);
  EXPECT_EQ(reports[0].data.intsA.at(0), 5);
  EXPECT_EQ(reports[0].data.intsA.at(1), 1);
  EXPECT_EQ(reports[0].data.bools.at(0), 0);
  const CameraShake& shake = player->camera->shake();
  EXPECT_TRUE(shake.running);
  EXPECT_FLOAT_EQ(shake.amplitude, 4.5f);
  EXPECT_FLOAT_EQ(shake.frequency[0], 0.0f);
  EXPECT_FLOAT_EQ(shake.frequency[1], 42.0f);
  EXPECT_FLOAT_EQ(shake.duration, 0.7f);
  EXPECT_EQ(shake.flags, 1);
  const SoundManager::CueRequest sound = SoundManager::getInstance()->lastRequest();
  EXPECT_EQ(sound.sheet, SoundManager::kStageSheet);
  EXPECT_EQ(sound.cueId, ovn::crc32String("STG_REDIM_BLAST"));
  EXPECT_FALSE(sound.hasPosition);
  EXPECT_FLOAT_EQ(sound.volume, 1.0f);

  // Taken from side 1 (team 1): the owner's team lost, byte 1.
  seen_.clear();
  blow(2, 1, 1, true, false);
  reports = seen(MessageControlAreaInvasionEffect::kCodeReport);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].data.intsA.at(1), 1);
  EXPECT_EQ(reports[0].data.bools.at(0), 1);
}

// The blow work of the stage rules answers 200020 through the effect: the
// reply 200021 follows 200022 and 200023.
TEST_F(AreaInvasionEffectTest, TheBlowWorkIsServedByTheEffect) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  new ("MessageControlTerritoryAreaBlowWork") MessageControlTerritoryAreaBlowWork(&root_);
  new ("MessageControlAreaInvasionEffect") MessageControlAreaInvasionEffect(&root_);
  appendData request;
  request.pushInt(5);
  request.intsB.push(2);
  request.intsB.push(1);
  request.intsB.push(0);
  request.pushBool(true);
  post(1024, territory_area_blow::kRequest, 8, request);
  steps(15, 0.1f);
  ASSERT_EQ(seen(territory_area_blow::kBlow).size(), 1u);
  ASSERT_EQ(seen(territory_area_blow::kBlowDone).size(), 1u);
  const std::vector<messageData> replies = seen(territory_area_blow::kReply);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].data.tag, 8);
}

}  // namespace
}  // namespace vask::test

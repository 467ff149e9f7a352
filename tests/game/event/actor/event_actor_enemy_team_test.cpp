// The enemy team actor: its members spawned at the second set-up, their
// variant, the scatter and ground snap, the camp colour and their removal
// with the actor.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actor/actor_geometry.h"
#include "game/actor/actor_mob.h"
#include "game/database/minion_param.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/actor/event_actor_enemy_team.h"
#include "game/event/actor/event_actor_factory.h"
#include "tests/game/event/actor/event_actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Fixture for the team tests. The enemy manager must exist under root_ before a team's first
// set-up, because without it the member slots stay null.
class EventActorEnemyTeamTest : public EventActorFixture {
protected:
  void SetUp() override {
    EventActorFixture::SetUp();
    ASSERT_NE(EnemyManager::create(root_), nullptr);
  }
  void TearDown() override {
    // The height source outlives a single test, so it is cleared here to keep one test's ground
    // out of the next.
    setAreaHeightSource(nullptr);
    EventActorFixture::TearDown();
  }
  // A team of count members, spawned and each member set up.
  EventActorEnemyTeam* team(std::int32_t count, const char* name = "TEAM") {
    auto* actor = static_cast<EventActorEnemyTeam*>(factory_.create(EventActorEnemyTeam::kKind, name, 0, 0));
    actor->setMemberCount(count);
    // The first set-up only spawns the members. Each is then set up by hand, and the team is
    // returned not yet ready: the caller has to call setup() once more.
    EXPECT_FALSE(actor->setup());
    for (std::uint32_t i = 0; i < actor->memberSlots(); ++i) {
      // A slot is null when its member could not be made.
      if (auto* mob = static_cast<ActorSimpleModel*>(actor->member(i))) {
        EXPECT_TRUE(setUp(mob));
      }
    }
    return actor;
  }
  EventActorFactory factory_;
};

TEST_F(EventActorEnemyTeamTest, MembersSpawnAtTheFirstSetupAndTheTeamIsReadyAtTheSecond) {
  struct Case {
    std::int32_t count;
    std::uint32_t members;
  };
  for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{2, 2}}) {
    SCOPED_TRACE(c.count);
    // A factory per case, so the actor and its mobs are gone before the next case counts the mobs
    // in the manager.
    EventActorFactory factory;
    auto* actor = static_cast<EventActorEnemyTeam*>(factory.create(EventActorEnemyTeam::kKind, "TEAM", 0, 0));
    ASSERT_NE(actor, nullptr);
    actor->setMemberCount(c.count);
    EXPECT_FALSE(actor->setup());
    EXPECT_FALSE(actor->isValid());
    EXPECT_EQ(actor->memberSlots(), c.members);
    EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), static_cast<std::int32_t>(c.members));
    for (std::uint32_t i = 0; i < actor->memberSlots(); ++i) {
      auto* mob = static_cast<Actor_Mob*>(actor->member(i));
      ASSERT_NE(mob, nullptr);
      EXPECT_EQ(mob->getCharaId(), EventActorEnemyTeam::kMemberCharaId);
      // The expected variant follows the equipment kind looked up for 501: 300 for kind 5,
      // otherwise 100.
      EXPECT_EQ(mob->getEnemyVariant(), minionEquipmentKind(501) == 5 ? 300 : 100);
      EXPECT_STREQ(mob->getName(), "TEAM");
      // One unready member holds back the whole team. With two members, the second pass still gets
      // false although member 0 is already set up.
      EXPECT_FALSE(actor->setup());  // still loading
      EXPECT_TRUE(setUp(mob));
    }
    EXPECT_TRUE(actor->setup());
    EXPECT_TRUE(actor->isValid());
    // The requested count is kept as given while the slots are clamped: -3 reads back as -3 but
    // makes 0 slots.
    EXPECT_EQ(actor->getMemberCount(), c.count);
  }
  // The actor took its members with it.
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryMob), 0);
}

TEST_F(EventActorEnemyTeamTest, WithoutTheEnemyManagerNoMemberIsMadeAndTheTeamIsStillReady) {
  // Destroyed before team() runs, since the first set-up is what spawns the members.
  EnemyManager::destroy();
  EventActorEnemyTeam* actor = team(3);
  EXPECT_EQ(actor->memberSlots(), 3u);
  EXPECT_EQ(actor->member(0), nullptr);
  EXPECT_TRUE(actor->setup());
  actor->setPosition({1.0f, 2.0f, 3.0f, 0.0f}, 0.0f);
  EXPECT_EQ(actor->getPosition().z, 3.0f);
}

TEST_F(EventActorEnemyTeamTest, MembersStandOnTheGroundAroundThePointAndFaceIt) {
  setAreaHeightSource([](std::int32_t, const Vector4&, float& h) -> std::int32_t {
    h = 2.0f;
    return 1;
  });
  EventActorEnemyTeam* actor = team(3);
  ASSERT_TRUE(actor->setup());
  const Vector4 point{4.0f, 5.0f, 6.0f, 0.0f};
  actor->setPosition(point, 0.0f);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const Vector4 at = actor->member(i)->getPosition();
    EXPECT_EQ(at.x, 4.0f);
    // Height comes from the ground, not the point: 2.0 plus a lift of 0.1, with the point's 5.0
    // ignored.
    EXPECT_FLOAT_EQ(at.y, 2.1f);
    EXPECT_EQ(at.z, 6.0f);
  }
  actor->setSpread(4.0f);
  actor->setPosition(point, 0.0f);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const Vector4 at = actor->member(i)->getPosition();
    // The spread is the full width of the scatter, so 4.0 allows at most 2.0 to either side on x
    // and z.
    EXPECT_LE(std::fabs(at.x - 4.0f), 2.0f);
    EXPECT_LE(std::fabs(at.z - 6.0f), 2.0f);
  }
  // Every member turns towards the point, level.
  actor->setSpread(0.0f);
  actor->setPosition(point, 0.0f);
  actor->lookAt({8.0f, 9.0f, 6.0f, 0.0f});
  const Vector4 angles = actor->member(1)->getRotation();
  EXPECT_NEAR(angles.x, 0.0f, 1e-5f);
  // From (4, 6) to (8, 6) the offset is 4 on x and 0 on z, a quarter turn. The height difference
  // is left out, so the pitch stays 0.
  EXPECT_NEAR(angles.y, 3.14159265f / 2.0f, 1e-5f);
  actor->setVisible(false);
  EXPECT_FALSE(actor->member(2)->isPresent());
}

// The team's state calls reach its members through the actor manager's
// calls by name, and only mobs of the team's name.
TEST_F(EventActorEnemyTeamTest, TheTeamsStateCallsReachEveryMemberOfItsName) {
  EventActorEnemyTeam* actor = team(2);
  EventActorEnemyTeam* others = team(1, "OTHERS");
  // Both teams need their second set-up before the state calls are tried.
  ASSERT_TRUE(actor->setup() && others->setup());
  actor->teamDeadStart();
  EXPECT_EQ(actor->member(0)->getCurrentStateId(), EventActorEnemyTeam::kStateDead);
  EXPECT_EQ(actor->member(1)->getCurrentStateId(), EventActorEnemyTeam::kStateDead);
  EXPECT_NE(others->member(0)->getCurrentStateId(), EventActorEnemyTeam::kStateDead);
  actor->teamSpawnStart();
  EXPECT_EQ(actor->member(1)->getCurrentStateId(), EventActorEnemyTeam::kStateSpawn);
}

TEST_F(EventActorEnemyTeamTest, TheCampColourTrueThenFalseLeavesSideZero) {
  EventActorEnemyTeam* actor = team(2);
  ASSERT_TRUE(actor->setup());
  actor->setCampColor(true);
  EXPECT_EQ(actor->member(0)->getTeam(), 1);
  // The hostile mask has every bit set except the member's own side: side 1 clears bit 1 (~2u),
  // side 0 clears bit 0 (~1u).
  EXPECT_EQ(actor->member(0)->getHostileTeams(), ~2u);
  actor->setCampColor(false);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(actor->member(i)->getTeam(), 0);
    EXPECT_EQ(actor->member(i)->getHostileTeams(), ~1u);
  }
  // A member removed under the team is passed over.
  manager_->removeActor(actor->member(0));
  actor->setCampColor(true);
  // Slot 0 has lost its member, and -1 and 2 lie outside the two slots. All three calls must do
  // nothing, and member 1 keeps its index.
  actor->playMemberMotion("EVT_WAVE", 0);
  actor->playMemberMotion("EVT_WAVE", -1);
  actor->playMemberMotion("EVT_WAVE", 2);
  EXPECT_EQ(actor->member(1)->getTeam(), 1);
}

}  // namespace
}  // namespace vask::test

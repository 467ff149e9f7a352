// The hero AI's orders: the hold order and how it ends, the escort radii,
// the wait for the player, the route across the area graph and the walk's
// dodges.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/memory.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/hero_status_effect_block.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "game/net/net_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using AI = ControllerEnemyHeroAi;

// Drives one hero's AI by hand in steps of 0.05 s and checks the action, command and messages that
// come out. The base fixture builds a world and puts an owner hero at the origin with its AI
// controller current and started; the route and escort fixtures add an area graph or an online net
// task on top of it. Hold messages go through the message system into a recorder, and a test reads
// them by calling taken(), which dispatches and then empties the record. AI time passes when a
// test calls run() or onUpdate, so timers are exact to about one frame.
constexpr float kOrderFrame = 0.05f;

class HeroAiOrdersTest : public testing::Test {
protected:
  void SetUp() override {
    world_ = std::make_unique<HeroManagerWorld>();
    messages_ = message::MessageSystem::create(world_->root);
    // Other message codes that reach this subscription are dropped, so the tests can compare the
    // recorded list as a whole.
    recorder_ = std::make_unique<message::MessageSubscription>(0x200, [this](const message::messageData& m) {
      if (m.code == AI::kMessageHoldEnded) posted_.push_back(m);
    });
    owner_ = hero(9, 1, Vector4{});
    owner_->changeController(CON_AI);
    ai_ = dynamic_cast<AI*>(owner_->findController(CON_AI));
    // A failed assertion leaves SetUp here, before the null controller would be used, and gtest
    // then skips the test body.
    ASSERT_NE(ai_, nullptr);
    ai_->onStartUp();
  }
  void TearDown() override {
    // The recorder goes first because the message system it subscribes to was created under the
    // world's root.
    recorder_.reset();
    world_.reset();
  }

  // The hero keeps the controller it was made with; SetUp switches the owner alone to its AI.
  Hero* hero(std::int32_t charaId, std::int32_t camp, const Vector4& position) {
    Hero* made = world_->hero(charaId, camp);
    EXPECT_NE(made, nullptr);
    made->addFlags2(ActorSimpleModel::kSetupDone);
    made->setPosition(position);
    return made;
  }
  // Frames of the AI over seconds; the command written in each.
  std::vector<std::int32_t> run(float seconds) {
    std::vector<std::int32_t> codes;
    // The small slack keeps rounding in the summed time from adding a frame: run(0.05) is one
    // frame and run(0.3) is six. A length between two frames is rounded up.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kOrderFrame) {
      ai_->onUpdate(kOrderFrame);
      codes.push_back(ai_->getCommandInput().getCommand());
    }
    return codes;
  }
  // The 180027 messages posted since the last call: {value, name id, how}.
  std::vector<std::vector<std::int32_t>> taken() {
    messages_->dispatchMain(0.0f);
    std::vector<std::vector<std::int32_t>> out;
    for (const message::messageData& m : posted_) {
      // The fixed part of the message is checked here, so the tests compare just the integers.
      EXPECT_EQ(m.data.bools.size(), 1u);
      EXPECT_EQ(m.data.bools.at(0), 1);
      EXPECT_EQ(m.data.tag, 0);
      std::vector<std::int32_t> ints;
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) ints.push_back(m.data.intsA.at(i));
      out.push_back(ints);
    }
    posted_.clear();
    return out;
  }
  bool auraOn() const {
    const StatusEffectBlock* effects = owner_->getStatusEffectBlock();
    // A hero without an effect block reads as aura off, so the hold test first checks that the
    // aura came on.
    return effects && effects->isActive(HeroStatusEffectBlock::kAuraSlot);
  }

  std::unique_ptr<HeroManagerWorld> world_;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> posted_;
  Hero* owner_ = nullptr;
  AI* ai_ = nullptr;
};

TEST_F(HeroAiOrdersTest, AHoldOrderEndsAfterThePlayerStays30SecondsWithin8Metres) {
  Hero* player = hero(1, 1, Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  world_->game->setPlayer(player);
  const std::int32_t name = message::idToInt(owner_->getNameHash());
  ai_->startHold(77, true, false);
  EXPECT_EQ(ai_->getAction(), AI::kActionHold);
  EXPECT_TRUE(auraOn());
  run(20.0f);
  // Leaving (9 m, in three dimensions) starts the 30 s again.
  player->setPosition(Vector4{5.0f, 7.5f, 0.0f, 0.0f});
  // The distance is the root of 25 + 56.25, about 9.01 m. Measured flat it would still be 5 m, and
  // the timer would go on from 20 s. One frame outside is enough to zero it.
  run(kOrderFrame);
  EXPECT_EQ(ai_->getHoldTimer(), 0.0f);
  player->setPosition(Vector4{0.0f, 0.0f, 7.9f, 0.0f});
  // Without a player actor the timer neither runs nor resets.
  run(10.0f);
  world_->game->setPlayer(nullptr);
  // The timer is read back, not taken to be 10 s, so the steps below stay right whatever the exact
  // frame count was.
  const float held = ai_->getHoldTimer();
  run(15.0f);
  EXPECT_EQ(ai_->getHoldTimer(), held);
  world_->game->setPlayer(player);
  // Brings the timer to about 29.8 s, just short of the end. The six frames of the next run take
  // it to about 30.1 s.
  run(29.8f - held);
  EXPECT_EQ(ai_->getHoldState(), 1);
  EXPECT_TRUE(taken().empty());
  run(0.3f);
  EXPECT_EQ(ai_->getHoldState(), 2);
  // The last integer tells how the hold ended: 0 here, where it ran its time, and 1 in the cancel
  // test below.
  EXPECT_EQ(taken(), (std::vector<std::vector<std::int32_t>>{{77, name, 0}}));
  EXPECT_TRUE(owner_->getActorFlags() & AI::kAiProtect);
  EXPECT_FALSE(auraOn());
}

TEST_F(HeroAiOrdersTest, AHoldOrderCancelledByAHitOrByTheHeroTellsTheMission) {
  const std::int32_t name = message::idToInt(owner_->getNameHash());
  ai_->startHold(5, true, false);
  ai_->cancelHold();
  EXPECT_EQ(taken(), (std::vector<std::vector<std::int32_t>>{{5, name, 1}}));
  EXPECT_EQ(ai_->getHoldState(), 0);
  EXPECT_EQ(ai_->getAction(), AI::kActionSearch);
  EXPECT_FALSE(auraOn());
  ai_->cancelHold();  // nothing runs: no word
  EXPECT_TRUE(taken().empty());

  ai_->startHold(6, false, false);
  owner_->getHeroStatus().setMaxHp(1000.0f);
  owner_->getHeroStatus().setHp(1000.0f, 0);
  Hero* attacker = hero(9, 0, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  HitInfo hit;
  hit.hitFloat4 = 10.0f;
  hit.attacker = attacker;
  HitResult result;
  // The hit itself must cancel the hold: the test neither calls cancelHold nor runs an AI frame
  // before it looks at the messages and the state.
  owner_->onDamage(hit, result);
  EXPECT_EQ(taken(), (std::vector<std::vector<std::int32_t>>{{6, name, 1}}));
  EXPECT_EQ(ai_->getHoldState(), 0);
}

TEST_F(HeroAiOrdersTest, EscortRadiiTakeOnlyTheFiveIndexes) {
  ai_->setEscort(2, owner_);
  // The last entry is the smallest 32-bit integer, written as a difference because 2147483648 does
  // not fit an int literal.
  const std::int32_t indexes[] = {-1, 0, 4, 5, -2147483647 - 1};
  // Each index gets its own radius, 10 + index, so a write to the wrong slot would show: index 0
  // stores 10 and index 4 stores 14, while the other three are dropped.
  for (std::int32_t index : indexes) ai_->setEscortRadius(10.0f + static_cast<float>(index), index);
  EXPECT_EQ(ai_->getEscortRadius(0), 10.0f);
  EXPECT_EQ(ai_->getEscortRadius(4), 14.0f);
  EXPECT_EQ(ai_->getEscortRadius(1), 0.0f);
  // Reading outside the five slots gives 0 as well.
  EXPECT_EQ(ai_->getEscortRadius(-1), 0.0f);
  EXPECT_FALSE(owner_->hasEscortFlag());
  // Kinds 3 and 4 make the escorted actor the target: the hero's escort
  // flag; a new order zeroes the radii.
  ai_->setEscort(3, owner_);
  EXPECT_TRUE(owner_->hasEscortFlag());
  // Index 0 held 10 until the new order came.
  EXPECT_EQ(ai_->getEscortRadius(0), 0.0f);
  ai_->clearEscort();
  EXPECT_FALSE(ai_->isEscortActive());
  // The owner still exists, so a dead handle here means that the order let go of its actor.
  EXPECT_FALSE(ai_->getEscortActor().isAlive());
}

TEST_F(HeroAiOrdersTest, TheWaitForThePlayerEndsWithinItsRadiusOrWhenEnded) {
  Hero* player = hero(1, 1, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  world_->game->setPlayer(player);
  // With a radius of 0 the player standing 1 m away does not end the wait, which leaves it to
  // endWaitForPlayer.
  ai_->startWaitForPlayer(0.0f);
  run(1.0f);
  EXPECT_EQ(ai_->getAction(), AI::kActionFollowPlayer);
  ai_->endWaitForPlayer();
  EXPECT_EQ(ai_->getAction(), AI::kActionSearch);

  player->setPosition(Vector4{6.0f, 0.0f, 0.0f, 0.0f});
  ai_->startWaitForPlayer(5.0f);
  run(kOrderFrame);
  // An interruption goes through the search, which takes the order up
  // again: the radius holds.
  ai_->changeAction(AI::kActionSearch);
  run(kOrderFrame);
  EXPECT_EQ(ai_->getAction(), AI::kActionFollowPlayer);
  player->setPosition(Vector4{4.0f, 0.0f, 0.0f, 0.0f});
  // 4 m is inside the radius of 5 m, so the wait ends here only if the radius outlived the change
  // to the search.
  run(kOrderFrame);
  EXPECT_EQ(ai_->getAction(), AI::kActionSearch);
}

// Area 1 around the origin, area 2 around x 40, the gate 7 between them.
class HeroAiRouteTest : public HeroAiOrdersTest {
protected:
  void SetUp() override {
    HeroAiOrdersTest::SetUp();
    areas_ = EnemyAreaManager::createInstance(world_->root);
    ASSERT_NE(areas_, nullptr);
    vask::test::addAreaCircle(*areas_, 1, 2, Vector4{}, 15.0f);
    // Area 1 covers x -15 to 15 and area 2 covers x 25 to 55. The gate at x 20 lies in neither,
    // which is why the owner's area id reads -1 there.
    vask::test::addAreaCircle(*areas_, 2, 0, Vector4{40.0f, 0.0f, 0.0f, 0.0f}, 15.0f);
    AreaGraph graph;
    graph.addGate({7, Vector4{20.0f, 0.0f, 0.0f, 0.0f}, 4.0f});
    // A node is an id and a kind, 0 for an area and 1 for a gate. The edge holds the crossing
    // point, 1 m inside area 1, and the rotation the owner takes when it jumps. No edge joins
    // areas 1 and 2 directly.
    graph.addEdge({{1, 0}, {7, 1}, Vector4{14.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.5f, 0.0f, 0.0f}});
    graph.addEdge({{7, 1}, {2, 0}, Vector4{24.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.5f, 0.0f, 0.0f}});
    areas_->setAreaGraph(graph);
  }
  static ovn::SimpleVector<AreaGraphNode> nodes(std::initializer_list<AreaGraphNode> list) {
    ovn::SimpleVector<AreaGraphNode> out;
    for (const AreaGraphNode& node : list) out.push(node);
    return out;
  }

  EnemyAreaManager* areas_ = nullptr;
};

TEST_F(HeroAiRouteTest, TheRouteWalksToEachCrossingJumpsThereAndEndsAtTheGoal) {
  ai_->startRoute(2, nodes({{1, 0}, {7, 1}, {2, 0}}));
  run(kOrderFrame);  // the owner's node: area 1, sub area 2
  EXPECT_EQ(owner_->getAreaId(), 1);
  // 0x4 is bit 2, for the sub area 2 given to the circle in SetUp.
  EXPECT_TRUE(owner_->isInArea(1, 0x4));
  run(kOrderFrame);
  EXPECT_EQ(ai_->getCommandInput().getCommand(), AI::kCodeMove);
  EXPECT_EQ(ai_->getCommandInput().getStickAmount(), 1.0f);
  EXPECT_NEAR(ai_->getCommandInput().stickHeading.y, ovn::math::kPi / 2.0f, 1e-4f);  // towards +x
  // Within 0.8 m of the crossing: jump, turned along the edge.
  owner_->setPosition(Vector4{13.5f, 0.0f, 0.0f, 0.0f});
  run(kOrderFrame);
  EXPECT_EQ(ai_->getCommandInput().getCommand(), AI::kCodeJump);
  // The edge's yaw is 1.5, not the walking heading of about 1.571, so this shows that the turn
  // comes from the edge.
  EXPECT_EQ(owner_->getRotation().y, 1.5f);
  EXPECT_TRUE(owner_->getFlags5() & AI::kAreaJump);
  // After 1 s the jump is over: from the gate to the next crossing.
  owner_->setPosition(Vector4{20.0f, 0.0f, 0.0f, 0.0f});
  run(1.1f);
  EXPECT_FALSE(owner_->getFlags5() & AI::kAreaJump);
  EXPECT_EQ(owner_->getAreaId(), -1);
  run(kOrderFrame);
  EXPECT_EQ(ai_->getAction(), AI::kActionRoute);
  EXPECT_EQ(ai_->getCommandInput().getCommand(), AI::kCodeMove);
  // In the goal area the route is done.
  owner_->setPosition(Vector4{40.0f, 0.0f, 0.0f, 0.0f});
  ai_->startRoute(2, nodes({{7, 1}, {2, 0}}));
  // The list starts at the gate, but the owner already stands in area 2. Arrival is judged by
  // where the owner is, without walking the remaining nodes.
  run(kOrderFrame);
  EXPECT_EQ(ai_->getAction(), AI::kActionSearch);
  EXPECT_EQ(ai_->getRouteGoal(), -1);
  EXPECT_EQ(ai_->getRoute().count(), 0u);
}

TEST_F(HeroAiRouteTest, ARouteWithoutItsNextEdgeOrOffItIsCleared) {
  // The first route has no edge between its two nodes, the second does not contain the owner's
  // area 1, and the third has no node after the owner's own.
  const std::vector<std::vector<AreaGraphNode>> routes = {{{1, 0}, {2, 0}}, {{7, 1}, {2, 0}}, {{1, 0}}};
  for (const auto& route : routes) {
    SCOPED_TRACE(route.size());
    ovn::SimpleVector<AreaGraphNode> list;
    for (const AreaGraphNode& node : route) list.push(node);
    // Goal 5 is not the owner's area, so the route cannot end by arrival; it has to be cleared.
    ai_->startRoute(5, list);
    run(kOrderFrame);
    EXPECT_EQ(ai_->getAction(), AI::kActionSearch);
    EXPECT_EQ(ai_->getRouteGoal(), -1);
  }
}

TEST_F(HeroAiOrdersTest, ALongWalkDodgesFiveTimesThenPausesOnlyWithADodgeMotion) {
  auto* motion = new FakeMotionRuntime();
  owner_->setMotionCommand(motion);
  const Vector4 far = owner_->getPosition() + owner_->getForward() * 30.0f;
  const auto dodgeTimes = [this, &far] {
    ai_->setFollowPoint(far);
    ai_->changeAction(AI::kActionFollowPoint);
    const std::vector<std::int32_t> codes = run(4.9f);
    std::vector<float> times;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // The frame index times the frame length gives the time of the dodge.
      if (codes[i] == AI::kCodeDodge) times.push_back(static_cast<float>(i) * kOrderFrame);
    }
    return times;
  };
  const std::vector<float> times = dodgeTimes();
  ASSERT_GE(times.size(), 5u);
  // The AI can act only on a frame, so a gap may be off by one frame length.
  for (std::size_t i = 1; i < 5; ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.4f, kOrderFrame + 1e-4f) << i;
  // The fifth dodge comes about 1.6 s after the first, and the pause lasts 1.75 to 3.5 s. With a
  // long pause the sixth falls beyond the 4.9 s run, so it is checked only when it came.
  if (times.size() > 5) {
    EXPECT_GE(times[5] - times[4], 1.75f - 1e-4f);
    EXPECT_LE(times[5] - times[4], 3.5f + kOrderFrame + 1e-4f);
  }
  motion->missing.push_back(ovn::crc32String("DODGE"));
  EXPECT_TRUE(dodgeTimes().empty());
  // The motion is back, so the missing dodges below are due to the distance alone.
  motion->missing.clear();
  // Within 10 m it walks.
  ai_->setFollowPoint(owner_->getPosition() + owner_->getForward() * 9.0f);
  ai_->changeAction(AI::kActionFollowPoint);
  for (std::int32_t code : run(1.0f)) EXPECT_NE(code, AI::kCodeDodge);
}

// A route search that finds no way anywhere.
bool noRoute(std::int32_t, RouteRecord&, const Vector4&, const Vector4&, bool, Vector4&) { return false; }

TEST_F(HeroAiOrdersTest, AFollowPointWithoutAWayRestsAfterASecond) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(world_->root);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(5);
  areas->requestWayPointFile(5, "wp/area5.wp");
  owner_->setArea(5, 1);
  ActorMajor::setRouteSearch(&noRoute);
  // 6 m is under the 10 m from which a walk dodges, so the command expected below is a plain move.
  ai_->setFollowPoint(Vector4{0.0f, 0.0f, 6.0f, 0.0f});
  ai_->changeAction(AI::kActionFollowPoint);
  // Phase 0, then walking: straight on while the way is unknown.
  const std::vector<std::int32_t> codes = run(1.0f);
  EXPECT_EQ(codes.back(), AI::kCodeMove);
  EXPECT_GT(ai_->getCommandInput().getStickAmount(), 0.0f);
  run(0.2f);
  // Resting: no input.
  EXPECT_EQ(ai_->getAction(), AI::kActionFollowPoint);
  EXPECT_EQ(ai_->getCommandInput().getCommand(), 0);
  EXPECT_EQ(ai_->getCommandInput().getStickAmount(), 0.0f);
  // The route search is set on the class, not on one hero, so it would stay in force for later
  // tests if it were not cleared.
  ActorMajor::setRouteSearch(nullptr);
}

// Online escort orders: the search takes them before any target.
class HeroAiEscortTest : public HeroAiOrdersTest {
protected:
  void SetUp() override {
    HeroAiOrdersTest::SetUp();
    net_ = NetTask::create(world_->root);
    ASSERT_NE(net_, nullptr);
    net_->setOnlineFlag(0, true);
    // The escort tests rest on this; without it they would fail later at a target check that says
    // nothing about the cause.
    ASSERT_TRUE(NetTask::isOnlineActive());
  }
  NetTask* net_ = nullptr;
};

TEST_F(HeroAiEscortTest, KindsThreeAndFourFightTheEscortedActorOrGoTheirRoute) {
  Hero* gadget = hero(9, 0, Vector4{0.0f, 0.0f, 4.0f, 0.0f});
  ai_->setEscort(3, gadget);
  ai_->changeAction(AI::kActionSearch);
  run(kOrderFrame);
  EXPECT_EQ(ai_->getTarget().get<ActorBase>(), gadget);
  EXPECT_NE(ai_->getAction(), AI::kActionSearch);
  EXPECT_EQ(ai_->targetPoint().z, 4.0f);
  ovn::SimpleVector<AreaGraphNode> route;
  route.push(AreaGraphNode{1, 0});
  ai_->startRoute(2, route);
  ai_->changeAction(AI::kActionSearch);
  // A single frame, so that the action read next is the search's own choice: an active route comes
  // before the fight with the escorted actor.
  ai_->onUpdate(kOrderFrame);
  EXPECT_EQ(ai_->getAction(), AI::kActionRoute);
}

TEST_F(HeroAiEscortTest, KindTwoFightsOnlyNearTheEscortedPointAndElseGoesBackToIt) {
  Hero* escorted = hero(9, 1, Vector4{20.0f, 0.0f, 0.0f, 0.0f});
  ai_->setEscort(2, escorted);
  ai_->setEscortRadius(4.0f, 0);
  // An enemy hero beyond 1.3 x 4 m of the point is no target: the hero goes
  // back to within 0.75 x 4 m of the point.
  Hero* enemy = hero(9, 0, Vector4{20.0f, 0.0f, 6.0f, 0.0f});
  ai_->changeAction(AI::kActionSearch);
  ai_->onUpdate(kOrderFrame);
  // The enemy is 6 m from the point and the limit is 1.3 x 4 = 5.2 m, so it is passed over.
  EXPECT_EQ(ai_->getAction(), AI::kActionFollowPoint);
  EXPECT_FALSE(ai_->getTarget().isAlive());
  const Vector4 back = ai_->targetPoint();
  // The point to go back to lies on the owner's side: 20 - 0.75 x 4 = 17 on the line from the
  // origin.
  EXPECT_NEAR(back.x, 17.0f, 1e-4f);
  EXPECT_NEAR(back.z, 0.0f, 1e-4f);
  // Within 5.2 m of it the enemy is taken.
  enemy->setPosition(Vector4{20.0f, 0.0f, 5.0f, 0.0f});
  ai_->changeAction(AI::kActionSearch);
  ai_->onUpdate(kOrderFrame);
  EXPECT_EQ(ai_->getTarget().get<ActorBase>(), enemy);
  // The nearer of two to both the owner and the point wins.
  Hero* nearer = hero(9, 0, Vector4{18.0f, 0.0f, 1.0f, 0.0f});
  // The new enemy is about 2.2 m from the point and 18.0 m from the owner, against 5 m and 20.6 m
  // for the other. The call also replaces a target that is already set.
  EXPECT_TRUE(ai_->pickEscortTarget(escorted->getPosition(), 4.0f));
  EXPECT_EQ(ai_->getTarget().get<ActorBase>(), nearer);
}

}  // namespace
}  // namespace vask::test

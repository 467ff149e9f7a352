// The enemy movement states: the turn's label and its yaw, the walk's
// arrival, strafe and stuck end, the run's speeds and arrival, the flying
// kinds' walk, and the warp to the unit and the withdrawal with their
// timings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/name_id.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/state/enemy_move_states.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/control/enemy/enemy_world.h"

namespace vask::test::enemy_move_states_test {

using ovn::math::Vector4;

constexpr float kPi = 3.14159265f;

class MoveEnemy final : public Actor_EnemyBase {
public:
  MoveEnemy(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "MOVER") {
    charaId_ = kind;
    applyKindFlags();
    turnSpeed_ = 2.0f;
    runSpeed_ = 6.0f;
    unitWalkSpeed_ = 2.0f;
    setMoveSpeed(2.0f);
  }
  void setKindParams(float rise, float sink) {
    kindParamA_ = rise;
    kindParamB_ = sink;
  }
};

// A route search whose next way point is 10 to the right of the flyer.
bool wayPointOnTheRight(std::int32_t, RouteRecord& route, const Vector4& position, const Vector4&, bool,
                        Vector4& out) {
  out = Vector4{position.x + 10.0f, position.y, position.z, 0.0f};
  route.active = 1;
  route.wayPoint = out;
  return true;
}

class EnemyMoveStatesTest : public testing::Test {
protected:
  // A set-up enemy of kind at the origin facing +z, waiting, with a
  // runtime that plays every label unless withRuntime is false.
  MoveEnemy* make(std::int32_t kind, bool withRuntime = true) {
    auto* enemy = EnemyWorld::prepare(new ("MoveEnemy") MoveEnemy(&world.root(), kind), 1, Vector4{});
    runtime = withRuntime ? EnemyWorld::giveMotions(enemy) : nullptr;
    return enemy;
  }
  bool played(const char* label) const { return runtime && runtime->lastLabel() == ovn::crc32String(label); }
  // Home for an enemy without a unit: the approach point.
  static void sendTo(MoveEnemy* enemy, const Vector4& point) {
    enemy->addControlFlags(Actor_EnemyBase::kControlApproachPoint);
    enemy->setApproachPoint(point);
  }
  static std::uint32_t stateOf(const MoveEnemy* enemy) { return enemy->getCurrentStateId(); }
  static float scaleOf(const MoveEnemy* enemy) { return enemy->slot(enemy->getModelSlot()).scale.x; }

  EnemyWorld world;
  FakeMotionRuntime* runtime = nullptr;
};

TEST_F(EnemyMoveStatesTest, TheTurnPlaysItsSideAndTurnsWithTheMotion) {
  struct Case {
    Vector4 point;
    const char* label;
    float amount;
  };
  // Straight ahead is a turn of exactly 0, which turns left.
  const Case cases[] = {{Vector4{0.0f, 0.0f, 5.0f, 0.0f}, "TURN_LEFT_1", 0.0f},
                        {Vector4{5.0f, 0.0f, 0.0f, 0.0f}, "TURN_LEFT_1", kPi / 2.0f},
                        {Vector4{-5.0f, 0.0f, 0.0f, 0.0f}, "TURN_RIGHT_1", -kPi / 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MoveEnemy* enemy = make(501);
    enemy->setTurnTarget(c.point);
    enemy->changeState(STATE_ENEMY_BASE_TURN, false, 0);
    EXPECT_EQ(enemy->getActionMode(), kEnemyClassMoving);
    EXPECT_TRUE(enemy->isMoving());
    enemy->update(0.1f);
    EXPECT_TRUE(played(c.label));
    auto* turn = static_cast<State_EnemyBase_Turn*>(enemy->getCurrentState());
    EXPECT_FLOAT_EQ(turn->getTurnAmount(), c.amount);
    // The motion ending leaves the enemy turned the whole way.
    runtime->markEnded();
    enemy->update(0.1f);
    EXPECT_TRUE(turn->isFinished());
    EXPECT_NEAR(enemy->getRotation().y, c.amount, 1e-5f);
    enemy->returnToIdle();
    EXPECT_FALSE(enemy->isMoving());
  }
  // Without a runtime the turn goes back to wait.
  MoveEnemy* bare = make(501, false);
  bare->setTurnTarget(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  bare->changeState(STATE_ENEMY_BASE_TURN, false, 0);
  bare->update(0.1f);
  EXPECT_EQ(stateOf(bare), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(EnemyMoveStatesTest, AMemberTurnsAsItsLeaderAndTheSwordAtHalfItsRate) {
  // Option bit 10: the member measures from its leader, and without one
  // does not turn.
  MoveEnemy* member = make(501);
  world.unit.setOptionBit(10);
  world.unit.addMember(member);
  member->setTurnTarget(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  member->changeState(STATE_ENEMY_BASE_TURN, false, 0);
  member->update(0.1f);
  EXPECT_FLOAT_EQ(static_cast<State_EnemyBase_Turn*>(member->getCurrentState())->getTurnAmount(), 0.0f);

  // Kind 604 turns at half its turn speed (2 rad/s) until the amount is
  // turned.
  MoveEnemy* sword = make(604);
  sword->setTurnTarget(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  sword->changeState(STATE_ENEMY_BASE_TURN, false, 0);
  auto* turn = static_cast<State_EnemyBase_Turn*>(sword->getCurrentState());
  sword->update(0.1f);
  EXPECT_EQ(turn->getPhase(), 3);
  sword->update(0.5f);
  EXPECT_NEAR(sword->getRotation().y, 0.5f, 1e-5f);
  EXPECT_FALSE(turn->isFinished());
  sword->update(1.5f);
  EXPECT_TRUE(turn->isFinished());
  EXPECT_NEAR(sword->getRotation().y, kPi / 2.0f, 1e-5f);
}

TEST_F(EnemyMoveStatesTest, TheWalkArrivesWithinATenthAndEndsWhenBlocked) {
  // 0.09 from home: 0.0081 is within the arrival square at once.
  MoveEnemy* near = make(501);
  sendTo(near, Vector4{0.0f, 0.0f, 0.09f, 0.0f});
  near->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  StateBase* walk = near->getCurrentState();
  near->update(0.016f);
  EXPECT_EQ(stateOf(near), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_TRUE(walk->isFinished());

  // Ahead and farther: "WALK_1" and a step toward home; never moved (the
  // movement is not applied here), it gives up after a second.
  MoveEnemy* far = make(501);
  sendTo(far, Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  far->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  far->update(0.1f);
  EXPECT_TRUE(played("WALK_1"));
  EXPECT_GT(far->knockDisplacement().z, 0.0f);
  EXPECT_FLOAT_EQ(far->knockDisplacement().x, 0.0f);
  for (int frame = 0; frame < 8; ++frame) far->update(0.1f);
  EXPECT_EQ(stateOf(far), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WALK));
  far->update(0.11f);
  EXPECT_EQ(stateOf(far), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_FALSE(far->isMoving());

  // A member walks at its unit's speed factor: with the unit's only choice
  // 0.5 its first step is 0.4 per second (speed 1, acceleration 4), half
  // the 0.8 of its own speed 2.
  MoveEnemy* member = make(501);
  world.unit.addChoice(0.5f);
  world.unit.addMember(member);
  sendTo(member, Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  member->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  member->update(0.1f);
  EXPECT_NEAR(member->knockDisplacement().z, 0.04f, 1e-6f);

  // Without a runtime the walk goes back to wait.
  MoveEnemy* bare = make(501, false);
  sendTo(bare, Vector4{0.0f, 0.0f, 10.0f, 0.0f});
  bare->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  bare->update(0.1f);
  EXPECT_EQ(stateOf(bare), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(EnemyMoveStatesTest, TheWalkTurnsToItsPathOrStrafesInAnEngagedUnit) {
  // Off to the side without a unit: the turn label first, then the walk.
  MoveEnemy* alone = make(501);
  sendTo(alone, Vector4{10.0f, 0.0f, 0.0f, 0.0f});
  alone->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  alone->update(0.1f);
  auto* walk = static_cast<State_EnemyBase_Walk*>(alone->getCurrentState());
  EXPECT_EQ(walk->getPhase(), 1);
  EXPECT_TRUE(played("TURN_LEFT_1"));
  runtime->markEnded();
  alone->update(0.1f);
  EXPECT_EQ(walk->getPhase(), 2);
  EXPECT_STREQ(walk->getLabel(), "WALK_1");

  // A member of an engaged unit that keeps its face on the target steps
  // sideways: left for a home on its left (+x from +z), behind it back.
  struct Case {
    Vector4 home;
    const char* label;
    float strafe;
  };
  const Case cases[] = {{Vector4{10.0f, 0.0f, 0.0f, 0.0f}, "WALK_LEFT", -kPi / 2.0f},
                        {Vector4{-10.0f, 0.0f, 0.0f, 0.0f}, "WALK_RIGHT", kPi / 2.0f},
                        {Vector4{0.0f, 0.0f, -10.0f, 0.0f}, "WALK_BACK", kPi}};
  world.unit.addStatusBits(EnemyUnitBase::kStatusEngaged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MoveEnemy* member = make(501);
    world.unit.addMember(member);
    member->setFaceTarget(true);
    sendTo(member, c.home);
    member->changeState(STATE_ENEMY_BASE_WALK, false, 0);
    member->update(0.1f);
    auto* strafing = static_cast<State_EnemyBase_Walk*>(member->getCurrentState());
    EXPECT_STREQ(strafing->getLabel(), c.label);
    EXPECT_FLOAT_EQ(strafing->getStrafeAngle(), c.strafe);
  }
}

TEST_F(EnemyMoveStatesTest, TheRunBlendsItsSpeedAndArrivesLooselyWhenAsked) {
  struct Case {
    float distance;
    float walkDistance;
    float runDistance;
    float speed;
  };
  // Walk speed 2 and run speed 6: below, between and beyond the distances;
  // equal distances run at them and beyond.
  const Case cases[] = {{2.0f, 3.0f, 5.0f, 2.0f}, {4.0f, 3.0f, 5.0f, 4.0f}, {6.0f, 3.0f, 5.0f, 6.0f},
                        {4.0f, 4.0f, 4.0f, 6.0f}, {9.0f, 4.0f, 4.0f, 6.0f}, {3.5f, 4.0f, 4.0f, 2.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(State_EnemyBase_Run::speedAt(c.distance, 2.0f, 6.0f, c.walkDistance, c.runDistance), c.speed)
        << c.distance << " " << c.walkDistance << " " << c.runDistance;
  }

  // 4 from home: arriving loosely ends the run (and clears the flag); an
  // exact run goes on.
  for (const bool loose : {true, false}) {
    SCOPED_TRACE(loose);
    MoveEnemy* enemy = make(501);
    sendTo(enemy, Vector4{0.0f, 0.0f, 4.0f, 0.0f});
    if (loose) enemy->addControlFlags(Actor_EnemyBase::kControlRun);
    enemy->changeState(STATE_ENEMY_BASE_RUN, false, 0);
    EXPECT_TRUE(played("RUN"));
    enemy->update(0.1f);
    EXPECT_EQ(stateOf(enemy), loose ? STATE_ENEMY_BASE_WAIT : STATE_ENEMY_BASE_RUN);
    EXPECT_FALSE(enemy->hasControlFlag(Actor_EnemyBase::kControlRun));
  }

  // Never advancing, the run is marked done within half a second and goes
  // on; without a runtime it goes back to wait at once.
  MoveEnemy* blocked = make(501);
  sendTo(blocked, Vector4{0.0f, 0.0f, 20.0f, 0.0f});
  blocked->changeState(STATE_ENEMY_BASE_RUN, false, 0);
  for (int frame = 0; frame < 4; ++frame) blocked->update(0.1f);
  EXPECT_FALSE(blocked->isCurrentStateFinished());
  blocked->update(0.1f);
  EXPECT_TRUE(blocked->isCurrentStateFinished());
  EXPECT_EQ(stateOf(blocked), static_cast<std::uint32_t>(STATE_ENEMY_BASE_RUN));
  MoveEnemy* bare = make(501, false);
  bare->changeState(STATE_ENEMY_BASE_RUN, false, 0);
  EXPECT_EQ(stateOf(bare), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
}

TEST_F(EnemyMoveStatesTest, TheFlyingKindsFlyToTheUnitPointEasingInUnderTheLeadersSpeed) {
  struct Case {
    std::int32_t kind;
    bool flies;
  };
  const Case cases[] = {{505, true}, {605, true}, {501, false}, {603, false}};
  for (const Case& c : cases) {
    StateBase* walk = make(c.kind)->findState(STATE_ENEMY_BASE_WALK);
    EXPECT_EQ(dynamic_cast<State_EnemyBase_FlyWalk*>(walk) != nullptr, c.flies) << c.kind;
    EXPECT_STREQ(walk->getName(), "STATE_ENEMY_BASE_WALK");
  }

  // The drone (move speed 2) follows a leader of move speed 1.5 at the
  // unit's speed scale 1: it reaches half the capped speed in 0.15 s and
  // the cap after 0.3 s, and needs a target to fly at all.
  MoveEnemy* leader = make(501);
  leader->setMoveSpeed(1.5f);
  leader->setUnitLeader(true);
  MoveEnemy* drone = make(505);
  world.unit.addMember(leader);
  world.unit.addMember(drone);
  world.unit.setPosition(Vector4{0.0f, 0.0f, 20.0f, 0.0f});
  world.unit.setAnchor(Vector4{0.0f, 0.0f, 20.0f, 0.0f}, 0.0f);
  drone->changeState(STATE_ENEMY_BASE_WALK, false, 0);
  auto* fly = static_cast<State_EnemyBase_FlyWalk*>(drone->getCurrentState());
  drone->update(0.15f);
  EXPECT_FLOAT_EQ(fly->getSpeed(), 0.0f);
  WorldHero* hero = world.makeHero(0, Vector4{0.0f, 0.0f, 30.0f, 0.0f});
  drone->setTarget(hero->getSelfHandle());
  drone->update(0.15f);
  EXPECT_FLOAT_EQ(fly->getSpeed(), 0.75f);
  EXPECT_NEAR(drone->knockDisplacement().z, 0.75f * 0.15f, 1e-6f);
  EXPECT_TRUE(played("WALK_1"));
  drone->update(0.3f);
  EXPECT_FLOAT_EQ(fly->getSpeed(), 1.5f);

  // Near the point of a holding unit it glides straight in, slowing to a
  // stop in 0.3 s, and is done there.
  drone->setPosition(Vector4{0.0f, 0.0f, 19.5f, 0.0f});
  world.unit.setRadius(1.0f);
  world.unit.setMode(EnemyUnitBase::MODE_HOLD);
  drone->update(0.15f);
  EXPECT_TRUE(fly->isStraightApproach());
  EXPECT_FLOAT_EQ(fly->getSpeed(), 0.75f);
  drone->update(0.15f);
  EXPECT_FLOAT_EQ(fly->getSpeed(), 0.0f);
  EXPECT_TRUE(fly->isFinished());
}

TEST_F(EnemyMoveStatesTest, TheQueenSinksOrRisesToTheUnitPointByItsGuardPhase) {
  struct Case {
    std::int32_t guardPhase;
    float height;
    float vertical;  // per second
  };
  // kindParamB (3) sinks it while open, kindParamA (1) raises it while
  // guarding; no change within a step of the point's height.
  const Case cases[] = {{0, 5.0f, -3.0f}, {1, -5.0f, 1.0f}, {0, 0.1f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guardPhase);
    EnemyWorld local;
    auto* queen = EnemyWorld::prepare(new ("MoveEnemy") MoveEnemy(&local.root(), 605), 1, Vector4{});
    queen->setKindParams(1.0f, 3.0f);
    queen->setUnitLeader(true);
    local.unit.addMember(queen);
    local.unit.setPosition(Vector4{0.0f, 0.0f, 20.0f, 0.0f});
    queen->setPosition(Vector4{0.0f, c.height, 0.0f, 0.0f});
    queen->setGuardPhase(c.guardPhase);
    queen->setTarget(local.makeHero(0, Vector4{0.0f, 0.0f, 30.0f, 0.0f})->getSelfHandle());
    queen->changeState(STATE_ENEMY_BASE_WALK, false, 0);
    queen->update(0.1f);
    if (c.vertical != 0.0f) {
      EXPECT_FLOAT_EQ(queen->knockDisplacement().y, c.vertical * 0.1f);
    } else {
      EXPECT_LT(std::fabs(queen->knockDisplacement().y), 0.01f);
    }
  }

  // The queen flies the way point the route search gives, not straight at
  // the point; the drone flies straight.
  ActorMajor::setRouteSearch(&wayPointOnTheRight);
  for (const std::int32_t kind : {605, 505}) {
    SCOPED_TRACE(kind);
    EnemyWorld local;
    auto* flyer = EnemyWorld::prepare(new ("MoveEnemy") MoveEnemy(&local.root(), kind), 1, Vector4{});
    flyer->setUnitLeader(true);
    local.unit.addMember(flyer);
    local.unit.setPosition(Vector4{0.0f, 0.0f, 20.0f, 0.0f});
    flyer->setTarget(local.makeHero(0, Vector4{0.0f, 0.0f, 30.0f, 0.0f})->getSelfHandle());
    flyer->changeState(STATE_ENEMY_BASE_WALK, false, 0);
    flyer->update(0.1f);
    const Vector4& step = flyer->knockDisplacement();
    EXPECT_EQ(step.x > 0.0f && std::fabs(step.z) < 1e-6f, kind == 605) << step.x << " " << step.z;
  }
  ActorMajor::setRouteSearch(nullptr);
}

TEST_F(EnemyMoveStatesTest, TheWarpTakesAFifthOfASecondOutAndOneIn) {
  GameTask* game = GameTask::createInstance(&world.root());
  ASSERT_NE(game, nullptr);
  MoveEnemy* player = make(501);
  player->setPosition(Vector4{80.0f, 0.0f, 90.0f, 0.0f});
  game->setPlayer(player);
  MoveEnemy* enemy = make(501);
  world.unit.addMember(enemy);
  world.unit.setSpawnPoint(Vector4{50.0f, 0.0f, 50.0f, 0.0f}, Vector4{});
  enemy->changeState(STATE_ENEMY_BASE_WARP_TO_UNIT, false, 0);
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassWarping);
  EXPECT_TRUE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));
  enemy->update(0.1f);
  EXPECT_NEAR(scaleOf(enemy), 0.5f, 1e-5f);
  enemy->update(0.1f);
  // Out: at the unit, within the scatter of its spawn point, not yet grown.
  EXPECT_FLOAT_EQ(scaleOf(enemy), 0.0f);
  EXPECT_LE(std::fabs(enemy->getPosition().x - 50.0f), 10.0f);
  EXPECT_LE(std::fabs(enemy->getPosition().z - 50.0f), 10.0f);
  // Facing the player, and still so as it grows back.
  const Vector4 to = player->getPosition() - enemy->getPosition();
  EXPECT_NEAR(enemy->getRotation().y, std::atan2(to.x, to.z), 1e-5f);
  enemy->update(0.1f);
  EXPECT_NEAR(scaleOf(enemy), 0.5f, 1e-5f);
  EXPECT_NEAR(enemy->getRotation().y, std::atan2(to.x, to.z), 1e-5f);
  enemy->update(0.1f);
  EXPECT_FLOAT_EQ(scaleOf(enemy), 1.0f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WARP_TO_UNIT));
  enemy->update(0.1f);
  EXPECT_EQ(stateOf(enemy), static_cast<std::uint32_t>(STATE_ENEMY_BASE_WAIT));
  EXPECT_FALSE(enemy->hasActorFlag(Actor_EnemyBase::kUntouchable));

  // A big enemy is at its full size in the first frame back.
  MoveEnemy* big = make(603);
  big->changeState(STATE_ENEMY_BASE_WARP_TO_UNIT, false, 0);
  big->update(0.2f);
  EXPECT_FLOAT_EQ(scaleOf(big), 0.0f);
  big->update(0.05f);
  EXPECT_FLOAT_EQ(scaleOf(big), 1.0f);
  game->setPlayer(nullptr);
}

TEST_F(EnemyMoveStatesTest, TheWithdrawalShrinksForFortyFiveHundredthsAndVanishes) {
  MoveEnemy* enemy = make(501);
  enemy->changeState(STATE_ENEMY_BASE_WITHDRAW, false, 0);
  EXPECT_EQ(enemy->getActionMode(), kEnemyClassDown);
  auto* withdraw = static_cast<State_EnemyBase_Withdraw*>(enemy->getCurrentState());
  enemy->update(0.15f);
  EXPECT_NEAR(scaleOf(enemy), 2.0f / 3.0f, 1e-5f);
  enemy->update(0.15f);
  EXPECT_NEAR(scaleOf(enemy), 1.0f / 3.0f, 1e-5f);
  enemy->update(0.15f);
  EXPECT_FLOAT_EQ(scaleOf(enemy), 0.0f);
  EXPECT_EQ(withdraw->getPhase(), 2);
  EXPECT_TRUE(enemy->isActorActive());
  enemy->update(0.016f);
  EXPECT_TRUE(withdraw->isFinished());
  EXPECT_FALSE(enemy->isActorActive());
}

}  // namespace vask::test::enemy_move_states_test

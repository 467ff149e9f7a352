// The hero AI's attack commands: the choice with its redraws, the walk into
// range with its zone check and route steps, and the tokens played one by
// one.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "game/chara/hero/player_work.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/game/chara/control/hero_ai/hero_ai_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using AI = ControllerEnemyHeroAi;

constexpr float kAttackFrame = 0.1f;
// flags3: the falling mark every frame of a reaction sets.
constexpr std::uint32_t kFallingMark = 0x40000;

class HeroAiAttackTest : public HeroAiBehaviourTest {
protected:
  void TearDown() override {
    ActorMajor::setRouteSearch(nullptr);
    HeroAiBehaviourTest::TearDown();
  }
  // How many draws the generator took since it was seeded with seed.
  static std::int32_t drawsSince(std::uint32_t seed) {
    const std::uint32_t after = ovn::randomSeed.load();
    ovn::setRandomSeed(seed);
    std::int32_t draws = 0;
    while (ovn::randomSeed.load() != after && draws < 100) {
      ovn::randomInt(1);
      ++draws;
    }
    return draws;
  }
  // The owner's AI at the origin against a hero of the other camp at enemy.
  AI& duel(const Vector4& enemy, std::initializer_list<HeroAiAttackCommand> commands) {
    owner_ = hero(9, 1);
    enemy_ = hero(9, 0, enemy);
    AI& controller = aiWithAttacks(owner_, commands);
    controller.setTarget(enemy_->getSelfHandle());
    return controller;
  }

  // A reaction of the normal mode within 3 m: its kind, weight (percent)
  // and delay; its token is 8.
  static HeroAiAttackCommand reaction(std::int32_t kind, float weight, float delay = 0.0f) {
    HeroAiAttackCommand command = attackCommand(-1, {8}, weight, 3.0f);
    command.reactionKind = kind;
    command.delay = delay;
    return command;
  }

  Hero* owner_ = nullptr;
  Hero* enemy_ = nullptr;
};

TEST_F(HeroAiAttackTest, AThirdRepeatIsRedrawnFiveTimesBeforeItIsTaken) {
  // A outweighs B so far that every draw lands on A.
  AI& controller =
      duel(Vector4{10.0f, 0.0f, 0.0f, 0.0f}, {attackCommand(0, {7}, 1000.0f), attackCommand(1, {8}, 1e-3f)});
  const std::int32_t expected[] = {1, 1, 6, 6};
  for (const std::int32_t draws : expected) {
    ovn::setRandomSeed(7);
    controller.resetAttackCommand();
    EXPECT_EQ(drawsSince(7), draws);
    EXPECT_EQ(controller.lastCommandSerial(), 0);
  }
  // With one command in the mode there is nothing to redraw for.
  AI& single = aiWithAttacks(owner_, {attackCommand(0, {7})});
  for (const std::int32_t draws : {1, 1, 1}) {
    ovn::setRandomSeed(7);
    single.resetAttackCommand();
    EXPECT_EQ(drawsSince(7), draws);
  }
}

TEST_F(HeroAiAttackTest, DashesWaitForFiveMetresAndFormAndSealedTokensAreNeverDrawn) {
  for (const float distance : {4.9f, 5.1f}) {
    SCOPED_TRACE(distance);
    AI& controller = duel(Vector4{distance, 0.0f, 0.0f, 0.0f},
                          {attackCommand(0, {10}, 1000.0f), attackCommand(1, {21}, 1000.0f),
                           attackCommand(2, {11}, 1000.0f), attackCommand(3, {7}, 1e-3f)});
    for (int choice = 0; choice < 2; ++choice) {
      controller.resetAttackCommand();
      EXPECT_EQ(controller.lastCommandSerial(), distance < 5.0f ? 3 : 2);
    }
  }
}

TEST_F(HeroAiAttackTest, AJumpTokenWaitsForTheRiseAtMostTwoSeconds) {
  struct Case {
    float targetHeight;
    float ownerHeight;  // reached after the jump
    bool next;          // the second token follows
  };
  // Below a lower target the owner must rise 2.7 m above it; below a higher
  // one it must come within 1.5 m of it.
  const Case cases[] = {{-1.0f, 1.6f, false}, {-1.0f, 1.8f, true}, {3.0f, 1.4f, false}, {3.0f, 1.6f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.targetHeight << " " << c.ownerHeight);
    AI& controller = duel(Vector4{1.0f, c.targetHeight, 0.0f, 0.0f}, {attackCommand(0, {5, 7})});
    controller.resetAttackCommand();
    controller.changeAction(AI::kActionAttack);
    EXPECT_EQ(frame(controller, kAttackFrame), 5);
    owner_->setPosition(Vector4{0.0f, c.ownerHeight, 0.0f, 0.0f});
    std::int32_t issued = 0;
    for (int f = 0; f < 19 && issued == 0; ++f) issued = frame(controller, kAttackFrame);
    EXPECT_EQ(issued, c.next ? 7 : 0);
    EXPECT_EQ(controller.getAction(), AI::kActionAttack);
    if (c.next) continue;
    // After 2 s the command ends without its second token.
    for (int f = 0; f < 3; ++f) EXPECT_EQ(frame(controller, kAttackFrame), 0);
    EXPECT_NE(controller.getAction(), AI::kActionAttack);
  }
}

TEST_F(HeroAiAttackTest, InRangeTheAttackWaitsItsDelayAndAtLevels100And200ABusyHeroLonger) {
  struct Case {
    std::int32_t level;
    std::int32_t targetClass;
    int frames;  // until the attack starts, the first walking into range
  };
  const Case cases[] = {{100, 10, 7}, {200, 3, 7}, {100, 0, 2}, {300, 10, 2}, {0, 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.targetClass);
    AI& controller = duel(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, {attackCommand(0, {7})});
    controller.setAiLevel(c.level);
    enemy_->setActionMode(c.targetClass);
    controller.changeAction(AI::kActionApproach);
    int frames = 0;
    while (controller.getAction() == AI::kActionApproach && frames < 20) {
      frame(controller, 0.25f);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(controller.getAction(), AI::kActionAttack);
  }
}

TEST_F(HeroAiAttackTest, ALongWayIsDodgedFiveTimesFourTenthsApartThenPauses) {
  AI& controller = duel(Vector4{0.0f, 0.0f, 30.0f, 0.0f}, {attackCommand(0, {7})});
  controller.changeAction(AI::kActionApproach);
  std::vector<float> dodges;
  for (int f = 0; f < 60; ++f) {
    const std::int32_t code = frame(controller, kAttackFrame);
    EXPECT_TRUE(code == 28 || code == 2) << f;
    if (code == 28) dodges.push_back(static_cast<float>(f) * kAttackFrame);
  }
  ASSERT_GE(dodges.size(), 6u);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_NEAR(dodges[i] - dodges[i - 1], 0.45f, 0.051f) << i;
  EXPECT_GE(dodges[5] - dodges[4], 1.75f);
  EXPECT_LE(dodges[5] - dodges[4], 3.55f);
}

TEST_F(HeroAiAttackTest, ATargetInAnotherAreasZoneEndsTheApproach) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(world_->root);
  ASSERT_NE(areas, nullptr);
  vask::test::addAreaCircle(*areas, 1, 0, Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 10.0f);
  vask::test::addAreaCircle(*areas, 2, 0, Vector4{30.0f, 0.0f, 0.0f, 0.0f}, 10.0f);
  vask::test::addAreaCircle(*areas, 1, 1, Vector4{0.0f, 0.0f, 25.0f, 0.0f}, 10.0f);
  struct Case {
    Vector4 enemy;
    bool stays;
  };
  // Another area's zone and no zone at all (area 0) are both another area.
  const Case cases[] = {{Vector4{8.0f, 0.0f, 0.0f, 0.0f}, true},
                        {Vector4{0.0f, 0.0f, 17.0f, 0.0f}, true},
                        {Vector4{25.0f, 0.0f, 0.0f, 0.0f}, false},
                        {Vector4{-15.0f, 0.0f, 0.0f, 0.0f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enemy.x << " " << c.enemy.z);
    AI& controller = duel(c.enemy, {attackCommand(0, {7})});
    controller.changeAction(AI::kActionApproach);
    EXPECT_EQ(frame(controller, kAttackFrame), c.stays ? 2 : 0);
    EXPECT_EQ(controller.getAction(), c.stays ? AI::kActionApproach : AI::kActionSearch);
  }
  areas->removeArea(1);
  std::int32_t area = -1;
  std::int32_t sub = -1;
  EXPECT_FALSE(areas->findSubAreaAt(Vector4{}, area, sub));
  EXPECT_TRUE(areas->findSubAreaAt(Vector4{35.0f, 100.0f, 5.0f, 0.0f}, area, sub));
  EXPECT_EQ(area, 2);
}

// A route over the way points whose next step rises onto a ledge.
bool ledgeRoute(std::int32_t, RouteRecord& route, const Vector4& position, const Vector4&, bool jumpEdges,
                Vector4& out) {
  route.active = 1;
  route.jumpEdge = jumpEdges ? 1 : 0;
  route.wayPoint = Vector4{position.x, 3.0f, position.z + 2.0f, 0.0f};
  out = route.wayPoint;
  return true;
}

TEST_F(HeroAiAttackTest, AJumpEdgeOfTheRoutePressesJumpEveryQuarterSecondWhileItRises) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(world_->root);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(5);
  areas->requestWayPointFile(5, "wp/area5.wp");
  ActorMajor::setRouteSearch(&ledgeRoute);
  AI& controller = duel(Vector4{0.0f, 0.0f, 12.0f, 0.0f}, {attackCommand(0, {7})});
  owner_->setArea(5, 1);
  ledgeRoute(5, owner_->getRoute(), owner_->getPosition(), Vector4{}, true, owner_->getRoute().wayPoint);
  controller.changeAction(AI::kActionApproach);
  for (const std::int32_t code : {5, 2, 2, 5, 2}) {
    EXPECT_EQ(frame(controller, kAttackFrame), code);
    EXPECT_EQ(controller.getCommandInput().getStickAmount(), 1.0f);
  }
  // On top of the ledge the count starts again: the next rise jumps at once.
  owner_->setPosition(Vector4{0.0f, 3.0f, 0.0f, 0.0f});
  EXPECT_EQ(frame(controller, kAttackFrame), 0);
  owner_->setPosition(Vector4{});
  EXPECT_EQ(frame(controller, kAttackFrame), 5);
  EXPECT_EQ(controller.getAction(), AI::kActionApproach);
}

TEST_F(HeroAiAttackTest, ANumberTokenSelectsTheSkillOfThatGroupTheLevelOpens) {
  HeroAiAttackCommand skills = attackCommand(0, {24, 24});
  HeroAiCombo combo;
  combo.stepCount = 2;
  combo.steps[0].kind = combo.steps[1].kind = 3;
  combo.steps[0].value = 7;  // 907 at the normal mode's level 10; 917 needs 50
  combo.steps[1].value = 8;  // 908 needs 50
  skills.combos.push(combo);
  AI& controller = duel(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, {skills});
  EXPECT_EQ(controller.skillOfNumber(7), 907);
  EXPECT_EQ(controller.skillOfNumber(8), -1);
  EXPECT_EQ(controller.skillOfNumber(3), -1);
  controller.resetAttackCommand();
  controller.changeAction(AI::kActionAttack);
  EXPECT_EQ(frame(controller, kAttackFrame), 24);
  EXPECT_EQ(owner_->getActionTable().getSlotSkill(0), 907);
  EXPECT_EQ(frame(controller, kAttackFrame), 0);  // the next token waits for the motion
  EXPECT_EQ(frame(controller, kAttackFrame), 0);  // a group the level does not open selects nothing
  EXPECT_EQ(owner_->getActionTable().getSlotSkill(0), 907);
}

TEST_F(HeroAiAttackTest, AReactionAnswersATargetsJumpOrGuardWithinItsRange) {
  struct Case {
    std::int32_t kind;
    bool airborne;
    std::int32_t targetClass;
    float distance;
    bool reacts;
  };
  const Case cases[] = {
      {0, true, 3, 2.0f, true},     // a jump
      {0, false, 3, 2.0f, false},   // on the ground
      {0, true, 12, 2.0f, false},   // knocked up: a damaged target is left alone
      {0, true, 3, 4.0f, false},    // beyond the reaction's range
      {2, false, 6, 2.0f, true},    // a guard
      {2, false, 10, 2.0f, false},  // an attack
      {1, true, 3, 2.0f, false},    // a dash reaction never applies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.airborne << " " << c.targetClass << " " << c.distance);
    AI& controller = duel(Vector4{c.distance, 0.0f, 0.0f, 0.0f}, {attackCommand(0, {7}, 1.0f, 1.0f)});
    controller.editTables().reactionCommands[0].push(reaction(c.kind, 100.0f));
    if (c.airborne) enemy_->addActorFlags(ActorBase::kActorAirborne);
    enemy_->setActionMode(c.targetClass);
    owner_->setActionMode(AI::kClassMoving);
    controller.changeAction(AI::kActionApproach);
    const std::int32_t code = frame(controller, kAttackFrame);
    EXPECT_EQ(controller.getAction(), c.reacts ? AI::kActionReaction : AI::kActionApproach);
    EXPECT_EQ(code == 8, c.reacts);
    EXPECT_EQ((owner_->getFlags3() & kFallingMark) != 0, c.reacts);
  }
}

TEST_F(HeroAiAttackTest, AReactionThatLostItsDrawWaitsForTheNextDecisionAndAPrimedOneForItsDelay) {
  AI& controller = duel(Vector4{2.0f, 0.0f, 0.0f, 0.0f}, {attackCommand(0, {7}, 1.0f, 1.0f)});
  auto& reactions = controller.editTables().reactionCommands[0];
  reactions.push(reaction(0, 0.0f, 0.3f));
  enemy_->addActorFlags(ActorBase::kActorAirborne);
  owner_->setActionMode(AI::kClassMoving);
  controller.changeAction(AI::kActionApproach);
  frame(controller, 0.25f);  // the weight draw fails
  reactions[0].weight = 100.0f;
  for (int f = 0; f < 4; ++f) frame(controller, 0.25f);
  EXPECT_EQ(controller.getAction(), AI::kActionApproach);
  controller.decide();
  controller.changeAction(AI::kActionApproach);
  frame(controller, 0.25f);  // primed, 0.3 s to wait
  EXPECT_EQ(controller.getAction(), AI::kActionApproach);
  frame(controller, 0.25f);
  EXPECT_EQ(controller.getAction(), AI::kActionApproach);
  EXPECT_EQ(frame(controller, 0.25f), 8);
  EXPECT_EQ(controller.getAction(), AI::kActionReaction);
}

TEST_F(HeroAiAttackTest, GaugeTokensEmptyTheUltimateGaugeThenAddOneGaugeAtTheOwnersRateOrFillIt) {
  HeroAiAttackCommand gauges = attackCommand(0, {7, 8});
  HeroAiCombo combo;
  combo.stepCount = 2;
  combo.steps[0].kind = 4;
  combo.steps[1].kind = 5;
  gauges.combos.push(combo);
  // The player's hero: its work record carries the gauge rates.
  owner_ = world_->hero(9, 1, Hero::kSpawnPlayer);
  ASSERT_NE(owner_, nullptr);
  ASSERT_NE(owner_->getPlayerWork(), nullptr);
  owner_->addFlags2(ActorSimpleModel::kSetupDone);
  owner_->changeController(CON_PAD);
  owner_->getPlayerWork()->ultimateGainRate = 0.5f;
  enemy_ = hero(9, 0, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  AI& controller = aiWithAttacks(owner_, {gauges});
  controller.setTarget(enemy_->getSelfHandle());
  HeroStatus& status = owner_->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
  status.setGauge(HeroStatus::kGaugeUltimate, 80.0f);
  controller.resetAttackCommand();
  controller.changeAction(AI::kActionAttack);
  EXPECT_EQ(frame(controller, kAttackFrame), 7);
  EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeUltimate), 50.0f);
  std::int32_t code = 0;
  for (int f = 0; f < 3 && code == 0; ++f) code = frame(controller, kAttackFrame);
  EXPECT_EQ(code, 8);
  EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeUltimate), 100.0f);
}

TEST_F(HeroAiAttackTest, TheAttackAfterAReleasedHoldEndsTheHoldAndMayTakeTheHeroOffTheField) {
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave);
    AI& controller = duel(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, {attackCommand(0, {7})});
    Hero* player = hero(1, 1, Vector4{2.0f, 0.0f, 0.0f, 0.0f});
    game_->setPlayer(player);
    controller.startHold(3, true, leave);
    for (int f = 0; f < 70 && controller.getHoldState() != 2; ++f) frame(controller, 0.5f);
    ASSERT_EQ(controller.getHoldState(), 2);
    for (int f = 0; f < 10 && controller.getHoldState() == 2; ++f) frame(controller, kAttackFrame);
    EXPECT_EQ(controller.getHoldState(), 0);
    EXPECT_EQ((owner_->getFlags3() & Hero::kLeavingField) != 0, leave);
    // Released, the hero takes hits again, unless it is on its way off.
    EXPECT_EQ((owner_->getActorFlags() & AI::kAiProtect) != 0, leave);
    EXPECT_EQ(controller.getAction(), leave ? AI::kActionHold : AI::kActionEvade);
    game_->setPlayer(nullptr);
  }
}

}  // namespace
}  // namespace vask::test

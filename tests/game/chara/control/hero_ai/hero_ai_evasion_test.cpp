// The hero AI's waiting, guarding, evading, air recovery and special
// attack, and the guard it asks for when its hero is hit.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/chara/damage/hit_info.h"
#include "tests/game/chara/control/hero_ai/hero_ai_fixture.h"
#include "tests/game/chara/stage_boxes.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using Ai = ControllerEnemyHeroAi;

constexpr float kEvadeStep = 0.1f;

class HeroAiEvasionTest : public HeroAiBehaviourTest {
protected:
  void SetUp() override {
    HeroAiBehaviourTest::SetUp();
    jux::CollisionManager::create();
    boxes_ = std::make_unique<StageBoxes>();
  }
  void TearDown() override {
    boxes_.reset();
    jux::CollisionManager::destroy();
    HeroAiBehaviourTest::TearDown();
  }
  // The owner's AI at the origin against a hero of the other camp at enemy.
  Ai& near(const Vector4& enemy) {
    owner_ = hero(9, 1);
    enemy_ = hero(9, 0, enemy);
    Ai& controller = aiWithAttacks(owner_, {attackCommand(0, {7})});
    controller.setTarget(enemy_->getSelfHandle());
    return controller;
  }
  // Seeds the generator so that its next percent draw lies near percent.
  static void seedPercent(float percent) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
      ovn::setRandomSeed(seed);
      if (std::fabs(ovn::randomFloatRange(0.0f, 100.0f) - percent) < 1.0f) {
        ovn::setRandomSeed(seed);
        return;
      }
    }
    FAIL() << "no seed draws " << percent;
  }

  std::unique_ptr<StageBoxes> boxes_;
  Hero* owner_ = nullptr;
  Hero* enemy_ = nullptr;
};

TEST_F(HeroAiEvasionTest, TheGuardHoldsWhileTheTargetAttacksFacingTheOwner) {
  struct Case {
    float enemyYaw;       // pi faces the owner
    std::int32_t after;   // the target's class once it stops attacking
    std::int32_t action;  // what follows the guard
  };
  const Case cases[] = {{ovn::math::kPi, 0, Ai::kActionSearch},
                        {ovn::math::kPi - 1.0f, 9, Ai::kActionAttack},  // 57 degrees off: still facing
                        {0.0f, 0, Ai::kActionSearch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enemyYaw);
    Ai& controller = near(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
    HeroAiGuardCommand command;
    command.weight = 1.0f;
    command.guardLength = 0.5f;
    controller.editTables().guardCommands[0].clear();
    controller.editTables().guardCommands[0].push(command);
    enemy_->setRotation(Vector4{0.0f, c.enemyYaw, 0.0f, 0.0f});
    enemy_->setActionMode(Ai::kClassAttacking);
    owner_->setActionMode(Ai::kClassGuarding);
    controller.changeAction(Ai::kActionGuard);
    const bool facing = c.enemyYaw != 0.0f;
    // Facing the owner an attacking target keeps the guard up for good;
    // facing away it is held for the guard length only.
    int held = 0;
    for (; held < 12; ++held) {
      controller.onUpdate(0.25f);
      if (controller.getAction() != Ai::kActionGuard) break;
      EXPECT_TRUE(controller.getCommandInput().hasButton(kButtonGuard)) << held;
    }
    EXPECT_EQ(held, facing ? 12 : 1);
    if (!facing) {
      EXPECT_EQ(controller.getAction(), c.action);
      EXPECT_FALSE(controller.getCommandInput().hasButton(kButtonGuard));
      continue;
    }
    enemy_->setActionMode(c.after);
    controller.onUpdate(0.25f);
    EXPECT_EQ(controller.getAction(), Ai::kActionGuard);
    controller.onUpdate(0.25f);
    EXPECT_EQ(controller.getAction(), c.action);
    EXPECT_EQ((controller.getActionFlags() & Ai::kReaimNextToken) != 0, c.action == Ai::kActionAttack);
  }
}

TEST_F(HeroAiEvasionTest, QuickHitsRaiseTheGuardChanceOnceTheCountdownRanOutAndTwoQuietSecondsReset) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
  owner_->setActionMode(Ai::kClassWaiting);
  auto hit = [&controller](float draw) {
    seedPercent(draw);
    return controller.onDamaged();
  };
  EXPECT_FALSE(hit(95.0f));
  EXPECT_EQ(controller.getGuardChanceBonus(), 0.0f);  // the countdown runs out
  EXPECT_FALSE(hit(95.0f));
  EXPECT_EQ(controller.getGuardChanceBonus(), 40.0f);
  EXPECT_FALSE(hit(95.0f));
  EXPECT_EQ(controller.getGuardChanceBonus(), 80.0f);
  controller.onUpdate(0.9f);  // a hit 0.9 s later adds nothing
  EXPECT_FALSE(hit(95.0f));
  EXPECT_EQ(controller.getGuardChanceBonus(), 80.0f);
  owner_->setActionMode(Ai::kClassDamaged);  // hit again: the quiet time starts over
  controller.onUpdate(0.1f);
  owner_->setActionMode(Ai::kClassWaiting);
  EXPECT_TRUE(hit(50.0f));
  EXPECT_EQ(controller.getAction(), Ai::kActionGuard);
  EXPECT_TRUE(controller.getCommandInput().hasButton(kButtonGuard));
  // While guarding a hit is never guarded by the chance.
  EXPECT_FALSE(hit(0.0f));
  for (int f = 0; f < 19; ++f) controller.onUpdate(0.1f);
  EXPECT_EQ(controller.getGuardChanceBonus(), 80.0f);
  for (int f = 0; f < 3; ++f) controller.onUpdate(0.1f);
  EXPECT_EQ(controller.getGuardChanceBonus(), 0.0f);
  // Moving or waiting only.
  owner_->setActionMode(Ai::kClassAttacking);
  controller.changeAction(Ai::kActionSearch);
  EXPECT_FALSE(hit(0.0f));
}

TEST_F(HeroAiEvasionTest, TheHeroGuardsTheHitItsAiChoseToGuard) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
  controller.editTables().waitCommands[0][0].guardChance = 100.0f;
  controller.changeAction(Ai::kActionWait);
  owner_->changeController(CON_AI);
  owner_->setActionMode(Ai::kClassWaiting);
  HeroStatus& status = owner_->getHeroStatus();
  status.setMaxHp(1000.0f);
  status.setHp(1000.0f, 0);
  status.setGaugeMax(HeroStatus::kGaugeGuard, 100.0f);
  status.fillGauge(HeroStatus::kGaugeGuard);
  HitInfo hit;
  hit.hitFloat4 = 10.0f;
  hit.attacker = enemy_;
  HitResult result;
  owner_->onDamage(hit, result);
  EXPECT_TRUE(result.flags & Hero::kResultGuarded);
  EXPECT_EQ(status.getHp(), 1000.0f);
  EXPECT_EQ(controller.getAction(), Ai::kActionGuard);
}

TEST_F(HeroAiEvasionTest, AWaitPointNotPlacedInTenTriesIsTheOwnersOwnPosition) {
  for (const bool walled : {false, true}) {
    SCOPED_TRACE(walled);
    if (walled) {
      // Walls 0.7 m around the owner: every ray stops within 3.7 m of the
      // target, inside the 4 m the wait keeps from it.
      for (const float side : {-0.7f, 0.7f}) {
        boxes_->add(Vector4{side, 4.0f, 0.0f, 0.0f}, 0.1f, 4.0f, 2.0f);
        boxes_->add(Vector4{0.0f, 4.0f, side, 0.0f}, 2.0f, 4.0f, 0.1f);
      }
    }
    Ai& controller = near(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
    owner_->setPosition(Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    controller.changeAction(Ai::kActionWait);
    EXPECT_GE(controller.getWaitTime(), 1.0f);
    const Vector4 at = controller.getDestination();
    const float fromTarget = std::hypot(at.x, at.z - 3.0f);
    if (walled) {
      EXPECT_EQ(at.x, 0.0f);
      EXPECT_EQ(at.z, 0.0f);
    } else {
      EXPECT_GT(fromTarget, 4.0f);
      EXPECT_LE(fromTarget, 15.0f);
      EXPECT_LT(at.z, 3.0f);  // on the owner's side of the target
    }
  }
}

TEST_F(HeroAiEvasionTest, AnEvadeWithoutACommandForTheDistanceTurnsIntoASearch) {
  for (const float distance : {2.0f, 7.0f}) {
    SCOPED_TRACE(distance);
    Ai& controller = near(Vector4{0.0f, 0.0f, distance, 0.0f});
    HeroAiEvadeCommand command;
    command.weight = 1.0f;
    command.pattern = ovn::crc32String("far_away");
    command.minDistance = 25.0f;
    command.maxDistance = 100.0f;
    for (const float p : {-0.5f, 0.5f, 6.0f, 8.0f}) command.params.push(p);
    controller.editTables().evadeCommands[0].push(command);
    controller.changeAction(Ai::kActionEvade);
    if (distance < 5.0f) {
      EXPECT_EQ(controller.getAction(), Ai::kActionSearch);
      continue;
    }
    EXPECT_EQ(controller.getAction(), Ai::kActionEvade);
    EXPECT_EQ(controller.getEvadeKind(), 1);
    const Vector4 at = controller.getDestination();
    EXPECT_GT(std::hypot(at.x, at.z - distance), 6.0f);
    // It dashes off at once, then walks.
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getCommandInput().getCommand(), 11);
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getAction(), Ai::kActionSearch);  // no longer dashing
  }
}

TEST_F(HeroAiEvasionTest, ABackOffWithOneRepeatEndsAtTheFirstLanding) {
  for (const bool airborne : {false, true}) {
    SCOPED_TRACE(airborne);
    Ai& controller = near(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
    controller.editTables().attackCommands[2].push(attackCommand(0, {7}));
    controller.setMode(2);  // backs off from within 5 m
    controller.resetAttackCommand();
    controller.changeAction(Ai::kActionAttack);
    controller.onUpdate(kEvadeStep);  // the token
    controller.onUpdate(kEvadeStep);  // the command ends
    ASSERT_EQ(controller.getAction(), Ai::kActionEvade);
    ASSERT_EQ(controller.getEvadeKind(), 3);
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getCommandInput().getCommand(), 5);
    if (airborne) owner_->addActorFlags(ActorBase::kActorAirborne);
    // In the air the back-off goes on until 3 s; on the ground it ends once
    // 0.4 s have passed.
    int frames = 0;
    while (controller.getAction() == Ai::kActionEvade && frames < 40) {
      controller.onUpdate(kEvadeStep);
      ++frames;
      if (airborne && frames == 15) owner_->removeActorFlags(ActorBase::kActorAirborne);
    }
    EXPECT_EQ(frames, airborne ? 17 : 6);
    EXPECT_EQ(controller.getCommandInput().getStickAmount(), 0.0f);
  }
}

TEST_F(HeroAiEvasionTest, TheSpecialAttackBacksOffFromANearTargetThenStartsAndLooksAfterIt) {
  for (const float distance : {12.0f, 3.0f}) {
    SCOPED_TRACE(distance);
    Ai& controller = near(Vector4{0.0f, 0.0f, distance, 0.0f});
    HeroStatus& status = owner_->getHeroStatus();
    status.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
    controller.changeAction(Ai::kActionSpecialAttack);
    int frames = 0;
    while (status.gauge(HeroStatus::kGaugeUltimate) < 100.0f && frames < 40) {
      controller.onUpdate(kEvadeStep);
      ++frames;
      // A near target: the owner is in the air for the first 0.5 s.
      if (frames == 2) owner_->addActorFlags(ActorBase::kActorAirborne);
      if (frames == 5) owner_->removeActorFlags(ActorBase::kActorAirborne);
    }
    EXPECT_EQ(frames, distance > 10.0f ? 2 : 8);
    EXPECT_TRUE(owner_->getActorFlags() & Ai::kAiProtect);
    EXPECT_EQ(controller.getAction(), Ai::kActionSpecialAttack);
    owner_->setActionMode(Ai::kClassSpecialAttack);
    controller.onUpdate(kEvadeStep);
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getAction(), Ai::kActionSpecialAttack);  // waits for its end
    owner_->setActionMode(Ai::kClassWaiting);
    controller.onUpdate(kEvadeStep);
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getAction(), Ai::kActionEvade);
    EXPECT_EQ(controller.getEvadeKind(), 5);
  }
}

TEST_F(HeroAiEvasionTest, ABackOffThatNeverLandsStillEndsInTheSpecialAttack) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  HeroStatus& status = owner_->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
  controller.changeAction(Ai::kActionSpecialAttack);
  owner_->addActorFlags(ActorBase::kActorAirborne);  // 3 s in the air end the back-off
  int frames = 0;
  while (status.gauge(HeroStatus::kGaugeUltimate) < 100.0f && frames < 60) {
    controller.onUpdate(kEvadeStep);
    ++frames;
  }
  EXPECT_GT(frames, 30);
  EXPECT_EQ(controller.getAction(), Ai::kActionSpecialAttack);
  EXPECT_EQ(status.gauge(HeroStatus::kGaugeUltimate), 100.0f);
}

TEST_F(HeroAiEvasionTest, TheWaitWalksToItsPointTurnsToTheTargetAndWaitsItsTime) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  controller.changeAction(Ai::kActionWait);
  const float time = controller.getWaitTime();
  const Vector4 point = controller.getDestination();
  owner_->setPosition(Vector4{point.x + 20.0f, 0.0f, point.z, 0.0f});
  controller.onUpdate(kEvadeStep);
  EXPECT_EQ(controller.getCommandInput().getCommand(), 2);
  EXPECT_EQ(controller.getCommandInput().getStickAmount(), 1.0f);
  // Within the square root of 10 m of the point it turns to the target
  // (30 degrees off is too far) before it waits.
  const Vector4 near{point.x + 3.0f, 0.0f, point.z, 0.0f};
  owner_->setPosition(near);
  const float facing = std::atan2(0.0f - near.x, 3.0f - near.z);
  owner_->setRotation(Vector4{0.0f, facing + 0.5f, 0.0f, 0.0f});
  controller.onUpdate(kEvadeStep);
  EXPECT_EQ(controller.getCommandInput().getCommand(), 2);
  owner_->setRotation(Vector4{0.0f, facing + 0.2f, 0.0f, 0.0f});
  controller.onUpdate(kEvadeStep);
  int frames = 0;
  while (controller.getAction() == Ai::kActionWait && frames < 40) {
    controller.onUpdate(kEvadeStep);
    ++frames;
    EXPECT_EQ(controller.getCommandInput().getStickAmount(), 0.0f);
  }
  EXPECT_EQ(controller.getAction(), Ai::kActionSearch);
  EXPECT_NEAR(static_cast<float>(frames) * kEvadeStep, time, kEvadeStep + 1e-3f);
}

TEST_F(HeroAiEvasionTest, AHigherTargetIsClimbedWithAJumpEveryQuarterSecondThenApproached) {
  Ai& controller = near(Vector4{0.0f, 3.0f, 1.0f, 0.0f});
  controller.changeAction(Ai::kActionApproach);
  // A second beneath it turns the approach into a climb.
  int frames = 0;
  while (controller.getAction() == Ai::kActionApproach && frames < 20) {
    controller.onUpdate(kEvadeStep);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  ASSERT_EQ(controller.getAction(), Ai::kActionClimb);
  std::vector<std::int32_t> codes;
  for (int f = 0; f < 7; ++f) {
    controller.onUpdate(kEvadeStep);
    codes.push_back(controller.getCommandInput().getCommand());
  }
  EXPECT_EQ(codes, (std::vector<std::int32_t>{5, 0, 0, 5, 0, 0, 5}));
  EXPECT_EQ(controller.getCommandInput().getStickAmount(), 1.0f);
  owner_->setPosition(Vector4{0.0f, 2.9f, 0.0f, 0.0f});
  controller.onUpdate(kEvadeStep);
  EXPECT_EQ(controller.getAction(), Ai::kActionApproach);
}

TEST_F(HeroAiEvasionTest, AJumpOverGlidesOnceHighAboveTheTargetElseGivesUpAfterItsJumpTime) {
  for (const bool rises : {true, false}) {
    SCOPED_TRACE(rises);
    Ai& controller = near(Vector4{0.0f, 0.0f, 2.0f, 0.0f});
    HeroAiEvadeCommand command;
    command.weight = 1.0f;
    command.pattern = ovn::crc32String("jump_over");
    command.maxDistance = 100.0f;
    // Within 3 m; 4 to 5 m on; 2 m above it; 1 s to get there; 0.5 s glide.
    for (const float p : {3.0f, -0.2f, 0.2f, 4.0f, 5.0f, 2.0f, 1.0f, 0.5f}) command.params.push(p);
    controller.editTables().evadeCommands[0].push(command);
    controller.changeAction(Ai::kActionEvade);
    ASSERT_EQ(controller.getEvadeKind(), 2);
    controller.onUpdate(kEvadeStep);
    EXPECT_EQ(controller.getCommandInput().getCommand(), 5);
    const Vector4 at = controller.getDestination();
    EXPECT_GT(at.z, 3.5f);  // beyond the target, at its height
    EXPECT_EQ(at.y, 0.0f);
    owner_->addActorFlags(ActorBase::kActorAirborne);
    if (rises) owner_->setPosition(Vector4{0.0f, 2.5f, 1.0f, 0.0f});
    bool glided = false;
    int frames = 0;
    while (controller.getAction() == Ai::kActionEvade && frames < 40) {
      controller.onUpdate(kEvadeStep);
      glided = glided || controller.getCommandInput().getCommand() == 11;
      if (++frames == 10) owner_->removeActorFlags(ActorBase::kActorAirborne);
    }
    EXPECT_EQ(glided, rises);
    if (rises) {
      EXPECT_EQ(frames, 11);  // the glide, then down once it lands
      EXPECT_EQ(controller.getAction(), Ai::kActionApproach);
    } else {
      EXPECT_GE(static_cast<float>(frames) * kEvadeStep, 1.0f);
      EXPECT_EQ(controller.getAction(), Ai::kActionSearch);
    }
  }
}

TEST_F(HeroAiEvasionTest, ConsecutiveJumpsCircleTheTargetTheirCountOfTimes) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  HeroAiEvadeCommand command;
  command.weight = 1.0f;
  command.pattern = ovn::crc32String("consecutive_jump");
  command.maxDistance = 100.0f;
  // Two jumps, 6 to 7 m from the target, half a radian apart.
  for (const float p : {2.0f, 2.0f, 6.0f, 7.0f, 0.5f, 0.5f}) command.params.push(p);
  controller.editTables().evadeCommands[0].push(command);
  controller.changeAction(Ai::kActionEvade);
  ASSERT_EQ(controller.getEvadeKind(), 4);
  std::vector<Vector4> points;
  int jumps = 0;
  for (int f = 0; f < 60 && controller.getAction() == Ai::kActionEvade; ++f) {
    const Vector4 at = controller.getDestination();
    if (points.empty() || points.back().x != at.x || points.back().z != at.z) points.push_back(at);
    // The hero turns to the stick; a jump lands it near its point.
    owner_->setRotation(controller.getCommandInput().stickHeading);
    controller.onUpdate(kEvadeStep);
    if (controller.getCommandInput().getCommand() == 5) {
      ++jumps;
      owner_->setPosition(Vector4{at.x, 0.0f, at.z - 1.0f, 0.0f});
    }
  }
  EXPECT_EQ(controller.getAction(), Ai::kActionSearch);
  EXPECT_EQ(jumps, 2);
  ASSERT_EQ(points.size(), 2u);
  for (const Vector4& at : points) {
    const float fromTarget = std::hypot(at.x, at.z - 3.0f);
    EXPECT_GE(fromTarget, 6.0f);
    EXPECT_LE(fromTarget, 7.0f);
  }
  // The second point is half a radian round the target from the first.
  const float first = std::atan2(points[0].x, points[0].z - 3.0f);
  const float second = std::atan2(points[1].x, points[1].z - 3.0f);
  EXPECT_NEAR(std::fabs(std::remainder(second - first, 2.0f * ovn::math::kPi)), 0.5f, 1e-3f);
}

TEST_F(HeroAiEvasionTest, TheAirRecoveryPressesAfterItsDelayAndEndsWhenTheHeroIsNoLongerHit) {
  Ai& controller = near(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  owner_->addActorFlags(ActorBase::kActorAirborne);
  owner_->setActionMode(Ai::kClassDamaged);
  controller.changeAction(Ai::kActionAirRecovery);
  controller.onUpdate(kEvadeStep);
  EXPECT_TRUE(controller.getCommandInput().hasButton(kButtonActionPressed));
  EXPECT_EQ(controller.getAction(), Ai::kActionAirRecovery);
  controller.onUpdate(kEvadeStep);  // no recovery motion to wait for: guard, approach or search
  const std::int32_t next = controller.getAction();
  EXPECT_TRUE(next == Ai::kActionGuard || next == Ai::kActionApproach || next == Ai::kActionSearch) << next;
  EXPECT_EQ(controller.getPressure(), 0.0f);
  // Back on its feet before the delay ran out, the hero has nothing to
  // recover from.
  controller.changeAction(Ai::kActionAirRecovery);
  owner_->setActionMode(Ai::kClassWaiting);
  controller.onUpdate(kEvadeStep);
  EXPECT_EQ(controller.getAction(), Ai::kActionSearch);
}

}  // namespace
}  // namespace vask::test

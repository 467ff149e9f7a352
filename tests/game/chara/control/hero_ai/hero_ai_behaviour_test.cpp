// The hero AI driving heroes the actor manager made: its level index and
// mode rows, the action machine's target rule, a master's decisions, the
// behaviour modes, the form gauge, the threats and the priority rules.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/memory.h"
#include "game/actor/actor_manager.h"
#include "game/actor/lock_on_component.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/control/hero_ai/hero_ai_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Checks how the level index is picked from a movement block: the session comes first, then the
// camp, then the difficulty, with a boss bonus on top and the result kept within 0 to 10.
TEST(HeroAiLevelIndex, PicksTheLevelOfTheSessionCampAndDifficulty) {
  HeroMovementBlock block;
  const std::int32_t levels[7] = {2, 1, 3, 5, 7, 4, 9};  // default, difficulty 0 to 3, bonus, online
  std::copy(levels, levels + 7, block.smallValues);
  struct Case {
    bool online;
    std::int32_t camp, difficulty;
    bool boss;
    std::int32_t index;
  };
  // Online gives 9 and ignores the boss bonus. Camp 0 reads the default 2, again without the
  // bonus. Camp 1 at difficulty 2 reads 5, and a boss adds 4 for 9; at difficulty 3 the sum 7 + 4
  // = 11 is cut to 10. Difficulty 4 has no entry, so the index is 0 and the bonus is not added
  // either.
  const Case cases[] = {{true, 1, 2, true, 9},  {false, 0, 2, true, 2},  {false, 1, 2, false, 5},
                        {false, 1, 2, true, 9}, {false, 1, 3, true, 10}, {false, 1, 4, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.online << " " << c.camp << " " << c.difficulty << " " << c.boss);
    EXPECT_EQ(heroAiLevelIndex(&block, c.online, c.camp, c.difficulty, c.boss), c.index);
  }
  // Camp 0 reads the default slot, so the negative level arrives unchanged and must be raised to 0
  // before it can serve as an index.
  block.smallValues[0] = -5;
  EXPECT_EQ(heroAiLevelIndex(&block, false, 0, 0, false), 0);
  // A missing block gives level 0 even online, where the level would otherwise come from the
  // block's last slot.
  EXPECT_EQ(heroAiLevelIndex(nullptr, true, 0, 0, false), 0);
}

TEST(HeroAiWeightedPick, TakesTheFirstRunningSumThatReachesTheDraw) {
  // The running sums are 0.2, 0.2, 0.7 and 1.0. A draw of exactly 0.2 still belongs to entry 0,
  // while 0.21 passes entry 1, whose share of 0 leaves the sum at 0.2, and lands on entry 2.
  const float shares[4] = {0.2f, 0.0f, 0.5f, 0.3f};
  EXPECT_EQ(heroAiWeightedPick(shares, 4, 0.0f), 0);
  EXPECT_EQ(heroAiWeightedPick(shares, 4, 0.2f), 0);
  EXPECT_EQ(heroAiWeightedPick(shares, 4, 0.21f), 2);
  EXPECT_EQ(heroAiWeightedPick(shares, 4, 1.0f), 3);
  // A draw above the total of 1.0 is reached by no sum, so the caller gets -1 and not the last
  // entry.
  EXPECT_EQ(heroAiWeightedPick(shares, 4, 1.5f), -1);
  // A sum of 0 would already reach a draw of 0, so the -1 shows that entries without a positive
  // share cannot be picked, not even by the lowest draw.
  const float none[2] = {0.0f, -1.0f};
  EXPECT_EQ(heroAiWeightedPick(none, 2, 0.0f), -1);
}

TEST_F(HeroAiBehaviourTest, ModeRowsFollowTheOwnersLevelIndexAndStopAtTheRows) {
  Hero* owner = hero(1, 1);
  ControllerEnemyHeroAi& controller = ai(owner);
  const HeroAiParam* param = HeroAiParam::getInstance();
  // Camp 1 reads the difficulty's level: 1 at difficulty 0, 0 at 1.
  game_->setDifficulty(0);
  EXPECT_EQ(controller.levelIndex(), 1);
  game_->setDifficulty(1);
  EXPECT_EQ(controller.levelIndex(), 0);
  game_->setDifficulty(0);
  // Level 1 has no rows: every mode keeps the defaults.
  EXPECT_EQ(controller.modeRow(0), nullptr);
  game_->setDifficulty(1);
  // Modes 5 and 6 have no rows of their own and read rows 3 and 4; mode 2 reads the row of its own
  // number.
  EXPECT_EQ(controller.modeRow(5), param->getSharedParam(0, 3));
  EXPECT_EQ(controller.modeRow(6), param->getSharedParam(0, 4));
  EXPECT_EQ(controller.modeRow(2), param->getSharedParam(0, 2));
}

TEST_F(HeroAiBehaviourTest, OnlyTheTargetFreeActionsSurviveTheLossOfTheTarget) {
  Hero* owner = hero(9, 1);
  Hero* ally = hero(9, 1, Vector4{10.0f, 0.0f, 0.0f, 0.0f});
  ControllerEnemyHeroAi& controller = ai(owner);
  // The state before any action is chosen: the last main action reads as hold and no mode is set.
  // Entering the search below is what first picks a mode.
  EXPECT_EQ(controller.getLastMainAction(), ControllerEnemyHeroAi::kActionHold);
  EXPECT_EQ(controller.getMode(), ControllerEnemyHeroAi::kModeNone);
  controller.changeAction(ControllerEnemyHeroAi::kActionSearch);
  EXPECT_EQ(controller.getMode(), 0);  // chosen without a target
  // The route and the followed actor keep actions 11 and 17 going.
  ovn::SimpleVector<AreaGraphNode> nodes;
  nodes.push({1, 0});
  nodes.push({2, 0});
  controller.startRoute(2, nodes);
  // One controller runs through all the actions in turn, so each is entered from whatever the
  // previous round left behind.
  for (std::int32_t n = 0; n <= ControllerEnemyHeroAi::kActionFollowActor; ++n) {
    SCOPED_TRACE(n);
    // Following needs an actor to follow, so it is entered through its own start call, which
    // supplies the ally.
    if (n == ControllerEnemyHeroAi::kActionFollowActor) {
      controller.startFollowActor(ally);
    } else {
      controller.changeAction(n);
    }
    // The action is read back after entry, so a survivor is compared with what the controller
    // really took up and not with the number asked for.
    const std::int32_t entered = controller.getAction();
    controller.onUpdate(1.0f / 30.0f);
    // These six go on without a target; each of the others falls back to action 0 within a single
    // update.
    const bool survives = n == 0 || n == 11 || n == 12 || n == 13 || n == 15 || n == 17;
    EXPECT_EQ(controller.getAction(), survives ? entered : 0);
  }
}

TEST_F(HeroAiBehaviourTest, AMastersDecisionsAllWaitWithoutTime) {
  Hero* master = hero(301, 1);
  ControllerEnemyHeroAi& controller = ai(master);
  // The first round runs while the first-decision mark may still be set and the later ones after
  // it is cleared. The same zero wait in all three shows that a master's result does not depend on
  // it.
  for (std::int32_t round = 0; round < 3; ++round) {
    controller.changeAction(ControllerEnemyHeroAi::kActionDecide);
    controller.decide();
    EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionWait);
    EXPECT_EQ(controller.getWaitTime(), 0.0f);
    EXPECT_TRUE(controller.getActionFlags() & ControllerEnemyHeroAi::kLastDecisionWait);
  }
  EXPECT_FALSE(controller.isFirstDecision());
}

TEST_F(HeroAiBehaviourTest, ADefeatedOwnerStopsAndWritesAZeroStick) {
  Hero* owner = hero(9, 1);
  ControllerEnemyHeroAi& controller = ai(owner);
  // The action, the stick and the form lock are all set to something other than their rest values,
  // so the checks below can only pass if the update itself clears them.
  controller.changeAction(ControllerEnemyHeroAi::kActionRoute);
  controller.setStick(1.0f, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  owner->addFlags4(ControllerEnemyHeroAi::kFormLock);
  owner->addActorFlags(ActorBase::kActorDefeated);
  controller.onUpdate(1.0f / 30.0f);
  EXPECT_EQ(controller.getAction(), 0);
  EXPECT_EQ(controller.getCommandInput().getStickAmount(), 0.0f);
  EXPECT_EQ(controller.getCommandInput().stickHeading.y, 0.0f);
  EXPECT_FALSE(owner->getFlags4() & ControllerEnemyHeroAi::kFormLock);
}

TEST_F(HeroAiBehaviourTest, TheRampageLevelPicksTheRampageModes) {
  struct Case {
    std::int32_t chara, rank, form;
    std::int32_t mode, block;
  };
  // For character 1, rank 1 gives mode 3 in the first form and 5 in the second, and rank 3 in the
  // second form gives 6. Character 9 at rank 2 gets mode 4 although its form is 1. Modes 3 and 5
  // share block 3, and modes 4 and 6 share block 4, so the block number alone does not tell the
  // mode.
  const Case cases[] = {{1, 1, 1, 5, 3}, {1, 1, 0, 3, 3}, {1, 3, 1, 6, 4}, {9, 2, 1, 4, 4}, {9, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chara << " " << c.rank << " " << c.form);
    Hero* owner = hero(c.chara, 1);
    owner->setStrengthRank(c.rank);
    owner->setParameterForm(c.form);
    ControllerEnemyHeroAi& controller = ai(owner);
    controller.updateMode();
    EXPECT_EQ(controller.getMode(), c.mode);
    EXPECT_EQ(controller.getModeBlock().mode, c.block);
  }
}

TEST_F(HeroAiBehaviourTest, FallingHitPointsLeaveARampageModeForCareful) {
  Hero* owner = hero(9, 1);
  owner->setStrengthRank(1);
  ControllerEnemyHeroAi& controller = ai(owner);
  controller.updateMode();
  ASSERT_EQ(controller.getMode(), 3);
  // 30 % is below the rampage block's 50 % and the normal block's 60 %.
  owner->getStatus()->setMaxHp(100.0f);
  owner->getStatus()->setHp(30.0f, 0);
  controller.updateMode();
  EXPECT_EQ(controller.getMode(), 1);
  // The mode change is also written to the status, where careful (mode 1) reads as 11.
  EXPECT_EQ(owner->getStatus()->aiModeValue(), 11);
  // A maximum of 0 reads as no hit points: careful again, no NaN.
  owner->setStrengthRank(0);
  owner->getStatus()->setMaxHp(0.0f);
  // The mode is already careful from the step above, so it is put back to 0; otherwise the last
  // check would pass without any change of mode.
  controller.setMode(0);
  controller.updateMode();
  EXPECT_EQ(controller.getMode(), 1);
}

TEST_F(HeroAiBehaviourTest, TheFormGaugeGainsTwoPercentEveryFrameWhateverItsLength) {
  Hero* owner = hero(1, 1);
  Hero* enemy = hero(9, 0, Vector4{3.0f, 0.0f, 0.0f, 0.0f});
  ControllerEnemyHeroAi& controller = ai(owner);
  owner->setParameterForm(1);
  owner->addActorFlags(ActorBase::kActorAirborne);  // on the ground a normal mode would end the form
  HeroStatus& status = owner->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
  // 1 of 100 is low enough for the form sequence to start on the first update.
  status.setGauge(HeroStatus::kGaugeDrive, 1.0f);
  controller.setTarget(enemy->getSelfHandle());
  float expected = 1.0f;
  // The gain counts per update and not per second: frames of 1/60 s, 0.1 s and 0.5 s each add 2 %
  // of the maximum of 100, so the gauge reads 3, 5 and 7.
  for (float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
    controller.onUpdate(dt);
    expected += 2.0f;
    EXPECT_EQ(controller.getFormState(), 1);
    EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionFormStart);
    EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeDrive), expected);
  }
}

TEST_F(HeroAiBehaviourTest, ThreatsRiseByTheirAttackerCapAt200AndDecay) {
  Hero* owner = hero(9, 1);
  Hero* player = hero(1, 0);
  Hero* other = hero(9, 0);
  game_->setPlayer(player);
  ControllerEnemyHeroAi& controller = ai(owner);
  // addThreat releases the handle it is given, so every hit takes a fresh one from the attacker; a
  // handle kept across two hits would be dead at the second.
  auto hit = [&controller](Hero* attacker, bool max) {
    ovn::WeakHandle handle = attacker->getSelfHandle();
    controller.addThreat(handle, max);
    EXPECT_FALSE(handle.isAlive());  // released
  };
  hit(player, false);
  // The player's first hit lists it at 20 and each further one adds 10. Another hero weighs less:
  // two hits bring it to 13 only.
  EXPECT_EQ(controller.threatScoreOf(player), 20.0f);
  hit(player, false);
  EXPECT_EQ(controller.threatScoreOf(player), 30.0f);
  hit(other, false);
  hit(other, false);
  EXPECT_EQ(controller.threatScoreOf(other), 13.0f);
  // Twenty more hits would make 30 + 200 = 230; the score stops at 200.
  for (int i = 0; i < 20; ++i) hit(player, false);
  EXPECT_EQ(controller.threatScoreOf(player), 200.0f);
  // Scores fall by 2 per second, so 1.5 s takes 3 from each entry: 200 to 197 and 13 to 10.
  controller.decayThreats(1.5f);
  EXPECT_EQ(controller.threatScoreOf(player), 197.0f);
  EXPECT_EQ(controller.threatScoreOf(other), 10.0f);
  // The second argument lifts a score straight to the cap, whatever it was before.
  hit(other, true);
  EXPECT_EQ(controller.threatScoreOf(other), 200.0f);
  // A hidden threat stays listed but is never picked.
  player->removeFlags2(ActorSimpleModel::kSetupDone);
  ASSERT_TRUE(controller.pickTopThreat());
  EXPECT_EQ(controller.getTarget().get<ActorBase>(), other);
  // With both attackers hidden the pick fails and the threat score reads 0, yet both entries keep
  // their place in the list.
  other->removeFlags2(ActorSimpleModel::kSetupDone);
  EXPECT_FALSE(controller.pickTopThreat());
  EXPECT_EQ(controller.getThreatScore(), 0.0f);
  EXPECT_EQ(controller.threatCount(), 2u);
  // Defeated and spent entries go.
  other->addActorFlags(ActorBase::kActorDefeated);
  // 98 s take 196 points. The player's 197 drop to 1 and stay listed, while the other hero goes
  // because it is defeated, although 4 of its 200 points would remain.
  controller.decayThreats(98.0f);
  EXPECT_EQ(controller.threatCount(), 1u);
  // One more second takes 2 points from the last 1, which uses the entry up and empties the list.
  controller.decayThreats(1.0f);
  EXPECT_EQ(controller.threatCount(), 0u);
}

TEST_F(HeroAiBehaviourTest, RulesOfEqualPriorityAreAllTriedAndAWorseOneEndsTheWalk) {
  Hero* owner = hero(9, 1);
  Hero* player = hero(1, 0, Vector4{20.0f, 0.0f, 0.0f, 0.0f});
  Hero* nearer = hero(9, 0, Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  // The boss stands closest of all at 1 m. A search that went by distance alone, or walked on to
  // the boss rule, would end on it, so the targets found below prove that the walk stopped
  // earlier.
  Hero* boss = hero(9, 0, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  boss->addFlags2(ActorMajor::kBoss);
  game_->setPlayer(player);
  ControllerEnemyHeroAi& controller = ai(owner);
  // hero_player and hero_route share priority 1: the player is taken, then
  // the nearer route hero; the boss rule (priority 2) is not tried.
  controller.changeAction(ControllerEnemyHeroAi::kActionSearch);
  controller.search();
  EXPECT_EQ(controller.getTarget().get<ActorBase>(), nearer);
  EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionDecide);
  // Without the route hero the boss rule is still not reached.
  nearer->addActorFlags(ActorBase::kActorDefeated);
  controller.changeAction(ControllerEnemyHeroAi::kActionSearch);
  controller.search();
  EXPECT_EQ(controller.getTarget().get<ActorBase>(), player);
}

TEST_F(HeroAiBehaviourTest, PressureWithinTheLimitSearchesAgainAndOverItGuardsOrRecovers) {
  Hero* owner = hero(9, 1);
  Hero* enemy = hero(9, 0, Vector4{3.0f, 0.0f, 0.0f, 0.0f});
  ControllerEnemyHeroAi& controller = ai(owner);
  controller.setTarget(enemy->getSelfHandle());
  owner->setActionMode(ControllerEnemyHeroAi::kClassDamaged);
  // Every damaged frame within the limit throws the AI back to the search.
  for (int frame = 0; frame < 8; ++frame) {
    // Approach is entered anew each time, so the return to action 0 must come from this very
    // frame.
    controller.changeAction(ControllerEnemyHeroAi::kActionApproach);
    controller.onUpdate(0.5f);
    ASSERT_EQ(controller.getAction(), 0) << frame;
    EXPECT_FALSE(controller.isPressureOver());
  }
  controller.onUpdate(0.5f);  // 4.5 s of pressure
  EXPECT_TRUE(controller.isPressureOver());
  EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionGuard);
  EXPECT_TRUE(controller.getCommandInput().hasButton(kButtonGuard));
  // In the air the AI recovers instead.
  controller.changeAction(ControllerEnemyHeroAi::kActionApproach);
  owner->addActorFlags(ActorBase::kActorAirborne);
  controller.onUpdate(0.5f);
  EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionAirRecovery);
}

TEST_F(HeroAiBehaviourTest, AnAllowedSpecialEntryIsTakenOnTheFirstFrameOfTheCheck) {
  Hero* owner = hero(9, 1);
  owner->getStatus()->setMaxHp(100.0f);
  // 30 % hit points put the hero in careful mode, from which the special entry is tried.
  owner->getStatus()->setHp(30.0f, 0);
  ControllerEnemyHeroAi& controller = ai(owner);
  controller.updateMode();
  ASSERT_EQ(controller.getMode(), 1);
  // The mode timer stands at a full 10 s, and one frame of 1/30 s is still enough to reach mode 2:
  // the entry does not wait for the timer to run out.
  EXPECT_EQ(controller.getModeTimer(), 10.0f);
  controller.onUpdate(1.0f / 30.0f);
  EXPECT_EQ(controller.getMode(), 2);
}

TEST_F(HeroAiBehaviourTest, AnAllyTakesThePlayersLockOrTheFoeNearestThePlayer) {
  Hero* ally = hero(9, 0);
  ally->addFlags5(Hero::kFollowsPlayerTargets);
  Hero* player = world_->hero(1, 0, ActorManager::kHeroPlayerFlags);
  player->setPosition(Vector4{20.0f, 0.0f, 0.0f, 0.0f});
  // The two foes pull in opposite directions: this one is 2 m from the ally but 18 m from the
  // player, the next is 18 m from the ally but 2 m from the player. Picking the second shows that
  // distance is measured from the player.
  Hero* nearAlly = hero(9, 1, Vector4{2.0f, 0.0f, 0.0f, 0.0f});
  Hero* nearPlayer = hero(9, 1, Vector4{18.0f, 0.0f, 0.0f, 0.0f});
  game_->setPlayer(player);
  ControllerEnemyHeroAi& controller = ai(ally);
  controller.changeAction(ControllerEnemyHeroAi::kActionSearch);
  controller.search();
  EXPECT_EQ(controller.getTarget().get<ActorBase>(), nearPlayer);
  EXPECT_EQ(controller.getAction(), ControllerEnemyHeroAi::kActionDecide);
  // The player's lock goes to the foe farther from the player, so only the lock, and not the
  // distance, can explain the new target.
  static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0))
      ->setTarget(nearAlly->getSelfHandle(), 0);
  controller.changeAction(ControllerEnemyHeroAi::kActionSearch);
  controller.search();
  EXPECT_EQ(controller.getTarget().get<ActorBase>(), nearAlly);
}

TEST_F(HeroAiBehaviourTest, TheFormSequenceEndsOnlyInTheSecondFormAndResetEmptiesTheGauge) {
  Hero* owner = hero(1, 1);
  Hero* enemy = hero(9, 0, Vector4{3.0f, 0.0f, 0.0f, 0.0f});
  ControllerEnemyHeroAi& controller = ai(owner);
  controller.setTarget(enemy->getSelfHandle());
  HeroStatus& status = owner->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
  status.setGauge(HeroStatus::kGaugeDrive, 1.0f);
  owner->setParameterForm(1);
  owner->addActorFlags(ActorBase::kActorAirborne);
  controller.onUpdate(1.0f / 30.0f);  // the gauge ran low: the form sequence starts
  ASSERT_EQ(controller.getFormState(), 1);
  owner->addFlags4(ControllerEnemyHeroAi::kFormLock);
  // The form is put back by hand while the sequence still counts as running, so endForm finds no
  // second form to leave and returns false.
  owner->setParameterForm(0);
  EXPECT_FALSE(controller.endForm(false));  // back in the first form already
  owner->setParameterForm(1);
  // One call undoes all of it: the sequence state, the action, the second form, the gauge and the
  // form lock planted above.
  controller.resetForm();
  EXPECT_EQ(controller.getFormState(), 0);
  EXPECT_EQ(controller.getAction(), 0);
  EXPECT_EQ(owner->getParameterForm(), 0);
  EXPECT_EQ(status.gauge(HeroStatus::kGaugeDrive), 0.0f);
  EXPECT_FALSE(owner->getFlags4() & ControllerEnemyHeroAi::kFormLock);
  // Nothing is left to end after the reset, so even a call with true reports false.
  EXPECT_FALSE(controller.endForm(true));
}

TEST_F(HeroAiBehaviourTest, TheHerosDamageFeedsItsDriversThreats) {
  Hero* owner = hero(9, 1);
  Hero* player = hero(1, 0);
  game_->setPlayer(player);
  owner->getHeroStatus().setMaxHp(1000.0f);
  owner->getHeroStatus().setHp(1000.0f, 0);
  ControllerEnemyHeroAi& controller = ai(owner);
  // The AI becomes the hero's active controller before the first hit, since the damage is expected
  // to reach the threat list through it.
  owner->changeController(CON_AI);
  HitInfo hit;
  hit.hitFloat4 = 10.0f;
  hit.attacker = player;
  HitResult result;
  owner->onDamage(hit, result);
  // A hit of 10 damage scores the same 20 as a first plain hit by the player passed straight to
  // addThreat.
  EXPECT_EQ(controller.threatScoreOf(player), 20.0f);
  hit.attackFlags = 0x4000;  // a heavy hit raises it to the top
  owner->onDamage(hit, result);
  EXPECT_EQ(controller.threatScoreOf(player), 200.0f);
  // Over the pressure limit the hero ignores the hits.
  owner->setActionMode(ControllerEnemyHeroAi::kClassDamaged);
  // Nine frames of 0.5 s make 4.5 s of pressure, just past the limit.
  for (int frame = 0; frame < 9; ++frame) controller.onUpdate(0.5f);
  ASSERT_TRUE(controller.isPressureOver());
  // An attacker not yet listed is used, and the heavy flag is still set on the hit. If it counted,
  // the score would jump to 200, so 0 together with unchanged hit points shows that it was dropped
  // whole.
  Hero* other = hero(9, 0);
  hit.attacker = other;
  const float hp = owner->getHeroStatus().getHp();
  owner->onDamage(hit, result);
  EXPECT_EQ(controller.threatScoreOf(other), 0.0f);
  EXPECT_EQ(owner->getHeroStatus().getHp(), hp);
}

}  // namespace
}  // namespace vask::test

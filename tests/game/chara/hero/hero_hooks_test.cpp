// The hero's small hooks: the skill attack's values by level, the stage
// rules' status effects, the guard, dodge and air-recovery windows and the
// leave request.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"
#include "game/camera/dead_camera.h"
#include "game/chara/hero/hero.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_db.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

// Each test gets a fresh hero of kind 1 with spawn flags 0 and no database loaded. A test that
// needs HeroDB or GameRuleDB adds its own records and loads them, so a missing database is also a
// case the tests can rely on.
class HeroHooksTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "H", 0, 0, 1, SpawnDescription{});
  }
  void TearDown() override {
    // The children of root_ go first, so the hero and whatever a test hung under root_ are gone
    // before the databases they read. The two destroy calls also run after tests that never
    // created those databases.
    root_.destroyChildren();
    GameRuleDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Held by root_, which gets it as its parent in SetUp; it dangles once destroyChildren has run
  // and is not deleted here.
  Hero* hero_ = nullptr;
};

TEST_F(HeroHooksTest, ASkillLevelWithoutPowerTakesTheNearestLowerLevelWithPower) {
  // Skill 501 (kind 2): power 40 at level 1, 0 at levels 2 to 4, 70 at 5;
  // count 3 at level 4.
  auto skill = ovn::test::activeSkillRow(501, "ch001", 1, 1, 1).i8(32, 2).i32(112 + 4, 40).i32(112 + 20, 70);
  // Both columns are indexed by level: the count is one byte per level from offset 52, so level 4
  // is at 56, while the power is four bytes per level from 112, so level 5 is at 132.
  skill.i8(52 + 4, 3);
  addRecordFile(HeroDB::kParameterPath, {ovn::test::heroTable("activeskill", {skill})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  hero_->getActionTable().setSkillSlot(1, 501);
  // The command and the slot have to match: command 24 runs slot 0, so 25 runs slot 1, where skill
  // 501 was just set.
  hero_->getActionTable().setCurrentCommand(25);
  std::int32_t kind = 0;
  hero_->setupAttackParameters(4, kind);  // not in the skill attack: cleared only
  EXPECT_EQ(hero_->getValue148(), 0);
  hero_->registerStates();
  hero_->changeState(Hero::kStateSkillAttack, true, 0);
  // The cases below need this state to be current, since the call made outside it left the id at
  // 0. The assert ends the test here if the state change was refused.
  ASSERT_EQ(hero_->getCurrentStateId(), Hero::kStateSkillAttack);
  struct Case {
    std::int32_t level;
    float power;
    std::int32_t count;
  };
  // Only the power falls back. Level 4 finds 0 at 4, 3 and 2 and takes the 40 of level 1, yet
  // keeps its own count of 3; level 5 has power 70 and count 0, not the 3 below it. Level 0 has
  // nothing lower and stays at 0, and level 12, past the last filled level, ends at the 70 of
  // level 5.
  const Case cases[] = {{1, 40.0f, 0}, {4, 40.0f, 3}, {5, 70.0f, 0}, {0, 0.0f, 0}, {12, 70.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The same hero runs through the cases in order, so level 0 coming after level 5 also shows
    // that the 70 of the previous call does not linger.
    hero_->setupAttackParameters(c.level, kind);
    EXPECT_EQ(hero_->getValue148(), 501);
    EXPECT_EQ(hero_->getValue150(), 2);
    EXPECT_FLOAT_EQ(hero_->getFloat154(), c.power);
    EXPECT_EQ(hero_->getValue158(), c.count);
  }
}

TEST_F(HeroHooksTest, RuleSixtyIsAHitPointLossRelativeToTheMaximum) {
  addRecordFile(GameRuleDB::kPath,
                {ovn::test::dbRecordTable("bufList", 12, {},
                                          {ovn::test::DbRecord(12).i32(0, 60).f32(4, 10.0f).f32(8, 5.0f),
                                           ovn::test::DbRecord(12).i32(0, 30).f32(4, 0.5f).f32(8, 0.0f)})});
  ASSERT_TRUE(load(*GameRuleDB::createInstance()));
  // The maximum must be set before the rule starts, because the slot stores an absolute amount
  // worked out at that moment: 10 percent of 2000 is 200, kept as -200 for a loss. Rule 30 below
  // is stored as its plain 0.5.
  hero_->getHeroStatus().setMaxHp(2000.0f);
  StatusEffectBlock* block = hero_->getStatusEffectBlock();
  hero_->startRuleEffect(60);
  ASSERT_TRUE(block->isActive(28));
  EXPECT_FLOAT_EQ(block->getValues(28)[0], -200.0f);
  hero_->startRuleEffect(30);
  ASSERT_TRUE(block->isActive(25));
  EXPECT_FLOAT_EQ(block->getValues(25)[0], 0.5f);
  hero_->startRuleEffect(31);  // no such rule: nothing
  hero_->stopRuleEffect(30);
  EXPECT_FALSE(block->isActive(25));
  // The mapping from rule to slot is static and does not look at the loaded table: 10001 has no
  // row here and still yields slot 31. An id without a slot yields -1.
  EXPECT_EQ(Hero::ruleEffectSlot(10001), 31);
  EXPECT_EQ(Hero::ruleEffectSlot(11), -1);
}

TEST_F(HeroHooksTest, WindowsOpenAndRunOut) {
  hero_->openDodgeWindow(0.2f);
  // The window closes when the time is exactly used up, not only once it is exceeded. 0.2f is
  // exactly twice 0.1f, so two steps leave no rounding remainder.
  hero_->stepDodgeWindow(0.1f);
  EXPECT_TRUE(hero_->getFlags5() & Hero::kDodgeWindow);
  hero_->stepDodgeWindow(0.1f);
  EXPECT_FALSE(hero_->getFlags5() & Hero::kDodgeWindow);
  // Without the hero database the guard window stays shut.
  hero_->openGuardWindow();
  EXPECT_FALSE(hero_->isGuardWindowOpen());
  // A pending second support call goes (here to no holder: failed) and is
  // cleared.
  EXPECT_TRUE(hero_->onGuardRelease());
  hero_->setPendingSupport2(5);
  // The result is true with or without a pending call, so only the cleared pending value shows
  // that the call was used up.
  EXPECT_TRUE(hero_->onGuardRelease());
  EXPECT_FALSE(hero_->hasPendingSupport2());
}

TEST_F(HeroHooksTest, RanksAndSmallTests) {
  hero_->setStrengthRank(7);
  hero_->setSpawnRank(-2);
  // The two ranks are not added: 1 and 2 give 2, and 7 and -2 give 3. Both results fit the larger
  // rank held to at most 3.
  EXPECT_EQ(hero_->effectiveStrengthRank(), 3);
  hero_->setStrengthRank(1);
  hero_->setSpawnRank(2);
  EXPECT_EQ(hero_->effectiveStrengthRank(), 2);
  EXPECT_EQ(Hero::masterKindId(true), 301);
  EXPECT_EQ(Hero::masterKindId(false), 302);
  // The ids sit on both sides of each border: 820 to 824 form group 1, 825 to 829 group 2, and the
  // neighbours 819 and 830 fall back to 0.
  for (const auto& [damageId, group] : {std::pair{819, 0}, {820, 1}, {824, 1}, {825, 2}, {829, 2}, {830, 0}}) {
    EXPECT_EQ(Hero::damageGroupOf(damageId), group) << damageId;
  }
  EXPECT_EQ(hero_->withdrawStepResult(2), 4);
  EXPECT_EQ(hero_->withdrawStepResult(3), 0);
  EXPECT_EQ(hero_->withdrawStepResult(1), 0);  // offline
  EXPECT_FLOAT_EQ(hero_->dashFactor(), 1.0f);
  hero_->addFlags5(Hero::kDashBoosted);
  EXPECT_FLOAT_EQ(hero_->dashFactor(), 3.0f);
  hero_->setHpFloorRatio(0.5f);
  hero_->getHeroStatus().setMaxHp(100.0f);
  hero_->getHeroStatus().setHp(80.0f, 0);
  // The floor is 0.5 x 100 = 50, so a hero at 80 can lose at most 30. The 10 in the next check
  // stays above the floor and passes unchanged.
  EXPECT_FLOAT_EQ(hero_->limitDamageToFloor(50.0f), 30.0f);
  EXPECT_FLOAT_EQ(hero_->limitDamageToFloor(10.0f), 10.0f);
  // A hero asked to warp takes no status effect until the warp has run.
  EXPECT_TRUE(hero_->canTakeStatusEffect());
  hero_->addFlags5(Hero::kWarpSequence);
  EXPECT_FALSE(hero_->canTakeStatusEffect());
  hero_->clearWarpFields();
  EXPECT_TRUE(hero_->canTakeStatusEffect());
}

// Starts status-effect slot with value k set to v.
void startEffect(StatusEffectBlock& block, std::int32_t slot, std::int32_t k, float v) {
  StatusEffectRequest request;
  request.slot = slot;
  request.values[k] = v;
  // A failed assert in a helper returns from the helper only; the calling test carries on and
  // fails again at its own checks.
  ASSERT_TRUE(block.apply(request, 0));
}

TEST_F(HeroHooksTest, StatusEffectsShapeAttackDefenceThresholdAndStance) {
  StatusEffectBlock& block = *hero_->getStatusEffectBlock();
  hero_->setAttackBase(100.0f);
  hero_->setDefenceBase(10);
  hero_->setArmorLevel(3);
  EXPECT_FLOAT_EQ(hero_->attackPower(), 100.0f);
  EXPECT_EQ(hero_->defenceValue(), 10);
  // The comparison is strict: armor level 3 holds against 2 but not against 3. With the bonus of 2
  // further down the border moves to 5, so 4 is held and 5 is not.
  EXPECT_TRUE(hero_->isBelowStrengthThreshold(2));
  EXPECT_FALSE(hero_->isBelowStrengthThreshold(3));

  startEffect(block, 1, 10, 0.5f);  // attack factor 1.5
  startEffect(block, 0, 2, 5.0f);   // defence bonus 5
  // This adds to the running slot 0 instead of starting it anew, which is why startEffect, with
  // its flags of 0, is not used. The defence of 15 checked below shows that the earlier bonus of 5
  // survived.
  block.apply([] {
    StatusEffectRequest r;
    r.slot = 0;
    r.values[9] = 2.0f;  // threshold bonus 2 on the same slot
    return r;
  }(), StatusEffectBlock::kExtend);
  EXPECT_FLOAT_EQ(hero_->attackPower(), 150.0f);
  EXPECT_EQ(hero_->defenceValue(), 15);
  EXPECT_TRUE(hero_->isBelowStrengthThreshold(4));
  EXPECT_FALSE(hero_->isBelowStrengthThreshold(5));
  startEffect(block, 24, 0, 1.0f);  // holds against any attack
  EXPECT_TRUE(hero_->isBelowStrengthThreshold(99));

  // Character 1 in its stance: kind 1 with the effects' count, only when
  // the caller has no kind yet; without a count nothing changes.
  std::int32_t kind = 0;
  startEffect(block, 18, 0, 1.0f);
  hero_->setupAttackParameters(0, kind);
  EXPECT_EQ(kind, 0);
  block.apply([] {
    StatusEffectRequest r;
    r.slot = 1;
    r.values[11] = 2.0f;
    return r;
  }(), StatusEffectBlock::kExtend);
  hero_->setupAttackParameters(0, kind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(hero_->getValue160(), 2);
  // A kind set by the caller wins over the stance, and the count drops from 2 back to 0, so no
  // value of the previous call is carried over.
  kind = 4;
  hero_->setupAttackParameters(0, kind);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(hero_->getValue160(), 0);

  // The effects' speed factor multiplies the speed rate within its cap.
  hero_->setActive(true);
  hero_->setSpeedRate(1.2f);
  EXPECT_FLOAT_EQ(hero_->speedRateCapped(), 1.2f);
  startEffect(block, 25, 0, 1.1f);
  // 1.2 x 1.1 = 1.32 is still within the cap. In action mode 12 the hero's own rate drops out and
  // only the effects' 1.1 remains; later 1.4 x 1.1 = 1.54 exceeds the cap and is cut to it.
  EXPECT_FLOAT_EQ(hero_->speedRateCapped(), 1.32f);
  hero_->setActionMode(12);
  EXPECT_FLOAT_EQ(hero_->speedRateCapped(), 1.1f);
  hero_->setActionMode(0);
  hero_->setSpeedRate(1.4f);
  EXPECT_FLOAT_EQ(hero_->speedRateCapped(), Hero::kSpeedRateCap);

  // Slot 10 refuses further status effects.
  EXPECT_TRUE(hero_->canTakeStatusEffect());
  startEffect(block, 10, 0, 1.0f);
  EXPECT_FALSE(hero_->canTakeStatusEffect());
}

TEST_F(HeroHooksTest, SuspendStopsTheHeroOnceAndAFrozenDisplayHidesItFromTargeting) {
  message::MessageSystem* messages = message::MessageSystem::create(&root_);
  hero_->setPresent(true);
  EXPECT_TRUE(hero_->isTargetable());
  ASSERT_NE(EnemyManager::create(&root_), nullptr);
  // Sending alone is not enough: the dispatch delivers the message before the lambda returns, so
  // the next check already sees its effect.
  const auto post = [&](std::int32_t code) {
    message::sendMessage(message::MessageHeader{0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    messages->dispatchMain(0.0f);
  };
  post(EnemyManager::kMessageFreeze);
  EXPECT_FALSE(hero_->isTargetable());
  // A frozen display also ends a blast push.
  hero_->startBlast(ovn::math::Vector4{}, 5.0f, 0.0f, 0.0f);
  hero_->updateBody(0.1f);
  EXPECT_FALSE(hero_->isBlastActive());
  post(EnemyManager::kMessageUnfreeze);
  EXPECT_TRUE(hero_->isTargetable());
  hero_->setPresent(false);
  EXPECT_FALSE(hero_->isTargetable());
  EnemyManager::destroy();

  hero_->suspend();
  EXPECT_TRUE(hero_->isActorSuspended());
  EXPECT_TRUE(hero_->getStatusEffectBlock()->isPaused());
  // Unpaused by hand as a marker: if the second suspend did its work again, the block would be
  // paused once more. It is paused again afterwards so that resume has something to undo.
  hero_->getStatusEffectBlock()->setPaused(false);
  hero_->suspend();  // already suspended: nothing
  EXPECT_FALSE(hero_->getStatusEffectBlock()->isPaused());
  hero_->getStatusEffectBlock()->setPaused(true);
  hero_->resume();
  EXPECT_FALSE(hero_->isActorSuspended());
  EXPECT_FALSE(hero_->getStatusEffectBlock()->isPaused());
}

TEST_F(HeroHooksTest, AHeroLeavingBeforeItsFloorWasReportedIsFramedByTheDefeatCamera) {
  ActionPartTask* scene = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  DeadCamera* camera = DeadCamera::createInstance(&root_, false);
  hero_->setActive(true);
  hero_->addActorFlags(ActorBase::kActorTimedFlag);  // may be framed
  EXPECT_FALSE(hero_->processLeaveRequest());  // no leave request
  hero_->addFlags3(Hero::kLeavingField);
  // The result follows the leave flag, not whether anything was reported. The flag outlives the
  // call, as the second call succeeds without setting it again.
  ASSERT_TRUE(hero_->processLeaveRequest());
  EXPECT_EQ(camera->state(), 0);  // nothing to report
  hero_->setReportHpFloor(true);
  ASSERT_TRUE(hero_->processLeaveRequest());
  EXPECT_EQ(camera->state(), 1);
  EXPECT_FALSE(scene->battleState().isDeadCameraArmed());  // forced for the call only
}

TEST_F(HeroHooksTest, ALeaveRequestMarksAnActiveHeroAndTakesASuspendedOneOffAtOnce) {
  hero_->setActive(true);
  // The area and position are given values other than the cleared ones, so the -1 and 0 at the end
  // prove a reset.
  hero_->setArea(4, 1);
  hero_->setPosition(ovn::math::Vector4{3.0f, 1.0f, 2.0f, 0.0f});
  // Active: marked leaving (hits ignored) for the update's withdrawal.
  EXPECT_FALSE(hero_->requestLeaveField());
  EXPECT_TRUE(hero_->getFlags3() & Hero::kLeavingField);
  EXPECT_TRUE(hero_->getActorFlags() & 0x4u);
  EXPECT_EQ(hero_->getAreaId(), 4);
  // Already withdrawing: nothing more to mark.
  hero_->removeFlags3(Hero::kLeavingField);
  hero_->removeActorFlags(0x4u);
  hero_->addFlags3(Hero::kWithdrawing);
  EXPECT_FALSE(hero_->requestLeaveField());
  EXPECT_FALSE(hero_->getFlags3() & Hero::kLeavingField);
  // Suspended: off the field at once.
  hero_->addFlags3(Hero::kLeavingField);
  hero_->suspend();
  // True means the hero is off the field now, while false above meant that it is still on it.
  // Withdrawing is still set from the previous step, so this call has to clear both flags.
  EXPECT_TRUE(hero_->requestLeaveField());
  EXPECT_FALSE(hero_->getFlags3() & (Hero::kLeavingField | Hero::kWithdrawing));
  EXPECT_FALSE(hero_->getActorFlags() & 0x4u);
  EXPECT_FALSE(hero_->isActorActive());
  EXPECT_EQ(hero_->getAreaId(), -1);
  EXPECT_EQ(hero_->getPosition().x, 0.0f);
}

TEST_F(HeroHooksTest, TheFacialHooksReachTheHerosFace) {
  const FaceControl& face = hero_->getFace();
  hero_->setAutoEyelid(true);
  EXPECT_EQ(face.getCloseState(), FaceControl::kCloseWait);
  // The 0.5 passed here does not become the weight speed, which is 1.0. In stopEyeLook the
  // argument does set it, with the sign turned so that the weight falls.
  hero_->lookAtFace(hero_->getSelfHandle(), "Head", ovn::math::Vector4{}, FaceControl::kAxisHorizontal, 0.5f);
  EXPECT_EQ(face.getLookMode(), FaceControl::kLookActor);
  EXPECT_FLOAT_EQ(face.getLookWeightSpeed(), 1.0f);
  hero_->stopEyeLook(0.2f);
  EXPECT_FLOAT_EQ(face.getLookWeightSpeed(), -0.2f);
}

TEST_F(HeroHooksTest, TheAirRecoveryOpensAfterTheDelayOnlyInTheAirWhileDamaged) {
  // The delay is read from the third row, so three rows are needed although only the last one
  // carries the 0.5.
  std::vector<ovn::test::DbRecord> common(3, ovn::test::heroRecord("HeroCommonParameter"));
  common[2].f32(0, 0.5f);
  addRecordFile(HeroDB::kParameterPath, {ovn::test::heroTable("HeroCommonParameter", common)});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  hero_->setActive(true);
  hero_->armAirRecovery();
  hero_->setActionMode(12);
  // A step of 1.0 is twice the delay, so it would open the recovery if it counted. The same holds
  // for the step in action mode 10 below.
  hero_->stepAirRecovery(1.0f);  // on the ground: the time does not run
  EXPECT_EQ(hero_->getAirRecoveryPhase(), 1);
  hero_->addActorFlags(ActorBase::kActorAirborne);
  hero_->setActionMode(10);
  hero_->stepAirRecovery(1.0f);  // another action class
  EXPECT_EQ(hero_->getAirRecoveryPhase(), 1);
  hero_->setActionMode(12);
  // Time runs only while the hero is airborne and in action mode 12. Had either earlier step
  // counted, this 0.3 would already open it; instead it takes 0.3 + 0.3 = 0.6 to pass 0.5 and move
  // from phase 1 to 2.
  hero_->stepAirRecovery(0.3f);
  EXPECT_EQ(hero_->getAirRecoveryPhase(), 1);
  hero_->stepAirRecovery(0.3f);
  EXPECT_EQ(hero_->getAirRecoveryPhase(), 2);
  hero_->disarmAirRecovery();
  EXPECT_EQ(hero_->getAirRecoveryPhase(), 0);
}

}  // namespace
}  // namespace vask::test

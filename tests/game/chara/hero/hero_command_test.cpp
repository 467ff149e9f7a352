// The hero's command dispatch over combo rows of the hero table writer, a
// scripted pad on the virtual board and a motion runtime whose flags the
// test sets: a pad press becomes the attack state playing its row's label,
// the jump and its count, the seal, the guard and walk, the cancel, the
// command-spell menu's cool-down, a pending warp and the skill chain's
// special timer.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/message/message_system.h"
#include "engine/app/window_settings.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/hero_action_table.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "platform/input/virtual_board.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/input_window.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
using ovn::test::DbRecord;

constexpr float kPadFrame = 1.0f / 30.0f;
constexpr float kDispatchJumpMax = 2.0f;
constexpr float kMenuCooldown = 30.0f;
// The pad's attack action.
constexpr std::uint32_t kPadAttack = 8;

class HeroCommandTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // A light row of two steps; a heavy row.
    DbRecord light = DbRecord(376).i32(0, 1).text(8, "ch001").i8(25, 1).i8(26, 99);
    light.text(32, "A").text(296, "l0").text(40, "A").text(304, "l1");
    DbRecord heavy = DbRecord(376).i32(0, 2).text(8, "ch001").i8(25, 1).i8(26, 99);
    heavy.text(32, "B").text(296, "h0");
    std::vector<DbRecord> common(53, DbRecord(4));
    common[9].f32(0, kDispatchJumpMax);
    common[12].f32(0, 2.0f);  // combo time
    common[52].f32(0, kMenuCooldown);
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001")}),
                   ovn::test::heroComboTable({light, heavy}),
                   ovn::test::heroTable("activeskill", {ovn::test::activeSkillRow(501, "ch001", 1, 1, 1).i32(48, 10)}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    ASSERT_TRUE(loadHeroData());
    pad_ = board::plugDirectInputPad(0x1234, 0x5678);
    ovn::CPAD::create(0);
    ovn::RenderManager::create();
    ovn::RenderManager::setCurrentScreen(&screen_);
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "COMMAND", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero_->registerStates();
    hero_->setActive(true);
    hero_->removeActorFlags(ActorBase::kActorInputBlocked);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    hero_->changeController(CON_PAD);
    hero_->getController()->update(kPadFrame);  // the start-up hand-over
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::RenderManager::setCurrentScreen(nullptr);
    ovn::RenderManager::destroy();
    ovn::CPAD::destroy();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }

  // One frame of the hero with exactly these pad actions down.
  void padFrame(std::initializer_list<std::uint32_t> down) {
    for (std::uint32_t b = 0; b < 12; ++b) board::setButton(pad_, b, false);
    for (std::uint32_t action : down) {
      const std::uint16_t binding = ovn::Controller::bindingIndexOf(ovn::CPAD::getInstance()->getWorkMask(action));
      board::setButton(pad_, ovn::Controller::defaultPadBindings()[binding], true);
    }
    ovn::WindowSettings::padUpdate()();
    hero_->update(kPadFrame);
  }
  std::uint32_t state() const { return hero_->getCurrentStateId(); }

  ovn::test::InputWindow window_;
  board::PadId pad_ = 0;
  ovn::Screen screen_;
  message::MessageSystem* messages_ = nullptr;
  Hero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

TEST_F(HeroCommandTest, APadPressBecomesTheAttackStatePlayingItsRowsLabel) {
  padFrame({});
  padFrame({kPadAttack});
  EXPECT_EQ(hero_->getController()->getCommandInput().getCommand(), 7);
  ASSERT_EQ(state(), Hero::kStateAttack);
  EXPECT_EQ(hero_->getActionMode(), 10);
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("l0"));
  EXPECT_FALSE(hero_->getActorFlags() & Hero::kHeavyChain);

  // A heavy command starts the heavy row with the heavy chain.
  hero_->changeState(0, true, 0);
  hero_->setActionMode(0);
  hero_->dispatchCommand(8, 0, 0.0f);
  EXPECT_EQ(state(), Hero::kStateAttack);
  EXPECT_EQ(motion_->lastLabel(), ovn::crc32String("h0"));
  EXPECT_TRUE(hero_->getActorFlags() & Hero::kHeavyChain);
}

TEST_F(HeroCommandTest, NoAttackWhileRisingSealedOrBusyInAnAction) {
  // Rising: nothing; falling: the (air) rows, none here.
  hero_->addActorFlags(Hero::kActorAirborne);
  hero_->dispatchCommand(7, 0, 0.0f);
  EXPECT_EQ(state(), 0u);
  hero_->removeActorFlags(Hero::kActorAirborne);

  // Sealed: the seal's feedback, on the ground the repelled state.
  hero_->getHeroStatus().setAttackSeal(true);
  hero_->dispatchCommand(7, 0, 0.0f);
  EXPECT_EQ(state(), Hero::kStateRepelled);
  EXPECT_EQ(hero_->getRepelMode(), 1);
  hero_->changeState(0, true, 0);
  hero_->getHeroStatus().setAttackSeal(false);

  // In an action (class 10) commands wait for the states.
  hero_->setActionMode(10);
  hero_->dispatchCommand(7, 0, 1.0f);
  EXPECT_EQ(state(), 0u);
}

TEST_F(HeroCommandTest, TheJumpUpToTheMaximumCountThenGuardWalkAndCancel) {
  hero_->dispatchCommand(5, 0, 0.0f);
  EXPECT_EQ(state(), Hero::kStateJumpStart);
  // Again in the air while jumps are left; at the maximum nothing.
  hero_->changeState(0, true, 0);
  hero_->addActorFlags(Hero::kActorAirborne);
  hero_->countJump();
  hero_->dispatchCommand(5, 0, 0.0f);
  EXPECT_EQ(hero_->getJumpCount(), 2);
  EXPECT_EQ(state(), Hero::kStateJump);
  hero_->changeState(0, true, 0);
  hero_->dispatchCommand(5, 0, 0.0f);
  EXPECT_EQ(hero_->getJumpCount(), 2);
  EXPECT_EQ(state(), 0u);
  hero_->removeActorFlags(Hero::kActorAirborne);

  // Guard held: the guard; the stick alone: the walk; 28: the dodge.
  hero_->dispatchCommand(0, Hero::kCommandGuard, 1.0f);
  EXPECT_EQ(state(), Hero::kStateGuard);
  hero_->changeState(0, true, 0);
  hero_->setActionMode(0);  // the guard's class 6 would hold the walk back
  hero_->dispatchCommand(0, 0, 1.0f);
  EXPECT_EQ(state(), Hero::kStateWalk);
  hero_->dispatchCommand(28, 0, 1.0f);
  EXPECT_EQ(state(), Hero::kStateAvoid);
}

TEST_F(HeroCommandTest, TheAimTargetIsFoundKeptAndDroppedWhenItFalls) {
  EXPECT_FALSE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
  auto* foe = new ("Hero") Hero(&root_, "FOE", 1, 0, 1, SpawnDescription{});
  foe->setActive(true);
  foe->setPresent(true);
  foe->setControllable(true);
  foe->setPosition(ovn::math::Vector4{3.0f, 2.0f, 3.0f, 0.0f});
  ASSERT_TRUE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
  EXPECT_EQ(hero_->getAimTarget(), foe);
  EXPECT_NEAR(hero_->getRotation().y, ovn::math::kPi / 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(hero_->getRotation().x, 0.0f);  // flattened
  // Kind 2 within a range it is not in: the held target is kept all the
  // same.
  EXPECT_TRUE(hero_->acquireAimTarget(2, true, 0, 10.0f, 1.0f));
  // Out of play (flags 0x10) it is dropped, and nobody else stands there.
  foe->addActorFlags(ActorBase::kActorInvincible);
  EXPECT_FALSE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
  EXPECT_EQ(hero_->getAimTarget(), nullptr);
}

TEST_F(HeroCommandTest, TheSkillModifierLocksTheSkillInputOnTheGroundOnly) {
  hero_->dispatchCommand(0, Hero::kCommandSkillModifier, 0.0f);
  EXPECT_TRUE(hero_->isInputLocked());
  // The skill lock is not the stick's input lock.
  EXPECT_FALSE(hero_->getFlags5() & Hero::kInputLock);
  hero_->dispatchCommand(0, 0, 0.0f);
  EXPECT_FALSE(hero_->isInputLocked());
  hero_->addActorFlags(ActorBase::kActorAirborne);
  hero_->dispatchCommand(0, Hero::kCommandSkillModifier, 0.0f);
  EXPECT_FALSE(hero_->isInputLocked());
}

TEST_F(HeroCommandTest, TheCommandSpellMenuReopensOnlyAfterItsCoolDown) {
  // Offline it never opens.
  EXPECT_FALSE(hero_->openCommandSpellMenu());
  NetTask* net = NetTask::create(&root_);
  net->setOnlineFlag(0, true);

  hero_->updateBody(kPadFrame);  // no menu button: nothing
  EXPECT_FALSE(hero_->isCommandSpellMenuOpen());
  hero_->getController()->getCommandInput().addButtons(Hero::kCommandMenu);
  hero_->updateBody(kPadFrame);
  EXPECT_TRUE(hero_->isCommandSpellMenuOpen());
  EXPECT_FLOAT_EQ(hero_->getCommandSpellCooldown(), kMenuCooldown);
  // Released, it closes; pressed again within the cool-down it stays shut.
  hero_->getController()->getCommandInput().clearButtons();
  hero_->updateBody(kPadFrame);
  EXPECT_FALSE(hero_->isCommandSpellMenuOpen());
  hero_->getController()->getCommandInput().addButtons(Hero::kCommandMenu);
  hero_->updateBody(kMenuCooldown - 1.0f);
  EXPECT_FALSE(hero_->isCommandSpellMenuOpen());
  hero_->updateBody(1.0f);
  EXPECT_TRUE(hero_->isCommandSpellMenuOpen());
}

TEST_F(HeroCommandTest, SkillCommandsNeedTheLockAndStartTheSlotsSkill) {
  HeroActionTable& table = hero_->getActionTable();
  table.setSkillSlot(1, 501);
  // The first frame with the skill modifier only locks the input.
  hero_->dispatchCommand(25, Hero::kCommandSkillModifier, 0.0f);
  EXPECT_NE(state(), Hero::kStateSkillAttack);
  ASSERT_TRUE(hero_->isInputLocked());
  hero_->dispatchCommand(26, Hero::kCommandSkillModifier, 0.0f);  // an empty slot
  EXPECT_NE(state(), Hero::kStateSkillAttack);
  hero_->dispatchCommand(25, Hero::kCommandSkillModifier, 0.0f);
  EXPECT_EQ(state(), Hero::kStateSkillAttack);
  EXPECT_EQ(table.currentSlot(), 1);
  EXPECT_EQ(table.chainLevel(), 1);
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(1), 10.0f);
  EXPECT_FALSE(table.isSkillReady(25, true));
}

// A pending warp goes before the command; under the status's special-timer
// flag it first ends the timed ailments.
TEST_F(HeroCommandTest, APendingWarpEndsTheTimedAilmentsOnlyUnderTheSpecialTimerFlag) {
  for (const bool flag : {false, true}) {
    SCOPED_TRACE(flag ? "flag set" : "flag clear");
    HeroStatus& status = hero_->getHeroStatus();
    hero_->changeState(Hero::kStateWait, true, 0);
    status.setAilment(1, 10.0f, 0.0f, 0.0f);
    ASSERT_NE(status.ailment(1).active, 0);
    status.setSpecialTimerFlag(flag);
    hero_->requestWarp(0, 5, 0);
    hero_->dispatchCommand(7, 0, 0.0f);
    EXPECT_EQ(state(), Hero::kStateWarp);
    EXPECT_EQ(status.ailment(1).active != 0, !flag);
  }
}

// The skill chain runs on while the status's first special timer runs and
// ends in the next post-update once it has run out.
TEST_F(HeroCommandTest, TheSkillChainLastsWhileTheSpecialTimerRuns) {
  HeroActionTable& table = hero_->getActionTable();
  HeroStatus& status = hero_->getHeroStatus();
  table.continueChain(1, false);
  status.setSpecialTimer(0, 0.5f);
  status.setSpecialTimer(1, 0.0f);
  hero_->postUpdate(kPadFrame);
  EXPECT_TRUE(table.chainActive());
  // The second timer does not hold the chain.
  status.setSpecialTimer(0, 0.0f);
  status.setSpecialTimer(1, 0.5f);
  hero_->postUpdate(kPadFrame);
  EXPECT_FALSE(table.chainActive());
  EXPECT_EQ(table.chainLevel(), 0);
  // Nothing starts the special timers yet: a running combo holds the chain,
  // so chains build levels between skills.
  status.setSpecialTimer(1, 0.0f);
  table.continueChain(1, false);
  status.addComboHits(1);
  ASSERT_GT(status.comboTimer(), 0.0f);
  hero_->postUpdate(kPadFrame);
  EXPECT_TRUE(table.chainActive());
  EXPECT_EQ(table.continueChain(1, false), 3);
}

}  // namespace
}  // namespace vask::test

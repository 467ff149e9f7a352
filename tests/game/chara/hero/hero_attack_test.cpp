// The hero's attack table and attack states over combo rows written by the
// hero table writer and a motion runtime whose flags the test sets frame by
// frame: which rows a command starts and continues, the values a step hands
// on, the buffer, combo and cancel windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_attack_states.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

constexpr float kAttackFrame = 1.0f / 30.0f;
constexpr float kAttackJumpCountMax = 2.0f;
// The hero table's offline cap of the attack bonus (row 53; row 54 online).
constexpr float kAttackBonusCap = 1.25f;

std::uint32_t id(const std::string& name) { return ovn::crc32String(name.c_str()); }

// A combo row of ch001: level range low..high, airborne byte.
DbRecord comboRow(std::int32_t comboId, std::int8_t airborne, std::int8_t low, std::int8_t high) {
  return DbRecord(376).i32(0, comboId).text(8, "ch001").i8(24, airborne).i8(25, low).i8(26, high);
}
DbRecord& step(DbRecord& row, std::uint32_t j, const char* button, const std::string& motion, bool dash = false) {
  row.text(32 + 8 * j, button).text(296 + 8 * j, motion);
  if (dash) row.i8(112 + j, 1);
  return row;
}

class HeroAttackTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Ten light steps; a heavy start that goes on light; a dash light; an
    // air light; a light for level 50 and above.
    DbRecord light = comboRow(1, 0, 1, 99);
    for (std::uint32_t j = 0; j < 10; ++j) step(light, j, "A", "l" + std::to_string(j));
    light.f32(124, 2.5f).f32(164, 12.5f).f32(204, -4.0f).i16(274, 0x1FE).i8(244, 3).i16(254, -7);
    DbRecord heavy = comboRow(2, 0, 1, 99);
    step(step(heavy, 0, "B", "h0"), 1, "A", "h1");
    DbRecord dash = comboRow(3, 0, 1, 99);
    step(dash, 0, "A", "d0", true);
    DbRecord air = comboRow(4, 1, 1, 99);
    step(air, 0, "A", "air0");
    DbRecord high = comboRow(5, 0, 50, 99);
    step(high, 0, "A", "lv0");
    std::vector<DbRecord> common(55, DbRecord(4));
    common[9].f32(0, kAttackJumpCountMax);
    common[53].f32(0, kAttackBonusCap);
    common[54].f32(0, 0.5f);
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001")}),
                   ovn::test::heroComboTable({light, heavy, dash, air, high}),
                   ovn::test::dbRecordTable("HeroCommonParameter", 4, {}, common)});
    startDatabaseLoad();
    bool loaded = false;
    for (int frame = 0; frame < 1000 && !loaded; ++frame) {
      loaded = !loadHeroDatabases();
      settle();
    }
    ASSERT_TRUE(loaded && areHeroDatabasesLoaded());
    ASSERT_NE(heroParameterBlock2(1, 0), nullptr);
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "ATTACK", 0, 0, 1, SpawnDescription{});
    hero_->setActive(true);
    hero_->addState(new ("State_ATTACK") State_ATTACK(hero_));
    hero_->addState(new ("State_SkillATTACK") State_SkillATTACK(hero_));
    hero_->addState(new ("State_Km_ATTACK") State_Km_ATTACK(hero_));
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
  }
  void TearDown() override {
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  InputRecord& input() { return hero_->getController()->getCommandInput(); }
  // One frame of the current state with this frame's command and flags.
  void frame(std::int32_t command, std::initializer_list<std::int32_t> flags) {
    motion_->setFlags(flags);
    input().setCommand(command);
    hero_->getCurrentState()->control(kAttackFrame);
  }
  void startLight() {
    ASSERT_EQ(hero_->selectAttackCandidates(0, 7, hero_->isAirborne()), Hero::kAttackFound);
    hero_->changeState(State_ATTACK::kId, true, 0);
  }
  void setAirborne(bool falling) {
    hero_->addActorFlags(Hero::kActorAirborne);
    if (falling) hero_->addFlags3(Hero::kMoveFalling);
  }

  Hero* hero_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
};

// The hero's attack bonus is its status-effect block's bonus (the strength
// slot's value) up to the hero table's offline cap.
TEST_F(HeroAttackTest, TheAttackBonusIsTheStrengthSlotsValueUpToTheTablesCap) {
  EXPECT_FLOAT_EQ(hero_->getAttackBonus(), 0.0f);
  StatusEffectBlock* block = hero_->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  for (const auto& [value, expected] : {std::pair{0.5f, 0.5f}, std::pair{3.0f, kAttackBonusCap}}) {
    block->clear(11, false);
    StatusEffectRequest strength;
    strength.slot = 11;
    strength.duration = 10.0f;
    strength.values[0] = value;
    ASSERT_TRUE(block->apply(strength, 0));
    EXPECT_FLOAT_EQ(hero_->getAttackBonus(), expected) << value;
  }
}

TEST_F(HeroAttackTest, RowsAreChosenByLevelAirCommandAndDash) {
  struct Case {
    std::int32_t level;
    std::int32_t command;
    std::int32_t found;
    std::uint32_t count;
    const char* label;
  };
  const Case cases[] = {
      {1, 7, Hero::kAttackFound, 1, "l0"},   // the level-50 row does not fit
      {60, 7, Hero::kAttackFound, 2, "l0"},  // both, in table order
      {1, 8, Hero::kAttackFound, 1, "h0"},
      {1, 18, Hero::kAttackFound, 1, "d0"},  // the dash row
      {1, 19, Hero::kAttackFound, 1, "h0"},  // no dash heavy: the plain heavy
      {1, 5, Hero::kAttackNone, 0, ""},   // not an attack
      {1, 24, Hero::kAttackNone, 0, ""},  // no special commands offered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.command);
    hero_->getHeroStatus().setLevel(c.level);
    EXPECT_EQ(hero_->selectAttackCandidates(0, c.command, false), c.found);
    if (c.found == Hero::kAttackFound) {
      EXPECT_EQ(hero_->getAttackCandidateCount(), c.count);
    }
    EXPECT_EQ(hero_->attackIdForCommand(0, c.command), c.found == Hero::kAttackFound ? id(c.label) : 0u);
  }
  hero_->getHeroStatus().setLevel(1);
  EXPECT_EQ(hero_->selectAttackCandidates(10, 7, false), Hero::kAttackNone);
  // The command check hands the first candidate's level word out; nothing
  // found leaves it alone.
  std::int32_t level = -1;
  hero_->getHeroStatus().setLevel(60);
  EXPECT_EQ(hero_->checkAttackCommand(0, 7, false, level), Hero::kAttackFound);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(hero_->checkAttackCommand(0, 5, false, level), Hero::kAttackNone);
  EXPECT_EQ(level, 1);
  hero_->getHeroStatus().setLevel(1);

  // A rising hero cannot attack; once it falls only the air rows fit.
  setAirborne(false);
  EXPECT_EQ(hero_->selectAttackCandidates(0, 7, true), Hero::kAttackNone);
  hero_->addFlags3(Hero::kMoveFalling);
  EXPECT_EQ(hero_->selectAttackCandidates(0, 7, true), Hero::kAttackFound);
  EXPECT_EQ(hero_->attackIdForCommand(0, 7), id("air0"));

  hero_->addFlags4(Hero::kBusy);
  EXPECT_EQ(hero_->selectAttackCandidates(0, 7, false), Hero::kAttackNone);
  hero_->removeFlags4(Hero::kBusy);
  hero_->getHeroStatus().setAttackSeal(true);
  EXPECT_EQ(hero_->selectAttackCandidates(0, 7, false), Hero::kAttackSealed);
}

TEST_F(HeroAttackTest, LaterStepsNarrowTheCandidatesAndAMissKeepsTheChain) {
  ASSERT_EQ(hero_->selectAttackCandidates(0, 8, false), Hero::kAttackFound);
  EXPECT_EQ(hero_->selectAttackCandidates(1, 7, false), Hero::kAttackFound);
  EXPECT_EQ(hero_->attackIdForCommand(1, 7), id("h1"));
  // No heavy step follows: the chain's row is still there for a light one.
  EXPECT_EQ(hero_->selectAttackCandidates(1, 8, false), Hero::kAttackNone);
  ASSERT_NE(hero_->currentAttackRow(), nullptr);
  EXPECT_EQ(hero_->currentAttackRow()->comboId, 2);
  EXPECT_EQ(hero_->selectAttackCandidates(1, 7, false), Hero::kAttackFound);
}

TEST_F(HeroAttackTest, AStepHandsItsValuesOnAndTheBoostedFormHitsAtLevelNine) {
  startLight();
  EXPECT_EQ(motion_->lastLabel(), id("l0"));
  EXPECT_EQ(hero_->getActionMode(), 10);
  EXPECT_FLOAT_EQ(hero_->getFloat154(), 12.5f);  // A
  EXPECT_FLOAT_EQ(hero_->getFloat152(), 2.5f);   // B
  EXPECT_FLOAT_EQ(hero_->getFloat156(), -4.0f);  // C
  EXPECT_EQ(hero_->getValue158(), 0xFE);         // D, the low byte
  EXPECT_EQ(hero_->getValue150(), 3);            // damage level
  EXPECT_EQ(hero_->getValue160(), -7);           // hit reaction
  hero_->setParameterForm(1);
  hero_->changeState(State_ATTACK::kId, true, 0);
  EXPECT_EQ(hero_->getValue150(), 9);
  hero_->changeState(0, false, 0);
  EXPECT_FLOAT_EQ(hero_->getFloat154(), 0.0f);  // value A goes with the attack
}

TEST_F(HeroAttackTest, CommandsAreTakenOnlyInTheBufferAndContinueOnlyInTheComboWindow) {
  startLight();
  frame(7, {});  // before the buffer window: lost
  EXPECT_EQ(hero_->getRequestedCommand(), 0);
  frame(7, {8});
  EXPECT_EQ(hero_->getRequestedCommand(), 7);
  EXPECT_TRUE(motion_->isFlagOn(7));  // taken
  frame(0, {6, 21});  // the window does not continue the chain
  EXPECT_EQ(motion_->lastLabel(), id("l0"));
  frame(0, {6});
  EXPECT_EQ(motion_->lastLabel(), id("l1"));
  EXPECT_EQ(hero_->getComboStep(), 1);
  EXPECT_EQ(hero_->getRequestedCommand(), 0);
  EXPECT_TRUE(hero_->getFlags4() & Hero::kChainStep);

  // The tenth step is the last.
  for (std::int32_t s = 2; s < 10; ++s) {
    frame(7, {8});
    frame(0, {6});
  }
  EXPECT_EQ(motion_->lastLabel(), id("l9"));
  frame(7, {8});
  frame(0, {6});
  EXPECT_EQ(hero_->getComboStep(), 9);
  EXPECT_EQ(motion_->lastLabel(), id("l9"));
  EXPECT_EQ(hero_->getCurrentStateId(), State_ATTACK::kId);
}

TEST_F(HeroAttackTest, ABufferedJumpStaysAndCancelsIntoTheJumpWhileJumpsAreLeft) {
  startLight();
  frame(5, {8});
  frame(7, {8});  // never replaces the jump
  EXPECT_EQ(hero_->getRequestedCommand(), 5);
  auto* attack = static_cast<State_ATTACK*>(hero_->getCurrentState());
  EXPECT_TRUE(attack->restoresMovement());
  frame(5, {6, 16, 21});  // the cancels work under flag 21
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateJump);
  EXPECT_FALSE(attack->restoresMovement());  // the jump owns the movement
  EXPECT_EQ(input().getCommand(), 0);        // this frame's jump is spent
  EXPECT_EQ(hero_->getJumpCount(), 1);

  // At the jump limit the jump cancel does nothing.
  hero_->resetJump();
  hero_->removeFlags3(Hero::kMoveBoosted);  // the cancel jump's boost
  startLight();
  frame(5, {8});
  while (hero_->getJumpCount() < static_cast<std::int32_t>(kAttackJumpCountMax)) hero_->countJump();
  frame(0, {6, 16});
  EXPECT_EQ(hero_->getCurrentStateId(), State_ATTACK::kId);
}

TEST_F(HeroAttackTest, GuardAndDodgeCancelsAndTheFirstAirAttackCountsAJump) {
  startLight();
  input().addButtons(kButtonGuard);
  frame(0, {6});
  EXPECT_EQ(hero_->getCurrentStateId(), State_ATTACK::kId);  // no guard window
  frame(0, {6, 14});
  EXPECT_EQ(hero_->getCurrentStateId(), 10u);
  input().clearButtons();

  startLight();
  frame(28, {8});
  frame(0, {6, 15});
  EXPECT_EQ(hero_->getCurrentStateId(), 15u);

  setAirborne(true);
  startLight();
  EXPECT_EQ(motion_->lastLabel(), id("air0"));
  EXPECT_TRUE(hero_->getFlags4() & Hero::kLandingPending);
  EXPECT_EQ(hero_->getJumpCount(), 0);
  frame(0, {});
  EXPECT_EQ(hero_->getJumpCount(), 1);
}

TEST_F(HeroAttackTest, ThePlayersHeroSteersOnlyInTheSteeringWindow) {
  hero_->addActorFlags(ActorBase::kActorPlayer);
  startLight();
  frame(0, {2});
  EXPECT_TRUE(hero_->getFlags3() & Hero::kMoveWalking);
  frame(0, {});
  EXPECT_FALSE(hero_->getFlags3() & Hero::kMoveWalking);
}

TEST_F(HeroAttackTest, TheManeuverAttackGoesOnlyIntoASkillAndTheSkillAttackIntoTheChainWhenAllowed) {
  hero_->changeState(State_Km_ATTACK::kId, true, 0);
  EXPECT_EQ(motion_->lastLabel(), id("NP_1"));
  EXPECT_FLOAT_EQ(hero_->getFloat154(), 100.0f);
  EXPECT_EQ(hero_->getFlags4() & Hero::kManeuverRunning, Hero::kManeuverRunning);
  EXPECT_EQ(hero_->getActionMode(), 10);
  frame(7, {8});
  frame(0, {6});
  EXPECT_EQ(hero_->getCurrentStateId(), State_Km_ATTACK::kId);  // no chain out of it
  hero_->changeState(0, false, 0);
  EXPECT_EQ(hero_->getFlags4() & Hero::kManeuverRunning, 0u);
  EXPECT_FLOAT_EQ(hero_->getFloat154(), 0.0f);

  hero_->setSkillLabel(id("SKILL_1"));
  hero_->addFlags5(Hero::kTriggeredSkill);
  hero_->changeState(State_SkillATTACK::kId, true, 0);
  EXPECT_EQ(motion_->lastLabel(), id("SKILL_1"));
  EXPECT_FALSE(hero_->getFlags5() & Hero::kTriggeredSkill);
  EXPECT_TRUE(hero_->getFlags4() & Hero::kSkillRunning);
  frame(7, {8});
  frame(0, {6});
  EXPECT_EQ(hero_->getCurrentStateId(), State_SkillATTACK::kId);  // no combo after this skill
  hero_->addFlags5(Hero::kSkillCombo);
  frame(0, {6});
  EXPECT_EQ(hero_->getCurrentStateId(), State_ATTACK::kId);
  EXPECT_EQ(motion_->lastLabel(), id("l0"));
  EXPECT_FALSE(hero_->getFlags5() & Hero::kSkillCombo);  // the skill's exit took it
}

TEST_F(HeroAttackTest, AnAttackWhoseMotionDoesNotPlayReturnsToIdle) {
  // A player that plays nothing (no model, no motion file): the label of
  // the row never starts and no end flag will come.
  hero_->setMotionCommand(new MotionCommandPlayer(hero_, 0, true, 0));
  for (std::uint32_t state : {State_ATTACK::kId, State_SkillATTACK::kId, State_Km_ATTACK::kId}) {
    SCOPED_TRACE(state);
    ASSERT_EQ(hero_->selectAttackCandidates(0, 7, false), Hero::kAttackFound);
    hero_->changeState(state, true, 0);
    ASSERT_EQ(hero_->getCurrentStateId(), state);
    hero_->getCurrentState()->update(kAttackFrame);
    EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateWait);
  }
}

TEST_F(HeroAttackTest, LeavingAnAttackLetsTheAimTargetGoUnlessAJumpCancelKeepsIt) {
  auto* foe = new ("Hero") Hero(&root_, "FOE", 1, 0, 1, SpawnDescription{});
  foe->setActive(true);
  foe->setPresent(true);
  foe->setControllable(true);
  foe->setPosition(ovn::math::Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  const auto aim = [this, foe] {
    ASSERT_TRUE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
    ASSERT_EQ(hero_->getAimTarget(), foe);
  };
  for (std::uint32_t state : {State_ATTACK::kId, State_SkillATTACK::kId}) {
    SCOPED_TRACE(state);
    ASSERT_EQ(hero_->selectAttackCandidates(0, 7, false), Hero::kAttackFound);
    hero_->changeState(state, true, 0);
    aim();
    hero_->changeState(0, false, 0);
    EXPECT_EQ(hero_->getAimTarget(), nullptr);
  }

  // The jump out of the attack keeps aiming.
  startLight();
  aim();
  frame(5, {8});
  frame(0, {6, 16});
  ASSERT_EQ(hero_->getCurrentStateId(), Hero::kStateJump);
  EXPECT_EQ(hero_->getAimTarget(), foe);
}

TEST_F(HeroAttackTest, WithoutADirectionThePlayersHeroTurnsToTheNearestOpponent) {
  auto* near = new ("Hero") Hero(&root_, "NEAR", 1, 0, 1, SpawnDescription{});
  auto* far = new ("Hero") Hero(&root_, "FAR", 1, 0, 1, SpawnDescription{});
  for (Hero* foe : {near, far}) {
    foe->setActive(true);
    foe->setPresent(true);
    foe->setControllable(true);
  }
  near->setPosition(ovn::math::Vector4{2.0f, 0.0f, 1.0f, 0.0f});
  far->setPosition(ovn::math::Vector4{-4.0f, 0.0f, 4.0f, 0.0f});
  // Another hero's attack keeps its facing.
  startLight();
  EXPECT_FLOAT_EQ(hero_->getRotation().y, 0.0f);
  EXPECT_EQ(hero_->getAimTarget(), nullptr);
  hero_->changeState(0, false, 0);
  // The player's turns to the nearest (the table gives no angle or range).
  hero_->addActorFlags(ActorBase::kActorPlayer);
  startLight();
  EXPECT_EQ(hero_->getAimTarget(), near);
  EXPECT_NEAR(hero_->getRotation().y, std::atan2(2.0f, 1.0f), 1e-5f);
}

}  // namespace
}  // namespace vask::test

// The hero's action table: slot readiness, cool-downs from the skill
// records and their run by the dash factor, the chain's limits; and the
// skill input lock with the active-skill panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/hero_action_table.h"
#include "game/database/hero_db.h"
#include "game/hud/battle_huds.h"
#include "game/hud/player_info_hud.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

// Gives each test an actor manager and, through loadSkills, a hero database with two known skills.
// Tests that need no records skip loadSkills.
class HeroActionTableTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
  }
  // The actors go first, so no hero is left alive when the database its skills came from is
  // destroyed.
  void TearDown() override {
    root_.destroyChildren();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Skill 501 cools down 10 s, power 0 at levels 2 and 3 and 40 at level 1,
  // count 3 at level 1; skill 502 cools down 4 s.
  void loadSkills() {
    using ovn::test::activeSkillRow;
    // Values by level are arrays indexed from level 0: the count is one byte per level from offset
    // 52, the power four bytes per level from 112. Level 1 is therefore at 53 and 116.
    auto skill = activeSkillRow(501, "ch001", 1, 1, 1).i32(48, 10).i8(52 + 1, 3).f32(96, 0.25f);
    skill.i32(112 + 4, 40);
    // The file has to be registered before the database is created and loaded below.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroTable("activeskill", {skill, activeSkillRow(502, "ch001", 1, 2, 1).i32(48, 4)})});
    HeroDB::createInstance();
    // A failed assertion here leaves only this helper; the calling test would carry on without
    // records.
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
  // The hero hangs under root_, which destroys it in TearDown, so tests do not delete it.
  Hero* makeHero() { return new ("Hero") Hero(&root_, "H", 0, 0, 1, SpawnDescription{}); }
};

// Commands 24 to 27 select slots 0 to 3. The second argument of isSkillReady asks that skills be
// enabled as well.
TEST_F(HeroActionTableTest, ReadinessNeedsASlotAndAnEndedCooldown) {
  loadSkills();
  HeroActionTable table;
  EXPECT_EQ(table.setSkillSlot(0, 501), 10);
  EXPECT_EQ(table.setSkillSlot(1, 777), 0);  // no record: cool-down value 0
  EXPECT_EQ(table.setSkillSlot(7, 501), 0);  // no such slot
  EXPECT_TRUE(table.isSkillReady(24, false));
  // Skill 777 has no record, yet its slot is filled and has no cool-down running, which is enough
  // to be ready.
  EXPECT_TRUE(table.isSkillReady(25, false));
  EXPECT_FALSE(table.isSkillReady(26, false));  // empty
  EXPECT_FALSE(table.isSkillReady(28, false));  // the dodge attack selects no slot
  EXPECT_FALSE(table.isSkillReady(24, true));   // skills not enabled
  table.setSkillsEnabled();
  EXPECT_TRUE(table.isSkillReady(24, true));
  // 0x1000 | 24 is 0x1018; masked with 0xFFF it is 24 again, which is slot 0.
  EXPECT_TRUE(table.isSkillReady(0x1000 | 24, true));  // only the low 12 bits select

  Hero* hero = makeHero();
  table.startCooldown(0);
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(0), 10.0f);
  EXPECT_FALSE(table.isSkillReady(24, true));
  // The hero is passed for its dash factor; this plain one runs the time unscaled, so 10 - 4
  // leaves 6.
  table.step(*hero, false, false, 4.0f);
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(0), 6.0f);
  table.step(*hero, false, false, 6.0f);  // exactly 0
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(0), 0.0f);
  EXPECT_TRUE(table.isSkillReady(24, true));
  table.startCooldown(0);
  // Command 24 makes slot 0 the current one. With the second argument of step true, its 10 s must
  // not run down.
  table.setCurrentCommand(24);
  table.step(*hero, true, false, 4.0f);  // the current slot waits
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(0), 10.0f);
  table.resetCooldowns();
  EXPECT_FLOAT_EQ(table.getSlotCooldownLeft(0), 0.0f);
}

// Slot 3 keeps the id 777 although no record backs it; only its cool-down time falls back to 0.
// The table is read after applyKindParameters has run.
TEST_F(HeroActionTableTest, TheSpawnsSkillsFillTheSlotsWithTheirRecordsCooldowns) {
  loadSkills();
  SpawnDescription setup;
  const std::int32_t skills[4] = {501, 0, 502, 777};
  std::copy(std::begin(skills), std::end(skills), setup.skills);
  Hero* hero = new ("Hero") Hero(&root_, "H", 0, 0, 1, setup);
  hero->applyKindParameters();
  const HeroActionTable& table = hero->getActionTable();
  for (std::int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(table.getSlotSkill(slot), skills[slot]) << slot;
  EXPECT_EQ(table.getSlotCooldownTime(0), 10);
  EXPECT_EQ(table.getSlotCooldownTime(2), 4);
  EXPECT_EQ(table.getSlotCooldownTime(3), 0);  // no record
  EXPECT_FALSE(table.isSkillReady(25, false));  // the empty slot
}

TEST_F(HeroActionTableTest, SkillRecordValuesByLevel) {
  loadSkills();
  HeroActionTable table;
  const std::int32_t skills[4] = {501, 0, 502, 0};
  table.setSkills(skills, 1);
  EXPECT_EQ(table.getSlotCooldownTime(2), 4);
  EXPECT_EQ(table.getSlotLevelValue(0, HeroActionTable::kPower, 1), 40);
  EXPECT_EQ(table.getSlotLevelValue(0, HeroActionTable::kCount, 1), 3);
  EXPECT_EQ(table.getSlotLevelValue(0, HeroActionTable::kPower, 2), 0);
  // A negative level is taken as level 0, for which the row was given no power.
  EXPECT_EQ(table.getSlotLevelValue(0, HeroActionTable::kPower, -5), 0);  // level 0
  // 9 is no known kind of value, and like an absent level it gives 0 rather than failing.
  EXPECT_EQ(table.getSlotLevelValue(0, 9, 1), 0);
  EXPECT_EQ(table.getSlotLevelValue(1, HeroActionTable::kPower, 1), 0);  // empty slot
  EXPECT_FLOAT_EQ(table.getSlotFloat(0, 0), 0.25f);
  EXPECT_FLOAT_EQ(table.getSlotFloat(0, 4), 0.0f);
  table.setCurrentCommand(26);
  // 26 - 24 = 2, the slot that holds skill 502.
  EXPECT_EQ(table.currentSlot(), 2);
  EXPECT_EQ(table.currentSkill(), 502);
  table.setCurrentCommand(7);
  // Command 7 selects no slot, and the answer is -1, distinct from the 0 that stands for an empty
  // slot in the skill list.
  EXPECT_EQ(table.currentSkill(), -1);
}

TEST_F(HeroActionTableTest, ChainLimits) {
  HeroActionTable table;
  table.setChainMax(0);
  EXPECT_EQ(table.continueChain(2, false), 1);  // a start reaches level 1 even above the maximum
  EXPECT_EQ(table.chainLevel(), 1);
  EXPECT_TRUE(table.chainActive());
  table.setChainMax(HeroActionTable::kChainMax);
  // Sets level 98, kind 1 and 5 hits, one level short of the limit, so the first call below
  // reaches 99 and the second has to stay there.
  table.setChain(98, 1, 5);
  EXPECT_EQ(table.continueChain(3, true), 3);
  EXPECT_EQ(table.continueChain(3, true), 3);
  EXPECT_EQ(table.chainLevel(), 99);
  // The kind follows the latest continueChain, while the hits are left alone by it and change
  // through addChainHits.
  EXPECT_EQ(table.chainKind(), 3);
  EXPECT_EQ(table.chainHits(), 5);
  // 5 + the cap would exceed it, so the sum is held at the cap.
  table.addChainHits(HeroActionTable::kChainHitsCap);
  EXPECT_EQ(table.chainHits(), HeroActionTable::kChainHitsCap);
  table.endChain();
  EXPECT_FALSE(table.chainActive());
  EXPECT_EQ(table.chainLevel(), 0);
  EXPECT_EQ(table.continueChain(1, false), 1);
  EXPECT_EQ(table.chainHits(), 0);  // a new chain counts from 0
}

// step returns true only in the frame that ends a chain, so it is false while none is running.
// Either the flag given to continueChain or the third argument of step keeps the chain alive.
TEST_F(HeroActionTableTest, TheChainEndsOnlyWhenNeitherHeldNorTimed) {
  Hero* hero = makeHero();
  HeroActionTable table;
  EXPECT_FALSE(table.step(*hero, false, false, 0.1f));
  table.continueChain(1, true);
  EXPECT_FALSE(table.step(*hero, false, false, 0.1f));
  // Continuing with false takes back the hold from the call above, which leaves only the argument
  // of step to keep the chain.
  table.continueChain(1, false);
  EXPECT_FALSE(table.step(*hero, false, true, 0.1f));
  EXPECT_TRUE(table.step(*hero, false, false, 0.1f));
}

// Both HUDs have to exist before the lock, since locking and unlocking the hero drives their
// fades.
TEST_F(HeroActionTableTest, TheInputLockEnablesSkillsAndShowsTheSelector) {
  Hero* hero = makeHero();
  ActiveSkillHud* hud = ActiveSkillHud::setTask(&root_, ActiveSkillConfig{});
  ASSERT_NE(hud, nullptr);
  D2APlayerHUD::createInstance(&root_, PlayerHudSetup{});
  PlayerInfoHud* info = PlayerInfoHud::getInstance();
  ASSERT_NE(info, nullptr);
  hero->lockInput();
  EXPECT_TRUE(hero->isInputLocked());
  EXPECT_TRUE(hero->getActionTable().skillsEnabled());
  EXPECT_TRUE(hud->getVisible());
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kIn);
  hero->unlockInput(0.5f);
  EXPECT_FALSE(hero->isInputLocked());
  EXPECT_FALSE(hero->getActionTable().skillsEnabled());
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kOut);
  // Leaving the selection fades the player panel's skill list in.
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kShowing);
  // Hides the player panel outright, so that the last check can tell whether the second unlock
  // fades it in again.
  info->setShown(false, true);
  // The fade-out advances in this update; one step of 0.1 s is enough to finish it.
  hud->collisionParallelUpdate(0.1f);
  EXPECT_FALSE(hud->getVisible());  // hidden once every layer is out
  // Had this unlock acted, the ring would be at kOut and the skill list at kShowing, as after the
  // first one.
  hero->unlockInput(0.5f);  // not locked: nothing
  EXPECT_EQ(hud->ringFade().state, ActiveSkillFade::kHidden);
  EXPECT_EQ(info->skillPanel().state(), PlayerASkillCooldown::kHidden);
}

}  // namespace
}  // namespace vask::test

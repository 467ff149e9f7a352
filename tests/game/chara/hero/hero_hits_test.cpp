// The hero's own hits and its experience: a hit's hit stop and repel, the
// hit-flag window, levels gained from the level table (healed once, one
// message, stopping at 150), and the heroes that gain nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Level l needs (l - 1)^2 x 10 experience; 150 rows (attack 10 l, defence
// 5 l).
ovn::test::KeyedRecordTable hitLevelTable() {
  std::vector<DbRecord> levels;
  for (std::int32_t l = 1; l <= 150; ++l) {
    levels.push_back(DbRecord(28).i32(0, l).i32(4, 1000 + l).i32(8, 10 * l).i32(12, 5 * l).i32(16, (l - 1) * (l - 1) * 10));
  }
  return ovn::test::dbRecordTable("LV_TABLE", 28, {}, levels);
}

class HeroHitsTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(DifficultyDB::kPath, {hitLevelTable()});
    DifficultyDB* db = DifficultyDB::createInstance();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(load(*db));
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "HITS", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero_->setActive(true);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    foe_ = new ("Hero") Hero(&root_, "FOE", 1, 0, 1, SpawnDescription{});
    hit_.target.assign(foe_->getSelfHandle());
  }
  void TearDown() override {
    hit_.releaseHandles();
    root_.destroyChildren();
    DifficultyDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }

  // Skill 601: level-0 power 12, floats 8 (its duration), 0.5, 0.25, 2.
  void loadSkill() {
    auto skill = ovn::test::activeSkillRow(601, "ch001", 1, 1, 1).i32(112, 12);
    skill.f32(96, 8.0f).f32(100, 0.5f).f32(104, 0.25f).f32(108, 2.0f);
    addRecordFile(HeroDB::kParameterPath, {ovn::test::heroTable("activeskill", {skill})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
  // A hero of the kind that runs skill 601 from its slot 0.
  Hero* skilled(std::int32_t kind, std::uint32_t spawnFlags) {
    Hero* hero = new ("Hero") Hero(&root_, "SKILLED", 0, spawnFlags, kind, SpawnDescription{});
    hero->getActionTable().setSkillSlot(0, 601);
    hero->getActionTable().setCurrentCommand(24);
    return hero;
  }

  message::MessageSystem* messages_ = nullptr;
  Hero* hero_ = nullptr;
  Hero* foe_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
  DamageInfo hit_;
};

TEST_F(HeroHitsTest, AHitWithoutDamageStillStartsTheHitStopAndARepelEntersTheRepelledState) {
  hit_.hitFloat3 = 0.15f;
  hero_->setHitFlagTimer(1.0f);
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kHitFlagReady));
  EXPECT_FALSE(hero_->onAttackHit(hit_, Hero::kAttackLanded));
  EXPECT_TRUE(hero_->hasActorFlag(Hero::kHitFlagReady));  // the window closed
  EXPECT_FLOAT_EQ(hero_->getHitStopTime(), 0.15f);
  EXPECT_TRUE(hero_->getFlags2() & ActorMajor::kHitStopRequest);

  // Neither landed nor repelled: no hit stop.
  hero_->removeFlags2(ActorMajor::kHitStopRequest);
  hit_.hitFloat3 = 0.3f;
  hero_->onAttackHit(hit_, Hero::kAttackCountOnly);
  EXPECT_FLOAT_EQ(hero_->getHitStopTime(), 0.15f);

  hero_->onAttackHit(hit_, Hero::kAttackRepelled);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateRepelled);
  EXPECT_EQ(hero_->getRepelMode(), 2);
  hero_->changeState(0, false, 0);
  hero_->onAttackRepelled(hit_, Hero::kAttackRepelled);
  EXPECT_EQ(hero_->getCurrentStateId(), Hero::kStateRepelled);
  EXPECT_EQ(hero_->getRepelMode(), 1);

  // The hit effects: without a target nothing; with one the window opens.
  hero_->closeHitFlag();
  DamageInfo none;
  EXPECT_FALSE(hero_->onAttackHitEffect(none, Hero::kAttackHitWindow));
  EXPECT_TRUE(hero_->onAttackHitEffect(hit_, Hero::kAttackHitWindow));
  EXPECT_FALSE(hero_->hasActorFlag(Hero::kHitFlagReady));
}

TEST_F(HeroHitsTest, SeveralLevelsInOneGainHealOnceAndPostTheFinalLevel) {
  HeroStatus& status = hero_->getHeroStatus();
  status.setLevel(1);
  status.setMaxHp(100.0f);
  status.setHp(10.0f, 0);
  std::vector<std::int32_t> levels;
  messages_->subscribe(0x800, [&](const message::messageData& m) {
    if (m.code == 220057) levels.push_back(m.data.intsA.at(0));
  });
  hero_->gainExperience(95);  // level 4 needs 90, level 5 160
  EXPECT_EQ(status.level(), 4);
  EXPECT_EQ(status.getExperience(), 95);
  EXPECT_FLOAT_EQ(status.getMaxHp(), 1004.0f);
  // The damage formulas weigh the new level's attack and defence.
  EXPECT_FLOAT_EQ(status.attackBase(), 40.0f);
  EXPECT_FLOAT_EQ(status.defenceBase(), 20.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 10.0f + 0.3f * 1004.0f);
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(levels, std::vector<std::int32_t>{4});
  EXPECT_TRUE(hero_->getFlags4() & Hero::kLevelUpShow);

  hero_->gainExperience(Hero::kMaxExperience);
  EXPECT_EQ(status.level(), Hero::kMaxLevel);
  EXPECT_EQ(status.getExperience(), Hero::kMaxExperience);
}

TEST_F(HeroHitsTest, OnlyThePlayersHeroGainsExperience) {
  foe_->gainExperience(1000);
  EXPECT_EQ(foe_->getHeroStatus().getExperience(), 0);
  foe_->getHeroStatus().setLevel(5);
  hero_->getHeroStatus().setLevel(1);
  // A hero of the other camp gives its level's amount, with flag 0x40 only.
  hero_->onHitEnemyExperience(*foe_, 0);
  EXPECT_EQ(hero_->getHeroStatus().getExperience(), 0);
  hero_->onHitEnemyExperience(*foe_, Hero::kAttackGivesExperience);
  EXPECT_EQ(hero_->getHeroStatus().getExperience(), 160);
}

TEST_F(HeroHitsTest, TheTimedBuffsClearAloneAndTheStanceSlotDependsOnTheKind) {
  StatusEffectBlock* block = hero_->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  for (std::int32_t slot : {13, 14, 20, 21, 29}) ASSERT_TRUE(block->applySimple(slot, 10.0f, nullptr, nullptr, 0, 0));
  EXPECT_TRUE(hero_->hasStanceEffect());
  hero_->clearTimedBuffs();
  EXPECT_TRUE(block->isActive(13));
  EXPECT_FALSE(block->isActive(14));
  EXPECT_FALSE(block->isActive(20));
  EXPECT_TRUE(block->isActive(21));
  hero_->clearAllStatusEffects();
  EXPECT_FALSE(block->isActive(29));
  EXPECT_FALSE(hero_->hasStanceEffect());

  // Kind 21's own stance slot is 15; kind 1 has none besides 29.
  ASSERT_TRUE(block->applySimple(15, 10.0f, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(hero_->hasStanceEffect());
  Hero* kind21 = new ("Hero") Hero(&root_, "K21", 0, 0, 21, SpawnDescription{});
  ASSERT_TRUE(kind21->getStatusEffectBlock()->applySimple(15, 10.0f, nullptr, nullptr, 0, 0));
  EXPECT_TRUE(kind21->hasStanceEffect());

  // A thaw takes effect only for an active hero.
  hero_->freezeStatusEffects();
  EXPECT_TRUE(block->isPaused());
  hero_->setActive(false);
  hero_->thawStatusEffects();
  EXPECT_TRUE(block->isPaused());
  hero_->setActive(true);
  hero_->thawStatusEffects();
  EXPECT_FALSE(block->isPaused());
}

TEST_F(HeroHitsTest, TheBuffEventStartsTheKindsSlotFromTheRunningSkill) {
  loadSkill();
  struct Case {
    std::int32_t kind;
    std::int32_t slot;  // -1: no buff
  };
  for (const Case c : {Case{1, 18}, Case{16, 18}, Case{3, 17}, Case{9, 19}, Case{29, 20}, Case{21, 15}, Case{24, 14},
                       Case{2, -1}, Case{23, -1}}) {
    SCOPED_TRACE(c.kind);
    Hero* hero = skilled(c.kind, 0);
    EXPECT_TRUE(hero->onActorEvent(25));
    const StatusEffectBlock* block = hero->getStatusEffectBlock();
    std::int32_t active = -1;
    for (std::int32_t slot = 0; slot < StatusEffectBlock::kSlotCount; ++slot) {
      if (block->isActive(slot)) active = slot;
    }
    EXPECT_EQ(active, c.slot);
    if (c.slot < 0) continue;
    // The skill's level-0 power kept as the level and first value, its
    // floats after, its id, and its own duration for a duration of 0.
    const StatusEffectSlot& started = block->slot(c.slot);
    EXPECT_EQ(started.requestTag, 12);
    EXPECT_EQ(started.sourceValue, 601);
    EXPECT_FLOAT_EQ(started.values[0], 12.0f);
    EXPECT_FLOAT_EQ(started.values[1], 0.5f);
    EXPECT_FLOAT_EQ(started.values[3], 2.0f);
    EXPECT_FLOAT_EQ(started.duration, 8.0f);
  }
  // A given duration holds; without a running skill nothing starts.
  Hero* hero = skilled(1, 0);
  EXPECT_TRUE(hero->applyStatusEffectRow(17, 3.0f));
  EXPECT_FLOAT_EQ(hero->getStatusEffectBlock()->slot(17).duration, 3.0f);
  hero->getActionTable().setCurrentCommand(7);
  EXPECT_FALSE(hero->applyStatusEffectRow(16, 3.0f));
  EXPECT_FALSE(hero->getStatusEffectBlock()->isActive(16));
}

TEST_F(HeroHitsTest, TheHitPointCheckCostsThePlayersHeroItsSkillsShareButNeverTheLastPoint) {
  loadSkill();
  Hero* player = skilled(15, Hero::kSpawnPlayer);
  Hero* other = skilled(15, 0);
  const float maximum = 200.0f;
  for (Hero* hero : {player, other}) {
    hero->getHeroStatus().setMaxHp(maximum);
    hero->getHeroStatus().setHp(maximum, 0);
  }
  HeroStatus& status = player->getHeroStatus();
  for (Hero* hero : {player, other}) hero->setAttackId(601);
  player->onActorEvent(143);
  other->onActorEvent(143);
  EXPECT_FLOAT_EQ(status.getHp(), maximum * 0.88f);
  EXPECT_FLOAT_EQ(other->getHeroStatus().getHp(), maximum);
  // An attack id without a record costs nothing; the cost leaves one point.
  player->setAttackId(777);
  player->onActorEvent(143);
  EXPECT_FLOAT_EQ(status.getHp(), maximum * 0.88f);
  player->setAttackId(601);
  status.setHp(1.5f, 0);
  player->onActorEvent(143);
  EXPECT_FLOAT_EQ(status.getHp(), 1.0f);
}

TEST_F(HeroHitsTest, TheHerosSlotEndsReachItsMimicFormAndItsOwnHandler) {
  // Character 23 without a form taken (model slot 0): the end of slot 22
  // asks for no end, and the end leaves the timed buffs alone.
  Hero* mimic = new ("Hero") Hero(&root_, "K23", 0, 0, 23, SpawnDescription{});
  StatusEffectBlock* block = mimic->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->applySimple(22, 10.0f, nullptr, nullptr, 0, 0));
  block->clear(22, false);
  EXPECT_EQ(mimic->getFlags5() & Hero::kMimicEndRequest, 0u);
  ASSERT_TRUE(block->applySimple(16, 10.0f, nullptr, nullptr, 0, 0));
  mimic->setMimicEnded(true);
  EXPECT_TRUE(block->isActive(16));

  // Regeneration holds the hero at one hit point while it runs.
  const float drain[2] = {5.0f, 0.0f};
  ASSERT_TRUE(hero_->getStatusEffectBlock()->applySimple(28, 0.0f, drain, nullptr, 0, 0));
  EXPECT_TRUE(hero_->getHeroStatus().holdAtOne());
  hero_->getStatusEffectBlock()->clear(28, false);
  EXPECT_FALSE(hero_->getHeroStatus().holdAtOne());
}

}  // namespace
}  // namespace vask::test

// The installed-skill bonuses of the player's hero: the rates' limits, the
// attack bonus's exclusive flag, the defence and resistance by reaction
// kind, the skill-class bonuses over a small class table, and the neutral
// answers of any other hero.
#include <gtest/gtest.h>

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/hero_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

class HeroSkillsTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    player_ = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    other_ = new ("Hero") Hero(&root_, "OTHER", 1, 0, 1, SpawnDescription{});
    ASSERT_NE(player_->getPlayerWork(), nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Character 1 of class 2; classes 0 and 3 share key 7, class 1 has 8 and
  // class 2 (its own) 9; the own-class bonus (common row 45) is 0.5.
  void loadClasses() {
    using ovn::test::activeSkillRow;
    using ovn::test::DbRecord;
    using ovn::test::heroRecord;
    using ovn::test::heroTable;
    std::vector<DbRecord> classes;
    for (const std::int16_t key : {7, 8, 9, 7}) classes.push_back(heroRecord("ClassExParameter").i16(8, key));
    std::vector<DbRecord> common(46, heroRecord("HeroCommonParameter"));
    common[45].f32(0, 0.5f);
    addRecordFile(HeroDB::kParameterPath,
                  {heroTable("HeroParameter", {heroRecord("HeroParameter").text(0, "ch001").i8(192, 2),
                                               heroRecord("HeroParameter").text(0, "ch001_f")}),
                   heroTable("ClassExParameter", classes), heroTable("HeroCommonParameter", common),
                   heroTable("activeskill", {activeSkillRow(301, "ch001", 1, 1, 1).i16(34, 7),
                                             activeSkillRow(302, "ch001", 1, 2, 1).i16(34, 9),
                                             activeSkillRow(303, "ch001", 1, 3, 1),
                                             activeSkillRow(304, "ch001", 1, 4, 1).i16(34, 8),
                                             activeSkillRow(305, "ch001", 1, 5, 3),
                                             activeSkillRow(401, "ch002", 1, 1, 2)})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
  }
  // The summed value of effect; for 10007 to 10011 also their chance (the
  // first value), so that a value of 1 or more always triggers.
  void set(std::int32_t effect, float value) {
    InstallSkillSet& set = player_->getPlayerWork()->skills.installSkills;
    set.first[installEffectIndex(effect)] = value;
    set.second[installEffectIndex(effect)] = value;
  }

  Hero* player_ = nullptr;
  Hero* other_ = nullptr;
};

TEST_F(HeroSkillsTest, TheRatesStayWithinTheirLimits) {
  struct Case {
    std::int32_t effect;
    float value;
    float speed;
    float drain;
  };
  const Case cases[] = {
      {10001, 0.8f, 1.6f, 1.0f},
      {10001, 0.3f, 1.3f, 1.0f},
      {10001, -0.5f, 1.0f, 1.0f},
      {10037, 0.25f, 1.0f, 0.75f},
      {10037, 1.2f, 1.0f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effect << " " << c.value);
    player_->getPlayerWork()->skills.installSkills.clear();
    set(c.effect, c.value);
    EXPECT_FLOAT_EQ(player_->skillSpeedRate(), c.speed);
    EXPECT_FLOAT_EQ(player_->skillOverdriveDrainFactor(), c.drain);
  }
}

TEST_F(HeroSkillsTest, AttackDefenceAndResistanceReadTheirEffects) {
  set(10012, 0.5f);
  set(10018, 0.1f);
  set(10016, 0.2f);
  set(10033, 0.4f);
  set(10024, 0.05f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(other_, Hero::kAttackSkillOnly | Hero::kAttackSkillSpecial), 0.5f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(nullptr, 0x2000000), 0.1f + 0.2f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(nullptr, Hero::kAttackSkillCritical), 0.1f + 0.4f);
  // A hero target; the player at full hit points gets no low-hit-point bonus.
  player_->getHeroStatus().setMaxHp(100.0f);
  player_->getHeroStatus().setHp(100.0f, 0);
  set(10021, 1.0f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(other_, 0), 0.1f + 0.05f);
  player_->getHeroStatus().setHp(30.0f, 0);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(nullptr, 0), 0.1f + 1.0f);

  set(10002, 1.0f);
  set(10025, 2.0f);
  set(10011, 4.0f);
  set(10010, 8.0f);
  EXPECT_FLOAT_EQ(player_->skillDefenceBonus(nullptr, 0, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(player_->skillDefenceBonus(other_, 3, 0.0f), 1.0f + 2.0f + 4.0f + 8.0f);
  EXPECT_FLOAT_EQ(player_->skillDefenceBonus(nullptr, 7, 0.0f), 1.0f + 4.0f);
  EXPECT_FALSE(player_->skillResistsReaction(0));
  EXPECT_TRUE(player_->skillResistsReaction(7));  // 10011 covers every kind
  player_->getPlayerWork()->skills.installSkills.clear();
  set(10008, 1.0f);
  EXPECT_TRUE(player_->skillResistsReaction(2));
  EXPECT_FALSE(player_->skillResistsReaction(1));

  player_->getPlayerWork()->skills.installSkills.clear();
  set(10005, 1.0f);
  set(10004, 1.0f);
  EXPECT_EQ(player_->skillAttribute(), 2);
  set(10014, -0.5f);
  EXPECT_FLOAT_EQ(player_->skillValue10014(), 0.0f);
}

TEST_F(HeroSkillsTest, TheAttackBonusGrowsWithKillsAndTheTargetsTimedModifiers) {
  // Effect 10020 reaches its value at 10 kills.
  player_->getPlayerWork()->skills.installSkills.scaled[0] = InstallSkillSet::ScaledPair{0.4f, 10.0f};
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(nullptr, 0), 0.0f);
  player_->getHeroStatus().setKills(5);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(nullptr, 0), 0.2f);
  player_->getHeroStatus().setKills(0);
  // Timed modifier 3 of the target adds effect 10029, modifier 4 10028.
  set(10029, 0.3f);
  set(10028, 0.7f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(other_, 0), 0.0f);
  other_->getHeroStatus().setAilment(3, 10.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(other_, 0), 0.3f);
  EXPECT_FLOAT_EQ(player_->skillAttackBonus(other_, Hero::kAttackSkillOnly), 0.0f);  // 10012 alone
}

TEST_F(HeroSkillsTest, SkillClassBonusesFollowTheClassTable) {
  ASSERT_NO_FATAL_FAILURE(loadClasses());
  set(10039, 0.1f);  // class 0, key 7
  set(10044, 0.2f);  // class 3, key 7 too
  set(10042, 0.4f);  // class 1, key 8
  EXPECT_FLOAT_EQ(player_->skillCategoryBonus(7), 0.3f);
  EXPECT_FLOAT_EQ(player_->skillCategoryBonus(8), 0.4f);
  EXPECT_FLOAT_EQ(player_->skillCategoryBonus(5), 0.0f);
  EXPECT_FLOAT_EQ(player_->skillKindBonus(7, false), 0.0f);
  EXPECT_FLOAT_EQ(player_->skillKindBonus(7, true), 0.5f + 0.3f);

  // Keys 7 and 8 by a raised effect, 9 as the character's own class; a skill
  // without a class, or unknown, never.
  EXPECT_TRUE(player_->skillEffectOnCategory(301));
  EXPECT_TRUE(player_->skillEffectOnCategory(304));
  EXPECT_TRUE(player_->skillEffectOnCategory(302));
  EXPECT_FALSE(player_->skillEffectOnCategory(303));
  EXPECT_FALSE(player_->skillEffectOnCategory(999));
  set(10042, -0.4f);  // only a value above 0 counts
  EXPECT_FALSE(player_->skillEffectOnCategory(304));

  // No work record: no class effects; the base bonus and the own class stay.
  EXPECT_FLOAT_EQ(other_->skillCategoryBonus(7), 0.0f);
  EXPECT_FLOAT_EQ(other_->skillKindBonus(7, true), 0.5f);
  EXPECT_TRUE(other_->skillEffectOnCategory(302));
  EXPECT_FALSE(other_->skillEffectOnCategory(301));
}

TEST_F(HeroSkillsTest, ASkillsLevelIsTheGradeOfTheCharactersRow) {
  loadClasses();
  EXPECT_EQ(player_->skillLevel(305), 3);
  EXPECT_EQ(player_->skillLevel(301), 1);
  EXPECT_EQ(player_->skillLevel(401), 0);  // another character's
  EXPECT_EQ(player_->skillLevel(999), 0);
}

TEST_F(HeroSkillsTest, AnotherHeroGetsTheNeutralAnswers) {
  EXPECT_EQ(other_->getPlayerWork(), nullptr);
  EXPECT_FLOAT_EQ(other_->skillSpeedRate(), 1.0f);
  EXPECT_FLOAT_EQ(other_->skillOverdriveDrainFactor(), 1.0f);
  EXPECT_FLOAT_EQ(other_->skillAttackBonus(player_, 0), 0.0f);
  EXPECT_FLOAT_EQ(other_->skillDefenceBonus(player_, 1, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(other_->skillGaugeBonus(), 0.0f);
  EXPECT_FALSE(other_->skillResistsReaction(1));
  EXPECT_FALSE(other_->skillHas10036());
  EXPECT_EQ(other_->skillAttribute(), 0);
}

}  // namespace
}  // namespace vask::test

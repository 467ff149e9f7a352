// The installed-skill bonuses of the player's hero: the rates' limits, the
// attack bonus's exclusive flag, the defence and resistance by reaction
// kind, and the neutral answers of any other hero.
#include <gtest/gtest.h>

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "tests/game/database/database_fixture.h"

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
    DatabaseFixture::TearDown();
  }
  void set(std::int32_t effect, float value) {
    player_->getPlayerWork()->skills.valuesA[effect - InstallSkillLoadout::kFirstEffect] = value;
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
    player_->getPlayerWork()->skills.clear();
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
  player_->getPlayerWork()->skills.clear();
  set(10008, 1.0f);
  EXPECT_TRUE(player_->skillResistsReaction(2));
  EXPECT_FALSE(player_->skillResistsReaction(1));

  player_->getPlayerWork()->skills.clear();
  set(10005, 1.0f);
  set(10004, 1.0f);
  EXPECT_EQ(player_->skillAttribute(), 2);
  set(10014, -0.5f);
  EXPECT_FLOAT_EQ(player_->skillValue10014(), 0.0f);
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

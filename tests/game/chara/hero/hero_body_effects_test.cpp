// The hero's body effects: the effect groups paused, resumed and stopped,
// the overdrive's and the special-running mark's added effects, and the
// guard aura's level and effect.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/status/status_effect_block.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"

namespace vask::test {
namespace {

using ovn::test::KeyedCell;

// Checks that body effects follow the hero's state. The update methods are polled: a test changes
// a form, flag, gauge or rank, calls the matching update, and then looks in the ActorAddEffect
// registry for the effect's kind. The effect groups are the exception and are looked up as
// requests in the EffectManager. The pool has to be booted and its table loaded before the world
// and hero exist, since playing an effect needs both.
class HeroBodyEffectsTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    // The effects the tests play have to be in this table.
    writeTables({effectTable("HeroFx", {KeyedCell::string("xb_common_enm_012_00.efp"),
                                        KeyedCell::string("xb_common_any_026_00.efp"),
                                        KeyedCell::string("xb_common_any_010_02.efp"),
                                        KeyedCell::string("xb_common_any_010_01.efp"),
                                        KeyedCell::string("xb_common_any_010_00.efp"),
                                        KeyedCell::string("xb_common_enm_006_00.efp"),
                                        KeyedCell::string("xb_common_enm_006_10.efp")})});
    pool_ = boot();
    ASSERT_NE(pool_, nullptr);
    addLoaded(*pool_, "HeroFx");
    world_ = std::make_unique<HeroManagerWorld>();
    ASSERT_NE(ActorAddEffect::createInstance(world_->root), nullptr);
    hero_ = world_->hero(1, 0);
    ASSERT_NE(hero_, nullptr);
    hero_->addActorFlags(ActorBase::kActorPresent);
  }
  void TearDown() override {
    // The world goes first, so no hero is left when the pool its effects came from is taken down.
    world_.reset();
    tearDownPool();
  }
  // The kinds asked for here are 1 overdrive, 2 its screen effect, 3 strength, 6 guard aura and 21
  // the special-running mark.
  static bool has(const Hero* hero, std::int32_t kind) { return ActorAddEffect::getInstance()->has(hero, kind, 0); }

  EffectPool* pool_ = nullptr;
  std::unique_ptr<HeroManagerWorld> world_;
  Hero* hero_ = nullptr;
};

TEST_F(HeroBodyEffectsTest, TheGroupsPauseResumeAndStopWithTheHero) {
  EffectPool::Found found;
  // Effects are found by the hash of their name without the .efp ending used in the table.
  ASSERT_TRUE(pool_->find(ovn::crc32String("xb_common_enm_012_00"), found));
  const float zero[4] = {};
  // One effect in group 128, one under an id that is no group.
  for (const std::int32_t id : {128, 5}) {
    found.container->playWithOffsetForActor(static_cast<std::uint32_t>(found.index), hero_, nullptr, zero, zero, 1.0f,
                                            id, 0, 1.0f);
  }
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  ASSERT_NE(effects->findRequest(hero_, 128), nullptr);
  hero_->pauseEffectGroups();
  // Pausing sets both bits of the mask 6 and resuming clears both. Id 5 shows that the hero's
  // other effects are left running.
  EXPECT_EQ(effects->findRequest(hero_, 128)->flags & 6u, 6u);
  EXPECT_EQ(effects->findRequest(hero_, 5)->flags & 6u, 0u);
  hero_->resumeEffectGroups();
  EXPECT_EQ(effects->findRequest(hero_, 128)->flags & 6u, 0u);
  // The request is gone as soon as the call returns, with no update in between.
  hero_->stopEffectGroups(false);
  EXPECT_EQ(effects->findRequest(hero_, 128), nullptr);
  EXPECT_NE(effects->findRequest(hero_, 5), nullptr);
}

TEST_F(HeroBodyEffectsTest, TheOverdriveAndTheSpecialRunningMarkShowWhileTheyLast) {
  hero_->updateOverdriveEffects();
  EXPECT_FALSE(has(hero_, 1));
  // Parameter form 1 is the overdrive.
  hero_->setParameterForm(1);
  hero_->updateOverdriveEffects();
  EXPECT_TRUE(has(hero_, 1));
  EXPECT_FALSE(has(hero_, 2));  // the screen effect is the current player's
  // The form is still 1 here; the action lock alone takes the effect away.
  hero_->addFlags6(Hero::kActionLock);
  hero_->updateOverdriveEffects();
  EXPECT_FALSE(has(hero_, 1));

  hero_->addFlags4(Hero::kSpecialRunning);
  hero_->updateStateMark();
  EXPECT_TRUE(has(hero_, 21));
  hero_->removeFlags4(Hero::kSpecialRunning);
  hero_->updateStateMark();
  EXPECT_FALSE(has(hero_, 21));
}

TEST_F(HeroBodyEffectsTest, TheAuraLevelFollowsTheGuardGaugesShare) {
  HeroStatus& status = hero_->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeGuard, 100.0f);
  struct Case {
    float value;
    std::int32_t level;
  };
  // With a maximum of 100 the values are percentages. The limits belong to the lower level: 30 is
  // still level 0 and 60 still level 1, while 31 and 61 are one higher. A negative value counts as
  // level 0.
  for (const Case c : {Case{30.0f, 0}, Case{31.0f, 1}, Case{60.0f, 1}, Case{61.0f, 2}, Case{-5.0f, 0}}) {
    hero_->setGaugeValue(HeroStatus::kGaugeGuard, c.value);
    hero_->refreshAuraLevel();
    EXPECT_EQ(hero_->getAuraLevel(), c.level) << c.value;
  }
  // An empty maximum has no share to work out and must give level 0.
  status.setGaugeMax(HeroStatus::kGaugeGuard, 0.0f);
  hero_->refreshAuraLevel();
  EXPECT_EQ(hero_->getAuraLevel(), 0);

  // The aura shows once started, and its effect follows the level.
  status.setGaugeMax(HeroStatus::kGaugeGuard, 100.0f);
  hero_->setGaugeValue(HeroStatus::kGaugeGuard, 100.0f);
  hero_->updateAuraEffect();
  EXPECT_FALSE(has(hero_, 6));
  // A full gauge alone shows nothing; after this call the same update plays the aura.
  hero_->resetAuraLevel();
  hero_->updateAuraEffect();
  ActorAddEffect::EntryView first{};
  ASSERT_TRUE(ActorAddEffect::getInstance()->view(hero_, 6, 0, first));
  // 10 of 100 is level 0. No refreshAuraLevel call is made here: updateAuraEffect has to pick up
  // the new level itself.
  hero_->setGaugeValue(HeroStatus::kGaugeGuard, 10.0f);
  hero_->updateAuraEffect();
  ActorAddEffect::EntryView second{};
  ASSERT_TRUE(ActorAddEffect::getInstance()->view(hero_, 6, 0, second));
  EXPECT_NE(first.effectKey, second.effectKey);  // replayed for level 0
  hero_->removeFlags4(Hero::kGuardEffect);
  hero_->updateAuraEffect();
  EXPECT_FALSE(has(hero_, 6));
}

TEST_F(HeroBodyEffectsTest, TheStrengthEffectShowsTheRankUntilTheStatusReset) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  // Gives 0 when the hero has no strength effect, so a key other than 0 also proves that one is
  // shown.
  auto key = [&] {
    ActorAddEffect::EntryView entry{};
    return registry->view(hero_, 3, 0, entry) ? entry.effectKey : 0u;
  };
  hero_->updateStrengthEffect();
  EXPECT_FALSE(has(hero_, 3));
  hero_->setStrengthRank(1);
  hero_->updateStrengthEffect();
  const std::uint32_t first = key();
  ASSERT_NE(first, 0u);
  hero_->updateStrengthEffect();
  EXPECT_EQ(key(), first);  // the same rank is not replayed
  hero_->setStrengthRank(2);
  hero_->updateStrengthEffect();
  EXPECT_EQ(hero_->getStrengthEffectLevel(), 2);
  EXPECT_TRUE(has(hero_, 3));

  // Status effect 29 hides the strength while it runs.
  const float values[2] = {1.0f, 0.0f};
  ASSERT_TRUE(hero_->getStatusEffectBlock()->applySimple(29, 10.0f, values, nullptr, 0, 0));
  hero_->updateStrengthEffect();
  // The level shown drops to 0 while the rank stays 2. That is why clearing the status brings the
  // effect back without setting the rank again.
  EXPECT_EQ(hero_->getStrengthEffectLevel(), 0);
  EXPECT_FALSE(has(hero_, 3));
  hero_->getStatusEffectBlock()->clear(29, false);
  hero_->updateStrengthEffect();
  EXPECT_TRUE(has(hero_, 3));

  // The reset takes the effect away; a hero that keeps its rank into the
  // next life shows it again.
  hero_->resetStatus();
  // The reset removes the effect itself; no updateStrengthEffect call comes before this check.
  EXPECT_FALSE(has(hero_, 3));
  // The same rank as before the reset. The level last shown must have been forgotten with the
  // effect, or the update would take rank 2 as already playing and show nothing.
  hero_->setStrengthRank(2);
  hero_->updateStrengthEffect();
  EXPECT_TRUE(has(hero_, 3));
}

}  // namespace
}  // namespace vask::test

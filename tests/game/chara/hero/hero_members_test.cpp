// The hero's member records: its aim target handle, its controller's
// target and the landed-hit mark, the ailment query, the status copy that
// keeps the timed modifiers, and the status-effect change hook.
#include <gtest/gtest.h>

#include <vector>

#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/damage/hit_info.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test::hero_members_test {
namespace {

// Checks what a hero keeps about others and itself, on heroes spawned through the actor manager.
// GoogleTest builds a new world_ for each test, so no aim target, hit mark or modifier carries
// over from one test to the next. Within a test the steps build on each other: a target is set
// before hits are reported, and a status is filled before it is copied.
class HeroMembersTest : public ::testing::Test {
protected:
  HeroManagerWorld world_;
};

TEST_F(HeroMembersTest, AnEmptyHandleAimsAtNothingAndTheArgumentIsAlwaysReleased) {
  Hero* hero = world_.hero(1, 0);
  Hero* target = world_.hero(2, 1);
  ASSERT_TRUE(hero && target);

  ovn::WeakHandle empty;
  hero->setAimTarget(empty, 3);
  EXPECT_EQ(hero->getAimTarget(), nullptr);
  hero->releaseAimTarget();  // nothing to release
  EXPECT_EQ(hero->getAimTarget(), nullptr);

  ovn::WeakHandle handle = target->getSelfHandle();
  ASSERT_TRUE(handle.isAlive());
  hero->setAimTarget(handle, 2);
  EXPECT_EQ(hero->getAimTarget(), target);
  EXPECT_EQ(hero->getAimPart(), 2);
  // setAimTarget empties the handle it is passed, even on success, while the hero keeps its own
  // reference. A caller that still needs the handle must pass a copy, as here.
  EXPECT_EQ(handle.block(), nullptr);

  // An empty handle replaces a held target.
  hero->setAimTarget(empty, 0);
  EXPECT_EQ(hero->getAimTarget(), nullptr);
}

TEST_F(HeroMembersTest, AilmentsAreModifierTwoAndFiveToTen) {
  Hero* hero = world_.hero(1, 0);
  ASSERT_NE(hero, nullptr);
  // The range takes in both neighbours of the run 5 to 10, and the gap at 3 and 4: k = 4 must
  // answer false, 5 true, 10 true, 11 false.
  for (std::int32_t k = 1; k <= 11; ++k) {
    hero->getHeroStatus().setAilmentActive(k, true);
    EXPECT_EQ(hero->anyAilmentActive(), k == 2 || (k >= 5 && k <= 10)) << k;
    // Cleared before the next round so that one ailment is active at a time; a leftover 2 would
    // make 3 answer true.
    hero->getHeroStatus().setAilmentActive(k, false);
  }
}

TEST_F(HeroMembersTest, AHitOnTheTargetItsDecidingControllerIsAfterMarksALandedHit) {
  Hero* hero = world_.hero(1, 0);
  Hero* target = world_.hero(2, 1);
  Hero* other = world_.hero(3, 1);
  ASSERT_TRUE(hero && target && other);
  hero->changeController(CON_AI);
  auto* ai = dynamic_cast<ControllerEnemyHeroAi*>(hero->getController());
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(hero->copyControllerTarget().block(), nullptr);  // no target yet
  ai->setTarget(target->getSelfHandle());
  // Equal blocks mean that both handles refer to the same hero.
  EXPECT_EQ(hero->copyControllerTarget().block(), target->getSelfHandle().block());

  DamageInfo hit;
  hit.hitFloat4 = 10.0f;
  hit.target.assign(other->getSelfHandle());
  // The refused hits come before the accepted one because nothing here resets the mark; in another
  // order the false checks would prove nothing.
  hero->onAttackHit(hit, Hero::kAttackLanded);
  EXPECT_FALSE(hero->hasLandedHit());  // not the controller's target
  hit.target.assign(target->getSelfHandle());
  hero->onAttackHit(hit, Hero::kAttackCountOnly);
  EXPECT_FALSE(hero->hasLandedHit());  // counted, not landed
  hero->onAttackHit(hit, Hero::kAttackLanded);
  EXPECT_TRUE(hero->hasLandedHit());

  // A controller that decides nothing keeps no target and marks nothing.
  Hero* player = world_.hero(4, 0, Hero::kSpawnPlayer);
  ASSERT_NE(player, nullptr);
  player->changeController(CON_PAD);
  ASSERT_EQ(player->getControllerKind(), CON_PAD);
  EXPECT_EQ(player->copyControllerTarget().block(), nullptr);
  // The hit still names target and counts as landed, so the refusal comes from this hero's side.
  player->onAttackHit(hit, Hero::kAttackLanded);
  EXPECT_FALSE(player->hasLandedHit());
  hit.releaseHandles();
}

TEST_F(HeroMembersTest, TheStatusCopyTakesEverythingButTheTimedModifiersAndStaysTheHeros) {
  Hero* hero = world_.hero(1, 0);
  ASSERT_NE(hero, nullptr);
  HeroStatus& status = hero->getHeroStatus();
  // The two records use different modifiers, 3 here and 5 in the source, so a kept one and a
  // copied one can be told apart.
  status.setAilment(3, 20.0f, 0.0f, 0.0f);

  // The source has no owner, so a copy that took the owner too would leave null in the hero's
  // status.
  HeroStatus from(nullptr);
  from.setLevel(12);
  from.setMaxHp(800.0f);
  from.setHp(300.0f, 0);
  from.setGauge(HeroStatus::kGaugeGuard, 42.0f);
  from.setKills(7);
  from.setExperience(1234);
  from.setAilment(5, 10.0f, 0.0f, 0.0f);

  hero->copyStatusKeepModifiers(from);
  EXPECT_EQ(status.level(), 12);
  EXPECT_FLOAT_EQ(status.getMaxHp(), 800.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 300.0f);
  EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeGuard), 42.0f);
  EXPECT_EQ(status.kills(), 7);
  EXPECT_EQ(status.getExperience(), 1234);
  EXPECT_FLOAT_EQ(status.getAilmentRemaining(3), 20.0f);  // kept
  EXPECT_FLOAT_EQ(status.getAilmentRemaining(5), 0.0f);   // not taken
  EXPECT_EQ(status.owner(), static_cast<StatusOwner*>(hero));

  // The plain copy takes the modifiers too.
  status.copyStatusRecord(from);
  // The source has no modifier 3, so the plain copy turns the hero's 20 into 0 and brings in 10
  // for modifier 5.
  EXPECT_FLOAT_EQ(status.getAilmentRemaining(3), 0.0f);
  EXPECT_FLOAT_EQ(status.getAilmentRemaining(5), 10.0f);
  EXPECT_EQ(status.owner(), static_cast<StatusOwner*>(hero));
}

class ChangeRecordingHero final : public Hero {
public:
  explicit ChangeRecordingHero(ovn::TaskBase* parent) : Hero(parent, "CHANGES", 0, 0, 1, SpawnDescription{}) {}
  void onStatusEffectChanged(std::int32_t slot) override { changed.push_back(slot); }
  std::vector<std::int32_t> changed;
};

TEST_F(HeroMembersTest, AStatusEffectEndingReachesTheHerosChangeHook) {
  // Built directly because the manager makes the class the fixture registered, which is Hero,
  // without the recording override.
  auto* hero = new ("Hero") ChangeRecordingHero(world_.root);
  StatusEffectBlock* block = hero->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->applySimple(14, 5.0f, nullptr, nullptr, -1, 0));
  EXPECT_TRUE(hero->changed.empty());  // a start is no change
  block->clear(14, false);
  // The braces make a list holding the one value 14, so a second call of the hook would fail here
  // as well.
  EXPECT_EQ(hero->changed, std::vector<std::int32_t>{14});
}

}  // namespace
}  // namespace vask::test::hero_members_test

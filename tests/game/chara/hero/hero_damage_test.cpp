// The hero's hit points under damage: the computer-driven floor, halving and
// a peer's hit kept until the hero is back.
#include <gtest/gtest.h>

#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

class HeroDamageTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "DAMAGE", 0, 0, 1, SpawnDescription{});
    hero_->getHeroStatus().setMaxHp(1000.0f);
    hero_->getHeroStatus().setHp(1000.0f, 0);
  }
  void TearDown() override {
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  float hp() const { return hero_->getHeroStatus().getHp(); }

  Hero* hero_ = nullptr;
};

TEST_F(HeroDamageTest, TheFloorHoldsOnlyAtOrBelowItAndOnlyWithAPositiveRatio) {
  struct Case {
    float ratio;
    float hpBefore;
    std::uint32_t flags;
    bool held;
    float hpAfter;
  };
  const Case cases[] = {
      {-1.0f, 50.0f, 0, false, 50.0f},                  // -1.0: no floor
      {0.0f, 50.0f, 0, false, 50.0f},                   // zero: no floor either
      {0.25f, 600.0f, 0, false, 600.0f},                // above the floor: untouched
      {0.25f, 250.0f, 0, true, 250.0f},                 // on the floor: held there
      {0.25f, 40.0f, 0, true, 250.0f},                  // below: raised to it
      {0.25f, 40.0f, Hero::kHpFloorLift, false, 251.0f},  // lifted one above, not held
      {0.0005f, 0.2f, 0, true, 1.0f},                   // a floor under one point keeps one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ratio << " " << c.hpBefore << " " << c.flags);
    hero_->setAiHpFloorRatio(c.ratio);
    hero_->getHeroStatus().setHp(c.hpBefore, 0);
    EXPECT_EQ(hero_->applyHpFloor(500.0f, c.flags), c.held);
    EXPECT_FLOAT_EQ(hp(), c.hpAfter);
  }
}

TEST_F(HeroDamageTest, ADefeatedHeroIsNotHeldAndThePastFloorReportComesOnce) {
  hero_->setAiHpFloorRatio(0.25f);
  hero_->getHeroStatus().setHp(0.0f, 0);
  ASSERT_TRUE(hero_->getHeroStatus().getFlags() & CharaStatus::kDead);
  EXPECT_FALSE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_FLOAT_EQ(hp(), 0.0f);

  hero_->getHeroStatus().setHp(100.0f, 0);
  EXPECT_TRUE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_FALSE(hero_->hpFloorReported());  // nobody asked for the report
  hero_->setReportHpFloor(true);
  hero_->getHeroStatus().setHp(100.0f, 0);
  EXPECT_TRUE(hero_->applyHpFloor(100.0f, 0));  // within the floor: nothing to report
  EXPECT_FALSE(hero_->hpFloorReported());
  EXPECT_TRUE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_TRUE(hero_->hpFloorReported());
}

TEST_F(HeroDamageTest, HalvingKeepsOnePointAndOnlyMode0Halves) {
  hero_->halveHp(1);
  EXPECT_FLOAT_EQ(hp(), 1000.0f);
  hero_->halveHp(0);
  EXPECT_FLOAT_EQ(hp(), 500.0f);
  hero_->getHeroStatus().setHp(1.5f, 0);
  hero_->halveHp(0);
  EXPECT_FLOAT_EQ(hp(), 1.0f);
}

TEST_F(HeroDamageTest, AStoredHitIsPendingAndItsApplyClearsTheCounterHold) {
  HitInfo hit;
  hit.attackFlags = 0x40000;
  hit.hitInt1 = 77;
  HitResult result;
  result.flags = 0x20;
  result.value = 0.5f;

  // Nothing kept: applying leaves the hold alone.
  hero_->addFlags5(Hero::kCounterHold);
  hero_->applyPendingDamage();
  EXPECT_EQ(hero_->getFlags5() & Hero::kCounterHold, Hero::kCounterHold);

  hero_->storePendingDamage(hit, result);
  ASSERT_TRUE(hero_->hasPendingDamage());
  EXPECT_EQ(hero_->pendingHit().attackFlags, 0x40000u);
  EXPECT_EQ(hero_->pendingHit().hitInt1, 77);
  EXPECT_EQ(hero_->pendingResult().flags, 0x20);
  EXPECT_FLOAT_EQ(hero_->pendingResult().value, 0.5f);
  hero_->applyPendingDamage();
  EXPECT_FALSE(hero_->hasPendingDamage());
  EXPECT_EQ(hero_->getFlags5() & Hero::kCounterHold, 0u);
  EXPECT_EQ(hero_->pendingHit().attackFlags, 0u);
}

TEST_F(HeroDamageTest, AKeptHitForgetsAnAttackerRemovedBeforeItIsApplied) {
  auto* attacker = new ("Hero") Hero(&root_, "ATTACKER", 1, 0, 2, SpawnDescription{});
  auto* shot = new ("Hero") Hero(&root_, "SHOT", 1, 0, 3, SpawnDescription{});
  HitInfo hit;
  hit.attacker = attacker;
  hit.shot = shot;
  hit.target = hero_;
  hero_->storePendingDamage(hit, HitResult{});
  EXPECT_EQ(hero_->pendingHit().attacker, attacker);
  EXPECT_EQ(hero_->pendingHit().shot, shot);

  attacker->destroyNow();
  const HitInfo kept = hero_->pendingHit();
  EXPECT_EQ(kept.attacker, nullptr);
  EXPECT_EQ(kept.shot, shot);
  EXPECT_EQ(kept.target, hero_);
}

}  // namespace
}  // namespace vask::test

// The hero's side of the command spells: the restore spell's heal, gauges
// and cost, the free overdrive's forced command, the warp request that is
// ignored while one is pending, and the warp state that pays a command
// spell's warp only when it arrived.
#include "engine/core/name_id.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/chara/hero/state/hero_event_states.h"
#include "game/hud/d2a_reiju_menu.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/chara/hero/reijyu_fixture.h"

namespace vask::test {
namespace hero_command_spells_test {

class HeroCommandSpellsTest : public ReijyuFixture {
protected:
  std::int32_t strokesPosted() {
    deliver();
    std::int32_t total = 0;
    for (const Posted& p : postedOf(Reijyu::kCodeStrokesUsed)) total += p.second0;
    return total;
  }
};

TEST_F(HeroCommandSpellsTest, OnlyThePlayersHeroHasCommandSpells) {
  ASSERT_NE(reijyu_, nullptr);
  EXPECT_EQ(reijyu_->getSpellsLeft(), 3);
  Hero* other = new ("Hero") Hero(&root_, "OTHER", 0, 0, 1, SpawnDescription{});
  EXPECT_EQ(other->getReijyu(), nullptr);
  other->applyRestoreSpell(1);  // nothing to pay with: no crash, no post
  EXPECT_EQ(strokesPosted(), 0);
}

TEST_F(HeroCommandSpellsTest, TheRestoreSpellHealsAndCostsOneOrFillsTheGaugesAndCostsThree) {
  struct Case {
    std::int32_t strength;
    std::int32_t cost;
    bool gauges;
  };
  for (const Case& c : {Case{0, 1, false}, Case{1, 3, true}, Case{2, 3, true}}) {
    SCOPED_TRACE(c.strength);
    TearDown();
    SetUp();
    HeroStatus& status = hero_->getHeroStatus();
    status.setMaxHp(500.0f);
    status.setHp(120.0f, 0);
    status.setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
    status.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
    reijyu_->setClosing(true);
    hero_->applyRestoreSpell(c.strength);
    EXPECT_FLOAT_EQ(status.getHp(), 500.0f);
    EXPECT_FALSE(reijyu_->isClosing());
    EXPECT_EQ(reijyu_->getSpellsLeft(), 3 - c.cost);
    EXPECT_EQ(strokesPosted(), c.cost);
    EXPECT_EQ(status.gauge(HeroStatus::kGaugeDrive) == 100.0f, c.gauges);
    EXPECT_EQ(status.gauge(HeroStatus::kGaugeUltimate) == 100.0f, c.gauges);
  }
}

TEST_F(HeroCommandSpellsTest, StrokesNeverGoBelowZero) {
  hero_->applyRestoreSpell(1);
  hero_->applyRestoreSpell(1);
  EXPECT_EQ(reijyu_->getSpellsLeft(), 0);
  hero_->applyRestoreSpell(0);
  EXPECT_EQ(reijyu_->getSpellsLeft(), 0);
}

TEST_F(HeroCommandSpellsTest, FreeOverdriveForcesCommand13AndClearsTheInput) {
  ControllerBase* pad = hero_->getController();
  pad->getCommandInput().command = 7;
  std::int32_t command = 7;
  std::uint32_t input = kButtonGuard;
  hero_->filterCommand(command, input);
  EXPECT_EQ(command, 7);  // nothing holds the hero: the command stays
  EXPECT_EQ(input, kButtonGuard);

  hero_->setFreeOverdrive();
  hero_->filterCommand(command, input);
  EXPECT_EQ(command, 13);
  EXPECT_EQ(input, 0u);
  EXPECT_EQ(pad->getCommandInput().getCommand(), 0);  // the controller's own input cleared
}

TEST_F(HeroCommandSpellsTest, AnOpenMenuOrAPendingWarpEatsTheCommand) {
  std::int32_t command = 7;
  std::uint32_t input = kButtonAction27Pressed;
  hero_->requestWarp(0, 5, 0);
  hero_->filterCommand(command, input);
  EXPECT_EQ(command, 0);
  EXPECT_EQ(input, 0u);
}

TEST_F(HeroCommandSpellsTest, ASecondWarpRequestWhilePendingIsIgnored) {
  hero_->requestWarp(0, 11, 1);
  EXPECT_TRUE(hero_->isWarping());
  hero_->requestWarp(0, 22, 0);
  EXPECT_EQ(hero_->getWarpFields().value, 11);
  EXPECT_EQ(hero_->getWarpFields().paid, 1);
  EXPECT_EQ(hero_->getWarpFallbackId(), 11);
}

TEST_F(HeroCommandSpellsTest, TheGuardTestHoldsOnlyForAFreeDamagedHeroHoldingGuard) {
  struct Case {
    const char* name;
    std::int32_t action;
    bool guardHeld;
    bool menuOpen;
    bool warp;
    bool guards;
  };
  const Case cases[] = {
      {"damaged, guard held", 12, true, false, false, true},
      {"no guard button", 12, false, false, false, false},
      {"not damaged", 2, true, false, false, false},
      {"menu open", 12, true, true, false, false},
      {"warp pending", 12, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.menuOpen) reijyu_->open(Reijyu::kOpenWarp);
    hero_->setActionMode(c.action);
    hero_->getController()->getCommandInput().buttons = c.guardHeld ? static_cast<std::uint32_t>(kButtonGuard) : 0u;
    if (c.warp) hero_->requestWarp(0, 3, 0);
    EXPECT_EQ(hero_->guardCheck(), c.guards);
  }
}

TEST_F(HeroCommandSpellsTest, ADefeatClosesTheMenuUntilARestore) {
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  hero_->onDefeat(0);
  EXPECT_TRUE(reijyu_->isClosing());
  EXPECT_FALSE(reijyu_->canOpen());
  EXPECT_TRUE(static_cast<D2aReijuMenu*>(reijyu_->getMenu())->isPhase(D2ABaseTask::kPhaseOut));
  hero_->applyRestoreSpell(0);
  EXPECT_FALSE(reijyu_->isClosing());
}

TEST_F(HeroCommandSpellsTest, ARestoreRevivesADownHeroWhichGetsUpFree) {
  hero_->onDefeat(0);
  hero_->changeState(hero::State_DOWN::kId, false, 0);
  reijyu_->setLockBits(Reijyu::kLockDown);
  hero_->applyRestoreSpell(0);
  EXPECT_EQ(hero_->getCurrentStateId(), hero::State_GETUP::kId);
  EXPECT_FALSE(hero_->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_FALSE(reijyu_->isClosing());
  EXPECT_EQ(hero_->getFlags4() & Hero::kBusy, 0u);  // not left held
  EXPECT_EQ(reijyu_->getLockBits() & Reijyu::kLockDown, 0);
  EXPECT_EQ(reijyu_->getSpellsLeft(), 2);
  deliver();
  EXPECT_EQ(postedOf(4).size(), 1u);  // the resume
}

TEST_F(HeroCommandSpellsTest, AHeroWithoutStrokesOrWithLockedSpellsIsNotOfferedThem) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "no strokes");
    TearDown();
    SetUp();
    if (locked) {
      reijyu_->setLockBits(Reijyu::kLockMessage);
    } else {
      reijyu_->useStrokes(3);
    }
    hero_->onDefeat(0);
    hero_->changeState(hero::State_DOWN::kId, false, 0);
    // Past the first ask and several of the later ones.
    for (int i = 0; i < 30; ++i) hero_->getCurrentState()->update(0.1f);
    EXPECT_FALSE(reijyu_->getMenu()->isScreenActive());  // never opened
  }
}

// The stage's warp handling: a gadget manager that runs the warp fade.
class WarpPaymentTest : public HeroCommandSpellsTest {
protected:
  void SetUp() override {
    HeroCommandSpellsTest::SetUp();
    gadgets_ = GadgetManager::createInstance(&root_);
  }
  void stateFrames(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f && hero_->getCurrentStateId() == Hero::kStateWarp; t += 0.1f) {
      hero_->getCurrentState()->update(0.1f);
    }
  }
  GadgetManager* gadgets_ = nullptr;
};

TEST_F(WarpPaymentTest, ACommandSpellWarpIsPaidOnArrivalOnly) {
  struct Case {
    const char* name;
    std::int32_t destination;  // the fallback id (0: none)
    bool fadeHangs;            // the stage's warp never ends: the 5 s time-out
    std::int32_t paid;
  };
  for (const Case& c : {Case{"arrives", 7, false, 1}, Case{"times out", 7, true, 0}, Case{"no destination", 0, false, 0}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Without the fade task the stage's warp ends at once; with it the
    // fade is never stepped here and the warp stays in progress.
    if (!c.fadeHangs) ovn::ColorFadeTask::getInstance()->destroyNow();
    hero_->requestWarp(0, c.destination, 1);
    hero_->changeState(Hero::kStateWarp, false, 0);
    deliver();  // 40085 reaches the gadget manager
    EXPECT_EQ(gadgets_->isFadeBusy(), c.fadeHangs);
    stateFrames(7.0f);
    EXPECT_NE(hero_->getCurrentStateId(), Hero::kStateWarp);
    EXPECT_EQ(reijyu_->getSpellsLeft(), 3 - c.paid);
    EXPECT_EQ(hero_->getWarpFields().paid, 0);  // settled either way
  }
}

}  // namespace hero_command_spells_test
}  // namespace vask::test

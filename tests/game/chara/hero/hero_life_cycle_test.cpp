// The hero's life cycle: the controller its spawn chooses by role, what the
// per-life reset keeps, the special timers and network work values the
// set-up clears, a defeat taken once, and the return check of a hero away
// from the field.
#include <gtest/gtest.h>

#include "game/actor/lock_on_component.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/parts/chara_parts_model.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/status/hero_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/stage_data.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_manager.h"
#include "game/sound/sound_stream.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace hero_life_cycle_test {

constexpr std::uint32_t kSetUp = 0x20;          // flags2
constexpr std::uint32_t kKnockDown = 0x2;       // flags6
constexpr std::uint32_t kDownHeld = 0x2 | 0x1000;  // flags4

TEST(HeroLifeCycle, TheSpawnPutsEachRoleUnderItsController) {
  HeroManagerWorld world;
  struct Case {
    std::uint32_t flags;
    std::int32_t before;
    std::int32_t after;
  };
  const Case cases[] = {
      // A support hero stays the supporter's even when flagged as the player's.
      {Hero::kSpawnSupport | Hero::kSpawnPlayer, CON_NONE, CON_SUPPORT_HERO},
      {Hero::kSpawnSupport, CON_NONE, CON_SUPPORT_HERO},
      {Hero::kSpawnPlayer, CON_AI, CON_PAD},
      // A hero already under the support controller keeps it.
      {0, CON_SUPPORT_HERO, CON_SUPPORT_HERO},
      {0, CON_AI, CON_AI},
  };
  for (const Case& c : cases) {
    Hero* hero = world.hero(4, 0, c.flags);
    ASSERT_NE(hero, nullptr);
    hero->changeController(c.before);
    hero->onSpawn();
    EXPECT_EQ(hero->getControllerKind(), c.after) << c.flags << " " << c.before;
  }
}

TEST(HeroLifeCycle, TheResetClearsTheActionFlagsButKeepsTheEventAndFlagFiveBits) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  hero->addFlags3(0x100 | 0x80 | 0x40 | 0x10000000);
  hero->addFlags4(0x8000000 | 0x2);
  hero->addFlags5(0x20 | 0x40 | 0x1000);
  hero->addFlags6(0x1FF);
  hero->addActorFlags(ActorBase::kActorDefeated);
  hero->setGravityScale(3.0f);
  hero->setGaugeValue(HeroStatus::kGaugeGuard, 0.0f);
  hero->resetActionState();
  // Bits 0 to 6 of flag word 3 and its bit 0x100 stay; the reset's marks are set.
  EXPECT_EQ(hero->getFlags3() & ~0x40200u, 0x100u | 0x40u);
  EXPECT_EQ(hero->getFlags3() & 0x40200u, 0x40200u);
  EXPECT_EQ(hero->getFlags4(), 0x404000u);
  EXPECT_EQ(hero->getFlags5(), 0x20u);
  EXPECT_EQ(hero->getFlags6(), 0x100u);
  EXPECT_TRUE(hero->getFlags2() & 0x8);
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_TRUE(hero->hasActorFlag(ActorBase::kActorControllable));
  EXPECT_EQ(hero->getGravityScale(), 1.0f);
  const float guardMax = hero->gaugeMax(HeroStatus::kGaugeGuard);
  EXPECT_EQ(hero->gaugeValue(HeroStatus::kGaugeGuard), guardMax < 100.0f ? guardMax : 100.0f);
}

// A part that counts its resets.
class CountingPart final : public CharaPartsModel {
public:
  explicit CountingPart(const PartsDescriptor& descriptor) : CharaPartsModel(descriptor) {}
  void reset() override { ++resets; }
  std::int32_t resets = 0;
};

// A new life starts every slot's parts over, not only the current slot's,
// and drops the carried offset and the fake blow-off's wait.
TEST(HeroLifeCycle, TheResetStartsThePartsOfEverySlotTheCarryAndTheBlowOffWaitOver) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  ASSERT_EQ(hero->getModelSlot(), 0);
  PartsDescriptor descriptor;
  CountingPart* parts[2] = {new ("PARTS") CountingPart(descriptor), new ("PARTS") CountingPart(descriptor)};
  hero->slotAt(0)->parts.push(parts[0]);
  hero->slotAt(2)->parts.push(parts[1]);
  hero->setOffsetVector(ovn::math::Vector4{0.0f, 1.5f, 0.5f, 0.0f});
  hero->setRespawnWait(2.5f);
  hero->resetActionState();
  EXPECT_EQ(parts[0]->resets, 1);
  EXPECT_EQ(parts[1]->resets, 1);
  const ovn::math::Vector4 carry = hero->getOffsetVector();
  EXPECT_EQ(carry.y, 0.0f);
  EXPECT_EQ(carry.z, 0.0f);
  EXPECT_EQ(hero->getRespawnWait(), 0.0f);
}

// The per-life status reset zeroes the status's special timers and flag;
// the parameter set-up clears the second network work value, and the spawn
// of a player's hero all three.
TEST(HeroLifeCycle, TheSetUpClearsTheSpecialTimersAndTheNetworkWorkValuesByRole) {
  HeroManagerWorld world;
  struct Case {
    std::uint32_t flags;
    std::int32_t kept;  // what values 0 and 2 hold after the set-up
  };
  for (const Case c : {Case{0, 7}, Case{Hero::kSpawnPlayer, 0}}) {
    SCOPED_TRACE(c.flags);
    Hero* hero = world.hero(1, 0, c.flags);
    HeroStatus& status = hero->getHeroStatus();
    status.setSpecialTimer(0, 2.0f);
    status.setSpecialTimer(1, 3.0f);
    status.setSpecialTimerFlag(true);
    for (std::int32_t i = 0; i < Hero::kNetWorkValueCount; ++i) hero->setNetWorkValue(i, 7);
    hero->setupParameters();
    EXPECT_EQ(status.specialTimer(0), 0.0f);
    EXPECT_EQ(status.specialTimer(1), 0.0f);
    EXPECT_FALSE(status.specialTimerFlag());
    EXPECT_EQ(hero->getNetWorkValue(0), c.kept);
    EXPECT_EQ(hero->getNetWorkValue(1), 0);
    EXPECT_EQ(hero->getNetWorkValue(2), c.kept);
  }
}

// A new hero is held by the start-of-play event: its spawn leaves its state
// alone until the event control ends; later spawns go to the wait state.
TEST(HeroLifeCycle, TheFirstSpawnWaitsForTheEndOfTheEventHoldAndLaterSpawnsWait) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  hero->registerStates();
  ASSERT_TRUE(hero->getFlags3() & Hero::kEventHold);
  hero->onSpawn();
  EXPECT_EQ(hero->getCurrentStateId(), 0u);
  EXPECT_TRUE(hero->getFlags3() & Hero::kEventHold);
  // Without a model the end of the event control leaves it in state 0.
  hero->endEventControl(true);
  EXPECT_FALSE(hero->getFlags3() & Hero::kEventHold);
  hero->onSpawn();
  EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateWait);
}

// The unit's class-change flags outlive the spawn's reset: a hero spawned
// with one starts in its overdrive form with the drive gauge filled.
TEST(HeroLifeCycle, AClassChangeUnitSpawnsInItsOverdriveForm) {
  HeroManagerWorld world;
  for (const std::uint32_t unitFlag : {0x10u, 0x20u}) {
    Hero* hero = world.hero(1, 0);
    hero->addFlags4(unitFlag | 0x8000000);
    hero->setupParameters();
    EXPECT_EQ(hero->getFlags4() & 0x8000030u, unitFlag) << unitFlag;
    EXPECT_EQ(hero->getParameterForm(), 1) << unitFlag;
    EXPECT_FLOAT_EQ(hero->gaugeValue(HeroStatus::kGaugeDrive), hero->gaugeMax(HeroStatus::kGaugeDrive)) << unitFlag;
  }
  Hero* plain = world.hero(1, 0);
  plain->setupParameters();
  EXPECT_EQ(plain->getParameterForm(), 0);
}

// The reset leaves the overdrive form; the player's hero also stops the
// overdrive's music.
TEST(HeroLifeCycle, TheResetLeavesTheOverdriveAndThePlayersHeroItsMusic) {
  HeroManagerWorld world;
  SoundStream* stream = SoundStream::createInstance();
  ASSERT_NE(stream, nullptr);
  for (const bool player : {true, false}) {
    Hero* hero = world.hero(1, 0, player ? Hero::kSpawnPlayer : 0);
    hero->setOverdriveForm(true);
    ASSERT_EQ(hero->getParameterForm(), 1);
    stream->setOverdriveOn();
    hero->resetActionState();
    EXPECT_EQ(hero->getParameterForm(), 0) << player;
    EXPECT_EQ(stream->isOverdriveOn(), !player) << player;
  }
  SoundStream::destroyInstance();
}

TEST(HeroLifeCycle, ASecondDefeatInARowDoesNothing) {
  HeroManagerWorld world;
  Hero* player = world.hero(1, 0, Hero::kSpawnPlayer);
  Hero* enemy = world.hero(2, 1);
  player->changeController(CON_PAD);
  auto* lockOn = static_cast<LockOnComponent*>(player->getComponents().find(LockOnComponent::kKind, 0));
  ASSERT_NE(lockOn, nullptr);
  lockOn->setTarget(enemy->getSelfHandle(), 0);
  ASSERT_TRUE(player->hasLockOnTarget());
  player->onDefeat(0);
  // The pad's hero lets go of its lock-on.
  EXPECT_FALSE(player->hasLockOnTarget());
  EXPECT_TRUE(player->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_EQ(player->getFlags4() & kDownHeld, kDownHeld);
  player->removeFlags4(kDownHeld);
  player->onDefeat(0);
  EXPECT_EQ(player->getFlags4() & kDownHeld, 0u);
}

TEST(HeroLifeCycle, TheReturnCheckAsksADefeatedPlayersHeroUnderItsAiToGoDown) {
  HeroManagerWorld world;
  Hero* player = world.hero(1, 0, Hero::kSpawnPlayer);
  player->changeController(CON_AI);
  ASSERT_TRUE(player->getController()->isAutonomous());
  // Before the set-up is done the hero is not back.
  EXPECT_FALSE(player->checkReturn(0.5f));
  player->addFlags2(kSetUp);
  // Not defeated: back at once, with nothing asked.
  EXPECT_TRUE(player->checkReturn(0.5f));
  EXPECT_EQ(player->getFlags6() & kKnockDown, 0u);

  player->addActorFlags(ActorBase::kActorDefeated);
  player->setActionMode(12);
  EXPECT_TRUE(player->checkReturn(5.0f));
  EXPECT_TRUE(player->getFlags6() & kKnockDown);
  EXPECT_EQ(player->getAwayTimer(), 0.0f);
  // Elsewhere it asks while away less than 2 s; lying down (13) never.
  player->setActionMode(0);
  for (const float dt : {1.5f, 1.0f}) {
    player->removeFlags6(kKnockDown);
    EXPECT_TRUE(player->checkReturn(dt));
    EXPECT_EQ((player->getFlags6() & kKnockDown) != 0, dt == 1.5f) << dt;
  }
  player->setActionMode(13);
  player->removeFlags6(kKnockDown);
  EXPECT_TRUE(player->checkReturn(0.1f));
  EXPECT_EQ(player->getFlags6() & kKnockDown, 0u);
}

// A hero that stands for a territory's character: the entry's health at
// spawn, the per-frame report, the stand-up when players come, and the
// release by a sector hero's defeat.
TEST(HeroLifeCycle, AHeroHoldsTheTerritoryEntryOfItsNameFromItsSpawnUntilItIsDefeated) {
  HeroManagerWorld world;
  StageData set;
  ASSERT_NE(TerritoryManager::create(world.root, &set, "st001", 0, false, true, 0, 1, 1, 2), nullptr);
  Hero* hero = world.hero(3, 0);
  Hero* player = world.hero(3, 0, Hero::kSpawnPlayer);
  auto* entry = new ("SpCharaInfo") SpCharaInfo(hero->getName());
  entry->hpRatio = 0.5f;
  entry->aliveCount = 1;
  TerritoryManager::instance()->addUnplaced(entry);
  auto* playerEntry = new ("SpCharaInfo") SpCharaInfo(player->getName());
  TerritoryManager::instance()->addUnplaced(playerEntry);

  hero->onSpawn();
  player->onSpawn();
  EXPECT_EQ(player->getTerritoryEntry(), nullptr);
  ASSERT_EQ(hero->getTerritoryEntry(), entry);
  const float max = hero->getStatus()->getMaxHp();
  ASSERT_GT(max, 0.0f);
  EXPECT_FLOAT_EQ(hero->getStatus()->getHp(), max * 0.5f);
  hero->getStatus()->setHp(max * 0.25f, 0);
  hero->reportHpToTerritory(-1.0f);
  EXPECT_FLOAT_EQ(entry->hpRatio, 0.25f);

  // Players coming into another area: the hero stands up (hits taken again).
  hero->addActorFlags(0x4);
  hero->onPlayerPresence(hero->getAreaId() + 1, 1);
  EXPECT_FALSE(hero->hasActorFlag(0x4));

  // A defeat without a sector role keeps the entry; with one it lets go.
  hero->onDefeat(0);
  EXPECT_EQ(hero->getTerritoryEntry(), entry);
  hero->removeActorFlags(ActorBase::kActorDefeated);
  hero->addFlags2(0x80000000u);
  hero->onDefeat(0);
  EXPECT_EQ(hero->getTerritoryEntry(), nullptr);
  EXPECT_FALSE(hero->getFlags2() & 0x80000000u);
}

TEST(HeroLifeCycle, AHeroThatLeftTheFieldIsMarkedReturnedByTheNextPostUpdateOnceSetUp) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  hero->departField();
  EXPECT_EQ(hero->getFlags3() & 0x700000u, 0x100000u);
  EXPECT_TRUE(hero->isInFieldTransition());
  EXPECT_EQ(hero->getDisplayBits() & 0x4, 0x4);
  // Not set up yet: still away, with the away mark.
  hero->stepReturn(0.1f);
  EXPECT_EQ(hero->getFlags3() & 0x700000u, 0x100000u);
  EXPECT_TRUE(hero->hasActorFlag(0x8));
  hero->addFlags2(kSetUp);
  hero->stepReturn(0.1f);
  EXPECT_EQ(hero->getFlags3() & 0x700000u, 0x200000u);
  hero->endLeave();
  EXPECT_FALSE(hero->isInFieldTransition());
  EXPECT_FALSE(hero->hasActorFlag(0x8));
  EXPECT_EQ(hero->getDisplayBits(), 0);
}

TEST(HeroLifeCycle, AWithdrawalTakesControlAwayAndTheReturnGivesBackWhatItWas) {
  HeroManagerWorld world;
  for (const bool controllable : {true, false}) {
    Hero* hero = world.hero(1, 0);
    if (controllable) {
      hero->addActorFlags(ActorBase::kActorControllable);
    } else {
      hero->removeActorFlags(ActorBase::kActorControllable);
    }
    hero->beginWithdraw(false);
    EXPECT_EQ(hero->getWithdrawStep(), 1);
    EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorControllable));
    EXPECT_EQ(hero->getFlags3() & 0x700000u, 0x400000u);
    EXPECT_EQ(hero->getDisplayBits(), 0x2);
    // Mode 2 goes to step 4 and finishes on the next call.
    EXPECT_FALSE(hero->stepWithdraw(2));
    EXPECT_EQ(hero->getWithdrawStep(), 4);
    EXPECT_TRUE(hero->stepWithdraw(2));
    EXPECT_EQ(hero->getWithdrawStep(), 0);
    hero->endLeave();
    EXPECT_EQ(hero->hasActorFlag(ActorBase::kActorControllable), controllable);
    EXPECT_EQ(hero->getDisplayBits(), 0);
    EXPECT_EQ(hero->getFlags3() & 0x700000u, 0u);
  }
  // An offline defeated hero waits in step 3 until it is no longer defeated.
  Hero* hero = world.hero(2, 0);
  hero->beginWithdraw(false);
  hero->addActorFlags(0x1000);  // the withdrawal check's answer is 2
  EXPECT_FALSE(hero->stepWithdraw(1));
  EXPECT_EQ(hero->getWithdrawStep(), 2);
  hero->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_FALSE(hero->stepWithdraw(1));
  EXPECT_EQ(hero->getWithdrawStep(), 3);
  EXPECT_FALSE(hero->stepWithdraw(1));
  hero->removeActorFlags(ActorBase::kActorDefeated);
  EXPECT_TRUE(hero->stepWithdraw(1));
}

TEST(HeroLifeCycle, ARecoveryLeavesTheDefeatWithItsShareOfHitPoints) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0, Hero::kSpawnPlayer);
  hero->onDefeat(0);
  ASSERT_TRUE(hero->hasActorFlag(ActorBase::kActorDefeated));
  hero->recover(0, 0.5f, false);
  EXPECT_FALSE(hero->hasActorFlag(ActorBase::kActorDefeated));
  // The defeat closed the command spells with their closing mark, which
  // keeps the hero held until a spell lets it go.
  EXPECT_EQ(hero->getFlags4() & 0x8002u, 0x8002u);
  EXPECT_FLOAT_EQ(hero->getStatus()->getHp(), hero->getStatus()->getMaxHp() * 0.5f);
  hero->getReijyu()->setClosing(false);
  hero->recover(0, 0.5f, false);
  EXPECT_EQ(hero->getFlags4() & 0x8002u, 0x8000u);
  hero->clearEndFlags();
  EXPECT_EQ(hero->getFlags4() & 0x9000u, 0u);
  // Defeated again after the recovery: the defeat runs once more.
  hero->onDefeat(0);
  EXPECT_EQ(hero->getFlags4() & 0x1002u, 0x1002u);
}

TEST(HeroLifeCycle, RegenerationEndedWhileDownLeavesTheRevivedHeroKillable) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0, Hero::kSpawnPlayer);
  StatusEffectBlock* block = hero->getStatusEffectBlock();
  ASSERT_NE(block, nullptr);
  HeroStatus& status = hero->getHeroStatus();
  ASSERT_TRUE(block->applySimple(StatusEffectBlock::kRegenerationSlot, 0.0f, nullptr, nullptr, 0, 0));
  ASSERT_TRUE(status.holdAtOne());
  status.setHp(0.0f, 0);  // felled past the hold (a fall, a kill order)
  ASSERT_TRUE(hero->hasActorFlag(ActorBase::kActorDefeated));
  hero->resetStatus();  // ends every slot while the hero is still down
  EXPECT_FALSE(block->isActive(StatusEffectBlock::kRegenerationSlot));
  EXPECT_FALSE(status.holdAtOne());
  hero->recover(0, 1.0f, false);
  ASSERT_FALSE(hero->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_EQ(status.applyDamage(status.getMaxHp() * 2.0f, CharaStatus::kHitLethal), CharaStatus::kDied);
}

TEST(HeroLifeCycle, TheStartOfPlayActivatesTheHeroAtItsOwnSpeed) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  hero->setActive(false);
  hero->setSpeedRate(0.5f);
  hero->addFlags3(0x800000 | 0x1000000);
  hero->revive();
  EXPECT_TRUE(hero->isActorActive());
  EXPECT_EQ(hero->getSpeedRate(), 1.0f);
  EXPECT_EQ(hero->getFlags3() & 0x1800020u, 0x20u);
  EXPECT_EQ(hero->getStatus()->level(), 1);
}

TEST(HeroLifeCycle, AShutDownLeavesTheHeroInactiveUnderNoControllerInStateZero) {
  HeroManagerWorld world;
  Hero* hero = world.hero(1, 0);
  hero->changeController(CON_AI);
  hero->setTeamMemberIndex(3);
  hero->shutDown();
  EXPECT_FALSE(hero->isActorActive());
  EXPECT_EQ(hero->getControllerKind(), CON_NONE);
  EXPECT_EQ(hero->getCurrentStateId(), 0u);
  EXPECT_EQ(hero->getTeamMemberIndex(), -1);
}

}  // namespace hero_life_cycle_test
}  // namespace vask::test

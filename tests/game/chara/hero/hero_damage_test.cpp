// What a hit does to the hero: the reactions, guard and guard break, the
// quarter rule and the floors, the hit forwarded to the other members and
// its receiver, halving, and a peer's hit kept until the hero is back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/ui/vibration_control_task.h"
#include "tests/game/chara/hero/role_controllers.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

// A hero that records the effects it plays.
class RecordingHero final : public Hero {
public:
  // Every hero starts at 1000 of 1000 hit points, so the tests' results read straight off: a full
  // hit of 100 leaves 900, a quartered one 975.
  RecordingHero(ovn::TaskBase* parent, const char* name, std::uint32_t spawnFlags, std::int32_t charaId)
      : Hero(parent, name, 0, spawnFlags, charaId, SpawnDescription{}) {
    setActive(true);
    getHeroStatus().setMaxHp(1000.0f);
    getHeroStatus().setHp(1000.0f, 0);
  }
  // The damage code reaches this override through the virtual call, so an effect is noted by its
  // id and nothing is played. The return value is 0 for every request.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request.effect);
    return 0;
  }
  // Ids in the order they were asked for. Nothing empties the list between hits, so a test counts
  // on from its earlier effects: one after the first guard break, two after the second.
  std::vector<std::uint32_t> effects;
};

// A fighter of the enemies' side.
class Enemy final : public ActorMajor {
public:
  explicit Enemy(ovn::TaskBase* parent) : ActorMajor(parent, "ENEMY", 1, kCategoryEnemy, 0, nullptr) {
    classBits_ |= kClassEnemy;
  }
  // An enemy here is only ever the attacker of a hit; it is never hit itself and never changes
  // state, so it registers none.
  void registerStates() override {}
};

// hero_ is spawned without kSpawnPlayer and as character 1, so it is neither the player's hero nor
// a master. Tests that need one of those, an ally or an enemy create it under the same root_,
// which owns and destroys them all.
class HeroDamageTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    hero_ = new ("Hero") RecordingHero(&root_, "DAMAGE", 0, 1);
  }
  // The receiver is static and would outlive the test, so it is taken out before the heroes it
  // could deliver to are destroyed. Clearing it does nothing for tests that installed none.
  void TearDown() override {
    EventPacketManager::setReceiver(kEventTypeHitForward, nullptr);
    root_.destroyChildren();
    DatabaseFixture::TearDown();
  }
  float hp() const { return hero_->getHeroStatus().getHp(); }
  // hitFloat4 carries the damage. The gauge value (hitFloat5) and the guard damage (hitFloat6)
  // keep their defaults, so a test about a gauge sets them itself. Without an attacker no side
  // rule applies and the damage lands in full.
  static HitInfo hitOf(float damage, std::uint32_t flags = 0, ActorBase* attacker = nullptr) {
    HitInfo hit;
    hit.hitFloat4 = damage;
    hit.attackFlags = flags;
    hit.attacker = attacker;
    return hit;
  }
  // Each hit gets a fresh result, so the returned flags belong to that hit alone and cannot be
  // left over from the one before.
  HitResult hitHero(const HitInfo& hit) {
    HitResult result;
    hero_->onDamage(hit, result);
    return result;
  }

  RecordingHero* hero_ = nullptr;
};

TEST_F(HeroDamageTest, AwayFromTheFieldAHitIsOnlyForwarded) {
  // Three separate ways of being away: the withdraw state, or either flag without it. The loop
  // clears the state and both flags before each round, so just one of them is in force at a time.
  const auto away = [this](std::int32_t how) {
    if (how == 0) hero_->changeState(Hero::kStateWithdraw, false, 0);
    if (how == 1) hero_->addFlags3(Hero::kWithdrawing);
    if (how == 2) hero_->addFlags3(Hero::kLeavingField);
  };
  for (std::int32_t how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    hero_->changeState(0, false, 0);
    hero_->removeFlags3(Hero::kWithdrawing | Hero::kLeavingField);
    away(how);
    // The whole flag word is compared, not one bit: with 0x40000 the result says forwarded and
    // nothing else, without it the result stays empty. Neither hit takes hit points.
    EXPECT_EQ(hitHero(hitOf(100.0f, 0x40000)).flags, Hero::kResultForwarded);
    EXPECT_EQ(hitHero(hitOf(100.0f)).flags, 0);
    EXPECT_FLOAT_EQ(hp(), 1000.0f);
  }
  hero_->changeState(0, false, 0);
  // The last round left kLeavingField set. Once it is cleared, the very hit that was only
  // forwarded above takes its 100 points, which shows that being away made the difference.
  hero_->removeFlags3(Hero::kWithdrawing | Hero::kLeavingField);
  const HitResult taken = hitHero(hitOf(100.0f, 0x40000));
  EXPECT_FLOAT_EQ(hp(), 900.0f);
  EXPECT_TRUE(taken.flags & Hero::kResultHandled);
}

TEST_F(HeroDamageTest, AGuardTakesTheGuardGaugeAndBreaksWhenItEmptiesOrTheHitIsUnblockable) {
  const std::uint32_t breakEffect = ovn::crc32String("xb_common_any_010_20");
  // The flag alone makes the hero guard; no guard state is entered, so the state id can show
  // whether a hit caused a reaction.
  hero_->addFlags3(Hero::kGuarding);
  hero_->getHeroStatus().setGauge(HeroStatus::kGaugeGuard, 500.0f);
  HitInfo guarded = hitOf(100.0f);
  guarded.hitFloat6 = 200.0f;
  HitResult result = hitHero(guarded);
  EXPECT_TRUE(result.flags & Hero::kResultGuarded);
  EXPECT_FLOAT_EQ(hp(), 1000.0f);
  // The guard pays instead of the hit points: 500 - 200 = 300. The forced hit that follows has no
  // guard damage, so the gauge still stands at 300 for the break further down.
  EXPECT_FLOAT_EQ(hero_->getHeroStatus().gauge(HeroStatus::kGaugeGuard), 300.0f);
  EXPECT_EQ(hero_->getCurrentStateId(), 0u);  // no reaction
  guarded.attackFlags = 0x10;                 // a forced one knocks the guard back
  guarded.hitFloat6 = 0.0f;
  result = hitHero(guarded);
  EXPECT_TRUE(result.flags & Hero::kResultGuarded);
  EXPECT_EQ(hero_->getCurrentStateId(), 11u);
  EXPECT_FLOAT_EQ(hp(), 1000.0f);
  EXPECT_TRUE(hero_->effects.empty());
  guarded.attackFlags = 0;

  // Emptying the gauge breaks the guard: the hit lands and stops for 0.2 s.
  guarded.hitFloat6 = 400.0f;
  result = hitHero(guarded);
  EXPECT_FALSE(result.flags & Hero::kResultGuarded);
  EXPECT_TRUE(result.flags & Hero::kResultGuardBroken);
  // The gauge is not stopped at zero: 300 - 400 would leave -100, and the broken guard stands 1000
  // lower still, at -1100.
  EXPECT_FLOAT_EQ(hero_->getHeroStatus().gauge(HeroStatus::kGaugeGuard), -1100.0f);
  EXPECT_FLOAT_EQ(hero_->getHitStopTime(), 0.2f);
  EXPECT_FLOAT_EQ(hp(), 900.0f);
  ASSERT_EQ(hero_->effects.size(), 1u);
  EXPECT_EQ(hero_->effects[0], breakEffect);

  // An unblockable hit breaks a full guard at once.
  hero_->getHeroStatus().setGauge(HeroStatus::kGaugeGuard, 500.0f);
  // The hit carries no guard damage and the gauge still reads 500 afterwards, so flag 0x1 alone
  // breaks the guard, without the drop that an emptied gauge brings. The damage lands as usual,
  // 900 - 100 = 800.
  result = hitHero(hitOf(100.0f, 0x1));
  EXPECT_TRUE(result.flags & Hero::kResultGuardBroken);
  EXPECT_FLOAT_EQ(hero_->getHeroStatus().gauge(HeroStatus::kGaugeGuard), 500.0f);
  EXPECT_FLOAT_EQ(hp(), 800.0f);
  EXPECT_EQ(hero_->effects.size(), 2u);
}

TEST_F(HeroDamageTest, ALandedHitFillsTheDamageGaugeWithItsGaugeValueAndAGuardedOneDoesNot) {
  HeroStatus& status = hero_->getHeroStatus();
  status.setGaugeMax(HeroStatus::kGaugeDamage, 100.0f);
  HitInfo hit = hitOf(100.0f);
  hit.hitFloat5 = 7.0f;
  hitHero(hit);
  EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeDamage), 7.0f);  // factor 1.0 without the database
  // The first hit landed and may have left the hero in a reaction, so the state is reset before
  // the guard goes up. If the guarded hit filled the gauge as well, it would read 14 instead of 7.
  hero_->changeState(0, false, 0);
  hero_->addFlags3(Hero::kGuarding);
  status.setGauge(HeroStatus::kGaugeGuard, 500.0f);
  EXPECT_TRUE(hitHero(hit).flags & Hero::kResultGuarded);
  EXPECT_FLOAT_EQ(status.gauge(HeroStatus::kGaugeDamage), 7.0f);
}

// Each case is the same hit of 100; only the hero and the attacker change. An enemy's hit on hero_
// takes 100 / 4 = 25, while the player's hero and character 301, a master, lose the full 100.
TEST_F(HeroDamageTest, TheEnemiesSideDealsAQuarterToHeroesNeitherThePlayersNorMasters) {
  auto* enemy = new ("Enemy") Enemy(&root_);
  auto* player = new ("Hero") RecordingHero(&root_, "PLAYER", Hero::kSpawnPlayer, 1);
  auto* master = new ("Hero") RecordingHero(&root_, "MASTER", 0, 301);
  auto* ally = new ("Hero") RecordingHero(&root_, "ALLY", 0, 2);
  struct Case {
    RecordingHero* hero;
    ActorBase* attacker;
    float hpAfter;
  };
  const Case cases[] = {
      {hero_, enemy, 975.0f}, {player, enemy, 900.0f}, {master, enemy, 900.0f},
      // A hero's hit is its status's damage formula: without rate tables
      // the least of one point.
      {hero_, ally, 999.0f}, {hero_, nullptr, 900.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero->getName());
    // hero_ stands in three of the cases, so the hit points are filled up each time and every
    // expected value counts from 1000.
    c.hero->getHeroStatus().setHp(1000.0f, 0);
    HitResult result;
    c.hero->onDamage(hitOf(100.0f, 0, c.attacker), result);
    EXPECT_FLOAT_EQ(c.hero->getHeroStatus().getHp(), c.hpAfter);
  }
}

TEST_F(HeroDamageTest, OnlyAHeroOnThisMachinesPadShakesItWhenHit) {
  VibrationControlTask* vibration = VibrationControlTask::createInstance(&root_);
  auto* enemy = new ("Enemy") Enemy(&root_);
  for (const std::int32_t kind : {CON_NETWORK, CON_PAD}) {
    SCOPED_TRACE(kind);
    auto* player = new ("Hero") RecordingHero(&root_, "PLAYER", Hero::kSpawnPlayer, 1);
    // The player's hero has a pad and a network controller (a member's).
    ASSERT_NE(player->findController(kind), nullptr);
    player->changeController(kind);
    const std::int32_t pad = player->getController()->getPadIndex();
    // No row may be requested yet, or the check after the hit would prove nothing. Nothing in this
    // test withdraws a request, which is why the network round, expected to leave none, runs
    // before the pad round.
    ASSERT_EQ(vibration->requestedRow(pad), 0u);
    HitResult result;
    player->onDamage(hitOf(100.0f, 0, enemy), result);
    EXPECT_EQ(vibration->requestedRow(pad) != 0, kind == CON_PAD);
  }
}

TEST_F(HeroDamageTest, TheHitPointFloorHoldsOnlyWithAPositiveRatio) {
  hitHero(hitOf(900.0f));  // -1.0: no floor
  EXPECT_FLOAT_EQ(hp(), 100.0f);
  hero_->getHeroStatus().setHp(1000.0f, 0);
  // The floor is a share of the maximum: 0.5 * 1000 = 500. The hit of 900 would leave 100, so the
  // hero is kept at 500 instead.
  hero_->setHpFloorRatio(0.5f);
  hitHero(hitOf(900.0f));
  EXPECT_FLOAT_EQ(hp(), 500.0f);
  hitHero(hitOf(100.0f));  // at the floor the hits stop taking any
  EXPECT_FLOAT_EQ(hp(), 500.0f);
  hero_->setHpFloorRatio(-1.0f);
  // The other floor is switched off first, so this one has to hold by itself: 0.25 * 1000 = 250,
  // exactly where the hit points are set, and the hit of 100 takes nothing.
  hero_->setAiHpFloorRatio(0.25f);  // the computer-driven floor holds the same way
  hero_->getHeroStatus().setHp(250.0f, 0);
  hitHero(hitOf(100.0f));
  EXPECT_FLOAT_EQ(hp(), 250.0f);
  hero_->setAiHpFloorRatio(-1.0f);
  hero_->getHeroStatus().setHp(1000.0f, 0);

  // A defeating hit ends the hero.
  hero_->setHpFloorRatio(-1.0f);
  const HitResult result = hitHero(hitOf(5000.0f));
  EXPECT_TRUE(result.flags & Hero::kResultEnded);
  EXPECT_TRUE(hero_->getHeroStatus().getFlags() & CharaStatus::kDead);
}

TEST_F(HeroDamageTest, AHitOnAHeroAlreadyDownFindsItFallen) {
  hero_->getHeroStatus().setHp(0.0f, 0);
  ASSERT_TRUE(hero_->getHeroStatus().isDown());
  std::uint16_t flags = 0;
  // Called directly, the step reports a fallen hero by returning 1 and also sets the ended bits in
  // the caller's flags. Through onDamage the same bits come back, and the hit points stay at zero
  // instead of going negative.
  EXPECT_EQ(hero_->applyDamageToHp(hitOf(100.0f), flags, 100.0f), 1);
  EXPECT_EQ(flags & Hero::kResultEnded, Hero::kResultEnded);
  EXPECT_TRUE(hitHero(hitOf(100.0f)).flags & Hero::kResultEnded);
  EXPECT_FLOAT_EQ(hp(), 0.0f);
}

TEST_F(HeroDamageTest, TheInstalledWardTurnsEveryHitAway) {
  // The ward is looked up in the installed skills of the player work, so the test needs the
  // player's hero and checks that the work exists before writing to it.
  auto* player = new ("Hero") RecordingHero(&root_, "PLAYER", Hero::kSpawnPlayer, 1);
  ASSERT_NE(player->getPlayerWork(), nullptr);
  player->getPlayerWork()->skills.installSkills.first[installEffectIndex(10036)] = 1.0f;
  HitResult result;
  // Flag 0x1 marks the hit unblockable, so the ward is tried on a hit that would break a guard. It
  // turns away the damage, the result flags and the reaction alike.
  player->onDamage(hitOf(300.0f, 0x1), result);
  EXPECT_FLOAT_EQ(player->getHeroStatus().getHp(), 1000.0f);
  EXPECT_FALSE(result.flags & (Hero::kResultHandled | Hero::kResultReacted));
  EXPECT_EQ(player->getCurrentStateId(), 0u);
  // Without the ward the same hit lands.
  player->getPlayerWork()->skills.installSkills.clear();
  // The result object is used a second time. That works because the warded hit left kResultHandled
  // clear, so finding it set now must come from this hit.
  player->onDamage(hitOf(300.0f, 0x1), result);
  EXPECT_FLOAT_EQ(player->getHeroStatus().getHp(), 700.0f);
  EXPECT_TRUE(result.flags & Hero::kResultHandled);
}

// An ailment of "ICE" (2) for 3 s with a chance of its own.
HitInfo iceHit(float damage, float chance) {
  HitInfo hit;
  hit.hitFloat4 = damage;
  hit.attribute = 2;
  const float strength = 3.0f;
  // The chance and the strength travel as the raw bits of a float, so they are copied byte for
  // byte; a plain assignment could convert the value. A chance of 0 means the hit has none of its
  // own and leaves the decision to the levels.
  std::memcpy(&hit.alignmentRate, &chance, sizeof chance);
  std::memcpy(&hit.alignmentValue2, &strength, sizeof strength);
  return hit;
}

// Ailments are rolled, so these tests run from a fixed random seed, which keeps a very unlikely
// chance from changing its outcome between runs. The seed is global, so the former one is saved
// first and put back afterwards.
class HeroAilmentTest : public HeroDamageTest {
protected:
  void SetUp() override {
    HeroDamageTest::SetUp();
    seed_ = ovn::randomSeed.load();
    ovn::setRandomSeed(1);
  }
  void TearDown() override {
    ovn::setRandomSeed(seed_);
    // Done after every test of this fixture, though only one creates the difficulty database, so
    // that its level factors cannot reach a later test.
    DifficultyDB::destroyInstance();
    HeroDamageTest::TearDown();
  }
  bool frozen(const Hero& hero) const { return hero.getHeroStatus().ailment(2).active != 0; }

  std::uint32_t seed_ = 1;
};

TEST_F(HeroAilmentTest, AnAilmentTakesHoldByItsRollUnlessResistedCounteredOrGuarded) {
  ASSERT_NE(ActorEffect::create(&root_), nullptr);
  auto* player = new ("Hero") RecordingHero(&root_, "PLAYER", Hero::kSpawnPlayer, 1);
  enum Setting { kPlain, kResisting, kCounterSlot, kGuarding };
  struct Case {
    const char* what;
    float chance;
    Setting setting;
    bool held;
    float hpAfter;
  };
  const Case cases[] = {
      {"certain", 1.0f, kPlain, true, 900.0f},
      {"all but impossible", 1e-6f, kPlain, false, 900.0f},
      {"resisted by skill 10008", 1.0f, kResisting, false, 900.0f},
      {"countered by slot 4", 1.0f, kCounterSlot, false, 1000.0f},
      {"guarded", 1.0f, kGuarding, false, 1000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One player serves all the cases, so everything an earlier case touched is put back: status,
    // state, installed skills, status effects, guard flag and shown hit effects. The guard gauge
    // is filled after the status reset, so the reset cannot undo it.
    player->getHeroStatus().reset();
    player->getHeroStatus().setGauge(HeroStatus::kGaugeGuard, 500.0f);
    player->changeState(0, false, 0);
    player->getPlayerWork()->skills.installSkills.clear();
    player->getStatusEffectBlock()->endAll();
    player->removeFlags3(Hero::kGuarding);
    ActorEffect::getInstance()->reset();
    if (c.setting == kResisting) player->getPlayerWork()->skills.installSkills.first[installEffectIndex(10008)] = 1.0f;
    if (c.setting == kCounterSlot) {
      // An occupied slot 4 does more than keep the ailment off: the whole hit is countered and the
      // hit points stay at 1000, where the resisting hero still loses 100.
      ASSERT_TRUE(player->getStatusEffectBlock()->applySimple(4, 10.0f, nullptr, nullptr, 0, 0));
    }
    if (c.setting == kGuarding) player->addFlags3(Hero::kGuarding);
    HitResult result;
    player->onDamage(iceHit(100.0f, c.chance), result);
    EXPECT_EQ(frozen(*player), c.held);
    EXPECT_EQ(player->getDamageKind() == 11, c.held);
    EXPECT_FLOAT_EQ(player->getHeroStatus().getHp(), c.hpAfter);
    // The counter shows its own hit effect (15 for "ICE").
    bool counterShown = false;
    // The entry may sit anywhere in the pool, so all of it is searched for one in use with kind
    // 15. The guarded case comes right after the countered one and would find its effect here if
    // the pool were not reset each round.
    for (std::uint32_t i = 0; i < ActorEffect::kEntryCount; ++i) {
      const HitEffectEntry& entry = ActorEffect::getInstance()->entry(i);
      counterShown = counterShown || (entry.state != HitEffectEntry::kFree && entry.effectKind == 15);
    }
    EXPECT_EQ(counterShown, c.setting == kCounterSlot);
  }
}

TEST_F(HeroAilmentTest, WithoutItsOwnChanceTheLevelFactorsDecideAndAMasterNeverTakesOne) {
  // Level 1 inflicts at 1.0 and resists nothing; level 2 resists fully.
  addRecordFile(DifficultyDB::kPath,
                {ovn::test::dbRecordTable("LV_TABLE", 28, {},
                                          {ovn::test::DbRecord(28).i32(0, 1).f32(20, 1.0f).f32(24, 0.0f),
                                           ovn::test::DbRecord(28).i32(0, 2).f32(20, 0.0f).f32(24, 1.0f)})});
  DifficultyDB* db = DifficultyDB::createInstance();
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(load(*db));
  auto* enemy = new ("Enemy") Enemy(&root_);
  // With a chance of 0 the levels decide: the attacker's inflicting factor against the target's
  // resistance. hero_ still has its starting level and is frozen for certain; at level 2 its
  // resistance of 1.0 cancels the chance.
  HitInfo hit = iceHit(100.0f, 0.0f);
  hit.attacker = enemy;
  HitResult result;
  hero_->onDamage(hit, result);
  EXPECT_TRUE(frozen(*hero_));
  hero_->getHeroStatus().reset();
  // The reset thaws the hero from the first hit, and the level is set after it so that the reset
  // cannot take it back.
  hero_->getHeroStatus().setLevel(2);
  hero_->onDamage(hit, result);
  EXPECT_FALSE(frozen(*hero_));
  // The master keeps its starting level, just as hero_ did when it was frozen, so only its
  // character id 301 can be what spares it.
  auto* master = new ("Hero") RecordingHero(&root_, "MASTER", 0, 301);
  master->onDamage(hit, result);
  EXPECT_FALSE(frozen(*master));
}

// A hero the AI drives in its special attack (action class 11): an attack
// of kind 0 adds 0 to the attack's hit meter, kind 1 adds 1, which breaks it.
class HeroSpecialAttackHitTest : public HeroDamageTest {
protected:
  void SetUp() override {
    HeroDamageTest::SetUp();
    using ovn::test::DbRecord;
    // The values 0.0 and 1.0 in the second and third rows are what attack kinds 0 and 1 add to the
    // meter. The data is loaded before ai_ is created and entered into the action.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001b")}),
                   ovn::test::dbRecordTable("SpecialWork", 4, {},
                                            {DbRecord(4).f32(0, 5.0f), DbRecord(4).f32(0, 0.0f), DbRecord(4).f32(0, 1.0f)})});
    ASSERT_TRUE(loadHeroData());
    ai_ = new ("Hero") RecordingHero(&root_, "AIHERO", 0, 1);
    ai_->changeController(CON_AI);
    ASSERT_EQ(ai_->getControllerKind(), CON_AI);
    ai_->setActionMode(11);
  }
  void TearDown() override {
    // The heroes are destroyed while the hero data still exists. The base teardown destroys the
    // children again and finds none left.
    root_.destroyChildren();
    destroyHeroData();
    HeroDamageTest::TearDown();
  }
  HitResult hitBy(ActorBase* attacker, std::uint8_t attackKind) {
    HitInfo hit = hitOf(40.0f, 0, attacker);
    hit.hitByte3 = attackKind;
    HitResult result;
    ai_->onDamage(hit, result);
    return result;
  }

  // As a member it is constructed before SetUp runs, so the role controllers are already installed
  // when the heroes are spawned and ai_ can be switched to CON_AI.
  RoleControllersInstalled roles_;
  RecordingHero* ai_ = nullptr;
};

TEST_F(HeroSpecialAttackHitTest, OnlyThePlayersHitsBreakItAndOnlyABrokenOneLetsAHitMoveTheHero) {
  auto* enemy = new ("Enemy") Enemy(&root_);
  auto* player = new ("Hero") RecordingHero(&root_, "PLAYER", Hero::kSpawnPlayer, 1);
  ASSERT_NE(player->getControllerKind(), CON_AI);
  struct Case {
    const char* what;
    ActorBase* attacker;
    std::uint8_t attackKind;
    bool moves;
  };
  // The order matters, because the meter carries over from case to case. The player's hit of kind
  // 0 appears twice: it does not move the hero before the break, and it does after kind 1 has
  // broken the attack.
  const Case cases[] = {
      {"an enemy's hit of a breaking kind", enemy, 1, false},
      {"the player's hit of kind 0", player, 0, false},
      {"the player's hit of kind 1 breaks it", player, 1, true},
      {"once broken any hit of the player's moves the hero", player, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float before = ai_->getHeroStatus().getHp();
    const HitResult result = hitBy(c.attacker, c.attackKind);
    EXPECT_EQ((result.flags & Hero::kResultHandled) != 0, c.moves);
    if (!c.moves) {
      EXPECT_FLOAT_EQ(result.value, 0.08f);  // the hit stop of a hit that leaves the hero standing
    }
    // Only a loss is checked, because the amounts differ: the enemy's 40 is quartered to 10, while
    // the player's hits go through the hero damage formula.
    EXPECT_LT(ai_->getHeroStatus().getHp(), before);     // the hits take hit points all the same
    // A hit that moved the hero took it out of its action, so the state is reset and class 11 set
    // again before the next hit.
    ai_->changeState(0, false, 0);
    ai_->setActionMode(11);
  }
}

TEST_F(HeroDamageTest, UnderTheCounterKindAHerosGroupedAttacksShowTheirGroup) {
  auto* ally = new ("Hero") RecordingHero(&root_, "ALLY", 0, 2);
  auto* enemy = new ("Enemy") Enemy(&root_);
  // Landing hits set other result flags too, so only the two group bits are compared. The ids on
  // either side of the border are 824, still in group 1, and 825, already in group 2.
  constexpr std::uint16_t kGroups = Hero::kResultAttackGroup1 | Hero::kResultAttackGroup2;
  struct Case {
    std::uint8_t counterKind;
    ActorBase* attacker;
    std::uint32_t flags;
    std::int32_t attackId;
    std::uint16_t groups;
  };
  const Case cases[] = {
      {1, ally, 0x10000000, 820, Hero::kResultAttackGroup1}, {1, ally, 0x10000000, 824, Hero::kResultAttackGroup1},
      {1, ally, 0x10000000, 825, Hero::kResultAttackGroup2}, {1, ally, 0x10000000, 830, 0},
      {1, ally, 0, 822, 0},  // not a grouped attack
      {0, ally, 0x10000000, 822, 0},  // no counter kind
      {1, enemy, 0x10000000, 822, 0},  // not a hero's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.counterKind) << " " << c.flags << " " << c.attackId);
    hero_->getHeroStatus().setCounterKind(c.counterKind);
    hero_->getHeroStatus().setHp(1000.0f, 0);
    hero_->changeState(0, false, 0);
    HitInfo hit = hitOf(10.0f, c.flags, c.attacker);
    hit.hitInt2 = c.attackId;
    EXPECT_EQ(hitHero(hit).flags & kGroups, c.groups);
  }
}

TEST_F(HeroDamageTest, AHitInTheCounterWindowIsCounteredUnlessItCannotBe) {
  auto* foe = new ("Hero") Hero(&root_, "FOE", 1, 0, 2, SpawnDescription{});
  foe->setActive(true);
  foe->setPresent(true);
  foe->setControllable(true);
  foe->setPosition(ovn::math::Vector4{0.0f, 0.0f, 3.0f, 0.0f});
  // The hero must hold a target before the hit, or finding none after the counter would prove
  // nothing. The foe is made active, present and controllable and placed three units away so that
  // it can be found.
  ASSERT_TRUE(hero_->acquireAimTarget(1, true, 0, 0.0f, 0.0f));
  // The window is opened once for both hits. The hit with 0x80 lands, 1000 - 100 = 900, and leaves
  // it open; the next one is countered, costs nothing and closes it.
  hero_->addFlags5(Hero::kCounterWindow);
  HitResult result = hitHero(hitOf(100.0f, 0x80));  // cannot be countered
  EXPECT_FALSE(result.flags & Hero::kResultCountered);
  EXPECT_FLOAT_EQ(hp(), 900.0f);
  result = hitHero(hitOf(100.0f));
  EXPECT_TRUE(result.flags & Hero::kResultCountered);
  EXPECT_FLOAT_EQ(hp(), 900.0f);
  EXPECT_EQ(hero_->getCurrentStateId(), 20u);  // the skill attack answers
  EXPECT_FALSE(hero_->getFlags5() & Hero::kCounterWindow);
  EXPECT_EQ(hero_->getAimTarget(), nullptr);
}

TEST_F(HeroDamageTest, TheForwardedHitPacketReadsBackAndRefusesBadInput) {
  HitInfo hit = hitOf(123.5f, 0x40001);
  hit.hitPoint = ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
  hit.hitFloat6 = 40.0f;
  hit.hitFloat3 = 0.25f;
  hit.hitInt2 = -9;
  hit.hitByte3 = 4;
  hit.hitSerial = 77;
  HitResult result;
  result.flags = 0x2021;
  result.value = 0.5f;
  std::uint8_t packet[kHitForwardPacketSize];
  writeHitForwardPacket(packet, 3, kNoNetIndex, hit, 0xABCD, result);

  std::uint8_t hero = 0;
  std::uint8_t attacker = 0;
  HitInfo back;
  HitResult backResult;
  ASSERT_TRUE(readHitForwardPacket(packet, sizeof packet, hero, attacker, back, backResult));
  EXPECT_EQ(hero, 3);
  EXPECT_EQ(attacker, kNoNetIndex);
  EXPECT_EQ(back.attackFlags, 0x40001u);
  // The packet carries a single reaction id, and the reader fills both the normal and the
  // alternative one from it.
  EXPECT_EQ(back.reactionId, 0xABCDu);
  EXPECT_EQ(back.altReactionId, 0xABCDu);
  EXPECT_EQ(back.hitInt2, -9);
  EXPECT_EQ(back.hitByte3, 4);
  EXPECT_EQ(back.hitSerial, 77u);
  EXPECT_FLOAT_EQ(back.hitFloat4, 123.5f);
  EXPECT_FLOAT_EQ(back.hitFloat6, 40.0f);
  EXPECT_FLOAT_EQ(back.hitFloat3, 0.25f);
  EXPECT_FLOAT_EQ(back.hitPoint.z, 3.0f);
  EXPECT_EQ(backResult.flags, 0x2021);
  EXPECT_FLOAT_EQ(backResult.value, 0.5f);

  // The fixture writer lays the packet out the same way.
  ovn::test::HitForwardPacketFields fields;
  fields.heroNetIndex = 3;
  fields.attackKind = 4;
  fields.attackFlags = 0x40001;
  fields.reactionId = 0xABCD;
  fields.attackId = -9;
  fields.hitPoint[0] = 1.0f;
  fields.hitPoint[1] = 2.0f;
  fields.hitPoint[2] = 3.0f;
  fields.damage = 123.5f;
  // Guard damage and hit stop are sent as whole hundredths: 40.0 becomes 4000 and 0.25 becomes 25.
  // The writer must scale them the same way for the packets to match byte for byte.
  fields.guardDamage = 4000;
  fields.hitStop = 25;
  fields.hitSerial = 77;
  fields.resultFlags = 0x2021;
  fields.resultHitStop = 0.5f;
  EXPECT_EQ(ovn::test::writeHitForwardPacket(fields), std::vector<std::uint8_t>(packet, packet + sizeof packet));

  HitInfo untouched;
  // Only the exact size is accepted. The packet has 64 bytes, with the result hit stop in the last
  // four from offset 60, so 63 and 65 miss it by one on either side.
  for (std::size_t length : {std::size_t{0}, std::size_t{63}, std::size_t{65}}) {
    EXPECT_FALSE(readHitForwardPacket(packet, length, hero, attacker, untouched, backResult));
  }
  EXPECT_FALSE(readHitForwardPacket(nullptr, sizeof packet, hero, attacker, untouched, backResult));
  // A result hit stop no hit could carry would freeze the copy for good.
  const float forever = 1e30f;
  std::memcpy(packet + 60, &forever, sizeof forever);
  EXPECT_FALSE(readHitForwardPacket(packet, sizeof packet, hero, attacker, untouched, backResult));
  result.value = -1.0f;
  // Writing the packet anew also removes the huge hit stop patched in above, so the negative value
  // is judged on its own and accepted.
  writeHitForwardPacket(packet, 3, kNoNetIndex, hit, 0xABCD, result);
  EXPECT_TRUE(readHitForwardPacket(packet, sizeof packet, hero, attacker, back, backResult));  // none is fine
  // NaN compares false with every limit, so a reader that only tests for too small or too large
  // would let it through.
  const float nan = std::nanf("");
  std::memcpy(packet + 28, &nan, sizeof nan);
  EXPECT_FALSE(readHitForwardPacket(packet, sizeof packet, hero, attacker, untouched, backResult));
  // This object was handed only to reads that were refused, so its empty flags show that a refused
  // packet leaves the caller's hit alone.
  EXPECT_EQ(untouched.attackFlags, 0u);
}

TEST_F(HeroDamageTest, APeersHeroCopyKeepsAHitForwardedAwayFromTheFieldOnlyFromItsDriver) {
  // The hero is the copy of member 2's character.
  NetTask::create(&root_)->setSessionFlag(true);
  // Session, synced flag, net index 2 and network controller together make the hero a copy driven
  // by member 2; the assertion below makes sure of it before packets are sent.
  hero_->addActorFlags(ActorBase::kActorNetworkSynced);
  hero_->setNetIndices(2, 0);
  hero_->changeController(CON_NETWORK);
  ASSERT_TRUE(hero_->isNetworkDriven());
  EventPacketManager::setReceiver(kEventTypeHitForward, &Hero::receiveForwardedHit);
  HitResult result;
  result.flags = Hero::kResultForwarded;
  std::uint8_t packet[kHitForwardPacketSize];
  writeHitForwardPacket(packet, 2, kNoNetIndex, hitOf(50.0f, 0x40000), 0, result);

  hero_->addFlags3(Hero::kWithdrawing);
  // The refused packets come first, while nothing is kept yet. Sender 3 sends exactly the bytes
  // that are accepted from member 2 later, so only the sender can be the reason.
  EventPacketManager::dispatch(kEventTypeHitForward, 3, packet, sizeof packet);  // not its driver
  EXPECT_FALSE(hero_->hasPendingDamage());
  EventPacketManager::dispatch(kEventTypeHitForward, 2, packet, sizeof packet - 1);
  EXPECT_FALSE(hero_->hasPendingDamage());
  EventPacketManager::dispatch(kEventTypeHitForward, 2, packet, sizeof packet);
  ASSERT_TRUE(hero_->hasPendingDamage());
  // The packet names its target by net index alone, so the receiver has to find the local hero and
  // put it into the kept hit.
  EXPECT_EQ(hero_->pendingHit().target, hero_);
  EXPECT_FLOAT_EQ(hero_->pendingHit().hitFloat4, 50.0f);
  EXPECT_EQ(hero_->pendingResult().flags, Hero::kResultForwarded);
  EXPECT_FLOAT_EQ(hp(), 1000.0f);  // the copy's hit points are its driver's to change
}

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
    // The 500 is the damage of the hit, which this call does not subtract. It only moves the hit
    // points set just above: 40 rises to 0.25 * 1000 = 250, or to 251 with the lift, and a floor
    // of 0.0005 * 1000 = 0.5 counts as 1.
    EXPECT_EQ(hero_->applyHpFloor(500.0f, c.flags), c.held);
    EXPECT_FLOAT_EQ(hp(), c.hpAfter);
  }
}

TEST_F(HeroDamageTest, ADefeatedHeroIsNotHeldAndThePastFloorReportComesOnce) {
  hero_->setAiHpFloorRatio(0.25f);
  hero_->getHeroStatus().setHp(0.0f, 0);
  ASSERT_TRUE(hero_->getHeroStatus().getFlags() & CharaStatus::kDead);
  // The floor must not bring a defeated hero back: at zero with kDead set it is neither held nor
  // raised to 250.
  EXPECT_FALSE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_FLOAT_EQ(hp(), 0.0f);

  hero_->getHeroStatus().setHp(100.0f, 0);
  EXPECT_TRUE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_FALSE(hero_->hpFloorReported());  // nobody asked for the report
  hero_->setReportHpFloor(true);
  hero_->getHeroStatus().setHp(100.0f, 0);
  EXPECT_TRUE(hero_->applyHpFloor(100.0f, 0));  // within the floor: nothing to report
  EXPECT_FALSE(hero_->hpFloorReported());
  // The call before raised the hit points to 250, so the hero stands right on the floor and is
  // held again. This time the damage of 500 exceeds the floor's 250, and the report is made.
  EXPECT_TRUE(hero_->applyHpFloor(500.0f, 0));
  EXPECT_TRUE(hero_->hpFloorReported());
}

TEST_F(HeroDamageTest, HalvingKeepsOnePointAndOnlyMode0Halves) {
  hero_->halveHp(1);
  EXPECT_FLOAT_EQ(hp(), 1000.0f);
  hero_->halveHp(0);
  EXPECT_FLOAT_EQ(hp(), 500.0f);
  // Half of 1.5 would be 0.75, which is raised to the one point that halving always leaves.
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
  auto* attacker = new ("Hero") RecordingHero(&root_, "ATTACKER", 0, 2);
  auto* shot = new ("Hero") RecordingHero(&root_, "SHOT", 0, 3);
  HitInfo hit;
  hit.attacker = attacker;
  hit.shot = shot;
  hit.target = hero_;
  hero_->storePendingDamage(hit, HitResult{});
  EXPECT_EQ(hero_->pendingHit().attacker, attacker);
  EXPECT_EQ(hero_->pendingHit().shot, shot);

  attacker->destroyNow();
  // The kept hit is asked for again after the attacker is gone. Its actors are held by weak
  // handles, so the removed one now reads as null while the shot and the target still resolve.
  const HitInfo kept = hero_->pendingHit();
  EXPECT_EQ(kept.attacker, nullptr);
  EXPECT_EQ(kept.shot, shot);
  EXPECT_EQ(kept.target, hero_);

  // Applying lets the kept handles go: the shot is no longer held.
  const std::int32_t held = shot->getSelfHandle().block()->weakHandleCount();
  hero_->applyPendingDamage();
  EXPECT_EQ(hero_->pendingHit().shot, nullptr);
  EXPECT_EQ(shot->getSelfHandle().block()->weakHandleCount(), held - 1);
}

}  // namespace
}  // namespace vask::test

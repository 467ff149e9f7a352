// The robot boss's hits and breaks: which part a hit lands on, what the
// part keeps of it, the breaks with their news to the stage rules, and the
// downs they start and the recovery that ends them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/rules/control_command_types.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/enemy/kind/boss_robo_world.h"

namespace vask::test::boss_robo_hits_test {

using Boss = Actor_BossRobo;

// The robot's controller as the boss sees it: what it was told.
class ToldControl final : public ControllerBase, public BossRoboControl {
public:
  // The maker below calls this when a boss asks for its controller. The owner goes to the base by
  // address, and the two settings after it belong to this test double, not to the recording.
  explicit ToldControl(Actor_EnemyBase& owner) : ControllerBase(&owner, CON_AI_BOSS_ROBO) {
    kindMask_ |= kMaskEnemy;
    startState_ = kRunning;
  }
  void buildAttackTable() override {}
  // Keeps one pair per call, so the length of ratios counts the notices as well as holding their
  // values.
  void onHealthChanged(float before, float after) override { ratios.emplace_back(before, after); }
  void knockDown(std::int32_t reason) override { downs.push_back(reason); }
  void extendDown() override { ++extensions; }

  std::vector<std::pair<float, float>> ratios;
  std::vector<std::int32_t> downs;
  std::int32_t extensions = 0;
};

// Returns null for a kind other than the robot's. The fixture installs this function on the enemy
// base class, so a boss gets a ToldControl only if it is made while the function is in place.
ControllerBase* makeControl(Actor_EnemyBase& enemy, std::int32_t kind) {
  return kind == CON_AI_BOSS_ROBO ? new ("ToldControl") ToldControl(enemy) : nullptr;
}

// Gives the part hit points of its own.
void ownHp(Boss& boss, std::int32_t index, float hp) {
  BossRoboPart& p = boss.part(index);
  p.hasOwnHp = true;
  // The maximum is set along with the current value because recovery refills the second form's
  // armour: with 100 given here, broken armour is expected back at 100.
  p.hp = p.maxHp = hp;
  // No battle file here: the spawn left the part without a rate.
  p.damageRate = 1.0f;
}

class BossRoboHitsTest : public ActorFixture {
protected:
  // The message system has to exist before the subscription, and the controller maker has to be in
  // place before a test makes its first boss.
  void SetUp() override {
    ActorFixture::SetUp();
    messages_ = message::MessageSystem::create(root_);
    ASSERT_NE(messages_, nullptr);
    // The part and recovery codes, 80013 to 80018, arrive at the subscription made with 16. The
    // defeat code 78 is heard on 1 instead, so it never shows up in news_.
    heard_ = std::make_unique<message::MessageSubscription>(
        16, [this](const message::messageData& m) {
          EXPECT_EQ(m.data.tag, 0);  // what the mission scripts' triggers take
          // The bare codes serve quick comparison and are emptied by news(). The whole messages
          // are kept for the mission triggers and pile up until a test clears them.
          news_.push_back(m.code);
          heard_messages_.push_back(m);
        });
    Actor_EnemyBase::setControllerMaker(&makeControl);
    player_ = new ("Player") RecordingActor(root_, "PLAYER", ActorBase::kCategoryHero, log_);
    // This flag is the one difference between the two heroes. Both share a category, so a test
    // that treats them differently is testing the flag and not the category.
    player_->addActorFlags(ActorBase::kActorPlayer);
    ally_ = new ("Ally") RecordingActor(root_, "ALLY", ActorBase::kCategoryHero, log_);
  }
  void TearDown() override {
    // The callback captures this fixture, so the subscription ends before the base class takes the
    // actors down. The maker is set on the class rather than on a boss, and would otherwise stay
    // installed for later tests.
    heard_.reset();
    Actor_EnemyBase::setControllerMaker(nullptr);
    ActorFixture::TearDown();
  }

  // A registered boss of form with 1000 hit points; the first form's arms
  // and forearms have 100 of their own, the second form's armour 100.
  Boss* makeBoss(std::int32_t form = Boss::kFirstForm) {
    auto* boss = new ("Actor_BossRobo") Boss(root_, "BOSS", form);
    boss->registerStates();
    boss->setUpStatus(1000.0f, 0);
    boss->getStatus()->setMaxHp(1000.0f);
    boss->getStatus()->setHp(1000.0f, 0);
    if (form == Boss::kFirstForm) {
      // Arms and forearms are opened together, so an unlocalised hit on a fresh first form has
      // four candidates. Tests that want one particular part close the rest.
      for (const std::int32_t i : {Boss::kPartRightArm, Boss::kPartRightForearm, Boss::kPartLeftArm,
                                   Boss::kPartLeftForearm}) {
        ownHp(*boss, i, 100.0f);
        boss->setPartCollision(i, true);
      }
    } else {
      ownHp(*boss, Boss::kPartArmour, 100.0f);
      boss->setPartCollision(Boss::kPartArmour, true);
    }
    return boss;
  }
  // The cast result is dereferenced unchecked, so the boss must have been made while makeControl
  // was installed. A boss without a controller must not be passed here.
  static ToldControl& told(Boss& boss) { return *dynamic_cast<ToldControl*>(boss.bossControl()); }
  // The news posted since the last call.
  std::vector<std::int32_t> news() {
    // Messages wait in the queue until dispatched, so this delivers them to the subscription first
    // and then takes the list by swapping. Calling it and ignoring the result discards whatever
    // was posted so far.
    messages_->dispatchMain(0.0f);
    std::vector<std::int32_t> out;
    out.swap(news_);
    return out;
  }
  // Sets no shape name, which makes the hit unlocalised: the boss itself picks the part.
  HitInfo hitBy(ActorBase* attacker, float damage, std::uint32_t flags = 0x800) {
    HitInfo hit;
    hit.attacker = attacker;
    hit.hitFloat4 = damage;
    hit.attackFlags = flags;
    // A starting value that parts overwrite with their own hit kind: 8 for an arm, 10 for the head
    // core, 11 for the armour. The belt core leaves it at 99, which is how taker() recognises it.
    hit.hitShort1 = 99;
    return hit;
  }

  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> heard_;
  std::vector<std::int32_t> news_;
  std::vector<message::messageData> heard_messages_;
  Log log_;
  RecordingActor* player_ = nullptr;
  RecordingActor* ally_ = nullptr;
};

TEST_F(BossRoboHitsTest, BreaksChangeTheBodyAndPostTheirNews) {
  struct Case {
    const char* what;
    void (Boss::*breakPart)();
    std::int32_t broken;
    std::int32_t opened;  // -1 none
    std::int32_t side;    // arm whose look changes
    std::int32_t look;
    std::int32_t news;
    // Doubles as the kind of the down and the reason given to the controller: 0 for the left
    // forearm, 1 for the right. The second form's armour, checked after the table, gives 2.
    std::int32_t down;  // -1 no down
  };
  const Case cases[] = {
      {"left arm", &Boss::breakLeftArm, Boss::kPartLeftArm, Boss::kPartLeftForearm, Boss::kLeftArm, 1, 80013, -1},
      {"right arm", &Boss::breakRightArm, Boss::kPartRightArm, Boss::kPartRightForearm, Boss::kRightArm, 1, 80014, -1},
      {"left forearm", &Boss::breakLeftForearm, Boss::kPartLeftForearm, Boss::kPartBeltCore, Boss::kLeftArm, 2, 80015, 0},
      {"right forearm", &Boss::breakRightForearm, Boss::kPartRightForearm, Boss::kPartBeltCore, Boss::kRightArm, 2,
       80016, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new boss for each row keeps the down count at 0 or 1 and leaves no broken part over from
    // the row before.
    Boss* boss = makeBoss();
    news();
    // A forearm breaks only once its arm is at 0. The arm's hit points are zeroed directly because
    // breakLeftArm() or breakRightArm() would post its own code too, and the row expects exactly
    // one.
    if (c.down >= 0) boss->part(c.broken == Boss::kPartLeftForearm ? Boss::kPartLeftArm : Boss::kPartRightArm).hp = 0;
    (boss->*c.breakPart)();
    EXPECT_EQ(boss->part(c.broken).hp, 0.0f);
    EXPECT_FALSE(boss->part(c.broken).collisionOn);
    EXPECT_TRUE(boss->part(c.opened).collisionOn);
    EXPECT_EQ(boss->armLook(c.side), c.look);
    // Compares the whole list, so an extra message fails the row just as a missing one does.
    EXPECT_EQ(news(), std::vector<std::int32_t>{c.news});
    EXPECT_EQ(boss->isDown(), c.down >= 0);
    EXPECT_EQ(boss->getDownCount(), c.down >= 0 ? 1 : 0);
    EXPECT_EQ(told(*boss).downs, c.down >= 0 ? std::vector<std::int32_t>{c.down} : std::vector<std::int32_t>{});
    if (c.down >= 0) {
      EXPECT_EQ(boss->getDownKind(), c.down);
      // Lying down, only the belt core is open.
      for (std::int32_t i = Boss::kPartArmour; i <= Boss::kPartLeftForearm; ++i) EXPECT_FALSE(boss->part(i).collisionOn);
    }
  }

  Boss* second = makeBoss(Boss::kSecondForm);
  news();
  // Breaking the armour both opens the head core and starts the down, the reverse of the first
  // form, where a forearm's break opens the belt core.
  second->breakArmour();
  EXPECT_EQ(news(), std::vector<std::int32_t>{80017});
  EXPECT_FALSE(second->part(Boss::kPartArmour).collisionOn);
  EXPECT_TRUE(second->part(Boss::kPartHeadCore).collisionOn);
  EXPECT_TRUE(second->isDown());
  EXPECT_EQ(second->getDownKind(), 2);
  EXPECT_EQ(told(*second).downs, std::vector<std::int32_t>{2});
}

TEST_F(BossRoboHitsTest, AForearmDoesNotBreakWhileItsArmStands) {
  Boss* boss = makeBoss();
  news();
  // Both arms still have 100 hit points, so these calls must do nothing at all: no news, no down,
  // no lost hit points and no changed look.
  boss->breakLeftForearm();
  boss->breakRightForearm();
  EXPECT_TRUE(news().empty());
  EXPECT_FALSE(boss->isDown());
  EXPECT_EQ(boss->part(Boss::kPartLeftForearm).hp, 100.0f);
  EXPECT_EQ(boss->armLook(Boss::kLeftArm), 0);
  EXPECT_TRUE(told(*boss).downs.empty());
}

TEST_F(BossRoboHitsTest, RecoveryReopensWhatStandsAndTheHeadCoreFromTheSecondDown) {
  Boss* boss = makeBoss();
  // Sets up a boss with its left side gone and its right side whole. The down closes all four
  // limbs, so recovery has to tell them apart by their hit points: the left pair at 0 stays shut,
  // the right pair at 100 opens again.
  boss->part(Boss::kPartLeftArm).hp = 0;
  boss->breakLeftForearm();
  news();
  boss->recover();
  EXPECT_EQ(news(), std::vector<std::int32_t>{80018});
  EXPECT_FALSE(boss->isDown());
  EXPECT_FALSE(boss->part(Boss::kPartBeltCore).collisionOn);
  EXPECT_FALSE(boss->part(Boss::kPartHeadCore).collisionOn);  // after the first down it stays closed
  EXPECT_FALSE(boss->part(Boss::kPartLeftArm).collisionOn);
  EXPECT_FALSE(boss->part(Boss::kPartLeftForearm).collisionOn);
  EXPECT_TRUE(boss->part(Boss::kPartRightArm).collisionOn);
  EXPECT_TRUE(boss->part(Boss::kPartRightForearm).collisionOn);

  // The arm goes first, since the forearm would otherwise refuse to break. This brings the second
  // down, after which recovery leaves the head core open.
  boss->breakRightArm();
  boss->breakRightForearm();
  EXPECT_EQ(boss->getDownCount(), 2);
  boss->recover();
  EXPECT_TRUE(boss->part(Boss::kPartHeadCore).collisionOn);
  EXPECT_FALSE(boss->part(Boss::kPartRightForearm).collisionOn);

  // The second form's armour comes back whole at every recovery.
  Boss* second = makeBoss(Boss::kSecondForm);
  second->breakArmour();
  second->recover();
  EXPECT_EQ(second->part(Boss::kPartArmour).hp, 100.0f);
  EXPECT_TRUE(second->part(Boss::kPartArmour).collisionOn);
  EXPECT_FALSE(second->part(Boss::kPartHeadCore).collisionOn);
}

// A mission names the boss by its battle unit's name: each news meets the
// script's trigger of that name, and no trigger naming another boss.
TEST_F(BossRoboHitsTest, ItsNewsMeetTheMissionTriggersNamingItsUnit) {
  EnemyUnitBase unit(1);
  unit.setName("harbor_boss");
  Boss* boss = makeBoss();
  boss->setUnit(&unit);
  news();
  // news() empties the codes but not the whole messages, so these are cleared by hand. The indexes
  // used further down then start at the first break.
  heard_messages_.clear();
  boss->breakLeftArm();
  boss->breakLeftForearm();
  boss->recover();
  news();
  // The unit is a local and the boss lives under the root until the fixture is torn down, so the
  // link is cut before the unit goes out of scope.
  boss->setUnit(nullptr);
  // One message for each of the three calls, in call order: arm broken, down, raised. This is an
  // assertion that stops the test because the lines below index into the list.
  ASSERT_EQ(heard_messages_.size(), 3u);
  const mission_steps::TriggerAuctritusBrokenArmArmorLeft armour(0, "harbor_boss", true);
  const mission_steps::TriggerAuctritusDownByBrokenLeftArm down(0, "harbor_boss", true);
  const mission_steps::TriggerAuctritusRaiseUpForDown raised(0, "harbor_boss", true);
  // Checked against the same message that the trigger named harbor_boss accepts, so the name is
  // all that can make it fail.
  const mission_steps::TriggerAuctritusRaiseUpForDown other(0, "meadow_boss", true);
  EXPECT_TRUE(armour.checkMessage(heard_messages_[0]));
  EXPECT_TRUE(down.checkMessage(heard_messages_[1]));
  EXPECT_TRUE(raised.checkMessage(heard_messages_[2]));
  EXPECT_FALSE(other.checkMessage(heard_messages_[2]));
}

TEST_F(BossRoboHitsTest, AnUnlocalisedHitDuringADownStartsTheDownAgain) {
  Boss* boss = makeBoss();
  boss->part(Boss::kPartRightArm).hp = 0;
  boss->breakRightForearm();
  auto* down = static_cast<State_BossRobo_Down*>(boss->findState(STATE_BOSSROBO_DOWN));
  ASSERT_NE(down, nullptr);
  // Cleared by hand so that a true seen later can come only from the hit that follows.
  down->work().restart = false;
  HitInfo hit = hitBy(player_, 1.0f);
  HitResult result;
  EXPECT_TRUE(boss->receiveHit(hit, result));
  EXPECT_EQ(boss->getCurrentStateId(), STATE_BOSSROBO_DOWN);
  EXPECT_TRUE(down->work().restart);
  // The first 1 is the forearm's break, the second the hit during the down. The restart repeats
  // the reason of the running down instead of choosing a new one.
  EXPECT_EQ(told(*boss).downs, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(hit.hitShort1, 99);  // the belt core keeps the hit's kind

  // Without a controller the down still comes, but nothing restarts it.
  Actor_EnemyBase::setControllerMaker(nullptr);
  // Made after the maker was removed, so it has no controller, while the boss above keeps the one
  // it got earlier.
  Boss* alone = makeBoss();
  ASSERT_EQ(alone->bossControl(), nullptr);
  alone->part(Boss::kPartRightArm).hp = 0;
  alone->breakRightForearm();
  EXPECT_TRUE(alone->isDown());
  const std::uint32_t state = alone->getCurrentStateId();
  HitInfo again = hitBy(player_, 1.0f);
  EXPECT_TRUE(alone->receiveHit(again, result));
  // The hit is still taken, but the state stays the one the break left it in.
  EXPECT_EQ(alone->getCurrentStateId(), state);
}

// The part whose own hit points a hit of 10 lowered, or, for the cores,
// the hit kind it wrote: -1 when no part took it.
std::int32_t taker(Boss& boss, const float (&before)[Boss::kPartCount], const HitInfo& hit, bool took) {
  // Expects a hit whose kind started at 99 and a snapshot taken just before it. The result is -1
  // for a refused hit, a part index for a recognised one, and -2 for a taken hit that matches
  // nothing, which no table row expects.
  if (!took) return -1;
  for (std::int32_t i = 0; i < Boss::kPartCount; ++i) {
    if (boss.part(i).hasOwnHp && boss.part(i).hp < before[i]) return i;
  }
  // The cores are told apart by kind because the loop above sees only parts with hit points of
  // their own. It runs first, so a lowered limb wins over the kind.
  if (hit.hitShort1 == 10) return Boss::kPartHeadCore;
  if (hit.hitShort1 == 99) return Boss::kPartBeltCore;
  return -2;
}

TEST_F(BossRoboHitsTest, UnlocalisedHitsTryTheExposedPartsInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> open;
    // Hit points set just before the hit. With both forearms open at 30 and 60, the hit of 10 must
    // go to the right one and leave it at 50.
    float leftArm, rightArm, leftForearm, rightForearm;
    std::int32_t expected;
  };
  using B = Boss;
  const Case cases[] = {
      {"belt core first", {B::kPartBeltCore, B::kPartHeadCore, B::kPartLeftArm, B::kPartRightArm}, 100, 100, 100, 100,
       B::kPartBeltCore},
      {"then the head core", {B::kPartHeadCore, B::kPartLeftArm, B::kPartRightArm}, 100, 100, 100, 100,
       B::kPartHeadCore},
      {"forearms before arms", {B::kPartLeftForearm, B::kPartRightArm}, 100, 100, 100, 100, B::kPartLeftForearm},
      {"the sounder forearm", {B::kPartLeftForearm, B::kPartRightForearm}, 0, 0, 30, 60, B::kPartRightForearm},
      {"the left arm on equal hit points", {B::kPartLeftArm, B::kPartRightArm}, 100, 100, 100, 100, B::kPartLeftArm},
      {"the sounder arm", {B::kPartLeftArm, B::kPartRightArm}, 50, 100, 100, 100, B::kPartRightArm},
      {"an open arm without hit points passes it on", {B::kPartLeftArm, B::kPartRightArm}, 0, 100, 100, 100,
       B::kPartRightArm},
      {"nothing open", {}, 100, 100, 100, 100, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boss* boss = makeBoss();
    // makeBoss() opens the four limbs, so everything is closed before the row's own parts are
    // opened.
    for (std::int32_t i = 0; i < Boss::kPartCount; ++i) boss->setPartCollision(i, false);
    for (const std::int32_t i : c.open) boss->setPartCollision(i, true);
    boss->part(B::kPartLeftArm).hp = c.leftArm;
    boss->part(B::kPartRightArm).hp = c.rightArm;
    boss->part(B::kPartLeftForearm).hp = c.leftForearm;
    boss->part(B::kPartRightForearm).hp = c.rightForearm;
    float before[Boss::kPartCount];
    // Taken after the row's hit points are set. An earlier snapshot would make an arm set to 50
    // look as if the hit had lowered it.
    for (std::int32_t i = 0; i < Boss::kPartCount; ++i) before[i] = boss->part(i).hp;
    HitInfo hit = hitBy(player_, 10.0f);
    HitResult result;
    const bool took = boss->receiveHit(hit, result);
    EXPECT_EQ(taker(*boss, before, hit, took), c.expected);
  }

  // Forearms of equal hit points: either, by chance.
  std::int32_t left = 0;
  std::int32_t right = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    // Seeding before the boss is made ties each round to its seed, so the 40 draws repeat from run
    // to run.
    ovn::setRandomSeed(seed);
    Boss* boss = makeBoss();
    // With the arms closed, only the two forearms are left, both at 100, and the tie has to be
    // settled by chance.
    boss->setPartCollision(B::kPartLeftArm, false);
    boss->setPartCollision(B::kPartRightArm, false);
    HitInfo hit = hitBy(player_, 10.0f);
    HitResult result;
    ASSERT_TRUE(boss->receiveHit(hit, result));
    left += boss->part(B::kPartLeftForearm).hp < 100.0f ? 1 : 0;
    right += boss->part(B::kPartRightForearm).hp < 100.0f ? 1 : 0;
  }
  EXPECT_EQ(left + right, 40);
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(BossRoboHitsTest, OnlyThePlayersCharacterBreaksAPart) {
  struct Case {
    const char* what;
    bool player;
    float damage;
    // An ally's 40 leaves 60 of the arm's 100. An ally's 100 would bring it to 0, so the part
    // drops that damage whole and stays at 100 rather than stopping just above 0.
    float hpAfter;
    std::vector<std::int32_t> news;
  };
  const Case cases[] = {
      {"another attacker lowers it", false, 40.0f, 60.0f, {}},
      {"but never to 0", false, 100.0f, 100.0f, {}},
      {"the player breaks it", true, 100.0f, 0.0f, {80013}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boss* boss = makeBoss();
    for (const std::int32_t i : {Boss::kPartRightArm, Boss::kPartRightForearm, Boss::kPartLeftForearm}) {
      // Closing the other three limbs leaves the left arm as the only target. Otherwise the
      // forearms would be tried before it.
      boss->setPartCollision(i, false);
    }
    news();
    HitInfo hit = hitBy(c.player ? player_ : ally_, c.damage);
    HitResult result;
    // True in all rows: a hit that may not break the part still counts as taken.
    EXPECT_TRUE(boss->receiveHit(hit, result));
    EXPECT_EQ(hit.hitShort1, 8);  // an arm's hit kind
    EXPECT_FLOAT_EQ(boss->part(Boss::kPartLeftArm).hp, c.hpAfter);
    EXPECT_EQ(news(), c.news);
  }

  // A forearm holds while its arm stands, whatever it takes.
  Boss* boss = makeBoss();
  // The player's 500 against a forearm of 100 would break it, but its arm still stands, so no
  // damage is kept. A hit of 10 in the same position does lower the forearm, as the order test
  // shows.
  HitInfo hit = hitBy(player_, 500.0f);
  EXPECT_TRUE(boss->applyPartHit(hit, Boss::kPartLeftForearm));
  EXPECT_FLOAT_EQ(boss->part(Boss::kPartLeftForearm).hp, 100.0f);
  EXPECT_FALSE(boss->isDown());

  // The second form's armour: its break is the centre down.
  Boss* second = makeBoss(Boss::kSecondForm);
  news();
  HitInfo strong = hitBy(player_, 100.0f);
  HitResult result;
  EXPECT_TRUE(second->receiveHit(strong, result));
  EXPECT_EQ(strong.hitShort1, 11);
  EXPECT_EQ(news(), std::vector<std::int32_t>{80017});
  EXPECT_EQ(told(*second).downs, std::vector<std::int32_t>{2});
}

TEST_F(BossRoboHitsTest, ATakenHitStopsFlashesAndTellsTheController) {
  // The flash is looked up in this shared instance further down, so it has to exist before the hit
  // lands.
  ASSERT_NE(ActorAddEffect::createInstance(root_), nullptr);
  Boss* boss = makeBoss();
  HitInfo hit = hitBy(player_, 10.0f);
  HitResult result;
  ASSERT_TRUE(boss->receiveHit(hit, result));
  EXPECT_FLOAT_EQ(boss->getHitStopTime(), 0.1f);
  EXPECT_NE(boss->getFlags2() & ActorMajor::kHitStopRequest, 0u);
  EXPECT_NE(boss->getFlags2() & ActorMajor::kHitStopShake, 0u);
  EXPECT_TRUE(ActorAddEffect::getInstance()->has(boss, 27, 0));
  EXPECT_EQ(told(*boss).ratios.size(), 1u);
  EXPECT_EQ(told(*boss).extensions, 0);

  // A core struck during the down lengthens it, when the player's
  // character struck it.
  boss->part(Boss::kPartLeftArm).hp = 0;
  boss->breakLeftForearm();
  for (ActorBase* attacker : {static_cast<ActorBase*>(ally_), static_cast<ActorBase*>(player_)}) {
    HitInfo core = hitBy(attacker, 1.0f);
    // Names the part directly and so skips the boss's own choice. Both hits are taken, yet one
    // extension is counted: the player's.
    EXPECT_TRUE(boss->applyPartHit(core, Boss::kPartBeltCore));
  }
  EXPECT_EQ(told(*boss).extensions, 1);
}

TEST_F(BossRoboHitsTest, ThePlayersDefeatingHitTellsTheGameFlow) {
  std::vector<std::int32_t> flow;
  // Declared after flow, which its callback holds by reference, so it is destroyed first and
  // cannot write to a dead list.
  message::MessageSubscription heard(1, [&](const message::messageData& m) { flow.push_back(m.code); });
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  game->setPlayer(player_);
  Boss* boss = makeBoss();
  // Five times the boss's 1000 hit points, and the hit is taken, but an ally cannot bring on the
  // defeat. The player's equal hit below does.
  HitInfo ally = hitBy(ally_, 5000.0f);
  HitResult result;
  EXPECT_TRUE(boss->receiveHit(ally, result));
  EXPECT_FALSE(boss->hasActorFlag(ActorBase::kActorDefeated));  // only the player's hit fells it
  boss->updateBody(0.0f);  // the next frame
  HitInfo hit = hitBy(player_, 5000.0f);
  EXPECT_TRUE(boss->receiveHit(hit, result));
  EXPECT_TRUE(boss->hasActorFlag(ActorBase::kActorDefeated));
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(flow, std::vector<std::int32_t>{78});
  // Even a hit of 1 from the player is refused once the boss is defeated.
  HitInfo after = hitBy(player_, 1.0f);
  EXPECT_FALSE(boss->receiveHit(after, result));
  game->setPlayer(nullptr);
}

TEST_F(BossRoboHitsTest, HitsTheBossRefuses) {
  struct Case {
    const char* what;
    std::uint16_t resultFlags;
    bool defeated;
    bool byBoss;
  };
  const Case cases[] = {
      {"taken", 0, false, false},
      {"result bit 0x2", 0x2, false, false},
      {"result bit 0x10", 0x10, false, false},
      {"defeated", 0, true, false},
      {"from another robot", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boss* boss = makeBoss();
    Boss* other = makeBoss();
    if (c.defeated) boss->addActorFlags(ActorBase::kActorDefeated);
    // The cast gives both branches one pointer type. The two actor classes are unrelated as
    // pointers, so the conditional would not compile without it.
    HitInfo hit = hitBy(c.byBoss ? static_cast<ActorBase*>(other) : player_, 1.0f);
    HitResult result;
    result.flags = c.resultFlags;
    // Any single reason is enough to refuse. The first row, with none set, shows that the same hit
    // is otherwise taken.
    EXPECT_EQ(boss->receiveHit(hit, result), !c.resultFlags && !c.defeated && !c.byBoss);
  }
}

// The boss on its model, with a damage shape for each part group (shape n
// is group n), recording the effects it plays and the slots it stops.
class BossRoboModelHitsTest : public BossRoboFixture {
protected:
  void SetUp() override {
    BossRoboFixture::SetUp();
    messages_ = message::MessageSystem::create(root_);
    ASSERT_NE(messages_, nullptr);
    player_ = new ("Player") RecordingActor(root_, "PLAYER", ActorBase::kCategoryHero, log_);
    player_->addActorFlags(ActorBase::kActorPlayer);
  }
  HitInfo onGroup(std::int32_t group) const {
    HitInfo hit;
    hit.attacker = player_;
    // Builds the shape's name from the group number and hashes it, so group 3 becomes
    // DamageCollisionMulti3. The first test on the model checks that the collision body maps that
    // hash back to 3.
    hit.shapeNameId = ovn::crc32String(("DamageCollisionMulti" + std::to_string(group)).c_str());
    hit.hitFloat4 = 10.0f;
    hit.hitShort1 = 99;
    return hit;
  }
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> played(const TestBossRobo& robo) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    // Keeps the effect's hash and its slot in playing order, so comparisons also check the
    // sequence. The joint is left out and checked separately where it matters.
    for (const EffectRequest& e : robo.effects) out.emplace_back(e.effect, e.key);
    return out;
  }
  static std::pair<std::uint32_t, std::uint32_t> effect(const char* name, std::uint32_t slot) {
    return {ovn::crc32String(name), slot};
  }

  message::MessageSystem* messages_ = nullptr;
  Log log_;
  RecordingActor* player_ = nullptr;
};

TEST_F(BossRoboModelHitsTest, LocalisedHitsGoToThePartOfTheirGroup) {
  TestBossRobo* boss = makeRobo(Boss::kFirstForm);
  ASSERT_NE(boss, nullptr);
  const CharaDamageCollision* body = boss->getDamageCollision();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->markOf(onGroup(3).shapeNameId), 3);
  using B = Boss;
  struct Case {
    const char* what;
    std::int32_t group;
    bool armsBroken;
    std::int32_t expected;  // -1 refused
  };
  const Case cases[] = {
      {"head core", 0, false, B::kPartHeadCore},
      {"right forearm's region, arm standing", 1, false, B::kPartRightArm},
      {"right forearm's region, arm broken", 1, true, B::kPartRightForearm},
      {"right arm", 2, false, B::kPartRightArm},
      {"right arm, broken", 2, true, -1},
      {"left forearm's region, arm standing", 3, false, B::kPartLeftArm},
      {"left forearm's region, arm broken", 3, true, B::kPartLeftForearm},
      {"left arm", 4, false, B::kPartLeftArm},
      {"left arm, broken", 4, true, -1},
      {"belt core", 5, false, B::kPartBeltCore},
      {"the second form's group", 6, false, -1},
  };
  // One boss serves all rows, so each pass refills and reopens the limbs before breaking the arms
  // if the row asks for it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boss->updateBody(0.0f);  // a new frame for the damage
    for (const std::int32_t i : {B::kPartRightArm, B::kPartRightForearm, B::kPartLeftArm, B::kPartLeftForearm}) {
      ownHp(*boss, i, 100.0f);
      boss->setPartCollision(i, true);
    }
    if (c.armsBroken) {
      boss->breakLeftArm();
      boss->breakRightArm();
    }
    // Both cores are open in every row, so a refusal such as the broken right arm's shows that a
    // localised hit does not pass on to another open part.
    boss->setPartCollision(B::kPartHeadCore, true);
    boss->setPartCollision(B::kPartBeltCore, true);
    float before[Boss::kPartCount];
    for (std::int32_t i = 0; i < Boss::kPartCount; ++i) before[i] = boss->part(i).hp;
    HitInfo hit = onGroup(c.group);
    hit.attacker = player_;
    HitResult result;
    const bool took = boss->receiveHit(hit, result);
    EXPECT_EQ(taker(*boss, before, hit, took), c.expected);
  }
  HitInfo nowhere = onGroup(9);
  HitResult result;
  // The belt core is still open here and would take an unlocalised hit. A hit naming a shape the
  // body doesn't know is refused instead of being treated as unlocalised.
  EXPECT_FALSE(boss->receiveHit(nowhere, result));

  // The second form: the armour, or the head core while it lies down.
  TestBossRobo* second = makeRobo(Boss::kSecondForm);
  ASSERT_NE(second, nullptr);
  ownHp(*second, B::kPartArmour, 100.0f);
  second->setPartCollision(B::kPartArmour, true);
  // The order matters: the armour stays broken after the second pass begins. The same group 2 hit
  // then lands on the armour first, kind 11, and on the head core next, kind 10.
  for (const bool down : {false, true}) {
    second->updateBody(0.0f);
    if (down) second->breakArmour();
    HitInfo hit = onGroup(2);
    hit.attacker = player_;
    EXPECT_TRUE(second->receiveHit(hit, result));
    EXPECT_EQ(hit.hitShort1, down ? 10 : 11);
  }

  // A hit that reaches the boss through the hit resolution's call sounds by
  // the kind of the part it landed on.
  boss->updateBody(0.0f);
  // The last table row left the right arm standing at 100, so group 2 lands on it and gives an
  // arm's kind, 8.
  HitInfo arm = onGroup(2);
  HitResult landed;
  boss->onDamage(arm, landed);
  EXPECT_NE(landed.flags & Actor_EnemyBase::kResultLanded, 0u);
  EXPECT_EQ(boss->getHitKind(), 8);
}

TEST_F(BossRoboModelHitsTest, APartPassesTheBossItsShareOfTheDamage) {
  TestBossRobo* boss = makeRobo(Boss::kFirstForm);
  for (const std::int32_t i : {Boss::kPartRightArm, Boss::kPartRightForearm, Boss::kPartLeftForearm}) {
    boss->setPartCollision(i, false);
  }
  const struct {
    float rate;
    // The boss's hit points after a hit of 10 from 1000. A rate of 0 passes nothing on; 0.4 passes
    // 4 and leaves 996.
    float bossHp;
  } cases[] = {{0.0f, 1000.0f}, {0.4f, 996.0f}};
  // Read from the boss as spawned on its model, so the test depends on no fixed value. The boss is
  // refilled for each row but the arm is not, so the expected value falls by 10 each time.
  float armHp = boss->part(Boss::kPartLeftArm).hp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    boss->setUpStatus(1000.0f, 0);
    boss->updateBody(0.0f);  // a new frame for the damage
    boss->part(Boss::kPartLeftArm).damageRate = c.rate;
    HitInfo hit = onGroup(4);
    HitResult result;
    ASSERT_TRUE(boss->receiveHit(hit, result));
    armHp -= 10.0f;
    EXPECT_FLOAT_EQ(boss->part(Boss::kPartLeftArm).hp, armHp);  // the part takes it whole
    EXPECT_FLOAT_EQ(boss->getEnemyStatus().getHp(), c.bossHp);
  }
}

TEST_F(BossRoboModelHitsTest, HitsBreaksAndDownsPlayTheirPartEffects) {
  TestBossRobo* boss = makeRobo(Boss::kFirstForm);
  const struct {
    std::int32_t part;
    const char* node;  // null: no effect
  } hits[] = {{Boss::kPartHeadCore, "HeadCore"}, {Boss::kPartBeltCore, "BeltCore"},
              {Boss::kPartLeftForearm, "LeftHand"}, {Boss::kPartRightForearm, "RightHand"},
              {Boss::kPartLeftArm, nullptr}, {Boss::kPartRightArm, nullptr}};
  for (const auto& h : hits) {
    SCOPED_TRACE(h.part);
    boss->effects.clear();
    boss->setPartCollision(h.part, true);
    // The same group for all parts, because applyPartHit() is told the part. The joint checked
    // below must follow that part and not the shape.
    HitInfo hit = onGroup(0);
    ASSERT_TRUE(boss->applyPartHit(hit, h.part));
    if (!h.node) {
      EXPECT_TRUE(boss->effects.empty());
      continue;
    }
    ASSERT_EQ(boss->effects.size(), 1u);
    EXPECT_EQ(played(*boss), (std::vector{effect("xb_ch701_act_010_00", Boss::kSlotPartHit)}));
    EXPECT_EQ(boss->effects[0].joint, ovn::crc32String(h.node));
  }

  boss->effects.clear();
  boss->breakLeftArm();
  boss->breakRightArm();
  // Each arm's break plays two effects. Both breaks use slot 673 for one of them, while the other
  // has a slot per side: 674 for the left, 675 for the right.
  EXPECT_EQ(played(*boss), (std::vector{effect("xb_ch701_act_020_01", 673), effect("xb_ch701_act_040_00", 674),
                                         effect("xb_ch701_act_020_00", 673), effect("xb_ch701_act_040_01", 675)}));
  EXPECT_TRUE(boss->stoppedSlot(Boss::kSlotLeftArm));
  EXPECT_TRUE(boss->stoppedSlot(Boss::kSlotRightArm));
  EXPECT_FALSE(boss->switchOn("SET_L_arm"));
  EXPECT_TRUE(boss->switchOn("SET_L_forearm_down"));

  boss->effects.clear();
  // Works without zeroing the arm, because breakLeftArm() above already did. The down effect then
  // runs until recover() stops its slot.
  boss->breakLeftForearm();
  EXPECT_EQ(played(*boss), (std::vector{effect("xb_ch701_act_090_00", Boss::kSlotDown)}));
  EXPECT_FALSE(boss->switchOn("SET_L_forearm_down"));
  EXPECT_FALSE(boss->stoppedSlot(Boss::kSlotDown));
  boss->recover();
  EXPECT_TRUE(boss->stoppedSlot(Boss::kSlotDown));

  // The defeating hit stops every part effect.
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  game->setPlayer(player_);
  // recover() has already stopped the down slot, so the record is emptied to make the final check
  // count only stops from the defeating hit.
  boss->stopped.clear();
  boss->updateBody(0.0f);
  HitInfo last = onGroup(5);
  last.hitFloat4 = 1.0e6f;
  // Recovery closed the belt core again, so it is reopened for the hit on group 5. The rate of 1
  // then passes the full damage to the boss, which is what defeats it.
  boss->setPartCollision(Boss::kPartBeltCore, true);
  boss->part(Boss::kPartBeltCore).damageRate = 1.0f;
  HitResult result;
  ASSERT_TRUE(boss->receiveHit(last, result));
  EXPECT_TRUE(boss->hasActorFlag(ActorBase::kActorDefeated));
  // Relies on the slot numbers running without a gap from the part hit's to the down's. The slot
  // is printed on failure, as the loop gives no other trace.
  for (std::int32_t slot = Boss::kSlotPartHit; slot <= Boss::kSlotDown; ++slot) EXPECT_TRUE(boss->stoppedSlot(slot)) << slot;
  game->setPlayer(nullptr);
}

}  // namespace vask::test::boss_robo_hits_test

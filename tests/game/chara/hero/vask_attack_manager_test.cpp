// The player's partners over heroes of the actor manager: nothing before
// the battle starts, the two ranges and the band between them, the ten
// entries, the heroes that never join, the relayed hits and the drop of
// every partner.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/chara/hero/vask_attack_manager.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test::vask_attack_manager_test {
namespace {

using ovn::math::Vector4;

// Fixture that drives the manager the way a battle does, by posted messages and by frames, and
// reads the outcome from two sides: the entries the manager holds and the partner ids it
// announces. The player stands at the origin, so the position given to a hero is also its distance
// from the player.
class VaskAttackManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(world_.root);
    recorder_ = std::make_unique<message::MessageSubscription>(0x200, [this](const message::messageData& m) {
      if (m.code == VaskAttackManager::kMessagePartnerAdded) added_.push_back(message::intToId(m.data.intsA.at(0)));
      if (m.code == VaskAttackManager::kMessagePartnerRemoved) removed_.push_back(message::intToId(m.data.intsA.at(0)));
    });
    player_ = ally(0.0f);
    player_->addActorFlags(ActorBase::kActorPlayer);
    world_.game->setPlayer(player_);
    manager_ = VaskAttackManager::createInstance(world_.root);
    ASSERT_NE(manager_, nullptr);
  }
  // added_ and removed_ are declared after recorder_ and so would be destroyed before it.
  // Resetting it here ends the subscription while the vectors its callback writes to still exist.
  void TearDown() override { recorder_.reset(); }

  // A live hero of the player's camp at distance x from the origin.
  Hero* ally(float x, std::int32_t camp = 0) {
    // Character ids run from 1 to 20 and then repeat: the player takes 1, the next hero 2, and a
    // twenty-first hero would take 1 again.
    Hero* hero = world_.hero(1 + static_cast<std::int32_t>(heroes_++ % 20), camp);
    hero->addActorFlags(ActorBase::kActorPresent);
    hero->setPosition(Vector4{x, 0.0f, 0.0f, 1.0f});
    return hero;
  }
  // An id of 0 means the message carries no argument.
  void post(std::int32_t code, std::uint32_t id = 0) {
    message::appendData data;
    if (id != 0) data.pushId(id);
    message::sendMessage({0x200, code, -1}, message::ROUTE_LOCAL, false, data);
    // What the handler sends goes out with the next dispatch.
    messages_->dispatchMain(0.0f);
    messages_->dispatchMain(0.0f);
  }
  void start() { post(VaskAttackManager::kMessageBattleStart); }
  // The dispatch after the step delivers what the manager sent during it, so added_ and removed_
  // are current when this returns.
  void frame() {
    manager_->execute(1.0f / 30.0f);
    messages_->dispatchMain(0.0f);
  }
  // Compares the entries themselves instead of asking isPartner(), which also answers true for the
  // player, who holds no entry.
  bool listed(const Hero* hero) const {
    for (std::int32_t i = 0; i < VaskAttackManager::kPartnerCount; ++i) {
      if (manager_->partner(i) == hero->getNameHash()) return true;
    }
    return false;
  }

  HeroManagerWorld world_;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<std::uint32_t> added_;
  std::vector<std::uint32_t> removed_;
  std::uint32_t heroes_ = 0;
  Hero* player_ = nullptr;
  VaskAttackManager* manager_ = nullptr;
};

TEST_F(VaskAttackManagerTest, NoPartnerIsAddedBeforeTheBattleStarts) {
  Hero* near = ally(5.0f);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(listed(near));
  EXPECT_TRUE(added_.empty());
  EXPECT_FALSE(manager_->isPartner(player_));

  start();
  frame();
  EXPECT_TRUE(listed(near));
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_EQ(added_[0], near->getNameHash());
  EXPECT_TRUE(manager_->isPartner(near));
  // The player counts as a partner once anyone is listed.
  EXPECT_TRUE(manager_->isPartner(player_));
  EXPECT_FALSE(manager_->isPartner(nullptr));
}

// A hero joins at 15.0 or nearer and leaves at 20.0 or farther. In between the earlier state
// decides: at 15.5 a newcomer stays out while a partner stays in.
TEST_F(VaskAttackManagerTest, BetweenTheRangesAHeroKeepsWhatItWas) {
  struct Case {
    bool wasPartner;
    float distance;
    bool partnerAfter;
  };
  const Case cases[] = {
      {false, 15.0f, true},  {false, 15.5f, false}, {false, 19.5f, false}, {true, 15.5f, true},
      {true, 19.9f, true},   {true, 20.0f, false},  {true, 25.0f, false},
  };
  start();
  for (const Case& c : cases) {
    // The first position brings the hero into the state the case starts from: 1.0 is near enough
    // to join, 100.0 too far.
    Hero* hero = ally(c.wasPartner ? 1.0f : 100.0f);
    frame();
    ASSERT_EQ(listed(hero), c.wasPartner) << c.distance;
    hero->setPosition(Vector4{0.0f, 0.0f, c.distance, 1.0f});
    frame();
    EXPECT_EQ(listed(hero), c.partnerAfter) << c.wasPartner << " at " << c.distance;
    // Sent away so that the next case begins with no entry taken.
    hero->setPosition(Vector4{100.0f, 0.0f, 0.0f, 1.0f});
    frame();
    EXPECT_FALSE(listed(hero));
  }
}

TEST_F(VaskAttackManagerTest, AnEleventhHeroWaitsForAFreeEntry) {
  std::vector<Hero*> heroes;
  // Distances run from 1.0 to 2.0, so all eleven qualify and only the number of entries keeps one
  // out.
  for (int i = 0; i < 11; ++i) heroes.push_back(ally(1.0f + 0.1f * static_cast<float>(i)));
  start();
  for (int i = 0; i < 3; ++i) frame();
  std::int32_t count = 0;
  for (Hero* hero : heroes) count += listed(hero) ? 1 : 0;
  EXPECT_EQ(count, 10);
  EXPECT_EQ(added_.size(), 10u);
  Hero* waiting = nullptr;
  for (Hero* hero : heroes) {
    if (!listed(hero)) waiting = hero;
  }
  ASSERT_NE(waiting, nullptr);

  // Which hero was left out is not assumed: if it is the first one, the second is moved away, so
  // the one leaving did hold an entry.
  Hero* leaving = heroes[0] == waiting ? heroes[1] : heroes[0];
  leaving->setPosition(Vector4{50.0f, 0.0f, 0.0f, 1.0f});
  frame();
  frame();
  EXPECT_FALSE(listed(leaving));
  EXPECT_TRUE(listed(waiting));
}

TEST_F(VaskAttackManagerTest, APartnerThatLeavesTheBattleFreesItsEntry) {
  std::vector<Hero*> heroes;
  for (int i = 0; i < 10; ++i) heroes.push_back(ally(1.0f));
  start();
  frame();
  Hero* eleventh = ally(1.0f);
  frame();
  ASSERT_FALSE(listed(eleventh));
  // The hash is read before destroyNow(), since the hero must not be touched afterwards. The
  // single frame that follows both announces the removal and gives the entry to the eleventh hero.
  const std::uint32_t gone = heroes[3]->getNameHash();
  heroes[3]->destroyNow();
  frame();
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0], gone);
  EXPECT_TRUE(listed(eleventh));
}

TEST_F(VaskAttackManagerTest, HeroesThatFailTheTestsNeverJoinAndPartnersThatFailThemLeave) {
  start();
  // All five stand at 2.0, well inside the joining range, and each differs from a valid partner in
  // one respect: support flag, camp, area, presence or controller.
  Hero* support = ally(2.0f);
  support->addActorFlags(Hero::kActorSupport);
  Hero* foe = ally(2.0f, 1);
  Hero* away = ally(2.0f);
  away->setArea(7, 1);
  Hero* absent = ally(2.0f);
  absent->removeActorFlags(ActorBase::kActorPresent);
  Hero* helper = ally(2.0f);
  helper->changeController(CON_SUPPORT_HERO);
  ASSERT_NE(helper->getController(), nullptr);
  ASSERT_EQ(helper->getController()->getKind(), CON_SUPPORT_HERO);
  frame();
  for (const Hero* hero : {support, foe, away, absent, helper}) EXPECT_FALSE(listed(hero)) << hero->getName();

  Hero* partner = ally(2.0f);
  frame();
  ASSERT_TRUE(listed(partner));
  // The partner has not moved, so the defeated flag alone makes it leave.
  partner->addActorFlags(ActorBase::kActorDefeated);
  frame();
  EXPECT_FALSE(listed(partner));
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0], partner->getNameHash());
}

TEST_F(VaskAttackManagerTest, AnAllysRelayedHitCountsForThePlayerButThePlayersOwnDoesNot) {
  // At 30.0, and with no battle started, this ally is no partner, yet its hit still raises the
  // player's count.
  Hero* other = ally(30.0f);
  const std::int32_t before = player_->getHitCounters()[0].count;
  post(VaskAttackManager::kMessageAllyHit, other->getNameHash());
  EXPECT_EQ(player_->getHitCounters()[0].count, before + 1);
  post(VaskAttackManager::kMessageAllyHit, player_->getNameHash());
  EXPECT_EQ(player_->getHitCounters()[0].count, before + 1);
}

TEST_F(VaskAttackManagerTest, DroppingAllTellsThePanelOfEveryListedHero) {
  Hero* a = ally(2.0f);
  Hero* b = ally(3.0f);
  start();
  frame();
  ASSERT_TRUE(listed(a) && listed(b));
  // post() dispatches twice: the first delivers the drop, the second the removal messages counted
  // below. No frame runs afterwards, as both heroes are still within joining range.
  post(VaskAttackManager::kMessageDropPartners);
  EXPECT_FALSE(listed(a));
  EXPECT_FALSE(listed(b));
  EXPECT_EQ(removed_.size(), 2u);
  EXPECT_FALSE(manager_->isPartner(player_));
}

}  // namespace
}  // namespace vask::test::vask_attack_manager_test

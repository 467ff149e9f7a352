// The hero's field presence: leaving the field (at once, or from the
// update once a withdrawal played out), coming back and going away as
// players enter and leave its area, the set-active that takes the model's
// collisions along, leaving the battle (dropped, forgotten by the enemy
// manager, pooled or let go), the vanishing effect, the owner's leave
// online and packet 31 from the member whose hero it is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/actor_packet_writer.h"

namespace vask::test {
namespace hero_presence_test {

using ovn::math::Vector4;

// These three bits belong to three different flag words, so a test must pair each with its own
// accessor: the first with the actor flags, the second with flags2 and the third with flags6.
constexpr std::uint32_t kLeaveUntouchable = 0x4;  // flags
constexpr std::uint32_t kSetUp = 0x20;            // flags2
constexpr std::uint32_t kNetworkLeft = 0x10;      // flags6

// Both collisions of a hero, as the model change builds them.
bool moveOn(const Hero* hero) { return hero->getMoveCollision()->isActive(); }
bool damageOn(const Hero* hero) { return hero->getDamageCollision()->isActive(); }

// Gives each test its own world with one hero that already has both collisions. Tests that need
// more heroes take them from the same world_.
class HeroPresenceTest : public ::testing::Test {
protected:
  void SetUp() override {
    hero_ = world_.hero(1, 0);
    ASSERT_NE(hero_, nullptr);
    // moveOn and damageOn dereference both collisions without a null check, so the collisions have
    // to exist before a test asks for their state.
    hero_->createCollisions();
  }

  HeroManagerWorld world_;
  Hero* hero_ = nullptr;
};

// The hero is first given a non-default value for everything the leave resets, so each check after
// leaveField sees a real change and not a value that was zero from the start.
TEST_F(HeroPresenceTest, LeavingTheFieldTakesTheHeroOffEverything) {
  hero_->changeController(CON_AI);
  // The leave marker is tied to an autonomous controller. The assertion makes sure CON_AI is one,
  // since the marker check below depends on it; the pad case at the end is the counterpart.
  ASSERT_TRUE(hero_->getController()->isAutonomous());
  hero_->setArea(4, 1);
  hero_->setPosition(Vector4{3.0f, 1.0f, 2.0f, 0.0f});
  hero_->setRotation(Vector4{0.0f, 1.5f, 0.0f, 0.0f});
  hero_->addFlags3(Hero::kWithdrawing);
  hero_->addActorFlags(kLeaveUntouchable);
  // Both collisions must be on here, or finding them off after the leave would prove nothing.
  ASSERT_TRUE(moveOn(hero_) && damageOn(hero_));

  hero_->leaveField();
  EXPECT_TRUE(hero_->getController()->hasLeaveMarker());
  EXPECT_EQ(hero_->getPosition().x, 0.0f);
  EXPECT_EQ(hero_->getRotation().y, 0.0f);
  EXPECT_TRUE(hero_->isActorSuspended());
  EXPECT_FALSE(hero_->isActorActive());
  EXPECT_EQ(hero_->getAreaId(), -1);
  EXPECT_FALSE(moveOn(hero_));
  EXPECT_FALSE(damageOn(hero_));
  EXPECT_FALSE(hero_->getFlags3() & Hero::kWithdrawing);
  EXPECT_FALSE(hero_->getActorFlags() & kLeaveUntouchable);

  // The pad's controller is not autonomous: it gets no marker.
  Hero* player = world_.hero(2, 0, Hero::kSpawnPlayer);
  player->changeController(CON_PAD);
  player->leaveField();
  EXPECT_FALSE(player->getController()->hasLeaveMarker());
}

// The withdrawing flag alone doesn't take the hero off the field: preUpdate also looks at the
// action mode. With mode 18 the hero keeps area 4 and stays active; with mode 0 the next preUpdate
// performs the leave and the area becomes -1.
TEST_F(HeroPresenceTest, TheUpdateTakesAWithdrawnHeroOffOnceItsActionHasEnded) {
  hero_->setArea(4, 1);
  hero_->addFlags3(Hero::kWithdrawing);
  // Left pending on purpose, so that the end of the test can show the leave clears the request.
  hero_->addFlags5(Hero::kMimicStartRequest);
  hero_->setActionMode(18);  // still withdrawing
  hero_->preUpdate(1.0f / 30.0f);
  EXPECT_EQ(hero_->getAreaId(), 4);
  EXPECT_TRUE(hero_->isActorActive());
  hero_->setActionMode(0);
  hero_->preUpdate(1.0f / 30.0f);
  EXPECT_EQ(hero_->getAreaId(), -1);
  EXPECT_TRUE(hero_->isActorSuspended());
  EXPECT_FALSE(hero_->getFlags5() & Hero::kMimicStartRequest);  // no mimic starts from the leave
}

// onPlayerPresence takes an area and a number of players. The hero is in area 7, so (8, 1) fails
// on the area, (7, 0) fails on the count, and (7, 2) brings it back.
TEST_F(HeroPresenceTest, PlayersInItsAreaBringTheHeroBackAndTheirLeaveSendsItAway) {
  hero_->setArea(7, 1);
  hero_->addFlags4(0x10);  // an overdrive carried in
  // The drive gauge starts at 0 of 100. Coming back with the overdrive flag set has to fill it,
  // which is why 100 is expected after the return.
  hero_->getHeroStatus().setGaugeMax(HeroStatus::kGaugeDrive, 100.0f);
  hero_->getHeroStatus().setGauge(HeroStatus::kGaugeDrive, 0.0f);

  // Players elsewhere, or none here: it goes away.
  hero_->onPlayerPresence(8, 1);
  EXPECT_TRUE(hero_->isActorSuspended());
  EXPECT_FALSE(hero_->isActorActive());
  EXPECT_FALSE(hero_->isPresent());
  EXPECT_FALSE(moveOn(hero_) || damageOn(hero_));
  // Already away: a second leave changes nothing (the collision someone
  // switched on stays on).
  hero_->getDamageCollision()->setActive(true);
  // The damage collision was switched on by hand just before. If a hero that is already away ran
  // its leave again, this call would switch it off.
  hero_->onPlayerPresence(7, 0);
  EXPECT_TRUE(damageOn(hero_));

  hero_->addActorFlags(0x8);  // away mark
  hero_->onPlayerPresence(7, 2);
  EXPECT_FALSE(hero_->isActorSuspended());
  EXPECT_TRUE(hero_->isActorActive());
  EXPECT_TRUE(hero_->isPresent());
  // The move collision was off since the first leave, so the return has to switch both on itself.
  EXPECT_TRUE(moveOn(hero_) && damageOn(hero_));
  EXPECT_FALSE(hero_->getActorFlags() & 0x8u);
  EXPECT_EQ(hero_->getControllerKind(), CON_AI);
  EXPECT_TRUE(hero_->isInOverdrive());
  EXPECT_EQ(hero_->gaugeValue(HeroStatus::kGaugeDrive), 100.0f);

  // A master comes back under its own controller.
  Hero* master = world_.hero(301, 0);
  master->setArea(7, 1);
  master->onPlayerPresence(7, 1);
  EXPECT_EQ(master->getControllerKind(), CON_MASTER_GADGET);
}

TEST_F(HeroPresenceTest, TheCollisionsFollowTheActiveBitOnlyWhenItChanges) {
  ASSERT_TRUE(hero_->isActorActive());
  // Puts the collision out of step with the active bit. A setActive(true) on a hero that is
  // already active must leave that mismatch alone; only a real change of the bit writes to the
  // collisions.
  hero_->getMoveCollision()->setActive(false);
  hero_->setActive(true);  // no change: the collision stays as it was
  EXPECT_FALSE(moveOn(hero_));
  hero_->setActive(false);
  EXPECT_FALSE(hero_->isActorActive());
  EXPECT_FALSE(damageOn(hero_));
  hero_->setActive(true);
  // The move collision switched off by hand comes back too, because this call changes the bit from
  // off to on.
  EXPECT_TRUE(moveOn(hero_) && damageOn(hero_));
  // Suspend and resume take them along too.
  hero_->suspend();
  EXPECT_FALSE(moveOn(hero_) || damageOn(hero_));
  hero_->resume();
  EXPECT_TRUE(moveOn(hero_) && damageOn(hero_));
}

// Adds the enemy manager and a recording item dropper to the presence fixture, so a test can see
// what a removal drops and which lists still hold the hero afterwards.
class HeroRemovalTest : public HeroPresenceTest {
protected:
  // One call of the item dropper, with the arguments in the order the hero passes them.
  struct Drop {
    Vector4 position;
    std::int32_t kind;
    std::int32_t item;
    std::int32_t area;
    std::uint32_t mask;
  };
  void SetUp() override {
    HeroPresenceTest::SetUp();
    ASSERT_NE(EnemyManager::create(world_.root), nullptr);
    // The list is static and outlives each test, so entries left by an earlier one have to go
    // before counts are compared.
    drops().clear();
    // The lambda captures nothing, so it can't reach the fixture's members. It writes to the
    // static list behind drops() instead.
    Hero::setItemDropper([](const Vector4& position, std::int32_t kind, std::int32_t item, std::int32_t area,
                            std::uint32_t mask) { drops().push_back(Drop{position, kind, item, area, mask}); });
  }
  // The dropper is set on the Hero class and not on one hero, so it would stay in place for later
  // tests if it weren't taken out. The enemy manager goes here as well, while world_ still exists:
  // members are destroyed after TearDown.
  void TearDown() override {
    Hero::setItemDropper(nullptr);
    EnemyManager::destroy();
  }
  static std::vector<Drop>& drops() {
    static std::vector<Drop> list;
    return list;
  }
  // Searches the actor manager's hero category by pointer. It tells a pooled hero, which stays
  // listed, from one that was let go.
  bool managed(const Hero* hero) const {
    for (std::int32_t i = 0; i < world_.manager->getActorCount(ActorBase::kCategoryHero); ++i) {
      if (world_.manager->getActor(ActorBase::kCategoryHero, i, true) == hero) return true;
    }
    return false;
  }
};

// Two heroes are removed from the same list and differ in the set-up bit: hero_ has it and goes to
// the pool, after lacks it and dies. The list shrinks from three to two to one, while the pool
// count stays at 1.
TEST_F(HeroRemovalTest, ALeavingHeroIsForgottenInOrderAndKeptForReuseOnceSetUp) {
  EnemyManager* enemies = EnemyManager::getInstance();
  Hero* before = world_.hero(2, 1);
  Hero* after = world_.hero(3, 1);
  // hero_ goes in between the two others, so its removal leaves a gap that must close with before
  // at index 0 and after at index 1.
  for (Hero* hero : {before, hero_, after}) enemies->addHeroActor(hero);
  hero_->setName("RIVAL");
  hero_->setActionMode(10);
  // One hit point left, so that the full hit points expected after the removal can only come from
  // a refill.
  hero_->getHeroStatus().setHp(1.0f, 0);
  hero_->addFlags2(kSetUp);

  hero_->removeFromBattle();
  ASSERT_EQ(enemies->getHeroActorCount(), 2);
  EXPECT_EQ(enemies->getHeroActor(0), before);
  EXPECT_EQ(enemies->getHeroActor(1), after);
  EXPECT_EQ(enemies->getPooledHeroCount(), 1);
  EXPECT_TRUE(managed(hero_));  // pooled: the actor manager keeps it
  EXPECT_EQ(hero_->getNameHash(), 0u);
  EXPECT_STREQ(hero_->getName(), "");
  EXPECT_TRUE(hero_->isActorSuspended());
  EXPECT_FALSE(hero_->isActorActive());
  EXPECT_FALSE(moveOn(hero_) || damageOn(hero_));
  EXPECT_EQ(hero_->getHeroStatus().getHp(), hero_->getHeroStatus().getMaxHp());
  // A pooled hero is used again by activating it. The action mode was 10 before the removal and
  // must read 2 now, so nothing of the old action carries over.
  hero_->setActive(true);
  EXPECT_EQ(hero_->getActionMode(), 2);
  EXPECT_TRUE(drops().empty());  // no drop without the drop flag

  // A hero that never finished its set-up is not kept: the actor manager
  // lets it go and it dies with the frame.
  after->removeFromBattle();
  EXPECT_EQ(enemies->getHeroActorCount(), 1);
  EXPECT_EQ(enemies->getPooledHeroCount(), 1);
  EXPECT_FALSE(managed(after));
  EXPECT_TRUE(after->isDead());
}

// Both heroes have the drop flag, but only other has an item id. The hero without one reports item
// -1 along with kind 1, the other reports its own item 33. Entries come in the order of the
// removals.
TEST_F(HeroRemovalTest, TheDropIsTheHerosItemOrOneOfItsKind) {
  hero_->addFlags2(Hero::kDropsItem);
  // The area and the mask are passed on to the dropper unchanged, here 5 and 0x6.
  hero_->setArea(5, 0x6);
  hero_->setPosition(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  Hero* other = world_.hero(2, 1);
  other->addFlags2(Hero::kDropsItem);
  other->setDropItemId(33);
  hero_->removeFromBattle();
  other->removeFromBattle();
  ASSERT_EQ(drops().size(), 2u);
  EXPECT_EQ(drops()[0].kind, 1);
  EXPECT_EQ(drops()[0].item, -1);
  EXPECT_EQ(drops()[0].area, 5);
  EXPECT_EQ(drops()[0].mask, 0x6u);
  EXPECT_EQ(drops()[0].position.z, 3.0f);
  EXPECT_EQ(drops()[1].item, 33);
}

TEST_F(HeroRemovalTest, TheOwnersLeaveMarksTheMembersNetworkPlayer) {
  NetMatching* matching = NetMatching::createInstance();
  // Binds the hero to member 3. The leave has to find that member through the hero's handle and
  // set both of its leave flags; member 2 is checked to show that others stay unmarked.
  matching->attachPlayerActor(hero_->getSelfHandle(), 3);
  hero_->markNetworkLeave();
  EXPECT_TRUE(matching->playerLeaveFlag(3, 0));
  EXPECT_TRUE(matching->playerLeaveFlag(3, 1));
  EXPECT_FALSE(matching->playerLeaveFlag(2, 0));
  EXPECT_TRUE(hero_->getFlags6() & kNetworkLeft);
  EXPECT_TRUE(hero_->getActorFlags() & kLeaveUntouchable);
  // The match has to be gone before the second half, which runs markNetworkLeave with no instance
  // to report to.
  NetMatching::destroyInstance();
  // Without a match only the hero's own marks are set.
  Hero* other = world_.hero(2, 0);
  other->markNetworkLeave();
  EXPECT_TRUE(other->getFlags6() & kNetworkLeft);
}

// The hero belongs to member 2. A packet is applied when its size is exact, its sender and its
// member byte are both 2 and its place is usable; each refused case breaks one of these
// conditions.
TEST_F(HeroRemovalTest, PacketThirtyOneMovesOnlyTheSendersHeroAndOnlyWhole) {
  NetTask::create(world_.root)->setSessionFlag(true);
  // A switch for the whole class, turned off again at the end of the test so that it doesn't reach
  // the next one.
  Hero::setPresenceReceivers(true);
  hero_->addActorFlags(ActorBase::kActorNetworkSynced);
  hero_->setNetIndices(2, 0);
  hero_->changeController(CON_NETWORK);
  // The packet is meant for a hero driven from the network. The synced flag, the member index and
  // the network controller are set up first, and this confirms that they took effect.
  ASSERT_TRUE(hero_->isNetworkDriven());
  const auto deliver = [](std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    EventPacketManager::dispatch(Hero::kEventTypeAreaJump, sender, bytes.data(),
                                 static_cast<std::uint32_t>(bytes.size()));
    // dispatch leaves the packet in a queue. Without this call the hero would not see it, and the
    // refused cases would pass for the wrong reason.
    EventPacketManager::deliverQueued();
  };
  const auto packet = [](std::int32_t member, bool leave, const Vector4& at) {
    return ovn::test::writeAreaJumpPacket(static_cast<std::uint8_t>(member), leave ? 1 : 0, at.x, at.y, at.z);
  };
  // What a sender packs is what the receiver reads.
  std::vector<std::uint8_t> packed(Hero::kAreaJumpPacketSize, 0xAA);
  Hero::packAreaJumpPacket(packed.data(), 5, true, Vector4{1.0f, -2.0f, 3.5f, 0.0f});
  EXPECT_EQ(packed, ovn::test::writeAreaJumpPacket(5, 1, 1.0f, -2.0f, 3.5f));

  std::vector<std::uint8_t> shorter = packet(2, true, {});
  shorter.pop_back();
  std::vector<std::uint8_t> longer = packet(2, true, {});
  longer.push_back(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
  };
  // In "another hero" sender and member byte agree on 3, but the hero is member 2's. In "no
  // sender" the byte is 255, which is what -1 becomes in eight bits, so comparing only the low
  // byte would let it through.
  const std::vector<Case> refused = {
      {"another member", 3, packet(2, true, {})},     {"another hero", 3, packet(3, true, {})},
      {"short", 2, shorter},                          {"long", 2, longer},
      {"no sender", -1, packet(255, true, {})},       {"NaN place", 2, packet(2, false, {nan, 0.0f, 0.0f, 0.0f})},
      {"far place", 2, packet(2, false, {0.0f, 0.0f, 3.0e7f, 0.0f})},
  };
  for (const Case& c : refused) {
    deliver(c.sender, c.bytes);
    // The leave packets among these cases would switch the collisions off if they were applied.
    EXPECT_TRUE(moveOn(hero_) && damageOn(hero_)) << c.what;
    EXPECT_EQ(hero_->getPosition().z, 0.0f) << c.what;
  }
  // The same leave packet as in the size cases, now whole and from the right member, takes effect.
  // The packet after it, with the leave byte 0, brings the hero back at the place it carries.
  deliver(2, packet(2, true, {}));
  EXPECT_FALSE(moveOn(hero_) || damageOn(hero_));
  deliver(2, packet(2, false, {4.0f, 0.5f, -6.0f, 0.0f}));
  EXPECT_TRUE(moveOn(hero_) && damageOn(hero_));
  EXPECT_EQ(hero_->getPosition().x, 4.0f);
  EXPECT_EQ(hero_->getPosition().z, -6.0f);
  Hero::setPresenceReceivers(false);
}

// Runs a hero world on top of a booted effect pool, so that a removal can request its effect.
class HeroVanishTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    // The table is written before boot() and its entry marked as loaded afterwards, so the pool
    // already knows HeroFx when the hero asks for the effect.
    writeTables({effectTable("HeroFx", {ovn::test::KeyedCell::string("xb_common_enm_003_00.efp")})});
    pool_ = boot();
    ASSERT_NE(pool_, nullptr);
    addLoaded(*pool_, "HeroFx");
    world_ = std::make_unique<HeroManagerWorld>();
  }
  void TearDown() override {
    // Reverse order of SetUp: the world was built on the running pool, so it goes first.
    world_.reset();
    tearDownPool();
  }
  EffectPool* pool_ = nullptr;
  std::unique_ptr<HeroManagerWorld> world_;
};

TEST_F(HeroVanishTest, TheVanishPlaysWhereTheHeroStoodAndOutlivesIt) {
  Hero* hero = world_->hero(1, 0);
  hero->setPosition(Vector4{2.0f, 0.0f, -1.0f, 0.0f});
  hero->removeWithEffect();
  // The request is looked up after the hero has died, which shows that the effect doesn't end with
  // it.
  ASSERT_TRUE(hero->isDead());
  const ovn::EffectPlayRequest* vanish = ovn::EffectManager::getInstance()->findRequest(nullptr, 240);
  ASSERT_NE(vanish, nullptr);
  EXPECT_EQ(vanish->position[0], 2.0f);
  EXPECT_EQ(vanish->position[2], -1.0f);
  // With no target the effect can't follow the hero. It plays from the position copied into the
  // request, here (2, 0, -1).
  EXPECT_EQ(vanish->target, nullptr);
}

}  // namespace hero_presence_test
}  // namespace vask::test

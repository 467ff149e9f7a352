// Hit resolution over a real physics world: one hit per target and serial
// however many of its shapes the attack overlaps, the flat attacks'
// vertical window, a single-hit attack ending at its first target, shots and
// their launcher, a network-driven target reached by packet 21 (applied
// once by its driver), receivers that start attacks while the list is
// walked, and direct hits.
#include <gtest/gtest.h>

#include <memory>

#include "engine/online/packet_manager.h"
#include "game/actor/actor_hit_ops.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/hit_actor_ops.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

using HitTest = AttackFixture;

// A hit starting an attack of attacker in slot 0 at position.
std::int32_t strike(Fighter* attacker, float radius, std::uint32_t serial = 7, float flatRatio = 0.0f) {
  // The return value is the pool id of the attack's shape, or a negative number if the attack
  // didn't start. A flatRatio of 0 sets no vertical window.
  AttackRequest r = AttackFixture::requestOf(*attacker, 0, radius, serial);
  r.flatRatio = flatRatio;
  return attacker->getAttackSet().startAttack(r, true);
}

TEST_F(HitTest, AnAttackHitsATargetOnceThroughTwoOfItsShapes) {
  // At height 1 the attack of radius 1 overlaps both bodies: their centres are about 0.5 away and
  // each has radius 0.5, so contact reaches out to 1.5.
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  Fighter* enemy = fighter("ENEMY", 1, ActorBase::kCategoryEnemy, Vector4{0.5f, 0.0f, 0.0f, 0.0f});
  enemy->addBody(0.5f, 1.0f, "A");
  enemy->addBody(0.5f, 1.2f, "B");
  ASSERT_GE(strike(hero, 1.0f), 0);
  // The order start, physics, checkHits holds throughout these tests: the world has to step with
  // the new shapes in place before their overlaps can be walked.
  physics();
  hero->getAttackSet().list().checkHits();
  ASSERT_EQ(enemy->taken.size(), 1u);
  const HitInfo& hit = enemy->taken[0];
  EXPECT_EQ(hit.attacker, hero);
  EXPECT_EQ(hit.target, enemy);
  EXPECT_EQ(hit.shot, nullptr);
  EXPECT_EQ(hit.reactionId, kHit);
  EXPECT_EQ(hit.hitSerial, 7u);
  // An actor is identified by its name hash, here and in the hit records, so two actors of one
  // name would count as the same.
  EXPECT_EQ(hit.attackerId, static_cast<std::int32_t>(hero->getNameHash()));
  EXPECT_EQ(enemy->reactions[0], kHit);
  ASSERT_EQ(hero->landed.size(), 1u);
  EXPECT_EQ(hero->landed[0], kHit);
  // A record is found by target, serial and attacker together. It is what makes the second body,
  // and later attacks with serial 7, pass without a hit.
  EXPECT_TRUE(CollisionShapePool::hasHitRecord(static_cast<std::int32_t>(enemy->getNameHash()), 7,
                                               static_cast<std::int32_t>(hero->getNameHash())));

  // The next frames, and another attack of the same serial: no more hits;
  // a fresh serial hits again. An airborne target gets the other reaction.
  physics();
  hero->getAttackSet().list().checkHits();
  strike(hero, 1.0f, 7);
  physics();
  hero->getAttackSet().list().checkHits();
  EXPECT_EQ(enemy->taken.size(), 1u);
  enemy->addActorFlags(0x1);  // airborne
  // Serial 8 has no record yet, so the same pair can meet again, this time with the airborne flag
  // choosing the reaction.
  strike(hero, 1.0f, 8);
  physics();
  hero->getAttackSet().list().checkHits();
  ASSERT_EQ(enemy->taken.size(), 2u);
  EXPECT_EQ(enemy->reactions[1], kHitAir);

  // The attacker's own camp and an inactive target are passed over.
  Fighter* ally = fighter("ALLY", 0, ActorBase::kCategoryHero, Vector4{0.0f, 0.0f, 0.5f, 0.0f});
  // The ally is well within reach and shares group 0 with the hero, so only the camp rule can
  // spare it.
  ally->addBody(0.5f, 1.0f);
  enemy->setActive(false);
  // Serial 9 is fresh, so no earlier record hides the enemy: being inactive is the reason it is
  // passed over.
  strike(hero, 1.0f, 9);
  physics();
  hero->getAttackSet().list().checkHits();
  EXPECT_TRUE(ally->taken.empty());
  EXPECT_EQ(enemy->taken.size(), 2u);
}

TEST_F(HitTest, AFlatAttackReachesOnlyItsWindowAboveAndBelow) {
  // The miss comes first on purpose of the key: both passes use the same two names and serial 11,
  // so a hit recorded in one pass could decide the result of the next.
  for (float lift : {1.6f, 1.4f}) {
    Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
    Fighter* enemy = fighter("ENEMY", 1, ActorBase::kCategoryEnemy, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
    enemy->addBody(0.5f, lift);
    // The window is radius 2 x ratio 0.5 = 1 above and below, and the body's radius of 0.5 extends
    // the reach to 1.5. A body at 1.4 is hit, one at 1.6 isn't, although the full radius of 2
    // would overlap both.
    strike(hero, 2.0f, 11, 0.5f);
    physics();
    hero->getAttackSet().list().checkHits();
    EXPECT_EQ(enemy->taken.size(), lift < 1.5f ? 1u : 0u) << lift;
    // The attacks and the body go before their actors, and both actors go before the next pass
    // creates new ones under the same names.
    hero->getAttackSet().clear();
    enemy->dropBody();
    hero->destroyNow();
    enemy->destroyNow();
  }
}

TEST_F(HitTest, ASingleHitAttackEndsAtItsFirstTarget) {
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  std::vector<Fighter*> enemies;
  for (int i = 0; i < 3; ++i) {
    const char* names[] = {"E0", "E1", "E2"};
    // The enemies stand at x 0, 0.3 and 0.6, all within the reach of 1 + 0.5, so each of them
    // could be the first target.
    enemies.push_back(fighter(names[i], 1, ActorBase::kCategoryEnemy, Vector4{0.3f * static_cast<float>(i), 0.0f, 0.0f, 0.0f}));
    enemies.back()->addBody(0.5f);
  }
  const std::int32_t id = strike(hero, 1.0f);
  // strike has no parameter for this, so it is set on the list entry itself, before the walk that
  // reads it.
  hero->getAttackSet().list().at(0).singleHit = 1;
  physics();
  hero->getAttackSet().list().checkHits();
  std::size_t hits = 0;
  // Which enemy is met first isn't fixed, so only the sum over all three is checked.
  for (Fighter* e : enemies) hits += e->taken.size();
  EXPECT_EQ(hits, 1u);
  EXPECT_EQ(hero->getAttackSet().list().count(), 0u);  // purged in the same call
  // Ending the attack also gives its shape back to the pool.
  EXPECT_FALSE(CollisionShapePool::getInstance()->shape(id).inUse);
}

TEST_F(HitTest, GadgetsAndDecoysTakeTheirOwnPaths) {
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  Fighter* gadget = fighter("GADGET", 1, ActorBase::kCategoryGadget, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  gadget->addBody(0.5f);
  AttackRequest r = requestOf(*hero, 0, 1.0f, 41);
  // Values other than 0, so that the checks below can tell a field that was passed on from one
  // that was cleared.
  r.hitInt1 = 5;
  r.hitFloat5 = 2.0f;
  hero->getAttackSet().startAttack(r, true);
  physics();
  hero->getAttackSet().list().checkHits();
  ASSERT_EQ(gadget->taken.size(), 1u);
  // The gadget gets a reduced hit: serial 41 and the 2.0 set above both arrive as 0, and neither
  // the attacker's id nor the shape's name is filled in.
  EXPECT_EQ(gadget->taken[0].hitSerial, 0u);
  EXPECT_EQ(gadget->taken[0].attackerId, 0);
  EXPECT_FLOAT_EQ(gadget->taken[0].hitFloat5, 0.0f);
  EXPECT_EQ(gadget->taken[0].shapeNameId, 0u);
  // The attacker hears of it through the gadget callback, and the ordinary one stays silent.
  ASSERT_EQ(hero->gadgetLanded.size(), 1u);
  EXPECT_TRUE(hero->landed.empty());
  // Takes the gadget out of the world, so that the next attack meets the decoy alone.
  gadget->dropBody();

  Fighter* decoy = fighter("DECOY", 1, ActorBase::kCategoryDecoy, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  decoy->addBody(0.5f);
  // The request is reused with a new serial, and its hitInt1 is still 5.
  r.hitSerial = 42;
  r.attackFlags = 0x10;
  hero->getAttackSet().startAttack(r, true);
  physics();
  hero->getAttackSet().list().checkHits();
  ASSERT_EQ(decoy->taken.size(), 1u);
  // Unlike the gadget, the decoy receives hitInt1 as sent, while the flag 0x10 is cleared from its
  // copy.
  EXPECT_EQ(decoy->taken[0].attackFlags, 0u);
  EXPECT_EQ(decoy->taken[0].hitInt1, 5);
  EXPECT_EQ(hero->decoyLanded.size(), 1u);
  EXPECT_EQ(hero->getAttackSet().list().at(0).hitInt1, 0);  // later hits carry 0
}

TEST_F(HitTest, ReceiversMayStartAttacksWhileTheListIsWalked) {
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  Fighter* enemy = fighter("ENEMY", 1, ActorBase::kCategoryEnemy, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  enemy->addBody(0.5f);
  Fighter* other = fighter("OTHER", 1, ActorBase::kCategoryEnemy, Vector4{-0.2f, 0.0f, 0.0f, 0.0f});
  other->addBody(0.5f);
  // Each hit makes the attacker start twenty attacks in its other slots
  // (the list grows and moves under the walk, replaced ones are marked).
  enemy->onTaken = [hero](const HitInfo&) {
    // 1 + i % 15 runs through slots 2 to 15, then 1, then 2 to 6 again, so five attacks replace
    // ones started moments before. Slot 0 is left out because it holds the attack being walked. A
    // reference into the list held across this callback could dangle once the list grows.
    for (int i = 1; i <= 20; ++i) {
      AttackRequest r = AttackFixture::requestOf(*hero, 1 + i % 15, 0.5f, 100 + static_cast<std::uint32_t>(i));
      hero->getAttackSet().startAttack(r, true);
    }
  };
  // The second target repeats the same twenty starts, now into slots that are all taken.
  other->onTaken = enemy->onTaken;
  strike(hero, 1.0f);
  physics();
  hero->getAttackSet().list().checkHits();
  // The new attacks have fresh serials and, with radius 0.5, reach both targets as well. One hit
  // each shows that they don't strike during the walk that started them.
  EXPECT_EQ(enemy->taken.size(), 1u);
  EXPECT_EQ(other->taken.size(), 1u);
  // Fifteen refilled slots plus the attack in slot 0 make 16.
  EXPECT_GE(hero->getAttackSet().list().count(), 16u);
}

// The actor framework's operations, with a shot's launcher.
class ShotOps final : public HitActorOps {
public:
  // The base is held by reference and must outlive this object. Everything is passed on to it
  // except the four questions about shots, which are answered here.
  explicit ShotOps(const HitActorOps& base) : base_(base) {}
  std::uint32_t nameId(const ActorBase& a) const override { return base_.nameId(a); }
  std::uint32_t serial(const ActorBase& a) const override { return base_.serial(a); }
  std::int32_t category(const ActorBase& a) const override { return base_.category(a); }
  std::uint32_t flagWord(const ActorBase& a, std::int32_t w) const override { return base_.flagWord(a, w); }
  std::int32_t kindId(const ActorBase& a) const override { return base_.kindId(a); }
  ovn::WeakHandle selfHandle(const ActorBase& a) const override { return base_.selfHandle(a); }
  Vector4 position(const ActorBase& a) const override { return base_.position(a); }
  Vector4 rotation(const ActorBase& a) const override { return base_.rotation(a); }
  std::int32_t actionMode(const ActorBase& a) const override { return base_.actionMode(a); }
  bool isNetworkDriven(const ActorBase& a) const override { return base_.isNetworkDriven(a); }
  bool isNetworkLocal(const ActorBase& a) const override { return base_.isNetworkLocal(a); }
  bool isUpdateStopped(const ActorBase& a) const override { return base_.isUpdateStopped(a); }
  bool isInvincible(const ActorBase& a) const override { return base_.isInvincible(a); }
  std::int32_t playerIndex(const ActorBase& a) const override { return base_.playerIndex(a); }
  bool isPlayer(const ActorBase& a) const override { return base_.isPlayer(a); }
  std::int32_t group(const ActorBase& a) const override { return base_.group(a); }
  std::int32_t group2(const ActorBase& a) const override { return base_.group2(a); }
  std::uint8_t hitLock(const ActorBase& a) const override { return base_.hitLock(a); }
  std::int32_t netIndex(const ActorBase& a) const override { return base_.netIndex(a); }
  ActorBase* actorOfNetIndex(std::int32_t i) const override { return base_.actorOfNetIndex(i); }
  std::int32_t drivingMember(std::int32_t i) const override { return base_.drivingMember(i); }
  AttackSet* attackSetOf(ActorBase& a) const override { return base_.attackSetOf(a); }
  AnimatedModel* findNode(ActorBase& a, std::int32_t p, std::uint32_t n, std::int32_t& i) const override {
    return base_.findNode(a, p, n, i);
  }
  std::int32_t attackAlignment(ActorBase& a) const override { return base_.attackAlignment(a); }
  // Only the one registered shot has a launcher. While shot_ is null the comparison can't match,
  // so the answer is null.
  ActorBase* shotLauncher(const ActorBase& shot) const override { return &shot == shot_ ? launcher_ : nullptr; }
  ActorBase* shotSecondActor(const ActorBase&) const override { return nullptr; }
  std::uint32_t shotFlags(const ActorBase&) const override { return 0; }
  std::int32_t shotHitPhase(const ActorBase&) const override { return 0; }
  bool canAttack(ActorBase& a, ActorBase& t, std::uint32_t f, std::int32_t id) const override {
    return base_.canAttack(a, t, f, id);
  }
  bool onHit(ActorBase& a, const DamageInfo& d, HitResult& r) const override { return base_.onHit(a, d, r); }
  void onDamage(ActorBase& a, const HitInfo& h, HitResult& r) const override { base_.onDamage(a, h, r); }
  bool onHitCheck(ActorBase& a, const DamageInfo& d, HitResult& r) const override { return base_.onHitCheck(a, d, r); }
  bool onImpact(ActorBase& a, const DamageInfo& d, HitResult& r) const override { return base_.onImpact(a, d, r); }
  std::int32_t typeCode(const ActorBase& a) const override { return base_.typeCode(a); }
  bool isLightNpc(const ActorBase& a) const override { return base_.isLightNpc(a); }
  float gravity(const ActorBase& a) const override { return base_.gravity(a); }
  std::uint32_t taskFlags(const ActorBase& a) const override { return base_.taskFlags(a); }
  void setAirborne(ActorBase& a, bool on) const override { base_.setAirborne(a, on); }
  void onLanded(ActorBase& a) const override { base_.onLanded(a); }
  bool isFallStateBlocked(const ActorBase& a) const override { return base_.isFallStateBlocked(a); }
  void startFall(ActorBase& a) const override { base_.startFall(a); }

  // Neither pointer is owned. Both are set after installation, once the fighters exist.
  const ActorBase* shot_ = nullptr;
  ActorBase* launcher_ = nullptr;

private:
  const HitActorOps& base_;
};

TEST_F(HitTest, AShotNeverHitsItsLauncherUnlessTheLauncherAllowsIt) {
  ShotOps ops(actorHitOps());
  // The installed pointer refers to a local object, so the standard operations have to be put back
  // before this test returns.
  HitActorOps::install(&ops);
  Fighter* launcher = fighter("LAUNCHER", 1, ActorBase::kCategoryEnemy, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  launcher->addBody(0.5f);
  // The shot is in group 0 and the launcher in group 1, so the camp rule doesn't protect the
  // launcher: only its being the launcher does.
  Fighter* shot = fighter("SHOT", 0, ActorBase::kCategoryShot, Vector4{});
  shot->setClassBits(ActorBase::kClassShot);
  ops.shot_ = shot;
  ops.launcher_ = launcher;
  strike(shot, 1.0f, 21);
  physics();
  shot->getAttackSet().list().checkHits();
  EXPECT_TRUE(launcher->taken.empty());

  // The added bit is what lets the shot hit its own launcher; the other class bits are kept.
  launcher->setClassBits(launcher->getClassBits() | ActorBase::kClassDecoy);  // 0x100
  shot->getAttackSet().clear();
  // A new serial keeps this attack apart from the first one in the hit records.
  strike(shot, 1.0f, 22);
  physics();
  shot->getAttackSet().list().checkHits();
  ASSERT_EQ(launcher->taken.size(), 1u);
  // The launcher counts as the attacker of its shot's hit and is the target too, while the shot is
  // named in a field of its own.
  EXPECT_EQ(launcher->taken[0].shot, shot);
  EXPECT_EQ(launcher->taken[0].attacker, launcher);
  EXPECT_EQ(shot->landed.size(), 1u);     // the shot is told
  EXPECT_EQ(launcher->landed.size(), 1u);  // and its launcher
  HitActorOps::install(&actorHitOps());
}

TEST_F(HitTest, ADirectHitTakesTheCharacterPathWithoutRecords) {
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  // The enemy is 5 away and has no body, and physics never steps, so no overlap could produce
  // these hits.
  Fighter* enemy = fighter("ENEMY", 1, ActorBase::kCategoryEnemy, Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  HitInfo hit;
  hit.target = enemy;
  hit.reactionId = kHit;
  hit.hitSerial = 3;
  hit.hitFloat4 = 12.5f;
  hero->getAttackSet().list().directHit(hit);
  // The same serial a second time still lands, because direct hits neither read nor leave a hit
  // record.
  hero->getAttackSet().list().directHit(hit);
  ASSERT_EQ(enemy->taken.size(), 2u);
  // The request named no attacker: the list fills in the character it belongs to.
  EXPECT_EQ(enemy->taken[0].attacker, hero);
  EXPECT_FLOAT_EQ(enemy->taken[0].hitFloat4, 12.5f);
  EXPECT_EQ(hero->landed.size(), 2u);
}

class NetworkHitTest : public AttackFixture {
protected:
  void TearDown() override {
    // The actors are torn down while the network objects still exist; those then go in the reverse
    // order of their creation in online().
    AttackFixture::TearDown();
    // session_ is set only by online(), so a test that never went online skips this part.
    if (session_) {
      EventPacketManager::destroyInstance();
      session_.reset();
      ovn::PacketManager::destroyInstance();
    }
  }
  void online() {
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    NetTask::create(root_)->setSessionFlag(true);
  }
  // Being network-driven takes the synced flag as well as the network controller. The packet test
  // later removes the flag alone to make the character locally driven.
  static void driveRemotely(Fighter* f, std::int32_t netIndex) {
    f->setNetIndices(netIndex, 0);
    f->addActorFlags(ActorBase::kActorNetworkSynced);
    f->addController(new ("ControllerBase") ControllerBase(f, CON_NETWORK));
    f->changeController(CON_NETWORK);
  }
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

TEST_F(NetworkHitTest, ATargetDrivenByAPeerIsToldByPacket21AndAppliesItOnce) {
  online();
  Fighter* hero = fighter("HERO", 0, ActorBase::kCategoryHero, Vector4{});
  hero->setNetIndices(0, 0);
  hero->addActorFlags(ActorBase::kActorNetworkSynced);
  ASSERT_TRUE(hero->isNetworkLocal());
  // Both fighters are of the hero category, but their groups differ, so they can hit each other.
  Fighter* remote = fighter("REMOTE", 1, ActorBase::kCategoryHero, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  driveRemotely(remote, 1);
  ASSERT_TRUE(remote->isNetworkDriven());
  remote->addBody(0.5f);
  strike(hero, 1.0f, 31);
  physics();
  hero->getAttackSet().list().checkHits();
  // The sender applies nothing itself: neither the target nor the attacker hears of the hit here,
  // and the packet is the only result.
  EXPECT_TRUE(remote->taken.empty());
  EXPECT_TRUE(hero->landed.empty());
  const auto queued = ovn::test::queuedPackets();
  std::vector<std::vector<std::uint8_t>> hits;
  for (const auto& p : queued) {
    // Other event types may be queued as well, so only the attack hits are collected.
    if (p.type == kEventTypeAttackHit) hits.push_back(p.payload);
  }
  ASSERT_EQ(hits.size(), 1u);
  ASSERT_EQ(hits[0].size(), 124u);
  EXPECT_EQ(hits[0][0], 1);  // the target
  EXPECT_EQ(hits[0][1], 0);  // the attacker

  // On the member that drives the target (here: the same actors with the
  // roles turned round), the packet applies once, from the attacker's
  // member only.
  CollisionShapePool::releaseAll();  // the sender's own record of the hit
  EventPacketManager::dispatch(kEventTypeAttackHit, 1, hits[0].data(), 124);  // not the attacker's member
  EventPacketManager::dispatch(kEventTypeAttackHit, 0, hits[0].data(), 123);  // short
  EXPECT_TRUE(remote->taken.empty());
  // Without the synced flag the target is driven here, which is the condition for applying the
  // packet.
  remote->removeActorFlags(ActorBase::kActorNetworkSynced);
  ASSERT_FALSE(remote->isNetworkDriven());
  EventPacketManager::dispatch(kEventTypeAttackHit, 0, hits[0].data(), 124);
  // The same bytes again: the first one left a record for serial 31, so the repeat is dropped.
  EventPacketManager::dispatch(kEventTypeAttackHit, 0, hits[0].data(), 124);
  ASSERT_EQ(remote->taken.size(), 1u);
  EXPECT_EQ(remote->taken[0].attacker, hero);
  EXPECT_EQ(remote->taken[0].hitSerial, 31u);
  EXPECT_TRUE(remote->taken[0].attackFlags & 0x40000);
}

TEST_F(NetworkHitTest, AShotsHitOnAPeersTargetCarriesTheShotsSerialAndNamesItsLauncher) {
  online();
  ShotOps ops(actorHitOps());
  HitActorOps::install(&ops);
  // The launcher stands 5 away without a body, so it takes no part in the overlap and appears only
  // through shotLauncher.
  Fighter* launcher = fighter("LAUNCHER", 0, ActorBase::kCategoryHero, Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  launcher->setNetIndices(0, 0);
  launcher->addActorFlags(ActorBase::kActorNetworkSynced);
  Fighter* shot = fighter("SHOT", 0, ActorBase::kCategoryShot, Vector4{});
  shot->setClassBits(ActorBase::kClassShot);
  ops.shot_ = shot;
  ops.launcher_ = launcher;
  Fighter* remote = fighter("REMOTE", 1, ActorBase::kCategoryHero, Vector4{0.2f, 0.0f, 0.0f, 0.0f});
  driveRemotely(remote, 1);
  remote->addBody(0.5f);
  strike(shot, 1.0f, 41);
  physics();
  shot->getAttackSet().list().checkHits();
  // Put back as soon as the walk is over, ahead of the size check, which can leave the test early.
  HitActorOps::install(&actorHitOps());
  std::vector<std::uint8_t> packet;
  for (const auto& p : ovn::test::queuedPackets()) {
    if (p.type == kEventTypeAttackHit) packet = p.payload;
  }
  // Must stop the test on a mismatch, since bytes 92 to 95 are read below.
  ASSERT_EQ(packet.size(), 124u);
  EXPECT_EQ(packet[0], 1);  // the target
  EXPECT_EQ(packet[1], 0);  // the launcher
  std::uint32_t carried = 0;
  // Reads four bytes with the lowest first, starting from the top one at 95: 04 03 02 01 becomes
  // 0x01020304.
  for (int i = 3; i >= 0; --i) carried = carried << 8 | packet[92 + i];
  EXPECT_EQ(carried, actorHitOps().serial(*shot));
  // This is the actor's own serial, not the hit serial 41. The two actors' serials differ, so the
  // match above can only mean the shot.
  EXPECT_NE(carried, actorHitOps().serial(*launcher));
}

}  // namespace
}  // namespace vask::test

// Attacks: the shape pool and its hit records, the attack filter, refused
// attacks giving their shape back, the slots, the sweep of a still and a
// moving attack, the attack-flag keywords, and the start and end packets of
// a network-local owner.
#include "game/chara/damage/attack_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/online/packet_manager.h"
#include "game/chara/damage/attack_packets.h"
#include "game/chara/damage/hit_serial.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

using AttackTest = AttackFixture;

// Acquiring until the pool is dry pins the lending order: ids run 0, 1, 2 and so on with no gap,
// and one request beyond kShapeCount gives null instead of reusing a lent shape.
TEST_F(AttackTest, ThePoolLendsItsShapesLowestIdFirstAndTakesThemBack) {
  for (std::int32_t i = 0; i < CollisionShapePool::kShapeCount; ++i) {
    PooledShape* shape = CollisionShapePool::acquire();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shapeId, i);
  }
  EXPECT_EQ(CollisionShapePool::acquire(), nullptr);
  // With everything lent, this makes id 5 the one free shape, so the next acquire must return it.
  CollisionShapePool::release(5, false);
  CollisionShapePool::release(-1, true);  // ignored
  CollisionShapePool::release(1024, true);
  PooledShape* again = CollisionShapePool::acquire();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->shapeId, 5);
  // Null here also shows that releasing -1 and 1024 freed nothing. Had either reached a real
  // shape, a second one would be on offer now.
  EXPECT_EQ(CollisionShapePool::acquire(), nullptr);

  // The record goes in before releaseAll, which has to drop the hit records along with the loans.
  // Acquiring the full count afterwards proves that no shape stayed lent.
  CollisionShapePool::addHitRecord(1, 2, 3);
  CollisionShapePool::releaseAll();
  EXPECT_FALSE(CollisionShapePool::hasHitRecord(1, 2, 3));
  for (std::int32_t i = 0; i < CollisionShapePool::kShapeCount; ++i) ASSERT_NE(CollisionShapePool::acquire(), nullptr);
}

// Every shape lent or reached by its id since the last release of all is
// free and disabled after the next one, over rounds that reach fewer shapes
// than the one before (one of them lends only).
TEST_F(AttackTest, ReleasingAllFreesAndDisablesEveryShapeLentOrReached) {
  CollisionShapePool* pool = CollisionShapePool::getInstance();
  ASSERT_NE(pool, nullptr);
  // Returns the first id that is still in use or still waiting to be enabled, or -1 when there is
  // none. It holds the pool as a pointer to const, so the scan cannot reach shapes through a
  // non-const accessor and disturb what it checks.
  const auto released = [pool = static_cast<const CollisionShapePool*>(pool)] {
    for (std::int32_t i = 0; i < CollisionShapePool::kShapeCount; ++i) {
      const PooledShape& shape = pool->shape(i);
      if (shape.inUse || shape.phantom.pendingEnabled_) return i;
    }
    return -1;
  };
  // The rounds shrink from 40 to 3 to 1, so a release that remembers how far an earlier round got
  // must still be right for a smaller one. Each round starts from a fully free pool, so the lent
  // ids begin at 0.
  for (const std::int32_t lent : {40, 3, 1}) {
    for (std::int32_t i = 0; i < lent; ++i) {
      PooledShape* shape = CollisionShapePool::acquire();
      ASSERT_NE(shape, nullptr);
      shape->phantom.setActive(true);
    }
    // Id 0 is the lowest one lent, so the shapes still out no longer start at the bottom. In the
    // last round it was the only loan, which leaves just the shape reached by id.
    CollisionShapePool::release(0, false);  // one given back before
    if (lent != 3) {
      // Takes id 960 in the first round and 999 in the last, without acquire. Marking it in use by
      // hand means releaseAll has to find shapes that were never lent, far above the lent ones.
      PooledShape& reached = pool->shape(1000 - lent);
      reached.inUse = 1;
      reached.phantom.setActive(true);
    }
    CollisionShapePool::releaseAll();
    EXPECT_EQ(released(), -1) << lent;
  }
}

TEST_F(AttackTest, TheHitRingKeepsTheLast511DistinctTriples) {
  // Adding the same triple twice must count once. The probe with attacker 31 differs in a single
  // field, so all of the triple has to match.
  CollisionShapePool::addHitRecord(10, 20, 30);
  CollisionShapePool::addHitRecord(10, 20, 30);
  EXPECT_EQ(CollisionShapePool::getInstance()->recordCount(), 1);
  EXPECT_TRUE(CollisionShapePool::hasHitRecord(10, 20, 30));
  EXPECT_FALSE(CollisionShapePool::hasHitRecord(10, 20, 31));
  // Adds 599 more triples, for 600 distinct ones with offsets 0 to 599. The window keeps 511, so
  // the oldest 600 - 511 = 89 are gone: offsets 0 to 88 are unknown and 89 to 599 are still found.
  for (std::uint32_t i = 1; i < 600; ++i) CollisionShapePool::addHitRecord(10, 20 + i, 30);
  EXPECT_EQ(CollisionShapePool::getInstance()->recordCount(), 511);
  for (std::uint32_t i = 0; i < 89; ++i) EXPECT_FALSE(CollisionShapePool::hasHitRecord(10, 20 + i, 30)) << i;
  for (std::uint32_t i = 89; i < 600; ++i) EXPECT_TRUE(CollisionShapePool::hasHitRecord(10, 20 + i, 30)) << i;
}

// Triples drawn from a small space repeat, collide in the pool's hash and
// leave the window many times over: after every add the pool answers as a
// plain walk over the last 511 distinct records does.
TEST_F(AttackTest, TheHitRingAnswersAsAWalkOfItsLastRecordsThroughManyWraps) {
  struct Triple {
    std::int32_t target;
    std::uint32_t serial;
    std::int32_t attacker;
    bool operator==(const Triple&) const = default;
  };
  // The reference model: a plain ring in which next is the slot to write and count is how many
  // records behind it are valid. Masking with kRecordRing - 1 wraps an index correctly only while
  // the ring size is a power of two.
  std::vector<Triple> ring(CollisionShapePool::kRecordRing);
  std::int32_t next = 0;
  std::int32_t count = 0;
  const auto known = [&](const Triple& t) {
    // Walks from the newest record backwards over count entries. When next is 0 the walk starts at
    // -1, which the mask turns into the last slot of the ring.
    for (std::int32_t n = 0, i = next - 1; n < count; ++n, --i) {
      if (ring[static_cast<std::size_t>(i & (CollisionShapePool::kRecordRing - 1))] == t) return true;
    }
    return false;
  };
  // The seed is fixed, so the sequence is the same on each run and a failing step can be
  // reproduced. The multiplication wraps in unsigned arithmetic, which is well defined.
  std::uint32_t seed = 12345;
  const auto draw = [&] {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t v = seed >> 8;
    // Targets span 0 to 22, serials 0 to 40 and attackers 0 to 2, which allows 23 * 41 * 3 = 2829
    // triples. That is more than the window holds, so triples drop out, yet few enough that they
    // come back.
    return Triple{static_cast<std::int32_t>(v % 23), (v >> 5) % 41, static_cast<std::int32_t>((v >> 11) % 3)};
  };
  for (std::int32_t step = 0; step < 6000; ++step) {
    const Triple t = draw();
    // A triple still inside the window is not written again, so a repeat does not renew its age
    // and it leaves at its original turn. The pool must do the same, or its answers drift from the
    // model's.
    if (!known(t)) {
      ring[static_cast<std::size_t>(next)] = t;
      next = (next + 1) & (CollisionShapePool::kRecordRing - 1);
      // Stops at kRecordsSearched. From then on each new triple pushes the oldest one out of the
      // searched window while next keeps going round.
      if (count < CollisionShapePool::kRecordsSearched) ++count;
    }
    CollisionShapePool::addHitRecord(t.target, t.serial, t.attacker);
    ASSERT_EQ(CollisionShapePool::getInstance()->recordCount(), count);
    // The four probes are fresh draws, so they hit both known and unknown triples. They advance
    // the same seed, so changing their number changes the triples added later as well.
    for (std::int32_t probe = 0; probe < 4; ++probe) {
      const Triple q = draw();
      ASSERT_EQ(CollisionShapePool::hasHitRecord(q.target, q.serial, q.attacker), known(q)) << step;
    }
  }
  CollisionShapePool::releaseAll();
  EXPECT_FALSE(CollisionShapePool::hasHitRecord(ring[0].target, ring[0].serial, ring[0].attacker));
}

// A plain increment would turn 0xFFFFFFFF into 0. The successor is 1 instead, so the wrap skips
// zero.
TEST_F(AttackTest, HitSerialsNeverGiveZero) {
  EXPECT_EQ(followingHitSerial(1), 2u);
  EXPECT_EQ(followingHitSerial(0xFFFFFFFEu), 0xFFFFFFFFu);
  EXPECT_EQ(followingHitSerial(0xFFFFFFFFu), 1u);
}

TEST_F(AttackTest, TheFilterComesFromTheCampAndHitMask) {
  // Camps 1 and 0 give groups 32 and 16, while camp 3 gives no group at all. A nonzero second
  // argument replaces the group taken from the camp, as 0x2000 does below.
  EXPECT_EQ(attackGroupOf(1, 0), 32u);
  EXPECT_EQ(attackMaskOf(0x3, 0), 0x580u);
  EXPECT_EQ(attackGroupOf(0, 0), 16u);
  EXPECT_EQ(attackGroupOf(3, 0), 0u);
  EXPECT_EQ(attackGroupOf(1, 0x2000), 0x2000u);
  // Compared with 0x580 above, a second argument of 1 replaces the 0x180 part and leaves 0x400 in
  // place, giving 0x401.
  EXPECT_EQ(attackMaskOf(0x3, 0x1), 0x401u);

  // The same values must reach the phantom of a running attack: a fighter of camp 1 with hit mask
  // 3 gives group 32 and mask 0x580. The id from startAttack is also the id of the pooled shape.
  Fighter* f = fighter("F", 1, ActorBase::kCategoryEnemy, Vector4{});
  AttackRequest r = requestOf(*f, 0, 0.5f);
  r.hitMask = 0x3;
  const std::int32_t id = f->getAttackSet().startAttack(r, true);
  ASSERT_GE(id, 0);
  const PooledShape& shape = CollisionShapePool::getInstance()->shape(id);
  EXPECT_EQ(shape.phantom.group_, 32u);
  EXPECT_EQ(shape.phantom.mask_, 0x580u);
  EXPECT_EQ(shape.phantom.owner_, &f->getAttackOwner());
  EXPECT_EQ(f->getAttackSet().list().at(0).attackerId, static_cast<std::int32_t>(f->getNameHash()));
}

TEST_F(AttackTest, AnUnknownReactionIsRefusedAndItsShapeGoesBack) {
  Fighter* f = fighter("F", 0, ActorBase::kCategoryHero, Vector4{});
  AttackRequest r = requestOf(*f, 1, 0.5f);
  r.reactionId = ovn::crc32String("NO_SUCH_REACTION");
  EXPECT_EQ(f->getAttackSet().startAttack(r, true), -1);
  EXPECT_EQ(f->getAttackSet().slot(1).attackId, -1);
  EXPECT_EQ(f->getAttackSet().list().count(), 0u);
  // The pool lends the lowest free id first, so getting 0 proves that the refused attack gave its
  // shape back. Had it kept the shape, this would be 1.
  PooledShape* next = CollisionShapePool::acquire();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->shapeId, 0);

  // Without the reaction data every attack is refused.
  reactions_.reset();
  EXPECT_EQ(f->getAttackSet().startAttack(requestOf(*f, 1, 0.5f), true), -1);
}

TEST_F(AttackTest, SlotsStartReplaceAndEndTheirAttacks) {
  Fighter* f = fighter("F", 0, ActorBase::kCategoryHero, Vector4{});
  AttackSet& set = f->getAttackSet();
  // Valid slots run from 0 to 15, so the values just outside on either side are refused with -1.
  EXPECT_EQ(set.startAttack(requestOf(*f, -1, 0.5f), true), -1);
  EXPECT_EQ(set.startAttack(requestOf(*f, 16, 0.5f), true), -1);

  const std::int32_t first = set.startAttack(requestOf(*f, 3, 0.5f), true);
  ASSERT_GE(first, 0);
  // The second argument is the time step, which adds up in the slot's elapsed time. Giving it a
  // nonzero value first lets the restart below show that elapsed goes back to zero.
  set.update(f->getPosition(), 0.25f, 0.0f);
  EXPECT_FLOAT_EQ(set.slot(3).elapsed, 0.25f);
  // Starting in an occupied slot ends the attack that was there. The new id differs because the
  // old shape has not been returned yet.
  const std::int32_t second = set.startAttack(requestOf(*f, 3, 0.5f), true);
  EXPECT_NE(second, first);
  EXPECT_FALSE(set.hasAttack(first));
  EXPECT_TRUE(set.hasAttack(second));
  EXPECT_FLOAT_EQ(set.slot(3).elapsed, 0.0f);
  EXPECT_EQ(set.list().count(), 2u);  // the replaced one waits for the purge
  set.list().purge();
  EXPECT_EQ(set.list().count(), 1u);
  EXPECT_FALSE(CollisionShapePool::getInstance()->shape(first).inUse);

  // Ending a slot outside the range does nothing, so the attack in slot 3 goes on.
  set.endAttack(16, true);
  set.endAttack(-1, true);
  EXPECT_TRUE(set.hasAttack(second));
  set.endAttack(3, false);
  EXPECT_FALSE(set.hasAttack(second));
  EXPECT_EQ(set.slot(3).attackId, -1);

  const std::int32_t low = set.startAttack(requestOf(*f, 2, 0.5f), true);
  const std::int32_t high = set.startAttack(requestOf(*f, 12, 0.5f), true);
  // With 8 as the argument, the attack in slot 2 ends and the one in slot 12 goes on.
  set.endAll(8);
  EXPECT_FALSE(set.hasAttack(low));
  EXPECT_TRUE(set.hasAttack(high));
  set.resetSlots(0);  // forgets the slot, the attack stays
  EXPECT_EQ(set.slot(12).attackId, -1);
  EXPECT_TRUE(set.hasAttack(high));
  // The attack from slot 12 no longer has a slot that names it, so clear has to work from the list
  // to end it and free its shape.
  set.clear();
  EXPECT_EQ(set.list().count(), 0u);
  EXPECT_FALSE(CollisionShapePool::getInstance()->shape(high).inUse);
}

TEST_F(AttackTest, AStillAttackIsASphereAndAMovingOneACapsuleAlongItsPath) {
  Fighter* f = fighter("F", 0, ActorBase::kCategoryHero, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  AttackSet& set = f->getAttackSet();
  const std::int32_t id = set.startAttack(requestOf(*f, 0, 0.5f), true);
  ASSERT_GE(id, 0);
  PooledShape& shape = CollisionShapePool::getInstance()->shape(id);
  // The position is the one the attack started at, so the path has no length. The height stays at
  // a minimum of 0.001, which makes the capsule practically a sphere.
  set.update(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, 0.1f, 0.0f);
  EXPECT_NEAR(shape.capsule.getHeight(), 0.001f, 1e-6f);
  EXPECT_NEAR(shape.capsule.getRadius(), 0.5f, 1e-6f);

  // Moving from y 0 to y 2 gives a capsule of height 2 centred on the middle of the path, at y 1.
  set.update(Vector4{1.0f, 2.0f, 0.0f, 0.0f}, 0.1f, 0.0f);
  EXPECT_NEAR(shape.capsule.getHeight(), 2.0f, 1e-5f);
  Vector4 centre;
  shape.phantom.getPosition(centre);
  EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 1.0f, 1e-5f);
  // The capsule's long axis lies along the path.
  ovn::math::Matrix4 rotation;
  shape.phantom.getRotation(rotation);
  // Row 1 of the rotation is the direction of the long axis. The absolute value is taken because a
  // capsule looks the same with its axis reversed.
  EXPECT_NEAR(std::fabs(rotation.row[1].y), 1.0f, 1e-4f);

  // The path is measured from the position of the previous update, not from the start: (1, 2) to
  // (4, 2) is 3 long and lies along x.
  set.update(Vector4{4.0f, 2.0f, 0.0f, 0.0f}, 0.1f, 0.0f);
  shape.phantom.getRotation(rotation);
  EXPECT_NEAR(std::fabs(rotation.row[1].x), 1.0f, 1e-4f);
  EXPECT_NEAR(shape.capsule.getHeight(), 3.0f, 1e-5f);

  // Setting the radius also drops the stretch of the last move, so the height falls from 3 back to
  // 0.001 until the next update.
  set.list().setRadius(0.75f);
  EXPECT_NEAR(shape.capsule.getRadius(), 0.75f, 1e-6f);
  EXPECT_NEAR(shape.capsule.getHeight(), 0.001f, 1e-6f);
  EXPECT_FLOAT_EQ(set.list().lastRadius(), 0.75f);
}

TEST_F(AttackTest, AttackFlagKeywordsGoByNameId) {
  // Begins with a bit already set, to show that keywords are added to the flags and do not
  // overwrite them: the three together turn 0x1000 into 0x80001204.
  std::uint32_t flags = 0x1000;
  EXPECT_TRUE(parseAttackFlag(ovn::crc32String("GUARD_BREAK"), flags));
  EXPECT_TRUE(parseAttackFlag(ovn::crc32String("FLASH"), flags));
  EXPECT_TRUE(parseAttackFlag(ovn::crc32String("SHOT_ROTATION_SWAP_XZ"), flags));
  EXPECT_EQ(flags, 0x1000u | 0x4u | 0x200u | 0x80000000u);
  // One extra letter gives a different name id, so the lookup fails and must leave the flags as
  // they were.
  EXPECT_FALSE(parseAttackFlag(ovn::crc32String("GUARD_BREAKS"), flags));
  EXPECT_EQ(flags, 0x1000u | 0x4u | 0x200u | 0x80000000u);
}

class AttackNetworkTest : public AttackFixture {
protected:
  // The base teardown runs while the session and both packet managers still exist. They then go in
  // the reverse order of online(), and a set session_ tells that online() has run.
  void TearDown() override {
    AttackFixture::TearDown();
    if (session_) {
      EventPacketManager::destroyInstance();
      session_.reset();
      ovn::PacketManager::destroyInstance();
    }
  }
  // Brings up the packet manager, the session, the event packet manager and the net task, in that
  // order. The first check is an EXPECT because a gtest ASSERT cannot be used in a function that
  // returns a value.
  NetTask* online() {
    EXPECT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    NetTask* net = NetTask::create(root_);
    net->setSessionFlag(true);
    return net;
  }
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

TEST_F(AttackNetworkTest, ANetworkLocalOwnerSendsItsStartsAndEnds) {
  online();
  Fighter* f = fighter("F", 0, ActorBase::kCategoryHero, Vector4{});
  AttackRequest r = requestOf(*f, 4, 1.25f, 99);
  f->getAttackSet().startAttack(r, true);  // not synchronised: nothing sent
  f->getAttackSet().endAttack(4, true);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  // The synced flag and the net indices together make the fighter network-local. From here on the
  // same start and end calls queue packets.
  f->addActorFlags(ActorBase::kActorNetworkSynced);
  f->setNetIndices(1, 0);
  ASSERT_TRUE(f->isNetworkLocal());
  f->getAttackSet().startAttack(r, true);
  f->getAttackSet().endAttack(4, true);
  f->getAttackSet().endAttack(4, true);  // empty slot: nothing more
  const auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].type, kEventTypeAttackStart);
  ASSERT_EQ(queued[0].payload.size(), 88u);
  EXPECT_EQ(queued[1].type, kEventTypeAttackEnd);
  ASSERT_EQ(queued[1].payload.size(), 4u);
  // The end packet carries the owner's net index, here 1, and then the slot, here 4.
  EXPECT_EQ(queued[1].payload[0], 1);
  EXPECT_EQ(queued[1].payload[1], 4);

  std::uint8_t netIndex = 0;
  AttackRequest back;
  // Reads the start packet back to check that the request survives the trip. The readers refuse a
  // wrong size, tested below with a start packet one byte short and an end packet one byte long.
  ASSERT_TRUE(readAttackStartPacket(queued[0].payload.data(), 88, netIndex, back));
  EXPECT_EQ(netIndex, 1);
  EXPECT_EQ(back.slot, 4);
  EXPECT_FLOAT_EQ(back.radius, 1.25f);
  EXPECT_EQ(back.reactionId, kHit);
  EXPECT_EQ(back.hitSerial, 99u);
  EXPECT_EQ(back.attackerId, static_cast<std::int32_t>(f->getNameHash()));
  EXPECT_EQ(back.campIndex, 0);
  EXPECT_EQ(back.hitMask, 0x6u);
  EXPECT_FALSE(readAttackStartPacket(queued[0].payload.data(), 87, netIndex, back));
  std::int32_t slot = -1;
  EXPECT_FALSE(readAttackEndPacket(queued[1].payload.data(), 5, netIndex, slot));
}

TEST_F(AttackNetworkTest, ThePeersCopyStartsAndEndsOnlyFromItsDrivingMember) {
  online();
  Fighter* copy = fighter("COPY", 0, ActorBase::kCategoryHero, Vector4{});
  copy->setNetIndices(1, 0);
  copy->addActorFlags(ActorBase::kActorNetworkSynced);
  // The network controller is what makes this fighter a copy driven by a peer, unlike the
  // network-local owner in the test before.
  copy->addController(new ("ControllerBase") ControllerBase(copy, CON_NETWORK));
  copy->changeController(CON_NETWORK);
  ASSERT_TRUE(copy->isNetworkDriven());
  AttackRequest r = requestOf(*copy, 2, 0.5f);
  r.attackerId = static_cast<std::int32_t>(copy->getNameHash());
  std::uint8_t packet[kAttackStartPacketSize];
  writeAttackStartPacket(packet, 1, r);
  // The copy's net index is 1, so member 1 drives it. The refused packets come before the good
  // one, so an empty slot 2 after each shows that it had no effect.
  EventPacketManager::dispatch(kEventTypeAttackStart, 2, packet, sizeof(packet));  // member 2 does not drive it
  EXPECT_EQ(copy->getAttackSet().slot(2).attackId, -1);
  EventPacketManager::dispatch(kEventTypeAttackStart, 1, packet, sizeof(packet) - 1);  // short
  EXPECT_EQ(copy->getAttackSet().slot(2).attackId, -1);
  EventPacketManager::dispatch(kEventTypeAttackStart, 1, packet, sizeof(packet));
  EXPECT_GE(copy->getAttackSet().slot(2).attackId, 0);

  std::uint8_t end[kAttackEndPacketSize];
  // Names the copy by net index 1 and the attack by slot 2, which must be empty again afterwards.
  writeAttackEndPacket(end, 1, 2);
  EventPacketManager::dispatch(kEventTypeAttackEnd, 1, end, sizeof(end));
  EXPECT_EQ(copy->getAttackSet().slot(2).attackId, -1);
}

}  // namespace
}  // namespace vask::test

// What an actor shares with others: held actors and their clearing packet,
// the status sync's tests, the sync transform, network indices, the player
// actor of the game task, the target record and the camera unit.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/camera/target_point.h"
#include "game/camera/camera_unit_kinds.h"
#include "game/net/enemy_event_header.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/actor_sync_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::ActorFixture;
using test::RecordingActor;

// Sets up the online services but leaves the session flag off. A test starts offline, where sends
// leave the queue empty, and goes online with net_->setSessionFlag(true).
class ActorNetworkTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    net_ = NetTask::create(root_);
  }
  // The base tear-down comes first, while the packet managers and the session still exist. The
  // packet manager was created before the others here and is destroyed last.
  void TearDown() override {
    ActorFixture::TearDown();
    EventPacketManager::destroyInstance();
    session_.reset();
    ovn::PacketManager::destroyInstance();
  }

  std::unique_ptr<ovn::test::MatchingStub> session_;
  // Created under root_ and not deleted here.
  NetTask* net_ = nullptr;
};

TEST_F(ActorNetworkTest, HeldActorsAreKeptOnceAndClearedWithAPacketOnline) {
  RecordingActor* actor = makeReady();
  RecordingActor* victim = make();
  // Null and a repeated actor are both dropped, so three calls leave a count of 1.
  actor->holdActor(nullptr);
  actor->holdActor(victim);
  actor->holdActor(victim);
  ASSERT_EQ(actor->getHeldActorCount(), 1u);
  EXPECT_EQ(actor->getHeldActor(0).get<ActorBase>(), victim);

  actor->clearHeldActors(true);  // offline: nothing sent
  EXPECT_EQ(actor->getHeldActorCount(), 0u);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  net_->setSessionFlag(true);
  actor->holdActor(victim);
  // The argument decides on the packet: online, false queues nothing, while the true call after it
  // queues one although no actor is held in between.
  actor->clearHeldActors(false);
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
  actor->clearHeldActors(true);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, ovn::kEventPacketKind);
  EXPECT_EQ(queued[0].type, 39);
  EXPECT_EQ(queued[0].payload, std::vector<std::uint8_t>(4, 0));

  // A network-driven actor holds nothing.
  actor->addActorFlags(ActorBase::kActorNetworkSynced);
  actor->netIndex = 1;
  // The actor takes the new controller, which is added before the switch to its kind. With the
  // synced flag and a net index alone an online actor counts as local; the active network
  // controller makes it network-driven.
  actor->addController(new ("ControllerBase") ControllerBase(actor, CON_NETWORK));
  actor->changeController(CON_NETWORK);
  ASSERT_TRUE(actor->isNetworkDriven());
  EXPECT_FALSE(actor->isNetworkLocal());
  actor->holdActor(victim);
  EXPECT_EQ(actor->getHeldActorCount(), 0u);
}

TEST_F(ActorNetworkTest, StatusSyncSendsNothingOfflineWithFlag0x10OrWithoutAStatus) {
  RecordingActor* actor = makeReady();
  actor->addActorFlags(ActorBase::kActorNetworkSynced);
  actor->netIndex = 1;
  actor->sendStatusSync(1.0f, 0);  // offline
  net_->setSessionFlag(true);
  // Rules out a non-local actor as the reason for the silence of the calls below.
  ASSERT_TRUE(actor->isNetworkLocal());
  actor->sendStatusSync(1.0f, 0x10);
  actor->sendStatusSync(1.0f, 0);     // no status object
  actor->sendStatusSync(1.0f, 0x8);   // not network-driven
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
}

// The test never calls sendStatusSync itself: applyDamage on the status leads to the owner's sync,
// which queues the packet.
TEST_F(ActorNetworkTest, StatusSyncSendsTheStatusAsEventPacket23) {
  RecordingActor* actor = makeReady();
  CharaStatus status(actor);
  status.setMaxHp(200.0f);
  // Comes after setMaxHp so that the hit meets a full 200 hp.
  status.reset();
  actor->status = &status;
  actor->addActorFlags(ActorBase::kActorNetworkSynced | ActorBase::kActorDefeated);
  actor->netIndex = 1;
  net_->setSessionFlag(true);
  // The status reports each hit through its owner's sync.
  status.setHoldAtOne(true);
  // A lethal 500 against 200 hp would defeat the actor, but holding at one stops the loss at 199
  // and leaves hp 1, hence kAlive.
  EXPECT_EQ(status.applyDamage(500.0f, CharaStatus::kHitLethal), CharaStatus::kAlive);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, ovn::kEventPacketKind);
  EXPECT_EQ(queued[0].type, 23);
  // Sixteen bytes: four single bytes, then three 32-bit floats, low byte first. For example 200.0f
  // is 0x43480000 and is stored as 00 00 48 43.
  const std::vector<std::uint8_t> expected = {1,    1,    0, 0,  // net index, defeated, two zero bytes
                                              0,    0,    0x80, 0x3F,  // hp 1
                                              0,    0,    0x48, 0x43,  // maximum 200
                                              0,    0,    0x47, 0x43};  // value 199 (old - 1)
  EXPECT_EQ(queued[0].payload, expected);
}

TEST_F(ActorNetworkTest, ASynchronisedEffectStopIsSentOnlineAsOneTimePacket3) {
  // The fixture does not create this manager, so the test creates it before the first stop and
  // destroys it at the end.
  OnetimePacketManager::createInstance();
  RecordingActor* actor = makeReady();
  actor->netIndex = 1;
  actor->stopEffectSynced(272, true);  // offline: a local stop only
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
  net_->setSessionFlag(true);
  actor->stopEffectSynced(272, true);
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NE(queued[0].kind, ovn::kEventPacketKind);
  EXPECT_EQ(queued[0].type, 3);
  // The size must hold before the payload is sliced from its second byte on.
  ASSERT_EQ(queued[0].payload.size(), 8u);
  // The last four bytes are the effect number, low byte first: 272 is 0x110, so 10 01 00 00. The
  // first byte is left out of the comparison.
  EXPECT_EQ(std::vector<std::uint8_t>(queued[0].payload.begin() + 1, queued[0].payload.end()),
            (std::vector<std::uint8_t>{1, 0, 0, 0x10, 0x01, 0, 0}));
  actor->netIndex = -1;  // no net index: nothing more sent
  actor->stopEffectSynced(272, false);
  // Reading the queue does not empty it, so the count of 1 is still the earlier packet.
  EXPECT_EQ(ovn::test::queuedPackets().size(), 1u);
  OnetimePacketManager::destroyInstance();
}

TEST_F(ActorNetworkTest, SyncTransformRoundTripsAndRefusesValuesThatAreNotFinite) {
  RecordingActor* actor = make();
  actor->warpTo(Vector4{1, 2, 3, 0});
  actor->setRotation(Vector4{0.1f, 0.2f, 0.3f, 0});
  // writeSyncTransform gets a bare pointer without a length, so the buffer has to hold the full
  // kSyncTransformSize.
  std::vector<std::uint8_t> record(ActorBase::kSyncTransformSize);
  actor->writeSyncTransform(record.data());
  ovn::test::SyncTransformFields fields;
  ASSERT_TRUE(ovn::test::readSyncTransformRecord(record, fields));
  EXPECT_EQ(fields.position[2], 3.0f);
  EXPECT_EQ(fields.rotation[1], 0.2f);

  RecordingActor* mirror = make();
  mirror->readSyncTransform(record.data());
  EXPECT_EQ(mirror->getPosition().y, 2.0f);
  EXPECT_EQ(mirror->getPreviousPosition().y, 2.0f);  // warped, not moved
  EXPECT_EQ(mirror->getRotation().z, 0.3f);

  // One NaN in the position is enough for the mirror to keep its old x of 1.
  ovn::test::SyncTransformFields bad;
  bad.position[0] = std::numeric_limits<float>::quiet_NaN();
  // The temporary record lives until the end of the whole statement, so its data pointer stays
  // valid during the call.
  mirror->readSyncTransform(ovn::test::writeSyncTransformRecord(bad).data());
  EXPECT_EQ(mirror->getPosition().x, 1.0f);
  ovn::test::SyncTransformFields moved;
  moved.position[0] = 9.0f;
  // The next record is finite, with x = 9, so it is the suppress flag that keeps x at 1.
  mirror->addActorFlags(ActorBase::kActorSyncSuppressed);
  mirror->readSyncTransform(ovn::test::writeSyncTransformRecord(moved).data());
  EXPECT_EQ(mirror->getPosition().x, 1.0f);
}

TEST_F(ActorNetworkTest, NetworkIndicesNameLivePlayersBeforeEnemies) {
  NetMatching* matching = NetMatching::createInstance();
  RecordingActor* actor = make();
  RecordingActor* other = make();
  EXPECT_EQ(NetMatching::netIndexOf(actor), -1);
  // Registers enemies up to index 20, which makes 20 the last index that can be attached and 21
  // the first refused.
  test::registerNetEnemiesUpTo(*matching, 20);
  matching->attachEnemyActor(actor->getSelfHandle(), 20);
  matching->attachEnemyActor(other->getSelfHandle(), 21);  // no such enemy: ignored
  EXPECT_EQ(NetMatching::netIndexOf(actor), 20);
  EXPECT_EQ(NetMatching::netIndexOf(other), -1);
  // The actor is now attached both as enemy 20 and as player 6, and the lookup answers 6 because
  // players come first.
  matching->attachPlayerActor(actor->getSelfHandle(), 6);
  matching->attachPlayerActor(other->getSelfHandle(), 8);  // ignored
  EXPECT_EQ(NetMatching::netIndexOf(actor), 6);
  // Neither attachment is undone by hand; the lookup skips an actor that is no longer live and
  // falls back to -1.
  manager_->removeActor(actor);  // no longer live
  EXPECT_EQ(NetMatching::netIndexOf(actor), -1);
  NetMatching::destroyInstance();
}

TEST_F(ActorNetworkTest, AnEnemyEventHeaderCarriesTheNetworkIndexAndTheValue) {
  NetMatching* matching = NetMatching::createInstance();
  RecordingActor* enemy = make();
  // The 0xAA filler shows which bytes a call wrote: refused calls must leave it untouched.
  std::uint8_t packet[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_FALSE(writeEnemyEventHeader(packet, sizeof packet, enemy, 7));  // not networked
  test::registerNetEnemiesUpTo(*matching, 19);
  matching->attachEnemyActor(enemy->getSelfHandle(), 19);
  EXPECT_FALSE(writeEnemyEventHeader(packet, 1, enemy, 7));  // too short
  EXPECT_FALSE(writeEnemyEventHeader(nullptr, sizeof packet, enemy, 7));
  EXPECT_FALSE(writeEnemyEventHeader(packet, sizeof packet, nullptr, 7));
  EXPECT_EQ(packet[0], 0xAA);
  EXPECT_EQ(packet[1], 0xAA);
  // Two bytes are exactly enough: index 19, then value 7. The third byte keeps its filler.
  EXPECT_TRUE(writeEnemyEventHeader(packet, 2, enemy, 7));
  EXPECT_EQ(packet[0], 19);
  EXPECT_EQ(packet[1], 7);
  EXPECT_EQ(packet[2], 0xAA);
  NetMatching::destroyInstance();
}

TEST_F(ActorNetworkTest, TheGameTasksPlayerIsMarkedAndForgottenWithTheActor) {
  GameTask* game = GameTask::createInstance(root_);
  RecordingActor* actor = make();
  ovn::WeakHandle ref;
  EXPECT_EQ(game->getPlayerRef(ref).block(), nullptr);
  // While no player is set, null itself counts as the player.
  EXPECT_TRUE(game->isPlayer(nullptr));
  game->setPlayer(actor);
  EXPECT_TRUE(actor->hasActorFlag(ActorBase::kActorPlayer));
  EXPECT_TRUE(game->isPlayer(actor));
  EXPECT_EQ(game->getPlayerRef(ref).get<ActorBase>(), actor);
  game->clearPlayer(make());  // another actor: no change
  EXPECT_TRUE(game->isPlayer(actor));
  // Destroying the actor is enough for the game task to drop it, without a clearPlayer call.
  actor->destroyNow();
  EXPECT_EQ(game->getPlayer(), nullptr);
  EXPECT_EQ(game->getPlayerRef(ref).block(), nullptr);
}

TEST_F(ActorNetworkTest, TargetRecordAndCameraUnit) {
  // Supplies the target record and camera unit that a plain RecordingActor lacks, so both cases
  // can be compared.
  class TargetActor final : public RecordingActor {
  public:
    TargetActor(ovn::TaskBase* parent, test::Log& log) : RecordingActor(parent, "T", kCategoryHero, log) {
      ovn::makeShared(target_, new TargetPoint());
    }
    void giveCamera(const CameraUnitPtr& unit) { cameraUnit_ = unit; }
  };
  auto* actor = new ("TargetActor") TargetActor(root_, log_);
  RecordingActor* plain = make();
  EXPECT_EQ(plain->getTargetRef().block(), nullptr);
  plain->publishTransform();
  plain->activateCamera(true, 0.0f);  // no unit: nothing

  actor->setPosition(Vector4{4, 5, 6, 0});
  actor->setRotation(Vector4{0, 1, 0, 0});
  // Publishing copies the transform into the record, so it follows both setters.
  actor->publishTransform();
  // A weak handle does not keep the record alive, which lets the test see it end with the actor.
  ovn::WeakHandle target = actor->getTargetRef2();
  ASSERT_TRUE(target.isAlive());
  EXPECT_EQ(target.get<TargetPoint>()->position.y, 5.0f);
  EXPECT_EQ(target.get<TargetPoint>()->rotation.y, 1.0f);
  EXPECT_EQ(target.get<TargetPoint>()->lockOnScale, 1.0f);

  // The test keeps its own share, so the unit can still be inspected after the actor is destroyed;
  // a use count of 1 then means this share alone is left.
  auto unit = std::make_shared<CameraUnitFREE>("T");
  actor->giveCamera(CameraUnitPtr(unit));
  actor->activateCamera(true, 0.0f);
  EXPECT_TRUE(unit->isActive());
  EXPECT_EQ(unit->blendDuration(), 0.0f);
  actor->activateCamera(false, 0.0f);
  EXPECT_FALSE(unit->isActive());
  actor->destroyNow();
  EXPECT_FALSE(target.isAlive());  // the record goes with the actor
  EXPECT_EQ(unit.use_count(), 1);  // and its camera unit share
}

}  // namespace
}  // namespace vask

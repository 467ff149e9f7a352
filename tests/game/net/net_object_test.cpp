// Network players and enemies: their streams, rates, fill and arrival
// paths, the network index lookups and the packed sync value.
#include "game/net/net_object.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "engine/online/sync_packet.h"
#include "game/net/net_matching.h"
#include "game/net/sync_state_queue.h"
#include "tests/support/packet_datagram.h"
#include "tests/support/packet_link_session.h"

namespace vask {
namespace {

// One call of the applier. firstByte holds byte 4 of the record, where feedSync puts its mark, or
// 0 when the record has four bytes or fewer.
struct NetObjectTestArrival {
  std::int32_t netIndex;
  std::int32_t block;
  std::uint32_t length;
  std::uint8_t firstByte;
};

// A function static, since the applier lambda captures nothing and needs a list it can reach
// without the fixture. It outlives each test, so SetUp empties it.
std::vector<NetObjectTestArrival>& netObjectTestArrivals() {
  static std::vector<NetObjectTestArrival> list;
  return list;
}

std::vector<std::pair<void*, std::int32_t>>& netObjectTestFills() {
  static std::vector<std::pair<void*, std::int32_t>> list;
  return list;
}

// Member 0 is this side and member 1 the remote one. The actor is a plain int held by owner_; the
// net objects get only handle_, so releasing owner_ is how a test makes the actor go away.
class NetObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    session_.emplace(0, 1, std::initializer_list<std::int32_t>{0, 1});
    packets_ = ovn::PacketManager::createInstance(1024, false);
    ASSERT_NE(packets_, nullptr);
    packets_->activateMember(1);
    netObjectTestArrivals().clear();
    netObjectTestFills().clear();
    SyncStateQueue::setApplier([](std::int32_t netIndex, std::int32_t block, const std::uint8_t* record,
                                  std::uint32_t length) {
      netObjectTestArrivals().push_back({netIndex, block, length, length > 4 ? record[4] : std::uint8_t{0}});
    });
    // Marks byte 4 with 0x40 plus the block number, so block 0 leaves 0x40 and a test can tell
    // which block was filled.
    NetObject::setSyncWriter([](void* actor, std::int32_t block, std::uint8_t* record) {
      netObjectTestFills().push_back({actor, block});
      record[4] = static_cast<std::uint8_t>(0x40 + block);
    });
    ovn::makeShared(owner_, new int(7));
    owner_.weakHandle(handle_);
  }
  void TearDown() override {
    NetMatching::destroyInstance();
    ovn::PacketManager::destroyInstance();
    // Delivered while the applier is still set, so that records left in the queue go to this
    // test's list and not into the next test.
    SyncStateQueue::deliver();
    SyncStateQueue::setApplier(nullptr);
    NetObject::setSyncWriter(nullptr);
    session_.reset();
  }
  // A sync copy of stream from member 1.
  void feedSync(std::uint16_t stream, std::uint32_t size, std::uint8_t mark) {
    std::vector<std::uint8_t> copy(size, 0);
    if (size > 4) copy[4] = mark;
    const auto bytes = ovn::test::Datagram::build(
        {{.sequence = sequence_++, .kind = ovn::KIND_ORDERED | ovn::KIND_SYNC, .sender = 1, .type = stream,
          .payload = copy}});
    ovn::PacketManager::binaryReceiveCallback(1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // Gives -1 without a sender, which no expected rate equals, so a missing sender fails the check
  // instead of crashing it.
  float intervalOf(const void* block) const {
    const ovn::SyncPacketSender* sender = packets_->findSyncSender(block);
    return sender ? sender->interval() : -1.0f;
  }
  std::uint16_t senderStream(const void* block) const {
    const ovn::SyncPacketSender* sender = packets_->findSyncSender(block);
    return sender ? sender->streamId() : 0;
  }
  std::uint16_t receiverStream(const void* block) const {
    const ovn::SyncPacketReceiver* receiver = packets_->findSyncReceiver(block);
    return receiver ? receiver->streamId() : 0;
  }

  std::optional<ovn::test::LoopbackSession> session_;
  ovn::PacketManager* packets_ = nullptr;
  ovn::SharedRef owner_;
  ovn::WeakHandle handle_;
  std::uint16_t sequence_ = 0x4001;
};

TEST_F(NetObjectTest, PlayersAndEnemiesUseTheirStreamIdsAndRates) {
  // A player begins to receive in its constructor, while an enemy has no stream until start().
  // Index 3 shows as the last digit of the player's three streams, which lie 10 apart.
  NetPlayer receiving(3, false);
  EXPECT_EQ(receiving.syncMode(), NetObject::kModeReceiving);
  EXPECT_EQ(receiverStream(receiving.transformBlock()), 103);
  EXPECT_EQ(receiverStream(receiving.stateBlock()), 113);
  EXPECT_EQ(receiverStream(receiving.statusBlock()), 123);
  EXPECT_EQ(receiving.stateBlockSize(), 80u);
  EXPECT_EQ(receiving.statusBlockSize(), 40u);
  // Fresh blocks are not all zero: these bytes start at 255, among them the last byte of the
  // 80-byte state block.
  EXPECT_EQ(receiving.transformBlock()[38], 255);
  EXPECT_EQ(receiving.transformBlock()[40], 255);
  EXPECT_EQ(receiving.stateBlock()[79], 0xFF);

  NetEnemy enemy(5, 16);
  EXPECT_EQ(enemy.syncMode(), NetObject::kModeNone);
  EXPECT_FALSE(enemy.isAttached());
  enemy.start(900, 5, true);
  EXPECT_EQ(enemy.objectId(), 900);
  EXPECT_EQ(senderStream(enemy.transformBlock()), 205);
  EXPECT_EQ(senderStream(enemy.stateBlock()), 255);
  EXPECT_EQ(senderStream(enemy.statusBlock()), 305);
  EXPECT_FLOAT_EQ(intervalOf(enemy.transformBlock()), 0.0625f);
  EXPECT_FLOAT_EQ(intervalOf(enemy.stateBlock()), 1.0f);
  EXPECT_FLOAT_EQ(intervalOf(enemy.statusBlock()), 0.25f);
  // Both blocks go to 0.25 s here: the transform slows from 16 sends a second to 4, while the
  // state block speeds up from one a second to 4.
  enemy.setSlowRates(true);
  EXPECT_FLOAT_EQ(intervalOf(enemy.transformBlock()), 0.25f);
  EXPECT_FLOAT_EQ(intervalOf(enemy.stateBlock()), 0.25f);
  enemy.setSlowRates(false);
  EXPECT_FLOAT_EQ(intervalOf(enemy.transformBlock()), 0.0625f);

  // Sending again changes nothing; receiving drops the senders first.
  enemy.startSync(true);
  EXPECT_FLOAT_EQ(intervalOf(enemy.transformBlock()), 0.0625f);
  enemy.startSync(false);
  EXPECT_FALSE(ovn::hasSyncSender(enemy.transformBlock()));
  EXPECT_EQ(receiverStream(enemy.statusBlock()), 305);
  enemy.stopSync();
  EXPECT_FALSE(ovn::hasSyncReceiver(enemy.statusBlock()));
  EXPECT_EQ(enemy.syncMode(), NetObject::kModeNone);
}

TEST_F(NetObjectTest, ASendingPlayerFillsThroughTheActorWhileItLives) {
  NetPlayer player(0, true);
  player.setActor(handle_);
  player.setSyncEnabled(true);
  packets_->update(0.07f);
  ASSERT_FALSE(netObjectTestFills().empty());
  EXPECT_EQ(netObjectTestFills()[0].first, owner_.object());
  EXPECT_EQ(player.transformBlock()[4], 0x40);
  netObjectTestFills().clear();
  owner_.release();
  // Far longer than the 0.07 s that brought a fill above, so the empty list shows the gone actor
  // and not a sender that was not yet due.
  packets_->update(1.1f);
  EXPECT_TRUE(netObjectTestFills().empty()) << "a gone actor writes nothing";
}

TEST_F(NetObjectTest, AReceivingEnemyTakesBlocksOnlyOnceAttachedAndShortBlocksAreDropped) {
  NetMatching* match = NetMatching::createInstance();
  // Net indices follow the order of adding, from 16 up, and not the enemy id: ids 4 and 5 get 16
  // and 17.
  NetEnemy* first = match->addNetEnemy(1, 4, false);
  NetEnemy* enemy = match->addNetEnemy(2, 5, false);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(first->netIndex(), 16);
  EXPECT_EQ(enemy->netIndex(), 17);
  EXPECT_EQ(match->addNetEnemy(3, NetEnemy::kMaxId + 1, false), nullptr) << "its streams would clash";
  // Before an actor is attached the block is dropped, not kept for later: mark 1 does not appear
  // among the arrivals checked below.
  feedSync(205, 44, 1);
  SyncStateQueue::deliver();
  EXPECT_TRUE(netObjectTestArrivals().empty());

  match->attachEnemyActor(handle_, 17);
  EXPECT_TRUE(enemy->isAttached());
  EXPECT_TRUE(enemy->isSyncEnabled());
  feedSync(205, 44, 2);
  feedSync(255, 12, 3);
  feedSync(305, 4, 4);  // shorter than the status block
  feedSync(305, 8, 5);
  SyncStateQueue::deliver();
  ASSERT_EQ(netObjectTestArrivals().size(), 3u);
  EXPECT_EQ(netObjectTestArrivals()[0].netIndex, 17);
  EXPECT_EQ(netObjectTestArrivals()[0].block, SyncStateQueue::kTransform);
  EXPECT_EQ(netObjectTestArrivals()[0].firstByte, 2);
  EXPECT_EQ(netObjectTestArrivals()[1].block, SyncStateQueue::kState);
  EXPECT_EQ(netObjectTestArrivals()[1].length, 78u) << "handed on as the whole motion record";
  EXPECT_EQ(netObjectTestArrivals()[1].firstByte, 3);
  EXPECT_EQ(netObjectTestArrivals()[2].block, SyncStateQueue::kStatus);
  // Only 8 bytes came in, as with the 12-byte state copy above: the applier gets the full record
  // size, not the received size.
  EXPECT_EQ(netObjectTestArrivals()[2].length, 40u);
  EXPECT_EQ(netObjectTestArrivals()[2].firstByte, 5);
}

TEST_F(NetObjectTest, LookupsNameThePlayerBeforeTheEnemyAndOnlyLiveActors) {
  NetMatching* match = NetMatching::createInstance();
  match->createNetPlayers();
  ASSERT_NE(match->getNetPlayer(0), nullptr);
  EXPECT_EQ(match->getNetPlayer(0)->syncMode(), NetObject::kModeSending) << "the own slot";
  EXPECT_EQ(match->getNetPlayer(1)->syncMode(), NetObject::kModeReceiving) << "a present member";
  EXPECT_EQ(match->getNetPlayer(2)->syncMode(), NetObject::kModeReceiving) << "empty, and this guest hosts none";
  EXPECT_EQ(match->getNetPlayer(8), nullptr);
  match->addNetEnemy(1, 0, false);
  auto* actor = static_cast<const ActorBase*>(owner_.object());
  match->attachEnemyActor(handle_, 16);
  EXPECT_EQ(NetMatching::netIndexOf(actor), 16);
  // The same actor now belongs to enemy 16 and player 6. The answer 6 shows that players are asked
  // first.
  match->attachPlayerActor(handle_, 6);
  EXPECT_EQ(NetMatching::netIndexOf(actor), 6);
  EXPECT_EQ(match->findNetObject(6), match->getNetPlayer(6));
  EXPECT_EQ(match->findNetObject(16)->kind(), NetObject::kKindEnemy);
  EXPECT_EQ(match->findNetObject(17), nullptr);
  EXPECT_EQ(match->findNetObject(8), nullptr);
  EXPECT_EQ(match->findNetObject(255), nullptr);
  owner_.release();
  EXPECT_EQ(NetMatching::netIndexOf(actor), -1);
  match->deleteNetEnemies();
  EXPECT_EQ(match->findNetObject(16), nullptr);
}

TEST_F(NetObjectTest, AMemberWhoLeavesTheSessionHandsItsPlayersLiveActorToTheLeaveHandler) {
  static void* left = nullptr;
  // The initialiser runs once per process, so this line clears what an earlier run of the test
  // left, for example under --gtest_repeat.
  left = nullptr;
  NetMatching::setMemberLeaveHandler([](void* actor) { left = actor; });
  NetMatching* match = NetMatching::createInstance();
  match->onMemberLeft(3);  // no player yet
  EXPECT_EQ(left, nullptr);
  // createNetPlayers was not called, yet after this call member 3 has a player whose actor can be
  // handed on.
  match->attachPlayerActor(handle_, 3);
  match->onMemberLeft(2);
  EXPECT_EQ(left, nullptr);
  match->onMemberLeft(3);
  EXPECT_EQ(left, owner_.object());
  left = nullptr;
  owner_.release();
  match->onMemberLeft(3);
  EXPECT_EQ(left, nullptr) << "a gone actor is not handed on";
  // The handler outlives the manager and TearDown does not remove it.
  NetMatching::setMemberLeaveHandler(nullptr);
}

// The whole part takes bits 0 to 12, the fraction in 32nds bits 13 to 17 and the sign bit 18. The
// fraction is cut toward zero: 3.04 is 97.28 thirty-seconds, kept as 97, which is 3.03125, and
// -0.99 keeps 31 of them. 8192 is 2 to the 13th and no longer fits the whole part, so it comes
// back as 0 instead of wrapping.
TEST(NetSyncValue, PacksToAThirtySecondAndGivesZeroFrom8192Up) {
  struct Case {
    float in;
    float out;
  } cases[] = {
      {0.0f, 0.0f},         {1.5f, 1.5f},          {-2.25f, -2.25f},  {3.03125f, 3.03125f}, {3.04f, 3.03125f},
      {-0.99f, -0.96875f},  {8191.96875f, 8191.96875f},               {8192.0f, 0.0f},      {-9000.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(unpackSyncValue(packSyncValue(c.in)), c.out) << c.in;
  EXPECT_EQ(packSyncValue(-1.0f), 1u | 1u << 18);
  EXPECT_EQ(packSyncValue(0.5f), 16u << 13);
}

}  // namespace
}  // namespace vask

// Bulk transfers and sync streams over the packet layer. This machine is
// member 0 hosting a room with members 1 and 2; a scripted member 1 answers
// through reflected datagrams (what this machine sent to member 1, played
// back as coming from member 1), so one process runs both ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "engine/online/send_data.h"
#include "engine/online/sync_packet.h"
#include "tests/support/bulk_packet.h"
#include "tests/support/packet_datagram.h"
#include "tests/support/packet_link_session.h"

namespace ovn {
namespace {

using test::Datagram;
using test::LoopbackSession;
using test::RecordSpec;

// The kind of the control records that the scripted member 1 sends: ordered and reliable.
constexpr std::uint8_t kReliableSystem = KIND_SYSTEM | KIND_ORDERED | KIND_RELIABLE;

// One call of the transfer callback. The bytes are copied, because the manager deletes a receive
// after reporting its completion and the tests look at the events later.
struct Event {
  std::int32_t transferId;
  std::int32_t event;
  std::int32_t sender;
  std::vector<std::uint8_t> option;
  std::vector<std::uint8_t> data;  // the received bytes, for event 2
};
// Global because the callback is a plain function; SetUp empties it so that no test sees the
// events of another.
std::vector<Event> events;
void onTransfer(std::int32_t transferId, std::int32_t event, std::int32_t sender, const void* option,
                std::int32_t optionLength, void*) {
  Event e{transferId, event, sender, {}, {}};
  const auto* o = static_cast<const std::uint8_t*>(option);
  if (o) e.option.assign(o, o + optionLength);
  // The buffer is read only for a completed transfer and only inside the callback, while the
  // manager still holds the receive.
  if (event == SendDataManager::kEventCompleted) {
    const SendDataManager* m = SendDataManager::getInstance();
    const std::uint8_t* buffer = m->receiveBuffer(transferId);
    if (buffer) e.data.assign(buffer, buffer + m->receiveSize(transferId));
  }
  events.push_back(e);
}

const auto bulk = test::bulkPayload;

class BulkTest : public ::testing::Test {
protected:
  // The session is a member of the fixture and so exists before the managers. The packet layer is
  // created before the transfers that send through it, and TearDown goes the other way round.
  void SetUp() override {
    events.clear();
    packets_ = PacketManager::createInstance(imageSize(), false);
    ASSERT_NE(packets_, nullptr);
    packets_->activateMember(1);
    packets_->activateMember(2);
    transfers_ = SendDataManager::createInstance();
    ASSERT_NE(transfers_, nullptr);
    transfers_->setCallback(&onTransfer, nullptr);
  }
  void TearDown() override {
    SendDataManager::destroyInstance();
    PacketManager::destroyInstance();
  }
  // The image size bounds the block size: a block of 1,000 bytes needs 1,032 with its headers,
  // which fits in 2,048.
  virtual std::uint64_t imageSize() const { return 2048; }

  // One frame: the transfers, then the packet layer.
  void frame(float dt = 0.1f) {
    // The transfers go first so that the records they queue can leave in the same frame's packet
    // update.
    transfers_->update(dt);
    packets_->update(dt);
    session_->advanceTime(dt);
  }
  // Enters through the packet layer's receive callback, as a datagram from the transport would.
  void feed(std::int32_t member, const std::vector<std::uint8_t>& bytes) {
    PacketManager::binaryReceiveCallback(member, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // Member 1 reliable system record number n.
  void feedSystem(std::uint16_t sequence, std::uint16_t type, const std::vector<std::uint8_t>& payload) {
    // Callers number their records one after another from 0x8001, since the kind is ordered.
    feed(1, Datagram::build({{.sequence = sequence, .kind = kReliableSystem, .sender = 1, .type = type,
                              .payload = payload}}));
  }
  // The records sent so far (all members), taken.
  std::vector<Datagram::Record> takeSent(std::int32_t member = -1) {
    // With a member given, only that member's records are returned, but the whole log is cleared:
    // what went to the others is lost to later calls.
    std::vector<Datagram::Record> out;
    for (const auto& s : session_->sent) {
      if (member != -1 && s.member != member) continue;
      for (auto& r : Datagram::parse(s.bytes).records) out.push_back(r);
    }
    session_->sent.clear();
    return out;
  }
  // The records of type (acknowledgements aside), resends left out.
  static std::vector<Datagram::Record> ofType(const std::vector<Datagram::Record>& records, std::uint16_t type) {
    // A resend is recognised by its sequence number alone. When counting, pass the records of one
    // member, as another member's record with the same number would be dropped as a resend.
    std::vector<Datagram::Record> out;
    for (const auto& r : records) {
      if ((r.kind & KIND_ACK) != 0 || r.type != type) continue;
      bool resend = false;
      for (const auto& o : out) resend = resend || o.sequence == r.sequence;
      if (!resend) out.push_back(r);
    }
    return out;
  }

  // This machine is member 0; the list names the members present at the start, and tests take one
  // away with setPresent().
  std::optional<LoopbackSession> session_{std::in_place, 0, 0, std::initializer_list<std::int32_t>{0, 1, 2}};
  PacketManager* packets_ = nullptr;
  SendDataManager* transfers_ = nullptr;
};

TEST_F(BulkTest, BlocksAreTheTotalOverTheBlockSizeRoundedUpAndTheLastCarriesTheRest) {
  struct Case {
    std::int32_t total;
    std::int32_t blocks;
    std::size_t last;
  };
  // 10,000 bytes fill ten blocks exactly, 10,001 need an eleventh for the single byte left, and
  // 999 fit in one short block.
  for (const Case c : {Case{10000, 10, 1000}, Case{10001, 11, 1}, Case{999, 1, 999}}) {
    SCOPED_TRACE(c.total);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(c.total));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    auto send = std::make_unique<SendData>();
    ASSERT_TRUE(send->set(data.data(), c.total, nullptr, 0));
    ASSERT_TRUE(send->start(1, 1000, 0.0f));
    EXPECT_EQ(send->blockCount(), c.blocks);
    // start() only records the request; the offer leaves in a later update.
    EXPECT_EQ(send->state(), SendData::kStartRequested);
    std::vector<Datagram::Record> sent;
    // Blocks of 1,000 bytes every frame would pass 50,000 bits per second:
    // the limit spreads them out.
    for (int i = 0; i < 60; ++i) {
      frame();
      for (auto& r : takeSent(1)) sent.push_back(r);
    }
    // Member 1 never answers in this test, so records may be sent more than once; ofType() leaves
    // each one in the list a single time.
    ASSERT_EQ(ofType(sent, PacketManager::SYS_BULK_OFFER).size(), 1u);
    std::vector<Datagram::Record> blocks = ofType(sent, PacketManager::SYS_BULK_BLOCK);
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.blocks));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // In a block's payload, offset 10 holds the block index and offset 14 the number of data
      // bytes.
      EXPECT_EQ(packet_record::readU16(blocks[i].payload.data() + 10), i);
      EXPECT_EQ(packet_record::readU16(blocks[i].payload.data() + 14), i + 1 < blocks.size() ? 1000 : c.last);
    }
    EXPECT_EQ(send->state(), SendData::kWaitingForCompletion);
    // Destroying a send that still waits for its completion also takes it off the manager's list.
    send.reset();
    EXPECT_EQ(transfers_->sendCount(), 0);
    // Drops the unacknowledged records, which could otherwise be resent into the next case.
    packets_->clearQueues();
  }
}

// The one manager plays both ends: its offer and blocks come back as member 1's and open a
// receive, and the receive's completion notice comes back in turn to finish the send. 3,500 bytes
// make three full blocks and one of 500.
TEST_F(BulkTest, ReflectedTransferArrivesWholeCompletesOnceAndReportsStartAndEnd) {
  std::vector<std::uint8_t> data(3500);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 1);
  const std::uint8_t option[3] = {'o', 'p', 't'};
  SendData send;
  ASSERT_TRUE(send.set(data.data(), 3500, option, 3));
  ASSERT_TRUE(send.start(1, 1000, 0.05f));
  std::int32_t done = 0;
  for (int i = 0; i < 40 && send.state() != SendData::kCompleted; ++i) {
    frame();
    // The log is taken before it is played back, so anything sent while feeding goes into a fresh
    // log and not into the one being walked.
    std::vector<LoopbackSession::Sent> out = std::move(session_->sent);
    session_->sent.clear();
    for (const auto& s : out) {
      if (s.member != 1) continue;
      feed(1, LoopbackSession::reflect(s.bytes, 1));
      for (const auto& r : Datagram::parse(s.bytes).records) {
        // Resends are not filtered out here, so the check below also fails if the notice is
        // repeated.
        if ((r.kind & KIND_ACK) == 0 && r.type == PacketManager::SYS_BULK_DONE) ++done;
      }
    }
  }
  EXPECT_EQ(send.state(), SendData::kCompleted);
  EXPECT_EQ(done, 1) << "one completion notice";
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, SendDataManager::kEventStarted);
  EXPECT_EQ(events[0].sender, 1);
  EXPECT_EQ(events[0].option, std::vector<std::uint8_t>(option, option + 3));
  EXPECT_EQ(events[1].event, SendDataManager::kEventCompleted);
  EXPECT_EQ(events[1].data, data);
  EXPECT_EQ(transfers_->receiveCount(), 0) << "deleted after its completion is reported";
}

TEST_F(BulkTest, NoBlockGoesWhileTheSendRateIsAtTheLimit) {
  // 6,250 bytes in a second: 50,000 bits per second.
  session_->addBytesSent(6250);
  // Ten frames of 0.1 seconds complete the second over which the rate is measured.
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_GE(transfers_->sendRate(), SendDataManager::kRateLimit);
  std::vector<std::uint8_t> data(5000, 1);
  SendData send;
  ASSERT_TRUE(send.set(data.data(), 5000, nullptr, 0));
  ASSERT_TRUE(send.start(1, 1000, 0.0f));
  // Fills the following second up to the limit as well, so the next measurement still holds the
  // blocks back.
  session_->addBytesSent(6250);
  for (int i = 0; i < 19; ++i) {  // this second and the next, measured at its end
    frame();
    EXPECT_TRUE(ofType(takeSent(), PacketManager::SYS_BULK_BLOCK).empty()) << i;
  }
  // The limit holds back blocks only. The offer is let through, so the send is already in its
  // sending state with no block gone.
  EXPECT_EQ(send.nextBlock(), 0);
  EXPECT_EQ(send.state(), SendData::kSending) << "the offer went";
  for (int i = 0; i < 10; ++i) frame();  // the quiet second's rate lets the blocks go
  EXPECT_LT(transfers_->sendRate(), SendDataManager::kRateLimit);
  EXPECT_EQ(send.state(), SendData::kWaitingForCompletion);
}

TEST_F(BulkTest, SendEndsTimedOutWithoutCompletionAndCancelledWhenItsMemberLeaves) {
  std::vector<std::uint8_t> data(10, 2);
  SendData late;
  ASSERT_TRUE(late.set(data.data(), 10, nullptr, 0));
  // Member 2 is present but nothing is ever fed in its name, so the completion cannot come.
  ASSERT_TRUE(late.start(2, 100, 0.0f));
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(late.state(), SendData::kWaitingForCompletion);
  // Up to 29.9 seconds of waiting leave the send alive, and the three frames after that take it
  // past the limit, which thus lies at about 30 seconds.
  for (int i = 0; i < 299; ++i) frame();
  EXPECT_EQ(late.state(), SendData::kWaitingForCompletion);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(late.state(), SendData::kTimedOut);
  // The manager has let go of the ended send, although the object itself still exists and can be
  // asked for its state.
  EXPECT_EQ(transfers_->sendCount(), 0);

  SendData gone;
  ASSERT_TRUE(gone.set(data.data(), 10, nullptr, 0));
  ASSERT_TRUE(gone.start(1, 100, 0.0f));
  frame();
  takeSent();
  // The member leaves while the send is under way; the next frame notices and cancels.
  session_->setPresent(1, false);
  frame();
  EXPECT_EQ(gone.state(), SendData::kCancelled);
}

TEST_F(BulkTest, StartRefusesBlocksThatCannotLeaveAndSetRefusesSizesOutOfBounds) {
  PacketManager::destroyInstance();
  // A smaller image than the fixture's, so that the block size meets its bound.
  packets_ = PacketManager::createInstance(1024, false);
  std::vector<std::uint8_t> data(10001);
  SendData send;
  EXPECT_FALSE(send.start(1, 100, 0.0f)) << "before set";
  ASSERT_TRUE(send.set(data.data(), 10001, nullptr, 0));
  EXPECT_FALSE(send.start(1, 1000, 0.0f)) << "1,000 + 16 + 8 + 8 bytes pass a 1,024-byte image";
  EXPECT_FALSE(send.start(1, 0, 0.0f));
  // A refused start changes nothing, so the same send can be started again with a block size that
  // fits.
  EXPECT_EQ(send.state(), SendData::kPrepared);
  // The largest block that fits: 992 + 32 bytes of headers are exactly 1,024. 10,001 / 992 is a
  // little over 10, hence eleven blocks.
  EXPECT_TRUE(send.start(1, 992, 0.0f));
  EXPECT_EQ(send.blockCount(), 11);
  SendData other;
  EXPECT_FALSE(other.set(data.data(), 0, nullptr, 0));
  // The size must be refused before any byte is read, because data holds only 10,001 bytes.
  EXPECT_FALSE(other.set(data.data(), SendDataManager::kMaxTotalSize + 1, nullptr, 0));
  EXPECT_FALSE(other.set(data.data(), 10, nullptr, -1));
}

TEST_F(BulkTest, ReceiveStoresEachBlockOnceAndOnlyWhereItBelongs) {
  // The arguments of bulk() are transfer id, total size, block size, block index, block count and
  // the bytes. 10 bytes in blocks of 4 make three blocks of 4, 4 and 2; in an offer the bytes are
  // the option.
  feedSystem(0x8001, PacketManager::SYS_BULK_OFFER, bulk(7, 10, 4, 0, 3, {'x'}));
  ASSERT_EQ(transfers_->receiveCount(), 1);
  const std::vector<std::uint8_t> a = {1, 2, 3, 4};
  feedSystem(0x8002, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 0, 3, a));
  feedSystem(0x8003, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 0, 3, a));         // the same block again
  feedSystem(0x8004, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 3, 3, a));         // index past the count
  feedSystem(0x8005, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 2, 3, a));         // last block holds 2 bytes
  feedSystem(0x8006, PacketManager::SYS_BULK_BLOCK, bulk(8, 10, 4, 1, 3, a));         // another transfer id
  feedSystem(0x8007, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 1, 3, {5, 6}));    // short block
  // Of the six records, only the first was stored. A refused block must not count, or the transfer
  // would complete with a hole in it.
  EXPECT_EQ(transfers_->findReceive(7)->blocksReceived, 1);
  EXPECT_FLOAT_EQ(transfers_->progress(), 1.0f / 3.0f);
  // The last block comes before the middle one: each is placed by its index, and completion
  // depends on the count of blocks stored.
  feedSystem(0x8008, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 2, 3, {9, 10}));
  feedSystem(0x8009, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 1, 3, {5, 6, 7, 8}));
  // A repeat after the last missing block must not cause a second completion notice.
  feedSystem(0x800A, PacketManager::SYS_BULK_BLOCK, bulk(7, 10, 4, 1, 3, {5, 6, 7, 8}));
  packets_->update(0.016f);
  const auto done = ofType(takeSent(1), PacketManager::SYS_BULK_DONE);
  ASSERT_EQ(done.size(), 1u);
  // In the completion notice, offset 10 carries the number of blocks received, where a block
  // record has its index.
  EXPECT_EQ(packet_record::readU16(done[0].payload.data() + 10), 3) << "blocks received";
  transfers_->update(0.016f);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].event, SendDataManager::kEventCompleted);
  EXPECT_EQ(events[1].data, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(BulkTest, OffersWhoseSizesDisagreeOpenNothing) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> payload;
  };
  std::vector<std::uint8_t> cut = bulk(1, 10, 4, 0, 3, {1, 2});
  cut.resize(17);  // announces 2 option bytes, holds 1 (padding aside)
  // Raises the length field at offset 14 to at least 200, far more than the padding of the record
  // could make up for.
  cut[14] = 200;
  // Each payload breaks one rule. In the first, 10 bytes in blocks of 4 need three blocks, but the
  // offer says two.
  const Case cases[] = {
      {"count", bulk(1, 10, 4, 0, 2, {})},
      {"block size 0", bulk(1, 10, 0, 0, 0, {})},
      {"total 0", bulk(1, 0, 4, 0, 0, {})},
      {"negative total", bulk(1, -8, 4, 0, 0, {})},
      {"total above the bound", bulk(1, SendDataManager::kMaxTotalSize + 1, 0xFFFF, 0, 65, {})},
      {"option past the record", cut},
      {"short header", std::vector<std::uint8_t>(12, 0)},
  };
  // The cases share one packet manager, so the numbers run on from case to case.
  std::uint16_t sequence = 0x8001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    feedSystem(sequence++, PacketManager::SYS_BULK_OFFER, c.payload);
    EXPECT_EQ(transfers_->receiveCount(), 0);
    // A bad offer must not stay held, or it would be tried again with every update.
    EXPECT_EQ(packets_->heldCount(1), 0u) << "consumed, not asked for again";
  }
}

TEST_F(BulkTest, ASecondOfferWhileOneRunsIsRefusedAndALeavingSenderCancels) {
  feedSystem(0x8001, PacketManager::SYS_BULK_OFFER, bulk(1, 100, 10, 0, 10, {}));
  feedSystem(0x8002, PacketManager::SYS_BULK_OFFER, bulk(2, 100, 10, 0, 10, {}));
  EXPECT_EQ(transfers_->receiveCount(), 1);
  packets_->update(0.016f);
  auto cancels = ofType(takeSent(1), PacketManager::SYS_BULK_CANCEL);
  ASSERT_EQ(cancels.size(), 1u);
  // The refusal names the transfer by its id; the other fields are zero.
  EXPECT_EQ(cancels[0].payload, bulk(2, 0, 0, 0, 0, {}));
  // The sender's own cancel gives the buffer back; the next update reports it.
  feedSystem(0x8003, PacketManager::SYS_BULK_CANCEL, bulk(1, 100, 10, 3, 10, {}));
  feedSystem(0x8004, PacketManager::SYS_BULK_OFFER, bulk(3, 100, 10, 0, 10, {}));
  // Two are listed: the cancelled transfer stays until an update has reported it, while the third
  // already has the buffer.
  EXPECT_EQ(transfers_->receiveCount(), 2);
  transfers_->update(0.016f);
  ASSERT_EQ(events.size(), 2u);
  // The cancellation is reported before the new start, so the callback never sees two transfers
  // running.
  EXPECT_EQ(events[0].event, SendDataManager::kEventCancelled);
  EXPECT_EQ(events[0].transferId, 1);
  EXPECT_EQ(events[1].event, SendDataManager::kEventStarted);
  EXPECT_EQ(events[1].transferId, 3);
  // No cancel record arrives this time; the update finds the sender gone and ends its transfer.
  session_->setPresent(1, false);
  transfers_->update(0.016f);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].event, SendDataManager::kEventCancelled);
  EXPECT_EQ(transfers_->receiveCount(), 0);
}

TEST_F(BulkTest, WithoutTheManagerBulkRecordsWaitAndAreTakenOnceItExists) {
  SendDataManager::destroyInstance();
  feedSystem(0x8001, PacketManager::SYS_BULK_OFFER, bulk(1, 8, 4, 0, 2, {}));
  // The record is held, not dropped, because no one could take it yet.
  EXPECT_EQ(packets_->heldCount(1), 1u);
  transfers_ = SendDataManager::createInstance();
  // The packet layer offers held records again in its update, so the offer need not be sent a
  // second time.
  packets_->update(0.016f);
  EXPECT_EQ(packets_->heldCount(1), 0u);
  EXPECT_EQ(transfers_->receiveCount(), 1);
}

// ---- sync streams ----

struct SyncBlock {
  // The time must come first: the sender writes the session time over the first four bytes of the
  // block.
  float time = 0.0f;
  std::int32_t value = 0;
  std::uint8_t rest[8] = {};
};
// The tests reach into the raw bytes, with value at offset 4, so the layout must hold no padding.
static_assert(sizeof(SyncBlock) == 16);

std::int32_t fills = 0;
std::int32_t arrivals = 0;
std::int32_t lastSender = -1;
// Writes the number of the fill into the block, so a test can tell which fill a sent copy came
// from.
void onFill(std::uint16_t, void* block, void*) {
  ++fills;
  static_cast<SyncBlock*>(block)->value = fills;
}
void onArrival(std::uint16_t, std::int32_t sender, void*, void*) {
  ++arrivals;
  lastSender = sender;
}
// Ends the stream from inside its own arrival callback, so the packet layer must not use the
// registration after the call returns.
void unregisterOnArrival(std::uint16_t, std::int32_t, void* block, void*) {
  ++arrivals;
  unregisterSync(block);
}

class SyncTest : public BulkTest {
protected:
  void SetUp() override {
    BulkTest::SetUp();
    // The counters are globals shared by the plain callbacks, so they are reset for each test.
    fills = arrivals = 0;
    lastSender = -1;
  }
};

TEST_F(SyncTest, SenderSendsStampedBlocksAtItsIntervalOnlyWhileEnabled) {
  SyncBlock block;
  ASSERT_TRUE(registerSyncSender(&block, 5, sizeof block, &onFill, nullptr));
  EXPECT_FALSE(registerSyncSender(&block, 5, sizeof block, &onFill, nullptr)) << "one sender per stream id";
  setSyncInterval(&block, 0.25f);
  // A new sender starts disabled: a full second passes, yet nothing is sent and the timer does not
  // move.
  for (int i = 0; i < 60; ++i) frame(1.0f / 60.0f);
  EXPECT_TRUE(takeSent().empty()) << "disabled";
  EXPECT_EQ(packets_->syncSenders()->timer(), 0.0f);
  setSyncEnabled(&block, true);
  EXPECT_TRUE(isSyncEnabled(&block));
  for (int i = 0; i < 60; ++i) frame(1.0f / 60.0f);
  const auto records = ofType(takeSent(1), 5);
  // One second at 0.25 seconds gives four sends; a fifth is allowed for where the interval falls
  // against the frames.
  EXPECT_GE(records.size(), 4u);
  EXPECT_LE(records.size(), 5u);
  ASSERT_FALSE(records.empty());
  // The kind has no reliable flag: a lost copy is replaced by the next one, not resent.
  EXPECT_EQ(records[0].kind, KIND_ORDERED | KIND_SYNC);
  ASSERT_EQ(records[0].payload.size(), sizeof block);
  SyncBlock sent;
  std::memcpy(&sent, records.back().payload.data(), sizeof sent);
  EXPECT_EQ(sent.value, fills);
  EXPECT_GT(sent.time, 1.0f) << "the session time of the send";
  unregisterSync(&block);
  EXPECT_FALSE(hasSyncSender(&block));
  EXPECT_FALSE(isSyncEnabled(&block));
}

TEST_F(SyncTest, RegistrationRefusesBlocksWithoutRoomForTheTimeOrTooLargeToSend) {
  std::uint8_t small[3] = {};
  std::vector<std::uint8_t> large(2048);
  // Three bytes cannot hold the four-byte time, whether sending or receiving.
  EXPECT_FALSE(registerSyncSender(small, 1, 3, &onFill, nullptr));
  EXPECT_FALSE(registerSyncReceiver(small, 1, 3, &onArrival, nullptr));
  // The block alone is as large as the 2,048-byte image and leaves no room for headers.
  EXPECT_FALSE(registerSyncSender(large.data(), 2, 2048, &onFill, nullptr));
  EXPECT_FALSE(registerSyncSender(nullptr, 3, 16, &onFill, nullptr));
}

TEST_F(SyncTest, ReceiverTakesWholeCopiesOfItsStreamAndKnowsTheirAge) {
  SyncBlock block;
  // An age of 0 also means that there is no receiver, so use hasSyncReceiver() to tell that from a
  // fresh copy.
  EXPECT_EQ(getSyncAge(&block), 0.0f) << "unregistered";
  ASSERT_TRUE(registerSyncReceiver(&block, 9, sizeof block, &onArrival, nullptr));
  EXPECT_TRUE(hasSyncReceiver(&block));
  std::vector<std::uint8_t> copy(sizeof(SyncBlock), 0);
  copy[4] = 42;
  constexpr std::uint8_t kSync = KIND_ORDERED | KIND_SYNC;
  // Three records in one datagram: another stream, a copy of 8 bytes instead of 16, and a whole
  // copy. Only the last reaches the block.
  feed(1, Datagram::build({{.sequence = 0x4001, .kind = kSync, .sender = 1, .type = 8, .payload = copy},
                           {.sequence = 0x4002, .kind = kSync, .sender = 1, .type = 9,
                            .payload = std::vector<std::uint8_t>(8, 7)},
                           {.sequence = 0x4003, .kind = kSync, .sender = 1, .type = 9, .payload = copy}}));
  EXPECT_EQ(arrivals, 1) << "other streams and short copies are not taken";
  EXPECT_EQ(lastSender, 1);
  EXPECT_EQ(block.value, 42);
  session_->advanceTime(0.5f);
  EXPECT_FLOAT_EQ(getSyncAge(&block), 0.5f);
  feed(1, Datagram::build({{.sequence = 0x4004, .kind = kSync, .sender = 1, .type = 9, .payload = copy}}));
  // The age counts from the arrival, not from the time inside the copy, which is 0 here although
  // the session clock has moved on.
  EXPECT_FLOAT_EQ(getSyncAge(&block), 0.0f);
}

TEST_F(SyncTest, StreamsEndWhenUnregisteredInTheirCallbackOrWhenTheQueuesClear) {
  SyncBlock block;
  ASSERT_TRUE(registerSyncReceiver(&block, 9, sizeof block, &unregisterOnArrival, nullptr));
  std::vector<std::uint8_t> copy(sizeof(SyncBlock), 1);
  constexpr std::uint8_t kSync = KIND_ORDERED | KIND_SYNC;
  // Both copies come in one datagram. The callback for the first removes the receiver, so the
  // second finds no one to take it.
  feed(1, Datagram::build({{.sequence = 0x4001, .kind = kSync, .sender = 1, .type = 9, .payload = copy},
                           {.sequence = 0x4002, .kind = kSync, .sender = 1, .type = 9, .payload = copy}}));
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(hasSyncReceiver(&block));
  SyncBlock a;
  SyncBlock b;
  ASSERT_TRUE(registerSyncSender(&a, 1, sizeof a, &onFill, nullptr));
  ASSERT_TRUE(registerSyncReceiver(&b, 2, sizeof b, &onArrival, nullptr));
  // Clearing the queues also ends the sync registrations of both directions, so a stream needed
  // afterwards must be registered again.
  packets_->requestClearQueues();
  frame();
  EXPECT_FALSE(hasSyncSender(&a));
  EXPECT_FALSE(hasSyncReceiver(&b));
}

}  // namespace
}  // namespace ovn

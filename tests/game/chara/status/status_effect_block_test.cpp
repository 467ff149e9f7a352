// The status-effect block: fresh starts, refresh, extend and reduce on
// running slots, expiry and clearing with their callbacks, pauses, the
// regeneration slot's drain and hold at one hit point, the loss of the
// owner, and packets 35 and 36 with their receivers.
#include "game/chara/status/status_effect_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_packets.h"
#include "game/net/event_packet_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"
#include "tests/support/status_effect_packet_writer.h"

namespace vask {
namespace {

// Drives a status-effect block through a fake owner and reads the outcome from three places: the
// block's slots, the calls the owner recorded, and the start and end lists filled by two
// callbacks. Time moves only when a test calls update(), so remaining times can be worked out
// exactly. A second fixture builds on the first and adds the packet managers and a session, so the
// same block can be seen sending packets and receiving them from a peer. Its setup order matters,
// and teardown undoes it in reverse.
struct Attached {
  std::int32_t kind;
  std::uint32_t effectId;
  std::int32_t node;
  std::int32_t instance;
};

// Stands in for the owning character and records the block's calls. Its life as seen by the block
// is that of ref_, not of the object itself, so a test can make the owner "go" and still read what
// was recorded.
class FakeOwner final : public StatusEffectOwner {
public:
  FakeOwner() {
    // The int is only there to give the weak handle something alive to point to. After setMaxHp()
    // and reset() the owner has 100 hit points, which the drain test counts down from.
    ovn::makeShared(ref_, new int(0));
    ref_.weakHandle(handle_);
    status_.setMaxHp(100.0f);
    status_.reset();
  }
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  CharaStatus* getStatus() override { return &status_; }
  std::int32_t getNetIndex() const override { return netIndex; }
  bool statusEffectOwnerInPlay() const override { return inPlay; }
  void attachStatusEffect(std::int32_t kind, std::uint32_t effectId, std::int32_t node,
                          std::int32_t instance) override {
    attached.push_back({kind, effectId, node, instance});
  }
  void detachStatusEffect(std::int32_t kind, std::int32_t instance) override {
    // Reuses the attach record; effect id and node have no meaning for a detach and stay 0.
    detached.push_back({kind, 0, 0, instance});
  }
  void showAddedEffects() override { ++shown; }
  // The owner goes: its handle is no longer alive.
  void leave() { ref_.release(); }

  // Goes out in the packets as the hero's index, and matches the member number for which lookup()
  // returns the block.
  std::int32_t netIndex = 1;
  bool inPlay = true;
  std::vector<Attached> attached;
  std::vector<Attached> detached;
  std::int32_t shown = 0;

private:
  ovn::SharedRef ref_;
  ovn::WeakHandle handle_;
  CharaStatus status_{nullptr};
};

// The callbacks are plain functions with no object to write to, so the lists live at namespace
// scope. SetUp() clears them, or entries from one test would show up in the next.
std::vector<std::int32_t> started;
std::vector<std::int32_t> ended;
void recordStart(std::int32_t slot, StatusEffectOwner*) { started.push_back(slot); }
void recordEnd(std::int32_t slot, StatusEffectOwner*) { ended.push_back(slot); }

StatusEffectRequest request(std::int32_t slot, float duration, float value0 = 0.0f) {
  StatusEffectRequest r;
  r.slot = slot;
  r.duration = duration;
  r.values[0] = value0;
  return r;
}

class StatusEffectBlockTest : public ::testing::Test {
protected:
  void SetUp() override {
    started.clear();
    ended.clear();
  }
  FakeOwner owner_;
  // Declared after owner_, so the block is destroyed first, while the owner it points to still
  // exists.
  std::unique_ptr<StatusEffectBlock> block_ = std::make_unique<StatusEffectBlock>(&owner_, &recordStart, &recordEnd);
};

TEST_F(StatusEffectBlockTest, AFreshStartRunsTheSlotAndRunningSlotsRefreshExtendOrRestart) {
  EXPECT_FALSE(block_->apply(request(3, 5.0f, 1.0f), StatusEffectBlock::kReduce));  // idle: never starts
  EXPECT_FALSE(block_->isActive(3));
  // Slots run from 0 to 31; 32 and -1 are just outside and are refused.
  EXPECT_FALSE(block_->apply(request(32, 5.0f), 0));
  EXPECT_FALSE(block_->apply(request(-1, 5.0f), 0));

  StatusEffectRequest first = request(3, 5.0f, 1.0f);
  first.tag = 7;
  first.sourceValue = 9;
  std::strcpy(first.effectNameA, "xb_aura");
  first.nodeA = 2;
  first.nodeB = 4;  // no effect B: its node is not taken
  ASSERT_TRUE(block_->apply(first, 0x10));
  // A reference to the live slot, so the checks further down see each later change without
  // fetching it again.
  const StatusEffectSlot& s = block_->slot(3);
  EXPECT_EQ(s.requestTag, 7);
  EXPECT_EQ(s.sourceValue, 9);
  EXPECT_EQ(s.applyFlags, 0x10u);
  EXPECT_EQ(s.effectA, ovn::crc32String("xb_aura"));
  EXPECT_EQ(s.nodeA, 2);
  EXPECT_EQ(s.nodeB, 0);
  EXPECT_EQ(started, std::vector<std::int32_t>{3});
  ASSERT_EQ(owner_.attached.size(), 1u);
  // The kind handed to the owner is 40 plus the slot: 43 for slot 3, and 45 for slot 5 in the next
  // test.
  EXPECT_EQ(owner_.attached[0].kind, 43);
  EXPECT_EQ(owner_.attached[0].effectId, ovn::crc32String("xb_aura"));
  EXPECT_EQ(owner_.attached[0].instance, 1);

  // Refresh and extend together: only the refresh, its flags not stored.
  EXPECT_FALSE(block_->apply(request(3, 8.0f, 2.0f), StatusEffectBlock::kRefresh | StatusEffectBlock::kExtend));
  EXPECT_FLOAT_EQ(s.remaining, 8.0f);
  EXPECT_FLOAT_EQ(s.duration, 8.0f);
  EXPECT_FLOAT_EQ(s.values[0], 2.0f);
  EXPECT_EQ(s.applyFlags, 0x10u);
  EXPECT_FALSE(block_->apply(request(3, 2.0f, 0.5f), StatusEffectBlock::kExtend));
  // Extending adds to both: 8 + 2 = 10 s and 2.0 + 0.5 = 2.5.
  EXPECT_FLOAT_EQ(s.remaining, 10.0f);
  EXPECT_FLOAT_EQ(s.duration, 10.0f);
  EXPECT_FLOAT_EQ(s.values[0], 2.5f);
  EXPECT_EQ(started.size(), 1u);

  // A plain re-apply restarts: new flags and names, started again.
  EXPECT_TRUE(block_->apply(request(3, 1.0f), 0));
  EXPECT_EQ(s.applyFlags, 0u);
  EXPECT_EQ(s.effectA, 0u);
  EXPECT_FLOAT_EQ(s.remaining, 1.0f);
  EXPECT_EQ(started.size(), 2u);
  // The owner is told of a restart even though this request names no effect, while the refresh and
  // the extension above made no such call. A restart does not count as an end either.
  EXPECT_EQ(owner_.attached.size(), 2u);
  EXPECT_TRUE(ended.empty());
}

TEST_F(StatusEffectBlockTest, ReducingAValueToNothingEndsTheSlotAtTheNextUpdate) {
  StatusEffectRequest r = request(5, 10.0f);
  r.values[3] = 0.5f;
  r.values[4] = 2.0f;
  ASSERT_TRUE(block_->apply(r, 0));
  StatusEffectRequest cut = request(5, 1.0f);
  cut.values[3] = 0.5f;
  cut.values[4] = -1.0f;  // a negative cut raises the value
  // 0.5 - 0.5 = 0 uses up values[3], which cuts the remaining time to 0.001 s, while the duration
  // becomes 10 - 1 = 9. The slot stays active, and no end is reported until the next update.
  EXPECT_FALSE(block_->apply(cut, StatusEffectBlock::kReduce));
  const StatusEffectSlot& s = block_->slot(5);
  EXPECT_TRUE(s.active);
  EXPECT_FLOAT_EQ(s.values[3], 0.0f);
  EXPECT_FLOAT_EQ(s.values[4], 3.0f);
  EXPECT_FLOAT_EQ(s.remaining, 0.001f);
  EXPECT_FLOAT_EQ(s.duration, 9.0f);
  EXPECT_TRUE(ended.empty());
  // A step of 1/30 s is longer than the 0.001 s left, so the slot expires here.
  block_->update(1.0f / 30.0f);
  EXPECT_FALSE(s.active);
  EXPECT_TRUE(s.endedThisFrame);
  EXPECT_EQ(ended, std::vector<std::int32_t>{5});
  ASSERT_EQ(owner_.detached.size(), 1u);
  EXPECT_EQ(owner_.detached[0].kind, 45);
  block_->update(1.0f / 30.0f);
  EXPECT_FALSE(s.endedThisFrame);  // only the frame it ended

  // A reduction by the whole duration ends the slot at once.
  ASSERT_TRUE(block_->apply(request(6, 2.0f), 0));
  // 2 - 2 leaves no time at all, so the end comes inside apply(), without an update.
  EXPECT_FALSE(block_->apply(request(6, 2.0f), StatusEffectBlock::kReduce));
  EXPECT_FALSE(block_->isActive(6));
  EXPECT_EQ(ended.back(), 6);
}

TEST_F(StatusEffectBlockTest, SlotsExpireUnlessUnlimitedAndClearEndsThem) {
  ASSERT_TRUE(block_->apply(request(1, 0.5f), 0));
  ASSERT_TRUE(block_->apply(request(2, 0.0f), 0));  // no time limit
  block_->setPaused(true);
  // 2.5 s pass while paused, five times what slot 1 has left, and none of it is counted.
  for (int i = 0; i < 10; ++i) block_->update(0.25f);
  EXPECT_FLOAT_EQ(block_->slot(1).remaining, 0.5f);
  block_->setPaused(false);
  block_->update(0.25f);
  EXPECT_TRUE(block_->isActive(1));
  // 0.5 - 0.25 - 0.25 is exactly 0, and reaching 0 is enough to end the slot.
  block_->update(0.25f);
  EXPECT_FALSE(block_->isActive(1));
  for (int i = 0; i < 100; ++i) block_->update(1.0f);
  EXPECT_TRUE(block_->isActive(2));
  // 10 paused updates + 2 + 100: the owner is asked to show its effects in paused updates too.
  EXPECT_EQ(owner_.shown, 112);

  block_->clear(2, false);
  block_->clear(2, false);  // idle: nothing
  // Slots out of range are ignored, also when the clear is to be broadcast.
  block_->clear(40, false);
  block_->clear(-1, true);
  EXPECT_EQ(ended, (std::vector<std::int32_t>{1, 2}));
  ASSERT_TRUE(block_->apply(request(7, 0.0f), 0));
  ASSERT_TRUE(block_->apply(request(8, 3.0f), 0));
  // endAll() reports the slots it ends, in slot order. resetAll() below empties a running slot
  // without calling the end callback, so the list stays at four.
  block_->endAll();
  EXPECT_EQ(ended, (std::vector<std::int32_t>{1, 2, 7, 8}));
  ASSERT_TRUE(block_->apply(request(9, 3.0f), 0));
  block_->resetAll();
  EXPECT_FALSE(block_->isActive(9));
  EXPECT_EQ(ended.size(), 4u);
  EXPECT_EQ(block_->getValues(32), nullptr);
}

TEST_F(StatusEffectBlockTest, TheRegenerationSlotDrainsWithoutKillingAndHoldsAtOne) {
  CharaStatus& status = *owner_.getStatus();
  const float drain[2] = {30.0f, 0.0f};
  ASSERT_TRUE(block_->applySimple(28, 0.0f, drain, "xb_regen", -1, 0));
  EXPECT_TRUE(status.holdAtOne());
  EXPECT_EQ(block_->slot(28).effectA, ovn::crc32String("xb_regen"));
  block_->update(0.5f);
  // The first value is hit points per second: 30 * 0.5 = 15, so 100 becomes 85.
  EXPECT_FLOAT_EQ(status.getHp(), 85.0f);
  // Twenty more steps would take 300, far more than the 85 left; the drain stops at 1 and the
  // owner is not down.
  for (int i = 0; i < 20; ++i) block_->update(0.5f);
  EXPECT_FLOAT_EQ(status.getHp(), 1.0f);
  EXPECT_FALSE(status.isDown());

  block_->setPaused(true);  // the action runs with a time step of 0
  status.setHp(50.0f, 0);
  block_->update(0.5f);
  EXPECT_FLOAT_EQ(status.getHp(), 50.0f);
  block_->setPaused(false);
  owner_.inPlay = false;  // inactive or out of play: no drain
  block_->update(0.5f);
  EXPECT_FLOAT_EQ(status.getHp(), 50.0f);
  owner_.inPlay = true;

  // A negative drain heals: 20 * 0.5 = 10 takes 50 to 60. The refresh replaces the old 30 rather
  // than adding to it.
  const float heal[2] = {-20.0f, 0.0f};
  EXPECT_FALSE(block_->applySimple(28, 0.0f, heal, nullptr, -1, StatusEffectBlock::kRefresh));
  block_->update(0.5f);
  EXPECT_FLOAT_EQ(status.getHp(), 60.0f);
  block_->clear(28, false);
  // The hold belongs to the running slot and is lifted when the slot ends.
  EXPECT_FALSE(status.holdAtOne());
}

TEST_F(StatusEffectBlockTest, WhenTheOwnerIsGoneEverySlotEndsWithoutTheEndCallbackOrOwnerHooks) {
  ASSERT_TRUE(block_->apply(request(28, 5.0f), 0));
  // A slot without a time limit, to show that losing the owner ends it just like the timed one.
  ASSERT_TRUE(block_->apply(request(31, 0.0f), 0));
  owner_.leave();
  block_->update(0.1f);
  EXPECT_FALSE(block_->isActive(28));
  EXPECT_FALSE(block_->isActive(31));
  EXPECT_TRUE(block_->slot(31).endedThisFrame);
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(owner_.detached.empty());
  EXPECT_EQ(owner_.shown, 0);
  // Nothing reaches the gone owner from a start either.
  EXPECT_TRUE(block_->apply(request(4, 1.0f), 0));
  // The slot does start, as the true result shows, but both counts stay at the two starts made
  // before the owner left.
  EXPECT_EQ(started.size(), 2u);
  EXPECT_EQ(owner_.attached.size(), 2u);

  StatusEffectBlock ownerless(nullptr, &recordStart, &recordEnd);
  // Broadcasting needs the owner's index, and with no owner the call still has to work. The slot
  // has 0.9 s left after the update, so it is the missing owner that ends it, not the time.
  EXPECT_TRUE(ownerless.apply(request(28, 1.0f), StatusEffectBlock::kBroadcast));
  ownerless.update(0.1f);
  EXPECT_FALSE(ownerless.isActive(28));
}

class StatusEffectPacketTest : public StatusEffectBlockTest {
protected:
  void SetUp() override {
    StatusEffectBlockTest::SetUp();
    ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
    session_ = std::make_unique<ovn::test::MatchingStub>(0, 0, std::initializer_list<std::int32_t>{0, 1});
    EventPacketManager::createInstance();
    // Set before the receivers are installed, because lookup() reads it for every packet.
    peerBlock = block_.get();
    installStatusEffectPacketReceivers(&lookup);
  }
  // Receivers and peerBlock are static and would outlive this test's block, so both are reset
  // first. The managers and the session then go in the reverse order of their creation.
  void TearDown() override {
    installStatusEffectPacketReceivers(nullptr);
    peerBlock = nullptr;
    EventPacketManager::destroyInstance();
    session_.reset();
    ovn::PacketManager::destroyInstance();
  }
  // The hero of member 1 owns the block.
  static StatusEffectBlock* lookup(std::int32_t member) { return member == 1 ? peerBlock : nullptr; }
  // Hands the bytes straight to the dispatcher as if they came from the given sender, without
  // passing through the send queue. That lets the tests use the queue to see what the block itself
  // sends.
  static bool deliver(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    return EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()));
  }

  static inline StatusEffectBlock* peerBlock = nullptr;
  std::unique_ptr<ovn::test::MatchingStub> session_;
};

TEST_F(StatusEffectPacketTest, ABroadcastSendsPacket35WithClampedHundredthsAndAClearSends36) {
  StatusEffectRequest r = request(17, 600.0f, 1.25f);
  r.values[1] = -400.0f;
  r.values[11] = 0.019f;
  r.sourceValue = 12;
  r.nodeA = 3;
  r.nodeB = -1;
  std::strcpy(r.effectNameA, "xb_ch001_act_005_01");
  // Extending an idle slot starts it, unlike reducing one, so the result is true.
  EXPECT_TRUE(block_->apply(r, StatusEffectBlock::kBroadcast | StatusEffectBlock::kExtend));
  ovn::test::StatusEffectStartPacketFields f;
  f.netIndex = 1;
  // Only the extend bit travels; the broadcast bit is taken out before sending.
  f.flags = 0x2;
  f.slot = 17;
  f.duration = 32767;  // 600 s reaches the peer as 327.67 s
  f.sourceValue = 12;
  f.values[0] = 125;
  // -400 * 100 = -40000 does not fit in 16 bits and is held at -32768. 0.019 * 100 = 1.9 is cut to
  // 1, not rounded to 2.
  f.values[1] = -32768;
  f.values[11] = 1;
  f.nodeA = 3;
  f.effectNameA = "xb_ch001_act_005_01";
  auto queued = ovn::test::queuedPackets();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].type, 35);
  EXPECT_EQ(queued[0].payload, ovn::test::writeStatusEffectStartPacket(f));

  block_->clear(17, true);
  queued = ovn::test::queuedPackets();
  // Reading the queue does not empty it: the start packet is still first, and the end packet
  // follows it.
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].type, 36);
  EXPECT_EQ(queued[1].payload, ovn::test::writeStatusEffectEndPacket(1, 17));
}

TEST_F(StatusEffectPacketTest, ReceiversTakeOnlyExactPacketsAboutTheSendersOwnHero) {
  ovn::test::StatusEffectStartPacketFields f;
  f.netIndex = 1;
  f.flags = StatusEffectBlock::kBroadcast;  // never sent on
  f.slot = 12;
  f.duration = 250;
  f.values[0] = -150;
  f.nodeA = 1;
  // The name is cut to fit its field, which leaves no room for a closing zero. The receiver has to
  // stop by itself and keeps 31 characters, as checked below.
  f.effectNameA = std::string(40, 'a');  // fills all 32 bytes
  const std::vector<std::uint8_t> good = ovn::test::writeStatusEffectStartPacket(f);

  struct Drop {
    const char* why;
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> shortPacket(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longPacket = good;
  longPacket.push_back(0);
  ovn::test::StatusEffectStartPacketFields badSlot = f;
  // One past the last slot, 31.
  badSlot.slot = 32;
  ovn::test::StatusEffectStartPacketFields otherHero = f;
  otherHero.netIndex = 2;
  // Each entry breaks one rule of length, slot or sender; the text names the case when a check
  // fails. For senders 2 and 9, lookup() finds no block.
  const Drop drops[] = {{"short", 1, shortPacket},
                        {"long", 1, longPacket},
                        {"slot 32", 1, ovn::test::writeStatusEffectStartPacket(badSlot)},
                        {"another member's hero", 1, ovn::test::writeStatusEffectStartPacket(otherHero)},
                        {"sent by another member", 2, good},
                        {"member without a hero", 9, good}};
  for (const Drop& d : drops) {
    deliver(35, d.sender, d.bytes);
    EXPECT_FALSE(block_->isActive(12)) << d.why;
  }

  deliver(35, 1, good);
  ASSERT_TRUE(block_->isActive(12));
  // Hundredths are turned back into units: 250 becomes 2.5 s and -150 becomes -1.5.
  EXPECT_FLOAT_EQ(block_->slot(12).remaining, 2.5f);
  EXPECT_FLOAT_EQ(block_->slot(12).values[0], -1.5f);
  EXPECT_EQ(block_->slot(12).requestTag, 0);
  EXPECT_EQ(block_->slot(12).effectA, ovn::crc32String(std::string(31, 'a').c_str()));
  // The packet came in with the broadcast flag set. If the receiver kept it, the effect would be
  // sent out again from here.
  EXPECT_TRUE(ovn::test::queuedPackets().empty());

  // Three packets that must leave slot 12 running: a slot out of range, another hero's index, and
  // a wrong length.
  deliver(36, 1, ovn::test::writeStatusEffectEndPacket(1, 33));
  deliver(36, 1, ovn::test::writeStatusEffectEndPacket(2, 12));
  deliver(36, 1, std::vector<std::uint8_t>{1, 0, 12});
  EXPECT_TRUE(block_->isActive(12));
  deliver(36, 1, ovn::test::writeStatusEffectEndPacket(1, 12));
  EXPECT_FALSE(block_->isActive(12));
  // The end callback runs for an end that came from a peer just as for a local one, and no packet
  // is sent in reply.
  EXPECT_EQ(ended, std::vector<std::int32_t>{12});
  EXPECT_TRUE(ovn::test::queuedPackets().empty());
}

}  // namespace
}  // namespace vask

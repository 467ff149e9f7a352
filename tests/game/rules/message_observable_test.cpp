// Observable message values: indices by registration order, one update per
// changed member, mirrors that take only well-formed updates of their key.
#include "game/rules/values/message_observable.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

constexpr std::int32_t kHero = 0x1234;

// A mirror of three members.
class ThreeMirror : public MessageObservableStruct {
public:
  // The members a, b and c register with the base as they are constructed, before this body runs,
  // so assignIndices() finds them all and gives 0, 1 and 2. Reordering their declarations would
  // change which member an incoming index reaches.
  ThreeMirror() : MessageObservableStruct(1, 45, kHero, "three") { assignIndices(); }
  void receive(const messageData& message, Members& members) override {
    // Counts accepted updates alone, which lets a test tell an ignored update from one that wrote
    // the value already there.
    if (receiveUpdate(message, members)) ++received;
  }
  MessageObservableInt a{this, "a"};
  MessageObservableInt b{this, "b"};
  MessageObservableInt c{this, "c"};
  int received = 0;
};

class ObservableTest : public RulesTest {
protected:
  // An update as a publisher of key posts it.
  static void update(std::int32_t index, std::int32_t value, std::optional<std::uint8_t> flag = 1,
                     std::int32_t key = kHero) {
    appendData data;
    data.pushInt(index);
    data.intsB.push(value);
    if (flag) data.bools.push(*flag);
    post(1, 45, key, data);
  }
};

TEST_F(ObservableTest, PlayerStatusRecordHasTenMembersExpToMaxHpAtIndices0To9) {
  GameScoreSender sender(kHero, 120, 3);
  // This order is what sender and receiver have to agree on, since an update names its member by
  // index and not by name.
  const MessageObservableInt* inOrder[] = {&sender.exp,         &sender.kizunaExp,  &sender.money,
                                           &sender.maxCombo,    &sender.totalKill,  &sender.totalDamage,
                                           &sender.totalDead,   &sender.totalMagicbase, &sender.totalAddPoint,
                                           &sender.maxHp};
  ASSERT_EQ(sender.members().count(), 10u);
  for (std::int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(inOrder[i]->getIndex(), i);
    EXPECT_EQ(sender.members()[static_cast<std::uint32_t>(i)], inOrder[i]);
  }
  EXPECT_EQ(sender.getMask(), 1);
  EXPECT_EQ(sender.getCode(), 45);
  EXPECT_EQ(sender.getKey(), kHero);
  EXPECT_EQ(sender.exp.get(), 120);
  EXPECT_EQ(sender.kizunaExp.get(), 3);
  // The values given to the constructor count as changes, so the first publish() sends them. A
  // member that was not given one, such as money, stays unmarked.
  EXPECT_TRUE(sender.exp.isChanged());
  EXPECT_FALSE(sender.money.isChanged());
}

TEST_F(ObservableTest, ASenderPostsOneUpdatePerChangedMemberAndAMirrorTakesThem) {
  GameScoreSender sender(kHero, 120, 3);
  GameScoreReciever mirror(kHero, 0, 0);
  frame();
  sender.publish();  // the initial values
  sender.money.set(500);
  // The value is already 500, so this set changes nothing and money goes out once.
  sender.money.set(500);
  sender.publish();
  sender.publish();  // nothing changed since
  sender.maxHp.set(900);
  // A set is compared with the value held at that moment, not with the one last sent. Going 0,
  // 900, 0 therefore leaves maxHp marked, and its update carries the final 0.
  sender.maxHp.set(0);  // back to the old value: still changed
  sender.publish();
  deliver();
  const auto updates = seen(45);
  ASSERT_EQ(updates.size(), 4u);
  // Pairs of index and value in sending order: exp and kizunaExp from the first publish(), money
  // from the second, nothing from the third and maxHp from the last.
  const std::int32_t expected[][2] = {{0, 120}, {1, 3}, {2, 500}, {9, 0}};
  for (std::size_t i = 0; i < updates.size(); ++i) {
    EXPECT_EQ(updates[i].category, 1);
    EXPECT_EQ(updates[i].data.tag, kHero);
    EXPECT_EQ(updates[i].data.routing, message::ROUTE_LOCAL);
    EXPECT_EQ(updates[i].data.intsA.at(0), expected[i][0]);
    EXPECT_EQ(updates[i].data.intsB.at(0), expected[i][1]);
    EXPECT_EQ(updates[i].data.bools.at(0), 1);
  }
  // Taking the mark also clears it. Four updates arrived, yet they answer true just once.
  EXPECT_TRUE(mirror.takeReceived());
  EXPECT_FALSE(mirror.takeReceived());
  EXPECT_EQ(mirror.exp.get(), 120);
  EXPECT_EQ(mirror.kizunaExp.get(), 3);
  EXPECT_EQ(mirror.money.get(), 500);
  EXPECT_FALSE(mirror.money.isChanged());  // mirroring does not mark
  // An equal set posts nothing.
  seen_.clear();
  sender.money.set(500);
  sender.publish();
  deliver();
  EXPECT_TRUE(seen(45).empty());
}

TEST_F(ObservableTest, AMirrorIgnoresBadIndexesUpdatesWithoutFlagsAndOtherKeys) {
  ThreeMirror mirror;
  // A starting value other than 0 makes a wrong write visible: the three bad updates aimed at
  // index 1 carry 2, 3 and 4, and b must still read 7 afterwards.
  mirror.b.set(7);
  frame();
  update(5, 1);         // beyond the three members
  update(-1, 1);        // before them
  update(1, 2, std::nullopt);  // no flags
  update(1, 3, 0);      // flag 0
  update(1, 4, 1, kHero + 1);  // another key
  deliver();
  EXPECT_EQ(mirror.received, 0);
  EXPECT_EQ(mirror.a.get(), 0);
  EXPECT_EQ(mirror.b.get(), 7);
  EXPECT_EQ(mirror.c.get(), 0);
  // Without a value the member reads 0.
  appendData bare;
  // The index and the flag are there but intsB is empty. The update is accepted, so b falls from 7
  // to 0 and received counts it.
  bare.pushInt(1);
  bare.pushBool(true);
  post(1, 45, kHero, bare);
  update(2, 11);
  deliver();
  EXPECT_EQ(mirror.received, 2);
  EXPECT_EQ(mirror.b.get(), 0);
  EXPECT_EQ(mirror.c.get(), 11);
}

TEST_F(ObservableTest, AMemberGoneFirstLeavesTheOthersIndexes) {
  // The members are declared outside the struct, after the publisher exists, so the constructor
  // cannot assign the indices. The test has to do it once all three are registered.
  struct Publisher : MessageObservableStruct {
    Publisher() : MessageObservableStruct(1, 45, kHero, "publisher") {}
    void send(Members& members) override { sendChanged(members); }
  };
  Publisher publisher;
  MessageObservableInt first(&publisher, "first");
  // Held by pointer so that it can be destroyed while the publisher and the other two members live
  // on.
  auto gone = std::make_unique<MessageObservableInt>(&publisher, "gone");
  MessageObservableInt last(&publisher, "last");
  EXPECT_EQ(last.getIndex(), -1);
  last.set(4);
  publisher.publish();  // no indices yet: nothing goes out
  publisher.assignIndices();
  gone.reset();
  // The middle member has left the list, but last keeps index 2 and does not move up to 1. After a
  // removal an index is no longer a position in members(), which now has just positions 0 and 1.
  ASSERT_EQ(publisher.members().count(), 2u);
  EXPECT_EQ(first.getIndex(), 0);
  EXPECT_EQ(last.getIndex(), 2);
  last.set(5);
  publisher.publish();
  deliver();
  ASSERT_EQ(seen(45).size(), 1u);
  EXPECT_EQ(seen(45)[0].data.intsA.at(0), 2);
  EXPECT_EQ(seen(45)[0].data.intsB.at(0), 5);
}

TEST_F(ObservableTest, UpdatesDroppedAtTheQueueCapGoAgainAtTheNextPublish) {
  GameScoreSender sender(kHero, 120, 3);
  GameScoreReciever mirror(kHero, 0, 0);
  frame();
  sender.publish();
  deliver();
  // A busy frame: the queue has room for one more post only.
  while (system_->pendingMainCount() < MessageSystem::kQueueCapacity - 1) post(2, 1);
  // Taken before the publish, because the system's count may already be above zero. The difference
  // below is then the number of updates refused here.
  const std::uint64_t dropped = system_->droppedCount();
  sender.money.set(10);
  sender.totalKill.set(4);
  sender.maxHp.set(900);
  sender.publish();
  // Three members changed and one place was free. They go out in index order, so money (2) gets in
  // while totalKill (4) and maxHp (9) are refused.
  EXPECT_EQ(system_->droppedCount() - dropped, 2u);
  // The mark is cleared when the queue has taken the update. A refused one stays marked, which is
  // what makes the next publish() send it again.
  EXPECT_FALSE(sender.money.isChanged());
  EXPECT_TRUE(sender.totalKill.isChanged());
  EXPECT_TRUE(sender.maxHp.isChanged());
  deliver();
  sender.publish();
  deliver();
  EXPECT_EQ(mirror.money.get(), 10);
  EXPECT_EQ(mirror.totalKill.get(), 4);
  EXPECT_EQ(mirror.maxHp.get(), 900);
  EXPECT_FALSE(sender.maxHp.isChanged());
  // Each value went through once, carrying its member's index.
  std::vector<std::int32_t> indexes;
  for (const messageData& m : seen(45)) indexes.push_back(m.data.intsA.at(0));
  // Index 2 appears once: the second publish() sent the two refused members and did not repeat
  // money.
  EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 1, 2, 4, 9}));
}

TEST_F(ObservableTest, OnlyAReceiverTakesResendRequestsAndAResendSendsEveryMember) {
  GameScoreSender sender(kHero, 120, 3);
  GameScoreSender receiver(GameScoreSender::kModeReceiver, kHero, 0, 0);
  frame();
  // A message with the right key but no flags asks for a resend. Both objects share the key and
  // can hear it, but just the one in receiver mode notes it.
  appendData request;  // no flags
  post(1, 45, kHero, request);
  deliver();
  EXPECT_FALSE(sender.resendAll());
  EXPECT_TRUE(receiver.resendAll());
  // A receiver never publishes.
  seen_.clear();
  receiver.kizunaExp.set(9);
  receiver.publish();
  deliver();
  EXPECT_TRUE(seen(45).empty());
  // An update (flag 1) is no request.
  GameScoreSender other(GameScoreSender::kModeReceiver, kHero, 0, 0);
  frame();
  update(2, 5);
  deliver();
  EXPECT_FALSE(other.resendAll());

  seen_.clear();
  sender.publish();  // the initial two
  // The request marks everything for the next publish(), changed or not: 2 initial updates and
  // then 10 make the 12 counted below. That publish() also clears the mark.
  sender.requestResendAll();
  sender.publish();
  EXPECT_FALSE(sender.resendAll());
  deliver();
  EXPECT_EQ(seen(45).size(), 12u);
  // The return value is the total before adding: 3 comes back and the points then stand at 8.
  EXPECT_EQ(sender.addBondPoints(5), 3);
  EXPECT_EQ(sender.bondPoints(), 8);
  // The fraction is cut off, not rounded, so 1234.9 becomes 1234.
  sender.setMaxHp(1234.9f);
  EXPECT_EQ(sender.maxHp.get(), 1234);
}

}  // namespace
}  // namespace vask::test

#include "engine/app/message/message_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "tests/support/matching_stub.h"

namespace vask::message {
namespace {

// What a handler saw.
struct Seen {
  std::int32_t handler;
  std::int32_t code;
};

// What went out through the event packet layer.
struct Sent {
  std::int32_t member;
  std::int32_t type;
  std::uint32_t length;
  std::int32_t code;  // written by the packer stand-in
};
std::vector<Sent> sentPackets;

void packForTest(void* payload, std::int32_t /*category*/, std::int32_t code, const messageData* /*message*/) {
  std::memcpy(payload, &code, sizeof code);
}
void sendForTest(std::int32_t member, std::int32_t type, std::uint32_t length, const void* payload) {
  std::int32_t code;
  std::memcpy(&code, payload, sizeof code);
  sentPackets.push_back({member, type, length, code});
}
const EventPacketHook kTestLayer{&packForTest, &sendForTest};

class MessageSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    sentPackets.clear();
    system_ = MessageSystem::create(nullptr);
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override {
    subscriptions_.clear();
    setEventPacketHook(nullptr);
    setNetTaskHostFlag(nullptr);
    system_->destroyNow();
    EXPECT_EQ(MessageSystem::getInstance(), nullptr);
  }

  // A subscription that records what it receives under the given name.
  MessageSubscription& listen(std::int32_t category, std::int32_t name) {
    subscriptions_.push_back(std::make_unique<MessageSubscription>(
        category, [this, name](const messageData& m) { seen_.push_back({name, m.code}); }));
    return *subscriptions_.back();
  }
  void post(std::int32_t category, std::int32_t code, std::int32_t routing = ROUTE_LOCAL, std::int32_t target = 0) {
    appendData data;
    data.routing = routing;
    system_->post(category, code, &data, target, -1);
  }
  std::vector<std::int32_t> codesSeenBy(std::int32_t handler) const {
    std::vector<std::int32_t> codes;
    for (const Seen& s : seen_) {
      if (s.handler == handler) codes.push_back(s.code);
    }
    return codes;
  }

  MessageSystem* system_ = nullptr;
  std::vector<std::unique_ptr<MessageSubscription>> subscriptions_;
  std::vector<Seen> seen_;
};

// ------------------------------------------------------------ invalid input

TEST(MessageSystemAbsent, PostsSubscriptionsAndSendsDoNothing) {
  ASSERT_EQ(MessageSystem::getInstance(), nullptr);
  MessageSubscription subscription(1, [](const messageData&) { FAIL(); });
  EXPECT_EQ(subscription.id(), -1);
  sendMessageData({1, 5, 0});
  sendMessageWithBool({1, 5, 0}, true);

  // Created afterwards, the bus has nothing queued and nobody registered.
  MessageSystem* system = MessageSystem::create(nullptr);
  EXPECT_EQ(system->pendingMainCount(), 0u);
  system->dispatchMain(0.0f);
  EXPECT_EQ(system->handlerCount(), 0u);
  system->destroyNow();
}

TEST(MessageSystemAbsent, SubscriptionOutlivingItsSystemLeavesTheNextOneAlone) {
  ASSERT_EQ(MessageSystem::getInstance(), nullptr);
  MessageSystem* first = MessageSystem::create(nullptr);
  auto stale = std::make_unique<MessageSubscription>(1, [](const messageData&) { FAIL(); });
  EXPECT_EQ(stale->id(), 1);
  first->destroyNow();

  // The next system hands out id 1 again; the old subscription's end must
  // not take it away.
  MessageSystem* second = MessageSystem::create(nullptr);
  std::vector<std::int32_t> codes;
  MessageSubscription current(1, [&codes](const messageData& m) { codes.push_back(m.code); });
  EXPECT_EQ(current.id(), 1);
  stale.reset();
  second->post(1, 7, 0, -1);
  second->dispatchMain(0.0f);
  second->post(1, 8, 0, -1);
  second->dispatchMain(0.0f);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(second->handlerCount(), 1u);
  second->destroyNow();
}

TEST_F(MessageSystemTest, PostBeyondTheFrameLimitIsDroppedCountedAndReported) {
  ovn::ErrorMessage::create();
  struct ListEnd {
    ~ListEnd() { ovn::ErrorMessage::destroy(); }
  } listEnd;
  listen(1, 1);
  for (std::int32_t code = 0; code < 403; ++code) post(1, code);
  EXPECT_EQ(system_->pendingMainCount(), 400u);
  EXPECT_EQ(system_->droppedCount(), 3u);
  system_->dispatchMain(0.0f);
  const auto codes = codesSeenBy(1);
  ASSERT_EQ(codes.size(), 400u);
  for (std::int32_t i = 0; i < 400; ++i) EXPECT_EQ(codes[i], i);
  // One notice for the frame, not one per lost post.
  ASSERT_EQ(ovn::ErrorMessage::instance_->count(), 1u);
  EXPECT_STREQ(ovn::ErrorMessage::instance_->entry(0)->text,
               "MessageSystem: 3 messages dropped, queue full (400 a frame)");

  // The limit is per frame: the next frame takes 400 again, without notice.
  for (std::int32_t code = 0; code < 400; ++code) post(1, code);
  EXPECT_EQ(system_->pendingMainCount(), 400u);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(system_->droppedCount(), 3u);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 1u);
}

TEST_F(MessageSystemTest, NoFreeHandlerIdGivesZeroAndQueuesNothing) {
  for (std::int32_t i = 1; i <= MessageSystem::kMaxHandlerId; ++i) {
    ASSERT_EQ(system_->subscribe(1, nullptr, nullptr), i);
  }
  EXPECT_EQ(system_->subscribe(1, nullptr, nullptr), 0);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(system_->handlerCount(), static_cast<std::uint32_t>(MessageSystem::kMaxHandlerId));
}

// ------------------------------------------------------------ stated values

TEST_F(MessageSystemTest, HandlerReceivesByMaskOrByTarget) {
  struct Case {
    std::int32_t handlerMask;
    std::int32_t category;
    std::int32_t target;  // 0, or the handler's own id (1), or another (7)
    bool received;
  };
  const Case cases[] = {
      {0x200, 0x600, 0, true},   {0x20, 0x200, 0, false}, {0x627, 0x4, 0, true},
      {0x805, 0x800, 0, true},   {-1, 0, 0, false},       {0x1, 0x0, 1, true},
      {0x1, 0x1, 7, false},      {0x0, 0x0, 1, true},
  };
  for (const Case& c : cases) {
    seen_.clear();
    const std::int32_t id = system_->subscribe(c.handlerMask, [this](const messageData& m) {
      seen_.push_back({0, m.code});
    });
    ASSERT_EQ(id, 1);
    post(c.category, 42, ROUTE_LOCAL, c.target);
    system_->dispatchMain(0.0f);
    EXPECT_EQ(seen_.size(), c.received ? 1u : 0u) << c.handlerMask << " " << c.category << " " << c.target;
    system_->unsubscribe(id);
    system_->dispatchMain(0.0f);  // applies the removal
  }
}

// ------------------------------------------------------------ scenarios

TEST_F(MessageSystemTest, HandlersAreCalledInRegistrationOrderWhateverTheirBits) {
  listen(0x1, 1);
  listen(-1, 2);
  listen(0x3, 3);
  listen(0x2, 4);
  const std::int32_t removed = system_->subscribe(0x1, [this](const messageData& m) { seen_.push_back({5, m.code}); });
  listen(0x80000001, 6);
  system_->dispatchMain(0.0f);
  system_->unsubscribe(removed);  // the lists of each bit follow the removal
  post(0x1, 10);
  post(0x3, 11);
  post(0x2, 12);
  post(static_cast<std::int32_t>(0x80000000u), 13);
  system_->dispatchMain(0.0f);
  std::vector<std::int32_t> order;
  for (const Seen& s : seen_) order.push_back(s.handler * 100 + s.code);
  EXPECT_EQ(order, (std::vector<std::int32_t>{110, 210, 310, 610, 111, 211, 311, 411, 611, 212, 312, 412, 213, 613}));
}

TEST_F(MessageSystemTest, TargetedMessageReachesOnlyItsTarget) {
  for (std::int32_t name = 1; name <= 8; ++name) listen(0x10, name);
  post(0x10, 5, ROUTE_LOCAL, 7);
  post(0x0, 6, ROUTE_LOCAL, 3);  // the handler's mask plays no part
  system_->dispatchMain(0.0f);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(codesSeenBy(7), std::vector<std::int32_t>{5});
  EXPECT_EQ(codesSeenBy(3), std::vector<std::int32_t>{6});
}

TEST_F(MessageSystemTest, HandlerIdsAreReusedOnceTheRemovalIsApplied) {
  const std::int32_t first = system_->subscribe(1, nullptr, nullptr);
  const std::int32_t second = system_->subscribe(1, nullptr, nullptr);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);

  system_->unsubscribe(first);
  EXPECT_EQ(system_->subscribe(1, nullptr, nullptr), 3);  // removal not applied yet
  system_->dispatchImmediate(0.0f);                        // either queue applies it
  EXPECT_EQ(system_->subscribe(1, nullptr, nullptr), 1);
  EXPECT_EQ(system_->subscribe(1, nullptr, nullptr), 4);
}

// Many removals at once, given more than once or for ids never given, and
// detaches of listed and pending handlers: the others are called in their
// registration order, and the ids freed are given again lowest first.
TEST_F(MessageSystemTest, ManyRemovalsAtOnceKeepTheOthersInOrder) {
  std::vector<std::int32_t> ids;
  for (std::int32_t name = 0; name < 60; ++name) ids.push_back(listen(0x1, name).id());
  system_->dispatchMain(0.0f);
  std::vector<std::int32_t> expected;
  for (std::int32_t name = 0; name < 60; ++name) {
    if (name % 3 == 0) {
      system_->unsubscribe(ids[static_cast<std::size_t>(name)]);
      if (name % 9 == 0) system_->unsubscribe(ids[static_cast<std::size_t>(name)]);
    } else if (name % 7 == 0) {
      system_->detach(ids[static_cast<std::size_t>(name)]);
    } else {
      expected.push_back(name);
    }
  }
  system_->unsubscribe(5000);
  system_->unsubscribe(-1);
  // Pending when detached: never called.
  const std::int32_t pending = listen(0x1, 100).id();
  system_->detach(pending);
  listen(0x1, 101);
  expected.push_back(101);
  post(0x1, 7);
  system_->dispatchMain(0.0f);
  std::vector<std::int32_t> order;
  for (const Seen& s : seen_) order.push_back(s.handler);
  EXPECT_EQ(order, expected);

  // The detached handlers' ids go with their removals too; the next ids
  // are the lowest free ones.
  seen_.clear();
  system_->dispatchMain(0.0f);
  EXPECT_EQ(system_->subscribe(0x1, nullptr, nullptr), ids[0]);
  EXPECT_EQ(system_->subscribe(0x1, nullptr, nullptr), ids[3]);
  post(0x1, 8);
  system_->dispatchMain(0.0f);
  order.clear();
  for (const Seen& s : seen_) order.push_back(s.handler);
  EXPECT_EQ(order, expected);
}

TEST_F(MessageSystemTest, PostFromAHandlerArrivesAtTheNextDispatch) {
  system_->subscribe(1, [this](const messageData& m) {
    seen_.push_back({1, m.code});
    if (m.code == 1) post(1, 2);
  });
  post(1, 1);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), std::vector<std::int32_t>{1});
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(MessageSystemTest, SubscriptionTakesEffectAtTheNextDispatch) {
  system_->subscribe(1, [this](const messageData& m) {
    if (m.code == 1) listen(1, 2);
  });
  post(1, 1);
  post(1, 2);
  system_->dispatchMain(0.0f);
  EXPECT_TRUE(codesSeenBy(2).empty());
  post(1, 3);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(2), std::vector<std::int32_t>{3});
}

TEST_F(MessageSystemTest, UnsubscribedHandlerReceivesTheRestOfTheDispatch) {
  std::int32_t id = 0;
  id = system_->subscribe(1, [this, &id](const messageData& m) {
    seen_.push_back({1, m.code});
    if (m.code == 1) system_->unsubscribe(id);
  });
  post(1, 1);
  post(1, 2);
  system_->dispatchMain(0.0f);
  post(1, 3);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(MessageSystemTest, DestroyedSubscriptionIsNotCalledAgainInTheSameDispatch) {
  // The first handler destroys the owner of the second while the first
  // message is delivered: the second handler is not called again, neither
  // for that message nor for the next one of the same dispatch.
  std::unique_ptr<MessageSubscription> victim;
  MessageSubscription killer(1, [this, &victim](const messageData& m) {
    seen_.push_back({1, m.code});
    victim.reset();
  });
  victim = std::make_unique<MessageSubscription>(1, [this](const messageData& m) { seen_.push_back({2, m.code}); });
  system_->dispatchMain(0.0f);  // registers both, the killer first

  post(1, 10);
  post(1, 11);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), (std::vector<std::int32_t>{10, 11}));
  EXPECT_TRUE(codesSeenBy(2).empty());
}

TEST_F(MessageSystemTest, SubscriptionDestroyedByItsOwnHandlerStopsAtOnce) {
  std::unique_ptr<MessageSubscription> self;
  self = std::make_unique<MessageSubscription>(1, [this, &self](const messageData& m) {
    seen_.push_back({1, m.code});
    self.reset();
  });
  post(1, 1);
  post(1, 2);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), std::vector<std::int32_t>{1});
}

TEST_F(MessageSystemTest, PlainFunctionHandlersGetTheirContext) {
  struct Sink {
    std::vector<void*> contexts;
  } sink;
  auto handler = [](messageData* m) { static_cast<Sink*>(m->context)->contexts.push_back(m->context); };
  MessageSubscription a(1, handler, &sink);
  system_->dispatchMain(0.0f);
  post(1, 1);
  system_->dispatchMain(0.0f);
  ASSERT_EQ(sink.contexts.size(), 1u);
  EXPECT_EQ(sink.contexts[0], &sink);
}

TEST_F(MessageSystemTest, ImmediateAndMainQueuesAreDispatchedSeparately) {
  listen(1, 1);
  appendData data;
  system_->postImmediate(1, 100, &data);
  post(1, 200);
  system_->dispatchImmediate(0.0f);
  EXPECT_EQ(codesSeenBy(1), std::vector<std::int32_t>{100});
  system_->dispatchMain(0.0f);
  EXPECT_EQ(codesSeenBy(1), (std::vector<std::int32_t>{100, 200}));
}

TEST_F(MessageSystemTest, SendHelpersStampThePayload) {
  std::vector<messageData> got;
  system_->subscribe(-1, [&got](const messageData& m) { got.push_back(m); });
  system_->dispatchMain(0.0f);

  sendMessageData({0x200, 180009, 0}, ROUTE_LOCAL, false);
  sendMessageWithBool({0x20, 100012, 5}, ROUTE_LOCAL, true, true);
  system_->dispatchImmediate(0.0f);
  system_->dispatchMain(0.0f);
  ASSERT_EQ(got.size(), 2u);

  const messageData& withBool = got[0];  // the immediate queue went first
  EXPECT_EQ(withBool.code, 100012);
  ASSERT_EQ(withBool.data.bools.size(), 1u);
  EXPECT_EQ(withBool.data.bools.at(0), 1);
  EXPECT_EQ(withBool.data.intsA.size() + withBool.data.intsB.size() + withBool.data.floats.size() +
                withBool.data.vectors.size(),
            0u);
  EXPECT_EQ(withBool.data.tag, 5);

  const messageData& plain = got[1];
  EXPECT_EQ(plain.category, 0x200);
  EXPECT_EQ(plain.code, 180009);
  EXPECT_EQ(plain.target, 0);
  EXPECT_EQ(plain.extra, -1);
  EXPECT_EQ(plain.data.tag, 0);
  EXPECT_EQ(plain.data.sender, 0);  // offline
  EXPECT_EQ(plain.data.routing, ROUTE_LOCAL);
}

TEST_F(MessageSystemTest, SenderIsTheLocalMemberIndexOnline) {
  ovn::test::MatchingStub session(3, 0, {0, 3});
  std::vector<messageData> got;
  system_->subscribe(1, [&got](const messageData& m) { got.push_back(m); });
  system_->dispatchMain(0.0f);
  sendMessageData({1, 9, 0});
  system_->dispatchMain(0.0f);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data.sender, 3);
}

TEST_F(MessageSystemTest, RoutingDecidesForwardingAndLocalDelivery) {
  struct Case {
    bool online;   // a session and the event packet layer exist
    bool host;     // this machine hosts (NetTask host flag)
    std::int32_t routing;
    bool delivered;
    std::int32_t sentTo;  // -1: nothing sent
  };
  const Case cases[] = {
      {true, false, 2, false, 0},  // a client's routing 2 goes to the host only
      {true, false, 3, true, 0},   // routing 3: delivered here and sent to the host
      {true, true, 2, false, 8},   // on the host, routing 2 goes to every member
      {true, false, 4, false, 8},
      {true, false, 1, true, -1},
      {false, true, 4, false, -1},  // offline routing 4: neither sent nor delivered
      {false, true, 3, true, -1},
  };
  listen(1, 1);
  std::uint8_t hostFlag = 0;
  setNetTaskHostFlag(&hostFlag);
  for (const Case& c : cases) {
    seen_.clear();
    sentPackets.clear();
    hostFlag = c.host ? 1 : 0;
    std::unique_ptr<ovn::test::MatchingStub> session;
    if (c.online) {
      session = std::make_unique<ovn::test::MatchingStub>(c.host ? 0 : 2, 0, std::initializer_list<std::int32_t>{0, 2});
      setEventPacketHook(&kTestLayer);
    } else {
      setEventPacketHook(nullptr);
    }
    post(1, 77, c.routing);
    system_->dispatchMain(0.0f);
    EXPECT_EQ(seen_.size(), c.delivered ? 1u : 0u) << c.routing << " host " << c.host;
    if (c.sentTo < 0) {
      EXPECT_TRUE(sentPackets.empty()) << c.routing;
    } else {
      ASSERT_EQ(sentPackets.size(), 1u) << c.routing;
      EXPECT_EQ(sentPackets[0].member, c.sentTo);
      EXPECT_EQ(sentPackets[0].type, 49);
      EXPECT_EQ(sentPackets[0].length, 160u);
      EXPECT_EQ(sentPackets[0].code, 77);
    }
  }
}

// While the forwarding hold time runs, messages routed to peers wait in the
// hold list (not sent, not delivered, a full list drops and counts); once it
// has run out the next dispatch sends and delivers them in order, before its
// own queue, and a send clears what is left of the hold time.
TEST_F(MessageSystemTest, HeldMessagesGoOutInOrderOnceTheHoldTimeRunsOut) {
  listen(1, 1);
  ovn::test::MatchingStub session(0, 0, {0, 2});
  setEventPacketHook(&kTestLayer);
  system_->setForwardHoldTime(0.5f);
  post(1, 10, ROUTE_LOCAL | ROUTE_ALL);
  post(1, 11, ROUTE_LOCAL);  // not routed to peers: delivered at once
  post(1, 12, ROUTE_ALL);
  system_->dispatchMain(0.25f);
  EXPECT_EQ(codesSeenBy(1), std::vector<std::int32_t>{11});
  EXPECT_TRUE(sentPackets.empty());
  EXPECT_EQ(system_->heldCount(), 2u);
  EXPECT_FLOAT_EQ(system_->forwardHoldTime(), 0.25f);

  for (std::uint32_t i = 0; i < MessageSystem::kHoldCapacity; ++i) post(1, 100, ROUTE_ALL);
  const std::uint64_t dropped = system_->droppedCount();
  system_->dispatchMain(0.25f);
  EXPECT_EQ(system_->heldCount(), MessageSystem::kHoldCapacity);
  EXPECT_EQ(system_->droppedCount(), dropped + 2);
  EXPECT_LE(system_->forwardHoldTime(), 0.0f);

  post(1, 13, ROUTE_LOCAL | ROUTE_ALL);
  system_->dispatchMain(0.0f);
  EXPECT_EQ(system_->heldCount(), 0u);
  ASSERT_EQ(sentPackets.size(), MessageSystem::kHoldCapacity + 1);
  EXPECT_EQ(sentPackets[0].code, 10);
  EXPECT_EQ(sentPackets[1].code, 12);
  EXPECT_EQ(sentPackets.back().code, 13);
  EXPECT_EQ(codesSeenBy(1), (std::vector<std::int32_t>{11, 10, 13}));

  system_->setForwardHoldTime(-1.0f);
  post(1, 14, ROUTE_ALL);
  system_->dispatchMain(0.1f);
  EXPECT_EQ(sentPackets.back().code, 14);
  EXPECT_EQ(system_->forwardHoldTime(), 0.0f);
}

TEST_F(MessageSystemTest, HostOrOfflineFollowsTheSessionTaskFlag) {
  EXPECT_TRUE(isHostOrOffline());
  std::uint8_t flag = 0;
  setNetTaskHostFlag(&flag);
  EXPECT_FALSE(isHostOrOffline());
  flag = 1;
  EXPECT_TRUE(isHostOrOffline());
  setNetTaskHostFlag(nullptr);
  EXPECT_TRUE(isHostOrOffline());
}

}  // namespace
}  // namespace vask::message

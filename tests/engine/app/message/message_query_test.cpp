/*
 * Drives queries, answerers and send helpers through a message system that delivers only when a
 * test dispatches it. A request is posted, a dispatch hands it to the subscribers, an answer
 * travels back as another message, and the query's mode decides whether the answers it kept
 * complete it. The number of dispatches between a post and its check is therefore part of each
 * expectation. Without a session this machine counts as member 0; tests about hosts and members
 * place a session stub in their own scope.
 */
#include "engine/app/message/message_query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "tests/support/matching_stub.h"

namespace vask {
namespace {

using message::appendData;
using message::MessageSystem;
using message::messageData;

constexpr std::int32_t kCategory = 0x800;
constexpr std::int32_t kRequest = 220100;
// Directly above kRequest, so kRequest + 1 is the same code. The tests that need a further request
// code use offsets 2 and 5 to stay clear of it.
constexpr std::int32_t kAnswer = 220101;
constexpr std::int32_t kTag = 31;

// Creates a new system for each test and destroys it in TearDown, which runs after the locals of
// the test body are gone. Queries, answerers and subscriptions declared in a body therefore end
// while the system still exists.
class MessageQueryTest : public ::testing::Test {
protected:
  void SetUp() override { system_ = MessageSystem::create(nullptr); }
  void TearDown() override { system_->destroyNow(); }

  // An answer as the answering machine would post it.
  void answerFrom(std::int32_t sender, std::int32_t tag = kTag, std::int32_t code = kAnswer) {
    // The record is posted directly because the send helpers stamp this machine as the sender.
    // Here the given sender must survive, so that one process can play several members.
    appendData data;
    data.pushBool(true);
    data.tag = tag;
    data.sender = sender;
    system_->post(kCategory, code, &data, 0, -1);
  }
  void frame() { system_->dispatchMain(0.0f); }
  void start(MessageQuery& query, std::int32_t mode) {
    // The reset comes first because it clears both codes, the mode and the kept answers; after the
    // setters it would undo them. The request is only queued here, so answers posted next are
    // delivered behind it in the same dispatch.
    query.reset();
    query.setRequestCode(kRequest);
    query.setAnswerCode(kAnswer);
    query.setMode(mode);
    message::sendMessageData({kCategory, kRequest, kTag});
  }

  MessageSystem* system_ = nullptr;
};

// ------------------------------------------------------------ stated values

TEST_F(MessageQueryTest, CompletionFollowsTheMode) {
  struct Case {
    std::int32_t mode;
    std::uint32_t answers;  // from this machine (member 0, offline)
    bool complete;
    std::uint32_t kept;
  };
  // Mode 3 keeps one of two answers, mode 4 is complete without any, and the unknown mode 9 keeps
  // its answer but does not complete. In mode 2 both answers come from member 0 and both are kept.
  const Case cases[] = {
      {0, 1, false, 1},  // idle never completes, whatever it keeps
      {1, 0, false, 0}, {1, 1, true, 1}, {2, 0, false, 0}, {2, 2, true, 2},
      {3, 2, true, 1},  {4, 0, true, 0}, {9, 1, false, 1},
  };
  // One query serves all rows, so a reset that left answers behind would raise the count of the
  // next row.
  MessageQuery query(kCategory, kTag);
  frame();
  for (const Case& c : cases) {
    start(query, c.mode);
    for (std::uint32_t i = 0; i < c.answers; ++i) answerFrom(0);
    frame();
    EXPECT_EQ(query.isComplete(), c.complete) << c.mode;
    EXPECT_EQ(query.answers().count(), c.kept) << c.mode;
  }
  // The last row leaves one kept answer, both codes and mode 9 behind, so each value checked below
  // has really been cleared.
  query.reset();
  EXPECT_EQ(query.answerCode(), -1);
  EXPECT_EQ(query.requestCode(), -1);
  EXPECT_EQ(query.mode(), 0);
  EXPECT_EQ(query.answers().count(), 0u);
}

// What a typed ask puts where: lists read back as ints (floats and bools
// widened), in the order intsA, intsB, floats, bools.
struct Lists {
  std::vector<std::int32_t> intsA, intsB;
  std::vector<float> floats;
  std::vector<std::int32_t> bools;
  // Compares the vectors member by member, floats exactly. That works because the float values
  // used, such as 2.5 and 0.25, have exact binary forms.
  bool operator==(const Lists&) const = default;
};
// Vectors and the routing words are not carried over, so tests that care about them check the
// message itself.
Lists listsOf(const appendData& d) {
  Lists l;
  for (std::uint32_t i = 0; i < d.intsA.size(); ++i) l.intsA.push_back(d.intsA.at(i));
  for (std::uint32_t i = 0; i < d.intsB.size(); ++i) l.intsB.push_back(d.intsB.at(i));
  for (std::uint32_t i = 0; i < d.floats.size(); ++i) l.floats.push_back(d.floats.at(i));
  for (std::uint32_t i = 0; i < d.bools.size(); ++i) l.bools.push_back(d.bools.at(i));
  return l;
}

TEST_F(MessageQueryTest, AskingFormsPostTheirValuesIntoTheListsOfTheirPositions) {
  std::vector<messageData> asked;
  MessageSystem::getInstance()->subscribe(kCategory, [&asked](const messageData& m) {
    // Answers share the category with requests, so the handler has to select by code.
    if (m.code == kRequest) asked.push_back(m);
  });
  MessageQuery query(kCategory, kTag);
  frame();
  appendData own;
  own.pushInt(7);
  own.pushVector({1.0f, 2.0f, 3.0f, 4.0f});
  // All six asks are queued before a single dispatch. Each later ask replaces the state of the
  // query but does not withdraw a request already posted, so six messages arrive in call order.
  query.setQuery(kRequest, kAnswer, own);
  query.setQuery(kRequest, kAnswer, 1, 2);
  query.setQuery(kRequest, kAnswer, 1, 2.5f);
  // The number of values decides the split: two ints go one to each integer list, three all go to
  // intsA, four are divided two and two, and six become two, three and a flag.
  query.setQuery(kRequest, kAnswer, 1, 2, 3);
  query.setQuery(kRequest, kAnswer, 1, 2, 3, 4);
  // The flag is a byte and travels unchanged: it reads back as 6, not as 1.
  query.setQuery(kRequest, kAnswer, 1, 2, 3, 4, 5, std::uint8_t{6});
  frame();
  const Lists expected[] = {
      {{7}, {}, {}, {}},        {{1}, {2}, {}, {}},          {{1}, {}, {2.5f}, {}},
      {{1, 2, 3}, {}, {}, {}},  {{1, 2}, {3, 4}, {}, {}},    {{1, 2}, {3, 4, 5}, {}, {6}},
  };
  // Stops on a different count, since the loop would otherwise index past the expected rows.
  ASSERT_EQ(asked.size(), std::size(expected));
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(listsOf(asked[i].data), expected[i]) << i;
    EXPECT_EQ(asked[i].category, kCategory);
    EXPECT_EQ(asked[i].data.tag, kTag);
    EXPECT_EQ(asked[i].data.routing, message::ROUTE_LOCAL);
  }
  EXPECT_EQ(asked[0].data.vectors.size(), 1u);
  EXPECT_EQ(query.requestCode(), kRequest);
  EXPECT_EQ(query.answerCode(), kAnswer);
  EXPECT_EQ(query.mode(), MessageQuery::MODE_ANY);
  // Proves that the last ask also armed the query: one answer with the code it was given is
  // enough.
  answerFrom(0);
  frame();
  EXPECT_TRUE(query.isComplete());
}

TEST_F(MessageQueryTest, PostCompletesAtOnceAndWaitSendsNothing) {
  std::vector<std::int32_t> codes;
  MessageSystem::getInstance()->subscribe(kCategory, [&codes](const messageData& m) { codes.push_back(m.code); });
  MessageQuery query(kCategory, kTag);
  frame();
  answerFrom(0);  // kept answers go with the next form's reset
  frame();
  // Names no answer to wait for, so the query is complete before the request has even been
  // delivered; the next frame still delivers it.
  query.post(kRequest, appendData());
  EXPECT_EQ(query.answerCode(), -1);
  EXPECT_TRUE(query.isComplete());
  frame();
  EXPECT_EQ(codes, (std::vector<std::int32_t>{kAnswer, kRequest}));

  // The request code of -1 shows that only the waiting side is set up. The count of codes stays at
  // 2 after the next frame because nothing was posted.
  query.waitFor(kAnswer, MessageQuery::MODE_ANY);
  EXPECT_EQ(query.requestCode(), -1);
  EXPECT_FALSE(query.isComplete());
  frame();
  EXPECT_EQ(codes.size(), 2u);
  // In this mode the sender does not matter: an answer from member 3 completes the query although
  // there is no session containing it.
  answerFrom(3);
  frame();
  EXPECT_TRUE(query.isComplete());
}

TEST_F(MessageQueryTest, MemberAndHostOnlyAsksGoOutOnlyFromTheHost) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host);
    // The first argument is this machine's member and the second the host's, so 0 and 0 make this
    // machine the host, while 1 and 0 make it an ordinary member.
    ovn::test::PeerSimulator peers(host ? 0 : 1, 0, {0, 1, 2});
    std::vector<messageData> asked;
    message::MessageSubscription listener(kCategory, [&asked](const messageData& m) { asked.push_back(m); });
    MessageQuery query(kCategory, kTag);
    frame();
    appendData data;
    data.pushInt(42);
    // Both codes are recorded on either side, but away from the host the mode stays idle, so such
    // a query does not complete and nothing is sent.
    query.queryMembers(kRequest, kAnswer, data);
    EXPECT_EQ(query.requestCode(), kRequest);
    EXPECT_EQ(query.answerCode(), kAnswer);
    EXPECT_EQ(query.mode(), host ? MessageQuery::MODE_EVERY_MEMBER : MessageQuery::MODE_IDLE);
    frame();
    if (host) {
      // Delivered here and sent to every member.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].data.intsA.at(0), 42);
      ASSERT_EQ(peers.forwards().size(), 1u);
      EXPECT_EQ(peers.forwards()[0].member, ovn::Matching::kAllMembers);
      EXPECT_EQ(peers.forwards()[0].message.code, kRequest);
      EXPECT_EQ(peers.forwards()[0].message.data.routing, message::ROUTE_LOCAL_AND_HOST);
      // Every member must answer: this machine's answer is posted by hand and the other members'
      // answers are injected. One dispatch then delivers them all.
      answerFrom(0);
      peers.injectFromPeers({kCategory, kAnswer, kTag});
      frame();
      EXPECT_TRUE(query.isComplete());
    } else {
      EXPECT_TRUE(asked.empty());
      EXPECT_TRUE(peers.forwards().empty());
    }

    // Removes the first ask, so the count below covers only the second one.
    asked.clear();
    query.setHostQuery(kRequest, kAnswer, true);
    // This form waits for any one answer, unlike queryMembers, which waits for each member.
    EXPECT_EQ(query.mode(), host ? MessageQuery::MODE_ANY : MessageQuery::MODE_IDLE);
    frame();
    ASSERT_EQ(asked.size(), host ? 1u : 0u);
    if (host) {
      EXPECT_EQ(asked[0].data.bools.at(0), 1);
    }
  }
}

TEST_F(MessageQueryTest, PackedAndThreeValueMemberAsksGoOutOnlyFromTheHost) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host);
    ovn::test::PeerSimulator peers(host ? 0 : 1, 0, {0, 1});
    std::vector<messageData> asked;
    message::MessageSubscription listener(kCategory, [&asked](const messageData& m) { asked.push_back(m); });
    MessageQuery query(kCategory, kTag);
    frame();
    // Sorted by type, 1, 4 and 6 go to intsA, -2, -5 and -7 to intsB, 3.5 to floats and the two
    // flags to bools. Each list keeps the order of the call.
    query.setPackedQuery(kRequest, kAnswer, 1u, -2, 3.5f, 4u, -5, 6u, -7, true, false);
    EXPECT_EQ(query.requestCode(), kRequest);
    EXPECT_EQ(query.answerCode(), kAnswer);
    EXPECT_EQ(query.mode(), host ? MessageQuery::MODE_EVERY_MEMBER : MessageQuery::MODE_IDLE);
    // Overwrites the state of the query, so the codes and the mode of the packed ask have to be
    // checked before this call. The packed request is already queued and still arrives first.
    query.queryMembers(kRequest, kAnswer, 7, 8, 9);
    frame();
    // Away from the host neither ask may reach the local subscribers or the peers, so there is no
    // payload to inspect.
    if (!host) {
      EXPECT_TRUE(asked.empty());
      EXPECT_TRUE(peers.forwards().empty());
      continue;
    }
    ASSERT_EQ(asked.size(), 2u);
    const appendData& packed = asked[0].data;
    EXPECT_EQ(packed.routing, message::ROUTE_LOCAL_AND_HOST);
    EXPECT_EQ(packed.tag, kTag);
    ASSERT_EQ(packed.intsA.size(), 3u);
    ASSERT_EQ(packed.intsB.size(), 3u);
    ASSERT_EQ(packed.floats.size(), 1u);
    ASSERT_EQ(packed.bools.size(), 2u);
    EXPECT_EQ(packed.intsA.at(1), 4);
    EXPECT_EQ(packed.intsA.at(2), 6);
    EXPECT_EQ(packed.intsB.at(0), -2);
    EXPECT_EQ(packed.intsB.at(2), -7);
    EXPECT_EQ(packed.floats.at(0), 3.5f);
    EXPECT_EQ(packed.bools.at(0), 1);
    EXPECT_EQ(packed.bools.at(1), 0);
    const appendData& three = asked[1].data;
    ASSERT_EQ(three.intsA.size(), 3u);
    EXPECT_EQ(three.intsA.at(2), 9);
    EXPECT_EQ(three.routing, message::ROUTE_LOCAL_AND_HOST);
    // One forward per ask, each addressed to the members as a whole.
    EXPECT_EQ(peers.forwards().size(), 2u);
  }
}

TEST_F(MessageQueryTest, SendHelpersFillTheirListsAndRouteLocally) {
  std::vector<messageData> got;
  MessageSystem::getInstance()->subscribe(1, [&got](const messageData& m) { got.push_back(m); });
  frame();
  appendData assembled;
  assembled.pushFloat(0.5f);
  message::sendMessageCopy({1, 10, 3}, assembled);
  // Despite its name this helper takes an integer, and the 5 arrives in intsB, not in floats.
  message::postMessageFloatLocal({1, 11, 0}, 5);
  // Splits its two values between intsA and intsB, while the next helper puts both into intsA.
  message::postMessageIntValue({1, 12, 0}, 6, 7, false);
  message::postMessageIntInt({1, 13, 0}, 8, 9, false);
  message::sendMessageWithInt({1, 14, 0}, message::ROUTE_LOCAL, false, 10);
  message::sendMessageWithIntFloat({1, 15, 0}, message::ROUTE_LOCAL, false, 12, 2.5f);
  message::postMessageIntFloatFloatLocal({1, 16, 0}, 13, 0.25f, 0.75f);
  // The last value is a byte that is not reduced to 0 or 1, so 200 must read back as 200.
  message::postMessageIntIntIntBool({1, 17, 0}, message::ROUTE_LOCAL, false, 1, 2, 3, 200);
  message::postMessageWithData({1, 18, 0}, assembled);
  message::postMessageFloatFloat({1, 19, 0}, message::ROUTE_LOCAL, 4, -4);
  // The true selects the immediate queue, which the main dispatch leaves alone.
  message::postMessageFloat({1, 20, 0}, message::ROUTE_LOCAL, true, 11);
  frame();
  const Lists expected[] = {
      {{}, {}, {0.5f}, {}},   {{}, {5}, {}, {}},    {{6}, {7}, {}, {}},         {{8, 9}, {}, {}, {}},
      {{10}, {}, {}, {}},     {{12}, {}, {2.5f}, {}}, {{13}, {}, {0.25f, 0.75f}, {}}, {{1, 2, 3}, {}, {}, {200}},
      {{}, {}, {0.5f}, {}},   {{}, {4, -4}, {}, {}},
  };
  // Eleven calls but ten rows: the message with code 20 is still waiting.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The codes were numbered 10 to 19 in call order, so this also proves that delivery keeps the
    // posting order.
    EXPECT_EQ(got[i].code, 10 + static_cast<std::int32_t>(i));
    EXPECT_EQ(listsOf(got[i].data), expected[i]) << i;
    EXPECT_EQ(got[i].data.routing, message::ROUTE_LOCAL);
  }
  EXPECT_EQ(got[0].data.tag, 3);
  // The immediate post waits in the immediate queue.
  EXPECT_EQ(system_->pendingImmediateCount(), 1u);
  system_->dispatchImmediate(0.0f);
  ASSERT_EQ(got.size(), std::size(expected) + 1);
  EXPECT_EQ(listsOf(got.back().data), (Lists{{}, {11}, {}, {}}));
}

TEST_F(MessageQueryTest, FloatValuesTravelBitForBitInTheSecondIntegerList) {
  std::vector<messageData> got;
  MessageSystem::getInstance()->subscribe(2, [&got](const messageData& m) { got.push_back(m); });
  frame();
  // The value is passed as the integer holding the bits. As a float, -1 would be a NaN and could
  // not be checked with an equality, so the tests compare integers.
  message::postMessageFloatBool({2, 100013, 0}, message::ROUTE_LOCAL, false, 19, 1);
  message::postMessageFloatBool({2, 100013, 0}, message::ROUTE_LOCAL, false, -1, 0);
  frame();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(listsOf(got[0].data), (Lists{{}, {19}, {}, {1}}));
  EXPECT_EQ(got[1].data.intsB.at(0), -1);
  // A flag of 0 still takes its place in the list; it is not left out.
  EXPECT_EQ(got[1].data.bools.size(), 1u);
  // Assembling without posting.
  appendData data;
  // These helpers use the real float list and add to what the record already holds, so the two
  // calls together leave four floats.
  message::appendIntFloatFloat(data, 4, 1.0f, 2.0f);
  message::appendFloatFloat(data, 3.0f, 4.0f);
  EXPECT_EQ(listsOf(data), (Lists{{4}, {}, {1.0f, 2.0f, 3.0f, 4.0f}, {}}));
}

// Uses no fixture, since that would create the system whose absence is tested. The first assertion
// also requires that earlier tests destroyed theirs.
TEST(MessagePosts, WithoutAMessageSystemNothingIsPosted) {
  ASSERT_EQ(MessageSystem::getInstance(), nullptr);
  message::postMessageFloatBool({1, 100013, 0}, message::ROUTE_LOCAL, true, 19, 1);
  message::postMessageIntIntIntBool({1, 1, 0}, message::ROUTE_LOCAL, false, 1, 2, 3, 1);
  message::postMessageFloatLocal({1, 1, 0}, 1);
  message::postMessageIntFloatFloatLocal({1, 1, 0}, 1, 1.0f, 1.0f);
  // Created after the posts, so anything that had been stored for later would now show up in the
  // immediate queue or reach the subscriber.
  MessageSystem* system = MessageSystem::create(nullptr);
  EXPECT_EQ(system->pendingImmediateCount(), 0u);
  std::int32_t heard = 0;
  system->subscribe(1, [&heard](const messageData&) { ++heard; });
  // Two dispatches leave room for a message that would arrive only a frame after the subscription.
  system->dispatchMain(0.0f);
  system->dispatchMain(0.0f);
  EXPECT_EQ(heard, 0);
  system->destroyNow();
}

// ------------------------------------------------------------ scenarios

TEST_F(MessageQueryTest, AnswersWithAnotherTagOrCodeAreIgnored) {
  MessageQuery query(kCategory, kTag);
  frame();
  start(query, MessageQuery::MODE_ANY);
  // Each of the two answers differs in one field only, first the tag and then the code, so a
  // missing check on either would complete the query.
  answerFrom(0, kTag + 1);
  answerFrom(0, kTag, kAnswer + 1);
  frame();
  EXPECT_FALSE(query.isComplete());

  // The filter applies on top of tag and code: the answer from sender 4 matches both and is still
  // refused.
  query.setFilter([](const messageData& m) { return m.data.sender == 5; });
  answerFrom(4);
  frame();
  EXPECT_FALSE(query.isComplete());
  answerFrom(5);
  frame();
  EXPECT_TRUE(query.isComplete());
}

TEST_F(MessageQueryTest, FirstAnswerOnlyKeepsTheFirst) {
  MessageQuery query(kCategory, kTag);
  frame();
  start(query, MessageQuery::MODE_FIRST);
  // Both answers arrive in the same dispatch, so the second is turned away during delivery and not
  // by a later check.
  answerFrom(2);
  answerFrom(3);
  frame();
  ASSERT_EQ(query.answers().count(), 1u);
  EXPECT_EQ(query.answers()[0].data.sender, 2);
}

TEST_F(MessageQueryTest, EveryMemberCompletesOnlyWhenEachPresentMemberAnswered) {
  // Members 0 and 2 are present and 1 is not, so the set has a gap and completion cannot be a mere
  // count of answers.
  ovn::test::MatchingStub session(0, 0, {0, 2});
  MessageQuery query(kCategory, kTag);
  frame();
  start(query, MessageQuery::MODE_EVERY_MEMBER);
  answerFrom(2);
  frame();
  EXPECT_FALSE(query.isComplete());  // this machine (0) has not answered
  answerFrom(0);
  answerFrom(1);  // not present: does not count either way
  frame();
  EXPECT_TRUE(query.isComplete());

  // The restart discards the earlier answers; otherwise member 2 would still count as having
  // answered.
  start(query, MessageQuery::MODE_EVERY_MEMBER);
  answerFrom(0);
  frame();
  EXPECT_FALSE(query.isComplete());  // member 2 is missing
  // No dispatch follows before the check, so isComplete compares the kept answers with the members
  // present at the time of the call.
  session.setPresent(2, false);      // until it leaves the room
  EXPECT_TRUE(query.isComplete());
}

TEST_F(MessageQueryTest, ImmediateReplyCarriesThePredicateResult) {
  MessageAnswer answerer(kCategory);
  answerer.setImmediateReply(kRequest, kAnswer);
  // The same request is registered for both kinds of reply, with different codes. The immediate
  // one wins: the query gets its answer and nothing stays pending.
  answerer.setDeferredReply(kRequest, kAnswer + 1);
  // The first request carries no integers. Reading index 0 of an empty list gives 0, which is not
  // 4, so the reply holds false.
  answerer.setImmediateReplyFunction([](const messageData& request) { return request.data.intsA.at(0) == 4; });
  MessageQuery query(kCategory, kTag);
  frame();

  start(query, MessageQuery::MODE_EVERY_MEMBER);  // offline: this machine's answer completes it
  frame();                                        // the request: an answer with false
  frame();                                        // the answer
  ASSERT_EQ(query.answers().count(), 1u);
  EXPECT_TRUE(query.isComplete());
  const messageData& reply = query.answers()[0];
  EXPECT_EQ(reply.category, kCategory);
  EXPECT_EQ(reply.data.tag, kTag);
  EXPECT_EQ(reply.data.sender, 0);
  ASSERT_EQ(reply.data.bools.size(), 1u);
  EXPECT_EQ(reply.data.bools.at(0), 0);
  EXPECT_EQ(answerer.pending().count(), 0u);

  // Set up by hand because start() sends a request without payload, and this one needs the 4. The
  // answer code must be in place before the reply is delivered.
  query.reset();
  query.setAnswerCode(kAnswer);
  query.setMode(MessageQuery::MODE_ANY);
  appendData request;
  request.pushInt(4);
  message::sendMessage({kCategory, kRequest, kTag}, message::ROUTE_LOCAL, false, request);
  // The reply is posted while the request is being delivered, so it takes a second frame to
  // arrive.
  frame();
  frame();
  ASSERT_EQ(query.answers().count(), 1u);
  EXPECT_EQ(query.answers()[0].data.bools.at(0), 1);
}

TEST_F(MessageQueryTest, DeferredRequestsAreAnsweredWhenTheOwnerDecides) {
  MessageAnswer answerer(kCategory);
  answerer.setDeferredReply(kRequest, kAnswer);
  std::vector<std::int32_t> noticed;
  answerer.setDeferredNotice([&noticed](const messageData& m) { noticed.push_back(m.data.tag); });
  answerer.setReplyFilter([](std::uint32_t, const messageData& request, const appendData&) {
    return request.data.tag != 2;  // refuses the request tagged 2
  });
  answerer.setReplyFill([](appendData& reply, std::uint32_t code, const appendData& info) {
    reply.pushInt(static_cast<std::int32_t>(code));
    reply.pushInt(info.intsA.at(0));
  });
  std::vector<messageData> replies;
  MessageSystem::getInstance()->subscribe(kCategory, [&replies](const messageData& m) {
    if (m.code == kAnswer) replies.push_back(m);
  });
  frame();

  answerer.answer(kAnswer, appendData());  // nothing pending: nothing sent
  message::sendMessageData({kCategory, kRequest, 1});
  message::sendMessageData({kCategory, kRequest, 2});
  message::sendMessageData({kCategory, kRequest + 5, 3});  // in neither map
  frame();
  // The notice runs on arrival, before any answer is given, also for the request that the filter
  // refuses later. The unregistered code triggers none.
  EXPECT_EQ(noticed, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(answerer.pending().count(), 2u);

  appendData info;
  info.pushInt(66);
  // One call goes through both pending requests. Tag 1 gets a reply with the flag true, then the
  // code and 66 from the fill; tag 2 is refused and stays pending instead of being dropped.
  answerer.answer(kAnswer, info);
  frame();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].data.tag, 1);
  ASSERT_EQ(replies[0].data.bools.size(), 1u);
  EXPECT_EQ(replies[0].data.bools.at(0), 1);
  EXPECT_EQ(replies[0].data.intsA.at(0), kAnswer);
  EXPECT_EQ(replies[0].data.intsA.at(1), 66);
  ASSERT_EQ(answerer.pending().count(), 1u);
  EXPECT_EQ(answerer.pending()[0].request.data.tag, 2);
}

// The replies of one answer are sent one after another: each carries its own
// request's tag, and a fill's values only in its own reply.
TEST_F(MessageQueryTest, EachDeferredReplyCarriesItsOwnTagAndFill) {
  MessageAnswer answerer(kCategory);
  answerer.setDeferredReply(kRequest, kAnswer);
  std::vector<messageData> replies;
  MessageSystem::getInstance()->subscribe(kCategory, [&replies](const messageData& m) {
    if (m.code == kAnswer) replies.push_back(m);
  });
  frame();
  // Both passes share the answerer, so the first must leave nothing pending, or the second would
  // send more than three replies.
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "with a fill" : "without a fill");
    // The fill refers to this variable, which ends with the pass while the answerer lives on. The
    // filled pass must therefore stay the last one that answers.
    std::int32_t fills = 0;
    if (filled) {
      answerer.setReplyFill([&fills](appendData& reply, std::uint32_t, const appendData&) { reply.pushInt(++fills); });
    }
    replies.clear();
    for (std::int32_t tag = 1; tag <= 3; ++tag) message::sendMessageData({kCategory, kRequest, tag});
    frame();
    answerer.answer(kAnswer, appendData());
    frame();
    ASSERT_EQ(replies.size(), 3u);
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(replies[i].data.tag, i + 1);
      EXPECT_EQ(replies[i].data.routing, message::ROUTE_LOCAL);
      ASSERT_EQ(replies[i].data.bools.size(), 1u);
      EXPECT_EQ(replies[i].data.bools.at(0), 1);
      // A single record reused for the replies without clearing would hold one, two and then three
      // values.
      ASSERT_EQ(replies[i].data.intsA.size(), filled ? 1u : 0u);
      if (filled) {
        EXPECT_EQ(replies[i].data.intsA.at(0), i + 1);
      }
    }
  }
}

// The cap counts per reply code. Of the cap + 3 requests tagged from 0, the oldest three, 0 to 2,
// are dropped and tag 3 becomes the first. Request 999 belongs to another code, so it survives at
// index 0 and accounts for the extra one in the count.
TEST_F(MessageQueryTest, DeferredRequestsBeyondTheCapDropTheOldest) {
  MessageAnswer answerer(kCategory);
  answerer.setDeferredReply(kRequest, kAnswer);
  answerer.setDeferredReply(kRequest + 2, kAnswer + 2);
  frame();
  message::sendMessageData({kCategory, kRequest + 2, 999});  // another reply code: kept
  for (std::int32_t tag = 0; tag < static_cast<std::int32_t>(MessageAnswer::kMaxPendingPerReply) + 3; ++tag) {
    message::sendMessageData({kCategory, kRequest, tag});
  }
  frame();
  ASSERT_EQ(answerer.pending().count(), MessageAnswer::kMaxPendingPerReply + 1);
  EXPECT_EQ(answerer.pending()[0].request.data.tag, 999);
  EXPECT_EQ(answerer.pending()[1].request.data.tag, 3);
}

// Runs without the fixture, so both objects are built and destroyed with no system to register
// with. The id of -1 marks that state, and the query simply remains incomplete.
TEST(MessageQueryAbsent, StaysUnregisteredWithoutMessageSystem) {
  MessageQuery query(kCategory, kTag);
  MessageAnswer answerer(kCategory);
  EXPECT_EQ(answerer.id(), -1);
  query.setMode(MessageQuery::MODE_ANY);
  EXPECT_FALSE(query.isComplete());
}

}  // namespace
}  // namespace vask

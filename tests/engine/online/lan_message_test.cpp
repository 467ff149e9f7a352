/*
 * Builds messages byte by byte with the test writer and runs them through the two readers of
 * lan_message. A hello is judged whole in a single readHello call, which fills a Hello or leaves
 * it alone. A join reply may arrive in pieces, so JoinReply keeps state between feed calls: it
 * stays pending until the bytes decide the result, then holds that result until reset.
 */
#include "engine/online/lan_message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/lan_message_writer.h"

namespace ovn {
namespace {

using lan_message::Hello;
using lan_message::JoinReply;
using Result = lan_message::JoinReply::Result;

TEST(LanHello, ReadsTheHostsRoom) {
  test::LanRoom room;
  room.maxMembers = 4;
  room.memberCount = 2;
  room.formerHost = 0x1234;
  room.host.memberIndex = 0;
  const auto bytes = test::lanHello(room);
  ASSERT_EQ(bytes.size(), 676u);
  Hello hello;
  ASSERT_TRUE(lan_message::readHello(bytes.data(), bytes.size(), &hello));
  // The room is a pointer into the caller's buffer, just past the four tag bytes, not a copy:
  // bytes has to outlive hello.
  EXPECT_EQ(hello.room, bytes.data() + 4);
  EXPECT_EQ(hello.maxMembers, 4);
  EXPECT_EQ(hello.memberCount, 2);
  EXPECT_EQ(hello.reservedSlots, 0);
  EXPECT_EQ(hello.modeValue, 0x80001u);
  EXPECT_EQ(hello.formerHost, 0x1234u);
  EXPECT_EQ(hello.hostIndex, 0);
}

TEST(LanHello, RefusesWhatNoHostSends) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Starts from a default room and applies one change, so a refusal can be traced to it. The first
  // case also zeroes memberCount, or it would have more members than slots as well.
  auto room = [](auto change) {
    test::LanRoom r;
    change(r);
    return test::lanHello(r);
  };
  std::vector<Case> cases = {
      {"no member slots", room([](test::LanRoom& r) { r.maxMembers = 0; r.memberCount = 0; })},
      {"nine member slots", room([](test::LanRoom& r) { r.maxMembers = 9; })},
      {"more members than slots", room([](test::LanRoom& r) { r.maxMembers = 2; r.memberCount = 3; })},
      {"more reserved slots than slots", room([](test::LanRoom& r) { r.maxMembers = 2; r.reservedSlots = 3; })},
      {"host index outside the slots", room([](test::LanRoom& r) { r.maxMembers = 2; r.host.memberIndex = 2; })},
      {"host index -1", room([](test::LanRoom& r) { r.host.memberIndex = -1; })},
      {"unterminated names", room([](test::LanRoom& r) { r.host.terminateNames = false; })},
  };
  auto hello = test::lanHello({});
  auto tag = hello;
  tag[3] = 'X';
  cases.push_back({"another tag", tag});
  // The length has to match exactly: 675 and 677 bytes are both refused.
  cases.push_back({"one byte short", std::vector<std::uint8_t>(hello.begin(), hello.end() - 1)});
  auto longer = hello;
  longer.push_back(0);
  cases.push_back({"one byte long", longer});
  cases.push_back({"the tag alone", std::vector<std::uint8_t>(hello.begin(), hello.begin() + 4)});
  for (const Case& c : cases) {
    Hello out;
    // A marker value: a refused message must leave the caller's Hello as it was.
    out.maxMembers = 77;
    EXPECT_FALSE(lan_message::readHello(c.bytes.data(), c.bytes.size(), &out)) << c.what;
    EXPECT_EQ(out.maxMembers, 77) << c.what;
  }
  EXPECT_FALSE(lan_message::readHello(nullptr, 676, nullptr));
}

TEST(LanJoinReply, GathersTheRecordAcrossReads) {
  test::LanMember assigned{0x0100007F, 3};
  const auto bytes = test::lanJoinReply(assigned);
  ASSERT_EQ(bytes.size(), 296u);
  // Pieces as a stream may cut them: inside the tag, inside the record, and
  // the last with bytes past the reply.
  JoinReply reply(8, 0);
  // The two bytes are "CN", which accept (CNOK) and refusal (CNNG) share, so nothing can be
  // decided yet.
  EXPECT_EQ(reply.feed(bytes.data(), 2), Result::kPending);
  EXPECT_EQ(reply.feed(bytes.data() + 2, 100), Result::kPending);
  // 102 bytes are in, so 194 of these 244 complete the reply. The 50 extra ones must not be
  // counted, hence 296 below.
  std::vector<std::uint8_t> rest(bytes.begin() + 102, bytes.end());
  rest.insert(rest.end(), 50, 0xEE);
  EXPECT_EQ(reply.feed(rest.data(), rest.size()), Result::kAccepted);
  EXPECT_EQ(reply.received(), 296u);
  ASSERT_NE(reply.member(), nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(reply.member(), reply.member() + 288), test::lanMemberRecord(assigned));
  // Settled: later bytes change nothing.
  EXPECT_EQ(reply.feed(bytes.data(), 4), Result::kAccepted);
}

TEST(LanJoinReply, RefusalsAndBadRecords) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t maxMembers;
    Result expected;
  };
  auto noOk = test::lanJoinReply({0, 1});
  noOk[2] = 'X';
  // A refusal needs just its four tag bytes, an accept the whole record. Slot 0 is the host's, so
  // a joiner's slot runs from 1 to maxMembers - 1: with 4 slots, 3 is accepted and 4 is invalid.
  const Case cases[] = {
      {"refused, decided at the tag", std::vector<std::uint8_t>{'C', 'N', 'N', 'G'}, 8, Result::kRefused},
      {"refused whole", test::lanJoinReply({}, true), 8, Result::kRefused},
      {"another tag", noOk, 8, Result::kInvalid},
      {"slot of the host", test::lanJoinReply({0, 0}), 8, Result::kInvalid},
      {"slot 8", test::lanJoinReply({0, 8}), 8, Result::kInvalid},
      {"slot outside the room", test::lanJoinReply({0, 4}), 4, Result::kInvalid},
      {"slot -1", test::lanJoinReply({0, -1}), 8, Result::kInvalid},
      {"unterminated names", test::lanJoinReply({0, 1, "a", "b", false}), 8, Result::kInvalid},
      {"the last slot", test::lanJoinReply({0, 3}), 4, Result::kAccepted},
      {"only the tag of an accept", std::vector<std::uint8_t>{'C', 'N', 'O', 'K'}, 8, Result::kPending},
  };
  for (const Case& c : cases) {
    // A new reader for each case, since a settled one would keep the previous result.
    JoinReply reply(c.maxMembers, 0);
    EXPECT_EQ(reply.feed(c.bytes.data(), c.bytes.size()), c.expected) << c.what;
    EXPECT_EQ(reply.member() != nullptr, c.expected == Result::kAccepted) << c.what;
  }
  JoinReply reply;
  EXPECT_EQ(reply.feed(nullptr, 10), Result::kPending);
  // Settles the reader as refused, so that the reset has a result and a byte count to clear. The
  // temporary vector lives until the end of this statement, long enough for feed to read it.
  reply.feed(test::lanJoinReply({}, true).data(), 296);
  reply.reset(8, 0);
  EXPECT_EQ(reply.result(), Result::kPending);
  EXPECT_EQ(reply.received(), 0u);
}

}  // namespace
}  // namespace ovn
